#include "testing/VokTest.h"
#include <memory>
#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/EndPointIndex.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// An island holding the given lines, one Section.
Island* Lines(const double (*xy)[4], int n)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    for (int i = 0; i < n; ++i)
        s->InsertElement(new LineDef(xy[i][0], xy[i][1], xy[i][2], xy[i][3], 0));
    island->InsertSection(s);
    return island;
}

// Adds start and end of every element of the island, one flag per element.
void AddEnds(EndPointIndex& index, Island* island)
{
    ElementCursor c(0, island);
    c.ToFirst();
    const int n = c.Count();
    for (int i = 0; i < n; ++i, c.Next()) {
        index.Add(c.Current()->StartPoint(), false, EndPoint::CodeStart, c.Clone());
        index.Add(c.Current()->EndPoint(), true, EndPoint::CodeEnd, c.Clone());
    }
}

} // namespace

TEST(EndPointIndexTest, RangeRefusesMinimumAboveMaximum)
{
    EndPointIndex index(0, 1);
    EXPECT_FALSE(index.SetRange(2, 1));
    EXPECT_EQ(0.0, index.minimumDistance);
    EXPECT_EQ(1.0, index.maximumDistance);
    EXPECT_FALSE(index.Reset(3, 2));
    EXPECT_TRUE(index.SetRange(0.5, 0.5));
}

TEST(EndPointIndexTest, SortsByXAndSamePointsByY)
{
    EndPointIndex index(0, 0.01);
    index.Add(Point2D(5, 0), true, EndPoint::CodeStart, nullptr);
    index.Add(Point2D(1, 0.001), true, EndPoint::CodeStart, nullptr);
    index.Add(Point2D(1, 0), true, EndPoint::CodeStart, nullptr);
    index.Add(Point2D(3, 9), true, EndPoint::CodeStart, nullptr);
    index.Add(Point2D(3, -9), true, EndPoint::CodeStart, nullptr);
    index.Sort();
    const double want[5][2] = {{1, 0}, {1, 0.001}, {3, 9}, {3, -9}, {5, 0}};
    // Ends farther apart than the range keep x order only: (3, 9) and (3, -9)
    // stay as the partition left them, so only check x for those.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(want[i][0], index.EntryAt(i)->point.X()) << i;
        if (i < 2) {
            EXPECT_EQ(want[i][1], index.EntryAt(i)->point.Y()) << i;
        }
    }
}

TEST(EndPointIndexTest, FindFirstLandsInsideTheWindow)
{
    EndPointIndex one(0, 0.01);
    one.Add(Point2D(7, 7), true, 0, nullptr);
    one.Sort();
    EXPECT_EQ(0, one.FindFirst(Point2D(7, 0)));

    EndPointIndex index(0, 0.01);
    for (int i = 0; i < 1000; ++i)
        index.Add(Point2D((i * 37) % 1000, 0), true, 0, nullptr);
    index.Sort();
    for (int x : {0, 1, 499, 500, 998, 999}) {
        int32_t at = index.FindFirst(Point2D(x, 5));
        ASSERT_LT(at, 1000);
        EXPECT_EQ(x, index.EntryAt(at)->point.X());
    }
    EXPECT_GE(index.FindFirst(Point2D(5000, 0)), 999);
    EndPointIndex empty(0, 1);
    EXPECT_EQ(0, empty.CollectFree(Point2D(0, 0)));
    EXPECT_EQ(0, empty.FindNearestFree(Point2D(0, 0)));
}

TEST(EndPointIndexTest, CollectFreeHonoursRangeAndUsedFlags)
{
    EndPointIndex index(0.5, 1.0);
    index.Add(Point2D(10, 0), true, 0, nullptr);     // distance 0: below minimum
    index.Add(Point2D(10.5, 0), true, 0, nullptr);   // exactly the minimum: in
    index.Add(Point2D(10, 1.0), true, 0, nullptr);   // exactly the maximum: out
    index.Add(Point2D(9.2, 0), true, 0, nullptr);    // 0.8: in, but used below
    index.Add(Point2D(10, -0.9), false, 0, nullptr); // no flag of its own: free
    index.Sort();
    for (int i = 0; i < index.Count(); ++i) {
        if (index.EntryAt(i)->point.X() == 9.2)
            index.SetUsedFlag(i, EndPointIndex::FlagUsed);
    }
    ASSERT_EQ(2, index.CollectFree(Point2D(10, 0)));
    double ys[2] = {index.GetMatch(0)->point.Y(), index.GetMatch(1)->point.Y()};
    EXPECT_TRUE((ys[0] == 0 && ys[1] == -0.9) || (ys[0] == -0.9 && ys[1] == 0));
    EXPECT_EQ(nullptr, index.GetMatch(2));
    EXPECT_EQ(nullptr, index.GetMatch(-1));

    // Writes through the spare slot of an untracked entry are lost.
    for (int i = 0; i < index.Count(); ++i) {
        if (index.EntryAt(i)->point.Y() == -0.9) {
            index.SetUsedFlag(i, EndPointIndex::FlagUsed);
            EXPECT_TRUE(index.IsFree(i));
        }
    }

    EXPECT_EQ(5, index.CollectInBox(Point2D(10, 0), Box2D(9, -1, 11, 1)));
}

TEST(EndPointIndexTest, FindNearestFreeSkipsUsedEnds)
{
    EndPointIndex index(0, 0.01);
    for (int x : {0, 10, 20, 30})
        index.Add(Point2D(x, 0), true, 0, nullptr);
    index.Sort();
    index.SetUsedFlag(0, EndPointIndex::FlagUsed);
    index.SetUsedFlag(1, EndPointIndex::FlagUsed);
    ASSERT_EQ(1, index.FindNearestFree(Point2D(0, 0)));
    EXPECT_EQ(20, index.GetMatch(0)->point.X());
    index.SetUsedFlag(2, EndPointIndex::FlagUsed);
    index.SetUsedFlag(3, EndPointIndex::FlagUsed);
    EXPECT_EQ(0, index.FindNearestFree(Point2D(0, 0)));
}

TEST(EndPointIndexTest, PruneDuplicatesDropsTheReversedCopy)
{
    // The same line drawn both ways, and a third line from the same point.
    const double xy[3][4] = {{0, 0, 10, 0}, {10, 0, 0, 0}, {0, 0, 0, 10}};
    std::unique_ptr<Island> island(Lines(xy, 3));

    EndPointIndex two(0, 0.01);
    {
        std::unique_ptr<Island> pair(Lines(xy, 2));
        AddEnds(two, pair.get());
        two.Sort();
        ASSERT_EQ(2, two.CollectFree(Point2D(0, 0)));
        EXPECT_EQ(1, two.PruneDuplicates(false));
        EXPECT_EQ(1, two.MatchCount());
        int discarded = 0;
        for (int i = 0; i < two.Count(); ++i)
            discarded += two.UsedFlag(i) == EndPointIndex::FlagDiscarded;
        EXPECT_EQ(2, discarded);   // both ends of the dropped element share one flag
    }

    EndPointIndex three(0, 0.01);
    AddEnds(three, island.get());
    three.Sort();
    ASSERT_EQ(3, three.CollectFree(Point2D(0, 0)));
    EXPECT_EQ(0, three.PruneDuplicates(false));
    ASSERT_EQ(1, three.MatchCount());
    EXPECT_TRUE(three.IsFree(three.MatchPosition(0)));
    Def* kept = three.GetMatch(0)->cursor->Current();
    EXPECT_TRUE(kept->StartPoint().X() == 10 || kept->EndPoint().X() == 10);

    // Keeping two, the doubled line at a junction of three is settled.
    EndPointIndex keep(0, 0.01);
    AddEnds(keep, island.get());
    keep.Sort();
    keep.CollectFree(Point2D(0, 0));
    EXPECT_EQ(1, keep.PruneDuplicates(true));
    EXPECT_EQ(2, keep.MatchCount());
}

TEST(EndPointIndexTest, MatchedCircleStartsNearestTheProbe)
{
    std::unique_ptr<Island> island(flattest::RoundHole(0, 0, 10));
    EndPointIndex index(0, 100);
    ElementCursor c(0, island.get());
    c.ToFirst();
    index.Add(c.Current()->EndPoint(), true, EndPoint::CodeEnd, c.Clone());
    index.Sort();
    ASSERT_EQ(1, index.CollectFree(Point2D(0, 12)));
    Point2D start = c.Current()->StartPoint();
    EXPECT_NEAR(0, start.X(), 1e-9);
    EXPECT_NEAR(10, start.Y(), 1e-9);
}

// Pinned ends answer what their cursors answer, by entry after the sort;
// clearing through the pins nulls exactly the used elements' slots; the
// plain mode pins nothing and a reset drops the pins.
TEST(EndPointIndexTest, PinnedEndsAnswerAsTheirCursors)
{
    const double xy[][4] = {{0, 0, 5, 0}, {5, 0, 5, 5}, {5, 5, 0, 5}, {9, 9, 12, 9}};
    std::unique_ptr<Island> island(Lines(xy, 4));
    for (EndPointIndex::SearchMode mode : {EndPointIndex::SearchAuto, EndPointIndex::SearchPlain}) {
        SCOPED_TRACE(mode);
        EndPointIndex index(0, 0.5);
        index.searchMode = mode;
        ElementCursor c(0, island.get());
        c.ToFirst();
        for (int i = 0; i < 4; ++i, c.Next())
            index.AddElementEnds(c, i != 2);   // the third without its start
        ASSERT_EQ(7, index.Count());
        ASSERT_EQ(4, index.UsedFlagCount());
        EXPECT_EQ(mode != EndPointIndex::SearchPlain, index.HasPins());
        index.Sort();
        for (bool ordered : {false, true}) {
            if (ordered)
                index.OrderPins();
            for (int32_t i = 0; i < index.Count(); ++i) {
                ElementCursor* own = index.EntryAt(i)->cursor;
                ASSERT_NE(nullptr, own);
                EXPECT_EQ(own->Current(), index.ElementOf(i)) << i << ordered;
                EXPECT_EQ(own->CurrentSection(), index.SectionOf(i)) << i << ordered;
                EXPECT_EQ(island.get(), index.IslandOf(i)) << i << ordered;
                EXPECT_EQ(index.EntryAt(i)->flagIndex, index.FlagOf(i)) << i << ordered;
            }
        }
        EXPECT_EQ(nullptr, index.ElementOf(-1));
        EXPECT_EQ(-1, index.FlagOf(index.Count()));
        if (mode == EndPointIndex::SearchPlain) {
            EXPECT_FALSE(index.ClearUsedPinnedSlots());
            continue;
        }
        // Two elements used: their slots go, the others stay.
        Section* section = island->SectionAt(0);
        Def* second = section->ElementAt(1);
        Def* fourth = section->ElementAt(3);
        for (int32_t i = 0; i < index.Count(); ++i) {
            if (index.ElementOf(i) == second || index.ElementOf(i) == fourth)
                index.SetUsedFlag(i, EndPointIndex::FlagUsed);
        }
        ASSERT_TRUE(index.ClearUsedPinnedSlots());
        EXPECT_NE(nullptr, section->ElementAt(0));
        EXPECT_EQ(nullptr, section->ElementAt(1));
        EXPECT_NE(nullptr, section->ElementAt(2));
        EXPECT_EQ(nullptr, section->ElementAt(3));
        section->elements.At(1) = second;
        section->elements.At(3) = fourth;
        index.Reset(0, 0.5);
        EXPECT_FALSE(index.HasPins());
    }
}

// The match list keeps the list semantics its users rely on: appends past a
// bad index, removal of the last for a bad one, a zero cell out of range,
// and its room kept through a clear.
TEST(EndPointIndexTest, MatchListKeepsListSemantics)
{
    EndPointMatches list;
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(i + 1, list.InsertAt(i, -1));
    EXPECT_EQ(41, list.InsertAt(-5, 0));
    EXPECT_EQ(42, list.InsertAt(99, 1000));
    EXPECT_EQ(-5, list.At(0));
    EXPECT_EQ(0, list.At(1));
    EXPECT_EQ(99, list.At(41));
    EXPECT_EQ(0, list.At(42));
    EXPECT_EQ(0, list.At(-1));
    EXPECT_EQ(41, list.RemoveAt(-1));      // the last: 99
    EXPECT_EQ(39, list.At(40));
    EXPECT_EQ(40, list.RemoveAt(0));       // -5
    EXPECT_EQ(0, list.At(0));
    EXPECT_EQ(39, list.RemoveAt(5));
    EXPECT_EQ(6, list.At(5));
    list.RemoveAll();
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.RemoveAt(0));
    EXPECT_EQ(1, list.InsertAt(7, -1));
    EXPECT_EQ(7, list.At(0));
}
