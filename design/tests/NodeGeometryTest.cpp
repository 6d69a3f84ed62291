// Node geometry: turn angles, section measures, constrained offsets, falls
// carried down the network and the moves that carry a node's contents.
#include <cmath>

#include "design/FallData.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

TEST(NodeGeometry, TurnAnglesAndDirections)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(10, 0);
    net.Link(net.Node(0, 0), n);
    LineSection* straight = net.Link(n, net.Node(20, 0));
    EXPECT_NEAR(0, n->GetTurnAngle(0, 0), 1e-9);
    // The node has one outlet, so index 1 names none. The answer is then -1, which a caller must
    // keep apart from the 0 of a straight run.
    EXPECT_EQ(-1, n->GetTurnAngle(0, 1));

    // An outlet stored the other way still points away from the node.
    straight->Reverse();
    EXPECT_NEAR(1, n->GetOutletDirection(0).x, 1e-12);

    // The run arrives along +x and leaves along +y, so the turn is 90 degrees; a straight run
    // counts as 0, not 180.
    LineNode* corner = net.Node(50, 0);
    net.Link(net.Node(40, 0), corner);
    net.Link(corner, net.Node(50, 10));
    EXPECT_NEAR(90, corner->GetTurnAngle(0, 0), 1e-9);
}

TEST(NodeGeometry, SectionAreasByShape)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    net.Round(net.Node(-10, 0), n, 200);
    LineSection* oval = net.Rect(n, net.Node(10, 0), 300, 100);
    oval->SetShape(5);
    net.Rect(n, net.Node(0, 10), 300, 100);
    // The second argument picks the side: 1 for inlets, 0 for outlets. The round inlet of 200
    // gives pi x 100 x 100 = 31415.93.
    EXPECT_NEAR(31415.93, n->GetSectionArea(0, 1), 0.005);
    // Shape 5 is measured as a flat oval: a 200 x 100 rectangle between two half circles of
    // diameter 100, so 20000 + 7853.98.
    EXPECT_NEAR(27853.98, n->GetSectionArea(0, 0), 0.005);
    EXPECT_NEAR(30000, n->GetSectionArea(1, 0), 1e-9);
    // Only outlets 0 and 1 exist; an index past them yields an area of 0.
    EXPECT_EQ(0, n->GetSectionArea(2, 0));
}

TEST(NodeGeometry, OffsetsFollowTheOtherSections)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    LineSection* held = net.Link(net.Node(-10, 0), n);
    net.Link(n, net.Node(0, 10));
    Point3D v(0, 5, 0);
    n->ConstrainOffset(held, v);
    EXPECT_NEAR(5, v.y, 1e-9) << "along the other section";
    // This offset is square to the other section, so no slide along that section can produce it,
    // and the vector is cleared in place.
    Point3D across(5, 0, 0);
    n->ConstrainOffset(held, across);
    EXPECT_EQ(0, across.Length());

    // The other section now leaves at 45 degrees. The requested 5 in x is kept and y is added to
    // stay on that line, giving (5, 5) with length 7.07. A plain projection would shorten the
    // offset to 3.54.
    LineNode* m = net.Node(100, 0);
    LineSection* h2 = net.Link(net.Node(90, 0), m);
    net.Link(m, net.Node(110, 10));
    Point3D w(5, 0, 0);
    m->ConstrainOffset(h2, w);
    EXPECT_NEAR(5 / std::cos(M_PI / 4), w.Length(), 1e-9);
    EXPECT_NEAR(w.x, w.y, 1e-9);

    // A move of 0.0001 is too small to count: the position stays the same and no update is
    // requested. The flag is cleared first so that a change would show.
    const Point3D before = n->Position;
    n->NeedsUpdate = 0;
    n->MoveBy(Point3D(0.0001, 0, 0));
    EXPECT_TRUE(n->Position == before);
    EXPECT_EQ(0, n->NeedsUpdate);
}

TEST(NodeGeometry, FallsAreCarriedDownAndALoopEnds)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0, 1000);
    LineNode* b = net.Node(1000, 0, 1000);
    LineNode* c = net.Node(2000, 0, 1000);
    FallData fall(FallData::KindGradient, 0.01);
    net.Link(a, b)->SetFall(&fall);
    FallData steep(FallData::KindGradient, 20);
    net.Link(b, c)->SetFall(&steep);
    // Mode 1 lowers the nodes downstream and mode 2 raises them, with the start node fixed. A
    // gradient of 0.01 over 1000 drops 10, so b goes from 1000 to 990, or to 1010 in mode 2.
    a->ApplyFalls(nullptr, 1, 0);
    EXPECT_DOUBLE_EQ(990, b->Position.z);
    EXPECT_DOUBLE_EQ(990, c->Position.z) << "a gradient above 10 levels the run";
    a->ApplyFalls(nullptr, 2, 0);
    EXPECT_DOUBLE_EQ(1010, b->Position.z);

    // A loop back to the start is walked once.
    net.Link(c, a)->SetFall(&fall);
    a->ApplyFalls(nullptr, 1, 0);
    EXPECT_DOUBLE_EQ(990, b->Position.z);

    // With section flags only the flagged sections are followed.
    DynArray<int32_t> flags;
    // One zero for each of the three links, so none is followed. The 500 set by hand would become
    // 990 if the walk still reached b.
    flags.AppendCopies(3, 0);
    b->Position.z = 500;
    a->ApplyFalls(&flags, 1, 0);
    EXPECT_DOUBLE_EQ(500, b->Position.z);
}

TEST(NodeGeometry, StraightOutletComesFirst)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    net.Link(net.Node(-10, 0), n);
    // The side branch is linked before the straight run, so the reordering has to swap the two
    // outlets.
    LineSection* branch = net.Link(n, net.Node(0, 10));
    LineSection* on = net.Link(n, net.Node(10, 0));
    n->PutStraightOutletFirst();
    EXPECT_EQ(on, n->GetOutlet(0));
    EXPECT_EQ(branch, n->GetOutlet(1));

    // With two inlets, each outlet continues one of them in a straight line. The order in which
    // they were linked is then left alone.
    LineNode* two = net.Node(100, 0);
    net.Link(net.Node(90, 0), two);
    net.Link(net.Node(100, -10), two);
    LineSection* first = net.Link(two, net.Node(100, 10));
    net.Link(two, net.Node(110, 0));
    two->PutStraightOutletFirst();
    EXPECT_EQ(first, two->GetOutlet(0));
}

TEST(NodeMoves, TemporaryMovesAndOffsetChains)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0);
    // Temporary moves don't add up: the second starts from the remembered position again, so x is
    // 10 and not 20, and one restore brings back 0.
    a->MoveTemporarily(Point3D(10, 0, 0));
    a->MoveTemporarily(Point3D(10, 0, 0));
    EXPECT_DOUBLE_EQ(10, a->Position.x);
    a->RestorePosition();
    EXPECT_DOUBLE_EQ(0, a->Position.x);

    // Outlets offset against the move carry their end nodes along.
    LineNode* b = net.Node(1000, 0);
    LineNode* c = net.Node(2000, 0);
    LineSection* ab = net.Rect(a, b, 400, 200);
    LineSection* bc = net.Rect(b, c, 400, 200);
    ab->OffsetSide = 4;
    bc->OffsetSide = 4;
    // The shift passes from a to b through the first outlet and on to c through the second, so the
    // whole chain moves by 50.
    a->MoveWithOffsetOutlets(Point3D(0, 50, 0));
    EXPECT_DOUBLE_EQ(50, a->Position.y);
    EXPECT_DOUBLE_EQ(50, b->Position.y);
    EXPECT_DOUBLE_EQ(50, c->Position.y);
}

TEST(NodeMoves, ConnectionSizesAndPlane)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    LineSection* in = net.Round(net.Node(-10, 0), n, 250);
    LineSection* out = net.Rect(n, net.Node(10, 0), 400, 200);
    LineSection* branch = net.Rect(n, net.Node(0, -10), 300, 200);
    // The outputs start at -1 so that a written 0 can be told from a value left untouched.
    double w = -1, d = -1, dia = -1;
    int32_t shape = -1;
    n->GetConnectionSizes(in, &w, &d, &dia, &shape);
    EXPECT_EQ(0, w);
    EXPECT_EQ(250, dia);
    EXPECT_EQ(4, shape);
    n->GetConnectionSizes(out, &w, &d, &dia, &shape);
    EXPECT_EQ(400, w);
    EXPECT_EQ(0, dia);

    // This section isn't connected to the node. The outputs keep their old values, but the node is
    // marked for update, so a caller can't rely on them being filled.
    LineSection loose;
    n->NeedsUpdate = 0;
    w = -1;
    n->GetConnectionSizes(&loose, &w, &d, &dia, &shape);
    EXPECT_EQ(-1, w);
    EXPECT_EQ(1, n->NeedsUpdate);

    Point3D normal;
    DynArray<double> angles;
    DynArray<int32_t> order;
    // Angles are measured from the inlet, which appears as -1 in the order. Seen from -x, the
    // branch at -y is at 90 degrees and the outlet at +x at 180. The normal may point either way.
    n->GetConnectionPlane(normal, angles, order);
    EXPECT_NEAR(1, std::fabs(normal.z), 1e-9);
    ASSERT_EQ(3, order.Count());
    EXPECT_EQ(-1, order.At(0));
    EXPECT_NEAR(90, angles.At(1), 1e-9);
    EXPECT_NEAR(180, angles.At(2), 1e-9);
    (void)branch;

    // A section rising along z leaves the common plane, and the normal comes back as a zero
    // vector.
    net.Link(n, net.Node(0, 0, 10));
    n->GetConnectionPlane(normal, angles, order);
    EXPECT_EQ(0, normal.Length());
}
