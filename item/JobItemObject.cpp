#include "item/JobItemObject.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportContext.h"

namespace {

// "*%s*" of the kept name when a number names nothing, else the entry's name.
VokText KeptName(bool found, const VokText& foundName, int32_t number, const VokText& kept)
{
    if (found)
        return foundName;
    if (number == 0)
        return VokText();
    VokText text;
    text.Format(u"*%s*", kept.CStr());
    return text;
}

VokText TableName(TimesTableDatabase* tables, int32_t number, const VokText& kept)
{
    TimesTable* table = tables ? tables->Get(number, true) : nullptr;
    return KeptName(table != nullptr, table ? table->name : VokText(), number, kept);
}

}  // namespace

JobItemObject::JobItemObject(int32_t id, const char16_t* caption, const char16_t* name,
                             uint32_t flags)
    : TextObject(id, caption, name, flags)
{
}

JobItemObject::~JobItemObject()
{
}

JobItemObject* JobItemObject::Clone() const
{
    return new JobItemObject(Id(), caption.CStr(), Name().CStr(), formatFlags);
}

ItemStruct* JobItemObject::CurrentItem() const
{
    return context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
}

uint32_t JobItemObject::GetUnit(int32_t field) const
{
    switch (OwnField(field)) {
    case FieldArea: return 0x101;
    case FieldWeight: return 0x10100;
    case FieldFabTime:
    case FieldInstallTime: return 0x20100;
    default: return NoUnit;
    }
}

double JobItemObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return 0;
    switch (OwnField(field)) {
    case FieldQuantity: return item->quantity;
    case FieldWeight: return item->GetWeight();
    case FieldArea: return item->GetArea();
    case FieldFabTime: return item->GetFabTime();
    case FieldInstallTime: return item->GetInstallTime();
    case FieldCutType: return item->cutType;
    case FieldCostType: return item->costType;
    case FieldCutKind: return item->IsFixedCostItem() ? 2 : item->IsPricedByList() ? 1 : 0;
    default: return 0;
    }
}

VokText JobItemObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return VokText();
    VokDatabase* database = VokDatabase::Get();
    switch (OwnField(field)) {
    case FieldDescription: {
        if (!item->description.IsEmpty() || !item->pattern)
            return item->description;
        VokText text;
        text.Format(u"%s %i", UiText(500), int(item->pattern->number));
        return text;
    }
    case FieldMaterial: {
        const MaterialDef* def = database->materials.GetMaterial(item->material, true);
        VokText text = def ? def->name : VokText();
        if (const GaugeDef* gauge = database->materials.GetGauge(item->material, item->gauge))
            text.AppendFormat(u" %s", gauge->GetText(false).CStr());
        return text;
    }
    case FieldFileName: return item->fileName;
    case FieldText1: return item->alias;
    case FieldText2: return item->order;
    case FieldText3: return item->comment;
    case FieldText4: return item->notes;
    case FieldNumber: return item->number;
    case FieldCutType: return item->GetCutTypeName(-1);
    case FieldCostType: return item->GetCostTypeName(-1);
    case FieldCutKind: return item->GetPricingKindText(-1);
    case FieldPriceList: {
        PriceList* list = database->suppliers
                              ? database->suppliers->GetPriceList(item->supplierGroup,
                                                                  item->priceList, true)
                              : nullptr;
        return KeptName(list != nullptr, list ? list->name : VokText(), item->priceList,
                        item->priceListName);
    }
    case FieldSupplierGroup: {
        SupplierGroup* group =
            database->suppliers ? database->suppliers->GetGroup(item->supplierGroup, true) : nullptr;
        return KeptName(group != nullptr, group ? group->name : VokText(), item->supplierGroup,
                        item->supplierGroupName);
    }
    case FieldFabTable: return TableName(database->fabricationTimes, item->fabTable, item->fabTableName);
    case FieldInstallTable:
        return TableName(database->installationTimes, item->installTable, item->installTableName);
    default:
        break;
    }
    if (IsNumeric())
        return FormatNumber(GetNumber(field, index, properties), properties,
                            NumberFormatOf(field, index));
    return VokText();
}

void JobItemObject::AddPrototypes(DataDictionary& dictionary)
{
    struct Row
    {
        int32_t id;
        int32_t nameText;
        int32_t captionText;
        uint32_t flags;
    };
    static const Row rows[] = {
        {FieldDescription, 1212, 173, 0x100000},
        {FieldQuantity, 1238, 1237, 0x112},
        {FieldCutType, 1245, 1244, 0x10},
    };
    for (const Row& row : rows)
        if (!dictionary.Knows(row.id))
            dictionary.Add(new JobItemObject(row.id, UiText(row.captionText), UiText(row.nameText),
                                             row.flags));
}
