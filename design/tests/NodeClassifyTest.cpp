// The fitting kind a node's connections call for, and the order of its
// inlets and outlets afterwards.
#include "design/DesignFitting.h"
#include "design/FallData.h"
#include "design/FittingKind.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

namespace {

// Builds small duct networks by hand and checks what LineNode::Classify makes of them: the kind it
// returns and how it leaves the node's inlets and outlets sorted. Size describes a section in a
// table row, and Make turns it into a linked section. Classify reorders the node in place, so the
// order checks hold only after the call. The order of linking matters too, since ties and side
// branches follow it.
struct Size
{
    // The value 4 makes a round section from a alone; otherwise a and b are width and depth.
    int32_t shape;
    double a;
    double b;
};

LineSection* Make(TestNetwork& net, LineNode* start, LineNode* end, const Size& s)
{
    if (s.shape == 4)
        return net.Round(start, end, s.a);
    LineSection* section = net.Rect(start, end, s.a, s.b);
    section->SetShape(s.shape);
    return section;
}

} // namespace

TEST(NodeClassify, EndsAndEmptyNodes)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* open = net.Node(10, 0);
    net.Rect(net.Node(0, 0), open, 400, 200);
    EXPECT_EQ(FittingOpenEnd, open->Classify(nullptr));
    EXPECT_EQ(FittingOpenEnd, open->FittingType);
    LineNode* terminal = net.Add(new DesignTerminal(nullptr, nullptr, 0, nullptr), 20, 0);
    net.Rect(open, terminal, 400, 200);
    EXPECT_EQ(FittingTerminal, terminal->Classify(nullptr));
    // Without sections a plain node stays unresolved, while a terminal is still a terminal: there
    // the type of node decides, not its connections.
    EXPECT_EQ(FittingUnresolved, net.Node(50, 50)->Classify(nullptr));
    EXPECT_EQ(FittingTerminal,
              net.Add(new DesignTerminal(nullptr, nullptr, 0, nullptr), 60, 60)->Classify(nullptr));
}

TEST(NodeClassify, TwoConnections)
{
    DesignDatabase database;
    struct Case { Size in; Size out; bool turn; int32_t kind; };
    const Case cases[] = {
        {{3, 400, 200}, {3, 400, 200}, false, FittingInline},
        {{4, 250, 0}, {4, 250, 0}, false, FittingInline},
        {{3, 400, 200}, {3, 300, 200}, false, FittingRedInline},
        {{3, 400, 200}, {4, 250, 0}, false, FittingShapeChange},
        {{3, 400, 200}, {3, 400, 200}, true, FittingBend},
        {{3, 400, 200}, {3, 300, 200}, true, FittingRedBend},
        {{4, 250, 0}, {4, 250, 0}, true, FittingBend},
    };
    for (const Case& c : cases) {
        TestNetwork net;
        LineNode* n = net.Node(1000, 0);
        LineSection* in = Make(net, net.Node(0, 0), n, c.in);
        // The inlet runs along x, so an outlet to (1000, 1000) turns by 90 degrees and one to
        // (2000, 0) goes straight on.
        LineSection* out = Make(net, n, c.turn ? net.Node(1000, 1000) : net.Node(2000, 0), c.out);
        EXPECT_EQ(c.kind, n->Classify(nullptr)) << c.in.shape << " " << c.out.a << " " << c.turn;
        EXPECT_EQ(in, n->GetInlet(0));
        EXPECT_EQ(out, n->GetOutlet(0));
    }
}

TEST(NodeClassify, TwoConnectionsWithOrientations)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(1000, 0);
    LineSection* in = net.Rect(net.Node(0, 0), n, 400, 200);
    LineSection* out = net.Rect(n, net.Node(2000, 0), 400, 200);
    in->Orientation.Set(0, 400, 0);
    // Opposite directions along y still count as in line, so the sign of the orientation does not
    // matter.
    out->Orientation.Set(0, -400, 0);
    EXPECT_EQ(FittingInline, n->Classify(nullptr));
    // The same duct turned a quarter turn: orientation along the depth.
    out->SetWidth(200, 0xF0000);
    out->SetDepth(400, 0xF0000);
    // The width of 200 now lies along z and the depth of 400 along y, the same opening as the
    // inlet's 400 along y by 200 along z.
    out->Orientation.Set(0, 0, 200);
    EXPECT_EQ(FittingInline, n->Classify(nullptr));
    // Only the vector's length changes, with width and depth untouched, yet the kind changes: the
    // length counts as a size, not just the direction.
    out->Orientation.Set(0, 0, 300);
    EXPECT_EQ(FittingRedInline, n->Classify(nullptr));

    // Two marked sections leave the kind open unless every one carries the
    // first mark, and then only a design fitting turns into a bend.
    LineNode* corner = net.Node(5000, 0);
    LineSection* a = net.Rect(net.Node(4000, 0), corner, 400, 200);
    LineSection* b = net.Rect(corner, net.Node(5000, 1000), 400, 200);
    a->SetFillMark(2);
    b->SetFillMark(2);
    EXPECT_EQ(FittingUnresolved, corner->Classify(nullptr));
    a->SetFillMark(1);
    b->SetFillMark(1);
    EXPECT_EQ(FittingUnresolved, corner->Classify(nullptr));
    LineNode* fitting = net.Add(new DesignFitting(nullptr, nullptr, 0, 0), 9000, 0);
    LineSection* c = net.Rect(net.Node(8000, 0), fitting, 400, 200);
    LineSection* d = net.Rect(fitting, net.Node(9000, 1000), 400, 200);
    c->SetFillMark(1);
    d->SetFillMark(1);
    EXPECT_EQ(FittingBend, fitting->Classify(nullptr));

    // A sized fitting of two connections is in line whatever the geometry.
    static_cast<DesignFitting*>(fitting)->FittingNodeKind = LineNode::KindSizedFitting;
    EXPECT_EQ(FittingInline, fitting->Classify(nullptr));
}

TEST(NodeClassify, TeesAndFourWays)
{
    DesignDatabase database;
    {
        // The largest connection becomes the inlet; the one in line with it
        // the first outlet.
        TestNetwork net;
        LineNode* n = net.Node(0, 0);
        // Drawn into the node and linked first, the branch is inlet 0 before Classify. Main wins
        // with 600 by 300, so the branch has to move over to the outlets, which leaves one inlet.
        LineSection* branch = net.Rect(net.Node(0, 1000), n, 300, 200);
        LineSection* main = net.Rect(net.Node(-1000, 0), n, 600, 300);
        LineSection* on = net.Rect(n, net.Node(1000, 0), 500, 300);
        EXPECT_EQ(FittingRedILTee, n->Classify(nullptr));
        EXPECT_EQ(1, n->GetInletCount());
        EXPECT_EQ(main, n->GetInlet(0));
        EXPECT_EQ(on, n->GetOutlet(0));
        EXPECT_EQ(branch, n->GetOutlet(1));
    }
    {
        TestNetwork net;
        LineNode* n = net.Node(0, 0);
        LineSection* main = net.Rect(net.Node(-1000, 0), n, 600, 300);
        net.Rect(n, net.Node(0, 1000), 300, 200);
        net.Rect(n, net.Node(0, -1000), 300, 200);
        EXPECT_EQ(FittingRedEOLTee, n->Classify(nullptr));
        EXPECT_EQ(main, n->GetInlet(0));
    }
    {
        // Three of a size: the first gathered connection is the main one.
        TestNetwork net;
        LineNode* n = net.Node(0, 0);
        LineSection* first = net.Rect(net.Node(0, 1000), n, 400, 200);
        net.Rect(n, net.Node(1000, 0), 400, 200);
        // The second and third are in line with each other but not with the first. Had either been
        // taken as the main one, the other would continue it and the tee would be an in-line one.
        net.Rect(n, net.Node(-1000, 0), 400, 200);
        EXPECT_EQ(FittingRedEOLTee, n->Classify(nullptr));
        EXPECT_EQ(first, n->GetInlet(0));
    }
    {
        TestNetwork net;
        LineNode* n = net.Node(0, 0);
        LineSection* main = net.Rect(net.Node(-1000, 0), n, 600, 300);
        LineSection* up = net.Rect(n, net.Node(0, 1000), 300, 200);
        // Linked between the two side branches, this section still becomes outlet 0 because it
        // continues the main; up and down keep their linking order.
        LineSection* on = net.Rect(n, net.Node(1000, 0), 500, 300);
        LineSection* down = net.Rect(n, net.Node(0, -1000), 300, 200);
        EXPECT_EQ(FittingRed4Way, n->Classify(nullptr));
        EXPECT_EQ(main, n->GetInlet(0));
        EXPECT_EQ(on, n->GetOutlet(0));
        EXPECT_EQ(up, n->GetOutlet(1));
        EXPECT_EQ(down, n->GetOutlet(2));
    }
    {
        // Five connections keep the starting kind and the arrays.
        TestNetwork net;
        LineNode* n = net.Node(0, 0);
        LineSection* first = net.Rect(net.Node(-1000, 0), n, 300, 200);
        for (int32_t k = 0; k < 4; ++k)
            net.Rect(n, net.Node(1000, 100.0 * k), 300, 200);
        EXPECT_EQ(FittingUnresolved, n->Classify(nullptr));
        EXPECT_EQ(first, n->GetInlet(0));
        EXPECT_EQ(4, n->GetOutletCount());
    }
}

TEST(NodeClassify, StoredComplexNodesAndDropsIntoFalls)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    LineSection* main = net.Rect(net.Node(-1000, 0), n, 600, 300);
    net.Rect(n, net.Node(1000, 0), 500, 300);
    LineSection* branch = net.Rect(n, net.Node(0, 1000, 0), 300, 200);
    FallData fall(FallData::KindGradient, 0.02);
    branch->SetFall(&fall);
    EXPECT_EQ(FittingRedILTee, n->Classify(nullptr));
    SetDrainageFlag(1);
    EXPECT_EQ(FittingDropIntoFall, n->Classify(nullptr));
    // A gradient of 0.02 over the branch's plan length of 1000 gives 20, so the end node now lies
    // on the fall. At z 0 it did not, which made the drop.
    branch->EndNode->Position.z = 20;
    EXPECT_EQ(FittingRedILTee, n->Classify(nullptr)) << "the branch follows its fall";
    SetDrainageFlag(0);

    n->ConnectingSectionNumbers.InsertAt(main->Number, -1);
    // One stored connecting number is enough to replace the tee kind. The network's sections are
    // passed here, where the earlier calls pass null.
    EXPECT_EQ(FittingStoredComplex, n->Classify(&net.sections));
}
