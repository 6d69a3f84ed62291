#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectbranches/RectStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const int32_t kRsNumbers[] = {1, 25, 35, 36, 340, 410, 411, 412, 866, 924, 948, 972, 1972};

RectStraight* RsOf(BenchItem& item)
{
    return static_cast<RectStraight*>(item.GetPattern());
}

struct RsSetting
{
    int32_t index;
    double value;
    bool option;
};

void RsApply(RectStraight& straight, const std::vector<RsSetting>& settings)
{
    for (const RsSetting& s : settings) {
        if (s.option)
            straight.GetOptionValue(s.index) = s.value;
        else
            straight.GetDimValue(s.index) = s.value;
    }
}

// The sheet the straight covers: its four sides over the body, and the
// inner duct's of number 412.
double RsSurface(RectStraight& straight)
{
    straight.Calculate(0);
    straight.BuildElements(0);
    double area = 0;
    for (RectStraightElement* e : {straight.element, straight.innerElement})
        if (e) {
            const double run = e->length - std::fabs(e->GetConnectorAllowance(e->endA, 0)) -
                               std::fabs(e->GetConnectorAllowance(e->endB, 0));
            area += 2 * (e->width + e->depth) * run;
        }
    double holes = 0;
    for (int32_t i = 0; i < straight.holes.Count(); ++i) {
        const HoleOnFlat* h = straight.holes.At(i);
        const double r = std::fmin(h->cornerRadius, std::fmin(h->width, h->depth) / 2);
        holes += h->width * h->depth - (4 - M_PI) * r * r;
    }
    return area - holes;
}

} // namespace

// Every number and the options that change the construction, over small,
// default, large and extreme sizes: valid, developed into sound parts that
// cover the body, the same twice, with seam edges that pair up, a finite
// model with an end marker per end, and a stream copy equal to the item.
TEST(RectStraight, EveryFormDevelopsBuildsAndStreams)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<RsSetting> settings;
        int32_t parts;   // -1: not checked
    };
    std::vector<Case> cases;
    for (int32_t n : kRsNumbers)
        cases.push_back({"default", n, {}, -1});
    const Case special[] = {
        {"one wrap", 1, {{0, 0, true}}, 1},
        {"two Ls", 1, {{0, 1, true}}, 2},
        {"flat and U", 1, {{0, 2, true}}, 2},
        {"four flats", 1, {{0, 3, true}}, 4},
        {"four plain flats", 1, {{0, 4, true}}, 4},
        {"Ls by form", 1, {{0, 6, true}}, 2},
        {"small", 1, {{0, 10, false}, {1, 6, false}, {2, 20, false}}, -1},
        {"large", 1, {{0, 3000, false}, {1, 2500, false}, {2, 6000, false}}, -1},
        {"thin and deep", 1, {{0, 20, false}, {1, 3000, false}, {2, 400, false}}, -1},
        {"wide and flat", 25, {{0, 4000, false}, {1, 10, false}}, -1},
        {"notched ends", 1, {{8, 1, true}, {18, 1, true}, {9, 5, true}}, -1},
        {"openings both sides", 340, {{1, 3, true}, {2, 0, true}, {3, 2, true}}, -1},
        {"inner duct", 412, {{18, 800, false}, {19, 300, false}, {15, 25, true}}, 2},
        {"grown four-end", 972, {{23, 20, true}, {22, 1, true}}, -1},
    };
    cases.insert(cases.end(), std::begin(special), std::end(special));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        item.GetItem()->RebuildEnds();
        RectStraight* straight = RsOf(item);
        RsApply(*straight, c.settings);
        ASSERT_TRUE(item.Check()) << straight->CheckDims(1);
        DevelopmentCheckInput input;
        input.surfaceArea = RsSurface(*straight);
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*straight, input)));
        std::vector<double> seams;
        for (int32_t i = 0; i < straight->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*straight->parts->At(i)))
                if (edge.kind == 2)
                    seams.push_back(edge.length);
        std::sort(seams.begin(), seams.end());
        ASSERT_EQ(0u, seams.size() % 2);
        for (size_t k = 0; k + 1 < seams.size(); k += 2)
            EXPECT_NEAR(seams[k], seams[k + 1], 1e-6) << "seam edge " << k;
        if (c.parts >= 0) {
            EXPECT_EQ(c.parts, straight->parts->Count());
        }
        std::string file = "rect_straight_" + std::to_string(c.number) + "_" + c.name + ".png";
        std::replace(file.begin(), file.end(), ' ', '_');
        EXPECT_TRUE(WritePartsPicture(straight->parts, file.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        modelInput.declaredEnds = straight->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch) << model->EndMarkers().Count() << " markers for "
                                      << modelInput.declaredEnds;
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}
