// NestGroup: the nest of one sheet: the placed parts, free lines, the sheet's
// cut order and the counter that hands out the link ids of their islands.
// It keeps the cut order and the stock of the positions in step with them,
// and builds the nest as flat geometry, plain or in cut order.
#ifndef VOK_MANUFACTURE_NESTING_NESTGROUP_H
#define VOK_MANUFACTURE_NESTING_NESTGROUP_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/PartPosition.h"
#include "persist/Storable.h"

class ItemStruct;
class LineDef;
class MachineInfo;
class Nest;
class StoredPart;

class NestGroup : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060009;

    NestGroup();
    ~NestGroup() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Clones of the other's positions and lines, a copy of its cut order and
    // its next link id.
    NestGroup& AssignFrom(const NestGroup& other);
    static NestGroup* Clone(const NestGroup& source);
    void Swap(NestGroup& other);

    NestLink NewLink();

    // ---- positions ------------------------------------------------------
    // 0 and nothing added when stock cannot be reserved.
    int32_t AddPosition(StoredPart* part, const Point2D& point, double angle, int32_t reserve,
                        int32_t copies, double spacing, int32_t extra);
    int32_t AddPositionFromGroup(const StoredPartGroup& stock, const Point2D& point, double angle,
                                 int32_t copies, double spacing, int32_t extra);
    // Appends a position made elsewhere (owned) and gives its islands links.
    int32_t AdoptPosition(PartPosition* position);
    int32_t RemovePosition(int32_t index, int32_t returnStock);
    int32_t RemovePositionsOfPart(const StoredPart* part, int32_t returnStock, int32_t max);
    // 0 and nothing changed when stock cannot be given back.
    int32_t Clear(int32_t returnStock = 0);

    // ---- queries ---------------------------------------------------------
    IslandPosition* FindIslandPosition(const NestLink& link) const;
    PartPosition* FindPositionOfLink(const NestLink& link) const;
    PartPosition* FindPositionOfLink(int32_t linkId) const { return FindPositionOfLink(NestLink(linkId)); }
    int32_t CollectStoredParts(DynPtrArray<StoredPart>& list) const;
    int32_t UsesStoredPart(const StoredPart* part) const;
    int32_t UsesItemParts(const ItemStruct* item) const;
    PartPosition* PositionAt(int32_t i) const;

    // ---- geometry of the whole nest ----------------------------------------
    void MoveBy(const Point2D& offset);
    void RotateAbout(const Point2D& centre, double angle);
    void MirrorAbout(double x);
    int64_t MemorySize() const;

    // ---- cut order and stock upkeep ----------------------------------------
    int32_t AddToCutOrder(PartPosition& position);
    int32_t RemoveFromCutOrder(PartPosition& position);
    int32_t ExcludePosition(int32_t index);
    // Every step names the index of the position owning its links.
    int32_t NumberCutOrder();
    // Positions in the order their islands are cut.
    int32_t SortByCutOrder();
    int32_t HasAttachedIslands();
    void DetachIslands();
    int32_t ReserveAllStock(int32_t removeFailed, Nest* nestA, Nest* nestB);
    int32_t ReturnAllStock();
    void ClearAllStockCounts();
    int32_t ResolveAllSources(const NestJobItems& items);
    int32_t RelinkAllSources(const NestJobItems& items, int32_t version);
    void ApplyAllStitchCuts();

    // ---- output building -----------------------------------------------------
    // One placed outline per position (those of the selection when given).
    Nest* BuildNest(int32_t mode, DynArray<int32_t>* selection, MachineInfo* machine,
                    bool useCutOrder);
    // One part per run of steps of the same position, holding the steps'
    // joined islands in cut order.
    Nest* BuildNestInCutOrder(int32_t mode, MachineInfo* machine, int32_t value1, int32_t value2);

    int32_t NextLinkId;
    DynPtrArray<PartPosition> Positions;    // owning, in nest order
    CutOrderList CutOrder;
    DynPtrArray<LineDef> Lines;             // owning

private:
    NestGroup(const NestGroup&) = delete;
    NestGroup& operator=(const NestGroup&) = delete;
    void LinkAndEnter(PartPosition& position);
};

#endif
