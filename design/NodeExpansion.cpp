/*
 * Keeps the items that fill a node, together with the way the node's inlets and outlets attach to
 * them. Items and ItemIds run in parallel, and the inlet and outlet lists refer to them by index,
 * each with an end number of the item. Removing an item therefore only empties its slot, and
 * Compact closes the gaps as a separate step. Other methods search the items by position or
 * direction, compare two expansions, and store the lists. Stored data holds ids rather than item
 * pointers.
 */
#include "design/NodeExpansion.h"

#include <cmath>

#include "core/Checksum64.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Point3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"

namespace {

// Patterns that run like straights without being straights.
bool IsStraightLikeNumber(int32_t n)
{
    // The same numbers as in IsFixedInlineItem. Changing only one of the two would make an item
    // run like a straight here while its length is treated differently there.
    static const int32_t numbers[] = {522, 1112, 1113, 1522, 2522, 3522, 4522};
    for (int32_t k : numbers)
        if (k == n)
            return true;
    return false;
}

// Order counts: the same values in another sequence are not equal.
template <class T>
bool SameValueList(DynArray<T>& a, DynArray<T>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i)
        if (!(a.At(i) == b.At(i)))
            return false;
    return true;
}

double ExpansionTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

} // namespace

// With straightLike set, the listed in-line patterns pass as well. An item without a pattern is
// never straight, whatever its number.
bool DesignItemIsStraight(const ItemStruct* item, bool straightLike)
{
    if (!item || !item->pattern)
        return false;
    if (item->pattern->IsStraight())
        return true;
    return straightLike && IsStraightLikeNumber(item->GetPatternNumber());
}

NodeExpansion::NodeExpansion() = default;

// Attachment belongs to the expansion and goes with it. Items gives up ownership first, so the
// items outlive the expansion.
NodeExpansion::~NodeExpansion()
{
    delete Attachment;
    Attachment = nullptr;
    Items.SetOwns(false);
}

Storable* NodeExpansion::Create()
{
    return new NodeExpansion();
}

NodeExpansion* NodeExpansion::Clone() const
{
    NodeExpansion* copy = new NodeExpansion();
    copy->CopyLists(*this);
    return copy;
}

// Copies ids, flags and connection indices but not the item pointers. CopyTo and CopyFrom add
// those themselves; Clone does not, so GetItem on a fresh clone returns null while GetItemId still
// answers.
void NodeExpansion::CopyLists(const NodeExpansion& other)
{
    if (&other == this)
        return;
    ItemFlags.Assign(other.ItemFlags);
    ItemIds.Assign(other.ItemIds);
    InletItem.Assign(other.InletItem);
    InletEnd.Assign(other.InletEnd);
    OutletItem.Assign(other.OutletItem);
    OutletEnd.Assign(other.OutletEnd);
}

void NodeExpansion::CopyTo(NodeExpansion* other) const
{
    if (!other || other == this)
        return;
    other->CopyLists(*this);
    other->Items.Assign(Items);
}

void NodeExpansion::CopyFrom(const NodeExpansion* other)
{
    if (!other || other == this)
        return;
    CopyLists(*other);
    Items.Assign(other->Items);
}

int32_t NodeExpansion::AnyItemFlagged() const
{
    DynArray<int32_t>& flags = const_cast<DynArray<int32_t>&>(ItemFlags);
    // The two lists can differ in length, since SetItemFlag grows ItemFlags on its own; flags
    // beyond the last id are ignored.
    const int32_t n = ItemIds.Count() < flags.Count() ? ItemIds.Count() : flags.Count();
    for (int32_t i = 0; i < n; ++i)
        if (flags.At(i) != 0)
            return 1;
    return 0;
}

// An index outside the list gives null, and the id and flag getters give 0 in the same way, so the
// -1 of an unset outlet can be passed straight in.
ItemStruct* NodeExpansion::GetItem(int32_t index) const
{
    if (index < 0 || index >= Items.Count())
        return nullptr;
    return Items.Items()[index];
}

int64_t NodeExpansion::GetItemId(int32_t index) const
{
    if (index < 0 || index >= ItemIds.Count())
        return 0;
    return const_cast<DynArray<int64_t>&>(ItemIds).At(index);
}

int32_t NodeExpansion::GetItemFlag(int32_t index) const
{
    if (index < 0 || index >= ItemFlags.Count())
        return 0;
    return const_cast<DynArray<int32_t>&>(ItemFlags).At(index);
}

void NodeExpansion::SetItemFlag(int32_t index, int32_t value)
{
    if (index < 0)
        return;
    // Fills the gap with zeros: index 4 on a list of 2 adds 3 entries.
    if (index >= ItemFlags.Count())
        ItemFlags.AppendCopies(index - ItemFlags.Count() + 1, 0);
    ItemFlags.At(index) = value;
}

// Searches from both ends towards the middle. With five items the order is 0, 4, 1, 3, 2, so an
// item held at both 1 and 4 is reported at 4. A null argument matches an emptied slot.
int32_t NodeExpansion::IndexOfItem(const ItemStruct* item) const
{
    const int32_t n = Items.Count();
    ItemStruct** items = Items.Items();
    for (int32_t k = 0; k <= n - 1 - k; ++k) {
        if (items[k] == item)
            return k;
        if (items[n - 1 - k] == item)
            return n - 1 - k;
    }
    return -1;
}

// An item already held is left as it is, and its stored id is not updated.
void NodeExpansion::AddItem(int64_t id, ItemStruct* item)
{
    if (IndexOfItem(item) >= 0)
        return;
    ItemIds.InsertAt(id, -1);
    Items.InsertAt(item, -1);
}

int32_t NodeExpansion::SetItemAt(int32_t index, int64_t id, ItemStruct* item)
{
    if (index >= ItemIds.Count())
        return 0;
    if (index >= 0) {
        ItemIds.At(index) = id;
        if (index < Items.Count())
            Items.Items()[index] = item;
    }
    return 1;
}

// Empties the slot without shifting later ones, so the indices in the inlet and outlet lists stay
// valid. The item itself is not deleted.
void NodeExpansion::ClearItemAt(int32_t index)
{
    if (index < 0)
        return;
    if (index < Items.Count())
        Items.Items()[index] = nullptr;
    if (index < ItemIds.Count())
        ItemIds.At(index) = 0;
}

// The item stays alive and the caller decides its fate; LineStraight::Apply deletes it or defers
// that after this call.
int32_t NodeExpansion::RemoveItem(ItemStruct* item)
{
    const int32_t index = IndexOfItem(item);
    if (index < 0)
        return 0;
    ClearItemAt(index);
    return 1;
}

void NodeExpansion::Compact()
{
    // Runs backwards so that a removal shifts only slots already visited.
    for (int32_t i = Items.Count() - 1; i >= 0; --i) {
        if (Items.Items()[i])
            continue;
        Items.RemoveAt(i, false);
        if (i < ItemIds.Count())
            ItemIds.RemoveAt(i);
    }
}

void NodeExpansion::RefreshIds()
{
    for (int32_t i = 0; i < Items.Count(); ++i) {
        ItemStruct* item = Items.Items()[i];
        if (!item)
            continue;
        // Pads with 0 so that each id sits at its item's index. Empty slots keep the id they had.
        if (i >= ItemIds.Count())
            ItemIds.AppendCopies(i - ItemIds.Count() + 1, 0);
        ItemIds.At(i) = int64_t(item->handle);
    }
}

int32_t NodeExpansion::ContainsHose() const
{
    for (int32_t i = 0; i < Items.Count(); ++i) {
        const ItemStruct* item = Items.Items()[i];
        if (!item)
            continue;
        const int32_t n = item->GetPatternNumber();
        if (n == 1108 || n == 2108 || n == 3108)
            return 1;
    }
    return 0;
}

// Finds the item by id when one is given, otherwise by pointer, and appends it if it is unknown.
// An id already held keeps its present pointer, and the item argument is then ignored. With
// neither id nor item nothing happens.
void NodeExpansion::SetInletItem(int32_t inlet, int64_t id, ItemStruct* item, int32_t end)
{
    if (inlet < 0 || end < 0)
        return;
    int32_t k = -1;
    if (id != 0) {
        k = ItemIds.Find(id);
    } else {
        if (!item)
            return;
        k = IndexOfItem(item);
    }
    if (k < 0) {
        // One index serves both lists, so ItemIds and Items must have equal length before the
        // append.
        k = ItemIds.Count();
        ItemIds.InsertAt(id, -1);
        Items.InsertAt(item, -1);
    }
    // Inlets skipped by the growth refer to item 0, end 0. Setting inlet 2 on a list of one adds
    // two entries, the second of which is then overwritten.
    if (inlet >= InletItem.Count()) {
        const int32_t shortfall = inlet - InletItem.Count() + 1;
        InletItem.AppendCopies(shortfall, 0);
        InletEnd.AppendCopies(shortfall, 0);
    }
    if (inlet < InletItem.Count())
        InletItem.At(inlet) = k;
    if (inlet < InletEnd.Count())
        InletEnd.At(inlet) = end;
}

void NodeExpansion::SetOutletItem(int32_t outlet, int64_t id, ItemStruct* item, int32_t end)
{
    if (outlet < 0 || end < 0)
        return;
    int32_t k = -1;
    if (id != 0)
        k = ItemIds.Find(id);
    else if (item)
        k = IndexOfItem(item);
    // Unlike for an inlet, a call without id and item appends an empty slot and links the outlet
    // to it.
    if (k < 0) {
        k = ItemIds.Count();
        ItemIds.InsertAt(id, -1);
        Items.InsertAt(item, -1);
    }
    // Skipped outlets get -1, so reading one back gives id 0, no item and end -1.
    if (outlet >= OutletItem.Count())
        OutletItem.AppendCopies(outlet - OutletItem.Count() + 1, -1);
    if (outlet >= OutletEnd.Count())
        OutletEnd.AppendCopies(outlet - OutletEnd.Count() + 1, -1);
    OutletItem.At(outlet) = k;
    OutletEnd.At(outlet) = end;
}

// For an inlet out of range only id is set; end and item keep the caller's values, so initialise
// them before the call.
void NodeExpansion::GetInletItem(int32_t inlet, int64_t& id, int32_t& end, ItemStruct*& item) const
{
    id = 0;
    if (inlet < 0 || inlet >= InletEnd.Count())
        return;
    end = const_cast<DynArray<int32_t>&>(InletEnd).At(inlet);
    const int32_t k =
        inlet < InletItem.Count() ? const_cast<DynArray<int32_t>&>(InletItem).At(inlet) : 0;
    id = GetItemId(k);
    item = GetItem(k);
}

void NodeExpansion::GetOutletItem(int32_t outlet, int64_t& id, int32_t& end,
                                  ItemStruct*& item) const
{
    id = 0;
    if (outlet < 0 || outlet >= OutletEnd.Count())
        return;
    end = const_cast<DynArray<int32_t>&>(OutletEnd).At(outlet);
    const int32_t k =
        outlet < OutletItem.Count() ? const_cast<DynArray<int32_t>&>(OutletItem).At(outlet) : 0;
    id = GetItemId(k);
    item = GetItem(k);
}

// Lets go of the items without deleting them and leaves no connections. Items remains non-owning
// afterwards.
void NodeExpansion::Clear()
{
    Flags = 0;
    Message.Clear();
    ItemFlags.RemoveAll();
    Items.SetOwns(false);
    Items.Clear();
    ItemIds.RemoveAll();
    InletItem.RemoveAll();
    InletEnd.RemoveAll();
    OutletItem.RemoveAll();
    OutletEnd.RemoveAll();
}

// Deletes the items if the list owns them, then leaves one inlet and one outlet, both referring to
// item 0, end 0, which the first item added will fill.
void NodeExpansion::Reset()
{
    if (Items.Owns())
        Items.DeleteAll();
    Items.Clear();
    ItemFlags.RemoveAll();
    ItemIds.RemoveAll();
    InletItem.RemoveAll();
    InletEnd.RemoveAll();
    OutletItem.RemoveAll();
    OutletEnd.RemoveAll();
    InletItem.InsertAt(0, -1);
    InletEnd.InsertAt(0, -1);
    OutletItem.InsertAt(0, -1);
    OutletEnd.InsertAt(0, -1);
    Flags = 0;
    Message.Clear();
}

// Like Reset, but with as many connections as the node has. A null node leaves the connection
// lists empty and keeps Flags and Message.
void NodeExpansion::ResetForNode(const LineNode* node)
{
    if (Items.Owns())
        Items.DeleteAll();
    Items.Clear();
    ItemFlags.RemoveAll();
    ItemIds.RemoveAll();
    InletItem.RemoveAll();
    InletEnd.RemoveAll();
    OutletItem.RemoveAll();
    OutletEnd.RemoveAll();
    if (!node)
        return;
    const int32_t inlets = node->GetInletCount();
    const int32_t outlets = node->GetOutletCount();
    InletItem.AppendCopies(inlets, 0);
    InletEnd.AppendCopies(inlets, 0);
    OutletItem.AppendCopies(outlets, 0);
    OutletEnd.AppendCopies(outlets, 0);
    Flags = 0;
    Message.Clear();
}

void NodeExpansion::ResetConnections(bool ownsFlag)
{
    // ownsFlag applies only while the list is cleared; the former setting is then put back. The
    // connection lists keep their length and only their values return to 0.
    const bool owned = Items.Owns();
    Items.SetOwns(ownsFlag);
    Items.Clear();
    Items.SetOwns(owned);
    ItemIds.RemoveAll();
    for (int32_t i = 0; i < InletItem.Count(); ++i)
        InletItem.At(i) = 0;
    for (int32_t i = 0; i < InletEnd.Count(); ++i)
        InletEnd.At(i) = 0;
    for (int32_t i = 0; i < OutletItem.Count(); ++i)
        OutletItem.At(i) = 0;
    for (int32_t i = 0; i < OutletEnd.Count(); ++i)
        OutletEnd.At(i) = 0;
}

// A fitting aligned with the direction closes both limits: 50 becomes 0, while a negative limit
// such as -20 stays. Straights and the listed in-line patterns do not count as fittings here.
void NodeExpansion::LimitForAlignedFittings(const Point3D& direction, double& limitA,
                                            double& limitB) const
{
    for (int32_t k = 0; k < ItemIds.Count(); ++k) {
        ItemStruct* item = GetItem(k);
        if (!item || DesignItemIsStraight(item, true))
            continue;
        int32_t start = 0;
        int32_t finish = 1;
        item->GetMainEnds(start, finish);
        Point3D up = item->GetEndUpPoint(start).Unit();
        if (!up.IsParallel(direction.Unit(), 0.01))
            continue;
        if (limitA >= 0)
            limitA = 0;
        if (limitB >= 0)
            limitB = 0;
    }
}

// Adds this expansion's aligned items to four parallel lists sorted by key, the lower projection
// of the two main ends on direction. Calls on several expansions can fill the same lists, with
// owners telling where each item came from. If one of the lists is missing, nothing is collected.
void NodeExpansion::CollectAlignedItems(const Point3D& origin, const Point3D& direction,
                                        DynPtrArray<ItemStruct>* items, DynArray<double>* lengths,
                                        DynArray<double>* keys, DynPtrArray<NodeExpansion>* owners,
                                        bool straightsOnly, LineSection* section)
{
    if (!items || !lengths || !keys || !owners)
        return;
    const double tol = ExpansionTolerance();
    const Point3D unitDirection = direction.Unit();
    for (int32_t k = 0; k < ItemIds.Count(); ++k) {
        ItemStruct* item = GetItem(k);
        if (!item)
            continue;
        const bool straight = DesignItemIsStraight(item, true);
        if (straightsOnly && !straight)
            continue;
        int32_t s = 0;
        int32_t f = 1;
        item->GetMainEnds(s, f);
        // Only straights are checked against the section's size; fittings pass on alignment alone.
        // A section shape of 0 accepts any end shape.
        if (section && straight) {
            double width = 0, depth = 0, diameter = 0;
            int32_t shape = 0;
            section->GetNodeSizes(width, depth, diameter, shape);
            const int32_t endShape = item->GetEndShape(s);
            double itemWidth = 0, itemDepth = 0;
            item->GetEndSize(s, itemWidth, itemDepth);
            bool passes = shape == 0 || shape == endShape;
            if (passes) {
                if (endShape == 4)
                    passes = std::fabs(itemWidth - diameter) < tol &&
                             std::fabs(itemDepth - diameter) < tol;
                else
                    passes = std::fabs(itemWidth - width) < tol &&
                             std::fabs(itemDepth - depth) < tol;
            }
            if (!passes)
                continue;
        }
        if (!item->GetEndUpPoint(s).Unit().IsParallel(unitDirection, 0.01))
            continue;
        const Point3D ps = item->GetEndPoint(s);
        const Point3D pf = item->GetEndPoint(f);
        const double a = (ps - origin).Dot(unitDirection);
        const double b = (pf - origin).Dot(unitDirection);
        // Ends projecting to 1200 and 700 give 700, whichever way the item points.
        const double key = a < b ? a : b;
        bool held = false;
        // An item collected by an earlier call is not added twice.
        for (int32_t i = 0; i < items->Count() && !held; ++i)
            held = items->Items()[i] == item;
        if (held)
            continue;
        int32_t place = keys->Count();
        for (int32_t i = 0; i < keys->Count(); ++i) {
            // The strict comparison places equal keys after those present: 700 goes to index 2 in
            // 100, 700, 900.
            if (keys->At(i) > key) {
                place = i;
                break;
            }
        }
        double length = ps.DistanceTo(pf);
        // The sign marks what is not a true straight: a listed in-line item 150 long is entered as
        // -150. Readers must take the absolute value to get its length.
        if (!DesignItemIsStraight(item, false))
            length = -length;
        keys->InsertAt(key, place);
        items->InsertAt(item, place);
        lengths->InsertAt(length, place);
        owners->InsertAt(this, place);
    }
}

// Compares every end of every item, branches included. The first of two equal distances wins;
// without items the result is null and end is -1.
ItemStruct* NodeExpansion::FindNearestItemEnd(const Point3D& point, int32_t& end) const
{
    ItemStruct* best = nullptr;
    end = -1;
    double bestDistance = 0;
    for (int32_t k = 0; k < Items.Count(); ++k) {
        ItemStruct* candidate = Items.Items()[k];
        if (!candidate)
            continue;
        for (int32_t j = 0; j < candidate->GetEndCount(); ++j) {
            const double d = candidate->GetEndPoint(j).DistanceTo(point);
            if (!best || d < bestDistance) {
                best = candidate;
                end = j;
                bestDistance = d;
            }
        }
    }
    return best;
}

int64_t NodeExpansion::FindFarthestItemEnd(const LineSection* section, const Point3D& point,
                                           int32_t& end, ItemStruct*& item) const
{
    if (!section || !section->StartNode || !section->EndNode)
        return 0;
    const Point3D a = section->EndNode->Position - point;
    const Point3D b = section->StartNode->Position - point;
    // Points from the given point to the farther node of the section. With the point on the start
    // node and the end node 1000 away, an item end 600 along beats one at 150.
    const Point3D reference = (b.Length() > a.Length() ? b : a).Unit();
    int64_t found = 0;
    // An end lying 1 or more behind the point is never chosen. If none qualifies, the result is 0
    // and end and item keep the caller's values.
    double best = -1;
    for (int32_t k = 0; k < Items.Count(); ++k) {
        ItemStruct* candidate = Items.Items()[k];
        if (!candidate)
            continue;
        const int32_t ends = candidate->GetEndCount();
        for (int32_t j = 0; j < ends; ++j) {
            const double along = (candidate->GetEndPoint(j) - point).Dot(reference);
            if (along > best) {
                best = along;
                end = j;
                item = candidate;
                found = GetItemId(k);
            }
        }
    }
    return found;
}

// Compares cheap things first: list lengths, then flags and end numbers, and only then the content
// of the items. Ids count by number only, so equal items under different ids still match.
int32_t NodeExpansion::IsSameAs(const NodeExpansion& other) const
{
    NodeExpansion& me = const_cast<NodeExpansion&>(*this);
    NodeExpansion& them = const_cast<NodeExpansion&>(other);
    if (ItemFlags.Count() != other.ItemFlags.Count() || Items.Count() != other.Items.Count() ||
        ItemIds.Count() != other.ItemIds.Count() || InletItem.Count() != other.InletItem.Count() ||
        InletEnd.Count() != other.InletEnd.Count() ||
        OutletItem.Count() != other.OutletItem.Count() ||
        OutletEnd.Count() != other.OutletEnd.Count())
        return 0;
    if (!SameValueList(me.ItemFlags, them.ItemFlags) || !SameValueList(me.InletEnd, them.InletEnd) ||
        !SameValueList(me.OutletEnd, them.OutletEnd))
        return 0;
    for (int32_t i = 0; i < Items.Count(); ++i) {
        ItemStruct* a = Items.Items()[i];
        ItemStruct* b = other.Items.Items()[i];
        // An empty slot matches only an empty slot at the same index.
        if (!a || !b) {
            if (a != b)
                return 0;
            continue;
        }
        // Items are compared by checksum rather than by pointer, so separately built items with
        // equal content pass.
        Checksum64 sa, sb;
        a->AddToChecksum(sa, 0);
        b->AddToChecksum(sb, 0);
        if (sa.Count() != sb.Count() || sa.Low() != sb.Low() || sa.High() != sb.High())
            return 0;
    }
    return 1;
}

// The order of these calls is the stored layout, so it has to stay fixed for stored data to remain
// readable. Item pointers are not part of it and must be found again from ItemIds.
void NodeExpansion::Serialise(StoreArchive& archive)
{
    TransferStoredValueList(archive, ItemFlags);
    TransferStoredValueList(archive, ItemIds);
    archive.NextSection();
    TransferStoredValueList(archive, InletItem);
    TransferStoredValueList(archive, InletEnd);
    archive.NextSection();
    TransferStoredValueList(archive, OutletItem);
    TransferStoredValueList(archive, OutletEnd);
    archive.EndObject();
}
