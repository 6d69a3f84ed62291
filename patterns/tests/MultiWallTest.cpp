/*
 * Builds wall patterns 1158, 1186 and 1188, changes their dims and options, and checks the
 * heights, pitches and apex worked out from them, the index of a refused dim, the flat parts, the
 * 3D model and the streamed copy. Most tests hold a BenchDatabase and reach the wall through a
 * BenchItem, with the database declared first so that it outlives the items. The upgrade test
 * fills a bare wall by hand instead, and the last test calls the pattern factory directly, after
 * installing the bench itself.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "patterns/cladding/MultiWall.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "persist/StorableRegistry.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One value to change before a check. The flag picks the list that the index counts in: {4, 2,
// true} sets option 4, while {9, 0, false} sets dim 9.
struct MwSetting
{
    int32_t index;
    double value;
    bool option;
};

// Applies the settings in list order, so a mode option can be placed ahead of the dims that depend
// on it, as "gable by pitches" does. It does not call Calculate; the callers go on to a check
// themselves.
void MwApply(Pattern* p, const std::vector<MwSetting>& settings)
{
    for (const MwSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

} // namespace

// The three numbers share one layout of 13 dims and 11 options, so an index means the same on each
// of them. What a number does not use stays in its place, marked NotUsed or of the plain kind.
TEST(MultiWall, NewWallsByNumber)
{
    BenchDatabase database;
    for (int32_t number : {1158, 1186, 1188}) {
        SCOPED_TRACE(number);
        BenchItem item(number);
        MultiWall* w = dynamic_cast<MultiWall*>(item.GetPattern());
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(10, w->paramVersion);
        EXPECT_EQ(13, w->GetDimCount());
        EXPECT_EQ(11, w->GetOptionCount());
        EXPECT_EQ(0, w->GetDimValue(MultiWall::DimTurn));
        // The single entry counts the wall's cut-out groups, and a new wall has none.
        ASSERT_EQ(1, w->endGroupCounts.Count());
        EXPECT_EQ(0, w->endGroupCounts.At(0));
        EXPECT_EQ(number == 1186 ? PatternDim::Input : PatternDim::NotUsed, w->GetDim(9)->status);
        EXPECT_EQ(number == 1186, w->GetOption(4)->kind != PatternOption::KindPlain);
        EXPECT_EQ(number == 1188, w->GetOption(5)->kind != PatternOption::KindPlain);
        EXPECT_EQ(-1, w->CheckDims(0));
        EXPECT_EQ(number != 1188, w->CanDoubleWall());
        EXPECT_EQ(number == 1158, w->CanJoinWalls());
    }
}

// Covers values that stand for a choice instead of a size, then the gable's two ways round:
// pitches from the apex, and the apex from the pitches.
TEST(MultiWall, TopsAndApexes)
{
    BenchDatabase database;
    // Second height at its choice: a level top at the first height.
    BenchItem level(1158);
    MultiWall* w = dynamic_cast<MultiWall*>(level.GetPattern());
    w->SetInputDimValue(MultiWall::DimFirstHeight, 2000);
    w->SetInputDimValue(MultiWall::DimSecondHeight, PatternDim::ChoiceBase);
    w->Calculate(0);
    EXPECT_EQ(2000, w->secondHeight);
    // 999999.7 is no choice for the height, but is for the second thickness.
    w->SetInputDimValue(MultiWall::DimSecondHeight, 999999.7);
    w->GetDimValue(MultiWall::DimSecondThickness) = 999999.7;
    w->Calculate(0);
    // The same number is kept as a length by the height but makes the second thickness follow the
    // first.
    EXPECT_EQ(999999.7, w->secondHeight);
    EXPECT_EQ(w->thickness, w->secondThickness);

    // A gable with its apex in the middle pitches both sides alike.
    BenchItem gable(1186);
    MultiWall* g = dynamic_cast<MultiWall*>(gable.GetPattern());
    g->Calculate(0);
    EXPECT_NEAR(g->firstPitch, g->secondPitch, 1e-9);
    // The apex stands 500 above the wall's sides and 2500 in from the end, so the pitch is
    // atan(500 / 2500), about 11.31 degrees.
    EXPECT_NEAR(std::atan2(500, 2500) * 180 / 3.14159265358979323846, g->firstPitch, 1e-9);
    // By pitches: 30 degrees both ways meets in the middle.
    g->GetOptionValue(MultiWall::OptionApexMode) = 1;
    g->Calculate(0);   // the pitches become the inputs
    g->SetInputDimValue(MultiWall::DimFirstPitch, 30);
    g->SetInputDimValue(MultiWall::DimSecondPitch, 30);
    // No Calculate runs after the pitches are set, so the apex read below has to be up to date
    // once CheckDims returns.
    EXPECT_EQ(-1, g->CheckDims(0));
    EXPECT_NEAR(2500, g->apexPosition, 1e-6);
    // 2500 x tan 30 is about 1443.4, which puts the apex at about 3943.4.
    EXPECT_NEAR(2500 + 2500 * std::tan(30 * 3.14159265358979323846 / 180), g->apexHeight, 1e-6);
    // Parallel roof lines never meet.
    g->SetInputDimValue(MultiWall::DimFirstPitch, 0);
    g->SetInputDimValue(MultiWall::DimSecondPitch, 0);
    EXPECT_EQ(MultiWall::DimFirstPitch, g->CheckDims(0));
    EXPECT_EQ(1, g->apexStatus);
}

// CheckDims returns the index of the dim at fault, or -1 when there is none.
TEST(MultiWall, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<MwSetting> settings;
        int32_t failing;
    };
    // The gable is 5000 long by default, so an apex position of 6000 lies past its end.
    const Case cases[] = {
        {"no length", 1158, {{2, 0, false}}, 2},
        {"no height", 1158, {{0, 0, false}}, 0},
        {"no thickness", 1158, {{3, 0, false}}, 3},
        {"apex on the ground", 1186, {{9, 0, false}}, 9},
        {"apex past the end", 1186, {{10, 6000, false}}, 10},
        {"apex before the start", 1186, {{10, -1, false}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        MwApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Developing after a refused check must still give finite coordinates, even with a length,
        // height or thickness of zero.
        item.GetPattern()->Develop();
        EXPECT_TRUE(NonFiniteFaults(item.GetPattern()->parts).empty());
    }
    // A flat-topped gable is not checked for its apex.
    BenchItem flat(1186);
    // Option 4 at 2 makes the top flat, so the apex height of 0 that was refused above as dim 9
    // now passes.
    MwApply(flat.GetPattern(), {{4, 2, true}, {9, 0, false}});
    EXPECT_EQ(-1, flat.GetPattern()->CheckDims(0));
}

// Over sizes and the three tops: sound elevations covering the wall's
// face, a finite body and an item that streams back equal.
TEST(MultiWall, DevelopsOverATableOfWalls)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<MwSetting> settings;
    };
    const Case cases[] = {
        {"defaults", 1158, {}},
        {"sloped top", 1158, {{1, 1200, false}}},
        {"small", 1158, {{0, 200, false}, {1, 150, false}, {2, 300, false}, {3, 10, false}}},
        {"long and low", 1158, {{0, 300, false}, {1, 300, false}, {2, 40000, false}}},
        {"gable", 1186, {}},
        {"gable off centre", 1186, {{10, 1000, false}, {9, 4000, false}}},
        {"gable by pitches", 1186, {{4, 1, true}, {11, 20, false}, {12, 35, false}}},
        {"gable flat", 1186, {{4, 2, true}}},
        {"profiled", 1188, {}},
    };
    int32_t picture = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        MultiWall* w = dynamic_cast<MultiWall*>(item.GetPattern());
        MwApply(w, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = KnownSurfaceArea(*w);
        EXPECT_GT(input.surfaceArea, 0);
        input.facetError = 1e-9;
        EXPECT_EQ("", FaultText(CheckDevelopment(*w, input)));
        // The running number gives the nine cases their own files, wall-0.png to wall-8.png;
        // inserting a case renumbers those after it.
        const std::string name = "wall-" + std::to_string(picture++) + ".png";
        EXPECT_TRUE(WritePartsPicture(w->parts, name.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        // Taken from the wall itself, so the model is held to the ends this wall declares and not
        // to a fixed count.
        modelInput.declaredEnds = w->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // The body has two faces plus its edges. A plain block of 5000 x 2500 x 100 has 26.5
        // million of surface against 25 million for the two faces, so a model lacking a face or
        // its edges fails here.
        EXPECT_GT(ModelSurfaceArea(*model), 2 * input.surfaceArea);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(MultiWall, CutoutGroups)
{
    BenchDatabase database;
    BenchItem item(1158);
    MultiWall* w = dynamic_cast<MultiWall*>(item.GetPattern());
    // Each call with a null argument adds one cut-out group of three dims and two options, so two
    // calls give 19 dims and 15 options.
    w->EditOptions(nullptr);
    w->EditOptions(nullptr);
    EXPECT_EQ(2, w->endGroupCounts.At(0));
    EXPECT_EQ(13 + 6, w->GetDimCount());
    EXPECT_EQ(11 + 4, w->GetOptionCount());
    // The groups follow the wall's own 13 dims: the first holds 13 to 15 and the second 16 to 18.
    // Dim 16 is therefore the first of group 2, as groups count from 1.
    EXPECT_EQ(PatternDim::ChoiceBase, w->GetDimValue(16));
    EXPECT_EQ(2, w->GetDim(16)->group);
    EXPECT_EQ(PatternDim::Fixed, w->GetDim(18)->status);
    // No cut-out chosen: the groups place nothing.
    EXPECT_EQ(nullptr, w->MakeCutoutIsland(0, nullptr, nullptr));
    ASSERT_TRUE(item.Develop());
    EXPECT_EQ(1, w->parts->At(0)->Count());
    EXPECT_EQ("", item.RoundTrip());
    // A count read from a file beyond the groups held.
    w->endGroupCounts.At(0) = 1000000;
    // The count is held to the two groups whose dims and options exist, so the development below
    // does not run past them.
    EXPECT_EQ(2, w->CutoutCount());
    w->Develop();
    EXPECT_EQ(1, w->GetPartCount());
}

// A stored wall of version 3 measured its cut-outs from the middle: after
// the upgrade the same spot is measured from the first end.
TEST(MultiWall, UpgradesCutoutOffsets)
{
    BenchDatabase database;
    // Filled by hand in the old layout: nine dims and four options in group 0, then one cut-out
    // group of three dims and two options.
    std::unique_ptr<MultiWall> w(new MultiWall(0));
    w->number = 1158;
    const double values[9] = {2500, 2500, 5000, 100, PatternDim::ChoiceBase, 50, 0, 0, 0};
    for (int32_t i = 0; i < 9; ++i)
        w->AddDim(new PatternDim(i, values[i], 0, PatternDim::UnitLength), 0);
    const int32_t none[] = {-1};
    for (int32_t i = 0; i < 4; ++i)
        w->AddOption(new PatternSelectOption(i, 0, 0, none), 0);
    // One group: x 100 from the middle, y 300.
    w->AddDim(new PatternDim(9, 100, 8484, PatternDim::UnitLength), 1);
    w->AddDim(new PatternDim(10, 300, 8485, PatternDim::UnitLength), 1);
    w->AddDim(new PatternDim(11, 0, 2868, PatternDim::UnitLength), 1);
    w->AddOption(new PatternCutoutOption(4, 3, 2140), 1);
    w->AddOption(new PatternSelectOption(5, 0, 7095, none), 1);
    w->endGroupCounts.InsertAt(1, -1);
    // Has to be set before EnsureSetUp, which upgrades from the version it finds here.
    w->paramVersion = 3;
    w->EnsureSetUp();
    EXPECT_EQ(10, w->paramVersion);
    // Half the length of 5000 less the stored 100 gives 2400. The group now starts at dim 13
    // instead of 9, because the wall's own dims have grown from nine to 13.
    EXPECT_EQ(2400, w->GetDimValue(13));
    EXPECT_EQ(300, w->GetDimValue(14));
    // The cut-out choice keeps its value 3 but moves from option 4 to option 11, behind the wall's
    // own 11 options.
    EXPECT_EQ(3, w->GetOptionValue(11));
}

// Every number of the panels and the pipework tees makes its fitting, and
// the stored class id makes the empty object a file is read into.
TEST(MultiWall, PatternNumbersMakeTheirFittings)
{
    InstallPatternBench();
    struct Case
    {
        int32_t number;
        uint32_t classId;
    };
    // Several numbers share a class, such as 1158, 1186 and 1188 under 1466, so the class id alone
    // does not tell the fittings apart and the number is checked as well.
    const Case cases[] = {{966, 1416}, {1158, 1466}, {1186, 1466}, {1188, 1466},
                          {1111, 1437}, {2966, 1494}, {2967, 1494}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        // The caller owns the pattern that the factory returns, and known comes back as 1 for a
        // number it recognises.
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        EXPECT_EQ(1, known);
        ASSERT_TRUE(made);
        EXPECT_EQ(c.classId, made->ClassId());
        EXPECT_EQ(c.number, made->number);
        EXPECT_TRUE(StorableRegistry::Instance()->HasClass(c.classId));
    }
}
