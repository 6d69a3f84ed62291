// Hose lines: design lines in hose mode are not laid with straights; each
// chain of them through plain two-line nodes becomes one routed run, a
// flexible duct when the service has one, else a hose cut into pieces of its
// maximum length with adaptors where ends do not mate.
#ifndef VOK_DESIGN_HOSELINES_H
#define VOK_DESIGN_HOSELINES_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"

class DesignInterface;
class DesignObj;
class ItemStruct;
class LineNode;
class LineSection;
class SystemDef;

// The line fill mode, held in the line's two fill marks: the first lays a
// hose, the second leaves the line unfilled.
bool IsHoseLine(const LineSection* line);
bool IsUnfilledLine(const LineSection* line);
// A plain node inside a hose run: no fitting, default kind, two lines, both
// in hose mode. It takes no fitting of its own; the hose bends through it.
bool IsHosePassThrough(const LineNode* node);

// Fills the object's hose lines; lineDoneMarks (by line index, may be null)
// gets 1 for every line taken.
void FillHoseLines(DesignInterface& di, DesignObj* object, const SystemDef* systemDef,
                   DynArray<int32_t>* lineDoneMarks);
// Moves into chain the run of hoseList's first line, in order along it; the
// chain's length (0 for an empty list).
int32_t CollectHoseChain(DesignInterface& di, DynPtrArray<LineSection>& hoseList,
                         DynPtrArray<LineSection>& chain);
// The hose along the path (radius value and mode per point, -1 for the
// options), its pieces and adaptors appended to out in order.
void LayHoseRun(DesignInterface& di, DynArray<Point3D>& path, DynPtrArray<ItemStruct>& out,
                DynArray<double>& bendValues, DynArray<int32_t>& bendOptions,
                ItemStruct* startItem, int32_t startEnd, ItemStruct* endItem, int32_t endEnd);
// Pulls the path's ends back by the adaptors its ends will need, and gives
// the length of the joint between two pieces of the hose.
void FitHoseEnds(DesignInterface& di, DynArray<Point3D>& path, ItemStruct* hose, double& joint,
                 ItemStruct* startItem, int32_t startEnd, ItemStruct* endItem, int32_t endEnd);

#endif
