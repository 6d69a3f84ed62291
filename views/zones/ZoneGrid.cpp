/*
 * Sets up an empty grid around a borrowed info object and tears it down again, freeing the cell
 * arrays together with the cut tiles they hold.
 */
#include "views/zones/ZoneGrid.h"

#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "views/zones/CutTile.h"
#include "views/zones/GridRun.h"

ZoneGrid::ZoneGrid(ZoneGridInfo* info)
    : gridInfo(info), gridLines(false), trimPieces(true), moduleLines(false),
      horizontalRuns(true), verticalRuns(true)
{
}

ZoneGrid::~ZoneGrid()
{
    gridLines.Clear();
    moduleLines.Clear();
    delete gridLinesPart;
    delete outlineInGridSpace;
    FreeCells();
    firstMarkerPoints.RemoveAll();
    secondMarkerPoints.RemoveAll();
    horizontalRuns.DeleteAll(true);
    verticalRuns.DeleteAll(true);
    trimPieces.DeleteAll(true);
}

void ZoneGrid::FreeCells()
{
    if (cutTiles) {
        // CellCount multiplies the stored counts, so they may be reset only after this loop.
        for (int32_t i = 0; i < CellCount(); ++i)
            delete cutTiles[i];
        delete[] cutTiles;
        cutTiles = nullptr;
    }
    delete[] cellFlags;
    cellFlags = nullptr;
    columnCount = 0;
    rowCount = 0;
}
