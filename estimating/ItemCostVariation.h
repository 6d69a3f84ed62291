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

    DynPtrArray<ItemVariationEntry> entries;   // owning, by variation number

private:
    ItemCostVariation(const ItemCostVariation&) = delete;
    ItemCostVariation& operator=(const ItemCostVariation&) = delete;
};

#endif
