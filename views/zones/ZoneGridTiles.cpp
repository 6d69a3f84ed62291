// ZoneGrid: sorting the marked cells into full, cut and dropped tiles, and
// the trim pieces of the outline that run through each cut tile.
#include <cmath>

#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/CutTile.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/ZoneShape.h"

namespace {

constexpr double kTileFar = 2147483647.0;
// Used twice: crossings closer than this in both x and y count as one, and cut line ends are
// lengthened by it.
constexpr double kPieceOverlap = 1.0;

// Moves all four sides inwards, so an outline running exactly along a cell's side does not count
// as crossing the cell.
Box2D Shrunk(const Box2D& box, double by)
{
    return Box2D(box.Min().X() + by, box.Min().Y() + by, box.Max().X() - by, box.Max().Y() - by);
}

// The list gets the island's own elements, not copies, so they live only as long as the island.
void CollectElements(Island& island, DynPtrArray<Def>& out)
{
    for (int32_t s = 0; s < island.Count(); ++s)
        if (Section* section = island.SectionAt(s))
            for (int32_t e = 0; e < section->Count(); ++e)
                if (Def* element = section->ElementAt(e))
                    out.InsertAt(element, -1);
}

// A piece of the element cut to the given ends.
Def* CutCopy(Def& element, const Point2D* start, const Point2D* end)
{
    Def* copy = element.Clone();
    if (!copy)
        return nullptr;
    // A null end keeps the element's own end, so two nulls give a plain copy of the whole element.
    if (start)
        copy->SetStartPoint(*start);
    if (end)
        copy->SetEndPoint(*end);
    copy->UpdateBounds();
    return copy;
}

}  // namespace

void ZoneGrid::MarkCells(const Point2D& farCorner)
{
    // The cells must exist before any line is marked; without the array there is nothing to mark.
    AllocateCells(verticalLineCount, horizontalLineCount);
    if (!cellFlags)
        return;
    for (int32_t i = 0; i < gridLines.Count(); ++i) {
        Def* line = gridLines.At(i);
        if (line && line->kind == Def::KindLine)
            MarkGridLine(*static_cast<LineDef*>(line), farCorner);
    }
}

void ZoneGrid::ClassifyCells(Part& outline)
{
    // The trim pieces are made anew on each run. Cut tiles hold the same pointers as this list, so
    // their piece lists are only good until the next run.
    trimPieces.DeleteAll(true);
    const double tolerance = Def::LengthTolerance();
    for (int32_t r = 0; r < rowCount; ++r) {
        for (int32_t c = 0; c < columnCount; ++c) {
            GridCell* cell = CellRecord(c, r);
            if (!cell || cell->edgeFlags == 0)
                continue;
            const Box2D box = CellBox(c, r);
            const bool centreInside = outline.ContainsPoint(box.Centre(), false);
            // A full tile needs its centre inside the outline and all four low edge bits set (1 +
            // 2 + 4 + 8 = 15). A closed cell whose centre lies outside, as in a hole, goes on to
            // the crossing test.
            if (centreInside && (cell->edgeFlags & 15u) == 15u) {
                ++fullTileCount;
                continue;
            }
            const Box2D shrunk = Shrunk(box, tolerance);
            Part* rectangle = RectanglePart(shrunk);
            Island* contour = FirstContour(rectangle);
            DynArray<int32_t> crossing;
            // Gathers the indices of the outline's contours that meet the cell, so that only those
            // are walked for trim pieces.
            for (int32_t k = 0; contour && k < outline.Count(); ++k) {
                Island* island = outline.IslandAt(k);
                if (island &&
                    contour->IntersectsIsland(*island, 0, nullptr, nullptr, nullptr, nullptr, 1))
                    crossing.InsertAt(k, -1);
            }
            // No contour meets the cell, so no tile is cut there; clearing the flags makes the
            // check at the top of the loop skip the cell from now on.
            if (crossing.Count() == 0) {
                cell->edgeFlags = 0;
                ++droppedCellCount;
            } else {
                ++cutTileCount;
                // Does not own its pieces: they outlive this block in both trimPieces and the
                // tile.
                DynPtrArray<Def> pieces(false);
                CutTilePieces(outline, *contour, shrunk, crossing, pieces);
                if (pieces.Count() > 0) {
                    CutTile* tile = CutTileAt(c, r, true);
                    tile->pieces.Clear();
                    tile->pieces.AppendAll(pieces);
                    tile->centreInside = centreInside ? 1 : 0;
                    trimPieces.AppendAll(pieces);
                }
            }
            delete rectangle;
        }
    }
}

int32_t ZoneGrid::CutTilePieces(Part& outline, Island& cellContour, const Box2D& cellBox,
                                DynArray<int32_t>& islands, DynPtrArray<Def>& out)
{
    // The two cut lists start empty while out may already hold pieces, so the piece at index i has
    // its cut marks at i - firstNew. With 3 pieces on entry, piece 4 uses mark 1.
    const int32_t firstNew = out.Count();
    DynArray<int32_t> cutStart, cutEnd;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* source = outline.IslandAt(islands.At(i));
        if (!source)
            continue;
        Island* clone = Island::Clone(*source);
        DynPtrArray<Def> elements(false);
        CollectElements(*clone, elements);
        // Start the walk outside the cell.
        const int32_t n = elements.Count();
        // The walk below starts with inside false, which only holds if the first element starts
        // outside the cell. Leading elements move to the end of the list until one does; the count
        // limit ends the loop when all of them start inside.
        for (int32_t turn = 0; turn < n; ++turn) {
            if (!cellBox.ContainsPoint(elements.At(0)->StartPoint(), 0))
                break;
            Def* first = elements.RemoveAt(0, false);
            elements.InsertAt(first, -1);
        }
        bool inside = false;
        for (int32_t e = 0; e < elements.Count(); ++e) {
            Def& element = *elements.At(e);
            CrossingList crossings(true);
            cellContour.IntersectsElement(element, 0, &crossings, nullptr, nullptr, 1);
            // An element that meets no side lies wholly on one side of the cell's border: it is
            // copied whole when the walk is inside and skipped otherwise.
            if (crossings.Count() == 0) {
                if (inside) {
                    if (Def* copy = CutCopy(element, nullptr, nullptr)) {
                        out.InsertAt(copy, -1);
                        cutStart.InsertAt(0, -1);
                        cutEnd.InsertAt(0, -1);
                    }
                }
                continue;
            }
            DynArray<Point2D> points;
            for (int32_t k = 0; k < crossings.Count(); ++k) {
                const Point2D p = crossings.At(k)->point;
                bool known = false;
                // A line through a corner can meet two sides at one spot. Points at (100, 50) and
                // (100.4, 50) are kept as one, so that they are not taken for an entry and an
                // exit.
                for (int32_t j = 0; j < points.Count() && !known; ++j)
                    known = std::fabs(points.At(j).X() - p.X()) < kPieceOverlap &&
                            std::fabs(points.At(j).Y() - p.Y()) < kPieceOverlap;
                if (!known)
                    points.InsertAt(p, -1);
            }
            // Coming from inside, the exit is the crossing nearest the element's end; coming from
            // outside, the entry is the one nearest its start.
            const Point2D reference = inside ? element.EndPoint() : element.StartPoint();
            int32_t best = -1, second = -1;
            double bestDistance = kTileFar;
            // With two points, best becomes the nearer and second the other, whatever their order:
            // distances 5 then 2 first give best 0, then best 1 and second 0.
            for (int32_t k = 0; k < points.Count(); ++k) {
                const double d = points.At(k).DistanceTo(reference);
                if (d < bestDistance) {
                    second = best;
                    best = k;
                    bestDistance = d;
                } else {
                    second = k;
                }
            }
            Def* copy = nullptr;
            int32_t startCut = 0, endCut = 0;
            if (inside) {
                const Point2D at = points.At(best);
                copy = CutCopy(element, nullptr, &at);
                endCut = 1;
                inside = false;
            } else {
                const Point2D at = points.At(best);
                copy = CutCopy(element, &at, nullptr);
                startCut = 1;
                inside = true;
                // The element enters and leaves again, so the piece is cut at both ends and the
                // walk is outside once more.
                if (second >= 0 && copy) {
                    const Point2D to = points.At(second);
                    copy->SetEndPoint(to);
                    copy->UpdateBounds();
                    endCut = 1;
                    inside = false;
                }
            }
            if (copy) {
                out.InsertAt(copy, -1);
                cutStart.InsertAt(startCut, -1);
                cutEnd.InsertAt(endCut, -1);
            }
        }
        // The list only borrows the clone's elements, so it is emptied before the clone goes.
        elements.Clear();
        delete clone;
    }
    // Only straight pieces are lengthened, and only at the ends cut by the cell; ends that are the
    // outline's own corners stay exact.
    for (int32_t i = firstNew; i < out.Count(); ++i) {
        Def* piece = out.At(i);
        if (!piece || piece->kind != Def::KindLine)
            continue;
        LineDef* line = static_cast<LineDef*>(piece);
        if (cutStart.At(i - firstNew))
            line->Extend(kPieceOverlap, false);
        if (cutEnd.At(i - firstNew))
            line->Extend(kPieceOverlap, true);
        line->UpdateBounds();
    }
    return out.Count();
}

// Tries a width by length component centred on a cut cell. Gives 0 when the cell has no cut tile
// or the trim pieces run through the component, 1 when it is clear and the cell's centre is inside
// the outline, 2 when it is clear but the centre is outside.
int32_t ZoneGrid::ComponentFitsInCutTile(int32_t column, int32_t row, double width, double length)
{
    CutTile* tile = CutTileAt(column, row, false);
    if (!tile)
        return 0;
    const double t = Def::LengthTolerance();
    const Point2D centre = CellBox(column, row).Centre();
    // Each side is drawn in by the tolerance, so a component that just touches a trim still fits.
    // A width of 600 around x = 300 gives 0 + t to 600 - t.
    const Box2D box(centre.X() - width / 2 + t, centre.Y() - length / 2 + t,
                    centre.X() + width / 2 - t, centre.Y() + length / 2 - t);
    Part* rectangle = RectanglePart(box);
    DynPtrArray<Def> copies(false);
    // The part is built from clones, since it is deleted below while the tile's pieces must
    // remain.
    for (int32_t i = 0; i < tile->pieces.Count(); ++i)
        if (Def* piece = tile->pieces.At(i))
            copies.InsertAt(piece->Clone(), -1);
    Part* pieces = PartFromElements(copies);
    Island* a = FirstContour(rectangle);
    Island* b = FirstContour(pieces);
    int32_t result = tile->centreInside ? 1 : 2;
    if (a && b && a->IntersectsIsland(*b, 0, nullptr, nullptr, nullptr, nullptr, 1))
        result = 0;
    delete rectangle;
    delete pieces;
    return result;
}
