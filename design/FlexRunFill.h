// BuildFlexRun: one flexible duct item along a path between two item ends
// (either may be missing), sized from the start end and routed through the
// path's interior points.
#ifndef VOK_DESIGN_FLEXRUNFILL_H
#define VOK_DESIGN_FLEXRUNFILL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"

class CacheItem;
class DesignInterface;
class ItemStruct;
class SystemDef;

// Appends at most one item, owned by the list, to out. flexEntry null:
// the template's first round flexible entry of the diameter.
void BuildFlexRun(DesignInterface& di, ItemStruct* startItem, int32_t startEnd,
                  ItemStruct* endItem, int32_t endEnd, DynArray<Point3D>* path,
                  DynPtrArray<ItemStruct>* out, const SystemDef* systemDef,
                  const CacheItem* flexEntry);

// The template's first entry of entry kind 5 for round ends whose start
// size is the diameter (or is left open); null when none.
const CacheItem* FindFlexEntry(const SystemDef* systemDef, double diameter);

// Called instead of the information box when no flexible item could be
// made (tests); null shows the box.
extern void (*flexRunNotice)(const char16_t* text);

#endif
