// NestGroup: the nest of one sheet: the placed parts, the sheet's cut order
// and the counter that hands out the link ids of their islands.
#ifndef VOK_MANUFACTURE_NESTING_NESTGROUP_H
#define VOK_MANUFACTURE_NESTING_NESTGROUP_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/PartPosition.h"
#include "persist/Storable.h"

class NestGroup : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060009;

    NestGroup();
    ~NestGroup() override;

    uint32_t ClassId() const override;
    // Clones of the other's positions, a copy of its cut order and its
    // next link id.
    NestGroup& AssignFrom(const NestGroup& other);
    // No positions, an empty cut order, ids from 1 again.
    void Clear();
    // Appends the position (owned) and gives each of its islands without a
    // link the next id; returns the position's index.
    int32_t AddPosition(PartPosition* position);
    // The position holding the link id, or null.
    PartPosition* FindPositionOfLink(int32_t linkId) const;

    int32_t NextLinkId;
    DynPtrArray<PartPosition> Positions;    // owning, in nest order
    CutOrderList CutOrder;

private:
    NestGroup(const NestGroup&) = delete;
    NestGroup& operator=(const NestGroup&) = delete;
};

#endif
