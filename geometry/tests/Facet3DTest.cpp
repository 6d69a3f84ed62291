/*
 * Checks a four-cornered facet against hand-worked numbers: its packed flags word, the folding of
 * close corners, flips, copies, normals, areas, extremes and placement, and then the facets a box
 * gives for its faces and footprint. Cases fill a facet through Set, act on it and compare corners
 * within a small tolerance and flags exactly. Set folds close neighbours into a triangle unless
 * its eighth argument is 1, so cases that need repeated corners left alone pass 1 there. Edge sets
 * are four bits, bit i standing for the edge from corner i to corner (i + 1) % 4.
 */
#include "testing/VokTest.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

void ExpectPoint(const Point3D& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(x, p.x, tol);
    EXPECT_NEAR(y, p.y, tol);
    EXPECT_NEAR(z, p.z, tol);
}

void ExpectCorners(const Facet3D& f, const std::vector<Point3D>& want)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(f.GetCorner(i), want[i].x, want[i].y, want[i].z);
    }
}

typedef std::pair<std::vector<double>, std::vector<double>> Segment;

// The drawn edges of set 1 as unordered pairs of points: what a view draws,
// whatever corner order the facet has.
std::set<Segment> DrawnEdges(const Facet3D& f)
{
    std::set<Segment> out;
    for (int i = 0; i < 4; ++i) {
        if (!f.TestEdge1(i))
            continue;
        Point3D a = f.GetCorner(i), b = f.GetCorner((i + 1) % 4);
        std::vector<double> pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
        // The smaller point goes first, so an edge gives the same Segment whichever way the facet
        // runs along it. A drawn edge of zero length stays in the set as two equal points.
        out.insert(pa < pb ? Segment(pa, pb) : Segment(pb, pa));
    }
    return out;
}

const Point3D kP0(0, 0, 0), kP1(4, 0, 0), kP2(4, 3, 0), kP3(0, 3, 0);

} // namespace

TEST(Facet3DTest, FlagFieldsKeepToTheirBits)
{
    Facet3D f(0);
    f.SetEdges1(0x1F);
    f.SetEdges2(0x2);
    f.SetEdges3(0x8);
    f.SetAttribute(0x1FFF);
    f.SetFirstFlag(true);
    f.SetMark(6); // index 6 & 3 = mark 2
    f.SetTopFlag(true);
    f.SetSecondGroup(true);

    EXPECT_EQ(0xFu, f.GetEdges1());
    EXPECT_EQ(0x2u, f.GetEdges2());
    EXPECT_EQ(0x8u, f.GetEdges3());
    EXPECT_EQ(0xFFFu, f.GetAttribute());
    // The code is the low 14 bits and overlaps the attribute and both flags: 0xFFF << 2 is 0x3FFC,
    // the first flag adds bit 0, and bit 1, the second flag, is still clear.
    EXPECT_EQ(0x3FFDu, f.GetCode());
    EXPECT_TRUE(f.GetFirstFlag());
    EXPECT_EQ(0u, f.GetSecondFlag());
    // TestMark returns the masked bit in place, not 1. The second flag below likewise reads as 2.
    EXPECT_EQ(1u << 29, f.TestMark(2));
    EXPECT_EQ(0u, f.TestMark(1));
    EXPECT_TRUE(f.GetTopFlag());
    EXPECT_TRUE(f.GetSecondGroup());
    EXPECT_TRUE(f.TestEdge3(3));
    EXPECT_FALSE(f.TestEdge3(2));

    f.SetSecondFlag(true);
    EXPECT_EQ(2u, f.GetSecondFlag());
    f.ClearEdges1(0x15);
    EXPECT_EQ(0xAu, f.GetEdges1());
    // Bit 14 of 0x4001 lies outside the code and must be dropped, or it would switch on the lowest
    // bit of edge set 1.
    f.SetCode(0x4001);
    EXPECT_EQ(0x1u, f.GetCode());
    EXPECT_EQ(0xAu, f.GetEdges1());
    f.ClearMark(2);
    f.SetTopFlag(false);
    EXPECT_EQ(0u, f.TestMark(2));
    EXPECT_FALSE(f.GetTopFlag());
    // The edge sets start at bits 14, 18 and 22, the second group is bit 26, and the code is 1. A
    // setter that disturbed a neighbouring field would show up here.
    EXPECT_EQ((0xAu << 14) | (0x2u << 18) | (0x8u << 22) | 0x4000000u | 1u, f.GetFlags());
}

TEST(Facet3DTest, SetStoresEdgeSetsCodeAndTag)
{
    // Starts with all 32 bits on, so the clear mark 0 below shows that Set rebuilds the flags word
    // rather than adding to it.
    Facet3D f(0xFFFFFFFF);
    // The -1 for edge set 2 means "as set 1", hence 0x5 in both. The code 0x7FFFF has 19 bits, and
    // the upper five must be cut, or they would run into edge sets 1 and 2.
    f.Set(kP0, kP1, kP2, kP3, 0x5, -1, 1, 0, 0x3, 0x7FFFF, 0, 42);
    ExpectCorners(f, {kP0, kP1, kP2, kP3});
    EXPECT_EQ(0x5u, f.GetEdges1());
    EXPECT_EQ(0x5u, f.GetEdges2());
    EXPECT_EQ(0x3u, f.GetEdges3());
    EXPECT_EQ(0x3FFFu, f.GetCode());
    EXPECT_TRUE(f.GetSecondGroup());
    EXPECT_EQ(0u, f.TestMark(0));
    EXPECT_EQ(42, f.GetTag());

    // An explicit 0 for edge set 2 is stored as 0, unlike -1. The omitted group argument clears
    // the group that the first call set.
    f.Set(kP0, kP1, kP2, kP3, 0xF, 0);
    EXPECT_EQ(0u, f.GetEdges2());
    EXPECT_FALSE(f.GetSecondGroup());
}

// A quad with one pair of neighbours within 0.001 folds into a triangle whose
// corner 3 repeats corner 0, and every edge set keeps the edges it drew.
TEST(Facet3DTest, SetFoldsTheFirstCoincidingPair)
{
    const Point3D a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0);
    // As a distance this is about 0.00156, yet the pair must fold, so closeness is judged on each
    // axis against 0.001.
    const Point3D nudge(0.0009, -0.0009, 0.0009);
    struct Case
    {
        // Pair 1 is corners 0 and 1, pair 2 is 1 and 2, pair 3 is 2 and 3, pair 4 is 3 and 0. The
        // triangle starts at the second corner of the pair, which for pair 4 is corner 0.
        int pair;
        Point3D p[4];
        std::vector<Point3D> corners;
        // The edge between the coinciding corners goes and the others shift: bit i is old bit (i +
        // pair) % 4 for i from 0 to 2. Pair 2 picks old bits 2, 3 and 0 of 0110, that is 1, 0 and
        // 0, giving 0x1.
        uint32_t edges; // from 0b0110
    } cases[] = {
        {1, {a, a.Plus(nudge), c, d}, {a.Plus(nudge), c, d, a.Plus(nudge)}, 0x3},
        {2, {a, b, b.Plus(nudge), d}, {b.Plus(nudge), d, a, b.Plus(nudge)}, 0x1},
        {3, {a, b, c, c.Plus(nudge)}, {c.Plus(nudge), a, b, c.Plus(nudge)}, 0x4},
        {4, {a, b, c, a.Plus(nudge)}, {a, b, c, a}, 0x6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pair);
        Facet3D f;
        f.Set(k.p[0], k.p[1], k.p[2], k.p[3], 0x6, -1, 0, 0, 0x6);
        ExpectCorners(f, k.corners);
        EXPECT_EQ(k.edges, f.GetEdges1());
        EXPECT_EQ(k.edges, f.GetEdges2());
        EXPECT_EQ(k.edges, f.GetEdges3());
        EXPECT_EQ(k.edges, Facet3D::RemapEdges(0x6, k.pair));
    }

    Facet3D all;
    all.Set(a, a.Plus(nudge), c, d, 15);
    EXPECT_EQ(7u, all.GetEdges1());
    // A pair number outside 1 to 4 names no fold and gives no edges.
    EXPECT_EQ(0u, Facet3D::RemapEdges(15, 0));
    EXPECT_EQ(0u, Facet3D::RemapEdges(15, 5));

    // 0.0011 apart on one axis is no fold; keep-as-given stores any quad.
    Facet3D apart;
    apart.Set(a, Point3D(0.0011, 0, 0), c, d, 15);
    ExpectCorners(apart, {a, Point3D(0.0011, 0, 0), c, d});
    Facet3D kept;
    kept.Set(a, a, c, d, 15, -1, 0, 1);
    ExpectCorners(kept, {a, a, c, d});
    EXPECT_EQ(15u, kept.GetEdges1());
}

// A flip has to move the bits of edge set 1 along with the corners, so each of the 16 patterns is
// tried. In the quad, edges 0 and 2 stay and 1 and 3 trade places: the new edge 1, kP0 to kP3, is
// the old edge 3. Sets 2 and 3 keep their bits.
TEST(Facet3DTest, FlipReversesCornersAndKeepsDrawnEdges)
{
    for (uint32_t edges = 0; edges < 16; ++edges) {
        SCOPED_TRACE(edges);
        Facet3D quad;
        quad.Set(kP0, kP1, kP2, kP3, edges, 0x3, 0, 0, 0x9);
        Facet3D original;
        original.Assign(quad);
        quad.Flip();
        ExpectCorners(quad, {kP1, kP0, kP3, kP2});
        EXPECT_EQ(DrawnEdges(original), DrawnEdges(quad));
        EXPECT_EQ(0x3u, quad.GetEdges2());
        EXPECT_EQ(0x9u, quad.GetEdges3());
        quad.Flip();
        EXPECT_TRUE(quad.IsEqual(original));

        // A triangle stored as (a, b, c, a) comes back as (c, b, a, a).
        Facet3D tri;
        // Kept as given, because a fold would drop edge bit 3, the zero-length edge between the
        // equal corners. The flip moves that edge to bit 2 and swaps bits 0 and 1.
        tri.Set(kP0, kP1, kP2, kP0, edges, 0x3, 0, 1, 0x9);
        Facet3D before;
        before.Assign(tri);
        tri.Flip();
        ExpectCorners(tri, {kP2, kP1, kP0, kP0});
        EXPECT_EQ(DrawnEdges(before), DrawnEdges(tri));
        EXPECT_EQ(0x3u, tri.GetEdges2());
    }

    Facet3D tri;
    tri.Set(kP0, kP1, kP2, kP0, 0x7);
    Point3D up, down;
    tri.GetNormal(up);
    tri.Flip();
    tri.GetNormal(down);
    ExpectPoint(up, 0, 0, 1);
    ExpectPoint(down, 0, 0, -1);
}

TEST(Facet3DTest, CornerAccessRefusesBadIndexes)
{
    Facet3D f;
    f.Set(kP0, kP1, kP2, kP3, 0);
    Point3D distant(9, 9, 9);
    ExpectPoint(f.GetCorner(4), 0, 0, 0);
    ExpectPoint(f.GetCorner(-1), 0, 0, 0);
    f.SetCorner(-1, &distant);
    f.SetCorner(4, &distant);
    ExpectCorners(f, {kP0, kP1, kP2, kP3});
    f.SetCorner(2, &distant);
    ExpectPoint(f.GetCorner(2), 9, 9, 9);
    *f.CornerZ(2) = 5;
    EXPECT_EQ(5, f.GetCorner(2).z);

    // SetTriangle repeats its third corner at the end, whereas a fold in Set repeats corner 0.
    f.SetTriangle(&kP3, &kP2, &kP1);
    ExpectCorners(f, {kP3, kP2, kP1, kP1});
}

// The tag stays with its facet: the clone starts at 0 instead of 7, and Assign leaves the target's
// own 3. IsEqual holds across these different tags, so it does not compare them.
TEST(Facet3DTest, CopiesCarryFlagsAndCornersButNotTheTag)
{
    Facet3D f;
    f.Set(kP0, kP1, kP2, kP3, 0x9, 0x6, 1, 0, 0x2, 0x155, 0, 7);
    f.SetMark(1);

    Facet3D* clone = f.Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(0, clone->GetTag());
    EXPECT_EQ(f.GetFlags(), clone->GetFlags());
    EXPECT_TRUE(clone->IsEqual(f));
    EXPECT_EQ(DrawnEdges(f), DrawnEdges(*clone));

    Facet3D other;
    other.SetTag(3);
    other.Assign(f);
    EXPECT_EQ(3, other.GetTag());
    EXPECT_TRUE(other.IsEqual(f));

    // Equality is exact on every coordinate and on the whole flags word.
    *clone->CornerY(3) += 1e-12;
    EXPECT_FALSE(clone->IsEqual(f));
    *clone->CornerY(3) = f.GetCorner(3).y;
    clone->ClearMark(1);
    EXPECT_FALSE(clone->IsEqual(f));
    delete clone;
}

TEST(Facet3DTest, NormalsAndAreasOfHandComputedFacets)
{
    const double r2 = std::sqrt(0.5);
    // The tilted rectangle has sides (0, 2, 0) and (1, 0, 1). Their cross product (2, 0, -2) has
    // length 2 * sqrt(2), the area, and dividing by it gives (r2, 0, -r2). Where the first three
    // corners are in line their cross product is zero, so the normal must come from another
    // triple.
    struct Case
    {
        const char* name;
        Point3D c[4];
        Point3D normal;
        double area;
    } cases[] = {
        {"rectangle, counter-clockwise from +z", {kP0, kP1, kP2, kP3}, Point3D(0, 0, 1), 12},
        {"same, clockwise", {kP0, kP3, kP2, kP1}, Point3D(0, 0, -1), 12},
        {"triangle repeating corner 0", {Point3D(0, 0, 0), Point3D(0, 2, 0), Point3D(0, 0, 3), Point3D(0, 0, 0)},
         Point3D(1, 0, 0), 3},
        {"tilted rectangle", {Point3D(0, 0, 0), Point3D(0, 2, 0), Point3D(1, 2, 1), Point3D(1, 0, 1)},
         Point3D(r2, 0, -r2), 2 * std::sqrt(2.0)},
        {"first three corners in line", {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(2, 0, 0), Point3D(1, 1, 0)},
         Point3D(0, 0, 1), 1},
        {"all corners equal", {kP2, kP2, kP2, kP2}, Point3D(0, 0, 0), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Facet3D f;
        f.Set(k.c[0], k.c[1], k.c[2], k.c[3], 0, -1, 0, 1);
        Point3D n;
        bool has = f.HasNormal(n);
        ExpectPoint(n, k.normal.x, k.normal.y, k.normal.z, 1e-12);
        // Without area there is no direction: HasNormal returns false and the normal reads (0, 0,
        // 0).
        EXPECT_EQ(k.area != 0, has);
        EXPECT_NEAR(k.area, f.Area(), 1e-12);
        // The bound is exclusive, so the facet of area 1 is not below 1.
        EXPECT_EQ(k.area < 1, f.AreaBelow(1));
    }
}

// One corner is lifted by 1, so the two modes differ. Mode 0 uses the first three corners: (1, 0,
// 0) x (0, 1, 1) = (0, -1, 1). Mode 1 matches the sum of the cross products at the four corners,
// (0, -1, 1) + (-1, -1, 1) + (-1, 0, 1) + (0, 0, 1) = (-2, -2, 4). Averaging unit normals would
// give another direction.
TEST(Facet3DTest, AveragedNormalOfAWarpedQuad)
{
    Facet3D f;
    f.Set(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 1), Point3D(0, 1, 0), 0);
    Point3D simple, averaged;
    f.GetNormal(simple, 0);
    f.GetNormal(averaged, 1);
    const double r2 = std::sqrt(0.5), r6 = std::sqrt(6.0);
    ExpectPoint(simple, 0, -r2, r2);
    ExpectPoint(averaged, -1 / r6, -1 / r6, 2 / r6);

    // Coinciding neighbours fall back on the first triple.
    Facet3D tri;
    tri.Set(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 1), Point3D(0, 0, 0), 0, -1, 0, 1);
    tri.GetNormal(averaged, 1);
    ExpectPoint(averaged, 0, -r2, r2);
}

TEST(Facet3DTest, CentresExtremesAndDegeneracy)
{
    Facet3D tri;
    tri.Set(Point3D(0, 0, 0), Point3D(3, 0, 0), Point3D(0, 6, 0), Point3D(0, 0, 0), 0, -1, 0, 1);
    Point3D c;
    tri.AreaCentre(c);
    ExpectPoint(c, 1, 2, 0);
    // Centre averages the four stored corners, so the repeated origin counts twice: 3 / 4 = 0.75
    // and 6 / 4 = 1.5. AreaCentre above gives the true centre of the triangle.
    tri.Centre(c);
    ExpectPoint(c, 0.75, 1.5, 0);
    EXPECT_TRUE(tri.HasCoincidentNeighbours());
    EXPECT_TRUE(tri.CornersDistinct(3));
    EXPECT_FALSE(tri.CornersDistinct(4));

    Facet3D f;
    f.Set(Point3D(-1, 5, 2), Point3D(3, -7, 2), Point3D(2, 1, -4), Point3D(0, 9, 8), 0);
    EXPECT_EQ(-1, f.MinX());
    EXPECT_EQ(3, f.MaxX());
    EXPECT_EQ(-7, f.MinY());
    EXPECT_EQ(9, f.MaxCoordinate(1));
    EXPECT_EQ(-4, f.MinZ());
    EXPECT_EQ(8, f.MaxZ());
    EXPECT_DOUBLE_EQ(2, f.AverageY());
    EXPECT_EQ(0, f.MinCoordinate(3));
    EXPECT_EQ(0, f.MaxCoordinate(-1));
    EXPECT_FALSE(f.HasNaN());
    EXPECT_FALSE(f.IsSliver(0.001));

    *f.CornerX(3) = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(f.HasNaN());

    Facet3D sliver;
    // Neighbours 0.0005 apart would be folded by Set, so the corners are kept as given.
    sliver.Set(Point3D(0, 0, 0), Point3D(0, 0.0005, 0), Point3D(5, 0, 0), Point3D(5, 0.0005, 0),
               0, -1, 0, 1);
    EXPECT_TRUE(sliver.IsSliver(0.001));
    EXPECT_NEAR(0, sliver.Area(), 0.01);

    Facet3D moved;
    moved.Set(kP0, kP1, kP2, kP3, 0x5);
    moved.Translate(Point3D(1, 1, 1));
    // Corner 2 is subtracted from each corner, which also cancels the translation. Its old value
    // has to be used throughout: once corner 2 is zero, subtracting it would leave corner 3 where
    // it was.
    moved.RelativeTo(2);
    ExpectCorners(moved, {Point3D(-4, -3, 0), Point3D(0, -3, 0), Point3D(0, 0, 0), Point3D(-4, 0, 0)});
    EXPECT_EQ(0x5u, moved.GetEdges1());
}

// A rigid placement turns the normal with the facet and keeps its area.
TEST(Facet3DTest, TransformMovesCornersRigidly)
{
    Facet3D f;
    f.Set(Point3D(0, 0, 0), Point3D(0, 2, 0), Point3D(1, 2, 1), Point3D(1, 0, 1), 0x9, -1, 0, 0,
          0x4, 0x21, 0, 5);
    Point3D before;
    f.GetNormal(before);
    double area = f.Area();

    Matrix3D m;
    m.SetRotationXYZ(30, -45, 120);
    m.SetOrigin(Point3D(7, -3, 11));
    f.Transform(m);

    // A direction takes the rotation without the shift of origin, while the corner check below
    // needs both.
    Point3D after, expected = m.TransformedDirection(before);
    f.GetNormal(after);
    ExpectPoint(after, expected.x, expected.y, expected.z, 1e-9);
    EXPECT_NEAR(area, f.Area(), 1e-9);
    ExpectPoint(f.GetCorner(0), m.Transformed(Point3D(0, 0, 0)).x,
                m.Transformed(Point3D(0, 0, 0)).y, m.Transformed(Point3D(0, 0, 0)).z, 1e-12);
    EXPECT_EQ(0x9u, f.GetEdges1());
    EXPECT_EQ(0x21u, f.GetCode());
    EXPECT_EQ(5, f.GetTag());
}

// The six faces cover the box: each lies on its own bound, spans the box and,
// in the corner order of the table, faces the box's centre.
TEST(Facet3DTest, BoxFacesLieOnTheirBoundsAndFaceInwards)
{
    // The bounds go z high, z low, x low, x high, y low, y high.
    Rect3D box = Rect3D::Rect3DFromBounds(9, 3, -2, 4, 1, 6);
    Point3D centre(1, 3.5, 6);
    struct Face
    {
        int axis;
        double at;
        // The box measures 6 along x, 5 along y and 6 along z, so the z and x faces have 6 * 5 =
        // 30 and the y faces 6 * 6 = 36.
        double area;
    } faces[] = {{2, 9, 30}, {2, 3, 30}, {0, -2, 30}, {0, 4, 30}, {1, 6, 36}, {1, 1, 36}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        Facet3D f(0x123);
        f.SetTag(4);
        box.FaceToFacet(k, &f);
        EXPECT_EQ(faces[k].at, f.MinCoordinate(faces[k].axis));
        EXPECT_EQ(faces[k].at, f.MaxCoordinate(faces[k].axis));
        EXPECT_DOUBLE_EQ(faces[k].area, f.Area());
        Point3D n, c;
        f.GetNormal(n);
        f.Centre(c);
        // The dot product of the two unit vectors is 1 when the normal points at the centre; an
        // outward normal would give -1.
        EXPECT_NEAR(1, n.Dot(centre.Minus(c).Unit()), 1e-12);
        EXPECT_EQ(0x123u, f.GetFlags());
        EXPECT_EQ(4, f.GetTag());
    }

    Facet3D untouched;
    untouched.Set(kP0, kP1, kP2, kP3, 0);
    box.FaceToFacet(6, &untouched);
    box.FaceToFacet(-1, &untouched);
    box.FaceToFacet(0, nullptr);
    ExpectCorners(untouched, {kP0, kP1, kP2, kP3});
}

TEST(Facet3DTest, FootprintOfABox)
{
    Rect3D box = Rect3D::Rect3DFromBounds(9, 3, -2, 4, 1, 6);
    // The axes have lengths 2 and 3, yet the corners land on the box's own bounds, so only their
    // directions count. The plane z = 2.5 lies below the box, so this is a projection and not a
    // section. The caller deletes the facet.
    Facet3D* plan = box.FootprintFacet(Point3D(0, 0, 2.5), Point3D(2, 0, 0),
                                         Point3D(0, 3, 0));
    ASSERT_NE(nullptr, plan);
    EXPECT_EQ(0u, plan->GetFlags());
    ExpectCorners(*plan, {Point3D(-2, 1, 2.5), Point3D(-2, 6, 2.5), Point3D(4, 6, 2.5),
                          Point3D(4, 1, 2.5)});
    delete plan;

    // A frame turned a quarter about z: the same rectangle, from the frame's
    // own corner.
    Facet3D* turned = box.FootprintFacet(Point3D(0, 0, 0), Point3D(0, 1, 0),
                                           Point3D(-1, 0, 0));
    ASSERT_NE(nullptr, turned);
    // In this frame the first axis is y, from 1 to 6, and the second is -x, from -4 to 2. The
    // corner lowest on both comes first, so y = 1 and x = 4; then follow low-high, high-high and
    // high-low, as in the plain frame.
    ExpectCorners(*turned, {Point3D(4, 1, 0), Point3D(-2, 1, 0), Point3D(-2, 6, 0),
                            Point3D(4, 6, 0)});
    delete turned;
}
