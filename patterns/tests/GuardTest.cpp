/*
 * Checks the Guard pattern under its two numbers, 803 and 804: hole and part counts, strip
 * lengths, the 3D model, streaming and the handling of bad sizes. GuApply writes a case's values
 * straight into the pattern, CheckDims judges them, and Develop and Build3D must then cope with
 * them, refused or not.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/steelwork/Guard.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// option tells whether index means an option or a dim; the two are numbered separately, so {2, 1,
// true} and {2, 0, false} in one case do not clash.
struct GuSetting
{
    int32_t index;
    double value;
    bool option;
};

void GuApply(Pattern* p, const std::vector<GuSetting>& settings)
{
    for (const GuSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

// The first contour of a part is its outline and the rest are holes. The part must exist and have
// an outline, or the count is meaningless.
int32_t GuHoles(Pattern& p, int32_t part)
{
    return p.parts->At(part)->Count() - 1;
}

constexpr double kGuPi = 3.141592653589793;

} // namespace

TEST(Guard, DevelopsFourPartsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<GuSetting> settings;
        int32_t faceHoles, backHoles, parts;
    };
    const Case cases[] = {
        {"803 windows", 803, {}, 2, 2, 4},
        {"803 plain walls", 803, {{2, 1, true}}, 0, 2, 4},
        {"803 slot grid", 803, {{2, 2, true}}, 64, 2, 4},
        {"803 grid of one column and row", 803,
         {{2, 2, true}, {4, 900, true}, {5, 120, true}}, 2, 2, 4},
        {"803 small", 803, {{0, 100, false}, {1, 30, false}, {2, 40, false}, {3, 5, false},
                            {4, 5, false}, {5, 2, false}, {6, 10, false}, {7, 8, false},
                            {8, 20, false}}, 2, 2, 4},
        {"803 large", 803, {{0, 8000, false}, {1, 1500, false}, {2, 900, false}}, 2, 2, 4},
        {"803 no walls", 803, {{2, 0, false}, {2, 1, true}}, 0, 2, 2},
        {"803 no flange", 803, {{3, 0, false}}, 2, 2, 4},
        {"804 all groups", 804, {}, 30, 18, 4},
        {"804 groups left out", 804, {{1, 1, true}, {2, 1, true}, {3, 1, true}}, 20, 18, 4},
        {"804 one flange hole a row", 804,
         {{0, 300, false}, {16, 400, false}, {10, 40, false}, {13, 60, false},
          {1, 1, true}, {2, 1, true}}, 17, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        Guard* guard = static_cast<Guard*>(item.GetPattern());
        GuApply(guard, c.settings);
        ASSERT_EQ(-1, guard->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = guard->DevelopedSurfaceArea();
        input.facetError = 0.005;
        EXPECT_EQ("", FaultText(CheckDevelopment(*guard, input)));
        // Ends the test on a wrong count, which protects the fixed part indexes below. Without
        // walls there are no end strips, leaving 2 parts instead of 4.
        ASSERT_EQ(c.parts, guard->parts->Count());
        EXPECT_EQ(c.faceHoles, GuHoles(*guard, 0));
        EXPECT_EQ(c.backHoles, GuHoles(*guard, 1));
        // The end strips close the face plate's curved ends: the strip is as
        // long as each connector edge of the face plate's arcs.
        const double R = guard->dim[1];
        std::vector<PartEdge> edges = OuterEdges(*guard->parts->At(0));
        int32_t arcs = 0;
        // Picks the connector edges that are half a circle long, within a thousandth of the
        // radius: for a radius of 30 that is 94.25, give or take 0.03. The face plate must have
        // one at each end.
        for (const PartEdge& e : edges)
            if (e.kind == 1 && std::fabs(e.length - kGuPi * R) < 1e-3 * R)
                ++arcs;
        EXPECT_EQ(2, arcs);
        if (c.parts == 4) {
            const std::vector<PartEdge> strip = OuterEdges(*guard->parts->At(2));
            ASSERT_EQ(1u, strip.size());
            // The strip's whole outline is a single edge, so its length is a full perimeter: a
            // rectangle pi * R long and as wide as dim 2 plus option 0.
            EXPECT_EQ(2, strip[0].kind);
            EXPECT_NEAR(2 * (kGuPi * R + guard->dim[2] + guard->GetOptionValue(0)),
                        strip[0].length, 1e-6);
        }
        const std::string picture = "guard-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(guard->parts, picture.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ(0, model->EndMarkers().Count());
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(Guard, ParametersByNumber)
{
    BenchDatabase database;
    BenchItem a(803), b(804);
    EXPECT_EQ(3, a.GetPattern()->paramVersion);
    EXPECT_EQ(8, a.GetPattern()->GetOptionCount());
    // Dims 10 to 19 are in use for 804 only; the index is streamed so that a failure names its
    // dim.
    for (int32_t i = 10; i <= 19; ++i) {
        EXPECT_FALSE(a.GetPattern()->IsDimUsed(i)) << i;
        EXPECT_TRUE(b.GetPattern()->IsDimUsed(i)) << i;
    }
    EXPECT_EQ(0, static_cast<Guard*>(a.GetPattern())->hasBars);
    // barWidth is read only after this, as Calculate settles it for both numbers.
    a.GetPattern()->Calculate(0);
    b.GetPattern()->Calculate(0);
    EXPECT_EQ(25, static_cast<Guard*>(a.GetPattern())->barWidth);   // the margin stands in
    EXPECT_EQ(50, static_cast<Guard*>(b.GetPattern())->barWidth);
    EXPECT_EQ(16, a.GetPattern()->GetCategory());
}

TEST(Guard, BadSizesAreRefusedAndNeverHang)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<GuSetting> settings;
        int32_t want;
    };
    // want is the refused dim, or -1 when the sizes are accepted. Zero pitches and gaps are
    // accepted, so the development itself has to end. The tiny pitch is not caught by a test for
    // 0: stepping 1e-9 along a length of 1000 would take 1e12 steps.
    const Case cases[] = {
        {"no length", 804, {{0, 0, false}}, 0},
        {"negative radius", 803, {{1, -5, false}}, 1},
        {"negative wall", 803, {{2, -1, false}}, 2},
        {"negative flange", 804, {{3, -1, false}}, 3},
        // Divisions by a pitch or gap of 0 give no holes, not a hang.
        {"flange pitch 0", 804, {{16, 0, false}}, -1},
        {"slot and gap 0", 803, {{2, 2, true}, {4, 0, true}, {6, 0, true}}, -1},
        {"slot rows 0", 803, {{2, 2, true}, {5, 0, true}, {7, 0, true}}, -1},
        {"flange pitch tiny", 804, {{16, 1e-9, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        GuApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.want, item.GetPattern()->CheckDims(0));
        // Runs for refused sizes too, because developing and building do not depend on CheckDims
        // having passed.
        item.GetPattern()->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        ASSERT_NE(nullptr, item.Build3D());
    }
}
