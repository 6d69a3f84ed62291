// Pierce-point choice of the cut-order builder: each step's island is made
// to start at the point chosen by the machine's pierce rule, and the step
// records the pierce (its first id and the point).
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERPIERCE_H
#define VOK_MANUFACTURE_NESTING_CUTORDERPIERCE_H

#include <cstdint>

#include "core/DynPtrArray.h"

class CutOrderList;
class CutOrderPos;
class MachineInfo;

void PierceAtStart(CutOrderList& list);
void PierceStepAtStart(CutOrderPos& step);
// At the element nearest the box corner opposite the start corner.
void PierceAtCorner(CutOrderList& list, MachineInfo* machine);
void PierceStepAtCorner(CutOrderPos& step, MachineInfo* machine);
// Moved towards the horizontal centre line of the sheet's islands.
void PierceTowardsCentre(CutOrderList& list, MachineInfo* machine);
// Modes 4 to 7: the extreme left, right, top or bottom point.
void PierceAtExtreme(CutOrderList& list, int32_t mode);
void PierceStepAtExtreme(CutOrderPos& step, int32_t mode);
// Moves the representatives' pierces towards their neighbours' ends; the
// changes of the last pass.
int32_t RelocatePierces(CutOrderList& list, DynPtrArray<CutOrderPos>& representatives,
                        MachineInfo* machine);

#endif
