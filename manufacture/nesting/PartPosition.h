// PartPosition: one placement of a flat part on a nested sheet: the stock it
// draws from, where it lies (point, angle, mirror), how many copies are cut
// together by several torches, one island position per cut island tying the
// part's contours into the sheet's cut order, its marking texts and flange
// data, and a cache of its placed extent.
#ifndef VOK_MANUFACTURE_NESTING_PARTPOSITION_H
#define VOK_MANUFACTURE_NESTING_PARTPOSITION_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "manufacture/nesting/NestRecords.h"
#include "manufacture/nesting/StoredPartGroup.h"
#include "persist/Storable.h"

class CutOrderList;
class Def;
class FlangeInfoData;
class FlangedPartOptions;
class Island;
class MachineInfo;
class Part;
class StoredPart;

class PartPosition : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060003;

    // Takes count copies' worth of entries from the group.
    PartPosition(const StoredPartGroup& group, const Point2D& point, double angle, int32_t count);
    // An entry for the stored part with a count of 0 when one is given.
    PartPosition(StoredPart* part, const Point2D& point, double angle);
    ~PartPosition() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Back to a fresh placement at the point and angle, with one island
    // position per cut island of the first stored part.
    void Reset(const Point2D& point, double angle);
    // A copy of the placement, copies, links and extent; no source indexes,
    // texts or flange data.
    PartPosition* Clone() const;

    // ---- stock ----------------------------------------------------------
    int32_t ReserveStock();
    int32_t ReturnStock();
    int32_t ChangeCopies(int32_t delta);
    int32_t SetCopies(int32_t n, double spacing, int32_t extra, int32_t adjust);
    void ClearStockCounts() { Stock.ClearCounts(); }
    int32_t ResolveSource(const NestJobItems& items);
    int32_t RelinkSource(const NestJobItems& items, int32_t version);
    // The name the islands of this placement give their part: the source
    // item and stored part, else empty.
    VokText SourceName() const;
    // The first stored part, or null.
    StoredPart* FirstStoredPart() const { return Stock.GetPart(0); }

    // ---- islands --------------------------------------------------------
    // The stored part's island that island position i refers to.
    Island* GetIsland(int32_t i) const;
    IslandPosition* FindIslandPosition(const NestLink& link,
                                       const DynPtrArray<PartPosition>* positions) const;
    IslandPosition* FindIslandPosition(int32_t linkId) const;
    // Maps the cut islands of a freshly built outline to the island positions.
    void AssignIslands(Part& outline);
    // Links of the earlier islands that lie inside the island of the link.
    int32_t CollectInnerIslands(const NestLink& link, DynArray<NestLink>& list, bool unique) const;

    // ---- extent -----------------------------------------------------------
    Box2D GetExtent(bool withCopies);
    Size2D GetSize(bool withCopies);
    double GetArea(bool withCopies);
    double GetCutLength(bool withCopies);
    void InvalidateExtent();

    // ---- comparison -------------------------------------------------------
    static int32_t SameCopies(const PartPosition* a, const PartPosition* b);
    int32_t SamePlacement(const PartPosition& other) const;

    // ---- geometry of a placed position ------------------------------------
    void MoveBy(const Point2D& offset, CutOrderList* cutOrder);
    void RotateAbout(CutOrderList* cutOrder, const Point2D& centre, double angle);
    void MirrorAbout(CutOrderList* cutOrder, double x);

    // ---- flange data and stitches -----------------------------------------
    void ResetFlangeData();
    void AddFlangeElement(const Def* element, const FlangedPartOptions& settings, double value);
    void EndFlangeRun(const FlangedPartOptions& settings);
    void DeleteFlangeData();
    // Gathers the flange pieces of the placed outline when the options ask.
    void BuildFlangeData(Part& outline);
    void ApplyStitchCuts();
    void ClearIslandData();

    // ---- placed outline -----------------------------------------------------
    // The stored part built, placed and tied to the cut order; mode 5 builds
    // it for output on the machine, bit 0x200 adds the copies. Null without a
    // stored part.
    Part* BuildPlacedPart(int32_t mode, MachineInfo* machine, CutOrderList* cutOrder,
                          DynArray<int32_t>* newIslands);
    // Deletes the texts of the kind and collects them again (kind 0: the
    // stored part's own texts).
    int32_t RefreshTexts(int32_t kind);
    int32_t CollectTexts();

    int32_t ItemIndex;
    int32_t StoredPartIndex;
    StoredPartGroup Stock;
    Point2D Position;
    double Angle;
    int32_t Mirrored;
    int32_t Copies;
    double CopySpacing;
    int32_t Extra;
    int32_t NoStock;
    DynPtrArray<MarkedText> Texts;              // owning
    DynPtrArray<Island> TextIslands;            // owning, not stored
    DynArray<int32_t> TextIslandCopies;         // not stored
    DynPtrArray<IslandPosition> IslandPositions;   // owning, in island order
    int32_t Excluded;
    int32_t ExtentValid;
    double Area;
    double CutLength;
    Box2D Extent;
    Size2D Size;
    FlangeInfoData* FlangeData;                 // owned, may be null

private:
    PartPosition(const PartPosition&) = delete;
    PartPosition& operator=(const PartPosition&) = delete;
    void RefreshExtent();
};

#endif
