/*
 * Follows a round straight from its number through CheckDims to one or more flat wraps and a 3D
 * cylinder, and compares both with the area of a plain tube. Settings go in first; the checking
 * and calculating calls then fill the resolved fields, such as length and seamCount, that the
 * tests read. Further tests cover stored items with fewer parameters, a length derived from the
 * coil on the item, and repeated or excessive seams. CheckDims answers -1 when all is well, a dim
 * index, or -2 for the conflict with the decoiler.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundstraights/CircStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct CsSetting
{
    int32_t index;
    double value;
    bool option;
};

// Dims go through SetInputDimValue, while options are written directly through the reference.
// Order matters only when an index is repeated: the last entry wins.
void CsApply(Pattern* p, const std::vector<CsSetting>& settings)
{
    for (const CsSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

// The seam edges of the parts, summed by side: each seam's two sides meet.
void CsSeamSides(DynPtrArray<Part>* parts, double sides[2])
{
    // Cleared first because the caller passes an uninitialised array; with null parts both sums
    // stay 0. All seams share the two totals, whatever their number.
    sides[0] = sides[1] = 0;
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts->At(i)))
            if (edge.kind == 2)
                sides[edge.side == 0 ? 0 : 1] += edge.length;
}

TEST(CircStraight, NumbersMakeTheirVariants)
{
    InstallPatternBench();
    struct Case
    {
        int32_t number, category, category2, kind;
        bool rotary;
    };
    const Case cases[] = {
        {40, 4, 4, 3, false},       {41, 2052, 2052, 1, true}, {78, 4, 4, 1, false},
        {413, 4, 4, 1, false},      {2040, 256, 256, 3, true}, {2041, 256, 256, 1, true},
        {3041, 256, 512, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        EXPECT_EQ(CircStraight::ClassIdValue, made->ClassId());
        // The pattern stays in its unique_ptr and is not wrapped in an item here, so it is set up
        // explicitly before it is queried.
        made->EnsureSetUp();
        EXPECT_EQ(c.category, made->GetCategory());
        EXPECT_EQ(c.category2, made->GetCategory2());
        EXPECT_EQ(c.kind, made->GetItemKind());
        EXPECT_EQ(c.rotary, made->CanRotary());
        // Openings only on 78; extensions everywhere else.
        EXPECT_EQ(c.number == 78, made->IsDimUsed(4));
        EXPECT_EQ(c.number != 78, made->IsDimUsed(2));
    }
}

// Over a table of sizes and options the wrap covers the cylinder less its
// openings, its seams pair up, develops the same twice, builds finite and
// streams back equal.
TEST(CircStraight, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CsSetting> settings;
        // One wrap for each seam: option 11 holds the number of extra seams, so 3 there makes four
        // seams and four parts.
        int32_t parts;
    };
    const Case cases[] = {
        {"defaults", 40, {}, 1},
        {"small", 40, {{0, 25, false}, {1, 5, false}}, 1},
        {"large", 41, {{0, 3000, false}, {1, 6000, false}}, 1},
        {"long and thin", 40, {{0, 30, false}, {1, 5000, false}}, 1},
        {"extensions", 40, {{2, 50, false}, {3, 80, false}}, 1},
        {"four seams", 40, {{11, 3, true}, {0, 10, true}, {12, 100, true}, {13, 190, true},
                            {14, 280, true}}, 4},
        {"two openings", 78, {{4, 100, false}, {5, 200, false}}, 1},
        {"opening 1 only", 78, {{4, 0, true}, {4, 150, false}, {5, 1000000, false}}, 1},
        {"opening 2 only", 78, {{4, 2, true}, {6, 120, false}, {7, 300, false}}, 1},
        {"pipework", 2040, {{0, 100, false}, {1, 3000, false}}, 1},
        {"stretched", 40, {{3, 5, true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircStraight* s = dynamic_cast<CircStraight*>(item.GetPattern());
        ASSERT_NE(nullptr, s);
        s->SetUpConnectors();
        CsApply(s, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = s->SurfaceArea();
        input.facetError = 0.01;
        EXPECT_EQ("", FaultText(CheckDevelopment(*s, input)));
        ASSERT_NE(nullptr, s->parts);
        EXPECT_EQ(c.parts, s->parts->Count());
        double sides[2];
        CsSeamSides(s->parts, sides);
        // Rules out the empty case, in which two sums of 0 would count as a matching pair.
        EXPECT_GT(sides[0], 0);
        EXPECT_NEAR(sides[0], sides[1], 1e-6);
        const std::string picture = "circ-straight-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(s->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // The cylinder runs over both extensions.
        if (c.number != 78) {
            // Uses the resolved fields, so a length given as a choice would count at its real
            // value. The 1 percent leaves room for facets: a 24-sided polygon inside a circle has
            // a girth about 0.3 percent short. Number 78 is left out because its openings take
            // area away.
            const double tube = M_PI * s->diameter * (s->length + s->extension1 + s->extension2);
            EXPECT_NEAR(tube, ModelSurfaceArea(*model), 0.01 * tube);
        }
        EXPECT_EQ("", item.RoundTrip());
    }
}

// A straight stored before its later parameter steps gains their dims and
// options at their defaults; outlet dims beyond them stay.
TEST(CircStraight, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(78, 0, known));
    ASSERT_TRUE(made);
    made->GetDimValue(0) = 600;
    // Cuts the pattern back to dims 0 to 3 and option 0, working from the end so that the indices
    // of those kept do not shift.
    while (made->GetDimCount() > 4)
        made->RemoveDim(made->GetDimCount() - 1, false);
    while (made->GetOptionCount() > 1)
        made->RemoveOption(made->GetOptionCount() - 1, false);
    made->paramVersion = 1;
    BenchItem item(made.release());
    Pattern* p = item.GetPattern();
    // The missing parameters are back once the item has been made from the pattern. Dim 0 keeps
    // its 600, while dim 4, which had been removed, returns at its default of 20.
    EXPECT_EQ(8, p->GetDimCount());
    EXPECT_EQ(15, p->GetOptionCount());
    EXPECT_EQ(600, p->GetDimValue(0));
    EXPECT_EQ(20, p->GetDimValue(4));
    EXPECT_EQ(-1, p->CheckDims(0));
    EXPECT_TRUE(item.Develop());
}

TEST(CircStraight, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CsSetting> settings;
        // The limits sit next to accepted values: diameter 24 is refused where the table above
        // accepts 25, and length 4 where it accepts 5. At diameter 400 the girth is 1256.6, so one
        // opening 1300 deep is too deep, and with two openings 700 already exceeds the half of
        // 628.3.
        int32_t failing;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"diameter below the unit scale", 40, {{0, 24, false}}, 0},
        {"no diameter", 40, {{0, 0, false}}, 0},
        {"diameter not a number", 40, {{0, nan, false}}, 0},
        {"length below 5 mm", 40, {{1, 4, false}}, 1},
        {"length in the alternate unit may be short", 40, {{2, 1, true}, {1, 0.06, false}}, -1},
        {"negative length", 41, {{1, -100, false}}, 1},
        {"opening deeper than the girth", 78, {{4, 1, true}, {5, 1300, false}}, 5},
        {"two openings deeper than half the girth", 78, {{5, 700, false}}, 5},
        {"opening wider than the length", 78, {{1, 100, false}, {4, 150, false}}, 4},
        {"second opening wider than the length", 78,
         {{4, 2, true}, {1, 100, false}, {6, 150, false}}, 6},
        {"second opening too deep", 78, {{4, 2, true}, {7, 1300, false}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CsApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        // No model at all is an acceptable answer to refused sizes, so only one that was built is
        // examined.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(CircStraight, LengthFromTheEndsAndTheDecoiler)
{
    BenchDatabase database;
    BenchItem item(40);
    CircStraight* s = dynamic_cast<CircStraight*>(item.GetPattern());
    ASSERT_NE(nullptr, s);
    s->SetUpConnectors();
    // The length becomes what the coil width leaves after both extensions: 2000 - 50 - 30 = 1920,
    // once a coil is there.
    s->SetInputDimValue(1, CircStraight::LengthFromEnds);
    s->SetInputDimValue(2, 50);
    s->SetInputDimValue(3, 30);
    // No coil to take the length from: refused, not a wrap of nothing.
    EXPECT_EQ(1, s->CheckDims(0));
    // The slot is a reference to the item's own pointer, so assigning to coil hangs the new
    // DecoilerInfo on the item. A plain pointer copy would leave the item without a coil.
    DecoilerInfo*& coil = item.GetItem()->GetDecoilerSlot(true);
    coil = new DecoilerInfo();
    coil->coilWidth = 2000;
    EXPECT_EQ(-1, s->CheckDims(0));
    // CheckDims has resolved the length as a side effect; no separate Calculate is needed before
    // reading it.
    EXPECT_NEAR(1920, s->length, 1e-9);
    EXPECT_TRUE(item.Develop());
    // The second run has to replace the fold entry of the first, not add to it, or the coil would
    // list the same blank twice.
    EXPECT_TRUE(item.Develop());
    // One blank of the girth, however often it develops.
    ASSERT_EQ(1, coil->folds.Count());
    // The coil cut into more than one length conflicts with the decoiler
    // check, reported only when asked.
    s->GetOptionValue(6) = 1;
    coil->standardQuantity = 2;
    EXPECT_EQ(-1, s->CheckDims(0));
    EXPECT_EQ(-2, s->CheckDims(1));
    // With the quantity back at 1 and no short length the same call passes, which shows that the
    // -2 came from the coil and not from the argument.
    coil->standardQuantity = 1;
    coil->shortLength = 0;
    EXPECT_EQ(-1, s->CheckDims(1));
}

TEST(CircStraight, SeamsLengthsAndArea)
{
    BenchDatabase database;
    // Four seams asked for with one angle repeated: three are made.
    BenchItem item(40);
    CircStraight* s = dynamic_cast<CircStraight*>(item.GetPattern());
    ASSERT_NE(nullptr, s);
    // Three extra seams at 90, 180 and 90 join the first one at 0. The second 90 is dropped, since
    // two cuts at one angle would leave a wrap of no width.
    s->GetOptionValue(11) = 3;
    s->GetOptionValue(12) = 90;
    s->GetOptionValue(13) = 180;
    s->GetOptionValue(14) = 90;
    s->Calculate(0);
    // MakeStraightElement creates the element through this pointer, and the caller owns it, hence
    // the delete once the angles are read.
    CircStraightElement* body = nullptr;
    s->MakeStraightElement(&body);
    ASSERT_NE(nullptr, body);
    ASSERT_EQ(3, body->seamAngles.Count());
    EXPECT_EQ(0, body->seamAngles.At(0));
    EXPECT_EQ(90, body->seamAngles.At(1));
    EXPECT_EQ(180, body->seamAngles.At(2));
    delete body;
    // A stored seam count beyond the choices still makes at most four.
    s->GetOptionValue(11) = 1e9;
    // The four angles come from options 0, 12, 13 and 14, the last of the 15 options, so a larger
    // count would have no angles to read.
    s->Calculate(0);
    EXPECT_EQ(4, s->seamCount);

    // The area straight measures its wrap.
    BenchItem area(413);
    area.GetPattern()->SetUpDimNames();
    // 413 reports pi x 400 x 1000, its girth times its length. Number 40 answers 0 to the same
    // question.
    EXPECT_NEAR(M_PI * 400 * 1000, area.GetPattern()->GetArea(), 1e-6);
    EXPECT_EQ(0, s->GetArea());
}

} // namespace
