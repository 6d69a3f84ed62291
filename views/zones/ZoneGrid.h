// ZoneGrid: a zone's ceiling grid in grid space: the aligned outline, the
// clipped grid lines, the cells with their flags and cut tiles, the runs and
// the trim pieces. Filled by the layout; never stored.
#ifndef VOK_VIEWS_ZONES_ZONEGRID_H
#define VOK_VIEWS_ZONES_ZONEGRID_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class Def;
class GridRun;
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

class ZoneGrid
{
public:
    explicit ZoneGrid(ZoneGridInfo* info);
    ZoneGrid(const ZoneGrid&) = delete;
    ZoneGrid& operator=(const ZoneGrid&) = delete;
    virtual ~ZoneGrid();

    // Deletes both cell arrays and their cut tiles.
    void FreeCells();
    int32_t CellCount() const { return columnCount * rowCount; }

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
