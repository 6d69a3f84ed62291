#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/QuadEdgeRules.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"

namespace {

const double kPi = 3.14159265358979323846;
const int32_t kCapTag = 99;

// A four-sided end in the plane z: point 0 in the middle of the top side,
// then corner arc n at n (nsc / 4 + 2) + 1 .. + nsc / 4 with the middle of
// the next side after it, clockwise; the last point repeats the first.
std::unique_ptr<DuctEnd> FourSidedEnd(double w, double d, double rw, double rd, int32_t nsc,
                                      double z, int32_t type = 0)
{
    std::unique_ptr<DuctEnd> end(new DuctEnd(nsc, 0));
    end->Type = type;
    end->Width = w;
    end->Depth = d;
    end->RadW = rw;
    end->RadD = rd;
    end->StrtWidth = w - 2 * rw;
    end->StrtDepth = d - 2 * rd;
    end->Centre.Set(0, 0, z);
    const double cx[4] = {w / 2 - rw, w / 2 - rw, -(w / 2 - rw), -(w / 2 - rw)};
    const double cy[4] = {d / 2 - rd, -(d / 2 - rd), -(d / 2 - rd), d / 2 - rd};
    const Point3D mids[4] = {Point3D(w / 2, 0, z), Point3D(0, -d / 2, z), Point3D(-w / 2, 0, z),
                             Point3D(0, d / 2, z)};
    end->Points.InsertAt(new Point3D(0, d / 2, z), -1);
    const int32_t steps = nsc / 4;
    for (int32_t n = 0; n < 4; ++n) {
        for (int32_t s = 0; s <= steps; ++s) {
            double a = (90.0 - 90.0 * n - 90.0 * s / steps) * kPi / 180.0;
            end->Points.InsertAt(
                new Point3D(cx[n] + rw * std::cos(a), cy[n] + rd * std::sin(a), z), -1);
        }
        end->Points.InsertAt(new Point3D(mids[n]), -1);
    }
    return end;
}

std::unique_ptr<DuctEnd> RoundEnd(double r, int32_t nsc, double z, int32_t type = 2)
{
    return FourSidedEnd(2 * r, 2 * r, r, r, nsc, z, type);
}

// A plain ring of n points about the z axis.
std::unique_ptr<DuctEnd> RingEnd(int32_t n, double r, double z)
{
    std::unique_ptr<DuctEnd> end(new DuctEnd(n, 0));
    for (int32_t i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        end->Points.InsertAt(new Point3D(r * std::cos(a), r * std::sin(a), z), -1);
    }
    return end;
}

// Closes an outline with a fan: repeated and collinear points dropped.
void Cap(Pattern3D& model, const DuctEnd& end)
{
    std::vector<Point3D> ring;
    for (int32_t i = 0; i < end.Count(); ++i) {
        Point3D p = *end.PointAt(i);
        if (ring.empty() || !ring.back().IsNear(p, 0.001))
            ring.push_back(p);
    }
    while (ring.size() > 1 && ring.back().IsNear(ring.front(), 0.001))
        ring.pop_back();
    std::vector<Point3D> corners;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point3D& prev = ring[(i + ring.size() - 1) % ring.size()];
        const Point3D& next = ring[(i + 1) % ring.size()];
        Point3D u = ring[i].Minus(prev).Unit(), v = next.Minus(ring[i]).Unit();
        if (!u.IsNear(v, 1e-9))
            corners.push_back(ring[i]);
    }
    model.AddPolygonFaces(corners.data(), static_cast<int32_t>(corners.size()), kCapTag);
}

double OutlineLength(const DuctEnd& end)
{
    double sum = 0;
    for (int32_t i = 0; i + 1 < end.Count(); ++i)
        sum += end.PointAt(i)->DistanceTo(*end.PointAt(i + 1));
    return sum;
}

bool SameCorners(const Facet3D& f, const Point3D& a, const Point3D& b, const Point3D& c,
                 const Point3D& d)
{
    return f.GetCorner(0).IsNear(a, 1e-9) && f.GetCorner(1).IsNear(b, 1e-9)
        && f.GetCorner(2).IsNear(c, 1e-9) && f.GetCorner(3).IsNear(d, 1e-9);
}

// Whether the face shows its edge between the two corners off the tip plane.
bool RimEdgeShown(const Facet3D& f, double tipZ)
{
    for (int32_t e = 0; e < 4; ++e) {
        Point3D p = f.GetCorner(e), q = f.GetCorner((e + 1) % 4);
        if (std::fabs(p.z - tipZ) > 1e-9 && std::fabs(q.z - tipZ) > 1e-9 && !p.IsNear(q, 1e-9))
            return f.TestEdge1(e);
    }
    return false;
}

ModelCheckResult CheckClosed(const Pattern3D& model)
{
    ModelCheckInput in;
    in.closed = true;
    ModelCheckResult out;
    CheckModel(model, in, out);
    return out;
}

} // namespace

// ---- skins between duct ends ----------------------------------------------

TEST(Pattern3DSkinsTest, SkinBetweenEqualEndsIsTheClosedSideOfAPrism)
{
    struct Case
    {
        const char* name;
        double w, d, rw, rd;
        int32_t faces; // -1: not checked
    };
    const Case cases[] = {
        {"sharp rectangle", 400, 200, 0, 0, 4},
        {"rounded rectangle", 400, 200, 50, 30, 4 + 16},
        {"round", 200, 200, 100, 100, 16},
        {"flat oval", 400, 200, 100, 100, 2 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = FourSidedEnd(c.w, c.d, c.rw, c.rd, 16, 0);
        auto b = FourSidedEnd(c.w, c.d, c.rw, c.rd, 16, 750);
        Pattern3D model;
        model.AddSkinBetweenEndsPlain(a.get(), b.get(), 2, 5, 0, nullptr);
        EXPECT_EQ(c.faces, model.Faces().Count());
        for (int32_t i = 0; i < model.Faces().Count(); ++i)
            EXPECT_EQ(5u, model.Faces().At(i)->GetAttribute() & 0x7FF) << "face " << i;
        Cap(model, *a);
        Cap(model, *b);
        ModelCheckResult check = CheckClosed(model);
        EXPECT_TRUE(check.Passed()) << check.openEdges << " open edges";
        EXPECT_NEAR(OutlineLength(*a) * 750, check.AreaOfTag(0), 1e-6);
    }
}

TEST(Pattern3DSkinsTest, SkinFromRoundToRectangularEndIsFiniteAndClosed)
{
    auto round = RoundEnd(100, 16, 0);
    auto rect = FourSidedEnd(300, 200, 0, 0, 16, 500, 1);
    Pattern3D model;
    model.AddSkinBetweenEndsPlain(round.get(), rect.get(), 2, 0, 7, nullptr);
    ASSERT_GT(model.Faces().Count(), 0);
    Cap(model, *round);
    Cap(model, *rect);
    ModelCheckInput in;
    in.closed = true;
    in.size = 500;
    ModelCheckResult check;
    CheckModel(model, in, check);
    EXPECT_TRUE(check.Passed()) << check.openEdges << " open edges, " << check.nonFinite
                                << " not finite";
    Point3D min, max, mid;
    model.GetBounds(min, max, mid, nullptr);
    EXPECT_TRUE(min.IsNear(Point3D(-150, -100, 0), 1e-9));
    EXPECT_TRUE(max.IsNear(Point3D(150, 100, 500), 1e-9));
    // Lateral area lies between the cone of the inscribed and the
    // circumscribed outline; the faces carry the tag handed in.
    double area = check.AreaOfTag(7);
    EXPECT_GT(area, 500 * (OutlineLength(*round) + 2 * (300 + 200)) / 2 * 0.9);
    EXPECT_LT(area, 500 * (OutlineLength(*round) + 2 * (300 + 200)) / 2 * 1.2);
}

TEST(Pattern3DSkinsTest, EndsThatBuildNothingAndTypesRestored)
{
    // Type 11 ends are skinned as round ends and keep their code.
    auto a = RoundEnd(100, 16, 0, 11);
    auto b = RoundEnd(100, 16, 300, 11);
    Pattern3D model;
    model.AddSkinBetweenEndsPlain(a.get(), b.get(), 2, 0, 0, nullptr);
    EXPECT_EQ(16, model.Faces().Count());
    EXPECT_EQ(11, a->Type);
    EXPECT_EQ(11, b->Type);
    // The value of a skin of type 11 ends has bit 0 (neither end type 1).
    EXPECT_EQ(1u, model.Faces().At(0)->GetCode() & 1);

    // Different NSC: nothing; empty end: nothing.
    auto other = RoundEnd(100, 24, 300);
    DuctEnd empty(16, 0);
    Pattern3D none;
    none.AddSkinBetweenEndsPlain(a.get(), other.get(), 2, 0, 0, nullptr);
    none.AddSkinBetweenEndsPlain(a.get(), &empty, 2, 0, 0, nullptr);
    none.AddSkinBetweenEndsPlain(nullptr, b.get(), 2, 0, 0, nullptr);
    EXPECT_EQ(0, none.Faces().Count());
    EXPECT_EQ(11, a->Type);

    // An outline cut short: the positions past its end are left out rather
    // than joined to the origin.
    auto full = FourSidedEnd(400, 200, 50, 50, 16, 0);
    auto cut = FourSidedEnd(400, 200, 50, 50, 16, 300);
    cut->Points.RemoveRange(12, cut->Count() - 12, true);
    Pattern3D shortSkin;
    shortSkin.AddSkinBetweenEndsPlain(full.get(), cut.get(), 2, 0, 0, nullptr);
    EXPECT_GT(shortSkin.Faces().Count(), 0);
    for (int32_t i = 0; i < shortSkin.Faces().Count(); ++i)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_FALSE(shortSkin.Faces().At(i)->GetCorner(c).IsNear(Point3D(), 1e-9))
                << "face " << i;

    // After a skin of rounded ends, tagged quads keep their ring edges again.
    none.AddQuad(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0), 15, -1, 0,
                 0, 0, -1, 0, 0, 4);
    EXPECT_EQ(15u, none.Faces().At(0)->GetEdges1());
}

TEST(Pattern3DSkinsTest, CalculationOnlyKeepsSideZeroInTwoPlainQuadsAndZeroWidthSides)
{
    auto a = RoundEnd(100, 16, 0);
    auto b = RoundEnd(100, 16, 400);
    Pattern3D model;
    model.SetCalculationOnly();
    model.AddSkinBetweenEndsPlain(a.get(), b.get(), 2, 0, 0, nullptr);
    // Side 0: two quads; sides 1-3 two halves each although they have no
    // width; four corners of four faces.
    ASSERT_EQ(2 + 6 + 16, model.Faces().Count());
    const Facet3D& start = *model.Faces().At(0);
    EXPECT_TRUE(SameCorners(start, *a->PointAt(0), *b->PointAt(0), *b->PointAt(1), *a->PointAt(1)));
    EXPECT_EQ(0u, start.GetEdges1());
    const Facet3D& closing = *model.Faces().Last();
    EXPECT_TRUE(SameCorners(closing, *a->PointAt(23), *b->PointAt(23), *b->PointAt(0),
                            *a->PointAt(0)));
    // Flat sides invert bit 13; corner faces keep the value.
    EXPECT_EQ(0x2000u | 3u, closing.GetCode());
    EXPECT_EQ(3u, model.Faces().At(1)->GetCode());
}

TEST(Pattern3DSkinsTest, FlatSides)
{
    const Point3D a[3] = {Point3D(0, 0, 0), Point3D(5, 0, 0), Point3D(10, 0, 0)};
    const Point3D b[3] = {Point3D(0, 0, 8), Point3D(5, 0, 8), Point3D(10, 0, 8)};
    const Point3D bent[3] = {Point3D(0, 0, 8), Point3D(5, 2, 8), Point3D(10, 0, 8)};

    // Straight: one face (p1, p4, p6, p3) with every edge.
    Pattern3D straight;
    Pattern3D::SideSkinArgs args;
    args.outline = 1;
    EXPECT_TRUE(straight.AddSideSkin(a, b, args));
    ASSERT_EQ(1, straight.Faces().Count());
    EXPECT_TRUE(SameCorners(*straight.Faces().At(0), a[0], b[0], b[2], a[2]));
    EXPECT_EQ(15u, straight.Faces().At(0)->GetEdges1());
    EXPECT_EQ(10u, straight.Faces().At(0)->GetEdges3());

    // Bent: two halves, the middle edge hidden.
    Pattern3D halves;
    EXPECT_TRUE(halves.AddSideSkin(a, bent, args));
    ASSERT_EQ(2, halves.Faces().Count());
    EXPECT_EQ(11u, halves.Faces().At(0)->GetEdges1());
    EXPECT_EQ(14u, halves.Faces().At(1)->GetEdges1());

    // A record naming two segments: two faces tagged by their pieces.
    DynArray<int32_t> starts;
    starts.InsertAt(0, -1);
    starts.InsertAt(6, -1);
    SurfaceSegmentInfo seg;
    seg.positions = &starts;
    seg.trianglePositions[0] = 5;
    seg.trianglePositions[1] = 6;
    Pattern3D tagged;
    args.segments = &seg;
    EXPECT_TRUE(tagged.AddSideSkin(a, b, args));
    ASSERT_EQ(2, tagged.Faces().Count());
    EXPECT_EQ(1, tagged.Faces().At(0)->GetTag());
    EXPECT_EQ(2, tagged.Faces().At(1)->GetTag());
    EXPECT_EQ(-1, seg.trianglePositions[0]);
    EXPECT_EQ(-1, seg.trianglePositions[1]);

    // Both ends collapsed to a point: nothing.
    const Point3D pa[3] = {a[0], a[0], a[0]};
    const Point3D pb[3] = {b[0], b[0], b[0]};
    Pattern3D dropped;
    EXPECT_FALSE(dropped.AddSideSkin(pa, pb, Pattern3D::SideSkinArgs()));
    EXPECT_EQ(0, dropped.Faces().Count());
}

TEST(Pattern3DSkinsTest, CornerEdgeOptionsAndModes)
{
    auto a = FourSidedEnd(400, 200, 50, 50, 16, 0);
    auto b = FourSidedEnd(400, 200, 50, 50, 16, 300);
    struct Case
    {
        int32_t corner, edgeOptions, mode;
        uint32_t firstEdges, middleEdges, lastEdges, second;
    };
    const Case cases[] = {
        {0, 0, 0, 11, 10, 14, 15},
        {0, 2, 0, 3, 2, 6, 15}, // no line along end A
        {1, 4, 0, 9, 8, 12, 15}, // no line along end B
        {0, 8, 0, 11, 10, 14, 0},
        {0, 0, 1, 0, 10, 4, 15},
        {1, 0, 1, 1, 10, 0, 15},
        {2, 0, 2, 1, 10, 0, 15},
        {3, 0, 2, 0, 10, 4, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " options " << c.edgeOptions
                                        << " mode " << c.mode);
        Pattern3D model;
        Pattern3D::SkinOptions o;
        o.edgeOptions = c.edgeOptions;
        o.mode = c.mode;
        model.AddCornerSkin(c.corner, a.get(), b.get(), o, 1);
        ASSERT_EQ(4, model.Faces().Count());
        int32_t h = c.corner * 6 + 1;
        EXPECT_TRUE(SameCorners(*model.Faces().At(0), *a->PointAt(h), *b->PointAt(h),
                                *b->PointAt(h + 1), *a->PointAt(h + 1)));
        EXPECT_EQ(c.firstEdges, model.Faces().At(0)->GetEdges1());
        EXPECT_EQ(c.middleEdges, model.Faces().At(1)->GetEdges1());
        EXPECT_EQ(c.lastEdges, model.Faces().At(3)->GetEdges1());
        EXPECT_EQ(c.second, model.Faces().At(1)->GetEdges2());
    }
    Pattern3D none;
    none.AddCornerSkin(4, a.get(), b.get(), Pattern3D::SkinOptions(), 1);
    EXPECT_EQ(0, none.Faces().Count());
}

TEST(Pattern3DSkinsTest, SplitEndsAreCoveredByRunsAndCorners)
{
    // 25 points with one point inserted on each side of every straight's
    // middle (0, 6, 12, 18): runs round the middles and corner arcs between
    // them cover every step of the ring once.
    auto a = RingEnd(25, 100, 0);
    auto b = RingEnd(25, 100, 60);
    for (DuctEnd* e : {a.get(), b.get()}) {
        e->NSC = 16;
        e->Width = 400;
        e->Depth = 200;
        e->RadW = 30;
        e->RadD = 30;
        e->Inserted.AddedPoints = 8;
    }
    Pattern3D model;
    model.AddSkinBetweenEndsPlain(a.get(), b.get(), 2, 0, 0, nullptr);
    Cap(model, *a);
    Cap(model, *b);
    ModelCheckResult check = CheckClosed(model);
    EXPECT_TRUE(check.Passed()) << check.openEdges << " open edges";
    double perimeter = OutlineLength(*a) + a->PointAt(24)->DistanceTo(*a->PointAt(0));
    EXPECT_NEAR(perimeter * 60, check.AreaOfTag(0), 1e-6);
}

TEST(Pattern3DSkinsTest, SkinRunsCoverTheirPositionsAndStopsOutsideEndNothing)
{
    auto a = RingEnd(8, 100, 0);
    auto b = RingEnd(8, 100, 50);
    auto areaBetween = [&](int32_t from, int32_t to) {
        double len = 0;
        for (int32_t i = from; i < to; ++i)
            len += a->PointAt(i)->DistanceTo(*a->PointAt(i + 1));
        return len * 50;
    };
    struct Case
    {
        int32_t first, stop, faces, from, to;
    };
    // 0 -> 4: sides (0, 1, 2) and (2, 3, 4); 1 -> 4: side (1, 2, 3) and the
    // closing face 3-4.
    const Case cases[] = {{0, 4, 4, 0, 4}, {1, 4, 3, 1, 4}};
    for (const Case& c : cases) {
        Pattern3D model;
        model.AddSkinRun(a.get(), b.get(), c.first, c.stop, Pattern3D::SkinOptions(), 1);
        EXPECT_EQ(c.faces, model.Faces().Count());
        ModelCheckResult check;
        CheckModel(model, ModelCheckInput(), check);
        EXPECT_NEAR(areaBetween(c.from, c.to), check.AreaOfTag(0), 1e-6);
    }
    // A stop the run can never reach returns at once.
    Pattern3D model;
    model.AddSkinRun(a.get(), b.get(), 0, 8, Pattern3D::SkinOptions(), 1);
    model.AddSkinRun(a.get(), b.get(), 0, -3, Pattern3D::SkinOptions(), 1);
    EXPECT_EQ(0, model.Faces().Count());
}

// ---- face builders ---------------------------------------------------------

TEST(Pattern3DSkinsTest, RingBetweenEnds)
{
    auto a = RingEnd(6, 10, 0);
    auto b = RingEnd(6, 10, 5);
    struct Case
    {
        int32_t skip, faces;
    };
    for (Case c : {Case{-1, 6}, Case{0, 4}, Case{5, 4}}) {
        Pattern3D model;
        model.AddRingBetweenEnds(a.get(), b.get(), c.skip, 0, 1, 2, 0);
        EXPECT_EQ(c.faces, model.Faces().Count()) << "skip " << c.skip;
        EXPECT_EQ(7u, model.Faces().At(0)->GetEdges1());
    }
    Pattern3D reversed;
    reversed.AddRingBetweenEnds(a.get(), b.get(), -1, 1, 0, 0, 0);
    EXPECT_TRUE(SameCorners(*reversed.Faces().At(0), *b->PointAt(0), *b->PointAt(1),
                            *a->PointAt(1), *a->PointAt(0)));

    auto shorter = RingEnd(5, 10, 5);
    DuctEnd empty(6, 0);
    Pattern3D none;
    none.AddRingBetweenEnds(a.get(), shorter.get(), -1, 0, 1, 0, 0);
    none.AddRingBetweenEnds(&empty, &empty, -1, 0, 1, 0, 0);
    EXPECT_EQ(0, none.Faces().Count());
}

TEST(Pattern3DSkinsTest, FacesFromLines)
{
    Line3D a(Point3D(0, 0, 0), Point3D(10, 0, 0), 63, 0);
    Line3D b(Point3D(0, 5, 0), Point3D(10, 5, 0), 63, 0);
    Line3D backwards(Point3D(10, 5, 0), Point3D(0, 5, 0), 63, 0);
    const Point3D tip(5, 8, 0);
    Pattern3D model;
    model.AddQuadBetweenLines(&a, &b, 15, 0);
    model.AddQuadBetweenOppositeLines(&a, &backwards, 15);
    model.AddTriangleLineToPoint(&a, tip, 7, 0);
    model.AddTriangleLineToPoint(&a, tip, 7, 1);
    ASSERT_EQ(4, model.Faces().Count());
    EXPECT_TRUE(SameCorners(*model.Faces().At(0), a.GetStart(), a.GetEnd(), b.GetEnd(),
                            b.GetStart()));
    EXPECT_TRUE(SameCorners(*model.Faces().At(1), a.GetStart(), a.GetEnd(), backwards.GetStart(),
                            backwards.GetEnd()));
    EXPECT_TRUE(SameCorners(*model.Faces().At(2), a.GetStart(), a.GetEnd(), tip, a.GetStart()));
    EXPECT_TRUE(SameCorners(*model.Faces().At(3), a.GetEnd(), a.GetStart(), tip, a.GetEnd()));
    // Both quads have the same area: neither is folded over itself.
    EXPECT_NEAR(50, model.Faces().At(0)->Area(), 1e-9);
    EXPECT_NEAR(50, model.Faces().At(1)->Area(), 1e-9);
}

TEST(Pattern3DSkinsTest, QuadEdgeRules)
{
    const Point3D p1(0, 0, 0), p2(10, 0, 0), p3(10, 10, 0), p4(0, 10, 0);
    DynArray<int32_t> skip, showFirst, hideFourth, hideSecond;
    skip.InsertAt(3, -1);
    showFirst.InsertAt(1, -1);
    showFirst.InsertAt(6, -1);
    hideFourth.InsertAt(2, -1);
    hideSecond.InsertAt(2, -1);
    struct Case
    {
        int32_t current, next, forced, edges, result;
        uint32_t edges1, edges2;
    };
    const Case cases[] = {
        {3, 4, -1, 15, 0, 0, 0},   // skipped
        {1, 2, -1, 0, 1, 1, 1},    // show first: edge 1
        {5, 6, -1, 0, 1, 4, 4},    // next index shown: edge 4
        {2, 3, -1, 15, 1, 5, 5},   // edges 8 and 2 hidden in both sets
        {7, 8, 9, 6, 1, 9, 9},     // forced edges replace both sets
    };
    for (const Case& c : cases) {
        QuadEdgeRules rules(&skip, &showFirst, &hideFourth, &hideSecond, c.forced);
        rules.currentIndex = c.current;
        rules.nextIndex = c.next;
        Pattern3D model;
        EXPECT_EQ(c.result, model.AddQuadEx(p1, p2, p3, p4, c.edges, -1, 0, 0, 0, -1, 0, 0, 0,
                                            nullptr, &rules));
        ASSERT_EQ(c.result, model.Faces().Count()) << "index " << c.current;
        if (c.result) {
            EXPECT_EQ(c.edges1, model.Faces().At(0)->GetEdges1()) << "index " << c.current;
            EXPECT_EQ(c.edges2, model.Faces().At(0)->GetEdges2()) << "index " << c.current;
        }
    }

    // Planarity: a bent quad is split, one bent by less than the tolerance
    // is not.
    QuadEdgeRules planar(nullptr, nullptr, nullptr, nullptr, -1, 1);
    Pattern3D bent, flat;
    bent.AddQuadEx(p1, p2, p3, Point3D(0, 10, 1), 15, -1, 0, 0, 0, -1, 0, 0, 0, nullptr, &planar);
    flat.AddQuadEx(p1, p2, p3, Point3D(0, 10, 0.0005), 15, -1, 0, 0, 0, -1, 0, 0, 0, nullptr,
                   &planar);
    EXPECT_EQ(2, bent.Faces().Count());
    EXPECT_EQ(1, flat.Faces().Count());
}

TEST(Pattern3DSkinsTest, NumberedFacesAdvanceTheRunningNumber)
{
    Pattern owner;
    owner.flags = 2;
    Pattern3D model(&owner);
    model.SetFaceNumber(7);
    const Point3D p(0, 0, 0), q(10, 0, 0), r(10, 10, 0);
    EXPECT_EQ(1, model.AddQuadTagged(p, q, r, Point3D(0, 10, 0), 15, 3));
    EXPECT_EQ(7u, model.Faces().At(0)->GetAttribute());
    EXPECT_EQ(3, model.Faces().At(0)->GetTag());
    // A quad collapsed onto a line is dropped but still takes its number.
    EXPECT_EQ(0, model.AddQuadTagged(p, p, q, q, 15, 0));
    EXPECT_EQ(9, model.GetFaceNumber());

    model.AddRectFaceYZ(Point3D(5, 0, 0), 4, 2);
    ASSERT_EQ(2, model.Faces().Count());
    const Facet3D& rect = *model.Faces().At(1);
    EXPECT_TRUE(SameCorners(rect, Point3D(5, -2, 1), Point3D(5, 2, 1), Point3D(5, 2, -1),
                            Point3D(5, -2, -1)));
    EXPECT_EQ(15u, rect.GetEdges1());
    EXPECT_EQ((9u << 2) | 1u, rect.GetCode());
    EXPECT_EQ(10, model.GetFaceNumber());
}

TEST(Pattern3DSkinsTest, IndexedFacesShowCreasesOnly)
{
    // A flat square 0-1-2-3 with neighbour points beyond each edge; point 7
    // beyond edge 3-0 is lifted by 2 degrees, the others lie in the plane.
    const double lift = 10 * std::tan(2.0 * kPi / 180.0);
    const Point3D q[8] = {Point3D(0, 0, 0),  Point3D(10, 0, 0), Point3D(10, 10, 0),
                          Point3D(0, 10, 0), Point3D(5, -10, 0), Point3D(20, 5, 0),
                          Point3D(5, 20, 0), Point3D(-10, 5, lift)};
    Point3DArray p;
    for (const Point3D& c : q)
        p.InsertAt(new Point3D(c), -1);
    const int32_t neighbours[4] = {4, 5, 6, 7};
    const int32_t none[4] = {-1, -1, -1, -1};
    EXPECT_EQ(8, Pattern3D::QuadCreaseEdges(p, 0, 1, 2, 3, neighbours));
    EXPECT_EQ(0, Pattern3D::QuadCreaseEdges(p, 0, 1, 2, 3, none));

    Pattern3D model;
    model.AddIndexedQuad(p, 0, 1, 2, 3, neighbours, 1, 0, 6);
    ASSERT_EQ(1, model.Faces().Count());
    EXPECT_EQ(9u, model.Faces().At(0)->GetEdges1());
    EXPECT_EQ(6, model.Faces().At(0)->GetTag());

    // The triangle 0-2-3 sees the lifted point beyond its edge 3-0.
    EXPECT_TRUE(model.AddIndexedTriangle(p, 0, 2, 3, -1, -1, 7, 0, 1, 0));
    EXPECT_EQ(4u, model.Faces().At(1)->GetEdges1());
    EXPECT_EQ(1, model.GetFaceNumber());
    // Indexes off the list add nothing.
    EXPECT_EQ(0, model.AddIndexedQuad(p, 0, 1, 2, 8, none, 0, 0, 0));
    EXPECT_FALSE(model.AddIndexedTriangle(p, 0, 1, -1, -1, -1, -1, 0, 0, 0));
    EXPECT_EQ(2, model.Faces().Count());
}

TEST(Pattern3DSkinsTest, RoundSkinSkipsRepeatedPairsAndTurnsEdgesAtATip)
{
    auto a = RoundEnd(100, 16, 0);
    auto b = RoundEnd(100, 16, 200);
    // The outline's repeated points (arc ends, side middles, the closing
    // point) give no zero-width faces.
    Pattern3D model;
    model.AddRoundSkin(a.get(), b.get(), 0, 0, 1, 5, 0);
    ASSERT_EQ(16, model.Faces().Count());
    EXPECT_EQ(10u, model.Faces().At(0)->GetEdges1());
    EXPECT_EQ(15u, model.Faces().At(0)->GetEdges2());
    EXPECT_EQ(10u, model.Faces().At(0)->GetEdges3());
    Cap(model, *a);
    Cap(model, *b);
    EXPECT_TRUE(CheckClosed(model).Passed());

    // A cone: every face keeps the line along the full outline unless that
    // outline is hidden (2 hides A's, 4 hides B's).
    auto tip = RoundEnd(0, 16, 200);
    struct Case
    {
        int32_t options;
        bool shownTipAtB, shownTipAtA;
    };
    for (Case c : {Case{0, true, true}, Case{4, true, false}, Case{2, false, true}}) {
        SCOPED_TRACE(testing::Message() << "options " << c.options);
        Pattern3D atB, atA;
        atB.AddRoundSkin(a.get(), tip.get(), 0, 0, 0, 1, c.options);
        atA.AddRoundSkin(tip.get(), a.get(), 0, 0, 0, 1, c.options);
        ASSERT_EQ(16, atB.Faces().Count());
        ASSERT_EQ(16, atA.Faces().Count());
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(c.shownTipAtB, RimEdgeShown(*atB.Faces().At(i), 200)) << "face " << i;
            EXPECT_EQ(c.shownTipAtA, RimEdgeShown(*atA.Faces().At(i), 200)) << "face " << i;
        }
    }
}

TEST(Pattern3DSkinsTest, SectionedSkinMarksOddRunsAndHonoursReversal)
{
    // NSC 16: runs of 3 quads, 24 quads over 25 points.
    auto a = RingEnd(25, 100, 0);
    auto b = RingEnd(25, 100, 40);
    a->NSC = 16;
    Pattern3D model;
    model.AddSectionedSkin(a.get(), b.get(), 0, 4, nullptr);
    ASSERT_EQ(24, model.Faces().Count());
    for (int32_t j = 0; j < 24; ++j) {
        bool marked = j == 3 || j == 9 || j == 15 || j == 21;
        EXPECT_EQ(marked ? 13u : 5u, model.Faces().At(j)->GetEdges1()) << "quad " << j;
        EXPECT_EQ(4, model.Faces().At(j)->GetTag());
    }
    EXPECT_TRUE(SameCorners(*model.Faces().At(0), *a->PointAt(0), *a->PointAt(1),
                            *b->PointAt(1), *b->PointAt(0)));

    b->Inserted.Reserved = 1;
    Pattern3D reversed;
    reversed.AddSectionedSkin(a.get(), b.get(), 1, 0, nullptr);
    ASSERT_EQ(24, reversed.Faces().Count());
    EXPECT_TRUE(SameCorners(*reversed.Faces().At(0), *b->PointAt(0), *b->PointAt(1),
                            *a->PointAt(1), *a->PointAt(0)));
    // One side only: the outline of A, now edge 3-4.
    EXPECT_EQ(4u, reversed.Faces().At(0)->GetEdges1());

    // An outline shorter than eight runs ends the skin.
    auto shortEnd = RingEnd(10, 100, 40);
    Pattern3D cut;
    cut.AddSectionedSkin(a.get(), shortEnd.get(), 0, 0, nullptr);
    EXPECT_EQ(9, cut.Faces().Count());
}

TEST(Pattern3DSkinsTest, SeamPositions)
{
    EXPECT_EQ(4, Pattern3D::SeamPosition(20, 1, 33));
    EXPECT_EQ(19, Pattern3D::SeamPosition(3, 1, 33));
    EXPECT_EQ(20, Pattern3D::SeamPosition(20, 2, 33));
    EXPECT_EQ(20, Pattern3D::SeamPosition(20, -1, 33));
    EXPECT_EQ(20, Pattern3D::SeamPosition(20, 1, -1));
}

TEST(Pattern3DSkinsTest, SeamLinesLinkTheListedPoints)
{
    auto a = RoundEnd(100, 16, 0);
    auto b = RoundEnd(100, 16, 300);
    DynArray<int32_t> positions;
    positions.InsertAt(2, -1);
    positions.InsertAt(7, -1);
    Pattern3D model;
    model.AddSeamLines(a.get(), b.get(), &positions, 0, 3, 0, 0, 0);
    // The first link is one solid line, the second dashed in eleven pieces.
    ASSERT_EQ(1 + 11, model.Primitives().Count());
    const Line3D* first = static_cast<const Line3D*>(model.Primitives().At(0));
    EXPECT_NEAR(first->GetStart().DistanceTo(*a->PointAt(2)), 0.2, 1e-6);

    auto shorter = RoundEnd(100, 8, 300);
    Pattern3D none;
    none.AddSeamLines(a.get(), shorter.get(), &positions, 0, 3, 0, 0, 0);
    none.AddSeamLines(a.get(), b.get(), nullptr, 0, 3, 0, 0, 0);
    EXPECT_EQ(0, none.Primitives().Count());
}

// ---- lofts between curves --------------------------------------------------

TEST(Pattern3DLoftsTest, CurveWallIsTheRaisedBandOfTheCurve)
{
    Arc3D arc(Point3D(0, 0, 0), 100, 0, 180, 63, 8, 0, 0);
    Pattern3D model;
    model.SetFaceNumber(3);
    model.AddCurveWall(&arc, 50);
    ASSERT_EQ(8, model.Faces().Count());
    EXPECT_EQ(4, model.GetFaceNumber());
    double chords = 0;
    for (int32_t i = 0; i < 8; ++i) {
        chords += arc.SegmentStart(i).DistanceTo(arc.SegmentEnd(i));
        const Facet3D& f = *model.Faces().At(i);
        EXPECT_EQ(10u, f.GetEdges1());
        EXPECT_EQ(1u + 4u * 3u, f.GetCode());
    }
    ModelCheckResult check;
    CheckModel(model, ModelCheckInput(), check);
    EXPECT_NEAR(chords * 50, check.AreaOfTag(0), 1e-6);
    const Facet3D& f0 = *model.Faces().At(0);
    EXPECT_TRUE(SameCorners(f0, arc.SegmentStart(0), arc.SegmentStart(0).PlusZ(50),
                            arc.SegmentEnd(0).PlusZ(50), arc.SegmentEnd(0)));
    // The curve handed in is not moved.
    EXPECT_NEAR(0, arc.GetStartPoint().z, 1e-12);
}

TEST(Pattern3DLoftsTest, LoftOptions)
{
    Arc3D a(Point3D(0, 0, 0), 100, 0, 90, 63, 4, 0, 0);
    Arc3D b(Point3D(0, 0, 40), 100, 0, 90, 63, 4, 0, 0);
    Arc3D one(Point3D(0, 0, 0), 100, 0, 90, 63, 1, 0, 0);
    Arc3D oneB(Point3D(0, 0, 40), 100, 0, 90, 63, 1, 0, 0);

    // One segment with both ends closed: edge bit 0 only.
    Pattern3D single;
    Pattern3D::LoftOptions closed;
    closed.closeStart = 1;
    closed.closeEnd = 1;
    single.AddLoft(&one, &oneB, closed);
    ASSERT_EQ(1, single.Faces().Count());
    EXPECT_EQ(1u, single.Faces().At(0)->GetEdges1());

    // A first segment not before the end: nothing, but a number is taken.
    Pattern3D empty;
    Pattern3D::LoftOptions none;
    none.firstSegment = 4;
    empty.AddLoft(&a, &b, none);
    EXPECT_EQ(0, empty.Faces().Count());
    EXPECT_EQ(1, empty.GetFaceNumber());

    // Collecting: one tagged face per segment in order, the model untouched.
    DynPtrArray<Facet3D> list(true);
    Pattern3D collecting;
    Pattern3D::LoftOptions collect;
    collect.collect = &list;
    collect.tag = 12;
    collect.closeEnd = 1;
    collecting.AddLoft(&a, &b, collect);
    EXPECT_EQ(0, collecting.Faces().Count());
    ASSERT_EQ(4, list.Count());
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(12, list.At(i)->GetTag());
        EXPECT_TRUE(list.At(i)->GetCorner(0).IsNear(a.SegmentStart(i), 1e-9));
    }
    EXPECT_EQ(4u, list.At(3)->GetEdges1());

    // B walked backwards pairs A's first segment with B's last.
    Pattern3D reversed;
    reversed.AddLoftReverseSecond(&a, &b, 0, 0, 0, 0, 0);
    ASSERT_EQ(4, reversed.Faces().Count());
    EXPECT_TRUE(SameCorners(*reversed.Faces().At(0), a.SegmentStart(0), b.SegmentEnd(3),
                            b.SegmentStart(3), a.SegmentEnd(0)));
    // All second edges.
    Pattern3D second;
    second.AddLoftAllEdges(&a, &b, 10, 0, 0, 0, 0);
    EXPECT_EQ(15u, second.Faces().At(0)->GetEdges2());
}

TEST(Pattern3DLoftsTest, EqualisingCapsPointsAndFansTheLongerTail)
{
    Arc3D a(Point3D(0, 0, 0), 100, 0, 180, 63, 8, 0, 0);
    Arc3D same(Point3D(0, 0, 40), 100, 0, 180, 63, 8, 0, 0);
    Arc3D half(Point3D(0, 0, 40), 100, 0, 90, 63, 4, 0, 0);
    Arc3D point(Point3D(0, 0, 40), 0, 0, 180, 63, 8, 0, 0);
    bool doneA = true, doneB = true;

    Pattern3D equal;
    equal.EqualiseCurves(&a, &same, doneA, doneB, 0);
    EXPECT_FALSE(doneA || doneB);
    EXPECT_EQ(0, equal.Faces().Count());

    // A point curve: the other is capped, and a loft asking for equalising
    // stops without taking a face number.
    Pattern3D capped;
    Pattern3D::LoftOptions o;
    o.equalise = 1;
    capped.AddLoft(&a, &point, o);
    EXPECT_EQ(8, capped.Faces().Count());
    EXPECT_EQ(0, capped.GetFaceNumber());
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(capped.Faces().At(i)->GetCorner(0).IsNear(Point3D(0, 0, 40), 1e-9));

    // Eight segments against four: four lofted quads and a fan of the four
    // left over to the end of the shorter curve.
    Pattern3D fanned;
    fanned.EqualiseCurves(&a, &half, doneA, doneB, 0);
    EXPECT_TRUE(doneA && doneB);
    ASSERT_EQ(8, fanned.Faces().Count());
    int32_t toEnd = 0;
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t c = 0; c < 4; ++c)
            if (fanned.Faces().At(i)->GetCorner(c).IsNear(half.GetEndPoint(), 1e-9)) {
                ++toEnd;
                break;
            }
    EXPECT_EQ(5, toEnd); // the last lofted quad and the four fan triangles
    EXPECT_EQ(8, a.SegmentCount());
    EXPECT_EQ(4, half.SegmentCount());
}

TEST(Pattern3DLoftsTest, MatchedAndFlippedLoftsRestoreTheirCurves)
{
    // a runs up (0 -> 90 degrees), b down (90 -> 0 as 90 -> 360).
    Arc3D a(Point3D(0, 0, 0), 100, 0, 90, 63, 4, 0, 0);
    Arc3D b(Point3D(0, 0, 40), 100, 0, 90, 63, 4, 0, 0);
    b.Reverse();
    const Point3D aStart = a.GetStartPoint(), bStart = b.GetStartPoint();

    Pattern3D matched;
    matched.AddLoftMatched(&a, &b, 0, 0, 0);
    ASSERT_EQ(4, matched.Faces().Count());
    // b was turned for the loft: its first segment lies beside a's.
    EXPECT_TRUE(SameCorners(*matched.Faces().At(0), a.SegmentStart(0), a.SegmentStart(0).PlusZ(40),
                            a.SegmentEnd(0).PlusZ(40), a.SegmentEnd(0)));
    EXPECT_TRUE(a.GetStartPoint().IsNear(aStart, 1e-12));
    EXPECT_TRUE(b.GetStartPoint().IsNear(bStart, 1e-12));

    // Both running the same way: nothing turned.
    Arc3D c(Point3D(0, 0, 40), 100, 0, 90, 63, 4, 0, 0);
    Pattern3D same;
    same.AddLoftMatched(&a, &c, 1, 1, 0);
    ASSERT_EQ(4, same.Faces().Count());
    EXPECT_TRUE(same.Faces().At(0)->GetCorner(0).IsNear(c.SegmentStart(0), 1e-9));

    Pattern3D flipped;
    Pattern3D::LoftOptions o;
    o.tag = 5;
    flipped.AddLoftFlipped(&a, &c, o);
    ASSERT_EQ(4, flipped.Faces().Count());
    EXPECT_TRUE(flipped.Faces().At(0)->GetCorner(0).IsNear(a.GetEndPoint(), 1e-9));
    EXPECT_EQ(0, flipped.Faces().At(0)->GetTag());
    EXPECT_TRUE(a.GetStartPoint().IsNear(aStart, 1e-12));
}

// ---- the surface segment record ----------------------------------------------

TEST(SurfaceSegmentInfoTest, PiecesFixedRangesAndHalfTurns)
{
    DynArray<int32_t> starts;
    starts.InsertAt(6, -1);
    starts.InsertAt(2, -1);
    starts.InsertAt(4, -1);
    SurfaceSegmentInfo seg(nullptr, 3, &starts, 0, 0, 9);
    // 6 to 2 wraps round the ring; a start belongs to its own piece.
    const int32_t expected[][2] = {{7, 0}, {1, 0}, {6, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    for (const auto& e : expected)
        EXPECT_EQ(e[1], seg.PieceAt(e[0])) << e[0];
    EXPECT_EQ(-1, SurfaceSegmentInfo().PieceAt(3));

    // Index: segment-minor by default, segment-major with flag 0x8.
    SurfaceSegmentInfo segmented(nullptr, 3, &starts, 4, 0, 9);
    EXPECT_EQ(2 + 1 * 4, segmented.TagIndex(1, 2));
    segmented.flags = SurfaceSegmentInfo::SegmentMajor;
    EXPECT_EQ(1 + 3 * 2, segmented.TagIndex(1, 2));
    segmented.SetSegment(3);
    EXPECT_EQ(3, segmented.SegmentFor(0));

    // Odd parity turns positions by half the ring, except in fixed ranges.
    SurfaceSegmentInfo turning(nullptr, 3, &starts, 0, SurfaceSegmentInfo::TurnOnOddParity, 9);
    EXPECT_EQ(3, turning.EffectivePosition(3, 1));
    turning.SetParity(1);
    EXPECT_EQ(7, turning.EffectivePosition(3, 1));
    EXPECT_EQ(0, turning.EffectivePosition(4, 0));
    EXPECT_EQ(3, turning.currentPosition);
    turning.fixedRanges.InsertAt(7, -1);
    turning.fixedRanges.InsertAt(4, -1);   // wraps: 7, 0 .. 3
    EXPECT_EQ(1, turning.InFixedRange(0));
    EXPECT_EQ(0, turning.InFixedRange(5));
    EXPECT_EQ(3, turning.EffectivePosition(3, 0));
    turning.SetParity(2);
    EXPECT_EQ(5, turning.EffectivePosition(5, 0));
}

TEST(SurfaceSegmentInfoTest, SegmentCutsCombinedTagsAndSavedPositions)
{
    SurfaceSegmentInfo seg(nullptr, 1, nullptr, 4, 0, -1);
    // Lengthwise edges c1-c2 and c4-c3 run along X over 8.
    Point3D c1(0, 0, 0), c2(8, 0, 0), c3(8, 5, 0), c4(0, 5, 0);
    seg.SegmentQuad(1, c1, c2, c3, c4);
    EXPECT_TRUE(c1.IsNear(Point3D(2, 0, 0), 1e-12));
    EXPECT_TRUE(c2.IsNear(Point3D(4, 0, 0), 1e-12));
    EXPECT_TRUE(c3.IsNear(Point3D(4, 5, 0), 1e-12));
    EXPECT_TRUE(c4.IsNear(Point3D(2, 5, 0), 1e-12));
    EXPECT_EQ(4, seg.PiecesPerQuad());
    EXPECT_EQ(2, seg.SegmentOfPiece(2));
    seg.flags = SurfaceSegmentInfo::AllInLastSegment;
    EXPECT_EQ(1, seg.PiecesPerQuad());
    EXPECT_EQ(3, seg.SegmentOfPiece(0));

    EXPECT_EQ(0u, seg.CombinedTag());
    seg.NoteUsedTag((1 << 23) | 0x3);
    seg.NoteUsedTag((1 << 23) | 0x10);
    EXPECT_EQ((1u << 23) | 0x13u, seg.CombinedTag());
    seg.NoteUsedTag((2 << 23) | 0x4);
    EXPECT_EQ(0x17u, seg.CombinedTag());

    DynArray<int32_t> starts;
    starts.InsertAt(0, -1);
    starts.InsertAt(4, -1);
    seg.positions = &starts;
    seg.SavePositions();
    starts.At(1) = 5;
    starts.InsertAt(7, -1);
    seg.RestorePositions();
    ASSERT_EQ(2, starts.Count());
    EXPECT_EQ(4, starts.At(1));
    EXPECT_EQ(nullptr, seg.savedPositions);
}
