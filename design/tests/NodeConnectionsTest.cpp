// The inlets and outlets of a node, their changes and the walks along the
// network.
#include "design/NodeJunction.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

// Checks how a node keeps its inlets and outlets and how other code reaches the network through
// them. Sections are added, located and removed on one node, then a junction takes over the
// answers for a complex node. The later tests follow the links from node to node: bounded walks up
// and down the run, gathering a ring of inner sections, and merging two nodes.
TEST(NodeConnections, CountsAccessAndAdding)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(10, 0);
    LineSection* in = net.Link(net.Node(0, 0), n);
    LineSection* out = net.Link(n, net.Node(20, 0));
    EXPECT_EQ(1, n->GetInletCount());
    EXPECT_EQ(1, n->GetOutletCount());
    // One index runs over the inlets first and then the outlets, so with one of each, 0 is the
    // inlet and 1 the outlet.
    EXPECT_EQ(in, n->GetSectionAt(0));
    EXPECT_EQ(out, n->GetSectionAt(1));
    EXPECT_EQ(nullptr, n->GetSectionAt(2));
    EXPECT_EQ(nullptr, n->GetSectionAt(-1));

    n->NeedsUpdate = 0;
    // A section already held as an outlet is refused as an inlet, while adding it again as an
    // outlet just returns its index.
    EXPECT_EQ(-1, n->AddInSection(out, 0));
    EXPECT_EQ(1, n->GetInletCount());
    EXPECT_EQ(0, n->AddOutSection(out, 0));
    EXPECT_EQ(0, n->NeedsUpdate);
    LineSection extra;
    EXPECT_EQ(1, n->AddInSection(&extra, 1));
    EXPECT_EQ(0, n->NeedsUpdate) << "quiet";
    EXPECT_EQ(-1, n->AddInSection(nullptr, 0));

    int32_t index = -1, isOutlet = -1;
    EXPECT_EQ(1, n->LocateSection(out, index, isOutlet));
    EXPECT_EQ(0, index);
    EXPECT_EQ(1, isOutlet);
    EXPECT_EQ(-1, n->RemoveSection(&extra));
    EXPECT_EQ(0, n->RemoveSection(out));
    EXPECT_EQ(0, n->LocateSection(out, index, isOutlet));
}

TEST(NodeConnections, AComplexNodeAnswersFromItsJunction)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    LineSection* a = net.Link(net.Node(-10, 0), n);
    LineSection* b = net.Link(net.Node(-10, 5), n);
    LineSection* c = net.Link(net.Node(-10, 9), n);
    DynPtrArray<LineSection> none(false);
    DynPtrArray<LineSection> connecting(false);
    // The junction gets b before a, the reverse of the node's own order, so the answer shows which
    // of the two was asked.
    connecting.InsertAt(b, -1);
    connecting.InsertAt(a, -1);
    n->Junction = new NodeJunction(n, none, connecting);
    n->Junction->InCount = 2;

    // Without section numbers the junction is asked first, then the arrays.
    EXPECT_EQ(b, n->GetInlet(0));
    // The count of 3 comes from the node's own array; index 2 lies past the junction's two inlets,
    // so c is found there too.
    EXPECT_EQ(3, n->GetInletCount());
    EXPECT_EQ(c, n->GetInlet(2));

    // With an inner section number present the junction answers alone, and c can no longer be
    // reached.
    n->InnerSectionNumbers.InsertAt(99, -1);
    EXPECT_EQ(2, n->GetInletCount());
    EXPECT_EQ(nullptr, n->GetInlet(2));
    EXPECT_EQ(1, n->IndexOfInlet(a));
}

TEST(NodeConnections, WalksPassThroughInnerNodes)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0);
    LineNode* b = net.Node(30, 40);
    LineNode* c = net.Node(60, 80);
    LineNode* d = net.Node(90, 120, 500);
    net.Link(a, b);
    net.Link(b, c);
    net.Link(c, d);
    int32_t depth = 0;
    EXPECT_EQ(nullptr, d->FindUpstreamNode(depth));
    EXPECT_EQ(-1, depth);

    b->PassThrough = 1;
    c->PassThrough = 1;
    // Depth goes in as the steps allowed and comes back as the steps left: three links from d to a
    // leave 5 - 3 = 2. It must be set again before each walk.
    depth = 5;
    EXPECT_EQ(a, d->FindUpstreamNode(depth));
    EXPECT_EQ(2, depth);
    depth = 5;
    EXPECT_EQ(d, a->FindDownstreamNode(depth));

    // Plan lengths only; the target must be reached within the steps.
    EXPECT_DOUBLE_EQ(50, d->GetUpstreamRunLength(c, 2));
    // A target one link away needs 2 steps, so 1 is not enough.
    EXPECT_DOUBLE_EQ(-1, d->GetUpstreamRunLength(c, 1));
    EXPECT_DOUBLE_EQ(150, d->GetUpstreamRunLength(a, 4));
    EXPECT_DOUBLE_EQ(-1, a->GetUpstreamRunLength(d, 10));
}

TEST(NodeConnections, GatheringARingOfInnerSectionsEnds)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0);
    LineNode* b = net.Node(10, 0);
    LineNode* c = net.Node(10, 10);
    LineSection* ab = net.Link(a, b);
    LineSection* bc = net.Link(b, c);
    LineSection* ca = net.Link(c, a);
    LineSection* feed = net.Link(net.Node(-10, 0), a);
    for (LineNode* node : {a, b, c}) {
        for (LineSection* s : {ab, bc, ca})
            node->InnerSectionNumbers.InsertAt(s->Number, -1);
    }
    DynPtrArray<LineSection> inner(false);
    DynPtrArray<LineSection> connecting(false);
    // The walk returns to a through ca and has to stop there; each ring section is gathered once.
    a->GatherComplexSections(&inner, &connecting, &net.sections);
    EXPECT_EQ(3, inner.Count());
    ASSERT_EQ(1, connecting.Count());
    EXPECT_EQ(feed, connecting.Items()[0]);
}

TEST(NodeConnections, MergeTakesTheOtherNodesSections)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* keep = net.Node(0, 0);
    LineNode* gone = net.Node(0, 0);
    LineSection* s = net.Link(net.Node(-5, 0), gone);
    gone->FittingType = 2;
    keep->MergeFrom(*gone);
    EXPECT_EQ(keep, s->EndNode);
    EXPECT_EQ(s, keep->GetInlet(0));
    EXPECT_EQ(2, keep->FittingType);
    EXPECT_EQ(gone->Number, keep->Number);
    EXPECT_EQ(1, gone->GetInletCount()) << "the caller removes the other node";
}
