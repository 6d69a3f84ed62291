/*
 * Checks how an item's insulation is sized from the take-off options, measured when a pattern is
 * taken, cut into stored parts and costed. A probe pattern yields a flat part of known size, and a
 * temporary database supplies one insulation material in two thicknesses, so the expected areas
 * can be worked out by hand. The usual path is to set the insulation fields, develop the item,
 * which measures the area, and then call BuildParts, which adds or removes insulation parts beside
 * the item's own. The options come from the current database, so the fixture has to install its
 * own before an item is developed.
 */
#include "testing/VokTest.h"

#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A rectangular straight that develops one 500 x 1200 part (with a hole).
class InsulationProbe : public ProbeStraight
{
public:
    InsulationProbe() : ProbeStraight(4741)
    {
        DeleteEndDimPairs();
        endCodes.RemoveAll();
        category = CategoryRectangular;
    }
    void SetUpConnectors() override
    {
        AddConnector(0, 1, 1, 11, u"End", 1);
        AddConnector(0, 1, 1, 12, u"End", 1);
    }
    bool CanHaveSplitters() override { return splitters; }

    // With this set, BuildParts leaves existing insulation parts in place even when the insulation
    // is off. It can be flipped after developing, because the method above reads it at the time of
    // the call.
    bool splitters = false;
};

// googletest builds a new fixture for each test, so changed take-off or estimating options last
// for one test. The set-up makes both directions grow by the plain thickness, and a test then
// alters just the options it is about.
class ItemInsulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered so that TearDown can put it back for whatever runs later in the same process.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterItemClasses();
        RegisterProbe();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        MaterialDef* wool = new MaterialDef(MaterialDef::KindInsulation);
        wool->name = u"Wool";
        // The order of these two calls fixes the gauge indices used below: gauge 0 is 25 thick,
        // gauge 1 is 50 thick.
        wool->AddGauge(new GaugeDef(25, 0));
        wool->AddGauge(new GaugeDef(50, 0));
        woolIndex = database.materials.AddMaterial(wool);
        // Costed area = the bounding rectangle, so that sizes can be read off it.
        estimating.allowanceMode = 0;
        estimating.sheetAllowancePercentage = 0;
        database.estimating = &estimating;
        TakeOffInfo& t = database.takeOff;
        // The 115 options serve the inside status and the 114 options the outside one; the last
        // digit picks the first or second direction of the part. Kind 1 adds the thickness, kind 2
        // subtracts it, and the value is added on top.
        t.insulation115Kind1 = t.insulation115Kind2 = 1;
        t.insulation115Value1 = t.insulation115Value2 = 0;
        t.insulation114Kind1 = t.insulation114Kind2 = 1;
        t.insulation114Value1 = t.insulation114Value2 = 0;
    }
    void TearDown() override
    {
        // The estimating record is a member declared after the database and is therefore destroyed
        // first. Without this line the database would still point at it during its own
        // destruction.
        database.estimating = nullptr;
        VokDatabase::SetCurrent(previous);
    }

    // An item of quantity 3 with the probe, developed and taken over.
    void Develop(ItemStruct& item)
    {
        // The insulation fields must be set before this helper runs if the update is to measure
        // them. The helper has to return void, because ASSERT_TRUE returns from the enclosing
        // function.
        item.quantity = 3;
        InsulationProbe* probe = new InsulationProbe();
        item.pattern = probe;
        probe->SetItem(&item);
        ASSERT_TRUE(item.UpdateItem(false, 0));
    }

    // The gauge is an index within the wool, not a thickness. Nothing is measured or built here;
    // that happens in Develop or BuildParts.
    void Insulate(ItemStruct& item, int32_t status, int32_t gauge)
    {
        item.insulation.status = status;
        item.insulation.material = woolIndex;
        item.insulation.gauge = gauge;
    }

    // An insulation part carries the status it was made for in altMaterialMode, while the item's
    // own parts hold 0 there. Empty slots in the list are skipped.
    static int32_t CountInsulationParts(const ItemStruct& item)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < item.storedParts.Count(); ++i)
            if (const StoredPart* s = item.storedParts.Items()[i])
                n += s->altMaterialMode != 0 ? 1 : 0;
        return n;
    }

    // The result points at an entry of the item's own list. BuildParts replaces the insulation
    // parts, so fetch the pointer again after a build. Null means the item has none.
    static const StoredPart* FirstInsulationPart(const ItemStruct& item)
    {
        for (int32_t i = 0; i < item.storedParts.Count(); ++i)
            if (const StoredPart* s = item.storedParts.Items()[i])
                if (s->altMaterialMode != 0)
                    return s;
        return nullptr;
    }

    // Holes lie inside the outline and do not change the box, so its size can be compared with the
    // developed 500 x 1200. The stored part must have its part set.
    static Box2D BoundsOf(const StoredPart& stored)
    {
        Box2D b;
        stored.part->GetBounds(b, Part::CutProfile);
        return b;
    }

    VokDatabase database;
    VokDatabase* previous = nullptr;
    EstimatingInfo estimating;
    int32_t woolIndex = -1;
};

} // namespace

// ---- growth from the take-off options -----------------------------------------------------

TEST_F(ItemInsulationTest, GrowthFollowsTheOptionsOfTheStatus)
{
    // Only the first inside value and the second outside value vary between the rows; the other
    // two keep the 0 from SetUp.
    struct Case
    {
        int32_t status, gauge;
        int32_t insideKind1, insideKind2, outsideKind1, outsideKind2;
        double insideExtra1, outsideExtra2;
        double growth1, growth2;
    };
    // In the third row kind 0 leaves just the extra 4 in the first direction, while kind 1 gives
    // 50 + 0 in the second. In the fifth row the outside options give 50 + 0 and 50 + 3, and the
    // inside extra of 9 plays no part.
    const Case cases[] = {
        {1, 0, 1, 1, 2, 2, 0, 0, 25, 25},
        {1, 0, 2, 2, 1, 1, 0, 0, -25, -25},
        {1, 1, 0, 1, 2, 2, 4, 0, 4, 50},
        {2, 0, 1, 1, 2, 0, 0, 0, -25, 0},
        {2, 1, 2, 2, 1, 1, 9, 3, 50, 53},
        {0, 0, 1, 1, 1, 1, 5, 5, 0, 0},
        // Neither add nor subtract: the extra allowance alone.
        {2, 0, 1, 1, 7, 0, 0, 6, 0, 6},
    };
    TakeOffInfo& t = database.takeOff;
    for (const Case& c : cases) {
        t.insulation115Kind1 = c.insideKind1;
        t.insulation115Kind2 = c.insideKind2;
        t.insulation114Kind1 = c.outsideKind1;
        t.insulation114Kind2 = c.outsideKind2;
        t.insulation115Value1 = c.insideExtra1;
        t.insulation114Value2 = c.outsideExtra2;
        InsulationInfo insulation;
        insulation.status = c.status;
        insulation.material = woolIndex;
        insulation.gauge = c.gauge;
        // Starting from -1 proves that GrowthFor writes both results even with the insulation off,
        // where the answer is 0.
        double g1 = -1, g2 = -1;
        insulation.GrowthFor(g1, g2);
        EXPECT_DOUBLE_EQ(c.growth1, g1) << c.status << " " << c.gauge;
        EXPECT_DOUBLE_EQ(c.growth2, g2) << c.status << " " << c.gauge;
    }
}

// ---- taking a developed pattern ------------------------------------------------------------

TEST_F(ItemInsulationTest, TakingAPatternMeasuresTheInsulationOnly)
{
    struct Case
    {
        const char* what;
        // The material is a switch here: 0 or above picks the wool, below 0 picks none.
        int32_t status, material, gauge, facing, doubleWall;
        double area;
    };
    // Areas are for one item, so the quantity of 3 does not enter. With the second outside kind
    // set to subtract, 50 thick gives 500 + 50 by 1200 - 50. The double-wall row asks for inside
    // but is measured with the outside options, 500 + 25 by 1200 - 25.
    const Case cases[] = {
        {"inside 25", 1, 0, 0, 0, 0, 525.0 * 1225},
        {"outside 50", 2, 0, 1, 0, 0, 550.0 * 1150},
        {"off", 0, 0, 0, 0, 0, 0},
        {"no material", 1, -1, -1, 0, 0, 0},
        {"faced, no material: not grown", 1, -1, -1, 1, 0, 500.0 * 1200},
        // Parts of group 0 would pass for the item's own.
        {"faced, off", 0, -1, -1, 1, 0, 0},
        // Outside, from the second-skin part alone.
        {"double wall", 1, 0, 0, 0, 1, 525.0 * 1175},
    };
    database.takeOff.insulation114Kind2 = 2;
    for (const Case& c : cases) {
        ItemStruct item;
        item.insulation.status = c.status;
        item.insulation.material = c.material >= 0 ? woolIndex : -1;
        item.insulation.gauge = c.gauge;
        item.insulation.facing = c.facing;
        item.doubleWall = c.doubleWall;
        Develop(item);
        EXPECT_NEAR(c.area, item.insulation.area, 1e-6) << c.what;
        // Developing measures without cutting, so an area may exist while no insulation part does.
        EXPECT_EQ(0, item.insulation.isCut) << c.what;
        EXPECT_EQ(0, CountInsulationParts(item)) << c.what;
        ASSERT_EQ(c.doubleWall ? 2 : 1, item.storedParts.Count()) << c.what;
        // The growth must not reach the item's own part, which keeps its developed size.
        const Box2D b = BoundsOf(*item.storedParts.Items()[0]);
        EXPECT_NEAR(500.0 * 1200, b.Area(), 1e-6) << c.what;
        // The update rewrites the status itself from inside to outside; it does not just measure
        // as if it were outside.
        if (c.doubleWall)
            EXPECT_EQ(InsulationInfo::StatusOutside, item.insulation.status);
    }
}

TEST_F(ItemInsulationTest, CutInsulationPartsAreKeptWithTheItem)
{
    TakeOffInfo& t = database.takeOff;
    t.insulation115Kind2 = 2;
    // The extra keeps its own sign after the thickness is taken off, so the second direction
    // becomes 1200 - 25 - 5 = 1170. The first still grows to 525.
    t.insulation115Value2 = -5;
    ItemStruct item;
    Insulate(item, InsulationInfo::StatusInside, 0);
    Develop(item);

    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    ASSERT_EQ(2, item.storedParts.Count());
    const StoredPart* main = item.storedParts.Items()[0];
    const StoredPart* ins = FirstInsulationPart(item);
    ASSERT_NE(nullptr, ins->part);
    // The insulation needs a Part of its own, since growing a shared one would change the item's
    // outline too.
    EXPECT_NE(main->part, ins->part);
    const Box2D grown = BoundsOf(*ins);
    EXPECT_NEAR(525, grown.Width(), 1e-9);
    EXPECT_NEAR(1170, grown.Height(), 1e-9);
    EXPECT_NEAR(500, BoundsOf(*main).Width(), 1e-9);
    EXPECT_EQ(InsulationInfo::StatusInside, ins->altMaterialMode);
    EXPECT_EQ(woolIndex, ins->material);
    EXPECT_EQ(0, ins->gauge);
    // The number is that of the source part, not a new one, and partCount below still counts just
    // the item's own part.
    EXPECT_EQ(1, ins->number);
    EXPECT_EQ(main->quantity, ins->quantity);
    // The quantity is per item, while remaining is multiplied by the item quantity of 3 set in
    // Develop.
    EXPECT_EQ(main->quantity * 3, ins->remaining);
    EXPECT_EQ(InsulationInfo::PartKindInsulation, ins->partKind);
    EXPECT_EQ(1, item.insulation.isCut);
    EXPECT_NEAR(525.0 * 1170, item.insulation.area, 1e-6);
    EXPECT_EQ(1, item.partCount);

    // Built again: replaced, not added to.
    item.insulation.BuildParts(item, true);
    EXPECT_EQ(1, CountInsulationParts(item));

    // The area is known for this cut: nothing is measured again.
    item.insulation.area = 7;
    // 7 cannot be a real measurement, so it survives only if ComputeArea leaves the area alone
    // because isCut already agrees with the argument.
    item.insulation.ComputeArea(item, true);
    EXPECT_EQ(7, item.insulation.area);
    // Not cut any more: measured, then the parts go.
    item.insulation.ComputeArea(item, false);
    EXPECT_NEAR(525.0 * 1170, item.insulation.area, 1e-6);
    EXPECT_EQ(0, CountInsulationParts(item));
    EXPECT_EQ(1, item.storedParts.Count());
}

TEST_F(ItemInsulationTest, StatusChangesReplaceOrRemoveTheParts)
{
    ItemStruct item;
    Insulate(item, InsulationInfo::StatusInside, 0);
    Develop(item);
    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));

    // Outside: the part is made again with the outside growth and group.
    database.takeOff.insulation114Kind1 = 2;
    item.insulation.status = InsulationInfo::StatusOutside;
    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    const StoredPart* ins = FirstInsulationPart(item);
    EXPECT_EQ(InsulationInfo::StatusOutside, ins->altMaterialMode);
    // 500 - 25 = 475. The earlier inside build gave 525, so a leftover part could not pass for the
    // new one.
    EXPECT_NEAR(475, BoundsOf(*ins).Width(), 1e-9);

    // Off: none, and no area.
    item.insulation.status = InsulationInfo::StatusOff;
    item.insulation.BuildParts(item, true);
    EXPECT_EQ(0, CountInsulationParts(item));
    EXPECT_EQ(0, item.insulation.area);
    EXPECT_EQ(1, item.storedParts.Count());

    // A later update with insulation on again measures only.
    item.insulation.status = InsulationInfo::StatusInside;
    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    // Taking the pattern again drops the cut parts and returns the item to the measured state.
    // BuildParts has to run afterwards if the parts are wanted.
    ASSERT_TRUE(item.UpdateItem(false, 0));
    EXPECT_EQ(0, CountInsulationParts(item));
    EXPECT_NEAR(525.0 * 1225, item.insulation.area, 1e-6);
}

// The parts are added by hand, without a pattern, and differ in width: 100, 200 and 300. The width
// of the insulation part, always 25 more than its source here, tells which one was chosen.
TEST_F(ItemInsulationTest, SplitsAndSkinsChooseTheSourceParts)
{
    using flattest::Rectangle;
    ItemStruct item;
    item.quantity = 2;
    Insulate(item, InsulationInfo::StatusOutside, 0);
    // Main part 100 x 100, second-skin part 200 x 100, one kept off both.
    Part* main = new Part();
    main->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 100));
    Part* skin = new Part();
    skin->InsertIsland(Rectangle(Island::Outer, 0, 0, 200, 100));
    skin->skinFlags = Part::SkinSecondSkin;
    Part* blade = new Part();
    blade->InsertIsland(Rectangle(Island::Outer, 0, 0, 300, 100));
    blade->noLining = 1;
    item.AddStoredPart(main, -1, -1, 2, false, false, false, false);
    item.AddStoredPart(skin, -1, -1, 1, false, false, false, false);
    item.AddStoredPart(blade, -1, -1, 1, false, false, false, false);

    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    const StoredPart* ins = FirstInsulationPart(item);
    EXPECT_NEAR(125, BoundsOf(*ins).Width(), 1e-9);
    // Two parts per item and two items make 4 remaining, but the area below counts the two parts
    // of a single item.
    EXPECT_EQ(2, ins->quantity);
    EXPECT_EQ(4, ins->remaining);
    EXPECT_EQ(1, ins->number);
    EXPECT_NEAR(125.0 * 125 * 2, item.insulation.area, 1e-6);

    item.doubleWall = 1;
    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    EXPECT_NEAR(225, BoundsOf(*FirstInsulationPart(item)).Width(), 1e-9);
    // Number 2 confirms that the skin, second in the list, is now the source.
    EXPECT_EQ(2, FirstInsulationPart(item)->number);

    // The main part split in three: one insulation part, from the whole part.
    item.doubleWall = 0;
    DynPtrArray<Part> pieces(false);
    // Each piece is 100 wide and about 33.3 high. Insulation made from a piece would be about 58.3
    // high, so the 125 x 125 found below can come only from the whole outline.
    for (int32_t k = 0; k < 3; ++k) {
        Part* piece = new Part();
        piece->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 100.0 / 3));
        pieces.InsertAt(piece, -1);
    }
    ASSERT_NE(0, item.ExpandStoredPart(0, pieces, nullptr, false, 0));
    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    const Box2D whole = BoundsOf(*FirstInsulationPart(item));
    EXPECT_NEAR(125, whole.Width(), 1e-9);
    EXPECT_NEAR(125, whole.Height(), 1e-9);
}

TEST_F(ItemInsulationTest, ItemsThatCanHaveSplittersKeepTheirInsulationParts)
{
    ItemStruct item;
    Insulate(item, InsulationInfo::StatusInside, 0);
    Develop(item);
    item.insulation.BuildParts(item, true);
    ASSERT_EQ(1, CountInsulationParts(item));
    // Flipped after the first build, so that a part already exists when the status goes off. The
    // same step removes the part of an item without splitters.
    static_cast<InsulationProbe*>(item.pattern)->splitters = true;
    item.insulation.status = InsulationInfo::StatusOff;
    item.insulation.BuildParts(item, true);
    EXPECT_EQ(1, CountInsulationParts(item));
    EXPECT_NEAR(525.0 * 1225, item.insulation.area, 1e-6);
}

// ---- costed area -----------------------------------------------------------------------

TEST_F(ItemInsulationTest, CostedAreaAppliesTheAllowanceAndRounding)
{
    // One part of area 100 in a 20 x 10 rectangle, two of them.
    struct Case
    {
        const char* what;
        int32_t mode, allowanceSwitch;
        // Mode 1 adds the waste percentage to the area of the parts; mode 0 takes the bounding
        // rectangles and subtracts the sheet percentage. The second set counts for kind 1, and
        // falls back to the first where it is NotSet.
        double waste, sheet, secondWaste, secondSheet, step, minimum;
        int32_t kind;
        bool lengthItem;
        double expected;
    };
    const double unset = EstimatingInfo::NotSet;
    // Waste: 100 x 2 plus 10% is 220. Sheet: 20 x 10 x 2 less 25% is 300, but a second-set 0 is a
    // real value and leaves 400. Rounding goes to the nearest step of 150, so 200 drops to 150
    // while 230 rises to 300.
    const Case cases[] = {
        {"waste", 1, 1, 10, 0, unset, unset, 0, 0, 0, false, 220},
        {"second-set waste", 1, 1, 10, 0, 50, unset, 0, 0, 1, false, 300},
        {"second set unset", 1, 1, 10, 0, unset, unset, 0, 0, 1, false, 220},
        {"first set ignores the second", 1, 1, 10, 0, 50, unset, 0, 0, 0, false, 220},
        {"sheet less allowance", 0, 1, 0, 25, unset, unset, 0, 0, 0, false, 300},
        {"second-set sheet", 0, 1, 0, 25, unset, 0, 0, 0, 1, false, 400},
        {"length item, switch off", 1, 0, 10, 0, unset, unset, 0, 0, 0, true, 200},
        {"other item, switch off", 1, 0, 10, 0, unset, unset, 0, 0, 0, false, 220},
        {"rounded to the step", 1, 1, 0, 0, unset, unset, 150, 0, 0, false, 150},
        {"rounded up to the step", 1, 1, 15, 0, unset, unset, 150, 0, 0, false, 300},
        {"raised to the minimum", 1, 1, 0, 0, unset, unset, 0, 500, 0, false, 500},
    };
    for (const Case& c : cases) {
        estimating.allowanceMode = c.mode;
        estimating.allowanceSwitch = c.allowanceSwitch;
        estimating.wastePercentage = c.waste;
        estimating.sheetAllowancePercentage = c.sheet;
        estimating.secondWastePercentage = c.secondWaste;
        estimating.secondSheetAllowancePercentage = c.secondSheet;
        estimating.roundingStep = c.step;
        estimating.roundingMinimum = c.minimum;
        ItemStruct item;
        // With the switch off, a length item goes without the waste, while an item with no pattern
        // still gets it.
        if (c.lengthItem) {
            item.pattern = new ProbeStraight(1);
            item.pattern->SetItem(&item);
        }
        EXPECT_DOUBLE_EQ(c.expected, item.CostedArea(100, Size2D(20, 10), 2, c.kind)) << c.what;
    }
    // Without an estimating set-up nothing is added.
    database.estimating = nullptr;
    ItemStruct item;
    // 100 x 3: the plain area is used, and neither the rectangle nor the kind matters.
    EXPECT_DOUBLE_EQ(300, item.CostedArea(100, Size2D(20, 10), 3, 1));
}
