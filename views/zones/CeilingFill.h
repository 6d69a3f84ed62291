// CeilingFill: turns a zone's laid-out ceiling grid into job items, one kind
// of item per component mapping made from the mapping's service button and
// placed at every position the layout gave it; FillCeiling hands them to the
// job in place of the last fill's items, or clears those items.
#ifndef VOK_VIEWS_ZONES_CEILINGFILL_H
#define VOK_VIEWS_ZONES_CEILINGFILL_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "views/zones/ComponentPlacement.h"

class ComponentMapping;
class Def;
class ItemStruct;
class JobOpenGL3DViewContainer;
class ZoneObj;

class CeilingFill
{
public:
    CeilingFill(JobOpenGL3DViewContainer* container, ZoneObj& zone);
    CeilingFill(const CeilingFill&) = delete;
    CeilingFill& operator=(const CeilingFill&) = delete;
    // Deletes the items that were not handed over.
    ~CeilingFill();

    // Makes the items of every mapping that is not excluded, has positions
    // and names a button; the number of such mappings. The zone's layout
    // must be up to date.
    int32_t BuildItems();

    JobOpenGL3DViewContainer* container;   // not owned
    ZoneObj& zone;
    DynPtrArray<ItemStruct> items;   // new, in creation order; deleted unless handed over
    DynPtrArray<VokText> messages{true};

private:
    // A cut-tile item made in this run and the cell it was cut for.
    struct CutTileItem
    {
        ItemStruct* item;
        Box2D box;
        DynPtrArray<Def>* pieces;   // the cell's trim pieces, not owned
    };

    void FillMapping(const ComponentMapping& mapping, ItemStruct& templateItem);
    void FillCutCells(const ComponentMapping& mapping, ItemStruct& templateItem);
    void FillGroup(const ComponentMapping& mapping, ItemStruct& templateItem,
                   DynArray<ComponentPlacement>& group);
    // Whether the cell's pieces are the earlier item's moved by offset.
    static bool SameCut(const CutTileItem& earlier, DynPtrArray<Def>& pieces,
                        const Point2D& offset);
    // The item's placement for a point of the zone plane.
    Matrix3D PlacementAt(const Point2D& zonePoint) const;
    Point3D p1;
    Matrix3D endFrame;
    DynArray<ComponentPlacement> extraTiles;
    DynPtrArray<CutTileItem> cutItems{true};
};

// Fills (or with fill false clears) the zone's ceiling: the items of the
// last fill go and, when filling, the new items join the job and their ids
// replace the zone's linked ids. 1 when the job changed; a zone without a
// ceiling grid, or a fill that made nothing, changes nothing.
int32_t FillCeiling(JobOpenGL3DViewContainer* container, ZoneObj* zone, const char16_t* undoName,
                    bool fill);

#endif
