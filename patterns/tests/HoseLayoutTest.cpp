#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "core/DynArray.h"
#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/specials/HosePipe.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kHlPi = 3.14159265358979323846;

// Two right-angle turns of radius 400 (diameter 200, radius value 4):
// straights 600, 200 and 600 between two quarter arcs.
HosePipe* HlZigzag(BenchItem& item)
{
    HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
    h->pathPoints.RemoveAll();
    const Point3D route[] = {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0),
                             Point3D(2000, 1000, 0)};
    for (int32_t i = 0; i < 4; ++i)
        h->InsertRoutePoint(i, route[i], -1, -1);
    h->GetOptionValue(4) = 1;
    h->Calculate(0);
    return h;
}

const double kHlArc = kHlPi * 400 / 2;
const double kHlTotal = 1400 + 2 * kHlArc;

} // namespace

// Exact cuts fall every piece length along the centre line, on straights and
// bends alike; with a clearance a cut due on a bend moves back onto the
// straight before it.
TEST(HoseLayout, CutPointsFollowTheCentreLine)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = HlZigzag(item);
    ASSERT_NEAR(kHlTotal, h->GetPathLength(), 1e-6);

    DynArray<Point3D> cuts;
    ASSERT_EQ(2, h->GetCutPoints(1000, cuts));
    EXPECT_NEAR(1000, h->GetDistanceAlong(cuts.At(0)), 1e-6);
    EXPECT_NEAR(2000, h->GetDistanceAlong(cuts.At(1)), 1e-6);
    // The first lies inside the first bend: one straight passed, one less.
    int32_t passed = -1;
    h->GetDistanceAlong(cuts.At(0), &passed);
    EXPECT_EQ(0, passed);

    DynArray<Point3D> fine;
    EXPECT_EQ(int32_t(kHlTotal / 250), h->GetCutPoints(250, fine));
    for (int32_t i = 0; i < fine.Count(); ++i)
        EXPECT_NEAR(250.0 * (i + 1), h->GetDistanceAlong(fine.At(i)), 1e-6) << i;

    h->GetOptionValue(9) = 50;
    DynArray<Point3D> clear;
    ASSERT_GE(h->GetCutPoints(1000, clear), 1);
    EXPECT_TRUE(clear.At(0).IsNear(Point3D(550, 0, 0), 1e-6));

    DynArray<Point3D> none;
    EXPECT_EQ(0, h->GetCutPoints(0, none));
    EXPECT_EQ(-1, h->GetDistanceAlong(Point3D(0, 500, 0)));
}

// A start on a straight becomes the route's first node; one inside a bend
// keeps the node before the bend and cuts back to the point.
TEST(HoseLayout, StartAtAPointOfThePath)
{
    BenchDatabase database;
    {
        BenchItem item(1108);
        HosePipe* h = HlZigzag(item);
        h->StartAt(Point3D(1000, 500, 0));
        EXPECT_TRUE(h->nodes.At(0).IsNear(Point3D(1000, 500, 0), 1e-9));
        EXPECT_EQ(3, h->nodes.Count());
        EXPECT_NEAR(0, h->GetDimValue(2), 1e-9);
    }
    {
        BenchItem item(1108);
        HosePipe* h = HlZigzag(item);
        DynArray<Point3D> cuts;
        h->GetCutPoints(1000, cuts);
        h->StartAt(cuts.At(0));
        EXPECT_TRUE(h->nodes.At(0).IsNear(Point3D(0, 0, 0), 1e-9));
        EXPECT_NEAR(1000, h->GetDimValue(2), 1e-6);
        EXPECT_NEAR(kHlTotal - 1000, h->GetPathLength(), 1e-6);
    }
}

// A piece cut from one point to the next is ended there by its maximum
// length; a point off the path leaves the hose as it was.
TEST(HoseLayout, APieceRunsFromCutToCut)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = HlZigzag(item);
    DynArray<Point3D> cuts;
    h->GetCutPoints(1000, cuts);
    h->StartAt(cuts.At(0));
    h->EndAt(cuts.At(1));
    h->SetMaxLength(1000);
    h->Calculate(0);
    EXPECT_NEAR(1000, h->GetPathLength(), 1e-6);

    BenchItem other(1108);
    HosePipe* g = HlZigzag(other);
    g->EndAt(Point3D(5000, 5000, 0));
    g->StartAt(Point3D(5000, 5000, 0));
    g->Calculate(0);
    EXPECT_EQ(4, g->nodes.Count());
    EXPECT_NEAR(kHlTotal, g->GetPathLength(), 1e-6);
}
