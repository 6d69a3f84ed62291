#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/flat/BendInfo.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "core/Box2D.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectbends/RectBendKD.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

RectBendKD* KdBend(BenchItem& item)
{
    return dynamic_cast<RectBendKD*>(item.GetPattern());
}

std::vector<int32_t> KdPieceTexts(const Pattern& bend)
{
    std::vector<int32_t> texts;
    for (int32_t i = 0; bend.parts && i < bend.parts->Count(); ++i)
        texts.push_back(bend.parts->At(i)->nameTextId);
    return texts;
}

struct KdSetting
{
    int32_t index;
    double value;
    bool option;
};

struct KdCase
{
    const char* name;
    int32_t number;
    std::vector<KdSetting> settings;
    std::vector<int32_t> pieceTexts;
    uint32_t classId;
};

// The three knock-down numbers make their own classes; each form develops
// closed board parts, the same twice, with the pieces in order, builds a
// finite model and streams back equal.
TEST(RectBendKD, EveryFormDevelopsBuildsAndStreams)
{
    BenchDatabase database;
    const KdCase cases[] = {
        {"radius", 943, {}, {1110, 1111, 1109, 1108}, RectBendKD::ClassIdValue},
        {"square", 952, {}, {1110, 1111, 1109, 1108}, SquareBendKD::ClassIdValue},
        {"reducing", 953, {{2, 400, false}}, {1110, 1111, 1109, 1108},
         ReducingBendKD::ClassIdValue},
        {"arc heel", 943, {{29, 0, true}}, {1110, 1111, 1109, 1108}, RectBendKD::ClassIdValue},
        {"chord throat", 943, {{3, 1, true}}, {1110, 1111, 1109, 1108},
         RectBendKD::ClassIdValue},
        {"folded", 952, {{13, 1, true}}, {1110, 1109, 1499}, SquareBendKD::ClassIdValue},
        {"heel in pieces", 952, {{19, 1, true}}, {1110, 1111, 1109, 1499, 1108},
         SquareBendKD::ClassIdValue},
        {"large obtuse", 953, {{0, 2000, false}, {1, 1500, false}, {2, 1200, false},
                               {3, 135, false}}, {1110, 1111, 1109, 1108},
         ReducingBendKD::ClassIdValue},
        {"small", 943, {{0, 60, false}, {1, 40, false}, {3, 30, false}},
         {1110, 1111, 1109, 1108}, RectBendKD::ClassIdValue},
    };
    for (const KdCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        item.GetItem()->RebuildEnds();
        RectBendKD* bend = KdBend(item);
        ASSERT_NE(nullptr, bend);
        EXPECT_EQ(c.classId, bend->ClassId());
        EXPECT_TRUE(bend->IsKD());
        EXPECT_EQ(4098, bend->GetCategory());
        EXPECT_EQ(4096, bend->GetCategory2());
        for (const KdSetting& s : c.settings) {
            if (s.option)
                bend->GetOptionValue(s.index) = s.value;
            else
                bend->SetInputDimValue(s.index, s.value);
        }
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        EXPECT_EQ(c.pieceTexts, KdPieceTexts(*bend));
        std::string file = "rect_bend_kd_" + std::to_string(c.number) + "_" + c.name + ".png";
        std::replace(file.begin(), file.end(), ' ', '_');
        EXPECT_TRUE(WritePartsPicture(bend->parts, file.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        modelInput.declaredEnds = 2;
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// The heel of a radius bend is four facets while the facet test holds: the
// cheek's heel side gets the facet lengths m, 2m, 2m, m and the strip four
// panels with three folds of a third of the angle; otherwise one roll.
TEST(RectBendKD, HeelFacetsFollowTheFacetLimit)
{
    BenchDatabase database;
    for (const double limit : {1e9, 0.0}) {
        SCOPED_TRACE(limit);
        BenchItem item(943);
        item.GetItem()->RebuildEnds();
        RectBendKD* bend = KdBend(item);
        bend->GetOptionValue(29) = limit;
        ASSERT_TRUE(item.Check());
        bend->Develop();
        EXPECT_EQ(limit > 0, bend->HeelAsFacets());
        ASSERT_EQ(4, bend->parts->Count());
        Part* heel = bend->parts->At(3);
        ASSERT_NE(nullptr, heel->bendingInfo);
        const int32_t bends = heel->bendingInfo->bends.Count();
        if (limit > 0) {
            ASSERT_EQ(3, bends);
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_NEAR(-bend->angle / 3, heel->bendingInfo->bends.Items()[k]->angle, 1e-9);
        } else {
            ASSERT_EQ(1, bends);
            EXPECT_NEAR(bend->heelRadius, heel->bendingInfo->bends.Items()[0]->length, 1e-9);
        }
    }
}

// The folded form carries both cheeks and the heel face in one part with
// its two fold lines; the surface codes of every piece are set.
TEST(RectBendKD, FoldedCheeksCarryTwoFoldLinesAndSurfaceCodes)
{
    BenchDatabase database;
    BenchItem item(952);
    item.GetItem()->RebuildEnds();
    RectBendKD* bend = KdBend(item);
    bend->GetOptionValue(13) = 1;
    ASSERT_TRUE(item.Check());
    bend->Develop();
    ASSERT_EQ(3, bend->parts->Count());
    Part* cheeks = bend->parts->At(0);
    int32_t folds = 0;
    for (int32_t i = 0; i < cheeks->islands.Count(); ++i)
        if (cheeks->islands.At(i) && cheeks->islands.At(i)->Count() == 1)
            ++folds;
    EXPECT_EQ(2, folds);
    for (int32_t i = 0; i < bend->parts->Count(); ++i)
        EXPECT_NE(0, bend->parts->At(i)->developmentCode) << "part " << i;
    EXPECT_NE(bend->parts->At(1)->developmentCode, bend->parts->At(2)->developmentCode);
}

// Before each strip the board work of the piece is set up: the throat of a
// radius bend gets a radial fold, the square heel a groove.
TEST(RectBendKD, BoardWorkIsSetUpPerPiece)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t developed;   // parts already developed
        int32_t kind;        // the one work item's kind, -1 none
    };
    const Case cases[] = {
        {943, 2, 3},   // radius throat: radial fold
        {943, 3, 3},   // radius heel: radial fold
        {952, 2, 0},   // square: groove before the throat
        {952, 3, 0},   // and the heel
        {952, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " after " << c.developed);
        BenchItem item(c.number);
        item.GetItem()->RebuildEnds();
        RectBendKD* bend = KdBend(item);
        ASSERT_TRUE(item.Check());
        bend->Calculate(0);
        bend->ResetParts(0, 1);
        for (int32_t k = 0; k < c.developed; ++k)
            bend->parts->InsertAt(new Part(), -1);
        DuctBoardWorker* worker = bend->GetBoardWorker();
        worker->Clear();
        bend->SetUpDuctBoardWork();
        bend->SetUpDuctBoardWork2();
        bend->SetUpDuctBoardWork3();
        bend->SetUpDuctBoardWork4();
        if (c.kind < 0) {
            EXPECT_EQ(0, worker->Count());
        } else {
            ASSERT_EQ(1, worker->Count());
            EXPECT_EQ(c.kind, worker->FoldAt(0)->kind);
        }
    }
}

} // namespace

namespace {

// A radius heel of duct board is grooved across the strip at the radial
// fold pitch: every fold line runs straight across the board.
TEST(RectBendKD, RadialFoldsRunAcrossTheHeel)
{
    BenchDatabase database;
    ScopedValue<double> pitch{Pattern::developSwitches.radialFoldValue, 50.0};
    BenchItem item(943);
    item.GetItem()->RebuildEnds();
    RectBendKD* bend = KdBend(item);
    bend->GetOptionValue(29) = 0;
    ASSERT_TRUE(item.Check());
    bend->Develop();
    ASSERT_EQ(4, bend->parts->Count());
    EXPECT_TRUE(WritePartsPicture(bend->parts, "rect_bend_kd_943_radial_folds.png"));
    Part* heel = bend->parts->At(3);
    int32_t lines = 0;
    for (int32_t i = 0; i < heel->islands.Count(); ++i) {
        Island* island = heel->islands.At(i);
        if (!island || island->cutSide != Island::Central)
            continue;
        Box2D box;
        island->GetBounds(box, 0);
        ++lines;
        EXPECT_LT(std::min(box.MaxX() - box.MinX(), box.MaxY() - box.MinY()), 1e-6);
    }
    EXPECT_GT(lines, 1);
}

} // namespace

namespace {

// The knock-down bends keep the bend's checks: a zero width or depth and a
// turn outside the range are refused before anything develops.
TEST(RectBendKD, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, dim;
        double value;
    };
    const Case cases[] = {{943, 0, 0}, {952, 1, 0}, {953, 2, -5}, {943, 3, 0}, {952, 3, 181}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " dim " << c.dim << " = " << c.value);
        BenchItem item(c.number);
        RectBendKD* bend = KdBend(item);
        ASSERT_NE(nullptr, bend);
        if (PatternDim* dim = bend->GetDim(c.dim))
            dim->value = c.value;
        EXPECT_EQ(c.dim, bend->CheckDims(0));
        EXPECT_FALSE(item.Check());
    }
}

} // namespace
