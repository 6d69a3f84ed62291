/*
 * Exercises a point set that holds several separate polylines: building it with AddPoint and
 * EndPolyline, walking it, querying it and streaming it. The common theme is that the break
 * between two polylines is never treated as a segment. The last test also damages the stored point
 * count to show that a reader does not believe it blindly.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "persist/StoreArchive.h"

#include <cstring>
#include <memory>

namespace {

// (0,0) (1,0) | (5,5) (6,5)
void FillTwoPieces(MultiPolylineDef& set)
{
    set.AddPoint(0, 0);
    set.AddPoint(1, 0);
    set.EndPolyline();
    set.AddPoint(5, 5);
    set.AddPoint(6, 5);
}

} // namespace

TEST(MultiPolylineDefTest, PolylinesAndTheirSegments)
{
    MultiPolylineDef set(7);
    EXPECT_TRUE(set.CurrentPolylineEmpty());
    FillTwoPieces(set);
    EXPECT_EQ(Def::KindMultiPolyline, set.kind);
    EXPECT_EQ(2, set.PolylineCount());
    EXPECT_EQ(2, set.PointCountOf(0));
    EXPECT_EQ(2, set.PointCountOf(1));

    // The gap (1,0)-(5,5) is no segment.
    const Point2D gapMiddle(3, 2.5);
    // (3, 2.5) is the midpoint of the gap. If the gap were a segment, the nearest point would be
    // that point itself, not an end of either piece.
    const Point2D nearest = set.NearestPoint(gapMiddle);
    EXPECT_TRUE(nearest.X() == 1 || nearest.X() == 5);
    LineDef acrossGap(3, -10, 3, 10, 0);
    Point2D first(3, 0), second;
    EXPECT_EQ(0, set.Intersect(acrossGap, &first, &second, true));

    int32_t starts = 0, visited = 0;
    Point2D p;
    // First and Next move a cursor held by the set, and StartsPolyline answers for the point it
    // stands on, here true at points 0 and 2.
    for (bool more = set.First(p); more; more = set.Next(p)) {
        ++visited;
        starts += set.StartsPolyline() ? 1 : 0;
    }
    EXPECT_EQ(4, visited);
    EXPECT_EQ(2, starts);

    set.UpdateBounds();
    EXPECT_EQ(0, set.bounds.MinX());
    EXPECT_EQ(5, set.bounds.MaxY());
}

TEST(MultiPolylineDefTest, RepeatedPointsAreSkippedWithinAPolyline)
{
    MultiPolylineDef set;
    set.AddPoint(1, 0);
    set.AddPoint(1, 0.000005);
    EXPECT_EQ(1, set.PointCount());
    set.EndPolyline();
    set.EndPolyline(); // a second break at the same place is not made
    // This lies at most 0.000005 from the previous point, but it opens a new polyline after the
    // break and so is kept.
    set.AddPoint(1, 0.000005);
    EXPECT_EQ(2, set.PointCount());
    EXPECT_EQ(2, set.PolylineCount());
    for (int32_t i = 0; i < 40; ++i)
        set.AddPoint(i, i);
    EXPECT_EQ(42, set.PointCount());
    EXPECT_EQ(48, set.pointCapacity);
}

TEST(MultiPolylineDefTest, IntersectionsComeNearestFirst)
{
    // A zig-zag crossed by one line in three places.
    MultiPolylineDef zig;
    const double pts[4][2] = {{0, -1}, {1, 1}, {2, -1}, {3, 1}};
    for (const auto& q : pts)
        zig.AddPoint(q[0], q[1]);
    LineDef axis(-1, 0, 4, 0, 0);
    for (double from : {-10.0, 10.0}) {
        // first goes in as the reference point and comes back as the nearest crossing. Of the
        // crossings at 0.5, 1.5 and 2.5 only the two nearest are reported, so from x = 10 they are
        // 2.5 and 1.5.
        Point2D first(from, 0), second;
        ASSERT_EQ(2, zig.Intersect(axis, &first, &second, true));
        EXPECT_DOUBLE_EQ(from < 0 ? 0.5 : 2.5, first.X());
        EXPECT_DOUBLE_EQ(1.5, second.X());
    }
}

TEST(MultiPolylineDefTest, StreamRoundTripAndDamagedCounts)
{
    Def::RegisterStoredClasses();
    MultiPolylineDef set(12);
    FillTwoPieces(set);
    set.tag = 3;
    ByteBuffer block;
    {
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(out.WriteObjectToBuffer(&set, block));
    }
    {
        StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
        std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
        ASSERT_TRUE(made);
        ASSERT_EQ(MultiPolylineDef::ClassIdValue, made->ClassId());
        MultiPolylineDef& back = *static_cast<MultiPolylineDef*>(made.get());
        EXPECT_EQ(12, back.group);
        EXPECT_EQ(3, back.tag);
        EXPECT_EQ(4, back.PointCount());
        EXPECT_EQ(2, back.PolylineCount());
        EXPECT_EQ(5, back.PointAt(2).X());
    }
    // Overwrite the point count with huge and negative values: nothing is
    // allocated for them and no point is read.
    const uint8_t* data = block.Data();
    int64_t at = -1;
    // The count is found by its content: an int32 of 4 followed directly by a double 0, the X of
    // the first point. The bytes are copied out because the position need not be aligned.
    for (uint64_t i = 0; i + 4 <= block.Size(); ++i) {
        int32_t v;
        std::memcpy(&v, data + i, 4);
        double first;
        if (v == 4 && i + 12 <= block.Size()) {
            std::memcpy(&first, data + i + 4, 8);
            if (first == 0) {
                at = int64_t(i);
                break;
            }
        }
    }
    ASSERT_GE(at, 0);
    for (int32_t bad : {-1, 0x7FFFFFFF, 1000000}) {
        ByteBuffer damaged(block);
        std::memcpy(damaged.Data() + at, &bad, 4);
        StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
        std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(damaged));
        // The reader may reject the block or return an object without points; either is accepted.
        if (made) {
            EXPECT_EQ(0, static_cast<MultiPolylineDef*>(made.get())->PointCount());
        }
    }
}
