// ZoneGrid: bringing the zone outline into grid space and the grid lines
// clipped to it, with the cell lists and snap candidates of the views.
#include <cmath>

#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneShape.h"

namespace {

constexpr int32_t kGridLineBoundsFlags = 2220;

// The box is thrown away; the result is the part's own centre, read after the bounds query.
Point2D OutlineCentre(Part& part)
{
    Box2D box;
    part.GetBounds(box, kGridLineBoundsFlags);
    return part.centre;
}

// Adds the value unless the list holds one within the tolerance; the list
// stays ascending.
void AddCrossing(DynArray<double>& list, double value, double tolerance)
{
    // The insert position starts at the end, and the first larger entry moves it forward once.
    // With 0 and 600 in the list, 300 goes in at index 1. The loop still runs to its end, since a
    // later entry may be the near-duplicate that rejects the value.
    int32_t at = list.Count();
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (std::fabs(list.At(i) - value) < tolerance)
            return;
        if (at == list.Count() && value < list.At(i))
            at = i;
    }
    list.InsertAt(value, at);
}

// The crossings of a full grid line with the outline's lines, along it.
DynArray<double> Crossings(Part& outline, LineDef& line, bool horizontal, double tolerance)
{
    // Every island is searched, so holes add crossings as well as the outer border. Two edges that
    // meet on the grid line both report the shared corner, and AddCrossing keeps it once.
    DynArray<double> list;
    for (int32_t i = 0; i < outline.Count(); ++i) {
        Island* island = outline.IslandAt(i);
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                Def* element = section->ElementAt(e);
                if (!element || element->kind != Def::KindLine)
                    continue;
                Point2D at;
                if (line.Intersect(*element, &at, nullptr, true) > 0)
                    AddCrossing(list, horizontal ? at.X() : at.Y(), tolerance);
            }
        }
    }
    return list;
}

}  // namespace

// Changes the outline in place: turned so that the grid runs along the axes, moved so that its box
// starts at the origin, then shifted so that the alignment point falls on the grid. With
// recordOffsets the two moves are kept in boxOffset and alignShift; undoing them means subtracting
// the shift, adding the corner and turning back by the angle.
void ZoneGrid::AlignOutline(Part& outline, double tolerance, bool recordOffsets)
{
    if (!gridInfo)
        return;
    Point2D unset(ZoneGridInfo::kUnsetAlign, ZoneGridInfo::kUnsetAlign);
    unset.SetTolerance(Def::LengthTolerance());
    // The centre is stored in the settings, so later calls find a set point and keep the grid
    // where it is even if the outline changes. It must be taken before the rotation, because the
    // point is kept in unrotated coordinates.
    if (unset.Equals(gridInfo->alignPoint))
        gridInfo->alignPoint = OutlineCentre(outline);
    const double angle = gridInfo->angle;
    outline.Rotate(Point2D(0, 0), -angle, true);
    Box2D box;
    outline.GetBounds(box, kGridLineBoundsFlags);
    // Measured after the rotation, so the alignment point below has to be rotated before the same
    // corner is taken off it.
    const Point2D corner = box.Min();
    outline.Move(Point2D(-corner.X(), -corner.Y()));
    if (recordOffsets)
        boxOffset = corner;

    const double sx = gridInfo->moduleSize.X(), sy = gridInfo->moduleSize.Y();
    Point2D point = gridInfo->alignPoint;
    point.Rotate(-angle);
    // Half a module is added so that a grid line passes half a module beside the user's point,
    // which leaves the point itself mid-module.
    if (gridInfo->alignX == 1)
        point.X() += sx / 2;
    if (gridInfo->alignY == 1)
        point.Y() += sy / 2;
    point -= corner;
    Point2D shift;
    if (sx > 0 && sy > 0) {
        // The shift carries the point up to the next multiple of the module. With a module of 600,
        // a point at 1450 has remainder 250 and shifts by 350 to 1800. At -100 the remainder
        // becomes 500 and the shift 100, which lands on 0. The shift is at least zero and less
        // than a module, so it does not push the outline below the origin.
        double rx = std::fmod(point.X(), sx), ry = std::fmod(point.Y(), sy);
        if (rx < 0)
            rx += sx;
        if (ry < 0)
            ry += sy;
        shift = Point2D(rx > 0 ? sx - rx : 0, ry > 0 ? sy - ry : 0);
    }
    if (recordOffsets)
        alignShift = shift;
    outline.Move(shift);
    SnapOutlineToGrid(outline, tolerance);
    outline.Invalidate(true, true, true);
    outline.GetBounds(box, kGridLineBoundsFlags);
}

void ZoneGrid::SetOutline(Part* outline)
{
    if (!outline || outline->Count() == 0)
        return;
    // The caller's outline stays unchanged, since only the clone is aligned. The false argument
    // leaves the offsets recorded by BuildGridLines as they were.
    delete outlineInGridSpace;
    outlineInGridSpace = outline->Clone(0);
    AlignOutline(*outlineInGridSpace, Def::LengthTolerance(), false);
}

// Aligns the caller's outline in place, lays full lines over its box and, unless this is a
// preview, clips them to the inside. BuildRuns relies on the order made here: all horizontal lines
// first, with the pieces of one line next to each other.
void ZoneGrid::BuildGridLines(Part* outline, bool preview)
{
    verticalLineCount = 0;
    horizontalLineCount = 0;
    referencePoint = Point2D(0, 0);
    if (!outline || outline->Count() == 0 || !gridInfo)
        return;
    const double sx = gridInfo->moduleSize.X(), sy = gridInfo->moduleSize.Y();
    if (!(sx > 0) || !(sy > 0))
        return;
    const double tolerance = Def::LengthTolerance();
    // Taken before AlignOutline moves the outline, so the reference point is in the outline's
    // original coordinates.
    referencePoint = OutlineCentre(*outline);
    AlignOutline(*outline, tolerance, true);
    delete outlineInGridSpace;
    outlineInGridSpace = outline->Clone(0);

    Box2D box;
    outline->GetBounds(box, kGridLineBoundsFlags);
    // Counts the multiples of the module from 0 up to the box's far side. A width of 2500 with
    // module 600 gives 5 columns, at 0, 600, 1200, 1800 and 2400. The negated tests below also
    // turn away a NaN, and they come before the conversion to int32_t, which could not hold a huge
    // value.
    const double v = std::trunc(box.Max().X() / sx + 1), h = std::trunc(box.Max().Y() / sy + 1);
    // A module far smaller than the outline would make a grid no one wants.
    if (!(v < 100000) || !(h < 100000))
        return;
    const int32_t columns = int32_t(v), rows = int32_t(h);

    gridLines.Clear();
    delete gridLinesPart;
    gridLinesPart = nullptr;

    DynPtrArray<Def> full(true);
    for (int32_t i = 0; i < rows; ++i)
        full.InsertAt(new LineDef(box.Min().X(), i * sy, box.Max().X(), i * sy, 0), -1);
    for (int32_t i = 0; i < columns; ++i)
        full.InsertAt(new LineDef(i * sx, box.Min().Y(), i * sx, box.Max().Y(), 0), -1);

    if (preview) {
        for (int32_t i = 0; i < full.Count(); ++i)
            full.At(i)->userData = i < rows ? 0 : 1;
        // The unclipped lines are handed on to gridLines, so this list must give up ownership
        // before it is cleared. A preview leaves both line counts at zero.
        full.SetOwns(false);
        gridLinesPart = PartFromElements(full);
        gridLines.AppendAll(full);
        full.Clear();
        return;
    }

    firstMarkerPoints.RemoveAll();
    secondMarkerPoints.RemoveAll();
    for (int32_t i = 0; i < full.Count(); ++i) {
        LineDef& line = *static_cast<LineDef*>(full.At(i));
        const bool horizontal = i < rows;
        DynArray<double> crossings = Crossings(*outline, line, horizontal, tolerance);
        const double across = horizontal ? line.StartPoint().Y() : line.StartPoint().X();
        // A crossing counts only where the line passes between inside and outside, tested one unit
        // to either side. With 0, 600 and 1200, where 600 merely touches a corner inside the area,
        // 600 goes and the piece runs on to 1200. The index stays put after a removal because the
        // next crossing has moved into its place.
        for (int32_t k = 0; k < crossings.Count();) {
            const double along = crossings.At(k);
            const Point2D p = horizontal ? Point2D(along, across) : Point2D(across, along);
            const Point2D step = horizontal ? Point2D(1, 0) : Point2D(0, 1);
            const bool before = outline->ContainsPoint(p - step, false);
            const bool after = outline->ContainsPoint(p + step, false);
            if (before == after && k != crossings.Count() - 1)
                crossings.RemoveAt(k);
            else
                ++k;
        }
        // The loop above keeps the last crossing without regard to the test, so a touch at the far
        // end can leave an odd one. From 0, 1200 and 1500 the 1500 is dropped here.
        if (crossings.Count() % 2 != 0)
            crossings.RemoveAt(crossings.Count() - 1);
        // Crossings pair up as entry and exit: 0, 600, 1200 and 1800 give pieces 0 to 600 and 1200
        // to 1800, with the hole between them left open.
        for (int32_t l = 0; l + 1 < crossings.Count(); l += 2) {
            const double a = crossings.At(l), b = crossings.At(l + 1);
            LineDef* piece = horizontal ? new LineDef(a, across, b, across, 0)
                                        : new LineDef(across, a, across, b, 0);
            // BuildRuns reads the piece's direction from this value.
            piece->userData = horizontal ? 0 : 1;
            gridLines.InsertAt(piece, -1);
        }
    }
    // These count the full lines before clipping, not the pieces in gridLines.
    verticalLineCount = columns;
    horizontalLineCount = rows;
    gridLinesPart = PartFromElements(gridLines);
    SnapOutlineToGrid(*gridLinesPart, tolerance);
}

// The margin widens each box on all four sides, and a negative one shrinks it: -10 turns a 600
// wide cell into 580. Cells come row by row, the same order as in CellCentres and CellsOfKind, so
// for one kind and an unchanged grid equal indices mean the same cell.
DynArray<Box2D> ZoneGrid::CellBoxes(int32_t kind, double margin) const
{
    DynArray<Box2D> list;
    for (int32_t r = 0; r < rowCount; ++r)
        for (int32_t c = 0; c < columnCount; ++c)
            if (CellKind(c, r) == kind) {
                const Box2D box = CellBox(c, r);
                list.InsertAt(Box2D(box.Min().X() - margin, box.Min().Y() - margin,
                                    box.Max().X() + margin, box.Max().Y() + margin),
                              -1);
            }
    return list;
}

DynArray<Point2D> ZoneGrid::CellCentres(int32_t kind) const
{
    DynArray<Point2D> list;
    for (int32_t r = 0; r < rowCount; ++r)
        for (int32_t c = 0; c < columnCount; ++c)
            if (CellKind(c, r) == kind)
                list.InsertAt(CellCentre(c, r), -1);
    return list;
}

DynArray<GridCellIndex> ZoneGrid::CellsOfKind(int32_t kind) const
{
    DynArray<GridCellIndex> list;
    for (int32_t r = 0; r < rowCount; ++r)
        for (int32_t c = 0; c < columnCount; ++c)
            if (CellKind(c, r) == kind) {
                GridCellIndex cell;
                cell.column = c;
                cell.row = r;
                list.InsertAt(cell, -1);
            }
    return list;
}

// Appends hits to the list without clearing it and returns how many it added. Bit 16 of kinds asks
// for cell centres and bit 1 for cell corners. With referenceOnly, bit 16 yields the reference
// point alone and the corners are not tried.
int32_t ZoneGrid::SnapCandidates(const Point2D& point, int32_t kinds, DynArray<GridSnapHit>& out,
                                 bool referenceOnly) const
{
    Point2D d(1, 0);
    d.Rotate(gridInfo ? gridInfo->angle : 0);
    int32_t count = 0;
    if (kinds & 16) {
        GridSnapHit hit;
        hit.kind = 16;
        hit.direction = d;
        if (referenceOnly) {
            hit.point = referencePoint;
            out.InsertAt(hit, -1);
            return 1;
        }
        Point2D p = point;
        int32_t flags = -1;
        hit.point = SnapToCellCentre(p, &flags);
        // Flags still at -1 or set to 0 mean that nothing was snapped to, so no hit is added.
        if (flags != -1 && flags != 0) {
            out.InsertAt(hit, -1);
            ++count;
        }
    } else if (referenceOnly) {
        return 0;
    }
    if (kinds & 1) {
        Point2D p = point;
        int32_t flags = -1;
        GridSnapHit hit;
        hit.kind = 1;
        hit.direction = d;
        hit.point = SnapToCellCorner(p, &flags);
        if (flags != -1 && flags != 0) {
            out.InsertAt(hit, -1);
            ++count;
        }
    }
    return count;
}
