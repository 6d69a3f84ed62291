// The junction record of a node: whether its lines meet, making them meet,
// sorting the sections of a complex node, and the offset and complex-node
// kinds.
#include "design/FittingKind.h"
#include "design/NodeJunction.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

namespace {

// A junction with one near and far point per line, given as near, far.
void AddLine(NodeJunction& j, const Point3D& nearPoint, const Point3D& farPoint)
{
    // Both lists are appended together, so one index gives the near and the far point of the same
    // line.
    j.NearPoints.InsertAt(nearPoint, -1);
    j.FarPoints.InsertAt(farPoint, -1);
}

} // namespace

TEST(NodeJunction, LinesMeet)
{
    DesignDatabase database;
    const double tol = 0.001;
    NodeJunction together(nullptr);
    // The near points lie within the tolerance of one another, which is enough; the directions
    // don't matter, not even the far point at height 33.
    AddLine(together, Point3D(0, 0, 0), Point3D(-10, 0, 0));
    AddLine(together, Point3D(0, 0, 0.0005), Point3D(0, 10, 0));
    AddLine(together, Point3D(0.0005, 0, 0), Point3D(0, -10, 33));
    EXPECT_EQ(1, together.LinesMeet());

    // The near points are 50 apart, but both lines lie on the x axis and so count as meeting. The
    // parallel pair after it is 50 apart sideways and doesn't.
    NodeJunction collinear(nullptr);
    AddLine(collinear, Point3D(0, 0, 0), Point3D(-100, 0, 0));
    AddLine(collinear, Point3D(50, 0, 0), Point3D(150, 0, 0));
    EXPECT_EQ(1, collinear.LinesMeet());
    NodeJunction sideways(nullptr);
    AddLine(sideways, Point3D(0, 0, 0), Point3D(-100, 0, 0));
    AddLine(sideways, Point3D(0, 50, 0), Point3D(100, 50, 0));
    EXPECT_EQ(0, sideways.LinesMeet());

    // Neither near point is at the crossing. The lines are extended, one along x and one along y,
    // and they cross at the origin.
    NodeJunction crossing(nullptr);
    AddLine(crossing, Point3D(-40, 0, 0), Point3D(-100, 0, 0));
    AddLine(crossing, Point3D(0, 70, 0), Point3D(0, 100, 0));
    EXPECT_EQ(1, crossing.LinesMeet());

    // The lines pass each other at 0.005. That is too far to count as meeting but close enough to
    // be repaired, and the repair gives both lines the same near point.
    NodeJunction skew(nullptr);
    AddLine(skew, Point3D(-1, 0, 0), Point3D(-100, 0, 0));
    AddLine(skew, Point3D(0, 1, 5 * tol), Point3D(0, 100, 5 * tol));
    EXPECT_EQ(0, skew.LinesMeet());
    skew.MakeLinesMeet();
    EXPECT_EQ(1, skew.LinesMeet());
    EXPECT_TRUE(skew.NearPoints.At(0) == skew.NearPoints.At(1));

    // At 0.02 the gap is beyond repair, and the call leaves the near points where they were
    // instead of moving them halfway.
    NodeJunction apart(nullptr);
    AddLine(apart, Point3D(-1, 0, 0), Point3D(-100, 0, 0));
    AddLine(apart, Point3D(0, 1, 20 * tol), Point3D(0, 100, 20 * tol));
    apart.MakeLinesMeet();
    EXPECT_EQ(0, apart.LinesMeet());
    EXPECT_DOUBLE_EQ(-1, apart.NearPoints.At(0).x);

    NodeJunction third(nullptr);
    AddLine(third, Point3D(-1, 0, 0), Point3D(-100, 0, 0));
    AddLine(third, Point3D(0, 1, 0), Point3D(0, 100, 0));
    // The first two lines cross at the origin; a third that misses this point is enough to make
    // the result 0.
    AddLine(third, Point3D(0, -1, 2 * tol), Point3D(50, -100, 2 * tol));
    EXPECT_EQ(0, third.LinesMeet());
}

TEST(NodeJunction, ComplexNodeSectionsAreSortedAroundTheGroup)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* p = net.Node(0, 0);
    LineNode* q = net.Node(200, 0);
    LineSection* inner = net.Rect(p, q, 400, 200);
    LineSection* in = net.Rect(net.Node(-1000, 0), p, 400, 200);
    LineSection* branch = net.Rect(q, net.Node(200, 1000), 300, 200);
    LineSection* on = net.Rect(q, net.Node(1200, 0), 400, 200);
    DynPtrArray<LineSection> inners(false);
    inners.InsertAt(inner, -1);
    // The branch is inserted ahead of the others, so the order checked below has to come from the
    // sorting and not from the input.
    DynPtrArray<LineSection> connecting(false);
    connecting.InsertAt(branch, -1);
    connecting.InsertAt(in, -1);
    connecting.InsertAt(on, -1);
    NodeJunction j(p, inners, connecting);
    j.BuildFromSections(0);
    // A section that ends at a group node is incoming and one that starts there is outgoing: the
    // first ends at p, the other two start at q.
    EXPECT_EQ(1, j.InCount);
    EXPECT_EQ(2, j.OutCount);
    EXPECT_EQ(in, j.GetIncoming(0));
    EXPECT_EQ(on, j.GetOutgoing(0)) << "the section in line with the inlet comes first";
    EXPECT_EQ(branch, j.GetOutgoing(1));
    EXPECT_EQ(nullptr, j.GetIncoming(1));
    EXPECT_EQ(FittingOffsetTee, j.ClassifyComplexNode());

    // The first section counts as incoming when asked, whatever its nodes.
    NodeJunction first(p, inners, connecting);
    first.BuildFromSections(1);
    EXPECT_EQ(branch, first.GetIncoming(0));

    // A section that shares no node with anything is outgoing.
    LineSection* loose = net.Link(net.Node(5000, 0), net.Node(6000, 0));
    DynPtrArray<LineSection> withLoose(false);
    withLoose.InsertAt(loose, -1);
    NodeJunction alone(p, inners, withLoose);
    alone.BuildFromSections(0);
    EXPECT_EQ(0, alone.InCount);
    EXPECT_EQ(1, alone.OutCount);
}

TEST(NodeJunction, ComplexKindsOfTwoConnections)
{
    DesignDatabase database;
    // Here shape2 is 3 for rectangular and 4 for round; for a round section width2 is the
    // diameter.
    struct Case { int32_t shape2; double width2; bool turn; int32_t kind; };
    // A turn outranks a change of width: 300 after 400 is a reducer when straight but a plain
    // offset bend when turned. The reduced bend appears once the shape changes as well.
    const Case cases[] = {
        {3, 400, false, FittingOffset},
        {4, 400, false, FittingOffsetShapeChange},
        {3, 300, false, FittingOffsetReducer},
        {3, 300, true, FittingOffsetBend},
        {4, 300, true, FittingOffsetRedBend},
    };
    for (const Case& c : cases) {
        TestNetwork net;
        LineSection* a = net.Rect(net.Node(0, 0), net.Node(1000, 0), 400, 200);
        // The second section starts 200 further on and 300 to the side of the first one's end.
        // They share no node, and this sideways step makes each case an offset.
        LineNode* from = net.Node(1200, 300);
        LineNode* to = c.turn ? net.Node(1200, 1300) : net.Node(2200, 300);
        LineSection* b = c.shape2 == 4 ? net.Round(from, to, c.width2)
                                       : net.Rect(from, to, c.width2, 200);
        DynPtrArray<LineSection> none(false);
        DynPtrArray<LineSection> connecting(false);
        connecting.InsertAt(a, -1);
        connecting.InsertAt(b, -1);
        NodeJunction j(a->EndNode, none, connecting);
        // The argument 1 makes the first section in the list, a, the incoming one.
        j.BuildFromSections(1);
        EXPECT_EQ(c.kind, j.ClassifyComplexNode()) << c.shape2 << " " << c.width2 << " " << c.turn;
    }
}

TEST(NodeJunction, OffsetKindOfANodeWhoseLinesMiss)
{
    DesignDatabase database;
    struct Case { double gap; bool tee; int32_t ordinaryKind; int32_t kind; };
    // The gap is in thousandths. At 0.005 the lines still count as meeting and the ordinary kind
    // stands; at 0.02 a tee becomes an offset tee and a single outlet of equal size an offset.
    const Case cases[] = {
        {5, true, FittingRedILTee, FittingRedILTee},
        {20, true, FittingRedILTee, FittingOffsetTee},
        {20, false, FittingInline, FittingOffset},
    };
    for (const Case& c : cases) {
        const double gap = c.gap * 0.001;
        TestNetwork net;
        LineNode* n = net.Node(0, 0);
        net.Rect(net.Node(-1000, 0), n, 400, 200);
        // The outlets leave from just above the node: their lines pass the
        // inlet's by the gap.
        LineNode* above = net.Node(0, 0, gap);
        above->PassThrough = 1;
        n->AddOutSection(net.Rect(above, net.Node(1000, 0, gap), c.tee ? 300 : 400, 200), 1);
        if (c.tee)
            n->AddOutSection(net.Rect(above, net.Node(0, 1000, gap), 200, 200), 1);
        // The kind is preset to what should remain when the lines count as meeting, so the first
        // case shows that classification keeps it.
        n->FittingType = c.ordinaryKind;
        // The record has to be attached and built before the node is classified, and it must still
        // be attached afterwards.
        n->Junction = new NodeJunction(n);
        n->Junction->BuildFromNode();
        EXPECT_EQ(c.kind, n->Classify(nullptr)) << c.gap;
        EXPECT_NE(nullptr, n->Junction) << "the junction is put back";
    }
}
