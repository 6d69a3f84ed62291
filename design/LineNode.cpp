/*
 * Holds the state of a network node: construction, copying, change tracking, label text and
 * storage. The node owns its symbol, the cached symbol and the junction, while its sections are
 * shared pointers that are neither cloned nor deleted here. Setters compare before they write, and
 * either raise NeedsUpdate or drop the cached symbol, so dependent results are rebuilt after a
 * change. Storage runs through one field body for both directions, which first undoes a pending
 * temporary move.
 */
#include "design/LineNode.h"

#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/FittingKind.h"
#include "design/LineSection.h"
#include "design/NodeJunction.h"
#include "geometry/flat/Part.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"


double DesignLengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

LineNode::LineNode() = default;

LineNode::LineNode(Part* symbol) : SymbolPart(symbol) {}

LineNode::LineNode(const Point3D* position)
{
    if (position)
        Position = *position;
}

// The junction's points are cleared before it is deleted. The section lists are merely emptied, as
// the sections belong to someone else.
LineNode::~LineNode()
{
    if (Junction) {
        Junction->ClearPoints();
        delete Junction;
        Junction = nullptr;
    }
    delete SymbolPart;
    SymbolPart = nullptr;
    delete SymbolPartCache;
    SymbolPartCache = nullptr;
    InSections.Clear();
    OutSections.Clear();
}

Storable* LineNode::Create()
{
    return new LineNode();
}

LineNode* LineNode::Clone(int32_t withExpansion) const
{
    LineNode* copy = new LineNode();
    copy->CopyFrom(*this, withExpansion);
    return copy;
}

// The section lists are copied as pointers: both nodes then list the same sections, whose
// StartNode and EndNode still name the source. The symbol is cloned, so each node can delete its
// own.
void LineNode::CopyFrom(const LineNode& source, int32_t withExpansion)
{
    // Copying a node onto itself would delete the symbol and then clone it from freed memory.
    if (&source == this)
        return;
    Position = source.Position;
    SymbolScale = source.SymbolScale;
    SymbolRotation = source.SymbolRotation;
    NodeConstraintIndex = source.NodeConstraintIndex;
    FlipMode = source.FlipMode;
    Number = source.Number;
    InSections.Assign(source.InSections);
    OutSections.Assign(source.OutSections);
    SizeIsRelative = source.SizeIsRelative;
    SizeValue = source.SizeValue;
    LabelPoint = source.LabelPoint;
    SetNeedsFill(source.NeedsFill);
    delete SymbolPart;
    SymbolPart = source.SymbolPart ? source.SymbolPart->Clone(0) : nullptr;
    ItemText = source.ItemText;
    Kind = source.Kind;
    // Without this flag the target keeps whatever expansion it already had.
    if (withExpansion)
        Expansion.CopyFrom(&source.Expansion);
    PassThrough = source.PassThrough;
    ConnectingSectionNumbers.Assign(source.ConnectingSectionNumbers);
    OldPositionPending = source.OldPositionPending;
    OldPosition = source.OldPosition;
    InlineOption = source.InlineOption;
    DrainageFixed = source.DrainageFixed;
    Extent = source.Extent;
    Name = source.Name;
    NeedsUpdate = 1;
}

// Fields are written directly, so NeedsUpdate keeps its value even when settings differ.
void LineNode::CopySettingsFrom(const LineNode* source)
{
    if (!source || source == this)
        return;
    NodeConstraintIndex = source->NodeConstraintIndex;
    NeedsFill = source->NeedsFill;
    FlipMode = source->FlipMode;
    SizeValue = source->SizeValue;
    SizeIsRelative = source->SizeIsRelative;
    Name = source->Name;
    Extent = source->Extent;
    FittingType = -1;
}

VokText LineNode::KindName(int32_t kind, bool designFitting)
{
    // designFitting changes the text of KindDefault alone; the kinds 14 to 17 share the name of
    // the access panel.
    switch (kind) {
    case KindDefault: return VokText(designFitting ? u"Standard Fitting" : u"Default");
    case KindTerminal: return VokText(u"Terminal");
    case KindHanger: return VokText(u"Hanger");
    case KindAccessPanel:
    case 14:
    case 15:
    case 16:
    case 17: return VokText(u"Access Panel");
    case KindSizedFitting: return VokText(u"Sized Fitting");
    case KindWallTerminal: return VokText(u"Wall Terminal");
    case KindComplexNode: return VokText(u"Complex Node");
    case KindFittingComplexNode: return VokText(u"Fitting Complex Node");
    default: return VokText();
    }
}

void LineNode::SetNeedsFill(int32_t value)
{
    // The flag is raised on a real change and not lowered otherwise, so an earlier pending update
    // survives.
    if (value != NeedsFill)
        NeedsUpdate = 1;
    NeedsFill = value;
}

void LineNode::SetFlipMode(int32_t value)
{
    if (value != FlipMode)
        NeedsUpdate = 1;
    FlipMode = value;
}

int32_t LineNode::SetSymbolRotation(double angle)
{
    // The comparison is with the stored angle, so small steps add up: with a tolerance of 0.01 and
    // 0 stored, 0.006 is ignored, but a following 0.012 is taken.
    if (std::fabs(angle - SymbolRotation) < DesignLengthTolerance())
        return 0;
    SymbolRotation = angle;
    DropSymbolCache();
    return 1;
}

void LineNode::SetSymbolScale(double scale)
{
    if (scale == SymbolScale)
        return;
    SymbolScale = scale;
    DropSymbolCache();
}

void LineNode::DropSymbolCache()
{
    delete SymbolPartCache;
    SymbolPartCache = nullptr;
}

// The projection is signed. An Extent of (3,4,0) with an inlet direction of (2,0,0) gives 3; with
// no direction it gives the full length 5, which also avoids taking the unit of a zero vector.
double LineNode::GetLengthAlongInlet() const
{
    const Point3D direction = GetInletDirection(0);
    if (direction.Length() == 0)
        return Extent.Length();
    return Extent.Dot(direction.Unit());
}

VokText LineNode::GetName() const
{
    return FittingKindName(FittingType);
}

VokText LineNode::GetLabelText(const Point3D& offset) const
{
    VokText label = FittingKindName(FittingType);
    const VokText own = GetName();
    // GetName is virtual. The base version repeats the kind name, which would show twice without
    // this test; an override that differs is appended after a space.
    if (!own.IsEmpty() && !own.EqualsExact(label)) {
        if (!label.IsEmpty())
            label.AppendStr(u" ");
        label.Append(own);
    }
    // A terminal reports its own elevation and ignores the offset. Other nodes add it: z 2500.4
    // with offset 100 prints as 2600.
    const double elevation = IsTerminal() ? GetElevation() : Position.z + offset.z;
    label.AppendFormat(u"\nE = %4.0f", elevation);
    return label;
}

void LineNode::Serialise(StoreArchive& archive)
{
    SerialiseNodeFields(archive);
    archive.EndObject();
}

void LineNode::SerialiseNodeFields(StoreArchive& archive)
{
    // A temporary move must not reach the store, so the saved position returns first. Clearing the
    // flag also keeps a later restore from overwriting a position just read.
    if (OldPositionPending) {
        OldPositionPending = 0;
        Position = OldPosition;
    }
    // Reading and writing share these calls, so their order is the stored layout. Number,
    // FittingType, NeedsFill, InnerSectionNumbers and the section links are not part of it.
    archive.NextSection();
    archive.TransferObject(&Position);
    archive.TransferDouble(SymbolScale);
    archive.TransferDouble(SymbolRotation);
    archive.Transfer(NodeConstraintIndex);
    archive.Transfer(FlipMode);
    archive.TransferText(ItemText);
    archive.TransferDouble(SizeValue);
    archive.Transfer(SizeIsRelative);
    archive.TransferObject(&LabelPoint);
    archive.NextSection();
    if (archive.IsReading()) {
        delete SymbolPart;
        SymbolPart = nullptr;
        DropSymbolCache();
        int32_t hasSymbol = 0;
        archive.Transfer(hasSymbol);
        if (hasSymbol == 1) {
            // An object that is not a Part is still read, which keeps the archive in step, and is
            // then freed; the node is left without a symbol.
            Storable* made = archive.ReadNewObjectSkipping();
            SymbolPart = dynamic_cast<Part*>(made);
            if (!SymbolPart)
                delete made;
        }
    } else {
        int32_t hasSymbol = SymbolPart ? 1 : 0;
        archive.Transfer(hasSymbol);
        if (hasSymbol)
            archive.WriteObject(SymbolPart);
    }
    archive.TransferObject(&Expansion);
    archive.Transfer(NeedsUpdate);
    archive.Transfer(Kind);
    TransferStoredObjectValues(archive, InletPoints);
    TransferStoredObjectValues(archive, OutletPoints);
    TransferStoredValueList(archive, ConnectingSectionNumbers);
    archive.Transfer(PassThrough);
    archive.Transfer(InlineOption);
    archive.Transfer(DrainageFixed);
    archive.TransferObject(&Extent);
    archive.TransferText(Name);
    archive.NextSection();
}
