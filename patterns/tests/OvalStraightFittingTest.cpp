/*
 * Takes the OvalStraight pattern from its item numbers through dims and options to the flat parts,
 * the 3D model and the stream. A test sets up a BenchDatabase, then a BenchItem, and changes the
 * item's pattern through dim and option indices. CheckDims answers with the index of the refused
 * dim, or -1 when the dims pass; the development and the model are judged after that. Sizes and
 * variants stand in tables, so a new case is a new row. Refused dims are still developed and
 * built, to show that no coordinate becomes infinite or NaN.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovals/OvalStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kOsfPi = 3.14159265358979323846;

struct OsfSetting
{
    int32_t index;
    double value;
    bool option;
};

// Options are written directly. A dim goes through SetInputDimValue first and is written directly
// when that returns false, so a bad value such as a width of 24 still reaches CheckDims. The list
// order counts: the case with a length of 0.06 sets option 3, the unit, before dim 2.
void OsfApply(Pattern* p, const std::vector<OsfSetting>& settings)
{
    for (const OsfSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else if (!p->SetInputDimValue(s.index, s.value))
            p->GetDimValue(s.index) = s.value;   // as a file may hold it
    }
}

// Each seam's two sides, summed over the parts, meet.
void OsfSeamSides(DynPtrArray<Part>* parts, double sides[2])
{
    // Zeroed first, so null parts or parts without a seam give 0 and 0, which the caller's test
    // for more than zero turns into a failure.
    sides[0] = sides[1] = 0;
    // The sums run over the parts together because, with several pieces, the two sides of one seam
    // lie on different parts.
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts->At(i)))
            if (edge.kind == 2)
                sides[edge.side == 0 ? 0 : 1] += edge.length;
}

} // namespace

TEST(OvalStraight, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, kind, category2;
        bool pieceOptions, allowanceOption, cornerRadius;
    };
    // Dim 5, the corner radius, takes input for 977 and 978; the other three numbers hold -1
    // there. Options 0 and 1 belong to the numbers of kind 1, option 4 to those of kind 6.
    const Case cases[] = {
        {101, 1, 8, true, false, false},     {120, 6, 8, false, true, false},
        {165, 6, 8, false, true, false},     {977, 1, 0x8000, true, false, true},
        {978, 1, 0x8000, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        Pattern* p = item.GetPattern();
        ASSERT_NE(nullptr, dynamic_cast<OvalStraight*>(p));
        EXPECT_EQ(OvalStraight::ClassIdValue, p->ClassId());
        EXPECT_EQ(8, p->GetCategory());
        EXPECT_EQ(c.category2, p->GetCategory2());
        EXPECT_EQ(c.kind, p->GetItemKind());
        EXPECT_EQ(6, p->GetDimCount());
        EXPECT_EQ(5, p->GetOptionCount());
        EXPECT_EQ(c.pieceOptions, p->IsOptionUsed(0));
        EXPECT_EQ(c.pieceOptions, p->IsOptionUsed(1));
        EXPECT_EQ(c.allowanceOption, p->IsOptionUsed(4));
        EXPECT_EQ(c.cornerRadius, p->IsDimInput(5));
        if (!c.cornerRadius) {
            EXPECT_EQ(-1, p->GetDimValue(5));
        }
        EXPECT_EQ(2, p->GetEndCode(0));
        EXPECT_EQ(-1, p->CheckDims(0));
    }
    // The empty object of a stream has nothing of its own.
    OvalStraight loaded(0);
    EXPECT_EQ(0, loaded.GetDimCount());
    EXPECT_EQ(0, loaded.GetOptionCount());
    EXPECT_EQ(nullptr, loaded.GetMainElement());
}

// Over a table of sizes and options the pieces cover the girth times the
// length, each seam's sides meet, the development repeats, the model is
// finite and the item streams back equal.
TEST(OvalStraight, DevelopsAndBuildsOverATableOfSizes)
{
    // Declared before the items, so that it is destroyed after them.
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<OsfSetting> settings;
        int32_t parts;
    };
    // Option 0 holds a choice, not a count: 0, 1 and 2 give the 1, 2 and 4 parts of the last
    // column. Option 1 moves the seam and leaves the number of parts as it is.
    const Case cases[] = {
        {"defaults", 101, {}, 1},
        {"small", 101, {{0, 26, false}, {1, 25, false}, {2, 5, false}}, 1},
        {"large", 101, {{0, 3000, false}, {1, 1500, false}, {2, 3000, false}}, 1},
        {"very flat", 101, {{0, 2500, false}, {1, 25, false}}, 1},
        {"deeper than wide", 101, {{0, 150, false}, {1, 600, false}}, 1},
        {"round", 101, {{0, 300, false}, {1, 300, false}}, 1},
        {"two pieces", 101, {{0, 1, true}}, 2},
        {"four pieces", 101, {{0, 2, true}}, 4},
        {"four pieces from the major flat", 101, {{0, 2, true}, {1, 1, true}}, 4},
        {"seam on the minor flat", 101, {{1, 2, true}}, 1},
        {"no extensions", 101, {{3, 0, false}, {4, 0, false}}, 1},
        {"stock lengths", 120, {{4, 5, true}}, 1},
        {"coil straight", 165, {}, 1},
        {"corner radius", 977, {{5, 40, false}}, 1},
        {"corner radius in four", 978, {{5, 10, false}, {0, 2, true}}, 4},
        {"semicircular ends", 977, {{5, -1, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalStraight* s = dynamic_cast<OvalStraight*>(item.GetPattern());
        ASSERT_NE(nullptr, s);
        s->SetUpConnectors();
        OsfApply(s, c.settings);
        ASSERT_EQ(-1, s->CheckDims(0));
        DevelopmentCheckInput input;
        // The development is measured against the pattern's own area, so a wrong SurfaceArea could
        // hide here. GirthPiecesAndSeamCodes ties it, for the default size, to a figure worked out
        // separately: (pi * 150 + 200) * 1000, about 671239.
        input.surfaceArea = s->SurfaceArea();
        input.facetError = 1e-6;   // flats and arcs develop exactly
        EXPECT_EQ("", FaultText(CheckDevelopment(*s, input)));
        ASSERT_NE(nullptr, s->parts);
        EXPECT_EQ(c.parts, s->parts->Count());
        double sides[2];
        OsfSeamSides(s->parts, sides);
        // Without this, two empty sums would count as meeting. A single piece has a seam too,
        // where its own two edges join.
        EXPECT_GT(sides[0], 0);
        EXPECT_NEAR(sides[0], sides[1], 1e-6 * (1 + sides[0]));
        // The case's index comes from its address, which works because c is a reference into the
        // array; a copy would have an unrelated address. The first case writes
        // oval-straight-0.png.
        const std::string picture = "oval-straight-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(s->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput check;
        check.declaredEnds = s->endCodes.Count();
        EXPECT_EQ(2, check.declaredEnds);
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // The model's skin runs over the extensions as well.
        const double skin = input.surfaceArea * (s->length + s->extension1 + s->extension2) /
                            s->length;
        // One per cent, against 1e-6 for the development, because the model's flat faces only
        // approximate the arcs.
        EXPECT_NEAR(skin, ModelSurfaceArea(*model), 0.01 * skin);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(OvalStraight, GirthPiecesAndSeamCodes)
{
    BenchDatabase database;
    BenchItem item(101);
    OvalStraight* s = dynamic_cast<OvalStraight*>(item.GetPattern());
    ASSERT_NE(nullptr, s);
    // Girth of the default 250 x 150: a circle of 150 and two flats of 100.
    EXPECT_NEAR((kOsfPi * 150 + 200) * 1000, s->SurfaceArea(), 1e-6);
    struct Case { double pieces, seam; int32_t count, code; };
    const Case cases[] = {
        {0, 0, 1, 1000}, {1, 1, 2, 1001}, {2, 2, 4, 1002},
        // A stored value beyond the choices still means 1, 2 or 4 and 1000.
        {7, 5, 4, 1000}, {-3, -1, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        // One item serves the whole table, so both options are written in each round and nothing
        // carries over from the last. Calculate then derives both results: choices 2 and 2 give 4
        // pieces and code 1002.
        s->GetOptionValue(0) = c.pieces;
        s->GetOptionValue(1) = c.seam;
        s->Calculate(0);
        EXPECT_EQ(c.count, s->pieceCount);
        EXPECT_EQ(c.code, s->positionCode);
    }
}

TEST(OvalStraight, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<OsfSetting> settings;
        int32_t failing;
    };
    // Comparisons with NaN are false, so a check written as "width < 25" would let it pass; this
    // value makes sure that it is refused.
    const double nan = std::nan("");
    // The rows sit close to the limits: a width of 24 fails and 25 passes, a radius of 75 fails
    // and 74 passes. A radius of -1 is a valid value, so the first refused negative one here is
    // -2.
    const Case cases[] = {
        {"width below the unit scale", 101, {{0, 24, false}}, 0},
        {"no width", 101, {{0, 0, false}}, 0},
        {"width not a number", 101, {{0, nan, false}}, 0},
        {"depth below the unit scale", 101, {{1, 10, false}}, 1},
        {"negative depth", 101, {{1, -5, false}}, 1},
        {"length below 5 mm", 101, {{2, 4, false}}, 2},
        {"length in the second unit may be short", 101, {{3, 1, true}, {2, 0.06, false}}, -1},
        {"negative extension 1", 101, {{3, -1, false}}, 3},
        {"negative extension 2", 101, {{4, -1, false}}, 4},
        {"corner radius too large", 977, {{5, 75, false}}, 5},
        {"corner radius at its largest", 977, {{5, 74, false}}, -1},
        {"corner radius below -1", 978, {{5, -2, false}}, 5},
        {"fixed corner radius passes", 101, {{0, 25, false}, {1, 25, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OsfApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        // A null model is acceptable for refused dims; one that is built must be finite.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(OvalStraight, LengthFromTheCoilAndInTheSecondUnit)
{
    BenchDatabase database;
    BenchItem item(101);
    OvalStraight* s = dynamic_cast<OvalStraight*>(item.GetPattern());
    ASSERT_NE(nullptr, s);
    s->SetUpConnectors();
    s->GetDimValue(2) = PatternDim::ChoiceBase;
    EXPECT_TRUE(s->IsLengthAutomatic());
    // No coil to take the length from: refused, not a wrap of nothing.
    EXPECT_EQ(2, s->CheckDims(0));
    // A reference to the item's own pointer, so the assignment below puts the new coil into the
    // item. With a copy of the pointer the slot would stay as it was.
    DecoilerInfo*& coil = item.GetItem()->GetDecoilerSlot(true);
    coil = new DecoilerInfo();
    coil->coilWidth = 1500;
    EXPECT_EQ(-1, s->CheckDims(0));
    const double automatic = s->length;
    EXPECT_GT(automatic, 0);
    // The automatic length stays at least 50 below the coil width, here at most 1450.
    EXPECT_LE(automatic, 1500 - 50);
    EXPECT_EQ(automatic, s->GetLength());
    // The coil's length is in the base unit whatever unit the dim shows.
    s->GetOptionValue(3) = 1;
    EXPECT_EQ(automatic, s->GetLength());
    EXPECT_TRUE(item.Develop());

    // A run length replaces the choice, in the second unit when chosen.
    ASSERT_TRUE(s->SetStraightLength(1000));
    // Option 3 is still 1 from above, so dim 2 now holds the length in the second unit and
    // GetLength converts it back, hence the tolerance. With option 3 at 0 the 800 is stored as
    // given and compares exactly.
    EXPECT_FALSE(s->IsLengthAutomatic());
    EXPECT_TRUE(s->IsDimInLongUnit(2));
    EXPECT_FALSE(s->IsDimInLongUnit(1));
    EXPECT_NEAR(1000, s->GetLength(), 1e-6);
    s->GetOptionValue(3) = 0;
    ASSERT_TRUE(s->SetStraightLength(800));
    EXPECT_EQ(800, s->GetDimValue(2));
    EXPECT_FALSE(s->IsDimInLongUnit(2));
}

TEST(OvalStraight, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(977, 0, known));
    ASSERT_TRUE(made);
    // The pattern must start without its last dim and last option, or the upgrade below would have
    // nothing to add.
    ASSERT_EQ(5, made->GetDimCount());
    ASSERT_EQ(4, made->GetOptionCount());
    made->GetDimValue(0) = 600;
    // Constructing the item brings the pattern up to date. release() gives up the unique_ptr's
    // ownership, so the pattern is not deleted a second time here.
    BenchItem item(made.release());
    Pattern* p = item.GetPattern();
    EXPECT_EQ(6, p->GetDimCount());
    EXPECT_EQ(5, p->GetOptionCount());
    EXPECT_EQ(4, p->paramVersion);
    EXPECT_EQ(600, p->GetDimValue(0));
    // The added radius starts at 25, while the width of 600 entered before the upgrade is kept.
    EXPECT_EQ(25, p->GetDimValue(5));
    EXPECT_EQ(-1, p->CheckDims(0));
    EXPECT_TRUE(item.Develop());
    EXPECT_EQ("", item.RoundTrip());
}
