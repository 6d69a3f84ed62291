// The connections of a node: its inlets and outlets (through the junction of
// a complex node), their changes and the walks up and down the network.
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeJunction.h"
#include "item/ItemStruct.h"

namespace {

// The two-ended search of the node's own arrays.
int32_t FindFromBothEnds(const DynPtrArray<LineSection>& list, const LineSection* section)
{
    // Compares from both ends inwards: with 5 entries it looks at 0 and 4, 1 and 3, then 2. If a
    // section is listed twice, the entry nearer an end is returned, so of 1 and 4 it is 4. An
    // empty list gives -1.
    const int32_t n = list.Count();
    LineSection** items = list.Items();
    for (int32_t k = 0; k <= n - 1 - k; ++k) {
        if (items[k] == section)
            return k;
        if (items[n - 1 - k] == section)
            return n - 1 - k;
    }
    return -1;
}

bool HoldsSection(const DynPtrArray<LineSection>& list, const LineSection* section)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == section)
            return true;
    return false;
}

// Sets a node's junction aside for the life of the object.
class JunctionAside
{
public:
    // With the junction gone, the node's accessors fall back on its own arrays. The destructor
    // puts it back on every way out of the block, so the node has to outlive this object.
    explicit JunctionAside(LineNode* node) : m_node(node), m_junction(node->Junction)
    {
        node->Junction = nullptr;
    }
    ~JunctionAside() { m_node->Junction = m_junction; }

private:
    LineNode* m_node;
    NodeJunction* m_junction;
};

} // namespace

// Either list is enough to mark the node as part of a complex one; the counts below trust the
// junction on this condition.
int32_t LineNode::HasSectionNumbers() const
{
    return InnerSectionNumbers.Count() > 0 || ConnectingSectionNumbers.Count() > 0 ? 1 : 0;
}

int32_t LineNode::GetInletCount() const
{
    // A junction on a node without section numbers does not count, and the node's own array gives
    // the number.
    if (Junction && HasSectionNumbers())
        return Junction->InCount;
    return InSections.Count();
}

int32_t LineNode::GetOutletCount() const
{
    if (Junction && HasSectionNumbers())
        return Junction->OutCount;
    return OutSections.Count();
}

LineSection* LineNode::GetInlet(int32_t i) const
{
    // The junction is asked first, even when the node has no section numbers. An empty slot there
    // falls through to the node's own array.
    if (Junction && i < Junction->InCount) {
        if (LineSection* section = Junction->GetIncoming(i))
            return section;
    }
    if (i < 0)
        return nullptr;
    // Keeps the fallback within GetInletCount: if the junction counts 1 inlet and the array holds
    // 3, index 2 gives null. The second test below covers the reverse case, where the array is the
    // shorter one.
    const int32_t bound = Junction && HasSectionNumbers() ? Junction->InCount : InSections.Count();
    if (i >= bound)
        return nullptr;
    return i < InSections.Count() ? InSections.Items()[i] : nullptr;
}

LineSection* LineNode::GetOutlet(int32_t i) const
{
    // Works as GetInlet does, with the junction's outgoing side and the outlet array.
    if (Junction && i < Junction->OutCount) {
        if (LineSection* section = Junction->GetOutgoing(i))
            return section;
    }
    if (i < 0)
        return nullptr;
    const int32_t bound =
        Junction && HasSectionNumbers() ? Junction->OutCount : OutSections.Count();
    if (i >= bound)
        return nullptr;
    return i < OutSections.Count() ? OutSections.Items()[i] : nullptr;
}

// Numbers the node's own sections, inlets first, and leaves the junction out. With 2 inlets and 1
// outlet, k = 2 becomes outlet 0 and k = 3 gives null. Callers that pair sections with box ends
// rely on this order.
LineSection* LineNode::GetSectionAt(int32_t k) const
{
    if (k < 0)
        return nullptr;
    if (k < InSections.Count())
        return InSections.Items()[k];
    k -= InSections.Count();
    return k < OutSections.Count() ? OutSections.Items()[k] : nullptr;
}

int32_t LineNode::IndexOfInlet(const LineSection* section) const
{
    // The whole junction is scanned, so the last match wins. If it has none, the index returned
    // counts the node's own array instead, and the caller can't tell which of the two it was.
    if (Junction && Junction->InCount > 0) {
        int32_t found = -1;
        for (int32_t i = 0; i < Junction->InCount; ++i)
            if (Junction->GetIncoming(i) == section)
                found = i;
        if (found >= 0)
            return found;
    }
    return FindFromBothEnds(InSections, section);
}

int32_t LineNode::IndexOfOutlet(const LineSection* section) const
{
    if (Junction && Junction->OutCount > 0) {
        int32_t found = -1;
        for (int32_t i = 0; i < Junction->OutCount; ++i)
            if (Junction->GetOutgoing(i) == section)
                found = i;
        if (found >= 0)
            return found;
    }
    return FindFromBothEnds(OutSections, section);
}

int32_t LineNode::LocateSection(const LineSection* section, int32_t& index, int32_t& isOutlet) const
{
    // The arrays can contain null entries, which a null section would match.
    if (!section)
        return 0;
    // The inlet side has precedence for a section found on both sides. When neither side has it,
    // index and isOutlet are left as the caller set them.
    int32_t i = IndexOfInlet(section);
    if (i >= 0) {
        index = i;
        isOutlet = 0;
        return 1;
    }
    i = IndexOfOutlet(section);
    if (i >= 0) {
        index = i;
        isOutlet = 1;
        return 1;
    }
    return 0;
}

// Meant for nodes of two sections, where the answer is unique. With more it gives the first
// differing one, inlets before outlets; a null argument gives the first section there is.
LineSection* LineNode::GetOtherSection(const LineSection* section) const
{
    for (int32_t i = 0; i < InSections.Count(); ++i) {
        LineSection* s = InSections.Items()[i];
        if (s && s != section)
            return s;
    }
    for (int32_t i = 0; i < OutSections.Count(); ++i) {
        LineSection* s = OutSections.Items()[i];
        if (s && s != section)
            return s;
    }
    return nullptr;
}

int32_t LineNode::AddInSection(LineSection* section, int32_t quiet)
{
    // A section may not be inlet and outlet of the same node through these methods, so one already
    // listed as an outlet is refused with -1.
    if (!section || FindFromBothEnds(OutSections, section) >= 0)
        return -1;
    // Adding twice is harmless: the existing index comes back and NeedsUpdate is not touched.
    const int32_t present = FindFromBothEnds(InSections, section);
    if (present >= 0)
        return present;
    InSections.InsertAt(section, -1);
    if (!quiet)
        NeedsUpdate = 1;
    return InSections.Count() - 1;
}

int32_t LineNode::AddOutSection(LineSection* section, int32_t quiet)
{
    // Mirror of AddInSection: a section already among the inlets is refused, and a repeated outlet
    // returns its present index.
    if (!section || FindFromBothEnds(InSections, section) >= 0)
        return -1;
    const int32_t present = FindFromBothEnds(OutSections, section);
    if (present >= 0)
        return present;
    OutSections.InsertAt(section, -1);
    if (!quiet)
        NeedsUpdate = 1;
    return OutSections.Count() - 1;
}

// Both sides are searched, but the result is the outlet index; it is -1 as well when the section
// was removed from the inlets alone. NeedsUpdate is left to the caller.
int32_t LineNode::RemoveSection(LineSection* section)
{
    const int32_t in = FindFromBothEnds(InSections, section);
    if (in >= 0)
        InSections.RemoveAt(in, false);
    const int32_t out = FindFromBothEnds(OutSections, section);
    if (out >= 0)
        OutSections.RemoveAt(out, false);
    return out;
}

// The new section takes the same slot, so the order of inlets and outlets, and any index into
// them, stays valid.
void LineNode::ReplaceSection(LineSection* oldSection, LineSection* newSection)
{
    const int32_t in = FindFromBothEnds(InSections, oldSection);
    if (in >= 0)
        InSections.Items()[in] = newSection;
    const int32_t out = FindFromBothEnds(OutSections, oldSection);
    if (out >= 0)
        OutSections.Items()[out] = newSection;
    NeedsUpdate = 1;
}

// Marks the sections and not the node itself.
void LineNode::MarkSectionsChanged()
{
    for (int32_t i = 0; i < InSections.Count(); ++i)
        if (LineSection* s = InSections.Items()[i])
            s->NeedsUpdate = 1;
    for (int32_t i = 0; i < OutSections.Count(); ++i)
        if (LineSection* s = OutSections.Items()[i])
            s->NeedsUpdate = 1;
}

void LineNode::MergeFrom(LineNode& other)
{
    // Merging a node with itself would append to the list being walked, and the loop would not
    // end.
    if (&other == this)
        return;
    Number = other.Number;
    FittingType = other.FittingType;
    for (int32_t i = 0; i < other.InSections.Count(); ++i) {
        LineSection* s = other.InSections.Items()[i];
        if (s) {
            // Both ends are tested because a section can start and end at the merged node;
            // whichever end pointed there now points here.
            if (s->StartNode == &other)
                s->StartNode = this;
            if (s->EndNode == &other)
                s->EndNode = this;
        }
        InSections.InsertAt(s, -1);
    }
    for (int32_t i = 0; i < other.OutSections.Count(); ++i) {
        LineSection* s = other.OutSections.Items()[i];
        if (s) {
            if (s->StartNode == &other)
                s->StartNode = this;
            if (s->EndNode == &other)
                s->EndNode = this;
        }
        // No check for duplicates is made, so a section that joined the two nodes ends up listed
        // on both sides. The other node keeps its lists, and deleting it later leaves the sections
        // untouched.
        OutSections.InsertAt(s, -1);
    }
}

int32_t LineNode::CountFreeSections() const
{
    int32_t n = 0;
    for (int32_t k = 0; k < GetSectionCount(); ++k) {
        const LineSection* s = GetSectionAt(k);
        // A section counts as free when neither of its two fill marks is set.
        if (s && !s->IsFillMarkFirst() && !s->IsFillMarkSecond())
            ++n;
    }
    return n;
}

int32_t LineNode::HasJustifiedSection() const
{
    for (int32_t i = 0; i < GetInletCount(); ++i) {
        const LineSection* s = GetInlet(i);
        // Justification values of 0 and below, and 9, count as not justified. The accessors are
        // used here, so the sections of a complex node's junction are included.
        if (s && s->Justification > 0 && s->Justification != 9)
            return 1;
    }
    for (int32_t i = 0; i < GetOutletCount(); ++i) {
        const LineSection* s = GetOutlet(i);
        if (s && s->Justification > 0 && s->Justification != 9)
            return 1;
    }
    return 0;
}

LineNode* LineNode::FindUpstreamNode(int32_t& depth)
{
    // depth is one budget shared by the whole walk, which also ends it in a ring of pass-through
    // nodes. Depth 2 allows one such node to be crossed; with depth 1 the same walk gives null.
    if (--depth < 0)
        return nullptr;
    LineNode* candidate = nullptr;
    {
        JunctionAside aside(this);
        // The walk follows the first inlet alone; side inlets are not searched.
        LineSection* first = InSections.Count() > 0 ? InSections.Items()[0] : nullptr;
        candidate = first ? first->StartNode : nullptr;
    }
    // Runs after the block has closed, so this node has its junction back before the walk goes on.
    if (candidate && candidate->PassThrough)
        return candidate->FindUpstreamNode(depth);
    return candidate;
}

LineNode* LineNode::FindDownstreamNode(int32_t& depth)
{
    if (--depth < 0)
        return nullptr;
    LineNode* candidate = nullptr;
    {
        JunctionAside aside(this);
        // Same walk as FindUpstreamNode, along the first outlet to its end node.
        LineSection* first = OutSections.Count() > 0 ? OutSections.Items()[0] : nullptr;
        candidate = first ? first->EndNode : nullptr;
    }
    if (candidate && candidate->PassThrough)
        return candidate->FindDownstreamNode(depth);
    return candidate;
}

// Follows the first inlet from node to node and adds up plan distances. The result is -1 when the
// run ends or maxSteps is used up before the target is confirmed.
double LineNode::GetUpstreamRunLength(const LineNode* target, int32_t maxSteps) const
{
    const LineNode* current = this;
    double sum = 0;
    for (;;) {
        LineSection* inlet = nullptr;
        if (current->Junction && current->Junction->InCount >= 1)
            inlet = current->Junction->GetIncoming(0);
        else if (current->GetInletCount() >= 1)
            inlet = current->InSections.Count() > 0 ? current->InSections.Items()[0] : nullptr;
        if (!inlet)
            return -1;
        bool reached = false;
        if (inlet->StartNode) {
            Point3D d = current->Position - inlet->StartNode->Position;
            // Height is left out: a step of (3,4,5) adds 5.
            d.z = 0;
            sum += d.Length();
            reached = inlet->StartNode == target;
            current = inlet->StartNode;
        }
        // The budget is tested before the target, so a target n sections away needs maxSteps of at
        // least n + 1. The count also ends the loop when an inlet has no start node and the walk
        // stands still.
        if (--maxSteps <= 0)
            return -1;
        if (reached)
            return sum;
    }
}

void LineNode::GatherComplexSections(DynPtrArray<LineSection>* inner,
                                     DynPtrArray<LineSection>* connecting,
                                     const DynPtrArray<LineSection>* designSections)
{
    // Given numbers take precedence over the walk. They index the design's sections, and a number
    // out of range is added as null, so that entry i still answers to number i.
    if (ConnectingSectionNumbers.Count() > 0 && designSections) {
        if (!connecting)
            return;
        for (int32_t i = 0; i < ConnectingSectionNumbers.Count(); ++i) {
            const int32_t number = ConnectingSectionNumbers.At(i);
            LineSection* s = number >= 0 && number < designSections->Count()
                                 ? designSections->Items()[number]
                                 : nullptr;
            connecting->InsertAt(s, -1);
        }
        return;
    }
    // Sections first seen at this node. Walking on through these alone ends the recursion in a
    // ring, since a section already held in inner is not followed again.
    DynPtrArray<LineSection> appended(false);
    for (int32_t k = 0; k < GetSectionCount(); ++k) {
        LineSection* s = GetSectionAt(k);
        if (!s || s->Number < 0)
            continue;
        // Example: a node with sections 3 and 5 and inner number 5 puts 3 into connecting and 5
        // into inner, then goes to the far node of 5. That node judges by its own inner numbers,
        // so it must list 5 too, or 5 would land in connecting as well.
        if (InnerSectionNumbers.Find(s->Number) >= 0) {
            if (inner && !HoldsSection(*inner, s)) {
                inner->InsertAt(s, -1);
                appended.InsertAt(s, -1);
            }
        } else if (connecting && !HoldsSection(*connecting, s)) {
            connecting->InsertAt(s, -1);
        }
    }
    for (int32_t i = 0; i < appended.Count(); ++i) {
        LineNode* other = appended.Items()[i]->GetOtherNode(this);
        if (other)
            other->GatherComplexSections(inner, connecting, designSections);
    }
}

// The caller receives a new junction and has to store or delete it; the node's Junction member is
// not set here. Null means that the node has no section numbers or that nothing connects from
// outside.
NodeJunction* LineNode::BuildComplexJunction(const DynPtrArray<LineSection>* designSections)
{
    if (InnerSectionNumbers.Count() == 0 && ConnectingSectionNumbers.Count() == 0)
        return nullptr;
    DynPtrArray<LineSection> inner(false);
    DynPtrArray<LineSection> connecting(false);
    GatherComplexSections(&inner, &connecting, designSections);
    if (connecting.Count() == 0)
        return nullptr;
    NodeJunction* junction = new NodeJunction(this, inner, connecting);
    // The flag tells the junction whether the connecting list came from the node's numbers (1) or
    // from the walk (0).
    junction->BuildFromSections(ConnectingSectionNumbers.Count() > 0 ? 1 : 0);
    return junction;
}

int32_t LineNode::GetConnectedItems(DynPtrArray<ItemStruct>& items, DynArray<int32_t>& ends) const
{
    const int32_t n = GetSectionCount();
    for (int32_t k = 0; k < n; ++k) {
        const LineSection* section = GetSectionAt(k);
        int32_t bestEnd = -1;
        ItemStruct* best = section ? section->Expansion.FindNearestItemEnd(Position, bestEnd) : nullptr;
        // An entry is added even when nothing was found, which keeps both arrays in step with
        // GetSectionAt. They are appended to and not cleared, so callers pass them empty.
        items.InsertAt(best, -1);
        ends.InsertAt(bestEnd, -1);
    }
    return n;
}

int32_t LineNode::ConnectSectionItem(const LineSection* section, ItemStruct* item, int32_t end)
{
    if (!item)
        return 0;
    // Done before the section is looked up, so the item has a holder even when the section turns
    // out not to meet the node.
    Expansion.AddItem(0, item);
    const Point3D point = item->GetEndPoint(end);
    const int32_t in = IndexOfInlet(section);
    if (in >= 0) {
        Expansion.SetInletItem(in, int64_t(item->handle), item, end);
        // Fills the gap with the node's position: if the array is empty and in is 2, three points
        // are added and the third is then replaced. The first two stay at the node until their own
        // sections are connected.
        while (InletPoints.Count() <= in)
            InletPoints.InsertAt(Position, -1);
        InletPoints.At(in) = point;
        return 1;
    }
    // Reached when the section is no inlet, so one found on both sides is connected as an inlet
    // alone.
    const int32_t out = IndexOfOutlet(section);
    if (out >= 0) {
        Expansion.SetOutletItem(out, int64_t(item->handle), item, end);
        while (OutletPoints.Count() <= out)
            OutletPoints.InsertAt(Position, -1);
        OutletPoints.At(out) = point;
        return 1;
    }
    return 0;
}
