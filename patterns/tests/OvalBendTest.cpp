/*
 * Puts flat oval bends through a bench item, from creation by number to developed parts, a 3D
 * model and the stored form. ObBend hands out the item's bend with its connectors set up; a test
 * then writes options and dims, and CheckDims or Calculate turns them into the radius, gore count
 * and splitters that the checks read. CheckDims answers -1 when no dim is at fault and otherwise
 * the index of the failing dim. Dims and options are addressed by bare index in two separate
 * tables, so the same number means different things in each. Every table row works on a fresh
 * item, so no setting carries over from one row to the next.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/elements/OvalSplitter.h"
#include "patterns/elements/SegBendSplitters.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovaltransitions/OvalBend.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One write to a pattern. A row lists several of these and ObApply carries them out in that order.
struct ObSetting
{
    int32_t index;
    // Options hold doubles just as dims do, so NaN or a huge number can be put into either.
    double value;
    // Picks the table that index refers to: {8, 1, true} sets option 8, the tangent reference,
    // while {8, 900, false} sets dim 8, a tangent's length.
    bool option;
};

// Options are written straight into place without a range check. A dim is first offered to
// SetInputDimValue, and if that returns false the value is stored directly. Rows with bad values
// rely on this: a refused value still has to reach CheckDims.
void ObApply(Pattern* p, const std::vector<ObSetting>& settings)
{
    for (const ObSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else if (!p->SetInputDimValue(s.index, s.value))
            p->GetDimValue(s.index) = s.value;   // as a file may hold it
    }
}

// Gives null when the item's pattern is not an OvalBend, so callers assert on the result before
// using it. The pointer is to the item's own pattern and must not be deleted or kept beyond the
// item.
OvalBend* ObBend(BenchItem& item)
{
    OvalBend* bend = dynamic_cast<OvalBend*>(item.GetPattern());
    if (bend)
        bend->SetUpConnectors();
    return bend;
}

} // namespace

// Checks what each bend number offers and its default sizes. The table's flags tell the numbers
// apart: 106 and 108 are four-piece, 106 and 107 have splitters, 107 has the automatic split, 976
// the corner radius and 365 the heel branch.
TEST(OvalBend, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, category2;
        bool fourPiece, splitterOptions, cornerRadius, autoSplit;
        double width, depth;
    };
    const Case cases[] = {
        {106, 8, true, true, false, false, 600, 400},
        {107, 8, false, true, false, true, 600, 400},
        {108, 8, true, false, false, false, 600, 400},
        {109, 8, false, false, false, false, 600, 400},
        {976, 0x8000, false, false, true, false, 600, 400},
        {365, 8, false, false, false, false, 400, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        EXPECT_EQ(OvalBend::ClassIdValue, bend->ClassId());
        EXPECT_EQ(8, bend->GetCategory());
        EXPECT_EQ(c.category2, bend->GetCategory2());
        EXPECT_EQ(18, bend->GetDimCount());
        EXPECT_EQ(18, bend->GetOptionCount());
        EXPECT_EQ(14, bend->paramVersion);
        EXPECT_EQ(c.width, bend->GetDimValue(0));
        EXPECT_EQ(c.depth, bend->GetDimValue(1));
        // On the four-piece numbers the place of the seam (option 2) and the pieces per gore
        // (option 6) are not in use.
        EXPECT_EQ(!c.fourPiece, bend->IsOptionUsed(2));
        EXPECT_EQ(!c.fourPiece, bend->IsOptionUsed(6));
        EXPECT_EQ(c.cornerRadius, bend->IsDimInput(10));
        EXPECT_EQ(c.autoSplit, bend->IsOptionUsed(16));
        EXPECT_EQ(c.number == 365, bend->IsOptionUsed(15));
        EXPECT_EQ(c.number == 365, bend->IsDimUsed(6));
        // Has to pass before the checks below, which read the gore count and the hidden flag as
        // they stand after it.
        ASSERT_EQ(-1, bend->CheckDims(0));
        EXPECT_EQ(c.splitterOptions, !bend->GetOption(10)->hidden);
        ASSERT_NE(nullptr, bend->GetMainElement());
        // Both sides of every gore joint count on the joint's connector.
        ASSERT_NE(nullptr, bend->GetItemConnector(0, 0));
        // A bend of n gores has n - 1 joints with two edges each. The 3 gores of 365 make 2
        // joints, so perEnd is 2 * 3 - 2 = 4.
        EXPECT_EQ(2 * bend->goreCount - 2, bend->GetItemConnector(0, 0)->perEnd);
        if (c.number == 365) {
            EXPECT_EQ(3, bend->goreCount);
            EXPECT_EQ(90, bend->GetDimValue(3));
        }
    }
    // Constructed directly with 0 instead of through a bench item, a bend has no dims and no main
    // element, so neither may be used until something has filled them in.
    OvalBend loaded(0);
    EXPECT_EQ(0, loaded.GetDimCount());
    EXPECT_EQ(nullptr, loaded.GetMainElement());
}

// Over a table of sizes and options the gores cover the bend's surface,
// their seams pair up, the development repeats, the model is finite and
// the item streams back equal.
TEST(OvalBend, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<ObSetting> settings;
    };
    // An empty list keeps the number's defaults. In the half turn row {3, 180, false} is the
    // bend's angle and {0, 7, true} its gore count. The tangent rows set option 8 first, which
    // makes dims 8 and 9 the input in place of the radius.
    const Case cases[] = {
        {"defaults", 109, {}},
        {"small", 109, {{0, 30, false}, {1, 10, false}, {2, 5, false}, {4, 5, false},
                        {5, 5, false}}},
        {"large", 109, {{0, 3000, false}, {1, 1200, false}, {2, 1500, false}}},
        {"deeper than wide", 109, {{0, 300, false}, {1, 900, false}}},
        {"round", 109, {{0, 400, false}, {1, 400, false}}},
        {"two gores", 109, {{0, 2, true}}},
        {"many gores", 109, {{0, 20, true}}},
        {"shallow", 109, {{3, 10, false}}},
        {"half turn", 109, {{3, 180, false}, {0, 7, true}}},
        {"separate gores", 109, {{3, 1, true}}},
        {"two pieces a gore", 109, {{6, 1, true}, {3, 1, true}}},
        {"four pieces", 109, {{6, 2, true}}},
        {"seam on the throat", 109, {{2, 1, true}}},
        {"seam on the cheek", 109, {{2, 3, true}}},
        {"gore group", 109, {{4, 2, true}, {5, 3, true}}},
        {"radius as the width", 109, {{2, 1000000, false}}},
        {"tangents to the heel", 109, {{8, 1, true}, {8, 900, false}, {9, 700, false}}},
        {"tangents with extensions", 109, {{8, 3, true}, {9, 1, true}}},
        {"four-piece", 106, {}},
        {"four-piece deeper than wide", 106, {{0, 300, false}, {1, 700, false}}},
        {"four-piece round", 108, {{0, 400, false}, {1, 400, false}}},
        {"splitter options", 107, {{10, 2, true}}},
        {"corner radius", 976, {{10, 40, false}}},
        {"heel branch bend with its branch piece", 365, {{15, 1, true}}},
        {"heel branch bend without a branch", 365, {{6, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        ObApply(bend, c.settings);
        // A failed ASSERT leaves the whole test, so the rows after it do not run; a failed EXPECT
        // only marks the row and goes on.
        ASSERT_EQ(-1, bend->CheckDims(0));
        DevelopmentCheckInput input;
        // The bend's own area is the yardstick twice: for the flat parts here and for the 3D model
        // further down.
        input.surfaceArea = bend->SurfaceArea();
        input.facetError = 0.01;
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        ASSERT_NE(nullptr, bend->parts);
        ASSERT_GT(bend->parts->Count(), 0);
        // Outer edges of kind 2 with number 1 are summed by side over all the parts. Edges that
        // are to be joined to each other must have equal totals, even where the two lie on
        // different parts.
        double sides[2] = {0, 0};
        for (int32_t i = 0; i < bend->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*bend->parts->At(i)))
                if (edge.kind == 2 && edge.number == 1)
                    sides[edge.side == 0 ? 0 : 1] += edge.length;
        // The 1 in the tolerance keeps it above zero when a row leaves no such edges and both sums
        // are 0; for long seams it grows with their length.
        EXPECT_NEAR(sides[0], sides[1], 1e-6 * (1 + sides[0]));
        // The row's position in the table numbers the picture, so the first row writes
        // oval-bend-0.png. This works only while c is a reference into cases; a copy would have an
        // unrelated address.
        const std::string picture = "oval-bend-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(bend->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // The model is made of facets, so its area may differ from the bend's by 2 percent: 20000
        // on an area of 1000000.
        EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 0.02 * input.surfaceArea);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Each bad dim must be reported by its own index, and rows just inside a limit must give -1.
// Developing and building then go ahead despite the fault and must not produce numbers that are
// not finite.
TEST(OvalBend, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<ObSetting> settings;
        int32_t failing;
    };
    const double nan = std::nan("");
    // Some limits depend on other dims. Tangents of 100 to the heel of a 600 wide right-angle bend
    // would need a throat radius of 100 - 600 = -500. An extension of -1 fails with throat radius
    // 0, while -20 passes with the default radius. On 365 the heel flat is 600 - 400 = 200 long,
    // so a branch of 250 is too wide, and an offset of 260 lies beyond the 100 on either side of
    // the middle. With branch size 0 the offset of 9000 no longer counts.
    const Case cases[] = {
        {"width below a fifth of the unit scale", 109, {{0, 4, false}}, 0},
        {"width not a number", 109, {{0, nan, false}}, 0},
        {"no depth", 109, {{1, 0, false}}, 1},
        {"no angle", 109, {{3, 0, false}}, 3},
        {"more than a half turn", 109, {{3, 181, false}}, 3},
        {"one degree", 109, {{3, 1, false}}, -1},
        {"half turn", 109, {{3, 180, false}}, -1},
        {"negative throat radius", 109, {{2, -10, false}}, 2},
        {"throat radius not a number", 109, {{2, nan, false}}, 2},
        {"extension short of the gore", 109, {{2, 0, false}, {4, -1, false}}, 4},
        {"negative extension within the gore", 109, {{4, -20, false}}, -1},
        {"end 3 extension short of the gore", 109, {{2, 0, false}, {5, -1, false}}, 5},
        {"corner radius too large", 976, {{10, 200, false}}, 10},
        {"corner radius -1", 976, {{10, -1, false}}, -1},
        {"tangents too short for the bend", 109, {{8, 1, true}, {8, 100, false}, {9, 100, false}},
         9},
        {"heel branch wider than the heel flat", 365, {{6, 250, false}}, 6},
        {"heel branch off the heel", 365, {{6, 100, false}, {12, 260, false}}, 12},
        {"heel branch deeper than the bend is off it", 365, {{13, 700, false}}, 12},
        {"no heel branch", 365, {{6, 0, false}, {12, 9000, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        ObApply(bend, c.settings);
        EXPECT_EQ(c.failing, bend->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(bend->parts)));
        // A bend with bad dims may give no model at all, which is accepted; only a model that does
        // exist is checked.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

// Follows one right-angle bend, 600 wide, through the ways its radius can be set. The steps build
// on each other: each changes a few stored values and calls Calculate again, so they cannot be
// reordered.
TEST(OvalBend, RadiusFromItsChoiceOrFromTheTangents)
{
    BenchDatabase database;
    BenchItem item(109);
    OvalBend* bend = ObBend(item);
    ASSERT_NE(nullptr, bend);
    // The radius choices: the width, half the width.
    bend->GetDimValue(2) = PatternDim::ChoiceBase;
    // Stored dims reach bend->radius only through Calculate, so it has to be called again after
    // every write.
    bend->Calculate(0);
    EXPECT_EQ(600, bend->radius);
    bend->GetDimValue(2) = PatternDim::ChoiceBase + 1;
    bend->Calculate(0);
    EXPECT_EQ(300, bend->radius);
    // Differs from the 300 that the tangents give below, so a radius still taken from this dim
    // would fail the check.
    bend->GetDimValue(2) = 200;

    // Equal tangents to the heel: extensions as resolved, the radius from
    // the tangent less the heel's share.
    const double k = std::tan(45 * 3.14159265358979323846 / 180) * 600 / 2;
    // With half the angle at 45 degrees the tangent is 1 and k is 300. The heel's tangent is the
    // radius plus the width, so 900 leaves a radius of 900 - 300 - 300 = 300.
    bend->GetOptionValue(8) = 1;
    bend->GetDimValue(8) = 900;
    bend->GetDimValue(9) = 900;
    bend->Calculate(0);
    EXPECT_TRUE(bend->IsDimInput(8));
    EXPECT_FALSE(bend->IsDimInput(2));
    EXPECT_EQ(50, bend->extension2);
    EXPECT_EQ(50, bend->extension3);
    EXPECT_NEAR(900 - k - 300, bend->radius, 1e-9);
    // The end codes follow the input in use: code 0 is 9 while the tangents are input and 5 once
    // the radius is, the same numbers as the indexes of end 3's tangent and extension dims.
    EXPECT_EQ(9, bend->GetEndCode(0));
    EXPECT_EQ(8, bend->GetEndCode(1));
    // A longer tangent at end 3 goes onto its extension.
    bend->GetDimValue(9) = 1200;
    bend->Calculate(0);
    EXPECT_EQ(50, bend->extension2);
    // The shorter tangent, 900, sets the radius, and the other end's surplus of 1200 - 900 = 300
    // is added to its extension of 50.
    EXPECT_NEAR(350, bend->extension3, 1e-9);
    EXPECT_NEAR(900 - k - 300, bend->radius, 1e-9);
    EXPECT_EQ(-1, bend->CheckDims(0));

    // Moving the reference from the centre line to the throat shifts both
    // tangents by half the width times the tangent of half the angle.
    bend->previousReference = 3;
    bend->GetOptionValue(8) = 2;
    EXPECT_TRUE(bend->OptionsChanged());
    EXPECT_NEAR(900 - k, bend->GetDimValue(8), 1e-9);
    EXPECT_NEAR(1200 - k, bend->GetDimValue(9), 1e-9);
    EXPECT_EQ(2, bend->previousReference);
    // Back to the radius, the one the tangents gave: they are fixed again.
    bend->GetOptionValue(8) = 0;
    bend->Calculate(0);
    EXPECT_FALSE(bend->IsDimInput(8));
    EXPECT_TRUE(bend->IsDimInput(2));
    // Still 300, not the 200 put into dim 2 earlier: going back to the radius keeps the shape the
    // tangents gave.
    EXPECT_NEAR(900 - k - 300, bend->radius, 1e-9);
    EXPECT_EQ(5, bend->GetEndCode(0));
}

// An oversized bend is split into single gores only when the automatic split is both offered and
// switched on, or when separate gores were asked for. Otherwise it stays one part, however large.
TEST(OvalBend, GoresThatDoNotFitTheSheetAreGroupedThenSeparated)
{
    BenchDatabase database;
    struct Case { int32_t number; double separate, autoSplit; bool searches; };
    const Case cases[] = {{107, 0, 1, true}, {107, 1, 1, false}, {109, 0, 1, false},
                          {107, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.separate));
        BenchItem item(c.number);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        // Far larger than any sheet: no group of gores fits.
        bend->SetInputDimValue(0, 8000);
        bend->SetInputDimValue(1, 6000);
        bend->SetInputDimValue(2, 8000);
        bend->GetOptionValue(3) = c.separate;
        // The other number here, 109, does not use option 16, so its autoSplit of 1 is left
        // unwritten and must have no effect.
        if (c.number == 107)
            bend->GetOptionValue(16) = c.autoSplit;
        ASSERT_EQ(-1, bend->CheckDims(0));
        bend->Develop();
        const int32_t n = bend->goreCount;
        // The condition reads as (searches or separate is 1) ? n : 1.
        EXPECT_EQ(c.searches || c.separate == 1 ? n : 1, bend->GetPartCount());
        // The split affects only the parts. The gore group in options 4 and 5 and the separate
        // option must still hold what was stored, or the item would be saved with choices nobody
        // made.
        EXPECT_EQ(0, bend->GetOptionValue(4));
        EXPECT_EQ(0, bend->GetOptionValue(5));
        EXPECT_EQ(c.separate, bend->GetOptionValue(3));
    }
}

// A pattern straight from CreatePatternByNumber has just 6 dims and 6 options, which stands in for
// an older item. Handed to a bench item it must grow to 18 of each, keep a stored depth of 650 and
// still develop and stream.
TEST(OvalBend, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    struct Case { int32_t number; double storedOption13; };
    const Case cases[] = {{109, 0}, {365, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        ASSERT_EQ(6, made->GetDimCount());
        ASSERT_EQ(6, made->GetOptionCount());
        made->GetDimValue(1) = 650;
        // The bench item takes over the pattern, so it is released from the unique_ptr to avoid a
        // second delete.
        BenchItem item(made.release());
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        EXPECT_EQ(18, bend->GetDimCount());
        EXPECT_EQ(18, bend->GetOptionCount());
        EXPECT_EQ(650, bend->GetDimValue(1));
        // A parameter that was not stored starts on its first choice, not on 0, which would be
        // taken as a real value.
        EXPECT_EQ(PatternDim::ChoiceBase, bend->GetOptionValue(11));
        EXPECT_EQ(PatternDim::ChoiceBase, bend->GetDimValue(13));
        EXPECT_EQ(9525, bend->GetOption(13)->captionTextId);
        EXPECT_EQ(-1, bend->CheckDims(0));
        EXPECT_TRUE(item.Develop());
        EXPECT_EQ("", item.RoundTrip());
    }
    // Width and depth stored in each other's places are put back.
    int32_t known = 0;
    std::unique_ptr<Pattern> swapped(CreatePatternByNumber(109, 0, known));
    ASSERT_TRUE(swapped);
    // Only the positions are exchanged, so the 600 by 400 default now reads as width 400 and depth
    // 600. Handing the pattern to the item is enough to sort the dims, as no other call comes
    // before the checks.
    swapped->GetDim(0)->position = 1;
    swapped->GetDim(1)->position = 0;
    BenchItem item(swapped.release());
    EXPECT_EQ(400, item.GetPattern()->GetDimValue(0));
    EXPECT_EQ(600, item.GetPattern()->GetDimValue(1));
    EXPECT_EQ(0, item.GetPattern()->GetDim(0)->position);
}

// Values a file may hold beyond the options' ranges still make a bend.
TEST(OvalBend, StoredOptionsBeyondTheirRanges)
{
    BenchDatabase database;
    const double nan = std::nan("");
    struct Case { int32_t option; double value; };
    // Covers values above and below the range as well as NaN, which fails every ordinary
    // comparison and so needs handling of its own in a clamp. Number 107 has both the seam and the
    // splitter options in use.
    const Case cases[] = {{0, 1e9}, {0, -4}, {0, nan}, {2, 17}, {2, nan}, {4, 1e12},
                          {5, nan}, {6, 9}, {7, nan}, {7, 1e9}, {10, 1e9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.value));
        BenchItem item(107);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        bend->GetOptionValue(c.option) = c.value;
        // An option out of range is not a dim fault: it is brought to something usable, as the
        // gore count limits below show.
        EXPECT_EQ(-1, bend->CheckDims(0));
        EXPECT_GE(bend->goreCount, OvalBend::MinGores);
        EXPECT_LE(bend->goreCount, OvalBend::MaxGores);
        EXPECT_TRUE(item.Develop());
        EXPECT_EQ("", FaultText(NonFiniteFaults(bend->parts)));
        EXPECT_NE(nullptr, item.Build3D());
    }
}

// Plain splitter pairs of a two-gore right-angle bend: each pair one part
// named by its number, inside the bend, developed to its own area.
TEST(OvalBend, PlainSplitterPairsStandInTheBend)
{
    BenchDatabase database;
    struct Case { int32_t number; double pairs, distance; int32_t made; };
    // A pair counts as made only if the number has splitters and the distance is above zero. On a
    // width of 600 the first choice gives 150, and 99999 is cut to 300.
    const Case cases[] = {
        {106, 1, PatternDim::ChoiceBase, 1},   // at a quarter of the width
        {107, 3, 100, 3},
        {107, 1, 99999, 1},                    // cut to half the width
        {107, 1, -5, 0},                       // a file's distance below nothing
        {108, 2, PatternDim::ChoiceBase, 0},   // no splitters on 108
        {109, 2, PatternDim::ChoiceBase, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.pairs));
        BenchItem item(c.number);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        // Plain splitters need exactly two gores and option 14 at 0; with more gores option 14 is
        // forced to 1, as the end of this test shows.
        bend->GetOptionValue(0) = 2;
        bend->GetOptionValue(10) = c.pairs;
        bend->GetOptionValue(11) = c.distance;
        bend->GetOptionValue(14) = 0;
        ASSERT_EQ(-1, bend->CheckDims(0));
        // Each pair is held as two vanes, so 3 pairs make 6 entries but only 3 named parts.
        EXPECT_EQ(2 * c.made, bend->splitters.Count());
        if (c.made == 0) {
            EXPECT_TRUE(item.Develop());
            continue;
        }
        const std::string picture = "oval-bend-splitters-" + std::to_string(&c - cases) + ".png";
        EXPECT_FALSE(bend->GetOption(14)->hidden);
        EXPECT_LE(bend->splitterDistance, bend->width / 2);
        if (c.distance == PatternDim::ChoiceBase && c.made == 1) {
            EXPECT_EQ(bend->width / 4, bend->splitterDistance);
        }
        DevelopmentCheckInput input;
        input.surfaceArea = bend->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        EXPECT_TRUE(WritePartsPicture(bend->parts, picture.c_str()));
        int32_t named = 0;
        for (int32_t i = 0; i < bend->GetPartCount(); ++i) {
            const VokText caption = bend->parts->At(i)->GetCaption(false);
            for (int32_t j = 1; j <= c.made; ++j) {
                VokText expected;
                expected.Format(u"Splitter %i", j);
                if (caption == expected)
                    ++named;
            }
        }
        EXPECT_EQ(c.made, named);
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // Every vane point lies within the bend's box.
        const double w = bend->width, d = bend->depth, rc = bend->element->centreRadius;
        for (int32_t i = 0; i < bend->splitters.Count(); ++i) {
            OvalSplitter* vane = bend->splitters.At(i);
            ASSERT_NE(nullptr, vane);
            ASSERT_GT(vane->edgeA.Count(), 1);
            // Both edges are read with one index, so edgeB must have a point for each point of
            // edgeA.
            for (int32_t k = 0; k < vane->edgeA.Count(); ++k) {
                for (const Point3D& p : {vane->edgeA.At(k), vane->edgeB.At(k)}) {
                    EXPECT_GE(p.x, -w / 2 - 1e-6);
                    EXPECT_LE(p.x, rc + bend->extension3 + 1e-6);
                    EXPECT_GE(p.y, -bend->extension2 - 1e-6);
                    EXPECT_LE(p.y, rc + w / 2 + 1e-6);
                    EXPECT_LE(std::fabs(p.z), d / 2 + 1e-6);
                }
            }
        }
    }
    // With more than two gores the splitters are the segmented ones.
    BenchItem gores(106);
    OvalBend* bend = ObBend(gores);
    ASSERT_NE(nullptr, bend);
    bend->GetOptionValue(10) = 2;
    bend->Calculate(0);
    EXPECT_TRUE(bend->GetOption(14)->hidden);
    EXPECT_EQ(1, bend->GetOptionValue(14));
    EXPECT_FALSE(bend->GetOption(13)->hidden);
}

// Splitters that follow the gores, folded at the joints or rolled: one part
// each, covering the strip between the joints' sections, inside the bend.
TEST(OvalBend, SegmentedSplittersFollowTheGores)
{
    BenchDatabase database;
    struct Case { int32_t number; double gores, splitters, kind; };
    const Case cases[] = {{106, 4, 3, 0}, {107, 5, 1, 0}, {107, 3, 2, 1}, {106, 6, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.gores) + " " +
                     std::to_string(c.kind));
        BenchItem item(c.number);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        bend->GetOptionValue(0) = c.gores;
        bend->GetOptionValue(10) = c.splitters;
        bend->GetOptionValue(13) = c.kind;
        ASSERT_EQ(-1, bend->CheckDims(0));
        // Segmented splitters live in their own object, and the list of plain vanes must stay
        // empty, or the bend would carry both kinds.
        ASSERT_NE(nullptr, bend->segmented);
        EXPECT_EQ(0, bend->splitters.Count());
        DevelopmentCheckInput input;
        input.surfaceArea = bend->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        int32_t named = 0;
        for (int32_t i = 0; i < bend->GetPartCount(); ++i) {
            const VokText caption = bend->parts->At(i)->GetCaption(false);
            for (int32_t j = 1; j <= int32_t(c.splitters); ++j) {
                VokText expected;
                expected.Format(u"Splitter %i", j);
                if (caption == expected)
                    ++named;
            }
        }
        EXPECT_EQ(int32_t(c.splitters), named);
        const std::string picture = "oval-bend-segmented-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(bend->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // Each splitter within the section's depth and between throat and
        // heel, at its fraction of the width.
        const double rc = bend->element->centreRadius, w = bend->width;
        for (int32_t i = 1; i <= int32_t(c.splitters); ++i) {
            DynArray<Point3D> outline;
            // A fraction runs from -1 at the throat through 0 on the centre line to 1 at the heel.
            // At 0.5 in a 600 wide bend the splitter would stand 150 outside the centre line.
            const double f = SegBendSplitters::Fraction(i, int32_t(c.splitters));
            ASSERT_TRUE(bend->segmented->CollectOutline(f, outline, 0));
            const Point3D p = outline.At(0);
            // The distance from the bend centre is taken along X alone, which is right for the
            // outline's first point, where the section lies across X.
            EXPECT_NEAR(rc + f * w / 2, bend->element->bendCentre.x - p.x, 1e-6);
            for (int32_t k = 0; k < outline.Count(); ++k)
                EXPECT_LE(std::fabs(outline.At(k).z), bend->depth / 2 + 1e-6);
        }
    }
}

// The heel-branch bend of equal width and depth has round ends; otherwise
// flat oval ones.
TEST(OvalBend, EqualSizesMakeTheHeelBranchBendsEndsRound)
{
    BenchDatabase database;
    struct Case { double width, depth; int32_t shape; };
    // Shape 2 is the round end and 3 the flat oval one.
    const Case cases[] = {{500, 500, 2}, {400, 600, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        BenchItem item(365);
        OvalBend* bend = ObBend(item);
        ASSERT_NE(nullptr, bend);
        bend->SetInputDimValue(0, c.width);
        bend->SetInputDimValue(1, c.depth);
        // Calculate is enough to set the shapes. At 500 by 500 the heel flat has length 0 and
        // cannot carry a branch, so CheckDims is no guide here.
        bend->Calculate(0);
        // Connector 0 is the one the gore joints count on, so the joints must change shape
        // together with the other two.
        for (int32_t end = 0; end < 3; ++end) {
            ConnDef* connector = bend->GetItemConnector(end, 0);
            ASSERT_NE(nullptr, connector);
            EXPECT_EQ(c.shape, connector->GetEndShape());
        }
    }
}
