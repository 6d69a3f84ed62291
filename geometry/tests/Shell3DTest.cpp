/*
 * Exercises a shell mesh through small shapes whose facet counts, areas, volumes and vertex
 * indices can be worked out by hand. A typical test sets build options, crease or tolerance first,
 * because corners are welded and quads are split while facets are being added, and then reads the
 * public arrays or walks the facets with an iterator. Facets refer to vertices by index, so much
 * of the checking is about when two corners end up as one vertex. The helpers measure a shell,
 * build a box and flatten edge chains into lists that can be compared directly. Each test owns its
 * shells and shares no state with the others, apart from the class registry.
 */
#include "testing/VokTest.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/IntersectPoint3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Tristrip3D.h"
#include "geometry/shell/VokAnnotation.h"
#include "geometry/shell/VokPropertySet.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

// Vertices are stored in single precision; widening them here lets the sums in Measure run in
// double. The index is not checked.
Point3D V(const Shell3D& s, int32_t i)
{
    return Point3D(s.vertices[i].x, s.vertices[i].y, s.vertices[i].z);
}

// Right-handed product u x w, so a triangle whose corners run counter-clockwise seen from outside
// gets a normal that points outwards.
Point3D Cross(const Point3D& u, const Point3D& w)
{
    return Point3D(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
}

// Surface area and enclosed volume (divergence theorem) over every facet the
// iterator yields; quads are split (0, 1, 2), (0, 2, 3).
void Measure(Shell3D& s, double& area, double& volume)
{
    // Both results start from zero on each call, so a caller can pass the same two variables for
    // several shells.
    area = volume = 0;
    // The iterator stays inside this one shell unless includeSubShells is set, so the geometry of
    // sub-shells is not measured.
    ShellFacetIterator it(&s);
    int32_t n = 0;
    for (int32_t* f = it.First(&n); f; f = it.Next(&n)) {
        // A triangle takes this loop once and a quad twice, both fanned from corner 0.
        for (int32_t t = 0; t + 2 < n; ++t) {
            Point3D a = V(s, f[0]), b = V(s, f[t + 1]), c = V(s, f[t + 2]);
            Point3D cr = Cross(b - a, c - a);
            area += cr.Length() / 2;
            // Signed volume of the tetrahedron between the origin and the triangle. The parts
            // outside a closed body cancel only if all facets face outwards; one reversed facet
            // spoils the volume while the area stays right. For an open surface the value depends
            // on where the origin is, so those tests ignore it.
            volume += a.Dot(Cross(b, c)) / 6;
        }
    }
}

// The six outward faces of the box [0,w] x [0,d] x [0,h], counter-clockwise.
std::vector<std::vector<Point3D>> BoxFaces(double w, double d, double h)
{
    // Corners 0 to 3 are the bottom ring and 4 to 7 the same ring lifted by h, so corner i + 4
    // stands above corner i.
    Point3D p[8] = { { 0, 0, 0 }, { w, 0, 0 }, { w, d, 0 }, { 0, d, 0 },
                     { 0, 0, h }, { w, 0, h }, { w, d, h }, { 0, d, h } };
    // The bottom is listed backwards, 0 3 2 1, so that its normal points down; the top runs 4 5 6
    // 7 and points up.
    int f[6][4] = { { 0, 3, 2, 1 }, { 4, 5, 6, 7 }, { 0, 1, 5, 4 },
                    { 2, 3, 7, 6 }, { 1, 2, 6, 5 }, { 0, 4, 7, 3 } };
    std::vector<std::vector<Point3D>> out;
    for (auto& face : f)
        out.push_back({ p[face[0]], p[face[1]], p[face[2]], p[face[3]] });
    return out;
}

// Hands over each face as separate points without indices, so neighbouring faces can share corners
// and edges only through the shell's own matching by position.
void AddBox(Shell3D& s, double w, double d, double h, bool edges)
{
    for (auto& face : BoxFaces(w, d, h))
        s.AddPolygon(face.data(), 4, 0, nullptr, 0, nullptr, edges);
}

// Gives the vertex indices from head to tail. An unused slot gives an empty list, and a closed
// loop shows its first vertex again at the end.
std::vector<int32_t> Chain(const Shell3D& s, int32_t slot)
{
    std::vector<int32_t> out;
    for (const EdgeChain* p = s.EdgeChainAt(slot); p; p = p->next)
        out.push_back(p->vertex);
    return out;
}

// A chain of k vertices holds k - 1 edges. Slots emptied by a join still count in EdgeChainCount,
// hence the null test on p.
int32_t EdgeCount(const Shell3D& s)
{
    int32_t n = 0;
    for (int32_t i = 0; i < s.EdgeChainCount(); ++i)
        for (const EdgeChain* p = s.EdgeChainAt(i); p && p->next; p = p->next)
            ++n;
    return n;
}

// A shell holding vertices 0..count-1 at distinct places on the x axis.
void AddLineOfVertices(Shell3D& s, int32_t count)
{
    // The points lie 1 apart, far beyond the default weld tolerance of 0.01, so none are merged
    // and in an empty shell vertex i gets index i and x = i. Tests rely on this to read an index
    // from a coordinate.
    for (int32_t i = 0; i < count; ++i)
        s.FindOrAddVertex(Point3D(i, 0, 0), false);
}

} // namespace

// ---- the model ------------------------------------------------------------------

TEST(Shell3DModel, GetSubShellAppendsOnceWithParentOptions)
{
    Shell3D s(0);
    s.SetBuildOptions(33, false);
    Shell3D* a = s.GetSubShell(7, false);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(7, a->GetShellId());
    EXPECT_EQ(33, a->GetBuildOptions());
    // A second request for the same id finds the existing sub-shell instead of appending another
    // one.
    EXPECT_EQ(a, s.GetSubShell(7, false));
    EXPECT_EQ(1, s.SubShellCount());

    // Gives the sub-shell both geometry and a setting, so that the next request, with true, can
    // show that it empties the geometry but keeps the object and its line weight.
    a->AddVertex(Point3D(1, 2, 3), Point3D(1, 1, 1), -1, 0);
    a->SetLineWeight(50, false);
    EXPECT_EQ(a, s.GetSubShell(7, true));
    EXPECT_TRUE(a->IsEmpty(true));
    EXPECT_EQ(50, a->lineWeight);

    EXPECT_EQ(nullptr, s.FindSubShell(8));
    // A failed search still returns something assignable. Writing to it does not insert a
    // sub-shell, which is why removing id 8 fails below.
    s.FindSubShell(8) = a; // the shared slot: no lasting effect
    EXPECT_EQ(nullptr, s.SubShellAt(5));
    EXPECT_FALSE(s.RemoveSubShell(8));
    EXPECT_TRUE(s.RemoveSubShell(7));
    EXPECT_EQ(0, s.SubShellCount());
}

TEST(Shell3DModel, RegisteredWithTheClassesItOwns)
{
    Shell3D::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    // One registration call has to cover the stored classes a shell depends on too; the id is
    // printed so that a failure tells which one is absent.
    for (uint32_t id : { 16100701u, 12050701u, 12050702u, 3110801u, 3110802u })
        EXPECT_TRUE(registry->HasClass(id)) << id;
    // Create returns the object through its base class, so the cast also proves that the factory
    // builds the right type. The values below are those of a new shell before any setter has run.
    std::unique_ptr<Storable> made(Shell3D::Create());
    Shell3D* s = dynamic_cast<Shell3D*>(made.get());
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0, s->GetShellId());
    EXPECT_EQ(-1, s->displayIndex);
    EXPECT_EQ(-3, s->lineWeight);
    EXPECT_EQ(0.01, s->weldTolerance); // metric setup
}

TEST(Shell3DModel, TreeSettersAndStateFlags)
{
    Shell3D s(0);
    Shell3D* a = s.GetSubShell(1, false);
    Shell3D* a1 = a->GetSubShell(2, false);
    // Puts old state two levels down, so the loop below can tell a call that reaches the whole
    // tree from one that stops at the first level.
    a1->stateFlags = 1;
    a1->AddSilhouetteEdge(0, 1, 2, 3);
    // Asks for 129, but only 128 is kept: bit 1 is not taken over, and the bit that a1 had before
    // is gone along with its silhouette entries.
    s.SetStateFlags(128 | 1, true);
    for (Shell3D* t : { &s, a, a1 }) {
        EXPECT_EQ(128, t->stateFlags);
        EXPECT_EQ(0, t->silhouetteEdges.count);
        EXPECT_EQ(1, t->HasNoVertexSharing());
    }
    // The last argument decides whether the sub-shells follow. The style reaches a1, while the
    // colour stays on s and a keeps its null pointer, meaning no colour of its own.
    s.SetLineStyle(u"Dashed", true);
    s.SetLineColour(RGBColour(1, 2, 3), false);
    EXPECT_TRUE(a1->lineStyle.EqualsNoCase(u"Dashed"));
    ASSERT_NE(nullptr, s.lineColour);
    EXPECT_EQ(nullptr, a->lineColour);
}

TEST(Shell3DModel, CompactDropsSubShellsHoldingOnlyEndsOrPoints)
{
    Shell3D s(0);
    ShellEnd end;
    end.Clear();
    end.shape = 2;
    // Neither an end nor a loose point counts as content here; without vertices both of these
    // sub-shells are dropped.
    s.GetSubShell(1, false)->AddEnd(end);
    s.GetSubShell(2, false)->points.InsertAt(Point3D(1, 1, 1), -1);
    Shell3D* kept = s.GetSubShell(3, false);
    kept->AddVertex(Point3D(), Point3D(1, 1, 1), -1, 0);
    s.Compact(true);
    ASSERT_EQ(1, s.SubShellCount());
    // Removal shifts positions but not ids: the shell with id 3 moves to position 0, and the
    // pointer taken earlier still refers to it.
    EXPECT_EQ(3, s.SubShellAt(0)->GetShellId());
    // Compacting also trims the arrays of the surviving sub-shell to what they hold.
    EXPECT_EQ(kept->vertices.count, kept->vertices.capacity);
}

TEST(Shell3DModel, ClearKeepsAttributesUnlessEverything)
{
    Shell3D s(4);
    s.SetSurfaceColour(RGBColour(10, 20, 30));
    s.SetTransform(Matrix3D());
    s.propertySets.InsertAt(new VokPropertySet(u"Pset_Duct", 0), 0);
    s.SetTag(u"T1");
    AddBox(s, 1, 1, 1, true);
    s.AddAnnotation(u"a", u"b", Point3D(), Point3D(), Point3D(), 0, 0, 63, 0, 0, 0, 0);
    EXPECT_FALSE(s.IsEmpty(false));

    // With both arguments false the geometry and edge chains go, while colour, transform, property
    // sets and id stay, so a shell can be refilled without being set up again.
    s.Clear(false, false);
    EXPECT_TRUE(s.IsEmpty(true));
    EXPECT_EQ(0, s.EdgeChainCount());
    EXPECT_TRUE(s.HasSurfaceColour());
    EXPECT_TRUE(s.HasTransform());
    EXPECT_EQ(1, s.PropertySetCount());
    EXPECT_EQ(4, s.GetShellId());

    // The full clear drops the attributes too, yet the tag survives. The getters then answer with
    // fallbacks, all bits set for the colour and an identity for the transform, so callers need no
    // null check.
    s.Clear(true, true);
    EXPECT_FALSE(s.HasSurfaceColour());
    EXPECT_FALSE(s.HasTransform());
    EXPECT_EQ(0, s.PropertySetCount());
    EXPECT_EQ(-3, s.lineWeight);
    EXPECT_TRUE(s.GetTag().EqualsNoCase(u"T1"));
    EXPECT_EQ(0xFFFFFFFFu, s.GetSurfaceColour().Word());
    EXPECT_TRUE(s.GetTransformOrIdentity().IsIdentity(0));
}

// ---- building -------------------------------------------------------------------

TEST(Shell3DBuild, ClosedBoxHasRightAreaVolumeAndCounts)
{
    // Bit 1 of the options keeps quads whole; without it each of the 6 faces becomes 2 triangles,
    // giving 12. Faces of a box meet at 90 degrees, cosine 0, which is below 0.707, so corners are
    // not shared across faces and 6 x 4 = 24 vertices remain. No cosine is below -2, so that value
    // lets all faces share the 8 corners.
    struct Case
    {
        int32_t options;
        double crease; // creaseCosine; -2 shares every corner
        int32_t vertices, triangles, quads;
    } cases[] = {
        { 0, 0.70710678118654752, 24, 12, 0 },
        { 1, 0.70710678118654752, 24, 0, 6 },
        { 0, -2, 8, 12, 0 },
        { 1, -2, 8, 0, 6 },
    };
    for (const Case& c : cases) {
        // The trace numbers come out as 24, 34, 8 and 18, so a failure names its case.
        SCOPED_TRACE(c.options * 10 + c.vertices);
        Shell3D s(0);
        // Options and crease are applied as polygons arrive, so they have to be set before the box
        // is added.
        s.SetBuildOptions(c.options, false);
        s.creaseCosine = c.crease;
        AddBox(s, 2, 3, 4, true);
        EXPECT_EQ(c.vertices, s.VertexCount());
        EXPECT_EQ(c.triangles, s.triangles.count / 3);
        EXPECT_EQ(c.quads, s.quads.count / 4);
        // The six faces offer 24 sides, each box edge twice. With 24 vertices the two offers carry
        // different indices, so comparing indices alone would leave 24 edges.
        EXPECT_EQ(12, EdgeCount(s)); // shared cube edges are refused by position
        double area = 0, volume = 0;
        Measure(s, area, volume);
        // Area is 2 x (2x3 + 2x4 + 3x4) = 52 and volume 2x3x4 = 24. A positive volume also shows
        // that the winding of the faces was kept.
        EXPECT_NEAR(52.0, area, 1e-9);
        EXPECT_NEAR(24.0, volume, 1e-9);
        // Each corner of a split quad gets one contribution per triangle.
        if (c.vertices == 24 && c.options == 0) {
            // normalCount is one less than the number of contributions, so 0 already means that a
            // facet has added its normal.
            for (int32_t v = 0; v < s.VertexCount(); ++v)
                EXPECT_LE(0, s.vertexInfo[v].normalCount);
        }
    }
}

TEST(Shell3DBuild, NearbyCornersWeldWithinTolerance)
{
    Shell3D s(0);
    s.SetWeldTolerance(0.01);
    // The two triangles are halves of one 10 x 10 square. In t2 the first corner is about 0.0064
    // away from corner 0 of t1 and the second about 0.0045 from corner 2, so both weld at 0.01 and
    // neither does at 0.001. The third is new in either case.
    Point3D t1[3] = { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 } };
    Point3D t2[3] = { { 0.005, -0.004, 0 }, { 10.004, 10.002, 0 }, { 0, 10, 0 } };
    EXPECT_EQ(1, s.AddPolygon(t1, 3, 0, nullptr, 0, nullptr, false));
    EXPECT_EQ(1, s.AddPolygon(t2, 3, 0, nullptr, 0, nullptr, false));
    EXPECT_EQ(4, s.VertexCount());
    // The second triangle starts at position 3 of the index array and reuses vertices 0 and 2, in
    // its own corner order.
    EXPECT_EQ(0, s.triangles[3]);
    EXPECT_EQ(2, s.triangles[4]);
    // Welded corners hold the sum of two contributions; the average is +z.
    EXPECT_EQ(1, s.vertexInfo[0].normalCount);
    Point3D n = s.GetNormal(0);
    EXPECT_NEAR(1.0, n.z, 1e-6);

    Shell3D apart(0);
    apart.SetWeldTolerance(0.001);
    apart.AddPolygon(t1, 3, 0, nullptr, 0, nullptr, false);
    apart.AddPolygon(t2, 3, 0, nullptr, 0, nullptr, false);
    EXPECT_EQ(6, apart.VertexCount());

    Shell3D none(0);
    // This flag switches welding off, so even the identical triangle added twice gets three
    // vertices of its own each time.
    none.SetStateFlags(Shell3D::StateNoSharing, false);
    none.AddPolygon(t1, 3, 0, nullptr, 0, nullptr, false);
    none.AddPolygon(t1, 3, 0, nullptr, 0, nullptr, false);
    EXPECT_EQ(6, none.VertexCount());
}

TEST(Shell3DBuild, AddQuadSplitsUnlessQuadsAreKept)
{
    Shell3D s(0);
    AddLineOfVertices(s, 4);
    // With bit 32 set the shell keeps a tag for each facet. A split quad stores its tag twice,
    // once per triangle, so the tags stay in step with the triangles.
    s.SetBuildOptions(32, false);
    EXPECT_EQ(2, s.AddQuad(0, 1, 2, 3, false, nullptr, 9));
    std::vector<int32_t> tri(s.triangles.data, s.triangles.data + s.triangles.count);
    // The cut runs from corner 0 to corner 2, and both halves keep the direction of the quad.
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 2, 2, 3, 0 }), tri);
    EXPECT_EQ(2, s.triangleTags.count);
    EXPECT_EQ(9, s.triangleTags[1]);

    // With bit 1 added the quad stays whole, in arrays of its own for indices and tags. The return
    // value is the number of facets made, so it is now 1, and the total is 2 + 1 = 3.
    s.SetBuildOptions(1 | 32, false);
    EXPECT_EQ(1, s.AddQuad(0, 1, 2, 3, true, nullptr, 5));
    EXPECT_EQ(4, s.quads.count);
    EXPECT_EQ(5, s.quadTags[0]);
    EXPECT_EQ(3, s.FacetCount());
}

TEST(Shell3DBuild, FoldedAndDegeneratePolygons)
{
    Shell3D s(0);
    // The last corner is only 0.002 from the first and welds to it, so the four corners collapse
    // to a triangle with three edges instead of a quad with a zero-length side.
    Point3D folded[4] = { { 0, 0, 0 }, { 5, 0, 0 }, { 5, 5, 0 }, { 0.002, 0, 0 } };
    // Starting from -1 makes it visible which entries were filled in with a vertex index.
    int32_t idx[4] = { -1, -1, -1, -1 };
    EXPECT_EQ(1, s.AddPolygon(folded, 4, 0, nullptr, 0, idx, true));
    EXPECT_EQ(1, s.FacetCount());
    EXPECT_EQ(3, s.VertexCount());
    EXPECT_EQ(idx[0], idx[3]);
    EXPECT_EQ(3, EdgeCount(s));

    // Two of the three corners weld, leaving too few for a facet. The call returns 0, yet the
    // corners have been resolved to vertices, so a return of 0 does not mean that the shell is
    // unchanged.
    Point3D twoSame[3] = { { 1, 1, 1 }, { 1.001, 1, 1 }, { 9, 9, 9 } };
    int32_t idx2[3] = { -1, -1, -1 };
    EXPECT_EQ(0, s.AddPolygon(twoSame, 3, 0, nullptr, 0, idx2, false));
    EXPECT_EQ(1, s.FacetCount());
    EXPECT_EQ(idx2[0], idx2[1]);
    EXPECT_LE(0, idx2[2]);

    // A zero-area (collinear) facet is kept but contributes a zero normal.
    Point3D line[3] = { { 0, 0, 7 }, { 1, 0, 7 }, { 2, 0, 7 } };
    EXPECT_EQ(1, s.AddPolygon(line, 3, 0, nullptr, 0, nullptr, false));
    int32_t* f = s.FacetAt(1);
    ASSERT_NE(nullptr, f);
    // The zero vector comes back with length exactly 0, not as the result of a division by zero.
    Point3D n = s.FacetNormal(f[0], f[1], f[2]);
    EXPECT_EQ(0.0, n.Length());
    EXPECT_EQ(0, s.AddPolygon(line, 2, 0, nullptr, 0, nullptr, false));
    EXPECT_EQ(0, s.AddPolygon(nullptr, 3, 0, nullptr, 0, nullptr, false));

    // One index outside the vertex array refuses the whole facet, and so does a corner count of 5
    // even when the indices are good.
    int32_t bad[3] = { 0, 1, 99 };
    EXPECT_EQ(0, s.AddFacetByIndices(bad, 3, 7));
    int32_t good[3] = { 0, 1, 2 };
    EXPECT_EQ(0, s.AddFacetByIndices(good, 5, 0));
    EXPECT_EQ(1, s.AddFacetByIndices(good, 3, 0));
}

TEST(Shell3DBuild, ManyCornersGoThroughTheTessellator)
{
    // An L shape of area 3 in the plane z = 2.
    Point3D ell[6] = { { 0, 0, 2 }, { 2, 0, 2 }, { 2, 1, 2 }, { 1, 1, 2 }, { 1, 2, 2 }, { 0, 2, 2 } };
    Shell3D s(0);
    // The tessellator route returns 0 although facets are added, so success has to be read from
    // FacetCount. Six corners without crossings give 6 - 2 = 4 triangles.
    EXPECT_EQ(0, s.AddPolygon(ell, 6, 3, nullptr, 0, nullptr, false));
    EXPECT_EQ(4, s.FacetCount());
    double area = 0, volume = 0;
    Measure(s, area, volume);
    EXPECT_NEAR(3.0, area, 1e-9);
    // The group given with the polygon has to reach the vertices made by the tessellator as well.
    for (int32_t v = 0; v < s.VertexCount(); ++v)
        EXPECT_EQ(3, s.vertexInfo[v].group);

    Shell3D t(0);
    Point3D tri[3] = { { 0, 0, 0 }, { 4, 0, 0 }, { 0, 3, 0 } };
    // Naming a winding rule sends even a plain triangle through the tessellator, which shows in
    // the return value 0 where the direct route gives 1. The area is 4 x 3 / 2 = 6.
    EXPECT_EQ(0, t.AddPolygon(tri, 3, 0, nullptr, 0, nullptr, false, Shell3D::WindingPositive));
    EXPECT_EQ(1, t.FacetCount());
    Measure(t, area, volume);
    EXPECT_NEAR(6.0, area, 1e-9);
}

TEST(Shell3DBuild, SelfCrossingPolygonFollowsTheWindingRule)
{
    // A pentagram: the odd rule keeps the five tips, the positive rule also
    // the pentagon in the middle; the crossings come from the combine step.
    const double pi = 3.14159265358979323846;
    Point3D star[5];
    for (int32_t i = 0; i < 5; ++i) {
        // Each step turns by 144 degrees, so the outline visits every second tip of a unit circle
        // and crosses itself. It winds once around the tips and twice around the middle: 2 is
        // even, so the odd rule drops it, but it is positive.
        double a = pi / 2 + i * 4 * pi / 5;
        star[i].Set(std::cos(a), std::sin(a), 0);
    }
    // Radius of the inner corners where the sides cross, about 0.382. The star is ten triangles
    // with sides 1 and r, in all about 1.123; the middle is five triangles with sides r and r,
    // about 0.347.
    const double r = std::cos(2 * pi / 5) / std::cos(pi / 5);
    const double whole = 5 * r * std::sin(pi / 5);
    const double middle = 2.5 * r * r * std::sin(2 * pi / 5);
    struct Case
    {
        int32_t rule;
        double area;
    } cases[] = { { Shell3D::WindingOdd, whole - middle }, { Shell3D::WindingPositive, whole } };
    for (const Case& c : cases) {
        Shell3D s(0);
        EXPECT_EQ(0, s.AddPolygon(star, 5, 0, nullptr, 0, nullptr, false, c.rule));
        double area = 0, volume = 0;
        Measure(s, area, volume);
        // The tolerance is wider than in the other area checks because the tips and crossings are
        // rounded to single precision when stored.
        EXPECT_NEAR(c.area, area, 1e-5) << c.rule;
    }
}

TEST(Shell3DBuild, TriangleStrips)
{
    Tristrip3D strip;
    // Integer division and remainder make a zigzag: (0,0), (0,1), (1,0), (1,1), (2,0).
    for (int32_t i = 0; i < 5; ++i)
        strip.AddPoint(Point3D(i / 2, i % 2, 0));
    Shell3D shared(0);
    EXPECT_EQ(3, shared.AddTristrip(strip, 255));
    std::vector<int32_t> tri(shared.triangles.data, shared.triangles.data + 9);
    // Five points give three triangles. The middle one is stored as 1 3 2 rather than 1 2 3, since
    // a strip alternates direction and all facets have to face the same way.
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 2, 1, 3, 2, 2, 3, 4 }), tri);

    Shell3D separate(0);
    // With 0 the triangles do not share corners, so 3 x 3 = 9 vertices appear in place of 5.
    EXPECT_EQ(3, separate.AddTristrip(strip, 0));
    EXPECT_EQ(9, separate.VertexCount());

    // These flags mark just the two ends of the strip, points 0-1 and 3-4; its long sides add no
    // edges.
    strip.edgeFlags = 1 | 4;
    Shell3D edged(0);
    edged.AddTristrip(strip, 255);
    EXPECT_TRUE(edged.IsEdge(0, 1));
    EXPECT_TRUE(edged.IsEdge(3, 4));
    EXPECT_EQ(2, EdgeCount(edged));

    Tristrip3D pairs;
    // The points come in equal pairs at x = 0, 1 and 2, so each triangle has two equal corners and
    // makes no facet.
    for (int32_t i = 0; i < 6; ++i)
        pairs.AddPoint(Point3D(i / 2, 0, 0));
    Shell3D plain(0);
    EXPECT_EQ(0, plain.AddTristrip(pairs, 255));
    EXPECT_EQ(0, plain.FacetCount());
    // With this flag the flat strip still leaves its line: edges 0-1 and 1-2 over three vertices.
    // The return value 2 then counts edges, not facets.
    pairs.edgeFlags = 2;
    Shell3D lineOnly(0);
    EXPECT_EQ(2, lineOnly.AddTristrip(pairs, 255));
    EXPECT_EQ(0, lineOnly.FacetCount());
    EXPECT_EQ(3, lineOnly.VertexCount());

    Tristrip3D tiny;
    tiny.AddPoint(Point3D());
    tiny.AddPoint(Point3D(1, 0, 0));
    EXPECT_EQ(0, plain.AddTristrip(tiny, 255));
}

TEST(Shell3DBuild, EdgeChainsJoinAndClose)
{
    struct Case
    {
        // Each case first lays two separate pieces, or one, and then adds the edge that joins
        // them. Where two heads or two tails meet, one piece has to be turned round: joining 1-2
        // and 3-4 by 1-3 reverses the first and gives 2 1 3 4.
        std::vector<std::pair<int32_t, int32_t>> add;
        std::vector<int32_t> chain; // the one remaining chain
    } cases[] = {
        { { { 1, 2 }, { 3, 4 }, { 2, 3 } }, { 1, 2, 3, 4 } },             // a tail, b head
        { { { 1, 2 }, { 3, 4 }, { 4, 1 } }, { 3, 4, 1, 2 } },             // b head, a tail
        { { { 1, 2 }, { 3, 4 }, { 1, 3 } }, { 2, 1, 3, 4 } },             // both heads
        { { { 1, 2 }, { 3, 4 }, { 2, 4 } }, { 1, 2, 4, 3 } },             // both tails
        { { { 1, 2 }, { 3, 4 }, { 2, 3 }, { 4, 1 } }, { 1, 2, 3, 4, 1 } }, // closed loop
        { { { 1, 2 }, { 0, 1 } }, { 0, 1, 2 } },                          // prepend at head
    };
    for (const Case& c : cases) {
        Shell3D s(0);
        AddLineOfVertices(s, 5);
        for (auto& e : c.add)
            EXPECT_EQ(1, s.AddEdge(e.first, e.second));
        std::vector<std::vector<int32_t>> chains;
        // A join empties one slot without shrinking the slot count, so only slots that still hold
        // a chain are collected.
        for (int32_t i = 0; i < s.EdgeChainCount(); ++i)
            if (s.EdgeChainAt(i))
                chains.push_back(Chain(s, i));
        ASSERT_EQ(1u, chains.size());
        EXPECT_EQ(c.chain, chains[0]);
    }

    Shell3D s(0);
    AddLineOfVertices(s, 5);
    s.AddEdge(1, 2);
    // An edge counts as present in either direction. That, an edge from a vertex to itself and a
    // negative index are refused without touching the chains.
    EXPECT_EQ(0, s.AddEdge(2, 1));
    EXPECT_EQ(0, s.AddEdge(1, 1));
    EXPECT_EQ(0, s.AddEdge(-1, 2));
    EXPECT_EQ(1, s.EdgeChainCount());
    // Edge 3-4 opens slot 1; edge 2-3 then merges it into slot 0 and leaves slot 1 null, so the
    // count stays at 2.
    s.AddEdge(3, 4);
    s.AddEdge(2, 3);
    EXPECT_EQ(2, s.EdgeChainCount());
    EXPECT_EQ(nullptr, s.EdgeChainAt(1));
    s.AddEdge(0, 4); // 4 is a tail: the chain grows, the free slot stays
    // The caller provides the room, three doubles per vertex. The chain is 1 2 3 4 0, so entry 9
    // is the x of vertex 4 and entry 12 the x of vertex 0.
    double xyz[3 * 8];
    EXPECT_EQ(5, s.EdgeChainPoints(0, xyz));
    EXPECT_EQ(4.0, xyz[3 * 3]);
    EXPECT_EQ(0.0, xyz[3 * 4]);
}

TEST(Shell3DBuild, EdgeChainReverseAndCopy)
{
    EdgeChain* a = EdgeChain::Make(1);
    a->next = EdgeChain::Make(2);
    a->next->next = EdgeChain::Make(3);
    EdgeChain* second = a->next;
    // The caller's pointer has to remain the head after the reversal, so a now reads 3 2 1 and the
    // middle node is still the same object.
    a->Reverse();
    EXPECT_EQ(3, a->vertex);
    EXPECT_EQ(second, a->next);
    EXPECT_EQ(1, a->next->next->vertex);
    EdgeChain* b = EdgeChain::Make(9);
    b->next = EdgeChain::Make(8);
    // Copying two nodes over three drops the surplus one. The nodes are not shared between the
    // chains, so each chain is deleted on its own below.
    a->CopyFrom(b);
    EXPECT_EQ(9, a->vertex);
    EXPECT_EQ(8, a->next->vertex);
    EXPECT_EQ(nullptr, a->next->next);
    EdgeChain::DeleteChain(a);
    EdgeChain::DeleteChain(b);
}

TEST(Shell3DBuild, SilhouetteTableStaysSorted)
{
    Shell3D s(0);
    EXPECT_EQ(1, s.AddSilhouetteEdge(5, 2, 7, 9));
    EXPECT_EQ(1, s.AddSilhouetteEdge(1, 8, 0, 0));
    EXPECT_EQ(1, s.AddSilhouetteEdge(2, 3, 4, 4));
    // The pair (2, 5) is already stored from the first call, which gave it as (5, 2), so it is
    // refused.
    EXPECT_EQ(0, s.AddSilhouetteEdge(2, 5, 1, 1));
    std::vector<int32_t> t(s.silhouetteEdges.data, s.silhouetteEdges.data + s.silhouetteEdges.count);
    // Each entry takes four numbers and is ordered by its vertex pair, smaller index first. When
    // the pair is turned the other two values turn with it, so (5, 2, 7, 9) is stored as 2 5 9 7.
    EXPECT_EQ((std::vector<int32_t>{ 1, 8, 0, 0, 2, 3, 4, 4, 2, 5, 9, 7 }), t);
    EXPECT_EQ(24, s.silhouetteEdges.capacity);
    // A filled table does not count as present until the valid flag is set.
    EXPECT_FALSE(s.HasSilhouetteEdges(false));
    s.stateFlags |= Shell3D::StateSilhouetteValid;
    EXPECT_TRUE(s.HasSilhouetteEdges(false));
    s.ClearSilhouetteEdges(true);
    EXPECT_FALSE(s.HasSilhouetteEdges(true));
    EXPECT_EQ(0, s.silhouetteEdges.count);
}

TEST(Shell3DBuild, RemoveFacetTakesItsNormalBack)
{
    Shell3D s(0);
    s.SetBuildOptions(32, false);
    // This corner starts with a placeholder normal and group -1, so the first real normal replaces
    // the placeholder instead of being added to it.
    int32_t c = s.AddVertex(Point3D(0, 0, 0), Point3D(1, 1, 1), -1, 0);
    int32_t a = s.FindOrAddVertex(Point3D(1, 0, 0), false);
    int32_t b = s.FindOrAddVertex(Point3D(0, 1, 0), false);
    int32_t d = s.FindOrAddVertex(Point3D(0, 0, 1), false);
    s.AddTriangle(c, a, b, true, nullptr, 11); // normal +z
    s.AddTriangle(c, b, d, true, nullptr, 12); // normal +x
    EXPECT_EQ(1, s.vertexInfo[c].normalCount);
    // The sum at c was (1, 0, 1) from two facets. Taking the first one back leaves (1, 0, 0) and
    // lowers the count to 0, meaning one contribution.
    EXPECT_EQ(1, s.RemoveFacet(0));
    EXPECT_EQ(0, s.vertexInfo[c].normalCount);
    EXPECT_NEAR(1.0, s.normals[c].x, 1e-6);
    EXPECT_NEAR(0.0, s.normals[c].z, 1e-6);
    EXPECT_EQ(1, s.FacetCount());
    // The remaining facet moves up to number 0 and its tag moves with it, so number 1 no longer
    // exists.
    EXPECT_EQ(12, s.triangleTags[0]);
    EXPECT_EQ(0, s.RemoveFacet(1));
    EXPECT_EQ(0, s.RemoveFacet(-1));
}

TEST(Shell3DBuild, EndsTextsAndPropertySets)
{
    Shell3D s(0);
    ShellEnd e;
    e.Clear();
    e.size1 = 200;
    // AddEnd returns the new number of ends, whereas AddAnnotation below returns the index of the
    // new entry, starting at 0.
    EXPECT_EQ(1, s.AddEnd(e));
    e.size1 = 300;
    EXPECT_EQ(2, s.AddEnd(e));
    EXPECT_EQ(1, s.RemoveEnd(0));
    EXPECT_EQ(0, s.RemoveEnd(1));
    EXPECT_EQ(300.0, s.EndAt(0).size1);
    // Reading past the last end gives a cleared one, not a failure.
    EXPECT_EQ(0.0, s.EndAt(5).size1);

    ShellEnd f = s.EndAt(0);
    EXPECT_TRUE(f.IsEqual(s.EndAt(0)));
    // Ends are compared exactly, without a tolerance. A NaN differs even from itself, so an end
    // that contains one is not equal to its own copy.
    f.position[0] += 0.0001f;
    EXPECT_FALSE(f.IsEqual(s.EndAt(0)));
    f = s.EndAt(0);
    f.size2 = NAN;
    EXPECT_FALSE(f.IsEqual(f));

    EXPECT_EQ(0, s.AddAnnotation(u"L", u"T", Point3D(1, 2, 3), Point3D(), Point3D(), 0, 0, 63, 2,
                                 1, 2, 0));
    EXPECT_EQ(1, s.AddAnnotation(u"M", nullptr, Point3D(), Point3D(), Point3D(), 0, 0, 63, 0,
                                 0, 0, 0));
    EXPECT_EQ(2.0, s.texts.At(0)->anchor.y);

    // Position -1 appends, so the second set lands at index 1. Names are matched without regard to
    // case.
    s.propertySets.InsertAt(new VokPropertySet(u"Pset_A", 0), -1);
    s.propertySets.InsertAt(new VokPropertySet(u"Qto_B", 1), -1);
    EXPECT_EQ(s.PropertySetAt(1), s.FindPropertySet(u"qto_b"));
    EXPECT_EQ(nullptr, s.PropertySetAt(2));
    EXPECT_EQ(1, s.RemovePropertySet(u"PSET_a"));
    EXPECT_EQ(0, s.RemovePropertySet(u"Pset_A"));
    EXPECT_EQ(1, s.PropertySetCount());
}

// ---- queries and iteration ------------------------------------------------------

TEST(Shell3DQuery, FacetNumbersRunOverTrianglesThenQuads)
{
    Shell3D s(0);
    s.SetBuildOptions(1, false);
    AddLineOfVertices(s, 6);
    for (int32_t i = 0; i < 4; ++i)
        s.AddTriangle(i, i + 1, i + 2, false);
    s.AddQuad(0, 1, 2, 3, false);
    s.AddQuad(2, 3, 4, 5, false);
    EXPECT_EQ(6, s.FacetCount());
    int32_t n = 0;
    // Numbers 0 to 3 are the triangles, so 4 is the first quad. The pointer leads into the shell's
    // own index array and n receives the corner count, or 0 when the number is out of range.
    int32_t* f = s.FacetAt(4, &n);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(4, n);
    EXPECT_EQ(s.quads.data, f);
    EXPECT_EQ(nullptr, s.FacetAt(6, &n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, s.FacetAt(-1, &n));

    // Triangle 3 has corners 3, 4 and 5, and asking for a fourth corner gives the last one again.
    // The polygon is a new object that the caller has to delete.
    Facet3D* tri = s.FacetPolygon(3);
    ASSERT_NE(nullptr, tri);
    EXPECT_EQ(5.0, tri->GetCorner(2).x);
    EXPECT_EQ(5.0, tri->GetCorner(3).x);
    delete tri;
    EXPECT_EQ(nullptr, s.FacetPolygon(6));
}

TEST(Shell3DQuery, VertexSearches)
{
    Shell3D s(0);
    s.SetWeldTolerance(0.01);
    s.AddVertex(Point3D(1, 1, 1), Point3D(0, 0, 1), 2, 1);
    s.AddVertex(Point3D(1.005, 1, 1), Point3D(0, 0, 1), 3, 1);
    s.AddVertex(Point3D(1, 1, 1), Point3D(1, 1, 1), -1, 0);
    s.AddVertex(Point3D(5, 0, 0), Point3D(1, 0, 0), 1, 1);
    // Vertices 0, 1 and 2 all lie within the tolerance, and the highest index wins. The next point
    // is 0.015 from the nearest one and finds nothing.
    EXPECT_EQ(2, s.FindVertex(Point3D(1, 1, 1)));
    EXPECT_EQ(-1, s.FindVertex(Point3D(1.02, 1, 1)));

    // Group 3 reaches vertex 1; group 4 only the -1 placeholder; a normal
    // beyond the crease skips vertex 0 but the placeholder takes anything.
    EXPECT_EQ(0, s.FindSmoothVertex(Point3D(1, 1, 1), 2, Point3D(0, 0, 5), 0));
    EXPECT_EQ(1, s.FindSmoothVertex(Point3D(1, 1, 1), 3, Point3D(0, 0, 1), 0));
    EXPECT_EQ(2, s.FindSmoothVertex(Point3D(1, 1, 1), 4, Point3D(0, 0, 1), 0));
    EXPECT_EQ(2, s.FindSmoothVertex(Point3D(1, 1, 1), 2, Point3D(1, 0, 0), 0));
    EXPECT_EQ(-1, s.FindSmoothVertex(Point3D(5, 0, 0), 1, Point3D(0, 1, 0), 0));
    EXPECT_EQ(-1, s.FindSmoothVertex(Point3D(1, 1, 1), 2, Point3D(0, 0, 1), 3));

    double d = -1;
    // Vertex 3 is 5 away and the group near (1, 1, 1) about 5.39. There is no distance limit, so
    // only an empty shell gives -1, and then d is left untouched.
    EXPECT_EQ(3, s.NearestVertex(Point3D(5, 3, 4), &d));
    EXPECT_NEAR(5.0, d, 1e-9);
    EXPECT_EQ(0, s.NearestVertex(Point3D(1, 1, 1), &d)); // earliest on ties
    Shell3D empty(0);
    d = -1;
    EXPECT_EQ(-1, empty.NearestVertex(Point3D(), &d));
    EXPECT_EQ(-1.0, d);
    EXPECT_EQ(-1, empty.FindVertex(Point3D()));
    EXPECT_EQ(0.0f, empty.VertexAt(3).x);
    std::unique_ptr<IntersectPoint3D> at(s.VertexPoint(3));
    EXPECT_EQ(5.0, at->x);
    // An index out of range still gives a new point, at the origin, so the result can be read
    // without a null check and has to be freed in both cases.
    std::unique_ptr<IntersectPoint3D> outside(s.VertexPoint(-1));
    EXPECT_EQ(0.0, outside->x);
    // The setter returns the previous tolerance, which lets a caller put it back afterwards.
    EXPECT_EQ(0.01, s.SetWeldTolerance(0.5));
    EXPECT_EQ(0.5, s.SetWeldTolerance(0.01));
    EXPECT_NEAR(45.0, s.GetCreaseAngle(), 1e-9);
}

TEST(Shell3DQuery, MoveVertexTakesCoincidentOnesAlong)
{
    Shell3D s(0);
    s.AddVertex(Point3D(1, 1, 1), Point3D(1, 1, 1), -1, 0);
    // This vertex is 0.00005 away and follows the move, while the next, 0.001 away, stays behind.
    // Coincident is therefore much tighter here than the default weld tolerance of 0.01.
    s.AddVertex(Point3D(1.00005, 1, 1), Point3D(1, 1, 1), -1, 0);
    s.AddVertex(Point3D(1.001, 1, 1), Point3D(1, 1, 1), -1, 0);
    s.MoveVertex(0, Point3D(2, 2, 2), true);
    EXPECT_EQ(2.0f, s.vertices[0].x);
    EXPECT_EQ(2.0f, s.vertices[1].x);
    EXPECT_NEAR(1.001, s.vertices[2].x, 1e-6);
    s.MoveVertex(0, Point3D(3, 3, 3), false);
    EXPECT_EQ(2.0f, s.vertices[1].x);
    // An index out of range is ignored and adds no vertex.
    s.MoveVertex(7, Point3D(), true);
    EXPECT_EQ(3, s.VertexCount());
}

TEST(Shell3DQuery, IteratorVisitsEachFacetOnceInOrder)
{
    Shell3D s(0);
    s.SetBuildOptions(1, false);
    AddLineOfVertices(s, 6);
    s.AddTriangle(0, 1, 2, false);
    // The quad is added between two triangles on purpose: the walk goes by array, triangles first,
    // and not by order of insertion.
    s.AddQuad(0, 1, 2, 3, false);
    s.AddTriangle(1, 2, 3, false);
    Shell3D* a = s.GetSubShell(1, false);
    AddLineOfVertices(*a, 4);
    a->AddTriangle(3, 2, 1, false);
    Shell3D* a1 = a->GetSubShell(5, false);
    AddLineOfVertices(*a1, 4);
    a1->AddQuad(3, 2, 1, 0, false);
    s.GetSubShell(2, false); // empty
    Shell3D* b = s.GetSubShell(3, false);
    AddLineOfVertices(*b, 4);
    b->AddTriangle(0, 3, 2, false);

    ShellFacetIterator own(&s);
    std::vector<int32_t*> seen;
    int32_t n = 0;
    for (int32_t* f = own.First(&n); f; f = own.Next(&n))
        seen.push_back(f);
    EXPECT_EQ((std::vector<int32_t*>{ s.triangles.data, s.triangles.data + 3, s.quads.data }), seen);
    EXPECT_EQ(0, n);

    // Sub-shells are walked parent first and then depth first, so a1 comes right after a and
    // before b; the empty one yields no facet.
    ShellFacetIterator all(&s);
    all.includeSubShells = 1;
    std::vector<int32_t*> walk;
    std::vector<int32_t> corners;
    for (int32_t* f = all.First(&n); f; f = all.Next(&n)) {
        walk.push_back(f);
        corners.push_back(n);
    }
    EXPECT_EQ((std::vector<int32_t*>{ s.triangles.data, s.triangles.data + 3, s.quads.data,
                                      a->triangles.data, a1->quads.data, b->triangles.data }),
              walk);
    EXPECT_EQ((std::vector<int32_t>{ 3, 3, 4, 3, 4, 3 }), corners);
    EXPECT_EQ(6, all.facetNumber);
    EXPECT_EQ(std::set<int32_t*>(walk.begin(), walk.end()).size(), walk.size());

    ShellFacetIterator copy(all);
    // Seek counts from 1 over the whole walk and treats 0 like 1. Facet 5 is therefore the quad of
    // a1, after three facets of s and one of a.
    EXPECT_EQ(all.Seek(0, &n), all.Seek(1, &n));
    EXPECT_EQ(a1->quads.data, all.Seek(5, &n));
    EXPECT_EQ(4, n);
    EXPECT_EQ(nullptr, all.Seek(7, &n));
    EXPECT_EQ(nullptr, all.Seek(-1, &n));

    ShellFacetIterator tree(&s);
    tree.includeSubShells = 1;
    std::vector<Shell3D*> shells;
    // This walk needs no First call. It leaves out the starting shell but does include the empty
    // sub-shell.
    while (Shell3D* t = tree.NextSubShell())
        shells.push_back(t);
    EXPECT_EQ((std::vector<Shell3D*>{ a, a1, s.SubShellAt(1), b }), shells);

    ShellFacetIterator nothing(nullptr);
    EXPECT_EQ(nullptr, nothing.First(&n));
    Shell3D empty(0);
    ShellFacetIterator none(&empty);
    none.includeSubShells = 1;
    EXPECT_EQ(nullptr, none.First(&n));
    EXPECT_EQ(nullptr, none.NextSubShell());
}

TEST(Shell3DQuery, SameVertexAndEdgeLookups)
{
    Shell3D s(0);
    s.AddVertex(Point3D(1, 2, 3), Point3D(1, 1, 1), -1, 0);
    // Single precision still separates this z from 3, so the two count as the same only through a
    // small tolerance.
    s.AddVertex(Point3D(1, 2, 3.0000005), Point3D(1, 1, 1), -1, 0);
    s.AddVertex(Point3D(1, 2, 3.01), Point3D(1, 1, 1), -1, 0);
    s.AddVertex(Point3D(4, 4, 4), Point3D(1, 1, 1), -1, 0);
    EXPECT_TRUE(s.IsSameVertex(0, 1));
    EXPECT_FALSE(s.IsSameVertex(0, 2));
    // Equal indices match before any range check, even where no such vertex exists; different ones
    // have to be valid.
    EXPECT_TRUE(s.IsSameVertex(9, 9));
    EXPECT_FALSE(s.IsSameVertex(0, 9));
    s.AddEdge(0, 3);
    EXPECT_TRUE(s.IsEdge(3, 1)); // found by position
    EXPECT_FALSE(s.IsEdge(3, 2));
    // Vertex 1 stands where vertex 0 does, so this would repeat edge 0-3 and is refused.
    EXPECT_EQ(0, s.AddEdge(1, 3));

    s.SetGlobalIdLow(42);
    // The accessor returns a reference, so 42 becomes 43 in place.
    s.GlobalIdLow() += 1;
    s.StampGlobalIdHigh();
    EXPECT_EQ(43u, s.GetGlobalId().low);
    EXPECT_LT(100000000000000000ull, s.GetGlobalIdHigh()); // after 1918
}
