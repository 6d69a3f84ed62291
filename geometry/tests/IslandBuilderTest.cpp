/*
 * Checks the state an island builder starts with and the services its run depends on: part
 * ownership, tolerances, groups of element ends, status output and the matching of ends to starts.
 * Tolerances are copied from the shared database setup when a builder is made, so the setup has to
 * be changed before that or refreshed afterwards. Groups and index entries refer to elements
 * through cursors, while the elements stay with their island.
 */
#include "testing/VokTest.h"
#include "app/ProgressMonitor.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"
#include "gui/menus/InformationBar.h"

namespace {

// Sets the setup's unit system and gaps for one test, restored afterwards.
class SetupGaps
{
public:
    SetupGaps(int32_t units, double gap, double closing)
        : setup(VokDatabase::Get()->setup), units0(setup.unitSystem), gap0(setup.joinGap),
          closing0(setup.joinGapLarge)
    {
        setup.unitSystem = units;
        setup.joinGap = gap;
        setup.joinGapLarge = closing;
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests see the old setup.
    ~SetupGaps()
    {
        setup.unitSystem = units0;
        setup.joinGap = gap0;
        setup.joinGapLarge = closing0;
    }

private:
    // Has to be declared first: members are initialised in declaration order, and the saved values
    // are read through this reference.
    SetupInfo& setup;
    int32_t units0;
    double gap0;
    double closing0;
};

} // namespace

TEST(IslandBuilderTest, OwnsOnlyThePartItMade)
{
    {
        IslandBuilder own(nullptr);
        ASSERT_NE(nullptr, own.part);
        EXPECT_EQ(1, own.ownsPart);
        // -1 stands apart from a real count of 0 crossings.
        EXPECT_EQ(-1, own.crossingCount);
        EXPECT_EQ(0, own.islandsBuilt);
    }
    std::unique_ptr<Part> part(flattest::PlateWithHoles());
    {
        IslandBuilder borrowed(part.get());
        EXPECT_EQ(0, borrowed.ownsPart);
    }
    // The borrowing builder is gone by now, and its destructor must have left the part and its
    // three islands alone.
    EXPECT_EQ(3, part->Count());
}

// The floor depends on the unit system, 0.01 in metric and 0.0005 in imperial. A gap of 0.002 is
// raised to 0.01, while 0.5 is above the floor and passes through. The closing distance is taken
// as it stands.
TEST(IslandBuilderTest, GapToleranceIsAtLeastTenLengthTolerances)
{
    struct Case { int32_t units; double gap; double want; } cases[] = {
        {SetupInfo::UnitsMetric, 0.002, 0.01},
        {SetupInfo::UnitsImperial, 0.0001, 0.0005},
        {SetupInfo::UnitsMetric, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SetupGaps setup(c.units, c.gap, 3.0);
        IslandBuilder builder(nullptr);
        EXPECT_DOUBLE_EQ(c.want, builder.gapTolerance) << c.units << " " << c.gap;
        EXPECT_DOUBLE_EQ(3.0, builder.closingDistance);
    }
    SetupGaps setup(SetupInfo::UnitsMetric, 0.2, 1.0);
    IslandBuilder builder(nullptr);
    // Written straight to the setup, which the builder takes over at the refresh. SetupGaps undoes
    // this write too.
    VokDatabase::Get()->setup.joinGap = 0.3;
    builder.RefreshTolerances();
    EXPECT_DOUBLE_EQ(0.3, builder.gapTolerance);
}

TEST(IslandBuilderTest, GroupDistancesAndNearestGap)
{
    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor c(0, island.get());
    c.ToFirst();   // (0,0) -> (0,10)

    DefGroup unset(Point2D(1, 1));
    // Code 7 is neither a start nor an end, so the entry has no point and the distance falls back
    // to the largest 32-bit integer. The group's own point (1, 1) does not step in.
    unset.Add(c, 7);
    EXPECT_EQ(2147483647.0, unset.DistanceTo(Point2D(0, 0)));
    EXPECT_EQ(2147483647.0, unset.GetPoint(0).X());

    IslandBuilder builder(nullptr);
    int32_t found = -1;
    EXPECT_EQ(2147483647.0, builder.NearestGap(Point2D(0, 0), found));
    EXPECT_EQ(-1, found);

    DefGroup* distant = new DefGroup(Point2D(0, 0));
    distant->Add(c, EndPoint::CodeEnd);          // (0, 10)
    DefGroup* nearby = new DefGroup(Point2D(0, 0));
    nearby->Add(c, EndPoint::CodeStart);       // (0, 0)
    nearby->Add(c, EndPoint::CodeEnd);
    DefGroup* twin = new DefGroup(Point2D(0, 0));
    twin->Add(c, EndPoint::CodeStart);
    builder.Gaps.InsertAt(distant, -1);
    builder.Gaps.InsertAt(nearby, -1);
    builder.Gaps.InsertAt(twin, -1);
    // Inserting at -1 appends, so the groups have indexes 0 to 2. From (0, -1) the first is 11
    // away, the other two 1 away, the second by the nearer of its entries. The tie goes to the
    // lower index.
    EXPECT_DOUBLE_EQ(1.0, builder.NearestGap(Point2D(0, -1), found));
    EXPECT_EQ(1, found);
    EXPECT_EQ(3, builder.GapCount());
    EXPECT_EQ(1, nearby->entries.At(1)->flagIndex);
    ElementCursor out(0, island.get());
    EXPECT_TRUE(nearby->GetCursor(1, out));
    EXPECT_EQ(c.Current(), out.Current());
}

TEST(IslandBuilderTest, DeletingAGroupKeepsTheElements)
{
    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    {
        IslandBuilder builder(nullptr);
        ElementCursor c(0, island.get());
        c.ToFirst();
        for (int i = 0; i < 4; ++i, c.Next()) {
            OverlayGroup* g = new OverlayGroup(c.Current()->StartPoint());
            g->Add(c, EndPoint::CodeStart);
            builder.Overlays.InsertAt(g, -1);
            // The index gets its own clone, because c moves on with the next step.
            builder.index.Add(c.Current()->EndPoint(), true, EndPoint::CodeEnd, c.Clone());
        }
        EXPECT_EQ(4, builder.OverlayCount());
    }
    // The builder, its groups and its index are destroyed here, and the island must still have its
    // four elements.
    ElementCursor check(0, island.get());
    EXPECT_EQ(4, check.Count());
    EXPECT_TRUE(island->IsClosed(1));
}

TEST(IslandBuilderTest, StatusAndProgressReachTheirTargets)
{
    IslandBuilder quiet(nullptr);
    quiet.SetStatusAndStage(u"Counting", 5);   // nothing to reach
    quiet.ShowProgress(5, 1);
    EXPECT_FALSE(quiet.IsCancelled());
    EXPECT_EQ(0, quiet.progressShown);

    ProgressMonitor monitor;
    InformationBar bar;
    IslandBuilder builder(nullptr, &monitor, &bar);
    builder.SetStatusAndStage(u"Counting", 5);
    // One call feeds both targets: the text goes to field 0 of the bar and to the monitor's
    // caption, the step count to the monitor.
    EXPECT_TRUE(bar.fields[0] == VokText(u"Counting"));
    EXPECT_TRUE(monitor.caption == VokText(u"Counting"));
    EXPECT_EQ(1, bar.updates);
    EXPECT_EQ(5, monitor.stageSteps);
    builder.StepProgress();
    builder.StepProgress();
    EXPECT_EQ(2, monitor.stepsDone);
    builder.ShowProgress(10, 3);
    EXPECT_EQ(1, builder.progressShown);
    EXPECT_EQ(3, monitor.position);
    builder.ClearStatus();
    EXPECT_TRUE(bar.fields[0].IsEmpty());
    EXPECT_TRUE(monitor.caption.IsEmpty());
    EXPECT_EQ(0, monitor.stageDepth);
    EXPECT_FALSE(builder.IsCancelled());
    // The request goes to the monitor, and the builder sees it at its next question.
    monitor.RequestCancel();
    EXPECT_TRUE(builder.IsCancelled());
}

TEST(IslandBuilderTest, IslandSelfMatchFindsEveryJunction)
{
    SetupGaps setup(SetupInfo::UnitsMetric, 0.01, 1.0);
    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    IslandBuilder builder(nullptr);
    builder.CollectIslandMatches(island.get());
    // One entry for each element, its start point; the element ends are what is searched for.
    EXPECT_EQ(4, builder.index.Count());
    EXPECT_EQ(0.0, builder.index.minimumDistance);
    EXPECT_DOUBLE_EQ(0.01, builder.index.maximumDistance);
    // The last search was at the end of the last element: the first start.
    ASSERT_EQ(1, builder.index.MatchCount());
    EXPECT_EQ(0, builder.index.GetMatch(0)->point.X());
    EXPECT_EQ(0, builder.index.GetMatch(0)->point.Y());
}
