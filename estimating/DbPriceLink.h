// DbPriceLink: a portable record of one cost reference (a supplier group and
// price list, or a fabrication or installation times table) with the names
// that use it. PriceLinkList: the links a collector gathers.
#ifndef VOK_ESTIMATING_DBPRICELINK_H
#define VOK_ESTIMATING_DBPRICELINK_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class DbPriceLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 11040701;

    // All numbers 0; with a source its owner and names are copied.
    explicit DbPriceLink(const DbPriceLink* source = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Owner, names and all four numbers.
    DbPriceLink* Clone() const;

    bool IsPriceReference() const { return supplierGroup > 0; }
    bool IsFabricationReference() const { return fabricationTable > 0; }
    bool IsInstallationReference() const { return installationTable > 0; }
    // Same owner and the same reference of the kind this link holds.
    bool SameReference(const DbPriceLink& other) const;
    // Appends the non-empty names not held yet; how many were added.
    int32_t MergeNames(DynArray<VokText>& newNames);

    int32_t ownerId = 0;
    int32_t supplierGroup = 0;
    int32_t priceList = 0;
    int32_t fabricationTable = 0;
    int32_t installationTable = 0;
    DynArray<VokText> names;
};

class PriceLinkList : public DynPtrArray<DbPriceLink>
{
public:
    PriceLinkList() : DynPtrArray<DbPriceLink>(true) {}
    // Group 0 adds nothing (0); else the names go to the link of the group
    // and list, made when missing (1).
    int32_t AddPriceReference(int32_t group, int32_t list, DynArray<VokText>& names);
    int32_t AddFabricationReference(int32_t table, DynArray<VokText>& names);
    int32_t AddInstallationReference(int32_t table, DynArray<VokText>& names);
};

#endif
