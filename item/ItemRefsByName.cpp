// The item's database references by name: the cached names beside the
// specification, supplier group, price list and times table numbers, turned
// into numbers after reading and back into names before writing; the
// insulation gauge; custom data values imported from NAME=VALUE texts.
#include "item/ItemStruct.h"

#include <cstdlib>

#include "core/UiText.h"
#include "database/SectionDatabase.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "estimating/PriceList.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "item/CustomDataDef.h"
#include "item/UniData.h"

namespace {

// Carries references from one database to another by name, as the same entry may have another
// number there. ResolveReferences works on pairs of name and number: above 0 is a found entry, 0
// is no reference, and -1 is a name that was not found. Since -1 leaves the name alone on the way
// back, an unknown reference survives reading and writing. Grouped names take the form
// "[group]name", built by FormatGroupedName and taken apart by SplitGroupedName. Custom data is
// matched by field name first and then by definition id.
const int32_t kRefsNoneText = 162;

// The number of a grouped table name, 0 for an empty name, -1 when missing.
int32_t RefsFindTable(TimesTableDatabase* tables, const VokText& text)
{
    if (text.IsEmpty())
        return 0;
    VokText group, name;
    ItemStruct::SplitGroupedName(text, group, name);
    // An empty group is passed as null, not as an empty text. Without a table database the result
    // is 0 here and so -1 below, as for a name not found.
    const int32_t n = tables ? tables->FindByName(name, group.IsEmpty() ? nullptr : &group) : 0;
    return n > 0 ? n : -1;
}

// The grouped name of table number, or empty; a negative number keeps the
// unresolved name.
void RefsTableName(TimesTableDatabase* tables, int32_t number, VokText& text)
{
    const TimesTable* table = tables ? tables->Get(number, true) : nullptr;
    if (table)
        text = ItemStruct::FormatGroupedName(table->group, table->name);
    else if (number >= 0)
        text.Clear();
}

VokText RefsTrimmed(const char16_t* s, int32_t from, int32_t to)
{
    while (from < to && (s[from] == u' ' || s[from] == u'\t'))
        ++from;
    while (to > from && (s[to - 1] == u' ' || s[to - 1] == u'\t'))
        --to;
    VokText out;
    for (int32_t i = from; i < to; ++i)
        out.AppendChar(s[i]);
    return out;
}

// A value's contents from its text, by the value's kind.
void RefsSetValueFromText(UniData& value, const VokText& text)
{
    char narrow[128];
    text.CopyToNarrow(narrow, int32_t(sizeof(narrow)));
    switch (value.kind) {
    case UniData::KindInteger:
        // Parsing stops at the first character that does not fit: "12 mm" gives 12, and a text
        // without a leading number gives 0.
        value.intValue = int32_t(std::strtol(narrow, nullptr, 10));
        break;
    case UniData::KindReal:
        value.realValue = std::strtod(narrow, nullptr);
        break;
    default:
        value.text = text;
        break;
    }
}

} // namespace

VokText ItemStruct::FormatGroupedName(const VokText& group, const VokText& name)
{
    if (group.IsEmpty())
        return name;
    VokText text(u"[");
    text.Append(group);
    text.AppendChar(u']');
    text.Append(name);
    return text;
}

// Only a bracket at the very start opens a group, and the first closing bracket ends it: "[A]B]C"
// gives group A and name "B]C". A text such as "[A" is all name, with an empty group.
void ItemStruct::SplitGroupedName(const VokText& text, VokText& group, VokText& name)
{
    group.Clear();
    const char16_t* s = text.CStr();
    const int32_t length = text.Length();
    int32_t close = -1;
    if (length > 0 && s[0] == u'[') {
        for (int32_t i = 1; i < length; ++i) {
            if (s[i] == u']') {
                close = i;
                break;
            }
        }
    }
    if (close < 0) {
        name = text;
        return;
    }
    // The parts are collected in locals because s points into text: name may be the same string
    // and must not change while it is still being read.
    VokText g, n;
    for (int32_t i = 1; i < close; ++i)
        g.AppendChar(s[i]);
    for (int32_t i = close + 1; i < length; ++i)
        n.AppendChar(s[i]);
    group = g;
    name = n;
}

// Direction 2 turns names into numbers and direction 1 turns numbers into names; another value
// changes nothing. A false flag leaves the specification or the section as it is.
void ItemStruct::ResolveReferences(int32_t direction, bool withSpecification, bool withSection)
{
    VokDatabase* db = VokDatabase::Get();
    SupplierGroupDatabase* suppliers = db->suppliers;
    if (direction == 2) {
        if (withSpecification) {
            if (specName.IsEmpty() || specName.EqualsNoCase(UiText(kRefsNoneText))) {
                specification = 0;
            } else {
                VokText group, name;
                SplitGroupedName(specName, group, name);
                const int32_t n = db->specs.FindByName(name, group.IsEmpty() ? nullptr : &group);
                specification = n > 0 ? n : -1;
            }
        }
        if (!supplierGroupName.IsEmpty()) {
            // A group name that is not found gives -1, and a price list name beside it then
            // becomes -1 too, since lists are looked up within their group.
            const int32_t g = suppliers ? suppliers->FindGroup(supplierGroupName) : 0;
            supplierGroup = g > 0 ? g : -1;
            if (priceListName.IsEmpty()) {
                priceList = 0;
            } else {
                SupplierGroup* group = g > 0 ? suppliers->GetGroup(g, true) : nullptr;
                const int32_t m = group ? group->FindPriceList(priceListName) : 0;
                priceList = m > 0 ? m : -1;
            }
        } else if (!priceListName.IsEmpty()) {
            // With only a list name, groups are tried from number 1 upwards and the first one
            // holding such a list supplies both numbers: a name in groups 2 and 5 gives group 2.
            // With no hit the list is -1, so its name is kept when names are written back.
            supplierGroup = 0;
            priceList = -1;
            const int32_t slots = suppliers ? suppliers->GroupSlots() : 0;
            for (int32_t g = 1; g <= slots; ++g) {
                SupplierGroup* group = suppliers->GetGroup(g, true);
                const int32_t m = group ? group->FindPriceList(priceListName) : 0;
                if (m > 0) {
                    supplierGroup = g;
                    priceList = m;
                    break;
                }
            }
        } else {
            supplierGroup = 0;
            priceList = 0;
        }
        fabTable = RefsFindTable(db->fabricationTimes, fabTableName);
        if (withSection) {
            if (sectionName.IsEmpty()) {
                section = 0;
            } else {
                VokText group, name;
                SplitGroupedName(sectionName, group, name);
                const int32_t n = db->jobSections
                                      ? db->jobSections->FindSection(
                                            name.CStr(), group.IsEmpty() ? nullptr : group.CStr())
                                      : 0;
                section = n > 0 ? n : -1;
            }
        }
        installTable = RefsFindTable(db->installationTimes, installTableName);
        return;
    }
    if (direction != 1)
        return;
    if (withSpecification) {
        // If no entry is found, a number of 0 or more clears the name and a negative one keeps it;
        // the same rule holds for the references below.
        const SpecInfo* spec = db->specs.GetSpec(specification, true);
        if (spec)
            specName = FormatGroupedName(spec->group, spec->name);
        else if (specification >= 0)
            specName.Clear();
    }
    SupplierGroup* group = suppliers ? suppliers->GetGroup(supplierGroup, true) : nullptr;
    if (group)
        supplierGroupName = group->name;
    else if (supplierGroup >= 0)
        supplierGroupName.Clear();
    // The list is looked up inside the group just found, so without a group its name is cleared
    // unless priceList is negative.
    PriceList* list = group ? group->GetPriceList(priceList, true) : nullptr;
    if (list)
        priceListName = list->name;
    else if (priceList >= 0)
        priceListName.Clear();
    RefsTableName(db->installationTimes, installTable, installTableName);
    RefsTableName(db->fabricationTimes, fabTable, fabTableName);
    if (withSection) {
        const ItemSectionInfo* info =
            db->jobSections ? db->jobSections->GetSection(section, true) : nullptr;
        if (info)
            sectionName = FormatGroupedName(info->group, info->name);
        else if (section >= 0)
            sectionName.Clear();
    }
}

// Compares databaseId with the product codes of the item's price list, ignoring case; the first
// match wins. An item without databaseId, or a list of another kind, gives null.
ProductEntry* ItemStruct::GetPriceListProduct() const
{
    SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
    if (databaseId.IsEmpty() || !suppliers)
        return nullptr;
    PriceList* list = suppliers->GetPriceList(supplierGroup, priceList, true);
    if (!list || list->kind != PriceList::KindProducts)
        return nullptr;
    for (int32_t i = 0; i < list->products.Count(); ++i) {
        ProductEntry* entry = list->products.Items()[i];
        if (entry && entry->code.EqualsNoCase(databaseId.CStr()))
            return entry;
    }
    return nullptr;
}

GaugeDef* ItemStruct::GetInsulationGauge() const
{
    if (!insulation.IsSet())
        return nullptr;
    return VokDatabase::Get()->materials.GetGauge(insulation.material, insulation.gauge);
}

// Each text is split, matched to a definition and stored in the item's value with that
// definition's id. Texts without an equals sign, with a blank value, or with an unknown field
// while create is false are passed over. Both arrays are emptied at the end, and the result is 0
// whatever was stored.
int32_t ItemStruct::ImportCustomData(DynArray<VokText>& texts, DynArray<int32_t>& kinds,
                                     bool create, CustomDataDef& definitions)
{
    for (int32_t i = 0; i < texts.Count(); ++i) {
        const VokText& text = texts.At(i);
        const char16_t* s = text.CStr();
        const int32_t length = text.Length();
        int32_t equals = -1;
        // The first equals sign divides the text, so "Note=a=b" gives field "Note" and value
        // "a=b".
        for (int32_t k = 0; k < length; ++k) {
            if (s[k] == u'=') {
                equals = k;
                break;
            }
        }
        if (equals < 0)
            continue;
        const VokText value = RefsTrimmed(s, equals + 1, length);
        if (value.IsEmpty())
            continue;
        VokText field;
        for (int32_t k = 0; k < equals; ++k)
            field.AppendChar(s[k]);
        const UniDataDef* def = nullptr;
        // The search goes on after a match, because highest must cover all ids before a new one is
        // given out.
        int32_t highest = 0;
        for (int32_t d = 0; d < definitions.defs.Count(); ++d) {
            const UniDataDef* candidate = definitions.defs.Items()[d];
            if (!candidate)
                continue;
            if (candidate->Id() > highest)
                highest = candidate->Id();
            if (!def && candidate->name.EqualsNoCase(field.CStr()))
                def = candidate;
        }
        if (!def) {
            if (!create)
                continue;
            const int32_t kind = i < kinds.Count() ? kinds.At(i) : 0;
            // With ids 3 and 7 in use the new definition gets 8; with no definitions it gets 1.
            // The text is skipped if the definition cannot be found afterwards.
            definitions.SetDef(kind, highest + 1, field.CStr(), 0);
            def = definitions.FindById(highest + 1);
            if (!def)
                continue;
        }
        UniData* target = nullptr;
        for (int32_t v = 0; v < customData.values.Count(); ++v) {
            UniData* candidate = customData.values.Items()[v];
            if (candidate && candidate->id == def->Id()) {
                target = candidate;
                break;
            }
        }
        if (!target) {
            target = def->defaultValue.Clone();
            if (!target)
                continue;
            customData.values.InsertAt(target, -1);
        }
        RefsSetValueFromText(*target, value);
    }
    texts.RemoveAll();
    kinds.RemoveAll();
    return 0;
}

bool ItemStruct::InitCustomData(bool create, const CustomDataDef& definitions)
{
    return create ? definitions.CreateValues(customData) : definitions.ConformValues(customData);
}
