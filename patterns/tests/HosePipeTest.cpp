#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/specials/HosePipe.h"
#include "item/ItemStruct.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kHpPi = 3.14159265358979323846;

HosePipe* HpOf(BenchItem& item)
{
    return static_cast<HosePipe*>(item.GetPattern());
}

// Sets the route as node pairs with the options' radii.
void HpRoute(HosePipe* h, const std::vector<Point3D>& points)
{
    h->pathPoints.RemoveAll();
    for (const Point3D& p : points) {
        h->pathPoints.InsertAt(p, -1);
        h->pathPoints.InsertAt(Point3D(-1, -1, 0), -1);
    }
}

bool HpFinite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The path is continuous from slot to slot and every point is finite.
std::string HpPathFaults(HosePipe* h)
{
    std::string faults;
    bool have = false;
    Point3D last;
    for (int32_t k = 0; k < h->GetSlotCount(); ++k) {
        Point3D a, b;
        if (Line3D* s = h->StraightAt(k)) {
            a = s->GetStart();
            b = s->GetEnd();
        } else if (BendArc* arc = h->BendAt(k)) {
            a = arc->start;
            b = arc->end;
            if (!std::isfinite(arc->sweep) || !std::isfinite(arc->radius))
                faults += "bend " + std::to_string(k) + " not finite; ";
        } else {
            continue;
        }
        if (!HpFinite(a) || !HpFinite(b))
            faults += "slot " + std::to_string(k) + " not finite; ";
        if (have && a.DistanceTo(last) > 1e-6)
            faults += "gap before slot " + std::to_string(k) + "; ";
        last = b;
        have = true;
    }
    return faults;
}

} // namespace

TEST(HosePipe, EveryNumberMakesTheHoseWithItsCategories)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t category;
        int32_t category2;
    };
    const Case cases[] = {{1108, 4, 4}, {2108, 256, 256}, {3108, 256, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        HosePipe* h = HpOf(item);
        EXPECT_EQ(1434u, h->ClassId());
        EXPECT_EQ(c.category, h->GetCategory());
        EXPECT_EQ(c.category2, h->GetCategory2());
        EXPECT_EQ(HosePipe::CurrentVersion, h->paramVersion);
        EXPECT_EQ(10, h->options.Count());
        EXPECT_EQ(78, h->GetOption(6)->captionTextId);
        EXPECT_EQ(9717, h->GetOption(7)->captionTextId);
        EXPECT_EQ(HosePipe::SideChoiceBase + 2, h->GetOptionValue(7));
        EXPECT_EQ(HosePipe::SideChoiceBase, h->GetOptionValue(8));
    }
}

// A new hose gets the six-node zig-zag scaled by its length: five straights
// and four bends, one continuous path; from the route (the default) its
// length shows as Display.
TEST(HosePipe, NewHoseGetsTheDefaultRoute)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = HpOf(item);
    h->Calculate(0);
    ASSERT_EQ(12, h->pathPoints.Count());
    EXPECT_NEAR(2000, h->pathPoints.At(10).x, 1e-9);
    EXPECT_NEAR(500, h->pathPoints.At(10).y, 1e-9);
    EXPECT_EQ(9, h->GetSlotCount());
    int32_t straights = 0, bends = 0;
    while (h->GetNthStraight(straights))
        ++straights;
    while (h->GetNthBend(bends))
        ++bends;
    EXPECT_EQ(5, straights);
    EXPECT_EQ(4, bends);
    EXPECT_EQ("", HpPathFaults(h));
    EXPECT_EQ(PatternDim::Display, h->GetDim(1)->status);
    EXPECT_NEAR(h->GetPathLength(), h->GetDimValue(1), 1e-9);
    EXPECT_EQ(-1, h->CheckDims(0));
}

// Legs at right angles: tangent points R from the node, a quarter turn of
// arc length pi R / 2; the radius is the option times half the diameter, or
// the option itself in the absolute mode.
TEST(HosePipe, RightAngleBendFollowsTheRadiusMode)
{
    BenchDatabase database;
    struct Case
    {
        double mode;
        double expectedRadius;
    };
    const Case cases[] = {{0, 300}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BenchItem item(1108);
        HosePipe* h = HpOf(item);
        h->GetOptionValue(0) = 3;
        h->GetOptionValue(1) = c.mode;
        HpRoute(h, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0)});
        h->Calculate(0);
        BendArc* bend = h->GetNthBend(0);
        ASSERT_NE(nullptr, bend);
        const double r = c.expectedRadius;
        EXPECT_NEAR(r, bend->radius, 1e-9);
        EXPECT_NEAR(90, bend->sweep, 1e-9);
        EXPECT_NEAR(kHpPi * r / 2, bend->Length(), 1e-9);
        EXPECT_NEAR(1000 - r, bend->start.x, 1e-9);
        EXPECT_NEAR(r, bend->end.y, 1e-9);
        EXPECT_NEAR(1000, bend->PointAt(90).x, 1e-9);
        EXPECT_NEAR(2000 - 2 * r + kHpPi * r / 2, h->GetPathLength(), 1e-9);
        EXPECT_EQ("", HpPathFaults(h));
    }
}

// A settings point gives a node its own radius and mode.
TEST(HosePipe, NodeSettingsOverrideTheOptions)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = HpOf(item);
    HpRoute(h, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0)});
    h->pathPoints.At(3) = Point3D(150, 1, 1);
    h->Calculate(0);
    ASSERT_NE(nullptr, h->GetNthBend(0));
    EXPECT_NEAR(150, h->GetNthBend(0)->radius, 1e-9);
    EXPECT_NEAR(400, h->nodeRadii.At(0), 1e-9);
}

// The length control: given and shorter than the route, the path is cut
// from its end; given and longer, the last straight grows; from the route
// with a maximum, the path ends at the maximum.
TEST(HosePipe, LengthIsGivenOrFollowsTheRoute)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        double mode;
        double length;
        double maximum;
        double expected;
    };
    const Case cases[] = {
        {"given shorter", 0, 1500, 0, 1500},
        {"given longer", 0, 3000, 0, 3000},
        {"given above the maximum", 0, 3000, 1200, 1200},
        {"from the route with a maximum", 1, 5000, 1700, 1700},
        {"from the route", 1, 5000, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1108);
        HosePipe* h = HpOf(item);
        HpRoute(h, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0)});
        h->GetOptionValue(4) = c.mode;
        h->GetOptionValue(2) = c.maximum;
        h->GetDimValue(1) = c.length;
        h->Calculate(0);
        const double routeLength = 2000 - 2 * 400 + kHpPi * 400 / 2;
        const double expected = c.expected < 0 ? routeLength : c.expected;
        EXPECT_NEAR(expected, h->GetPathLength(), 1e-6);
        EXPECT_NEAR(expected, h->GetDimValue(1), 1e-6);
        EXPECT_EQ(c.mode == 0 ? PatternDim::Input : PatternDim::Display, h->GetDim(1)->status);
        EXPECT_EQ("", HpPathFaults(h));
    }
}

// A start cut-back longer than the first straight removes it and goes on
// into the first bend.
TEST(HosePipe, StartCutBackRunsIntoTheFirstBend)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = HpOf(item);
    HpRoute(h, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0)});
    h->GetDimValue(2) = 700;
    h->Calculate(0);
    EXPECT_EQ(nullptr, h->StraightAt(0));
    BendArc* bend = h->BendAt(1);
    ASSERT_NE(nullptr, bend);
    EXPECT_NEAR(kHpPi * 400 / 2 - 100, bend->Length(), 1e-6);
    EXPECT_NEAR(400, bend->radius, 1e-9);
    EXPECT_EQ("", HpPathFaults(h));
}

// Nodes the route runs straight through or folds back at, and legs of no
// length, give no bend; the path stays continuous and adds no length.
TEST(HosePipe, DegenerateNodesGiveNoBend)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<Point3D> route;
        double length;
    };
    const Case cases[] = {
        {"collinear", {Point3D(0, 0, 0), Point3D(500, 0, 0), Point3D(1500, 0, 0)}, 1500},
        {"folded back", {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(400, 0, 0)}, 1600},
        {"repeated node", {Point3D(0, 0, 0), Point3D(800, 0, 0), Point3D(800, 0, 0),
                           Point3D(800, 900, 0)}, -1},
        {"all at one point", {Point3D(5, 5, 5), Point3D(5, 5, 5), Point3D(5, 5, 5)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1108);
        HosePipe* h = HpOf(item);
        HpRoute(h, c.route);
        h->Calculate(0);
        EXPECT_EQ("", HpPathFaults(h));
        if (c.length >= 0) {
            EXPECT_EQ(nullptr, h->GetNthBend(0));
            EXPECT_NEAR(c.length, h->GetPathLength(), 1e-9);
        }
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

// Bad dims get their index: sizes below the unit limit, a negative cut-back,
// a bend radius below a quarter of the diameter, a first or last bend whose
// tangent runs past its free leg.
TEST(HosePipe, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t dim;
        double value;
        double radius;
        std::vector<Point3D> route;
        int32_t failing;
    };
    const std::vector<Point3D> bent = {Point3D(0, 0, 0), Point3D(1000, 0, 0),
                                       Point3D(1000, 1000, 0)};
    const std::vector<Point3D> shortFirst = {Point3D(0, 0, 0), Point3D(100, 0, 0),
                                             Point3D(100, 1000, 0)};
    const std::vector<Point3D> shortLast = {Point3D(0, 0, 0), Point3D(1000, 0, 0),
                                            Point3D(1000, 100, 0)};
    const Case cases[] = {
        {"good", 0, 200, 4, bent, -1},
        {"no diameter", 0, 0, 4, bent, 0},
        {"no length", 1, 0, 4, bent, 1},
        {"negative cut-back", 2, -1, 4, bent, 2},
        {"radius below a quarter diameter", 0, 200, 0.4, bent, 0},
        {"first leg too short", 0, 200, 4, shortFirst, 1},
        {"last leg too short", 0, 200, 4, shortLast, 1},
        {"two nodes only the limits", 0, 200, 0.1, {Point3D(0, 0, 0), Point3D(9, 0, 0)}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1108);
        HosePipe* h = HpOf(item);
        HpRoute(h, c.route);
        h->GetOptionValue(0) = c.radius;
        h->Calculate(0);
        h->GetDimValue(c.dim) = c.value;
        h->RebuildNodes();
        EXPECT_EQ(c.failing, h->CheckDims(0));
        h->Develop();
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ("", HpPathFaults(h));
    }
}

// A side choice outside the six is reset to the first when read; two nodes
// hide option 8.
TEST(HosePipe, SideChoicesAreHeldToTheSix)
{
    BenchDatabase database;
    for (double stored : {999999.0, 1000006.0}) {
        BenchItem item(1108);
        HosePipe* h = HpOf(item);
        HpRoute(h, {Point3D(0, 0, 0), Point3D(1000, 0, 0)});
        h->GetOptionValue(7) = stored;
        h->Calculate(0);
        EXPECT_EQ(HosePipe::SideChoiceBase, h->GetOptionValue(7));
        EXPECT_EQ(0, h->straightDimSide);
        EXPECT_NEAR(h->diameter, h->straightDimOffset.z, 1e-9);
        EXPECT_EQ(1, h->straightHose);
        EXPECT_TRUE(h->IsOptionHidden(8));
    }
}

// A route read from a file with one node, or an odd count of entries,
// builds what it can and never a negative slot count.
TEST(HosePipe, StoredRoutesOfOddShapeAreSafe)
{
    BenchDatabase database;
    BenchItem item(1108);
    HosePipe* h = HpOf(item);
    h->pathPoints.RemoveAll();
    h->pathPoints.InsertAt(Point3D(1, 2, 3), -1);
    h->Calculate(0);
    EXPECT_EQ(0, h->GetSlotCount());
    EXPECT_EQ(0, h->GetPathLength());
    h->pathPoints.InsertAt(Point3D(-1, -1, 0), -1);
    h->pathPoints.InsertAt(Point3D(1001, 2, 3), -1);
    h->GetOptionValue(4) = 1;
    h->Calculate(0);
    EXPECT_EQ(1, h->GetSlotCount());
    EXPECT_NEAR(1000, h->GetPathLength(), 1e-9);
}

// The hose streams with its route and builds a finite model with two end
// markers over a table of sizes.
TEST(HosePipe, BuildsAndStreamsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        double diameter;
        double length;
        double radius;
        double mode;
        bool overlapping;   // neighbouring bends re-ended to meet
    };
    const Case cases[] = {{200, 2000, 4, 0, false},  {10, 100, 4, 0, false},
                          {1000, 50000, 2, 0, false}, {25, 30000, 1, 0, false},
                          {300, 2000, 240, 1, false}, {300, 2000, 400, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        BenchItem item(2108);
        HosePipe* h = HpOf(item);
        h->GetDimValue(0) = c.diameter;
        h->GetDimValue(1) = c.length;
        h->GetOptionValue(0) = c.radius;
        h->GetOptionValue(1) = c.mode;
        h->Calculate(0);
        EXPECT_EQ("", HpPathFaults(h));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // The tube's area is its facet perimeter times the centre line.
        const double m = h->GetOptionValue(3);
        const double perimeter = m * h->diameter * std::sin(kHpPi / m);
        if (!c.overlapping)
            EXPECT_NEAR(perimeter * h->GetPathLength(), ModelSurfaceArea(*model),
                        0.03 * perimeter * h->GetPathLength());
        EXPECT_TRUE(item.Develop() == false);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// With its two round ends declared the model marks them at the path's ends,
// facing out along it.
TEST(HosePipe, ModelMarksBothEnds)
{
    BenchDatabase database;
    BenchItem item(1108);
    item.GetItem()->RebuildEnds();
    HosePipe* h = HpOf(item);
    HpRoute(h, {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0)});
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    ModelCheckInput input;
    input.declaredEnds = 2;
    ModelCheckResult result;
    CheckModel(*model, input, result);
    EXPECT_TRUE(result.endsMatch);
    ASSERT_NE(nullptr, model->GetEndInfo(1));
    ASSERT_NE(nullptr, model->GetEndInfo(2));
    EXPECT_NEAR(0, model->GetEndInfo(1)->GetPosition().x, 1e-6);
    EXPECT_NEAR(1000, model->GetEndInfo(2)->GetPosition().y, 1e-6);
}

// Neighbouring bends that overlap: turning to opposite sides they are
// joined by their inner common tangent, the straight between them touching
// both arcs; the path stays continuous either way.
TEST(HosePipe, OverlappingBendsAreJoined)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<Point3D> route;
        bool sJoin;
    };
    const Case cases[] = {
        {"opposite sides",
         {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 300, 0), Point3D(2000, 300, 0)},
         true},
        {"same side",
         {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 300, 0), Point3D(0, 300, 0)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1108);
        HosePipe* h = HpOf(item);
        HpRoute(h, c.route);
        h->Calculate(0);
        EXPECT_EQ("", HpPathFaults(h));
        BendArc* first = h->BendAt(1);
        BendArc* second = h->BendAt(3);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        if (c.sJoin) {
            const Point3D run = second->start.Minus(first->end).Unit();
            EXPECT_NEAR(0, run.Dot(first->end.Minus(first->centre).Unit()), 1e-9);
            EXPECT_NEAR(0, run.Dot(second->start.Minus(second->centre).Unit()), 1e-9);
            EXPECT_GT(run.y, 0);
            EXPECT_NEAR(400, first->end.DistanceTo(first->centre), 1e-9);
        }
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}
