// ZoneGrid: single cells and points of the grid: edge flags and kinds, the
// cell of a point, cell boxes and corners, and the zone, grid and module
// spaces.
#include <cmath>

#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/CutTile.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"

namespace {

// Largest 32-bit signed value: the limit for casting an index to int, and the start value of the
// nearest-corner searches.
constexpr double kCellFar = 2147483647.0;
constexpr int64_t kMaxCells = 4000000;

// Without an info the module counts as 1 x 1, so the callers can divide and multiply without a
// check of their own.
double ModuleX(const ZoneGridInfo* info) { return info ? info->moduleSize.X() : 1.0; }
double ModuleY(const ZoneGridInfo* info) { return info ? info->moduleSize.Y() : 1.0; }

// The column and row of a grid point; false for a module size of 0 or a
// coordinate beyond the int range.
bool CellIndexOf(const ZoneGridInfo* info, const Point2D& p, int32_t& column, int32_t& row)
{
    const double sx = ModuleX(info), sy = ModuleY(info);
    if (sx <= 0 || sy <= 0)
        return false;
    const double c = std::trunc(p.X() / sx), r = std::trunc(p.Y() / sy);
    // Written as negated comparisons so that a NaN is refused too; the casts below are undefined
    // for values an int can't hold.
    if (!(std::fabs(c) < kCellFar) || !(std::fabs(r) < kCellFar))
        return false;
    column = int32_t(c);
    row = int32_t(r);
    return true;
}

}  // namespace

void ZoneGrid::AllocateCells(int32_t columns, int32_t rows)
{
    // The old cells go first, so a refused request leaves an empty grid and not the previous one.
    FreeCells();
    if (columns <= 0 || rows <= 0)
        return;
    // More cells than a ceiling of any real size has: a broken module size.
    const int64_t n = int64_t(columns) * rows;
    // The product is taken in 64 bits so it can't wrap before this test. 2000 x 2000 cells still
    // pass, 2001 x 2000 don't, and CellCount stays well inside 32 bits.
    if (n > kMaxCells)
        return;
    cellFlags = new GridCell[n]();
    // The trailing parentheses zero the array. FreeCells deletes every slot and CutTileAt tests
    // for null, so no slot may start undefined.
    cutTiles = new CutTile*[n]();
    columnCount = columns;
    rowCount = rows;
    droppedCellCount = 0;
    fullTileCount = 0;
    cutTileCount = 0;
}

GridCell* ZoneGrid::CellRecord(int32_t column, int32_t row) const
{
    if (!cellFlags || column < 0 || row < 0 || column >= columnCount || row >= rowCount)
        return nullptr;
    // Row-major: with 10 columns, column 3 of row 2 is index 23. SetCutTile and CutTileAt use the
    // same formula and must change with it.
    return &cellFlags[column + row * columnCount];
}

int32_t ZoneGrid::CellFlags(int32_t column, int32_t row) const
{
    const GridCell* cell = CellRecord(column, row);
    // A cell whose flags were set to -1 also reads as -1 here, so CellOfPoint reports it like a
    // place outside the grid.
    return cell ? int32_t(cell->edgeFlags) : -1;
}

void ZoneGrid::SetCellFlags(int32_t column, int32_t row, int32_t value)
{
    if (GridCell* cell = CellRecord(column, row))
        cell->edgeFlags = uint32_t(value);
}

void ZoneGrid::SetCutTile(int32_t column, int32_t row, CutTile* tile)
{
    // The grid owns the tile from here on: FreeCells deletes it, so it must come from new and the
    // caller must not free it.
    if (cutTiles && CellRecord(column, row))
        cutTiles[column + row * columnCount] = tile;
}

void ZoneGrid::GetCellCounts(int32_t& columns, int32_t& rows) const
{
    columns = columnCount;
    rows = rowCount;
}

int32_t ZoneGrid::CellKind(int32_t column, int32_t row) const
{
    const GridCell* cell = CellRecord(column, row);
    if (!cell)
        return 1;
    if (cell->edgeFlags == 0)
        return 0;
    // Only the low four bits, the fully covered edges, decide. Flags 0x2F are a full tile, while
    // 0x8D lacks one full edge and is a cut one.
    return (cell->edgeFlags & 15u) == 15u ? 1 : 2;
}

CutTile* ZoneGrid::CutTileAt(int32_t column, int32_t row, bool create)
{
    if (!cutTiles || !CellRecord(column, row))
        return nullptr;
    // A reference into the array, so the tile made below is stored in its slot and later freed
    // with the cells.
    CutTile*& tile = cutTiles[column + row * columnCount];
    if (!tile && create)
        tile = new CutTile();
    return tile;
}

void ZoneGrid::MarkEdge(int32_t column, int32_t row, bool vertical, bool full, bool atFarLine)
{
    if (!cellFlags || column < 0 || row < 0)
        return;
    // A line on the far border has the index one past the last cell, which is let through only
    // with atFarLine, because just the cell before it gets marked.
    if (column > columnCount - (atFarLine ? 0 : 1) || row > rowCount - (atFarLine ? 0 : 1))
        return;
    // Full edges use bits 8 and 2, partly covered ones 128 and 32, which is the same bit four
    // places higher.
    const uint32_t bit = vertical ? (full ? 8u : 128u) : (full ? 2u : 32u);
    if (!atFarLine)
        if (GridCell* cell = CellRecord(column, row))
            cell->edgeFlags |= bit;
    // The line is also the upper edge of the cell before it, whose bit is half as large: 8 gives
    // 4, 2 gives 1, 128 gives 64 and 32 gives 16. A cell with all four edges fully covered thus
    // reaches 15.
    if (vertical) {
        if (column > 0)
            if (GridCell* cell = CellRecord(column - 1, row))
                cell->edgeFlags |= bit / 2;
    } else if (row > 0) {
        if (GridCell* cell = CellRecord(column, row - 1))
            cell->edgeFlags |= bit / 2;
    }
}

int32_t ZoneGrid::MarkGridLine(const LineDef& line, const Point2D& farCorner)
{
    const bool vertical = line.userData == 1;
    const Point2D s = line.StartPoint(), e = line.EndPoint();
    const double a = vertical ? s.Y() : s.X();
    const double b = vertical ? e.Y() : e.X();
    const double m = vertical ? ModuleY(gridInfo) : ModuleX(gridInfo);
    const double n = vertical ? ModuleX(gridInfo) : ModuleY(gridInfo);
    const double across = vertical ? s.X() : s.Y();
    if (m <= 0 || n <= 0)
        return 0;
    const int32_t k = int32_t(std::trunc(across / n));
    // A remainder means that the line ends within a cell and covers that edge only in part. The
    // test is exact, so line ends meant to lie on the grid must be exact multiples of the module.
    const bool startInside = std::fmod(a, m) != 0;
    const bool endInside = std::fmod(b, m) != 0;
    const int32_t first = int32_t(std::trunc(a / m));
    // An end on a module border doesn't enter the next cell. With module 600, a line from 300 to
    // 1800 covers cells 0 to 2 with cell 0 partial; one ending at 1500 also stops at cell 2, which
    // is then partial. The start has to be the lower end, since a line running down across several
    // cells gives an empty loop.
    const int32_t last = int32_t(std::trunc(b / m)) - (endInside ? 0 : 1);
    const bool atFarLine = across >= (vertical ? farCorner.X() : farCorner.Y());
    for (int32_t i = first; i <= last; ++i) {
        const bool full = !((i == first && startInside) || (i == last && endInside));
        if (vertical)
            MarkEdge(k, i, true, full, atFarLine);
        else
            MarkEdge(i, k, false, full, atFarLine);
    }
    return first;
}

bool ZoneGrid::CellOfPoint(Point2D& point, int32_t& column, int32_t& row, int32_t* flags) const
{
    ZonePointToGrid(point);
    column = row = 0;
    int32_t f = -1;
    // For a point beyond the grid the computed column and row are still handed back and only the
    // flags become -1. They stay 0 when no index can be computed.
    if (CellIndexOf(gridInfo, point, column, row))
        f = CellFlags(column, row);
    if (flags)
        *flags = f;
    return f != -1;
}

Box2D ZoneGrid::CellBox(int32_t column, int32_t row) const
{
    const double sx = ModuleX(gridInfo), sy = ModuleY(gridInfo);
    return Box2D(column * sx, row * sy, (column + 1) * sx, (row + 1) * sy);
}

Point2D ZoneGrid::CellCentre(int32_t column, int32_t row) const
{
    Point2D p((column + 0.5) * ModuleX(gridInfo), (row + 0.5) * ModuleY(gridInfo));
    return GridPointToZone(p);
}

// Outside the grid this still yields the centre of the module the point would fall in, so a caller
// that cares must look at the flags. The caller's point ends up in grid space.
Point2D ZoneGrid::SnapToCellCentre(Point2D& point, int32_t* flags) const
{
    int32_t column = 0, row = 0;
    CellOfPoint(point, column, row, flags);
    return CellCentre(column, row);
}

Point2D ZoneGrid::SnapToCellCorner(Point2D& point, int32_t* flags) const
{
    int32_t column = 0, row = 0, f = -1;
    CellOfPoint(point, column, row, &f);
    if (flags)
        *flags = f;
    // The origin is also a possible corner, so only flags of -1 tell a failed snap from a real
    // one.
    if (f == -1)
        return Point2D(0, 0);
    const Box2D box = CellBox(column, row);
    const Point2D corners[4] = {box.Min(), Point2D(box.Max().X(), box.Min().Y()),
                                Point2D(box.Min().X(), box.Max().Y()), box.Max()};
    int32_t best = 0;
    double bestDistance = kCellFar;
    for (int32_t i = 0; i < 4; ++i) {
        const double d = corners[i].DistanceTo(point);
        // Strictly less, so on a tie the earlier corner in the list wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    Point2D corner = corners[best];
    return GridPointToZone(corner);
}

Point2D ZoneGrid::GridPointToZone(Point2D& point) const
{
    // Undoes ZonePointToGrid step by step in reverse order; the two must be changed together. With
    // angle 0, offset (1000, 500) and shift (100, 0), zone point (1300, 700) is grid point (400,
    // 200) and comes back as (1300, 700).
    point -= alignShift;
    point += boxOffset;
    point.Rotate(gridInfo ? gridInfo->angle : 0);
    return point;
}

Point2D ZoneGrid::ZonePointToGrid(Point2D& point) const
{
    point.Rotate(gridInfo ? -gridInfo->angle : 0);
    point -= boxOffset;
    point += alignShift;
    return point;
}

void ZoneGrid::AppendZonePoint(Point2D& gridPoint, DynArray<Point2D>& list) const
{
    list.InsertAt(GridPointToZone(gridPoint), -1);
}

Point2D ZoneGrid::ModuleOrigin() const
{
    if (!gridInfo)
        return Point2D(0, 0);
    Point2D origin = gridInfo->alignPoint;
    ZonePointToGrid(origin);
    // Alignment 1 puts the align point in the middle of a module, so the origin lies half a module
    // lower: 1000 with module 600 gives 700.
    if (gridInfo->alignX == 1)
        origin.X() -= ModuleX(gridInfo) / 2;
    if (gridInfo->alignY == 1)
        origin.Y() -= ModuleY(gridInfo) / 2;
    return origin;
}

Point2D ZoneGrid::GridToModule(const Point2D& gridPoint) const
{
    const Point2D d = gridPoint - ModuleOrigin();
    const double sx = ModuleX(gridInfo), sy = ModuleY(gridInfo);
    return Point2D(sx != 0 ? d.X() / sx : 0, sy != 0 ? d.Y() / sy : 0);
}

Point2D ZoneGrid::ModuleToGrid(Point2D& modulePoint) const
{
    // Inverse of GridToModule, changing the argument as well. With module 600 x 600 and origin
    // (100, 0), (2.5, 1.5) becomes (1600, 900).
    modulePoint = Point2D(modulePoint.X() * ModuleX(gridInfo), modulePoint.Y() * ModuleY(gridInfo));
    modulePoint += ModuleOrigin();
    return modulePoint;
}

void ZoneGrid::PartToZone(Part& part) const
{
    // The same three steps as GridPointToZone, applied to a whole part, so both must keep the same
    // order.
    part.Move(Point2D(-alignShift.X(), -alignShift.Y()));
    part.Move(boxOffset);
    part.Rotate(Point2D(0, 0), gridInfo ? gridInfo->angle : 0, true);
}

DynArray<Point2D> ZoneGrid::GridToZone(DynArray<Point2D>& points) const
{
    DynArray<Point2D> out;
    for (int32_t i = 0; i < points.Count(); ++i) {
        // The conversion works in place, so it gets a copy and the caller's list stays as it was.
        Point2D p = points.At(i);
        out.InsertAt(GridPointToZone(p), -1);
    }
    return out;
}

DynArray<Point2D> ZoneGrid::ZoneToGrid(DynArray<Point2D>& points) const
{
    DynArray<Point2D> out;
    for (int32_t i = 0; i < points.Count(); ++i) {
        Point2D p = points.At(i);
        out.InsertAt(ZonePointToGrid(p), -1);
    }
    return out;
}

Point2D ZoneGrid::SnapPointToGrid(const Point2D& point, double tolerance) const
{
    const double sx = ModuleX(gridInfo), sy = ModuleY(gridInfo);
    if (sx <= 0 || sy <= 0)
        return point;
    // Rounds down for negative coordinates too: -100 with module 600 gives the corner at -600, not
    // 0.
    const double x0 = std::floor(point.X() / sx) * sx, y0 = std::floor(point.Y() / sy) * sy;
    const Point2D corners[4] = {Point2D(x0, y0), Point2D(x0 + sx, y0), Point2D(x0 + sx, y0 + sy),
                                Point2D(x0, y0 + sy)};
    int32_t best = 0;
    double bestDistance = kCellFar;
    for (int32_t i = 0; i < 4; ++i) {
        const double d = corners[i].DistanceTo(point);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    const Point2D& c = corners[best];
    // The axes are decided separately. With module 600 and tolerance 5, (597, 250) becomes (600,
    // 250): x is near the corner, y isn't and keeps its value.
    return Point2D(std::fabs(c.X() - point.X()) < tolerance ? c.X() : point.X(),
                   std::fabs(c.Y() - point.Y()) < tolerance ? c.Y() : point.Y());
}

void ZoneGrid::SnapOutlineToGrid(Part& part, double tolerance) const
{
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                Def* element = section->ElementAt(e);
                if (!element)
                    continue;
                // Equal points snap to equal results, so neighbouring elements that met before
                // still meet afterwards.
                element->SetStartPoint(SnapPointToGrid(element->StartPoint(), tolerance));
                element->SetEndPoint(SnapPointToGrid(element->EndPoint(), tolerance));
                element->UpdateBounds();
            }
        }
        island->ClearBoxCache(1);
    }
    part.Invalidate(false, false, false);
}

VokText ZoneGrid::SummaryText() const
{
    const VokText number = VokDatabase::Get()->setup.GetValueFormat(0, false);
    // The value format is spliced in twice, so the finished string takes a text followed by the
    // two module sizes. The arguments of the call below must keep that order.
    VokText format(u"\n%s = ");
    format += number;
    format += u" x ";
    format += number;
    VokText line;
    line.Format(format.CStr(), TextHolder::GetText(4702), ModuleX(gridInfo), ModuleY(gridInfo));
    VokText text;
    text += line;
    line.Format(u"\n%s Tiles = %d", TextHolder::GetText(1810), fullTileCount);
    text += line;
    line.Format(u"\n%s Tiles = %d", TextHolder::GetText(2339), cutTileCount);
    text += line;
    return text;
}
