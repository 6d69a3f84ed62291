#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <memory>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Quadstrip3D.h"
#include "patterns/model3d/Trifan3D.h"
#include "persist/StoreArchive.h"
#include "views/opengl/FrameReady.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

bool StripCornersAre(const Facet3D& f, const Point3D& a, const Point3D& b, const Point3D& c)
{
    // A repeated corner folds to a triangle that may start elsewhere.
    const Point3D want[3] = {a, b, c};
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
    void SetUp() override
    {
        saved = VokDatabase::Get()->openGL;
        VokDatabase::Get()->openGL = &settings;
        SetFrameReady(1);
    }
    void TearDown() override
    {
        SetFrameReady(0);
        VokDatabase::Get()->openGL = saved;
    }

    OpenGLInfo settings;
    OpenGLInfo* saved = nullptr;
};

Def3D* OnlyPrimitive(const Pattern3D& m)
{
    return m.Primitives().Count() == 1 ? m.Primitives().At(0) : nullptr;
}

} // namespace

TEST(StripPrimitivesTest, FacesOfFansAndQuadStrips)
{
    const Point3D p[4] = {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(10, 10, 0),
                          Point3D(0, 10, 0)};
    Trifan3D fan;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, fan.AddPoint(p[i]));
    DynPtrArray<Facet3D> faces(true);
    fan.AddFacets(faces);
    ASSERT_EQ(1, faces.Count());
    EXPECT_TRUE(StripCornersAre(*faces.At(0), p[0], p[1], p[2]));

    // Too few points give nothing.
    Trifan3D none;
    none.AddPoint(p[0]);
    none.AddPoint(p[1]);
    DynPtrArray<Facet3D> quads(true);
    none.AddFacets(quads);
    EXPECT_EQ(0, quads.Count());
    Quadstrip3D strip;
    strip.AddPair(p[0], p[1]);
    strip.AddFacets(quads);
    EXPECT_EQ(0, quads.Count());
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
    for (int32_t i = 0; i < 4; ++i)
        fan.AddPoint(Point3D(i, i * i, 0));
    fan.SetReversed(1);
    DynPtrArray<Facet3D> faces(true);
    fan.AddFacets(faces);
    EXPECT_EQ(0, fan.IsReversed());
    // The apex stays first, the rim runs backwards.
    EXPECT_TRUE(fan.PointAt(0).IsNear(Point3D(0, 0, 0), 0));
    EXPECT_TRUE(fan.PointAt(1).IsNear(Point3D(3, 9, 0), 0));
    EXPECT_TRUE(fan.PointAt(3).IsNear(Point3D(1, 1, 0), 0));
    ASSERT_EQ(2, faces.Count());

    Quadstrip3D strip;
    strip.AddPair(Point3D(0, 0, 0), Point3D(0, 5, 0));
    strip.AddPair(Point3D(5, 0, 0), Point3D(5, 5, 0));
    strip.SetReversed(1);
    strip.ApplyReversal();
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
    for (const Case& c : cases) {
        Quadstrip3D strip;
        for (int32_t k = 0; k < 3; ++k)
            strip.AddPair(c.even[k], c.odd[k]);
        strip.SetEdgeFlags(6);
        strip.SetSecondGroup(1);
        std::unique_ptr<Trifan3D> fan(strip.ToTrifan());
        EXPECT_EQ(c.apexIndex >= 0, strip.IsCollapsed()) << c.name;
        if (c.apexIndex < 0) {
            EXPECT_EQ(nullptr, fan.get()) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, fan.get()) << c.name;
        ASSERT_EQ(4, fan->GetPointCount()) << c.name;
        const Point3D* rim = c.apexIndex == 0 ? c.odd : c.even;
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
    EXPECT_TRUE(bent.IsFlat());
    bent.AddPoint(Point3D(0, 10, 5));
    EXPECT_FALSE(bent.IsFlat());
    bent.SetEdgeFlags(15);
    std::unique_ptr<Quadstrip3D> rungs(bent.ToQuadstrip());
    ASSERT_EQ(6, rungs->GetPointCount());
    EXPECT_EQ(7, rungs->GetEdgeFlags());
    EXPECT_TRUE(rungs->PointAt(4).IsNear(Point3D(0, 0, 0), 0));
    EXPECT_TRUE(rungs->PointAt(5).IsNear(Point3D(0, 10, 5), 0));

    // Clones carry points and flags and are moved with the model's moves.
    bent.SetTag(9);
    std::unique_ptr<Def3D> copy(bent.Clone());
    copy->Translate(Point3D(1, 0, 0));
    const Trifan3D& c = static_cast<const Trifan3D&>(*copy);
    EXPECT_EQ(9, c.GetTag());
    EXPECT_EQ(-1, c.GetPlanarity());
    EXPECT_TRUE(c.PointAt(3).IsNear(Point3D(1, 10, 5), 0));
    EXPECT_TRUE(bent.PointAt(3).IsNear(Point3D(0, 10, 5), 0));
}

TEST_F(StripModeTest, StripModeNeedsEveryCondition)
{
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
    Pattern3D calc;
    calc.SetCalculationOnly();
    EXPECT_FALSE(calc.CanUseStrips());
}

TEST_F(StripModeTest, FansGoIntoOneTrifanUnlessTagged)
{
    Arc3D arc(Point3D(0, 0, 0), 50, 0, 180, 63, 6, 0, 0);
    Pattern3D m;
    m.AddFan(&arc, Point3D(0, 0, 0), 1, 0, 0, nullptr, 5, 0, 0);
    EXPECT_EQ(0, m.Faces().Count());
    Def3D* d = OnlyPrimitive(m);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(Def3D::KindTrifan, d->GetKind());
    const Trifan3D& fan = static_cast<const Trifan3D&>(*d);
    ASSERT_EQ(8, fan.GetPointCount());
    EXPECT_TRUE(fan.PointAt(1).IsNear(arc.SegmentStart(0), 1e-9));
    EXPECT_TRUE(fan.PointAt(7).IsNear(arc.SegmentEnd(5), 1e-9));
    EXPECT_EQ(7, fan.GetEdgeFlags());
    EXPECT_EQ(5, fan.GetAttribute());

    // The fan's faces stand in for the triangles a plain model gets.
    int32_t before = 0, after = 0;
    m.CountFacesWithSurfaces(before, after);
    EXPECT_EQ(0, before);
    EXPECT_EQ(6, after);
    m.RemoveFaceRange(before, after + 10);
    EXPECT_EQ(0, m.Faces().Count());

    Pattern3D tagged;
    tagged.AddFan(&arc, Point3D(0, 0, 0), 0, 0, 0, nullptr, -1, 0, 3);
    EXPECT_EQ(6, tagged.Faces().Count());
    EXPECT_EQ(0, tagged.Primitives().Count());

    // Leaving out the segments that face away keeps single triangles: a
    // fan would close the gap they leave.
    const Point3D side(1, 0, 0);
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
    ASSERT_EQ(10, strip.GetPointCount());
    EXPECT_EQ(11, strip.GetEdgeFlags());
    EXPECT_TRUE(strip.PointAt(1).IsNear(b.SegmentStart(0), 1e-9));
    EXPECT_TRUE(strip.PointAt(8).IsNear(a.SegmentEnd(3), 1e-9));
    // Faces as the single-face loft makes them.
    DynPtrArray<Facet3D> faces(true);
    strip.AddFacets(faces);
    ASSERT_EQ(4, faces.Count());
    EXPECT_TRUE(faces.At(2)->GetCorner(0).IsNear(a.SegmentStart(2), 1e-9));
    EXPECT_TRUE(faces.At(2)->GetCorner(2).IsNear(b.SegmentEnd(2), 1e-9));

    Arc3D tip(Point3D(0, 0, 80), 0, 0, 90, 63, 4, 0, 0);
    Pattern3D cone;
    cone.AddLoft(&a, &tip, o);
    d = OnlyPrimitive(cone);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(Def3D::KindTrifan, d->GetKind());
    EXPECT_EQ(6, static_cast<Trifan3D*>(d)->GetPointCount());

    // Triangles, a surface tag or a collecting list keep single faces.
    Pattern3D split;
    Pattern3D::LoftOptions tri;
    tri.triangles = 1;
    split.AddLoft(&a, &b, tri);
    EXPECT_EQ(0, split.Primitives().Count());
    EXPECT_EQ(8, split.Faces().Count());
}

TEST(OpenGLInfoTest, StreamKeepsFieldsAndThePlaceholders)
{
    OpenGLInfo::RegisterStoredClass();
    OpenGLInfo out;
    out.useOpenGL = 0;
    out.lineWidth = 3;
    out.modelDetail = 1;
    out.printResolution = 600;
    out.linePatternUse = 1;
    out.reserved1 = 7;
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
    EXPECT_EQ(80, back.viewFont.height);
    EXPECT_EQ(1, back.meshAcceleration);

    // The program-wide instance keeps the OpenGL path on whatever it reads.
    OpenGLInfo live;
    OpenGLInfo* saved = VokDatabase::GetDefault()->openGL;
    VokDatabase::GetDefault()->openGL = &live;
    StoreArchive r2(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    r2.ReadIntoObjectFromBuffer(&live, block);
    VokDatabase::GetDefault()->openGL = saved;
    EXPECT_EQ(1, live.useOpenGL);
    EXPECT_EQ(3, live.lineWidth);
}
