/*
 * Checks the geometry a Pattern3D produces: numbered triangles, boxes, fans, skins between
 * outlines, cylinders, lines, arcs, and rows, rings and grids of circles. The tests share no
 * state; each builds its own models from simple coordinates, calls an Add method and reads the
 * result back through Faces() or Primitives(). Expected values are hand-worked counts, edge bits,
 * normals, areas and positions. Because faces and primitives are fetched by index, the order in
 * which a method adds them is part of what is being tested.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <limits>

#include "core/DynArray.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/ModelChecks.h"

namespace {

const double kDeg = 3.14159265358979323846 / 180.0;

// The default tolerance absorbs the rounding left by sines and cosines; it is far too small to
// hide a misplaced point.
bool Close(const Point3D& a, const Point3D& b, double t = 1e-9)
{
    return a.IsNear(b, t);
}

Point3D NormalOf(const Facet3D& f)
{
    Point3D n;
    f.GetNormal(n);
    return n;
}

// A ring of n + 1 points (the last repeats the first) of radius r at height z.
void FillRing(Point3DArray& points, int32_t n, double r, double z, double tilt = 0)
{
    // Taking i % n computes the closing point from angle 0 again, so it equals the first exactly
    // instead of differing by the rounding of cos(360°). The tilt raises the point at 0° and
    // lowers the one at 180° by the same amount, leaving the ring flat but no longer level.
    for (int32_t i = 0; i <= n; ++i) {
        double a = 360.0 * (i % n) / n * kDeg;
        points.InsertAt(new Point3D(r * std::cos(a), r * std::sin(a), z + tilt * std::cos(a)), -1);
    }
}

// Checks the kind before the cast, so an index holding another sort of primitive gives null rather
// than a wrongly typed pointer.
Line3D* LineAt(const Pattern3D& m, int32_t i)
{
    Def3D* d = m.Primitives().At(i);
    return d && d->GetKind() == Def3D::KindLine ? static_cast<Line3D*>(d) : nullptr;
}

} // namespace

// Three calls starting at 40 use up 40, 41 and 42. The middle one makes no face, so the two stored
// faces carry 40 and 42 and the counter ends at 43. A caller can't assume that face numbers are
// consecutive.
TEST(Pattern3DFaces, TaggedTrianglesNumberEveryCall)
{
    Pattern3D m;
    m.SetFaceNumber(40);
    EXPECT_TRUE(m.AddTriangleTagged(Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(0, 10, 0), 1, 7));
    // Rejected (two corners within 0.001) and still counted.
    EXPECT_FALSE(m.AddTriangleTagged(Point3D(0, 0, 0), Point3D(0.0005, 0.0005, 0.0005),
                                     Point3D(0, 10, 0), 1, 7));
    // Corners 0.002 apart are far enough to be accepted, while the rejected pair above is only
    // about 0.00087 apart.
    EXPECT_TRUE(m.AddTriangleTagged(Point3D(0, 0, 0), Point3D(0.002, 0, 0), Point3D(0, 10, 0), 1, 7));
    EXPECT_EQ(43, m.GetFaceNumber());
    ASSERT_EQ(2, m.Faces().Count());
    EXPECT_EQ(40u, m.Faces().At(0)->GetAttribute());
    EXPECT_EQ(42u, m.Faces().At(1)->GetAttribute());
    EXPECT_EQ(7, m.Faces().At(1)->GetTag());
}

TEST(Pattern3DFaces, CreaseEdgesFollowTheFoldAngle)
{
    // Triangle 0-1-2 in the XY plane; point 3 lies across edge 0-1 folded by
    // the case's angle, point 4 across edge 1-2 in the plane.
    struct Case { double fold; int32_t nij, njk, nki; int32_t expected; };
    // The 1.0 and 0.9 rows bracket the limit: one degree draws the edge, slightly less does not. A
    // neighbour of -1 means none and draws nothing, 99 lies outside the five points and is
    // ignored, and a fold of -30 counts like +30. Point 4 lies in the plane, so edge 1-2 adds no
    // bit.
    const Case cases[] = {
        {1.0, 3, -1, -1, 1},  {0.9, 3, -1, -1, 0},  {30, 3, 4, -1, 1},
        {30, -1, -1, -1, 0},  {30, 3, 4, 99, 1},    {-30, 3, -1, -1, 1},
    };
    for (const Case& c : cases) {
        Point3DArray pts;
        pts.InsertAt(new Point3D(0, 0, 0), -1);
        pts.InsertAt(new Point3D(10, 0, 0), -1);
        pts.InsertAt(new Point3D(0, 10, 0), -1);
        // A fold of 0 would put this point in the triangle's plane at y = -10. At 1 degree it is
        // at about y = -9.998, z = 0.175.
        pts.InsertAt(new Point3D(5, -10 * std::cos(c.fold * kDeg), 10 * std::sin(c.fold * kDeg)), -1);
        pts.InsertAt(new Point3D(10, 10, 0), -1);
        EXPECT_EQ(c.expected, Pattern3D::TriangleCreaseEdges(pts, 0, 1, 2, c.nij, c.njk, c.nki))
            << "fold " << c.fold;
    }
    // A neighbour without a normal draws no crease; a bad corner index gives 0.
    Point3DArray flat;
    // The fourth point lies on the line through points 0 and 1, so the neighbouring triangle has
    // no area and hence no normal.
    for (Point3D p : {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(0, 10, 0), Point3D(20, 0, 0)})
        flat.InsertAt(new Point3D(p), -1);
    EXPECT_EQ(0, Pattern3D::TriangleCreaseEdges(flat, 0, 1, 2, 3, -1, -1));
    EXPECT_EQ(0, Pattern3D::TriangleCreaseEdges(flat, 0, 1, 7, 3, -1, -1));
}

TEST(Pattern3DFaces, BoxFacesCornersAndOutlineEdges)
{
    // p is the top, counter-clockwise from above. q is the bottom, listed so that Q1 lies under
    // P2, Q2 under P1, Q3 under P4 and Q4 under P3. The corner expectations below depend on this
    // crossed order.
    Point3D p[4] = {Point3D(0, 0, 10), Point3D(10, 0, 10), Point3D(10, 10, 10), Point3D(0, 10, 10)};
    Point3D q[4] = {Point3D(10, 0, 0), Point3D(0, 0, 0), Point3D(0, 10, 0), Point3D(10, 10, 0)};
    struct Case { int32_t face; int32_t outline; int32_t winding; uint32_t edges; int32_t firstCorner; };
    // Both face and outline are bit masks. An outline bit for a neighbouring face draws only the
    // edge shared with it, so 8 | 32 on face 1 gives 0x1 + 0x4 = 5. Reversing the winding also
    // changes which corner comes first, so the edge bits have to move with it.
    const Case cases[] = {
        {1, 0, 0, 0, 3},        // P4 first
        {1, 1, 0, 15, 3},       // its own flag draws all
        {1, 8 | 32, 0, 5, 3},   // 8 -> 0x1, 32 -> 0x4
        {1, 8, 1, 4, 0},        // wound the other way: P1 first, 0x1 and 0x4 exchanged
        {4, 1 | 2, 0, 0xA, 6},  // Q3 first
        {32, 1, 0, 1, 6},
        {32, 1, 1, 4, 3},       // P4 first
    };
    for (const Case& c : cases) {
        Pattern3D m;
        m.AddBoxFaces(p, q, c.outline, c.face, c.winding);
        ASSERT_EQ(1, m.Faces().Count());
        Facet3D* f = m.Faces().At(0);
        // firstCorner counts through both arrays: 0 to 3 pick P1 to P4, and 4 to 7 pick Q1 to Q4,
        // so 6 is Q3.
        Point3D first = c.firstCorner < 4 ? p[c.firstCorner] : q[c.firstCorner - 4];
        EXPECT_EQ(c.edges, f->GetEdges1()) << "face " << c.face << " outline " << c.outline;
        EXPECT_TRUE(Close(f->GetCorner(0), first)) << "face " << c.face;
    }
    Pattern3D two;
    two.AddBoxFaces(p, q, 0, 1 | 2, 0);
    // Two bits in the face mask add two faces in one call.
    EXPECT_EQ(2, two.Faces().Count());
}

TEST(Pattern3DFaces, BoxBelowIsClosedAndFacesOutward)
{
    // The faces must point outward for either winding value, although the corners are passed in
    // the same order both times.
    for (int32_t winding : {0, 1}) {
        Pattern3D m;
        Point3D a(0, 0, 5), b(10, 0, 5), c(10, 20, 5), d(0, 20, 5);
        m.AddBoxBelow(a, b, c, d, 5, 63, 63, 0, winding);
        ASSERT_EQ(6, m.Faces().Count());
        // The top is at z = 5 and the box is 5 deep, so its middle is at 2.5.
        Point3D mid(5, 10, 2.5);
        double area = 0;
        for (int32_t i = 0; i < 6; ++i) {
            Facet3D* f = m.Faces().At(i);
            Point3D fc;
            f->Centre(fc);
            // A step of one unit along the normal must lead away from the middle of the box. The
            // nearest faces are 2.5 away, so an inward normal would shorten the distance to 1.5
            // and fail.
            EXPECT_GT(fc.Plus(NormalOf(*f)).DistanceTo(mid), fc.DistanceTo(mid)) << i;
            area += f->Area();
        }
        // The sides are 10 x 20, 10 x 5 and 20 x 5, each occurring twice, for a total of 700.
        EXPECT_NEAR(2 * (200 + 50 + 100), area, 1e-9);
        ModelCheckInput in;
        in.closed = true;
        ModelCheckResult r;
        CheckModel(m, in, r);
        // No open edges means the six faces meet along shared edges and leave no gap.
        EXPECT_EQ(0, r.openEdges);
    }

    // A sub-group the caller has open stays open with its earlier faces.
    Pattern3D g;
    g.BeginGroup();
    g.AddTriangle(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0, 1, 0), 0);
    g.AddBoxBelow(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0), 1, 0,
                  63, 0, 0);
    EXPECT_TRUE(g.IsGroupOpen());
    // One triangle from before the call plus the six box faces.
    EXPECT_EQ(7, g.GroupFaces().Count());
}

TEST(Pattern3DFaces, FansOverCurves)
{
    Circle3D circle(Point3D(0, 0, 0), 10, 0, 63, 8, 1);
    Point3D up(0, 0, 1), down(0, 0, -1);
    struct Case {
        int32_t edgeMode, allSecond, noEdges; const Point3D* view;
        int32_t faces; uint32_t firstEdges, middleEdges, lastEdges, edges2;
    };
    // In edgeMode, bit 1 adds edge bit 1 to the first face and bit 4 adds edge bit 4 to the last,
    // so mode 5 gives 2|1 = 3 and 2|4 = 6 while the middle faces keep 2. noEdges overrides this
    // and clears both edge sets. A view direction opposite to the fan's normal suppresses the
    // faces altogether; a null one skips that test.
    const Case cases[] = {
        {0, 0, 0, nullptr, 8, 2, 2, 2, 2},
        {5, 0, 0, nullptr, 8, 3, 2, 6, 2},
        {1, 1, 0, &up, 8, 3, 2, 2, 7},  // all second edges: the triangle's three
        {5, 0, 1, nullptr, 8, 0, 0, 0, 0},
        {0, 0, 0, &down, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Pattern3D m;
        m.AddFan(&circle, Point3D(0, 0, 0), c.edgeMode, c.allSecond, c.noEdges, c.view, -1, 0, 0);
        ASSERT_EQ(c.faces, m.Faces().Count()) << c.edgeMode;
        // A suppressed fan has no faces to index, so the checks below must not run.
        if (c.faces == 0)
            continue;
        EXPECT_EQ(c.firstEdges, m.Faces().At(0)->GetEdges1());
        EXPECT_EQ(c.middleEdges, m.Faces().At(3)->GetEdges1());
        EXPECT_EQ(c.lastEdges, m.Faces().At(7)->GetEdges1());
        EXPECT_EQ(c.edges2, m.Faces().At(3)->GetEdges2());
        EXPECT_TRUE(Close(NormalOf(*m.Faces().At(2)), up));
    }

    // Face code -2 takes the running number once; a cap turns the faces
    // over and leaves the curve as it was.
    Pattern3D m;
    m.SetFaceNumber(5);
    // Noted before the cap is added, to show afterwards that the circle still runs from the same
    // start in the same direction.
    Point3D start = circle.GetStartPoint(), second = circle.SegmentEnd(0);
    m.AddCap(&circle, Point3D(0, 0, 0), 0, 0, 0, 1, nullptr, -2, 1, 3);
    ASSERT_EQ(8, m.Faces().Count());
    // The eight faces share number 5 and the counter moves on by one, not by eight.
    EXPECT_EQ(6, m.GetFaceNumber());
    EXPECT_EQ(5u, m.Faces().At(4)->GetAttribute());
    EXPECT_EQ(3, m.Faces().At(4)->GetTag());
    EXPECT_TRUE(Close(NormalOf(*m.Faces().At(4)), down));
    EXPECT_TRUE(Close(circle.GetStartPoint(), start));
    EXPECT_TRUE(Close(circle.SegmentEnd(0), second));

    // An empty curve adds nothing and does not use up a number.
    Arc3D tiny(Point3D(), 0.0001, 0, 90, 63, 4, 0, 1);
    m.AddFan(&tiny, Point3D(), 0, 0, 0, nullptr, -2, 1, 0);
    EXPECT_EQ(6, m.GetFaceNumber());
    EXPECT_EQ(8, m.Faces().Count());
}

TEST(Pattern3DFaces, EndFansAndSkinsBetweenOutlines)
{
    DuctEnd end(4, 0);
    // A ring of four steps holds five points, because the closing point is stored as well.
    FillRing(end.Points, 4, 10, 0);
    Pattern3D fan;
    fan.AddEndFan(&end, Point3D(0, 0, 0), 0);
    ASSERT_EQ(4, fan.Faces().Count());
    EXPECT_EQ(1u, fan.Faces().At(0)->GetEdges1());
    EXPECT_TRUE(Close(NormalOf(*fan.Faces().At(0)), Point3D(0, 0, 1)));
    Pattern3D reversed;
    reversed.AddEndFan(&end, Point3D(0, 0, 0), 1);
    ASSERT_EQ(4, reversed.Faces().Count());
    EXPECT_TRUE(Close(NormalOf(*reversed.Faces().At(0)), Point3D(0, 0, -1)));

    // Skin between the end and a ring 20 higher: two triangles per step,
    // together the side of the square prism.
    Point3DArray b;
    FillRing(b, 4, 10, 20);
    DynArray<int32_t> listed;
    // Listing index 0 asks for the cross edge at that point to be drawn; the other cross edges
    // stay hidden.
    listed.InsertAt(0, -1);
    Pattern3D skin;
    skin.AddTriangleSkin(b, 4, &end, &listed);
    ASSERT_EQ(8, skin.Faces().Count());
    double area = 0;
    int32_t crossEdges = 0;
    for (int32_t i = 0; i < 8; ++i) {
        Facet3D* f = skin.Faces().At(i);
        area += f->Area();
        // A plain skin triangle draws only its edge along an outline, bit 1. Another value means
        // that a cross edge has been added.
        crossEdges += f->GetEdges1() != 1 ? 1 : 0;
        // The edge a[0]-b[0] is the one drawn.
        if (f->GetEdges1() != 1) {
            // Bit 2 marks the edge from corner 1 to corner 2, so a value of 3 selects that one;
            // otherwise the edge starting at corner 2 is taken. The two ends may come in either
            // order, depending on which triangle carries the edge.
            int32_t e = f->GetEdges1() == 3 ? 1 : 2;
            Point3D s = f->GetCorner(e), t = f->GetCorner(e + 1);
            EXPECT_TRUE((Close(s, *end.PointAt(0)) && Close(t, *b.At(0)))
                        || (Close(t, *end.PointAt(0)) && Close(s, *b.At(0))));
        }
    }
    // The first and last points of the ring coincide, yet the listed edge must be drawn just once.
    EXPECT_EQ(1, crossEdges);
    // A square inscribed in radius 10 has sides of 10 * sqrt(2), about 14.14, and there are four
    // walls 20 high.
    EXPECT_NEAR(4 * 20 * 10 * std::sqrt(2.0), area, 1e-9);

    Pattern3D other;
    // The count of 8 disagrees with an end made for 4, so no skin is built.
    other.AddTriangleSkin(b, 8, &end, nullptr);
    EXPECT_EQ(0, other.Faces().Count());
    // An end with fewer points than the outline stops where its points end.
    DuctEnd shortEnd(4, 0);
    FillRing(shortEnd.Points, 4, 10, 0);
    // Passing false hands the removed point back, so the test deletes it itself. Three of five
    // points remain, which leaves two steps of two triangles each.
    delete shortEnd.Points.RemoveAt(-1, false);
    delete shortEnd.Points.RemoveAt(-1, false);
    Pattern3D cut;
    cut.AddTriangleSkin(b, 4, &shortEnd, nullptr);
    EXPECT_EQ(4, cut.Faces().Count());
}

TEST(Pattern3DFaces, CoaxialCylinderOnlyForSquareRoundEnds)
{
    struct Case { int32_t open, style; double tilt; double scale; int32_t result, flags; };
    // Flags 10 are 8 + 2: style 2 drops the 2, style 4 drops the 8, and open together with style 2
    // leaves 0. The last two rows are refused, one for a tilted ring and one for a ScaleW of 1.5;
    // -1 is accepted.
    const Case cases[] = {
        {0, 0, 0, -1, 1, 10}, {0, 2, 0, -1, 1, 8}, {0, 4, 0, -1, 1, 2}, {1, 2, 0, -1, 1, 0},
        {0, 0, 0.5, -1, 0, 0}, {0, 0, 0, 1.5, 0, 0},
    };
    for (const Case& c : cases) {
        DuctEnd a(16, 0), b(16, 1);
        FillRing(a.Points, 16, 25, 0, c.tilt);
        FillRing(b.Points, 16, 25, 100);
        b.Centre.Set(0, 0, 100);
        a.ScaleW = c.scale;
        Pattern3D m;
        EXPECT_EQ(c.result, m.AddCoaxialCylinder(&a, &b, c.open, c.style));
        // The result doubles as the number of primitives added, so a refusal must leave the model
        // empty.
        ASSERT_EQ(c.result, m.Primitives().Count());
        if (!c.result)
            continue;
        Cylinder3D* cyl = static_cast<Cylinder3D*>(m.Primitives().At(0));
        ASSERT_EQ(Def3D::KindCylinder, cyl->GetKind());
        EXPECT_EQ(c.flags, cyl->GetFlags()) << c.style;
        EXPECT_TRUE(Close(cyl->GetAxis(), Point3D(0, 0, 100)));
        // The radial vector points away from the ring's first point, which is at (25, 0, 0).
        EXPECT_TRUE(Close(cyl->GetRadial(), Point3D(-25, 0, 0)));
        EXPECT_FALSE(cyl->IsSecondSkin());
    }
    // The second-skin pass marks the cylinder.
    Pattern owner;
    owner.secondSkinPass = 1;
    DuctEnd a(8, 0), b(8, 1);
    FillRing(a.Points, 8, 5, 0);
    FillRing(b.Points, 8, 5, 10);
    b.Centre.Set(0, 0, 10);
    // The second-skin mark comes from the pattern the model was given. The models in the loop
    // above had none, and their cylinders stayed unmarked.
    Pattern3D m(&owner);
    ASSERT_EQ(1, m.AddCoaxialCylinder(&a, &b, 0, 0));
    EXPECT_TRUE(m.Primitives().At(0)->IsSecondSkin());
}

TEST(Pattern3DFaces, LinesArcsAndPrimitiveOwnership)
{
    Pattern3D m;
    m.AddLine(Point3D(0, 0, 0), Point3D(1, 2, 3), 5, 0x8000);
    m.AddEdgeLine(Point3D(0, 0, 0), Point3D(1, 0, 0), 2);
    ASSERT_EQ(2, m.Primitives().Count());
    EXPECT_EQ(5, LineAt(m, 0)->GetViewMask());
    EXPECT_EQ(0x8000, LineAt(m, 0)->GetStyle());
    EXPECT_TRUE(Close(LineAt(m, 0)->GetEnd(), Point3D(1, 2, 3)));
    EXPECT_EQ(63, LineAt(m, 1)->GetViewMask());

    // Taken over, or copied; non-finite primitives are refused.
    Line3D own(Point3D(), Point3D(1, 0, 0), 63, 1);
    // This line lives on the stack, so the 1 asks for a copy; the stored pointer must therefore
    // differ. The next call passes 0 and gives its heap line away.
    m.AddLine3D(&own, 1);
    EXPECT_NE(&own, m.Primitives().At(2));
    m.AddLine3D(new Line3D(Point3D(), Point3D(0, 1, 0), 63, 1), 0);
    m.AddLine(Point3D(), Point3D(std::numeric_limits<double>::infinity(), 0, 0), 63, 1);
    m.AddLine(Point3D(), Point3D(std::nan(""), 0, 0), 63, 1);
    // Two lines, the copy and the line taken over make four; the infinite and NaN lines were not
    // stored.
    EXPECT_EQ(4, m.Primitives().Count());

    m.AddArc(Point3D(0, 0, 0), 10, 0, 90);
    Arc3D* arc = static_cast<Arc3D*>(m.Primitives().At(4));
    // The kind is asserted before the arc's own methods are used, because static_cast checks
    // nothing.
    ASSERT_EQ(Def3D::KindArc, arc->GetKind());
    EXPECT_EQ(4, arc->GetStyle());
    EXPECT_EQ(2, arc->SegmentCount());
    EXPECT_TRUE(Close(arc->GetEndPoint(), Point3D(0, 10, 0), 1e-9));

    // Primitives added while a group is open are listed with the group.
    m.BeginGroup();
    m.AddLine(Point3D(), Point3D(0, 0, 1), 63, 1);
    // Only the line added since BeginGroup is listed, not the five primitives before it.
    EXPECT_EQ(1, m.Primitives().group.Count());
    m.EndGroup();
}

TEST(Pattern3DFaces, EndSideLinesRunRoundTheOutline)
{
    DuctEnd end(8, 0);
    // Each point's x equals its index, so a line's start and end show directly which points it
    // joins. Four runs of four lines need 17 points.
    for (int32_t i = 0; i < 17; ++i)
        end.Points.InsertAt(new Point3D(i, 0, 0), -1);
    const int32_t masks[4] = {1, 2, 4, 8};
    Pattern3D m;
    m.AddEndSideLines(&end, masks, 3);
    // Runs of n / 4 + 2 = 4 lines starting at points 0, 4, 8 and 12.
    ASSERT_EQ(16, m.Primitives().Count());
    for (int32_t k = 0; k < 4; ++k) {
        Line3D* first = LineAt(m, 4 * k);
        EXPECT_EQ(masks[k], first->GetViewMask());
        EXPECT_DOUBLE_EQ(4.0 * k, first->GetStart().x);
        EXPECT_DOUBLE_EQ(4.0 * k + 4, LineAt(m, 4 * k + 3)->GetEnd().x);
    }
    // An outline shorter than the runs ends the lines at its last point.
    DuctEnd shortEnd(8, 0);
    for (int32_t i = 0; i < 10; ++i)
        shortEnd.Points.InsertAt(new Point3D(i, 0, 0), -1);
    Pattern3D s;
    s.AddEndSideLines(&shortEnd, masks, 3);
    // With ten points the first two runs are complete, the third has only the line from 8 to 9,
    // and the fourth would start at 12, past the end.
    EXPECT_EQ(4 + 4 + 1, s.Primitives().Count());
}

TEST(Pattern3DFaces, CirclesRingsSlotsRowsAndGrids)
{
    Pattern3D none;
    none.AddCircle(0, Point3D(), 63, 8);
    none.AddCircle(-1, Point3D(), 63, 8);
    none.AddCircleRing(50, Point3D(), 5, 0, 0, 63, 8);
    // A pitch radius of 0 would make slots of infinite angle.
    none.AddSlotRing(0, Point3D(), 2, 10, 0, 4, 63, 16);
    EXPECT_EQ(0, none.Primitives().Count());

    Pattern3D ring;
    ring.AddCircleRing(50, Point3D(1, 1, 3), 5, 90, 4, 63, 8);
    ASSERT_EQ(4, ring.Primitives().Count());
    Circle3D* second = static_cast<Circle3D*>(ring.Primitives().At(1));
    EXPECT_EQ(Def3D::KindCircle, second->GetKind());
    // The ring starts at 90 degrees and steps by 360 / 4, so the second circle is at 180 degrees:
    // 1 - 50 = -49 in x.
    EXPECT_TRUE(Close(second->GetCentre(), Point3D(-49, 1, 3), 1e-9));
    EXPECT_DOUBLE_EQ(5.0, second->GetRadius());
    EXPECT_EQ(8, second->SegmentCount());
    EXPECT_TRUE(Close(second->GetStartPoint(), second->GetEndPoint(), 1e-9));

    // Each slot: inner and outer arcs joined by two half circles.
    Pattern3D slots;
    slots.AddSlotRing(100, Point3D(), 5, 20, 0, 3, 63, 16);
    // Four arcs for each of three slots, in the order inner arc, outer arc, half circle at the
    // start, half circle at the end. The index checks below rely on that order.
    ASSERT_EQ(12, slots.Primitives().Count());
    auto arcAt = [&](int32_t i) { return static_cast<Arc3D*>(slots.Primitives().At(i)); };
    EXPECT_EQ(4, arcAt(0)->SegmentCount());
    // The slot spans 20 along the pitch circle: the inner arc's chord.
    double span = 20.0 / 100;
    EXPECT_NEAR(2 * 95 * std::sin(span / 2),
                arcAt(0)->GetStartPoint().DistanceTo(arcAt(0)->GetEndPoint()), 1e-9);
    EXPECT_TRUE(Close(arcAt(2)->GetStartPoint(), arcAt(0)->GetStartPoint(), 1e-9));
    EXPECT_TRUE(Close(arcAt(2)->GetEndPoint(), arcAt(1)->GetStartPoint(), 1e-9));
    EXPECT_TRUE(Close(arcAt(3)->GetStartPoint(), arcAt(1)->GetEndPoint(), 1e-9));
    EXPECT_TRUE(Close(arcAt(3)->GetEndPoint(), arcAt(0)->GetEndPoint(), 1e-9));

    // Rows: count 1 adds nothing unless the last circle is asked for.
    Pattern3D row;
    Point3D start(10, 0, 0);
    // The returned point is where the last circle belongs, whether or not that circle was drawn;
    // for a count of 1 it is the start.
    EXPECT_TRUE(Close(row.AddCircleRow(start, 2, 1, 5, 7, 0, 63, 8, 0), start));
    EXPECT_EQ(0, row.Primitives().Count());
    row.AddCircleRow(start, 2, 1, 5, 7, 0, 63, 8, 1);
    EXPECT_EQ(1, row.Primitives().Count());
    Pattern3D four;
    Point3D end = four.AddCircleRow(start, 2, 4, 5, 7, 90, 63, 8, 1);
    ASSERT_EQ(4, four.Primitives().Count());
    // End spacing on the first and last steps, inner spacing between.
    EXPECT_TRUE(Close(end, Point3D(10, 17, 0), 1e-9));
    EXPECT_TRUE(Close(static_cast<Circle3D*>(four.Primitives().At(2))->GetCentre(),
                      Point3D(10, 12, 0), 1e-9));

    Pattern3D grid;
    grid.AddCircleGrid(Point3D(), 2, 3, 40, 10, 4, 8);
    ASSERT_EQ(6, grid.Primitives().Count());
    // Circles run along Y first, so index 5 is the third one in the second row: x = 1 * 40, y = 2
    // * 10. The size passed is a diameter, so 4 gives a radius of 2.
    Circle3D* last = static_cast<Circle3D*>(grid.Primitives().At(5));
    EXPECT_TRUE(Close(last->GetCentre(), Point3D(40, 20, 0), 1e-9));
    EXPECT_DOUBLE_EQ(2.0, last->GetRadius());
    EXPECT_EQ(63, last->GetViewMask());
}
