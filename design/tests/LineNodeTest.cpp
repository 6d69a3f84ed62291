// The design-line node record, design fittings and terminals: defaults,
// copies and the stored forms.
#include <memory>

#include "design/DesignFitting.h"
#include "design/tests/DesignTestSupport.h"
#include "geometry/flat/Part.h"
#include "testing/VokTest.h"

// A fresh node starts marked for update, with -1 in its fitting type, number and constraint index.
// The second half shows that GetLengthAlongInlet gives two different measures, depending on
// whether a section leads into the node.
TEST(LineNode, DefaultsAndLengthAlongInlet)
{
    DesignDatabase database;
    LineNode node;
    EXPECT_EQ(-1, node.FittingType);
    EXPECT_EQ(1, node.NeedsUpdate);
    EXPECT_EQ(1.0, node.SymbolScale);
    EXPECT_EQ(-1.0, node.SizeValue);
    EXPECT_EQ(-1, node.SizeIsRelative);
    EXPECT_EQ(-1, node.Number);
    EXPECT_EQ(-1, node.GetConstraintIndex());

    // With no inlet there is no direction to measure along, so the plain length comes back: the
    // root of 3*3 + 4*4 is 5.
    node.Extent.Set(3, 4, 0);
    EXPECT_DOUBLE_EQ(5, node.GetLengthAlongInlet()) << "without an inlet: the length";

    TestNetwork net;
    LineNode* n = net.Node(10, 0);
    net.Link(net.Node(0, 0), n);
    // The inlet runs from (0, 0) to (10, 0), so only the x part of the extent counts. The result
    // keeps its sign: an extent pointing back against the inlet gives -3, not the length 5.
    n->Extent.Set(-3, 4, 0);
    EXPECT_DOUBLE_EQ(-3, n->GetLengthAlongInlet());
}

// A temporary move must never reach the stream. Storing puts the node back first, so the source
// node itself changes as a side effect of being saved.
TEST(LineNode, StoringTakesATemporaryMoveBack)
{
    DesignDatabase database;
    LineNode node;
    node.Position.Set(1, 2, 3);
    // The argument is a displacement, not a target: x goes from 1 to 1 + 10 = 11.
    node.MoveTemporarily(Point3D(10, 0, 0));
    EXPECT_EQ(1, node.OldPositionPending);
    EXPECT_DOUBLE_EQ(11, node.Position.x);

    LineNode back;
    EXPECT_EQ(0u, DesignRoundTrip(node, back));
    EXPECT_DOUBLE_EQ(1, back.Position.x);
    EXPECT_EQ(0, node.OldPositionPending);
    EXPECT_DOUBLE_EQ(1, node.Position.x);
}

// The values differ from a new node's defaults, for example SizeValue 1.5 against -1, so a field
// dropped by the stream shows up in its check below.
TEST(LineNode, StoredFieldsReadBack)
{
    DesignDatabase database;
    LineNode node;
    node.Name = u"N7";
    node.Position.Set(100, 200, -50);
    node.SymbolScale = 2;
    node.SymbolRotation = 30;
    node.NodeConstraintIndex = 3;
    node.FlipMode = 2;
    node.ItemText = u"tag";
    node.SizeValue = 1.5;
    node.SizeIsRelative = 0;
    node.LabelPoint.Set(5, 6, 7);
    node.Kind = LineNode::KindComplexNode;
    // A new node has this mark at 1, so it is cleared here to prove that the stored 0 is read and
    // not the default.
    node.NeedsUpdate = 0;
    node.InletPoints.InsertAt(Point3D(1, 1, 1), -1);
    node.OutletPoints.InsertAt(Point3D(2, 2, 2), -1);
    // Two outlet points of different values check the order as well as the count; the second is
    // looked up by its z of 3.
    node.OutletPoints.InsertAt(Point3D(3, 3, 3), -1);
    node.ConnectingSectionNumbers.InsertAt(4, -1);
    node.PassThrough = 1;
    node.InlineOption = 1;
    node.DrainageFixed = 1;
    node.Extent.Set(0, 9, 0);
    // Only an id is given, with a null item, so the expansion has to carry the reference by its
    // number, 42.
    node.Expansion.SetOutletItem(0, 42, nullptr, 1);
    node.SymbolPart = new Part();
    node.FittingType = 5;

    // Unlike DesignRoundTrip, which fills an object handed to it, this makes the object from the
    // stream, so the cast also checks that the stored class is found again.
    std::unique_ptr<Storable> made(DesignStreamCopy(node));
    LineNode* back = dynamic_cast<LineNode*>(made.get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(u"N7", std::u16string(back->Name.CStr()));
    EXPECT_TRUE(back->Position == node.Position);
    EXPECT_EQ(2.0, back->SymbolScale);
    EXPECT_EQ(30.0, back->SymbolRotation);
    EXPECT_EQ(3, back->NodeConstraintIndex);
    EXPECT_EQ(2, back->FlipMode);
    EXPECT_EQ(1.5, back->SizeValue);
    EXPECT_EQ(0, back->SizeIsRelative);
    EXPECT_TRUE(back->LabelPoint == node.LabelPoint);
    EXPECT_EQ(LineNode::KindComplexNode, back->Kind);
    EXPECT_EQ(0, back->NeedsUpdate);
    EXPECT_EQ(1, back->InletPoints.Count());
    ASSERT_EQ(2, back->OutletPoints.Count());
    EXPECT_DOUBLE_EQ(3, back->OutletPoints.At(1).z);
    EXPECT_EQ(4, back->ConnectingSectionNumbers.At(0));
    // With flags of 0 or 1 the sum is 1 + 1 + 1 - 2 = 1 only when all three came back set; one
    // lost flag gives 0.
    EXPECT_EQ(1, back->PassThrough + back->InlineOption + back->DrainageFixed - 2);
    EXPECT_TRUE(back->Extent == node.Extent);
    EXPECT_EQ(42, back->Expansion.GetItemId(0));
    EXPECT_NE(nullptr, back->SymbolPart);
    EXPECT_EQ(-1, back->FittingType) << "the fitting type is worked out again";
}

// A clone points at the same sections as its source, but the sections go on naming the source as
// their end node. What was worked out for the source, such as the fitting type, starts afresh in
// the clone.
TEST(LineNode, CloneSharesSectionsButNotTheRest)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0);
    LineNode* b = net.Node(10, 0);
    LineSection* s = net.Link(a, b);
    // Each of these is moved off its default, so that the defaults found in the clone show a real
    // reset.
    b->InletPoints.InsertAt(Point3D(9, 0, 0), -1);
    b->Expansion.SetInletItem(0, 5, nullptr, 0);
    b->FittingType = 10;
    b->NeedsUpdate = 0;

    std::unique_ptr<LineNode> copy(b->Clone(0));
    EXPECT_EQ(0, copy->Expansion.ItemCount());
    EXPECT_EQ(0, copy->InletPoints.Count());
    EXPECT_EQ(nullptr, copy->Junction);
    EXPECT_EQ(-1, copy->FittingType);
    EXPECT_EQ(1, copy->NeedsUpdate);
    EXPECT_EQ(s, copy->GetInlet(0));
    // A nonzero argument also brings over the expansion, here the inlet item with id 5, which
    // Clone(0) leaves empty.
    std::unique_ptr<LineNode> full(b->Clone(1));
    EXPECT_EQ(5, full->Expansion.GetItemId(0));

    // Deleting a node leaves its sections alone.
    copy.reset();
    EXPECT_EQ(b, s->EndNode);
    EXPECT_EQ(s, b->GetInlet(0));
}

// The kind given at construction decides whether a fitting is a hanger or a panel, while
// FittingType, which can change later, drives the default name and the transition test.
TEST(DesignFitting, KindsNamesAndConnections)
{
    DesignDatabase database;
    DesignFitting hanger(nullptr, nullptr, LineNode::KindHanger, 0);
    EXPECT_EQ(1, hanger.IsHanger());
    EXPECT_EQ(0, hanger.IsAccessPanel());
    EXPECT_EQ(0, hanger.IsActiveHanger());
    // Being a hanger is not enough to be an active one; it must also be placed on a section.
    hanger.PlacedOnSection = 1;
    EXPECT_EQ(1, hanger.IsActiveHanger());
    EXPECT_EQ(-1.0, hanger.GetFittingParameter());

    DesignFitting panel(nullptr, nullptr, 15, 0);
    EXPECT_EQ(1, panel.IsAccessPanel());
    EXPECT_EQ(0, panel.IsInlineFitting());
    panel.FittingType = 1;
    // No name was given, so the name follows the fitting type, 1 giving "Bend". A name set
    // explicitly takes precedence from then on.
    EXPECT_EQ(u"Bend", std::u16string(panel.GetName().CStr()));
    panel.SetName(u"Panel A");
    EXPECT_EQ(u"Panel A", std::u16string(panel.GetName().CStr()));
    EXPECT_EQ(0.0, panel.GetLengthAlongInlet());
    panel.SetLengthAlongInlet(250);
    EXPECT_EQ(250.0, panel.GetLengthAlongInlet());

    DesignFitting fitting(nullptr, u"F", 0, 7);
    fitting.FittingType = 8;
    ConnectionRecord record;
    record.Shape = 3;
    // Only the vectors are filled in. The width and its axis are derived by the time the record is
    // read back: (0, 300, 0) gives a width of 300 along (0, 1, 0).
    record.WidthVector.Set(0, 300, 0);
    record.DepthVector.Set(0, 0, 200);
    fitting.Connections.InsertAt(record, -1);
    fitting.Connections.InsertAt(record, -1);
    EXPECT_EQ(1, fitting.IsTransition());
    fitting.HostSectionNumber = 4;
    fitting.SetConstraintIndex(2);

    std::unique_ptr<Storable> made(DesignStreamCopy(fitting));
    DesignFitting* back = dynamic_cast<DesignFitting*>(made.get());
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2, back->Connections.Count());
    EXPECT_DOUBLE_EQ(300, back->Connections.At(0).Width);
    EXPECT_TRUE(back->Connections.At(0).WidthAxis == Point3D(0, 1, 0));
    // The host section's number is not kept in the stream and reads as -1, whereas the clone made
    // below keeps the 4.
    EXPECT_EQ(-1, back->HostSectionNumber);
    EXPECT_EQ(2, back->GetConstraintIndex());
    EXPECT_EQ(7, back->GetFittingCode());
    std::unique_ptr<LineNode> clone(fitting.Clone(0));
    EXPECT_EQ(4, static_cast<DesignFitting*>(clone.get())->HostSectionNumber);
    // The type is still 8, so it is the third connection alone that ends the transition: it needs
    // exactly these two ends here.
    fitting.Connections.InsertAt(record, -1);
    EXPECT_EQ(0, fitting.IsTransition());
}

TEST(DesignTerminal, FlowElevationLinksAndStoredForm)
{
    DesignDatabase database;
    DesignTerminal t(nullptr, u"T1", 3, u"Grille");
    EXPECT_EQ(1, t.IsFlowActive());
    EXPECT_EQ(1, t.GetReverseEnds());
    // Filled with 7s to show that a failed direction query leaves the caller's point as it was.
    Point3D untouched(7, 7, 7);
    EXPECT_EQ(0, t.GetTerminalDirection(untouched));
    EXPECT_DOUBLE_EQ(7, untouched.x);

    t.SetTerminalFlow(0.25);
    EXPECT_DOUBLE_EQ(0.25, t.GetCountedFlow());
    // Switching the flow off only takes it out of the count. The 0.25 itself is kept and is still
    // there after the stream copy below.
    t.SetFlowActive(0);
    EXPECT_DOUBLE_EQ(0, t.GetCountedFlow());
    t.SetFlowActive(1);

    t.Kind = LineNode::KindWallTerminal;
    t.Position.z = 2400;
    // A wall terminal ignores a set elevation and reports the z of its position, so the result is
    // 2400 and the Elevation field stays 0.
    t.SetElevation(100);
    EXPECT_DOUBLE_EQ(0, t.Elevation);
    EXPECT_DOUBLE_EQ(2400, t.GetElevation());
    t.Kind = 0;
    t.SetElevation(2700);

    // While a transfer source is set, the terminal refuses a placed item and reports none. The
    // source has to be cleared before SetPlacedItem can succeed.
    t.SetTransferSource(99, 3);
    int64_t id = 0;
    int32_t end = 0;
    EXPECT_EQ(0, t.SetPlacedItem(5, 1));
    EXPECT_EQ(0, t.GetPlacedItem(id, end));
    // An id of 0 ends the transfer, yet the end number 4 is still recorded.
    t.SetTransferSource(0, 4);
    EXPECT_EQ(0, t.IsTransfer);
    EXPECT_EQ(0u, t.LinkedId);
    EXPECT_EQ(4, t.LinkedEnd);
    EXPECT_EQ(0, t.GetTransferSource(id, end));
    EXPECT_EQ(1, t.SetPlacedItem(123, 2));

    t.SetTerminalDirection(0, 0, -1);
    t.SetTerminalNumber(u"G-12");
    t.SetTerminalWidth(600);
    t.SetTerminalDepth(300);
    t.ExtraValue = 8;
    t.SetConstraintIndex(1);

    std::unique_ptr<Storable> made(DesignStreamCopy(t));
    DesignTerminal* back = dynamic_cast<DesignTerminal*>(made.get());
    ASSERT_NE(nullptr, back);
    EXPECT_DOUBLE_EQ(0.25, back->GetTerminalFlow());
    EXPECT_DOUBLE_EQ(2700, back->GetElevation());
    EXPECT_DOUBLE_EQ(600, back->GetTerminalWidth());
    EXPECT_DOUBLE_EQ(300, back->GetTerminalDepth());
    EXPECT_DOUBLE_EQ(8, back->ExtraValue);
    EXPECT_EQ(u"G-12", std::u16string(back->GetTerminalNumber()));
    EXPECT_EQ(u"Grille", std::u16string(back->Label.CStr()));
    EXPECT_EQ(u"T1", std::u16string(back->GetName().CStr()));
    EXPECT_EQ(3, back->GetFittingCode());
    EXPECT_EQ(1, back->GetConstraintIndex());
    EXPECT_EQ(1, back->GetPlacedItem(id, end));
    EXPECT_EQ(123, id);
    EXPECT_EQ(2, end);
    Point3D direction;
    EXPECT_EQ(1, back->GetTerminalDirection(direction));
    EXPECT_DOUBLE_EQ(-1, direction.z);

    // A stream without a direction clears one the terminal held.
    DesignTerminal plain(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(0u, DesignRoundTrip(plain, *back));
    EXPECT_EQ(0, back->GetTerminalDirection(direction));

    std::unique_ptr<LineNode> clone(t.Clone(0));
    DesignTerminal* copy = static_cast<DesignTerminal*>(clone.get());
    ASSERT_NE(nullptr, copy->Direction);
    // The clone must hold its own direction object; with a shared one, turning either terminal
    // would turn both.
    EXPECT_NE(t.Direction, copy->Direction);
    EXPECT_DOUBLE_EQ(0.25, copy->GetTerminalFlow());
    EXPECT_EQ(1, copy->IsTerminal());
}
