// ZoneGridComponents: the store of a zone's laid-out grid components over
// its grid and grid system: per mapping id the placements and the boxes or
// quads they are drawn with; it lays them out from the grid's cells, runs
// and trimmed outline, and gives the grid system the built-in mappings.
#ifndef VOK_VIEWS_ZONES_ZONEGRIDCOMPONENTS_H
#define VOK_VIEWS_ZONES_ZONEGRIDCOMPONENTS_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "views/zones/ComponentPlacement.h"
#include "views/zones/ZonePlane.h"

class ZoneGrid;
class ZoneGridSystemInfo;

class ZoneGridComponents
{
public:
    // Standard mapping ids.
    enum : int32_t { MainRunner = 0, DoubleTee = 1, SingleTee = 2, StandardTrim = 3, StandardTile = 4 };
    // Length of a trim piece when no item gives one.
    static constexpr double kDefaultStockLength = 3000;

    ZoneGridComponents(ZoneGrid* zoneGrid, ZoneGridSystemInfo* system);
    ZoneGridComponents(const ZoneGridComponents&) = delete;
    ZoneGridComponents& operator=(const ZoneGridComponents&) = delete;
    ~ZoneGridComponents();

    // Adds the five built-in mappings, refreshing name and role of those
    // present and keeping the user's other choices.
    static void AddStandardMappings(ZoneGridSystemInfo* system);
    uint32_t ColourOf(int32_t id) const;
    // The summary lines of the component counts.
    VokText CountText() const;

    void Layout(int32_t tiles, int32_t runners, int32_t trims);
    void MarkTiles();
    void PlaceTiles();
    // Empties the lists of every id of the role, and of ids without mapping.
    void ClearKind(int32_t role);
    int32_t PlacementCount(int32_t id) const;
    // Paints a cell (position in module units) with a tile mapping; the
    // standard tile only removes what was painted there.
    void PaintTile(int32_t componentId, const Point2D& position);

    ZoneGrid* grid;                  // not owned
    ZoneGridSystemInfo* gridSystem;  // not owned
    DynPtrArray<DynArray<ComponentPlacement>> placementsById;
    DynPtrArray<DynArray<Box2D>> boxesById;
    DynPtrArray<DynArray<GridQuad>> quadsById;
    int32_t highestMappingId = -1;

private:
    void LayRunners();
    void LayTrims();
    // A trim mapping's stock length: the length of the item its service
    // button makes, else the default.
    double TrimStockLength(int32_t id) const;
    void SizeLists();
};

#endif
