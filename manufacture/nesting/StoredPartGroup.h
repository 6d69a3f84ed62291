// StoredPartGroup: the stock behind one placement, a list of stored parts of
// the job's items each with the number of copies the placement took from it.
// Copies are taken and given back all or nothing; each entry also keeps the
// item and stored-part index of its part, by which it is found again after
// a job is read.
#ifndef VOK_MANUFACTURE_NESTING_STOREDPARTGROUP_H
#define VOK_MANUFACTURE_NESTING_STOREDPARTGROUP_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class ItemStruct;
class StoredPart;

// The job's items in job order: what the nest needs of a job to find stored
// parts by index.
typedef DynPtrArray<ItemStruct> NestJobItems;

class StoredPartDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1040701;

    explicit StoredPartDef(StoredPart* part = nullptr, int32_t count = 0);
    ~StoredPartDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Same part and count; the indexes are left unset.
    StoredPartDef* Clone() const;
    // The indexes of StockPart in the job; 0 when no item holds it.
    int32_t ResolveIds(const NestJobItems& items);
    // StockPart from the indexes; 0 when they name no stored part.
    int32_t ResolvePart(const NestJobItems& items);

    int32_t ItemIndex;
    int32_t StoredPartIndex;
    StoredPart* StockPart;              // not owned, not stored
    int32_t Count;
};

class StoredPartGroup : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 290601;

    StoredPartGroup();
    StoredPartGroup(const StoredPartGroup& other);
    StoredPartGroup& operator=(const StoredPartGroup&) = delete;
    ~StoredPartGroup() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Entries with the other's parts and counts; indexes unset.
    void Assign(const StoredPartGroup& other);
    void AddPart(StoredPart* part, int32_t count);
    int32_t GetCount() const { return Defs.Count(); }
    StoredPartDef* GetDef(int32_t i) const;
    StoredPart* GetPart(int32_t i) const;
    int32_t IndexOfPart(const StoredPart* part) const;
    int32_t HasCopies(const StoredPart* part) const;
    void RemoveAt(int32_t i);
    void Remove(const StoredPart* part);
    void ClearCounts();
    int32_t TotalCount() const;
    // Summed in 64 bits: an unlimited part alone answers 2147483647.
    int64_t TotalAvailable() const;
    int32_t TotalStock() const;
    // The stored part that supplies copy n, counting through the entries.
    StoredPart* PartOfCopy(int32_t n) const;
    int32_t Shares(const StoredPartGroup& other) const;
    int32_t CollectParts(DynPtrArray<StoredPart>& list) const;
    int32_t CollectStockedParts(DynPtrArray<StoredPart>& list) const;
    int32_t ResolveIds(const NestJobItems& items);
    int32_t ResolveParts(const NestJobItems& items);

    // n copies from the parts, front first; 0 and no change when the parts
    // cannot supply them all.
    int32_t Take(int32_t n);
    // n copies back, back first; 0 and no change when the counts held are
    // too few.
    int32_t GiveBack(int32_t n);
    // n copies from the stock the other group names, added to this group.
    int32_t TakeFrom(const StoredPartGroup& other, int32_t n);
    // Largest Count first.
    void SortByCount();

    DynPtrArray<StoredPartDef> Defs;    // owning, in the order added
};

#endif
