// ItemCost: the cost record of an item: thirteen estimate values, the cost
// factors, the length-costing state and the values the user enters.
#ifndef VOK_ESTIMATING_ITEMCOST_H
#define VOK_ESTIMATING_ITEMCOST_H

#include <cstdint>

#include "estimating/VokEstVal.h"
#include "persist/Storable.h"

class ItemCost : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5050202;
    static constexpr int32_t ValueCount = 13;
    static constexpr int32_t FactorCount = 5;
    // Value indexes.
    enum : int32_t { MaterialCost = 0, SheetArea = 1, MetalWeight = 2, FabCost = 3, FabTime = 4,
                     InstallCost = 5, InstallTime = 6, InsulationCost = 7, InsulationArea = 8,
                     InsulationWeight = 9, TotalWeight = 10, MetalFacingCost = 11,
                     InsulationFacingCost = 12 };

    ItemCost();
    ItemCost(const ItemCost& other);
    ItemCost& operator=(const ItemCost& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    void Init();
    bool Equals(const ItemCost& other) const;

    VokEstVal values[ValueCount];
    double factors[FactorCount];
    int32_t locked;
    double invoiced;
    int32_t supplierGroup;      // -1 none
    double length;
    int32_t lengthCosted;       // -1 not yet known
    int32_t costByMembers;
    int32_t spareInt;
    int32_t count;
    double operatingCost;
    double lifeSpan;
};

#endif
