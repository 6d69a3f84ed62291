/*
 * Holds one duct section between two nodes: its sizes, shape, fall and items, and the walks from
 * it through the network. Each size has a bit in SizeUnits that tells whether it is held in metres
 * or in the base unit of the setup, so sizes are read and written through the getters and setters,
 * which honour that bit. The nodes are only pointed to, while the fall belongs to the section.
 * Changes that affect the drawn result set NeedsUpdate. The stored form keeps node numbers rather
 * than pointers, and one routine both reads and writes it in a fixed order.
 */
#include "design/LineSection.h"

#include <cmath>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/DuctMeasures.h"
#include "design/FallData.h"
#include "design/LineNode.h"
#include "item/ItemStruct.h"
#include "persist/StoreArchive.h"

namespace {

// The unit of a size whose bit in SizeUnits is not set.
constexpr int32_t kMetresUnit = 0x20000100;

SetupInfo& SectionSetup()
{
    return VokDatabase::Get()->setup;
}

int32_t BaseLengthUnit()
{
    // Asked of the setup at each call, so sizes held in the base unit are read by the setting in
    // force at that moment.
    return SectionSetup().IsMetric() ? 0x20000000 : 0x40000000;
}

int32_t MirrorJustification(int32_t j)
{
    // The pairs differ only in the sign of the sideways part in JustificationSigns. Values 1, 2
    // and 9 have no sideways part and stay the same.
    switch (j) {
    case 3: return 4;
    case 4: return 3;
    case 5: return 6;
    case 6: return 5;
    case 7: return 8;
    case 8: return 7;
    default: return j;
    }
}

bool HoldsSectionPointer(const DynPtrArray<LineSection>& list, const LineSection* section)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == section)
            return true;
    return false;
}

} // namespace

LineSection::LineSection() = default;

// Takes the node numbers along with the pointers, as the numbers are what is stored. The nodes'
// own lists of sections are not touched, so the caller has to enter the section there.
LineSection::LineSection(LineNode* start, LineNode* end) : StartNode(start), EndNode(end)
{
    if (start)
        StartNodeNumber = start->Number;
    if (end)
        EndNodeNumber = end->Number;
}

// Only the fall is owned and deleted; the nodes live on.
LineSection::~LineSection()
{
    delete Fall;
    Fall = nullptr;
    StartNode = nullptr;
    EndNode = nullptr;
}

Storable* LineSection::Create()
{
    return new LineSection();
}

// The copy gets the node numbers but not the node pointers or the section number, so it is not yet
// part of a network. It is marked for update, and the expansion lists come along only on request.
LineSection* LineSection::Clone(int32_t withExpansion) const
{
    LineSection* copy = new LineSection();
    copy->StartNodeNumber = StartNodeNumber;
    copy->EndNodeNumber = EndNodeNumber;
    copy->ConstraintIndex = ConstraintIndex;
    copy->SizeUnits = SizeUnits;
    copy->Width = Width;
    copy->Depth = Depth;
    copy->Diameter = Diameter;
    copy->Flags = Flags;
    copy->Orientation = Orientation;
    copy->Justification = Justification;
    copy->ItemInfo.CopyFrom(ItemInfo);
    // Each section deletes its own fall, so a shared pointer would be deleted twice.
    copy->Fall = Fall ? Fall->Clone() : nullptr;
    copy->CircuitNumber = CircuitNumber;
    copy->Suppression = Suppression;
    copy->LabelOffset = LabelOffset;
    copy->OffsetSide = OffsetSide;
    copy->Flow = Flow;
    copy->LossRate = LossRate;
    copy->Velocity = Velocity;
    copy->NeedsUpdate = 1;
    if (withExpansion)
        copy->Expansion.CopyLists(Expansion);
    return copy;
}

// Takes over the design values but leaves the nodes, the numbers and the items alone. The source
// changes too: its sizes are rewritten in the base unit.
void LineSection::CopyDesignValues(LineSection& source)
{
    if (&source == this)
        return;
    // The sizes are taken as they are held, in the base unit.
    const double width = source.GetWidth(0xF0000);
    const double depth = source.GetDepth(0xF0000);
    const double diameter = source.GetDiameter(0xF0000);
    source.Width = width;
    source.Depth = depth;
    source.Diameter = diameter;
    // Marks every size as held in the base unit. This must follow the three readings above, since
    // the getters would otherwise take values in metres for base units.
    source.SizeUnits = 0xFF;
    SizeUnits = 0xFF;
    Width = width;
    Depth = depth;
    Diameter = diameter;
    ConstraintIndex = source.ConstraintIndex;
    Flow = source.Flow;
    LossRate = source.LossRate;
    Velocity = source.Velocity;
    Shape = source.Shape;
    Flags = source.Flags;
    Justification = source.Justification;
    // Goes through SetFall so that the old fall is deleted and the new one is a copy.
    SetFall(source.Fall);
    OffsetSide = 0;
    CircuitNumber = source.CircuitNumber;
}

// Swaps the ends and mirrors what depends on the direction of travel, so the duct keeps its place:
// seen from the other end left is right, and justification 5 becomes 6. The nodes' inlet and
// outlet lists are not changed here.
int32_t LineSection::Reverse()
{
    const int32_t number = StartNodeNumber;
    StartNodeNumber = EndNodeNumber;
    EndNodeNumber = number;
    LineNode* node = StartNode;
    StartNode = EndNode;
    EndNode = node;
    Justification = MirrorJustification(Justification);
    if (OffsetSide == 3)
        OffsetSide = 4;
    else if (OffsetSide == 4)
        OffsetSide = 3;
    NeedsUpdate = 1;
    return 1;
}

int32_t LineSection::SetShape(int32_t shape)
{
    const int32_t old = Shape;
    // Giving a first shape to a section that had none does not count as a change. The old shape is
    // returned.
    if (shape != old && old != 0)
        NeedsUpdate = 1;
    Shape = shape;
    return old;
}

void LineSection::SetSuppression(int32_t value)
{
    if (value != Suppression) {
        // The nodes at both ends are marked along with the section, but only when the value really
        // changes.
        NeedsUpdate = 1;
        if (StartNode)
            StartNode->NeedsUpdate = 1;
        if (EndNode)
            EndNode->NeedsUpdate = 1;
    }
    Suppression = value;
}

// At most one of the two marks is set: 1 sets the first and clears the second, 2 the reverse, 0
// clears both. Any other value leaves the flags and NeedsUpdate alone.
void LineSection::SetFillMark(int32_t mark)
{
    switch (mark) {
    case 0: Flags &= ~(FlagFillFirst | FlagFillSecond); break;
    case 1: Flags = (Flags | FlagFillFirst) & ~FlagFillSecond; break;
    case 2: Flags = (Flags | FlagFillSecond) & ~FlagFillFirst; break;
    default: return;
    }
    NeedsUpdate = 1;
}

void LineSection::ClearFillMarkFirst()
{
    Flags &= ~FlagFillFirst;
    NeedsUpdate = 1;
}

void LineSection::ClearFillMarkSecond()
{
    Flags &= ~FlagFillSecond;
    NeedsUpdate = 1;
}

void LineSection::SetNoHangers(int32_t flag)
{
    if (flag)
        Flags |= FlagNoHangers;
    else
        Flags &= ~FlagNoHangers;
}

int32_t LineSection::EndsAtTerminal() const
{
    return EndNode && EndNode->IsTerminal() ? 1 : 0;
}

// Stores a copy, so the caller keeps its own object; null removes the fall.
void LineSection::SetFall(const FallData* fall)
{
    // Without this test, passing in the section's own fall would delete it and then clone the
    // deleted object.
    if (fall == Fall)
        return;
    delete Fall;
    Fall = fall ? fall->Clone() : nullptr;
}

// ---- sizes ----------------------------------------------------------------------

double LineSection::GetSize(double value, uint8_t bit, int32_t unit) const
{
    SetupInfo& setup = SectionSetup();
    // With the bit set the value is already in the base unit, and 0xF0000, which asks for that
    // unit, needs no conversion. Without it the value is in metres and is converted in either
    // case.
    if (SizeUnits & bit) {
        if (unit == 0xF0000)
            return value;
        return setup.ConvertUnits(value, BaseLengthUnit(), unit);
    }
    return setup.ConvertUnits(value, kMetresUnit, unit == 0xF0000 ? BaseLengthUnit() : unit);
}

void LineSection::SetSize(double& field, uint8_t bit, double value, int32_t unit)
{
    if (unit != 0xF0000)
        value = SectionSetup().ConvertUnits(value, unit, BaseLengthUnit());
    // The negated comparison makes a value that is not a number count as a change too.
    const bool changed = !(std::fabs(value - field) < DesignLengthTolerance());
    field = value;
    // The field now holds the base unit. Only this size's bit is set; the others may still be in
    // metres.
    SizeUnits |= bit;
    if (changed)
        NeedsUpdate = 1;
}

double LineSection::GetWidth(int32_t unit) const
{
    return GetSize(Width, UnitsWidth, unit);
}

double LineSection::GetDepth(int32_t unit) const
{
    return GetSize(Depth, UnitsDepth, unit);
}

double LineSection::GetDiameter(int32_t unit) const
{
    return GetSize(Diameter, UnitsDiameter, unit);
}

void LineSection::SetWidth(double value, int32_t unit)
{
    SetSize(Width, UnitsWidth, value, unit);
}

void LineSection::SetDepth(double value, int32_t unit)
{
    SetSize(Depth, UnitsDepth, value, unit);
}

void LineSection::SetDiameter(double value, int32_t unit)
{
    SetSize(Diameter, UnitsDiameter, value, unit);
}

// Returns 1 only when both sides exceed the tolerance. For a round section the sides are set to 0,
// but when a side is too small they keep the caller's values, so preset them. isRectangular tells
// the shape even when the size is missing.
int32_t LineSection::GetRectangularSize(int32_t& isRectangular, double& width, double& depth) const
{
    isRectangular = Shape != ShapeRound ? 1 : 0;
    if (!isRectangular) {
        width = depth = 0;
        return 0;
    }
    const double w = GetWidth(0xF0000);
    const double d = GetDepth(0xF0000);
    const double tol = DesignLengthTolerance();
    if (w > tol && d > tol) {
        width = w;
        depth = d;
        return 1;
    }
    return 0;
}

int32_t LineSection::GetRoundSize(int32_t& isRound, double& diameter) const
{
    // Only rectangular and flat oval are ruled out, so a section with none of the named shapes
    // passes this test and the rectangular one as well.
    isRound = Shape != ShapeRectangular && Shape != ShapeFlatOval ? 1 : 0;
    if (!isRound) {
        diameter = 0;
        return 0;
    }
    const double d = GetDiameter(0xF0000);
    if (d > DesignLengthTolerance()) {
        diameter = d;
        return 1;
    }
    return 0;
}

void LineSection::GetStoredSizes(double& width, double& depth, double& diameter,
                                 int32_t& shape) const
{
    shape = Shape;
    int32_t flag = 0;
    // For a round section the first call sets the sides to 0; for a rectangular or flat oval one
    // the second sets the diameter to 0. A matching size that is too small leaves the caller's
    // value standing.
    GetRectangularSize(flag, width, depth);
    GetRoundSize(flag, diameter);
}

// Asks the start node for the sizes, and the end node only when no shape came back. Without any
// node it returns 0 and the outputs are not set.
int32_t LineSection::GetNodeSizes(double& width, double& depth, double& diameter,
                                  int32_t& shape) const
{
    if (!StartNode && !EndNode)
        return 0;
    shape = 0;
    if (StartNode)
        StartNode->GetSectionSizes(this, width, depth, diameter, shape);
    if (shape == 0 && EndNode)
        EndNode->GetSectionSizes(this, width, depth, diameter, shape);
    return shape != 0 ? 1 : 0;
}

double LineSection::GetEndDiameter(double& width, double& depth) const
{
    const LineNode* node = EndNode;
    int32_t index = 0;
    int32_t isInlet = 1;
    // Without an end node the start node is asked instead, where this section is an outlet and has
    // to be looked up.
    if (!node) {
        node = StartNode;
        if (!node)
            return 0;
        index = node->IndexOfOutlet(this);
        isInlet = 0;
    }
    double diameter = 0;
    if (!node->GetSectionDiameter(index, isInlet, &diameter))
        diameter = 0;
    node->GetSectionRectSize(index, isInlet, width, depth, 0);
    const double tol = DesignLengthTolerance();
    // A round diameter has priority. The equivalent diameter is worked out only when there is none
    // and both sides are usable.
    if (diameter <= tol && width > tol && depth > tol)
        return RectEquivalentDiameter(width, depth);
    return diameter;
}

int32_t LineSection::EndsAtSizeChange(int32_t includeReducers) const
{
    if (!EndNode)
        return 0;
    // The first group of fitting types always counts, the second only with includeReducers. Other
    // types, like a missing end node, give 0.
    switch (EndNode->FittingType) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 17:
    case 18:
    case 19: return 1;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 16: return includeReducers ? 1 : 0;
    default: return 0;
    }
}

// Splits a justification into a sideways sign h and a vertical sign v, each -1, 0 or 1: 5 gives h
// = 1 and v = -1. For a value outside 1 to 9 both stay as they were, so callers preset them to 0.
bool LineSection::JustificationSigns(int32_t justification, double& h, double& v)
{
    static const int8_t signs[9][2] = {{0, -1}, {0, 1},  {1, 0},  {-1, 0}, {1, -1},
                                       {-1, -1}, {1, 1}, {-1, 1}, {0, 0}};
    if (justification < 1 || justification > 9)
        return false;
    h = signs[justification - 1][0];
    v = signs[justification - 1][1];
    return true;
}

VokText LineSection::GetJustificationText() const
{
    static const int32_t texts[9] = {1352, 1353, 1191, 1189, 1530, 1532, 1531, 1529, 1190};
    // A value outside 1 to 9 gets the same text as 9.
    const int32_t id = Justification >= 1 && Justification <= 9 ? texts[Justification - 1] : 1190;
    return VokText(UiText(id));
}

// Joins the vertical part of this section's justification with the sideways part of type.
// Justification 7 has v = 1 and type 4 has h = -1, so row 1 and column 2 give 8, whose signs are
// -1 and 1.
int32_t LineSection::CombineJustification(int32_t type) const
{
    double h = 0;
    double v = 0;
    JustificationSigns(Justification, h, v);
    double typeH = 0;
    double typeV = 0;
    // Types outside 3 to 8 have no sideways part and leave column 0.
    if (type >= 3 && type <= 8)
        JustificationSigns(type, typeH, typeV);
    const int32_t column = typeH > 0 ? 1 : (typeH < 0 ? 2 : 0);
    static const int32_t table[3][3] = {{1, 5, 6}, {2, 7, 8}, {9, 3, 4}};
    const int32_t row = v < 0 ? 0 : (v > 0 ? 1 : 2);
    return table[row][column];
}

// ---- network and expansion ---------------------------------------------------------

LineNode* LineSection::GetOtherNode(const LineNode* node) const
{
    // Both nodes are required; callers have to expect null from a section with an open end.
    if (!StartNode || !EndNode)
        return nullptr;
    if (node == EndNode)
        return StartNode;
    if (node == StartNode)
        return EndNode;
    // For a node at neither end, the answer is the end that is not PassThrough, with the end node
    // tried first.
    if (!EndNode->PassThrough)
        return EndNode;
    if (!StartNode->PassThrough)
        return StartNode;
    return nullptr;
}

// A node at one of the ends is returned as it is, even if the other end is missing. For any other
// node the distances decide, and a tie goes to the start node.
LineNode* LineSection::GetNearerNode(const LineNode* node) const
{
    if (node && (node == StartNode || node == EndNode))
        return const_cast<LineNode*>(node);
    if (!StartNode || !EndNode || !node)
        return nullptr;
    const double toEnd = EndNode->Position.DistanceTo(node->Position);
    const double toStart = StartNode->Position.DistanceTo(node->Position);
    return toEnd < toStart ? EndNode : StartNode;
}

LineSection* LineSection::GetNextSection() const
{
    // Follows the first outlet only; further branches are not seen.
    return EndNode ? EndNode->GetOutlet(0) : nullptr;
}

LineSection* LineSection::GetPreviousSection() const
{
    if (!StartNode)
        return nullptr;
    for (int32_t i = 0; i < StartNode->GetInletCount(); ++i) {
        LineSection* s = StartNode->GetInlet(i);
        // The section itself may be listed among the inlets of its start node and must not be
        // given as its own predecessor.
        if (s && s != this)
            return s;
    }
    return nullptr;
}

// Gathers this section and those before it for as long as each has an offset side, following the
// first inlet.
void LineSection::CollectOffsetChainUpstream(DynPtrArray<LineSection>* list,
                                             DynArray<int32_t>* visited)
{
    if (!list || !visited)
        return;
    LineSection* section = this;
    while (section) {
        const int32_t number = section->Number;
        // Sections with a number covered by visited are checked there, the rest by a search of the
        // list. Either way a loop ends the walk.
        if (number >= 0 && number < visited->Count()) {
            if (visited->At(number))
                return;
            visited->At(number) = 1;
        } else if (HoldsSectionPointer(*list, section)) {
            return;
        }
        // Inserted at the front, so the list runs in the direction from upstream to downstream. A
        // section without an offset side ends the chain and is not listed.
        if (section->OffsetSide != 0)
            list->InsertAt(section, 0);
        if (section->OffsetSide == 0 || !section->StartNode ||
            section->StartNode->GetInletCount() == 0)
            return;
        section = section->StartNode->GetInlet(0);
    }
}

void LineSection::CollectOffsetChainDownstream(DynPtrArray<LineSection>& list)
{
    if (!EndNode)
        return;
    for (int32_t i = 0; i < EndNode->GetOutletCount(); ++i) {
        LineSection* s = EndNode->GetOutlet(i);
        // Only outlets with the same offset side as this section continue the chain. The search of
        // the list stops a loop from recursing without end.
        if (!s || s->OffsetSide != OffsetSide || HoldsSectionPointer(list, s))
            continue;
        list.InsertAt(s, -1);
        s->CollectOffsetChainDownstream(list);
    }
}

// Looks for target along a run without branches. On success the list holds the sections in
// between: from A through B and C to D it is B, C, and for direct neighbours it is empty. The
// return value, not the list, therefore tells success.
int32_t LineSection::FindSingleRunTo(const LineSection* target, DynPtrArray<LineSection>& list,
                                     const DynPtrArray<LineSection>* excluded)
{
    list.Clear();
    const LineSection* current = this;
    for (;;) {
        LineNode* end = current->EndNode;
        if (!end || end->GetOutletCount() != 1)
            break;
        LineSection* next = end->GetOutlet(0);
        // Meeting a listed section again means a loop, which could not reach the target.
        if (!next || HoldsSectionPointer(list, next))
            break;
        // Tested before the excluded list, so a target that is itself excluded is still found.
        if (next == target)
            return 1;
        if (excluded && HoldsSectionPointer(*excluded, next))
            break;
        list.InsertAt(next, -1);
        current = next;
    }
    list.Clear();
    return 0;
}

// Walks up from other through the first inlet of each start node, so a section that joins through
// another inlet is not found.
int32_t LineSection::IsUpstreamOf(const LineSection* section, const LineSection* other)
{
    if (!other)
        return 0;
    DynPtrArray<LineSection> seen(false);
    const LineSection* current = other;
    while (current) {
        // A section met twice means a loop, and the walk gives up.
        if (seen.AddUnique(const_cast<LineSection*>(current)) == 0)
            return 0;
        if (!current->StartNode)
            return 0;
        current = current->StartNode->GetInlet(0);
        if (current && current == section)
            return 1;
    }
    return 0;
}

int32_t LineSection::AddItemIds(DynArray<int64_t>& list) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < Expansion.Items.Count(); ++i) {
        if (!Expansion.Items.Items()[i])
            continue;
        const int64_t id = Expansion.GetItemId(i);
        // Ids the caller's list already holds are neither repeated nor counted, so the result is
        // the number of new ones.
        if (list.Find(id) >= 0)
            continue;
        list.InsertAt(id, -1);
        ++added;
    }
    return added;
}

void LineSection::DiscardLooseItems()
{
    for (int32_t i = 0; i < Expansion.Items.Count(); ++i) {
        ItemStruct* item = Expansion.Items.Items()[i];
        // Only items with neither an id nor a flag are deleted here.
        if (item && Expansion.GetItemId(i) == 0 && Expansion.GetItemFlag(i) == 0) {
            // The entry is emptied before the delete, so that clearing the expansion below does
            // not meet a deleted item.
            Expansion.Items.Items()[i] = nullptr;
            delete item;
        }
    }
    Expansion.Clear();
    NeedsUpdate = 1;
}

// Gives items that are neither flagged nor straight to the nearer of the two nodes, with their
// ids. It needs both nodes, as it compares distances.
void LineSection::HandLooseItemsToNodes()
{
    if (!StartNode || !EndNode)
        return;
    // Runs backwards, so taking out an entry cannot shift those still to be visited.
    for (int32_t i = Expansion.Items.Count() - 1; i >= 0; --i) {
        ItemStruct* item = Expansion.GetItem(i);
        if (!item || Expansion.GetItemFlag(i) != 0 || DesignItemIsStraight(item, true))
            continue;
        // Must be read before ClearItemAt empties the entry.
        const int64_t id = Expansion.GetItemId(i);
        int32_t s = 0;
        int32_t f = 1;
        item->GetMainEnds(s, f);
        const Point3D ps = item->GetEndPoint(s);
        const Point3D pf = item->GetEndPoint(f);
        const double toEndA = ps.DistanceTo(EndNode->Position);
        const double toEndB = pf.DistanceTo(EndNode->Position);
        const double toStartA = ps.DistanceTo(StartNode->Position);
        const double toStartB = pf.DistanceTo(StartNode->Position);
        // The main end closest to a node counts as the item's distance from it. An item 0.1 from
        // the end node and 2.0 from the start node goes to the end node; a tie goes to the start
        // node.
        const double toEnd = toEndA < toEndB ? toEndA : toEndB;
        const double toStart = toStartA < toStartB ? toStartA : toStartB;
        Expansion.ClearItemAt(i);
        (toEnd < toStart ? EndNode : StartNode)->Expansion.AddItem(id, item);
    }
}

// ---- stored form -------------------------------------------------------------------

void LineSection::Serialise(StoreArchive& archive)
{
    // Until the stored bits have been read further down, the sizes count as metres.
    if (archive.IsReading())
        SizeUnits = 0;
    // Holds a place in the stored order: written as 0, and ignored when read. The three doubles
    // below do the same.
    int32_t unused = 0;
    archive.Transfer(StartNodeNumber);
    archive.Transfer(EndNodeNumber);
    archive.Transfer(unused);
    archive.Transfer(ConstraintIndex);
    archive.NextSection();
    archive.TransferDouble(Width);
    archive.TransferDouble(Depth);
    archive.TransferDouble(Diameter);
    archive.TransferDouble(Flow);
    archive.TransferDouble(LossRate);
    archive.TransferDouble(Velocity);
    for (int32_t i = 0; i < 3; ++i) {
        double zero = 0;
        archive.TransferDouble(zero);
    }
    archive.TransferObject(&Expansion);
    archive.Transfer(Flags);
    archive.TransferObject(&Orientation);
    archive.Transfer(Justification);
    archive.TransferObject(&ItemInfo);
    archive.Transfer(SizeUnits);
    archive.NextSection();
    if (archive.IsReading()) {
        // Reading into a section that already has a fall must not leak the old one.
        delete Fall;
        Fall = nullptr;
        int32_t hasFall = 0;
        archive.Transfer(hasFall);
        if (hasFall == 1) {
            Storable* made = archive.ReadNewObjectSkipping();
            Fall = dynamic_cast<FallData*>(made);
            // An object of another type cannot be used as a fall, and as nothing else holds it, it
            // is deleted here.
            if (!Fall)
                delete made;
        }
    } else {
        // Written ahead of the object, so the reader knows whether one follows.
        int32_t hasFall = Fall ? 1 : 0;
        archive.Transfer(hasFall);
        if (Fall)
            archive.WriteObject(Fall);
    }
    archive.Transfer(NeedsUpdate);
    archive.TransferObject(&LabelOffset);
    archive.Transfer(OffsetSide);
    archive.EndObject();
}
