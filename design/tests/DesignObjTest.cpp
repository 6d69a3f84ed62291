// The design object: its network linked by PrepareNetwork, its stored form
// and copy, and the look-ups of its network.
#include <cmath>
#include <memory>

#include "design/DesignObj.h"
#include "design/tests/DesignTestSupport.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

namespace {

// The tests build small networks in a DesignObj and check how they are linked, stored, copied and
// searched. AddNode and AddSection only append entries, and a section made this way knows its ends
// by node number alone. PrepareNetwork turns these numbers into node pointers and hangs the
// sections on their nodes, so it runs after building and again after an addition. The stored form
// carries numbers and not links, which is why an object read back needs PrepareNetwork too.
// OlderDesign writes such a form by hand to test the reading of files with dropped lists.
LineNode* AddNode(DesignObj& design, LineNode* node, double x, double y, double z = 0)
{
    node->Position.Set(x, y, z);
    // Taken before the insertion, so the number equals the index the node is about to get;
    // sections refer to nodes by that index.
    node->Number = design.nodes.Count();
    design.nodes.InsertAt(node, -1);
    return node;
}

LineSection* AddSection(DesignObj& design, int32_t start, int32_t end)
{
    LineSection* s = new LineSection();
    // The numbers are stored unchecked, which lets the tests pass ends such as 99 or -1 that name
    // no node.
    s->StartNodeNumber = start;
    s->EndNodeNumber = end;
    design.sections.InsertAt(s, -1);
    return s;
}

// A writer of a design object with non-empty dropped lists in sections 6
// and 7, as older files hold them.
class OlderDesign : public Storable
{
public:
    // Answers with the id of DesignObj so that the reader takes these bytes for a design object.
    uint32_t ClassId() const override { return DesignObj::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The values from here on follow the order in which DesignObj reads them. Swapping two of
        // them or changing a type would shift what comes after.
        Point3D origin(1, 2, 3);
        archive.TransferObject(&origin);
        int32_t source = 4;
        archive.Transfer(source);
        int64_t id = 77;
        archive.Transfer(id);
        int32_t service = -1;
        archive.Transfer(service);
        VokText empty;
        archive.TransferText(empty);
        double zero = 0;
        archive.TransferDouble(zero);
        archive.TransferDouble(zero);
        DesignLineCarryOver carry;
        archive.TransferObject(&carry);
        VokText name(u"old");
        archive.TransferText(name);
        archive.NextSection();
        int32_t none = 0;
        archive.Transfer(none);
        // Three empty lists, each a section with a count of 0. Counting the opening values as
        // section 1 and the list before as 2, these are 3 to 5.
        for (int32_t list = 0; list < 3; ++list) {
            archive.NextSection();
            archive.Transfer(none);
        }
        // Sections 6 and 7, each with a count of 2 that must match the two nodes written after it.
        for (int32_t dropped = 0; dropped < 2; ++dropped) {
            archive.NextSection();
            int32_t two = 2;
            archive.Transfer(two);
            LineNode a, b;
            archive.WriteObject(&a);
            archive.WriteObject(&b);
        }
        archive.Transfer(none);
        DesignAnnotationOptions annotation;
        archive.TransferObject(&annotation);
        // A count of 1 and the value 5, which the reader is expected to put into storedValues.
        int32_t one = 1;
        archive.Transfer(one);
        int64_t value = 5;
        archive.Transfer(value);
        // The object ends here without any reference points, so the reader meets a shorter object
        // than it writes itself.
        archive.EndObject();
    }
};

} // namespace

TEST(DesignObj, PrepareNetworkLinksSectionsByIndex)
{
    DesignDatabase database;
    DesignObj design;
    AddNode(design, new LineNode(), 0, 0);
    AddNode(design, new LineNode(), 1000, 0);
    AddNode(design, new LineNode(), 2000, 0);
    AddNode(design, new LineNode(), 1000, 1000);
    AddNode(design, new LineNode(), 1000, -1000);
    LineNode* fitting = AddNode(design, new DesignFitting(nullptr, nullptr, 0, 0), 2000, 2000);
    AddSection(design, 0, 1);
    LineSection* up = AddSection(design, 1, 3);
    LineSection* down = AddSection(design, 1, 4);
    LineSection* on = AddSection(design, 1, 2);
    // Node 2 exists but 99 does not. One bad end is enough to leave both pointers null and to keep
    // the section off node 2.
    LineSection* lost = AddSection(design, 2, 99);
    LineSection* halfLinked = AddSection(design, -1, 5);
    design.PrepareNetwork();

    LineNode* tee = design.nodes.Items()[1];
    // Sections are numbered by their place in the list, and this one was added fourth.
    EXPECT_EQ(3, on->Number);
    EXPECT_EQ(tee, on->StartNode);
    // It was added after the other two outlets of the tee, so PrepareNetwork orders outlets by
    // direction and not by insertion.
    EXPECT_EQ(on, tee->GetOutlet(0)) << "the straight-on outlet comes first";
    EXPECT_EQ(down, tee->GetOutlet(1));
    EXPECT_EQ(up, tee->GetOutlet(2));
    EXPECT_EQ(nullptr, lost->StartNode);
    EXPECT_EQ(nullptr, lost->EndNode);
    EXPECT_EQ(1, design.nodes.Items()[2]->GetInletCount());
    EXPECT_EQ(0, design.nodes.Items()[2]->GetOutletCount());
    EXPECT_EQ(nullptr, halfLinked->EndNode);
    EXPECT_EQ(0, fitting->GetSectionCount());
    EXPECT_EQ(0, fitting->SymbolRotation) << "no start node: the plan angle of a zero vector";

    // A fitting at the end of a vertical section takes the feeding run's
    // plan angle.
    LineNode* top = AddNode(design, new DesignFitting(nullptr, nullptr, 0, 0), 1000, 1000, 3000);
    // This section rises from node 3 and has no direction in plan. The run feeding it goes from
    // (1000, 0) to (1000, 1000), along y, which gives the 90 degrees expected below.
    AddSection(design, 3, top->Number);
    design.PrepareNetwork();
    EXPECT_NEAR(90, top->SymbolRotation, 1e-9);

    EXPECT_EQ(1, design.GetServiceFluidType());
    EXPECT_EQ(0, design.GetServiceNodeSetting());
}

TEST(DesignObj, StoredFormReadsBackAndDropsEmptySlots)
{
    DesignDatabase database;
    DesignObj design;
    design.name = u"Supply 1";
    // Larger than 32 bits can hold, so a narrower field in the stored form would lose part of it.
    design.id = 12345678901LL;
    design.sourceNode = 0;
    design.origin.Set(10, 20, 30);
    design.flags = 2;
    design.units.frictionMethod = 1;
    design.storedValues.InsertAt(99, -1);
    design.referencePoints.InsertAt(Point3D(4, 5, 6), -1);
    AddNode(design, new LineNode(), 0, 0);
    // An empty slot at index 1 puts the terminal at index 2. Storing leaves the slot out, so the
    // terminal moves to 1 and the section's end number has to move with it.
    design.nodes.InsertAt(nullptr, -1);
    AddNode(design, new DesignTerminal(nullptr, u"T", 0, u"G1"), 1000, 0);
    design.nodes.Items()[2]->Number = 2;
    LineSection* s = new LineSection(design.nodes.Items()[0], design.nodes.Items()[2]);
    s->SetWidth(400, 0xF0000);
    s->Flow = 0.5;
    design.sections.InsertAt(s, -1);
    design.PrepareNetwork();
    DesignConstraints* set = new DesignConstraints();
    set->name = u"Main";
    design.AddConstraintSet(set);
    design.fittings.InsertAt(new DesignFitting(nullptr, u"Hanger", LineNode::KindHanger, 0), -1);

    DesignObj back;
    EXPECT_EQ(0u, DesignRoundTrip(design, back));
    EXPECT_EQ(0, back.processed);
    EXPECT_EQ(u"Supply 1", std::u16string(back.name.CStr()));
    EXPECT_EQ(12345678901LL, back.id);
    EXPECT_EQ(0, back.sourceNode);
    EXPECT_TRUE(back.origin == design.origin);
    EXPECT_EQ(2, back.flags);
    EXPECT_EQ(1, back.units.frictionMethod);
    EXPECT_EQ(99, back.storedValues.At(0));
    EXPECT_DOUBLE_EQ(5, back.referencePoints.At(0).y);
    ASSERT_EQ(2, back.nodes.Count()) << "only the present nodes";
    EXPECT_EQ(1, back.nodes.Items()[1]->IsTerminal());
    ASSERT_EQ(1, back.sections.Count());
    EXPECT_EQ(0, back.sections.Items()[0]->StartNodeNumber);
    EXPECT_EQ(1, back.sections.Items()[0]->EndNodeNumber) << "renumbered with the nodes";
    // Reading restores the end numbers only; the pointers stay null until PrepareNetwork is called
    // below.
    EXPECT_EQ(nullptr, back.sections.Items()[0]->StartNode);
    ASSERT_EQ(1, back.constraints.Count());
    EXPECT_TRUE(back.constraints.Items()[0]->Equals(*set));
    ASSERT_EQ(1, back.fittings.Count());
    EXPECT_EQ(1, back.fittings.Items()[0]->IsHanger());

    back.PrepareNetwork();
    EXPECT_EQ(back.nodes.Items()[1], back.sections.Items()[0]->EndNode);
}

TEST(DesignObj, DroppedListsOfOlderFilesAreSkipped)
{
    DesignDatabase database;
    OlderDesign older;
    DesignObj back;
    EXPECT_EQ(0u, DesignRoundTrip(older, back));
    EXPECT_EQ(u"old", std::u16string(back.name.CStr()));
    EXPECT_EQ(77, back.id);
    // The four nodes in the dropped lists must be read past without ending up in the network.
    EXPECT_EQ(0, back.nodes.Count());
    ASSERT_EQ(1, back.storedValues.Count());
    EXPECT_EQ(5, back.storedValues.At(0));
    EXPECT_EQ(0, back.referencePoints.Count()) << "a shorter object keeps the rest";
}

TEST(DesignObj, CloneCopiesTheNetworkOnItsOwn)
{
    DesignDatabase database;
    DesignObj design;
    AddNode(design, new LineNode(), 0, 0);
    AddNode(design, new LineNode(), 1000, 0);
    AddSection(design, 0, 1)->Flow = 0.3;
    design.AddConstraintSet(new DesignConstraints());
    design.AddStandardDiameter(200);
    design.storedValues.InsertAt(1, -1);
    design.PrepareNetwork();

    // With 0 the copy has the network, constraint sets and standard sizes but no stored values;
    // with 1, as below, it has the stored values too.
    std::unique_ptr<DesignObj> copy(design.Clone(0));
    ASSERT_EQ(2, copy->nodes.Count());
    LineSection* s = copy->sections.Items()[0];
    EXPECT_EQ(copy->nodes.Items()[0], s->StartNode);
    EXPECT_EQ(s, copy->nodes.Items()[1]->GetInlet(0));
    // The copy's nodes must lead to the copy's sections. A link kept from the original would
    // dangle once the original is gone.
    EXPECT_NE(design.sections.Items()[0], copy->nodes.Items()[1]->GetInlet(0));
    EXPECT_EQ(0.3, s->Flow);
    EXPECT_EQ(1, copy->constraints.Count());
    EXPECT_EQ(1, copy->standardDiameters.Count());
    EXPECT_EQ(0, copy->storedValues.Count());
    std::unique_ptr<DesignObj> linked(design.Clone(1));
    EXPECT_EQ(1, linked->storedValues.Count());
}

TEST(DesignNetwork, EndsNeighboursAndWeights)
{
    DesignDatabase database;
    DesignObj design;
    AddNode(design, new LineNode(), 0, 0);
    AddNode(design, new LineNode(), 1000, 0);
    LineNode* terminal = AddNode(design, new DesignTerminal(nullptr, nullptr, 0, nullptr), 2000, 0);
    LineSection* first = AddSection(design, 0, 1);
    LineSection* second = AddSection(design, 1, 2);
    // Runs back from node 1 to node 0 and so closes a loop with the first section.
    LineSection* branch = AddSection(design, 1, 0);
    LineSection* broken = AddSection(design, 2, -1);
    design.PrepareNetwork();

    EXPECT_EQ(nullptr, design.GetEndNode(broken));
    // Without an end node the point comes back as a default Point3D, so a caller cannot tell it
    // from a real end at zero.
    EXPECT_TRUE(design.GetEndPoint(broken, 1) == Point3D());
    DynArray<int32_t> atEnd;
    EXPECT_EQ(0, design.CollectSectionsAtEnd(broken, atEnd));
    // Three sections meet at node 1. The one asked about is left out, which leaves second and
    // branch.
    EXPECT_EQ(2, design.CollectSectionsAtEnd(first, atEnd));
    int32_t index = -1;
    EXPECT_EQ(first, design.FindUpstreamSection(second, index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(branch, design.FindUpstreamSection(first, index)) << "a loop: the first other one";
    EXPECT_EQ(broken, design.FindSectionStartingAt(terminal));

    static_cast<DesignTerminal*>(terminal)->SetTerminalFlow(5);
    EXPECT_EQ(1101 + 100 + 2, design.GetNodeWeight(terminal));
    // The last term matches the sections numbered to the node: three at node 1, and two at the
    // terminal above, second and broken.
    EXPECT_EQ(1 + 3, design.GetNodeWeight(design.nodes.Items()[1]));
    EXPECT_FALSE(design.HasTerminalWithoutFlow());
    // A flow of 0 counts as no flow at all.
    static_cast<DesignTerminal*>(terminal)->SetTerminalFlow(0);
    EXPECT_TRUE(design.HasTerminalWithoutFlow());
}

TEST(DesignNetwork, OriginAndSelection)
{
    DesignDatabase database;
    DesignObj design;
    LineNode* a = AddNode(design, new LineNode(), 100, 0);
    LineNode* moved = AddNode(design, new LineNode(), 200, 0);
    AddSection(design, 0, 1);
    design.PrepareNetwork();
    // Clears the mark on this node alone; the other one still counts as changed and is passed over
    // when the origin moves.
    a->NeedsUpdate = 0;
    // A shift this small is stored as the origin but leaves the node positions alone.
    design.SetOrigin(Point3D(0.0001, 0, 0));
    EXPECT_DOUBLE_EQ(100, a->Position.x);
    EXPECT_DOUBLE_EQ(0.0001, design.origin.x);
    design.SetOrigin(Point3D(10, 0, 0));
    // 100 less the whole new origin is 90; the difference from the earlier origin would have given
    // 90.0001.
    EXPECT_DOUBLE_EQ(90, a->Position.x);
    EXPECT_DOUBLE_EQ(200, moved->Position.x) << "a changed node keeps its place";
    // Adds the origin back to the positions, 90 + 10 = 100, and sets it to zero.
    design.ApplyOrigin();
    EXPECT_DOUBLE_EQ(100, a->Position.x);
    EXPECT_TRUE(design.origin == Point3D());

    EXPECT_EQ(1, design.SelectSection(0));
    // The returned count grows again for a section already selected, while index 5, which has no
    // section, leaves it at 2.
    EXPECT_EQ(2, design.SelectSection(0));
    EXPECT_EQ(2, design.SelectSection(5));
    EXPECT_EQ(1, design.DeselectSection(0));
    EXPECT_EQ(0, design.sections.Items()[0]->Selected);
    int32_t isFitting = -1;
    // -13 gives fitting 3, which fits -10 - index; -9 lies above that range and comes back
    // unchanged as an ordinary index.
    EXPECT_EQ(3, DesignObj::DecodeNodeIndex(-13, isFitting));
    EXPECT_EQ(1, isFitting);
    EXPECT_EQ(-9, DesignObj::DecodeNodeIndex(-9, isFitting));
    EXPECT_EQ(0, isFitting);
}

// Two lines of different size entries meeting at a node with an entry of
// its own; the object's origin stands 1000 along x, and a line to a
// missing node is passed over.
TEST(DesignNetwork, TheSizeEntryNearestAPoint)
{
    DesignDatabase database;
    DesignObj design;
    for (const char16_t* name : {u"first", u"second", u"corner"}) {
        DesignConstraints* set = new DesignConstraints();
        set->name = name;
        design.AddConstraintSet(set);
    }
    AddNode(design, new LineNode(), 0, 0);
    AddNode(design, new LineNode(), 1000, 0)->NodeConstraintIndex = 2;
    AddNode(design, new LineNode(), 1000, 1000);
    AddSection(design, 0, 1)->ConstraintIndex = 0;
    AddSection(design, 1, 2)->ConstraintIndex = 1;
    AddSection(design, 2, 7)->ConstraintIndex = 0;
    design.PrepareNetwork();
    // Set directly, so the nodes keep their coordinates and the points asked for lie 1000 further
    // along x: (1500, 10) is (500, 10) in the network.
    design.origin.Set(1000, 0, 0);

    // Past the corner, (2010, -10) becomes (1010, -10). Both lines and node 1 are then nearest at
    // (1000, 0), about 14.1 away, and the node's entry 2 wins. Past the open end the point is 20
    // from both the line and node 0, so the node's missing entry gives -1.
    const struct {
        const char* what;
        Point3D at;
        int32_t entry;
    } cases[] = {
        {"beside the first line", Point3D(1500, 10, 0), 0},
        {"beside the second line", Point3D(2010, 600, 0), 1},
        {"on the second line near the corner", Point3D(2000, 20, 0), 1},
        {"past the corner: a tie, the node's", Point3D(2010, -10, 0), 2},
        {"past the open end: a tie, the node has none", Point3D(980, 0, 0), -1},
        {"above the first line", Point3D(1200, 0, 300), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.entry, design.SizeEntryNearest(c.at));
    }

    double distance = -1;
    // In the network the point is (990, 0, 30), which is 10 along x and 30 in height from node 1.
    EXPECT_EQ(1, design.NearestNode(Point3D(1990, 0, 30), distance));
    EXPECT_NEAR(std::sqrt(100.0 + 900.0), distance, 1e-9);
    EXPECT_EQ(0, design.NearestSection(Point3D(1300, -40, 0), distance));
    EXPECT_NEAR(40, distance, 1e-9);

    // Nothing to find: -1 and the distance as it was.
    DesignObj empty;
    // An arbitrary value that a failed search must leave in place.
    distance = 7;
    EXPECT_EQ(-1, empty.NearestNode(Point3D(), distance));
    EXPECT_EQ(-1, empty.NearestSection(Point3D(), distance));
    EXPECT_EQ(7, distance);
    EXPECT_EQ(-1, empty.SizeEntryNearest(Point3D()));
}
