// SheetSection: one processing section of a flat sheet cut by a machine
// whose working area is shorter than the sheet: its X range, the cut-order
// steps whose islands lie wholly in it, and the pieces of the islands split
// at its low or high edge, with the cut order the NC writer gets for it.
#ifndef VOK_MANUFACTURE_SHEETS_SHEETSECTION_H
#define VOK_MANUFACTURE_SHEETS_SHEETSECTION_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class CutOrderList;
class Island;
class MachineInfo;
class SheetArchive;

class SheetSection
{
public:
    explicit SheetSection(const Box2D& box);
    SheetSection(const SheetSection&) = delete;
    SheetSection& operator=(const SheetSection&) = delete;
    ~SheetSection();

    // Box, split flag, lists and copies of the piece islands; no cut order.
    SheetSection* Clone() const;
    // Splits the island at index of the remaining lists at the section's
    // edges; 1 when it split. The pieces inside become pieces of the
    // section, those outside are appended to the remaining lists.
    int32_t SplitIsland(int32_t index, DynArray<int32_t>& positions, DynPtrArray<Island>& islands,
                        MachineInfo* machine, bool fromHighX);
    // The steps and pieces of the section as a cut order of its own, kept
    // by the section.
    CutOrderList* BuildCutOrder(CutOrderList& sheetCutOrder, SheetArchive& sheet,
                                MachineInfo* machine, const Point2D& start);
    void Clear();
    bool IsEmpty() const;
    int32_t PieceCount(bool withWhole) const;
    bool FindPosition(int32_t index, bool withWhole);

    Box2D box;
    int32_t split;
    DynArray<int32_t> wholePositions;
    DynArray<int32_t> lowPositions;
    DynArray<int32_t> lowLast;
    DynArray<int32_t> highPositions;
    DynArray<int32_t> highLast;
    DynPtrArray<Island> lowIslands;     // owning
    DynPtrArray<Island> highIslands;    // owning
    CutOrderList* cutOrder;             // owned, may be null
};

#endif
