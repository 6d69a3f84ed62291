/*
 * Exercises the 3D model of a pattern by building small models from quads, triangles and end
 * markers and reading back the faces, edge masks, bounds and labels that result. Most tests share
 * the corners kP1 to kP4 or a box from BuildBox, so expected values follow from simple lengths.
 * Faces and markers are created with new and handed to the model, which may refuse them. The
 * stream test also uses process-wide state: the storable registry, the UI message handler and a
 * counter of messages shown.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <limits>

#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/shell/Shell3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"
#include "patterns/tests/PatternModelTestSupport.h"
#include "persist/StorableRegistry.h"

namespace {

// A 10 by 10 square in the plane z = 0, listed counterclockwise seen from +z, so a face taking the
// corners in this order has normal +z and area 100.
const Point3D kP1(0, 0, 0), kP2(10, 0, 0), kP3(10, 10, 0), kP4(0, 10, 0);

// Compares corners position by position, so the same face starting at another corner does not
// match. A triangle is stored with its first corner repeated as the fourth, and callers pass that
// corner twice.
bool SameCorners(const Facet3D& f, const Point3D& a, const Point3D& b, const Point3D& c,
                 const Point3D& d)
{
    return f.GetCorner(0).IsEqual(a) && f.GetCorner(1).IsEqual(b) && f.GetCorner(2).IsEqual(c)
        && f.GetCorner(3).IsEqual(d);
}

} // namespace

TEST(Pattern3DTest, SplitQuadBecomesTwoTrianglesWithoutTheDiagonal)
{
    Pattern3D model;
    // The result is 1 although two faces are added, so it is not a face count.
    EXPECT_EQ(1, model.AddQuad(kP1, kP2, kP3, kP4, 0xB, 0x6, 1, 0xF, 0x1, -1, 0, 0, 9));
    ASSERT_EQ(2, model.Faces().Count());
    Facet3D* first = model.Faces().At(0);
    Facet3D* second = model.Faces().At(1);
    EXPECT_TRUE(SameCorners(*first, kP1, kP2, kP3, kP1));
    EXPECT_TRUE(SameCorners(*second, kP3, kP4, kP1, kP3));
    // Quad edges p1-p2, p2-p3 go to the first triangle, p3-p4, p4-p1 to the
    // second; edge 2 of each triangle is the diagonal.
    EXPECT_EQ(0x3u, first->GetEdges1());
    // Bits 2 and 3 of the quad mask become bits 0 and 1 of the second triangle. 0xB has bits 0, 1
    // and 3, giving 0x3 for the first and 0x2 for the second; 0x6 has bits 1 and 2, giving 0x2 and
    // 0x1.
    EXPECT_EQ(0x2u, second->GetEdges1());
    EXPECT_EQ(0x2u, first->GetEdges2());
    EXPECT_EQ(0x1u, second->GetEdges2());
    EXPECT_EQ(0u, first->GetEdges3() | second->GetEdges3());
    EXPECT_EQ(9, second->GetTag());
    EXPECT_EQ(1u, second->GetCode());
}

TEST(Pattern3DTest, QuadsThatStayWhole)
{
    // Neighbours within 0.001: no triangles; the quad folds into one.
    Pattern3D nearModel;
    Point3D p3(10.0005, 0, 0);
    // The split flag is 1 here, yet one face results: p3 lies 0.0005 from kP2, so that edge
    // vanishes and three corners remain.
    EXPECT_EQ(1, nearModel.AddQuad(kP1, kP2, p3, kP4, 15, -1, 1));
    ASSERT_EQ(1, nearModel.Faces().Count());
    // The folded triangle starts at p3, not at the first corner passed. Its three remaining edges
    // were all set in the mask 15, hence 7 below.
    EXPECT_TRUE(SameCorners(*nearModel.Faces().At(0), p3, kP4, kP1, p3));
    EXPECT_EQ(7u, nearModel.Faces().At(0)->GetEdges1());

    // A calculation model never splits and keeps the corners as given.
    Pattern3D calc;
    calc.SetCalculationOnly();
    calc.AddQuad(kP1, kP2, kP2, kP4, 15, -1, 1);
    ASSERT_EQ(1, calc.Faces().Count());
    EXPECT_TRUE(SameCorners(*calc.Faces().At(0), kP1, kP2, kP2, kP4));
    EXPECT_EQ(15u, calc.Faces().At(0)->GetEdges1());
}

TEST(Pattern3DTest, CodeReplacesOnlyTheAttributeBits)
{
    Pattern3D model;
    model.AddQuad(kP1, kP2, kP3, kP4, 0, -1, 0, 0, 0x3FFF, -1);
    // A value of -1 leaves the code alone, as in the first quad; any other replaces the bits above
    // the lowest two. 0x3FFF with 5 keeps the low bits 3 and gives 5 * 4 + 3 = 23.
    model.AddQuad(kP1, kP2, kP3, kP4, 0, -1, 0, 0, 0x3FFF, 5);
    // Bit 12 of 0x1005 does not reach the code: what remains is 5, so the result is 5 * 4 + 2 =
    // 22.
    model.AddTriangle(kP1, kP2, kP3, 0, -1, 0x2, 0x1005);
    ASSERT_EQ(3, model.Faces().Count());
    EXPECT_EQ(0x3FFFu, model.Faces().At(0)->GetCode());
    EXPECT_EQ((5u << 2) | 3u, model.Faces().At(1)->GetCode());
    EXPECT_EQ((5u << 2) | 2u, model.Faces().At(2)->GetCode());
}

TEST(Pattern3DTest, DegenerateAndBrokenFacesAreNotKept)
{
    Pattern3D model;
    // The points are about 0.00087 apart, under the 0.001 limit. The next call puts the third
    // corner near the first, so the closing edge is tested as well.
    EXPECT_FALSE(model.AddTriangle(kP1, Point3D(0.0005, 0.0005, 0.0005), kP3, 7));
    EXPECT_FALSE(model.AddTriangle(kP1, kP2, Point3D(0.0005, 0, 0), 7));
    // At 0.002 the edge is longer than the limit and the triangle is kept, however thin it is.
    EXPECT_TRUE(model.AddTriangle(kP1, Point3D(0.002, 0, 0), kP3, 7));
    ASSERT_EQ(1, model.Faces().Count());
    EXPECT_TRUE(SameCorners(*model.Faces().At(0), kP1, Point3D(0.002, 0, 0), kP3, kP1));

    Point3D bad(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    // A NaN corner, a null face and a ready-made face with a NaN corner must all leave the count
    // at 1. The test does not delete the broken face, since AddFace has taken it over.
    model.AddQuad(kP1, kP2, kP3, bad, 15);
    model.AddFace(nullptr);
    Facet3D* broken = new Facet3D;
    broken->SetCorners(&kP1, &bad, &kP3, &kP4);
    model.AddFace(broken);
    EXPECT_EQ(1, model.Faces().Count());
    EXPECT_EQ(1505u, model.ClassId());
}

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// A closed box of six quads, tag = face index + 1, with two end markers.
void BuildBox(Pattern3D& m, double w, double d, double h)
{
    Point3D c[8] = {Point3D(0, 0, 0), Point3D(w, 0, 0), Point3D(w, d, 0), Point3D(0, d, 0),
                    Point3D(0, 0, h), Point3D(w, 0, h), Point3D(w, d, h), Point3D(0, d, h)};
    // Each row lists its corners so that the normal points out of the box: row 0 is the bottom
    // with normal -z, row 1 the top with +z. Neighbouring faces therefore run along a shared edge
    // in opposite directions.
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // The split flag is i % 2, so faces 0, 2 and 4 go in whole and faces 1, 3 and 5 as triangles.
    // Both forms occur in one closed body, and the triangles of a face share its tag.
    for (int i = 0; i < 6; ++i)
        m.AddQuad(c[q[i][0]], c[q[i][1]], c[q[i][2]], c[q[i][3]], 15, -1, i % 2, 0, 0, -1, 0,
                  0, i + 1);
    // The markers sit in the middle of the sides y = 0 and y = d and point outward.
    m.AddEndMarker(new CADEndInfo3D(0, Point3D(w / 2, 0, h / 2), Point3D(0, -1, 0)));
    m.AddEndMarker(new CADEndInfo3D(1, Point3D(w / 2, d, h / 2), Point3D(0, 1, 0)));
}

bool Near(const Point3D& a, const Point3D& b)
{
    return a.IsNear(b, 1e-9);
}

// Counts the messages that reach CountBox. It outlives a test, so a test must set it to 0 before
// relying on it.
int g_boxes = 0;
int32_t CountBox(const UiMessageRequest&)
{
    ++g_boxes;
    return 1;  // IDOK
}

} // namespace

TEST(Pattern3DChecks, BoxFromFacesPassesAndEachFaultIsCaught)
{
    Pattern3D box;
    BuildBox(box, 10, 20, 30);
    ModelCheckInput in;
    in.size = 30;
    in.declaredEnds = 2;
    in.closed = true;
    ModelCheckResult r;
    CheckModel(box, in, r);
    EXPECT_TRUE(r.Passed());
    EXPECT_EQ(6, r.tags.Count());
    // Tag 1 is the 10 by 20 bottom. Tag 6 is the 20 by 30 side, added with the split flag, so its
    // 600 is the sum of two triangles.
    EXPECT_DOUBLE_EQ(200.0, r.AreaOfTag(1));   // split into triangles: area kept
    EXPECT_DOUBLE_EQ(600.0, r.AreaOfTag(6));
    EXPECT_DOUBLE_EQ(0.0, r.AreaOfTag(99));

    struct Case { const char* what; double size; int32_t ends; bool dropFace; };
    // Each case changes one input of the passing box. The longest side, 30, is about 10.3 times
    // 2.9, just past the factor of ten. The open body must stay last, because the edge count after
    // the loop reads the result of the last case.
    const Case cases[] = {
        {"box ten times the size", 2.9, 2, false},
        {"fewer ends declared", 30, 1, false},
        {"more ends declared", 30, 3, false},
        {"open body", 30, 2, true},
    };
    for (const Case& c : cases) {
        Pattern3D m;
        BuildBox(m, 10, 20, 30);
        // The list gives the face back instead of deleting it, so the test deletes it here. Face 0
        // is a whole quad, which is why exactly four edges become open.
        if (c.dropFace)
            delete m.Faces().RemoveAt(0, false);
        ModelCheckInput ci;
        ci.size = c.size;
        ci.declaredEnds = c.ends;
        ci.closed = true;
        CheckModel(m, ci, r);
        EXPECT_FALSE(r.Passed()) << c.what;
    }
    EXPECT_EQ(4, r.openEdges);  // the dropped quad leaves its four edges single

    // Two markers with the same end number do not make two ends.
    Pattern3D twice;
    twice.AddEndMarker(new CADEndInfo3D(0, Point3D(), Point3D(1, 0, 0)));
    twice.AddEndMarker(new CADEndInfo3D(0, Point3D(), Point3D(1, 0, 0)));
    ModelCheckInput ti;
    ti.declaredEnds = 2;
    CheckModel(twice, ti, r);
    EXPECT_FALSE(r.endsMatch);
}

TEST(Pattern3DChecks, NonFiniteGeometryIsRefused)
{
    // One bad value for each axis, so a test of x alone, or of infinity alone, would not be enough
    // to pass.
    const Point3D bad[] = {Point3D(kInf, 0, 0), Point3D(0, -kInf, 0),
                           Point3D(0, 0, std::numeric_limits<double>::quiet_NaN())};
    for (const Point3D& p : bad) {
        Pattern3D m;
        // The result is 1 even though no face is kept, so callers can't take it as proof that a
        // face was added.
        EXPECT_EQ(1, m.AddQuad(kP1, kP2, kP3, p, 15));
        // Accepts either result from AddTriangle and fails only if it reports success and the
        // model then holds a face.
        EXPECT_FALSE(m.AddTriangle(kP1, kP2, p, 7) && m.Faces().Count() > 0);
        Facet3D* f = new Facet3D;
        f->SetCorners(&kP1, &kP2, &p, &kP4);
        m.AddFace(f);
        m.AddEndMarker(new CADEndInfo3D(0, p, Point3D(1, 0, 0)));
        // The position is finite here and only the direction is bad; the marker must still be
        // refused.
        m.AddEndMarker(new CADEndInfo3D(1, kP1, p));
        EXPECT_EQ(0, m.Faces().Count());
        EXPECT_EQ(0, m.EndMarkers().Count());
        Point3D lo, hi, mid;
        m.GetBounds(lo, hi, mid, nullptr);
        EXPECT_TRUE(Near(lo, Point3D()) && Near(hi, Point3D()) && Near(mid, Point3D()));
    }
}

namespace {

// A stored record that carries a model between two numbers, as an item's
// stream would.
struct ModelHolder : Storable
{
    static constexpr uint32_t ClassIdValue = 91505001;
    Pattern3D* model = nullptr;
    int32_t before = 0, after = 0;
    // The holder owns its model, whether set by the test or created while reading.
    ~ModelHolder() override { delete model; }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& a) override
    {
        // Reading and writing share one order: number, object, number. If the model read more or
        // fewer bytes than it wrote, the second number would come back wrong, which is what the
        // test looks for.
        a.TransferInt32(before);
        if (a.IsWriting())
            a.WriteObject(model);
        else
            model = dynamic_cast<Pattern3D*>(a.ReadNewObject());
        a.TransferInt32(after);
        a.EndObject();
    }
    static Storable* Create() { return new ModelHolder; }
};

} // namespace

TEST(Pattern3DTest, StreamRoundTripKeepsTheStreamWithoutABox)
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The registry is a single shared instance, so the class is registered only if an earlier run
    // in the same process has not done so.
    if (!registry->HasClass(ModelHolder::ClassIdValue))
        RegisterStorableClass(registry, &ModelHolder::Create, ModelHolder::ClassIdValue,
                              u"ModelHolder");
    ModelHolder holder;
    holder.before = 11;
    holder.after = 22;
    holder.model = new Pattern3D;
    // The model is filled first, so that an empty copy shows its contents were left out of the
    // stream.
    BuildBox(*holder.model, 1, 2, 3);
    g_boxes = 0;
    // The old handler is put back before the ASSERT lines, since a failing ASSERT leaves the test
    // at once and would keep CountBox installed for later tests.
    UiMessageHandler old = SetUiMessageHandler(&CountBox);
    uint32_t errors = 0;
    std::unique_ptr<ModelHolder> copy = modeltest::RoundTrip<ModelHolder>(holder, &errors);
    SetUiMessageHandler(old);
    EXPECT_EQ(0, g_boxes);
    EXPECT_EQ(0u, errors);
    ASSERT_TRUE(copy);
    EXPECT_EQ(11, copy->before);
    EXPECT_EQ(22, copy->after);
    // The model is never stored: it comes back empty, as a new one is.
    ASSERT_TRUE(copy->model);
    Pattern3D fresh;
    EXPECT_EQ(fresh.Faces().Count(), copy->model->Faces().Count());
    EXPECT_EQ(fresh.EndMarkers().Count(), copy->model->EndMarkers().Count());
    EXPECT_EQ(1505u, copy->model->ClassId());
}

TEST(Pattern3DTest, EndMarkerLookup)
{
    Pattern3D m;
    m.AddEndMarker(new CADEndInfo3D(1, kP2, Point3D(1, 0, 0)));
    m.AddEndMarker(new CADEndInfo3D(0, kP1, Point3D(-1, 0, 0)));
    // Markers keep the order in which they were added, so number 0 sits at index 1. GetEndMarker
    // takes an index, FindEndMarkerByNumber a number; an unknown number gives -1 and an index past
    // the end gives null.
    EXPECT_EQ(1, m.FindEndMarkerIndex(0));
    EXPECT_EQ(-1, m.FindEndMarkerIndex(7));
    EXPECT_EQ(m.EndMarkers().At(1), m.GetEndMarker(1));
    EXPECT_EQ(m.EndMarkers().At(0), m.FindEndMarkerByNumber(1));
    EXPECT_EQ(nullptr, m.GetEndMarker(3));
}

TEST(Pattern3DTest, BoundsAndCentroid)
{
    Pattern3D empty;
    // Starting values other than zero show who writes: GetBounds sets its outputs to the origin
    // for an empty model, while GetCentroid returns false and leaves its output as it was.
    Point3D lo(5, 5, 5), hi(5, 5, 5), mid(5, 5, 5), c(7, 7, 7);
    empty.GetBounds(lo, hi, mid, nullptr);
    EXPECT_TRUE(Near(lo, Point3D()) && Near(hi, Point3D()) && Near(mid, Point3D()));
    EXPECT_FALSE(empty.GetCentroid(c));
    EXPECT_TRUE(Near(c, Point3D(7, 7, 7)));

    Pattern3D m;
    BuildBox(m, 10, 20, 30);
    m.RecomputeBounds();
    EXPECT_TRUE(Near(m.GetBoxMin(), Point3D(0, 0, 0)));
    EXPECT_TRUE(Near(m.GetBoxMax(), Point3D(10, 20, 30)));
    EXPECT_TRUE(Near(m.GetCentre(), Point3D(5, 10, 15)));
    ASSERT_TRUE(m.GetCentroid(c));
    EXPECT_TRUE(c.IsNear(Point3D(5, 10, 15), 1e-9));
}

TEST(Pattern3DTransforms, WholeModelMovesLeaveTheStoredBox)
{
    Pattern3D m;
    BuildBox(m, 2, 2, 2);
    m.SetInsertPoint(Point3D(1, 1, 1));
    // Faces and markers shift by 10 in x, the first marker going from (1, 0, 1) to (11, 0, 1). The
    // insert point and the stored box stay behind.
    m.Translate(Point3D(10, 0, 0));
    EXPECT_TRUE(Near(m.Faces().At(0)->GetCorner(0), Point3D(10, 0, 0)));
    EXPECT_TRUE(Near(m.EndMarkers().At(0)->GetPosition(), Point3D(11, 0, 1)));
    EXPECT_TRUE(Near(m.GetBoxMax(), Point3D()));  // not recomputed yet
    Point3D ins;
    m.GetInsertPoint(ins);
    EXPECT_TRUE(Near(ins, Point3D(1, 1, 1)));

    // A null pivot turns about the stored centre.
    m.RecomputeBounds();
    // RecomputeBounds has to come first, or the pivot would be the outdated centre. About (11, 1,
    // 1) a half turn maps the box onto itself, while the marker moves from y = 0 to y = 2 and its
    // direction flips.
    m.Rotate(0, 0, 180, nullptr);
    Point3D lo, hi, mid;
    m.GetBounds(lo, hi, mid, nullptr);
    EXPECT_TRUE(lo.IsNear(Point3D(10, 0, 0), 1e-9) && hi.IsNear(Point3D(12, 2, 2), 1e-9));
    EXPECT_TRUE(m.EndMarkers().At(0)->GetPosition().IsNear(Point3D(11, 2, 1), 1e-9));
    EXPECT_TRUE(m.EndMarkers().At(0)->GetDirection().IsNear(Point3D(0, 1, 0), 1e-9));
}

TEST(Pattern3DTransforms, GroupOperationsMoveOnlyTheGroup)
{
    Pattern3D m;
    m.AddQuad(kP1, kP2, kP3, kP4, 15);
    // Faces and markers added from here on join the group; the first quad, added before, must not
    // move.
    m.BeginGroup();
    m.AddQuad(kP1, kP2, kP3, kP4, 15);
    m.AddEndMarker(new CADEndInfo3D(0, kP2, Point3D(1, 0, 0)));
    // A quarter turn about z through the origin takes kP2 from (10, 0, 0) to (0, 10, 0), and the
    // shift then lifts it to z = 5. The marker's direction turns too but is not shifted.
    m.RotateGroup(Point3D(), 0, 0, 90, 0);
    m.TranslateGroup(Point3D(0, 0, 5));
    m.EndGroup();
    EXPECT_TRUE(SameCorners(*m.Faces().At(0), kP1, kP2, kP3, kP4));
    EXPECT_TRUE(m.Faces().At(1)->GetCorner(1).IsNear(Point3D(0, 10, 5), 1e-9));
    EXPECT_TRUE(m.EndMarkers().At(0)->GetPosition().IsNear(Point3D(0, 10, 5), 1e-9));
    EXPECT_TRUE(m.EndMarkers().At(0)->GetDirection().IsNear(Point3D(0, 1, 0), 1e-9));

    // After EndGroup the group lists stay until the next BeginGroup.
    AffineTransform3D t;
    // Changes only the x shift of a default transform, which leaves the other coordinates as they
    // are.
    t.m[0][3] = 100;
    m.TransformGroup(t);
    EXPECT_TRUE(m.Faces().At(1)->GetCorner(1).IsNear(Point3D(100, 10, 5), 1e-9));
    Point3D up, down;
    m.Faces().At(1)->GetNormal(up);
    m.ReverseGroupFaces();
    m.Faces().At(1)->GetNormal(down);
    EXPECT_TRUE(up.IsNear(Point3D(0, 0, 1), 1e-9) && down.IsNear(Point3D(0, 0, -1), 1e-9));
    EXPECT_TRUE(SameCorners(*m.Faces().At(0), kP1, kP2, kP3, kP4));
    m.BeginGroup();
    EXPECT_EQ(0, m.GroupFaces().Count());
    m.EndGroup();

    // Stepwise turns Z, Y, X; otherwise X, Y, Z: different results.
    Point3D a, b;
    for (int stepwise = 0; stepwise < 2; ++stepwise) {
        Pattern3D g;
        g.BeginGroup();
        g.AddEndMarker(new CADEndInfo3D(0, Point3D(1, 2, 3), Point3D(1, 0, 0)));
        // The z angle is 0, so the two results can differ only through the order of the x and y
        // turns.
        g.RotateGroup(Point3D(), 90, 90, 0, stepwise);
        (stepwise ? b : a) = g.EndMarkers().At(0)->GetPosition();
    }
    Point3D expectA(1, 2, 3), expectB(1, 2, 3);
    expectA.RotateAbout(nullptr, 90, 90, 0);
    expectB.RotateAbout(nullptr, 90, 90, 0, true);
    EXPECT_TRUE(a.IsNear(expectA, 1e-9));
    EXPECT_TRUE(b.IsNear(expectB, 1e-9));
    EXPECT_FALSE(a.IsNear(b, 1e-6));
}

TEST(Pattern3DTransforms, AppendCopiesOrMoves)
{
    Pattern3D source;
    BuildBox(source, 1, 1, 1);
    // Neither form of Append takes inner markers: the copy ends with none, and the source still
    // has this one after the move.
    source.InnerEndMarkers().InsertAt(new CADEndInfo3D(5, kP1, Point3D(1, 0, 0)), -1);
    const int32_t faceCount = source.Faces().Count();

    Pattern3D copy;
    copy.AddQuad(kP1, kP2, kP3, kP4, 15);
    copy.BeginGroup();
    copy.Append(&source, 0);
    EXPECT_EQ(faceCount + 1, copy.Faces().Count());
    EXPECT_EQ(faceCount, copy.GroupFaces().Count());  // joins the open group
    EXPECT_EQ(2, copy.EndMarkers().Count());
    EXPECT_EQ(0, copy.InnerEndMarkers().Count());
    // Indexes in the copy are one higher than in the source, because the copy already held a quad.
    // The faces are equal in value but separate objects.
    EXPECT_NE(source.Faces().At(0), copy.Faces().At(1));
    EXPECT_TRUE(source.Faces().At(0)->IsEqual(*copy.Faces().At(1)));
    EXPECT_EQ(source.Faces().At(2)->GetTag(), copy.Faces().At(3)->GetTag());
    copy.TranslateGroup(Point3D(0, 0, 50));
    EXPECT_TRUE(SameCorners(*copy.Faces().At(0), kP1, kP2, kP3, kP4));
    copy.EndGroup();

    Pattern3D moved;
    Facet3D* first = source.Faces().At(0);
    // Moving passes on the same face objects. The source lists keep their length but hold null, so
    // code that walks a source after a move must expect null entries, and no face has two owners.
    moved.Append(&source, 1);
    EXPECT_EQ(first, moved.Faces().At(0));
    EXPECT_EQ(faceCount, source.Faces().Count());
    EXPECT_EQ(2, source.EndMarkers().Count());
    for (int32_t i = 0; i < source.Faces().Count(); ++i)
        EXPECT_EQ(nullptr, source.Faces().At(i));
    EXPECT_EQ(nullptr, source.EndMarkers().At(1));
    EXPECT_EQ(1, source.InnerEndMarkers().Count());

    // A model appended to itself stays as it was.
    moved.Append(&moved, 0);
    EXPECT_EQ(faceCount, moved.Faces().Count());
}

TEST(Pattern3DTest, ModelOfAPatternFollowsThePatternsState)
{
    Pattern owner;
    Pattern3D* main = new Pattern3D(&owner);
    main->SetShowAnnotations(0);
    main->SetBuildOption(7);
    main->SetAllowStrips(0);
    main->SetCalculationOnly();
    main->SetPrivateBuild(1);
    owner.model3D = main;
    // Created after main was attached to the pattern, temp shows main's settings without being
    // given them directly.
    Pattern3D temp(&owner);
    EXPECT_EQ(0, temp.GetShowAnnotations());
    EXPECT_EQ(7, temp.GetBuildOption());
    EXPECT_EQ(0, temp.GetAllowStrips());
    EXPECT_TRUE(temp.IsCalculationOnly());
    EXPECT_EQ(1, temp.GetPrivateBuild());
    // With a pattern as owner, the untouched box maximum is this large negative value, not the
    // zero an ownerless model shows.
    EXPECT_TRUE(Near(temp.GetBoxMax(), Point3D(-2147483647.0, -2147483647.0, -2147483647.0)));

    Pattern3D model(nullptr);
    Pattern3D flagged(&owner);
    // Collapsed quads are dropped only for patterns with flag 2.
    owner.flags = 2;
    // The short edges measure 0.0005 and 0.0004, both under 0.001, so the quad shrinks to a line.
    // With flag 2 the result is 0 and nothing is added; without it the result is 1.
    Point3D q(10, 0.0005, 0);
    EXPECT_EQ(0, flagged.AddQuad(kP1, kP2, q, Point3D(0, 0.0004, 0), 15));
    EXPECT_EQ(0, flagged.Faces().Count());
    owner.flags = 0;
    EXPECT_EQ(1, flagged.AddQuad(kP1, kP2, q, Point3D(0, 0.0004, 0), 15));

    // The second-skin pass marks faces and pass flags.
    owner.secondSkinPass = 1;
    flagged.AddQuad(kP1, kP2, kP3, kP4, 15);
    EXPECT_TRUE(flagged.Faces().Last()->GetSecondGroup());
    // During the pass, bit 26 (0x4000000) is added to the flags handed in. The same model gives
    // plain 1 once the pass ends, so the pattern's state is read at each call. A model without a
    // pattern adds nothing.
    EXPECT_EQ(0x4000001, flagged.PassFlags(1));
    owner.secondSkinPass = 0;
    EXPECT_EQ(1, flagged.PassFlags(1));
    EXPECT_EQ(1, model.PassFlags(1));
}

TEST(Pattern3DTest, SkinOfRoundedEndsDropsRingEdges)
{
    Pattern3D m;
    m.SetSkinning(1, 0);
    m.AddQuad(kP1, kP2, kP3, kP4, 15, -1, 0, 0, 0, -1, 0, 0, 4);
    m.AddQuad(kP1, kP2, kP3, kP4, 15, -1, 0, 0, 0, -1, 0, 0, 0);
    SurfaceSegmentInfo seg;
    m.AddQuad(kP1, kP2, kP3, kP4, 15, 15, 0, 0, 0, -1, 0, 0, 3, &seg);
    ASSERT_EQ(3, m.Faces().Count());
    // Bits 0 and 2, the edges p1-p2 and p3-p4, are cleared: 0xF becomes 0xA. The quad with tag 0
    // keeps all four edges.
    EXPECT_EQ(0xAu, m.Faces().At(0)->GetEdges1());
    EXPECT_EQ(0xAu, m.Faces().At(0)->GetEdges2());
    EXPECT_EQ(0xFu, m.Faces().At(1)->GetEdges1());
    EXPECT_EQ(0xAu, m.Faces().At(2)->GetEdges2());
    // Passing a segment also records the tag of the quad there; 3 is its first entry.
    EXPECT_EQ(0, seg.usedTags.Find(3));
    // A second argument of 1 keeps the edges even for tag 4.
    m.SetSkinning(1, 1);
    m.AddQuad(kP1, kP2, kP3, kP4, 15, -1, 0, 0, 0, -1, 0, 0, 4);
    EXPECT_EQ(0xFu, m.Faces().At(3)->GetEdges1());
}

TEST(Pattern3DFaceUtilities, PolygonsBecomeFacesWithoutLosingCorners)
{
    // A pentagon is fanned from its first corner: no corner dropped.
    const Point3D penta[5] = {Point3D(0, 0, 0), Point3D(4, 0, 0), Point3D(5, 3, 0),
                              Point3D(2, 5, 0), Point3D(-1, 3, 0)};
    Pattern3D m;
    // Five corners give 5 - 2 = 3 triangles, with areas 6, 9.5 and 5.5. Together with the corner
    // check, the sum shows that they cover the outline.
    EXPECT_EQ(3, m.AddPolygonFaces(penta, 5, 8));
    ASSERT_EQ(3, m.Faces().Count());
    double area = 0;
    bool used[5] = {false, false, false, false, false};
    for (int32_t i = 0; i < 3; ++i) {
        area += m.Faces().At(i)->Area();
        EXPECT_EQ(8, m.Faces().At(i)->GetTag());
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t k = 0; k < 5; ++k)
                used[k] = used[k] || m.Faces().At(i)->GetCorner(c).IsEqual(penta[k]);
    }
    for (bool u : used)
        EXPECT_TRUE(u);
    EXPECT_DOUBLE_EQ(21.0, area);  // shoelace area of the pentagon
    // Fewer than three points, or no array at all, give 0 faces.
    EXPECT_EQ(0, m.AddPolygonFaces(penta, 2));
    EXPECT_EQ(0, m.AddPolygonFaces(nullptr, 5));

    // Facets of a shell, triangle and quad, in the shell's order.
    Shell3D shell;
    Point3D n(0, 0, 1);
    int32_t v[4];
    const Point3D corners[4] = {kP1, kP2, kP3, kP4};
    for (int32_t i = 0; i < 4; ++i)
        v[i] = shell.AddVertex(corners[i], n, 0, 0);
    shell.AddTriangle(v[0], v[1], v[2], false);
    shell.AddQuad(v[0], v[1], v[2], v[3], false);
    Pattern3D fromShell;
    fromShell.AddFacesFromShell(nullptr);
    fromShell.AddFacesFromShell(&shell);
    ASSERT_GT(shell.FacetCount(), 0);
    // The shell's own facet count is the measure, so the test holds whether the shell stores its
    // quad whole or in parts. The total area is 50 for the triangle plus 100 for the quad.
    ASSERT_EQ(shell.FacetCount(), fromShell.Faces().Count());
    double shellArea = 0;
    for (int32_t i = 0; i < fromShell.Faces().Count(); ++i)
        shellArea += fromShell.Faces().At(i)->Area();
    EXPECT_DOUBLE_EQ(150.0, shellArea);
}

TEST(Pattern3DFaceUtilities, OrientFacesOutwardFlipsFromTheFirstInwardFace)
{
    Pattern3D m;
    const Point3D centre(5, 5, 5);
    m.AddQuad(kP1, kP2, kP3, kP4, 0);                   // normal +z at z 0: facing in (skipped)
    m.AddQuad(kP1, kP4, kP3, kP2, 0);                   // normal -z: already out
    m.AddQuad(kP1, kP2, kP3, kP4, 0);                   // facing in: decides
    m.AddQuad(kP1, kP4, kP3, kP2, 0);                   // flipped without a test
    // The centre lies above the square, so outward means -z. The search starts at index 1, and
    // from the first inward face on every face is reversed. The last one, which pointed out, ends
    // up pointing in: callers need the remaining faces wound alike.
    m.OrientFacesOutward(1, centre);
    Point3D n[4];
    for (int32_t i = 0; i < 4; ++i)
        m.Faces().At(i)->GetNormal(n[i]);
    EXPECT_TRUE(n[0].IsNear(Point3D(0, 0, 1), 1e-9));
    EXPECT_TRUE(n[1].IsNear(Point3D(0, 0, -1), 1e-9));
    EXPECT_TRUE(n[2].IsNear(Point3D(0, 0, -1), 1e-9));
    EXPECT_TRUE(n[3].IsNear(Point3D(0, 0, 1), 1e-9));
}

TEST(Pattern3DFaceUtilities, EdgeSetsAnglesAndLabels)
{
    // Reversing the corners to p4, p3, p2, p1 swaps the first and third edges and keeps the
    // others. So bits 0 and 2 change places: 3 (bits 0 and 1) becomes 6 (bits 1 and 2).
    const int32_t quad[][2] = {{1, 4}, {4, 1}, {2, 2}, {8, 8}, {0, 0}, {15, 15}, {5, 5}, {3, 6}};
    for (const auto& c : quad)
        EXPECT_EQ(c[1], Pattern3D::ReverseQuadEdges(c[0])) << c[0];
    // For a triangle, bits 0 and 1 swap and bit 2 stays: 5 (bits 0 and 2) becomes 6 (bits 1 and
    // 2).
    const int32_t tri[][2] = {{1, 2}, {2, 1}, {4, 4}, {0, 0}, {7, 7}, {5, 6}};
    for (const auto& c : tri)
        EXPECT_EQ(c[1], Pattern3D::ReverseTriangleEdges(c[0])) << c[0];

    // Each plane is given by three points, and their order sets the direction of its normal.
    // Swapping the last two points of the same plane therefore gives 180, not 0.
    EXPECT_NEAR(90.0, Pattern3D::PlaneAngle(kP1, kP2, kP4, kP1, kP2, Point3D(0, 0, 1)), 1e-9);
    EXPECT_NEAR(0.0, Pattern3D::PlaneAngle(kP1, kP2, kP4, kP1, kP2, kP3), 1e-6);
    EXPECT_NEAR(180.0, Pattern3D::PlaneAngle(kP1, kP2, kP4, kP1, kP4, kP2), 1e-6);

    Pattern owner;
    for (int32_t i = 0; i < 8; ++i)
        owner.AddDim(new PatternDim(i, 10.0 * i), 0);
    Pattern3D m(&owner);
    const VokText letter(VokText().AppendChar(owner.GetDim(7)->GetLetter()));
    EXPECT_TRUE(m.GetDimLabel(7).EqualsExact(letter));
    m.SetDimLabelSuffix(1);
    // The suffix is a colon and the index padded to two digits. It is appended to a copy, because
    // the bare letter is needed again below.
    EXPECT_TRUE(m.GetDimLabel(7).EqualsExact(VokText(letter).AppendStr(u":07")));
    // The pattern has dimensions 0 to 7, so 8 and -1 are out of range and give an empty label, as
    // does a model without a pattern.
    EXPECT_TRUE(m.GetDimLabel(8).IsEmpty());
    EXPECT_TRUE(m.GetDimLabel(-1).IsEmpty());
    EXPECT_TRUE(Pattern3D().GetDimLabel(0).IsEmpty());

    // Patterns 400-500 with captions on label by a caption of up to three
    // characters, never with the suffix; a longer caption gives the letter.
    const int32_t shortCaption = 998451, longCaption = 998452;
    TextHolder::Instance()->AddText(u"Lg", shortCaption);
    TextHolder::Instance()->AddText(u"Length", longCaption);
    owner.GetDim(7)->captionTextId = shortCaption;
    owner.GetDim(6)->captionTextId = longCaption;
    owner.dimCaptionFlag = 1;
    owner.number = 450;
    EXPECT_TRUE(m.GetDimLabel(7).EqualsExact(VokText(u"Lg")));
    const VokText letter6(VokText().AppendChar(owner.GetDim(6)->GetLetter()));
    // The suffix is still switched on, but inside the caption range even the fallback letter comes
    // without it.
    EXPECT_TRUE(m.GetDimLabel(6).EqualsExact(letter6));
    // 501 is just past the range, so the caption is ignored and the suffix returns. Number 400
    // below is inside it, but with the caption flag off the result is the same: both conditions
    // are needed.
    owner.number = 501;
    EXPECT_TRUE(m.GetDimLabel(7).EqualsExact(VokText(letter).AppendStr(u":07")));
    owner.number = 400;
    owner.dimCaptionFlag = 0;
    EXPECT_TRUE(m.GetDimLabel(7).EqualsExact(VokText(letter).AppendStr(u":07")));
}
