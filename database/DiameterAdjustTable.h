// DiameterAdjustTable: a material's named sets of diameter adjustments by
// gauge. The sets are stored objects of their own; the table keeps, copies
// and stores them.
#ifndef VOK_DATABASE_DIAMETERADJUSTTABLE_H
#define VOK_DATABASE_DIAMETERADJUSTTABLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class DiameterAdjustTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7040501;

    DiameterAdjustTable();
    ~DiameterAdjustTable() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Replaces the sets by copies of the other's (empty places stay empty).
    void CopyFrom(const DiameterAdjustTable& other);
    int32_t Count() const { return sets.Count(); }

    DynPtrArray<Storable> sets{true};

private:
    DiameterAdjustTable(const DiameterAdjustTable&) = delete;
    DiameterAdjustTable& operator=(const DiameterAdjustTable&) = delete;
};

#endif
