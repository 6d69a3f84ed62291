#include "testing/VokTest.h"

#include <cmath>

#include "core/DynArray.h"
#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"
#include "patterns/specials/HosePipe.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kHrPi = 3.14159265358979323846;

HosePipe* HrRoute(BenchItem& item, const Point3D* route, int32_t count)
{
    HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
    h->pathPoints.RemoveAll();
    for (int32_t i = 0; i < count; ++i)
        h->InsertRoutePoint(i, route[i], -1, -1);
    h->GetOptionValue(4) = 1;
    h->Calculate(0);
    return h;
}

} // namespace

// Facing ends on one axis give a straight hose; other ends lead out along
// their directions by the connector size, a quarter of a long span or a
// third of a short one.
TEST(HoseRoute, BetweenTwoEnds)
{
    BenchDatabase database;
    {
        BenchItem item(1108);
        HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
        ASSERT_EQ(1, h->RouteBetweenEnds(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(3000, 0, 0),
                                         Point3D(-1, 0, 0), nullptr));
        ASSERT_EQ(2, h->nodes.Count());
        EXPECT_TRUE(h->nodes.At(0).IsNear(Point3D(0, 0, 0), 1e-9));
        EXPECT_TRUE(h->nodes.At(1).IsNear(Point3D(3000, 0, 0), 1e-9));
        EXPECT_NEAR(3000, h->GetPathLength(), 1e-6);
    }
    const struct
    {
        double span, lead;
    } cases[] = {{90, 30}, {100, 50}, {1000, 250}};
    for (const auto& c : cases) {
        BenchItem item(1108);
        HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
        h->GetDimValue(0) = 50;
        h->Calculate(0);
        h->MakeModel3D();
        // Both ends face +y, side by side: a U-turn.
        ASSERT_EQ(1, h->RouteBetweenEnds(Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(c.span, 0, 0),
                                         Point3D(0, 1, 0), nullptr));
        ASSERT_EQ(4, h->nodes.Count()) << c.span;
        EXPECT_TRUE(h->nodes.At(1).IsNear(Point3D(0, c.lead, 0), 1e-9)) << c.span;
        EXPECT_TRUE(h->nodes.At(2).IsNear(Point3D(c.span, c.lead, 0), 1e-9)) << c.span;
    }
}

// A via point on both ends' axes stands in for both lead points; others are
// passed through in order. A hose without an item is left as it was.
TEST(HoseRoute, ViaPointsAndNoOwner)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
    DynArray<Point3D> via;
    via.InsertAt(Point3D(2000, 0, 0), -1);
    ASSERT_EQ(1, h->RouteBetweenEnds(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(2000, 2000, 0),
                                     Point3D(0, -1, 0), &via));
    ASSERT_EQ(3, h->nodes.Count());
    EXPECT_TRUE(h->nodes.At(1).IsNear(Point3D(2000, 0, 0), 1e-9));

    via.InsertAt(Point3D(3000, 1000, 500), -1);
    ASSERT_EQ(1, h->RouteBetweenEnds(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(2000, 2000, 0),
                                     Point3D(0, -1, 0), &via));
    ASSERT_EQ(5, h->nodes.Count());
    EXPECT_TRUE(h->nodes.At(1).IsNear(Point3D(2000, 0, 0), 1e-9));
    EXPECT_TRUE(h->nodes.At(2).IsNear(Point3D(3000, 1000, 500), 1e-9));
    EXPECT_NEAR(2000, h->nodes.At(3).x, 1e-9);

    HosePipe loose(1108);
    loose.InsertRoutePoint(0, Point3D(5, 5, 5), -1, -1);
    EXPECT_EQ(0, loose.RouteBetweenEnds(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(100, 0, 0),
                                        Point3D(-1, 0, 0), nullptr));
    ASSERT_EQ(2, loose.pathPoints.Count());
    EXPECT_TRUE(loose.pathPoints.At(0).IsNear(Point3D(5, 5, 5), 0));
}

// The nearest straight within the diameter, in 3D or seen along a view
// direction; a point past the ends or too far off finds none.
TEST(HoseRoute, StraightNearAPoint)
{
    BenchDatabase database;
    BenchItem item(1108);
    const Point3D route[] = {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0),
                             Point3D(2000, 1000, 0)};
    HosePipe* h = HrRoute(item, route, 4);
    Line3D* middle = h->StraightAt(2);
    ASSERT_NE(nullptr, middle);
    EXPECT_EQ(middle, h->FindStraightNear(Point3D(1050, 500, 0)));
    EXPECT_EQ(h->StraightAt(0), h->FindStraightNear(Point3D(300, -150, 0)));
    EXPECT_EQ(nullptr, h->FindStraightNear(Point3D(1300, 500, 0)));
    EXPECT_EQ(nullptr, h->FindStraightNear(Point3D(-200, 0, 0)));
    EXPECT_EQ(nullptr, h->FindStraightNear(Point3D(1050, 500, 800)));
    const Point3D down(0, 0, -1);
    EXPECT_EQ(middle, h->FindStraightNear(Point3D(1050, 500, 800), &down));
}

// One report row per bend: angles, radius, the straights either side, the
// corner distances and the inner arc length.
TEST(HoseRoute, BendReportValues)
{
    BenchDatabase database;
    BenchItem item(1108);
    const Point3D route[] = {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0),
                             Point3D(1000, 1000, 1500)};
    HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
    h->GetOptionValue(0) = 3;  // 3 x half the diameter of 200: radius 300
    h = HrRoute(item, route, 4);
    ASSERT_EQ(2, h->GetBendCount());
    const struct
    {
        int32_t bend, code;
        double value;
    } cases[] = {
        {0, 5311, 90},   {0, 5318, 0},    {0, 5314, 300},  {0, 5312, 700},
        {0, 5313, 400},  {0, 5316, 1000}, {0, 5319, 1000}, {0, 5317, 100 * kHrPi},
        {1, 5311, 0},    {1, 5318, 90},   {1, 5313, 1200}, {1, 5319, 1500},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_TRUE(h->GetBendValue(c.bend, c.code, &value)) << c.bend << " " << c.code;
        EXPECT_NEAR(c.value, value, 1e-6) << c.bend << " " << c.code;
    }
    double untouched = -7;
    EXPECT_FALSE(h->GetBendValue(2, 5314, &untouched));
    EXPECT_FALSE(h->GetBendValue(0, 5315, &untouched));
    EXPECT_FALSE(h->GetBendValue(0, 5314, nullptr));
    EXPECT_EQ(-7, untouched);
}
