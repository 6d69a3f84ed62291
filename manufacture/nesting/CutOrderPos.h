// CutOrderPos: one step of a sheet's cut order, one continuous cut: the
// nested islands it cuts (by link id), where it is pierced, its leads and
// the keys the cut order is sorted by.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERPOS_H
#define VOK_MANUFACTURE_NESTING_CUTORDERPOS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/Storable.h"

class Island;
class LeadsInfo;

class CutOrderPos : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060007;

    CutOrderPos();
    // One plain island; the process code is taken from the island.
    CutOrderPos(const NestLink& link, Island* island);
    ~CutOrderPos() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Copies the content of source; OrderKey, Copies and CopySpacing stay.
    void Assign(const CutOrderPos& source);
    // Holds a copy of leads (none when null).
    void SetLeads(const LeadsInfo* leads);
    bool HoldsId(int32_t id) const;

    double CopySpacing;                 // work value, not stored
    int32_t Copies;                     // work value, not stored
    Point2D piercepoint;
    int32_t Incomplete;
    DynArray<NestLink> Ids;
    NestLink PierceLink;
    int32_t PierceExplicit;
    Point2D autopiercepoint;
    LeadsInfo* Leads;                   // owned, may be null
    int32_t ProcessValue;
    Island* AttachedIsle;               // not owned, never stored
    int32_t OrderKey;
    int32_t PartIndex;

private:
    CutOrderPos(const CutOrderPos&) = delete;
    CutOrderPos& operator=(const CutOrderPos&) = delete;
};

#endif
