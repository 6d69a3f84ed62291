/*
 * Checks the straight rectangular duct pattern in its numbered forms: development, 3D model and
 * streaming, refusal of bad dims, choice of construction, outlets, coil-line decisions and the
 * upgrade of stored objects. Tests write dims and options straight into the pattern, and
 * Calculate, Check or Develop then derives the construction and the flags the queries read. The
 * coil-line settings are static and shared by all straights, so tests that change them keep a copy
 * and put it back. RsSurface works out the expected sheet area from the built elements, to hold
 * against the developed parts.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "database/SeamInfo.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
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

// This cast is not checked at run time, so use it only for numbers that make a RectStraight or a
// class derived from it.
RectStraight* RsOf(BenchItem& item)
{
    return static_cast<RectStraight*>(item.GetPattern());
}

// The flag tells options from dims: {0, 3, true} sets option 0 to 3, {0, 3, false} sets the first
// dim to 3.
struct RsSetting
{
    int32_t index;
    double value;
    bool option;
};

// Both kinds are written through references, so nothing is derived or refused until the caller
// asks for a check or calculation.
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
    // Calculate comes first because the elements are built from what it derives. Both calls change
    // the straight, so this function leaves it with fresh elements and holes.
    straight.Calculate(0);
    straight.BuildElements(0);
    double area = 0;
    for (RectStraightElement* e : {straight.element, straight.innerElement})
        if (e) {
            // The allowance at either end shortens the body whatever its sign, hence the absolute
            // values: a length of 1000 with allowances of 30 and -30 leaves a run of 940.
            const double run = e->length - std::fabs(e->GetConnectorAllowance(e->endA, 0)) -
                               std::fabs(e->GetConnectorAllowance(e->endB, 0));
            area += 2 * (e->width + e->depth) * run;
        }
    double holes = 0;
    for (int32_t i = 0; i < straight.holes.Count(); ++i) {
        const HoleOnFlat* h = straight.holes.At(i);
        // The corner radius is capped at half the shorter side. A 100 by 100 hole with radius 200
        // then uses 50, and 10000 - (4 - pi) * 2500 gives 7854, the area of the circle it really
        // is.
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
    // Each number first runs as it is made, with the part count left open, and the special cases
    // follow.
    std::vector<Case> cases;
    for (int32_t n : kRsNumbers)
        cases.push_back({"default", n, {}, -1});
    // Option 0 picks the construction, and its values 0, 1, 2, 3, 4 and 6 give 1, 2, 2, 4, 4 and 2
    // parts. The inner duct case expects two parts, one for each duct.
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
        // The index from CheckDims is printed on failure, because Check alone does not tell which
        // dim was refused.
        ASSERT_TRUE(item.Check()) << straight->CheckDims(1);
        DevelopmentCheckInput input;
        // Taken before the development is checked, since RsSurface calculates and builds the
        // elements anew.
        input.surfaceArea = RsSurface(*straight);
        // The sides are flat, so there is hardly any facet error to allow.
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*straight, input)));
        // Sorted seam lengths stand in for matching pieces: equal partners end up side by side,
        // and an odd count means that one is missing.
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
        // Case names contain spaces, so "one wrap" ends up in rect_straight_1_one_wrap.png.
        std::replace(file.begin(), file.end(), ' ', '_');
        EXPECT_TRUE(WritePartsPicture(straight->parts, file.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        // The model must carry as many end markers as the straight has end codes.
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

// Bad dims are refused by the index of the first bad one, or by a refusal
// of the geometry, never by a crash or a development of non-numbers.
TEST(RectStraight, BadDimsAreRefused)
{
    BenchDatabase database;
    const double nan = std::nan("");
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<RsSetting> settings;
        // The index of the first bad dim, or a negative code when no single dim is to blame: -2
        // for a size or geometry that cannot be made and -6 for overlapping openings.
        int32_t expected;
    };
    // The gap of the inner duct counts on both sides, so a gap of 300 takes 600 off its width and
    // its depth. The not-a-number case needs its own row because an ordered comparison with NaN is
    // false.
    const Case cases[] = {
        {"zero width", 1, {{0, 0, false}}, 0},
        {"negative depth", 1, {{1, -400, false}}, 1},
        {"width not a number", 1, {{0, nan, false}}, 0},
        {"huge width", 1, {{0, 1e12, false}}, 0},
        {"zero length", 1, {{2, 0, false}}, 2},
        {"length below the unit", 35, {{2, 4, false}}, 2},
        {"automatic length without a coil length", 1, {{2, 1000000, false}}, 2},
        {"inner duct swallowed by its gap", 412, {{15, 300, true}}, -2},
        {"inner duct of no length", 412, {{19, 0, false}}, 19},
        {"nothing fits the width limit", 1, {{11, 500, true}, {0, 0, true}}, -2},
        {"opening off the side", 340, {{4, 50, false}}, -2},
        {"openings overlapping", 340, {{2, 1, true}}, -6},
        {"four-end grown to nothing", 972, {{23, -250, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        RectStraight* straight = RsOf(item);
        RsApply(*straight, c.settings);
        EXPECT_EQ(c.expected, straight->CheckDims(1));
        EXPECT_FALSE(item.Check());
        // Overlapping openings also leave a message id behind for the user.
        if (c.expected == -6) {
            EXPECT_EQ(9528, straight->checkMessageId);
        }
        // Developing and building what was refused stays finite.
        straight->Develop();
        // A refusal may leave no parts at all, which is fine. Parts that do exist are checked
        // without an expected area, since refused sizes have none to compare with.
        if (straight->parts && straight->parts->Count() > 0) {
            EXPECT_EQ("", FaultText(CheckParts(straight->parts, DevelopmentCheckInput())));
        }
        Pattern3D* model = item.Build3D();
        // No model is accepted here; a model with non-finite points is not.
        if (model) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

// The blanks of each construction and the choice among them by the width
// limit, on seam allowances of 10 and 20.
TEST(RectStraight, ConstructionFollowsTheWidthLimit)
{
    BenchDatabase database;
    SeamInfo* lock =
        static_cast<SeamInfo*>(database.Database().seams.GetEntry(database.lockSeam, true));
    ASSERT_NE(nullptr, lock);
    // Two different allowances show which edge each blank width counts; equal ones would hide a
    // mix-up.
    lock->allowance1 = 10;
    lock->allowance2 = 20;
    BenchItem item(1);
    item.GetItem()->RebuildEnds();
    ASSERT_GT(item.GetItem()->seams.Count(), 0);
    // The item's first seam has to use the changed entry, or the allowances above would not reach
    // the blanks. The two ASSERTs below confirm that they do.
    item.GetItem()->seams.At(0)->seam = database.lockSeam;
    RectStraight* straight = RsOf(item);
    straight->GetDimValue(0) = 400;
    straight->GetDimValue(1) = 200;
    straight->Calculate(0);
    ASSERT_EQ(10, straight->GetSeamAllowanceBySide(1, 0));
    ASSERT_EQ(20, straight->GetSeamAllowanceBySide(1, 1));
    // For 400 by 200 the wrap is 1200 + 30 = 1230 and an L is 600 + 30 = 630. The U is 400 + 2 *
    // 200 plus 20 at both edges, 840. Flats are 400 + 40 or 400 + 30, and the L by form is 600 +
    // 40. Construction 5 has no blank of its own.
    const double blanks[7] = {1230, 630, 840, 440, 430, 0, 640};
    for (int32_t c = 0; c < 7; ++c)
        EXPECT_EQ(blanks[c], straight->GetBlankWidth(c)) << c;

    struct Case
    {
        double option0, limit, ignore;
        int32_t construction;
    };
    // Option 0 at 5 leaves the choice open. A limit of 700 rules out the wrap (1230) but takes the
    // Ls (630); 500 leaves the plain flats (430); 400 fits nothing and gives -1. A fixed choice is
    // not replaced: the U needs 840, so it fails at 800 and passes at 900. The value 1000000 acts
    // as no limit.
    const Case cases[] = {
        {5, 700, 0, 1},  {5, 500, 0, 4},   {5, 400, 0, -1},
        {5, 2000, 0, 0}, {2, 800, 0, -1},  {2, 900, 0, 2},  {5, 1000000, 0, 0},
        {3, 1000000, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option0) + " in " + std::to_string(c.limit));
        straight->GetOptionValue(0) = c.option0;
        straight->GetOptionValue(11) = c.limit;
        straight->GetOptionValue(12) = c.ignore;
        // The construction is chosen in Calculate, so it has to run after each change of the
        // options.
        straight->Calculate(0);
        EXPECT_EQ(c.construction, straight->construction);
        // Mind the two meanings of -1: as a construction it says that none fits, as the result of
        // CheckDims it says that all is well. No construction is reported as -2.
        EXPECT_EQ(c.construction == -1 ? -2 : -1, straight->CheckDims(1));
    }
}

// What each number declares and the queries that follow from it.
TEST(RectStraight, NumbersSetUpTheirParameters)
{
    BenchDatabase database;
    {
        BenchItem item(1);
        RectStraight* s = RsOf(item);
        EXPECT_EQ(31, s->paramVersion);
        EXPECT_EQ(22, s->GetDimCount());
        EXPECT_EQ(30, s->GetOptionCount());
        // Number 1 uses only its first three dims; the others exist, but read as unused and zero.
        for (int32_t i = 3; i <= 21; ++i) {
            EXPECT_FALSE(s->IsDimUsed(i)) << i;
            EXPECT_EQ(0, s->GetDimNumber(i)) << i;
        }
        // GetOptionChoices writes the ids into this array and returns their count, so the array
        // must have room for the longest list asked for. The id checked below comes from the
        // second call, for option 17.
        int32_t ids[16];
        EXPECT_EQ(7, s->GetOptionChoices(0, ids));
        EXPECT_EQ(2, s->GetOptionChoices(17, ids));
        EXPECT_EQ(66, ids[0]);
        EXPECT_EQ(1508, s->GetOption(17)->captionTextId);
        EXPECT_EQ(Pattern::CategoryRectangular, s->GetCategory());
    }
    {
        BenchItem item(340);
        RectStraight* s = RsOf(item);
        for (int32_t i = 3; i <= 17; ++i)
            EXPECT_TRUE(s->IsDimUsed(i)) << i;
        VokText caption;
        EXPECT_FALSE(s->GetCaption(caption));
        EXPECT_TRUE(s->CanHaveSupport());
    }
    {
        BenchItem item(412);
        RectStraight* s = RsOf(item);
        s->GetDimValue(18) = 800;
        s->GetDimValue(19) = 300;
        s->GetOptionValue(15) = 25;
        // The total length and the inner sizes of number 412 are results: 800 + 300 = 1100 for the
        // length, and the outer sizes less twice the gap of 25 for the inner ones.
        s->Calculate(0);
        EXPECT_EQ(1100, s->GetDimValue(2));
        EXPECT_EQ(s->GetDimValue(1) - 50, s->GetDimValue(20));
        EXPECT_EQ(s->GetDimValue(0) - 50, s->GetDimValue(21));
        EXPECT_EQ(2, s->GetMeasuredPartCount());
        EXPECT_EQ(2226, s->GetDim(0)->captionTextId);
    }
    // Counting as straight duct, the item kind and the area class.
    struct Kind
    {
        // The flag goes into the first end group count. Number 866 turns from fitting to straight
        // duct with it, while 35 is straight duct without it and 36 is not even with it.
        int32_t number, flag, kind;
        bool straight;
    };
    const Kind kinds[] = {{35, 0, 2, true}, {36, 1, 8, false}, {1, 0, 1, false},
                          {866, 1, 2, true}, {866, 0, 1, false}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.number);
        BenchItem item(k.number);
        RectStraight* s = RsOf(item);
        // Written directly and not followed by Calculate, which decides this for 866 in the
        // coil-line test. Clearing the override makes the kind come from the flag.
        s->endGroupCounts.At(0) = k.flag;
        s->itemKindOverride = 0;
        EXPECT_EQ(k.straight, s->IsStraightDuct());
        EXPECT_EQ(k.kind, s->GetItemKind());
    }
    // The duct-board straight.
    int32_t known = 0;
    // The factory hands over a new pattern that the caller owns.
    std::unique_ptr<Pattern> kd(CreatePatternByNumber(948, 0, known));
    ASSERT_TRUE(kd);
    EXPECT_EQ(1399u, kd->ClassId());
    EXPECT_TRUE(kd->IsKD());
    // 4098 is 4096 + 2, so the second category is one of the bits of the first.
    EXPECT_EQ(4098, kd->GetCategory());
    EXPECT_EQ(4096, kd->GetCategory2());
    for (int32_t n : kRsNumbers) {
        std::unique_ptr<Pattern> made(CreatePatternByNumber(n, 0, known));
        ASSERT_TRUE(made) << n;
        // Number 948 alone is made by another class.
        EXPECT_EQ(n == 948 ? 1399u : 1223u, made->ClassId()) << n;
    }
}

TEST(RectStraight, AreasAndSizes)
{
    BenchDatabase database;
    BenchItem item(1);
    RectStraight* s = RsOf(item);
    s->GetDimValue(0) = 400;
    s->GetDimValue(1) = 200;
    s->GetDimValue(2) = 300;
    // A length of 300 is counted as 400 and the area raised by half: 1200 * 400 * 1.5 = 720000. At
    // 1000 both corrections are gone and the plain 1200000 remains.
    EXPECT_DOUBLE_EQ((400 + 200) * 2 * 400 * 1.5, s->GetArea2());
    s->GetDimValue(2) = 1000;
    EXPECT_DOUBLE_EQ((400 + 200) * 2 * 1000, s->GetArea2());
    EXPECT_EQ(200, s->GetSize(1));
    EXPECT_EQ(400, s->GetSize(2));
    EXPECT_EQ(1000, s->GetSize(9));
    EXPECT_DOUBLE_EQ(2 * 600 * 1000, s->GetMeasuredArea(0));
    // Part 1 measures 0 because this number has no inner duct.
    EXPECT_EQ(0, s->GetMeasuredArea(1));
    EXPECT_TRUE(s->SetStraightLength(1500));
    EXPECT_EQ(1500, s->GetLength());
}

// Outlets: three added give their dims, options, ends and holes; removing
// them takes all away.
TEST(RectStraight, OutletsAreAddedCutAndRemoved)
{
    BenchDatabase database;
    BenchItem item(1);
    item.GetItem()->RebuildEnds();
    RectStraight* s = RsOf(item);
    for (int32_t face = 0; face < 3; ++face)
        s->AddOutlet(face);
    EXPECT_EQ(3, s->OutletCount());
    // Each outlet brings seven dims and four options: 22 + 3 * 7 = 43 and 30 + 3 * 4 = 42.
    EXPECT_EQ(43, s->GetDimCount());
    EXPECT_EQ(42, s->GetOptionCount());
    EXPECT_FALSE(s->ResetsEndsOnAttach());
    ASSERT_TRUE(item.Check()) << s->CheckDims(1);
    ASSERT_EQ(3, s->holes.Count());
    // Face choices 0, 1, 2 are the faces 2, 0, 3, each hole at the middle.
    const int32_t faces[3] = {2, 0, 3};
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(faces[k], s->holes.At(k)->side) << k;
        EXPECT_EQ(500, s->holes.At(k)->posX) << k;
    }
    DevelopmentCheckInput input;
    // RsSurface takes the three holes off the sides, so outlets that were not cut show up as too
    // much developed area.
    input.surfaceArea = RsSurface(*s);
    EXPECT_EQ("", FaultText(CheckDevelopment(*s, input)));
    EXPECT_TRUE(WritePartsPicture(s->parts, "rect_straight_1_outlets.png"));
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    ModelCheckInput modelInput;
    modelInput.declaredEnds = s->endCodes.Count();
    ModelCheckResult result;
    CheckModel(*model, modelInput, result);
    EXPECT_TRUE(result.endsMatch) << model->EndMarkers().Count();
    EXPECT_EQ("", item.RoundTrip());

    // One call must undo all three outlets, and the counts must be back at 22 and 30.
    EXPECT_TRUE(s->RemoveHoles());
    EXPECT_EQ(0, s->OutletCount());
    EXPECT_EQ(0, s->holes.Count());
    EXPECT_EQ(22, s->GetDimCount());
    EXPECT_EQ(30, s->GetOptionCount());
    EXPECT_TRUE(s->ResetsEndsOnAttach());
}

// A straight whose pieces never fit the sheet tries every construction
// once, then option 0's, and stops; a fixed construction is tried alone.
TEST(RectStraight, ConstructionSearchIsBounded)
{
    BenchDatabase database;
    // The settings are static, so changes here would reach the tests that follow; the copy is put
    // back at the end.
    RectStraight::CoilLineSettings kept = RectStraight::coilLine;
    // No piece fits a 10 by 10 sheet, so each attempt fails and the search runs its full course.
    RectStraight::coilLine.sheetWidth = 10;
    RectStraight::coilLine.sheetLength = 10;
    struct Case
    {
        int32_t number;
        double fixed;
        std::vector<int32_t> tried;
    };
    // Open searches try 0, 2, 1, 3 and 4 and then end with construction 0, the value of option 0.
    // With option 17 at 3 and option 0 at 2, construction 2 is tried alone, because option 17
    // counts from 1.
    const Case cases[] = {{1, 0, {0, 2, 1, 3, 4, 0}}, {1, 3, {2}}, {25, 0, {0, 2, 1, 3, 4, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        RectStraight* s = RsOf(item);
        if (c.fixed > 0) {
            s->ShowOption(17, PatternOption::KindSelect);
            s->GetOptionValue(17) = c.fixed;
            s->GetOptionValue(0) = c.fixed - 1;
        }
        s->Develop();
        std::vector<int32_t> tried;
        for (int32_t i = 0; i < s->triedConstructions.Count(); ++i)
            tried.push_back(s->triedConstructions.At(i));
        EXPECT_EQ(c.tried, tried);
        // The mark for a fixed construction must not outlast the search, or later developments
        // would keep to it.
        EXPECT_EQ(0, s->constructionFixed);
    }
    RectStraight::coilLine = kept;
}

// The coil-line decision of the two self-deciding numbers.
TEST(RectStraight, CoilLineDecidesStraightDuctOrFitting)
{
    BenchDatabase database;
    RectStraight::CoilLineSettings kept = RectStraight::coilLine;
    // Values chosen to be recognised afterwards: a straight too short for the limit of 500 must
    // come out with construction 3, option 5 at 2 and option 6 at 1.
    RectStraight::coilLine.minimumLength = 500;
    RectStraight::coilLine.fittingConstruction = 3;
    RectStraight::coilLine.option5Value = 2;
    RectStraight::coilLine.option6Value = 1;
    struct Case
    {
        const char* name;
        int32_t number;
        double w, d, length, option17;
        bool straight;
        int32_t construction, kind;
    };
    // Option 17 at 3 forces straight duct with construction 2, one less than the option. For 924
    // at 600 by 400 construction 1 comes out, while a width of 5000 makes it a fitting. The -99
    // leaves the construction unchecked.
    const Case cases[] = {
        {"automatic length", 866, 400, 400, 1000000, 0, true, 0, 2},
        {"short", 866, 400, 400, 300, 0, false, 3, 1},
        {"forced", 866, 400, 400, 1000, 3, true, 2, 2},
        {"924 one L each", 924, 600, 400, 1200, 0, true, 1, 2},
        {"924 too wide", 924, 5000, 400, 1200, 0, false, -99, 7},
        {"924 forced", 924, 600, 400, 1200, 3, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        RectStraight* s = RsOf(item);
        s->GetDimValue(0) = c.w;
        s->GetDimValue(1) = c.d;
        s->GetDimValue(2) = c.length;
        s->GetOptionValue(17) = c.option17;
        s->Calculate(0);
        EXPECT_EQ(c.straight, s->IsStraightDuct());
        if (c.construction != -99) {
            EXPECT_EQ(c.construction, s->construction);
        }
        EXPECT_EQ(c.kind, s->GetItemKind());
        if (c.number == 866 && !c.straight) {
            EXPECT_EQ(2, s->GetOptionValue(5));
            EXPECT_EQ(1, s->GetOptionValue(6));
        }
        // Converted to std::string so that the characters are compared and not the addresses of
        // two literals.
        if (c.name == std::string("automatic length")) {
            EXPECT_EQ(0, s->lengthOverConnectors);
        }
    }
    RectStraight::coilLine = kept;
}

// Stored objects gain what later versions added, and an outside value list
// sets only what it gives.
TEST(RectStraight, StoredVersionsUpgradeAndValueListsApply)
{
    BenchDatabase database;
    {
        BenchItem item(1);
        RectStraight* s = RsOf(item);
        // As stored at version 29: option 29 came later.
        s->RemoveOption(29, false);
        // An old object is imitated by taking the later option away, setting the version back and
        // clearing setUpDone, so that EnsureSetUp does its work again. The upgrade has to turn the
        // 4 in option 28 into 2 and bring option 29 back, for 30 in all.
        s->paramVersion = 29;
        s->GetOptionValue(28) = 4;
        s->setUpDone = 0;
        s->EnsureSetUp();
        EXPECT_EQ(31, s->paramVersion);
        EXPECT_EQ(2, s->GetOptionValue(28));
        int32_t ids[16];
        EXPECT_EQ(7, s->GetOptionChoices(28, ids));
        EXPECT_EQ(30, s->GetOptionCount());
    }
    {
        BenchItem item(340);
        RectStraight* s = RsOf(item);
        double values[Pattern::ValueListSize];
        // A list with each entry marked absent must leave the dims as they were; the marker is
        // needed because 0 is a real value, as entries 29 and 30 below show.
        std::fill(std::begin(values), std::end(values), Pattern::ValueListAbsent);
        std::vector<double> before;
        for (int32_t i = 0; i < s->GetDimCount(); ++i)
            before.push_back(s->GetDimNumber(i));
        EXPECT_TRUE(s->SetFromValueList(values));
        for (int32_t i = 0; i < s->GetDimCount(); ++i)
            EXPECT_EQ(before[size_t(i)], s->GetDimNumber(i)) << i;
        // Positions in the list are not dim indexes: entry 4 is the length, which is dim 2, and
        // entries from 20 up reach options. Entry 20 counts from 1, so 4 means option 0 at 3.
        values[0] = 600;
        values[1] = 300;
        values[4] = 1200;
        values[20] = 4;    // option 0 = 3 ...
        values[29] = 0;    // ... which c = 0 turns into 4
        values[30] = 0;    // opening 1 on face 1
        EXPECT_TRUE(s->SetFromValueList(values));
        EXPECT_EQ(600, s->GetDimValue(0));
        EXPECT_EQ(300, s->GetDimValue(1));
        EXPECT_EQ(1200, s->GetDimValue(2));
        EXPECT_EQ(4, s->GetOptionValue(0));
        // Entry 30 is a face choice as well and arrives translated: 0 in the list becomes 2 in
        // option 1.
        EXPECT_EQ(2, s->GetOptionValue(1));
    }
}
