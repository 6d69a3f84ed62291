/*
 * Checks the turns, transforms and builders of Pattern3D by comparing the geometry they leave in a
 * model with hand-worked coordinates. Small helpers first fill a model, ring or island with known
 * points; a test then makes one builder call and reads back faces, primitives or end markers, by
 * index or as a bounding box. Since the readers take items by position, the order in which a
 * builder adds them is part of what is tested. Cases in a loop get a fresh model each, while the
 * models named none gather several calls that must add nothing.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "core/DynArray.h"
#include "database/CutoutInfo.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Def3D.h"

namespace {

bool Close(const Point3D& a, const Point3D& b, double t = 1e-9)
{
    return a.IsNear(b, t);
}

// One face, one line and a marker in each marker list, all on the X axis.
void FillAxisModel(Pattern3D& m)
{
    // The points read back later have x = 1, 3, 4 and 5, one for each kind of item, so a failing
    // index tells which kind was left behind.
    m.AddTriangle(Point3D(1, 0, 0), Point3D(2, 0, 0), Point3D(2, 1, 0), 0);
    m.AddLine(Point3D(1, 0, 0), Point3D(3, 0, 0), 63, 1);
    m.AddEndMarker(new CADEndInfo3D(0, Point3D(4, 0, 0), Point3D(1, 0, 0)));
    m.InnerEndMarkers().InsertAt(new CADEndInfo3D(1, Point3D(5, 0, 0), Point3D(1, 0, 0)), -1);
}

// Where the four test points of FillAxisModel are now.
void AxisPoints(const Pattern3D& m, Point3D out[4])
{
    // The order must match the original points in ExpectMovedAs. The cast of primitive 0 to Line3D
    // holds only while the line is the first primitive of the model.
    out[0] = m.Faces().Items()[0]->GetCorner(0);
    out[1] = static_cast<Line3D*>(m.Primitives().At(0))->GetEnd();
    out[2] = m.EndMarkers().Items()[0]->GetPosition();
    out[3] = const_cast<Pattern3D&>(m).InnerEndMarkers().Items()[0]->GetPosition();
}

// Turns the starting coordinates again with Point3D::RotateAbout and compares. The model must
// therefore come from FillAxisModel and have been turned just once; a second turn would need its
// own expected points.
void ExpectMovedAs(const Pattern3D& m, const Point3D* pivot, double ax, double ay, double az,
                   bool zyx, const char* what)
{
    const Point3D original[4] = {Point3D(1, 0, 0), Point3D(3, 0, 0), Point3D(4, 0, 0),
                                 Point3D(5, 0, 0)};
    Point3D now[4];
    AxisPoints(m, now);
    for (int32_t i = 0; i < 4; ++i) {
        Point3D expected = original[i];
        expected.RotateAbout(pivot, ax, ay, az, zyx);
        EXPECT_TRUE(Close(now[i], expected)) << what << " point " << i;
    }
}

// Adds n + 1 points: i % n makes the last one repeat the first exactly, so the ring is closed.
// With n = 8 and r = 10, points 0 and 8 are both (10, 0, z).
void FillRing(Point3DArray& points, int32_t n, double r, double z)
{
    for (int32_t i = 0; i <= n; ++i) {
        double a = 2 * 3.14159265358979323846 * (i % n) / n;
        points.InsertAt(new Point3D(r * std::cos(a), r * std::sin(a), z), -1);
    }
}

// Puts the elements, in the order given, into one section of an outer island. The island is
// allocated here and handed to the caller, who must pass it on to a list.
Island* IslandOf(std::initializer_list<Def*> elements)
{
    Island* island = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    for (Def* d : elements)
        s->InsertElement(d);
    island->InsertSection(s);
    return island;
}

// The box starts inside out so that the first primitive sets both corners. With no primitives it
// stays inside out, so callers check the primitive count first.
void PrimitiveBox(const Pattern3D& m, Point3D& lo, Point3D& hi)
{
    lo.Set(1e300, 1e300, 1e300);
    hi.Set(-1e300, -1e300, -1e300);
    m.Primitives().ExtendBounds(lo, hi, nullptr);
}

} // namespace

TEST(Pattern3DBuilders, WholeModelTurnsMoveEveryKindOfItem)
{
    Point3D pivot(1, 1, 0);
    Pattern3D plain;
    FillAxisModel(plain);
    plain.RotateXYZ(90, 90, 0, pivot, 0);
    ExpectMovedAs(plain, &pivot, 90, 90, 0, false, "X then Y");

    // Stepwise turns Z, then Y, then X: another place for the same angles.
    Pattern3D stepwise;
    FillAxisModel(stepwise);
    stepwise.RotateXYZ(90, 90, 0, pivot, 1);
    ExpectMovedAs(stepwise, &pivot, 90, 90, 0, true, "Z, Y, X");
    // Guards against both orders giving the same result, which the two checks above could not
    // show. Corner 0 lies one unit from the pivot along Y: turning X first swings that offset onto
    // Z and then Y onto X, while turning Y first leaves it alone and X then puts it on Z.
    EXPECT_FALSE(Close(stepwise.Faces().At(0)->GetCorner(0), plain.Faces().At(0)->GetCorner(0)));

    Pattern3D still;
    FillAxisModel(still);
    still.RotateXYZ(0, 0, 0, pivot, 1);
    // The pivot can be null here because turns of zero move nothing, whatever the centre.
    ExpectMovedAs(still, nullptr, 0, 0, 0, false, "no turn");

    // By a matrix's angles: about X by the first, Z by the third, Y by the second.
    Matrix3D m(Point3D(0.36, 0.48, -0.8), Point3D(-0.8, 0.6, 0), Point3D(0.48, 0.64, 0.6));
    // The three vectors of m have unit length and are square to each other, so m is a pure
    // rotation, and one with no zero angle to hide a wrong order.
    double first = 0, second = 0, third = 0;
    m.GetEulerAngles(first, second, third);
    Pattern3D byMatrix;
    FillAxisModel(byMatrix);
    byMatrix.RotateByMatrixAngles(m, pivot);
    // The order X, Z, Y is neither of the two that the zyx flag chooses between, so the expected
    // point is turned by three calls of one axis each.
    Point3D expected(3, 0, 0);
    expected.RotateAbout(&pivot, first, 0, 0);
    expected.RotateAbout(&pivot, 0, 0, third);
    expected.RotateAbout(&pivot, 0, second, 0);
    EXPECT_TRUE(Close(static_cast<Line3D*>(byMatrix.Primitives().At(0))->GetEnd(), expected));
}

TEST(Pattern3DBuilders, TransformsAboutAPoint)
{
    // Doubling about a point p gives p + 2(x - p). About x = 2 that is 2x - 2, which takes 1, 3, 4
    // and 5 to 0, 4, 6 and 8; without a point the values simply double.
    Matrix3D twice(Point3D(2, 0, 0), Point3D(0, 2, 0), Point3D(0, 0, 2));
    struct Case { bool withPoint; double x[4]; };
    const Case cases[] = {
        {false, {2, 6, 8, 10}},
        {true, {0, 4, 6, 8}},  // about (2, 0, 0)
    };
    for (const Case& c : cases) {
        Pattern3D model;
        FillAxisModel(model);
        Point3D about(2, 0, 0);
        model.TransformAbout(twice, c.withPoint ? &about : nullptr);
        Point3D now[4];
        AxisPoints(model, now);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_TRUE(Close(now[i], Point3D(c.x[i], 0, 0))) << c.withPoint << " " << i;
        // A direction takes the matrix but not the point, so it is (2, 0, 0) in both cases. It
        // also keeps the doubled length instead of being made a unit vector.
        EXPECT_TRUE(Close(model.EndMarkers().At(0)->GetDirection(), Point3D(2, 0, 0)));
    }

    // A 4x4 transform: a turn about Z through the point, then a shift.
    AffineTransform3D t;
    // The upper left part maps (x, y) to (-y, x), and column 3 holds the shift. The line's end (3,
    // 0, 0) is 2 along X from the point (1, 0, 0); it turns to 2 along Y and rises by 7, giving
    // (1, 2, 7).
    t.m[0][0] = 0; t.m[0][1] = -1;
    t.m[1][0] = 1; t.m[1][1] = 0;
    t.m[2][3] = 7;
    Pattern3D model;
    FillAxisModel(model);
    Point3D about(1, 0, 0);
    model.TransformAbout4x4(t, &about);
    Point3D now[4];
    AxisPoints(model, now);
    EXPECT_TRUE(Close(now[0], Point3D(1, 0, 7)));
    EXPECT_TRUE(Close(now[1], Point3D(1, 2, 7)));
    EXPECT_TRUE(Close(now[3], Point3D(1, 4, 7)));
}

// Covers a circle, a square and arcs, with a null entry and an island without sections between
// them. Those two add neither points nor an end, so five entries give three ends.
TEST(Pattern3DBuilders, IslandsBecomePointLists)
{
    DynPtrArray<Island> islands(true);
    islands.InsertAt(IslandOf({new CircleDef(0, 0, 10, 0, 0)}), -1);
    islands.InsertAt(nullptr, -1);
    islands.InsertAt(new Island(Island::Outer), -1);
    islands.InsertAt(IslandOf({new LineDef(0, 0, 10, 0, 0), new LineDef(10, 0, 10, 10, 0),
                               new LineDef(10, 10, 0, 10, 0), new LineDef(0, 10, 0, 0, 0)}),
                     -1);
    // Clockwise quarter from 90 down to 0, and an arc of radius 0.
    islands.InsertAt(IslandOf({new ArcDef(0, 0, 10, 90, 0, 1), new ArcDef(5, 5, 0, 0, 90, 0)}), -1);
    Point3DArray points;
    DynArray<int32_t> ends;
    Pattern3D m;
    // The call returns the very list it was given, not a copy.
    EXPECT_EQ(&islands, &m.IslandsToPoints(islands, 3, 36, points, ends));

    ASSERT_EQ(3, ends.Count());
    EXPECT_EQ(37, ends.At(0));  // the start, then 36 points from the start round
    EXPECT_EQ(41, ends.At(1));
    // Ends are running totals, each one past its island's last point. The quarter arc takes a
    // fourth of the 36 steps, so it adds its start and 9 points; the arc of radius 0 adds a single
    // point at its centre, making 52.
    EXPECT_EQ(41 + 1 + 9 + 1, ends.At(2));
    ASSERT_EQ(52, points.Count());
    EXPECT_TRUE(Close(*points.At(0), Point3D(10, 0, 3)));
    EXPECT_TRUE(Close(*points.At(1), Point3D(10, 0, 3)));
    // Points 0 and 1 are both the start, so point 10 is nine steps of 10 degrees past it, at 90
    // degrees.
    EXPECT_TRUE(Close(*points.At(10), Point3D(0, 10, 3), 1e-9));
    EXPECT_TRUE(Close(*points.At(38), Point3D(10, 0, 3)));
    // The clockwise arc runs from 90 towards 0.
    EXPECT_TRUE(Close(*points.At(42), Point3D(0, 10, 3), 1e-9));
    EXPECT_LT(points.At(43)->y, 10.0);
    EXPECT_GT(points.At(43)->x, 0.0);
    EXPECT_TRUE(Close(*points.At(51), Point3D(5, 5, 3), 1e-9));
}

TEST(Pattern3DBuilders, CutoutOutlineLinesAndArcsAtThePoint)
{
    // A slot: line 10 at 0, a half circle of radius 5 from 270 to 90, line 10 at 180.
    CutoutInfo slot(u"slot");
    const struct { int32_t kind; double size, start, end; } parts[] = {
        {CutoutSegment::KindLine, 10, 0, 0},
        {CutoutSegment::KindArc, 5, 270, 90},
        {CutoutSegment::KindLine, 10, 180, 180},
    };
    for (const auto& p : parts) {
        slot.InsertSegment(p.kind, -1);
        CutoutSegment* s = slot.segments.Last();
        s->size = p.size;
        s->startAngle = p.start;
        s->endAngle = p.end;
    }
    // The outline is built only after the sizes and angles of the segments are filled in, as it is
    // worked out from them.
    slot.BuildOutline();

    // Before placing, the slot spans x 0 to 15 and y 0 to 10: the line ends at (10, 0) and the
    // half circle about (10, 5) bulges to x = 15. A turn of 90 maps that to x -10 to 0 and y 0 to
    // 15; the mirror negates x. The point (100, 50, 7) is then added.
    struct Case { double az; int32_t mirror; Point3D lo, hi; };
    const Case cases[] = {
        {0, 0, Point3D(100, 50, 7), Point3D(115, 60, 7)},
        {90, 0, Point3D(90, 50, 7), Point3D(100, 65, 7)},
        {0, 1, Point3D(85, 50, 7), Point3D(100, 60, 7)},
    };
    for (const Case& c : cases) {
        Pattern3D m;
        m.AddCutoutOutline(&slot, Point3D(100, 50, 7), 0, 0, c.az, c.mirror, 3, 16);
        // One primitive a segment: the half circle stays a single arc and is not split into lines.
        ASSERT_EQ(3, m.Primitives().Count()) << c.az;
        int32_t arcs = 0;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(3, m.Primitives().At(i)->GetStyle());
            EXPECT_EQ(63, m.Primitives().At(i)->GetViewMask());
            arcs += m.Primitives().At(i)->GetKind() == Def3D::KindArc ? 1 : 0;
        }
        EXPECT_EQ(1, arcs);
        Point3D lo, hi;
        PrimitiveBox(m, lo, hi);
        EXPECT_TRUE(Close(lo, c.lo, 1e-6)) << c.az << " " << c.mirror;
        EXPECT_TRUE(Close(hi, c.hi, 1e-6)) << c.az << " " << c.mirror;
    }
    Pattern3D none;
    none.AddCutoutOutline(nullptr, Point3D(), 0, 0, 0, 0, 3, 16);
    CutoutInfo empty(u"empty");
    none.AddCutoutOutline(&empty, Point3D(), 0, 0, 0, 0, 3, 16);
    EXPECT_EQ(0, none.Primitives().Count());
}

TEST(Pattern3DBuilders, CircleMarkersWithCrossLines)
{
    Point3D c(10, 20, 30);
    Pattern3D none;
    // A radius of 0 draws nothing, not even the cross lines that -1 would otherwise ask for.
    none.AddCircleMarker(c, 0, 8, 0, nullptr, 0, -1);
    EXPECT_EQ(0, none.Primitives().Count());

    // The last argument sets how far the cross lines reach from the centre: 0 leaves them out, a
    // negative value uses the radius 5, and a positive one is the reach itself, here 12.
    struct Case { double e; int32_t count; double reach; };
    const Case cases[] = {{0, 1, 0}, {-1, 3, 5}, {12, 3, 12}};
    for (const Case& k : cases) {
        Pattern3D m;
        m.AddCircleMarker(c, 5, 8, 0, nullptr, 0, k.e);
        ASSERT_EQ(k.count, m.Primitives().Count());
        // The circle is added after its cross lines, so it is the last primitive whether or not
        // there are any.
        Def3D* circle = m.Primitives().At(k.count - 1);
        EXPECT_EQ(Def3D::KindArc, circle->GetKind());
        EXPECT_EQ(8, circle->GetStyle());
        for (int32_t i = 0; i + 1 < k.count; ++i) {
            Line3D* line = static_cast<Line3D*>(m.Primitives().At(i));
            EXPECT_EQ(127, line->GetViewMask());
            EXPECT_NEAR(k.reach, line->GetStart().DistanceTo(c), 0.01) << k.e;
            EXPECT_NEAR(k.reach, line->GetEnd().DistanceTo(c), 0.01) << k.e;
        }
    }

    // Turned about X by 90 the circle stands in the plane y = 20; a
    // transform then moves it.
    AffineTransform3D shift;
    shift.m[0][3] = 5;
    Pattern3D turned;
    turned.AddCircleMarker(c, 5, 8, 0, &shift, 90, -1);
    ASSERT_EQ(3, turned.Primitives().Count());
    Point3D lo, hi;
    PrimitiveBox(turned, lo, hi);
    EXPECT_NEAR(20, lo.y, 1e-9);
    EXPECT_NEAR(20, hi.y, 1e-9);
    // The centre x of 10 is shifted by 5 to 15, and the radius 5 then gives 10 to 20.
    EXPECT_NEAR(10, lo.x, 1e-4);
    EXPECT_NEAR(20, hi.x, 1e-9);
}

TEST(Pattern3DBuilders, LinksMarksAndRectangles)
{
    DuctEnd a(8, 0), b(8, 1);
    FillRing(a.Points, 8, 10, 0);
    FillRing(b.Points, 8, 10, 100);
    // FillRing writes only the points, so the centre has to be moved to the ring's height
    // separately.
    b.Centre.Set(0, 0, 100);

    Pattern3D solid;
    solid.AddEndPointLink(&a, &b, 0, 0, 5, 5, 1);
    ASSERT_EQ(1, solid.Primitives().Count());
    Line3D* line = static_cast<Line3D*>(solid.Primitives().At(0));
    // The link stands 0.02 outside the ring of radius 10, and the two lengths of 5 carry it past
    // the ends, from z = -5 to 105.
    EXPECT_TRUE(Close(line->GetStart(), Point3D(10.02, 0, -5)));
    EXPECT_TRUE(Close(line->GetEnd(), Point3D(10.02, 0, 105)));
    EXPECT_EQ(32768, line->GetStyle());
    EXPECT_EQ(127, line->GetViewMask());

    Pattern3D dashed;
    dashed.AddEndPointLink(&a, &b, 0, 0, 0, 0, 0);
    // Eleven dashes and the ten gaps between them cut the length 100 into 21 equal pieces, so the
    // first dash ends at 100 / 21 and the last exactly at the far ring.
    ASSERT_EQ(11, dashed.Primitives().Count());
    EXPECT_TRUE(Close(static_cast<Line3D*>(dashed.Primitives().At(10))->GetEnd(),
                      Point3D(10.02, 0, 100)));
    EXPECT_NEAR(100.0 / 21, static_cast<Line3D*>(dashed.Primitives().At(0))->GetEnd().z, 1e-9);

    Pattern3D none;
    // An index equal to the count, a negative index and a missing end each add nothing.
    none.AddEndPointLink(&a, &b, a.Count(), 0, 0, 0, 1);
    none.AddEndPointLink(&a, &b, -1, 0, 0, 0, 1);
    none.AddEndPointLink(&a, nullptr, 0, 0, 0, 0, 1);
    EXPECT_EQ(0, none.Primitives().Count());

    // The mark line goes on the target; 0.4 x the smallest size each way.
    Pattern3D caller, target;
    // The smallest size is 10, so the line reaches 4 each way from the point; at 90 degrees it
    // runs along Y, from 2 - 4 = -2 to 2 + 4 = 6. A null target is ignored.
    Pattern3D::AddMarkLine(&target, Point3D(1, 2, 3), 10, 20, 30, 90);
    Pattern3D::AddMarkLine(nullptr, Point3D(), 10, 20, 30, 90);
    EXPECT_EQ(0, caller.Primitives().Count());
    ASSERT_EQ(1, target.Primitives().Count());
    Line3D* mark = static_cast<Line3D*>(target.Primitives().At(0));
    EXPECT_TRUE(Close(mark->GetStart(), Point3D(1, -2, 3)));
    EXPECT_TRUE(Close(mark->GetEnd(), Point3D(1, 6, 3)));

    Pattern3D rect;
    // The point is the centre: 4 is the extent along Y and 10 along X, giving x 0 to 10 and y 3 to
    // 7. Each side starts where the one before it ended, and the last returns to the first corner.
    rect.AddRectangleOutline(Point3D(5, 5, 1), 4, 10, 2, 9);
    ASSERT_EQ(4, rect.Primitives().Count());
    const Point3D corners[4] = {Point3D(0, 3, 1), Point3D(0, 7, 1), Point3D(10, 7, 1),
                                Point3D(10, 3, 1)};
    for (int32_t i = 0; i < 4; ++i) {
        Line3D* side = static_cast<Line3D*>(rect.Primitives().At(i));
        EXPECT_TRUE(Close(side->GetStart(), corners[i]));
        EXPECT_TRUE(Close(side->GetEnd(), corners[(i + 1) % 4]));
        EXPECT_EQ(9, side->GetViewMask());
    }
}

namespace {

// Box of the faces' corners.
void StubTestBox(const Pattern3D& m, Point3D& min, Point3D& max)
{
    // Like PrimitiveBox, this leaves the box inside out for a model without faces.
    min = Point3D(1e9, 1e9, 1e9);
    max = Point3D(-1e9, -1e9, -1e9);
    for (int32_t i = 0; i < m.Faces().Count(); ++i)
        for (int32_t c = 0; c < 4; ++c) {
            Point3D p = m.Faces().Items()[i]->GetCorner(c);
            min = Point3D(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
            max = Point3D(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
        }
}

// A square plate of faces across Y at y.
void StubTestPlate(Pattern3D& m, double y)
{
    // The plate is 1000 wide, far more than the stub's diameter of 100, so the whole stub meets it
    // rather than passing its edge.
    m.AddQuad(Point3D(-500, y, -500), Point3D(500, y, -500), Point3D(500, y, 500),
              Point3D(-500, y, 500), 15);
}

} // namespace

TEST(Pattern3DBuilders, RoundStubsRunToTheFarCoordinateOrTheCut)
{
    // Up Y to 500, capped at the stub point: 16 cap triangles and 16 quads.
    Pattern3D open;
    open.AddRoundStub(Point3D(0, 0, 0), 100, 0, 0, 0, 1, 16, 1, 0, nullptr, nullptr, 500, 0);
    Point3D min, max;
    StubTestBox(open, min, max);
    EXPECT_NEAR(500, max.y, 1e-6);
    EXPECT_NEAR(0, min.y, 1e-6);
    EXPECT_NEAR(50, max.x, 1e-6);
    EXPECT_NEAR(-50, min.z, 1e-6);
    EXPECT_EQ(32, open.Faces().Count());

    // The far coordinate replaces one coordinate of P before the turn.
    Pattern3D alongZ;
    alongZ.AddRoundStub(Point3D(7, 3, 40), 100, 0, 0, 0, 2, 16, 0, 0, nullptr, nullptr, 500, 0);
    StubTestBox(alongZ, min, max);
    // The far value 500 plus the radius 50.
    EXPECT_NEAR(550, max.z, 1e-6);

    // Cut against a plate at y = 200: the stub ends on the plate; faces go
    // to the target model, the cap to this one.
    Pattern3D plate, target, capped;
    StubTestPlate(plate, 200);
    // The stub could run to 500 but stops at the plate, at 200. Separate counts for the two models
    // show that skin and cap are not mixed up.
    capped.AddRoundStub(Point3D(0, 0, 0), 100, 0, 0, 0, 1, 16, 1, 0, &plate, &target, 500, 1);
    EXPECT_EQ(16, capped.Faces().Count());
    ASSERT_EQ(16, target.Faces().Count());
    StubTestBox(target, min, max);
    EXPECT_NEAR(200, max.y, 1e-6);
    EXPECT_NEAR(0, min.y, 1e-6);

    // A plate beyond the far end is never met: no skin.
    Pattern3D beyond, missed;
    // The plate at 800 lies past the far coordinate 500. With the cut asked for, the stub is then
    // left out instead of being drawn to its full length.
    StubTestPlate(beyond, 800);
    missed.AddRoundStub(Point3D(0, 0, 0), 100, 0, 0, 0, 1, 16, 0, 0, &beyond, nullptr, 500, 1);
    EXPECT_EQ(0, missed.Faces().Count());

    // No diameter, no stub.
    Pattern3D none;
    none.AddRoundStub(Point3D(0, 0, 0), 0, 0, 0, 0, 1, 16, 1, 0, nullptr, nullptr, 500, 0);
    EXPECT_EQ(0, none.Faces().Count());
}

TEST(Pattern3DBuilders, RoundEndStubsCarryTheirTurnedMarker)
{
    // Declared before the models that point to it, so it outlives them.
    Pattern owner;
    for (int32_t reverse = 0; reverse <= 1; ++reverse) {
        Pattern3D m(&owner);
        StubTestPlate(m, -300);
        // The plate is in the same model as the stub, which is cut against the model's own faces,
        // so the plate's faces must be taken off the count.
        const int32_t before = m.Faces().Count();
        // Turned 180 degrees about Z the stub runs down Y onto the plate.
        m.AddRoundEndStub(Point3D(0, 0, 0), 100, 0, 0, 180, 1, 16, 0, 0, 2, 500, reverse, 0);
        EXPECT_EQ(before + 16, m.Faces().Count());
        // The end was given as 2 and its marker is found under 1; below, end 1 is found under 0.
        CADEndInfo3D* marker = m.FindEndMarkerByNumber(1);
        ASSERT_NE(nullptr, marker);
        // The marker faces +Y before the turn; reversed turns give the same
        // half turn about Z here, so both face -Y.
        EXPECT_LT(marker->GetDirection().y, 0) << reverse;
    }

    // A quarter turn shows the sign of the reverse flag.
    Pattern3D quarter(&owner), back(&owner);
    // These stubs point along X and never meet the plate, yet the marker must still be added. A
    // turn of 90 about Z takes +Y to -X, and the reversed turn of -90 takes it to +X, which the
    // half turn above could not tell apart.
    StubTestPlate(quarter, 2000);
    StubTestPlate(back, 2000);
    quarter.AddRoundEndStub(Point3D(0, 0, 0), 100, 0, 0, 90, 1, 16, 0, 0, 1, 500, 0, 0);
    back.AddRoundEndStub(Point3D(0, 0, 0), 100, 0, 0, 90, 1, 16, 0, 0, 1, 500, 1, 0);
    ASSERT_NE(nullptr, quarter.FindEndMarkerByNumber(0));
    ASSERT_NE(nullptr, back.FindEndMarkerByNumber(0));
    EXPECT_LT(quarter.FindEndMarkerByNumber(0)->GetDirection().x, 0);
    EXPECT_GT(back.FindEndMarkerByNumber(0)->GetDirection().x, 0);
}
