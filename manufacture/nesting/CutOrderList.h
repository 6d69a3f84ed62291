// CutOrderList: the cut order of one nested sheet, its steps in cutting
// order with the sheet's replacement outline and machining options.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERLIST_H
#define VOK_MANUFACTURE_NESTING_CUTORDERLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/Storable.h"

class Island;
class Part;

class CutOrderList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060008;

    CutOrderList();
    ~CutOrderList() override;

    uint32_t ClassId() const override;
    // Copies of the source's steps and sheet part; Options and SheetSplit stay.
    void Assign(const CutOrderList& source);
    // Deletes the sheet part and every step.
    void Clear();

    int32_t GetCount() const { return Positions.Count(); }
    // The step at index; outside the list one shared empty step, emptied on
    // every such call.
    CutOrderPos* GetPos(int32_t index);
    // Appends a step for the island of the link; returns 1.
    int32_t AddPosition(const NestLink& link, Island* island);
    int32_t IndexOfNest(int32_t linkId) const;
    int32_t IndexOfIsland(const Island* island) const;

    DynPtrArray<CutOrderPos> Positions;     // owning, in cut order
    Part* SheetPart;                        // owned, may be null
    int32_t SheetSplit;
    MachiningOptions Options;

private:
    CutOrderList(const CutOrderList&) = delete;
    CutOrderList& operator=(const CutOrderList&) = delete;
};

#endif
