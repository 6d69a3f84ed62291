// ItemCost: the cost record of an item: thirteen estimate values, the cost
// factors, the length-costing state and the values the user enters.
#ifndef VOK_ESTIMATING_ITEMCOST_H
#define VOK_ESTIMATING_ITEMCOST_H

#include <cstdint>

#include "database/UnitCode.h"
#include "estimating/VokEstVal.h"
#include "persist/Storable.h"

class CostBreakdownLine;

class ItemCost : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5050202;
    static constexpr int32_t ValueCount = 13;
    static constexpr int32_t FactorCount = 5;
    // Value indexes.
    enum : int32_t { MaterialValue = 0, SheetArea = 1, MetalWeight = 2, FabCost = 3, FabTime = 4,
                     InstallCost = 5, InstallTime = 6, InsulationValue = 7, InsulationArea = 8,
                     InsulationWeight = 9, TotalWeight = 10, MetalFacingCost = 11,
                     InsulationFacingValue = 12 };

    ItemCost();
    ItemCost(const ItemCost& other);
    ItemCost& operator=(const ItemCost& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    void Init();
    bool Equals(const ItemCost& other) const;

    // Getter flags: the facing costs kept in, the cost kind (set by each
    // getter) and the markup parts; without any of 0xF000000 a getter
    // answers the raw value.
    enum : int32_t {
        WithFacing = 0x100, WithInsulationFacing = 0x200, KindMask = 0xF,
        FirstMarkup = 0x1000000, OwnFactor = 0x2000000, GroupFactor = 0x4000000,
        SecondMarkup = 0x8000000, MarkupMask = 0xF000000, PriceMask = 0xFFFFFFF,
        RawMask = 0xFFFFFF
    };
    // Factor slots.
    enum : int32_t { MaterialFactor = 0, FabFactor = 1, InstallFactor = 2, InsulationFactor = 3,
                     OverallFactor = 4 };
    double MaterialCost(int32_t flags, CostBreakdownLine* breakdown) const;
    // 0 unless the set-up's detailed overheads are on.
    double InsulationCost(int32_t flags, CostBreakdownLine* breakdown) const;
    double FabricationLabour(int32_t flags, CostBreakdownLine* breakdown) const;
    double InstallationLabour(int32_t flags, CostBreakdownLine* breakdown) const;
    double InsulationFacingCost(int32_t flags) const;
    double ApplyMarkups(double value, int32_t flags, CostBreakdownLine* breakdown) const;

    // Count x length for a record costed per length, else the count.
    double Quantity() const;
    UnitCode QuantityUnit() const;
    double ScaleByQuantity(double value) const;
    void SetQuantity(int32_t itemCount, double itemLength);
    double Add(const ItemCost& other);
    double Subtract(const ItemCost& other);
    bool IsCostedByLength() const { return lengthCosted == 1; }

    bool SameFactors(const ItemCost& other) const;
    void CopyFactorsFrom(const ItemCost& other);
    void TakeUnlockedFrom(const ItemCost& other);
    void TakeLockedFrom(const ItemCost& other);
    // 1 when costed per length, else 0.
    int32_t DeductInvoiced(const ItemCost& other);
    // Computed and used values of every unlocked value become 0.
    void ClearUnlocked();
    double Get(int32_t index) const { return index >= 0 && index < ValueCount ? values[index].value : 0; }
    bool IsLocked(int32_t index) const { return index >= 0 && index < ValueCount && values[index].locked != 0; }
    void Set(int32_t index, double value) { if (index >= 0 && index < ValueCount) values[index].SetUnlessLocked(value); }

    VokEstVal values[ValueCount];
    double factors[FactorCount];
    int32_t locked;
    double invoiced;
    int32_t supplierGroup;      // markup group: -1 the set-up's, 0 none, n supplier group n
    double length;
    int32_t lengthCosted;       // -1 not yet known
    int32_t costByMembers;
    int32_t spareInt;
    int32_t count;
    double operatingCost;
    double lifeSpan;
};

#endif
