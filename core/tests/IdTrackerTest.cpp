#include "testing/VokTest.h"
#include "core/IdTracker.h"

namespace {

void IdTrackerExpectSpan(const IdTracker& t, int32_t first, int32_t last)
{
    int32_t f = -99, l = -99;
    t.UsedSpan(f, l);
    EXPECT_EQ(f, first);
    EXPECT_EQ(l, last);
}

} // namespace

TEST(IdTracker, AllocateFreeAndMergeBack)
{
    IdTracker t(1, 0);
    EXPECT_EQ(t.Allocate(3), 1);
    EXPECT_EQ(t.Allocate(2), 4);
    EXPECT_EQ(t.RunCount(), 1);
    EXPECT_EQ(t.Free(2), 1);
    EXPECT_EQ(t.Free(2), 0);
    EXPECT_EQ(t.RunCount(), 2);
    EXPECT_EQ(t.Allocate(1), 2);
    EXPECT_EQ(t.RunCount(), 1);
    IdTrackerExpectSpan(t, 1, 5);

    // A gap of exactly n joins the runs on both sides.
    EXPECT_EQ(t.FreeRange(2, 2), 2);
    EXPECT_EQ(t.Allocate(3), 6);      // the gap of 2 is too small
    EXPECT_EQ(t.Allocate(2), 2);
    EXPECT_EQ(t.RunCount(), 1);
    IdTrackerExpectSpan(t, 1, 8);

    for (int32_t id = 1; id <= 8; ++id)
        EXPECT_EQ(t.Free(id), 1) << id;
    EXPECT_EQ(t.RunCount(), 0);
    IdTrackerExpectSpan(t, 0, 0);
    EXPECT_EQ(t.Allocate(2), 1);
    EXPECT_EQ(t.Allocate(0), 0);
    EXPECT_EQ(t.Allocate(-4), 0);
}

TEST(IdTracker, RunsGrowDownwardsAndStayBelowTheMaximum)
{
    IdTracker t(1, 0);
    EXPECT_EQ(t.MarkUsed(10, 1), 1);
    EXPECT_EQ(t.Allocate(3), 7);
    IdTrackerExpectSpan(t, 7, 10);
    EXPECT_EQ(t.RunCount(), 1);

    t.Reset(1, 4);
    EXPECT_EQ(t.Allocate(3), 1);
    EXPECT_EQ(t.Allocate(1), 0);
    t.Reset(1, 4);
    EXPECT_EQ(t.Allocate(4), 0);

    // Ids marked below the minimum are never handed out behind their run.
    t.Reset(10, 0);
    EXPECT_EQ(t.MarkUsed(1, 1), 1);
    EXPECT_EQ(t.Allocate(1), 10);
    EXPECT_EQ(t.RunCount(), 2);

    // No id beyond the 32-bit range, even without a maximum.
    t.Reset(INT32_MAX - 1, 0);
    EXPECT_EQ(t.Allocate(3), INT32_MAX - 2);  // no room: minimum - 1
    EXPECT_EQ(t.Allocate(2), INT32_MAX - 1);
    EXPECT_EQ(t.Allocate(1), INT32_MAX - 2);
}

TEST(IdTracker, MarkUsedAndFreeRange)
{
    IdTracker t(0, 0);
    EXPECT_EQ(t.MarkUsed(10, 5), 5);   // 10..14
    EXPECT_EQ(t.MarkUsed(20, 5), 5);   // 20..24
    EXPECT_EQ(t.MarkUsed(14, 2), 0);   // overlaps the first run
    EXPECT_EQ(t.MarkUsed(18, 3), 0);   // overlaps the second run
    EXPECT_EQ(t.RunCount(), 2);
    EXPECT_EQ(t.MarkUsed(15, 5), 5);   // fills the gap: one run
    EXPECT_EQ(t.RunCount(), 1);
    IdTrackerExpectSpan(t, 10, 24);
    EXPECT_EQ(t.MarkUsed(5, 5), 5);    // touches the start
    EXPECT_EQ(t.MarkUsed(25, 1), 1);   // touches the end
    EXPECT_EQ(t.RunCount(), 1);
    EXPECT_EQ(t.MarkUsed(30, 0), 0);

    // 5..25: cut the middle out, then the ends.
    EXPECT_EQ(t.FreeRange(12, 3), 3);
    EXPECT_EQ(t.RunCount(), 2);
    EXPECT_EQ(t.FreeRange(11, 2), 0);  // 12 is free already
    EXPECT_EQ(t.FreeRange(10, 6), 0);  // spans two runs
    EXPECT_EQ(t.FreeRange(5, 7), 7);   // all of 5..11
    EXPECT_EQ(t.FreeRange(24, 2), 2);
    EXPECT_EQ(t.FreeRange(15, -1), 0);
    IdTrackerExpectSpan(t, 15, 23);
    EXPECT_EQ(t.RunCount(), 1);
    t.Clear();
    IdTrackerExpectSpan(t, 0, 0);
    EXPECT_EQ(t.Minimum(), 0);
}
