/*
 * Checks how an item's references pass between names and numbers. ResolveReferences with 2 looks
 * up the names and stores numbers, with 1 it writes names from the numbers; its two switches admit
 * specifications and sections. In these cases 0 stands for no reference and -1 for a name that was
 * not found, whose text is kept. The fixture fills a database with entries whose names partly
 * repeat across groups, so the group has to decide. Further tests cover the insulation gauge, the
 * import of custom data and the search for a product by database id.
 */
#include "testing/VokTest.h"

#include <string>

#include "database/SectionDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "estimating/PriceList.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "item/CustomDataDef.h"
#include "item/ItemStruct.h"
#include "item/UniData.h"

namespace {

// Copies the text into a standard string, so that the checks compare contents; two raw character
// pointers would be compared by address.
std::u16string Str(const VokText& text)
{
    return std::u16string(text.CStr());
}

// Specifications "Duct" in groups A and B and "Pipe" without a group; two
// supplier groups (the second holds "Trade"); fabrication tables "[Shop]Std".
class ItemRefsByNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = VokDatabase::GetCurrentOverride();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        AddSpec(u"Duct", u"A");
        // Added after its namesake in group A, so a lookup that disregards the group would stop at
        // the wrong entry.
        m_specB = AddSpec(u"Duct", u"B");
        m_pipe = AddSpec(u"Pipe", u"");

        ASSERT_NE(m_database.suppliers, nullptr);
        AddGroup(u"First", {u"Retail"});
        m_second = AddGroup(u"Second", {u"Net", u"Trade"});
        ASSERT_EQ(m_second, 2) << "the cases below name the second group";

        ASSERT_NE(m_database.fabricationTimes, nullptr);
        TimesTable* table = new TimesTable();
        table->name = u"Std";
        table->group = u"Shop";
        m_table = m_database.fabricationTimes->Add(table);
    }

    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    int32_t AddSpec(const char16_t* name, const char16_t* group)
    {
        SpecInfo* spec = new SpecInfo(SpecInfo::KindNone, name);
        spec->group = group;
        return m_database.specs.Add(spec);
    }

    // Returns the group's number. Its price lists are numbered from 1 in the order given, so in
    // "Second" the list "Net" is 1 and "Trade" is 2.
    int32_t AddGroup(const char16_t* name, std::initializer_list<const char16_t*> lists)
    {
        SupplierGroup* group = new SupplierGroup();
        group->name = name;
        for (const char16_t* listName : lists) {
            PriceList* list = new PriceList();
            list->name = listName;
            group->AddPriceList(list);
        }
        return m_database.suppliers->AddGroup(group);
    }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    int32_t m_specB = 0;
    int32_t m_pipe = 0;
    int32_t m_table = 0;
    int32_t m_second = 0;
};

TEST_F(ItemRefsByNameTest, GroupedNamesSplitAndJoin)
{
    struct Row { const char16_t* text; const char16_t* group; const char16_t* name; };
    // A group is split off only if the text starts with a bracket that is closed later, and the
    // first closing bracket ends it: "[A]b]c" gives "A" and "b]c". Otherwise the whole text is the
    // name.
    const Row rows[] = {
        {u"[A]Duct", u"A", u"Duct"}, {u"Duct", u"", u"Duct"}, {u"[A]", u"A", u""},
        {u"[open", u"", u"[open"},   {u"x[A]y", u"", u"x[A]y"}, {u"[A]b]c", u"A", u"b]c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        // The old content shows that a text without a group empties this output.
        VokText group(u"old"), name;
        ItemStruct::SplitGroupedName(VokText(row.text), group, name);
        EXPECT_EQ(Str(group), row.group);
        EXPECT_EQ(Str(name), row.name);
    }
    // Joining leaves the brackets out when the group is empty, so a plain name survives splitting
    // and joining unchanged.
    EXPECT_EQ(Str(ItemStruct::FormatGroupedName(VokText(u"A"), VokText(u"Duct"))), u"[A]Duct");
    EXPECT_EQ(Str(ItemStruct::FormatGroupedName(VokText(), VokText(u"Duct"))), u"Duct");
}

TEST_F(ItemRefsByNameTest, SpecificationByNameAndBack)
{
    ItemStruct item;
    item.specName = u"[b]duct";
    item.ResolveReferences(2, true, false);
    EXPECT_EQ(item.specification, m_specB) << "looked up within its group, case ignored";
    item.specName = u"Pipe";
    item.ResolveReferences(2, true, false);
    EXPECT_EQ(item.specification, m_pipe);
    item.specName = u"";
    item.ResolveReferences(2, true, false);
    EXPECT_EQ(item.specification, 0);

    // Without the switch the specification is left alone.
    item.specName = u"[B]Duct";
    item.ResolveReferences(2, false, false);
    EXPECT_EQ(item.specification, 0);

    item.specification = m_specB;
    // Cleared so that the text can only come from the number.
    item.specName.Clear();
    item.ResolveReferences(1, true, false);
    EXPECT_EQ(Str(item.specName), u"[B]Duct");

    // A name not found gives -1 and survives the way back.
    item.specName = u"[Z]Gone";
    item.ResolveReferences(2, true, false);
    EXPECT_EQ(item.specification, -1);
    // With -1 the text stays as it is, so it can be looked up again later. The unknown number 40
    // below is treated differently and loses its name.
    item.ResolveReferences(1, true, false);
    EXPECT_EQ(Str(item.specName), u"[Z]Gone");
    // A number that finds nothing empties the name.
    item.specification = 40;
    item.ResolveReferences(1, true, false);
    EXPECT_TRUE(item.specName.IsEmpty());
}

TEST_F(ItemRefsByNameTest, SupplierGroupAndPriceListByName)
{
    struct Row
    {
        const char16_t* group;
        const char16_t* list;
        int32_t groupIndex;
        int32_t listIndex;
    };
    // A named group confines the search to its own lists: "Retail" belongs to "First", so it gives
    // -1 under "Second", and -1 again under a missing group. An empty list name gives 0 if the
    // group was found or not named.
    const Row rows[] = {
        {u"", u"Trade", 2, 2},        // only the list: the group that holds it
        {u"", u"Nowhere", 0, -1},
        {u"", u"", 0, 0},
        {u"second", u"net", 2, 1},
        {u"Second", u"", 2, 0},
        {u"Second", u"Retail", 2, -1},
        {u"Missing", u"Retail", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        // A new item for each row, so no number or name carries over from the row before.
        ItemStruct item;
        item.supplierGroupName = row.group;
        item.priceListName = row.list;
        item.ResolveReferences(2, false, false);
        EXPECT_EQ(item.supplierGroup, row.groupIndex);
        EXPECT_EQ(item.priceList, row.listIndex);
        // Back to names: found entries take their stored names; names that
        // were not found are kept.
        item.ResolveReferences(1, false, false);
        // The only positive group here is 2, so the stored spelling "Second" must replace the
        // "second" that was typed in one row.
        if (row.groupIndex > 0) {
            EXPECT_EQ(Str(item.supplierGroupName), u"Second");
        } else if (row.groupIndex < 0) {
            EXPECT_EQ(Str(item.supplierGroupName), row.group);
        }
        if (row.listIndex < 0) {
            EXPECT_EQ(Str(item.priceListName), row.list);
        } else if (row.listIndex == 0) {
            EXPECT_TRUE(item.priceListName.IsEmpty());
        }
    }
}

TEST_F(ItemRefsByNameTest, TimesTablesByGroupedName)
{
    ItemStruct item;
    item.fabTableName = u"[shop]STD";
    item.installTableName = u"[Shop]Std";
    item.ResolveReferences(2, false, false);
    EXPECT_EQ(item.fabTable, m_table);
    EXPECT_EQ(item.installTable, -1) << "the installation tables hold no such table";
    // Only this name is cleared. It is rebuilt from the table's number in the stored spelling,
    // while the installation name is still there because its number is -1.
    item.fabTableName.Clear();
    item.ResolveReferences(1, false, false);
    EXPECT_EQ(Str(item.fabTableName), u"[Shop]Std");
    EXPECT_EQ(Str(item.installTableName), u"[Shop]Std");
    item.fabTableName.Clear();
    item.ResolveReferences(2, false, false);
    // The empty name resets the number found earlier to 0, not to -1.
    EXPECT_EQ(item.fabTable, 0);
}

TEST_F(ItemRefsByNameTest, InsulationGaugeOnlyWhenSet)
{
    MaterialDef* material = new MaterialDef();
    GaugeDef* gauge = new GaugeDef(25.0, 1);
    const int32_t g = material->AddGauge(gauge);
    const int32_t m = m_database.materials.AddMaterial(material);
    ItemStruct item;
    item.insulation.material = m;
    item.insulation.gauge = g;
    EXPECT_EQ(item.GetInsulationGauge(), nullptr) << "insulation off";
    // Material and gauge numbers are not enough by themselves; the status decides whether the
    // gauge is given out.
    item.insulation.status = 1;
    EXPECT_EQ(item.GetInsulationGauge(), gauge);
}

TEST_F(ItemRefsByNameTest, CustomDataImportSetsAndCreatesFields)
{
    CustomDataDef definitions;
    // The ids in use are 4 and 9. New fields continue after the highest, so the first one created
    // gets 10.
    definitions.SetDef(UniData::KindText, 4, u"Colour", 0);
    definitions.SetDef(UniData::KindInteger, 9, u"Count", 0);
    ItemStruct item;

    DynArray<VokText> texts;
    // Names match whatever their case, and blanks around a value are trimmed but those in a name
    // are kept. A text with a blank value or without an equals sign sets nothing.
    for (const char16_t* t : {u"colour=  Red  ", u"Count=12", u"Empty=   ", u"NoEquals",
                              u"Count =5", u"Weight=2.5", u"Note=hi"})
        texts.InsertAt(VokText(t), -1);
    DynArray<int32_t> kinds;
    // Kinds run parallel to the texts but are one short: index 4 belongs to "Count =5", index 5 to
    // "Weight=2.5", and "Note=hi" has none.
    for (int32_t k : {0, 0, 0, 0, 2, int32_t(UniData::KindReal)})
        kinds.InsertAt(k, -1);

    // The import empties both lists, which is why texts can be filled again further down.
    EXPECT_EQ(item.ImportCustomData(texts, kinds, true, definitions), 0);
    EXPECT_EQ(texts.Count(), 0);
    EXPECT_EQ(kinds.Count(), 0);

    // Finds a value by its field id and gives null when the item has none, so each result is
    // asserted before use.
    auto valueOf = [&](int32_t id) -> UniData* {
        for (int32_t i = 0; i < item.customData.values.Count(); ++i)
            if (item.customData.values.Items()[i]->id == id)
                return item.customData.values.Items()[i];
        return nullptr;
    };
    ASSERT_NE(valueOf(4), nullptr);
    EXPECT_EQ(Str(valueOf(4)->text), u"Red");
    ASSERT_NE(valueOf(9), nullptr);
    EXPECT_EQ(valueOf(9)->intValue, 12);
    // "Count " with its blank is a new field (id 10, kind 2); then Weight
    // (11, real) and Note (12, the kind 0 of a short kinds list).
    ASSERT_NE(definitions.FindById(10), nullptr);
    EXPECT_EQ(Str(definitions.FindById(10)->name), u"Count ");
    EXPECT_EQ(definitions.FindById(10)->Kind(), 2);
    ASSERT_NE(valueOf(11), nullptr);
    EXPECT_DOUBLE_EQ(valueOf(11)->realValue, 2.5);
    ASSERT_NE(definitions.FindById(12), nullptr);
    EXPECT_EQ(Str(definitions.FindById(12)->name), u"Note");
    // Two definitions from the start plus "Count ", "Weight" and "Note".
    EXPECT_EQ(definitions.Count(), 5) << "the empty value made no field";

    // Without creation unknown names are skipped.
    ItemStruct other;
    texts.InsertAt(VokText(u"Unknown=1"), -1);
    other.ImportCustomData(texts, kinds, false, definitions);
    EXPECT_EQ(other.customData.Count(), 0);
    EXPECT_EQ(definitions.Count(), 5);
}

TEST_F(ItemRefsByNameTest, PriceListProductByDatabaseId)
{
    SupplierGroup* group = m_database.suppliers->GetGroup(m_second, true);
    ASSERT_NE(group, nullptr);
    PriceList* list = group->GetPriceList(1, true);
    ASSERT_NE(list, nullptr);
    // The two ids differ only in case, so "Ab-1" fits both and the first in the list must win.
    list->products.InsertAt(new ProductEntry(VokText(u"AB-1"), 1), -1);
    list->products.InsertAt(new ProductEntry(VokText(u"ab-1"), 1), -1);

    ItemStruct item;
    item.supplierGroup = m_second;
    item.priceList = 1;
    item.databaseId = u"Ab-1";
    EXPECT_EQ(item.GetPriceListProduct(), nullptr) << "not a product list";
    list->kind = PriceList::KindProducts;
    EXPECT_EQ(item.GetPriceListProduct(), list->products.Items()[0]);
    item.databaseId = u"AB-2";
    EXPECT_EQ(item.GetPriceListProduct(), nullptr);
    item.databaseId.Clear();
    EXPECT_EQ(item.GetPriceListProduct(), nullptr);
    item.databaseId = u"AB-1";
    // The id is a valid one again, so the null can only come from list 9, which the group does not
    // have.
    item.priceList = 9;
    EXPECT_EQ(item.GetPriceListProduct(), nullptr);
}

} // namespace

TEST_F(ItemRefsByNameTest, SectionNamesFollowTheSectionSwitch)
{
    SectionDatabase& sections = *m_database.jobSections;
    // Both groups hold a section of the same name. A section's number is its position plus one:
    // East is 1, West is 2.
    for (const char16_t* group : {u"East", u"West"}) {
        ItemSectionInfo* info = new ItemSectionInfo(u"Level 1");
        info->group = group;
        sections.slots.InsertAt(info, -1);
    }
    ItemStruct item;
    item.sectionName = u"[West]level 1";
    item.ResolveReferences(2, false, false);
    EXPECT_EQ(0, item.section) << "without the switch the section stays";
    item.ResolveReferences(2, false, true);
    EXPECT_EQ(2, item.section);

    // A name no section carries gives -1 and is kept for a later try.
    item.sectionName = u"Roof";
    item.ResolveReferences(2, false, true);
    EXPECT_EQ(-1, item.section);
    item.ResolveReferences(1, false, true);
    EXPECT_EQ(u"Roof", Str(item.sectionName));

    item.section = 1;
    item.ResolveReferences(1, false, true);
    EXPECT_EQ(u"[East]Level 1", Str(item.sectionName));
    // Only two sections exist. Number 5 empties the name, and the empty name then resolves to 0,
    // so the unknown number does not survive the round trip.
    item.section = 5;
    item.ResolveReferences(1, false, true);
    EXPECT_TRUE(item.sectionName.IsEmpty());
    item.ResolveReferences(2, false, true);
    EXPECT_EQ(0, item.section) << "an empty name is no section";
}
