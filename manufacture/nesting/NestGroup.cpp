/*
 * Keeps the placed parts of one nest together with the cut order that runs over their islands, and
 * builds the output geometry from both. Each island position carries a link id handed out by the
 * group, and the cut-order steps find their islands by that id; a step also names its position by
 * index in PartIndex. Code that adds, removes or reorders positions therefore has to update the
 * steps as well. Stock is taken or given back position by position, with earlier bookings undone
 * when a later one fails. BuildNest makes one part per position, and BuildNestInCutOrder regroups
 * those islands in cutting sequence.
 */
#include "manufacture/nesting/NestGroup.h"

#include <new>

#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "manufacture/nesting/NestingOptions.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

namespace {

bool NestGroupMultiTorchOn()
{
    return nestingoptions::Current().PerPartTorches();
}

// What a position gives back or takes again when the whole nest's stock moves.
int32_t GiveBackOf(const PartPosition& position)
{
    // With per-part torches a position of 4 copies counts 4; otherwise it counts 1, or 0 when it
    // is marked NoStock.
    if (NestGroupMultiTorchOn())
        return position.Copies;
    return position.NoStock ? 0 : 1;
}

} // namespace

// Ids start at 1, which is also what RemovePosition arrives at when no link is left.
NestGroup::NestGroup() : NextLinkId(1), Positions(true), Lines(true) {}

NestGroup::~NestGroup()
{
    Lines.DeleteAll();
    Positions.DeleteAll();
}

uint32_t NestGroup::ClassId() const
{
    return ClassIdValue;
}

Storable* NestGroup::Create()
{
    return new (std::nothrow) NestGroup();
}

// Reading and writing share these calls, so their order is the stored layout. NextLinkId is stored
// too, so that links made after loading continue the numbering.
void NestGroup::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, Positions);
    TransferStoredObjectList(archive, Lines);
    archive.NextSection();
    archive.TransferObject(&CutOrder);
    archive.NextSection();
    archive.Transfer(NextLinkId);
    archive.EndObject();
}

NestGroup& NestGroup::AssignFrom(const NestGroup& other)
{
    // Without this test, assigning a group to itself would delete its positions before they could
    // be copied.
    if (&other == this)
        return *this;
    Positions.DeleteAll();
    for (int32_t i = 0; i < other.Positions.Count(); ++i)
        if (const PartPosition* p = other.Positions.Items()[i])
            if (PartPosition* copy = p->Clone())
                Positions.InsertAt(copy, -1);
    CutOrder.Assign(other.CutOrder);
    // The counter goes along with the cut order, so the copy hands out ids from where the source
    // stood.
    NextLinkId = other.NextLinkId;
    Lines.DeleteAll();
    for (int32_t i = 0; i < other.Lines.Count(); ++i)
        if (const LineDef* line = other.Lines.Items()[i])
            if (LineDef* copy = new (std::nothrow) LineDef(*line))
                Lines.InsertAt(copy, -1);
    return *this;
}

// Returns null when memory runs out; otherwise the caller owns the new group.
NestGroup* NestGroup::Clone(const NestGroup& source)
{
    NestGroup* group = new (std::nothrow) NestGroup();
    if (group)
        group->AssignFrom(source);
    return group;
}

void NestGroup::Swap(NestGroup& other)
{
    // The temporary lists do not own their items, so only pointers change hands and no position or
    // line is copied or deleted.
    DynPtrArray<PartPosition> positions(false);
    positions.MoveRange(Positions, 0, Positions.Count(), true);
    Positions.MoveRange(other.Positions, 0, other.Positions.Count(), true);
    other.Positions.MoveRange(positions, 0, positions.Count(), true);
    DynPtrArray<LineDef> lines(false);
    lines.MoveRange(Lines, 0, Lines.Count(), true);
    Lines.MoveRange(other.Lines, 0, other.Lines.Count(), true);
    other.Lines.MoveRange(lines, 0, lines.Count(), true);
    CutOrder.Swap(other.CutOrder);
    const int32_t next = NextLinkId;
    NextLinkId = other.NextLinkId;
    other.NextLinkId = next;
}

NestLink NestGroup::NewLink()
{
    // Returns the present value and then advances: a new group hands out 1, then 2.
    return NestLink(NextLinkId++);
}

PartPosition* NestGroup::PositionAt(int32_t i) const
{
    return i >= 0 && i < Positions.Count() ? Positions.Items()[i] : nullptr;
}

// ---- positions ---------------------------------------------------------------

void NestGroup::LinkAndEnter(PartPosition& position)
{
    // Fresh ids replace whatever links the position brought, since an adopted position could carry
    // ids already in use here. This has to precede AddToCutOrder, which files the steps under
    // these ids.
    for (int32_t i = 0; i < position.IslandPositions.Count(); ++i)
        if (IslandPosition* ip = position.IslandPositions.Items()[i])
            ip->Link = NewLink();
    AddToCutOrder(position);
    Positions.InsertAt(&position, -1);
    // The new steps belong to the position just appended.
    const int32_t index = Positions.Count() - 1;
    for (int32_t i = 0; i < position.IslandPositions.Count(); ++i) {
        const int32_t at = CutOrder.IndexOfNest(position.IslandPositions.Items()[i]->Link.Id);
        if (at >= 0)
            CutOrder.GetPos(at)->PartIndex = index;
    }
}

int32_t NestGroup::AddPosition(StoredPart* part, const Point2D& point, double angle,
                               int32_t reserve, int32_t copies, double spacing, int32_t extra)
{
    PartPosition* position = new (std::nothrow) PartPosition(part, point, angle);
    if (!position)
        return 0;
    position->Copies = copies;
    position->CopySpacing = spacing;
    position->Extra = extra;
    // Stock is reserved before the position enters the group, so a refusal needs no more than
    // deleting the new object.
    if (reserve && !position->ReserveStock()) {
        delete position;
        return 0;
    }
    LinkAndEnter(*position);
    return 1;
}

int32_t NestGroup::AddPositionFromGroup(const StoredPartGroup& stock, const Point2D& point,
                                        double angle, int32_t copies, double spacing,
                                        int32_t extra)
{
    // The stock group is passed the full number of copies only with per-part torches, otherwise 1;
    // Copies below keeps the full number in both cases.
    PartPosition* position = new (std::nothrow)
        PartPosition(stock, point, angle, NestGroupMultiTorchOn() ? copies : 1);
    if (!position)
        return 0;
    position->Copies = copies;
    position->CopySpacing = spacing;
    position->Extra = extra;
    LinkAndEnter(*position);
    return 1;
}

// On success the group owns the position and deletes it later; it must not be held by another
// owning list.
int32_t NestGroup::AdoptPosition(PartPosition* position)
{
    if (!position)
        return 0;
    LinkAndEnter(*position);
    return 1;
}

// Returns 0 and changes nothing for a bad index, an excluded position or stock that cannot be
// returned. Otherwise the steps go first, then the position, and finally the indices and the link
// counter are brought up to date.
int32_t NestGroup::RemovePosition(int32_t index, int32_t returnStock)
{
    PartPosition* position = PositionAt(index);
    if (!position || position->Excluded)
        return 0;
    int32_t result = 1;
    if (returnStock) {
        result = position->ReturnStock();
        if (!result)
            return 0;
    }
    // The links are read from the position, so this must happen before it is deleted.
    RemoveFromCutOrder(*position);
    position->ClearIslandData();
    Positions.RemoveAt(index, true);
    if (Positions.Count() == 0) {
        // Removing the last position also empties the cut order and the lines and starts the ids
        // at 1 again. The stock was dealt with above, hence the 0.
        Clear(0);
        return result;
    }
    // Later steps name positions by index.
    for (int32_t i = 0; i < CutOrder.GetCount(); ++i) {
        // After removing index 2, steps that named 1, 3 and 4 name 1, 2 and 3.
        CutOrderPos* step = CutOrder.Positions.Items()[i];
        if (step && step->PartIndex > index)
            --step->PartIndex;
    }
    int32_t highest = 0;
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        const PartPosition* p = Positions.Items()[i];
        for (int32_t k = 0; p && k < p->IslandPositions.Count(); ++k)
            if (p->IslandPositions.Items()[k] && p->IslandPositions.Items()[k]->Link.Id > highest)
                highest = p->IslandPositions.Items()[k]->Link.Id;
    }
    // Ids above the highest one left become free again: with 1, 2 and 5 left and the counter at 9,
    // the next id is 6. The counter is only ever lowered here.
    if (highest + 1 < NextLinkId)
        NextLinkId = highest + 1;
    return result;
}

int32_t NestGroup::RemovePositionsOfPart(const StoredPart* part, int32_t returnStock,
                                         int32_t max)
{
    int32_t removed = 0;
    // A negative max sets no limit. The index advances only when nothing was removed, because
    // after a removal the next position has moved into this slot.
    for (int32_t i = 0; i < Positions.Count() && (max < 0 || removed < max);) {
        PartPosition* p = Positions.Items()[i];
        if (p && p->Stock.IndexOfPart(part) >= 0) {
            const int32_t before = Positions.Count();
            RemovePosition(i, returnStock);
            // The count shows whether the removal took place; a refused position is stepped over,
            // or the loop would never end.
            if (Positions.Count() < before) {
                ++removed;
                continue;
            }
        }
        ++i;
    }
    return removed;
}

// Empties the group. When stock is to be returned it is all or nothing: the first refusal leaves
// the positions, steps and lines in place and returns 0.
int32_t NestGroup::Clear(int32_t returnStock)
{
    if (returnStock) {
        for (int32_t i = 0; i < Positions.Count(); ++i) {
            PartPosition* p = Positions.Items()[i];
            if (!p || p->ReturnStock())
                continue;
            // If the position at index 2 refuses, those at 0 and 1 have already given theirs back
            // and take it again here.
            for (int32_t k = 0; k < i; ++k) {
                PartPosition* back = Positions.Items()[k];
                if (back)
                    back->Stock.Take(NestGroupMultiTorchOn() ? back->Copies : 1);
            }
            return 0;
        }
    }
    Positions.DeleteAll();
    CutOrder.Clear();
    NextLinkId = 1;
    Lines.DeleteAll();
    return 1;
}

// ---- queries -----------------------------------------------------------------

IslandPosition* NestGroup::FindIslandPosition(const NestLink& link) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (const PartPosition* p = Positions.Items()[i])
            if (IslandPosition* ip = p->FindIslandPosition(link.Id))
                return ip;
    return nullptr;
}

PartPosition* NestGroup::FindPositionOfLink(const NestLink& link) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            if (p->FindIslandPosition(link.Id))
                return p;
    return nullptr;
}

int32_t NestGroup::CollectStoredParts(DynPtrArray<StoredPart>& list) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (const PartPosition* p = Positions.Items()[i])
            added += p->Stock.CollectParts(list);
    return added;
}

int32_t NestGroup::UsesStoredPart(const StoredPart* part) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (const PartPosition* p = Positions.Items()[i])
            if (p->Stock.IndexOfPart(part) >= 0)
                return 1;
    return 0;
}

int32_t NestGroup::UsesItemParts(const ItemStruct* item) const
{
    // A null item ends the loop at once and counts as not used.
    for (int32_t i = 0; item && i < item->storedParts.Count(); ++i)
        if (UsesStoredPart(item->storedParts.Items()[i]))
            return 1;
    return 0;
}

// ---- geometry ----------------------------------------------------------------

void NestGroup::MoveBy(const Point2D& offset)
{
    // Each position is handed the cut order along with the offset; the lines belong to no position
    // and are moved separately.
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            p->MoveBy(offset, &CutOrder);
    for (int32_t i = 0; i < Lines.Count(); ++i)
        if (LineDef* line = Lines.Items()[i])
            line->Move(offset);
}

void NestGroup::RotateAbout(const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            p->RotateAbout(&CutOrder, centre, angle);
    for (int32_t i = 0; i < Lines.Count(); ++i)
        if (LineDef* line = Lines.Items()[i])
            line->Rotate(centre, angle);
}

void NestGroup::MirrorAbout(double x)
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            p->MirrorAbout(&CutOrder, x);
    for (int32_t i = 0; i < Lines.Count(); ++i)
        if (LineDef* line = Lines.Items()[i])
            line->MirrorX(x);
}

int64_t NestGroup::MemorySize() const
{
    int64_t size = int64_t(sizeof(NestGroup)) + CutOrder.MemorySize();
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        const PartPosition* p = Positions.Items()[i];
        if (!p)
            continue;
        size += int64_t(sizeof(PartPosition));
        for (int32_t k = 0; k < p->IslandPositions.Count(); ++k)
            if (const IslandPosition* ip = p->IslandPositions.Items()[k])
                size += int64_t(sizeof(IslandPosition)) + ip->StitchMemory();
    }
    return size;
}

// ---- cut order and stock upkeep ------------------------------------------------

int32_t NestGroup::AddToCutOrder(PartPosition& position)
{
    // The island position and the island of the same index belong together, so the list must keep
    // its nulls in place.
    for (int32_t i = 0; i < position.IslandPositions.Count(); ++i)
        if (IslandPosition* ip = position.IslandPositions.Items()[i])
            CutOrder.AddPosition(ip->Link, position.GetIsland(i));
    return 1;
}

int32_t NestGroup::RemoveFromCutOrder(PartPosition& position)
{
    // One missing link does not stop the loop: the remaining ones are still taken out, and the
    // result tells that something was missing.
    int32_t all = 1;
    for (int32_t i = 0; i < position.IslandPositions.Count(); ++i)
        if (IslandPosition* ip = position.IslandPositions.Items()[i])
            if (!CutOrder.RemoveNestLink(ip->Link.Id))
                all = 0;
    return all;
}

// Takes a position out of the cutting without removing it from the list, so the indices of the
// other positions, and the PartIndex values naming them, stay valid.
int32_t NestGroup::ExcludePosition(int32_t index)
{
    PartPosition* position = PositionAt(index);
    if (!position)
        return 0;
    if (!RemoveFromCutOrder(*position))
        return 0;
    position->Excluded = 1;
    return 1;
}

// Writes PartIndex anew from the links, which stay the same when positions change places. Returns
// 0 if some island has no step, as is the case for the islands of an excluded position.
int32_t NestGroup::NumberCutOrder()
{
    int32_t all = 1;
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        const PartPosition* p = Positions.Items()[i];
        for (int32_t k = 0; p && k < p->IslandPositions.Count(); ++k) {
            const IslandPosition* ip = p->IslandPositions.Items()[k];
            const int32_t at = ip ? CutOrder.IndexOfNest(ip->Link.Id) : -1;
            if (at >= 0)
                CutOrder.GetPos(at)->PartIndex = i;
            else
                all = 0;
        }
    }
    return all;
}

// Orders the positions by the last step that cuts any of their islands, so a position finished
// earlier comes earlier. A position without steps keeps -1 and goes to the front.
int32_t NestGroup::SortByCutOrder()
{
    const int32_t n = Positions.Count();
    if (n < 2)
        return 1;
    // Highest step of each position, then its index: a stable order.
    DynArray<int32_t> highest;
    for (int32_t i = 0; i < n; ++i) {
        int32_t h = -1;
        const PartPosition* p = Positions.Items()[i];
        for (int32_t k = 0; p && k < p->IslandPositions.Count(); ++k) {
            const IslandPosition* ip = p->IslandPositions.Items()[k];
            const int32_t at = ip ? CutOrder.IndexOfNest(ip->Link.Id) : -1;
            if (at > h)
                h = at;
        }
        highest.InsertAt(h, -1);
    }
    DynArray<int32_t> order;
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = order.Count();
        // Highest steps 7, -1 and 4 give the order 1, 2, 0. The strict comparison leaves equal
        // values in their old order.
        while (at > 0 && highest.At(order.At(at - 1)) > highest.At(i))
            --at;
        order.InsertAt(i, at);
    }
    // This list does not own its items; the pointers are written back into the same slots, so
    // nothing is deleted along the way.
    DynPtrArray<PartPosition> sorted(false);
    for (int32_t i = 0; i < n; ++i)
        sorted.InsertAt(Positions.Items()[order.At(i)], -1);
    for (int32_t i = 0; i < n; ++i)
        Positions.Items()[i] = sorted.Items()[i];
    sorted.Clear();
    // The steps still name the old indices until this call.
    NumberCutOrder();
    return 1;
}

int32_t NestGroup::HasAttachedIslands()
{
    // Judged by the first step alone; an empty cut order has none attached.
    return CutOrder.GetCount() > 0 && CutOrder.GetPos(0)->AttachedIsle ? 1 : 0;
}

// Only lets go of the pointers and deletes no island. The islands a step points to after
// BuildNestInCutOrder belong to the returned nest, so the steps must let go before that nest is
// deleted.
void NestGroup::DetachIslands()
{
    for (int32_t i = 0; i < CutOrder.GetCount(); ++i)
        if (CutOrderPos* step = CutOrder.Positions.Items()[i])
            step->AttachedIsle = nullptr;
}

int32_t NestGroup::ReserveAllStock(int32_t removeFailed, Nest* nestA, Nest* nestB)
{
    // Entry i of either nest must stand for position i, because a failed position is deleted from
    // all of them by the same index.
    if ((nestA && nestA->GetCount() != Positions.Count()) ||
        (nestB && nestB->GetCount() != Positions.Count()))
        return 0;
    int32_t reserved = 0;
    for (int32_t i = 0; i < Positions.Count();) {
        PartPosition* p = Positions.Items()[i];
        // Returns the number of positions that got their stock. With removeFailed the others are
        // dropped; without it one failure undoes the whole booking and returns 0.
        if (p && p->Stock.Take(NestGroupMultiTorchOn() ? p->Copies : 1)) {
            ++reserved;
            ++i;
            continue;
        }
        if (removeFailed) {
            if (nestA)
                nestA->DeleteAt(i);
            if (nestB)
                nestB->DeleteAt(i);
            const int32_t before = Positions.Count();
            RemovePosition(i, 0);
            // After a removal the next position stands at i and is tried next. If the position was
            // refused, as an excluded one is, the index has to move on.
            if (Positions.Count() == before)
                ++i;
            continue;
        }
        for (int32_t k = 0; k < i; ++k)
            if (PartPosition* back = Positions.Items()[k])
                back->Stock.GiveBack(GiveBackOf(*back));
        return 0;
    }
    return reserved;
}

int32_t NestGroup::ReturnAllStock()
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            p->Stock.GiveBack(GiveBackOf(*p));
    return Positions.Count();
}

void NestGroup::ClearAllStockCounts()
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            p->ClearStockCounts();
}

int32_t NestGroup::ResolveAllSources(const NestJobItems& items)
{
    // A failure is remembered but does not end the loop, so the remaining positions are still
    // resolved.
    int32_t all = 1;
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            if (!p->ResolveSource(items))
                all = 0;
    return all;
}

int32_t NestGroup::RelinkAllSources(const NestJobItems& items, int32_t version)
{
    int32_t all = 1;
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            if (!p->RelinkSource(items, version))
                all = 0;
    return all;
}

void NestGroup::ApplyAllStitchCuts()
{
    if (!nestingoptions::Current().AutoStitch)
        return;
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (PartPosition* p = Positions.Items()[i])
            p->ApplyStitchCuts();
}

// ---- output building ---------------------------------------------------------

Nest* NestGroup::BuildNest(int32_t mode, DynArray<int32_t>* selection, MachineInfo* machine,
                           bool useCutOrder)
{
    Nest* nest = new (std::nothrow) Nest();
    if (!nest)
        return nullptr;
    // Only the low six bits count for this test: mode 0x205 gives 5 and is for output, mode 4 is
    // not.
    const bool forOutput = (mode & 0x3F) >= 5;
    for (int32_t j = 0; j < Positions.Count(); ++j) {
        // Without a selection every position is built; with one, only those whose index is listed.
        if (selection && selection->Find(j, 0) < 0)
            continue;
        PartPosition* position = Positions.Items()[j];
        if (!position)
            continue;
        DynArray<int32_t> newIslands;
        Part* outline =
            position->BuildPlacedPart(mode, machine, useCutOrder ? &CutOrder : nullptr, &newIslands);
        if (!outline)
            continue;
        nest->parts.InsertAt(outline, -1);
        // An island position whose island is absent from the built part loses its step and is
        // deleted, so building a nest can change the group. Running backwards keeps the indices
        // still to be visited valid.
        for (int32_t k = position->IslandPositions.Count() - 1; k >= 0; --k) {
            IslandPosition* ip = position->IslandPositions.Items()[k];
            if (ip && outline->IslandAt(ip->CurrentIslandIndex))
                continue;
            if (ip)
                CutOrder.RemoveNestLink(ip->Link.Id);
            position->IslandPositions.RemoveAt(k, true);
        }
        if (!forOutput)
            continue;
        for (int32_t k = 0; k < position->IslandPositions.Count(); ++k) {
            IslandPosition* ip = position->IslandPositions.Items()[k];
            const int32_t listed = newIslands.Find(ip->CurrentIslandIndex, 0);
            if (newIslands.Count() > 0 && listed < 0)
                continue;
            // Cannot be null, since the loop above removed the positions without an island.
            Island* island = outline->IslandAt(ip->CurrentIslandIndex);
            ip->IslandIndex = island->listIndex;
            // Striking out an index that a position already holds leaves only islands without one:
            // from 2 and 5, with a position at 2, only 5 remains.
            if (listed >= 0)
                newIslands.RemoveAt(listed);
        }
        for (int32_t g = 0; g < newIslands.Count(); ++g) {
            const int32_t index = newIslands.At(g);
            Island* island = outline->IslandAt(index);
            if (!island)
                continue;
            // Each island left over gets a position, a link and a step of its own, so that it is
            // cut like the others.
            IslandPosition* ip = new (std::nothrow) IslandPosition(NewLink(), island->listIndex);
            if (!ip)
                continue;
            ip->CurrentIslandIndex = index;
            position->IslandPositions.InsertAt(ip, -1);
            CutOrder.AddPosition(ip->Link, island);
            // The step just added is taken to be the last one, and it has to name this position
            // before anything looks it up by index.
            CutOrder.GetPos(CutOrder.LastIndex())->PartIndex = j;
        }
    }
    nest->ClearBoxCache(true);
    return nest;
}

// Builds the nest in three stages: attach an island to each step, distribute the attached islands
// over new parts in step order, then delete what no step uses. The parts of the result follow the
// sequence and no longer match the positions by index. The caller owns the nest.
Nest* NestGroup::BuildNestInCutOrder(int32_t mode, MachineInfo* machine, int32_t value1,
                                     int32_t value2)
{
    // Bit 0x200 is held back here because this method makes the copies itself further down.
    Nest* plain = BuildNest(mode & ~0x200, nullptr, machine, false);
    if (!plain)
        return nullptr;
    for (int32_t i = 0; i < CutOrder.GetCount(); ++i) {
        CutOrderPos* step = CutOrder.Positions.Items()[i];
        if (!step)
            continue;
        // Cleared first, so that no pointer from an earlier build is left over if no island is
        // found.
        step->AttachedIsle = nullptr;
        DynPtrArray<Island> islands(false);
        // A step can carry several links, so the islands are collected in the order of its ids
        // before they are applied together.
        for (int32_t k = 0; k < step->Ids.Count(); ++k) {
            const int32_t id = step->Ids.At(k).Id;
            for (int32_t j = 0; j < Positions.Count(); ++j) {
                PartPosition* p = Positions.Items()[j];
                IslandPosition* ip = p && !p->Excluded ? p->FindIslandPosition(id) : nullptr;
                if (!ip)
                    continue;
                Part* part = plain->PartAt(j);
                if (Island* island = part ? part->IslandAt(ip->CurrentIslandIndex) : nullptr)
                    islands.InsertAt(island, -1);
                break;
            }
        }
        step->ApplyLinks(islands, machine, value1, value2);
    }

    // The old parts stay alive in this owning list while their islands are handed on to the new
    // parts.
    DynPtrArray<Part> taken(true);
    taken.MoveRange(plain->parts, 0, plain->parts.Count(), true);
    plain->RemoveAll();
    DynPtrArray<Island> used(false);
    Part* open = nullptr;
    int32_t openIndex = -2;
    auto close = [&]() {
        if (!open)
            return;
        // A part without elements does not enter the nest.
        if (open->HasElements(0))
            plain->parts.InsertAt(open, -1);
        else
            delete open;
        open = nullptr;
    };
    for (int32_t i = 0; i < CutOrder.GetCount(); ++i) {
        CutOrderPos* step = CutOrder.Positions.Items()[i];
        Island* island = step ? step->AttachedIsle : nullptr;
        if (!island)
            continue;
        used.InsertAt(island, -1);
        // Successive steps of one position share a part, and coming back to a position opens
        // another: PartIndex 0, 0, 1, 0 gives three parts.
        if (!open || step->PartIndex != openIndex) {
            close();
            open = new (std::nothrow) Part();
            openIndex = step->PartIndex;
            if (!open)
                continue;
        }
        // Done before the copies are cloned, so they are taken from the island as it stands after
        // this call.
        if ((mode & 0x3F) == 5)
            island->BeforeOutput();
        open->islands.InsertAt(island, -1);
        if (mode & 0x200) {
            const int32_t copies = step->GetCopies(this, true);
            const double spacing = step->GetCopySpacing(this, true);
            Island* previous = island;
            // The island itself is the first copy, hence the start at 1. Each clone is made from
            // the one before it: 3 copies with a spacing of 200 lie at 0, 200 and 400 in y.
            for (int32_t k = 1; k < copies; ++k) {
                Island* copy = Island::Clone(*previous);
                if (!copy)
                    break;
                copy->Move(Point2D(0, spacing));
                open->islands.InsertAt(copy, -1);
                previous = copy;
            }
        }
    }
    close();
    for (int32_t p = 0; p < taken.Count(); ++p) {
        Part* part = taken.Items()[p];
        // An island that a step uses now belongs to a new part, so its old slot is set to null, or
        // DeleteAll would delete it a second time. AddUnique gives 0 for a pointer already listed;
        // otherwise it has appended the pointer, which is taken off again.
        for (int32_t k = 0; part && k < part->islands.Count(); ++k)
            if (used.AddUnique(part->islands.Items()[k]) == 0)
                part->islands.Items()[k] = nullptr;
            else
                used.RemoveAt(used.Count() - 1, false);
    }
    taken.DeleteAll();
    plain->ClearBoxCache(true);
    return plain;
}
