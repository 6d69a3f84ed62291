/*
 * Drives CadSupport, the pattern of item number 838, from its stored dims and options through to
 * the finished 3D model. The tests make a BenchItem under a live BenchDatabase and write options
 * and dims by index. They then ask CheckDims for the failing dim (-1 when all pass), read derived
 * values after Calculate, or build the model and measure it with CheckModel. Two tests go further
 * in: one cuts the stored tables short and runs the parameter set-up again, the other builds a
 * BracketElement on its own.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "item/ItemStruct.h"
#include "patterns/elements/BracketElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/steelwork/CadSupport.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One value to write into a pattern. With option true, index counts in the option table, otherwise
// in the dims, so {0, 19, true} picks kind 19 while {2, 400, false} sets dim 2 to 400.
struct CsSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes through the references the pattern returns, in list order, so a later entry for the same
// index wins. Nothing is recalculated here.
void CsApply(Pattern* p, const std::vector<CsSetting>& settings)
{
    for (const CsSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

} // namespace

TEST(CadSupport, EveryKindAndDuctShapeBuildsAFiniteModelWithItsEnds)
{
    BenchDatabase database;
    // Shape 0 is rectangular and 2 flat oval, both sized by dims 0 and 1; shape 1 is round and
    // sized by dim 2. The loop includes pairs such as kind 2 with an oval, which Calculate turns
    // back into a round duct.
    for (int32_t kind = 0; kind < CadSupport::KindCount; ++kind) {
        for (int32_t shape = 0; shape <= 2; ++shape) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " shape " + std::to_string(shape));
            BenchItem item(838);
            item.GetItem()->RebuildEnds();
            Pattern* p = item.GetPattern();
            p->GetOptionValue(0) = kind;
            p->GetOptionValue(1) = shape;
            p->GetOptionValue(13) = 5;   // fixing markers
            // The saddle's default height does not clear a 600 wide duct.
            EXPECT_EQ(kind == 19 && shape == 0 ? 65 : -1, p->CheckDims(0));
            Pattern3D* model = item.Build3D();
            ASSERT_NE(nullptr, model);
            ModelCheckInput input;
            input.declaredEnds = 3;
            input.size = 5000;
            ModelCheckResult result;
            CheckModel(*model, input, result);
            EXPECT_EQ(0, result.nonFinite);
            EXPECT_TRUE(result.endsMatch);
            EXPECT_TRUE(result.boundsInProportion);
            EXPECT_GT(ModelSurfaceArea(*model), 0);
            EXPECT_EQ("", item.RoundTrip());
        }
    }
}

TEST(CadSupport, SizesOptionsAndLiningBuild)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<CsSetting> settings;
    };
    // 1000000 in a dim stands for its automatic setting, as in the arrow and bolt rows, and is not
    // a length. The flat oval rows lie both ways, 1000 by 200 and 200 by 600.
    const Case cases[] = {
        {"small round hanger", {{0, 1, true}, {2, 50, false}, {6, 4, true}, {7, 10, true}}},
        {"large rectangular trapeze", {{0, 0, true}, {1, 0, true}, {0, 3000, false},
                                       {1, 1500, false}}},
        {"lined band", {{0, 9, true}, {3, 20, true}, {4, 40, true}}},
        {"flat oval wider than deep", {{0, 1, true}, {1, 2, true}, {0, 1000, false},
                                       {1, 200, false}, {12, 1, true}}},
        {"flat oval deeper than wide", {{0, 9, true}, {1, 2, true}, {0, 200, false},
                                        {1, 600, false}, {12, 1, true}}},
        {"strap block", {{0, 2, true}, {25, 40, false}, {26, 60, false}, {27, 80, false}}},
        {"arrow automatic", {{0, 4, true}, {38, 1000000, false}, {39, 1000000, false},
                             {40, 1000000, false}, {41, -30, false}}},
        {"fixing discs", {{0, 0, true}, {13, 8, true}, {26, 1, true}}},
        {"upper bearer, one side", {{0, 18, true}, {15, 2, true}}},
        {"rod offsets", {{0, 0, true}, {70, 30, false}, {71, -20, false}}},
        {"floor stand with wings", {{0, 8, true}, {11, 100, true}}},
        {"end plates one side", {{0, 12, true}, {1, 0, true}, {14, 1, true}}},
        {"pipe mode", {{2, 1, true}}},
        {"brackets, automatic bolt", {{0, 17, true}, {52, 1000000, false},
                                      {53, 1000000, false}, {54, 1000000, false}}},
        {"saddle without stem", {{0, 19, true}, {55, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(838);
        item.GetItem()->RebuildEnds();
        CsApply(item.GetPattern(), c.settings);
        EXPECT_EQ(-1, item.GetPattern()->CheckDims(0));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        input.declaredEnds = 3;
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        // A second build gives the same model.
        const int32_t faces = model->Faces().Count();
        // The first model's face count is already taken, so the comparison does not depend on that
        // model outliving this second build.
        Pattern3D* again = item.Build3D();
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(faces, again->Faces().Count());
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(CadSupport, DimCheckByKind)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<CsSetting> settings;
        int32_t want;
    };
    // The passing rows show that the limits are inclusive: a saddle leg of 150 is accepted and 151
    // is refused on dim 64, and a bored block takes a duct of 400 but not one of 450. In the row
    // with a duct of 80, a leg of 100 is refused because of the duct, though 150 passes with the
    // default duct.
    const Case cases[] = {
        {"bored block: duct wider than the block", {{0, 13, true}, {2, 700, false}}, 2},
        {"bored block: duct deeper than the block", {{0, 13, true}, {2, 450, false}}, 2},
        {"bored block: duct as wide as the block", {{0, 13, true}, {2, 400, false}}, -1},
        {"bracket reach too short", {{0, 16, true}, {45, 100, false}}, 45},
        {"bracket size too small", {{0, 17, true}, {51, 100, false}}, 51},
        {"bracket bolt too short", {{0, 16, true}, {52, 40, false}}, 52},
        {"saddle centre too low", {{0, 19, true}, {65, 180, false}}, 65},
        {"saddle ear too low", {{0, 19, true}, {67, 20, false}}, 67},
        {"saddle leg wider than the foot", {{0, 19, true}, {64, 151, false}}, 64},
        {"saddle leg as wide as the foot", {{0, 19, true}, {64, 150, false}}, -1},
        {"saddle leg wider than the duct", {{0, 19, true}, {2, 80, false}, {64, 100, false},
                                            {65, 200, false}, {63, 200, false}}, 64},
        {"no duct", {{2, 0, false}}, 2},
        {"rectangular duct of no width", {{1, 0, true}, {0, -5, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(838);
        item.GetItem()->RebuildEnds();
        CsApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.want, item.GetPattern()->CheckDims(0));
        Pattern3D* model = item.Build3D();
        // Refused sizes still have to give a model, and one without infinite or NaN values. Its
        // ends and area are not compared here.
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

TEST(CadSupport, CategoriesEndCodesAndSupportedSize)
{
    BenchDatabase database;
    BenchItem item(838);
    CadSupport* s = static_cast<CadSupport*>(item.GetPattern());
    EXPECT_EQ(31, s->paramVersion);
    EXPECT_EQ(73, s->GetDimCount());
    EXPECT_EQ(31, s->GetOptionCount());
    struct Case { int32_t kind, shape, pipe, category, end1, end2, end3; };
    // The category follows the duct shape: 18 for rectangular, 20 for round, 24 for oval. Kind 2
    // with shape 2 gives 20 because that kind takes no oval. The row with the pipe option on gives
    // 272, with code 6 at its three ends.
    const Case cases[] = {
        {0, 2, 0, 24, 11, 11, 11}, {2, 2, 0, 20, 11, 11, 11}, {1, 0, 0, 18, 11, 11, 11},
        {7, 1, 0, 20, 18, 13, 13}, {17, 0, 0, 20, 59, 56, 11}, {16, 1, 0, 20, 56, 11, 11},
        {3, 1, 1, 272, 6, 6, 6},   {19, 1, 0, 20, 56, 56, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // One item serves the whole table, so all three options are written for each row;
        // Calculate may have rewritten option 1 in the row before.
        s->GetOptionValue(0) = c.kind;
        s->GetOptionValue(1) = c.shape;
        s->GetOptionValue(2) = c.pipe;
        s->Calculate(0);
        EXPECT_EQ(c.category, s->GetCategory());
        EXPECT_EQ(-1, s->GetEndCode(0));
        EXPECT_EQ(c.end1, s->GetEndCode(1));
        EXPECT_EQ(c.end2, s->GetEndCode(2));
        EXPECT_EQ(c.end3, s->GetEndCode(3));
    }
    s->SetInnerSizes(500, 300);
    double w = 0, d = 0;
    s->GetInnerSizes(&w, &d);
    EXPECT_EQ(500, w);
    EXPECT_EQ(300, d);
    // Lands in dim 72, the last of the 73, which the rod offset test uses for the insulation.
    s->SetSupportSize(25);
    EXPECT_EQ(25, s->GetDimValue(72));
}

TEST(CadSupport, KindDecidesWhatIsShown)
{
    BenchDatabase database;
    BenchItem item(838);
    CadSupport* s = static_cast<CadSupport*>(item.GetPattern());
    s->GetOptionValue(0) = 19;
    s->Calculate(0);
    // Dims 63 to 67 are the saddle's and open for kind 19. Calculate follows each change of kind
    // or option before IsDimInput is asked again.
    for (int32_t i = 63; i <= 67; ++i)
        EXPECT_TRUE(s->IsDimInput(i)) << i;
    EXPECT_FALSE(s->IsDimInput(23));
    s->GetOptionValue(0) = 13;
    s->Calculate(0);
    EXPECT_TRUE(s->IsDimInput(23));
    EXPECT_FALSE(s->IsDimInput(63));
    EXPECT_TRUE(s->IsDimInput(70));
    // Braces: none chosen leaves the brace size fixed; one at its angle
    // opens the size and that angle.
    s->GetOptionValue(0) = 0;
    s->Calculate(0);
    EXPECT_FALSE(s->IsDimInput(29));
    EXPECT_FALSE(s->IsDimInput(70 - 50));   // kind 0 has no floor-stand sizes
    s->GetOptionValue(21) = 1;
    s->Calculate(0);
    EXPECT_TRUE(s->IsDimInput(29));
    EXPECT_TRUE(s->IsDimInput(35));
    EXPECT_FALSE(s->IsDimInput(34));
    // An oval duct is offered only to kinds 0, 1, 9 and 18.
    s->GetOptionValue(0) = 2;
    s->GetOptionValue(1) = 2;
    s->Calculate(0);
    EXPECT_EQ(1, s->GetOptionValue(1));
    EXPECT_EQ(20, s->GetCategory());
    // Trapeze rod lengths by kind.
    s->GetOptionValue(0) = 0;
    s->GetOptionValue(1) = 0;
    s->Calculate(0);
    // The sum is 725 here; kind 10 on a round duct gives 150 + 25 + 300 + 150 = 625.
    EXPECT_EQ(25 + 400 + 300, s->H);
    s->GetOptionValue(0) = 10;
    s->GetOptionValue(1) = 1;
    s->Calculate(0);
    EXPECT_EQ(300 / 2 + 25 + 300 + 300 / 2, s->H);
}

TEST(CadSupport, RodOffsetsOnTheTrapeze)
{
    BenchDatabase database;
    BenchItem item(838);
    CadSupport* s = static_cast<CadSupport*>(item.GetPattern());
    s->GetOptionValue(0) = 0;
    struct Case
    {
        const char* name;
        double d70, d71, insulation;
        bool first, second;
        double y70, y71;
    };
    // With no insulation an offset of 30 ends at y = 25 - 30 = -5. A negative value counts from
    // the insulated side, so -20 with insulation 15 gives 15 - 25 + 20 = 10, while the positive 10
    // in that row gives 25 - 10 = 15. In dim 71, 1000000 repeats the first rod's offset and
    // 1000001 makes the second automatic even when the first is set.
    const Case cases[] = {
        {"both automatic", 1000000, 1000000, 0, false, false, 0, 0},
        {"second as the first", 30, 1000000, 0, true, true, 25 - 30, 25 - 30},
        {"second automatic", 30, 1000001, 0, true, false, -5, 0},
        {"negative from the insulated side", -20, 10, 15, true, true, 15 - 25 + 20, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->GetDimValue(70) = c.d70;
        s->GetDimValue(71) = c.d71;
        s->GetDimValue(72) = c.insulation;
        s->Calculate(0);
        Point3D o70, o71;
        EXPECT_EQ(c.first, s->GetRodOffset(70, o70));
        EXPECT_EQ(c.second, s->GetRodOffset(71, o71));
        EXPECT_NEAR(c.y70, o70.y, 1e-9);
        EXPECT_NEAR(c.y71, o71.y, 1e-9);
    }
    s->GetOptionValue(0) = 1;
    s->Calculate(0);
    Point3D none;
    // Kind 1 reports no offset, although dim 70 still holds the -20 of the last row.
    EXPECT_FALSE(s->GetRodOffset(70, none));
}

TEST(CadSupport, StoredAtVersion19TheBracketSizesFollowTheDiameter)
{
    BenchDatabase database;
    BenchItem item(838);
    CadSupport* s = static_cast<CadSupport*>(item.GetPattern());
    // Back to what version 19 stored: no dims from 43 on, no options from 27 on.
    s->dims.RemoveRange(43, s->dims.Count() - 43, true);
    // Dims 0 to 42 and options 0 to 26 remain. The cut goes with the older paramVersion set next,
    // so that SetUpParameters finds tables as short as that version stored. The diameter is
    // written before it runs, because the added sizes are scaled from it.
    s->options.RemoveRange(27, s->options.Count() - 27, true);
    s->paramVersion = 19;
    s->GetOptionValue(0) = 16;
    s->GetDimValue(2) = 500;
    s->SetUpParameters();
    EXPECT_EQ(31, s->paramVersion);
    // Sizes of dims 43 to 60 for a diameter of 800. At 500 they are multiplied by 500 / 800, so
    // dim 43 goes from 200 to 125 and dim 45 from 600 to 375.
    const double defaults[18] = {200, 400, 600, 50, 100, 50, 500, 300, 600,
                                 300, 50,  75,  50, 200, 0,  50, 200, 0};
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_NEAR(defaults[i] * 500 / 800, s->GetDimValue(43 + i), 1e-9) << 43 + i;
    EXPECT_NEAR(500, s->GetDimValue(2), 1e-9);
}

TEST(CadSupport, FacetCountFromAFileIsBounded)
{
    BenchDatabase database;
    // Facet counts that are far too large, negative or merely small like 3 are brought to between
    // 8 and 240; 64 lies inside and comes through unchanged.
    for (double facets : {1e9, -4.0, 3.0, 1000000.0, 64.0}) {
        SCOPED_TRACE(facets);
        BenchItem item(838);
        item.GetItem()->RebuildEnds();
        CadSupport* s = static_cast<CadSupport*>(item.GetPattern());
        s->GetOptionValue(0) = 9;
        s->GetOptionValue(5) = facets;
        const int32_t n = s->Facets();
        EXPECT_GE(n, 8);
        EXPECT_LE(n, 240);
        if (facets == 64) {
            EXPECT_EQ(64, n);
        }
        ASSERT_NE(nullptr, item.Build3D());
    }
    // A kind out of range read from a file is taken as the trapeze.
    BenchItem item(838);
    item.GetPattern()->GetOptionValue(0) = 57;
    item.GetPattern()->Calculate(0);
    EXPECT_EQ(0, static_cast<CadSupport*>(item.GetPattern())->K);
}

TEST(CadSupport, BracketElementKeepsItsSizesOnlyWhenWhole)
{
    BenchDatabase database;
    BenchItem item(838);
    // The rows show the limits at work. A height of 100 is raised to outer radius plus clip, 170 +
    // 20 = 190. A rod position of 130 is held at half of c, 200 / 2 = 100. A reach of 180 leaves
    // an offset of 180 - 170 = 10, while 600 gives no more than 50. Without a rod length, the
    // rod's diameter and position both drop to 0.
    struct Case
    {
        const char* name;
        double c, e, h, rodDiameter, rodLength, rodPosition, reach;
        double wantH, wantRod, wantPosition, wantOffset;
    };
    // Radius 150, clip 20, outer radius 170, depth 100.
    const Case cases[] = {
        {"whole", 200, 100, 400, 12, 300, 30, 600, 400, 12, 30, 50},
        {"height raised to the clip", 200, 100, 100, 12, 300, 0, 600, 190, 12, 0, 50},
        {"rod position held within c", 200, 100, 400, 12, 300, 130, 600, 400, 12, 100, 50},
        {"no c: no height, no rod", 0, 100, 400, 12, 300, 30, 600, 0, 0, 0, 50},
        {"no rod length: no rod", 200, 100, 400, 12, 0, 30, 600, 400, 0, 0, 50},
        {"short reach: small offset", 200, 100, 400, 12, 300, 0, 180, 400, 12, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BracketElement e(item.GetPattern(), 170, 150, c.c, c.reach, c.e, 20, 100, c.h,
                         c.rodDiameter, c.rodLength, c.rodPosition, -1);
        // h and rodDiameter are fields read straight after construction, so they are already
        // settled before Build is called.
        EXPECT_NEAR(c.wantH, e.h, 1e-9);
        EXPECT_NEAR(c.wantRod, e.rodDiameter, 1e-9);
        EXPECT_NEAR(c.wantPosition, e.RodPosition(), 1e-9);
        EXPECT_NEAR(c.wantOffset, e.Offset(), 1e-9);
        Pattern3D model(item.GetPattern());
        e.Build(&model, Point3D(), 25, 270);
        ModelCheckResult result;
        CheckModel(model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_GT(ModelSurfaceArea(model), 0);
    }
}
