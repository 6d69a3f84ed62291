// Look-ups and summaries of a design's network: nodes, sections, fittings
// and constraint sets by index, section ends and neighbours, the origin,
// bounds and selection.
#include <cmath>

#include "database/services/DesignItemInfo.h"
#include "design/DesignObj.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"

namespace {

// Maps an index outside the list to null. The slot itself may also be empty, so one null test by
// the caller covers both cases, and an index of -1 meaning "none" can be passed straight in.
template <class T>
T* SlotAt(const DynPtrArray<T>& list, int32_t index)
{
    return index >= 0 && index < list.Count() ? list.Items()[index] : nullptr;
}

} // namespace

LineSection* DesignObj::GetSection(int32_t index) const
{
    return SlotAt(sections, index);
}

LineNode* DesignObj::GetNode(int32_t index, int32_t fittingsFlag) const
{
    // A nonzero flag reads the fittings list instead. The two lists are indexed separately, so the
    // same index can give a node in one and a fitting in the other.
    return fittingsFlag ? SlotAt(fittings, index) : SlotAt(nodes, index);
}

DesignConstraints* DesignObj::GetConstraintSet(int32_t index) const
{
    return SlotAt(constraints, index);
}

// Gives -1 for a missing node. GetConstraintSet turns -1 into null, so the two look-ups can be
// chained without a test between them.
int32_t DesignObj::GetNodeConstraintIndex(int32_t nodeIndex) const
{
    const LineNode* node = SlotAt(nodes, nodeIndex);
    return node ? node->NodeConstraintIndex : -1;
}

int32_t DesignObj::GetSectionConstraintIndex(int32_t sectionIndex) const
{
    const LineSection* section = SlotAt(sections, sectionIndex);
    return section ? section->ConstraintIndex : -1;
}

DesignConstraints* DesignObj::GetSectionConstraints(int32_t sectionIndex) const
{
    return GetConstraintSet(GetSectionConstraintIndex(sectionIndex));
}

DesignConstraints* DesignObj::GetNodeConstraints(int32_t nodeIndex) const
{
    return GetConstraintSet(GetNodeConstraintIndex(nodeIndex));
}

int32_t DesignObj::NearestNode(const Point3D& point, double& distance) const
{
    // Node positions are stored relative to the origin, so the point is moved into that frame
    // once. With origin (100, 0, 0), the point (103, 0, 0) is compared as (3, 0, 0).
    const Point3D q = point - origin;
    int32_t best = -1;
    double bestGap = 0;
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        const LineNode* node = nodes.Items()[i];
        if (!node)
            continue;
        const double gap = (node->Position - q).Length();
        // The first node found is taken whatever its gap. After that only a strictly smaller gap
        // wins, so of two equally near nodes the lower index is kept.
        if (best < 0 || gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    // The caller's distance is left untouched when no node was found, so it may be read only when
    // the result is not -1.
    if (best >= 0)
        distance = bestGap;
    return best;
}

int32_t DesignObj::NearestSection(const Point3D& point, double& distance) const
{
    const Point3D q = point - origin;
    int32_t best = -1;
    double bestGap = 0;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const LineSection* section = sections.Items()[i];
        const LineNode* a = GetStartNode(section);
        const LineNode* b = GetEndNode(section);
        // Both ends must resolve to nodes. A section with a missing end has no line to measure
        // against and is passed over.
        if (!a || !b)
            continue;
        const Point3D along = b->Position - a->Position;
        // This is the squared length, which lets t come out as a fraction of the section without a
        // square root. For a section from (0, 0, 0) to (10, 0, 0) and q at (4, 3, 0), t is 40 /
        // 100 = 0.4 and the gap is 3. A section of zero length would divide by zero, so t is set
        // to 0 and the start node is measured.
        const double length = along.Dot(along);
        double t = length > 0 ? (q - a->Position).Dot(along) / length : 0;
        // Keeps the foot of the perpendicular on the section. In the example above, q at x = 12
        // gives 1.2, which is cut to 1, so the distance is taken to the end node and not to the
        // line beyond it.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double gap = (a->Position + along * t - q).Length();
        if (best < 0 || gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    if (best >= 0)
        distance = bestGap;
    return best;
}

int32_t DesignObj::SizeEntryNearest(const Point3D& point) const
{
    double toNode = 0;
    double toSection = 0;
    const int32_t node = NearestNode(point, toNode);
    const int32_t section = NearestSection(point, toSection);
    int32_t entry = -1;
    // A tie goes to the node. A point lying on a node is also at distance 0 from the sections that
    // end there, so with a plain "less than" the node could not be picked.
    if (node >= 0 && (section < 0 || toNode <= toSection))
        entry = GetNodeConstraintIndex(node);
    else if (section >= 0)
        entry = GetSectionConstraintIndex(section);
    // An index without a constraint set behind it is reported as -1, so a caller can use any other
    // result as it is. A node without a set does not fall back to the nearest section.
    return GetConstraintSet(entry) ? entry : -1;
}

// Resolves the end through the stored node number and not through the section's StartNode pointer,
// so it also works before ResolveSectionEnds or PrepareNetwork has set the pointers.
LineNode* DesignObj::GetStartNode(const LineSection* section) const
{
    return section ? SlotAt(nodes, section->StartNodeNumber) : nullptr;
}

LineNode* DesignObj::GetEndNode(const LineSection* section) const
{
    return section ? SlotAt(nodes, section->EndNodeNumber) : nullptr;
}

// The world flag adds the origin to the stored relative position. A missing node gives a default
// point without the origin, which cannot be told from a real position, so callers that care should
// test GetStartNode first.
Point3D DesignObj::GetStartPoint(const LineSection* section, int32_t world) const
{
    const LineNode* node = GetStartNode(section);
    if (!node)
        return Point3D();
    return world ? node->Position + origin : node->Position;
}

Point3D DesignObj::GetEndPoint(const LineSection* section, int32_t world) const
{
    const LineNode* node = GetEndNode(section);
    if (!node)
        return Point3D();
    return world ? node->Position + origin : node->Position;
}

Point3D DesignObj::GetSectionMidpoint(const LineSection* section, int32_t world) const
{
    // Both ends are fetched in the same frame before averaging. Ends at x = 2 and x = 10 give 6,
    // or 106 in world terms with an origin at x = 100.
    return (GetStartPoint(section, world) + GetEndPoint(section, world)) * 0.5;
}

LineSection* DesignObj::FindSectionEndingAt(const LineNode* node, int32_t& index) const
{
    if (!node)
        return nullptr;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* section = sections.Items()[i];
        // Nodes are compared by identity, not by position. The first match in list order is
        // returned, and index is written only on success.
        if (section && GetEndNode(section) == node) {
            index = i;
            return section;
        }
    }
    return nullptr;
}

LineSection* DesignObj::FindUpstreamSection(const LineSection* section, int32_t& index) const
{
    const LineNode* start = GetStartNode(section);
    if (!start)
        return nullptr;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* other = sections.Items()[i];
        // The section itself is excluded because one that starts and ends at the same node would
        // otherwise be its own upstream neighbour. Where several sections feed the start node, the
        // lowest index is returned.
        if (other && other != section && GetEndNode(other) == start) {
            index = i;
            return other;
        }
    }
    return nullptr;
}

LineSection* DesignObj::FindSectionStartingAt(LineNode* node) const
{
    if (!node)
        return nullptr;
    // Number is a cached place in the list and goes stale when nodes are inserted or removed. It
    // is trusted only if that slot still holds this very node. Otherwise it is searched for again
    // and stored in the node, although this method is const.
    if (node->Number < 0 || SlotAt(nodes, node->Number) != node) {
        node->Number = -1;
        for (int32_t i = 0; i < nodes.Count(); ++i)
            if (nodes.Items()[i] == node)
                node->Number = i;
    }
    // The node does not belong to this design, so no section number can refer to it.
    if (node->Number < 0)
        return nullptr;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* section = sections.Items()[i];
        if (section && section->StartNodeNumber == node->Number)
            return section;
    }
    return nullptr;
}

// Finds the neighbours at the end node only; sections that meet the start node are not looked at.
// Indexes are added to whatever the list already holds, and the result counts just the new ones.
// With 2 entries present and 3 neighbours, the list grows to 5 and 3 is returned.
int32_t DesignObj::CollectSectionsAtEnd(const LineSection* section, DynArray<int32_t>& list) const
{
    if (!section || section->EndNodeNumber < 0)
        return 0;
    const int32_t end = section->EndNodeNumber;
    int32_t added = 0;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const LineSection* other = sections.Items()[i];
        if (!other || other == section)
            continue;
        if (other->StartNodeNumber == end || other->EndNodeNumber == end) {
            list.InsertAt(i, -1);
            ++added;
        }
    }
    return added;
}

// Ranks a node by its role first and its connections second. An ordinary node starts at 1, a
// terminal at 101 and a terminal with flow at 1101. A design fitting adds 100 and each attached
// section 1. A flowing terminal that is a design fitting with one section gives 1101 + 100 + 1 =
// 1202, and an ordinary node with three sections gives 4.
int32_t DesignObj::GetNodeWeight(const LineNode* node) const
{
    if (!node)
        return 0;
    int32_t weight = 1;
    if (node->IsTerminal())
        weight = std::fabs(node->GetTerminalFlow()) > DesignLengthTolerance() ? 1101 : 101;
    if (node->IsDesignFitting())
        weight += 100;
    // The place is searched by identity because Number may be stale. A node outside the list keeps
    // the weight of its role alone.
    int32_t index = -1;
    for (int32_t i = 0; i < nodes.Count() && index < 0; ++i)
        if (nodes.Items()[i] == node)
            index = i;
    if (index < 0)
        return weight;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const LineSection* s = sections.Items()[i];
        // The two ends are tested together, so a section with both ends at this node counts once.
        if (s && (s->StartNodeNumber == index || s->EndNodeNumber == index))
            ++weight;
    }
    return weight;
}

bool DesignObj::HasTerminalWithoutFlow() const
{
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        const LineNode* node = nodes.Items()[i];
        // The comparison with zero is exact, unlike the tolerance in GetNodeWeight: a tiny flow
        // counts as flow here but not there.
        if (node && node->IsTerminal() && node->IsDesignFitting() && node->GetTerminalFlow() == 0)
            return true;
    }
    return false;
}

double DesignObj::GetTotalTerminalFlow() const
{
    double total = 0;
    // Runs over the separate terminals list and not over the nodes, so a terminal node missing
    // from that list adds nothing.
    for (int32_t i = 0; i < terminals.Count(); ++i)
        if (const LineNode* node = terminals.Items()[i])
            total += node->GetCountedFlow();
    return total;
}

// Turns the stored node numbers into pointers. An end whose number does not resolve keeps the
// pointer it had, so stale pointers are not cleared here.
void DesignObj::ResolveSectionEnds()
{
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* section = sections.Items()[i];
        if (!section)
            continue;
        if (LineNode* start = GetStartNode(section))
            section->StartNode = start;
        if (LineNode* end = GetEndNode(section))
            section->EndNode = end;
    }
}

// Returns 1 and writes the point, or returns 0 and leaves the point as it was.
int32_t DesignObj::GetWorldNodePosition(int32_t index, Point3D& point, int32_t fittingsFlag) const
{
    const LineNode* node = GetNode(index, fittingsFlag);
    if (!node)
        return 0;
    point = origin + node->Position;
    return 1;
}

// Folds the origin into the positions, so world positions stay the same. With the origin at x = 5,
// a node stored at 2 moves to 7 and the origin becomes zero. An origin within tolerance is left as
// it is.
void DesignObj::ApplyOrigin()
{
    if (origin.Length() <= DesignLengthTolerance())
        return;
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            node->Position += origin;
    for (int32_t i = 0; i < fittings.Count(); ++i)
        if (DesignFitting* fitting = fittings.Items()[i])
            fitting->Position += origin;
    // Without this the world look-ups would add the same offset a second time, and so would
    // another call of this method.
    origin.SetZero();
}

// The reverse of ApplyOrigin: stored positions are taken as absolute and made relative to the
// point. The former origin is not added back first, so ApplyOrigin has to run before this if one
// is set. With a point at x = 5, a node at 7 is stored as 2. Nodes and fittings marked NeedsUpdate
// are not shifted.
void DesignObj::SetOrigin(const Point3D& point)
{
    if (point.Length() > DesignLengthTolerance()) {
        for (int32_t i = 0; i < nodes.Count(); ++i) {
            LineNode* node = nodes.Items()[i];
            if (node && !node->NeedsUpdate)
                node->Position -= point;
        }
        for (int32_t i = 0; i < fittings.Count(); ++i) {
            DesignFitting* fitting = fittings.Items()[i];
            if (fitting && !fitting->NeedsUpdate)
                fitting->Position -= point;
        }
    }
    // Stored even when it lies within tolerance and no position was shifted.
    origin = point;
}

// The matrix acts on each node and fitting in the origin's frame, and the origin itself is not
// changed.
void DesignObj::Transform(const Matrix3D& matrix)
{
    for (int32_t i = 0; i < fittings.Count(); ++i)
        if (DesignFitting* fitting = fittings.Items()[i])
            fitting->TransformBy(matrix);
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            node->TransformBy(matrix);
}

// The box is in the origin's frame, so a caller who needs world bounds has to add the origin.
// Fittings take no part in it.
Rect3D DesignObj::GetBounds() const
{
    Rect3D box;
    const LineNode* first = nodes.Count() > 0 ? nodes.Items()[0] : nullptr;
    if (first)
        box.SetToPoint(&first->Position);
    for (int32_t i = 1; i < nodes.Count(); ++i)
        if (const LineNode* node = nodes.Items()[i])
            box.Extend(node->Position);
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const LineSection* section = sections.Items()[i];
        // An offset within 0.001 counts as not set and must not stretch the box.
        if (section && !section->LabelOffset.IsWithin(0.001))
            box.Extend(section->LabelOffset);
    }
    return box;
}

int32_t DesignObj::SelectSection(int32_t index)
{
    if (LineSection* section = GetSection(index)) {
        selectedSections.InsertAt(index, -1);
        // The index list and the section's own flag are set together, because drawing up the
        // selection from either one should give the same sections. An index without a section
        // changes neither.
        section->Selected = 1;
    }
    return selectedSections.Count();
}

int32_t DesignObj::DeselectSection(int32_t index)
{
    LineSection* section = GetSection(index);
    if (section && selectedSections.Count() > 0) {
        const int32_t at = selectedSections.Find(index);
        // The flag is cleared only if the index was in the list. A section marked through
        // SetAllSelected alone keeps its flag here.
        if (at >= 0) {
            selectedSections.RemoveAt(at);
            section->Selected = 0;
        }
    }
    return selectedSections.Count();
}

// Writes only the flags of sections and nodes. The selectedSections list, and the count
// SelectSection returns, stay as they were.
void DesignObj::SetAllSelected(int32_t flag)
{
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (LineSection* section = sections.Items()[i])
            section->Selected = flag;
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            node->Selected = flag;
}

void DesignObj::ClearSectionSelection()
{
    selectedSections.RemoveAll();
    // Goes over all sections and not just the listed ones, so flags set by SetAllSelected are
    // cleared too. Node flags are kept.
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (LineSection* section = sections.Items()[i])
            section->Selected = 0;
}

// Only drops the pending mark; no position is moved.
void DesignObj::CommitPendingPositions()
{
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        if (node && node->OldPositionPending)
            node->OldPositionPending = 0;
    }
}

void DesignObj::ClassifyChangedNodes()
{
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        // Pass-through nodes keep their present kind even when marked. The fittings below have no
        // such exception. NeedsUpdate is not reset here.
        if (node && node->NeedsUpdate && !node->PassThrough)
            node->Classify(&sections);
    }
    for (int32_t i = 0; i < fittings.Count(); ++i) {
        DesignFitting* fitting = fittings.Items()[i];
        if (fitting && fitting->NeedsUpdate)
            fitting->Classify(&sections);
    }
}

void DesignObj::ReplaceSectionInNodes(LineSection* oldSection, LineSection* newSection)
{
    if (!oldSection)
        return;
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            node->ReplaceSection(oldSection, newSection);
}

// Marks on nodes and sections are cleared together, so that a new walk over the network starts
// from a clean state. The result is the length of the section list, empty slots included.
int32_t DesignObj::ClearExpansionMarks()
{
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            node->Expansion.Mark = 0;
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (LineSection* section = sections.Items()[i])
            section->Expansion.Mark = 0;
    return sections.Count();
}

// A section counts as filled as soon as it or either of its end nodes holds an item, so a section
// without items of its own can still be filled.
bool DesignObj::IsSectionFilled(const LineSection* section) const
{
    if (!section)
        return false;
    if (section->Expansion.ItemCount() > 0)
        return true;
    const LineNode* start = GetStartNode(section);
    const LineNode* end = GetEndNode(section);
    return (start && start->Expansion.ItemCount() > 0) || (end && end->Expansion.ItemCount() > 0);
}

int32_t DesignObj::CollectExpansionItemIds(DynArray<int64_t>& list) const
{
    int32_t added = 0;
    auto collect = [&](const NodeExpansion& expansion) {
        for (int32_t i = 0; i < expansion.Items.Count(); ++i) {
            const ItemStruct* item = expansion.Items.Items()[i];
            if (!item)
                continue;
            const int64_t itemId = int64_t(item->handle);
            // Tested against the whole list, including what the caller had in it, so an item held
            // by both a node and a section is listed once. Only ids that were really added are
            // counted.
            if (list.Find(itemId) < 0) {
                list.InsertAt(itemId, -1);
                ++added;
            }
        }
    };
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (const LineNode* node = nodes.Items()[i])
            collect(node->Expansion);
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (const LineSection* section = sections.Items()[i])
            collect(section->Expansion);
    return added;
}

// Picks nodes that carry complex flags and touch more than one section by either of the two
// counts. The nodes still belong to the design, so the caller's list must not delete them. The
// result is the full length of the list, earlier entries included.
int32_t DesignObj::CollectJunctionNodes(DynPtrArray<LineNode>& list) const
{
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        if (!node || !node->Expansion.HasComplexFlags())
            continue;
        if (node->GetSectionCount() > 1 || node->ConnectingSectionNumbers.Count() > 1)
            list.InsertAt(node, -1);
    }
    return list.Count();
}

// Converts the references held in the carried-over values and in each section's item info. The
// result is 1 in every case.
int32_t DesignObj::RemapDatabaseReferences(DatabaseConverter& converter)
{
    carryOver.values.ConvertDatabaseRefs(converter);
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (LineSection* section = sections.Items()[i])
            section->ItemInfo.ConvertDatabaseRefs(converter);
    return 1;
}
