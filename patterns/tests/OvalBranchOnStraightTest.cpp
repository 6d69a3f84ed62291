/*
 * Checks the OvalBranchOnStraight fitting from its pattern numbers through to flat parts and 3D
 * model. Most tests loop over a table: a BenchItem is made for a number, BsFitting sets up its
 * connectors, BsApply writes the row's settings, and CheckDims or Calculate runs before derived
 * values such as the branches are read. Development and model are then measured with the shared
 * bench checks. Separate tests cover the alternate way of stating branch dims, upgrading items
 * with fewer parameters, end shapes and the model's annotations.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/elements/OvalReducerElement.h"
#include "patterns/elements/StraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/Dimension3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovals/OvalBranchOnStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The flag chooses the table the index refers to: {4, 30, true} is option 4, while {4, 30, false}
// would be dim 4.
struct BsSetting
{
    int32_t index;
    double value;
    bool option;
};

// Settings are applied in order, so a later one for the same index wins. A dim refused by
// SetInputDimValue is still stored directly, which is how values such as NaN can reach the checks.
void BsApply(Pattern* p, const std::vector<BsSetting>& settings)
{
    for (const BsSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else if (!p->SetInputDimValue(s.index, s.value))
            p->GetDimValue(s.index) = s.value;   // as a file may hold it
    }
}

// Gives null for a pattern of another class. Connectors are set up here, before any setting is
// applied, so tests that look at ends or parameter counts get a prepared fitting.
OvalBranchOnStraight* BsFitting(BenchItem& item)
{
    OvalBranchOnStraight* f = dynamic_cast<OvalBranchOnStraight*>(item.GetPattern());
    if (f)
        f->SetUpConnectors();
    return f;
}

// The traced lengths of the holes of a part.
std::vector<double> BsHoleLengths(Part& part)
{
    // Only inner cuts count as holes; islands with another cut side are passed over, and a part
    // without holes gives an empty list.
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i)
        if (part.IslandAt(i)->cutSide == Island::Inner)
            out.push_back(ContourLength(*part.IslandAt(i)));
    return out;
}

// A branch piece's edge on the body: its edge of no connector.
double BsRootEdge(Part& part)
{
    // Nothing is added for a part whose edges all have connectors, so the result is then exactly 0
    // and callers can compare it without a tolerance.
    double total = 0;
    for (const PartEdge& edge : OuterEdges(part))
        if (edge.kind == 1 && edge.number <= 0)
            total += edge.length;
    return total;
}

} // namespace

TEST(OvalBranchOnStraight, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, category, ends;
        bool roundBody, roundBranch1, secondBranch, body, reducer, freeOffsets;
    };
    // The flags describe the variant before any setting is changed. Number 889, for example, has
    // five ends: two branches and a reducer are present together.
    const Case cases[] = {
        {114, 8, 3, false, false, false, true, false, true},
        {355, 4, 3, true, false, false, true, false, false},
        {356, 8, 3, false, true, false, true, false, false},
        {357, 8, 4, false, true, true, true, false, false},
        {358, 8, 4, false, false, true, true, false, false},
        {359, 8, 4, false, true, true, true, false, false},
        {580, 4, 3, true, false, false, false, false, false},
        {831, 12, 4, false, false, true, true, false, true},
        {889, 12, 5, false, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(OvalBranchOnStraight::ClassIdValue, f->ClassId());
        EXPECT_EQ(c.category, f->GetCategory());
        EXPECT_EQ(c.category, f->GetCategory2());
        EXPECT_EQ(32, f->GetDimCount());
        EXPECT_EQ(14, f->GetOptionCount());
        EXPECT_EQ(17, f->paramVersion);
        EXPECT_EQ(c.ends, f->endCodes.Count());
        // Roundness shows as an unused dim: a round body needs no dim 1 and a round first branch
        // no dim 6, hence the negation.
        EXPECT_EQ(c.roundBody, !f->IsDimUsed(1));
        EXPECT_EQ(c.roundBranch1, !f->IsDimUsed(6));
        EXPECT_EQ(c.secondBranch, f->IsDimUsed(13));
        EXPECT_EQ(c.body, f->IncludesBody());
        EXPECT_EQ(c.reducer, f->IsDimUsed(21));
        EXPECT_EQ(c.freeOffsets, f->IsDimInput(10));
        EXPECT_EQ(c.number == 580, f->IsDimUsed(26));
        // With a body the run goes on to end 1; without one it turns into the branch at end 2.
        EXPECT_EQ(c.body ? 1 : 2, f->GetSecondRunEnd());
        EXPECT_EQ(7, f->GetEndCode(2));
        EXPECT_EQ(15, f->GetEndCode(3));
        EXPECT_EQ(-1, f->CheckDims(0));
        // The reducer and branch state are read after CheckDims, so they reflect the dims the
        // variant starts with.
        EXPECT_EQ(c.reducer, f->reducer != nullptr);
        EXPECT_TRUE(f->branches[0].made);
        EXPECT_EQ(c.secondBranch, f->branches[1].made);
    }
    // 580: a branch at 90 degrees, twice the unit scale from the start.
    BenchItem handle(580);
    OvalBranchOnStraight* f = BsFitting(handle);
    ASSERT_NE(nullptr, f);
    // The branch's angle and length are derived values, so Calculate has to run before they are
    // read.
    f->Calculate(0);
    EXPECT_EQ(90, f->branches[0].angle);
    EXPECT_EQ(50, f->branches[0].length);
    // 114 without its body continues into the branch.
    BenchItem open(114);
    open.GetPattern()->GetOptionValue(0) = 0;
    EXPECT_FALSE(static_cast<OvalBranchOnStraight*>(open.GetPattern())->IncludesBody());
    EXPECT_EQ(2, open.GetPattern()->GetSecondRunEnd());
}

// Over a table of sizes and options the body and reducer pieces cover their
// surfaces, the development repeats, the model is finite with an end marker
// for each end, and the item streams back equal.
TEST(OvalBranchOnStraight, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<BsSetting> settings;
    };
    // Option values here select piece layouts and seam places, and one row may combine several.
    // Each row must still pass CheckDims, so combinations that are refused belong in the bad dims
    // table instead.
    const Case cases[] = {
        {"defaults", 831, {}},
        {"round body", 355, {}},
        {"round branches", 359, {}},
        {"small", 831, {{0, 60, false}, {1, 30, false}, {2, 100, false}, {5, 20, false},
                        {6, 10, false}, {13, 20, false}, {14, 10, false},
                        {9, 1000000, false}, {17, 1000000, false}}},
        {"large", 831, {{0, 3000, false}, {1, 1500, false}, {2, 4000, false}}},
        {"steep and shallow branches", 831, {{8, 89, false}, {16, 30, false}}},
        {"branches off the centre line", 831, {{10, 40, false}, {18, -40, false},
                                               {11, 45, false}}},
        {"two body pieces", 358, {{0, 2, true}}},
        {"four body pieces on the minor flat", 358, {{0, 3, true}, {4, 1000004, true}}},
        {"seam at an angle", 358, {{4, 30, true}}},
        {"seam opposite the first branch", 358, {{4, 1000001, true}}},
        {"reducer", 889, {}},
        {"reducer flush, in two", 889, {{24, 1000000, false}, {25, 1000001, false},
                                        {8, 1, true}}},
        {"reducer not developed", 889, {{8, 3, true}}},
        {"no body", 114, {{0, 0, true}}},
        {"intersection development", 831, {{12, 1, true}, {13, 5, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        BsApply(f, c.settings);
        ASSERT_EQ(-1, f->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = f->SurfaceArea();
        // With no surface to develop there is nothing for CheckDevelopment to compare, so the
        // other path only requires that Develop leaves no parts behind.
        if (input.surfaceArea > 0) {
            EXPECT_EQ("", FaultText(CheckDevelopment(*f, input)));
            const std::string picture =
                "oval-branch-on-straight-" + std::to_string(&c - cases) + ".png";
            EXPECT_TRUE(WritePartsPicture(f->parts, picture.c_str()));
        } else {
            f->Develop();
            EXPECT_EQ(0, f->GetPartCount());
        }
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput check;
        // The fitting's own end count is what the markers in the model are matched with, so a
        // variant with more ends needs no entry in the table.
        check.declaredEnds = f->endCodes.Count();
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(OvalBranchOnStraight, BranchPlacesAndTheAlternateConvention)
{
    BenchDatabase database;
    BenchItem item(831);
    OvalBranchOnStraight* f = BsFitting(item);
    ASSERT_NE(nullptr, f);
    // Centred: the branch's foot print (w / sin a) in the middle of the body.
    f->GetDimValue(9) = PatternDim::ChoiceBase;
    f->Calculate(0);
    // The default branch leans at 45 degrees, so its width of 300 covers 300 / 0.7071 = 424.26
    // along the body.
    const double s45 = std::sin(45 * 3.14159265358979323846 / 180);
    // On a body 1000 long the foot print leaves 575.74 free, half of it before the branch, so
    // centrePos is about 287.87. It marks where the foot print starts.
    EXPECT_NEAR((1000 - 300 / s45) / 2, f->branches[0].centrePos, 1e-9);
    f->GetDimValue(9) = 288;
    f->Calculate(0);
    // An explicit position is taken over unchanged, unlike the centring choice before it.
    EXPECT_EQ(288, f->branches[0].centrePos);
    // A branch of no width is no branch; the other stays.
    f->GetDimValue(13) = 0;
    f->Calculate(0);
    EXPECT_TRUE(f->branches[0].made);
    EXPECT_FALSE(f->branches[1].made);
    // Puts the second branch back so that the conversions below run on a complete fitting.
    f->GetDimValue(13) = 300;

    // Into the alternate convention and back gives the dims as they were,
    // at 90 degrees by the half widths only.
    struct Case { double angle; double lengthShift; };
    // The shift at 45 degrees is 150 / tan 45 + 200 / sin 45 = 150 + 282.84 = 432.84. At 90
    // degrees the tangent term vanishes and 200 / 1 = 200 remains.
    const Case cases[] = {{45, 300 / 2 / std::tan(45 * 3.14159265358979323846 / 180) +
                                   400 / 2 / s45},
                          {90, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The conversions rewrite dims in place, so angle, length and position are set afresh for
        // each row.
        f->GetDimValue(8) = c.angle;
        f->GetDimValue(7) = 200;
        f->GetDimValue(9) = 288;
        f->FromAlternateDims();
        // FromAlternateDims adds the shift to the stored length: at 45 degrees 200 becomes about
        // 632.84.
        EXPECT_NEAR(200 + c.lengthShift, f->GetDimValue(7), 1e-6);
        // With the flag set, Calculate must take the shift off again and arrive at the plain
        // length of 200 and position 288, although the stored dims now hold other numbers.
        f->alternateDims = true;
        f->Calculate(0);
        EXPECT_NEAR(200, f->branches[0].length, 1e-6);
        EXPECT_NEAR(288, f->branches[0].centrePos, 1e-6);
        // The flag is cleared by hand before converting back; the test sets flag and dims
        // separately, so the two have to be kept in step.
        f->alternateDims = false;
        f->ToAlternateDims();
        EXPECT_NEAR(200, f->GetDimValue(7), 1e-9);
        EXPECT_NEAR(288, f->GetDimValue(9), 1e-9);
    }
    // A centred branch keeps its choice through the conversion.
    f->GetDimValue(9) = PatternDim::ChoiceBase;
    f->FromAlternateDims();
    // The choice value stands for a rule and not for a length. Shifting it like a position would
    // turn it into a meaningless number, so it has to come back exactly equal.
    EXPECT_EQ(PatternDim::ChoiceBase, f->GetDimValue(9));
}

TEST(OvalBranchOnStraight, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<BsSetting> settings;
        int32_t failing;
    };
    const double nan = std::nan("");
    // The last number is the dim CheckDims must name, or -1 for accepted. A foot that is too long
    // is reported on the branch's width, even if the angle caused it: 300 / sin 10 is about 1728
    // on a body of 1000, giving 13 and not 16. A position of 900 plus a foot of 424 also passes
    // the end, and there the position, dim 9, is named. A seam position that is no number and a
    // second branch of no width are both accepted.
    const Case cases[] = {
        {"body below the unit scale", 831, {{0, 24, false}}, 0},
        {"body depth not a number", 831, {{1, nan, false}}, 1},
        {"body deeper than wide", 831, {{0, 300, false}, {1, 400, false}}, 0},
        {"body too short", 831, {{2, 10, false}}, 2},
        {"negative end length", 831, {{3, -1, false}}, 3},
        {"branch deeper than the body", 831, {{6, 350, false}}, 6},
        {"round branch wider than the body", 356, {{5, 350, false}}, 5},
        {"second branch deeper than the body", 358, {{14, 310, false}}, 14},
        {"branch along the body", 831, {{8, 0, false}}, 8},
        {"branch length not a number", 831, {{7, nan, false}}, 7},
        {"branch position not a number", 831, {{17, nan, false}}, 17},
        {"seam position not a number", 831, {{4, nan, true}}, -1},
        {"reducer of no width", 889, {{21, 0, false}}, 21},
        {"branch offset past the body's side", 831, {{10, 250, false}}, 10},
        {"second branch offset past the side", 831, {{18, -260, false}}, 18},
        {"no second branch", 831, {{13, 0, false}}, -1},
        {"branch past the body's end", 831, {{9, 900, false}}, 9},
        {"branch before the body's start", 831, {{17, -50, false}}, 17},
        {"branch foot longer than the body", 831, {{16, 10, false}}, 13},
        {"centred branch foot longer than the body", 831, {{5, 900, false}, {6, 100, false},
                                                           {9, 1000000, false}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        BsApply(f, c.settings);
        EXPECT_EQ(c.failing, f->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(f->parts)));
        // No model at all is an acceptable outcome for bad dims, so a null result is skipped here
        // and not asserted on.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(OvalBranchOnStraight, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    for (int32_t number : {831, 889}) {
        SCOPED_TRACE(number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(number, 0, known));
        ASSERT_TRUE(made);
        // These two asserts fix the starting point: a freshly created pattern has the short
        // parameter lists, and the longer ones counted below appear only once it is in the item
        // and its connectors are set up.
        ASSERT_EQ(21, made->GetDimCount());
        ASSERT_EQ(5, made->GetOptionCount());
        // A value changed before the upgrade shows whether existing dims survive when the lists
        // grow from 21 to 32.
        made->GetDimValue(2) = 1200;
        // release() makes the unique_ptr give up the pattern as the raw pointer goes to the item,
        // so it is not deleted a second time when made leaves scope.
        BenchItem item(made.release());
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(32, f->GetDimCount());
        EXPECT_EQ(14, f->GetOptionCount());
        EXPECT_EQ(1200, f->GetDimValue(2));
        // The dims of the first and second branch must also end up in groups 1 and 2, not merely
        // exist.
        EXPECT_EQ(1, f->GetDim(5)->group);
        EXPECT_EQ(2, f->GetDim(13)->group);
        EXPECT_EQ(-1, f->CheckDims(0));
        EXPECT_TRUE(item.Develop());
        EXPECT_EQ("", item.RoundTrip());
    }
}

// On a free number an end of equal width and depth is round, else flat oval;
// a round branch end stays round.
TEST(OvalBranchOnStraight, EqualSizesMakeRoundEnds)
{
    BenchDatabase database;
    struct Case { int32_t number; double width, depth; int32_t end, shape; };
    // Shape 2 is round and 3 flat oval. Ends 0 and 1 belong to the body, so 400 by 400 gives 2 and
    // 400 by 300 gives 3; end 2 is the first branch, whose shape follows the number and not the
    // body's sizes.
    const Case cases[] = {
        {831, 400, 400, 0, 2}, {831, 400, 300, 0, 3}, {831, 400, 300, 1, 3},
        {357, 400, 300, 2, 2},   // branch 1 round
        {358, 400, 300, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.end));
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        f->SetInputDimValue(0, c.width);
        f->SetInputDimValue(1, c.depth);
        // The shapes are read from the connectors after Calculate has worked with the new sizes.
        f->Calculate(0);
        ConnDef* connector = f->GetItemConnector(c.end, 0);
        ASSERT_NE(nullptr, connector);
        EXPECT_EQ(c.shape, connector->GetEndShape());
    }
}

// Over a table of dims the branch pieces come first, then the body with a
// hole for each branch, and the root edge of each branch is as long as the
// hole it cuts.
TEST(OvalBranchOnStraight, BranchRootEdgesFitTheirHoles)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<BsSetting> settings;
    };
    // A body deeper than wide is refused as dim 0 in the bad dims table; the row here with the
    // same 300 by 400 sets option 12 as well and must pass. The branch depths are lowered to 150
    // in that row too.
    const Case cases[] = {
        {"defaults", 831, {}},
        {"round body", 355, {}},
        {"round body, seam through the branch", 355, {{4, 90, true}}},
        {"round branches on an oval body", 359, {}},
        {"upright", 831, {{8, 90, false}, {16, 90, false}}},
        {"steep and shallow", 831, {{8, 80, false}, {16, 30, false}}},
        {"offset on the flat", 831, {{10, 40, false}, {18, -40, false}}},
        {"on the round ends", 831, {{11, 0, false}, {19, 180, false}, {6, 150, false},
                                    {14, 150, false}}},
        {"branch nearly as deep as the body", 358, {{6, 299, false}}},
        {"small", 831, {{0, 60, false}, {1, 30, false}, {2, 100, false}, {5, 20, false},
                        {6, 10, false}, {13, 20, false}, {14, 10, false},
                        {9, 1000000, false}, {17, 1000000, false}}},
        {"large", 831, {{0, 3000, false}, {1, 1500, false}, {2, 4000, false}}},
        {"branches in two", 831, {{1, 2, true}}},
        {"branches in four", 831, {{1, 3, true}}},
        {"extreme ratios", 831, {{0, 3000, false}, {1, 100, false}, {5, 80, false},
                                 {6, 60, false}, {13, 600, false}, {14, 90, false},
                                 {17, 1000000, false}}},
        {"branch deeper than wide", 831, {{5, 100, false}, {6, 250, false}}},
        {"body deeper than wide, intersection", 831, {{0, 300, false}, {1, 400, false},
                                                      {12, 1, true}, {6, 150, false},
                                                      {14, 150, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        BsApply(f, c.settings);
        ASSERT_EQ(-1, f->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = f->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*f, input)));
        ASSERT_NE(nullptr, f->parts);
        const int32_t branches = f->branches[1].made ? 2 : 1;
        // Taken from the fitting and not from the row, so the index arithmetic below uses the
        // count the fitting really works with.
        const int32_t perBranch = f->branchPieces;
        // At least one part must follow the branch pieces, otherwise the body would be absent and
        // there would be no holes to compare.
        ASSERT_GT(f->parts->Count(), branches * perBranch);
        std::vector<double> holes;
        // Branch pieces fill the front of the list, grouped by branch. With two branches in two
        // pieces, parts 0 and 1 are the first branch, 2 and 3 the second, and the body starts at
        // 4. A root edge found from there on means the order is broken.
        for (int32_t i = branches * perBranch; i < f->parts->Count(); ++i) {
            EXPECT_EQ(0, BsRootEdge(*f->parts->At(i))) << "body part " << i;
            for (double h : BsHoleLengths(*f->parts->At(i)))
                holes.push_back(h);
        }
        // More holes than branches are allowed, since the comparison below looks only for the
        // closest length.
        ASSERT_GE(holes.size(), size_t(branches));
        for (int32_t b = 0; b < branches; ++b) {
            double root = 0;
            // A branch in several pieces has its root edge divided among them, so only the sum can
            // equal the whole hole.
            for (int32_t k = 0; k < perBranch; ++k)
                root += BsRootEdge(*f->parts->At(b * perBranch + k));
            // A zero root would make the tolerance below zero as well, so this message tells a
            // missing root edge apart from one of the wrong length.
            EXPECT_GT(root, 0) << "branch " << b;
            double best = 1e300;
            for (double h : holes)
                best = std::min(best, std::fabs(h - root));
            // The limit is a share of the root: for a root of 1000 the nearest hole must differ by
            // less than 2.
            EXPECT_LT(best, 2e-3 * root) << "branch " << b;
        }
        const std::string picture =
            "oval-branch-roots-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(f->parts, picture.c_str()));
    }
}

// The pieces options: no body leaves the branches and cuts no hole; no
// branch pieces still cuts the holes; the handle develops nothing and is
// only its branch in the model; a count read from a file is bounded.
TEST(OvalBranchOnStraight, PiecesOptionsChooseWhatIsDeveloped)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<BsSetting> settings;
        int32_t parts, holes;
    };
    // Parts are branches times pieces plus the body's. A branch count of 99 is held to four
    // pieces, giving 2 * 4 + 1 = 9 parts, while one that is no number counts as none and leaves
    // the single body part. Both still cut two holes.
    const Case cases[] = {
        {"no body pieces", 831, {{0, 0, true}}, 2, 0},
        {"no branch pieces", 831, {{1, 0, true}}, 1, 2},
        {"reducer not developed", 889, {{8, 3, true}}, 3, 2},
        {"handle", 580, {}, 0, 0},
        {"branch pieces from a file beyond their range", 831, {{1, 99, true}}, 9, 2},
        {"branch pieces from a file not a number", 831, {{1, std::nan(""), true}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        BsApply(f, c.settings);
        ASSERT_EQ(-1, f->CheckDims(0));
        // Develop is called directly, without CheckDevelopment, because some rows leave out
        // surfaces or develop nothing at all.
        f->Develop();
        EXPECT_EQ(c.parts, f->GetPartCount());
        int32_t holes = 0;
        // The list may be null when nothing is developed, as the handle row allows, and the hole
        // count then stays 0.
        for (int32_t i = 0; f->parts && i < f->parts->Count(); ++i)
            holes += int32_t(BsHoleLengths(*f->parts->At(i)).size());
        EXPECT_EQ(c.holes, holes);
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        // The model must have surface in every row, including those that develop few parts or
        // none: the pieces options must not empty it.
        EXPECT_GT(ModelSurfaceArea(*model), 0);
    }
}

// The model's annotations measure the dims they name: the body, the first
// branch and, with a reducer, its far end.
TEST(OvalBranchOnStraight, ModelDimensionsMeasureTheirDims)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        std::vector<int32_t> dims;
    };
    // Only the listed dims are required to have an annotation; others may be present without being
    // looked at.
    const Case cases[] = {
        {831, {0, 1, 2, 3, 5, 6, 7, 9, 10, 12}},
        {889, {0, 1, 2, 5, 6, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = BsFitting(item);
        ASSERT_NE(nullptr, f);
        // Gives the branch offset a definite length, so its annotation has something other than
        // zero to measure.
        f->GetDimValue(10) = 30;
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        // The -1 stands for a dim without an annotation. It can't pass by chance: for an expected
        // 400 the difference is 401, far above the tolerance.
        std::vector<double> measured(32, -1);
        for (int32_t i = 0; i < model->Primitives().Count(); ++i)
            if (auto* d = dynamic_cast<Dimension3D*>(model->Primitives().At(i)))
                if (d->GetDimIndex() >= 0 && d->GetDimIndex() < 32)
                    measured[d->GetDimIndex()] = d->GetMeasuredValue();
        for (int32_t i : c.dims) {
            SCOPED_TRACE(i);
            double expected = f->GetDimValue(i);
            // For these dims the comparison uses the length the fitting has worked out, not the
            // stored dim, because the model is drawn from the worked-out value.
            if (i == 23)
                expected = f->rL;
            if (i == 3 || i == 12)
                expected = i == 3 ? f->endLen1 : f->branches[0].endLength;
            // Adding 1 keeps the tolerance usable for a length of zero, where it is 1e-6; at 1000
            // it is about 0.001.
            EXPECT_NEAR(expected, measured[i], 1e-6 * (1 + expected));
        }
    }
}
