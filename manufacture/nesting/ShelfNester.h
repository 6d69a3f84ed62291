// ShelfNester: automatic nesting by bounding box (of all the machine cuts of
// a part: outline, allowances and leads). The copies still to be
// nested of stored parts of one material and gauge are laid in rows
// (shelves) across sheets of the sizes given, tallest first, keeping the
// part spacing between boxes and the edge clearance from the sheet edges;
// a new sheet is opened when a part fits on no open one. A part that fits
// on no sheet size is refused, never placed.
#ifndef VOK_MANUFACTURE_NESTING_SHELFNESTER_H
#define VOK_MANUFACTURE_NESTING_SHELFNESTER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"

class MachineInfo;
class NestingOptions;
class SheetArchive;
class StoredPart;

class ShelfNester
{
public:
    // Spacing, edge clearance and the turn setting come from the options.
    explicit ShelfNester(const NestingOptions& options);
    ~ShelfNester();
    ShelfNester(const ShelfNester&) = delete;
    ShelfNester& operator=(const ShelfNester&) = delete;

    // Whether parts free to turn may be turned by 90 degrees.
    static bool TurnsAllowed(const NestingOptions& options);

    // Nests the remaining copies of the parts on new sheets of the sizes
    // (width along x, the preferred size first), which are appended to
    // sheets (the caller owns them). Each new sheet is prepared for the
    // machine (null: the current profile cutter), which builds its cut
    // order. The number of copies placed.
    int32_t Nest(const DynPtrArray<StoredPart>& parts, const DynArray<Size2D>& sizes,
                 int32_t material, int32_t gauge, MachineInfo* machine,
                 DynPtrArray<SheetArchive>& sheets);

    // The parts of the last run refused as larger than every sheet, each once.
    const DynPtrArray<StoredPart>& Refused() const { return m_refused; }
    // Copies of the last run that could not be placed for want of stock or
    // geometry (refused parts' copies included).
    int32_t Unplaced() const { return m_unplaced; }

private:
    // One orientation of a part: its box, and where the box's corner lies
    // when the part is placed at (0, 0).
    struct Footprint {
        double angle = 0;
        double width = 0;
        double height = 0;
        double offsetX = 0;
        double offsetY = 0;
    };
    struct Piece;
    struct Shelf;
    struct OpenSheet;

    static int TallerFirst(const Piece* a, const Piece* b);
    bool Measure(StoredPart* part, Footprint& way) const;
    bool FitsOn(const Size2D& size, const Footprint& way) const;
    // The orientation placed on the sheet and the placement point; null
    // when the piece finds no room.
    const Footprint* Place(OpenSheet& sheet, const Piece& piece, double& x, double& y);
    // One copy on the first open sheet with room, else on a new sheet; true
    // when placed with its stock taken.
    bool PlaceCopy(const Piece& piece, DynArray<Size2D>& sizes, int32_t material, int32_t gauge,
                   DynPtrArray<OpenSheet>& open);

    double m_spacing;
    double m_edge;
    bool m_turns;
    MachineInfo* m_machine = nullptr;   // of the run, not owned
    DynPtrArray<StoredPart> m_refused{false};
    int32_t m_unplaced = 0;
};

#endif
