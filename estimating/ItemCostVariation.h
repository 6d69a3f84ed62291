// ItemCostVariation: the cost-variation history of one item: which
// variations added or removed it and the cost difference of each.
#ifndef VOK_ESTIMATING_ITEMCOSTVARIATION_H
#define VOK_ESTIMATING_ITEMCOSTVARIATION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class ItemVariationEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16069902;

    ItemVariationEntry(int32_t number = 0, int32_t entryKind = 0, double difference = 0,
                       int32_t replacement = 0)
        : variation(number), kind(entryKind), costDifference(difference),
          replacementFlag(replacement)
    {
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ItemVariationEntry* Clone() const;

    int32_t variation;
    int32_t kind;               // 1 added, 2 removed
    double costDifference;
    int32_t replacementFlag;
};

class ItemCostVariation : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16069903;

    ItemCostVariation();
    ~ItemCostVariation() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    ItemCostVariation* Clone() const;

    // Appends the entry (taken over) and keeps the entries in variation order.
    void AddEntry(ItemVariationEntry* entry);
    // Entries from the start numbered at most v.
    int32_t CountUpTo(int32_t v) const;
    // The entry at place: its number, kind and difference (0 for a bad
    // place) and its replacement flag (1 for a bad place).
    int32_t GetVariation(int32_t place) const;
    int32_t GetKind(int32_t place) const;
    double GetCostDifference(int32_t place) const;
    int32_t GetReplaced(int32_t place) const;
    // Added in exactly v.
    int32_t AddedIn(int32_t v) const;
    // Added only after v, or removed by v.
    int32_t IsExcludedIn(int32_t v) const;
    int32_t IsPresentIn(int32_t v) const { return IsExcludedIn(v) ? 0 : 1; }

    DynPtrArray<ItemVariationEntry> entries;   // owning, by variation number

private:
    ItemCostVariation(const ItemCostVariation&) = delete;
    ItemCostVariation& operator=(const ItemCostVariation&) = delete;
};

#endif
