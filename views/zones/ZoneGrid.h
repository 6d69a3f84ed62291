// ZoneGrid: a zone's ceiling grid in grid space: the aligned outline, the
// clipped grid lines, the cells with their flags and cut tiles, the runs and
// the trim pieces. Filled by the layout; never stored.
#ifndef VOK_VIEWS_ZONES_ZONEGRID_H
#define VOK_VIEWS_ZONES_ZONEGRID_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"

class Def;
class GridRun;
class Island;
class LineDef;
class Part;
class ZoneGridInfo;
struct CutTile;

// Per cell: edge flags (the low four bits all set is a full tile) and the
// tile kind (0 none, 1 standard, n >= 2 the tile of mapping n + 3).
struct GridCell
{
    uint32_t edgeFlags = 0;
    int32_t tileKind = 0;
};

// One snap candidate of a grid: kind 16 a tile centre or the reference
// point, 1 a grid corner; the direction is grid x in the zone plane.
struct GridSnapHit
{
    int32_t kind = 0;
    Point2D point;
    Point2D direction;
};

struct GridCellIndex
{
    int32_t column = 0;
    int32_t row = 0;
};

class ZoneGrid
{
public:
    explicit ZoneGrid(ZoneGridInfo* info);
    ZoneGrid(const ZoneGrid&) = delete;
    ZoneGrid& operator=(const ZoneGrid&) = delete;
    virtual ~ZoneGrid();

    // Deletes both cell arrays and their cut tiles; no columns or rows remain.
    void FreeCells();
    // New zeroed arrays (none when either count is 0) and zeroed tile counts.
    void AllocateCells(int32_t columns, int32_t rows);
    int32_t CellCount() const { return columnCount * rowCount; }

    // ---- single cells: flags, kinds, boxes --------------------------------
    GridCell* CellRecord(int32_t column, int32_t row) const;
    // -1 outside the grid or without cells.
    int32_t CellFlags(int32_t column, int32_t row) const;
    void SetCellFlags(int32_t column, int32_t row, int32_t value);
    void SetCutTile(int32_t column, int32_t row, CutTile* tile);
    void GetCellCounts(int32_t& columns, int32_t& rows) const;
    // 0 empty, 1 full, 2 cut; outside the grid 1.
    int32_t CellKind(int32_t column, int32_t row) const;
    // The line runs along the lower x edge of the column (vertical) or the
    // lower y edge of the row; flags are only ever added.
    void MarkEdge(int32_t column, int32_t row, bool vertical, bool full, bool atFarLine);
    // Marks the cells along one clipped grid line; the index of its first.
    int32_t MarkGridLine(const LineDef& line, const Point2D& farCorner);
    // The point is converted to grid space in place.
    bool CellOfPoint(Point2D& point, int32_t& column, int32_t& row, int32_t* flags) const;
    Box2D CellBox(int32_t column, int32_t row) const;
    Point2D CellCentre(int32_t column, int32_t row) const;
    Point2D SnapToCellCentre(Point2D& point, int32_t* flags) const;
    Point2D SnapToCellCorner(Point2D& point, int32_t* flags) const;
    // The cut tile of a cell, made empty on demand; null outside the grid.
    CutTile* CutTileAt(int32_t column, int32_t row, bool create);

    // ---- spaces --------------------------------------------------------------
    Point2D GridPointToZone(Point2D& point) const;
    Point2D ZonePointToGrid(Point2D& point) const;
    void AppendZonePoint(Point2D& gridPoint, DynArray<Point2D>& list) const;
    Point2D ModuleOrigin() const;
    Point2D GridToModule(const Point2D& gridPoint) const;
    Point2D ModuleToGrid(Point2D& modulePoint) const;
    void PartToZone(Part& part) const;
    DynArray<Point2D> GridToZone(DynArray<Point2D>& points) const;
    DynArray<Point2D> ZoneToGrid(DynArray<Point2D>& points) const;
    // Each coordinate takes that of the nearest corner of its module when
    // within the tolerance.
    Point2D SnapPointToGrid(const Point2D& point, double tolerance) const;
    void SnapOutlineToGrid(Part& part, double tolerance) const;
    VokText SummaryText() const;

    // ---- alignment and grid lines ---------------------------------------
    void AlignOutline(Part& outline, double tolerance, bool recordOffsets);
    void SetOutline(Part* outline);
    void BuildGridLines(Part* outline, bool preview);
    DynArray<Box2D> CellBoxes(int32_t kind, double margin) const;
    DynArray<Point2D> CellCentres(int32_t kind) const;
    DynArray<GridCellIndex> CellsOfKind(int32_t kind) const;
    int32_t SnapCandidates(const Point2D& point, int32_t kinds, DynArray<GridSnapHit>& out,
                           bool referenceOnly) const;

    // Runs along grid x and y from the clipped grid lines, one slot per
    // module, with the slots along outline edges cleared.
    void BuildRuns(Part& outline);

    // Cells for the line counts, each marked from every clipped grid line.
    void MarkCells(const Point2D& farCorner);

    // ---- tiles -------------------------------------------------------------
    // Sorts the marked cells into full, cut and dropped ones and collects
    // the trim pieces of the cut ones.
    void ClassifyCells(Part& outline);
    int32_t CutTilePieces(Part& outline, Island& cellContour, const Box2D& cellBox,
                          DynArray<int32_t>& islands, DynPtrArray<Def>& out);
    // 0 the component meets a trim piece (or no cut tile), 1 clear of them,
    // 2 clear but the tile's centre lies outside the zone.
    int32_t ComponentFitsInCutTile(int32_t column, int32_t row, double width, double length);

    ZoneGridInfo* gridInfo;            // not owned
    Part* gridLinesPart = nullptr;
    Part* outlineInGridSpace = nullptr;
    Point2D referencePoint;
    int32_t verticalLineCount = 0;
    int32_t horizontalLineCount = 0;
    Point2D boxOffset;
    Point2D alignShift;
    GridCell* cellFlags = nullptr;     // columnCount x rowCount, row-major
    CutTile** cutTiles = nullptr;      // the same shape; records owned
    int32_t columnCount = 0;
    int32_t rowCount = 0;
    int32_t droppedCellCount = 0;
    int32_t fullTileCount = 0;
    int32_t cutTileCount = 0;
    DynPtrArray<Def> gridLines;        // owned by gridLinesPart
    DynPtrArray<Def> trimPieces;       // owned
    DynPtrArray<Def> moduleLines;      // owned by the runs
    DynPtrArray<GridRun> horizontalRuns;
    DynPtrArray<GridRun> verticalRuns;
    DynArray<Point2D> firstMarkerPoints;
    DynArray<Point2D> secondMarkerPoints;
};

#endif
