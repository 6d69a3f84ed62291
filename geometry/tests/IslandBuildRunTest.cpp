/*
 * Runs the island builder over small contours and checks its result word, its counts of gaps, open
 * ends, crossings and overlays, and the islands left in the part. Bit 0 of the word says that the
 * run took place and higher bits name what failed, so 5 is 4 + 1. A scope object sets the joining
 * distances and the joining switch before a builder is made. Process builds and checks in one go,
 * while Check reports and Repair acts on the word it returned.
 */
#include "testing/VokTest.h"
#include "app/ProgressMonitor.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"
#include "geometry/tests/IslandSetupScope.h"

using islandtest::Path;
using islandtest::SetupScope;

namespace {

// Square outline (0, 0)-(10, 10) drawn clockwise from (0, gap) to (0, 0).
Island* GapSquare(Part& part, double gap)
{
    return Path(part, {{0, gap}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, u"CT1", Island::Outer);
}

Island* MarkedRectangle(Part& part, double x0, double y0, double x1, double y1)
{
    Island* island = flattest::Rectangle(Island::Outer, x0, y0, x1, y1);
    island->affectsRepair = 1;
    part.InsertIsland(island);
    return island;
}

// Islands without profile elements are skipped. Null means either that no island is left or that
// there is more than one.
Island* OnlyIsland(Part& part)
{
    Island* found = nullptr;
    for (int32_t i = 0; i < part.Count(); ++i) {
        if (part.IslandAt(i) && ElementCursor(IslandBuilder::ProfileWalk, part.IslandAt(i)).Count() > 0) {
            if (found)
                return nullptr;
            found = part.IslandAt(i);
        }
    }
    return found;
}

} // namespace

TEST(IslandBuildRunTest, GapBelowTheClosingDistanceClosesAndOneAboveIsReported)
{
    {
        SetupScope scope(0.01, 1.0, 1);
        Part part;
        // 0.5 is wider than the gap tolerance of 0.01 but within the closing distance of 1.0, so
        // with joining on the two ends are brought together.
        GapSquare(part, 0.5);
        IslandBuilder builder(&part);
        EXPECT_EQ(IslandBuilder::ResultRan, builder.Process(1));
        Island* island = OnlyIsland(part);
        ASSERT_NE(nullptr, island);
        EXPECT_TRUE(island->IsClosed(1));
        EXPECT_EQ(Island::Outer, island->cutSide);
        island->areaValid = 0;
        EXPECT_GT(island->GetArea(), 0);
        EXPECT_EQ(0, builder.GapCount() + builder.OpenEndCount());
        EXPECT_EQ(0, island->affectsRepair);   // a clean run clears the marks
    }
    SetupScope scope(0.01, 1.0, 1);
    Part part;
    GapSquare(part, 2.0);
    IslandBuilder builder(&part);
    const int32_t result = builder.Process(1);
    EXPECT_NE(IslandBuilder::ResultRan, result);
    // Ends 2.0 apart lie beyond the closing distance, so they count as two open ends and not as a
    // gap.
    EXPECT_EQ(0, result & IslandBuilder::ResultGaps);
    EXPECT_EQ(2, builder.OpenEndCount());
    Island* island = OnlyIsland(part);
    ASSERT_NE(nullptr, island);
    EXPECT_FALSE(island->IsClosed(1));
}

TEST(IslandBuildRunTest, UnjoinedGapStopsTheRunWithCentralIslands)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    GapSquare(part, 0.5);
    IslandBuilder builder(&part);
    // With joining off the same gap is reported instead of closed. The island turns from Outer to
    // Central and keeps its repair mark.
    EXPECT_EQ(IslandBuilder::ResultRan | IslandBuilder::ResultGaps, builder.Process(0));
    EXPECT_EQ(1, builder.GapCount());
    Island* island = OnlyIsland(part);
    ASSERT_NE(nullptr, island);
    EXPECT_EQ(Island::Central, island->cutSide);
    EXPECT_EQ(1, island->affectsRepair);

    // Closing by hand needs automatic joining.
    EXPECT_EQ(0, builder.CloseGap(Point2D(0, 0)));
    EXPECT_EQ(1, builder.GapCount());
    SetupScope joining(0.01, 1.0, 1);
    // The builder was made while joining was off, so CloseGap has to follow the setting in force
    // at the call.
    EXPECT_EQ(1, builder.CloseGap(Point2D(0, 0)));
    EXPECT_EQ(0, builder.GapCount());
    EXPECT_EQ(1, builder.CheckIsland(island, 0, 0));
}

TEST(IslandBuildRunTest, CheckResultWordAndOrderOfChecks)
{
    SetupScope scope(0.01, 1.0, 0);
    {
        Part empty;
        IslandBuilder builder(&empty);
        EXPECT_EQ(33, builder.Check(IslandBuilder::CheckEverything, 1));
    }
    Part part;
    MarkedRectangle(part, 0, 0, 10, 10);
    MarkedRectangle(part, 5, 5, 15, 15);
    IslandBuilder builder(&part);
    // The overlapping rectangles fail the crossing check, 4 + 1, but pass nesting, bit 8, which
    // leaves a plain 1.
    EXPECT_EQ(5, builder.Check(4, 0));
    EXPECT_GT(builder.CrossingCount(), 0);
    EXPECT_EQ(1, builder.Check(8, 0));

    // A stray open line fails nesting, which runs before crossings.
    Path(part, {{50, 50}, {60, 50}});
    // With 0 as second argument the checks stop at the first failure: 8 + 1, and the crossing
    // count reads 0 although the rectangles still cross. With 1 they carry on, giving 8 + 4 + 1 =
    // 13.
    EXPECT_EQ(9, builder.Check(12, 0));
    EXPECT_EQ(0, builder.CrossingCount());
    EXPECT_EQ(13, builder.Check(12, 1));

    Part layers;
    MarkedRectangle(layers, 0, 0, 10, 10)->SectionAt(0)->ToolName(0) = u"XX1";
    IslandBuilder layerBuilder(&layers);
    // The tool name fails the layer check, 16 + 1. The crossing check on the same part does not
    // look at it.
    EXPECT_EQ(17, layerBuilder.Check(0x10, 0));
    EXPECT_EQ(1, layerBuilder.Check(4, 0));
}

TEST(IslandBuildRunTest, RepairResolvesOverlaysAndClearsTheirBit)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    MarkedRectangle(part, 0, 0, 10, 10);
    Path(part, {{0, 0}, {0, 10}});   // the left side drawn again
    IslandBuilder builder(&part);
    const int32_t result = builder.Check(0x200, 0);
    ASSERT_EQ(513, result);
    EXPECT_EQ(1, builder.OverlayCount());
    // Repair gets the word from Check, 512 + 1, whose overlay bit tells it what to resolve.
    EXPECT_EQ(1, builder.Repair(result));
    EXPECT_EQ(0, builder.OverlayCount());
    EXPECT_EQ(1, builder.Check(0x200, 0));
}

TEST(IslandBuildRunTest, CancelledBeforeTheFirstCheckGives32)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    GapSquare(part, 0.5);
    ProgressMonitor monitor;
    monitor.RequestCancel();
    IslandBuilder builder(&part, &monitor);
    // Bit 0 is missing because the cancel came before the run, and the part keeps its island.
    EXPECT_EQ(32, builder.Process(1));
    EXPECT_EQ(1, part.Count());
}

TEST(IslandBuildRunTest, DtElementsMoveToALeadingNoToolSection)
{
    Part part;
    Island* island = new Island(Island::Outer);
    Section* cut = new Section(u"CT1", 1);
    cut->InsertElement(new LineDef(0, 0, 10, 0, 0));
    Section* dt = new Section(u"DT2", 1);
    dt->InsertElement(new LineDef(0, 5, 10, 5, 0));
    dt->InsertElement(new CircleDef(5, 5, 1, 0, 0));
    island->InsertSection(cut);
    island->InsertSection(dt);
    part.InsertIsland(island);
    // Of the DT2 section only the line moves; the circle stays behind. The new section goes in
    // front, so the old ones shift to indexes 1 and 2.
    EXPECT_EQ(1, part.PrepareDtLayer());
    ASSERT_EQ(3, island->Count());
    EXPECT_TRUE(island->SectionAt(0)->ToolName(0).EqualsExact(VokText(u"NT0")));
    ASSERT_EQ(1, island->SectionAt(0)->Count());
    EXPECT_NEAR(5, island->SectionAt(0)->ElementAt(0)->StartPoint().Y(), 1e-12);
    ASSERT_EQ(1, island->SectionAt(2)->Count());
    EXPECT_EQ(Def::KindCircle, island->SectionAt(2)->ElementAt(0)->kind);
}

TEST(IslandBuildRunTest, TestWithinClipsStrayIslandsToTheOutline)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    MarkedRectangle(part, 0, 0, 10, 10);
    Path(part, {{-5, 5}, {5, 5}}, u"MT1");
    IslandBuilder builder(&part);
    // The stray line crosses the left side of the outline at x = 0, and its piece from -5 to 0 has
    // to go.
    EXPECT_EQ(1, builder.TestWithin(1));
    EXPECT_EQ(0, builder.strayIslands.Count());
    Box2D box;
    part.GetBounds(box, 579);
    EXPECT_NEAR(0, box.MinX(), 1e-6);   // nothing is left outside the outline
}
