#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/pipework/TeeCoupling.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct TcSetting
{
    int32_t index;
    double value;
    bool option;
};

void TcApply(Pattern* p, const std::vector<TcSetting>& settings)
{
    for (const TcSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

} // namespace

TEST(TeeCoupling, NewCouplingAndItsUpgrades)
{
    BenchDatabase database;
    BenchItem item(1111);
    TeeCoupling* t = dynamic_cast<TeeCoupling*>(item.GetPattern());
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(7, t->paramVersion);
    EXPECT_EQ(20, t->GetDimCount());
    EXPECT_EQ(9, t->GetOptionCount());
    EXPECT_EQ(PatternDim::ChoiceBase, t->GetDimValue(8));
    EXPECT_EQ(PatternDim::ChoiceBase, t->GetDimValue(TeeCoupling::DimSidePosition));
    t->Calculate(0);
    EXPECT_FALSE(t->equalLengths);
    EXPECT_NEAR(100 / 2 + 10 + 0.01, t->dim8Value, 1e-12);
    EXPECT_EQ(-1, t->CheckDims(0));
    EXPECT_EQ(1, t->GetSecondRunEnd());
    t->GetOptionValue(TeeCoupling::OptionRunThrough) = 1;
    EXPECT_EQ(2, t->GetSecondRunEnd());

    // Lugs at their choice take the crown length.
    t->SetInputDimValue(TeeCoupling::DimLugs, PatternDim::ChoiceBase);
    t->Calculate(0);
    EXPECT_TRUE(t->equalLengths);
    EXPECT_EQ(70, t->lugs);
    // The cross forces the spigot off.
    t->GetOptionValue(TeeCoupling::OptionSpigot) = 1;
    t->GetOptionValue(TeeCoupling::OptionCross) = 1;
    t->Calculate(0);
    EXPECT_FALSE(t->spigotOn);
    EXPECT_EQ(0, t->GetOptionValue(TeeCoupling::OptionSpigot));
}

// Over sizes and every option that changes the construction: valid dims,
// a finite model whose outlet stands up to its height, no parts, and an
// item that streams back equal.
TEST(TeeCoupling, BuildsOverATableOfCouplings)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<TcSetting> settings;
    };
    const Case cases[] = {
        {"defaults", {}},
        {"equal lengths", {{10, PatternDim::ChoiceBase, false}}},
        {"cross", {{7, 1, true}}},
        {"spigot", {{8, 1, true}}},
        {"spigot turned, side outlet placed", {{8, 1, true}, {19, 45, false}, {18, 30, false}}},
        {"housing off", {{0, 0, true}, {9, 20, false}}},
        {"run through, turned", {{5, 1, true}, {6, 1, true}}},
        {"small", {{0, 15, false}, {1, 3, false}, {2, 10, false}, {6, 20, false}, {9, 20, false},
                   {10, 10, false}, {1, 20, true}, {2, 0.5, true}, {3, 1, true}}},
        {"large", {{0, 600, false}, {1, 30, false}, {2, 400, false}, {6, 500, false},
                   {9, 450, false}, {10, 200, false}}},
        {"outlet as wide as the run", {{2, 120, false}, {6, 200, false}}},
        {"outlet wider than the run", {{2, 160, false}, {6, 200, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1111);
        TeeCoupling* t = dynamic_cast<TeeCoupling*>(item.GetPattern());
        TcApply(t, c.settings);
        ASSERT_TRUE(item.Check());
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
        Point3D low, high, centre;
        model->GetBounds(low, high, centre, nullptr);
        // Turned so that the outlet points up: its end is the top.
        const double top = t->spigotOn ? t->height + t->GetDimValue(12) + t->GetDimValue(14) +
                                             t->GetDimValue(16)
                                       : t->height;
        EXPECT_NEAR(top, high.z, 1e-6);
        if (t->crossOn)
            EXPECT_NEAR(-t->height, low.z, 1e-6);
        // The lugs lie at +-Y (the bounds also hold the annotations).
        if (t->housingOn)
            EXPECT_GE(high.y, t->runBore / 2 + t->wall + t->lugDepth - 1e-6);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(TeeCoupling, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<TcSetting> settings;
        int32_t failing;
    };
    const Case cases[] = {
        {"negative outlet", {{2, -5, false}}, 2},
        {"no run bore", {{0, 0, false}}, 0},
        {"thin wall", {{1, 0.5, false}}, 1},
        {"lugs wider than the housing", {{2, 50, true}, {3, 50, true}}, 1},
        {"no crown", {{9, 0, false}}, 9},
        {"crown shorter than the lugs", {{9, 20, false}}, 9},
        {"outlet inside the housing", {{6, 60, false}}, 6},
        {"side outlet off the spigot", {{8, 1, true}, {18, 5, false}}, 18},
        {"spigot steps down", {{8, 1, true}, {11, 70, false}}, 13},
        {"side outlet wider than the spigot", {{8, 1, true}, {15, 45, false}}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1111);
        TcApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Refused, the model is still finite.
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
    // With the housing off a crown shorter than the lugs is accepted.
    BenchItem bare(1111);
    TcApply(bare.GetPattern(), {{0, 0, true}, {9, 20, false}});
    EXPECT_EQ(-1, bare.GetPattern()->CheckDims(0));
}

// A housing half is as long as its crown length at the crown and as its
// lug length at the lugs, reaches the lug depth past its outer radius at
// the split plane, and is turned onto the other side by a half turn.
TEST(TeeCoupling, HousingHalfShape)
{
    BenchDatabase database;
    BenchItem item(1111);
    TeeCoupling* t = dynamic_cast<TeeCoupling*>(item.GetPattern());
    struct Case
    {
        double lugs, crown, turn;
        double xHalf, yLow, yHigh;
    };
    const Case cases[] = {
        {25, 70, 0, 35, -60, 0},
        {25, 25, 0, 12.5, -60, 0},
        {25, 70, 180, 35, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crown);
        Pattern3D model(t);
        t->AddHousingHalf(&model, Point3D(0, 0, 0), 50, 60, c.lugs, c.crown, 20, 2, 10, c.turn);
        Point3D low, high, centre;
        model.GetBounds(low, high, centre, nullptr);
        EXPECT_NEAR(-c.xHalf, low.x, 1e-9);
        EXPECT_NEAR(c.xHalf, high.x, 1e-9);
        EXPECT_NEAR(c.yLow, low.y, 1e-9);
        EXPECT_NEAR(c.yHigh, high.y, 1e-9);
        EXPECT_NEAR(-80, low.z, 1e-9);
        EXPECT_NEAR(80, high.z, 1e-9);
        EXPECT_GT(ModelSurfaceArea(model), 0);
    }
}
