/*
 * Checks the circular reducer through the pattern numbers that make it, from cones on one axis to
 * bodies with one or two offsets. Items are made by number, CrMade gives the typed pattern and
 * CrApply sets dims and options; results are then read from the pattern, its parts, its element or
 * its 3D model. CrApply recalculates after an option but not after a dim, so the geometry tests
 * call Calculate before they read derived values.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/VokMath.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/elements/round/CircReducerElement.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundstraights/CircReducer.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Order within a list matters: {7, 1, true} stands before {7, 20, false}, because option 7 turns
// dim 7, the cone angle, into an input that the second entry then fills.
struct CrSetting
{
    int32_t index;
    double value;
    bool option;
};

// Settings take effect one by one, so later entries meet the state left by earlier ones. A list
// that ends in a dim leaves the pattern without a recalculation, which is then up to the caller.
void CrApply(Pattern* p, const std::vector<CrSetting>& settings)
{
    // As the item's page does: an option changed recalculates, which may
    // turn a dim to input.
    for (const CrSetting& s : settings) {
        if (s.option) {
            p->GetOptionValue(s.index) = s.value;
            p->Calculate(0);
        } else {
            p->SetInputDimValue(s.index, s.value);
        }
    }
}

// Gives null when the item's pattern is not a CircReducer. Connectors are set up here, before a
// test changes any dims.
CircReducer* CrMade(BenchItem& item)
{
    CircReducer* reducer = dynamic_cast<CircReducer*>(item.GetPattern());
    if (reducer)
        reducer->SetUpConnectors();
    return reducer;
}

// Ties each number to its categories and to the dims it uses. In this table the cone angle, dim 7,
// is used just by the numbers without offsets; dim 3 is the first offset, and dim 4 the second,
// which 162 alone has.
TEST(CircReducer, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, category, category2;
        bool offset, secondOffset, coneAngle;
    };
    const Case cases[] = {
        {51, 2052, 2052, false, false, true},   {71, 4, 4, true, false, false},
        {162, 2052, 2052, true, true, false},   {2051, 256, 256, false, false, true},
        {2071, 256, 256, true, false, false},   {3051, 256, 512, false, false, true},
        {3071, 256, 512, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        EXPECT_EQ(CircReducer::ClassIdValue, made->ClassId());
        // The pattern comes straight from the factory with no item around it, so it is set up by
        // hand before its categories and used dims are read.
        made->EnsureSetUp();
        EXPECT_EQ(c.category, made->GetCategory());
        EXPECT_EQ(c.category2, made->GetCategory2());
        EXPECT_EQ(c.offset, made->IsDimUsed(3));
        EXPECT_EQ(c.secondOffset, made->IsDimUsed(4));
        EXPECT_EQ(c.coneAngle, made->IsDimUsed(7));
    }
}

// Over a table of sizes and options the pieces cover the cone, their seams
// pair up, the development repeats, the model is finite and the item
// streams back equal.
TEST(CircReducer, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CrSetting> settings;
        int32_t parts;   // 0: any
    };
    // With more than one piece or ring, a given part count is their product: options 2 and 4 at 2
    // and 3 make 6 parts. The pointed cone also sets dim 6, the extension at its point, to 0, as
    // CheckDims would otherwise report it.
    const Case cases[] = {
        {"defaults", 51, {}, 1},
        {"expanding", 51, {{0, 200, false}, {1, 500, false}}, 1},
        {"small", 51, {{0, 30, false}, {1, 20, false}, {2, 5, false}}, 1},
        {"large", 2051, {{0, 3000, false}, {1, 1000, false}, {2, 2000, false}}, 0},
        {"flat cone", 51, {{0, 1500, false}, {1, 100, false}, {2, 10, false}}, 0},
        {"long cone", 51, {{0, 300, false}, {1, 290, false}, {2, 5000, false}}, 1},
        {"three pieces", 51, {{2, 3, true}}, 3},
        {"rings", 51, {{2, 2, true}, {4, 3, true}}, 6},
        {"angle given", 51, {{7, 1, true}, {7, 20, false}}, 1},
        {"extensions in the length", 51, {{9, 1, true}}, 1},
        {"pointed", 51, {{1, 0, false}, {6, 0, false}, {2, 4, true}}, 4},
        {"one offset", 71, {}, 0},
        {"flush", 71, {{3, 0, false}}, 0},
        {"two offsets", 162, {}, 0},
        {"pipework offset", 2071, {{0, 150, false}, {1, 100, false}}, 0},
        {"offset in pieces", 71, {{2, 2, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircReducer* r = CrMade(item);
        ASSERT_NE(nullptr, r);
        CrApply(r, c.settings);
        ASSERT_EQ(-1, r->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = r->SurfaceArea();
        input.facetError = 0.01;
        EXPECT_EQ("", FaultText(CheckDevelopment(*r, input)));
        ASSERT_NE(nullptr, r->parts);
        if (c.parts) {
            EXPECT_EQ(c.parts, r->parts->Count());
        }
        // Seam edges are summed by side, and the two sides of a seam must be equally long. The 1
        // in the tolerance keeps it above 0 for a development without such edges.
        double sides[2] = {0, 0};
        for (int32_t i = 0; i < r->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*r->parts->At(i)))
                if (edge.kind == 2)
                    sides[edge.side == 0 ? 0 : 1] += edge.length;
        EXPECT_NEAR(sides[0], sides[1], 1e-6 * (1 + sides[0]));
        // Named by position, which keeps the spaces of the case names out: rings, at index 7,
        // gives circ-reducer-7.png.
        const std::string picture = "circ-reducer-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(r->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        // The model holds the cone and both extension collars.
        if (input.surfaceArea > 0) {
            // SurfaceArea covers the cone alone, so each extension adds a tube of pi times its
            // diameter times its length. Where no positive area is known, the check above that the
            // model has some area has to do.
            const double whole = input.surfaceArea + M_PI * r->diameter1 * r->extension1 +
                                 M_PI * r->diameter2 * r->extension2;
            EXPECT_NEAR(whole, ModelSurfaceArea(*model), 0.02 * whole);
        }
        EXPECT_EQ("", item.RoundTrip());
    }
}

// A reducer stored before its later parameter steps gains their dims and
// options at their defaults.
TEST(CircReducer, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(51, 0, known));
    ASSERT_TRUE(made);
    // Dims and options come off the end, so the indexes of the rest stand: dims 0 to 6 and options
    // 0 and 1 remain.
    while (made->GetDimCount() > 7)
        made->RemoveDim(made->GetDimCount() - 1, false);
    while (made->GetOptionCount() > 2)
        made->RemoveOption(made->GetOptionCount() - 1, false);
    made->paramVersion = 1;
    // The unique_ptr gives the pattern up here, so from now on it is reached through the item. No
    // call asks for the upgrade: dims 7 to 9 and options 2 to 11 must be back by the time they are
    // counted.
    BenchItem item(made.release());
    Pattern* p = item.GetPattern();
    EXPECT_EQ(10, p->GetDimCount());
    EXPECT_EQ(12, p->GetOptionCount());
    EXPECT_EQ(90, p->GetDimValue(8));
    EXPECT_EQ(1, p->GetOptionValue(2));
    EXPECT_EQ(-1, p->CheckDims(0));
    EXPECT_TRUE(item.Develop());
}

// The failing column is the index of the one dim that CheckDims reports, even where the trouble
// lies between several.
TEST(CircReducer, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CrSetting> settings;
        int32_t failing;
    };
    const double nan = std::nan("");
    // The default length is 300, so with option 9 counting the extensions in the length, 200 + 100
    // leaves nothing for the cone and dim 2 is reported. The cone angle must be above 0 and below
    // 90. One diameter may be 0, which makes a point, but that end's extension must then be 0 too.
    const Case cases[] = {
        {"negative diameter", 51, {{0, -1, false}}, 0},
        {"second diameter not a number", 51, {{1, nan, false}}, 1},
        {"length below 5 mm", 51, {{2, 4, false}}, 2},
        {"negative extension", 71, {{6, -5, false}}, 6},
        {"extensions take the length", 51, {{9, 1, true}, {5, 200, false}, {6, 100, false}}, 2},
        {"cone angle of 0", 51, {{7, 1, true}, {7, 0, false}}, 7},
        {"cone angle of 90", 51, {{7, 1, true}, {7, 90, false}}, 7},
        {"no ends at all", 51, {{0, 0, false}, {1, 0, false}}, 0},
        {"pointed with an extension at its point", 51, {{1, 0, false}}, 6},
        {"pointed at end 1 with an extension", 71, {{0, 0, false}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        // The settings go straight to the item's pattern, without CrMade and its connector set-up.
        CrApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        // Building may give no model for such dims; one that is given must be finite.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(CircReducer, GeometrySeamsAndConventions)
{
    BenchDatabase database;
    BenchItem item(51);
    CircReducer* r = CrMade(item);
    r->Calculate(0);
    // Centred: side offsets of half the difference, a cone on one axis.
    EXPECT_EQ(50, r->offset1);
    EXPECT_EQ(50, r->offset2);
    ASSERT_NE(nullptr, r->element);
    EXPECT_EQ(1, r->element->coaxial);
    // The cone angle lies between axis and side: 50 across over a length of 300 is about 9.46
    // degrees.
    EXPECT_NEAR(AngleOf(50, 300, false, 0.01), r->GetDimValue(7), 1e-9);
    // The cone angle gives the length.
    CrApply(r, {{7, 1, true}, {7, 10, false}});
    // The list above ends in a dim, after which CrApply does not recalculate, so the new length
    // needs this call.
    r->Calculate(0);
    // 50 / tan(10 degrees) is about 283.56, in place of the default 300.
    EXPECT_NEAR(50 / std::tan(10 * M_PI / 180), r->GetDimValue(2), 1e-6);

    // Seams: the later ones truncated to whole degrees; a stored count
    // beyond reason is bounded; the choice code means one piece. The first
    // seam's angle is an offset reducer's option.
    BenchItem seamed(71);
    CircReducer* s = CrMade(seamed);    struct Case
    {
        double pieces, first;
        std::vector<double> angles;
    };
    // Three pieces lie 120 degrees apart, so from 10.5 they start at 10.5, 130.5 and 250.5; the
    // first keeps its fraction and the others lose theirs. An empty list marks the case where only
    // pieceCount is compared.
    const Case cases[] = {
        {3, 10.5, {10.5, 130, 250}},
        {1000000, 0, {0}},
        {5000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        // Both options are written in each round, because the same reducer is reused and would
        // otherwise keep the last case's values.
        s->GetOptionValue(2) = c.pieces;
        s->GetOptionValue(3) = c.first;
        s->Develop();
        ASSERT_NE(nullptr, s->element);
        if (c.angles.empty()) {
            EXPECT_EQ(CircReducer::MaxPieces, s->pieceCount);
            continue;
        }
        ASSERT_EQ(int32_t(c.angles.size()), s->element->splitAngles.Count());
        for (size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_EQ(c.angles[i], s->element->splitAngles.At(int32_t(i)));
    }

    // A flush offset reducer: end 2 lies on end 1's side.
    BenchItem flush(71);
    CircReducer* f = CrMade(flush);
    f->SetInputDimValue(3, 0);
    f->Calculate(0);
    // Dim 3 is measured between the sides, so at 0 the centres are 150 - 100 = 50 apart at the
    // default sizes.
    EXPECT_NEAR(f->radius1 - f->radius2, f->element->yOffset, 1e-9);

    // Under centre-line dimensioning the length runs between the end centres.
    BenchItem centred(71);
    CircReducer* c = CrMade(centred);
    // The flag belongs to the item, not the pattern, and has to be set before Calculate for the
    // dims to be read as centre-line values.
    centred.GetItem()->fixCentreLine = 1;
    c->SetInputDimValue(2, 500);
    c->SetInputDimValue(3, 300);
    c->Calculate(0);
    // Here 500 is the slanted centre line and 300 the offset between centres, so the length along
    // the axis is the root of 500 * 500 - 300 * 300, which is 400. The offset between the sides
    // becomes 150 + 300 - 100 = 350.
    EXPECT_NEAR(400, c->coneLength, 1e-9);
    EXPECT_NEAR(150 + 300 - 100, c->offset1, 1e-9);

    // The conversions with one offset come back to where they started.
    BenchItem offset(71);
    Pattern* p = offset.GetPattern();
    // A side offset of 100 puts the centres 100 + 100 - 150 = 50 apart, so dim 2 goes from 300 to
    // about 304.14. Both conversions rewrite the dims in place, so the second starts from what the
    // first has left.
    p->FromAlternateDims();
    EXPECT_NEAR(std::hypot(300, 100 + 100 - 150), p->GetDimValue(2), 1e-9);
    p->ToAlternateDims();
    EXPECT_NEAR(300, p->GetDimValue(2), 1e-9);
    EXPECT_NEAR(100, p->GetDimValue(3), 1e-9);

    // The insulation: one panel between the two girths.
    BenchItem lagged(2051);
    CircReducer* l = CrMade(lagged);
    // The panel is left in the pattern's own parts, where it is counted and checked like a
    // development.
    l->DevelopInsulation();
    ASSERT_EQ(1, l->GetPartCount());
    EXPECT_EQ("", FaultText(CheckParts(l->parts, DevelopmentCheckInput())));

    // Volume: the frustum and both extensions (a ratio, the unit aside).
    BenchItem volume(51);
    // Read before the extensions are set to 0, since the same pattern then gives the volume of the
    // cone alone.
    const double v = volume.GetPattern()->GetVolume();
    EXPECT_GT(v, 0);
    volume.GetPattern()->SetInputDimValue(5, 0);
    volume.GetPattern()->SetInputDimValue(6, 0);
    // The cone makes 4750000 pi and the extensions of 50 add 1625000 pi, so the expected ratio is
    // about 0.745. The cone keeps its full 300 because the extensions lie outside the length here.
    const double frustum = M_PI * 300 / 3 * (150 * 150 + 150 * 100 + 100 * 100);
    const double whole = frustum + M_PI * (150 * 150 + 100 * 100) * 50;
    EXPECT_NEAR(frustum / whole, volume.GetPattern()->GetVolume() / v, 1e-9);
}

} // namespace
