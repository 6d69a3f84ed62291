/*
 * Turns islands into point lists and checks which points come out, in what order and with what
 * extra data. ToPointList and ToCornerPointList walk the elements and may fill an OutlineRecord or
 * corner flags alongside. CopyPoints writes to a plain array, CollectPoints notes where a chain
 * begins, and InnerPoint picks a single point. Most cases use a clockwise square of side 10 from
 * the origin, so the expected values can be read off its corners.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/flat/OutlineRecord.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Rectangle;

namespace {

constexpr int32_t Contour = 0x2EF;

// Clockwise square 0,0-10,10 starting at the origin.
std::unique_ptr<Island> Square()
{
    return std::unique_ptr<Island>(Rectangle(Island::Outer, 0, 0, 10, 10));
}

bool Near(const Point2D& p, double x, double y)
{
    return std::abs(p.X() - x) < 1e-9 && std::abs(p.Y() - y) < 1e-9;
}

} // namespace

TEST(IslandPointsTest, StartPointAndLineStartsDecideThePointCount)
{
    // By default each line gives its end point, 4 in all, and a start point makes 5. With line
    // starts each line gives both ends, 8 in all, which already includes the start, so asking for
    // both stays at 8. The returned value is 4 throughout and is thus not the number of points.
    struct Case { int32_t startPoint, lineStarts, points; } cases[] = {
        {0, 0, 4}, {1, 0, 5}, {0, 1, 8}, {1, 1, 8},
    };
    for (const Case& c : cases) {
        auto island = Square();
        DynArray<Point2D> points;
        EXPECT_EQ(4, island->ToPointList(points, Contour, c.startPoint, nullptr, c.lineStarts));
        EXPECT_EQ(c.points, points.Count()) << c.startPoint << " " << c.lineStarts;
    }
    auto island = Square();
    DynArray<Point2D> points;
    island->ToPointList(points, Contour, 1, nullptr, 0);
    EXPECT_TRUE(Near(points.At(0), 0, 0));
    EXPECT_TRUE(Near(points.At(1), 0, 10));
    EXPECT_TRUE(Near(points.At(4), 0, 0));
}

TEST(IslandPointsTest, RecordHoldsLengthsMidPointsAndFirstIndexes)
{
    auto island = Square();
    DynArray<Point2D> points;
    OutlineRecord record(Point2D(100, 200), 1, 1);
    // A leftover entry: the count of 4 below shows that the record's lengths are started afresh
    // instead of appended to.
    record.lengths.InsertAt(99.0, -1);
    island->ToPointList(points, Contour, 0, &record, 0);
    ASSERT_EQ(4, record.lengths.Count());
    for (int32_t i = 0; i < 4; ++i) {
        // The first element's own length is the closing stretch.
        EXPECT_NEAR(10.0, record.lengths.At(i), 1e-9) << i;
        EXPECT_EQ(i, record.firstPoints.At(i));
    }
    // The record's origin is added to the middle of each line: (0, 5) on the left edge becomes
    // (100, 205), and x = 10 on the right edge becomes 110.
    EXPECT_NEAR(100.0, record.midPoints.At(0).x, 1e-9);
    EXPECT_NEAR(205.0, record.midPoints.At(0).y, 1e-9);
    EXPECT_NEAR(0.0, record.midPoints.At(0).z, 1e-9);
    EXPECT_NEAR(110.0, record.midPoints.At(2).x, 1e-9);
}

TEST(IslandPointsTest, LineStartsStillGiveEachLineItsOwnLength)
{
    auto island = Square();
    DynArray<Point2D> points;
    OutlineRecord record(Point2D(0, 0), 1, 1);
    island->ToPointList(points, Contour, 0, &record, 1);
    ASSERT_EQ(4, record.lengths.Count());
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(10.0, record.lengths.At(i), 1e-9) << i;
        // Each line now puts two points in the list, so line i begins at index 2i: 0, 2, 4, 6.
        EXPECT_EQ(2 * i, record.firstPoints.At(i));
    }
}

TEST(IslandPointsTest, ScalesApplyToPointsAndMidPoints)
{
    auto island = Square();
    DynArray<Point2D> points;
    OutlineRecord record(Point2D(1, 1), 2, 1);
    island->ToPointList(points, Contour, 1, &record, 0);
    // Points are scaled but not moved by the origin: (10, 10) becomes (20, 10). Mid points get
    // both, so (5, 10) becomes (10, 10) and then (11, 11). Lengths are scaled as well, giving 20
    // for the top edge, while the left edge runs along y and stays 10.
    EXPECT_TRUE(Near(points.At(2), 20, 10));
    EXPECT_TRUE(Near(points.At(3), 20, 0));
    // Chord mid point of the top edge (0,10)-(10,10), x doubled, then moved.
    EXPECT_NEAR(11.0, record.midPoints.At(1).x, 1e-9);
    EXPECT_NEAR(11.0, record.midPoints.At(1).y, 1e-9);
    EXPECT_NEAR(20.0, record.lengths.At(1), 1e-9);
    EXPECT_NEAR(10.0, record.lengths.At(0), 1e-9);
}

TEST(IslandPointsTest, CornersMarkTurnsOfAtLeastTheAngle)
{
    auto square = Square();
    DynArray<Point2D> points;
    DynArray<int32_t> corners;
    // Another leftover entry, which must be gone when the four corner flags are counted.
    corners.InsertAt(7, -1);
    square->ToCornerPointList(points, corners, 30, Contour, 0, nullptr, 0);
    ASSERT_EQ(4, corners.Count());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(1, corners.At(i)) << i;

    // Thirty-six vertices at 10 degree steps, clockwise like the square. Each turn is 10 degrees,
    // well under the limit of 30, so no vertex is flagged. The point list still holds the square's
    // points, and the count of 36 shows that they are discarded.
    double ring[36][2];
    for (int i = 0; i < 36; ++i) {
        ring[i][0] = 50 * CosDeg(-10.0 * i);
        ring[i][1] = 50 * SinDeg(-10.0 * i);
    }
    Island polygon(Island::Outer);
    polygon.InsertSection(flattest::Polyline(ring, 36, true));
    polygon.ToCornerPointList(points, corners, 30, Contour, 0, nullptr, 0);
    ASSERT_EQ(36, points.Count());
    ASSERT_EQ(36, corners.Count());
    for (int32_t i = 0; i < 36; ++i)
        EXPECT_EQ(0, corners.At(i)) << i;
    // A turn of exactly ten degrees counts as a corner at an angle of 10.
    polygon.ToCornerPointList(points, corners, 10 - 1e-6, Contour, 0, nullptr, 0);
    EXPECT_EQ(1, corners.At(5));
}

TEST(IslandPointsTest, RepeatedPointIsNoCorner)
{
    // The repeated point makes a line of no length, which has no direction to measure a turn from.
    // Neither copy of (0, 10) is flagged, although the path bends by 90 degrees there.
    const double pts[4][2] = {{0, 0}, {0, 10}, {0, 10}, {10, 10}};
    Island island(Island::Central);
    island.InsertSection(flattest::Polyline(pts, 4, false));
    DynArray<Point2D> points;
    DynArray<int32_t> corners;
    island.ToCornerPointList(points, corners, 30, Contour, 1, nullptr, 0);
    ASSERT_EQ(4, corners.Count());
    EXPECT_EQ(0, corners.At(1));
    EXPECT_EQ(0, corners.At(2));
}

TEST(IslandPointsTest, CopyPointsStopsAtTheGivenCount)
{
    auto island = Square();
    // The filler lies off the square, so a slot that was not written can be recognised.
    Point2D out[6] = {Point2D(-1, -1), Point2D(-1, -1), Point2D(-1, -1),
                      Point2D(-1, -1), Point2D(-1, -1), Point2D(-1, -1)};
    island->CopyPoints(out, 2);
    EXPECT_TRUE(Near(out[0], 0, 10));
    EXPECT_TRUE(Near(out[1], 10, 10));
    EXPECT_TRUE(Near(out[2], -1, -1));
    // A count above the number of points is harmless: four end points are written, beginning with
    // (0, 10) and ending at the start, and the remaining slots keep their filler. An empty island
    // writes nothing.
    island->CopyPoints(out, 6);
    EXPECT_TRUE(Near(out[3], 0, 0));
    EXPECT_TRUE(Near(out[4], -1, -1));
    Island empty(Island::Outer);
    empty.CopyPoints(out, 6);
    EXPECT_TRUE(Near(out[5], -1, -1));
}

TEST(IslandPointsTest, CollectPointsRecordsAStartWhereTheChainBreaks)
{
    auto fromOrigin = Square();
    DynArray<Point2D> points;
    DynArray<int32_t> starts;
    EXPECT_EQ(4, fromOrigin->CollectPoints(points, starts, Contour));
    EXPECT_EQ(0, starts.Count());

    auto moved = Square();
    // The same square away from the origin now lists its start too, giving five points and a start
    // entry at index 0. At the origin it gave four points and no entry.
    moved->Move(Point2D(5, 5));
    points.RemoveAll();
    EXPECT_EQ(5, moved->CollectPoints(points, starts, Contour));
    ASSERT_EQ(1, starts.Count());
    EXPECT_EQ(0, starts.At(0));

    Island apart(Island::Central);
    Section* s = new Section(u"CT1", 0);
    s->InsertElement(new LineDef(1, 1, 2, 1, 0));
    s->InsertElement(new LineDef(5, 5, 6, 5, 0));
    apart.InsertSection(s);
    points.RemoveAll();
    starts.RemoveAll();
    // The second line does not begin where the first ended, so both ends of each line are listed
    // and the second chain starts at index 2.
    EXPECT_EQ(4, apart.CollectPoints(points, starts, Contour));
    ASSERT_EQ(2, starts.Count());
    EXPECT_EQ(0, starts.At(0));
    EXPECT_EQ(2, starts.At(1));
}

TEST(IslandPointsTest, InnerPointLiesBetweenTheLoneliestVertices)
{
    std::unique_ptr<Island> slim(Rectangle(Island::Outer, 0, 0, 10, 2));
    Point2D out(-5, -5);
    ASSERT_TRUE(slim->InnerPoint(out));
    // This is the middle of the short left edge, between (0, 0) and (0, 2). The result can
    // therefore lie on the contour itself and not strictly inside it.
    EXPECT_TRUE(Near(out, 0, 1));

    // A circle gives its start and its opposite point.
    std::unique_ptr<Island> hole(flattest::RoundHole(0, 0, 5));
    ASSERT_TRUE(hole->InnerPoint(out));
    EXPECT_NEAR(0.0, out.X(), 1e-9);
    EXPECT_NEAR(0.0, out.Y(), 1e-9);

    Island empty(Island::Outer);
    // On failure the output point keeps its old value, so a caller has to look at the return value
    // before using it.
    Point2D kept(3, 4);
    EXPECT_FALSE(empty.InnerPoint(kept));
    EXPECT_TRUE(Near(kept, 3, 4));
}
