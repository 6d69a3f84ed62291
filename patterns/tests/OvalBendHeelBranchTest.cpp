#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/elements/BranchOnOval.h"
#include "patterns/model3d/Dimension3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovaltransitions/OvalBend.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct HbSetting
{
    int32_t index;
    double value;
    bool option;
};

OvalBend* HbBend(BenchItem& item, const std::vector<HbSetting>& settings)
{
    OvalBend* bend = dynamic_cast<OvalBend*>(item.GetPattern());
    if (!bend)
        return nullptr;
    bend->SetUpConnectors();
    for (const HbSetting& s : settings) {
        if (s.option)
            bend->GetOptionValue(s.index) = s.value;
        else if (!bend->SetInputDimValue(s.index, s.value))
            bend->GetDimValue(s.index) = s.value;   // as a file may hold it
    }
    return bend;
}

// The traced lengths of every hole, and of the connector edges of every
// part that carries no end of the bend (the branch piece's root edge and
// its free end, an end the bend does not declare).
void HbLengths(DynPtrArray<Part>* parts, std::vector<double>& holes, std::vector<double>& roots)
{
    for (int32_t i = 0; parts && i < parts->Count(); ++i) {
        Part& part = *parts->At(i);
        for (int32_t k = 0; k < part.Count(); ++k)
            if (part.IslandAt(k)->cutSide == Island::Inner)
                holes.push_back(ContourLength(*part.IslandAt(k)));
        for (const PartEdge& edge : OuterEdges(part))
            if (edge.kind == 1 && edge.number <= 0)
                roots.push_back(edge.length);
    }
}

} // namespace

// Over a table of dims the heel branch bend develops its gores with the
// branch's hole in the middle gore (and the branch piece when asked), the
// parts pass the development checks, the branch's root edge is as long as
// its hole, the model is finite and the item streams back equal.
TEST(OvalBendHeelBranch, DevelopsItsHoleAndPieceOverATableOfDims)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<HbSetting> settings;
        int32_t holes;   // hole islands cut
    };
    const Case cases[] = {
        {"defaults, gores joined", {{15, 1, true}}, 2},
        {"gores apart", {{15, 1, true}, {3, 1, true}}, 1},
        {"gores apart, seam on the heel", {{15, 1, true}, {3, 1, true}, {2, 1, true}}, 2},
        {"gores apart, seam at the side", {{15, 1, true}, {3, 1, true}, {2, 2, true}}, 1},
        {"joined, seam at the side", {{15, 1, true}, {2, 2, true}}, 1},
        {"branch not developed", {{15, 0, true}, {3, 1, true}}, 1},
        {"middle gore grouped with the last", {{15, 1, true}, {4, 2, true}, {5, 3, true}}, 2},
        {"middle gore grouped with the first", {{15, 1, true}, {4, 1, true}, {5, 2, true}}, 2},
        {"offset along and across the heel",
         {{15, 1, true}, {3, 1, true}, {11, 30, false}, {12, 40, false}}, 1},
        {"deep branch", {{15, 1, true}, {3, 1, true}, {13, 300, false}}, 1},
        {"small", {{15, 1, true}, {3, 1, true}, {0, 100, false}, {1, 150, false},
                   {2, 100, false}, {6, 30, false}}, 1},
        {"large", {{15, 1, true}, {3, 1, true}, {0, 1500, false}, {1, 2500, false},
                   {2, 1500, false}, {6, 600, false}}, 1},
        {"extreme ratios", {{15, 1, true}, {3, 1, true}, {0, 100, false}, {1, 2000, false},
                            {2, 100, false}, {6, 1500, false}, {13, 40, false}}, 1},
        {"round bend", {{15, 1, true}, {3, 1, true}, {0, 500, false}, {1, 500, false},
                        {6, 0.0001, false}, {13, 100, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(365);
        OvalBend* bend = HbBend(item, c.settings);
        ASSERT_NE(nullptr, bend);
        const int32_t check = bend->CheckDims(0);
        if (c.holes < 0) {
            // A branch too wide for a heel without a flat is refused.
            EXPECT_NE(-1, check);
            continue;
        }
        ASSERT_EQ(-1, check);
        ASSERT_NE(nullptr, bend->heelBranch);
        DevelopmentCheckInput input;
        input.surfaceArea = bend->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        std::vector<double> holes, roots;
        HbLengths(bend->parts, holes, roots);
        EXPECT_EQ(size_t(c.holes), holes.size());
        EXPECT_EQ(c.holes, bend->heelHoleCopies);
        if (bend->GetOptionValue(15) == 1 && holes.size() == 1) {
            ASSERT_EQ(2u, roots.size());
            const double root = std::min(std::fabs(roots[0] - holes[0]),
                                         std::fabs(roots[1] - holes[0]));
            EXPECT_LT(root, 2e-3 * holes[0]);
        }
        if (bend->GetOptionValue(15) != 1)
            EXPECT_TRUE(roots.empty());
        const std::string picture = "oval-bend-heel-branch-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(bend->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// The branch stands on the middle gore's heel, its axis out of the heel
// through the middle of the gore, its foot between the gore's joints.
TEST(OvalBendHeelBranch, TheBranchStandsOnTheMiddleGoresHeel)
{
    BenchDatabase database;
    BenchItem item(365);
    OvalBend* bend = HbBend(item, {});
    ASSERT_NE(nullptr, bend);
    ASSERT_EQ(-1, bend->CheckDims(0));
    bend->Calculate(0);
    ASSERT_NE(nullptr, bend->heelBranch);
    // The heel faces half way round the bend, 45 degrees from each end.
    EXPECT_NEAR(-std::sqrt(0.5), bend->heelOut.x, 1e-9);
    EXPECT_NEAR(std::sqrt(0.5), bend->heelOut.y, 1e-9);
    EXPECT_NEAR(0, bend->heelAlong.Dot(bend->heelOut), 1e-9);
    // Its foot on the heel flat is as far out as the heel.
    EXPECT_NEAR(bend->width / 2, bend->heelBranch->surfacePoint.z, 1e-9);
    EXPECT_NEAR(bend->branchHeight,
                (bend->heelBranch->freeEndCentre - bend->heelBranch->surfacePoint).Length(),
                1e-9);
}

// The heel's display dims hold its lengths, and the model's annotations
// measure the branch's offsets along the heel (by a on both axes of the
// bend's plane) and across it.
TEST(OvalBendHeelBranch, ModelDimensionsMeasureTheHeelAndTheOffsets)
{
    BenchDatabase database;
    BenchItem item(365);
    OvalBend* bend = HbBend(item, {{11, 30, false}, {12, 40, false}});
    ASSERT_NE(nullptr, bend);
    ASSERT_EQ(-1, bend->CheckDims(0));
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    std::vector<double> measured(18, -1);
    for (int32_t i = 0; i < model->Primitives().Count(); ++i)
        if (auto* d = dynamic_cast<Dimension3D*>(model->Primitives().At(i)))
            if (d->GetDimIndex() >= 0 && d->GetDimIndex() < 18)
                measured[d->GetDimIndex()] = d->GetMeasuredValue();
    const double t = std::tan(22.5 * 3.14159265358979323846 / 180);
    const double heel = bend->radius + bend->width;
    const double expected[][2] = {{11, 30 * std::sqrt(2.0)},
                                  {12, 40},
                                  {15, 2 * heel * t},
                                  {16, bend->extension2 + heel * t},
                                  {17, bend->extension3 + heel * t}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        // The heel lengths are display dims, drawn only where they are lettered.
        if (e[0] >= 15)
            EXPECT_NEAR(e[1], bend->GetDimValue(int32_t(e[0])), 1e-6 * e[1]);
        else
            EXPECT_NEAR(e[1], measured[int32_t(e[0])], 1e-6 * e[1]);
    }
}

// Seen from outside, the middle gore developed on its own runs from its
// second joint up to its first and a strip of gores from the first gore up:
// the hole moves down or up with an offset towards the second joint, and
// round the girth the other way with an offset to the bend's +Z.
TEST(OvalBendHeelBranch, OffsetsMoveTheHoleOverTheDevelopedGore)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t separate, offsetDim;
        double sign;   // of the hole's move along the part's Y (11) or X (12)
    };
    const Case cases[] = {
        {"apart, along the heel", 1, 11, -1},
        {"apart, across the bend", 1, 12, -1},
        {"joined, along the heel", 0, 11, 1},
        {"joined, across the bend", 0, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double centre[2] = {0, 0};
        for (int32_t k = 0; k < 2; ++k) {
            BenchItem item(365);
            // The seam at the side keeps the hole off the joined strip's edges.
            OvalBend* bend = HbBend(item, {{3, double(c.separate), true}, {2, 2, true},
                                           {c.offsetDim, k == 0 ? -30.0 : 30.0, false}});
            ASSERT_NE(nullptr, bend);
            ASSERT_EQ(-1, bend->CheckDims(0));
            bend->Develop();
            int32_t found = 0;
            for (int32_t i = 0; bend->parts && i < bend->parts->Count(); ++i) {
                Part& part = *bend->parts->At(i);
                for (int32_t j = 0; j < part.Count(); ++j) {
                    Island* island = part.IslandAt(j);
                    if (island->cutSide != Island::Inner)
                        continue;
                    Box2D box;
                    island->ClearBoxCache(1);
                    island->GetBounds(box, 172);
                    centre[k] = c.offsetDim == 11 ? (box.MinY() + box.MaxY()) / 2
                                                  : (box.MinX() + box.MaxX()) / 2;
                    ++found;
                }
            }
            ASSERT_EQ(1, found);
        }
        EXPECT_GT(c.sign * (centre[1] - centre[0]), 1);
    }
}

// Bad dims get their index, and developing or building them regardless
// gives nothing that is not finite.
TEST(OvalBendHeelBranch, BadDimsAreReported)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<HbSetting> settings;
        int32_t failing;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"past the middle gore's joint", {{11, 200, false}}, 11},
        {"before the middle gore's joint", {{11, -200, false}}, 11},
        {"along the heel not a number", {{11, nan, false}}, 11},
        {"across not a number", {{12, nan, false}}, 12},
        {"deeper than the gore is long", {{13, 550, false}}, 13},
        {"no branch", {{6, 0, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(365);
        OvalBend* bend = HbBend(item, c.settings);
        ASSERT_NE(nullptr, bend);
        bend->GetOptionValue(15) = 1;
        EXPECT_EQ(c.failing, bend->CheckDims(0));
        item.Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(bend->parts)));
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}
