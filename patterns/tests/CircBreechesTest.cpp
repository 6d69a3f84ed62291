/*
 * Checks the breeches patterns 73, 99, 100, 863, 869 and 989 by holding their solved geometry,
 * flat parts and 3D model against one another. A BenchItem wraps a pattern by its number, BrMade
 * casts it and sets up its connectors, and BrApply then writes dims and options. From there a test
 * calculates, checks or develops, and reads the outcome from the pattern's fields and parts.
 * Settings have to come before that step, as results read earlier belong to the old values. Each
 * test declares its BenchDatabase before its first BenchItem.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/CircBreeches.h"
#include "patterns/roundmultiways/MultiwayProfiles.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One write to a pattern. The index counts options when option is true and dims otherwise, so {3,
// 2, true} sets option 3 while {3, 2, false} would set dim 3.
struct BrSetting
{
    int32_t index;
    double value;
    bool option;
};

// Dims go through SetInputDimValue, options through the reference that GetOptionValue returns.
// There is no calculation call here, so the caller has to calculate, check or develop before
// reading results.
void BrApply(Pattern* p, const std::vector<BrSetting>& settings)
{
    for (const BrSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

CircBreeches* BrMade(BenchItem& item)
{
    // The cast gives null when the item holds a pattern of another class, and connectors are set
    // up only after it succeeds. Callers share the item's pattern and must not delete it.
    CircBreeches* b = dynamic_cast<CircBreeches*>(item.GetPattern());
    if (b)
        b->SetUpConnectors();
    return b;
}

// The connector edges of one number on one part.
double BrConnectorEdge(Part& part, int32_t number)
{
    // Summing lets an edge made of several stretches count whole. A number the part lacks gives 0,
    // which would make two missing edges look equal, so the crotch comparison below also asks for
    // more than 0.
    double total = 0;
    for (const PartEdge& e : OuterEdges(part))
        if (e.kind == 1 && e.number == number)
            total += e.length;
    return total;
}

TEST(CircBreeches, CrotchAndLegsOfEachVariant)
{
    BenchDatabase database;
    BenchItem item(73);
    CircBreeches* b = BrMade(item);
    ASSERT_NE(nullptr, b);
    b->Calculate(0);
    // The left leg's inner side runs from (200, 0) on the main end to (-258.5786, 341.4214) and
    // crosses x = 0 at 341.4214 * 200 / 458.5786 = 148.9042. The right leg is its mirror image
    // here, hence no shift.
    EXPECT_NEAR(148.9041676, b->crotchHeight, 1e-6);
    EXPECT_NEAR(0, b->crotchShift, 1e-9);
    EXPECT_NEAR(-400, b->leftEdge.x, 1e-9);
    EXPECT_NEAR(200, b->leftEdge.y, 1e-9);
    // The centre lies 100 from the outer edge along 45 degrees, which is 70.7107 in x and in y:
    // -400 + 70.7107 = -329.2893 and 200 + 70.7107 = 270.7107. The inner edge is the same step
    // further on.
    EXPECT_NEAR(-329.2893219, b->leftCentre.x, 1e-6);
    EXPECT_NEAR(270.7106781, b->leftCentre.y, 1e-6);
    EXPECT_NEAR(-258.5786438, b->leftInnerEdge.x, 1e-6);
    EXPECT_NEAR(341.4213562, b->leftInnerEdge.y, 1e-6);
    // The crotch profile lies in the plane of the crotch and reaches the
    // crossing of the legs' inner sides.
    std::unique_ptr<DuctEnd> crotch(b->MakeCrotchProfile(32));
    ASSERT_NE(nullptr, crotch);
    double top = 0;
    // Point indices count n + 8 around a full girth, so with 32 segments half of it ends at (32 +
    // 8) / 2 = 20.
    for (int32_t i = 0; i <= 20; ++i) {
        EXPECT_NEAR(0, crotch->GetPoint(i).x, 1e-9);
        top = std::fmax(top, crotch->GetPoint(i).y);
    }
    EXPECT_NEAR(b->crotchHeight, top, 1e-6);

    // Angles only: lengths, rises and offsets change nothing.
    BenchItem angles(99);
    CircBreeches* a = BrMade(angles);
    a->Calculate(0);
    // Kept by value, because the second Calculate writes the same fields again. The comparison is
    // exact, so a dim that fed the result even slightly would show.
    const double height = a->crotchHeight, rise = a->leftRise;
    for (int32_t i : {3, 4, 5, 8, 9, 10})
        a->GetDimValue(i) = 123;
    a->Calculate(0);
    EXPECT_EQ(height, a->crotchHeight);
    EXPECT_EQ(rise, a->leftRise);
    EXPECT_EQ(a->mainRadius, a->crotchFlat);

    // One leg mirrored to both sides, no length dims by end.
    BenchItem mirrored(863);
    CircBreeches* m = BrMade(mirrored);
    m->Calculate(0);
    EXPECT_EQ(m->leftRise, m->rightRise);
    EXPECT_EQ(m->leftOffset, m->rightOffset);
    EXPECT_NEAR(-m->leftCentre.x, m->rightCentre.x, 1e-9);
    EXPECT_EQ(-1, m->GetEndCode(0));
    EXPECT_EQ(2052, m->GetCategory());

    // Upright legs stay upright whatever the value list holds.
    BenchItem upright(869);
    CircBreeches* u = BrMade(upright);
    // Four entries carry values and the rest are marked absent. Entry 4 is an angle: it reaches
    // dim 2 as 30 on item 100 below, but is dropped on 869, where dims 2 and 7 stay 0.
    std::vector<double> list(Pattern::ValueListSize, Pattern::ValueListAbsent);
    list[4] = 30;
    list[14] = 20;
    list[2] = 333;
    list[12] = 444;
    EXPECT_TRUE(u->SetFromValueList(list.data()));
    EXPECT_EQ(0, u->GetDimValue(2));
    EXPECT_EQ(0, u->GetDimValue(7));
    EXPECT_EQ(333, u->GetDimValue(4));
    // Entry 2 sets the length and the rise, entry 12 both of the right leg.
    BenchItem lengths(100);
    Pattern* l = lengths.GetPattern();
    EXPECT_TRUE(l->SetFromValueList(list.data()));
    EXPECT_EQ(333, l->GetDimValue(3));
    EXPECT_EQ(444, l->GetDimValue(8));
    EXPECT_EQ(30, l->GetDimValue(2));
}

// Over the variants and a table of sizes the two legs cover their surface,
// the crotch edges of the two legs are of equal length (they meet without
// gap or overlap), the two halves of the main end make its girth, the seam's
// edges pair up, the model is finite with a marker per end and the item
// streams back equal.
TEST(CircBreeches, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<BrSetting> settings;
        int32_t parts;
    };
    const Case cases[] = {
        {"73 defaults", 73, {}, 2},
        {"73 uneven legs", 73, {{1, 150, false}, {6, 250, false}, {7, 30, false}, {10, 350, false}}, 2},
        {"73 offset in depth", 73, {{16, 60, false}, {17, -40, false}}, 2},
        {"73 small", 73, {{0, 50, false}, {1, 25, false}, {6, 25, false}, {4, 25, false},
                          {5, 25, false}, {9, 25, false}, {10, 25, false}}, 2},
        {"73 large", 73, {{0, 3000, false}, {1, 1500, false}, {6, 1500, false},
                          {4, 2000, false}, {5, 1000, false}, {9, 2000, false},
                          {10, 1000, false}}, 2},
        {"73 seam at the start, no notches", 73, {{3, 2, true}, {4, 2, true}}, 2},
        {"99 angles", 99, {}, 2},
        {"99 wide", 99, {{2, 70, false}, {7, 20, false}}, 2},
        {"100 lengths", 100, {}, 2},
        {"863 mirrored", 863, {}, 2},
        {"869 upright", 869, {}, 2},
        {"869 by width", 869, {{5, 1000000, false}, {15, 900, false}}, 2},
        {"989 mitred", 989, {{11, 150, false}}, 4},
        {"989 no extension", 989, {{11, 150, false}, {13, 0, false}, {14, 0, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircBreeches* b = BrMade(item);
        ASSERT_NE(nullptr, b);
        BrApply(b, c.settings);
        // CheckDims gives -1 when nothing fails. Asserting it here keeps a table row with unfit
        // sizes from surfacing later as a development fault.
        ASSERT_EQ(-1, b->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = b->SurfaceArea();
        // This test has no Develop call of its own. The parts read from here on are those standing
        // after CheckDevelopment, so the check must stay ahead of them.
        EXPECT_EQ("", FaultText(CheckDevelopment(*b, input)));
        ASSERT_NE(nullptr, b->parts);
        // The 989 row without extensions is held only to the minimum of two parts asserted next;
        // every other row must match its count exactly.
        if (c.number != 989 || c.parts == 4) {
            EXPECT_EQ(c.parts, b->parts->Count());
        }
        ASSERT_GE(b->parts->Count(), 2);
        Part& right = *b->parts->At(0);
        Part& left = *b->parts->At(1);
        // Scales with the fitting: about 0.00005 for a main diameter of 50 and 0.003 for 3000. The
        // added 1 keeps it above zero for tiny sizes.
        const double tolerance = 1e-6 * (1 + b->mainDiameter);
        const double crotch = BrConnectorEdge(right, 4);
        EXPECT_GT(crotch, 0);
        EXPECT_NEAR(crotch, BrConnectorEdge(left, 4), tolerance);
        const double girth = BrConnectorEdge(right, 1) + BrConnectorEdge(left, 1);
        // Much looser than the crotch comparison, since chords are shorter than the circle they
        // span. At a diameter of 400 the girth is 1256.6 and may be off by 6.3.
        EXPECT_NEAR(M_PI * b->mainDiameter, girth, 0.005 * M_PI * b->mainDiameter);
        // Gathers seam lengths by side over all parts, extension pieces included, because a seam
        // may join two different parts. The totals are compared, not single pairs.
        double sides[2] = {0, 0};
        for (int32_t i = 0; i < b->parts->Count(); ++i)
            for (const PartEdge& e : OuterEdges(*b->parts->At(i)))
                if (e.kind == 2)
                    sides[e.side == 0 ? 0 : 1] += e.length;
        EXPECT_NEAR(sides[0], sides[1], tolerance);
        // Subtracting the array start gives the row's index, so the first picture ends in 0. This
        // works only while c is a reference into the table; a copy would have an unrelated
        // address.
        const std::string picture = "circ-breeches-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(b->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput check;
        check.declaredEnds = 4;
        ModelCheckResult result;
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // A floor rather than an equality: the model may have surface beyond the two legs, but may
        // lose at most one percent to its facets.
        EXPECT_GE(ModelSurfaceArea(*model), 0.99 * input.surfaceArea);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// The seam option opens each leg on its generator at a quarter, three
// quarters, the start or half of the girth: the right leg's seam edge is
// that generator.
TEST(CircBreeches, SeamOptionChoosesTheGenerator)
{
    BenchDatabase database;
    for (int32_t choice = 0; choice < 4; ++choice) {
        SCOPED_TRACE(choice);
        BenchItem item(73);
        CircBreeches* b = BrMade(item);
        b->SetInputDimValue(10, 300);
        b->GetOptionValue(3) = choice;
        b->Develop();
        ASSERT_NE(nullptr, b->parts);
        // Must be the segment count the development itself used, or the indices below pick other
        // generators. For n = 32 they are 10, 30, 0 and 20.
        const int32_t n = MultiwayNSC(b->GetNSCForDiameter(b->mainDiameter));
        const int32_t at[4] = {(n + 8) / 4, (3 * n + 24) / 4, 0, (n + 8) / 2};
        CircEnd leg(b->rightCentre, b->rightDiameter, 180 - b->rightAngle, n);
        CircEnd main(Point3D(0, 0, 0), b->mainDiameter, 180, n);
        std::unique_ptr<DuctEnd> crotch(b->MakeCrotchProfile(n));
        ASSERT_NE(nullptr, crotch);
        // The leg's lower end is half crotch profile and half main circle. Joined, it is indexed
        // like the leg's upper circle, so equal indices are the two ends of one generator.
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*crotch, main));
        ASSERT_NE(nullptr, foot);
        const double want = leg.GetPoint(at[choice]).DistanceTo(foot->GetPoint(at[choice]));
        // Starts at an impossible length, so a leg without a seam edge on side 0 fails the
        // comparison.
        double seam = -1;
        for (const PartEdge& e : OuterEdges(*b->parts->At(0)))
            if (e.kind == 2 && e.side == 0)
                seam = e.length;
        EXPECT_NEAR(want, seam, 1e-6 * want);
    }
}

// Extensions outside the thickness build are collars on the item, one per
// extension that has a length; the mitred legs develop theirs as pieces.
TEST(CircBreeches, ExtensionsAreCollarsOrPieces)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        std::vector<BrSetting> settings;
        int32_t collars;
    };
    const Case cases[] = {
        {73, {}, 3},
        {73, {{13, 0, false}}, 2},
        {73, {{12, 0, false}, {13, 0, false}, {14, 0, false}}, 0},
        {989, {{11, 150, false}}, 1},
    };
    for (const Case& c : cases) {
        // The rows have no names, so number and collar count form the label: 73 with 3 collars
        // shows as 7303.
        SCOPED_TRACE(c.number * 100 + c.collars);
        BenchItem item(c.number);
        CircBreeches* b = BrMade(item);
        BrApply(b, c.settings);
        b->Develop();
        EXPECT_EQ(c.collars, b->GetItemCollarCount());
    }
}

TEST(CircBreeches, BadDimsAreReportedAndMakeNothingUnsound)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<BrSetting> settings;
        int32_t failing;
    };
    // The last column is the index of the dim CheckDims must name, and -2 where the dims clash
    // only in combination. The NaN row matters because every ordered comparison with NaN is false,
    // so a plain "below the minimum" test would let it pass.
    const Case cases[] = {
        {"main diameter 0", 73, {{0, 0, false}}, 0},
        {"leg not a number", 73, {{1, std::nan(""), false}}, 1},
        {"right leg below the unit", 73, {{6, 10, false}}, 6},
        {"leg lying flat", 73, {{2, 90, false}}, 2},
        {"negative rise", 73, {{9, -5, false}}, 9},
        {"negative extension", 100, {{14, -1, false}}, 14},
        {"no crotch height", 100, {{11, 0, false}}, 11},
        {"inner sides that part upwards", 73,
         {{2, 0, false}, {7, 0, false}, {5, -350, false}, {10, -350, false}}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        BrMade(item);
        BrApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Develops despite the failed check, since bad dims must still not leave NaN or infinite
        // coordinates in the parts. A null model is accepted here, but one that is built must be
        // finite.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(CircBreeches, CentreLineConventionGivesTheSameFitting)
{
    BenchDatabase database;
    BenchItem item(73);
    CircBreeches* b = BrMade(item);
    b->SetInputDimValue(7, 30);
    b->SetInputDimValue(10, 250);
    b->Calculate(0);
    // Copies, not references, as Calculate overwrites these fields under the other convention.
    const Point3D left = b->leftCentre, right = b->rightCentre;
    const double height = b->crotchHeight;
    b->ToAlternateDims();
    EXPECT_TRUE(b->IsDimUsed(3));
    EXPECT_FALSE(b->IsDimUsed(4));
    // Dims and flag have to change together: the conversion moves the rise from dim 4 to dim 3,
    // and the flag has to be set before Calculate reads them. On the way back the dims are again
    // converted first.
    item.GetItem()->fixCentreLine = 1;
    b->Calculate(0);
    EXPECT_NEAR(left.x, b->leftCentre.x, 1e-9);
    EXPECT_NEAR(left.y, b->leftCentre.y, 1e-9);
    EXPECT_NEAR(right.x, b->rightCentre.x, 1e-9);
    EXPECT_NEAR(height, b->crotchHeight, 1e-9);
    EXPECT_EQ(-1, b->CheckDims(0));
    b->FromAlternateDims();
    item.GetItem()->fixCentreLine = 0;
    EXPECT_NEAR(200, b->GetDimValue(4), 1e-9);
    EXPECT_NEAR(250, b->GetDimValue(10), 1e-9);
    EXPECT_FALSE(b->IsDimUsed(3));
}

// Breeches stored before the notch option and the width and depth dims
// gain them at their defaults and are made as new ones.
TEST(CircBreeches, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    for (int32_t number : {73, 869}) {
        SCOPED_TRACE(number);
        int32_t known = 0;
        // Owned here until release hands the pattern to the BenchItem, so a failed assertion in
        // between still frees it.
        std::unique_ptr<Pattern> made(CreatePatternByNumber(number, 0, known));
        ASSERT_TRUE(made);
        ASSERT_EQ(15, made->GetDimCount());
        ASSERT_EQ(4, made->GetOptionCount());
        BenchItem item(made.release());
        CircBreeches* b = BrMade(item);
        // Three dims and one option have been added to the 15 and 4 of the bare pattern. They take
        // the last indices, 15 to 17 and 4, so the earlier ones keep their meaning.
        EXPECT_EQ(18, b->GetDimCount());
        EXPECT_EQ(5, b->GetOptionCount());
        EXPECT_EQ(CircBreeches::CurrentVersion, b->paramVersion);
        EXPECT_EQ(number == 869, b->IsDimUsed(15));
        EXPECT_EQ(-1, b->CheckDims(0));
        EXPECT_TRUE(item.Develop());
    }
}

} // namespace
