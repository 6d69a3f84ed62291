/*
 * Checks how the ends of open islands are sorted by distance into gaps and open ends. Each test
 * sets the gap tolerance, the closing distance and automatic joining through SetupScope, fills a
 * Part, runs CheckGaps and reads the builder's groups. Ends nearer than the tolerance count as
 * joined, ends between it and the closing distance are paired in Gaps, and ends with no partner in
 * reach land singly in OpenEnds. Only islands marked by affectsRepair take part.
 */
#include "testing/VokTest.h"
#include <cmath>
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"
#include "geometry/tests/IslandSetupScope.h"

using islandtest::Path;
using islandtest::SetupScope;

namespace {

bool Near(const Point2D& p, double x, double y)
{
    return std::abs(p.X() - x) < 1e-9 && std::abs(p.Y() - y) < 1e-9;
}

// Open square outline whose ends lie apart by the given distance.
Island* OpenSquare(Part& part, double apart, const char16_t* layer)
{
    // Drawn from (0, apart) round to (0, 0), so the start lies above the end on x = 0. Keep apart
    // below 10, where the first line would shrink to nothing.
    return Path(part, {{0, apart}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, layer);
}

} // namespace

TEST(IslandGapCheckTest, EndsArePairedByDistanceOnTheCuttingLayerOnly)
{
    SetupScope scope(0.01, 1.0, 0);
    // With 0.01 and 1.0 in force, 0.5 falls between them and gives one pair, while 2.0 is out of
    // reach and leaves both ends open.
    struct Case { double apart; const char16_t* layer; int32_t gaps; int32_t openEnds; } cases[] = {
        {0.5, u"CT1", 1, 0},
        {2.0, u"CT1", 0, 2},
        {0.5, u"BT1", 0, 0},
        {0.005, u"CT1", 0, 0},   // within the gap tolerance: closed
    };
    for (const Case& c : cases) {
        Part part;
        OpenSquare(part, c.apart, c.layer);
        IslandBuilder builder(&part);
        builder.CheckGaps();
        EXPECT_EQ(c.gaps, builder.GapCount()) << c.apart;
        EXPECT_EQ(c.openEnds, builder.OpenEndCount()) << c.apart;
    }
}

TEST(IslandGapCheckTest, GapGroupHoldsBothEndsAndOpenEndsMarkEachEnd)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    OpenSquare(part, 0.5, u"CT1");
    IslandBuilder builder(&part);
    builder.CheckGaps();
    ASSERT_EQ(1, builder.GapCount());
    DefGroup* gap = builder.Gaps.At(0);
    ASSERT_EQ(2, gap->Count());
    // The index is in x order, then y: the end at (0, 0) comes first.
    EXPECT_TRUE(Near(gap->position, 0, 0));
    // The path ends at (0, 0) and starts at (0, 0.5), so sorting puts the end code before the
    // start code.
    EXPECT_EQ(EndPoint::CodeEnd, gap->entries.At(0)->endCode);
    EXPECT_EQ(EndPoint::CodeStart, gap->entries.At(1)->endCode);
    EXPECT_TRUE(Near(gap->GetPoint(1), 0, 0.5));

    Part wide;
    OpenSquare(wide, 2.0, u"CT1");
    IslandBuilder second(&wide);
    second.CheckGaps();
    ASSERT_EQ(2, second.OpenEndCount());
    EXPECT_EQ(0, second.OpenEnds.At(0)->Count());
    const Point2D a = second.OpenEnds.At(0)->position, b = second.OpenEnds.At(1)->position;
    EXPECT_TRUE((Near(a, 0, 0) && Near(b, 0, 2)) || (Near(a, 0, 2) && Near(b, 0, 0)));
}

TEST(IslandGapCheckTest, TouchingIslandsAndClosedIslandsGiveNoGroups)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    Path(part, {{0, 0}, {10, 0}});
    Path(part, {{10.005, 0}, {20, 0}});
    Island* closed = flattest::Rectangle(Island::Outer, 0, 20, 10, 30);
    // Marked so that the square enters the check and yields nothing because it is closed, not
    // because it was left out.
    closed->affectsRepair = 1;
    part.InsertIsland(closed);
    IslandBuilder builder(&part);
    builder.CheckGaps();
    EXPECT_EQ(0, builder.GapCount());
    // Only the two far ends are open; the touching ones are joined.
    ASSERT_EQ(2, builder.OpenEndCount());
    for (int32_t i = 0; i < 2; ++i) {
        const Point2D p = builder.OpenEnds.At(i)->position;
        EXPECT_TRUE(Near(p, 0, 0) || Near(p, 20, 0));
    }
}

TEST(IslandGapCheckTest, GapInsideAnIslandIsJoinedOnlyWithAutomaticJoining)
{
    for (int32_t joinAuto : {0, 1}) {
        SetupScope scope(0.01, 1.0, joinAuto);
        Part part;
        Island* island = new Island(Island::Central);
        Section* s = new Section(u"CT1", 1);
        // Both lines sit in one section with 10 to 10.5 left open, so the gap is inside the island
        // and its two outer ends stay open in both runs.
        s->InsertElement(new LineDef(0, 0, 10, 0, 0));
        s->InsertElement(new LineDef(10.5, 0, 20, 0, 0));
        island->InsertSection(s);
        island->affectsRepair = 1;
        part.InsertIsland(island);
        IslandBuilder builder(&part);
        builder.CheckGaps();
        EXPECT_EQ(joinAuto ? 0 : 1, builder.GapCount()) << joinAuto;
        EXPECT_EQ(2, builder.OpenEndCount()) << joinAuto;
        const Point2D end = s->ElementAt(0)->EndPoint(), start = s->ElementAt(1)->StartPoint();
        EXPECT_EQ(joinAuto != 0, end.DistanceTo(start) < 1e-9) << joinAuto;
    }
}

TEST(IslandGapCheckTest, UnmarkedIslandsAndAClosingDistanceBelowTheToleranceFindNoGaps)
{
    {
        SetupScope scope(0.01, 1.0, 0);
        Part part;
        // The same 0.5 opening gives one gap when marked, so the zero here comes from the mark
        // alone.
        OpenSquare(part, 0.5, u"CT1")->affectsRepair = 0;
        IslandBuilder builder(&part);
        builder.CheckGaps();
        EXPECT_EQ(0, builder.GapCount() + builder.OpenEndCount());
    }
    SetupScope scope(0.1, 0.05, 0);
    Part part;
    OpenSquare(part, 0.5, u"CT1");
    IslandBuilder builder(&part);
    builder.CheckGaps();
    EXPECT_EQ(0, builder.GapCount());
    EXPECT_EQ(2, builder.OpenEndCount());
}
