// FreeAncillaryEntry: an ancillary added to an item by hand: which
// ancillary, how many, the labour rates, and where its size and length come
// from.
#ifndef VOK_DATABASE_ANCILLARIES_FREEANCILLARYENTRY_H
#define VOK_DATABASE_ANCILLARIES_FREEANCILLARYENTRY_H

#include <cstdint>

#include "core/Size2D.h"
#include "core/VokText.h"
#include "database/UnitCode.h"
#include "persist/Storable.h"

class AncillaryPart;
class CostBreakdownLine;
class ItemStruct;

class FreeAncillaryEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26040601;

    explicit FreeAncillaryEntry(int32_t ancillaryClass = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    FreeAncillaryEntry* Clone() const;
    // Integers and name exactly, sizes and length within the setup tolerance.
    bool Equals(const FreeAncillaryEntry& other) const;

    // ---- valuation for its item (FreeAncillaryValuation.cpp) ----------------
    // The chosen ancillary, or the database's placeholder.
    AncillaryPart* GetAncillary() const;
    Size2D GetSize(ItemStruct* item) const;
    // quantity times the length (costing length unit) the source gives.
    double GetAmount(ItemStruct* item) const;
    double Cost(ItemStruct* item, CostBreakdownLine* breakdown) const;
    double Weight(ItemStruct* item, CostBreakdownLine* breakdown) const;
    double FabTime(ItemStruct* item, CostBreakdownLine* breakdown) const;
    double FabCost(ItemStruct* item, CostBreakdownLine* breakdown) const;
    // 0 when rate is not negative and differs from installRateIndex.
    double InstallTime(ItemStruct* item, double factor, double percentage,
                       CostBreakdownLine* breakdown, int32_t rate) const;
    double InstallCost(ItemStruct* item, double factor, double percentage,
                       CostBreakdownLine* breakdown) const;

    VokText name;
    int32_t entryClass;
    int32_t ancillaryIndex;
    int32_t quantity;
    int32_t fabRateIndex;
    int32_t installRateIndex;
    int32_t sizeSource;
    int32_t lengthSource;
    Size2D size;
    double length;
    UnitCode lengthUnit;
};

#endif
