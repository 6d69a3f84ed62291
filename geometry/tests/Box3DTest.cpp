/*
 * Checks how a box orders its two corners, how it merges with another box, and how running minima
 * and maxima are gathered from points. Order works in place: mode 0 puts the low values in the
 * first corner, mode 1 does the same but with the high z there, and mode 2 changes nothing.
 */
#include "testing/VokTest.h"
#include "geometry/kernel/Box3D.h"

namespace {

bool Same(const Point3D& a, const Point3D& b)
{
    return a == b;
}

} // namespace

TEST(Box3DTest, OrderModes)
{
    Box3D box;
    box.Set(5, 1, 2, 1, 4, 8);
    Box3D same = box;
    same.Order(2);
    EXPECT_TRUE(Same(same.firstCorner, box.firstCorner));
    EXPECT_TRUE(Same(same.secondCorner, box.secondCorner));

    Box3D low = box;
    low.Order(0);
    EXPECT_TRUE(Same(low.firstCorner, Point3D(1, 1, 2)));
    EXPECT_TRUE(Same(low.secondCorner, Point3D(5, 4, 8)));

    Box3D top = box;
    top.Order(1);
    EXPECT_TRUE(Same(top.firstCorner, Point3D(1, 1, 8)));
    EXPECT_TRUE(Same(top.secondCorner, Point3D(5, 4, 2)));
    EXPECT_EQ(6.0, top.SizeZ()); // still positive
    EXPECT_EQ(4.0, top.SizeX());
    EXPECT_EQ(3.0, top.SizeY());
    EXPECT_TRUE(Same(top.Centre(), Point3D(3, 2.5, 5)));
}

TEST(Box3DTest, MergeTakesTheOtherBoxInAnyOrder)
{
    Box3D running = Box3D::Box3DFromPoints(Point3D(0, 0, 0), Point3D(2, 2, 2));
    running.Order(0);
    // The corners are mixed on purpose: x and z fall while y rises. Its extent is (3, -1, -4) to
    // (5, 1, 1), so merging with 0 to 2 gives (0, -1, -4) to (5, 2, 2).
    const Box3D unordered = Box3D::Box3DFromPoints(Point3D(5, -1, 1), Point3D(3, 1, -4));
    Box3D ordered = unordered;
    ordered.Order(0);

    Box3D a = running, b = running;
    a.Merge(unordered);
    b.Merge(ordered);
    EXPECT_TRUE(Same(a.firstCorner, Point3D(0, -1, -4)));
    EXPECT_TRUE(Same(a.secondCorner, Point3D(5, 2, 2)));
    EXPECT_TRUE(Same(a.firstCorner, b.firstCorner));
    EXPECT_TRUE(Same(a.secondCorner, b.secondCorner));

    // The window pattern's sequence leaves the top in the first corner.
    a.Order(1);
    EXPECT_EQ(2.0, a.firstCorner.z);
    EXPECT_EQ(-4.0, a.secondCorner.z);
}

TEST(Box3DTest, AccumulateHelpers)
{
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
    AccumulateMinMax(Point3D(3, -2, 0), &minX, &minY, &minZ, &maxX, &maxY, &maxZ);
    AccumulateMinMax(Point3D(-1, 4, 7), &minX, &minY, &minZ, &maxX, &maxY, &maxZ);
    EXPECT_EQ(-1.0, minX);
    EXPECT_EQ(-2.0, minY);
    EXPECT_EQ(0.0, minZ);
    EXPECT_EQ(3.0, maxX);
    EXPECT_EQ(4.0, maxY);
    EXPECT_EQ(7.0, maxZ);
    // A null pointer leaves that axis out. The z of 9 does not lower the minimum of 0.
    AccumulateMin(Point3D(-9, 9, 9), &minX, nullptr, &minZ);
    EXPECT_EQ(-9.0, minX);
    EXPECT_EQ(0.0, minZ);
}
