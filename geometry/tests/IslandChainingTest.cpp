/*
 * Checks how loose elements are chained into islands whose elements run end to start. Loose wraps
 * one element in an island of its own and puts it into the part and a list; ChainElements works
 * through the list, reverses pieces where needed and leaves the built islands in the part.
 * Ownership changes on the way: after a full run the list owns the emptied sources, after a cancel
 * it does not. BuildIslands does the chaining for those marked islands of a part that are not
 * connected yet.
 */
#include "testing/VokTest.h"
#include "app/ProgressMonitor.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// One island per element, all in the part; the list gets the same islands.
Island* Loose(Part& part, DynPtrArray<Island>& list, Def* element, const char16_t* layer = u"CT1")
{
    Island* island = new Island(Island::Outer);
    Section* s = new Section(layer, 1);
    s->InsertElement(element);
    island->InsertSection(s);
    // Part and list now hold the same pointer, so they must not both own it.
    part.InsertIsland(island);
    list.InsertAt(island, -1);
    return island;
}

// Every element's end meets the next one's start; closed when asked.
bool RunsEndToStart(Island* island, bool closed)
{
    ElementCursor c(0, island);
    const int n = c.Count();
    c.ToFirst();
    // Needs at least one element, since Current is used without a check.
    Point2D first = c.Current()->StartPoint();
    Point2D end;
    for (int i = 0; i < n; ++i, c.Next()) {
        // 1e-9 is far below the joining gap, so ends that merely lie close together fail; chaining
        // must have made them meet.
        if (i > 0 && c.Current()->StartPoint().DistanceTo(end) > 1e-9)
            return false;
        end = c.Current()->EndPoint();
    }
    return !closed || end.DistanceTo(first) < 1e-9;
}

int Elements(Island* island)
{
    return ElementCursor(0, island).Count();
}

} // namespace

TEST(IslandChainingTest, ShuffledReversedRectangleBecomesOneClosedIsland)
{
    Part part;
    DynPtrArray<Island> list;
    Loose(part, list, new LineDef(10, 5, 10, 0, 0));
    Loose(part, list, new LineDef(0, 0, 0, 5, 0));
    Loose(part, list, new LineDef(10, 0, 0, 0, 0));
    // Drawn against the other three, which already run clockwise, so the chain cannot close
    // without a reversal.
    Loose(part, list, new LineDef(10, 5, 0, 5, 0));
    IslandBuilder builder(&part);
    EXPECT_EQ(1, builder.ChainElements(list, 1));
    EXPECT_EQ(1, builder.islandsBuilt);
    ASSERT_EQ(1, part.Count());
    EXPECT_EQ(4, Elements(part.IslandAt(0)));
    EXPECT_TRUE(RunsEndToStart(part.IslandAt(0), true));
    EXPECT_EQ(Island::Outer, part.IslandAt(0)->cutSide);
    EXPECT_EQ(4, list.Count());   // the emptied sources, deleted with the list
    EXPECT_TRUE(list.Owns());
}

TEST(IslandChainingTest, TwoSquaresAndACircleGiveThreeIslands)
{
    Part part;
    DynPtrArray<Island> list;
    const double sq[2][4][2] = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                {{20, 0}, {20, 10}, {30, 10}, {30, 0}}};
    // Pairs of square and side, mixed so that sides next to each other in the list do not touch.
    // Odd sides are drawn backwards, two in each square.
    int order[8][2] = {{1, 2}, {0, 0}, {1, 0}, {0, 3}, {0, 1}, {1, 3}, {0, 2}, {1, 1}};
    for (auto& o : order) {
        const double* a = sq[o[0]][o[1]];
        const double* b = sq[o[0]][(o[1] + 1) % 4];
        if (o[1] % 2)
            Loose(part, list, new LineDef(b[0], b[1], a[0], a[1], 0));
        else
            Loose(part, list, new LineDef(a[0], a[1], b[0], b[1], 0));
    }
    Loose(part, list, new CircleDef(50, 50, 5, 0, 0));
    IslandBuilder builder(&part);
    builder.ChainElements(list, 1);
    ASSERT_EQ(3, part.Count());
    int fours = 0, circles = 0;
    for (int i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        // The circle passes as a chain of one element, its end meeting its own start.
        EXPECT_TRUE(RunsEndToStart(island, true)) << i;
        fours += Elements(island) == 4;
        circles += Elements(island) == 1;
    }
    EXPECT_EQ(2, fours);
    EXPECT_EQ(1, circles);
}

TEST(IslandChainingTest, StackedDuplicateIsDroppedOnce)
{
    Part part;
    DynPtrArray<Island> list;
    Loose(part, list, new LineDef(0, 0, 10, 0, 0));
    Loose(part, list, new LineDef(10, 0, 0, 0, 0));   // the same line drawn back
    Loose(part, list, new LineDef(10, 0, 10, 10, 0));
    Loose(part, list, new LineDef(10, 10, 0, 0, 0));
    IslandBuilder builder(&part);
    builder.ChainElements(list, 1);
    ASSERT_EQ(1, part.Count());
    // Four lines go in and three come out. Keeping both copies would leave four, and dropping both
    // would leave an open pair.
    EXPECT_EQ(3, Elements(part.IslandAt(0)));
    EXPECT_TRUE(RunsEndToStart(part.IslandAt(0), true));
}

TEST(IslandChainingTest, OpenPolylineIsExtendedFromBothEnds)
{
    Part part;
    DynPtrArray<Island> list;
    // 0,0 -> 10,0 -> 10,10 -> 20,10 -> 20,20, pieces shuffled and some reversed;
    // the walk starts at the piece nearest the origin's search, in the middle.
    Loose(part, list, new LineDef(20, 10, 10, 10, 0));
    Loose(part, list, new LineDef(20, 10, 20, 20, 0));
    Loose(part, list, new LineDef(10, 0, 0, 0, 0));
    Loose(part, list, new LineDef(10, 0, 10, 10, 0));
    IslandBuilder builder(&part);
    // A chain begun in the middle cannot be finished by following its end alone; the pieces before
    // its start have to be added as well.
    builder.ChainElements(list, 1);
    ASSERT_EQ(1, part.Count());
    Island* island = part.IslandAt(0);
    EXPECT_EQ(4, Elements(island));
    EXPECT_TRUE(RunsEndToStart(island, false));
    Point2D s, e;
    island->GetStartPoint(s, 0);
    island->GetEndPoint(e, 0);
    // The pieces do not agree on a direction, so the chain may run either way as long as its ends
    // are the two free points.
    const bool forward = s.DistanceTo(Point2D(0, 0)) < 1e-9 && e.DistanceTo(Point2D(20, 20)) < 1e-9;
    const bool backward = e.DistanceTo(Point2D(0, 0)) < 1e-9 && s.DistanceTo(Point2D(20, 20)) < 1e-9;
    EXPECT_TRUE(forward || backward);
}

TEST(IslandChainingTest, JunctionOfThreeStrangersEndsTheChain)
{
    Part part;
    DynPtrArray<Island> list;
    // Each line has its own layer, so at (5, 0) the chain from A finds two candidates and neither
    // shares its layer.
    Loose(part, list, new LineDef(0, 0, 5, 0, 0), u"A");
    Loose(part, list, new LineDef(5, 0, 10, 5, 0), u"B");
    Loose(part, list, new LineDef(5, 0, 10, -5, 0), u"C");
    IslandBuilder builder(&part);
    builder.ChainElements(list, 1);
    // The chain from A stops at the junction; B and C, the two left, meet there later.
    ASSERT_EQ(2, part.Count());
    EXPECT_EQ(1, Elements(part.IslandAt(0)));
    // With A used up, B and C are the only lines at (5, 0) and simply join. Both are drawn away
    // from that point, so one has to be reversed.
    EXPECT_EQ(2, Elements(part.IslandAt(1)));
    EXPECT_TRUE(RunsEndToStart(part.IslandAt(1), false));
}

TEST(IslandChainingTest, ZeroLengthElementsGoAndSmallGapsJoin)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const int32_t loose0 = setup.joinLoose;
    const double gap0 = setup.joinGap;
    setup.joinLoose = 1;
    setup.joinGap = 0.01;
    Part part;
    DynPtrArray<Island> list;
    Loose(part, list, new LineDef(0, 0, 10, 0, 0));
    // Starts 0.005 beyond the end of the first line, within the gap of 0.01. The chain check below
    // allows 1e-9, so the two ends must be moved together and not just accepted.
    Loose(part, list, new LineDef(10.005, 0, 10, 10, 0));
    Loose(part, list, new LineDef(10, 10, 10.0005, 10, 0));   // shorter than 0.001
    Loose(part, list, new LineDef(10, 10, 0, 0, 0));
    IslandBuilder builder(&part);
    builder.ChainElements(list, 1);
    // Restored before the ASSERT, which leaves the function on failure and would let the changed
    // values reach later tests.
    setup.joinLoose = loose0;
    setup.joinGap = gap0;
    ASSERT_EQ(1, part.Count());
    EXPECT_EQ(3, Elements(part.IslandAt(0)));
    EXPECT_TRUE(RunsEndToStart(part.IslandAt(0), true));
}

TEST(IslandChainingTest, CancelBeforeTheWalkLosesNothing)
{
    ProgressMonitor monitor;
    monitor.RequestCancel();
    Part part;
    DynPtrArray<Island> list;
    Loose(part, list, new LineDef(0, 0, 10, 0, 0));
    Loose(part, list, new LineDef(10, 0, 0, 0, 0));
    IslandBuilder builder(&part, &monitor);
    // 0 reports the cancelled run. Both islands are still in the part, so the list must not own
    // them, or they would be deleted twice.
    EXPECT_EQ(0, builder.ChainElements(list, 1));
    EXPECT_EQ(2, part.Count());
    EXPECT_FALSE(list.Owns());
}

TEST(IslandChainingTest, BuildIslandsLeavesConnectedAndUnmarkedIslandsAlone)
{
    Part part;
    DynPtrArray<Island> unused;
    // Gets the repair mark like the others, but its elements are connected already, so it stays
    // the same object at the front of the part.
    Island* closed = flattest::Rectangle(Island::Outer, 100, 100, 110, 110);
    part.InsertIsland(closed);
    Island* stray = Loose(part, unused, new LineDef(200, 0, 210, 0, 0));
    Loose(part, unused, new LineDef(10, 5, 10, 0, 0));
    Loose(part, unused, new LineDef(0, 0, 0, 5, 0));
    Loose(part, unused, new LineDef(10, 0, 0, 0, 0));
    Loose(part, unused, new LineDef(10, 5, 0, 5, 0));
    IslandBuilder builder(&part);
    builder.MarkAllForRepair();
    // Has to come after MarkAllForRepair, which would set the mark again. Without the mark the
    // stray line is left out of the chaining.
    builder.ClearMark(stray);
    EXPECT_EQ(1, builder.BuildIslands());
    ASSERT_EQ(3, part.Count());
    EXPECT_EQ(closed, part.IslandAt(0));
    EXPECT_EQ(stray, part.IslandAt(1));
    EXPECT_EQ(4, Elements(part.IslandAt(2)));
    EXPECT_TRUE(RunsEndToStart(part.IslandAt(2), true));
    // The new island comes after those left alone and carries the repair mark itself.
    EXPECT_EQ(1, part.IslandAt(2)->affectsRepair);
}

TEST(IslandChainingTest, BuildIslandsPutsMarkersBackIntoTheFirstIsland)
{
    Part part;
    DynPtrArray<Island> unused;
    Loose(part, unused, new LineDef(10, 5, 10, 0, 0));
    Island* carrier = Loose(part, unused, new LineDef(0, 0, 0, 5, 0));
    Loose(part, unused, new LineDef(10, 0, 0, 0, 0));
    Loose(part, unused, new LineDef(10, 5, 0, 5, 0));
    ReferencePointDef* marker = new ReferencePointDef(Point2D(3, 3), u"M", 8, 0);
    // The marker shares a section with a line whose island is emptied by the chaining, so it would
    // be lost if it were not put back.
    carrier->SectionAt(0)->InsertElement(marker);
    IslandBuilder builder(&part);
    builder.MarkAllForRepair();
    EXPECT_EQ(1, builder.BuildIslands());
    ASSERT_EQ(1, part.Count());
    Island* built = part.IslandAt(0);
    int32_t markers = 0;
    // Looks for the pointer itself in each section, so a copy of the marker would not count.
    for (int32_t s = 0; s < built->Count(); ++s) {
        for (int32_t e = 0; e < built->SectionAt(s)->Count(); ++e)
            markers += built->SectionAt(s)->ElementAt(e) == marker ? 1 : 0;
    }
    EXPECT_EQ(1, markers);
    // Four lines and the marker, which filter 0 counts too.
    EXPECT_EQ(5, Elements(built));
}
