// In-line tee nodes filled with a whole tee: one three-ended fitting at the
// node, its run ends on the run's lines and its branch end on the branch.
#include <cmath>

#include "database/services/ServiceType.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "testing/VokTest.h"

namespace {

// A run from node 0 through the tee node 1 to node 2, and a branch from the
// tee node to node 3 leaving at the angle (degrees from the run, in the
// horizontal plane or upwards); open ends, lines of the shape and sizes.
DesignObj* MakeTeeRun(int32_t serviceId, int32_t shape, double main, double mainDepth,
                      double branch, double branchDepth, double angle, bool upwards)
{
    DesignObj* design = new DesignObj();
    design->serviceId = serviceId;
    const double a = angle * M_PI / 180.0;
    const Point3D points[] = {
        Point3D(0, 0, 2700), Point3D(6000, 0, 2700), Point3D(12000, 0, 2700),
        upwards ? Point3D(6000 + 3000 * std::cos(a), 0, 2700 + 3000 * std::sin(a))
                : Point3D(6000 + 3000 * std::cos(a), 3000 * std::sin(a), 2700)};
    for (const Point3D& p : points) {
        LineNode* n = new LineNode();
        n->Position = p;
        n->Number = design->nodes.Count();
        design->nodes.InsertAt(n, -1);
    }
    const int32_t ends[3][2] = {{0, 1}, {1, 2}, {1, 3}};
    for (int32_t i = 0; i < 3; ++i) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = ends[i][0];
        s->EndNodeNumber = ends[i][1];
        s->SetShape(shape);
        const double size = i == 2 ? branch : main;
        if (shape == LineSection::ShapeRound) {
            s->SetDiameter(size, 0xF0000);
        } else {
            s->SetWidth(size, 0xF0000);
            s->SetDepth(i == 2 ? branchDepth : mainDepth, 0xF0000);
        }
        design->sections.InsertAt(s, -1);
    }
    design->PrepareNetwork();
    design->ClassifyChangedNodes();
    return design;
}

// Round straights and a round body carrying a round branch, found by the
// tee's lookup name.
struct RoundTeeService : FillService
{
    RoundTeeService()
    {
        AddButton(u"C-STRAIGHT", 40, 1, 4, {{1, StraightLength}});
        AddButton(u"C-BRANCH", 48, 0, 4);
        Map(u"RedILTee", u"C-BRANCH");
    }
};

int32_t CountPattern(ManualNestJob& job, int32_t number)
{
    int32_t n = 0;
    for (int32_t i = 0; i < job.items.Count(); ++i)
        n += job.items.Items()[i]->GetPatternNumber() == number;
    return n;
}

// The node's one item serves its inlet, run and branch with its ends, each
// on its line's axis and facing along it.
void ExpectWholeTee(LineNode* node, int32_t pattern)
{
    const NodeExpansion& e = node->Expansion;
    ASSERT_EQ(1, e.ItemCount());
    ItemStruct* tee = e.GetItem(0);
    EXPECT_EQ(pattern, tee->GetPatternNumber());
    int64_t id;
    int32_t in = -1, run = -1, branch = -1;
    ItemStruct* holder = nullptr;
    e.GetInletItem(0, id, in, holder);
    EXPECT_EQ(tee, holder);
    e.GetOutletItem(0, id, run, holder);
    EXPECT_EQ(tee, holder);
    e.GetOutletItem(1, id, branch, holder);
    EXPECT_EQ(tee, holder);
    const int32_t ends[] = {in, run, branch};
    for (int32_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        ASSERT_GE(ends[c], 0);
        EXPECT_TRUE(EndMeetsConnection(tee, ends[c], node, c));
    }
    EXPECT_NE(in, run);
    EXPECT_NE(run, branch);
    EXPECT_NE(in, branch);
}

} // namespace

TEST(TeeFill, ARoundBranchGetsOneTeeWhoseEndsMeetTheLines)
{
    RoundTeeService service;
    // Branches square to the run: to either side, and upwards.
    const struct
    {
        double angle;
        bool upwards;
    } cases[] = {{90, false}, {90, true}, {-90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        SCOPED_TRACE(c.upwards);
        FillJob fill(MakeTeeRun(service.service->id, LineSection::ShapeRound, 400, 0, 250, 0,
                                c.angle, c.upwards));
        DesignObj& design = *fill.design;
        LineNode* node = design.nodes.Items()[1];
        ASSERT_EQ(FittingRedILTee, node->FittingType);
        fill.di.FillDesignObject(&design);
        EXPECT_EQ(1, node->Expansion.TestFlags(1));
        ExpectWholeTee(node, 48);
        // One tee in the job, and the straights meet its ends.
        EXPECT_EQ(1, CountPattern(fill.job, 48));
        for (int32_t i = 0; i < design.sections.Count(); ++i)
            ExpectLineJoined(design.sections.Items()[i], i);
    }
}
