/*
 * Checks the plates developed for a damper: a row of equal blades, whose count, pitch and length
 * are calculated from the dims, or one round blade when the option asks for it. Settings are
 * applied to a fresh item, CheckDims judges them, and then the developed parts and the 3D model
 * are examined. Valid sizes must close, match the blade area and survive a round trip; refused
 * ones must still give a bounded number of parts and a finite model.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectboxes/DamperBlade.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The flag chooses the list that index counts in: options when true, dims when false. The same
// index therefore means different things in the two cases.
struct BlSetting
{
    int32_t index;
    double value;
    bool option;
};

void BlApply(Pattern* p, const std::vector<BlSetting>& settings)
{
    // Settings are written in order, so a later entry for the same index wins. Nothing is
    // calculated here; callers go on to CheckDims.
    for (const BlSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

DamperBlade* BlBlade(BenchItem& item)
{
    return dynamic_cast<DamperBlade*>(item.GetPattern());
}

TEST(DamperBlade, DevelopsItsBladesOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<BlSetting> settings;
        int32_t blades;
    };
    // The last column is the expected number of parts. A height of 3000 with a pitch limit of 150
    // takes 20 blades, while a height of 300 under the default limit needs one.
    const Case cases[] = {
        {"defaults", {}, 2},
        {"exact multiple of the pitch", {{1, 650, false}}, 2},
        {"small", {{0, 100, false}, {1, 80, false}, {3, 5, false}, {4, 1, false},
                   {5, 40, false}, {6, 2, false}, {7, 5, false}}, 2},
        {"tall and narrow", {{0, 200, false}, {1, 3000, false}, {5, 150, false}}, 20},
        {"wide and low", {{0, 4000, false}, {1, 300, false}}, 1},
        {"pivot marks", {{DamperBlade::OptionMarkFirst, 3, true},
                         {DamperBlade::OptionMarkSecond, 90, true}}, 2},
        {"round", {{DamperBlade::OptionRound, 1, true}, {2, 450, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(921);
        item.GetItem()->RebuildEnds();
        DamperBlade* blade = BlBlade(item);
        ASSERT_NE(nullptr, blade);
        BlApply(blade, c.settings);
        ASSERT_EQ(-1, blade->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = blade->BladeArea();
        // A round outline is a curve, so its area may differ by more from the exact one than that
        // of a straight-edged blade.
        input.facetError = blade->round ? 1e-3 : 1e-9;
        // This check also develops the blade: the parts counted and measured below come from it,
        // with no separate call to Develop.
        EXPECT_EQ("", FaultText(CheckDevelopment(*blade, input)));
        ASSERT_EQ(c.blades, blade->parts->Count());
        // Every blade is the same plate.
        Box2D first;
        blade->parts->At(0)->GetBounds(first, Part::BoundsWithoutDimensions);
        for (int32_t i = 1; i < blade->parts->Count(); ++i) {
            Box2D box;
            blade->parts->At(i)->GetBounds(box, Part::BoundsWithoutDimensions);
            EXPECT_NEAR(first.Width(), box.Width(), 1e-9);
            EXPECT_NEAR(first.Height(), box.Height(), 1e-9);
        }
        if (!blade->round) {
            // The plate is longer than the calculated blade length, by one frame width at each
            // end, and exactly one pitch high.
            EXPECT_NEAR(blade->bladeLength + 2 * blade->frame, first.Width(), 1e-9);
            EXPECT_NEAR(blade->pitch, first.Height(), 1e-9);
        }
        // The case's index comes from its address in the table, so c has to stay a reference; a
        // copy would not lie inside the array.
        const std::string picture = "damperblade-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(blade->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(DamperBlade, CountPitchAndLengthFollowTheFrame)
{
    BenchDatabase database;
    BenchItem item(921);
    DamperBlade* blade = BlBlade(item);
    ASSERT_NE(nullptr, blade);
    blade->Calculate(0);
    EXPECT_EQ(2, blade->bladeCount);
    // Two blades at this pitch cover 2 * 271.875 = 543.75 of the height.
    EXPECT_DOUBLE_EQ(271.875, blade->pitch);
    EXPECT_DOUBLE_EQ(543.75, blade->bladeLength);
    EXPECT_EQ(18, blade->GetCategory());
    blade->GetOptionValue(DamperBlade::OptionRound) = 1;
    blade->Calculate(0);
    EXPECT_EQ(20, blade->GetCategory());
    // The round option swaps which dims can be entered: these six become fixed and the diameter
    // opens. Each change of the option needs a Calculate before the dims and the category follow,
    // and switching back restores the first state.
    for (int32_t i : {0, 1, 3, 5, 6, 7})
        EXPECT_TRUE(blade->IsDimFixed(i)) << i;
    EXPECT_TRUE(blade->IsDimInput(DamperBlade::DimDiameter));
    blade->GetOptionValue(DamperBlade::OptionRound) = 0;
    blade->Calculate(0);
    EXPECT_TRUE(blade->IsDimFixed(DamperBlade::DimDiameter));
    EXPECT_TRUE(blade->IsDimInput(DamperBlade::DimWidth));
}

// A pitch limit of 0, or one so small that the frame would take blades
// without end, is refused and never develops an endless run of blades.
TEST(DamperBlade, PitchLimitsThatGiveNoCountAreRefusedAndBounded)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<BlSetting> settings;
        int32_t failing;
        int32_t blades;
    };
    // The count is the calculated one, even for refused dims. A limit of zero or below gives 0
    // blades, a tiny positive one stops at MaxBlades, and a fault in chamfer or tab leaves the
    // usual 2.
    const Case cases[] = {
        {"no pitch limit", {{5, 0, false}}, DamperBlade::DimMaxPitch, 0},
        {"pitch limit of a hair", {{5, 1e-6, false}}, DamperBlade::DimMaxPitch,
         DamperBlade::MaxBlades},
        {"negative pitch limit", {{5, -300, false}}, DamperBlade::DimMaxPitch, 0},
        {"frames fill the height", {{1, 50, false}}, DamperBlade::DimHeight, 0},
        {"clearance takes the height", {{1, 60, false}, {4, 20, false}}, DamperBlade::DimHeight,
         1},
        {"chamfers longer than the blade", {{0, 80, false}, {6, 30, false}},
         DamperBlade::DimChamfer, 2},
        {"tab taller than the pitch", {{7, 400, false}}, DamperBlade::DimTab, 2},
        {"round blade without radius", {{DamperBlade::OptionRound, 1, true}, {2, 6, false}},
         DamperBlade::DimDiameter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(921);
        DamperBlade* blade = BlBlade(item);
        ASSERT_NE(nullptr, blade);
        BlApply(blade, c.settings);
        EXPECT_EQ(c.failing, blade->CheckDims(0));
        // The round case is taken as one blade whatever bladeCount holds.
        EXPECT_EQ(c.blades, blade->round ? 1 : blade->bladeCount);
        // Developing goes ahead although the dims were refused, since neither an endless loop nor
        // a non-finite point may result from them.
        blade->Develop();
        EXPECT_LE(blade->GetPartCount(), DamperBlade::MaxBlades);
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

} // namespace
