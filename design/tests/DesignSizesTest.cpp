// Standard sizes, fixed-size counts, short reducers and shapes from the
// constraint sets.
#include "design/DesignObj.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

namespace {

// The tests check how a design picks standard sizes, decides whether it needs flow paths,
// recognises a short reducer and takes shapes from constraint sets. Standard sizes are found by
// index, with -1 for no match, and sections point to their set through ConstraintIndex.
// FixedDiameter builds a set whose range has one value throughout, which makes its size fixed.
DesignConstraints* FixedDiameter(double d)
{
    DesignConstraints* set = new DesignConstraints();
    set->SetDiameterRange(REALRange(d, d, d));
    return set;
}

} // namespace

TEST(DesignSizes, StandardDiametersRoundUpOrDown)
{
    DesignDatabase database;
    DesignObj design;
    // The second 125 is not stored again: index 2 is expected to be 160 further down.
    for (double d : {100.0, 125.0, 160.0, 125.0})
        design.AddStandardDiameter(d);
    struct Case { double x; int32_t up; int32_t index; };
    // 110 rounds up to 125 and down to 100. 125.0004 still counts as 125 when rounding up, and 200
    // is past the largest size and gives -1 both ways.
    const Case cases[] = {
        {110, 1, 1}, {110, 0, 0}, {125.0004, 1, 1}, {125.0004, 0, 0}, {200, 1, -1}, {200, 0, -1},
        {125, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, design.StandardDiameterIndex(c.x, c.up)) << c.x << " " << c.up;
    double d = 0;
    EXPECT_EQ(0, design.GetStandardDiameter(-1, d));
    EXPECT_EQ(1, design.GetStandardDiameter(2, d));
    EXPECT_EQ(160, d);
}

TEST(DesignSizes, StandardRectanglesMustCoverBothSides)
{
    DesignDatabase database;
    DesignObj design;
    design.AddStandardRectSize(300, 300);
    design.AddStandardRectSize(400, 200);
    design.AddStandardRectSize(350, 250);
    // 300 is too narrow for 320 and 200 too shallow for 210, so 350 by 250 is the one that covers
    // both sides.
    EXPECT_EQ(2, design.StandardRectIndex(320, 210, 1));
    EXPECT_EQ(1, design.StandardRectIndex(320, 210, 0));

    DesignObj other;
    other.AddStandardRectSize(400, 300);
    other.AddStandardRectSize(350, 350);
    EXPECT_EQ(0, other.StandardRectIndex(340, 290, 1));
}

TEST(DesignSizes, FlowPathsAndShortReducers)
{
    DesignDatabase database;
    DesignObj design;
    EXPECT_TRUE(design.NeedsFlowPaths());
    design.AddConstraintSet(FixedDiameter(200));
    design.AddConstraintSet(new DesignConstraints());
    for (int32_t i = 0; i < 7; ++i) {
        LineSection* s = new LineSection();
        s->ConstraintIndex = i < 3 ? 0 : 1;
        design.sections.InsertAt(s, -1);
    }
    EXPECT_TRUE(design.NeedsFlowPaths());
    // Sections on the fixed set go from 3 of 7 to 4 of 7, and with that larger part the flow paths
    // are no longer needed.
    design.sections.Items()[3]->ConstraintIndex = 0;
    EXPECT_FALSE(design.NeedsFlowPaths());

    DesignObj tee;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    LineSection* in = net.Rect(net.Node(-1000, 0), n, 100, 100);
    LineSection* out = net.Rect(n, net.Node(140, 0), 100, 100);
    n->FittingType = 2;
    tee.sections.InsertAt(out, -1);
    EXPECT_TRUE(tee.IsShortReducerOutlet(out));
    in->SetShape(4);
    // The outlet, 140 long, stays the same; the change of the inlet alone turns the answer.
    in->SetDiameter(90, 0xF0000);
    EXPECT_FALSE(tee.IsShortReducerOutlet(out));
    // The section was made by net, so it leaves the list undeleted before tee is destroyed.
    tee.sections.RemoveAt(0, false);
}

TEST(DesignSizes, ShapesAndDisplayWidths)
{
    DesignDatabase database;
    DesignObj design;
    design.defaultShape = 3;
    DesignConstraints* round = new DesignConstraints();
    round->shape = 1;
    round->style.Width = 60;
    design.AddConstraintSet(round);
    design.AddConstraintSet(new DesignConstraints());
    for (int32_t set : {0, 1, -1}) {
        LineSection* s = new LineSection();
        s->ConstraintIndex = set;
        design.sections.InsertAt(s, -1);
    }
    design.ApplyConstraintShapes();
    // The set's shape 1 becomes section shape 4, a set without a shape gives the default 3, and a
    // section without a set keeps 0.
    EXPECT_EQ(4, design.sections.Items()[0]->GetShape());
    EXPECT_EQ(3, design.sections.Items()[1]->GetShape());
    EXPECT_EQ(0, design.sections.Items()[2]->GetShape());
    EXPECT_EQ(60, design.GetSectionDisplayWidth(0));
    EXPECT_EQ(25, design.GetSectionDisplayWidth(2));
    // The design was built before this database, so the fallback width is worked out at the call
    // and goes from 25 to 1.
    DesignDatabase imperial(true);
    EXPECT_EQ(1, design.GetSectionDisplayWidth(2));
}
