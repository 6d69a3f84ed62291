#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <limits>

namespace {

const Point3D kP1(0, 0, 0), kP2(10, 0, 0), kP3(10, 10, 0), kP4(0, 10, 0);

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
    EXPECT_EQ(1, model.AddQuad(kP1, kP2, kP3, kP4, 0xB, 0x6, 1, 0xF, 0x1, -1, 0, 0, 9));
    ASSERT_EQ(2, model.Faces().Count());
    Facet3D* first = model.Faces().At(0);
    Facet3D* second = model.Faces().At(1);
    EXPECT_TRUE(SameCorners(*first, kP1, kP2, kP3, kP1));
    EXPECT_TRUE(SameCorners(*second, kP3, kP4, kP1, kP3));
    // Quad edges p1-p2, p2-p3 go to the first triangle, p3-p4, p4-p1 to the
    // second; edge 2 of each triangle is the diagonal.
    EXPECT_EQ(0x3u, first->GetEdges1());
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
    Pattern3D near;
    Point3D p3(10.0005, 0, 0);
    EXPECT_EQ(1, near.AddQuad(kP1, kP2, p3, kP4, 15, -1, 1));
    ASSERT_EQ(1, near.Faces().Count());
    EXPECT_TRUE(SameCorners(*near.Faces().At(0), p3, kP4, kP1, p3));
    EXPECT_EQ(7u, near.Faces().At(0)->GetEdges1());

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
    model.AddQuad(kP1, kP2, kP3, kP4, 0, -1, 0, 0, 0x3FFF, 5);
    model.AddTriangle(kP1, kP2, kP3, 0, -1, 0x2, 0x1005);
    ASSERT_EQ(3, model.Faces().Count());
    EXPECT_EQ(0x3FFFu, model.Faces().At(0)->GetCode());
    EXPECT_EQ((5u << 2) | 3u, model.Faces().At(1)->GetCode());
    EXPECT_EQ((5u << 2) | 2u, model.Faces().At(2)->GetCode());
}

TEST(Pattern3DTest, DegenerateAndBrokenFacesAreNotKept)
{
    Pattern3D model;
    EXPECT_FALSE(model.AddTriangle(kP1, Point3D(0.0005, 0.0005, 0.0005), kP3, 7));
    EXPECT_FALSE(model.AddTriangle(kP1, kP2, Point3D(0.0005, 0, 0), 7));
    EXPECT_TRUE(model.AddTriangle(kP1, Point3D(0.002, 0, 0), kP3, 7));
    ASSERT_EQ(1, model.Faces().Count());
    EXPECT_TRUE(SameCorners(*model.Faces().At(0), kP1, Point3D(0.002, 0, 0), kP3, kP1));

    Point3D bad(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    model.AddQuad(kP1, kP2, kP3, bad, 15);
    model.AddFace(nullptr);
    Facet3D* broken = new Facet3D;
    broken->SetCorners(&kP1, &bad, &kP3, &kP4);
    model.AddFace(broken);
    EXPECT_EQ(1, model.Faces().Count());
    EXPECT_EQ(1505u, model.ClassId());
}
