// SubAssemblyInfo: the sub-items of a sub-assembly item (owned, or referred
// to by handle inside a job), its linked dimensions, the pairs of sub-item
// ends that meet and the free ends that are the assembly's own.
#ifndef VOK_ITEM_SUBASSEMBLYINFO_H
#define VOK_ITEM_SUBASSEMBLYINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "item/SubEndIndex.h"
#include "persist/Storable.h"

class ItemStruct;
class SubAssemblyDim;

// One sub-item: its handle and the item (may be null).
struct SubItemEntry
{
    uint64_t handle = 0;
    ItemStruct* item = nullptr;
};

class SubAssemblyInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2080501;

    SubAssemblyInfo();
    ~SubAssemblyInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    // Owned sub-items are copied into new items; referred ones are shared.
    SubAssemblyInfo* Clone() const;

    int32_t Count() const { return subItems.Count(); }
    ItemStruct* GetSubItem(int32_t i) const;
    // Takes the item (owned when ownsSubItems); its handle goes into the entry.
    void AddSubItem(ItemStruct* item);
    // Deletes the owned sub-items and empties every list.
    void Clear();

    int32_t ownsSubItems;
    DynPtrArray<SubItemEntry> subItems;      // owning the entries
    DynPtrArray<SubAssemblyDim> dims;        // owning
    DynArray<ConnectedSubPair> pairs;
    DynArray<SubEndIndex> freeEnds;
    int32_t firstEnd;
    int32_t secondEnd;

private:
    SubAssemblyInfo(const SubAssemblyInfo&) = delete;
    SubAssemblyInfo& operator=(const SubAssemblyInfo&) = delete;
    void DeleteSubItems();
};

#endif
