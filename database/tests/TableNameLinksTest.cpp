/*
 * Checks how renamed table entries are paired with their old names and how references that use an
 * old name are mended. The tests take a snapshot of a name source, change the source in memory,
 * collect the renames and then look references up through the pairs. Snapshot has to come before
 * the change and collection after it, since pairs come from comparing the two by position.
 * NamedTables and Suppliers are in-memory sources whose public vectors the tests edit directly.
 * Some tests add pairs by hand instead, which needs no snapshot.
 */
#include "database/TableNameLinks.h"
#include "database/tests/DatabaseTestSupport.h"
#include "testing/VokTest.h"

#include <string>
#include <vector>

namespace {

struct Named
{
    // False marks an empty slot: it keeps its position and still counts in Count(), but FindByName
    // passes over it.
    bool present;
    std::u16string group;
    std::u16string name;
};

// A section of named entries numbered from 1 by position.
class NamedTables : public TableNameSource
{
public:
    std::vector<Named> entries;
    int32_t Count() const override { return int32_t(entries.size()); }
    bool Has(int32_t i) const override { return entries[i].present; }
    VokText Group(int32_t i) const override { return VokText(entries[i].group.c_str()); }
    VokText Name(int32_t i) const override { return VokText(entries[i].name.c_str()); }
    // The result is the position plus one, with 0 for not found, while the other methods take
    // positions from 0. The entry at position 1 is therefore found as 2. Name and group must both
    // match exactly, case included.
    int32_t FindByName(const VokText& name, const VokText& group) const override
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].present && Text(name) == entries[i].name && Text(group) == entries[i].group)
                return int32_t(i + 1);
        return 0;
    }
    bool Rename(int32_t i, const VokText& group, const VokText& name) override
    {
        entries[i].group = Text(group);
        entries[i].name = Text(name);
        return true;
    }
};

struct Group
{
    std::u16string name;
    std::vector<std::u16string> lists;
};

class Suppliers : public SupplierNameSource
{
public:
    std::vector<Group> groups;
    int32_t GroupCount() const override { return int32_t(groups.size()); }
    bool HasGroup(int32_t) const override { return true; }
    VokText GroupName(int32_t g) const override { return VokText(groups[g].name.c_str()); }
    int32_t ListCount(int32_t g) const override { return int32_t(groups[g].lists.size()); }
    VokText ListName(int32_t g, int32_t l) const override { return VokText(groups[g].lists[l].c_str()); }
    // Writes gi and li only on a match, so a caller's -1 survives a failed search. A null list
    // looks for the group alone. Both results count from 0, unlike the numbers from
    // NamedTables::FindByName.
    void Find(const VokText& group, const VokText* list, int32_t& gi, int32_t& li) const override
    {
        for (size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].name != Text(group))
                continue;
            gi = int32_t(g);
            for (size_t l = 0; list && l < groups[g].lists.size(); ++l)
                if (groups[g].lists[l] == Text(*list))
                    li = int32_t(l);
        }
    }
};

NamedTables Specs()
{
    NamedTables s;
    // The third slot is empty on purpose: the snapshot must hold a null there and still count 5,
    // or the later entries would be compared with the wrong neighbours.
    s.entries = {{true, u"Main", u"S1"}, {true, u"Main", u"S2"}, {false, u"", u""},
                 {true, u"", u"S4"}, {true, u"Low", u"S5"}};
    return s;
}

} // namespace

TEST(TableNameLinksTest, QualifiedNames)
{
    EXPECT_EQ(u"[Main]Steel", Text(TableNameLinks::MakeQualifiedName(VokText(u"Main"), VokText(u"Steel"))));
    // An empty group adds no brackets, so a plain name stays as it is.
    EXPECT_EQ(u"Steel", Text(TableNameLinks::MakeQualifiedName(VokText(), VokText(u"Steel"))));
    struct Case { const char16_t* text; const char16_t* group; const char16_t* rest; };
    // The split returns the group and cuts it off the text passed in. Without a closing bracket
    // everything after the opening one is the group and nothing is left as the name; blanks before
    // the closing bracket are dropped.
    const Case cases[] = {
        {u"[Main]Steel", u"Main", u"Steel"},
        {u"Steel", u"", u"Steel"},
        {u"[Main", u"Main", u""},
        {u"[Main \t]Steel", u"Main", u"Steel"},
        {u"[]Steel", u"", u"Steel"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        VokText text(c.text);
        VokText group = TableNameLinks::SplitQualifiedName(text);
        EXPECT_EQ(c.group, Text(group)) << VokTestNarrow(c.text);
        EXPECT_EQ(c.rest, Text(text)) << VokTestNarrow(c.text);
    }
}

TEST(TableNameLinksTest, PairsOldAndNewNamesAndMendsReferences)
{
    NamedTables specs = Specs();
    TableNameLinks links;
    links.SnapshotSpecs(specs);
    EXPECT_EQ(5, links.oldSpecs.Count());
    EXPECT_EQ(nullptr, links.oldSpecs.At(2));

    specs.entries[1].name = u"S2 new";
    specs.entries[4].group = u"High";
    specs.entries[3].name = u"s4";                      // a change of case is a new name
    specs.entries.push_back({true, u"", u"Added"});   // beyond the snapshot: ignored
    // Positions 1, 3 and 4 differ from the snapshot, which gives three pairs in that order; pair 1
    // is therefore the entry at position 3.
    ASSERT_EQ(3, links.CollectSpecRenames(specs));
    EXPECT_TRUE(links.HasSpecRenames());
    EXPECT_EQ(u"[Main]S2", Text(*links.oldSpecs.At(0)));
    EXPECT_EQ(u"[Main]S2 new", Text(*links.newSpecs.At(0)));
    EXPECT_EQ(u"s4", Text(*links.newSpecs.At(1)));
    EXPECT_EQ(u"[Low]S5", Text(*links.oldSpecs.At(2)));
    EXPECT_EQ(u"[High]S5", Text(*links.newSpecs.At(2)));

    // An unresolved reference by old name (case ignored) finds the renamed entry.
    int32_t index = -1;
    // The lookup goes from the old name to its pair and from there to the new name in the section:
    // [main]s2 leads to [Main]S2 new, which is entry 2. The index must come in as -1 to count as
    // unresolved.
    EXPECT_EQ(1, links.FindSpec(index, VokText(u"[main]s2"), specs));
    EXPECT_EQ(2, index);
    index = -1;
    EXPECT_EQ(1, links.FindSpec(index, VokText(u"[Low]S5"), specs));
    EXPECT_EQ(5, index);
    index = 4;   // resolved references are left alone
    EXPECT_EQ(0, links.FindSpec(index, VokText(u"[Main]S2"), specs));
    EXPECT_EQ(4, index);
    index = -1;
    EXPECT_EQ(0, links.FindSpec(index, VokText(u"[Main]S1"), specs));
    EXPECT_EQ(-1, index);
    // A new name the section no longer has resolves nothing.
    specs.entries[1].name = u"gone";
    // The pair still says S2 new, but FindByName now answers 0 for it, so the index has to stay
    // -1.
    EXPECT_EQ(0, links.FindSpec(index, VokText(u"[Main]S2"), specs));
    EXPECT_EQ(-1, index);

    // No name changed: no pairs.
    TableNameLinks none;
    NamedTables same = Specs();
    none.SnapshotFabTables(same);
    EXPECT_EQ(0, none.CollectFabTableRenames(same));
    EXPECT_FALSE(none.HasFabTableRenames());
}

TEST(TableNameLinksTest, DeletedEntriesLeaveNoPairs)
{
    NamedTables materials;
    materials.entries = {{true, u"", u"Steel"}, {true, u"", u"Copper"}, {true, u"", u"Zinc"}};
    TableNameLinks links;
    links.SnapshotMaterials(materials);
    materials.entries[0].name = u"Mild Steel";
    materials.entries.resize(1);   // the last two deleted
    // The snapshot holds three names and the section only one, so the comparison must stop at the
    // shorter of the two.
    ASSERT_EQ(1, links.CollectMaterialRenames(materials));
    EXPECT_EQ(u"Mild Steel", Text(*links.newMaterials.At(0)));

    VokText text(u"STEEL");
    // The text is rewritten in place and the result says whether a pair matched; case is ignored
    // here as well.
    EXPECT_EQ(1, links.RenameMaterial(text));
    EXPECT_EQ(u"Mild Steel", Text(text));
    VokText empty;
    EXPECT_EQ(0, links.RenameMaterial(empty));

    // A database copy still using the old names is renamed, with groups.
    TableNameLinks direct;
    direct.AddMaterialPair(VokText(u"[Old]Steel"), VokText(u"[New]Steel 2"));
    NamedTables copy;
    copy.entries = {{true, u"Old", u"Steel"}, {true, u"", u"Steel"}};
    // Each entry is matched by its qualified name, so [Old]Steel becomes group New with name Steel
    // 2, while the Steel without a group is left alone.
    EXPECT_EQ(1, direct.RenameMaterials(copy));
    EXPECT_EQ(1, direct.changed);
    EXPECT_EQ(u"New", copy.entries[0].group);
    EXPECT_EQ(u"Steel 2", copy.entries[0].name);
    EXPECT_EQ(u"Steel", copy.entries[1].name);
}

TEST(TableNameLinksTest, PriceListsFollowRenamedGroups)
{
    Suppliers suppliers;
    suppliers.groups = {{u"Acme", {u"2023", u"2024"}}, {u"Bolt", {u"Main"}}, {u"Cast", {u"A"}}};
    TableNameLinks links;
    links.SnapshotPriceLists(suppliers);
    suppliers.groups[0].name = u"Acme Ltd";       // group renamed, lists kept
    suppliers.groups[1].lists[0] = u"Main 2";     // list renamed
    suppliers.groups.push_back({u"Dent", {u"X"}}); // added: ignored
    ASSERT_EQ(2, links.CollectPriceListRenames(suppliers));
    EXPECT_TRUE(links.HasPriceListRenames());
    // A pair for a group whose lists kept their names carries no list pairs; the pair for Bolt
    // carries one, for Main.
    EXPECT_EQ(0, links.oldPriceLists.At(0)->lists.Count());
    EXPECT_EQ(1, links.newPriceLists.At(1)->lists.Count());

    struct Case { const char16_t* group; const char16_t* list; int32_t gi, li; int32_t result, g, l; };
    // The columns are the reference's names, the indexes going in, and then the expected result
    // and indexes. In the first row the group pair leads to group 0, and 2024, which has no pair
    // of its own, is found there under its own name at 1.
    const Case cases[] = {
        {u"acme", u"2024", -1, -1, 1, 0, 1},   // renamed group, unchanged list name
        {u"Bolt", u"Main", 1, -1, 1, 1, 0},    // renamed list in its group
        {u"Bolt", u"Main", -1, -1, 1, 1, 0},
        {u"Acme", u"2024", 0, 1, 0, 0, 1},     // both resolved: nothing
        {u"Cast", u"A", -1, -1, 0, -1, -1},    // never renamed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VokTestNarrow(c.group));
        int32_t g = c.gi, l = c.li;
        EXPECT_EQ(c.result, links.FindPriceList(g, l, VokText(c.group), VokText(c.list), suppliers));
        EXPECT_EQ(c.g, g);
        EXPECT_EQ(c.l, l);
    }

    TableNameLinks direct;
    direct.AddPriceListPair(VokText(u"Cast"), VokText(u"Old"), VokText(u"A"));
    // The group is already resolved and only the list is missing, so just the list index may
    // change: OLD leads to A, the first list of Cast.
    int32_t g = 2, l = -1;
    EXPECT_EQ(1, direct.FindPriceList(g, l, VokText(u"Cast"), VokText(u"OLD"), suppliers));
    EXPECT_EQ(0, l);
}
