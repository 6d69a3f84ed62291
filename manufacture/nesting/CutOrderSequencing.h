// The building blocks of cut-order sequencing: the comparisons the steps are
// sorted by, the sweep directions that follow from the machine's start
// corner, a nearest-neighbour ordering with one improvement pass, and the
// idle travel of a sequence. The comparisons read process-wide values (the
// reference point and the two direction codes) that callers set first.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERSEQUENCING_H
#define VOK_MANUFACTURE_NESTING_CUTORDERSEQUENCING_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class CutOrderPos;
class MachineInfo;

namespace cutorder {

// Direction codes: 0 y ascending, 1 y descending, 2 x ascending, 3 x descending.
extern int32_t g_primaryDirection;
extern int32_t g_secondaryDirection;
extern Point2D g_referencePoint;

// Comparisons: non-zero when a may stand before b.
int ByOrderKey(const CutOrderPos* a, const CutOrderPos* b);
int ByLeftEdge(const CutOrderPos* a, const CutOrderPos* b);
int ByRightEdgeDescending(const CutOrderPos* a, const CutOrderPos* b);
int ByNearestStart(const CutOrderPos* a, const CutOrderPos* b);
int ByOpenLengthDescending(const CutOrderPos* a, const CutOrderPos* b);
int ByValue(const double* a, const double* b);
// a before b by the direction code; any other code: always in order.
bool PointInOrder(const Point2D& a, const Point2D& b, int32_t code);

void SetSortDirections(const MachineInfo& machine);
// Reorders the steps by nearest start from the point, which ends a
// twentieth of the last hop beyond the last step; then one improvement pass.
int32_t OrderByNearest(MachineInfo* machine, DynPtrArray<CutOrderPos>& steps, Point2D& current,
                       bool allowReverse, bool reverseClosed);
// Turns steps whose end is nearer the running point; the idle travel.
double OrientAndMeasure(DynPtrArray<CutOrderPos>& steps, const Point2D& start);
// A stable merge sort by the comparison (equal steps keep their order).
void StableSort(DynPtrArray<CutOrderPos>& steps,
                int (*before)(const CutOrderPos* a, const CutOrderPos* b));

} // namespace cutorder

#endif
