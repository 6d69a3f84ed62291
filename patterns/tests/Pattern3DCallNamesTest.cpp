#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include "patterns/model3d/Def3D.h"

namespace {

void Bounds(const Pattern3D& m, Point3D& lo, Point3D& hi)
{
    Point3D mid;
    m.GetBounds(lo, hi, mid, nullptr);
}

} // namespace

// The forwarding names keep the callers' argument order: a swap would move
// or resize what they draw.
TEST(Pattern3DCallNames, ForwardWithArgumentsInPlace)
{
    // countX rows stepped by pitchX along X, countY circles per row along Y.
    Pattern3D grid;
    grid.AddHoleGrid(Point3D(), 2, 3, 10, 1, 0.5, 8);
    EXPECT_EQ(6, grid.Primitives().Count());
    Point3D lo, hi;
    Bounds(grid, lo, hi);
    EXPECT_TRUE(lo.IsNear(Point3D(-0.25, -0.25, 0), 1e-9));
    EXPECT_TRUE(hi.IsNear(Point3D(10.25, 2.25, 0), 1e-9));

    // The first size runs along Y, the second along X.
    Pattern3D outline;
    outline.AddRectOutline(Point3D(1, 1, 0), 4, 10, 256, 63);
    Bounds(outline, lo, hi);
    EXPECT_TRUE(lo.IsNear(Point3D(-4, -1, 0), 1e-9));
    EXPECT_TRUE(hi.IsNear(Point3D(6, 3, 0), 1e-9));
    EXPECT_EQ(63, outline.Primitives().At(0)->GetViewMask());
    EXPECT_EQ(256, outline.Primitives().At(0)->GetStyle());

    // Numbered faces take the running face number.
    Pattern3D faces;
    faces.SetFaceNumber(5);
    faces.AddNumberedQuad(Point3D(), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0), 15, 0);
    faces.AddTaggedTriangle(Point3D(), Point3D(1, 0, 0), Point3D(1, 1, 0), 7);
    EXPECT_EQ(2, faces.Faces().Count());
    EXPECT_EQ(7, faces.GetFaceNumber());

    // Whole model and group moves.
    faces.BeginGroup();
    faces.AddLine(Point3D(), Point3D(1, 0, 0), 63, 1);
    faces.MoveGroup(Point3D(0, 0, 2));
    faces.MoveAll(Point3D(0, 0, 1));
    faces.EndGroup();
    EXPECT_TRUE(faces.Primitives().At(0)->PointAt(0).IsNear(Point3D(0, 0, 3), 1e-9));
    EXPECT_TRUE(faces.Faces().At(0)->GetCorner(0).IsNear(Point3D(0, 0, 1), 1e-9));

    EXPECT_EQ(4, Pattern3D::FlipEdgeFlags(1));
    EXPECT_EQ(Pattern3D::ReverseQuadEdges(11), Pattern3D::SwapEdgeFlags(11));
    Pattern3D flags;
    flags.SetUsePrimitives(0);
    EXPECT_EQ(0, flags.GetUsePrimitives());
}
