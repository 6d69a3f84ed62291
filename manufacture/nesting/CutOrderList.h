// CutOrderList: the cut order of one nested sheet, its steps in cutting
// order with the sheet-level cutting data that travel with it: the sheet's
// cross cuts, the work of each tool, the rip-shear outline and the machining
// options. The builder orders the steps and chooses their pierce points.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERLIST_H
#define VOK_MANUFACTURE_NESTING_CUTORDERLIST_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/Storable.h"

class CutOrderFacts;
class DefDrawContext;
class Island;
class MachineInfo;
class NestGroup;
class Part;
class PartPosition;
class SheetCut;
class SheetSection;
class ToolWork;

class CutOrderList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060008;

    CutOrderList();
    ~CutOrderList() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Copies of the source's steps, sheet cuts, tool work and sheet part;
    // extras, options and SheetSplit stay.
    void Assign(const CutOrderList& source);
    // Exchanges steps, sheet cuts, tool work and sheet part.
    void Swap(CutOrderList& other);
    // Deletes the sheet part, the sheet cuts, the tool work and every step.
    void Clear();

    // ---- access ---------------------------------------------------------
    int32_t GetCount() const { return Positions.Count(); }
    int32_t LastIndex() const { return Positions.Count() - 1; }
    // The step at index; outside the list one shared empty step, emptied on
    // every such call.
    CutOrderPos* GetPos(int32_t index);
    int32_t IndexOfNest(int32_t linkId) const;
    Island* FindIslandById(int32_t id) const;
    int32_t IndexOfIsland(const Island* island) const;
    bool HasLinks() const;

    // ---- adding, joining and splitting --------------------------------
    int32_t AddPosition(const NestLink& link, Island* island);
    // Merges the steps holding the link's ends; the link then belongs to
    // the joined step. Always 0.
    int32_t AddLink(CutOrderLink* link, Island* joined);
    int32_t SplitAtLink(int32_t id, int32_t secondId, int32_t kind);
    int32_t SplitChain(int32_t id, int32_t secondId) { return SplitAtLink(id, secondId, 1); }
    int32_t SplitBridge(int32_t id, int32_t secondId) { return SplitAtLink(id, secondId, 2); }
    int32_t RemoveNestLink(int32_t id);
    int32_t MovePosition(int32_t from, int32_t to);

    // ---- geometry over the attached islands ----------------------------
    void MoveIslands(const Point2D& offset);
    void UpdateBounds(Box2D& out);
    double TravelLength(int32_t from, int32_t to) const;
    // A copy of the smaller piece of the sheet part (the whole part when a
    // piece is empty); null without one. The caller owns it.
    Part* GetSheetPiece() const;
    void MoveLinks(const PartPosition& position, const Point2D& offset);
    void RotateLinks(const PartPosition& position, const Point2D& centre, double angle);
    void MirrorLinks(const PartPosition& position, double m);
    void DrawLinks(DefDrawContext& context, int32_t withLine, const Box2D* clip);
    int64_t MemorySize() const;

    // ---- sorting -----------------------------------------------------
    void SortByLeft();
    void SortByRight();
    void SortByPart();
    int32_t CollectInnerSteps(int32_t stepIndex, DynArray<int32_t>& indexes, NestGroup* group);
    int32_t OrderByParts(DynArray<int32_t>& stepIndexes);

    // ---- the builder ----------------------------------------------------
    // Pierce points by the machine's pierce mode, groups by tool, copies and
    // part, serpentine bands from the start corner, inner contours first;
    // OrderKey gets each step's rank. 0 when nothing was done.
    int32_t BuildCutOrder(MachineInfo* machine, NestGroup* group);

    void DumpSteps(const char16_t* caption) const;

    Box2D Bounds;                           // not stored
    DynPtrArray<CutOrderPos> Positions;     // owning, in cut order
    ToolWork* Work;                         // owned, may be null
    DynPtrArray<SheetCut> SheetCuts;        // owning
    Part* SheetPart;                        // owned, may be null
    int32_t SheetSplit;
    DynPtrArray<Storable> Extras;           // owning
    MachiningOptions Options;
    // The processing sections of the sheet, rebuilt for each output; not stored.
    DynPtrArray<SheetSection> Sections;     // owning
    // The builder's measures of the steps while it runs; null otherwise.
    CutOrderFacts* Facts;                   // not owned, not stored

private:
    CutOrderList(const CutOrderList&) = delete;
    CutOrderList& operator=(const CutOrderList&) = delete;
};

// Nearest possible start from the point first.
void SortByNearest(DynPtrArray<CutOrderPos>& steps, const Point2D& point);
// Largest distance between an island's start and end first.
void SortByOpenLength(DynPtrArray<CutOrderPos>& steps);
void DumpStepArray(const char16_t* caption, const DynPtrArray<CutOrderPos>& steps);

#endif
