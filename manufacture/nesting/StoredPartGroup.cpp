/*
 * Keeps a list of stored parts with copy counts and moves copies between those counts and the
 * parts' own stock. Take and GiveBack first change the stored parts one by one while recording the
 * amounts, then either update the counts or reverse what was recorded; TakeFrom runs Take on a
 * temporary group and merges the result. Part pointers are not written to the archive, so
 * ResolveIds must run before a job is written and ResolveParts after it is read. The other methods
 * that change counts or entries leave the parts' stock alone.
 */
#include "manufacture/nesting/StoredPartGroup.h"

#include <new>

#include "core/DynArray.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

// An index of -1 means unset; ResolveIds fills both in.
StoredPartDef::StoredPartDef(StoredPart* part, int32_t count)
    : ItemIndex(-1), StoredPartIndex(-1), StockPart(part), Count(count)
{
}

StoredPartDef::~StoredPartDef() {}

uint32_t StoredPartDef::ClassId() const
{
    return ClassIdValue;
}

Storable* StoredPartDef::Create()
{
    return new (std::nothrow) StoredPartDef(nullptr, 0);
}

// The same calls read and write, so their order is the stored format and must not change on one
// side only. After reading, the part pointer is null until ResolvePart sets it from the indexes.
void StoredPartDef::Serialise(StoreArchive& archive)
{
    archive.Transfer(ItemIndex);
    archive.Transfer(StoredPartIndex);
    archive.NextSection();
    archive.Transfer(Count);
    archive.EndObject();
    if (archive.IsReading())
        StockPart = nullptr;
}

StoredPartDef* StoredPartDef::Clone() const
{
    return new (std::nothrow) StoredPartDef(StockPart, Count);
}

// Clears the indexes first, so a part that is not found leaves -1 in both and no stale position.
// The search compares pointers and stops at the first match: the third stored part of the second
// item gives 1 and 2.
int32_t StoredPartDef::ResolveIds(const NestJobItems& items)
{
    ItemIndex = -1;
    StoredPartIndex = -1;
    if (!StockPart)
        return 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        if (!item)
            continue;
        for (int32_t p = 0; p < item->storedParts.Count(); ++p) {
            if (item->storedParts.Items()[p] == StockPart) {
                ItemIndex = i;
                StoredPartIndex = p;
                return 1;
            }
        }
    }
    return 0;
}

// The indexes come from an archive and are checked against the job's present lists before use. On
// failure the pointer stays null while the indexes are kept.
int32_t StoredPartDef::ResolvePart(const NestJobItems& items)
{
    StockPart = nullptr;
    if (ItemIndex < 0 || ItemIndex >= items.Count())
        return 0;
    ItemStruct* item = items.Items()[ItemIndex];
    if (!item || StoredPartIndex < 0 || StoredPartIndex >= item->storedParts.Count())
        return 0;
    StockPart = item->storedParts.Items()[StoredPartIndex];
    return StockPart ? 1 : 0;
}

// ---- StoredPartGroup -------------------------------------------------------

StoredPartGroup::StoredPartGroup() : Defs(true) {}

// The list starts empty and Assign clones the entries into it; sharing the pointers would have
// both owning lists delete the same entries.
StoredPartGroup::StoredPartGroup(const StoredPartGroup& other) : Storable(), Defs(true)
{
    Assign(other);
}

StoredPartGroup::~StoredPartGroup()
{
    Defs.DeleteAll();
}

uint32_t StoredPartGroup::ClassId() const
{
    return ClassIdValue;
}

Storable* StoredPartGroup::Create()
{
    return new (std::nothrow) StoredPartGroup();
}

void StoredPartGroup::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, Defs);
    archive.EndObject();
}

void StoredPartGroup::Assign(const StoredPartGroup& other)
{
    // Assigning a group to itself must not reach DeleteAll, which would destroy the source.
    // Clearing the indexes gives the same result as cloning would.
    if (&other == this) {
        for (int32_t i = 0; i < Defs.Count(); ++i)
            if (StoredPartDef* d = Defs.Items()[i])
                d->ItemIndex = d->StoredPartIndex = -1;
        return;
    }
    Defs.DeleteAll();
    // Null entries are not copied, so positions in the copy can differ from those in the source.
    for (int32_t i = 0; i < other.Defs.Count(); ++i)
        if (const StoredPartDef* d = other.Defs.Items()[i])
            if (StoredPartDef* copy = d->Clone())
                Defs.InsertAt(copy, -1);
}

// Adds an entry even when the part is already listed, and takes nothing from the part's stock.
void StoredPartGroup::AddPart(StoredPart* part, int32_t count)
{
    if (StoredPartDef* d = new (std::nothrow) StoredPartDef(part, count))
        Defs.InsertAt(d, -1);
}

StoredPartDef* StoredPartGroup::GetDef(int32_t i) const
{
    return i >= 0 && i < Defs.Count() ? Defs.Items()[i] : nullptr;
}

StoredPart* StoredPartGroup::GetPart(int32_t i) const
{
    const StoredPartDef* d = GetDef(i);
    return d ? d->StockPart : nullptr;
}

// Finds the first entry for the part, or -1. The methods that build on it therefore see only that
// first entry when a part is listed twice.
int32_t StoredPartGroup::IndexOfPart(const StoredPart* part) const
{
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (Defs.Items()[i] && Defs.Items()[i]->StockPart == part)
            return i;
    return -1;
}

int32_t StoredPartGroup::HasCopies(const StoredPart* part) const
{
    // An unlisted part gives index -1, which GetDef answers with null, so the result is 0.
    const StoredPartDef* d = GetDef(IndexOfPart(part));
    return d && d->Count > 0 ? 1 : 0;
}

// An index out of range is ignored, which lets Remove pass on the -1 of an unlisted part. Copies
// counted in the entry are not given back to stock; call GiveBack first if they should be.
void StoredPartGroup::RemoveAt(int32_t i)
{
    if (i >= 0 && i < Defs.Count())
        Defs.RemoveAt(i, true);
}

void StoredPartGroup::Remove(const StoredPart* part)
{
    RemoveAt(IndexOfPart(part));
}

void StoredPartGroup::ClearCounts()
{
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (Defs.Items()[i])
            Defs.Items()[i]->Count = 0;
}

int32_t StoredPartGroup::TotalCount() const
{
    int32_t sum = 0;
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (Defs.Items()[i])
            sum += Defs.Items()[i]->Count;
    return sum;
}

// With an unlimited part and 5 copies of another the sum is 2147483652, too large for 32 bits.
int64_t StoredPartGroup::TotalAvailable() const
{
    int64_t sum = 0;
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (StoredPart* part = GetPart(i))
            sum += part->GetRemaining();
    return sum;
}

int32_t StoredPartGroup::TotalStock() const
{
    int32_t sum = 0;
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (StoredPart* part = GetPart(i))
            sum += part->GetCutTotal();
    return sum;
}

// With counts 2 and 3, copies 0 and 1 come from the first entry and 2 to 4 from the second; copy 5
// gives null. For n = 3 the first entry is passed, s becomes 2, and 3 - 2 is below 3.
StoredPart* StoredPartGroup::PartOfCopy(int32_t n) const
{
    if (n < 0)
        return nullptr;
    int64_t s = 0;
    for (int32_t i = 0; i < Defs.Count(); ++i) {
        const StoredPartDef* d = Defs.Items()[i];
        if (!d)
            continue;
        if (n - s < d->Count) {
            if (d->StockPart)
                return d->StockPart;
        } else {
            s += d->Count;
        }
    }
    return nullptr;
}

int32_t StoredPartGroup::Shares(const StoredPartGroup& other) const
{
    for (int32_t i = 0; i < Defs.Count(); ++i) {
        StoredPart* part = GetPart(i);
        if (part && other.IndexOfPart(part) >= 0)
            return 1;
    }
    return 0;
}

int32_t StoredPartGroup::CollectParts(DynPtrArray<StoredPart>& list) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (StoredPart* part = GetPart(i))
            added += list.AddUnique(part);
    return added;
}

// Unlike CollectParts, leaves out entries whose count is 0.
int32_t StoredPartGroup::CollectStockedParts(DynPtrArray<StoredPart>& list) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < Defs.Count(); ++i) {
        const StoredPartDef* d = Defs.Items()[i];
        if (d && d->StockPart && d->Count != 0)
            added += list.AddUnique(d->StockPart);
    }
    return added;
}

int32_t StoredPartGroup::ResolveIds(const NestJobItems& items)
{
    // Every entry is tried even after one fails, so the rest are still resolved. An empty group
    // counts as success.
    int32_t all = 1;
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (Defs.Items()[i] && !Defs.Items()[i]->ResolveIds(items))
            all = 0;
    return all;
}

int32_t StoredPartGroup::ResolveParts(const NestJobItems& items)
{
    int32_t all = 1;
    for (int32_t i = 0; i < Defs.Count(); ++i)
        if (Defs.Items()[i] && !Defs.Items()[i]->ResolvePart(items))
            all = 0;
    return all;
}

// Taking 5 from parts with 3 and 4 remaining takes 3 from the first and 2 from the second. The
// counts change only after the whole amount has been taken.
int32_t StoredPartGroup::Take(int32_t n)
{
    if (n <= 0)
        return 1;
    DynArray<int32_t> taken;
    for (int32_t i = 0; i < Defs.Count() && n > 0; ++i) {
        StoredPart* part = GetPart(i);
        const int32_t available = part ? part->GetRemaining() : 0;
        int32_t t = available < n ? available : n;
        if (t > 0) {
            if (part->Place(t, false))
                n -= t;
            else
                t = 0;
        } else {
            t = 0;
        }
        // Zeros are recorded too, so that an index in taken is also the index of the entry in
        // Defs.
        taken.InsertAt(t, -1);
    }
    // Some copies could not be had: what was taken is put back part by part, and the counts have
    // not been touched yet.
    if (n > 0) {
        for (int32_t i = 0; i < taken.Count(); ++i)
            if (taken.At(i) > 0)
                GetPart(i)->Unplace(taken.At(i), false);
        return 0;
    }
    for (int32_t i = 0; i < taken.Count(); ++i)
        Defs.Items()[i]->Count += taken.At(i);
    return 1;
}

// Works from the last entry, the reverse of Take: with counts 3 and 2, giving back 3 takes 2 from
// the second entry and 1 from the first.
int32_t StoredPartGroup::GiveBack(int32_t n)
{
    if (n <= 0)
        return 1;
    const int32_t count = Defs.Count();
    DynArray<int32_t> given;
    // Filled with zeros beforehand because the loop runs backwards, skips null entries and may
    // stop before it reaches the front.
    given.AppendCopies(count, 0);
    for (int32_t j = count - 1; j >= 0 && n > 0; --j) {
        StoredPartDef* d = Defs.Items()[j];
        if (!d)
            continue;
        int32_t t = d->Count < n ? d->Count : n;
        if (t > 0) {
            if (d->StockPart && d->StockPart->Unplace(t, false))
                n -= t;
            else
                t = 0;
        }
        given.At(j) = t > 0 ? t : 0;
    }
    // The counts held were too few or a part refused, so the copies already returned are placed
    // again and the counts stay as they were.
    if (n > 0) {
        for (int32_t j = 0; j < count; ++j)
            if (given.At(j) > 0)
                Defs.Items()[j]->StockPart->Place(given.At(j), false);
        return 0;
    }
    for (int32_t j = 0; j < count; ++j)
        if (given.At(j) > 0)
            Defs.Items()[j]->Count -= given.At(j);
    return 1;
}

int32_t StoredPartGroup::TakeFrom(const StoredPartGroup& other, int32_t n)
{
    StoredPartGroup temporary(other);
    // With the counts at zero, the temporary group holds after Take just the copies newly taken,
    // and the other group itself is not changed.
    temporary.ClearCounts();
    if (!temporary.Take(n))
        return 0;
    for (int32_t i = 0; i < temporary.Defs.Count(); ++i) {
        const StoredPartDef* d = temporary.Defs.Items()[i];
        if (!d || d->Count <= 0)
            continue;
        // A part already listed here has its count raised, so 2 held and 3 taken make 5 in one
        // entry.
        const int32_t mine = IndexOfPart(d->StockPart);
        if (mine >= 0)
            Defs.Items()[mine]->Count += d->Count;
        else
            AddPart(d->StockPart, d->Count);
    }
    return 1;
}

namespace {

int StoredPartDefByCountDescending(const StoredPartDef* a, const StoredPartDef* b)
{
    if (!a || !b)
        return 1;
    return a->Count >= b->Count ? 1 : 0;
}

} // namespace

// The order of entries is also the order in which Take draws stock and PartOfCopy counts, so
// sorting changes what both do next. Counts 3, 7 and 5 become 7, 5 and 3.
void StoredPartGroup::SortByCount()
{
    if (Defs.Count() < 2)
        return;
    Defs.SetCondition(&StoredPartDefByCountDescending);
    Defs.SortAll();
}
