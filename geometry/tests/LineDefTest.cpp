/*
 * Checks the geometry of LineDef, with a last test for RectDef: measures, intersections, changes
 * in place, pieces and copies. The coordinates are small enough to verify by hand, and angles are
 * in degrees, counted counter-clockwise from the x axis. Several tests change one line step by
 * step, so their later expectations depend on the calls before. Functions that return a new Def
 * hand it to the caller, and the tests hold it in a unique_ptr.
 */
#include "testing/VokTest.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/RectDef.h"

#include <cmath>
#include <memory>

namespace {

// The expected coordinates come first and the tolerance applies to x and y separately.
void ExpectAt(const Point2D& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(x, p.X(), tol);
    EXPECT_NEAR(y, p.Y(), tol);
}

} // namespace

TEST(LineDefTest, GeometryOfASlopedLine)
{
    LineDef line(0, 0, 3, 4, 0);
    EXPECT_FALSE(line.IsInvalid());
    EXPECT_DOUBLE_EQ(5, line.Length());
    EXPECT_DOUBLE_EQ(5, line.PathLength());
    ExpectAt(line.StartPoint(), 0, 0);
    ExpectAt(line.EndPoint(), 3, 4);
    ExpectAt(line.MidPoint(), 1.5, 2);
    // The direction is atan(4 / 3) = 53.13 degrees and the normal lies 90 further on. The reversed
    // line below gives 53.13 + 180 = 233.13, so directions are not folded into negative values.
    EXPECT_NEAR(53.130102, line.StartDirection(), 1e-6);
    EXPECT_NEAR(53.130102, line.EndDirection(), 1e-6);
    EXPECT_NEAR(143.130102, line.NormalAt(Point2D()), 1e-6);
    line.UpdateBounds();
    ExpectAt(line.bounds.Min(), 0, 0);
    ExpectAt(line.bounds.Max(), 3, 4);

    LineDef down(3, 4, 0, 0, 0);
    EXPECT_NEAR(233.130102, down.StartDirection(), 1e-6);
    down.UpdateBounds();
    ExpectAt(down.bounds.Min(), 0, 0);
    ExpectAt(down.bounds.Max(), 3, 4);
}

TEST(LineDefTest, ZeroLengthLinesAreInvalid)
{
    EXPECT_TRUE(LineDef().IsInvalid());
    EXPECT_TRUE(LineDef(0, 0, 0, 0, 0).IsInvalid());
    LineDef unit(0, 0, 1, 0, 0);
    EXPECT_FALSE(unit.IsInvalid());
    // Validity follows the new end point: a line that was valid becomes invalid once both ends
    // coincide, and no piece can be taken from it.
    unit.SetEndPoint(Point2D(0, 0));
    EXPECT_TRUE(unit.IsInvalid());
    EXPECT_EQ(nullptr, unit.PieceAtDistance(1, true));
}

TEST(LineDefTest, CoordinateAtAndSpans)
{
    LineDef vertical(2, 0, 2, 5, 0);
    // The second argument selects the result: 0 and 1 look up y at the x of the point, and 2 looks
    // up x at its y. A vertical line has many y values at one x, so 0 and 1 return its two ends, 0
    // and 5. An x off the line or an unknown selector gives NoValue.
    EXPECT_EQ(0, vertical.CoordinateAt(Point2D(2, 9), 0));
    EXPECT_EQ(5, vertical.CoordinateAt(Point2D(2, 9), 1));
    EXPECT_EQ(Def::NoValue, vertical.CoordinateAt(Point2D(3, 0), 0));
    EXPECT_EQ(Def::NoValue, vertical.CoordinateAt(Point2D(2, 0), 7));

    LineDef sloped(0, 0, 4, 2, 0);
    // The line is y = x / 2, so x = 2 gives 1 and y = 1.5 gives 3; the other coordinate of the
    // point is ignored.
    EXPECT_DOUBLE_EQ(1, sloped.CoordinateAt(Point2D(2, -5), 0));
    EXPECT_DOUBLE_EQ(3, sloped.CoordinateAt(Point2D(-5, 1.5), 2));

    // Direction counts here: 0 accepts a line running to the right, 1 one running to the left and
    // 2 one running downwards, provided the point lies within that range.
    EXPECT_TRUE(LineDef(0, 0, 2, 0, 0).Spans(Point2D(1, 0), 0));
    EXPECT_FALSE(LineDef(2, 0, 0, 0, 0).Spans(Point2D(1, 0), 0));
    EXPECT_TRUE(LineDef(2, 0, 0, 0, 0).Spans(Point2D(1, 0), 1));
    EXPECT_TRUE(LineDef(0, 2, 0, 0, 0).Spans(Point2D(0, 1), 2));
    EXPECT_FALSE(LineDef(0, 2, 0, 0, 0).Spans(Point2D(0, 3), 2));
    EXPECT_FALSE(LineDef(0, 0, 2, 0, 0).Spans(Point2D(1, 0), 4));
}

TEST(LineDefTest, IntersectionsOfLines)
{
    LineDef a(0, 0, 2, 2, 0), b(0, 2, 2, 0, 0);
    Point2D at(-1, -1), untouched(7, 7);
    // The return value is the number of points found. With one hit the second output is left as it
    // was, so callers must go by the count.
    EXPECT_EQ(1, a.Intersect(b, &at, &untouched, true));
    ExpectAt(at, 1, 1);
    ExpectAt(untouched, 7, 7);

    // Apart when bounded, met on the carriers when not.
    LineDef c(5, 0, 6, 1, 0);
    LineDef d(0, 10, 1, 9, 0);
    EXPECT_EQ(0, c.Intersect(d, &at, nullptr, true));
    // The carriers are y = x - 5 and y = 10 - x, which meet at x = 7.5, beyond the ends of both
    // lines.
    EXPECT_EQ(1, c.Intersect(d, &at, nullptr, false));
    ExpectAt(at, 7.5, 2.5);

    // Parallel lines never meet, also when they overlap.
    LineDef base(0, 0, 10, 0, 0), overlap(5, 0, 20, 0, 0), above(0, 1, 10, 1, 0);
    EXPECT_EQ(0, base.Intersect(overlap, &at, nullptr, false));
    EXPECT_EQ(0, base.Intersect(above, &at, nullptr, false));

    Point2D p;
    // The result tells the misses apart: 1 is a hit, -1 means on the same carrier, -2 parallel but
    // apart, and 0 that the carriers cross outside the lines, here at (1.5, 1.5).
    EXPECT_EQ(1, a.SegmentIntersection(b, p));
    ExpectAt(p, 1, 1);
    EXPECT_EQ(-1, LineDef(0, 0, 1, 0, 0).SegmentIntersection(LineDef(2, 0, 3, 0, 0), p));
    EXPECT_EQ(-2, LineDef(0, 0, 1, 0, 0).SegmentIntersection(LineDef(0, 1, 1, 1, 0), p));
    EXPECT_EQ(0, LineDef(0, 0, 1, 1, 0).SegmentIntersection(LineDef(3, 0, 2, 1, 0), p));
}

TEST(LineDefTest, OffsetReverseAndMirrors)
{
    LineDef line(0, 0, 10, 0, 0);
    // A positive distance moves the line to the left of its direction. The copy is offset from the
    // moved line, so -3 gives y = 2 - 3 = -1, and the line itself stays at 2.
    line.Offset(2);
    ExpectAt(line.StartPoint(), 0, 2);
    ExpectAt(line.EndPoint(), 10, 2);
    std::unique_ptr<Def> right(line.OffsetCopy(-3));
    ExpectAt(right->StartPoint(), 0, -1);
    ExpectAt(line.StartPoint(), 0, 2);

    line.Reverse();
    ExpectAt(line.StartPoint(), 10, 2);
    EXPECT_DOUBLE_EQ(180, line.StartDirection());

    LineDef m(0, 0, 1, 1, 0);
    // Both mirrors swap the ends as well: (1, 1) becomes (-1, 1) and is now the start. This keeps
    // the turning sense of a contour made of such lines.
    m.MirrorX(0);
    ExpectAt(m.StartPoint(), -1, 1);
    ExpectAt(m.EndPoint(), 0, 0);
    LineDef n(0, 0, 1, 1, 0);
    n.MirrorY(0);
    ExpectAt(n.StartPoint(), 1, -1);
    ExpectAt(n.EndPoint(), 0, 0);

    LineDef r(1, 0, 2, 0, 0);
    r.Rotate(Point2D(0, 0), 90);
    ExpectAt(r.StartPoint(), 0, 1);
    ExpectAt(r.EndPoint(), 0, 2);
}

TEST(LineDefTest, SignedAreaIsPositiveForClockwiseContours)
{
    // The points go up, right, down and back, which is clockwise. Only the sum over the closed
    // contour is an area; the share of one edge means little alone.
    const double square[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    double clockwise = 0, counter = 0;
    for (int i = 0; i < 4; ++i) {
        LineDef edge(square[i][0], square[i][1], square[i + 1][0], square[i + 1][1], 0);
        clockwise += edge.SignedArea();
        edge.Reverse();
        counter += edge.SignedArea();
    }
    EXPECT_DOUBLE_EQ(1, clockwise);
    EXPECT_DOUBLE_EQ(-1, counter);
}

TEST(LineDefTest, MovingEndsReportsReversal)
{
    LineDef line(0, 0, 10, 0, 0);
    // The result is true as long as the line keeps its direction. It is false for a reversal and
    // also when the line shrinks to a point, as in the case of collapse.
    EXPECT_TRUE(line.MoveEndPoint(Point2D(5, 0)));
    EXPECT_FALSE(line.MoveEndPoint(Point2D(-5, 0)));
    ExpectAt(line.EndPoint(), -5, 0); // moved all the same
    LineDef collapse(0, 0, 10, 0, 0);
    EXPECT_FALSE(collapse.MoveStartPoint(Point2D(10, 0)));

    LineDef ext(0, 0, 10, 0, 0);
    // The four calls build on each other: the line runs from 0 to 12, then 1 to 12, then 8 to 12
    // and finally 8 to 9. A negative extension shortens.
    ext.Extend(2, true);
    ExpectAt(ext.EndPoint(), 12, 0);
    ext.Extend(-1, false);
    ExpectAt(ext.StartPoint(), 1, 0);
    ext.SetLengthKeepEnd(4);
    ExpectAt(ext.StartPoint(), 8, 0);
    ext.SetLengthKeepStart(1);
    ExpectAt(ext.EndPoint(), 9, 0);
}

TEST(LineDefTest, PiecesAndNearestPoints)
{
    LineDef line(0, 0, 10, 0, 0);
    line.tag = 42;
    Point2D p(4, 3);
    std::unique_ptr<Def> head(line.PieceAt(p, true));
    ExpectAt(p, 4, 0); // the caller's point is projected
    ASSERT_TRUE(head);
    ExpectAt(head->EndPoint(), 4, 0);
    EXPECT_EQ(42, head->tag);
    Point2D nearEnd(10.0002, 1);
    // The point projects to the end of the line, so no usable piece remains behind it and the
    // result is null.
    EXPECT_EQ(nullptr, line.PieceAt(nearEnd, false));

    std::unique_ptr<Def> tail(line.PieceAtDistance(25, false));
    EXPECT_EQ(nullptr, tail); // past the end gives the end: nothing is left
    std::unique_ptr<Def> part(line.PieceAtDistance(2.5, false));
    ASSERT_TRUE(part);
    ExpectAt(part->StartPoint(), 2.5, 0);

    // NearestPoint stops at the ends, so x = 13 gives 10, while ProjectPoint uses the endless
    // carrier and gives 13. SideOf also uses the carrier: 1 is left, -1 right, and a point in line
    // with it gives 0 even beyond the ends.
    ExpectAt(line.NearestPoint(Point2D(-3, 2)), 0, 0);
    ExpectAt(line.NearestPoint(Point2D(13, -2)), 10, 0);
    Point2D out;
    EXPECT_TRUE(line.ProjectPoint(Point2D(13, -2), out));
    ExpectAt(out, 13, 0);
    EXPECT_FALSE(LineDef().ProjectPoint(Point2D(1, 1), out));
    EXPECT_EQ(1, line.SideOf(Point2D(5, 1)));
    EXPECT_EQ(-1, line.SideOf(Point2D(5, -1)));
    EXPECT_EQ(0, line.SideOf(Point2D(-5, 0)));
}

TEST(LineDefTest, JointAndTurnAngles)
{
    LineDef a(0, 0, 1, 0, 0), straight(1, 0, 2, 0, 0), left(1, 0, 1, 1, 0);
    // Going straight on counts as 180 degrees, not 0. A left turn gives 270, and the flag measures
    // from the other side, 360 - 270 = 90. With no following element the answer is 0.
    EXPECT_NEAR(180, a.JointAngle(straight), 1e-9);
    EXPECT_NEAR(180, a.TurnAngleTo(&straight, false), 1e-9);
    EXPECT_NEAR(270, a.TurnAngleTo(&left, false), 1e-9);
    EXPECT_NEAR(90, a.TurnAngleTo(&left, true), 1e-9);
    EXPECT_EQ(0, a.TurnAngleTo(nullptr, false));
    EXPECT_NEAR(180, a.StartEndAngle(), 1e-9);
}

TEST(LineDefTest, CommonPartOfOverlappingLines)
{
    LineDef a(0, 0, 10, 0, 0), b(4, 0, 20, 0, 0);
    // The overlap of 0 to 10 and 4 to 20 is 4 to 10. It runs in the direction of the line called
    // on, which is why the backwards line below gives the same ends. Lines that merely cross share
    // no part.
    std::unique_ptr<Def> common(a.CommonPart(b, 0));
    ASSERT_TRUE(common);
    ExpectAt(common->StartPoint(), 4, 0);
    ExpectAt(common->EndPoint(), 10, 0);

    LineDef crossing(5, -5, 5, 5, 0);
    EXPECT_EQ(nullptr, a.CommonPart(crossing, 0));

    std::unique_ptr<Def> self(a.CommonPart(a, 0));
    ASSERT_TRUE(self);
    EXPECT_TRUE(self->IsSame(a));

    LineDef backwards(20, 0, 4, 0, 0);
    std::unique_ptr<Def> reversed(a.CommonPart(backwards, 0));
    ASSERT_TRUE(reversed);
    ExpectAt(reversed->StartPoint(), 4, 0);
    ExpectAt(reversed->EndPoint(), 10, 0);
}

TEST(LineDefTest, CloneAndTransformedCopy)
{
    LineDef line(1, 0, 2, 0, 6);
    line.tag = 3;
    std::unique_ptr<Def> copy(line.Clone());
    EXPECT_TRUE(copy->IsSame(line));
    EXPECT_EQ(3, copy->tag);
    EXPECT_EQ(6u, copy->markBits);
    // The clone takes over the tag and mark bits, but its bounds are not marked valid and have to
    // be computed before use.
    EXPECT_EQ(0, copy->boundsValid);

    DefPlacement place;
    place.scaleX = place.scaleY = 2;
    place.rotation = 90;
    place.baseX = 1;
    place.targetX = 11;
    place.targetY = 5;
    // Scaling and turning are done about the origin, and then the shift of target minus base is
    // added. (1, 0) becomes (2, 0), then (0, 2), and with (10, 5) added (10, 7). Unlike a clone,
    // the placed copy starts with tag 0.
    std::unique_ptr<Def> placed(line.TransformedCopy(place));
    ExpectAt(placed->StartPoint(), 10, 7);
    ExpectAt(placed->EndPoint(), 10, 9);
    EXPECT_EQ(0, placed->tag);
}

TEST(LineDefTest, RectangleCornersAndBounds)
{
    // The upper right corner is given first, yet the bounds and the corner order come out sorted:
    // corner 1 is (4, 1) and corner 3 is (1, 3). The diagonal is the root of 3 * 3 + 2 * 2.
    RectDef r(4, 3, 1, 1);
    EXPECT_FALSE(r.IsInvalid());
    EXPECT_DOUBLE_EQ(std::sqrt(13.0), r.diagonal);
    EXPECT_TRUE(RectDef(1, 1, 1, 1).IsInvalid());
    r.UpdateBounds();
    ExpectAt(r.bounds.Min(), 1, 1);
    ExpectAt(r.bounds.Max(), 4, 3);
    DynArray<Point2D> corners;
    EXPECT_EQ(4, r.AppendVertices(corners, nullptr));
    ExpectAt(corners.At(1), 4, 1);
    ExpectAt(corners.At(3), 1, 3);
    // A rectangle is a closed shape with no start of its own, so callers must test for the
    // no-point value before using the result.
    EXPECT_TRUE(Def::IsNoPoint(r.StartPoint()));
}
