/*
 * Tests the segmented round bend CircBend under its pattern numbers, pipework included, through
 * checking, development, model building and insulation. As a rule a BenchItem is made from a
 * number, CbBend sets up its connectors, settings are written by index, and the results of
 * CheckDims, Develop or Build3D are measured. The main table compares flat parts, seam lengths and
 * model with the bend's own surface area. The other tests cover older stored items, out-of-range
 * input, the ways of splitting a bend into parts, and the different conventions for giving its
 * sizes. Several reuse one bend, so the order of their option changes matters.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/InsulationInfo.h"
#include "item/ItemStruct.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundbends/CircBend.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct CbSetting
{
    int32_t index;
    double value;
    bool option;
};

void CbApply(Pattern* p, const std::vector<CbSetting>& settings)
{
    for (const CbSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

// Gives null for a pattern of another class. Connectors are set up here so that callers can go
// straight on to calculate or develop.
CircBend* CbBend(BenchItem& item)
{
    CircBend* bend = dynamic_cast<CircBend*>(item.GetPattern());
    if (bend)
        bend->SetUpConnectors();
    return bend;
}

// The bench is installed before the factory runs. The pattern returned belongs to the caller, who
// wraps it or hands it to a BenchItem.
Pattern* CircBendTestMake(int32_t number)
{
    InstallPatternBench();
    int32_t known = 0;
    return CreatePatternByNumber(number, 0, known);
}

TEST(CircBend, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, category, category2, kind;
        bool secondDiameter;
    };
    // category2 differs from category only for 3523, and 97, 142, 231 and 2097 are the rows that
    // use dim 5, the second diameter.
    const Case cases[] = {
        {61, 4, 4, 1, false},        {83, 2052, 2052, 1, false},  {97, 4, 4, 1, true},
        {142, 4, 4, 1, true},        {231, 4, 4, 1, true},        {523, 4, 4, 9, false},
        {1141, 4, 4, 1, false},      {1163, 4, 4, 1, false},      {2097, 256, 256, 10, true},
        {2523, 256, 256, 10, false}, {3523, 256, 512, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        EXPECT_EQ(CircBend::ClassIdValue, made->ClassId());
        made->EnsureSetUp();
        EXPECT_EQ(c.category, made->GetCategory());
        EXPECT_EQ(c.category2, made->GetCategory2());
        EXPECT_EQ(c.kind, made->GetItemKind());
        EXPECT_EQ(c.secondDiameter, made->IsDimUsed(5));
        // Splitters only on the standard bend; the 1163 end geometry only there.
        EXPECT_EQ(c.number == 61, made->IsOptionUsed(29));
        EXPECT_EQ(c.number == 1163, made->IsDimUsed(10));
    }
    // 1163 starts at 60 degrees in three gores.
    BenchItem item(1163);
    EXPECT_EQ(60, item.GetPattern()->GetDimValue(2));
    EXPECT_EQ(3, item.GetPattern()->GetOptionValue(0));
    // A centre-line bend's radius is the centre line's: 200 + 400/2.
    BenchItem centre(97);
    EXPECT_EQ(400, centre.GetPattern()->GetDimValue(1));
}

// Over a table of sizes and options the gores cover the bend's surface,
// their seams pair up, the development repeats, the model is finite and
// the item streams back equal.
TEST(CircBend, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CbSetting> settings;
    };
    // A gore count of 2 makes a mitred elbow, which is why that row can have a radius of 0. Option
    // 22 sizes the bend by dims 8 and 9, and 1000001 in dim 1 is a choice, not a length.
    const Case cases[] = {
        {"defaults", 61, {}},
        {"small", 61, {{0, 25, false}, {1, 5, false}, {3, 5, false}, {4, 5, false}}},
        {"large", 61, {{0, 2500, false}, {1, 3000, false}}},
        {"tight throat", 61, {{0, 1000, false}, {1, 5, false}}},
        {"mitred elbow", 61, {{0, 2, true}, {1, 0, false}}},
        {"many gores", 61, {{0, 20, true}}},
        {"shallow", 61, {{2, 15, false}, {0, 2, true}}},
        {"half turn", 61, {{2, 180, false}, {0, 7, true}}},
        {"separate gores", 61, {{3, 1, true}}},
        {"two pieces a gore", 61, {{2, 2, true}, {3, 1, true}}},
        {"joined range", 61, {{14, 2, true}, {15, 3, true}}},
        {"whole pieces", 61, {{18, 1, true}}},
        {"by corner distances", 61, {{22, 1, true}, {8, 500, false}, {9, 700, false}}},
        {"distances with extensions", 61, {{22, 2, true}, {8, 600, false}, {9, 600, false}}},
        {"radius choice", 61, {{1, 1000001, false}}},
        {"83", 83, {}},
        {"centre line", 97, {{5, 400, false}}},
        {"collar end", 231, {}},
        {"collar end with its transition", 231, {{7, 150, false}}},
        {"tabbed", 1141, {}},
        {"end geometry", 1163, {}},
        {"pipework made", 523, {{47, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircBend* bend = CbBend(item);
        ASSERT_NE(nullptr, bend);
        CbApply(bend, c.settings);
        ASSERT_EQ(-1, bend->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = bend->SurfaceArea();
        input.facetError = 0.01;
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        ASSERT_NE(nullptr, bend->parts);
        ASSERT_GT(bend->parts->Count(), 0);
        // One total for side 0 of the seam edges and one for the other side, taken over all the
        // parts. With the gores in separate pieces the two edges of a seam can lie on different
        // parts, so they are compared only in total.
        double sides[2] = {0, 0};
        for (int32_t i = 0; i < bend->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*bend->parts->At(i)))
                if (edge.kind == 2 && edge.number == 1)
                    sides[edge.side == 0 ? 0 : 1] += edge.length;
        EXPECT_NEAR(sides[0], sides[1], 1e-6 * (1 + sides[0]));
        const std::string picture = "circ-bend-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(bend->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        // For an area of 0 the 2 per cent tolerance would be 0 as well, so such a bend only has to
        // give a model with some area.
        if (input.surfaceArea > 0) {
            EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 0.02 * input.surfaceArea);
        }
        EXPECT_EQ("", item.RoundTrip());
    }
}

// A bend stored before its later parameter steps gains their dims and
// options at their defaults, with the steps' own changes.
TEST(CircBend, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, dims, options;
        double angle, gores, option31;
    };
    // dims and options are the counts left after trimming. option31 is compared only where at most
    // 31 options are kept, because only there does the upgrade have to add it.
    const Case cases[] = {
        {61, 5, 14, 90, 4, 0},       // as the constructor made it
        {1163, 10, 43, 60, 3, 1},    // before its end geometry: 60 degrees
        {1163, 12, 48, 60, 3, 0},
        {2097, 8, 30, 90, 4, 1},     // option 31 takes option 29's value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.options));
        std::unique_ptr<Pattern> made(CircBendTestMake(c.number));
        ASSERT_TRUE(made);
        // Set before the trimming. With 30 options kept, number 29 is the last to survive, and
        // option 31, when it is added again, has to take over this 1.
        if (c.options == 30)
            made->GetOptionValue(29) = 1;
        while (made->GetDimCount() > c.dims)
            made->RemoveDim(made->GetDimCount() - 1, false);
        while (made->GetOptionCount() > c.options)
            made->RemoveOption(made->GetOptionCount() - 1, false);
        // 90 is written so that the 60 expected afterwards can only come from the step that adds
        // the end geometry.
        if (c.number == 1163 && c.dims == 10)
            made->GetDimValue(2) = 90;
        made->paramVersion = 1;
        BenchItem item(made.release());
        Pattern* p = item.GetPattern();
        EXPECT_EQ(13, p->GetDimCount());
        EXPECT_EQ(48, p->GetOptionCount());
        EXPECT_EQ(c.angle, p->GetDimValue(2));
        EXPECT_EQ(c.gores, p->GetOptionValue(0));
        if (c.options <= 31) {
            EXPECT_EQ(c.option31, p->GetOptionValue(31));
        }
        EXPECT_EQ(-1, p->CheckDims(0));
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(CircBend, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CbSetting> settings;
        int32_t failing;
    };
    const double nan = std::nan("");
    // The sizes table holds the other side of some limits: a diameter of 25 and a radius of 5 pass
    // there, 24 and 4 fail here. NaN makes any ordered comparison false, so a plain "value <
    // limit" would let it through, yet these rows expect a refusal. A pipework extension may be
    // negative, -10 but not -100. A gore count of 1 is an option, but it is reported on dim 1, the
    // radius.
    const Case cases[] = {
        {"diameter below the unit scale", 61, {{0, 24, false}}, 0},
        {"diameter not a number", 61, {{0, nan, false}}, 0},
        {"no angle", 61, {{2, 0, false}}, 2},
        {"more than a turn", 61, {{2, 361, false}}, 2},
        {"angle not a number", 61, {{2, nan, false}}, 2},
        {"radius below 5 mm", 61, {{1, 4, false}}, 1},
        {"mitred elbow takes no radius", 61, {{0, 2, true}, {1, 0, false}}, -1},
        {"pipework takes no radius", 523, {{1, 0, false}}, -1},
        {"extension too short", 61, {{2, 30, false}, {1, 5, false}, {3, 0, false}}, 3},
        {"second extension too short", 61, {{2, 30, false}, {1, 5, false}, {4, 0, false}}, 4},
        {"pipework extension may be short", 2523, {{1, 100, false}, {3, -10, false}}, -1},
        {"pipework extension beyond the mitre", 2523, {{1, 100, false}, {3, -100, false}}, 3},
        {"one gore", 61, {{0, 1, true}}, 1},
        {"a stored gore count beyond reason", 61, {{0, 1e12, true}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CbApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
    // Counts read from a file are bounded before the element gets them.
    BenchItem item(61);
    CircBend* bend = CbBend(item);
    // 1e12 does not fit in an int32_t, and converting such a double is undefined in C++, so the
    // limit has to be applied while the value is still a double.
    bend->GetOptionValue(0) = 1e12;
    bend->GetOptionValue(2) = 1e9;
    bend->GetOptionValue(3) = 1;
    bend->Calculate(0);
    ASSERT_NE(nullptr, bend->mainElement);
    // The gore count is cut to MaxSegments and the pieces per gore to 10. With 4 gores put back
    // and option 3 at 1 for separate gores, 4 x 10 gives the 40 parts.
    EXPECT_EQ(CircBend::MaxSegments, bend->mainElement->Gores());
    EXPECT_EQ(10, bend->piecesPerGore);
    bend->GetOptionValue(0) = 4;
    bend->Develop();
    EXPECT_EQ(40, bend->GetPartCount());
}

TEST(CircBend, DevelopmentModesCollarAndAutoSplit)
{
    BenchDatabase database;
    {
        BenchItem item(61);
        CircBend* bend = CbBend(item);
        // Option 3 chooses what Develop makes: 0 gives one joined strip, 1 the gores separately, 2
        // the first part only and 3 the second only.
        bend->GetOptionValue(3) = 1;
        bend->Develop();
        const int32_t gores = bend->GetPartCount();
        ASSERT_EQ(4, gores);
        // Kept as a copy, because Develop runs again before the comparison and makes a new set of
        // parts.
        const VokText second = bend->GetPart(1)->name;
        // Keep the first part only; keep the second only.
        bend->GetOptionValue(3) = 2;
        bend->Develop();
        EXPECT_EQ(1, bend->GetPartCount());
        bend->GetOptionValue(3) = 3;
        bend->Develop();
        ASSERT_EQ(1, bend->GetPartCount());
        EXPECT_TRUE(second == bend->GetPart(0)->name);
    }
    {
        // One gore fewer and a collar at end 2.
        BenchItem item(231);
        CircBend* bend = CbBend(item);
        const int32_t collars = item.GetItem()->collars.Count();
        bend->GetOptionValue(3) = 1;
        bend->Develop();
        EXPECT_EQ(3, bend->GetPartCount());
        EXPECT_EQ(collars + 1, item.GetItem()->collars.Count());
        // Joined, the strip stops before the last gore too.
        bend->GetOptionValue(3) = 0;
        DevelopmentCheckInput input;
        input.surfaceArea = bend->SurfaceArea();
        input.facetError = 0.01;
        // CheckDevelopment develops the bend itself, so the single part counted next comes from
        // that run, with option 3 back at 0.
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        EXPECT_EQ(1, bend->GetPartCount());
    }
    {
        // Gores wider than the sheet: every range is tried, then the gores
        // go separately, with the range options back at 0.
        BenchItem item(61);
        CircBend* bend = CbBend(item);
        bend->SetInputDimValue(0, 1000);
        bend->SetInputDimValue(1, 1500);
        bend->GetOptionValue(9) = 1;
        bend->Develop();
        EXPECT_EQ(4, bend->GetPartCount());
        EXPECT_EQ(0, bend->GetOptionValue(14));
        EXPECT_EQ(0, bend->GetOptionValue(15));
        // Four gores have 4 x 5 / 2 = 10 runs of neighbours: four single gores, three pairs, two
        // runs of three and one of all four. Two more rounds make 12.
        EXPECT_EQ(4 * 5 / 2 + 2, bend->autoSplitRounds);
        // A bend that fits develops once, as one strip.
        bend->SetInputDimValue(0, 200);
        bend->SetInputDimValue(1, 200);
        bend->Develop();
        EXPECT_EQ(1, bend->GetPartCount());
        // The count starts again with each Develop: 12 for the wide bend, 1 for this one.
        EXPECT_EQ(1, bend->autoSplitRounds);
    }
    {
        // Pipework is bought in: no parts.
        BenchItem item(2523);
        item.GetPattern()->Develop();
        EXPECT_EQ(0, item.GetPattern()->GetPartCount());
    }
}

// Outside insulation of pipework bends: one piece per gore, the extensions
// inside the end gores at 90 degrees and as pieces of their own otherwise.
TEST(CircBend, InsulationPieces)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        double angle;
        int32_t pieces;
    };
    // Four gores give four pieces. At 45 degrees 523 adds one for each extension, 4 + 2 = 6, and
    // 2097 has six at 90 degrees as well.
    const Case cases[] = {{523, 90, 4}, {523, 45, 6}, {2523, 90, 4}, {2097, 90, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " at " + std::to_string(c.angle));
        BenchItem item(c.number);
        CircBend* bend = CbBend(item);
        item.GetItem()->insulation.status = InsulationInfo::StatusOutside;
        item.GetItem()->insulation.material = database.material;
        item.GetItem()->insulation.gauge = 0;
        ASSERT_TRUE(bend->HasInsulationPass());
        bend->SetInputDimValue(2, c.angle);
        bend->DevelopInsulation(24);
        ASSERT_EQ(c.pieces, bend->GetPartCount());
        // Extension pieces, where there are any, come after the gores, so parts 0 and 3 are the
        // first and last gore in these rows.
        EXPECT_TRUE(bend->GetPart(0)->name == VokText(u"Bottom Segment 1 Insulation"));
        EXPECT_TRUE(bend->GetPart(3)->name == VokText(u"Top Segment 4 Insulation"));
        EXPECT_EQ("", FaultText(CheckParts(bend->parts, DevelopmentCheckInput())));
    }
    BenchItem plain(61);
    EXPECT_FALSE(CbBend(plain)->HasInsulationPass());
}

TEST(CircBend, ConventionsOptionsAndVolume)
{
    BenchDatabase database;
    struct Case
    {
        std::vector<CbSetting> settings;
        int32_t dim;
        double shifted;
    };
    // D is 400 by default. Here FromAlternateDims is the call that adds and ToAlternateDims takes
    // off again, the other way round from the three-way. A two-gore elbow at radius 0 has its
    // extension shifted instead: half of 90 degrees is 45, so 50 + 1 x 200 = 250.
    const Case cases[] = {
        {{}, 1, 400},                                // radius + D/2
        {{{0, 2, true}, {1, 0, false}}, 3, 50 + 200},  // mitre: extension + tan 45 x D/2
    };
    for (const Case& c : cases) {
        BenchItem item(61);
        CircBend* bend = CbBend(item);
        CbApply(bend, c.settings);
        const double before = bend->GetDimValue(c.dim);
        bend->FromAlternateDims();
        EXPECT_NEAR(c.shifted, bend->GetDimValue(c.dim), 1e-9);
        bend->ToAlternateDims();
        EXPECT_NEAR(before, bend->GetDimValue(c.dim), 1e-9);
    }
    // A value list: places of dims and options, absent entries left alone.
    {
        BenchItem listed(61);
        double values[Pattern::ValueListSize];
        for (double& v : values)
            v = Pattern::ValueListAbsent;
        values[0] = 500;    // diameter
        values[4] = 45;     // angle
        values[20] = 6;     // gores
        values[22] = 0;     // no pieces: one
        Pattern* p = listed.GetPattern();
        EXPECT_TRUE(p->SetFromValueList(values));
        EXPECT_EQ(500, p->GetDimValue(0));
        EXPECT_EQ(45, p->GetDimValue(2));
        EXPECT_EQ(200, p->GetDimValue(1));
        EXPECT_EQ(6, p->GetOptionValue(0));
        EXPECT_EQ(1, p->GetOptionValue(2));
    }
    // Sized by corner-to-end distances: the shorter is the tangent, the
    // longer's excess goes to its extension.
    {
        BenchItem sized(61);
        CircBend* b = CbBend(sized);
        b->GetOptionValue(22) = 1;
        b->Calculate(0);
        b->SetInputDimValue(8, 500);
        b->SetInputDimValue(9, 700);
        b->Calculate(0);
        // At 90 degrees the tangent is as long as the centre-line radius, so 500 less half of 400
        // leaves 300 at the throat, which is also written back to dim 1. The 700 side is 200
        // longer, and extension2 grows from 50 to 250.
        EXPECT_NEAR(300, b->throatRadius, 1e-9);
        EXPECT_NEAR(300, b->GetDimValue(1), 1e-9);
        EXPECT_NEAR(50 + 200, b->extension2, 1e-9);
        EXPECT_NEAR(50, b->extension1, 1e-9);
        // Including the extensions: 600 less 50 each way.
        b->GetOptionValue(22) = 2;
        b->SetInputDimValue(8, 600);
        b->SetInputDimValue(9, 600);
        b->Calculate(0);
        EXPECT_NEAR(550 - 200, b->throatRadius, 1e-9);
    }
    // A radius on its choice is left alone.
    BenchItem chosen(61);
    chosen.GetPattern()->SetInputDimValue(1, 1000001);
    chosen.GetPattern()->FromAlternateDims();
    EXPECT_EQ(1000001, chosen.GetPattern()->GetDimValue(1));

    // Four steps bring the insulation pair round.
    BenchItem item(2523);
    Pattern* p = item.GetPattern();
    std::vector<std::pair<double, double>> seen;
    // The pair counts up in binary, with option 25 as the low digit, from 0, 0 back to 0, 0.
    for (int32_t i = 0; i < 4; ++i) {
        p->EditOptions(nullptr);
        seen.emplace_back(p->GetOptionValue(24), p->GetOptionValue(25));
    }
    const std::vector<std::pair<double, double>> cycle = {{0, 1}, {1, 0}, {1, 1}, {0, 0}};
    EXPECT_EQ(cycle, seen);

    // The volume (in the display unit): by the gores' centre lines or along
    // the arc.
    BenchItem bendItem(61);
    CircBend* bend = CbBend(bendItem);
    const double r = 200, centre = 400, ext = 50;
    // Four gores over 90 degrees have a centre line of six half-gore lengths, each centre x tan
    // 15: 2400 x 0.268 = 643, against 628 along the arc. Both volumes also include the two
    // straight extensions of 50.
    const double gored = M_PI * r * r * 2 * 3 * centre * std::tan(M_PI / 12) +
                         2 * M_PI * r * r * ext;
    const double byGores = bend->GetVolume();
    EXPECT_GT(byGores, 0);
    bend->GetOptionValue(46) = 1;
    const double arc = M_PI * r * r * centre * M_PI / 2 + 2 * M_PI * r * r * ext;
    // Only the ratio is compared, so the display unit cancels out. byGores was taken before option
    // 46 switched the volume to the arc.
    EXPECT_NEAR(gored / arc, byGores / bend->GetVolume(), 1e-9);
}

} // namespace
