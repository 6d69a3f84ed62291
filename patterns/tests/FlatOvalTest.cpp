/*
 * Checks the FlatOval reducer on bench items made by pattern number, from parameters to flat
 * parts, 3D model and streaming. The tests open a BenchDatabase before making an item, usually
 * fetch the pattern with FoReducer, and change it through FoApply or direct writes. CheckDims
 * answers with the index of the failing dim or -1, which separates the tables of good sizes from
 * the bad ones. Good sizes must give the expected parts and a matching model; refused ones need
 * only yield finite coordinates.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/CollarDef.h"
#include "item/ItemStruct.h"
#include "patterns/elements/OvalReducerElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovaltransitions/FlatOval.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One parameter change in a test table. Dims and options are numbered separately, and option tells
// which of them index means: {3, 1, true} is option 3, {3, 100, false} is dim 3.
struct FoSetting
{
    int32_t index;
    double value;
    bool option;
};

// Options are written in place. A dim goes through SetInputDimValue first, and when that refuses
// the value it is forced in through the reference from GetDimValue; otherwise a refused value
// would not reach CheckDims and the bad sizes could not be tested.
void FoApply(Pattern* p, const std::vector<FoSetting>& settings)
{
    for (const FoSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else if (!p->SetInputDimValue(s.index, s.value))
            p->GetDimValue(s.index) = s.value;   // as a file may hold it
    }
}

// Gives null when the item's pattern is not a FlatOval, so callers assert on the result first. The
// connectors are set up here, before a test changes dims or develops.
FlatOval* FoReducer(BenchItem& item)
{
    FlatOval* reducer = dynamic_cast<FlatOval*>(item.GetPattern());
    if (reducer)
        reducer->SetUpConnectors();
    return reducer;
}

int32_t FoCollarRecords(BenchItem& item)
{
    return item.GetItem() ? item.GetItem()->collars.Count() : 0;
}

} // namespace

TEST(FlatOval, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        bool extensions, pieces, seam;
        int32_t code;
    };
    const Case cases[] = {
        {102, false, false, false, 1000},
        {122, false, false, false, 1001},
        {132, true, true, false, 1000},
        {163, false, true, true, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        FlatOval* reducer = FoReducer(item);
        ASSERT_NE(nullptr, reducer);
        EXPECT_EQ(FlatOval::ClassIdValue, reducer->ClassId());
        EXPECT_EQ(8, reducer->GetCategory());
        EXPECT_EQ(4, reducer->GetEndCode(0));
        EXPECT_EQ(11, reducer->GetDimCount());
        EXPECT_EQ(8, reducer->GetOptionCount());
        EXPECT_EQ(5, reducer->paramVersion);
        EXPECT_EQ(c.extensions, reducer->IsDimUsed(7));
        EXPECT_EQ(c.extensions, reducer->IsOptionUsed(7));
        EXPECT_EQ(c.pieces, reducer->IsOptionUsed(0));
        EXPECT_EQ(c.seam, reducer->IsOptionUsed(3));
        EXPECT_EQ(c.code, reducer->SeamCode());
        EXPECT_EQ(-1, reducer->CheckDims(0));
        int32_t first = 0, second = 0;
        EXPECT_TRUE(reducer->GetOffsetDims(&first, &second));
        EXPECT_EQ(5, first);
        EXPECT_EQ(6, second);
    }
}

// Over a table of sizes and options the pieces cover the body (and the
// collar halves their collars), their seams pair up, the development
// repeats, the model is finite and the item streams back equal.
TEST(FlatOval, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    const double centred = PatternDim::ChoiceBase + 2;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<FoSetting> settings;
        int32_t bodyParts;
    };
    const Case cases[] = {
        {"defaults", 102, {}, 2},
        {"reducing centred", 102, {{2, 250, false}, {3, 120, false}, {5, centred, false},
                                   {6, centred, false}}, 2},
        {"flush on -Y and bottom", 122, {{2, 250, false}, {3, 100, false},
                                         {5, PatternDim::ChoiceBase, false},
                                         {6, PatternDim::ChoiceBase + 1, false}}, 2},
        {"growing", 102, {{0, 300, false}, {1, 150, false}, {2, 800, false}, {3, 300, false}},
         2},
        {"small", 102, {{0, 30, false}, {1, 10, false}, {2, 20, false}, {3, 10, false},
                        {4, 10, false}, {5, 0, false}, {6, 0, false}}, 2},
        {"large", 102, {{0, 3000, false}, {1, 1000, false}, {2, 2000, false}, {3, 800, false},
                        {4, 2500, false}}, 2},
        {"round to oval", 102, {{0, 300, false}, {1, 300, false}, {2, 500, false},
                                {3, 200, false}, {5, centred, false}, {6, centred, false}}, 2},
        {"long offset", 102, {{5, 600, false}, {6, -300, false}}, 2},
        {"four pieces", 163, {{0, 1, true}}, 4},
        {"one piece on the minor flat", 163, {{0, 2, true}, {3, 1, true}}, 1},
        {"seam on the flat corner", 163, {{3, 2, true}}, 2},
        {"alternating seams", 163, {{0, 1, true}, {6, 1, true}}, 4},
        {"extensions with collars developed", 132, {}, 2},
        {"extensions, collars recorded", 132, {{7, 0, true}}, 2},
        {"four pieces with collars", 132, {{0, 1, true}, {2, 250, false}, {3, 150, false}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        FlatOval* reducer = FoReducer(item);
        ASSERT_NE(nullptr, reducer);
        FoApply(reducer, c.settings);
        ASSERT_EQ(-1, reducer->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = reducer->SurfaceArea();
        EXPECT_GT(input.surfaceArea, 0);
        input.facetError = 0.01;
        EXPECT_EQ("", FaultText(CheckDevelopment(*reducer, input)));
        ASSERT_NE(nullptr, reducer->parts);
        // Two halves for each collar developed with the body, else one
        // collar record for each end (the development run clears them).
        reducer->DeleteCollars();
        // A second development, from no collar records, so that the 2 records expected below stem
        // from this run alone.
        reducer->Develop();
        const bool collars = reducer->DevelopsCollars();
        // Two ends with two halves each make the 4: number 132 with its defaults gives 2 + 4 = 6
        // parts and no collar records.
        EXPECT_EQ(c.bodyParts + (collars ? 4 : 0), reducer->parts->Count());
        EXPECT_EQ(collars ? 0 : 2, FoCollarRecords(item));
        // Lengths of the edges of kind 2, summed by side. A seam joins an edge of side 0 to one of
        // the other side, so the totals must agree; the tolerance grows with the length, to about
        // 0.001 at 1000.
        double sides[2] = {0, 0};
        for (int32_t i = 0; i < reducer->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*reducer->parts->At(i)))
                if (edge.kind == 2)
                    sides[edge.side == 0 ? 0 : 1] += edge.length;
        EXPECT_NEAR(sides[0], sides[1], 1e-6 * (1 + sides[0]));
        // c is a reference into the array, so the subtraction gives its index, 0 for the defaults.
        // A loop by value would subtract unrelated addresses.
        const std::string picture = "flat-oval-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(reducer->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput check;
        check.declaredEnds = reducer->endCodes.Count();
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_GT(ModelSurfaceArea(*model), reducer->element->SurfaceArea() * 0.99);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(FlatOval, OffsetsAndTheLargerEnd)
{
    BenchDatabase database;
    BenchItem item(102);
    FlatOval* reducer = FoReducer(item);
    ASSERT_NE(nullptr, reducer);
    reducer->SetInputDimValue(2, 250);
    reducer->SetInputDimValue(3, 120);
    struct Case { double choice; double h, v; };
    // The first end is 400 by 200 and the second 250 by 120, so they differ by 150 and 80.
    // ChoiceBase takes the differences whole, plus 1 gives 0, plus 2 halves them to 75 and 40, and
    // a plain 30 stays 30 both ways.
    const Case cases[] = {
        {PatternDim::ChoiceBase, 150, 80},         // the -Y sides and the bottoms flush
        {PatternDim::ChoiceBase + 1, 0, 0},        // the +Y sides and the tops flush
        {PatternDim::ChoiceBase + 2, 75, 40},      // centred
        {30, 30, 30},                              // as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        reducer->GetDimValue(5) = c.choice;
        reducer->GetDimValue(6) = c.choice;
        // Derives the offsets from the dims, so it must follow the direct writes above.
        reducer->Calculate(0);
        EXPECT_EQ(c.h, reducer->offsetH);
        EXPECT_EQ(c.v, reducer->offsetV);
        ASSERT_NE(nullptr, reducer->element);
        // Distance between the two centres across the width: 200 - 150 - 125 = -75 for the first
        // choice, 75 for the second and 0 when centred.
        EXPECT_NEAR(400.0 / 2 - c.h - 250.0 / 2, reducer->element->yOffset, 1e-9);
    }
}

TEST(FlatOval, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<FoSetting> settings;
        int32_t failing;
    };
    // Ordered comparisons with a NaN are false, so a check written as value <= 0 would let it
    // pass; the cases using it guard against that.
    const double nan = std::nan("");
    // Some limits show both sides: a second depth of 4 fails here while 10 passes in the table of
    // sizes, and a collar of 0 is accepted while -1 is not.
    const Case cases[] = {
        {"no width at end 1", 102, {{0, 0, false}}, 0},
        {"depth at end 1 not a number", 102, {{1, nan, false}}, 1},
        {"negative width at end 2", 102, {{2, -5, false}}, 2},
        {"depth at end 2 below a fifth of the unit scale", 102, {{3, 4, false}}, 3},
        {"no length", 102, {{4, 0, false}}, 4},
        {"length not a number", 102, {{4, nan, false}}, 4},
        {"length within the extensions", 132, {{4, 100, false}}, 4},
        {"offset not a number", 102, {{5, nan, false}}, 5},
        {"negative extension", 132, {{7, -1, false}}, 7},
        {"negative collar", 102, {{10, -1, false}}, 10},
        {"no collars", 102, {{9, 0, false}, {10, 0, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        FlatOval* reducer = FoReducer(item);
        ASSERT_NE(nullptr, reducer);
        FoApply(reducer, c.settings);
        EXPECT_EQ(c.failing, reducer->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(reducer->parts)));
        // A refused size may leave no model, so null is accepted; a model that does come must be
        // finite.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(FlatOval, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    int32_t known = 0;
    // Made outside an item, the pattern has 3 options; wrapping it in a BenchItem brings them to
    // 8. Dim 4 is set in between to show that the wrap keeps values already there.
    std::unique_ptr<Pattern> made(CreatePatternByNumber(132, 0, known));
    ASSERT_TRUE(made);
    ASSERT_EQ(3, made->GetOptionCount());
    made->GetDimValue(4) = 700;
    BenchItem item(made.release());
    Pattern* p = item.GetPattern();
    EXPECT_EQ(8, p->GetOptionCount());
    EXPECT_EQ(700, p->GetDimValue(4));
    EXPECT_EQ(1, p->GetOptionValue(7));
    EXPECT_EQ(-1, p->CheckDims(0));
    EXPECT_TRUE(item.Develop());
    EXPECT_EQ("", item.RoundTrip());
}

// Collar halves developed with the body carry their end's connector on
// their free edge, whatever the body's edge carries.
TEST(FlatOval, CollarHalvesCarryTheirEndsConnector)
{
    BenchDatabase database;
    BenchItem item(132);
    FlatOval* reducer = FoReducer(item);
    ASSERT_NE(nullptr, reducer);
    ASSERT_EQ(-1, reducer->CheckDims(0));
    reducer->Develop();
    ASSERT_EQ(6, reducer->GetPartCount());
    // Indexed by the end number of a connector edge, so ends 1 and 2 need no shift and slot 0 is
    // spare. The range test below keeps other numbers from writing outside the array.
    int32_t ends[3] = {0, 0, 0};
    for (int32_t i = 0; i < reducer->GetPartCount(); ++i)
        for (const PartEdge& edge : OuterEdges(*reducer->parts->At(i)))
            if (edge.kind == 1 && edge.number >= 0 && edge.number <= 2)
                ++ends[edge.number];
    // Both extensions are positive: the body's edges carry no connector,
    // the four collar halves one each.
    EXPECT_EQ(2, ends[1]);
    EXPECT_EQ(2, ends[2]);
}
