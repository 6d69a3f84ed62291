#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/recttransitions/RectTaper.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct RtSetting
{
    int32_t index;
    double value;
    bool option;
};

void RtApply(Pattern* p, const std::vector<RtSetting>& settings)
{
    for (const RtSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

TEST(RectTaper, DevelopsItsFourSidesOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<RtSetting> settings;
    };
    const Case cases[] = {
        {"defaults", 2, {}},
        {"small", 2, {{0, 60, false}, {1, 40, false}, {2, 30, false}, {3, 20, false},
                      {4, 100, false}, {5, 10, false}, {6, 10, false}}},
        {"large", 27, {{0, 4000, false}, {1, 2500, false}, {2, 1000, false}, {3, 800, false},
                       {4, 3000, false}}},
        {"no extensions", 342, {{5, 0, false}, {6, 0, false}}},
        {"centred", 440, {}},
        {"flush sides", 2, {{7, 1000000, false}, {8, 1000001, false}}},
        {"angle given", 253, {{RectTaper::OptionAngleGiven, 1, true}, {9, 30, false}}},
        {"widening", 441, {{0, 300, false}, {2, 800, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
        ASSERT_NE(nullptr, taper);
        RtApply(taper, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = taper->SurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*taper, input)));
        ASSERT_EQ(4, taper->parts->Count());
        // Each side's long edges are the next sides' edges: 8 seam edges in
        // pairs of equal length.
        std::vector<double> seams;
        for (int32_t i = 0; i < 4; ++i)
            for (const PartEdge& edge : OuterEdges(*taper->parts->At(i)))
                if (edge.kind == 2)
                    seams.push_back(edge.length);
        ASSERT_EQ(8u, seams.size());
        for (int32_t side = 0; side < 4; ++side)
            EXPECT_NEAR(seams[2 * side + 1], seams[(2 * side + 2) % 8], 1e-6) << "side " << side;
        const std::string picture = "taper-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(taper->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 1e-6 * input.surfaceArea);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(RectTaper, BadDimsAndSteepTapersAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<RtSetting> settings;
        int32_t failing;
    };
    const Case cases[] = {
        {"no inlet width", {{0, 0, false}}, 0},
        {"negative extension", {{6, -1, false}}, 6},
        {"extensions take the length", {{4, 200, false}}, 4},
        {"angle of 0 given", {{RectTaper::OptionAngleGiven, 1, true}, {9, 0, false}}, 9},
        {"steeper than allowed without splitters",
         {{RectTaper::OptionSplitterMode, 2, true}, {RectTaper::OptionMaxAngle, 5, true}}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(2);
        RtApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
    }
}

TEST(RectTaper, OffsetsAngleAndSplitters)
{
    BenchDatabase database;
    BenchItem item(2);
    RectTaper* t = dynamic_cast<RectTaper*>(item.GetPattern());
    ASSERT_NE(nullptr, t);
    // Depth kept by its choice; the angle gives the length.
    t->SetInputDimValue(RectTaper::DimDepth2, 1000000);
    t->GetOptionValue(RectTaper::OptionAngleGiven) = 1;
    t->SetInputDimValue(RectTaper::DimAngle, 45);
    t->SetInputDimValue(RectTaper::DimOffsetWidth, -100);   // offset 100 out on the -Y side
    t->SetInputDimValue(RectTaper::DimOffsetDepth, 0);
    t->Calculate(0);
    EXPECT_EQ(400, t->depth2);
    EXPECT_NEAR(-100, t->insetPlusY, 1e-9);
    EXPECT_NEAR(250, t->insetMinusY, 1e-9);
    EXPECT_NEAR(250 + 200, t->length, 1e-9);
    EXPECT_EQ(3, t->steepSide);
    // Steeper than 30 degrees: splitters counted by the steep side.
    t->GetOptionValue(RectTaper::OptionMaxAngle) = 30;
    t->Calculate(0);
    EXPECT_EQ(1, t->splittersNeeded);
    EXPECT_EQ(3, t->splitterCount);
}

} // namespace
