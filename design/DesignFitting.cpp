/*
 * Implements how placed fittings and line-end terminals are copied, named, classified, linked and
 * stored. Both Clone methods start from an empty object, run the inherited CopyFrom, then
 * CopyFittingFields, then add what is their own. Each Serialise serves reading and writing with
 * one sequence of transfers, so that sequence is the stored layout and both directions must keep
 * to it. A terminal uses LinkedId and LinkedEnd either for a placed item or for a transfer source,
 * and IsTransfer tells which.
 */
#include "design/DesignFitting.h"

#include "design/FittingKind.h"
#include "persist/StoreArchive.h"

// A width vector of (0, 12, 0) gives Width 12 and WidthAxis (0, 1, 0). The results do not follow
// later changes of the vectors, so call this again after changing them.
void ConnectionRecord::DeriveAxes()
{
    Width = WidthVector.Length();
    Depth = DepthVector.Length();
    WidthAxis = WidthVector.Unit();
    DepthAxis = DepthVector.Unit();
}

// ---- DesignFitting --------------------------------------------------------------

DesignFitting::DesignFitting(Part* symbol, const char16_t* name, int32_t nodeKind,
                             int32_t fittingCode)
    : LineNode(symbol), FittingName(name), FittingNodeKind(nodeKind), FittingCode(fittingCode)
{
}

DesignFitting::~DesignFitting() = default;

// Makes an empty fitting, which a reading Serialise can then fill.
Storable* DesignFitting::Create()
{
    return new DesignFitting(nullptr, nullptr, 0, 0);
}

// Shared by the Clone methods of both classes. HostSectionNumber is left out as well, and a field
// added to DesignFitting must be added here to reach the copies.
void DesignFitting::CopyFittingFields(DesignFitting& copy) const
{
    copy.FittingName = FittingName;
    copy.SetConstraintIndex(GetConstraintIndex());
    copy.FittingNodeKind = FittingNodeKind;
    copy.PlacedOnSection = PlacedOnSection;
    copy.PanelSide = PanelSide;
    copy.FittingCode = FittingCode;
    copy.LengthAlongInlet = LengthAlongInlet;
    copy.FittingParameter = FittingParameter;
}

LineNode* DesignFitting::Clone(int32_t withExpansion) const
{
    DesignFitting* copy = new DesignFitting(nullptr, nullptr, 0, 0);
    copy->CopyFrom(*this, withExpansion);
    CopyFittingFields(*copy);
    copy->Connections.Assign(Connections);
    copy->HostSectionNumber = HostSectionNumber;
    return copy;
}

// Zero stands for "not set" and hands the question to the base class.
double DesignFitting::GetLengthAlongInlet() const
{
    return LengthAlongInlet != 0 ? LengthAlongInlet : LineNode::GetLengthAlongInlet();
}

VokText DesignFitting::GetName() const
{
    return FittingName.IsEmpty() ? LineNode::GetName() : FittingName;
}

// A null name is stored as an empty one, after which GetName falls back to the base class's name.
int32_t DesignFitting::SetName(const char16_t* name)
{
    FittingName = name ? name : u"";
    return 1;
}

// Exactly two connections are required, whatever the fitting type says.
int32_t DesignFitting::IsTransition() const
{
    if (Connections.Count() != 2)
        return 0;
    switch (FittingType) {
    case FittingRedInline:
    case FittingShapeChange:
    case FittingOffset:
    case FittingOffsetReducer:
    case FittingOffsetShapeChange: return 1;
    default: return 0;
    }
}

// Kinds 3 and 14 to 17 inclusive are panels; 13 and 18 are not. IsInlineFitting relies on this
// test too.
int32_t DesignFitting::IsAccessPanel() const
{
    const int32_t k = FittingNodeKind;
    return k == 3 || (k >= 14 && k <= 17) ? 1 : 0;
}

int32_t DesignFitting::IsActiveHanger() const
{
    return PlacedOnSection != 0 && IsHanger() ? 1 : 0;
}

// Defined by exclusion, so a new node kind counts as in-line until it is ruled out here.
int32_t DesignFitting::IsInlineFitting() const
{
    return FittingNodeKind != KindHanger && !IsAccessPanel() ? 1 : 0;
}

void DesignFitting::Serialise(StoreArchive& archive)
{
    SerialiseNodeFields(archive);
    archive.TransferText(FittingName);
    // The index goes through a local so that reading can pass it to the virtual setter; when
    // writing, the setter is not called.
    int32_t constraint = GetConstraintIndex();
    archive.Transfer(constraint);
    if (archive.IsReading())
        SetConstraintIndex(constraint);
    archive.Transfer(FittingNodeKind);
    archive.Transfer(PlacedOnSection);
    archive.Transfer(PanelSide);
    archive.Transfer(FittingCode);
    archive.TransferDouble(LengthAlongInlet);
    archive.TransferDouble(FittingParameter);
    archive.NextSection();
    int32_t n = Connections.Count();
    archive.Transfer(n);
    if (archive.IsReading()) {
        // Old connections are dropped before the count is judged, so a zero, negative or oversized
        // count leaves the list empty.
        Connections.RemoveAll();
        if (n > 0 && archive.CountFits(n, 4)) {
            // Stops at the first archive error instead of running through the remaining count.
            for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
                ConnectionRecord record;
                archive.Transfer(record.Shape);
                archive.TransferObject(&record.Position);
                archive.TransferObject(&record.Direction);
                archive.TransferObject(&record.WidthVector);
                archive.TransferObject(&record.DepthVector);
                // Only the shape and four vectors are stored, so lengths and axes are worked out
                // again here. Link and LinkIndex keep their defaults.
                record.DeriveAxes();
                Connections.InsertAt(record, -1);
            }
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            ConnectionRecord& record = Connections.At(i);
            archive.Transfer(record.Shape);
            archive.TransferObject(&record.Position);
            archive.TransferObject(&record.Direction);
            archive.TransferObject(&record.WidthVector);
            archive.TransferObject(&record.DepthVector);
        }
    }
    archive.EndObject();
}

// ---- DesignTerminal -------------------------------------------------------------

DesignTerminal::DesignTerminal(Part* symbol, const char16_t* name, int32_t fittingCode,
                               const char16_t* label)
    : DesignFitting(symbol, name, 0, fittingCode), Label(label)
{
}

// The terminal owns its direction point.
DesignTerminal::~DesignTerminal()
{
    delete Direction;
    Direction = nullptr;
}

Storable* DesignTerminal::Create()
{
    return new DesignTerminal(nullptr, nullptr, 0, nullptr);
}

LineNode* DesignTerminal::Clone(int32_t withExpansion) const
{
    DesignTerminal* copy = new DesignTerminal(nullptr, nullptr, 0, nullptr);
    copy->CopyFrom(*this, withExpansion);
    CopyFittingFields(*copy);
    copy->Label = Label;
    copy->TerminalFlow = TerminalFlow;
    copy->ExtraValue = ExtraValue;
    copy->Elevation = Elevation;
    // The copy needs a point of its own, because each terminal deletes its Direction when
    // destroyed.
    if (Direction)
        copy->Direction = new Point3D(Direction->x, Direction->y, Direction->z);
    copy->LinkedId = LinkedId;
    copy->LinkedEnd = LinkedEnd;
    copy->FlowActive = FlowActive;
    copy->TerminalWidth = TerminalWidth;
    copy->TerminalDepth = TerminalDepth;
    copy->TerminalNumber = TerminalNumber;
    copy->ReverseEnds = ReverseEnds;
    copy->IsTransfer = IsTransfer;
    return copy;
}

// The pointer refers to the terminal's own text, so it should not be kept across a change of the
// number.
const char16_t* DesignTerminal::GetTerminalNumber() const
{
    return TerminalNumber.IsEmpty() ? u"" : TerminalNumber.CStr();
}

// Null leaves the present number in place, unlike SetName, where null clears the name. The result
// is 1 either way.
int32_t DesignTerminal::SetTerminalNumber(const char16_t* number)
{
    if (number)
        TerminalNumber = number;
    return 1;
}

int32_t DesignTerminal::GetTerminalDirection(Point3D& out) const
{
    if (!Direction)
        return 0;
    out.Set(Direction->x, Direction->y, Direction->z);
    return 1;
}

// The point is made on the first call and reused afterwards; until then GetTerminalDirection
// reports that there is none.
void DesignTerminal::SetTerminalDirection(double x, double y, double z)
{
    if (!Direction)
        Direction = new Point3D();
    Direction->Set(x, y, z);
}

// Refused for a transfer terminal, since the link fields then hold its source and would be
// overwritten.
int32_t DesignTerminal::SetPlacedItem(const int64_t& itemId, int32_t end)
{
    if (IsTransfer == 1)
        return 0;
    LinkedId = uint64_t(itemId);
    LinkedEnd = end;
    return 1;
}

// With no item linked the result is 0, yet the outputs are still written; for a transfer terminal
// they stay untouched.
int32_t DesignTerminal::GetPlacedItem(int64_t& itemId, int32_t& end) const
{
    if (IsTransfer != 0)
        return 0;
    itemId = int64_t(LinkedId);
    end = LinkedEnd;
    return LinkedId != 0 ? 1 : 0;
}

// Ignored for wall terminals and kind 12, whose elevation is read from the node's z position, so
// moving the node is what changes it.
void DesignTerminal::SetElevation(double elevation)
{
    if (Kind == KindWallTerminal || Kind == 12)
        return;
    Elevation = elevation;
}

double DesignTerminal::GetElevation() const
{
    if (Kind == KindWallTerminal || Kind == 12)
        return Position.z;
    return Elevation;
}

// Replaces any placed item, as both use the same fields. An id of 0 turns the terminal back into
// an ordinary one with no link.
void DesignTerminal::SetTransferSource(const int64_t& id, int32_t sourceNode)
{
    IsTransfer = id != 0 ? 1 : 0;
    LinkedId = uint64_t(id);
    LinkedEnd = sourceNode;
}

int32_t DesignTerminal::GetTransferSource(int64_t& id, int32_t& sourceNode) const
{
    if (IsTransfer != 1)
        return 0;
    id = int64_t(LinkedId);
    sourceNode = LinkedEnd;
    return LinkedId != 0 ? 1 : 0;
}

// Stores its own layout and does not call the DesignFitting version; the connections are not part
// of it.
void DesignTerminal::Serialise(StoreArchive& archive)
{
    SerialiseNodeFields(archive);
    archive.TransferText(FittingName);
    archive.TransferDouble(TerminalFlow);
    archive.TransferDouble(ExtraValue);
    archive.TransferDouble(Elevation);
    if (archive.IsReading()) {
        // The old point is freed and cleared first, so a record without a direction leaves none
        // behind.
        delete Direction;
        Direction = nullptr;
        int32_t hasDirection = 0;
        archive.Transfer(hasDirection);
        if (hasDirection == 1) {
            Storable* made = archive.ReadNewObjectSkipping();
            // An object of another type is deleted and the terminal is left without a direction.
            Direction = dynamic_cast<Point3D*>(made);
            if (!Direction)
                delete made;
        }
    } else {
        int32_t hasDirection = Direction ? 1 : 0;
        archive.Transfer(hasDirection);
        if (Direction)
            archive.WriteObject(Direction);
    }
    int32_t constraint = GetConstraintIndex();
    archive.Transfer(constraint);
    if (archive.IsReading())
        SetConstraintIndex(constraint);
    archive.Transfer(LinkedId);
    archive.Transfer(LinkedEnd);
    archive.Transfer(FlowActive);
    archive.Transfer(FittingCode);
    archive.TransferDouble(TerminalWidth);
    archive.TransferDouble(TerminalDepth);
    archive.TransferText(TerminalNumber);
    archive.TransferText(Label);
    archive.Transfer(ReverseEnds);
    archive.Transfer(IsTransfer);
    archive.NextSection();
    archive.Transfer(FittingNodeKind);
    archive.Transfer(PlacedOnSection);
    archive.Transfer(PanelSide);
    // FittingCode passes through once in each of the two sections. Both come from the same field,
    // and removing one would shift what follows.
    archive.Transfer(FittingCode);
    archive.TransferDouble(LengthAlongInlet);
    archive.TransferDouble(FittingParameter);
    archive.NextSection();
    archive.EndObject();
}
