#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/recttransitions/RectSqrRnd.h"
#include "patterns/surface/RectSqrToRndElement.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct SrSetting
{
    int32_t index;
    double value;
    bool option;
};

RectSqrRnd* SrFitting(BenchItem& item)
{
    return dynamic_cast<RectSqrRnd*>(item.GetPattern());
}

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
    std::vector<double> lengths;
    for (int32_t i = 0; i < parts.Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts.At(i)))
            if (edge.kind == 2 && edge.length > tolerance)
                lengths.push_back(edge.length);
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(0u, lengths.size() % 2);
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
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = fitting->TransitionSurfaceArea();
        input.facetError = 0.01;
        EXPECT_EQ("", FaultText(CheckDevelopment(*fitting, input)));
        EXPECT_EQ(c.parts, fitting->parts->Count());
        if (c.parts == 8) {
            // A corner cone meets the rectangle in a point: its two seams
            // read as one edge, as long as the seams of the flat sides
            // beside it.
            double sides = 0, cones = 0;
            for (int32_t i = 0; i < fitting->parts->Count(); ++i)
                for (const PartEdge& edge : OuterEdges(*fitting->parts->At(i)))
                    if (edge.kind == 2)
                        (i % 2 ? cones : sides) += edge.length;
            EXPECT_NEAR(sides, cones, 1e-6 * sides);
        } else {
            SrExpectSeamsPairUp(*fitting->parts, 1e-6);
        }
        const std::string picture = std::string("sqrrnd-") + std::to_string(c.number) + "-" +
                                    std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(fitting->parts, picture.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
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

TEST(RectSqrRnd, SeamIndexesAndPieceNamesFollowTheLayout)
{
    BenchDatabase database;
    BenchItem item(8);
    RectSqrRnd* fitting = SrFitting(item);
    fitting->Calculate(0);
    RectSqrToRndElement* e = fitting->element;
    ASSERT_NE(nullptr, e);
    struct Case
    {
        int32_t pieces, seam;
        std::vector<int32_t> indexes, names;
    };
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
    EXPECT_NEAR((600 - 250) / 2.0, e->OffsetX, 1e-9);
    EXPECT_NEAR(0, e->RoundCentreY, 1e-9);
    EXPECT_NEAR(125 - 200, e->RoundCentreZ, 1e-9);
}

} // namespace
