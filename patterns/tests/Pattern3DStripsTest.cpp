/*
 * Checks that fans, lofts and duct skins become strip primitives when strip mode allows it and
 * single faces otherwise, both describing the same surface. The StripPrimitivesTest cases drive
 * Trifan3D and Quadstrip3D directly and need no mode. The StripModeTest cases go through
 * Pattern3D: the fixture swaps in its own OpenGL settings and marks the frame ready, then the case
 * builds a surface and inspects the resulting primitive. Where faces are compared, a second model
 * with SetAllowStrips(0) supplies the reference. The last case writes OpenGLInfo to a buffer and
 * reads it back.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Quadstrip3D.h"
#include "patterns/model3d/Trifan3D.h"
#include "patterns/model3d/TristripSurface3D.h"
#include "persist/StoreArchive.h"
#include "views/opengl/FrameReady.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

bool StripCornersAre(const Facet3D& f, const Point3D& a, const Point3D& b, const Point3D& c)
{
    // A repeated corner folds to a triangle that may start elsewhere.
    const Point3D want[3] = {a, b, c};
    // Tries the three cyclic starts: s = 1 compares the corners with b, c, a. A mirrored order
    // such as a, c, b matches none of them, so the winding is checked as well as the points.
    for (int32_t s = 0; s < 3; ++s) {
        bool all = true;
        for (int32_t k = 0; k < 3; ++k)
            all = all && f.GetCorner(k).IsNear(want[(s + k) % 3], 1e-9);
        if (all)
            return true;
    }
    return false;
}

// Strip mode on: the frame is built and the database's settings are the
// test's own; both restored afterwards.
class StripModeTest : public ::testing::Test
{
protected:
    // The old pointer must be saved before it is replaced, or TearDown would have nothing to put
    // back.
    void SetUp() override
    {
        saved = VokDatabase::Get()->openGL;
        VokDatabase::Get()->openGL = &settings;
        SetFrameReady(1);
    }
    // GoogleTest runs this even after a failed ASSERT in the body. Without it the database would
    // go on pointing at settings after the fixture object is destroyed.
    void TearDown() override
    {
        SetFrameReady(0);
        VokDatabase::Get()->openGL = saved;
    }

    // A fresh object per test, so changes made by one case do not reach the next. Its default
    // values have to permit strips: the cases rely on that without setting anything first.
    OpenGLInfo settings;
    OpenGLInfo* saved = nullptr;
};

// Returns null both for no primitive and for several, so callers must assert on it before
// dereferencing. The pointer is borrowed from the model and is used only while that model lives.
Def3D* OnlyPrimitive(const Pattern3D& m)
{
    return m.Primitives().Count() == 1 ? m.Primitives().At(0) : nullptr;
}

// A round end of radius r (depth radius rd: 0 for a cone's tip) in the
// plane z, laid out as four corner arcs with the side middles between them.
std::unique_ptr<DuctEnd> StripTestRoundEnd(double r, double rd, int32_t nsc, double z)
{
    // nsc is the segment count of the full circle and must be at least 4: with less, nsc / 4 is
    // zero and the angle below becomes 0 / 0. For nsc = 16 the end gets 1 + 4 * (5 + 1) = 25
    // points.
    std::unique_ptr<DuctEnd> end(new DuctEnd(nsc, 0));
    end->Type = 2;
    end->Width = end->Depth = 2 * r;
    end->RadW = r;
    end->RadD = rd;
    end->Centre.Set(0, 0, z);
    const double pi = 3.14159265358979323846;
    // The middle of the side before the first arc. It coincides with that arc's first point, since
    // a round end has sides of no width.
    end->Points.InsertAt(new Point3D(0, r, z), -1);
    for (int32_t n = 0; n < 4; ++n) {
        for (int32_t s = 0; s <= nsc / 4; ++s) {
            // Starts at 90 degrees and runs downwards, clockwise seen from +z. With nsc = 16, arc
            // n = 1 gives 0, -22.5, -45, -67.5 and -90 degrees; it begins where arc 0 ended, so
            // neighbouring arcs repeat a point.
            const double t = (90.0 - 90.0 * n - 90.0 * s / (nsc / 4)) * pi / 180.0;
            end->Points.InsertAt(new Point3D(r * std::cos(t), r * std::sin(t), z), -1);
        }
        // The middle of the next side repeats the arc's last point.
        end->Points.InsertAt(new Point3D(*end->Points.At(end->Points.Count() - 1)), -1);
    }
    return end;
}

} // namespace

TEST(StripPrimitivesTest, FacesOfFansAndQuadStrips)
{
    const Point3D p[4] = {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(10, 10, 0),
                          Point3D(0, 10, 0)};
    Trifan3D fan;
    // AddPoint returns the number of points held after the call, hence 1, 2, 3.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, fan.AddPoint(p[i]));
    DynPtrArray<Facet3D> faces(true);
    fan.AddFacets(faces);
    ASSERT_EQ(1, faces.Count());
    EXPECT_TRUE(StripCornersAre(*faces.At(0), p[0], p[1], p[2]));

    // Too few points give nothing.
    Trifan3D none;
    // A fan needs an apex and two rim points for its first triangle; two points in all give no
    // face.
    none.AddPoint(p[0]);
    none.AddPoint(p[1]);
    DynPtrArray<Facet3D> quads(true);
    none.AddFacets(quads);
    EXPECT_EQ(0, quads.Count());
    Quadstrip3D strip;
    strip.AddPair(p[0], p[1]);
    // One pair is a single rung. A quad lies between two rungs, so n pairs give n - 1 quads and
    // this call must add nothing.
    strip.AddFacets(quads);
    EXPECT_EQ(0, quads.Count());
    // The second pair is given as p[3], p[2] because a quad goes up one rung and back down the
    // next: first, second, second, first. That yields the corners p[0], p[1], p[2], p[3] in order
    // round the square.
    strip.AddPair(p[3], p[2]);
    strip.AddFacets(quads);
    ASSERT_EQ(1, quads.Count());
    const Facet3D& q = *quads.At(0);
    EXPECT_TRUE(q.GetCorner(0).IsNear(p[0], 1e-9));
    EXPECT_TRUE(q.GetCorner(1).IsNear(p[1], 1e-9));
    EXPECT_TRUE(q.GetCorner(2).IsNear(p[2], 1e-9));
    EXPECT_TRUE(q.GetCorner(3).IsNear(p[3], 1e-9));
}

TEST(StripPrimitivesTest, ReversalIsAppliedOnceBeforeFaces)
{
    Trifan3D fan;
    // The points lie on a parabola, (0,0), (1,1), (2,4), (3,9), so each is distinct and a wrong
    // order shows up.
    for (int32_t i = 0; i < 4; ++i)
        fan.AddPoint(Point3D(i, i * i, 0));
    fan.SetReversed(1);
    DynPtrArray<Facet3D> faces(true);
    fan.AddFacets(faces);
    // Asking for faces carries out the pending reversal on the stored points and clears the
    // request; a second call would otherwise turn the fan back.
    EXPECT_EQ(0, fan.IsReversed());
    // The apex stays first, the rim runs backwards.
    EXPECT_TRUE(fan.PointAt(0).IsNear(Point3D(0, 0, 0), 0));
    // A tolerance of 0 demands the very same coordinates: reversing may reorder points but not
    // recompute them. The order 0, 1, 2, 3 becomes 0, 3, 2, 1.
    EXPECT_TRUE(fan.PointAt(1).IsNear(Point3D(3, 9, 0), 0));
    EXPECT_TRUE(fan.PointAt(3).IsNear(Point3D(1, 1, 0), 0));
    ASSERT_EQ(2, faces.Count());

    Quadstrip3D strip;
    strip.AddPair(Point3D(0, 0, 0), Point3D(0, 5, 0));
    strip.AddPair(Point3D(5, 0, 0), Point3D(5, 5, 0));
    strip.SetReversed(1);
    strip.ApplyReversal();
    // A quad strip reverses by swapping the two points within each rung, while the rungs keep
    // their order. Reversing the whole list would put (5, 5, 0) first instead of (0, 5, 0).
    EXPECT_TRUE(strip.PointAt(0).IsNear(Point3D(0, 5, 0), 0));
    EXPECT_TRUE(strip.PointAt(3).IsNear(Point3D(5, 0, 0), 0));
    strip.ApplyReversal();   // the request was one-shot
    EXPECT_TRUE(strip.PointAt(0).IsNear(Point3D(0, 5, 0), 0));
}

TEST(StripPrimitivesTest, CollapsedStripsBecomeFansAndBentFansStrips)
{
    struct Case
    {
        const char* name;
        Point3D even[3];
        Point3D odd[3];
        // Index within the strip of the point that becomes the apex: 0 is the first even point, 1
        // the first odd one.
        int32_t apexIndex;   // -1: no fan
    };
    const Case cases[] = {
        {"even row one point", {Point3D(0, 0, 0), Point3D(0.0005, 0, 0), Point3D(0, 0.0009, 0)},
         {Point3D(10, 0, 0), Point3D(10, 10, 0), Point3D(0, 10, 0)}, 0},
        {"odd row one point", {Point3D(10, 0, 0), Point3D(10, 10, 0), Point3D(0, 10, 0)},
         {Point3D(1, 1, 1), Point3D(1, 1, 1), Point3D(1, 1, 1)}, 1},
        {"both rows open", {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(2, 0, 0)},
         {Point3D(0, 5, 0), Point3D(1, 5, 0), Point3D(2, 5, 0)}, -1},
    };
    // A row counts as one point when its points nearly coincide, not only when they are equal: the
    // first case spreads them by up to 0.0009. The third case keeps both rows open and must give a
    // null fan.
    for (const Case& c : cases) {
        Quadstrip3D strip;
        for (int32_t k = 0; k < 3; ++k)
            strip.AddPair(c.even[k], c.odd[k]);
        strip.SetEdgeFlags(6);
        strip.SetSecondGroup(1);
        // ToTrifan hands over a new object that the caller must delete, or null when neither row
        // is collapsed.
        std::unique_ptr<Trifan3D> fan(strip.ToTrifan());
        EXPECT_EQ(c.apexIndex >= 0, strip.IsCollapsed()) << c.name;
        if (c.apexIndex < 0) {
            EXPECT_EQ(nullptr, fan.get()) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, fan.get()) << c.name;
        // Six strip points shrink to four: one apex and the three points of the open row.
        ASSERT_EQ(4, fan->GetPointCount()) << c.name;
        const Point3D* rim = c.apexIndex == 0 ? c.odd : c.even;
        // The apex is exactly the first point of the collapsed row, not an average of the row,
        // hence the tolerance 0.
        EXPECT_TRUE(fan->PointAt(0).IsNear(c.apexIndex == 0 ? c.even[0] : c.odd[0], 0)) << c.name;
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_TRUE(fan->PointAt(k + 1).IsNear(rim[k], 0)) << c.name;
        EXPECT_EQ(6, fan->GetEdgeFlags());
        EXPECT_EQ(1, fan->GetSecondGroup());
    }

    // A fan whose rim leaves the apex's plane is not flat; its strip has a
    // rung (apex, rim point) per rim point and loses edge bit 8.
    Trifan3D bent;
    bent.AddPoint(Point3D(0, 0, 0));
    bent.AddPoint(Point3D(10, 0, 0));
    bent.AddPoint(Point3D(10, 10, 0));
    // Three points always lie in one plane. Asking here, before the fourth point is added, also
    // makes sure that an earlier answer does not survive AddPoint.
    EXPECT_TRUE(bent.IsFlat());
    bent.AddPoint(Point3D(0, 10, 5));
    EXPECT_FALSE(bent.IsFlat());
    bent.SetEdgeFlags(15);
    std::unique_ptr<Quadstrip3D> rungs(bent.ToQuadstrip());
    // Three rim points give three rungs of two points. The apex is repeated at the even places, so
    // the last rung is at 4 and 5.
    ASSERT_EQ(6, rungs->GetPointCount());
    // 15 without bit 8 leaves 7.
    EXPECT_EQ(7, rungs->GetEdgeFlags());
    EXPECT_TRUE(rungs->PointAt(4).IsNear(Point3D(0, 0, 0), 0));
    EXPECT_TRUE(rungs->PointAt(5).IsNear(Point3D(0, 10, 5), 0));

    // Clones carry points and flags and are moved with the model's moves.
    bent.SetTag(9);
    std::unique_ptr<Def3D> copy(bent.Clone());
    // Moving the copy must not move the original: the clone needs its own points, which the last
    // two checks compare.
    copy->Translate(Point3D(1, 0, 0));
    const Trifan3D& c = static_cast<const Trifan3D&>(*copy);
    EXPECT_EQ(9, c.GetTag());
    // The flatness worked out for bent does not show on the moved copy, which reports -1.
    EXPECT_EQ(-1, c.GetPlanarity());
    EXPECT_TRUE(c.PointAt(3).IsNear(Point3D(1, 10, 5), 0));
    EXPECT_TRUE(bent.PointAt(3).IsNear(Point3D(0, 10, 5), 0));
}

TEST_F(StripModeTest, StripModeNeedsEveryCondition)
{
    // Each condition is switched off alone and put back before the next, so a false answer has one
    // cause. The same model is asked throughout, so CanUseStrips has to look at the current
    // settings rather than remember those from its construction.
    Pattern3D m;
    EXPECT_TRUE(m.CanUseStrips());
    m.SetAllowStrips(0);
    EXPECT_FALSE(m.CanUseStrips());
    m.SetAllowStrips(1);
    settings.modelDetail = 1;
    EXPECT_FALSE(m.CanUseStrips());
    settings.modelDetail = 0;
    settings.useOpenGL = 0;
    EXPECT_FALSE(m.CanUseStrips());
    settings.useOpenGL = 1;
    SetFrameReady(0);
    EXPECT_FALSE(m.CanUseStrips());
    SetFrameReady(1);
    // Everything else is on again here; only the calculation mark forbids strips.
    Pattern3D calc;
    calc.SetCalculationOnly();
    EXPECT_FALSE(calc.CanUseStrips());
}

TEST_F(StripModeTest, FansGoIntoOneTrifanUnlessTagged)
{
    // Six segments over the half circle have seven rim points; with the apex the fan below holds
    // eight.
    Arc3D arc(Point3D(0, 0, 0), 50, 0, 180, 63, 6, 0, 0);
    Pattern3D m;
    m.AddFan(&arc, Point3D(0, 0, 0), 1, 0, 0, nullptr, 5, 0, 0);
    EXPECT_EQ(0, m.Faces().Count());
    Def3D* d = OnlyPrimitive(m);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(Def3D::KindTrifan, d->GetKind());
    const Trifan3D& fan = static_cast<const Trifan3D&>(*d);
    ASSERT_EQ(8, fan.GetPointCount());
    // Point 0 is the apex, so rim point k of the arc sits at k + 1. The last one is the end of
    // segment 5.
    EXPECT_TRUE(fan.PointAt(1).IsNear(arc.SegmentStart(0), 1e-9));
    EXPECT_TRUE(fan.PointAt(7).IsNear(arc.SegmentEnd(5), 1e-9));
    EXPECT_EQ(7, fan.GetEdgeFlags());
    EXPECT_EQ(5, fan.GetAttribute());

    // The fan's faces stand in for the triangles a plain model gets.
    int32_t before = 0, after = 0;
    // The second count takes in the faces the primitives would give, here one for each of the six
    // segments, although the model holds no single face.
    m.CountFacesWithSurfaces(before, after);
    EXPECT_EQ(0, before);
    EXPECT_EQ(6, after);
    // The range deliberately reaches past the six counted faces, on a model without single ones;
    // it must be accepted and leave the list empty.
    m.RemoveFaceRange(before, after + 10);
    EXPECT_EQ(0, m.Faces().Count());

    // The last argument, 3 here and 0 above, is the tag that forces six separate triangles.
    Pattern3D tagged;
    tagged.AddFan(&arc, Point3D(0, 0, 0), 0, 0, 0, nullptr, -1, 0, 3);
    EXPECT_EQ(6, tagged.Faces().Count());
    EXPECT_EQ(0, tagged.Primitives().Count());

    // Leaving out the segments that face away keeps single triangles: a
    // fan would close the gap they leave.
    const Point3D side(1, 0, 0);
    // A full ring of eight segments seen from the side along x: some of its triangles face away,
    // so between one and seven remain.
    Arc3D ring(Point3D(0, 0, 0), 50, 0, 360, 63, 8, 1, 0);
    Pattern3D viewed;
    viewed.AddFan(&ring, Point3D(0, 0, 30), 0, 0, 0, &side, -1, 0, 0);
    EXPECT_EQ(0, viewed.Primitives().Count());
    EXPECT_GT(viewed.Faces().Count(), 0);
    EXPECT_LT(viewed.Faces().Count(), 8);
}

TEST_F(StripModeTest, LoftsGoIntoOneStripAndToAPointIntoAFan)
{
    Arc3D a(Point3D(0, 0, 0), 100, 0, 90, 63, 4, 0, 0);
    Arc3D b(Point3D(0, 0, 40), 100, 0, 90, 63, 4, 0, 0);
    Pattern3D m;
    Pattern3D::LoftOptions o;
    o.edges = 10;
    o.closeStart = 1;
    m.AddLoft(&a, &b, o);
    EXPECT_EQ(0, m.Faces().Count());
    Def3D* d = OnlyPrimitive(m);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(Def3D::KindQuadstrip, d->GetKind());
    Quadstrip3D& strip = static_cast<Quadstrip3D&>(*d);
    // Four segments have five rungs of two points: even places lie on a, odd ones on b.
    ASSERT_EQ(10, strip.GetPointCount());
    // 11 is the 10 from o.edges with bit 1 added; closeStart is the only other option set here.
    EXPECT_EQ(11, strip.GetEdgeFlags());
    EXPECT_TRUE(strip.PointAt(1).IsNear(b.SegmentStart(0), 1e-9));
    EXPECT_TRUE(strip.PointAt(8).IsNear(a.SegmentEnd(3), 1e-9));
    // Faces as the single-face loft makes them.
    DynPtrArray<Facet3D> faces(true);
    strip.AddFacets(faces);
    ASSERT_EQ(4, faces.Count());
    EXPECT_TRUE(faces.At(2)->GetCorner(0).IsNear(a.SegmentStart(2), 1e-9));
    EXPECT_TRUE(faces.At(2)->GetCorner(2).IsNear(b.SegmentEnd(2), 1e-9));

    // With radius 0 every point of the second arc is (0, 0, 80), so the odd row collapses. The fan
    // has that apex and the five points of arc a, six in all.
    Arc3D tip(Point3D(0, 0, 80), 0, 0, 90, 63, 4, 0, 0);
    Pattern3D cone;
    cone.AddLoft(&a, &tip, o);
    d = OnlyPrimitive(cone);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(Def3D::KindTrifan, d->GetKind());
    EXPECT_EQ(6, static_cast<Trifan3D*>(d)->GetPointCount());

    // With triangles one triangle strip whose faces turn as the single
    // faces do.
    Pattern3D split;
    Pattern3D::LoftOptions tri;
    tri.triangles = 1;
    split.AddLoft(&a, &b, tri);
    EXPECT_EQ(0, split.Faces().Count());
    d = OnlyPrimitive(split);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(Def3D::KindTristrip, d->GetKind());
    // The reference model builds the same loft with strips forbidden: four segments split into two
    // triangles each, eight faces.
    Pattern3D single;
    single.SetAllowStrips(0);
    single.AddLoft(&a, &b, tri);
    DynPtrArray<Facet3D> triangles(true);
    static_cast<TristripSurface3D*>(d)->AddFacets(triangles);
    ASSERT_EQ(single.Faces().Count(), triangles.Count());
    ASSERT_EQ(8, triangles.Count());
    // Consecutive triangles of a strip naturally wind in opposite directions, so every second one
    // must be turned when faces are made. Comparing normals index by index catches a missed turn
    // as well as a changed order.
    for (int32_t i = 0; i < 8; ++i) {
        Point3D want, got;
        single.Faces().At(i)->GetNormal(want);
        triangles.At(i)->GetNormal(got);
        EXPECT_TRUE(got.IsNear(want, 1e-6)) << i;
    }

    // A surface tag keeps single faces.
    Pattern3D tagged;
    Pattern3D::LoftOptions withTag;
    withTag.tag = 7;
    tagged.AddLoft(&a, &b, withTag);
    EXPECT_EQ(0, tagged.Primitives().Count());
    EXPECT_EQ(4, tagged.Faces().Count());
}

// Faces of the round skin: as the strip primitive gives them in strip mode,
// as single faces otherwise.
std::vector<Point3D> StripTestNormals(const DynPtrArray<Facet3D>& faces)
{
    std::vector<Point3D> out;
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Point3D n;
        faces.Items()[i]->GetNormal(n);
        out.push_back(n);
    }
    return out;
}

TEST_F(StripModeTest, RoundSkinsBecomeOneStripFanOrTriangleStrip)
{
    auto a = StripTestRoundEnd(100, 100, 16, 0);
    auto b = StripTestRoundEnd(60, 60, 16, 200);
    auto tip = StripTestRoundEnd(0, 0, 16, 300);
    // The attribute sits above the two lowest bits: 1 | (9 << 2) is 37, and the primitive must
    // report 9.
    const int32_t value = 1 | (9 << 2);
    struct Case
    {
        DuctEnd* b;
        int32_t triangles;
        int32_t kind;
    } cases[] = {
        {b.get(), 0, Def3D::KindQuadstrip},
        {b.get(), 1, Def3D::KindTristrip},
        {tip.get(), 0, Def3D::KindTrifan},
    };
    for (const Case& c : cases) {
        Pattern3D m;
        m.AddRoundSkin(a.get(), c.b, c.triangles, 0, 0, value, 0);
        EXPECT_EQ(0, m.Faces().Count());
        Def3D* d = OnlyPrimitive(m);
        ASSERT_NE(nullptr, d) << c.kind;
        ASSERT_EQ(c.kind, d->GetKind());
        // StripSurface3D is the common base of the three kinds in the table. The cast is
        // unchecked, so the kind has to be asserted first.
        StripSurface3D* strip = static_cast<StripSurface3D*>(d);
        EXPECT_EQ(9, strip->GetAttribute());
        EXPECT_EQ(10, strip->GetEdgeFlags());
        // Has to be read before faces are made, since making them applies a fan's reversal and
        // clears the flag. Only the cone to a tip carries a pending reversal.
        EXPECT_EQ(c.kind == Def3D::KindTrifan ? 1 : 0, strip->IsReversed()) << c.kind;

        // The same surface, facing the same way, as the single faces.
        Pattern3D single;
        single.SetAllowStrips(0);
        single.AddRoundSkin(a.get(), c.b, c.triangles, 0, 0, value, 0);
        DynPtrArray<Facet3D> faces(true);
        Pattern3D::SurfaceFacets(d, faces);
        std::vector<Point3D> want = StripTestNormals(single.Faces());
        std::vector<Point3D> got = StripTestNormals(faces);
        ASSERT_EQ(want.size(), got.size()) << c.kind;
        // A turned fan lists its faces from the other end.
        for (size_t i = 0; i < want.size(); ++i) {
            // Looks for the normal anywhere in the reference rather than at the same index; the
            // equal sizes asserted above keep missing or extra faces from slipping through.
            bool found = false;
            for (const Point3D& n : want)
                found = found || got[i].IsNear(n, 1e-6);
            EXPECT_TRUE(found) << c.kind << " face " << i;
        }
    }
}

TEST_F(StripModeTest, CornerArcsBecomeOneStripEach)
{
    auto a = StripTestRoundEnd(100, 100, 16, 0);
    auto b = StripTestRoundEnd(60, 60, 16, 200);
    auto tip = StripTestRoundEnd(0, 0, 16, 300);
    struct Case
    {
        DuctEnd* b;
        int32_t triangles;
        int32_t kind;
    } cases[] = {
        {b.get(), 0, Def3D::KindQuadstrip},
        {b.get(), 1, Def3D::KindTristrip},
        {tip.get(), 0, Def3D::KindTrifan},
    };
    for (const Case& c : cases) {
        Pattern3D::SkinOptions o;
        o.triangles = c.triangles;
        Pattern3D m;
        // Corner 1 alone, a quarter of the circle. The attribute is again shifted past the low two
        // bits: 1 | (6 << 2) is 25 and reads back as 6.
        m.AddCornerSkin(1, a.get(), c.b, o, 1 | (6 << 2));
        EXPECT_EQ(0, m.Faces().Count());
        Def3D* d = OnlyPrimitive(m);
        ASSERT_NE(nullptr, d) << c.kind;
        ASSERT_EQ(c.kind, d->GetKind());
        EXPECT_EQ(6, static_cast<StripSurface3D*>(d)->GetAttribute());

        // The strip's faces cover the arc's single faces, turned the same way.
        Pattern3D single;
        single.SetAllowStrips(0);
        single.AddCornerSkin(1, a.get(), c.b, o, 1);
        DynPtrArray<Facet3D> faces(true);
        Pattern3D::SurfaceFacets(d, faces);
        // Summed areas do not depend on the order in which the faces are listed. They show that
        // the same amount of surface is covered; the normals below show that it faces the same
        // way.
        double want = 0, got = 0;
        for (int32_t i = 0; i < single.Faces().Count(); ++i)
            want += single.Faces().At(i)->Area();
        for (int32_t i = 0; i < faces.Count(); ++i)
            got += faces.At(i)->Area();
        EXPECT_NEAR(want, got, 1e-6 * want) << c.kind;
        std::vector<Point3D> normals = StripTestNormals(single.Faces());
        for (const Point3D& n : StripTestNormals(faces)) {
            bool found = false;
            for (const Point3D& w : normals)
                found = found || n.Dot(w) > 0.9;
            EXPECT_TRUE(found) << c.kind;
        }
    }

    // A surface tag keeps single faces.
    Pattern3D::SkinOptions tagged;
    tagged.surfaceTag = 4;
    Pattern3D m;
    m.AddCornerSkin(1, a.get(), b.get(), tagged, 1);
    EXPECT_EQ(0, m.Primitives().Count());
    // A quarter of 16 segments is four, each a single quad.
    EXPECT_EQ(4, m.Faces().Count());
}

TEST_F(StripModeTest, CoaxialRoundEndsBecomeOneCylinderUnlessTagged)
{
    auto a = StripTestRoundEnd(100, 100, 16, 0);
    auto b = StripTestRoundEnd(100, 100, 16, 300);
    Pattern3D m;
    Pattern3D::SkinOptions o;
    // Equal radii on a common axis let the whole skin be one cylinder instead of four corner arcs.
    m.AddSkinBetweenEnds(a.get(), b.get(), o);
    EXPECT_EQ(0, m.Faces().Count());
    Def3D* d = OnlyPrimitive(m);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(Def3D::KindCylinder, d->GetKind());
    const Cylinder3D& c = static_cast<const Cylinder3D&>(*d);
    // The axis is a vector from the first end to the second, so its length is the cylinder's
    // length of 300.
    EXPECT_TRUE(c.GetAxis().IsNear(Point3D(0, 0, 300), 1e-9));
    EXPECT_NEAR(100, c.GetRadial().Length(), 1e-9);
    // Its faces close round the axis at the radius.
    DynPtrArray<Facet3D> faces(true);
    // The number of faces is chosen on this call, independent of the 16 segments of the ends.
    c.AddFacets(faces, 12);
    ASSERT_EQ(12, faces.Count());
    for (int32_t i = 0; i < 12; ++i) {
        Point3D n, p = faces.At(i)->GetCorner(1);
        faces.At(i)->GetNormal(n);
        EXPECT_NEAR(100, std::hypot(p.x, p.y), 1e-6);
        // A corner lies half a face, 15 degrees, from the direction of its face's normal. With a
        // unit normal the product is 100 * cos 15, about 96.6, and a face turned inwards would
        // make it negative.
        EXPECT_GT(n.Dot(Point3D(p.x, p.y, 0)), 0) << "faces point outwards";
    }

    // A surface tag builds faces; a different radius at the far end builds
    // the corner arcs as strips.
    Pattern3D tagged;
    o.surfaceTag = 5;
    tagged.AddSkinBetweenEnds(a.get(), b.get(), o);
    EXPECT_EQ(0, tagged.Primitives().Count());
    EXPECT_GT(tagged.Faces().Count(), 0);
    auto narrow = StripTestRoundEnd(80, 80, 16, 300);
    Pattern3D cone;
    cone.AddSkinBetweenEnds(a.get(), narrow.get(), Pattern3D::SkinOptions());
    // One strip for each corner arc. The sides between the arcs have no width and add no
    // primitive.
    ASSERT_EQ(4, cone.Primitives().Count());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Def3D::KindQuadstrip, cone.Primitives().At(i)->GetKind());
    // Building skins must leave the caller's end as it was, still of the type the helper gave it.
    EXPECT_EQ(2, a->Type);
}

TEST(OpenGLInfoTest, StreamKeepsFieldsAndThePlaceholders)
{
    // Registered before the object is written and read through the archive.
    OpenGLInfo::RegisterStoredClass();
    OpenGLInfo out;
    out.useOpenGL = 0;
    out.lineWidth = 3;
    out.modelDetail = 1;
    out.printResolution = 600;
    out.linePatternUse = 1;
    out.reserved1 = 7;
    // Set to a value other than the one expected after reading, so that a stored field would be
    // noticed.
    out.showNormals = 1;
    ByteBuffer block;
    StoreArchive w(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(w.WriteObjectToBuffer(&out, block));

    OpenGLInfo back;
    StoreArchive r(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    r.ReadIntoObjectFromBuffer(&back, block);
    EXPECT_EQ(0u, r.ErrorBits());
    EXPECT_EQ(0, back.useOpenGL);
    EXPECT_EQ(3, back.lineWidth);
    EXPECT_EQ(1, back.modelDetail);
    EXPECT_EQ(600, back.printResolution);
    EXPECT_EQ(1, back.linePatternUse);
    EXPECT_EQ(7, back.reserved1);
    EXPECT_EQ(0, back.showNormals);       // not stored
    // Never set on out, so this and meshAcceleration check values that come from the class's own
    // defaults.
    EXPECT_EQ(80, back.viewFont.height);
    EXPECT_EQ(1, back.meshAcceleration);

    // The program-wide instance keeps the OpenGL path on whatever it reads.
    OpenGLInfo live;
    OpenGLInfo* saved = VokDatabase::GetDefault()->openGL;
    // The instance is recognised by being the one the default database points at, so live has to
    // be installed before the read.
    VokDatabase::GetDefault()->openGL = &live;
    StoreArchive r2(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    r2.ReadIntoObjectFromBuffer(&live, block);
    // Put back straight after the read, because live is a local and the database must not keep its
    // address.
    VokDatabase::GetDefault()->openGL = saved;
    // The block holds 0 for this field, and back took it over as 0 above; the installed instance
    // ends up with 1. The line width of 3 shows that the rest of the block was still read.
    EXPECT_EQ(1, live.useOpenGL);
    EXPECT_EQ(3, live.lineWidth);
}
