/*
 * Lays the bounding boxes of parts out in horizontal rows on stock sheets. Nest measures each part
 * at 0 and, where turning is allowed, 90 degrees, makes a Piece with a preferred orientation from
 * it, sorts the pieces and hands them copy by copy to PlaceCopy. PlaceCopy asks Place for room on
 * the sheets already open before it opens another, and Place moves the row cursors on as it gives
 * out room. Measure reads m_machine, so Nest has to set that first; m_refused and m_unplaced
 * describe the latest run alone.
 */
#include "manufacture/nesting/ShelfNester.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"

namespace {

// Slack for rounding in the length comparisons, so that a box exactly as large as the free room
// still fits.
constexpr double kFit = 1e-6;

// The stock sheet as a not-cut rectangle from (0, 0).
Part* SheetPlate(const Size2D& size)
{
    Part* plate = new (std::nothrow) Part();
    Island* outline = new (std::nothrow) Island(Island::Outer);
    Section* edges = new (std::nothrow) Section(u"NT0", 0);
    // The three objects are checked together before any is linked to another, so each can be
    // deleted on its own here; deleting a null pointer does nothing.
    if (!plate || !outline || !edges) {
        delete plate;
        delete outline;
        delete edges;
        return nullptr;
    }
    const double w = size.Width(), h = size.Height();
    // Five points give four edges: the first corner is repeated at the end to close the outline. A
    // 3000 by 1500 sheet runs (0, 0), (0, 1500), (3000, 1500), (3000, 0) and back to (0, 0).
    const double xy[5][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    for (int32_t i = 0; i < 4; ++i)
        edges->InsertElement(
            new (std::nothrow) LineDef(xy[i][0], xy[i][1], xy[i + 1][0], xy[i + 1][1], 0));
    outline->InsertSection(edges);
    plate->InsertIsland(outline);
    return plate;
}

// Copies of the part not on a sheet yet; an unlimited part nests its quantity.
int32_t CopiesToNest(const StoredPart& part)
{
    // With a quantity of 10 and 4 already nested, 6 copies are left; when more are nested than the
    // quantity asks for, the result is 0, not negative.
    if (part.unlimited)
        return std::max(0, part.quantity - part.nestedCount);
    return std::max(0, part.remaining);
}

} // namespace

// One part with its measured orientations, shared by all its copies in a run.
struct ShelfNester::Piece {
    StoredPart* part = nullptr;
    Footprint first;    // the orientation tried first
    Footprint second;   // turned by 90 degrees, when hasSecond
    bool hasSecond = false;
    int32_t copies = 0;
    int32_t order = 0;  // in the parts list
};

// Tallest first, then widest, then in list order.
int ShelfNester::TallerFirst(const Piece* a, const Piece* b)
{
    // The heights compared are those of the orientation tried first. A row opened by a piece in
    // that orientation is therefore high enough for the first orientation of every piece sorted
    // after it.
    if (a->first.height != b->first.height)
        return a->first.height > b->first.height;
    if (a->first.width != b->first.width)
        return a->first.width > b->first.width;
    // The list position settles exact ties, so equal boxes keep the caller's order.
    return a->order <= b->order;
}

// A row: y is its lower edge, height is fixed by the piece that opened it, and nextX is where the
// left side of the next box goes, part spacing already added.
struct ShelfNester::Shelf {
    double y;
    double height;
    double nextX;
};

// A sheet being filled during a run. nextY is the lower edge of the next new row, with the spacing
// above the last row already added.
struct ShelfNester::OpenSheet {
    SheetArchive* sheet = nullptr;  // handed on or deleted by the run
    Size2D size;
    DynArray<Shelf> shelves;
    double nextY = 0;
};

ShelfNester::ShelfNester(const NestingOptions& options)
    : m_spacing(std::max(0.0, options.PartSpacing)), m_edge(std::max(0.0, options.EdgeClearance)),
      m_turns(TurnsAllowed(options))
{
}

ShelfNester::~ShelfNester() {}

bool ShelfNester::TurnsAllowed(const NestingOptions& options)
{
    // Parts turn by whole steps of the automatic rotation step; a quarter
    // turn is possible when the step divides 90 degrees.
    const double step = options.AutoOptions.NfpRotationStep;
    // Written as a negated comparison so that a NaN step is turned down along with zero and
    // negative ones.
    if (!(step > 0) || step > 90)
        return false;
    // A step of 30 gives 3 and allows the turn; a step of 60 gives 1.5 and does not. The tolerance
    // absorbs division rounding.
    const double steps = 90.0 / step;
    return std::fabs(steps - std::round(steps)) < 1e-9;
}

// Takes the angle from way and fills in the rest. The part is placed at (0, 0), so the lower left
// corner of its box is the offset that Place later subtracts.
bool ShelfNester::Measure(StoredPart* part, Footprint& way) const
{
    // The box of everything the machine cuts of the part: its allowances
    // and leads as well as its outline.
    PartPosition probe(part, Point2D(0, 0), way.angle);
    Part* built = probe.BuildPlacedPart(5, m_machine, nullptr, nullptr);
    if (!built)
        return false;
    Box2D box;
    built->GetBounds(box, 0);
    Box2D profile = probe.GetExtent(false);
    delete built;
    // The profile extent is merged into the box only when it is valid; otherwise the bounds of the
    // built part stand alone.
    if (probe.ExtentValid && profile.IsValid()) {
        box.Include(profile.Min());
        box.Include(profile.Max());
    }
    way.width = box.Width();
    way.height = box.Height();
    way.offsetX = box.MinX();
    way.offsetY = box.MinY();
    return box.IsValid() && (way.width > 0 || way.height > 0);
}

// The edge clearance is lost on both sides: a sheet 1000 wide with a clearance of 10 takes boxes
// up to 980.
bool ShelfNester::FitsOn(const Size2D& size, const Footprint& way) const
{
    return way.width <= size.Width() - 2 * m_edge + kFit &&
           way.height <= size.Height() - 2 * m_edge + kFit;
}

// Reserves the room as well as finding it: a successful call moves the cursors of the row or
// sheet, so call it once for each copy. The returned pointer points into piece.
const ShelfNester::Footprint* ShelfNester::Place(OpenSheet& open, const Piece& piece, double& x,
                                                 double& y)
{
    const double right = open.size.Width() - m_edge;
    const double top = open.size.Height() - m_edge;
    const Footprint* ways[2] = {&piece.first, piece.hasSecond ? &piece.second : nullptr};
    // A row with room first, in either orientation; then a new row.
    for (int32_t i = 0; i < open.shelves.Count(); ++i) {
        // Both orientations are tried in one row before the next row is looked at, so the earliest
        // row with room wins over the preferred orientation.
        Shelf& shelf = open.shelves.At(i);
        for (const Footprint* way : ways)
            if (way && way->height <= shelf.height + kFit &&
                shelf.nextX + way->width <= right + kFit) {
                // Subtracting the offset puts the box, not the part's origin, at the cursor: with
                // nextX 10 and offsetX -3 the part is placed at x = 13. A box 200 wide with
                // spacing 5 then moves nextX to 215.
                x = shelf.nextX - way->offsetX;
                y = shelf.y - way->offsetY;
                shelf.nextX += way->width + m_spacing;
                return way;
            }
    }
    for (const Footprint* way : ways) {
        // The spacing is not counted in this test, since the last row needs only the edge
        // clearance above it.
        if (!way || open.nextY + way->height > top + kFit || m_edge + way->width > right + kFit)
            continue;
        Shelf shelf = {open.nextY, way->height, m_edge + way->width + m_spacing};
        x = m_edge - way->offsetX;
        y = open.nextY - way->offsetY;
        // nextY moves only after the row is stored, so a failed insert leaves the sheet's free
        // height as it was.
        if (open.shelves.InsertAt(shelf, -1) < 0)
            return nullptr;
        open.nextY += way->height + m_spacing;
        return way;
    }
    return nullptr;
}

int32_t ShelfNester::Nest(const DynPtrArray<StoredPart>& parts, const DynArray<Size2D>& sizes,
                          int32_t material, int32_t gauge, MachineInfo* machine,
                          DynPtrArray<SheetArchive>& sheets)
{
    m_refused.Clear();
    m_unplaced = 0;
    m_machine = machine;
    if (!m_machine && VokDatabase::Get())
        m_machine = VokDatabase::Get()->GetMachine(0, false);
    DynArray<Size2D>& sizeList = const_cast<DynArray<Size2D>&>(sizes);

    // A piece for each part with copies still to be nested; a part fitting
    // on no size is refused whole.
    DynPtrArray<Piece> pieces(true);
    for (int32_t i = 0; i < parts.Count(); ++i) {
        StoredPart* part = parts.Items()[i];
        const int32_t copies = part ? CopiesToNest(*part) : 0;
        if (copies == 0)
            continue;
        Piece piece;
        piece.part = part;
        piece.copies = copies;
        piece.order = i;
        // The nest part already lies at the part's own angle.
        Footprint plain, turned;
        plain.angle = 0;
        turned.angle = 90;
        // A part without a usable box counts as unplaced but is not listed as refused, which is
        // kept for parts too large for the sheets.
        if (!Measure(part, plain)) {
            m_unplaced += copies;
            continue;
        }
        const bool mayTurn = m_turns && part->HasFreeRotation() && Measure(part, turned);
        bool plainFits = false, turnedFits = false;
        // The two orientations may fit on different sizes, so PlaceCopy tests each size again
        // before opening a sheet of it.
        for (int32_t s = 0; s < sizeList.Count(); ++s) {
            plainFits = plainFits || FitsOn(sizeList.At(s), plain);
            turnedFits = turnedFits || (mayTurn && FitsOn(sizeList.At(s), turned));
        }
        if (!plainFits && !turnedFits) {
            m_refused.AddUnique(part);
            m_unplaced += copies;
            continue;
        }
        // Long side along the rows when both fit: the rows stay low.
        if (plainFits && turnedFits && turned.width > plain.width) {
            piece.first = turned;
            piece.second = plain;
            piece.hasSecond = true;
        } else if (plainFits) {
            piece.first = plain;
            piece.second = turned;
            piece.hasSecond = turnedFits;
        } else {
            piece.first = turned;
        }
        Piece* kept = new (std::nothrow) Piece(piece);
        if (!kept) {
            m_unplaced += copies;
            continue;
        }
        pieces.InsertAt(kept, -1);
    }
    pieces.SetCondition(&TallerFirst);
    if (pieces.Count() > 1)
        pieces.SortAll();

    DynPtrArray<OpenSheet> open(true);
    int32_t placed = 0;
    // A copy that fails does not end the run; the remaining copies and smaller pieces are still
    // tried.
    for (int32_t k = 0; k < pieces.Count(); ++k)
        for (int32_t copy = 0; copy < pieces.Items()[k]->copies; ++copy) {
            if (PlaceCopy(*pieces.Items()[k], sizeList, material, gauge, open))
                ++placed;
            else
                ++m_unplaced;
        }
    for (int32_t i = 0; i < open.Count(); ++i) {
        SheetArchive* sheet = open.Items()[i]->sheet;
        open.Items()[i]->sheet = nullptr;
        // A sheet stays empty when it was opened but no position could be added to it; it is
        // dropped instead of being handed to the caller.
        if (sheet->nestGroup.Positions.Count() == 0) {
            delete sheet;
            continue;
        }
        // The sheet brought in line with the machine builds its cut order.
        if (m_machine) {
            MachiningOptions options;
            options.Reprocess = 1;
            sheet->PrepareForMachine(m_machine, &options);
        }
        sheets.InsertAt(sheet, -1);
    }
    return placed;
}

bool ShelfNester::PlaceCopy(const Piece& piece, DynArray<Size2D>& sizeList, int32_t material,
                            int32_t gauge, DynPtrArray<OpenSheet>& open)
{
    double x = 0, y = 0;
    OpenSheet* target = nullptr;
    const Footprint* used = nullptr;
    for (int32_t i = 0; i < open.Count() && !target; ++i)
        if ((used = Place(*open.Items()[i], piece, x, y)) != nullptr)
            target = open.Items()[i];
    // Else a new sheet of the first size the piece fits on.
    for (int32_t s = 0; !target && s < sizeList.Count(); ++s) {
        const Size2D size = sizeList.At(s);
        // Testing the size first avoids building a plate and sheet that could not take the piece.
        if (!FitsOn(size, piece.first) && !(piece.hasSecond && FitsOn(size, piece.second)))
            continue;
        Part* plate = SheetPlate(size);
        SheetArchive* sheet =
            plate ? new (std::nothrow) SheetArchive(material, gauge, plate, nullptr, nullptr)
                  : nullptr;
        if (!sheet) {
            // The plate is deleted separately only while no sheet has been made from it; after
            // that, only the sheet is deleted.
            delete plate;
            break;
        }
        OpenSheet* fresh = new (std::nothrow) OpenSheet();
        if (!fresh) {
            delete sheet;
            break;
        }
        fresh->sheet = sheet;
        fresh->size = Size2D(size.Width(), size.Height());
        fresh->nextY = m_edge;
        open.InsertAt(fresh, -1);
        if ((used = Place(*fresh, piece, x, y)) != nullptr)
            target = fresh;
    }
    // Finding room is not enough: AddPosition can still turn the copy down, and Nest then counts
    // it as unplaced.
    return target && target->sheet->nestGroup.AddPosition(piece.part, Point2D(x, y),
                                                           used->angle, 1, 1, 0, 1);
}
