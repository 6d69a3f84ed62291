/*
 * Checks full ellipses and elliptical arcs: storing, length, end points, directions, bounds,
 * placement, nearest points, splitting and area. Expected values mostly come from a separate
 * route, such as a numeric integral, dense sampling of the curve, or single points mapped by the
 * same placement. Start and end angles are values of the curve's parameter before the rotation of
 * the axes is applied, and the clockwise field gives the direction of travel. Many cases run
 * through angle 0 or backwards, where the range has to be unwrapped correctly.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/EllipseDef.h"
#include "persist/StoreArchive.h"

#include <cmath>
#include <memory>

namespace {

void ExpectAt(const Point2D& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(x, p.X(), tol);
    EXPECT_NEAR(y, p.Y(), tol);
}

void ExpectSamePoint(const Point2D& a, const Point2D& b, double tol = 1e-9)
{
    ExpectAt(a, b.X(), b.Y(), tol);
}

// Angles compared on the circle.
void ExpectAngle(double expected, double actual, double tol = 1e-7)
{
    // Directions next to the 0 and 360 seam have to count as close. For 0 against 359.99999999 the
    // plain difference is almost 360, but 360 less that is 1e-8, which passes the default
    // tolerance.
    double d = std::fmod(std::fabs(expected - actual), 360.0);
    EXPECT_LT(std::fmin(d, 360 - d), tol) << expected << " vs " << actual;
}

// Perimeter by the trapezoid rule over the parameter, in degrees.
double NumericLength(double rx, double ry, double from, double to)
{
    const int n = 200000;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double t = (from + (to - from) * i / n) * MathPi / 180;
        // This is the speed of the point (rx cos t, ry sin t), so its integral over t is the
        // length. Centre and rotation do not enter, because moving or turning a curve leaves its
        // length alone.
        const double v = std::sqrt(rx * rx * std::sin(t) * std::sin(t)
                                   + ry * ry * std::cos(t) * std::cos(t));
        // The two end samples count half, as the trapezoid rule requires.
        sum += (i == 0 || i == n) ? v / 2 : v;
    }
    return sum * std::fabs(to - from) * MathPi / 180 / n;
}

// Distance from p to the ellipse by dense sampling.
double SampledDistance(const EllipseDef& e, const Point2D& p)
{
    // The samples are 0.01 degree apart. At a radius of 40 neighbours are at most about 0.007
    // apart, so a point exactly on the curve can still measure up to about 0.0035. Tolerances used
    // with this helper have to stay above that.
    double best = 1e300;
    for (int i = 0; i < 36000; ++i)
        best = std::fmin(best, e.PointAt(i / 100.0).DistanceTo(p));
    return best;
}

template <class T>
std::unique_ptr<T> RoundTrip(T& element)
{
    // The classes are registered before either archive is used, as the reader has to create the
    // element again from its stored form.
    Def::RegisterStoredClasses();
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, 0);
    EXPECT_TRUE(out.WriteObjectToBuffer(&element, bytes));
    StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    EXPECT_EQ(0u, in.ErrorBits());
    // The cast gives null when the archive returns nothing or an object of another class, so
    // callers test the pointer before reading its fields. The element read back belongs to the
    // caller.
    return std::unique_ptr<T>(dynamic_cast<T*>(made));
}

DefPlacement Placement(double sx, double sy, double rotation, double dx = 0, double dy = 0)
{
    DefPlacement p;
    p.scaleX = sx;
    p.scaleY = sy;
    p.rotation = rotation;
    p.targetX = dx;
    p.targetY = dy;
    return p;
}

} // namespace

TEST(EllipseDefTest, StoredFormsAndValidity)
{
    EllipseDef e(1, 2, 40, 20, 15, 30, 1);
    EXPECT_EQ(Def::KindEllipse, e.kind);
    EXPECT_FALSE(e.IsInvalid());
    std::unique_ptr<EllipseDef> read = RoundTrip(e);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(40, read->radiusX);
    EXPECT_EQ(20, read->radiusY);
    EXPECT_EQ(15, read->startAngle);
    EXPECT_EQ(30, read->rotation);
    // An ellipse written with clockwise 1 comes back with 0, whereas the arc below keeps its 1.
    // Code that depends on an ellipse's direction has to set it again after reading.
    EXPECT_EQ(0, read->clockwise); // the direction is not stored

    EllArcDef a(1, 2, 40, 20, 350, 80, 30, 1);
    EXPECT_EQ(Def::KindEllArc, a.kind);
    std::unique_ptr<EllArcDef> arc = RoundTrip(a);
    ASSERT_NE(nullptr, arc);
    EXPECT_EQ(350, arc->startAngle);
    EXPECT_EQ(80, arc->endAngle);
    EXPECT_EQ(30, arc->rotation);
    EXPECT_EQ(1, arc->clockwise);

    EllipseDef flat(0, 0, 40, 0, 0, 0, 0);
    EXPECT_TRUE(flat.IsInvalid());
    EXPECT_EQ(0, flat.Length());
    // A negative radius makes the element invalid just as a zero one does, and a
    // default-constructed arc is invalid until it is given its values.
    EXPECT_TRUE(EllArcDef(0, 0, -1, 5, 0, 90, 0, 0).IsInvalid());
    EXPECT_TRUE(EllArcDef().IsInvalid());
}

TEST(EllipseDefTest, LengthsMatchANumericIntegral)
{
    EllipseDef e(3, 4, 40, 20, 0, 30, 0);
    EXPECT_NEAR(NumericLength(40, 20, 0, 360), e.Length(), 1e-6);
    EXPECT_NEAR(e.Length(), e.PathLength(), 1e-12);
    struct Case {
        double start, end;
        int32_t clockwise;
        double from, to; // parameter range travelled
    };
    // The angles are unwrapped along the direction of travel. From 350 to 80 anticlockwise passes
    // 0, so the end becomes 80 + 360 = 440 and the arc covers 90 degrees. From 80 to 350
    // anticlockwise covers the other 270. Equal start and end angles give length 0, not a full
    // turn.
    const Case cases[] = {
        { 350, 80, 0, 350, 440 }, // through 0
        { 80, 350, 1, 350, 440 }, // the same curve backwards
        { 80, 350, 0, 80, 350 },
        { 10, 10, 0, 10, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EllArcDef arc(3, 4, 40, 20, c.start, c.end, 30, c.clockwise);
        EXPECT_NEAR(NumericLength(40, 20, c.from, c.to), arc.Length(), 1e-6);
    }
}

TEST(EllipseDefTest, EndPointsAndTangents)
{
    struct Case {
        double start, end, rotation;
        int32_t clockwise;
        double sx, sy, ex, ey;   // end points
        double startDir, endDir; // directions of travel
    };
    // With centre (5, 5) and radii 40 and 20, the first arc runs from (45, 5) to (5, 25), heading
    // 90 and then 180. The second is the same curve travelled backwards, so the points swap and
    // each direction turns by 180. In the third, the axes are turned by 90, which moves the start
    // to (5, 45).
    const Case cases[] = {
        { 0, 90, 0, 0, 45, 5, 5, 25, 90, 180 },
        { 90, 0, 0, 1, 5, 25, 45, 5, 0, 270 },
        { 0, 90, 90, 0, 5, 45, -15, 5, 180, 270 },
        { 270, 90, 0, 0, 5, -15, 5, 25, 0, 180 }, // through 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EllArcDef arc(5, 5, 40, 20, c.start, c.end, c.rotation, c.clockwise);
        ExpectAt(arc.StartPoint(), c.sx, c.sy);
        ExpectAt(arc.EndPoint(), c.ex, c.ey);
        ExpectAngle(c.startDir, arc.StartDirection());
        ExpectAngle(c.endDir, arc.EndDirection());
    }
    // Off the axes the tangent follows the curve, not the radius.
    EllArcDef arc(0, 0, 40, 20, 40, 200, 30, 0);
    // Two points 0.002 degrees apart around the start give a chord that stands for the tangent,
    // hence the wider tolerance of 1e-5.
    const Point2D a = arc.PointAt(39.999), b = arc.PointAt(40.001);
    ExpectAngle(AngleOf(b.Y() - a.Y(), b.X() - a.X(), false, 0), arc.StartDirection(), 1e-5);
    Point2D nearby = arc.PointAt(40);
    nearby.Set(nearby.X() + 0.5, nearby.Y() - 0.25);
    // DirectionAt takes its point by reference and moves it to the nearest place on the curve.
    // Callers that still need the point they passed have to keep a copy.
    arc.DirectionAt(nearby);
    EXPECT_LT(arc.NearestPoint(nearby).DistanceTo(nearby), 1e-9); // moved onto the curve
    // The mid point lies half way along the parameter, rotation applied.
    ExpectSamePoint(arc.PointAt(120), arc.MidPoint());
    // Half a turn from the start is parameter 180, which is (-40, 0) before rotation. Turning the
    // axes by 90 carries it to (0, -40).
    EllipseDef e(0, 0, 40, 20, 0, 90, 0);
    ExpectAt(e.MidPoint(), 0, -40);
}

TEST(EllipseDefTest, BoundsThroughZeroAndRotated)
{
    const double h = 20 * SinDeg(60);
    struct Case {
        double start, end;
        int32_t clockwise;
        double minX, minY, maxX, maxY;
    };
    // Where the arc passes an end of an axis, that radius sets the bound; elsewhere the end points
    // do. From 300 to 60 it passes only 0, so x runs from 40 cos 60 = 20 to 40. The complement
    // passes 90, 180 and 270. From 10 to 80 it passes none, so the end points alone count.
    const Case cases[] = {
        { 300, 60, 0, 20, -h, 40, h },   // through 0
        { 60, 300, 1, 20, -h, 40, h },   // the same arc backwards
        { 60, 300, 0, -40, -20, 20, 20 },
        { 10, 80, 0, 40 * CosDeg(80), 20 * SinDeg(10), 40 * CosDeg(10), 20 * SinDeg(80) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EllArcDef arc(0, 0, 40, 20, c.start, c.end, 0, c.clockwise);
        arc.UpdateBounds();
        ExpectAt(arc.bounds.Min(), c.minX, c.minY);
        ExpectAt(arc.bounds.Max(), c.maxX, c.maxY);
    }
    EllipseDef e(10, 0, 40, 20, 0, 30, 0);
    e.UpdateBounds();
    // For axes turned by 30, the half width is the root of 1600 * 0.75 + 400 * 0.25 = 1300, and
    // the half height the root of 1600 * 0.25 + 400 * 0.75 = 700.
    ExpectAt(e.bounds.Min(), 10 - std::sqrt(1300.0), -std::sqrt(700.0));
    ExpectAt(e.bounds.Max(), 10 + std::sqrt(1300.0), std::sqrt(700.0));
    e.Move(Point2D(1, 1));
    // Move shifts the bounds along with the curve and keeps them valid, so no second call to
    // UpdateBounds is needed before they are read.
    EXPECT_EQ(1, e.boundsValid);
    ExpectAt(e.bounds.Min(), 11 - std::sqrt(1300.0), 1 - std::sqrt(700.0));
}

TEST(EllipseDefTest, CircleAndArcScaledUnequallyBecomeElliptical)
{
    CircleDef circle(1, 2, 10, 30, 0);
    std::unique_ptr<Def> copy(circle.TransformedCopy(Placement(2, 1, 0)));
    auto* e = dynamic_cast<EllipseDef*>(copy.get());
    ASSERT_NE(nullptr, e);
    EXPECT_FALSE(e->IsInvalid());
    // Scaling x by 2 doubles only that radius and takes the centre from (1, 2) to (2, 2). The
    // start stays at 30, because stretching along the axes leaves the parameter angle as it was.
    EXPECT_NEAR(20, e->radiusX, 1e-12);
    EXPECT_NEAR(10, e->radiusY, 1e-12);
    ExpectAngle(0, e->rotation);
    ExpectAngle(30, e->startAngle);
    ExpectAt(e->Centre(), 2, 2);

    // Rotated, moved and mirrored placements: every point goes where the
    // placement takes it, and the direction of travel follows.
    for (const DefPlacement& p : { Placement(2, 1, 30, 5, -3), Placement(1, -3, 0),
                                   Placement(-2, 0.5, 120, 1, 1) }) {
        SCOPED_TRACE(p.rotation);
        std::unique_ptr<Def> placed(circle.TransformedCopy(p));
        ASSERT_NE(nullptr, placed);
        EXPECT_EQ(Def::KindEllipse, placed->kind);
        EXPECT_FALSE(placed->IsInvalid());
        ExpectSamePoint(PlaceByPlacement(circle.StartPoint(), p), placed->StartPoint());
        ExpectSamePoint(PlaceByPlacement(circle.MidPoint(), p), placed->MidPoint());
        // A point one degree past the start, mapped by the same placement, shows which way the
        // image should travel. The chord to it differs slightly from the tangent, so the
        // comparison allows one degree.
        const Point2D ahead = PlaceByPlacement(circle.PointAtAngle(31), p);
        const Point2D start = placed->StartPoint();
        ExpectAngle(AngleOf(ahead.Y() - start.Y(), ahead.X() - start.X(), false, 0),
                    placed->StartDirection(), 1);

        ArcDef arc(1, 2, 10, 300, 60, 0);
        std::unique_ptr<Def> piece(arc.TransformedCopy(p));
        ASSERT_NE(nullptr, piece);
        EXPECT_EQ(Def::KindEllArc, piece->kind);
        ExpectSamePoint(PlaceByPlacement(arc.StartPoint(), p), piece->StartPoint());
        ExpectSamePoint(PlaceByPlacement(arc.EndPoint(), p), piece->EndPoint());
        // Two arcs share these end points, one on either side of the ellipse. The mid point shows
        // that the right one was kept, which matters most for the mirrored placements.
        ExpectSamePoint(PlaceByPlacement(arc.MidPoint(), p), piece->MidPoint());
    }
    // Equal scales still give circles and arcs.
    std::unique_ptr<Def> same(circle.TransformedCopy(Placement(2, 2, 0)));
    EXPECT_EQ(Def::KindCircle, same->kind);
}

TEST(EllipseDefTest, PlacementsOfEllipses)
{
    // A rotation adds to the turn of the axes; parametric angles stay.
    EllArcDef arc(0, 0, 40, 20, 10, 100, 0, 0);
    std::unique_ptr<Def> turned(arc.TransformedCopy(Placement(1, 1, 30)));
    auto* t = dynamic_cast<EllArcDef*>(turned.get());
    ASSERT_NE(nullptr, t);
    ExpectAngle(30, t->rotation);
    ExpectAngle(10, t->startAngle);
    ExpectAngle(100, t->endAngle);

    // A turned ellipse under unequal scales, also mirrored: the image is
    // still the mapped curve, travelled the mapped way.
    EllipseDef e(3, 1, 40, 20, 10, 30, 0);
    for (const DefPlacement& p : { Placement(2, 1, 15, 4, 4), Placement(-1, 3, 70) }) {
        SCOPED_TRACE(p.scaleX);
        std::unique_ptr<Def> copy(e.TransformedCopy(p));
        auto* c = dynamic_cast<EllipseDef*>(copy.get());
        ASSERT_NE(nullptr, c);
        EXPECT_FALSE(c->IsInvalid());
        ExpectSamePoint(PlaceByPlacement(e.StartPoint(), p), c->StartPoint(), 1e-8);
        // Unequal scales on a turned ellipse give new axes, so a parameter on the source no longer
        // names the same point on the image. The mapped points are therefore only required to lie
        // on the curve. The image's radius can reach 120, hence the wider 0.02.
        for (double a : { 40.0, 130.0, 250.0 })
            EXPECT_LT(SampledDistance(*c, PlaceByPlacement(e.PointAt(a), p)), 0.02);
        const Point2D ahead = PlaceByPlacement(e.PointAt(11), p);
        const Point2D start = c->StartPoint();
        ExpectAngle(AngleOf(ahead.Y() - start.Y(), ahead.X() - start.X(), false, 0),
                    c->StartDirection(), 1);
        // A placement multiplies area by the product of its scales, whatever the rotation: 2 for
        // the first one and 3 for the second. Absolute values are compared because mirroring
        // changes the sign.
        EXPECT_NEAR(MathPi * 40 * 20 * std::fabs(p.scaleX * p.scaleY),
                    std::fabs(c->SignedArea()), 1e-6);
    }

    // Scale in place with a negative factor mirrors instead of going invalid.
    EllipseDef m(0, 0, 40, 20, 0, 0, 0);
    m.Scale(-1, 2);
    EXPECT_FALSE(m.IsInvalid());
    ExpectAt(m.StartPoint(), -40, 0);
    EXPECT_EQ(1, m.clockwise);
}

TEST(EllipseDefTest, RotateMovesTheWholeCurve)
{
    const Point2D about(5, -2);
    EllipseDef e(1, 2, 40, 20, 25, 10, 0);
    EllArcDef arc(1, 2, 40, 20, 25, 140, 10, 1);
    for (Def* d : { static_cast<Def*>(&e), static_cast<Def*>(&arc) }) {
        // The points are taken and turned before the element itself is rotated, as afterwards they
        // could no longer be read. They then serve as the expected result.
        Point2D s = d->StartPoint(), m = d->MidPoint();
        s.RotateAbout(about, 40);
        m.RotateAbout(about, 40);
        d->Rotate(about, 40);
        ExpectSamePoint(s, d->StartPoint());
        ExpectSamePoint(m, d->MidPoint());
        // Rotate leaves the bounds marked as not valid, where Move keeps them. They have to be
        // rebuilt with UpdateBounds before use.
        EXPECT_EQ(0, d->boundsValid);
    }
}

TEST(EllipseDefTest, VerticesAndNearestPointsLieOnTheTurnedCurve)
{
    EllipseDef e(2, 3, 40, 20, 0, 30, 0);
    DynArray<Point2D> points;
    // Forty steps give 41 points, because the start is repeated at the end to close the outline.
    EXPECT_EQ(41, e.AppendVertices(points, nullptr));
    ExpectSamePoint(e.StartPoint(), points.At(0));
    ExpectSamePoint(e.StartPoint(), points.At(40));
    for (int32_t i = 0; i < points.Count(); i += 7)
        EXPECT_LT(SampledDistance(e, points.At(i)), 5e-3);

    // The second point lies half a unit above the centre (2, 3), where opposite sides of the curve
    // are almost equally near, so a search that settles on the wrong side would show up here.
    for (const Point2D& p : { Point2D(60, 30), Point2D(2, 3.5), Point2D(-50, -5) }) {
        const Point2D q = e.NearestPoint(p);
        EXPECT_NEAR(SampledDistance(e, p), q.DistanceTo(p), 1e-4);
        EXPECT_LT(SampledDistance(e, q), 5e-3);
    }
    // Beyond the arc the nearer end is taken.
    EllArcDef arc(0, 0, 40, 20, 0, 90, 0, 0);
    ExpectSamePoint(arc.EndPoint(), arc.NearestPoint(Point2D(-30, 30)));
    ExpectSamePoint(arc.StartPoint(), arc.NearestPoint(Point2D(30, -30)));
}

TEST(EllipseDefTest, DecomposeIntoJoinedArcs)
{
    struct Case {
        Def* element;
        int32_t n;
        int32_t arcs;
    };
    EllipseDef e(1, 1, 40, 20, 10, 30, 0);
    EllipseDef backwards(1, 1, 40, 20, 10, 30, 1);
    EllArcDef arc(1, 1, 40, 20, 350, 80, 30, 0);
    EllArcDef cw(1, 1, 40, 20, 80, 350, 30, 1);
    // With a count given, two steps make one arc: 20 gives 10, and 6 gives 3. Counts below the
    // minimum are raised first, so 8 on a full ellipse becomes 16 steps and 8 arcs. A count of 0
    // leaves the choice to the element.
    const Case cases[] = {
        { &e, 0, 24 },   // the diameter table's count
        { &e, 8, 8 },    // at least 16 steps
        { &e, 20, 10 },
        { &backwards, 20, 10 },
        { &arc, 2, 2 },  // 2 steps become 4
        { &arc, 3, 2 },  // whole triples only
        { &arc, 0, 12 }, // 7.5 degrees a step over 90
        { &cw, 6, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        DynPtrArray<Def> list(true);
        int32_t index = -1;
        EXPECT_EQ(c.arcs, c.element->Decompose(list, &index, c.n));
        ASSERT_EQ(c.arcs, list.Count());
        // Starting from -1, the index is raised once for each piece inserted, so it ends on the
        // last one.
        EXPECT_EQ(c.arcs - 1, index);
        ExpectSamePoint(c.element->StartPoint(), list.At(0)->StartPoint(), 1e-7);
        ExpectSamePoint(c.element->EndPoint(), list.At(c.arcs - 1)->EndPoint(), 1e-7);
        for (int32_t i = 0; i < c.arcs; ++i) {
            Def* piece = list.At(i);
            EXPECT_EQ(Def::KindArc, piece->kind);
            if (i > 0)
                ExpectSamePoint(list.At(i - 1)->EndPoint(), piece->StartPoint(), 1e-7);
            EXPECT_LT(c.element->NearestPoint(piece->MidPoint()).DistanceTo(piece->MidPoint()),
                      0.2);
            // Each piece runs the way the curve runs.
            Point2D onCurve = piece->MidPoint(), onPiece = piece->MidPoint();
            // Two copies of the mid point are passed because DirectionAt may move its argument.
            // The limit of 10 degrees leaves room for the approximation but catches a piece that
            // runs backwards.
            ExpectAngle(c.element->DirectionAt(onCurve), piece->DirectionAt(onPiece), 10);
        }
    }
    // Pieces go in at the index, raised one by one.
    DynPtrArray<Def> list(true);
    list.InsertAt(new ArcDef(0, 0, 1, 0, 90, 0), -1);
    list.InsertAt(new ArcDef(0, 0, 2, 0, 90, 0), -1);
    int32_t index = 0;
    // The index names the element to insert after, so two pieces starting from 0 go into slots 1
    // and 2 and the index ends at 2. The arc of radius 1 stays in slot 0 and the one of radius 2
    // moves to slot 3.
    EXPECT_EQ(2, arc.Decompose(list, &index, 2));
    EXPECT_EQ(2, index);
    EXPECT_EQ(1, list.At(0)->Radius(Def::QueryOnly));
    EXPECT_EQ(2, list.At(3)->Radius(Def::QueryOnly));
}

TEST(EllipseDefTest, SignedAreaSplitMirrorAndReverse)
{
    const double area = MathPi * 40 * 20;
    // Area is negative for anticlockwise travel and positive for clockwise, so code that sums a
    // contour has to keep the directions consistent.
    EXPECT_NEAR(-area, EllipseDef(3, 3, 40, 20, 0, 30, 0).SignedArea(), 1e-9);
    EXPECT_NEAR(area, EllipseDef(3, 3, 40, 20, 0, 30, 1).SignedArea(), 1e-9);
    // Two halves of a closed contour add up to the whole.
    EllArcDef upper(3, 3, 40, 20, 0, 180, 30, 0), lower(3, 3, 40, 20, 180, 0, 30, 0);
    EXPECT_NEAR(-area, upper.SignedArea() + lower.SignedArea(), 1e-6);

    EllArcDef arc(0, 0, 40, 20, 350, 80, 0, 0);
    DynPtrArray<Def> pieces(true);
    EXPECT_EQ(1, arc.SplitEqual(3, pieces));
    ASSERT_EQ(3, pieces.Count());
    // From 350 to 80 is 90 degrees through 0, so each third covers 30, and the first piece itself
    // crosses 0, from 350 to 20.
    const double expected[3][2] = { { 350, 20 }, { 20, 50 }, { 50, 80 } };
    for (int32_t i = 0; i < 3; ++i) {
        auto* p = static_cast<EllArcDef*>(pieces.At(i));
        ExpectAngle(expected[i][0], p->startAngle);
        ExpectAngle(expected[i][1], p->endAngle);
    }

    // Mirroring keeps the curve's image and, like the other kinds, reverses it.
    EllArcDef m(5, 0, 40, 20, 0, 90, 20, 0);
    const Point2D s = m.StartPoint(), e = m.EndPoint();
    // A mirror about x = 1 takes x to 2 - x. The start then lies at the image of the old end, and
    // Reverse puts it back at the image of the old start.
    m.MirrorX(1);
    ExpectAt(m.StartPoint(), 2 - e.X(), e.Y());
    ExpectAt(m.EndPoint(), 2 - s.X(), s.Y());
    m.Reverse();
    ExpectAt(m.StartPoint(), 2 - s.X(), s.Y());
}
