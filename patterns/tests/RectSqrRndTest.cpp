/*
 * Checks the rectangle-to-round transition from creation by number through flat parts and 3D model
 * to areas and pressure loss. A test makes a BenchItem, writes dims and options into its pattern
 * and then lets Check, CheckDims or Calculate work on them. One table runs the whole chain for
 * sound sizes and another the refusals. Other tests go below the fitting to its
 * RectSqrToRndElement, which they read after Calculate, and set its fields or log its unfolding.
 * Some expected numbers rest on the sizes an item has when it is made, so a changed default breaks
 * them.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "core/VokMath.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/recttransitions/RectSqrRnd.h"
#include "patterns/surface/RectSqrToRndElement.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One value to write before a check. The flag picks the list: {7, 0, false} sets dim 7 to 0, while
// {7, 0, true} would set option 7 instead.
struct SrSetting
{
    int32_t index;
    double value;
    bool option;
};

// The dynamic_cast yields null when the number made a pattern of another class, so a test can
// assert on the type before it uses the fitting.
RectSqrRnd* SrFitting(BenchItem& item)
{
    return dynamic_cast<RectSqrRnd*>(item.GetPattern());
}

// Settings are written in list order, options through the reference that GetOptionValue returns
// and dims through SetInputDimValue. Asking for a check or a calculation is left to the caller.
void SrApply(BenchItem& item, const std::vector<SrSetting>& settings)
{
    Pattern* p = item.GetPattern();
    for (const SrSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

// Seam and joint edges of the pieces pair up by length.
void SrExpectSeamsPairUp(DynPtrArray<Part>& parts, double tolerance)
{
    // Sorting brings the two edges of a seam together without knowing which pieces share it: 305,
    // 300, 305, 300 becomes 300, 300, 305, 305 and is compared at k = 0 and k = 2. Edges no longer
    // than the tolerance are dropped before the count.
    std::vector<double> lengths;
    for (int32_t i = 0; i < parts.Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts.At(i)))
            if (edge.kind == 2 && edge.length > tolerance)
                lengths.push_back(edge.length);
    std::sort(lengths.begin(), lengths.end());
    // An odd count means an edge without a partner. ASSERT leaves only this helper, so the calling
    // test goes on with its remaining checks.
    ASSERT_EQ(0u, lengths.size() % 2);
    // The tolerance grows with the edge: at 1e-6 an edge of 2000 may differ by 0.002, while edges
    // shorter than 1 keep the plain 1e-6.
    for (size_t k = 0; k + 1 < lengths.size(); k += 2)
        EXPECT_NEAR(lengths[k], lengths[k + 1], tolerance * std::max(1.0, lengths[k]))
            << "seam edge " << k;
}

TEST(RectSqrRnd, EveryNumberMakesTheTransition)
{
    for (int32_t number : {8, 28, 29, 34, 254, 324, 450, 451}) {
        SCOPED_TRACE(number);
        BenchItem item(number);
        ASSERT_NE(nullptr, SrFitting(item));
        EXPECT_EQ(1220u, item.GetPattern()->ClassId());
        EXPECT_EQ(RectSqrRnd::CurrentVersion, item.GetPattern()->paramVersion);
    }
    // Number 34 starts with seam position 4, which is why the corner seam cases of the next test
    // set no seam position.
    BenchItem corner(34);
    EXPECT_EQ(4, corner.GetPattern()->GetOptionValue(RectSqrRnd::OptionSeamPosition));
    EXPECT_EQ(Pattern::CategoryRectangular | Pattern::CategoryRound,
              corner.GetPattern()->GetCategory());
}

TEST(RectSqrRnd, DevelopsSoundlyOverATableOfSizesAndLayouts)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<SrSetting> settings;
        int32_t parts;
    };
    // The value of OptionPieces is a choice and not a count: 2 gives one piece, 1 gives four, 3
    // gives eight, and number 8 starts with two. The offsets 1000000 and above are choices too,
    // not lengths.
    const Case cases[] = {
        {"defaults", 8, {}, 2},
        {"small", 8, {{0, 120, false}, {1, 100, false}, {2, 80, false}, {3, 150, false}}, 2},
        {"large", 8, {{0, 3000, false}, {1, 2000, false}, {2, 1800, false}, {3, 2500, false}}, 2},
        {"flat and wide", 8, {{0, 2000, false}, {1, 150, false}, {2, 300, false}}, 2},
        {"one piece", 8, {{RectSqrRnd::OptionPieces, 2, true}}, 1},
        {"four pieces", 8, {{RectSqrRnd::OptionPieces, 1, true}}, 4},
        {"eight pieces", 8, {{RectSqrRnd::OptionPieces, 3, true}}, 8},
        {"seams at the sides", 8, {{RectSqrRnd::OptionSeamPosition, 1, true}}, 2},
        {"corner seams", 34, {}, 2},
        {"corner seams, four pieces", 34, {{RectSqrRnd::OptionPieces, 1, true}}, 4},
        {"flush offsets", 8, {{5, 1000000, false}, {6, 1000001, false}}, 2},
        {"centred", 29, {}, 2},
        {"no extensions", 8, {{7, 0, false}, {8, 0, false}}, 2},
        {"tilted rectangle", 28, {{4, 70, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        RectSqrRnd* fitting = SrFitting(item);
        ASSERT_NE(nullptr, fitting);
        SrApply(item, c.settings);
        // A failed ASSERT ends the whole test, so the cases after a refused one do not run.
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = fitting->TransitionSurfaceArea();
        input.facetError = 0.01;
        // FaultText is empty for a sound development; comparing it with "" makes a failure print
        // the faults themselves.
        EXPECT_EQ("", FaultText(CheckDevelopment(*fitting, input)));
        EXPECT_EQ(c.parts, fitting->parts->Count());
        // Pairing by length cannot work for eight pieces, because one cone edge stands for two
        // seams. Totals are compared instead: four cone edges of 600 match eight flat side edges
        // of 300, both 2400.
        if (c.parts == 8) {
            // A corner cone meets the rectangle in a point: its two seams
            // read as one edge, as long as the seams of the flat sides
            // beside it.
            double sides = 0, cones = 0;
            // The pieces alternate, with the flat sides at even indexes and the corner cones at
            // odd ones; the sums depend on that order.
            for (int32_t i = 0; i < fitting->parts->Count(); ++i)
                for (const PartEdge& edge : OuterEdges(*fitting->parts->At(i)))
                    if (edge.kind == 2)
                        (i % 2 ? cones : sides) += edge.length;
            EXPECT_NEAR(sides, cones, 1e-6 * sides);
        } else {
            SrExpectSeamsPairUp(*fitting->parts, 1e-6);
        }
        // The loop must bind c by reference: only then does &c - cases give the index in the
        // table. The index keeps apart the pictures of cases with the same number, such as
        // sqrrnd-8-0.png and sqrrnd-8-1.png.
        const std::string picture = std::string("sqrrnd-") + std::to_string(c.number) + "-" +
                                    std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(fitting->parts, picture.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        // A model without faces would have no non-finite points either, so it must also show some
        // area.
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(RectSqrRnd, BadDimsAreRefusedWithoutACrash)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<SrSetting> settings;
        int32_t failing;
    };
    // The last column is what CheckDims returns: the index of the refused dim, or -2 for the slope
    // limit, which is an option and has no dim to point at. When the extension uses up the length,
    // the length (3) is reported and not the extension (7).
    const Case cases[] = {
        {"no width", 8, {{0, 0, false}}, 0},
        {"no diameter", 8, {{2, 0, false}}, 2},
        {"negative extension", 8, {{7, -5, false}}, 7},
        // The rectangular extension takes the whole length.
        {"no sloping part", 8, {{3, 300, false}, {7, 300, false}}, 3},
        {"rectangle along the axis", 28, {{4, 0, false}}, 4},
        {"slope above its limit", 8, {{RectSqrRnd::OptionSlopeLimit, 5, true}}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        SrApply(item, c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        EXPECT_FALSE(item.Check());
    }
}

// Drives the seam and name builders directly with values written into the element, so the expected
// lists do not depend on how the fitting picks its piece count or step count.
TEST(RectSqrRnd, SeamIndexesAndPieceNamesFollowTheLayout)
{
    BenchDatabase database;
    BenchItem item(8);
    RectSqrRnd* fitting = SrFitting(item);
    // Calculate runs once, to have an element to work on. It is not repeated in the loop, where
    // the fields set by hand have to stay as they are.
    fitting->Calculate(0);
    RectSqrToRndElement* e = fitting->element;
    ASSERT_NE(nullptr, e);
    struct Case
    {
        int32_t pieces, seam;
        std::vector<int32_t> indexes, names;
    };
    // With 40 round steps, four seams lie 12 apart and so go round 48 indexes; two seams lie half
    // of that, 24, apart. For eight pieces the gaps alternate between 2 and 10, the four gaps of
    // 10 holding the 40 steps. The list follows the pieces and is not sorted: 47 is followed by 1.
    const Case cases[] = {
        {4, 4, {6, 18, 30, 42}, {1189, 1353, 1191, 1352}},
        {8, 0, {11, 13, 23, 25, 35, 37, 47, 1},
         {1189, 1529, 1353, 1531, 1191, 1530, 1352, 1532}},
        {2, 1, {12, 36}, {1353, 1352}},
        {2, 0, {0, 24}, {1189, 1191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces * 10 + c.seam);
        e->Pieces = c.pieces;
        // The seam position stays an option of the fitting while the piece count is a field of the
        // element. The last two cases differ in this option alone, which moves the seams from 12
        // and 36 to 0 and 24.
        fitting->GetOptionValue(RectSqrRnd::OptionSeamPosition) = c.seam;
        e->NSC = 40;
        e->BuildSeamIndexes(40);
        e->BuildPieceNames();
        std::vector<int32_t> got, names;
        for (int32_t i = 0; i < e->SeamIndexes.Count(); ++i)
            got.push_back(e->SeamIndexes.At(i));
        for (int32_t i = 0; i < e->PieceNames.Count(); ++i)
            names.push_back(e->PieceNames.At(i));
        EXPECT_EQ(c.indexes, got);
        EXPECT_EQ(c.names, names);
    }
}

TEST(RectSqrRnd, OffsetChoicesPlaceTheRoundEnd)
{
    BenchDatabase database;
    BenchItem item(8);
    Pattern* p = item.GetPattern();
    p->SetInputDimValue(RectSqrRnd::DimOffsetWidth, 1000002);   // centred
    p->SetInputDimValue(RectSqrRnd::DimOffsetDepth, 1000001);   // on the bottom
    p->Calculate(0);
    RectSqrToRndElement* e = SrFitting(item)->element;
    ASSERT_NE(nullptr, e);
    // The rectangle is 600 wide and the round end 250, so centring leaves 350 / 2 = 175 on either
    // side.
    EXPECT_NEAR((600 - 250) / 2.0, e->OffsetX, 1e-9);
    EXPECT_NEAR(0, e->RoundCentreY, 1e-9);
    // Heights count from the middle of the rectangle, whose bottom is at -200. A circle of radius
    // 125 resting there has its centre at -75.
    EXPECT_NEAR(125 - 200, e->RoundCentreZ, 1e-9);
}

// Every facet of the fitting's development is laid with the true lengths of
// its 3D corners: the generators, the diagonals and the rectangle's steps
// exactly; the round end's steps as its arc, within the facet error.
TEST(RectSqrRnd, FlatFacetsKeepTheTrueLengthsOfTheFitting)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<SrSetting> settings;
    };
    const Case cases[] = {
        {"defaults", 8, {}},
        {"offset round end", 8, {{RectSqrRnd::DimOffsetWidth, 1000000, false},
                                 {RectSqrRnd::DimOffsetDepth, 1000001, false}}},
        {"one piece", 28, {{RectSqrRnd::OptionPieces, 0, true}}},
        {"four pieces, wide and shallow", 34, {{RectSqrRnd::OptionPieces, 2, true},
                                              {0, 1500, false}, {1, 200, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        SrApply(item, c.settings);
        RectSqrRnd* sr = SrFitting(item);
        ASSERT_TRUE(item.Check());
        sr->Calculate(0);
        ASSERT_NE(nullptr, sr->element);
        // The element records each generator it unfolds, in space and in the flat, while UnfoldLog
        // points here. The pointer is cleared after Develop because the log dies with this pass of
        // the loop and the element does not.
        EndDeveloper::UnfoldLog log;
        sr->element->UnfoldLog = &log;
        sr->ResetParts(1, 0);
        sr->element->Develop(nullptr, nullptr);
        sr->element->UnfoldLog = nullptr;
        const int32_t n = log.index.Count();
        // Without enough entries the loop below would compare little or nothing and still pass;
        // the facet count after it guards the same way against a log full of piece breaks.
        ASSERT_GT(n, 8);
        // Length of one round step along the arc. For a diameter of 250 and 40 steps it is 19.635,
        // against a chord of 19.615.
        const double arcStep = MathPi * sr->element->Diameter / sr->element->NSC;
        int32_t facets = 0;
        auto flat = [](const Point2D& p, const Point2D& q) { return p.DistanceTo(q); };
        for (int32_t k = 0; k < n; ++k) {
            const Point3D& a = log.pointA.At(k);
            const Point3D& b = log.pointB.At(k);
            EXPECT_NEAR(a.DistanceTo(b), flat(log.flatA.At(k), log.flatB.At(k)), 1e-6)
                << "generator " << k;
            // The test for the last entry has to come first, since At(k + 1) would then read past
            // the end. A jump in the index means that k and k + 1 belong to different pieces and
            // span no facet.
            if (k + 1 == n || log.index.At(k + 1) != log.index.At(k) + 1)
                continue;   // the next point starts a piece
            ++facets;
            const Point3D& a1 = log.pointA.At(k + 1);
            const Point3D& b1 = log.pointB.At(k + 1);
            // Four equal sides alone would let the facet shear; the diagonal fixes its shape.
            EXPECT_NEAR(b.DistanceTo(a1), flat(log.flatB.At(k), log.flatA.At(k + 1)), 1e-6)
                << "diagonal " << k;
            EXPECT_NEAR(a.DistanceTo(a1), flat(log.flatA.At(k), log.flatA.At(k + 1)), 1e-6)
                << "rectangle step " << k;
            const double chord = b.DistanceTo(b1);
            const double step = flat(log.flatB.At(k), log.flatB.At(k + 1));
            // Where both generators end in the same round point the facet is a triangle and has no
            // round step to compare.
            if (chord > 1e-6) {
                EXPECT_GE(step, chord - 1e-6) << "round step " << k;
                // The flat step may lie anywhere from the chord to the arc. Taking the larger of
                // the two as the upper limit keeps the range valid where a chord is longer than
                // the even arc step.
                EXPECT_LE(step, std::max(chord, arcStep) + 1e-6) << "round step " << k;
            }
        }
        EXPECT_GT(facets, 8);
    }
}

TEST(RectSqrRnd, PressureLossAndAreas)
{
    BenchDatabase database;
    {
        BenchItem item(8);
        RectSqrRnd* sr = SrFitting(item);
        EXPECT_TRUE(sr->HasPressureLoss());
        VokText code;
        sr->GetPressureLoss(code, 0);
        EXPECT_TRUE(code == VokText(u"SR4-3"));
        // A rectangle without area has no loss and no code.
        sr->SetInputDimValue(RectSqrRnd::DimDepth, 0);
        // The old text shows that the call empties the code and does not merely leave it alone.
        // The loss returned is the largest 32-bit integer, as a double.
        VokText none(u"old");
        EXPECT_EQ(2147483647.0, sr->GetPressureLoss(none, 0));
        EXPECT_TRUE(none.IsEmpty());
    }
    // The area measure belongs to the naming variants only.
    {
        BenchItem plain(8);
        EXPECT_EQ(0, plain.GetPattern()->GetArea());
        BenchItem centred(450);
        Pattern* p = centred.GetPattern();
        // Sizes are asked for by kind: 2 is the width, 1 the depth and 9 the length. The plain
        // girth times length is only a lower bound for this area.
        const double w = p->GetSize(2), d = p->GetSize(1), l = p->GetSize(9);
        EXPECT_GE(p->GetArea(), 2 * (w + d) * l);
        BenchItem worse(451);
        EXPECT_GE(worse.GetPattern()->GetArea(), p->GetArea() - 1e-6);
    }
    // The second area never reports less than its floor.
    {
        // Girth times length is 2 * (60 + 40) * 50 = 10000 here, far below the floor of 1000000,
        // so the floor itself comes back. The large fitting has 14000000 by the same sum.
        BenchItem small(8);
        SrApply(small, {{0, 60, false}, {1, 40, false}, {2, 30, false}, {3, 50, false},
                        {7, 0, false}, {8, 0, false}});
        EXPECT_EQ(1000000.0, small.GetPattern()->GetArea2());
        BenchItem large(8);
        SrApply(large, {{0, 2000, false}, {1, 1500, false}, {2, 1200, false}, {3, 2000, false}});
        EXPECT_GT(large.GetPattern()->GetArea2(), 1000000.0);
    }
    // Measured area: the rectangle's girth over the run, which a round end
    // standing out past the rectangle lengthens; a second part measures 0.
    {
        BenchItem centred(8);
        SrApply(centred, {{RectSqrRnd::DimOffsetWidth, 1000002, false},
                          {RectSqrRnd::DimOffsetDepth, 1000002, false}});
        RectSqrRnd* sr = SrFitting(centred);
        const double inside = sr->GetMeasuredArea(0);
        EXPECT_NEAR(2 * (sr->rectWidth + sr->rectDepth) * (sr->roundExtension + sr->length),
                    inside, 1e-6);
        EXPECT_EQ(0, sr->GetMeasuredArea(1));
        // A round end of 400 centred on a width of 200 stands out 100 on either side, so the
        // measured area must exceed the plain girth times run that the centred case meets exactly.
        BenchItem outside(8);
        SrApply(outside, {{0, 200, false}, {2, 400, false},
                          {RectSqrRnd::DimOffsetWidth, 1000002, false},
                          {RectSqrRnd::DimOffsetDepth, 1000002, false}});
        RectSqrRnd* wide = SrFitting(outside);
        EXPECT_GT(wide->GetMeasuredArea(0),
                  2 * (wide->rectWidth + wide->rectDepth) * (wide->roundExtension + wide->length));
    }
}

} // namespace
