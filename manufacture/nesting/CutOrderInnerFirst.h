// Inner contours before the contours that enclose them: an enclosing step of
// the through-cutting tools moves to just after the last step it encloses;
// and an ordering of steps by cheapest insertion.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERINNERFIRST_H
#define VOK_MANUFACTURE_NESTING_CUTORDERINNERFIRST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class CutOrderFacts;
class CutOrderList;
class CutOrderPos;
class MachineInfo;

// Steps of tool code "CT" or "BT" are moved after the last step they enclose.
int32_t CutInnerFirst(CutOrderList& list, MachineInfo* machine, DynPtrArray<CutOrderPos>& steps);
// The same for steps made from copies of another list's steps.
int32_t OuterAfterInner(DynPtrArray<CutOrderPos>& steps, CutOrderList& list);
// Keeps a cheapest-insertion order when it travels less; the point ends at
// the last island's end.
CutOrderList& ImproveByInsertion(CutOrderList& list, DynPtrArray<CutOrderPos>& steps,
                                 Point2D& point);
// Every enclosed step before the step enclosing it, whatever the tools:
// the last guard of a finished cut order. The number of steps moved.
// The facts, when given, stand for the steps' islands.
int32_t KeepInnerBeforeOuter(DynPtrArray<CutOrderPos>& steps, const CutOrderFacts* facts = nullptr);

#endif
