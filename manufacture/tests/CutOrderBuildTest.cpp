/*
 * Tests how a cut order is built, from the single stages up to CutOrderList::BuildCutOrder. The
 * stages are sweep directions, nearest neighbour, band sorting, holes before outlines, pierce
 * points, small-hole tools and set-ups of copies. Most tests fill a CutOrderList with simple
 * boxes, circles or paths through IslandSet, run one stage and check the order, the start points
 * or the link ids. A Database object is created first in the tests that use islands. The sweep
 * directions are kept in globals of cutorder, which the first test reads back.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "geometry/elements/CircleDef.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/BandSorter.h"
#include "manufacture/nesting/CutOrderGrouping.h"
#include "manufacture/nesting/CutOrderInnerFirst.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/CutOrderPierce.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestIslands.h"
#include "geometry/tests/IslandSetupScope.h"
#include "manufacture/tests/NestTestSupport.h"

using nesttest::Box;

namespace {

// Sets the first tool name on all sections of the island, so that no section keeps another tool.
void SetTool(Island& island, const char16_t* tool)
{
    for (int32_t s = 0; s < island.Count(); ++s)
        island.SectionAt(s)->ToolName(0) = tool;
}

Island* Circle(double cx, double cy, double r)
{
    return flattest::RoundHole(cx, cy, r);
}

// Compares addresses, which works because the stages reorder steps that keep pointing at the same
// island. Gives -1 when no step holds it.
int32_t IndexOfIsland(CutOrderList& list, Island* island)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetPos(i)->AttachedIsle == island)
            return i;
    return -1;
}

} // namespace

// The low bit of the corner chooses between directions 0 and 1, the next bit between 2 and 3, and
// rows decides which of the pair is primary. Corner 2 with rows gives 0 and 3, without rows 3 and
// 0. Corner 7 is out of range and must act like corner 0, not like its low bits.
TEST(CutOrderSequencingTest, SweepDirectionsFollowTheStartCorner)
{
    const struct {
        int32_t corner, rows, primary, secondary;
    } cases[] = {{0, 1, 0, 2}, {0, 0, 2, 0}, {1, 1, 1, 2}, {1, 0, 2, 1},
                 {2, 1, 0, 3}, {2, 0, 3, 0}, {3, 1, 1, 3}, {3, 0, 3, 1}, {7, 1, 0, 2}};
    for (const auto& c : cases) {
        MachineInfo machine;
        machine.cutOrderCorner = c.corner;
        machine.nestPageChoice = c.rows;
        cutorder::SetSortDirections(machine);
        EXPECT_EQ(c.primary, cutorder::g_primaryDirection) << c.corner << " " << c.rows;
        EXPECT_EQ(c.secondary, cutorder::g_secondaryDirection) << c.corner << " " << c.rows;
    }
}

TEST(CutOrderSequencingTest, NearestNeighbourKeepsTiesAndReversesOnlyWhenAllowed)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    // Two open paths at the same distance from the origin; the first wins.
    Part scratch;
    Island* a = islandtest::Path(scratch, {Point2D(10, 0), Point2D(20, 0)});
    Island* b = islandtest::Path(scratch, {Point2D(0, 10), Point2D(0, 20)});
    // Path leaves the islands in scratch. Giving up ownership and clearing the list keeps scratch
    // from deleting them at its end while the steps still use them.
    scratch.islands.SetOwns(false);
    scratch.islands.Clear();
    islands.Step(list, a);
    islands.Step(list, b);
    Point2D current(0, 0);
    // Both starts are 10 from the origin, so this is a true tie and list order decides. With the
    // fourth argument false the path must also keep its direction, hence the start still at x 10.
    cutorder::OrderByNearest(nullptr, list.Positions, current, false, false);
    EXPECT_EQ(a, list.GetPos(0)->AttachedIsle);
    EXPECT_DOUBLE_EQ(10, nestisland::StartPoint(*a, 17135).X());

    // An open path whose end is nearer is cut backwards when allowed.
    CutOrderList reversed;
    // Starts 50 from the origin but ends 1 from it. Once reversing is allowed the end at x 1 must
    // have become the start.
    Island* c = islandtest::Path(islands.holder, {Point2D(50, 0), Point2D(1, 0)});
    reversed.AddPosition(NestLink(1), c);
    reversed.GetPos(0)->AttachedIsle = c;
    Point2D origin(0, 0);
    cutorder::OrderByNearest(nullptr, reversed.Positions, origin, true, false);
    EXPECT_DOUBLE_EQ(1, nestisland::StartPoint(*c, 17135).X());

    // A closed contour is never reversed unless asked.
    Island* closed = islands.Add(Box(Island::Outer, 0, 0, 10, 10));
    DynPtrArray<CutOrderPos> steps(true);
    steps.InsertAt(new CutOrderPos(NestLink(1), closed), -1);
    steps.Items()[0]->AttachedIsle = closed;
    // The box starts at the point measured from, so the distance is 0 without turning it.
    EXPECT_DOUBLE_EQ(0, cutorder::OrientAndMeasure(steps, Point2D(0, 0)));
    DynPtrArray<CutOrderPos> none(true);
    // An empty list gives 0 as well, not the distance 5 of the point from the origin.
    EXPECT_DOUBLE_EQ(0, cutorder::OrientAndMeasure(none, Point2D(3, 4)));
}

// The constructor of BandSorter does the sorting itself, so the list is checked right after it.
// Both values of cutOrderMethod run on the same four boxes, given upper row first so that leaving
// the list alone would fail.
TEST(BandSorterTest, RowsRunAsASerpentine)
{
    nesttest::Database db;
    for (int32_t rule : {0, 1}) {
        nesttest::IslandSet islands;
        CutOrderList list;
        // Reference points (0,0) (10,0) (0,10) (10,10): box minimum corners
        // under rule 0, contour starts under rule 1.
        const double at[4][2] = {{0, 10}, {10, 10}, {0, 0}, {10, 0}};
        for (const auto& p : at)
            islands.Step(list, Box(Island::Outer, p[0], p[1], p[0] + 2, p[1] + 2));
        MachineInfo machine;
        machine.nestPageChoice = 1;
        machine.cutOrderMethod = rule;
        BandSorter sorter(&machine, list.Positions, nullptr);
        // A third of the distance 10 between neighbouring rows and columns.
        EXPECT_NEAR(10.0 / 3, sorter.Tolerance(), 1e-12);
        // Under rule 0 the second row runs back from x 10 to 0; under rule 1 both rows begin at x
        // 0.
        const double expect[2][4][2] = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                        {{0, 0}, {10, 0}, {0, 10}, {10, 10}}};
        for (int32_t i = 0; i < 4; ++i) {
            const Point2D p = nestisland::StartPoint(*list.GetPos(i)->AttachedIsle, 751);
            EXPECT_DOUBLE_EQ(expect[rule][i][0], p.X()) << rule << " " << i;
            EXPECT_DOUBLE_EQ(expect[rule][i][1], p.Y()) << rule << " " << i;
        }
    }
}

TEST(BandSorterTest, LongRowsTurnWholeAtEachEnd)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    // Three rows of five, odd so that a middle point stays, given top row
    // first.
    for (int32_t row = 2; row >= 0; --row)
        for (int32_t column = 0; column < 5; ++column)
            islands.Step(list, Box(Island::Outer, 10 * column, 10 * row, 10 * column + 2, 10 * row + 2));
    MachineInfo machine;
    machine.nestPageChoice = 1;
    machine.cutOrderMethod = 0;
    BandSorter sorter(&machine, list.Positions, nullptr);
    for (int32_t i = 0; i < 15; ++i) {
        const int32_t row = i / 5, along = i % 5;
        // Just the middle row runs backwards: i = 5 is row 1, along 0, so column 4 and x 40 are
        // expected.
        const int32_t column = row == 1 ? 4 - along : along;
        const Point2D p = nestisland::StartPoint(*list.GetPos(i)->AttachedIsle, 751);
        EXPECT_DOUBLE_EQ(10.0 * column, p.X()) << i;
        EXPECT_DOUBLE_EQ(10.0 * row, p.Y()) << i;
    }
}

// The gaps between the boxes are 1, 1 and 50. The expected 1/3 is a third of a small gap, so the
// lone distant box must not widen the bands.
TEST(BandSorterTest, ToleranceDropsTheTwoLargestGaps)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    const double xs[4] = {0, 1, 2, 52};
    for (double x : xs)
        islands.Step(list, Box(Island::Outer, x, 0, x + 0.5, 0.5));
    MachineInfo machine;
    DynArray<double> values;
    values.InsertAt(1.0, -1);       // not one per step: left alone
    BandSorter sorter(&machine, list.Positions, &values);
    EXPECT_NEAR(1.0 / 3, sorter.Tolerance(), 1e-12);
    EXPECT_EQ(1, values.Count());

    CutOrderList two;
    islands.Step(two, Box(Island::Outer, 0, 0, 1, 1));
    islands.Step(two, Box(Island::Outer, 9, 0, 10, 1));
    BandSorter pair(&machine, two.Positions, nullptr);
    // With two steps there is a single gap, 9, and it is kept: a third of it is 3.
    EXPECT_NEAR(3, pair.Tolerance(), 1e-12);

    CutOrderList one;
    Island* only = islands.Step(one, Box(Island::Outer, 0, 0, 1, 1))->AttachedIsle;
    // Neither a single step nor a missing machine may upset the constructor; the one step must
    // still hold its island afterwards.
    BandSorter single(&machine, one.Positions, nullptr);
    BandSorter noMachine(nullptr, two.Positions, nullptr);
    EXPECT_EQ(only, one.GetPos(0)->AttachedIsle);
}

// The outline is given first, with two holes behind it. With tools CT1 and BT1 it must end at
// index 2, after both holes; with MT1 it stays at index 0.
TEST(CutInnerFirstTest, HolesComeBeforeTheirOutline)
{
    nesttest::Database db;
    const struct {
        const char16_t* outerTool;
        bool moved;
    } cases[] = {{u"CT1", true}, {u"BT1", true}, {u"MT1", false}};
    for (const auto& c : cases) {
        nesttest::IslandSet islands;
        CutOrderList list;
        Island* outer = islands.Step(list, Box(Island::Outer, 0, 0, 100, 100))->AttachedIsle;
        SetTool(*outer, c.outerTool);
        islands.Step(list, Box(Island::Inner, 10, 10, 20, 20));
        islands.Step(list, Circle(50, 50, 5));
        CutInnerFirst(list, nullptr, list.Positions);
        EXPECT_EQ(c.moved ? 2 : 0, IndexOfIsland(list, outer)) << VokTestNarrow(c.outerTool);
    }
}

// Two things hold an outline in its place although a hole lies inside it: a stitch cut on the
// island, and the Incomplete mark on its step.
TEST(CutInnerFirstTest, ControlledOrIncompleteStepsStay)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    Island* outer = islands.Step(list, Box(Island::Outer, 0, 0, 100, 100))->AttachedIsle;
    islands.Step(list, Box(Island::Inner, 10, 10, 20, 20));
    outer->AdoptStitchCut(new StitchCutInfo(2, 3, 0, nullptr, 0));
    CutInnerFirst(list, nullptr, list.Positions);
    EXPECT_EQ(0, IndexOfIsland(list, outer));

    CutOrderList copies;
    Island* second = islands.Step(copies, Box(Island::Outer, 0, 0, 100, 100))->AttachedIsle;
    islands.Step(copies, Box(Island::Inner, 10, 10, 20, 20));
    copies.GetPos(0)->Incomplete = 1;
    OuterAfterInner(copies.Positions, copies);
    EXPECT_EQ(0, IndexOfIsland(copies, second));
    // The same list is run again with the mark cleared. Now the outline moves behind its hole,
    // which shows that the mark alone had held it.
    copies.GetPos(0)->Incomplete = 0;
    OuterAfterInner(copies.Positions, copies);
    EXPECT_EQ(1, IndexOfIsland(copies, second));
}

// With one step there is nothing to reorder, but the point passed in must still move on. The path
// begins at (5, 5), the end nearer to the origin, so it is cut forwards and the point ends at x
// 30.
TEST(CutInnerFirstTest, InsertionOfOneStepEndsAtItsEnd)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    Part scratch;
    Island* path = islandtest::Path(scratch, {Point2D(5, 5), Point2D(30, 5)});
    scratch.islands.SetOwns(false);
    scratch.islands.Clear();
    islands.Step(list, path);
    Point2D point(0, 0);
    ImproveByInsertion(list, list.Positions, point);
    EXPECT_EQ(1, list.GetCount());
    EXPECT_DOUBLE_EQ(30, point.X());
}

// The start moves to the corner of the 40 by 20 box opposite the machine's: corner 0 gives (40,
// 20), corner 2 gives (0, 20). For corner 3 the opposite is (0, 0), where the box already starts,
// so nothing moves and the pierce link keeps its -1.
TEST(PierceTest, CornerModeStartsOppositeTheStartCorner)
{
    nesttest::Database db;
    const struct {
        int32_t corner;
        double x, y;
        bool moved;
    } cases[] = {{0, 40, 20, true}, {3, 0, 0, false}, {2, 0, 20, true}, {1, 40, 0, true}};
    for (const auto& c : cases) {
        nesttest::IslandSet islands;
        CutOrderList list;
        CutOrderPos* step = islands.Step(list, Box(Island::Outer, 0, 0, 40, 20));
        MachineInfo machine;
        machine.cutOrderCorner = c.corner;
        PierceAtCorner(list, &machine);
        const Point2D start = nestisland::StartPoint(*step->AttachedIsle, 751);
        EXPECT_DOUBLE_EQ(c.x, start.X()) << c.corner;
        EXPECT_DOUBLE_EQ(c.y, start.Y()) << c.corner;
        EXPECT_EQ(c.moved ? 1 : -1, step->PierceLink.Id) << c.corner;
    }
}

// Centre 50 less radius 10 puts the leftmost point at x 40. The new start and the stored pierce
// point must both lie there.
TEST(PierceTest, ExtremeModeSplitsACircleAtItsLeftmostPoint)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    CutOrderPos* step = islands.Step(list, Circle(50, 50, 10));
    PierceAtExtreme(list, 4);
    Point2D start = nestisland::StartPoint(*step->AttachedIsle, 751);
    EXPECT_NEAR(40, start.X(), 1e-9);
    EXPECT_NEAR(50, start.Y(), 1e-9);
    EXPECT_NEAR(40, step->autopiercepoint.X(), 1e-9);
    const int32_t elements = step->AttachedIsle->SectionAt(0)->Count();
    // Zeroed as a marker before the second run. The circle already starts at its leftmost point,
    // so the run must neither split it again, which the element count shows, nor write the pierce
    // point.
    step->autopiercepoint.Set(0, 0);
    PierceAtExtreme(list, 4);
    EXPECT_EQ(elements, step->AttachedIsle->SectionAt(0)->Count());
    EXPECT_DOUBLE_EQ(0, step->autopiercepoint.X());

    // This mode takes the start as it is, so the zeroed point is filled with x 40 again and the
    // link is set.
    PierceAtStart(list);
    EXPECT_EQ(1, step->PierceLink.Id);
    EXPECT_NEAR(40, step->autopiercepoint.X(), 1e-9);
}

// With TI74 set, a CT1 hole narrower than the TI06 value of 5 goes to the marking tool; a width of
// exactly 5 stays, though the height is 4. The drill case is 40 wide and changes all the same,
// with TI112 set on DT1. Without a marking tool on the machine the bare "MT" is expected.
TEST(GroupingTest, SmallHolesGoToTheMarkingTool)
{
    nesttest::Database db;
    const struct {
        double size;
        double flag;
        const char16_t* tool;
        bool marker;
        const char16_t* expected;
    } cases[] = {{4, 1, u"CT1", true, u"MT1"}, {5, 1, u"CT1", true, u"CT1"},
                 {4, 0, u"CT1", true, u"CT1"}, {40, 1, u"DT1", true, u"MT1"},
                 {4, 1, u"CT1", false, u"MT"}};
    for (const auto& c : cases) {
        MachineInfo machine;
        ToolInfo* cut = machine.AddTool(u"Plasma", u"CT1");
        cut->SetItem(u"TI74", c.flag);
        cut->SetItem(u"TI06", 5);
        machine.AddTool(u"Drill", u"DT1")->SetItem(u"TI112", 1);
        if (c.marker)
            machine.AddTool(u"Pen", u"MT1");
        // No list takes this island, so the test has to own it.
        std::unique_ptr<Island> hole(Box(Island::Inner, 0, 0, c.size, 4));
        SetTool(*hole, c.tool);
        SubstituteSmallHoleTool(*hole, &machine);
        EXPECT_EQ(std::u16string(c.expected),
                  std::u16string(hole->SectionAt(0)->ToolName(0).CStr()))
            << c.size << " " << c.flag;
    }
}

// Steps whose parts have the same number of copies and nearly the same spacing share a set-up.
// Each step finds its part by PartIndex, which is why positions and steps are added in pairs.
TEST(GroupingTest, CopiesFormSetUps)
{
    nesttest::Database db;
    NestGroup group;
    nesttest::IslandSet islands;
    const struct {
        int32_t copies;
        double spacing;
    } parts[] = {{2, 100}, {1, 0}, {2, 100}, {2, 100.5}, {2, 101.5}};
    for (const auto& p : parts) {
        PartPosition* position = new PartPosition(nullptr, Point2D(0, 0), 0);
        position->Copies = p.copies;
        position->CopySpacing = p.spacing;
        group.Positions.InsertAt(position, -1);
        CutOrderPos* step = islands.Step(group.CutOrder, Box(Island::Outer, 0, 0, 10, 10));
        step->PartIndex = group.Positions.Count() - 1;
    }
    StepGroups groups(true);
    // StartGroups has to fill the groups before GroupByCopies can divide them. These are ASSERTs
    // because the lines below index into the result.
    ASSERT_TRUE(StartGroups(group.CutOrder, nullptr, groups));
    ASSERT_TRUE(GroupByCopies(group.CutOrder, nullptr, groups, &group));
    // Spacing 101.5 starts a set-up of its own; 100 and 100.5 share one.
    ASSERT_EQ(3, groups.Count());
    EXPECT_EQ(1, groups.Items()[0]->Count());
    EXPECT_DOUBLE_EQ(101.5, groups.Items()[0]->Items()[0]->CopySpacing);
    // The parts at spacing 100, 100 and 100.5. The part with one copy forms the last group,
    // although it was added second.
    EXPECT_EQ(3, groups.Items()[1]->Count());
    EXPECT_EQ(1, groups.Items()[2]->Count());
    EXPECT_EQ(1, groups.Items()[2]->Items()[0]->Copies);
    // Deleting the groups must leave the five steps alone, since they belong to the cut order.
    DeleteGroups(groups);
    EXPECT_EQ(5, group.CutOrder.GetCount());
}

// BuildCutOrder returns 0 for a list of one step, even with a machine. With two steps keepCutOrder
// has the same effect, and the key 5 must survive, as a rebuilt order would be renumbered from 0.
TEST(CutOrderBuilderTest, NothingIsDoneWithoutAMachineOrWithAManualOrder)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    islands.Step(list, Box(Island::Outer, 0, 0, 10, 10));
    MachineInfo machine;
    EXPECT_EQ(0, list.BuildCutOrder(&machine, nullptr));
    islands.Step(list, Box(Island::Outer, 20, 0, 30, 10));
    machine.keepCutOrder = 1;
    list.GetPos(0)->OrderKey = 5;
    EXPECT_EQ(0, list.BuildCutOrder(&machine, nullptr));
    EXPECT_EQ(5, list.GetPos(0)->OrderKey);
}

// Runs the whole build over three parts given at y 200, 0 and 100, each outline before its hole.
// Expected are the parts by rising y, in each the hole first, and keys that match the place in the
// list.
TEST(CutOrderBuilderTest, PartsAreCutInBandsWithHolesFirst)
{
    nesttest::Database db;
    NestGroup group;
    nesttest::IslandSet islands;
    // Three parts with a hole each, placed out of order along y.
    const double ys[3] = {200, 0, 100};
    for (int32_t p = 0; p < 3; ++p) {
        group.Positions.InsertAt(new PartPosition(nullptr, Point2D(0, ys[p]), 0), -1);
        CutOrderPos* outer = islands.Step(group.CutOrder, Box(Island::Outer, 0, ys[p], 50, ys[p] + 50));
        CutOrderPos* hole = islands.Step(group.CutOrder, Box(Island::Inner, 10, ys[p] + 10, 20, ys[p] + 20));
        outer->PartIndex = hole->PartIndex = p;
    }
    MachineInfo machine;
    machine.nestPageChoice = 1;
    machine.cutOrderMethod = 9;     // pierce points stay
    EXPECT_EQ(1, group.CutOrder.BuildCutOrder(&machine, &group));
    CutOrderList& order = group.CutOrder;
    const double expectY[3] = {0, 100, 200};
    for (int32_t i = 0; i < 6; ++i) {
        CutOrderPos* step = order.GetPos(i);
        EXPECT_EQ(i, step->OrderKey);
        EXPECT_EQ(i % 2 == 0 ? Island::Inner : Island::Outer, step->AttachedIsle->cutSide) << i;
        Box2D box;
        step->AttachedIsle->GetBounds(box, 751);
        // Rounding down to full hundreds maps a hole and its outline to the same part: the hole at
        // y 110 and the outline at 100 both give 100. Steps 2 and 3 share expectY[1].
        EXPECT_NEAR(expectY[i / 2], std::floor(box.MinY() / 100) * 100, 1e-9) << i;
        EXPECT_EQ(-1, step->PierceLink.Id);
    }
}

// Holes must come first even when their tool is missing from toolOrder. The stale key 40 would
// sort the hole behind its outline, so it passes only if that key doesn't decide the result.
TEST(CutOrderBuilderTest, AHoleLeftOutOfTheToolGroupsIsStillCutFirst)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    // The hole's tool is in no group of the tool sequence: it keeps a stale
    // rank that would put it after its outline.
    CutOrderPos* outer = islands.Step(list, Box(Island::Outer, 0, 0, 100, 100));
    CutOrderPos* hole = islands.Step(list, Box(Island::Inner, 10, 10, 20, 20));
    SetTool(*hole->AttachedIsle, u"GT1");
    hole->OrderKey = 40;
    MachineInfo machine;
    machine.AddTool(u"Plasma", u"CT1");
    machine.AddTool(u"Groove", u"GT1");
    machine.multiTorch = 1;
    machine.toolOrder.InsertAt(new VokText(u"CT1"), -1);
    list.BuildCutOrder(&machine, nullptr);
    EXPECT_LT(IndexOfIsland(list, hole->AttachedIsle), IndexOfIsland(list, outer->AttachedIsle));
    // Also proves that the stale 40 is gone: after the build the keys run from 0 without gaps.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(i, list.GetPos(i)->OrderKey);
}
