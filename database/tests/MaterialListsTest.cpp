/*
 * Checks the lists and lookups a material database builds from its materials, gauges and sheet
 * sizes: which entries appear, in which order, and which index or code comes back. The tests that
 * need database entries append them with AddMaterial, so a material's index is its order of
 * adding. The gauge, size and mapping tests at the end work on definitions directly. Results come
 * back through output lists, which Texts and Ints turn into vectors so that a whole list is
 * compared in one step.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "database/materials/MaterialDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/ScriptValue.h"

namespace {

// Gauge numbers derive from the count before the insert: the first material gets 10, 11 and so on,
// the second starts at 20. A null slot counts as well. The database holds the same object that is
// returned, so a test can go on changing an entry after it was added.
MaterialDef* AddMaterial(MaterialDatabase& db, const char16_t* name, const char16_t* group,
                         std::vector<double> thicknesses, int32_t kind = MaterialDef::KindSheet)
{
    MaterialDef* m = new MaterialDef(kind);
    m->name = name;
    m->group = group;
    int32_t number = int32_t(db.Count()) * 10 + 10;
    for (double t : thicknesses)
        m->AddGauge(new GaugeDef(t, number++));
    db.materials.InsertAt(m, -1);
    return m;
}

// Dereferences every entry, so the list must not hold null pointers.
std::vector<std::u16string> Texts(const DynPtrArray<VokText>& list)
{
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(Text(*list.Items()[i]));
    return out;
}

std::vector<int32_t> Ints(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

// A diameter adjustment table that answers its name.
class NamedSet : public Storable
{
public:
    explicit NamedSet(const char16_t* name) : m_name(name) {}
    // Answers the exact key "Name" with a text value, and any other key with an unset one.
    ScriptValue GetProperty(const char16_t* name, const char16_t*) override
    {
        ScriptValue v(ScriptValue::KindUnset);
        if (std::u16string(name) == u"Name")
            v.Set(VokText(m_name), ScriptValue::KindText);
        return v;
    }

private:
    // Holds the pointer without copying the characters, so the text must outlive the set. The
    // tests pass string literals.
    const char16_t* m_name;
};

class MaterialListsTest : public testing::Test
{
protected:
    InstalledDatabase installed;
    MaterialDatabase db;
};

} // namespace

TEST_F(MaterialListsTest, SheetSizeStepsDownToTheMachineLimit)
{
    MaterialDef* steel = AddMaterial(db, u"Steel", u"", {1.0, 2.0});
    // Gauge 0 receives three sizes and gauge 1 stays empty for the second case.
    GaugeDef* sized = steel->gauges.Items()[0];
    sized->AddSize(Size2D(2000, 1000), 0, 0);
    sized->AddSize(Size2D(3000, 1500), 0, 0);
    sized->AddSize(Size2D(2500, 1250), 0, 0);
    // Index 1 is the 3000 x 1500 sheet. It is the answer as long as no limit rules it out.
    sized->sizeTables[0].selected = 1;

    MachineInfo* current = new MachineInfo();
    current->kind = 0;
    current->name = u"Plasma";
    installed.Database().machines.InsertAt(current, -1);
    // The machine was appended last, so Count() - 1 is its index. The test keeps the pointer to
    // change the limits between cases.
    installed.Database().SetCurrentMachine(installed.Database().machines.Count() - 1, 0);

    struct Case {
        const char* what;
        int32_t gauge;
        int32_t limitOn;
        double maxWidth, maxLength;
        bool explicitMachine;
        double width, height;
        size_t listed;
    };
    // A limit of 2500 x 1250 rules out the selected 3000 x 1500, so the answer drops to 2500 x
    // 1250 and two sizes are listed. A limit of 1500 x 3000 still takes the 3000 x 1500 sheet
    // turned by a right angle, and 2999.9995 misses the width by just 0.0005. A zero side switches
    // the limit off. The missing gauge expects a size but an empty list, while the existing gauge
    // without sizes expects 0 x 0.
    const Case cases[] = {
        {"missing gauge", 5, 0, 0, 0, false, 3000, 1500, 0},
        {"gauge without sizes", 1, 0, 0, 0, false, 0, 0, 0},
        {"no limit", 0, 0, 2500, 1250, false, 3000, 1500, 3},
        {"limit with a zero side", 0, 1, 2500, 0, false, 3000, 1500, 3},
        {"steps down to the limit", 0, 1, 2500, 1250, false, 2500, 1250, 2},
        {"limit on the given machine", 0, 1, 2500, 1250, true, 2500, 1250, 2},
        {"nothing fits", 0, 1, 1000, 500, false, 0, 0, 0},
        {"fits turned", 0, 1, 1500, 3000, false, 3000, 1500, 3},
        {"within the tolerance", 0, 1, 2999.9995, 1500, false, 3000, 1500, 3},
    };
    for (const Case& c : cases) {
        MachineInfo given;
        MachineInfo* limited = c.explicitMachine ? &given : current;
        // Both limits are cleared first, because the current machine outlives the loop pass and
        // would carry its limit into the next case. With an explicit machine the limit is then set
        // on that one alone, so the result shows which machine was asked.
        current->sheetLimitOn = given.sheetLimitOn = 0;
        limited->sheetLimitOn = c.limitOn;
        limited->maxSheetWidth = c.maxWidth;
        limited->maxSheetLength = c.maxLength;
        DynArray<Size2D> list;
        Size2D s = db.GetSheetSize(0, c.gauge, 0, c.explicitMachine ? &given : nullptr, false,
                                   &list);
        EXPECT_DOUBLE_EQ(s.Width(), c.width) << c.what;
        EXPECT_DOUBLE_EQ(s.Height(), c.height) << c.what;
        EXPECT_EQ(size_t(list.Count()), c.listed) << c.what;
    }
}

// The size that is too large is stored first here, so the list must drop it and close up. The
// remaining sizes keep their stored order, 2000 before 2500.
TEST_F(MaterialListsTest, SheetSizeListHoldsOnlyFittingSizes)
{
    MaterialDef* steel = AddMaterial(db, u"Steel", u"", {1.0});
    GaugeDef* g = steel->gauges.Items()[0];
    g->AddSize(Size2D(3000, 1500), 0, 0);
    g->AddSize(Size2D(2000, 1000), 0, 0);
    g->AddSize(Size2D(2500, 1250), 0, 0);
    MachineInfo machine;
    machine.sheetLimitOn = 1;
    machine.maxSheetWidth = 2500;
    machine.maxSheetLength = 1250;
    DynArray<Size2D> list;
    Size2D s = db.GetSheetSize(0, 0, 0, &machine, false, &list);
    EXPECT_DOUBLE_EQ(s.Width(), 2500);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_DOUBLE_EQ(list.At(0).Width(), 2000);
    EXPECT_DOUBLE_EQ(list.At(1).Width(), 2500);
}

TEST_F(MaterialListsTest, FindMatchingPrefersTheSameGroup)
{
    AddMaterial(db, u"Steel", u"A", {1.0});
    AddMaterial(db, u"Steel", u"B", {1.0});
    AddMaterial(db, u"Steel", u"C", {1.0});
    AddMaterial(db, u"Alu", u"B", {1.0});
    // Makes entry 2 differ in content from the probes, which keep the default density. Mode 1 must
    // then reject it.
    db.materials.Items()[2]->density = 9;

    struct Case {
        const char16_t* name;
        const char16_t* group;
        int32_t mode;
        int32_t index, code;
    };
    // In the last case the group C entry fails on its density. Entries 0 and 1 do not step in,
    // although mode 0 would fall back to another group. The probe's gauge number 10 does not stop
    // the mode 1 match with entry 1, whose gauge is numbered 20.
    const Case cases[] = {
        {u"Steel", u"B", 0, 1, 1},   // same group wins over an earlier match
        {u"Steel", u"X", 0, 2, 1},   // no same group: the last match
        {u"steel", u"b", 0, 1, 1},   // names and groups ignore case
        {u"Copper", u"", 0, -1, 0},
        {u"Steel", u"B", 1, 1, 1},   // mode 1 compares the content too
        {u"Steel", u"C", 1, -1, 0},
    };
    for (const Case& c : cases) {
        MaterialDef probe;
        probe.name = c.name;
        probe.group = c.group;
        probe.AddGauge(new GaugeDef(1.0, 10));
        // Starts at a value no case expects, so a code left unwritten shows up, also when nothing
        // is found and 0 is due.
        int32_t code = -7;
        EXPECT_EQ(db.FindMatching(probe, c.mode, code, false), c.index) << "case " << (&c - cases);
        EXPECT_EQ(code, c.code) << "case " << (&c - cases);
    }

    // Locked entries are matched by their versions.
    db.materials.Items()[1]->locker.Change(1, 3, VokText());
    MaterialDef newer;
    newer.name = u"Steel";
    newer.group = u"B";
    // Same owner 3 as the stored entry, but version 4 against its 1. The entry is still found,
    // with code 2 instead of 1.
    newer.locker.Change(4, 3, VokText());
    int32_t code = 0;
    EXPECT_EQ(db.FindMatching(newer, 0, code, false), 1);
    EXPECT_EQ(code, 2);
}

TEST_F(MaterialListsTest, MaterialGaugeListRunsByNameThenThickness)
{
    installed.Setup().useGaugeNumbers = 1;
    AddMaterial(db, u"steel 10", u"G2", {1.5, 1.0});   // gauges 10, 11
    AddMaterial(db, u"Steel 9", u"g10", {2.0});        // 20
    MaterialDef* alu = AddMaterial(db, u"alu", u"", {0.5}); // 30
    // An empty gauge slot must not produce a row.
    alu->gauges.InsertAt(nullptr, -1);
    AddMaterial(db, u"Wool", u"W", {25}, MaterialDef::KindInsulation);
    // A material without gauges adds neither a row nor its group.
    AddMaterial(db, u"Zinc", u"Z", {});

    DynPtrArray<VokText> texts{true}, groups{true};
    texts.InsertAt(new VokText(u"stale"), -1);
    DynArray<int32_t> materials, gauges;
    // Two lead rows plus four gauges make 6. The stale text must be gone, and the insulation
    // material is left out for kind 0.
    EXPECT_EQ(db.ListMaterialGauges(texts, groups, materials, gauges, 0, true, true), 6);
    // Names ignore case and compare their digits as numbers, so "Steel 9" precedes "steel 10".
    // Within a material the thickness decides, not the gauge number: number 11 is 1.0 thick and
    // comes before number 10 with 1.5.
    EXPECT_EQ(Texts(texts), (std::vector<std::u16string>{IdText(38), IdText(2463), u"alu x 30",
                                                          u"Steel 9 x 20", u"steel 10 x 11",
                                                          u"steel 10 x 10"}));
    // The index lists run parallel to the texts. Row 4, "steel 10 x 11", is material 0 with gauge
    // 1, and the lead rows carry -1 and -100000 instead of real indices.
    EXPECT_EQ(Ints(materials), (std::vector<int32_t>{-1, -100000, 2, 1, 0, 0}));
    EXPECT_EQ(Ints(gauges), (std::vector<int32_t>{-1, -100000, 0, 0, 1, 0}));
    EXPECT_EQ(Texts(groups), (std::vector<std::u16string>{IdText(4644), u"G2", u"g10"}));

    EXPECT_EQ(db.ListMaterialGauges(texts, groups, materials, gauges, 1, false, false), 1);
    EXPECT_EQ(Texts(groups), std::vector<std::u16string>{u"W"}) << "one group is not sorted";
}

TEST_F(MaterialListsTest, CategoriesAndAdjustmentNames)
{
    AddMaterial(db, u"A", u"", {})->category = u"Grade 10";
    AddMaterial(db, u"B", u"", {})->category = u"grade 9";
    AddMaterial(db, u"C", u"", {})->category = u"GRADE 10";
    AddMaterial(db, u"D", u"", {});
    AddMaterial(db, u"E", u"", {}, MaterialDef::KindInsulation)->category = u"Fibre";
    DynPtrArray<VokText> categories{true};
    EXPECT_EQ(db.ListCategories(categories, 0), 2);
    // "Grade 10" and "GRADE 10" merge under the first spelling, and 9 sorts before 10. The empty
    // category and the insulation material add nothing.
    EXPECT_EQ(Texts(categories), (std::vector<std::u16string>{u"grade 9", u"Grade 10"}));

    db.materials.Items()[0]->diameterAdjusts.sets.InsertAt(new NamedSet(u"Round"), -1);
    db.materials.Items()[0]->diameterAdjusts.sets.InsertAt(new NamedSet(u"Oval"), -1);
    db.materials.Items()[1]->diameterAdjusts.sets.InsertAt(new NamedSet(u"Round"), -1);
    db.materials.Items()[1]->diameterAdjusts.sets.InsertAt(nullptr, -1);
    db.materials.Items()[3]->diameterAdjusts.sets.InsertAt(new NamedSet(u"round"), -1);
    DynPtrArray<VokText> names{true};
    names.InsertAt(new VokText(u"Oval"), -1);
    // This list is added to, not cleared: the given "Oval" stays and is not repeated, and the
    // result counts the 2 new names. Unlike categories, "Round" and "round" stay apart.
    EXPECT_EQ(db.ListAdjustmentNames(names), 2);
    EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Oval", u"Round", u"round"}));
}

TEST_F(MaterialListsTest, EnumerateGaugesSkipsEmptySlots)
{
    MaterialDef* a = AddMaterial(db, u"A", u"", {1, 2});
    // The gauge is freed before its slot is set to null, since no other pointer to it remains. The
    // slot itself stays, so the second gauge keeps index 1.
    delete a->gauges.At(0);
    a->gauges.At(0) = nullptr;
    db.materials.InsertAt(nullptr, -1);
    AddMaterial(db, u"C", u"", {3});
    std::vector<std::pair<int32_t, int32_t>> seen;
    auto visit = [](void* context, int32_t m, int32_t g) {
        static_cast<std::vector<std::pair<int32_t, int32_t>>*>(context)->push_back({m, g});
    };
    EXPECT_EQ(db.EnumerateGauges(visit, &seen), 2);
    // Reported indices are positions in the arrays, with empty slots counted but not visited.
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 0}}));
}

TEST_F(MaterialListsTest, SizeOrderAndNearSizes)
{
    GaugeDef g(1.0, 0);
    const double sizes[][2] = {{3000, 1500}, {0, 0}, {2000, 1000}, {3000, 1250}, {2500, 0},
                               {3000.0004, 1500.0004}};
    for (const auto& s : sizes)
        g.AddSize(Size2D(s[0], s[1]), 0, 0);
    DynArray<int32_t> order;
    order.InsertAt(99, -1);
    g.GetSortedOrder(order, 0);
    // Ascending by width, then height: 2000, 3000 x 1250, 3000 x 1500, then the slightly larger
    // sheet. Sizes with a zero side go last in stored order, so 2500 x 0 does not sort by its
    // width. The 99 must be cleared.
    EXPECT_EQ(Ints(order), (std::vector<int32_t>{2, 3, 0, 5, 1, 4}));

    DynArray<int32_t> nearSizes;
    EXPECT_TRUE(g.FindSizesNear(Size2D(3000, 1500), Size2D(0.001, 0.001), nearSizes, 0));
    EXPECT_EQ(Ints(nearSizes), (std::vector<int32_t>{0, 5}));
    nearSizes.RemoveAll();
    // Each side has its own tolerance. Size 5 is 0.0004 too wide for 0.0003, and the generous
    // height tolerance does not make up for it.
    EXPECT_TRUE(g.FindSizesNear(Size2D(3000, 1500), Size2D(0.0003, 1), nearSizes, 0));
    EXPECT_EQ(Ints(nearSizes), std::vector<int32_t>{0}) ;
    nearSizes.RemoveAll();
    EXPECT_FALSE(g.FindSizesNear(Size2D(100, 100), Size2D(1, 1), nearSizes, 0));
}

TEST_F(MaterialListsTest, CompareForMappingNeedsEveryGaugeOnce)
{
    MaterialDef own;
    own.name = u"Steel";
    own.AddGauge(new GaugeDef(1.0, 0));
    own.AddGauge(new GaugeDef(2.0, 0));

    MaterialDef other;
    other.name = u"Steel";
    other.AddGauge(new GaugeDef(2.0, 0));
    // Every gauge of the other material needs a partner here, but the spare 1.0 gauge may stay
    // unmatched.
    EXPECT_TRUE(own.CompareForMapping(other, 15));

    other.AddGauge(new GaugeDef(2.0, 0));
    EXPECT_FALSE(own.CompareForMapping(other, 15)) << "one gauge cannot serve two";

    other.RemoveGauge(1);
    other.group = u"B";
    EXPECT_FALSE(own.CompareForMapping(other, 15));
    other.group = u"";

    // The density counts under flag 1 and is ignored under flag 2.
    other.density = own.density + 1;
    EXPECT_FALSE(own.CompareForMapping(other, 1));
    EXPECT_TRUE(own.CompareForMapping(other, 2));

    // Versioned entries compare by version only.
    own.locker.Change(2, 1, VokText());
    other.locker.Change(1, 1, VokText());
    // The density still differs, yet version 1 against the own version 2 matches. With version 3
    // the other entry is newer and is refused.
    EXPECT_TRUE(own.CompareForMapping(other, 15));
    other.locker.Change(3, DbLocker::KeepValue, VokText());
    EXPECT_FALSE(own.CompareForMapping(other, 15));
    other.locker.Change(DbLocker::KeepValue, 2, VokText());
    EXPECT_FALSE(own.CompareForMapping(other, 15)) << "different owners";
}
