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
#include "reports/layout/ReportProperties.h"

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
    case FieldThickness:
    case FieldPatternLength: return 0x00000;
    case FieldArea:
    case FieldLineArea: return 0x101;
    case FieldWeight:
    case FieldLineWeight: return 0x10100;
    case FieldFabTime:
    case FieldInstallTime:
    case FieldCuttingTime:
    case FieldLineFabTime:
    case FieldLineInstallTime:
    case FieldLineCuttingTime: return 0x20100;
    default: return NoUnit;
    }
}

int32_t JobItemObject::GetChoiceCount() const
{
    switch (m_kind) {
    case FieldCutType: return 13;
    case FieldCostType: return 5;
    case FieldCutKind: return 3;
    case FieldCatalogue:
    case FieldDoubleWall:
    case FieldOptionBit: return 2;
    default: return 0;
    }
}

VokText JobItemObject::GetChoiceText(int32_t choice) const
{
    return ChoiceTextOf(m_kind, choice);
}

VokText JobItemObject::ChoiceTextOf(int32_t field, int32_t choice)
{
    static const int32_t costTypeTexts[] = {2009, 2605, 2606, 8251, 8252};
    static const int32_t cutKindTexts[] = {3009, 1501, 2268};
    if (choice < 0)
        return VokText();
    switch (field) {
    case FieldCutType: {
        if (choice >= 13)
            return VokText();
        ItemStruct plain;
        return plain.GetCutTypeName(choice);
    }
    case FieldCostType: return choice < 5 ? VokText(UiText(costTypeTexts[choice])) : VokText();
    case FieldCutKind: return choice < 3 ? VokText(UiText(cutKindTexts[choice])) : VokText();
    case FieldCatalogue:
    case FieldDoubleWall:
    case FieldOptionBit: return choice < 2 ? VokText(UiText(choice ? 66 : 65)) : VokText();
    default: return VokText();
    }
}

double JobItemObject::OwnNumber(int32_t field, ItemStruct* item) const
{
    switch (field) {
    case FieldQuantity: return item->quantity;
    case FieldWeight: return item->GetWeight();
    case FieldArea: return item->GetArea();
    case FieldFabTime: return item->GetFabTime();
    case FieldInstallTime: return item->GetInstallTime();
    case FieldCuttingTime: return item->GetCuttingTime();
    case FieldLineWeight: return item->ScaleToItem(item->GetWeight(), true);
    case FieldLineArea: return item->ScaleToItem(item->GetArea(), true);
    case FieldLineFabTime: return item->ScaleToItem(item->GetFabTime(), true);
    case FieldLineInstallTime: return item->ScaleToItem(item->GetInstallTime(), true);
    case FieldLineCuttingTime: return item->ScaleToItem(item->GetCuttingTime(), true);
    case FieldCostQuantity: return item->quantity;
    case FieldCatalogue: return item->IsCatalogueItem() ? 1 : 0;
    case FieldDoubleWall: return item->doubleWall ? 1 : 0;
    case FieldOptionBit: return item->optionBits & 1;
    case FieldPatternLength: return item->pattern ? item->pattern->GetLength() : 0;
    case FieldPatternAngle: return item->pattern ? item->pattern->GetAngle() : 0;
    case FieldThickness: {
        VokDatabase* database = VokDatabase::Get();
        const GaugeDef* gauge =
            database ? database->materials.GetGauge(item->material, item->gauge) : nullptr;
        return gauge ? gauge->thickness : 0;
    }
    case FieldCutType: return item->cutType;
    case FieldCostType: return item->costType;
    case FieldCutKind: return item->IsFixedCostItem() ? 2 : item->IsPricedByList() ? 1 : 0;
    default: return 0;
    }
}

double JobItemObject::GetNumber(int32_t field, int32_t, const ObjectProperties* properties) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return 0;
    const int32_t own = OwnField(field);
    const double value = OwnNumber(own, item);
    // In the unit the print properties ask for; none keeps the field's own.
    const uint32_t unit = GetUnit(own);
    const uint32_t wanted = GetReportProperties(properties)->displayUnit;
    if (((wanted >> 16) & 0xFF) == 0xF || ((unit >> 16) & 0xFF) == 0xF || wanted == unit)
        return value;
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.ConvertUnits(value, int32_t(unit), int32_t(wanted)) : value;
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
    case FieldCatalogue:
    case FieldDoubleWall:
    case FieldOptionBit: return ChoiceTextOf(OwnField(field), int32_t(OwnNumber(OwnField(field), item)));
    case FieldPath: return item->path;
    case FieldMaterialName: {
        const MaterialDef* def = database->materials.GetMaterial(item->material, true);
        return def ? def->name : VokText();
    }
    case FieldThickness: {
        const GaugeDef* gauge = database->materials.GetGauge(item->material, item->gauge);
        if (!gauge)
            return VokText();
        return FormatNumber(GetNumber(field, index, properties), properties, 0);
    }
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
