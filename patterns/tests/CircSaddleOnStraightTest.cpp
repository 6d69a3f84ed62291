/*
 * Takes a round saddle on a round straight from its pattern number to finished output: the number
 * makes a pattern, settings overwrite its dims and options, CheckDims judges them, and the flat
 * parts and 3D model are then measured. Each test makes a BenchDatabase first and wraps its
 * patterns in BenchItem objects, which build the model and stream the item. CheckDims gives -1 for
 * acceptable values, the index of a refused dim, or -2 for a failure not tied to one index. A
 * failed ASSERT leaves the whole test, so later rows of its table do not run.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/elements/CircSaddle.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundsaddles/CircSaddleOnStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The option flag decides which list index refers to: {8, 0, false} sets dim 8, a flare angle, to
// 0, while {8, 0, true} sets option 8, the number of saddle pieces, to none.
struct CsaSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes through the references the getters return, in list order, so a later entry for the same
// index wins. The caller has to run CheckDims, Calculate or Develop afterwards.
void CsaApply(Pattern* p, const std::vector<CsaSetting>& settings)
{
    for (const CsaSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

CircSaddleOnStraight* CsaOf(BenchItem& item)
{
    return dynamic_cast<CircSaddleOnStraight*>(item.GetPattern());
}

// Each seam's two sides, summed over the parts by seam number, meet.
void CsaExpectSeamsPairUp(DynPtrArray<Part>* parts)
{
    // A seam spread over several parts adds up under its number. A null array leaves both maps
    // empty, and nothing is compared.
    std::map<int32_t, double> sides[2];
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts->At(i)))
            if (edge.kind == 2)
                sides[edge.side == 0 ? 0 : 1][edge.number] += edge.length;
    // Indexing sides[1] with a number it lacks inserts 0, so a seam without a partner fails by its
    // full length instead of being skipped.
    for (const auto& entry : sides[0]) {
        SCOPED_TRACE("seam " + std::to_string(entry.first));
        EXPECT_NEAR(entry.second, sides[1][entry.first], 1e-6 * (1 + entry.second));
    }
}

} // namespace

TEST(CircSaddleOnStraight, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        // Position and offset are compared with IsDimInput, the others with IsDimUsed: a dim may
        // hold a choice in place of an entered number, as dim 11 of 886 does in
        // QueriesFollowTheNumber.
        bool body, lengthDim, flareDim, positionDim, offsetDim, doubleWall, rotary, wrapped;
    };
    const Case cases[] = {
        {62, true, true, true, true, true, true, true, false},
        {63, true, true, true, true, false, false, true, false},
        {81, true, false, true, false, false, false, false, true},
        {98, true, true, true, true, false, false, false, false},
        {311, true, true, false, false, true, true, false, false},
        {379, true, true, false, false, false, true, false, true},
        {383, true, true, false, false, false, false, false, true},
        {384, true, true, false, false, false, false, false, true},
        {832, true, true, true, true, true, true, false, false},
        {886, false, false, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        EXPECT_EQ(CircSaddleOnStraight::ClassIdValue, made->ClassId());
        // release() gives the pattern up to the item; if made kept it too, it would be deleted
        // twice.
        BenchItem item(made.release());
        CircSaddleOnStraight* p = CsaOf(item);
        EXPECT_EQ(4, p->GetCategory());
        EXPECT_EQ(c.body, p->IncludesRun());
        EXPECT_EQ(c.lengthDim, p->IsDimUsed(1));
        EXPECT_EQ(c.flareDim, p->IsDimUsed(7));
        EXPECT_EQ(c.positionDim, p->IsDimInput(11));
        EXPECT_EQ(c.offsetDim, p->IsDimInput(12));
        EXPECT_EQ(c.doubleWall, p->CanDoubleWall());
        EXPECT_EQ(c.rotary, p->CanRotary());
        EXPECT_EQ(c.wrapped, p->DevelopsWrapped());
        EXPECT_EQ(c.number == 832, p->IsDimUsed(15));
        EXPECT_EQ(-1, p->CheckDims(0));
    }
}

// Over a table of sizes and options the parts are closed and cover the
// body less its holes and the saddle pieces, seams pair up, each saddle's
// foot edge fits the hole it cuts, the model is finite with its ends marked
// and the item streams back equal.
TEST(CircSaddleOnStraight, DevelopsAndBuildsOverATableOfDims)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CsaSetting> settings;
        // Saddle pieces plus body pieces: 62 makes 2 + 1 = 3 by default, option 7 at 2 splits the
        // body for 4, and 832 with two saddles makes 2 x 2 + 1 = 5.
        int32_t parts;
        // Set where the body is a single part behind the saddle pieces, since the comparison below
        // takes the last part for the whole body.
        bool footFitsHole;
    };
    const Case cases[] = {
        {"defaults", 62, {}, 3, true},
        {"small", 62, {{0, 60, false}, {1, 200, false}, {4, 30, false}, {5, 20, false}, {11, 50, false}},
         3, true},
        {"large", 62, {{0, 2500, false}, {1, 5000, false}, {4, 1200, false}, {5, 600, false},
                       {11, 1000, false}}, 3, true},
        {"small outlet on a wide body", 62, {{0, 2000, false}, {4, 50, false}, {8, 10, false}}, 3,
         true},
        {"outlet as wide as the body", 62, {{4, 300, false}, {8, 0, false}}, 3, true},
        {"steep flare", 62, {{7, 70, false}, {5, 50, false}, {11, 100, false}}, 3, true},
        {"no flare", 62, {{7, 0, false}, {8, 0, false}}, 3, true},
        {"one-sided", 62, {{11, 1, true}}, 3, true},
        {"offset", 62, {{12, 40, false}, {8, 10, false}}, 3, true},
        {"one saddle piece", 62, {{8, 1, true}}, 2, true},
        {"seams at the sides", 832, {{9, 1, true}}, 5, true},
        {"body in two", 62, {{7, 2, true}, {6, 1000001, true}}, 4, false},
        {"no body", 62, {{7, 0, true}}, 2, false},
        {"no saddle pieces", 62, {{8, 0, true}}, 1, false},
        {"tangential", 63, {}, 3, true},
        {"foot by sizes", 311, {{9, 100, false}, {10, 80, false}}, 3, true},
        // The hole runs from the body's seam edge round to the other side.
        {"foot to both mid-planes", 311, {{9, 150, false}, {10, 150, false}}, 3, true},
        {"two saddles", 832, {}, 5, true},
        {"centred", 98, {}, 3, true},
        {"alone", 886, {}, 2, false},
        {"wrapped", 81, {}, 1, false},
        {"wrapped with its marks", 81, {{10, 1, true}}, 1, false},
        {"wrapped tangential", 384, {}, 1, false},
        {"wrapped pair", 379, {}, 2, false},
        {"wrapped tangential pair", 383, {}, 2, false},
        {"wrapped, small outlet", 81, {{4, 60, false}, {5, 30, false}, {8, 10, false}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircSaddleOnStraight* p = CsaOf(item);
        ASSERT_NE(nullptr, p);
        p->SetUpConnectors();
        CsaApply(p, c.settings);
        ASSERT_EQ(-1, p->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = p->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*p, input)));
        // The loop makes no Develop call of its own; the parts read from here on are those present
        // once CheckDevelopment has run.
        ASSERT_NE(nullptr, p->parts);
        EXPECT_EQ(c.parts, p->parts->Count());
        CsaExpectSeamsPairUp(p->parts);
        if (c.footFitsHole) {
            // The saddle pieces first, the body after them with a hole each.
            Part* body = p->parts->At(p->parts->Count() - 1);
            std::vector<double> holes;
            for (int32_t i = 0; i < body->Count(); ++i)
                if (body->IslandAt(i)->cutSide == Island::Inner)
                    holes.push_back(ContourLength(*body->IslandAt(i)));
            // Without this, a body with no hole and saddles with no foot edge would agree at 0.
            ASSERT_FALSE(holes.empty());
            // Foot edges are of kind 1 and numbered 0 or lower. Both feet of 832 go into one sum,
            // which is set against the sum of both holes, to within 0.2 percent.
            double foot = 0;
            for (int32_t i = 0; i + 1 < p->parts->Count(); ++i)
                for (const PartEdge& edge : OuterEdges(*p->parts->At(i)))
                    if (edge.kind == 1 && edge.number <= 0)
                        foot += edge.length;
            double hole = 0;
            for (double h : holes)
                hole += h;
            EXPECT_NEAR(hole, foot, 2e-3 * hole);
        }
        // c is a reference into cases, so &c - cases is the row number; looping by value would
        // make the subtraction meaningless. Inserting a row renumbers the pictures after it.
        const std::string picture = "circ-saddle-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(p->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        modelInput.declaredEnds = p->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Develop and Build3D are called although the check has failed, so both have to cope with refused
// sizes without producing a non-finite number.
TEST(CircSaddleOnStraight, BadDimsAreReportedWithoutFaults)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CsaSetting> settings;
        // For the row with an offset of 120, the outlet's radius of 100 reaches out to 220, past
        // the body's radius of 150, and the answer is -2 rather than index 12.
        int32_t failing;
    };
    // Ordered comparisons with NaN are false, so a test such as value <= 0 lets it through; the
    // rows using it demand that it is refused all the same.
    const double nan = std::nan("");
    const Case cases[] = {
        {"no body diameter", 62, {{0, 0, false}}, 0},
        {"body diameter not a number", 62, {{0, nan, false}}, 0},
        {"body shorter than the unit", 62, {{1, 5, false}}, 1},
        {"negative extension", 62, {{3, -1, false}}, 3},
        {"flare along at a right angle", 62, {{7, 90, false}}, 7},
        {"flare round at a right angle", 62, {{8, 90, false}}, 8},
        {"no outlet", 62, {{4, 0, false}}, -2},
        {"no saddle length", 62, {{5, 0, false}}, -2},
        {"outlet wider than the body", 62, {{4, 400, false}}, -2},
        {"outlet off the body's side", 62, {{12, 120, false}}, -2},
        {"foot off the end", 62, {{11, 500, false}}, 11},
        {"foot before the start", 62, {{11, -20, false}}, 11},
        {"second saddle missing", 832, {{15, 0, false}}, -2},
        {"second foot off the end", 832, {{22, 200, false}}, 22},
        {"foot longer than the body", 311, {{6, 700, false}}, 6},
        {"flare of the pair not a number", 379, {{1, nan, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircSaddleOnStraight* p = CsaOf(item);
        p->SetUpConnectors();
        CsaApply(p, c.settings);
        EXPECT_EQ(c.failing, p->CheckDims(0));
        p->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(p->parts)));
        // Giving no model for refused sizes is acceptable; a model that is built must be finite.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

// The centre-line measure: body 300, outlet 200, length 250 from the axis
// (100 above the surface), flare 45, position 250 to the outlet axis puts
// the foot's near edge 50 from the start of the body.
TEST(CircSaddleOnStraight, CentreLineMeasure)
{
    BenchDatabase database;
    BenchItem item(62);
    CircSaddleOnStraight* p = CsaOf(item);
    // Selects the centre-line measure, and has to be set before Calculate turns dims 5 and 11 into
    // the saddle's own length and position.
    item.GetItem()->storedOption1 = 1;
    p->GetDimValue(5) = 250;
    p->GetDimValue(11) = 250;
    p->Calculate(0);
    CircSaddleElement* s = p->FirstSaddle();
    ASSERT_NE(nullptr, s);
    // Position: 250 less the outlet radius 100, less the flare's spread 100 x tan 45 = 100, leaves
    // 50. Length: 250 less the body radius 150 leaves 100.
    EXPECT_NEAR(50, s->position, 1e-9);
    EXPECT_NEAR(100, s->length, 1e-9);
    // Rewrites the stored dims themselves, from axis to surface values. The way back has to
    // restore them: 100 + 150 and 50 + 100 + 100 both give 250.
    p->ToAlternateDims();
    EXPECT_NEAR(100, p->GetDimValue(5), 1e-9);
    EXPECT_NEAR(50, p->GetDimValue(11), 1e-9);
    p->FromAlternateDims();
    EXPECT_NEAR(250, p->GetDimValue(5), 1e-9);
    EXPECT_NEAR(250, p->GetDimValue(11), 1e-9);
}

TEST(CircSaddleOnStraight, SeamsFollowTheirOptions)
{
    BenchDatabase database;
    struct Case
    {
        double sidePlaces, pieces;
        // With N = 40 the profile has 48 points, so side seams fall at 12 and 36 and the others at
        // 0 and 24. A second of -1 means one seam.
        int32_t first, second;   // in profile points of N + 8
    };
    BenchItem probe(832);
    const int32_t n = probe.GetPattern()->GetNSCForDiameter(200);
    const Case cases[] = {
        {1, 2, (n + 8) / 4, (3 * n + 24) / 4},
        {0, 2, 0, (n + 8) / 2},
        {1, 1, (n + 8) / 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sidePlaces) + " " + std::to_string(c.pieces));
        BenchItem item(832);
        CircSaddleOnStraight* p = CsaOf(item);
        p->GetOptionValue(9) = c.sidePlaces;
        p->GetOptionValue(8) = c.pieces;
        p->Develop();
        CircSaddleElement* s = p->FirstSaddle();
        ASSERT_NE(nullptr, s);
        // Asserted before the points are read, because At(1) exists only when the saddle is made
        // in two pieces.
        ASSERT_EQ(c.second < 0 ? 1 : 2, s->seamPoints.Count());
        EXPECT_EQ(c.first, s->seamPoints.At(0));
        if (c.second >= 0)
            EXPECT_EQ(c.second, s->seamPoints.At(1));
    }

    // The body seam: at 0 by default, through the middle of the first hole
    // by the first choice, opposite it by the second.
    for (double choice : {0.0, 1000000.0, 1000001.0}) {
        BenchItem item(62);
        CircSaddleOnStraight* p = CsaOf(item);
        // The offset turns the hole away from where a centred outlet puts it, so the seam has to
        // follow aroundAngle.
        p->GetDimValue(12) = 30;
        p->GetOptionValue(6) = choice;
        p->Calculate(0);
        ASSERT_NE(nullptr, p->bodyElement);
        const double middle = p->FirstSaddle()->aroundAngle;
        const double want = choice == 0 ? 0 : choice == 1000000 ? middle : middle + 180;
        // Only the wanted angle is normalised, as middle + 180 may leave the range; the stored
        // seam angle has to lie in it already.
        EXPECT_NEAR(NormaliseAngle(want), p->bodyElement->seamAngles.At(0), 1e-9);
    }
}

TEST(CircSaddleOnStraight, QueriesFollowTheNumber)
{
    BenchDatabase database;
    BenchItem alone(886), full(81), pair(832);
    CircSaddleOnStraight* a = CsaOf(alone);
    EXPECT_EQ(100, a->GetLength());
    EXPECT_EQ(100, a->GetCentreLineLength());
    EXPECT_EQ(0, a->GetFirstRunEnd());
    EXPECT_EQ(2, a->GetSecondRunEnd());
    double value = -1;
    EXPECT_EQ(12, a->GetLengthDim(&value));
    EXPECT_EQ(PatternDim::ChoiceBase, a->GetDimValue(11));
    // The foot covers the whole body: tan 45 x 2 x 100 + 200.
    CircSaddleOnStraight* f = CsaOf(full);
    // Calculate has to come first: 81 has no length dim to read, which is why GetLengthDim answers
    // -1 for it.
    f->Calculate(0);
    EXPECT_NEAR(400, f->bodyLength, 1e-9);
    EXPECT_EQ(-1, f->GetLengthDim(&value));
    CircSaddleOnStraight* p = CsaOf(pair);
    EXPECT_EQ(25, p->GetEndCode(3));
    EXPECT_EQ(14, p->GetEndCode(2));
    // The first argument picks the role: 0 puts 150 into dim 15, the second saddle's size, while 2
    // is turned down with the other arguments unchanged.
    EXPECT_TRUE(p->SetSizeByRole(0, 150, 1, 2));
    EXPECT_EQ(150, p->GetDimValue(15));
    EXPECT_FALSE(p->SetSizeByRole(2, 150, 1, 2));
}

// A saddle stored before its run-end options gains them when asked for its
// run, and keeps what it held.
TEST(CircSaddleOnStraight, OlderItemsGainTheirRunEnds)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(62, 0, known));
    ASSERT_TRUE(made);
    made->GetDimValue(4) = 150;
    // Options come off from the end, so the remaining ones keep their indices. The version is then
    // set to match the shortened list, before the item takes the pattern.
    while (made->GetOptionCount() > 12)
        made->RemoveOption(made->GetOptionCount() - 1, false);
    made->paramVersion = 7;
    BenchItem item(made.release());
    Pattern* p = item.GetPattern();
    // These queries trigger the update, so they have to stay ahead of the option count. The 150
    // differs from the default outlet of 200 and would expose a reset of the dims.
    EXPECT_EQ(0, p->GetFirstRunEnd());
    EXPECT_EQ(1, p->GetSecondRunEnd());
    EXPECT_EQ(CircSaddleOnStraight::OptionCount, p->GetOptionCount());
    EXPECT_EQ(150, p->GetDimValue(4));
    EXPECT_EQ(-1, p->CheckDims(0));
}
