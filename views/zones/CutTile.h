// CutTile: the cut tile of one ceiling-grid cell: its trim pieces (owned by
// the grid's trim list) and whether the cell's centre lies in the zone.
#ifndef VOK_VIEWS_ZONES_CUTTILE_H
#define VOK_VIEWS_ZONES_CUTTILE_H

#include <cstdint>

#include "core/DynPtrArray.h"

class Def;

struct CutTile
{
    CutTile() : pieces(false) {}
    CutTile(const CutTile&) = delete;
    CutTile& operator=(const CutTile&) = delete;

    DynPtrArray<Def> pieces;   // not owned
    int32_t centreInside = 0;
};

#endif
