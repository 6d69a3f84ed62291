// CutOrderFacts: what the cut order's passes read of each step's island
// (its boxes, cut length, side, tool class and torch count), measured in one
// pass into a flat table in step order, so that later passes read
// neighbouring records instead of every island's Sections and elements. A
// step finds its record by its FactSlot; a record answers only for the step
// and island it was made from.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERFACTS_H
#define VOK_MANUFACTURE_NESTING_CUTORDERFACTS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/ValueArray.h"
#include "core/VokText.h"

class CutOrderPos;
class Island;
class MachineInfo;

struct StepFacts
{
    const CutOrderPos* step;
    Island* island;
    double containsBox[4];   // min x, min y, max x, max y of FilterContains
    double profileBox[4];    // the same of FilterProfile
    double cutLength;        // nestisland::CutLength
    int32_t cutSide;
    int32_t torchCount;      // Island::GetTorchCount of the machine
    bool innerFirstTool;     // tool code CT or BT
    bool controlled;         // nestisland::IsControlled
};

// What follows from a tool name alone, kept for the few names of a sheet.
struct ToolNameValue
{
    VokText name;
    int32_t value;
};

class CutOrderFacts
{
public:
    // Gives every step its slot and measures those with an island; with
    // measure false a step is measured only when Refresh is called for it.
    CutOrderFacts(DynPtrArray<CutOrderPos>& steps, MachineInfo* machine, bool measure = true);

    bool Ready() const { return records.Count() == n; }
    // Whether a step has links (CutOrderList::HasLinks when the facts were
    // made); the passes of a build join and split no steps.
    bool AnyLinks() const { return linked; }
    MachineInfo* Machine() const { return machine; }
    // The margin of the islands' own containment box test; negative when
    // there is no database to tell it.
    double ContainsReach() const { return reach; }
    // The step's record, or null when the table does not hold it as it is.
    const StepFacts* Of(const CutOrderPos* step) const;
    // The step's record found by the step's address alone, without reading
    // the step: for the passes of one build, where the steps keep their
    // islands. Null when the table holds no measured record of the step.
    const StepFacts* Find(const CutOrderPos* step) const;
    // Asks the processor for what Find reads of the step: its place in the
    // address table, or (once that is at hand) its record; for walks that
    // know their next steps. Nothing changes.
    void PrefetchPlace(const CutOrderPos* step) const;
    void PrefetchRecord(const CutOrderPos* step) const;
    // The same for what Of reads, by the step's slot: for a step at hand.
    void PrefetchSlot(const CutOrderPos* step) const;
    // Measures the step's island again, after its start or direction changed.
    void Refresh(CutOrderPos& step);

private:
    void Measure(CutOrderPos& step, StepFacts& out);
    bool InnerFirstTool(Island& island);
    int32_t PlaceOf(uintptr_t key) const;
    static int32_t PlaceBits(int32_t n);
    int32_t TorchCount(Island& island);

    static const int32_t MostNames = 16;

    const int32_t n;
    MachineInfo* machine;
    double reach;
    ValueArray<StepFacts> records;
    struct Place
    {
        uintptr_t step;
        int32_t slot;
    };
    // Open addressing by the steps' addresses; a power of two long.
    ValueArray<Place> places;
    int32_t placeShift;
    bool placed;
    bool linked;
    DynArray<ToolNameValue> innerFirstByTool;   // by the first tool name
    DynArray<ToolNameValue> torchesByTool;      // of one-Section islands
};

// Box tests of the records that are looser than the islands' own, so that
// false means the island's own test fails too.
bool MayContain(const StepFacts& outer, const StepFacts& inner, double reach);
bool MayOverlap(const StepFacts& a, const StepFacts& b);

namespace cutorder {

// Whether the builder measures the steps once (the default) or lets every
// pass read the islands themselves, the plain way the fast one answers to.
void SetMeasureOnce(bool on);
bool MeasuresOnce();

} // namespace cutorder

#endif
