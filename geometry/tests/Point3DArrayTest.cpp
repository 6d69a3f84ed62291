#include "testing/VokTest.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

// An open row of count points along x at height z.
void FillRow(Point3DArray& list, int count, double z)
{
    for (int i = 0; i < count; ++i)
        list.InsertAt(new Point3D(i * 10.0, 0, z), -1);
}

// A closed ring of segments about the z axis, counter-clockwise seen from
// +z; the last point repeats the first.
void FillRing(Point3DArray& list, int segments, double radius, double z)
{
    for (int i = 0; i <= segments; ++i) {
        double a = 2 * M_PI * (i % segments) / segments;
        list.InsertAt(new Point3D(radius * std::cos(a), radius * std::sin(a), z), -1);
    }
}

std::vector<uint32_t> Edges1(Pattern3D& model)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < model.Faces().Count(); ++i)
        out.push_back(model.Faces().At(i)->GetEdges1());
    return out;
}

// Point indexes whose cross line (a[j]-b[j]) some quad draws.
std::set<int> DrawnLines(const std::vector<uint32_t>& edges)
{
    std::set<int> out;
    for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
        if (edges[i] & 8)
            out.insert(i);
        if (edges[i] & 2)
            out.insert(i + 1);
    }
    return out;
}

std::set<int> Range(int from, int to, std::set<int> more = {})
{
    for (int j = from; j <= to; ++j)
        more.insert(j);
    return more;
}

struct Rows
{
    Point3DArray a;
    Point3DArray b;
    Pattern3D model;
    explicit Rows(int count)
    {
        FillRow(b, count, 0);
        FillRow(a, count, 5);
    }
};

} // namespace

TEST(Point3DArrayTest, SkinAddsOneQuadPerStepWithCornersFromBothLists)
{
    Rows r(5);
    EXPECT_TRUE(r.b.SkinBetween(r.a, &r.model, -1, 15, -1, 0, 0, 0, nullptr, 0, 0, nullptr, 77));
    ASSERT_EQ(4, r.model.Faces().Count());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Facet3D* f = r.model.Faces().At(i);
        EXPECT_TRUE(f->GetCorner(0).IsEqual(*r.b.At(i)));
        EXPECT_TRUE(f->GetCorner(1).IsEqual(*r.b.At(i + 1)));
        EXPECT_TRUE(f->GetCorner(2).IsEqual(*r.a.At(i + 1)));
        EXPECT_TRUE(f->GetCorner(3).IsEqual(*r.a.At(i)));
        EXPECT_EQ(15u, f->GetEdges1());
        EXPECT_EQ(15u, f->GetEdges2());
        EXPECT_EQ(0u, f->GetEdges3());
        EXPECT_EQ(1u, f->GetCode());
        EXPECT_EQ(77, f->GetTag());
    }
}

TEST(Point3DArrayTest, SkinLineOptions)
{
    struct Case
    {
        const char* name;
        int points;
        int edges1;
        int bandA, bandB, sparse;
        std::vector<int> seams; // {-1}: no seam list
        std::vector<uint32_t> quads; // expected edge set 1 of each quad, or empty
        std::set<int> lines;         // expected drawn cross lines when quads is empty
    } cases[] = {
        {"sparse, 16 steps", 17, 15, 0, 0, 1, {-1},
         {7, 5, 7, 5, 7, 5, 7, 5, 7, 5, 7, 5, 7, 5, 7, 5}, {}},
        {"sparse, 6 steps", 7, 0, 0, 0, 1, {-1}, {7, 7, 7, 7, 7, 7}, {}},
        {"seams 0 and 3", 5, 15, 0, 0, 0, {0, 3}, {13, 5, 7, 13}, {}},
        {"empty seam list", 5, 15, 0, 0, 0, {}, {5, 5, 5, 5}, {}},
        {"seams win over sparse and bands", 5, 15, 4, 4, 1, {2}, {5, 7, 13, 5}, {}},
        {"band at ends and middle", 17, 15, 4, 0, 0, {-1}, {}, Range(2, 6, Range(10, 14))},
        {"band A wins over sparse", 17, 15, 4, 0, 1, {-1}, {}, Range(2, 6, Range(10, 14))},
        {"band at quarter points", 17, 15, 0, 4, 0, {-1}, {},
         Range(0, 2, Range(6, 10, Range(14, 16)))},
        {"band B wins over sparse", 17, 15, 0, 4, 1, {-1}, {},
         Range(0, 2, Range(6, 10, Range(14, 16)))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Rows r(k.points);
        DynArray<int32_t> seams;
        for (int s : k.seams)
            if (s >= 0)
                seams.InsertAt(s, -1);
        bool useSeams = k.seams.empty() || k.seams[0] >= 0;
        r.b.SkinBetween(r.a, &r.model, -1, k.edges1, -1, k.bandA, k.bandB, k.sparse, nullptr, 0,
                        0, useSeams ? &seams : nullptr, 0);
        std::vector<uint32_t> got = Edges1(r.model);
        ASSERT_EQ(static_cast<size_t>(k.points - 1), got.size());
        if (!k.quads.empty())
            EXPECT_EQ(k.quads, got);
        else
            EXPECT_EQ(k.lines, DrawnLines(got));
        // The edges along the two lists stay drawn in every mode.
        for (uint32_t q : got)
            EXPECT_EQ(5u, q & 5u);
    }
}

TEST(Point3DArrayTest, SeamMarksReachTheSecondEdgeSet)
{
    Rows r(5);
    DynArray<int32_t> seams;
    seams.InsertAt(1, -1);
    r.b.SkinBetween(r.a, &r.model, -1, 15, 0xF0, 0, 0, 0, nullptr, 0, 0, &seams, 0);
    ASSERT_EQ(4, r.model.Faces().Count());
    std::vector<uint32_t> second;
    for (int i = 0; i < 4; ++i)
        second.push_back(r.model.Faces().At(i)->GetEdges2());
    EXPECT_EQ((std::vector<uint32_t>{2, 8, 0, 0}), second);
}

TEST(Point3DArrayTest, SkipListLeavesOutListedSteps)
{
    Rows r(5);
    DynArray<int32_t> skip;
    skip.InsertAt(2, -1);
    r.b.SkinBetween(r.a, &r.model, -1, 15, -1, 0, 0, 0, &skip);
    ASSERT_EQ(3, r.model.Faces().Count());
    std::vector<double> starts;
    for (int i = 0; i < 3; ++i)
        starts.push_back(r.model.Faces().At(i)->GetCorner(0).x);
    EXPECT_EQ((std::vector<double>{0, 10, 30}), starts);

    Rows none(5);
    DynArray<int32_t> empty;
    none.b.SkinBetween(none.a, &none.model, -1, 15, -1, 0, 0, 0, &empty);
    EXPECT_EQ(4, none.model.Faces().Count());
}

TEST(Point3DArrayTest, SplitRequestGivesTwoTrianglesPerStep)
{
    Rows r(3);
    r.b.SkinBetween(r.a, &r.model, -1, 15, -1, 0, 0, 0, nullptr, 0, 1);
    ASSERT_EQ(4, r.model.Faces().Count());
    // (B[0], B[1], A[1]) draws B[0]-B[1] and B[1]-A[1]; (A[1], A[0], B[0])
    // draws A[1]-A[0] and A[0]-B[0]; the diagonal never.
    EXPECT_EQ((std::vector<uint32_t>{3, 3, 3, 3}), Edges1(r.model));
    EXPECT_TRUE(r.model.Faces().At(1)->GetCorner(0).IsEqual(*r.a.At(1)));
}

// Two closed rings of different radius: the last step joins the first, each
// step shares its edges with its neighbours, and every face looks outwards.
TEST(Point3DArrayTest, SkinBetweenClosedRingsIsClosedAndFacesOutwards)
{
    const int segments = 12;
    Point3DArray bottom, top;
    FillRing(bottom, segments, 100, 0);
    FillRing(top, segments, 60, 80);
    Pattern3D model;
    ASSERT_TRUE(bottom.SkinBetween(top, &model, -1, 15, -1));
    ASSERT_EQ(segments, model.Faces().Count());

    double area = 0;
    for (int i = 0; i < segments; ++i) {
        SCOPED_TRACE(i);
        Facet3D* f = model.Faces().At(i);
        Facet3D* next = model.Faces().At((i + 1) % segments);
        EXPECT_TRUE(f->GetCorner(1).IsNear(next->GetCorner(0), 1e-9));
        EXPECT_TRUE(f->GetCorner(2).IsNear(next->GetCorner(3), 1e-9));

        Point3D n, centre;
        ASSERT_TRUE(f->HasNormal(n));
        f->Centre(centre);
        Point3D radial(centre.x, centre.y, 0);
        radial.Normalise();
        EXPECT_GT(n.Dot(radial), 0.5);
        EXPECT_GT(n.z, 0); // the cone narrows upwards
        area += f->Area();
    }
    // A frustum of 12 flat faces: slant height times the mean perimeter.
    double chord = 2 * std::sin(M_PI / segments);
    double apothem = std::cos(M_PI / segments);
    double slant = std::sqrt(std::pow(80.0, 2) + std::pow(40.0 * apothem, 2));
    EXPECT_NEAR(segments * chord * (100 + 60) / 2 * slant, area, 1e-6);

    // The same rings taken the other way round face inwards, all alike.
    Pattern3D inward;
    top.SkinBetween(bottom, &inward, -1, 15, -1);
    for (int i = 0; i < segments; ++i) {
        Point3D n, centre;
        inward.Faces().At(i)->GetNormal(n);
        inward.Faces().At(i)->Centre(centre);
        EXPECT_LT(n.x * centre.x + n.y * centre.y, 0) << i;
    }
}

TEST(Point3DArrayTest, UnequalListsAndBadInputAreRefused)
{
    // A longer than B: n = -1 follows B and the extra points of A stay unused.
    Point3DArray shortB, longA;
    FillRow(shortB, 4, 0);
    FillRow(longA, 6, 5);
    Pattern3D model;
    EXPECT_TRUE(shortB.SkinBetween(longA, &model, -1, 15, -1));
    EXPECT_EQ(3, model.Faces().Count());

    // A shorter than B would read past its end: nothing is added.
    Pattern3D refused;
    EXPECT_FALSE(longA.SkinBetween(shortB, &refused, -1, 15, -1));
    EXPECT_FALSE(longA.SkinBetween(shortB, &refused, 4, 15, -1));
    EXPECT_EQ(0, refused.Faces().Count());
    // An explicit n that both lists can serve.
    EXPECT_TRUE(longA.SkinBetween(shortB, &refused, 2, 15, -1));
    EXPECT_EQ(2, refused.Faces().Count());

    Point3DArray one, empty;
    FillRow(one, 1, 0);
    Pattern3D nothing;
    EXPECT_FALSE(one.SkinBetween(one, &nothing, -1, 15, -1));
    EXPECT_FALSE(empty.SkinBetween(empty, &nothing, -1, 15, -1));
    EXPECT_FALSE(shortB.SkinBetween(longA, nullptr, -1, 15, -1));
    EXPECT_FALSE(shortB.SkinBetween(longA, &nothing, -5, 15, -1));

    // A list with a hole in it.
    Point3DArray holed;
    FillRow(holed, 4, 5);
    delete holed.At(2);
    holed.At(2) = nullptr;
    EXPECT_FALSE(shortB.SkinBetween(holed, &nothing, -1, 15, -1));
    EXPECT_EQ(0, nothing.Faces().Count());
}
