/*
 * Pins down the arithmetic, edge cases and side effects of the 2D value types, from points and
 * sizes to boxes, polar vectors and intervals. Angles are in degrees, counterclockwise from the
 * positive x axis. Many calls change the object they are made on, and some also change an argument
 * or a stored tolerance, so later expectations in a test build on earlier calls and the statements
 * cannot be reordered freely.
 */
#include "testing/VokTest.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "core/Box2D.h"
#include "core/Polar2D.h"
#include "core/Interval.h"
#include "core/VokMath.h"
#include "core/DynPtrArray.h"

#include <windows.h>

#include <cmath>

namespace {

// A failure is reported at the line inside this helper, so the label in what is needed to tell
// which call it came from.
void Geo2DExpectPoint(const Point2D& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.X(), x, 1e-9) << what;
    EXPECT_NEAR(p.Y(), y, 1e-9) << what;
}

void Geo2DExpectBox(const Box2D& b, double minX, double minY, double maxX, double maxY, const char* what)
{
    EXPECT_NEAR(b.MinX(), minX, 1e-9) << what;
    EXPECT_NEAR(b.MinY(), minY, 1e-9) << what;
    EXPECT_NEAR(b.MaxX(), maxX, 1e-9) << what;
    EXPECT_NEAR(b.MaxY(), maxY, 1e-9) << what;
}

} // namespace

TEST(Point2D, ToleranceTravelsNeitherWithCopiesNorWithAssignment)
{
    Point2D p(1, 1);
    // Each axis is compared on its own and the edge still counts as equal: both coordinates are
    // 0.01 away, although the distance between the points is about 0.014.
    EXPECT_TRUE(p.Equals(Point2D(1.01, 0.99)));
    EXPECT_EQ(p.Tolerance(), 0.01); // a zero tolerance becomes 0.01 and stays
    EXPECT_FALSE(p.Equals(Point2D(1.0101, 1)));
    EXPECT_TRUE(p.NotEquals(Point2D(1, 0.98)));

    EXPECT_EQ(p.SetTolerance(0.5), 0.01);
    EXPECT_TRUE(p.Equals(Point2D(1.4, 0.6)));
    EXPECT_FALSE(Point2D(1.4, 0.6).Equals(p)); // the tolerance of the asking point counts

    // A copy starts again at tolerance 0, which turns into 0.01 at its first comparison, while
    // assignment below moves only the coordinates and leaves the target its own 2.
    Point2D copy(p);
    EXPECT_EQ(copy.Tolerance(), 0);
    EXPECT_EQ(copy.X(), 1);

    Point2D target(5, 5);
    target.SetTolerance(2);
    target = p;
    EXPECT_EQ(target.Tolerance(), 2);
    EXPECT_EQ(target.X(), 1);
    target.Assign(Point2D(3, 4));
    EXPECT_EQ(target.Tolerance(), 2);
    EXPECT_EQ(target.Y(), 4);

    const Point2D fixed(2, 2);
    // Comparing stores the default tolerance even in a const point, so Equals is not a pure read.
    EXPECT_TRUE(fixed.Equals(Point2D(2.005, 2)));
    EXPECT_EQ(fixed.Tolerance(), 0.01);

    Point2D both(7);
    EXPECT_EQ(both.X(), 7);
    EXPECT_EQ(both.Y(), 7);
    EXPECT_TRUE(Point2D().IsZero());
    // The zero test is exact and ignores the tolerance; even 1e-300 counts as a value.
    EXPECT_FALSE(Point2D(0, 1e-300).IsZero());
}

TEST(Point2D, Arithmetic)
{
    Point2D p(1, 2), q(3, 5);
    Geo2DExpectPoint(p + q, 4, 7, "sum");
    Geo2DExpectPoint(p - q, -2, -3, "difference");
    Geo2DExpectPoint(q.Times(2), 6, 10, "times");
    Geo2DExpectPoint(q.DividedBy(2), 1.5, 2.5, "divided");

    Point2D r(p);
    r += q;
    r -= Point2D(1, 1);
    Geo2DExpectPoint(r, 3, 6, "in place");
    // Both calls work in place and can be chained: (3, 6) becomes (6, 12) and then (2, 4).
    r.Scale(2).Divide(3);
    Geo2DExpectPoint(r, 2, 4, "scaled");
    // The one-axis subtractions return the new coordinate: 2 - 0.5 gives 1.5.
    EXPECT_EQ(r.SubX(0.5), 1.5);
    EXPECT_EQ(r.SubY(1), 3);
    r.AddX(1);
    r.AddY(1);
    Geo2DExpectPoint(r, 2.5, 4, "one axis");
    // Adding a whole point returns only the new x, 2.5 + 1 = 3.5; the new y has to be read
    // separately.
    EXPECT_EQ(r.Add(Point2D(1, 1)), 3.5);
    EXPECT_EQ(r.Y(), 5);
    // Mirroring gives 2 * 5 - 3.5 = 6.5 for x and leaves y at 5.
    EXPECT_EQ(r.MirrorXAbout(Point2D(5, 0)), 6.5);
    r.SwapXY();
    Geo2DExpectPoint(r, 5, 6.5, "swapped");
    r.Negate();
    Geo2DExpectPoint(r, -5, -6.5, "negated");
    r.X() = 1;
    r.Y() = 2;
    Geo2DExpectPoint(r, 1, 2, "references");
}

TEST(Point2D, DistancesAndDirections)
{
    Point2D p(1, 1), q(4, 5);
    EXPECT_EQ(p.DistanceTo(q), 5);
    EXPECT_EQ(p.DistanceSquared(q), 25);
    EXPECT_TRUE(p.IsNear(q, 5.1));
    // The limit itself is excluded: at a distance of exactly 5, a limit of 5 is not near.
    EXPECT_FALSE(p.IsNear(q, 5));
    EXPECT_EQ(Point2D(3, 4).Length(), 5);
    EXPECT_EQ(Point2D().Length(), 0);
    EXPECT_EQ(Point2D(1, 2).Dot(Point2D(3, -4)), -5);
    // The angle is the direction of the difference, (0, 2) - (1, 1) = (-1, 1), not the angle
    // between the two vectors.
    EXPECT_DOUBLE_EQ(Point2D(1, 1).AngleTo(Point2D(0, 2)), 135);
    EXPECT_NEAR(Point2D(0, 0).AngleTo(Point2D(0.005, 1)), 89.71352348972295, 1e-9); // snapped

    // The zero vector has no direction and is reported as 90. Results stay in the range from 0 up
    // to but not including 360.
    struct { double x, y, direction; } cases[] = {
        {0, -1, 270}, {0, 0, 90}, {1, 1, 45}, {-1, -1, 225}, {-2, 0, 180}, {3, 0, 0},
        {1, -1e-300, 0},  // would come out as 360
    };
    for (auto& c : cases) {
        double d = Point2D(c.x, c.y).Direction();
        EXPECT_NEAR(d, c.direction, 1e-9) << c.x << " " << c.y;
        EXPECT_LT(d, 360) << c.x << " " << c.y;
    }
}

TEST(Point2D, AngleBetweenNormalisesBothVectors)
{
    Point2D p(3, 0), q(0, 2);
    EXPECT_DOUBLE_EQ(p.AngleBetween(q, false), 90);
    Geo2DExpectPoint(p, 1, 0, "p normalised");
    Geo2DExpectPoint(q, 0, 1, "q normalised");

    Point2D zero;
    Point2D up(0, 5);
    // A zero vector cannot be brought to length 1, so it stays zero and the angle comes out as 90.
    EXPECT_DOUBLE_EQ(zero.AngleBetween(up, true), 90);
    EXPECT_TRUE(zero.IsZero());

    // Parallel vectors whose unit product rounds past 1: still 0, not NaN.
    Point2D a(0.37, 3 * 0.91), b(0.37 * 3.3, 3 * 0.91 * 3.3);
    double angle = a.AngleBetween(b, false);
    EXPECT_FALSE(IsNaN(angle));
    // The arc cosine is steep near 1: a product short of 1 by only 1.1e-16 already gives about
    // 8.5e-7 degrees, hence the wider margin than elsewhere.
    EXPECT_NEAR(angle, 0, 1e-6);

    Point2D s(2, 0);
    EXPECT_NEAR(s.SignedAngleTo(Point2D(0, 1)), 90, 1e-9);
    Geo2DExpectPoint(s, 1, 0, "normalised by the signed angle");
    EXPECT_NEAR(Point2D(1, 0).SignedAngleTo(Point2D(0, -3)), -90, 1e-9);
    EXPECT_NEAR(Point2D(1, 1).SignedAngleTo(Point2D(-1, 0)), 135, 1e-9);
    // Counterclockwise is positive and the shorter way round is taken: from 45 to 270 degrees is
    // 225, which is returned as -135.
    EXPECT_NEAR(Point2D(1, 1).SignedAngleTo(Point2D(0, -1)), -135, 1e-9);
}

TEST(Point2D, LengthsAndTurns)
{
    Point2D p(3, 4);
    p.Normalise();
    Geo2DExpectPoint(p, 0.6, 0.8, "normalised");
    Point2D zero;
    zero.Normalise();
    EXPECT_TRUE(zero.IsZero());

    Point2D v(3, 4);
    // With true the number is a target length, with false a plain factor. The length 5 becomes 10,
    // so x is 6; the next call halves that to 3, which shows that the vector changes in place.
    EXPECT_DOUBLE_EQ(v.ScaleTo(10, true), 6);
    EXPECT_DOUBLE_EQ(v.ScaleTo(0.5, false), 3);
    Point2D w(3, 4);
    // The old length is returned, so 0 tells the caller that there was no direction to stretch and
    // the vector was left alone.
    EXPECT_EQ(w.SetLength(10), 5);
    Geo2DExpectPoint(w, 6, 8, "new length");
    EXPECT_EQ(zero.SetLength(10), 0);
    EXPECT_TRUE(zero.IsZero());

    Point2D r(1, 0);
    r.Rotate(90);
    Geo2DExpectPoint(r, 0, 1, "rotated");
    Point2D c(2, 1);
    // The offset from the centre, (1, 0), turns into (-1, 0), which puts the point at (0, 1).
    c.RotateAbout(Point2D(1, 1), 180);
    Geo2DExpectPoint(c, 0, 1, "rotated about");
}

TEST(Point2D, PointsDerivedFromOthers)
{
    Point2D p(1, 1), q(5, 4);
    // The distance comes first and the angle second, the reverse of the Polar2D constructor.
    Geo2DExpectPoint(p.PolarOffset(2, 90), 1, 3, "polar offset");
    Geo2DExpectPoint(p.PointAtFraction(q, 0.5), 3, 2.5, "fraction");
    Geo2DExpectPoint(p.PointAtFraction(q, 2), 9, 7, "fraction beyond");
    // The way from p to q is (4, 3) with length 5, so a distance of 10 goes twice as far and meets
    // the point at fraction 2.
    Geo2DExpectPoint(p.PointAtDistance(q, 10), 9, 7, "distance");
    Geo2DExpectPoint(p.PointAtDistance(p, 10), 1, 1, "distance along no direction");
    Geo2DExpectPoint(p.MidpointWith(q), 3, 2.5, "midpoint");

    // The corner of the 3-4-5 triangle over (0, 0) - (5, 0).
    Point2D o(0, 0), e(5, 0);
    // The corner is 4 from o and 3 from e: x = (16 + 25 - 9) / 10 = 3.2 and y = sqrt(16 - 3.2 *
    // 3.2) = 2.4. The flag picks the side as seen from o towards e.
    Geo2DExpectPoint(o.TrianglePoint(4, e, 3, true), 3.2, 2.4, "left");
    Geo2DExpectPoint(o.TrianglePoint(4, e, 3, false), 3.2, -2.4, "right");
}

TEST(Point2D, WindowsPointsAndPackedCoordinates)
{
    // Coordinates are cut towards zero, so -1.9 becomes -1 and not -2.
    POINT a = Point2D(1.9, -1.9).ToPOINT();
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, -1);
    // Values beyond the 32-bit range stop at its ends instead of wrapping round.
    POINT big = Point2D(1e12, -1e12).ToPOINT();
    EXPECT_EQ(big.x, 2147483647);
    EXPECT_EQ(big.y, -2147483647 - 1);
    POINT in = {-7, 12};
    Point2D b(in);
    Geo2DExpectPoint(b, -7, 12, "from POINT");

    Point2D p1(1, 2), p2(3, 4);
    DynPtrArray<Point2D> list;
    list.InsertAt(&p1, -1);
    list.InsertAt(nullptr, -1);
    list.InsertAt(&p2, -1);
    double xy[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The result counts points, not doubles. The null entry is written as (0, 0) so that later
    // points keep their places, and the last pair of nines shows that nothing is written past the
    // third point.
    EXPECT_EQ(Point2D::CopyCoordinates(list, 4, xy), 3); // no more than the list holds
    double expected[8] = {1, 2, 0, 0, 3, 4, 9, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(xy[i], expected[i]) << i;
    EXPECT_EQ(Point2D::CopyCoordinates(list, 2, nullptr), 0);
    EXPECT_EQ(Point2D::CopyCoordinates(list, -1, xy), 0);
}

TEST(Size2D, FitsWithToleranceAndTurning)
{
    // The tolerance of the size being fitted widens the other one: 3.05 fits in 3 + 0.1. Allowing
    // a turn only adds a second chance, so whatever fits unturned still fits.
    struct { double w, h, tol, ow, oh; bool plain, turned; } cases[] = {
        {3, 5, 0, 5, 3, false, true},
        {3, 5, 0, 3, 5, true, true},
        {3, 5, 0, 4, 4, false, false},
        {3.05, 5, 0.1, 3, 5, true, true},
        {3.05, 5, 0, 3, 5, false, false},
        {5.05, 3, 0.1, 3, 5, false, true},
    };
    for (auto& c : cases) {
        Size2D s(c.w, c.h);
        s.SetTolerance(c.tol);
        Size2D other(c.ow, c.oh);
        EXPECT_EQ(s.FitsIn(other, false), c.plain) << c.w << "x" << c.h << " in " << c.ow << "x" << c.oh;
        EXPECT_EQ(s.FitsIn(other, true), c.turned) << c.w << "x" << c.h << " in " << c.ow << "x" << c.oh;
    }

    Size2D s(2, 3);
    EXPECT_EQ(s.Area(), 6);
    EXPECT_EQ(s.Times(2).Height(), 6);
    EXPECT_EQ(s.DividedBy(2).Width(), 1);
    s.SetTolerance(1);
    EXPECT_EQ(Size2D(s).Tolerance(), 0);
}

TEST(Box2D, ConstructionAndMeasures)
{
    Box2D b(Point2D(1, 2), Size2D(4, 3));
    Geo2DExpectBox(b, 1, 2, 5, 5, "corner and size");
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Size().Width(), 4);
    EXPECT_EQ(b.Area(), 12);
    Geo2DExpectPoint(b.Centre(), 3, 3.5, "centre");
    Geo2DExpectPoint(b.CornerMaxXMinY(), 5, 2, "corner max x min y");
    Geo2DExpectPoint(b.CornerMinXMaxY(), 1, 5, "corner min x max y");

    b.MinX() = 0;
    b.Max().Y() = 6;
    Geo2DExpectBox(b, 0, 2, 5, 6, "references");
    b.SetMin(-1, -1);
    b.SetMax(1, 1);
    Geo2DExpectBox(b, -1, -1, 1, 1, "setters");
    EXPECT_EQ(b.Inflate(0.5), 1.5);
    Geo2DExpectBox(b, -1.5, -1.5, 1.5, 1.5, "inflated");
    b.Offset(Point2D(1, 2));
    Geo2DExpectBox(b, -0.5, 0.5, 2.5, 3.5, "offset");
    // Scaling multiplies the corner coordinates and so works from the origin, not the centre: -0.5
    // becomes -1 and 2.5 becomes 5, which also moves the box.
    b.Scale(2);
    Geo2DExpectBox(b, -1, 1, 5, 7, "scaled");
    b.Divide(2);
    Geo2DExpectBox(b, -0.5, 0.5, 2.5, 3.5, "divided");
    b.Include(Point2D(10, -3));
    Geo2DExpectBox(b, -0.5, -3, 10, 3.5, "grown");
    b.Clear();
    Geo2DExpectBox(b, 0, 0, 0, 0, "cleared");

    RECT r = {10, 20, 30, 40};
    Box2D fromRect(r);
    Geo2DExpectBox(fromRect, 10, 20, 30, 40, "from RECT");
    // Each side is cut towards zero on its own and the sides are not put in order, so the bottom
    // stays below the top in value.
    RECT back = Box2D(-1.5, 2.7, 3.9, -4.2).ToRECT();
    EXPECT_EQ(back.left, -1);
    EXPECT_EQ(back.top, 2);
    EXPECT_EQ(back.right, 3);
    EXPECT_EQ(back.bottom, -4);
}

TEST(Box2D, TolerancesFollowTheCorners)
{
    Box2D b(0, 0, 1, 1);
    b.Min().SetTolerance(1);
    b.Max().SetTolerance(3);
    EXPECT_EQ(b.SetTolerance(0.5), 2); // the mean of the old ones
    EXPECT_EQ(b.Min().Tolerance(), 0.5);
    EXPECT_EQ(b.Max().Tolerance(), 0.5);

    Box2D copy(b);
    EXPECT_EQ(copy.Min().Tolerance(), 0);
    Box2D target;
    target.SetTolerance(4);
    target.Assign(Box2D(1, 2, 3, 4));
    Geo2DExpectBox(target, 1, 2, 3, 4, "assigned");
    EXPECT_EQ(target.Max().Tolerance(), 4);
    target = b;
    EXPECT_EQ(target.Min().Tolerance(), 4);
}

TEST(Box2D, NormalisingAndEmptiness)
{
    Box2D b(5, 1, 2, 4);
    EXPECT_FALSE(b.IsValid());
    // Each axis is put in order separately: x swaps 5 and 2, while y already runs from 1 to 4.
    b.Normalise();
    Geo2DExpectBox(b, 2, 1, 5, 4, "normalised");
    EXPECT_TRUE(b.IsValid());

    Box2D swapped(3, 3, 1, 1);
    // This query reorders the corners of the box it is asked on, so a caller that needs to see an
    // inverted box must ask IsValid first.
    EXPECT_TRUE(swapped.IsNonEmpty());
    Geo2DExpectBox(swapped, 1, 1, 3, 3, "normalised by IsNonEmpty");
    Box2D point(2, 2, 2, 2);
    EXPECT_TRUE(point.IsPoint());
    EXPECT_FALSE(point.IsNonEmpty());
    Box2D line(0, 2, 5, 2); // flat on one axis only: not empty
    EXPECT_TRUE(line.IsNonEmpty());
    EXPECT_FALSE(line.IsPoint());
}

TEST(Box2D, ContainmentOverlapIntersectionAndUnion)
{
    Box2D b(0, 0, 10, 10);
    EXPECT_TRUE(b.ContainsPoint(Point2D(10, 0), 0));
    EXPECT_FALSE(b.ContainsPoint(Point2D(10.05, 5), 0));
    EXPECT_TRUE(b.ContainsPoint(Point2D(10.05, 5), 0.1));
    EXPECT_FALSE(b.ContainsPoint(Point2D(5, -0.2), 0.1));
    EXPECT_TRUE(b.ContainsBox(Box2D(1, 1, 10, 10), 0));
    EXPECT_FALSE(b.ContainsBox(Box2D(1, 1, 11, 10), 0));
    // The tolerance moves every side outwards, here to -1 and 11, and the moved edge still counts
    // as inside.
    EXPECT_TRUE(b.ContainsBox(Box2D(-1, 1, 11, 10), 1));

    EXPECT_TRUE(b.Overlaps(Box2D(10, 3, 20, 4)));  // sharing an edge
    EXPECT_TRUE(b.Overlaps(Box2D(10, 10, 20, 20))); // sharing a corner
    EXPECT_FALSE(b.Overlaps(Box2D(10.001, 3, 20, 4)));
    EXPECT_FALSE(b.Overlaps(Box2D(3, 11, 4, 12)));

    Geo2DExpectBox(b.Intersection(Box2D(5, -5, 15, 5)), 5, 0, 10, 5, "intersection");
    // The larger minimum and the smaller maximum are taken, which leaves x running from 12 to 10
    // when the boxes are apart. Test such a result with IsValid: IsNonEmpty would swap the corners
    // and report a box 2 wide.
    Box2D apart = b.Intersection(Box2D(12, 0, 20, 10));
    Geo2DExpectBox(apart, 12, 0, 10, 10, "apart");
    EXPECT_FALSE(apart.IsValid());

    // A box that is a single point counts as empty and does not stretch the union; otherwise (7,
    // 7) would become the upper corner in the second and third rows.
    struct { Box2D a, b; double minX, minY, maxX, maxY; const char* what; } unions[] = {
        {Box2D(0, 0, 1, 1), Box2D(2, 3, 4, 5), 0, 0, 4, 5, "two boxes"},
        {Box2D(7, 7, 7, 7), Box2D(2, 3, 4, 5), 2, 3, 4, 5, "point box outside"},
        {Box2D(2, 3, 4, 5), Box2D(7, 7, 7, 7), 2, 3, 4, 5, "other a point box"},
        {Box2D(0, 0, 0, 0), Box2D(0, 0, 0, 0), 0, 0, 0, 0, "two empty boxes"},
        {Box2D(0, 1, 5, 1), Box2D(2, 3, 4, 5), 0, 1, 5, 5, "a flat box counts"},
    };
    for (auto& c : unions)
        Geo2DExpectBox(c.a.Union(c.b), c.minX, c.minY, c.maxX, c.maxY, c.what);
}

TEST(Box2D, RotateAboutGivesTheBoundingBox)
{
    Box2D b(0, 0, 4, 2);
    // Null means the centre, here (2, 1). The half sizes 2 and 1 change places, giving x from 1 to
    // 3 and y from -1 to 3.
    EXPECT_NEAR(b.RotateAbout(90, nullptr), 3, 1e-9);
    Geo2DExpectBox(b, 1, -1, 3, 3, "about its centre");

    Box2D c(0, 0, 4, 2);
    Point2D origin(0, 0);
    // A quarter turn about the origin maps (x, y) to (-y, x), so the height of 2 ends up on the
    // negative x side.
    c.RotateAbout(90, &origin);
    Geo2DExpectBox(c, -2, 0, 0, 4, "about the origin");

    Box2D d(0, 0, 2, 2);
    d.RotateAbout(45, nullptr);
    // Half the diagonal of the 2 by 2 square: at 45 degrees the corners lie straight above, below
    // and beside the centre (1, 1), and the bounding box grows to reach them.
    double h = std::sqrt(2.0);
    Geo2DExpectBox(d, 1 - h, 1 - h, 1 + h, 1 + h, "turned square");
}

TEST(Polar2D, ConversionsAndComponents)
{
    Polar2D v = Polar2D::FromPoint(Point2D(-3, 4));
    EXPECT_DOUBLE_EQ(v.Length(), 5);
    EXPECT_NEAR(v.Angle(), 126.86989764584402, 1e-9);
    Geo2DExpectPoint(v.ToPoint(), -3, 4, "back to a point");
    EXPECT_NEAR(Polar2D::FromPoint(Point2D(0.005, 1)).Angle(), 89.71352348972295, 1e-9);

    Polar2D w(30, 2);
    EXPECT_NEAR(w.XComponent(-1), std::sqrt(3.0), 1e-12);
    // The argument is the number of decimals to round to, and -1 leaves the value unrounded: 2 *
    // cos(30) = 1.73205 becomes 1.73.
    EXPECT_DOUBLE_EQ(w.XComponent(2), 1.73);
    EXPECT_DOUBLE_EQ(w.YComponent(0), 1);
    EXPECT_DOUBLE_EQ(Polar2D(210, 2).XComponent(2), -1.73);

    EXPECT_EQ(w.Times(3).Length(), 6);
    EXPECT_EQ(w.Times(3).Angle(), 30);
    EXPECT_EQ(w.DividedBy(2).Length(), 1);
    // Unlike Times and DividedBy, which left w alone, these change it: 2 * 5 / 2 = 5. The angle is
    // not touched.
    w.Scale(5).Divide(2);
    EXPECT_EQ(w.Length(), 5);
    EXPECT_EQ(w.Angle(), 30);

    Polar2D n(-90, 1);
    EXPECT_DOUBLE_EQ(n.AngleInRadians(), 1.5 * MathPi);
    EXPECT_EQ(n.Angle(), 270);
    Polar2D m(725, 1);
    EXPECT_EQ(m.NormaliseAngle(), 5);

    EXPECT_TRUE(Polar2D(30, 2) == Polar2D(30, 2));
    // Equality compares the stored angles, so 30 and 390 differ although they point the same way.
    EXPECT_TRUE(Polar2D(30, 2) != Polar2D(390, 2));
}

TEST(Polar2D, Quadrants)
{
    // The lower bound of a quadrant belongs to it and the upper one to the next, so 90 is in 2.
    // Quadrant numbers repeat every four: 0 and 8 mean 4, -1 and 7 mean 3. Angles wrap too, with
    // -30 taken as 330.
    struct { double angle; int32_t n; bool in; } cases[] = {
        {0, 1, true}, {89.9, 1, true}, {90, 1, false}, {90, 2, true},
        {270, 4, true}, {359.9, 4, true}, {269.9, 4, false},
        {300, 0, true}, {300, 8, true}, {200, -1, true}, {200, 7, true},
        {-30, 4, true}, {400, 1, true}, {45, 5, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(Polar2D(c.angle, 1).IsInQuadrant(c.n), c.in) << c.angle << " in " << c.n;
}

TEST(Interval, EndsOverlapAndGrowth)
{
    Interval i(5, 2);
    EXPECT_EQ(i.Low(), 2);
    EXPECT_EQ(i.High(), 5);
    EXPECT_EQ(i.Length(), 3);
    EXPECT_TRUE(i.Contains(2));
    EXPECT_TRUE(i.Contains(5));
    EXPECT_FALSE(i.Contains(5.0001));
    EXPECT_TRUE(i.ContainsInterval(Interval(3, 5)));
    EXPECT_FALSE(i.ContainsInterval(Interval(3, 6)));

    // The flag chooses the low end, and the moved end is returned: 2 - 1 = 1, then 5 + 2 = 7 at
    // the high end.
    EXPECT_EQ(i.Extend(1, true), 1);
    EXPECT_EQ(i.Extend(2, false), 7);
    EXPECT_EQ(i.Length(), 6);
    i.Include(Interval(-3, 0));
    EXPECT_EQ(i.Low(), -3);
    EXPECT_EQ(i.High(), 7);
    // An interval already inside changes nothing, so the length stays 7 - (-3) = 10.
    i.Include(Interval(0, 1));
    EXPECT_EQ(i.Length(), 10);

    // The overlap is the smaller high end minus the larger low end: 5 - 3 = 2 in the first row, 2
    // - 5 = -3 in the last.
    struct { Interval a, b; double overlap; } cases[] = {
        {Interval(0, 5), Interval(3, 10), 2},
        {Interval(3, 10), Interval(0, 5), 2},
        {Interval(0, 10), Interval(3, 4), 1},
        {Interval(0, 5), Interval(5, 8), 0},
        {Interval(0, 2), Interval(5, 8), -3},  // negative by the gap
    };
    for (auto& c : cases) {
        EXPECT_EQ(Interval::Overlap(c.a, c.b), c.overlap) << c.a.Low() << " " << c.b.Low();
        EXPECT_EQ(Interval::OverlapsBy(c.a, c.b, c.overlap - 0.5), true);
        // The overlap must exceed the given amount; being equal to it is not enough.
        EXPECT_EQ(Interval::OverlapsBy(c.a, c.b, c.overlap), false);
    }
}
