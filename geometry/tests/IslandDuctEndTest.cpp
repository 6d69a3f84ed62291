#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "geometry/flat/OutlineRecord.h"
#include "geometry/tests/FlatTestParts.h"
#include "patterns/ductend/DuctEnd.h"

using flattest::Rectangle;

TEST(IslandDuctEndTest, TiltRaisesPointsByTheirOffsetFromTheCentre)
{
    // Centred on the origin, so local and global coordinates agree in x and y.
    std::unique_ptr<Island> island(Rectangle(Island::Outer, -100, -50, 100, 50));
    struct Case {
        double tiltY, tiltX;
        double perY, perX;   // z gained per unit of y and of x
    } cases[] = {
        {45, 0, 1, 0},
        {0, 45, 0, 1},
        {-45, 0, -1, 0},
        {90, 0, 0, 0},    // tan 90 vanishes: z stays
        {0, 90, 0, 0},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiltY << " " << c.tiltX);
        std::unique_ptr<DuctEnd> end(
            island->MakeDuctEnd(10, nullptr, 1, 1, c.tiltY, c.tiltX, nullptr, nullptr));
        ASSERT_TRUE(end);
        ASSERT_EQ(5, end->Count());   // four corners and the closing point
        EXPECT_NEAR(0, end->Centre.x, 1e-9);
        EXPECT_NEAR(0, end->Centre.y, 1e-9);
        EXPECT_NEAR(10, end->Centre.z, 1e-9);
        for (int32_t i = 0; i < end->Count(); ++i) {
            const Point3D& p = *end->PointAt(i);
            EXPECT_NEAR(10 + c.perY * p.y + c.perX * p.x, p.z, 1e-9) << i;
        }
    }
}

TEST(IslandDuctEndTest, ScalesAndOutputsFollowTheOutline)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 200, 100));
    DynArray<int32_t> starts;
    DynArray<Point2D> points;
    OutlineRecord* outline = nullptr;
    std::unique_ptr<DuctEnd> end(
        island->MakeDuctEnd(0, &starts, 2, 0.5, 45, 0, &outline, &points));
    std::unique_ptr<OutlineRecord> owned(outline);
    ASSERT_TRUE(end);
    ASSERT_TRUE(outline);
    EXPECT_EQ(4, starts.Count());   // one per element
    ASSERT_EQ(end->Count(), points.Count());
    // Scaled sizes: 400 x 50, centred at (200, 25).
    EXPECT_NEAR(200, end->Centre.x, 1e-9);
    EXPECT_NEAR(25, end->Centre.y, 1e-9);
    for (int32_t i = 0; i < end->Count(); ++i) {
        const Point3D& p = *end->PointAt(i);
        EXPECT_NEAR(points.At(i).X(), p.x, 1e-9);
        EXPECT_NEAR(points.At(i).Y(), p.y, 1e-9);
        EXPECT_NEAR(p.y - 25, p.z, 1e-9);   // raised by the local y
    }
}
