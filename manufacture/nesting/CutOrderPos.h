// CutOrderPos: one step of a sheet's cut order, one continuous cut: the
// nested islands it cuts (by link id) and the links that join them, where it
// is pierced, its leads, its process value and the keys the cut order is
// sorted by.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERPOS_H
#define VOK_MANUFACTURE_NESTING_CUTORDERPOS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "manufacture/nesting/CutOrderLink.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/Storable.h"

class Box2D;
class DefDrawContext;
class Island;
class LeadsInfo;
class MachineInfo;
class NestGroup;
class PartPosition;

class CutOrderPos : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060007;

    CutOrderPos();
    // A fresh step that inherits the seed's process value and leads.
    explicit CutOrderPos(const CutOrderPos* seed);
    // One island; the process value is taken from the island.
    CutOrderPos(const NestLink& link, Island* island);
    ~CutOrderPos() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static CutOrderPos* Duplicate(const CutOrderPos& source);
    // Copies the content of source; OrderKey, Copies and CopySpacing stay.
    void Assign(const CutOrderPos& source);

    // ---- joining and splitting ----------------------------------------
    // Moves ids and links into the target; with withPierce also the leads
    // and pierce data. The target's Incomplete is taken in every case.
    void MergeInto(CutOrderPos& target, bool withPierce);
    // Moves the id and everything linked to it (within ids when given)
    // into the target.
    void MoveComponent(int32_t id, CutOrderPos& target, const DynArray<NestLink>* ids);
    // Deletes the link at index and moves its far side into the target.
    void DetachLink(int32_t id, int32_t linkIndex, CutOrderPos& target);
    // One new step per component among the ids; this step is left as it is.
    int32_t SplitByIds(const DynArray<NestLink>& ids, DynPtrArray<CutOrderPos>& out) const;
    void Dump() const;

    // ---- position operations -------------------------------------------
    // v 2 only asks; any other value is stored. The previous value.
    int32_t SetIncomplete(int32_t v);
    void SetLeads(const LeadsInfo* leads);
    void DeleteLeads();
    void SetProcessValue(int32_t v) { ProcessValue = v; }
    void SetStartPoint(const Point2D& point, const NestLink& link, bool explicitPoint);
    void ClearStartLink() { PierceLink.Id = 0; }
    // The start of the attached island's first profile element, for the
    // pierce link when one is given; (0, 0) otherwise.
    Point2D GetIslandStart(const NestLink* link) const;
    // Brings the attached island in line with the process value, the pierce
    // point and the leads; 1 when it changed the island.
    int32_t UpdateIsland(const NestLink* link, MachineInfo* machine, int32_t option1,
                         int32_t option2);
    // Joins the islands (parallel to Ids) by the links in order and attaches
    // the first; 0 at the first link that cannot be applied.
    int32_t ApplyLinks(DynPtrArray<Island>& islands, MachineInfo* machine, int32_t option1,
                       int32_t option2);
    bool IsOuterContour() const;
    void MoveLinks(const PartPosition& position, const Point2D& offset);
    void RotateLinks(const PartPosition& position, const Point2D& centre, double angle);
    void MirrorLinks(const PartPosition& position, double m);
    void DrawLinks(DefDrawContext& context, int32_t withLine, const Box2D* clip);
    int64_t MemorySize() const;
    int32_t GetCopies(NestGroup* group, bool refresh);
    double GetCopySpacing(NestGroup* group, bool refresh);
    int32_t FindNest(const NestLink& link);
    bool IsSingleNest() const { return Ids.Count() == 1; }
    bool HasLinks() const { return Links.Count() > 0; }
    bool HoldsId(int32_t id) const;
    int32_t FirstId() const;

    double CopySpacing;                 // work value, not stored
    int32_t Copies;                     // work value, not stored
    Point2D piercepoint;
    int32_t Incomplete;
    DynArray<NestLink> Ids;
    DynPtrArray<CutOrderLink> Links;    // owning
    NestLink PierceLink;
    int32_t PierceExplicit;
    Point2D autopiercepoint;
    LeadsInfo* Leads;                   // owned, may be null
    int32_t ProcessValue;
    Island* AttachedIsle;               // not owned, never stored
    int32_t OrderKey;
    int32_t PartIndex;
    int32_t FactSlot;                   // work value, not stored: its record in CutOrderFacts

private:
    CutOrderPos(const CutOrderPos&) = delete;
    CutOrderPos& operator=(const CutOrderPos&) = delete;
};

#endif
