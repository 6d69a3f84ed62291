/*
 * Exercises a pipe tee with a reducer on each side of the main pipe and one or two branches, which
 * gives a 3D model but no flat parts. Settings fill the dims, then CheckDims or ComputeGeometry
 * places the hole edges, reducers and end faces along x, with side A on the negative side and side
 * B on the positive. Distances can be measured from the hole's edge or from the branch axis, and
 * the tests hold both conventions to the same geometry. Each test needs its BenchDatabase before
 * it makes an item.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/pipework/CircTeeReducers.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct CtSetting
{
    int32_t index;
    double value;
    bool option;
};

// Entries are applied in order: dims through SetInputDimValue, options straight through the
// reference. Geometry is not refreshed until CheckDims or ComputeGeometry runs.
void CtApply(Pattern* p, const std::vector<CtSetting>& settings)
{
    for (const CtSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

} // namespace

TEST(CircTeeReducers, NewTeesAndTheirSizes)
{
    BenchDatabase database;
    for (int32_t number : {2966, 2967}) {
        SCOPED_TRACE(number);
        BenchItem item(number);
        CircTeeReducers* t = dynamic_cast<CircTeeReducers*>(item.GetPattern());
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(8, t->paramVersion);
        EXPECT_EQ(24, t->GetDimCount());
        EXPECT_EQ(number == 2966 ? 1 : 2, t->branchCount);
        EXPECT_EQ(number == 2967, t->HasSecondBranch());
        // Dim 16 is the diameter of the second branch, so it is open for input on 2967 and unused
        // on 2966.
        EXPECT_EQ(number == 2966 ? PatternDim::NotUsed : PatternDim::Input, t->GetDim(16)->status);
        EXPECT_EQ(-1, t->CheckDims(0));
        // Edge convention: the reducer starts the gap before the hole's edge.
        EXPECT_NEAR(-150, t->holes[0].xLeft, 1e-6);
        EXPECT_NEAR(150, t->holes[0].xRight, 1e-6);
        // With allowances included the distances end at the allowance faces.
        EXPECT_NEAR(-150 - (350 - 50 - 200), t->reducerA2.x, 1e-6);
        // Side A in numbers: 350 less the allowance 50 and the reducer 200 leaves a gap of 100, so
        // the reducer starts at -150 - 100 = -250. Its 200 and the 50 more then end at -500, which
        // is 350 from the hole's edge.
        EXPECT_NEAR(t->reducerA2.x - 200 - 50, t->endFace2.x, 1e-6);
        EXPECT_NEAR(400 - 50, t->h[0], 1e-9);
    }
}

TEST(CircTeeReducers, MainDiameterChoiceTakesTheLargestEnd)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        std::vector<CtSetting> settings;
        double main;
    };
    const Case cases[] = {
        {2966, {{4, 350, false}, {9, 320, false}, {1, 300, false}}, 350},
        {2966, {{4, 300, false}, {9, 320, false}, {1, 320, false}}, 320},   // tie: end 3 first
        {2966, {{4, 300, false}, {9, 300, false}, {1, 380, false}}, 380},
        {2967, {{4, 300, false}, {9, 300, false}, {1, 300, false}, {16, 390, false}}, 390},
    };
    for (const Case& c : cases) {
        BenchItem item(c.number);
        CircTeeReducers* t = dynamic_cast<CircTeeReducers*>(item.GetPattern());
        CtApply(t, c.settings);
        // The choice replaces the entered main diameter, and ComputeGeometry resolves it from the
        // end diameters set just before. DimMainInUse then holds the resolved size, while dim 0
        // keeps the choice.
        t->SetInputDimValue(0, PatternDim::ChoiceBase);
        t->ComputeGeometry();
        EXPECT_EQ(c.main, t->mainDiameter);
        EXPECT_EQ(c.main, t->GetDimValue(CircTeeReducers::DimMainInUse));
    }
    // The main pipe's connector record takes the size the chosen end's
    // record carries.
    BenchItem item(2966);
    CircTeeReducers* t = dynamic_cast<CircTeeReducers*>(item.GetPattern());
    t->SetUpConnectors();
    // Connector 3 is read below, so at least four records have to exist.
    ASSERT_GE(item.GetItem()->CountConnectors(false, false), 4);
    CtApply(t, {{4, 450, false}});
    t->SetInputDimValue(0, PatternDim::ChoiceBase);
    // 123 matches none of the diameters, so finding it on connector 3 proves that the record's
    // size was carried over and not worked out from the 450 in dim 4.
    item.GetItem()->GetConnector(1, false)->endSize = 123;
    t->ComputeGeometry();
    EXPECT_EQ(123, item.GetItem()->GetConnector(3, false)->endSize);
}

// Over sizes, both numbers and every option that changes the
// construction: valid dims, a finite model spanning the run from end face
// to end face, no parts, and an item that streams back equal.
TEST(CircTeeReducers, BuildsOverATableOfTees)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CtSetting> settings;
        int32_t axis;
    };
    // Sizes that depend on each other are changed together. At 30 degrees a 300 branch cuts a flat
    // plane over 300 / sin 30 = 600, so the steep row also raises dims 2 and 5 to 700 to leave
    // room for the longer hole.
    const Case cases[] = {
        {"defaults", 2966, {}, 0},
        {"two branches", 2967, {}, 0},
        {"two branches, axis convention", 2967,
         {{5, 500, false}, {10, 500, false}, {20, 700, false}}, 1},
        {"no reducer A", 2966, {{4, 0, false}}, 0},
        {"no reducer B", 2966, {{12, 0, false}}, 0},
        {"allowances on top", 2966, {{0, 0, true}}, 0},
        {"steep branch", 2966, {{14, 30, false}, {2, 700, false}, {5, 700, false}}, 0},
        {"small", 2966, {{0, 40, false}, {1, 20, false}, {2, 60, false}, {3, 5, false},
                         {4, 25, false}, {5, 60, false}, {7, 10, false}, {8, 5, false},
                         {9, 25, false}, {10, 60, false}, {12, 10, false}, {13, 5, false}}, 0},
        {"large", 2966, {{0, 2000, false}, {1, 1500, false}, {2, 2000, false}, {4, 1500, false},
                         {5, 2000, false}, {9, 1500, false}, {10, 2000, false}}, 0},
        {"second branch off", 2967, {{16, 0, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircTeeReducers* t = dynamic_cast<CircTeeReducers*>(item.GetPattern());
        // Has to be set before the dims are checked, as it decides whether dims 5, 10 and 20 count
        // from the hole's edge or from the axis.
        t->axisConvention = c.axis;
        CtApply(t, c.settings);
        ASSERT_EQ(-1, t->CheckDims(0));
        t->Develop();
        EXPECT_EQ(0, t->GetPartCount());
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        input.declaredEnds = t->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        // Each end face lies at or beyond the start of its reducer, outwards from the branch. The
        // 1e-9 lets the two coincide, for instance where a reducer is absent.
        EXPECT_LT(t->endFace2.x, t->reducerA2.x + 1e-9);
        EXPECT_GT(t->endFace3.x, t->reducerB2.x - 1e-9);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Converting the distances to the axis convention and back gives them
// back; in the axis convention the run ends sit at the entered distances.
TEST(CircTeeReducers, DistanceConventions)
{
    BenchDatabase database;
    BenchItem item(2967);
    CircTeeReducers* t = dynamic_cast<CircTeeReducers*>(item.GetPattern());
    CtApply(t, {{14, 60, false}, {0, 0, true}});
    // Taken before the first conversion, because both conversion calls overwrite the dims in
    // place.
    const double five = t->GetDimValue(5), ten = t->GetDimValue(10), twenty = t->GetDimValue(20);
    t->FromAlternateDims();
    // The axis lies further from the run's end than the hole's edge does, so the distance grows.
    // With an edge 150 from the axis, 350 would become 500.
    EXPECT_GT(t->GetDimValue(5), five);
    t->ToAlternateDims();
    EXPECT_NEAR(five, t->GetDimValue(5), 1e-9);
    EXPECT_NEAR(ten, t->GetDimValue(10), 1e-9);
    EXPECT_NEAR(twenty, t->GetDimValue(20), 1e-9);
    // Only the convention is switched here, not the dims, so the restored numbers are now read as
    // distances from the axis. Side A lies towards negative x, hence the minus sign.
    t->axisConvention = 1;
    t->ComputeGeometry();
    EXPECT_NEAR(-five, t->reducerA1.x, 1e-9);
    EXPECT_NEAR(ten, t->reducerB1.x, 1e-9);
}

TEST(CircTeeReducers, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CtSetting> settings;
        // The index of the first dim refused, which need not be the one changed: an angle of 0 in
        // dim 14 is reported on dim 5. For a distance of 100 the gap is 100 - 50 - 200 = -150,
        // below 0.
        int32_t failing;
    };
    const Case cases[] = {
        {"branch wider than the main", 2966, {{1, 401, false}}, 1},
        {"branch too short", 2966, {{2, 100, false}}, 2},
        {"branch along the run", 2966, {{14, 0, false}}, 5},
        {"branch past 179 degrees", 2966, {{14, 179.5, false}}, 14},
        {"gap before the hole below 0", 2966, {{5, 100, false}}, 5},
        {"gap after the hole below 0", 2966, {{10, 100, false}}, 10},
        {"negative reducer", 2966, {{7, -1, false}}, 7},
        {"second branch too short", 2967, {{17, 100, false}}, 17},
        // The branches are checked first: one wider than no main pipe.
        {"no main pipe", 2966, {{0, 0, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CtApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        Pattern3D* model = item.Build3D();
        // A model is required even for refused sizes, and it has to hold finite numbers.
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
    // A branch as wide as the main pipe is accepted.
    BenchItem equal(2966);
    // The limit itself: 400 on a 400 main pipe passes, where 401 in the table is refused.
    CtApply(equal.GetPattern(), {{1, 400, false}});
    EXPECT_EQ(-1, equal.GetPattern()->CheckDims(0));
}
