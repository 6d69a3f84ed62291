// Design-mode edits of a design object's network: drawn runs, rise and drop
// points, terminals at open ends and the flows summed back to the source.
#include "testing/VokTest.h"

#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/LineNode.h"
#include "design/LineSection.h"

namespace {

DynArray<Point3D> Points(std::initializer_list<Point3D> list)
{
    DynArray<Point3D> out;
    for (const Point3D& p : list)
        out.InsertAt(p, -1);
    return out;
}

void ExpectPoint(const Point3D& want, const Point3D& got)
{
    EXPECT_NEAR(want.x, got.x, 1e-6);
    EXPECT_NEAR(want.y, got.y, 1e-6);
    EXPECT_NEAR(want.z, got.z, 1e-6);
}

}  // namespace

TEST(DesignRunBuilder, RunsBecomeLinesJoinedAtSharedNodesWithTheWorkingSize)
{
    DesignObj design;
    DesignWorkingSize rect;
    rect.shape = LineSection::ShapeRectangular;
    rect.width = 600;
    rect.depth = 400;
    // A repeated click adds no line of zero length.
    EXPECT_EQ(2, AddDesignRun(design, Points({Point3D(0, 0, 2700), Point3D(5000, 0, 2700),
                                              Point3D(5000, 0, 2700), Point3D(5000, 3000, 2700)}),
                              rect));
    ASSERT_EQ(3, design.nodes.Count());
    EXPECT_EQ(600.0, design.sections.Items()[1]->GetWidth(0xF0000));
    EXPECT_EQ(400.0, design.sections.Items()[1]->GetDepth(0xF0000));
    // A run from an existing node branches there instead of doubling it.
    DesignWorkingSize round;
    round.shape = LineSection::ShapeRound;
    round.diameter = 250;
    EXPECT_EQ(1, AddDesignRun(design, Points({Point3D(5000, 0, 2700), Point3D(5000, -2000, 2700)}),
                              round));
    EXPECT_EQ(4, design.nodes.Count());
    EXPECT_EQ(1, design.sections.Items()[2]->StartNodeNumber);
    EXPECT_EQ(LineSection::ShapeRound, design.sections.Items()[2]->GetShape());
    EXPECT_EQ(250.0, design.sections.Items()[2]->GetDiameter(0xF0000));
    // One distinct point is no run.
    EXPECT_EQ(0, AddDesignRun(design, Points({Point3D(1, 1, 1), Point3D(1, 1, 1)}), rect));
    EXPECT_EQ(4, design.nodes.Count());
    EXPECT_EQ(3, design.sections.Count());
}

TEST(DesignRunBuilder, LinesLeftToTheSizingTakeTheCurrentConstraintSet)
{
    DesignObj design;
    const DynArray<Point3D> run = Points({Point3D(0, 0, 2700), Point3D(4000, 0, 2700)});
    // No set yet: the line has none.
    ASSERT_EQ(1, AddDesignRun(design, run, DesignWorkingSize()));
    EXPECT_EQ(-1, design.sections.Items()[0]->ConstraintIndex);
    DesignConstraints* main = new DesignConstraints();
    main->SetVelocityRange(REALRange(6, 0, REALRange::Unset));
    design.AddConstraintSet(main);
    design.AddConstraintSet(new DesignConstraints());
    design.SetCurrentConstraint(1);
    ASSERT_EQ(1, AddDesignRun(design, Points({Point3D(4000, 0, 2700), Point3D(4000, 3000, 2700)}),
                              DesignWorkingSize()));
    EXPECT_EQ(1, design.sections.Items()[1]->ConstraintIndex);
    // A line drawn at a size of its own keeps it: the caller gives its entry.
    DesignWorkingSize round;
    round.shape = LineSection::ShapeRound;
    round.diameter = 250;
    ASSERT_EQ(1, AddDesignRun(design, Points({Point3D(4000, 3000, 2700), Point3D(0, 3000, 2700)}),
                              round));
    EXPECT_EQ(-1, design.sections.Items()[2]->ConstraintIndex);
}

TEST(DesignRunBuilder, RiseOrDropPointsFollowTheAngleAndTheDirectionPoint)
{
    const Point3D last(1000, 2000, 2700);
    const Point3D east(9000, 2000, 0);
    const Point3D above(1000, 2000, 9000);
    struct Case
    {
        double level;
        double angle;
        const Point3D* towards;
        bool ok;
        Point3D want;
    };
    const Case cases[] = {
        {3700, 90, nullptr, true, Point3D(1000, 2000, 3700)},
        {1700, 90, &east, true, Point3D(1000, 2000, 1700)},
        // 45 degrees: as far across as up, towards the direction point.
        {3700, 45, &east, true, Point3D(2000, 2000, 3700)},
        {1700, 45, &east, true, Point3D(2000, 2000, 1700)},
        {3700, 45, nullptr, false, Point3D()},
        {3700, 45, &above, false, Point3D()},
        {3700, 0, nullptr, false, Point3D()},
        {3700, 91, nullptr, false, Point3D()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " at " << c.angle);
        Point3D out;
        ASSERT_EQ(c.ok, RiseOrDropPoint(last, c.level, c.angle, c.towards, out));
        if (c.ok)
            ExpectPoint(c.want, out);
    }
}

TEST(DesignRunBuilder, TerminalFlowsAreSummedIntoTheLinesTowardsTheSource)
{
    DesignObj design;
    const DesignWorkingSize none;
    AddDesignRun(design, Points({Point3D(0, 0, 0), Point3D(4000, 0, 0)}), none);
    // The branch is drawn from its far end towards the tee.
    AddDesignRun(design, Points({Point3D(4000, 3000, 0), Point3D(4000, 0, 0)}), none);
    AddDesignRun(design, Points({Point3D(4000, 0, 0), Point3D(8000, 0, 0)}), none);
    DynArray<int32_t> ends;
    ASSERT_EQ(2, CollectOpenEnds(design, ends));
    EXPECT_EQ(2, ends.At(0));
    EXPECT_EQ(3, ends.At(1));
    LineNode* branch = SetTerminalFlow(design, 2, 0.3);
    ASSERT_NE(nullptr, branch);
    EXPECT_TRUE(branch->IsTerminal());
    ExpectPoint(Point3D(4000, 3000, 0), design.nodes.Items()[2]->Position);
    ASSERT_NE(nullptr, SetTerminalFlow(design, 3, 0.5));
    EXPECT_EQ(nullptr, SetTerminalFlow(design, 9, 0.5));
    ASSERT_TRUE(SumTerminalFlows(design));
    EXPECT_NEAR(0.8, design.sections.Items()[0]->Flow, 1e-9);
    EXPECT_NEAR(0.3, design.sections.Items()[1]->Flow, 1e-9);
    EXPECT_NEAR(0.5, design.sections.Items()[2]->Flow, 1e-9);
    // Every line now runs away from the source.
    EXPECT_EQ(1, design.sections.Items()[1]->StartNodeNumber);
    EXPECT_EQ(2, design.sections.Items()[1]->EndNodeNumber);

    // A closed loop has no single path to the source: flows stay as they are.
    AddDesignRun(design, Points({Point3D(4000, 3000, 0), Point3D(8000, 0, 0)}), none);
    EXPECT_FALSE(SumTerminalFlows(design));
    EXPECT_NEAR(0.8, design.sections.Items()[0]->Flow, 1e-9);
}

TEST(DesignRunBuilder, DeletedLinesTakeTheNodesNoLineReachesWithThem)
{
    DesignObj design;
    AddDesignRun(design,
                 Points({Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(2000, 0, 0), Point3D(3000, 0, 0)}),
                 DesignWorkingSize());
    DynArray<int32_t> lines;
    lines.InsertAt(0, -1);
    // The first line goes with node 0; the others are numbered from 0 again.
    ASSERT_EQ(1, DeleteDesignLines(design, lines));
    ASSERT_EQ(3, design.nodes.Count());
    ASSERT_EQ(2, design.sections.Count());
    EXPECT_EQ(1, design.removedSections.Count());
    EXPECT_EQ(1, design.removedNodes.Count());
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, design.nodes.Items()[i]->Number);
        EXPECT_EQ(1000.0 * (i + 1), design.nodes.Items()[i]->Position.x);
    }
    EXPECT_EQ(0, design.sections.Items()[0]->StartNodeNumber);
    EXPECT_EQ(1, design.sections.Items()[0]->EndNodeNumber);
    EXPECT_EQ(2, design.sections.Items()[1]->EndNodeNumber);
    // A line in the middle leaves both its nodes, each still on a line.
    DynArray<int32_t> none;
    EXPECT_EQ(0, DeleteDesignLines(design, none));
    DesignObj chain;
    AddDesignRun(chain,
                 Points({Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(2000, 0, 0), Point3D(3000, 0, 0)}),
                 DesignWorkingSize());
    DynArray<int32_t> middle;
    middle.InsertAt(1, -1);
    ASSERT_EQ(1, DeleteDesignLines(chain, middle));
    EXPECT_EQ(4, chain.nodes.Count());
    EXPECT_EQ(2, chain.sections.Count());
    EXPECT_EQ(2, chain.sections.Items()[1]->StartNodeNumber);
}
