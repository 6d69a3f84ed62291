/*
 * Tests the PartitionTee pattern in its straight form, number 1187, and its curved form, number
 * 1185. Dims and options are written straight into the pattern, and CheckDims then both judges
 * them and derives the points, the branch length and any repaired branch thickness that the tests
 * read. It therefore has to run before those values are looked at. The table of bad dims goes on
 * to build the model and stream the item for refused dims as well.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/walls/PartitionTee.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

PartitionTee* PtOf(BenchItem& item)
{
    return dynamic_cast<PartitionTee*>(item.GetPattern());
}

struct PtSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes past any input check, so zero and negative values reach CheckDims as they are. Nothing is
// recalculated here; the caller has to run CheckDims.
void PtApply(Pattern* p, const std::vector<PtSetting>& settings)
{
    for (const PtSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

} // namespace

TEST(PartitionTee, NumbersChooseTheStraightOrCurvedForm)
{
    BenchDatabase database;
    BenchItem straight(1187);
    PartitionTee* tee = PtOf(straight);
    ASSERT_NE(nullptr, tee);
    EXPECT_EQ(PartitionTee::CurrentVersion, tee->paramVersion);
    EXPECT_EQ(8, tee->GetDimCount());
    EXPECT_EQ(-1, tee->CheckDims(0));
    EXPECT_EQ(0, tee->sweepAngle);
    EXPECT_EQ(1, tee->GetOptionValue(0));
    EXPECT_TRUE(tee->IsOptionHidden(0) && tee->IsOptionHidden(2));
    EXPECT_EQ(120, tee->GetDim(5)->captionTextId);
    // The branch thickness on its choice is the run's; end 3 takes it.
    EXPECT_EQ(100, tee->branchThickness);
    EXPECT_EQ(100, tee->GetDimValue(7));
    EXPECT_TRUE(tee->IsDimFixed(7));
    // The run's near face at the branch's length, its far face behind it.
    EXPECT_NEAR(100, tee->points[4].z - tee->points[6].z, 1e-9);
    // The run's two faces are 220 - 100 = 120 apart.
    EXPECT_NEAR(220, tee->points[10].z - tee->points[6].z, 1e-9);
    EXPECT_EQ("", straight.RoundTrip());

    BenchItem curved(1185);
    tee = PtOf(curved);
    ASSERT_NE(nullptr, tee);
    EXPECT_EQ(-1, tee->CheckDims(0));
    EXPECT_EQ(60, tee->sweepAngle);
    EXPECT_FALSE(tee->IsOptionHidden(0));
    EXPECT_EQ(6, tee->GetDim(5)->captionTextId);
    // Computed length: from the near face in to the end radii, shown.
    EXPECT_GT(tee->branchLength, 0);
    // The computed length is written back into dim 4, which takes no input while option 0 is on
    // its computed choice.
    EXPECT_EQ(tee->branchLength, tee->GetDimValue(4));
    EXPECT_FALSE(tee->IsDimInput(4));
    // The branch's sides meet the near face symmetric about the bisector.
    EXPECT_NEAR(200, std::hypot(tee->points[4].x, tee->points[4].z), 1e-6);
    // Both corners lie on a circle of radius 200 about the origin in the xz plane. A branch 100
    // thick spans about 29 degrees of it, well inside the sweep of 60.
    EXPECT_NEAR(200, std::hypot(tee->points[5].x, tee->points[5].z), 1e-6);
    EXPECT_NEAR(100, tee->points[4].DistanceTo(tee->points[5]), 2.0);
    EXPECT_EQ("", curved.RoundTrip());
    // Entered length: the free end moves along the branch.
    tee->GetOptionValue(0) = 1;
    // Dim 4 counts as entered now that option 0 is 1, so the check must keep the 300 and move the
    // free end to suit.
    tee->GetDimValue(4) = 300;
    EXPECT_EQ(-1, tee->CheckDims(0));
    EXPECT_NEAR(300, tee->points[5].DistanceTo(tee->points[7]), 1e-6);
    EXPECT_TRUE(tee->IsDimInput(4));
}

TEST(PartitionTee, BadDimsAreReportedOrRepaired)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        std::vector<PtSetting> settings;
        int32_t expected;
        double branchAfter;   // dim 3 after the check; -1 unchanged
        const char* why;
    };
    const double choice = PatternDim::ChoiceBase;
    // A branch that does not fit is repaired in dim 3 and not reported: 250 on the straight run
    // becomes 100, half the span, and 390 on the bend becomes 0. The repair also happens beside a
    // reported error, as with the run span of 0, where dim 5 is refused and dim 3 still drops to
    // 0. A sweep of exactly 90 passes and 90.5 does not.
    const Case cases[] = {
        {1187, {}, -1, choice, "straight defaults"},
        {1185, {{6, 0, false}}, -1, choice, "no sweep: straight"},
        {1185, {{6, 90, false}}, -1, choice, "quarter turn"},
        {1185, {{6, 90.5, false}}, 6, choice, "beyond a quarter turn"},
        {1185, {{6, -5, false}}, 6, 0, "negative sweep: the branch meets no face"},
        {1187, {{0, 0, false}}, 0, choice, "no height"},
        {1187, {{1, 0, false}}, 1, choice, "no thickness"},
        {1187, {{2, -1, false}}, 2, choice, "negative outer layer"},
        {1187, {{2, 0, false}}, -1, choice, "no outer layer"},
        {1187, {{4, 0, false}}, 4, choice, "no branch"},
        {1187, {{5, 0, false}}, 5, 0, "no run span"},
        {1187, {{3, 250, false}}, -1, 100, "branch wider than the run: halved span"},
        {1185, {{3, 390, false}}, -1, 0, "branch too thick for the bend: dropped"},
        {1185, {{3, 0, false}}, -1, 0, "branch of no thickness on the bisector"},
        {1185, {{5, 1e6, false}, {6, 1, false}}, -1, choice, "wide shallow bend"},
        {1185, {{0, 1, true}, {4, 400, false}}, -1, choice, "entered branch length"},
        {1185, {{1, 2, true}, {2, 0, true}}, -1, choice, "pointed and flat faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BenchItem item(c.number);
        PartitionTee* tee = PtOf(item);
        ASSERT_NE(nullptr, tee);
        PtApply(tee, c.settings);
        // Comes before dim 3 is read, because the check itself writes the repaired thickness
        // there.
        EXPECT_EQ(c.expected, tee->CheckDims(0));
        EXPECT_EQ(c.branchAfter, tee->GetDimValue(3));
        // After the check's repair the model builds, finite.
        Pattern3D* model = item.Build3D();
        // A model is required even for refused dims.
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(0, result.nonFinite);
        // Refused dims, such as a height of 0, may leave a model without any area, so this is
        // asked of accepted ones alone.
        if (c.expected == -1) {
            EXPECT_GT(ModelSurfaceArea(*model), 0);
        }
        // Refused and repaired values have to survive the stream unchanged too.
        EXPECT_EQ("", item.RoundTrip());
    }
}
