#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "item/ItemStruct.h"
#include "patterns/designitems/CADFlex.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

CADFlex* FxOf(BenchItem& item)
{
    return static_cast<CADFlex*>(item.GetPattern());
}

void FxRoute(CADFlex* f, const std::vector<Point3D>& points)
{
    f->pathPoints.RemoveAll();
    f->routePrepared = false;
    for (const Point3D& p : points)
        f->AddPathPoint(p, false);
}

} // namespace

TEST(CADFlex, EveryNumberMakesTheFlexibleWithItsCategories)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t category;
        int32_t category2;
    };
    const Case cases[] = {{873, 4, 4}, {2873, 256, 256}, {3873, 256, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        CADFlex* f = FxOf(item);
        EXPECT_EQ(1333u, f->ClassId());
        EXPECT_EQ(c.category, f->GetCategory());
        EXPECT_EQ(c.category2, f->GetCategory2());
        EXPECT_EQ(CADFlex::CurrentVersion, f->paramVersion);
        EXPECT_EQ(3, f->dims.Count());
        EXPECT_EQ(7, f->options.Count());
        EXPECT_EQ(1587, f->GetOption(2)->captionTextId);
        EXPECT_EQ(PatternDim::Display, f->GetDim(2)->status);
    }
}

// A new flexible gets the three-point straight route; its centre line has a
// point every half segment and the length of the route.
TEST(CADFlex, DefaultRouteAndCentreLine)
{
    BenchDatabase database;
    BenchItem item(873);
    CADFlex* f = FxOf(item);
    f->Calculate(0);
    ASSERT_EQ(3, f->pathPoints.Count());
    EXPECT_EQ(1000, f->pathPoints.At(1).x);
    EXPECT_EQ(2000, f->pathPoints.At(2).x);
    f->BuildCentreLine();
    ASSERT_EQ(81, f->centreLine.Count());
    for (int32_t i = 1; i < f->centreLine.Count(); ++i)
        EXPECT_NEAR(25, f->centreLine.At(i).DistanceTo(f->centreLine.At(i - 1)), 1e-6) << i;
    EXPECT_NEAR(2000, f->GetDimValue(2), 1e-9);
}

// A straight route stretches with dim 1; a bent one keeps its points.
TEST(CADFlex, StraightRoutesStretchBentOnesStay)
{
    BenchDatabase database;
    BenchItem item(873);
    CADFlex* f = FxOf(item);
    f->Calculate(0);
    f->GetDimValue(1) = 3000;
    f->Calculate(0);
    EXPECT_NEAR(3000, f->pathPoints.At(2).x, 1e-9);
    EXPECT_NEAR(1500, f->pathPoints.At(1).x, 1e-9);

    FxRoute(f, {Point3D(0, 0, 0), Point3D(500, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 800, 0),
                Point3D(1000, 1600, 0)});
    f->Calculate(0);
    EXPECT_EQ(5, f->pathPoints.Count());
    EXPECT_NEAR(1600, f->pathPoints.At(4).y, 1e-9);
    f->BuildCentreLine();
    const double length = f->GetDimValue(2);
    EXPECT_GT(length, 1000);
    EXPECT_LT(length, 2600);
    EXPECT_NEAR(0, std::fmod(length, 25), 1e-6);
}

// The maximum length caps dim 1 and cuts the centre line; the check reports
// dim 1 above the maximum and above a thousand segments.
TEST(CADFlex, MaximumLengthAndSegmentCount)
{
    BenchDatabase database;
    BenchItem item(873);
    CADFlex* f = FxOf(item);
    f->GetOptionValue(4) = 1500;
    EXPECT_EQ(1, f->CheckDims(0));
    f->Calculate(0);
    EXPECT_EQ(1500, f->GetDimValue(1));
    EXPECT_EQ(-1, f->CheckDims(0));
    FxRoute(f, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0),
                Point3D(2000, 1000, 0)});
    f->BuildCentreLine();
    EXPECT_EQ(1500, f->GetDimValue(2));

    BenchItem many(873);
    CADFlex* g = FxOf(many);
    g->GetOptionValue(2) = 1;
    EXPECT_EQ(1, g->CheckDims(0));
}

// Route upkeep: a point on the last is not added; a point doubling back
// removes itself and the turning point; near points go first when asked.
TEST(CADFlex, RouteUpkeep)
{
    BenchDatabase database;
    BenchItem item(873);
    CADFlex* f = FxOf(item);
    FxRoute(f, {Point3D(0, 0, 0), Point3D(1000, 0, 0)});
    EXPECT_TRUE(f->AddPathPoint(Point3D(1000.0001, 0, 0), false));
    EXPECT_EQ(2, f->pathPoints.Count());

    FxRoute(f, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(200, 50, 0)});
    f->RemoveSpikes();
    EXPECT_EQ(1, f->pathPoints.Count());
    EXPECT_TRUE(f->routePrepared);
    EXPECT_FALSE(f->AddPathPoint(Point3D(0, 0, 0.0001), false));

    FxRoute(f, {Point3D(0, 0, 0), Point3D(500, 0, 0), Point3D(900, 0, 0)});
    EXPECT_TRUE(f->AddPathPoint(Point3D(500, 0, 0.0001), true));
    ASSERT_EQ(3, f->pathPoints.Count());
    EXPECT_EQ(900, f->pathPoints.At(1).x);
}

// Steps read from a file outside the option's range, a zero diameter and
// one-point routes build bounded, finite models.
TEST(CADFlex, StoredValuesOutOfRangeStayBounded)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        double step;
        double diameter;
        std::vector<Point3D> route;
    };
    const Case cases[] = {
        {"zero step", 0, 200, {}},
        {"negative step", -5, 200, {}},
        {"no diameter", 50, 0, {}},
        {"one point", 50, 200, {Point3D(3, 4, 5)}},
        {"long bent route", 0.01, 200,
         {Point3D(0, 0, 0), Point3D(1e6, 0, 0), Point3D(1e6, 1e6, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(873);
        CADFlex* f = FxOf(item);
        f->Calculate(0);
        f->options.At(2)->value = c.step;
        f->GetDimValue(0) = c.diameter;
        if (!c.route.empty())
            FxRoute(f, c.route);
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        EXPECT_LE(f->centreLine.Count(), CADFlex::MaxCentreLinePoints + 1);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(std::isfinite(f->GetDimValue(2)));
    }
}

// Over a table of sizes the model is finite with a tube (none for the line
// only), and the flexible streams with its route.
TEST(CADFlex, BuildsAndStreamsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        double diameter;
        double length;
        double lineOnly;
    };
    const Case cases[] = {{200, 2000, 0}, {25, 100, 0}, {1200, 40000, 0}, {100, 20000, 0},
                          {200, 2000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        BenchItem item(2873);
        item.GetItem()->RebuildEnds();
        CADFlex* f = FxOf(item);
        f->GetDimValue(0) = c.diameter;
        f->GetDimValue(1) = c.length;
        f->GetOptionValue(5) = c.lineOnly;
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        input.declaredEnds = 2;
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        if (c.lineOnly)
            EXPECT_EQ(0, ModelSurfaceArea(*model));
        else {
            // Rings of radius r and 1.1 r a half segment h apart, as 12-gons.
            const double r1 = c.diameter / 2, r2 = 1.1 * c.diameter / 2, h = 25;
            const double band = 12 * std::sin(3.14159265358979 / 12) * (r1 + r2)
                                * std::sqrt(h * h + (r2 - r1) * (r2 - r1));
            const double expected = c.length / h * band;
            EXPECT_NEAR(expected, ModelSurfaceArea(*model), 0.03 * expected);
        }
        EXPECT_FALSE(item.Develop());
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Routing between two ends lays lead-outs and lead-ins of a third of a short
// gap and sets dim 1 to the end distance.
TEST(CADFlex, RouteBetweenTwoEnds)
{
    BenchDatabase database;
    BenchItem item(873);
    CADFlex* f = FxOf(item);
    EXPECT_TRUE(f->RouteBetween(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(300, 300, 0),
                                Point3D(0, -1, 0), nullptr));
    ASSERT_EQ(6, f->pathPoints.Count());
    const double g = std::sqrt(2.0) * 300;
    EXPECT_NEAR(200, f->pathPoints.At(2).x, 1e-6);   // the diameter
    EXPECT_NEAR(50, f->pathPoints.At(1).x, 1e-6);
    EXPECT_NEAR(g, f->GetDimValue(1), 1e-6);
    EXPECT_TRUE(f->RouteBetween(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(100, 100, 0),
                                Point3D(0, -1, 0), nullptr));
    EXPECT_NEAR(std::sqrt(2.0) * 100 / 3, f->pathPoints.At(2).x, 1e-6);   // a third of the gap
    EXPECT_TRUE(f->RouteBetween(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(5000, 0, 0),
                                Point3D(-1, 0, 0), nullptr));
    EXPECT_NEAR(1250, f->pathPoints.At(2).x, 1e-6);   // a quarter of a long gap
    CADFlex loose(873);
    EXPECT_FALSE(loose.RouteBetween(Point3D(), Point3D(1, 0, 0), Point3D(1, 1, 1),
                                    Point3D(-1, 0, 0), nullptr));
}

