/*
 * Picks the annotation kinds for a newly added item and appends them to the caller's list: four
 * kinds follow their switch alone, while size and elevation also look at the item's two main ends.
 */
#include "views/container/NewItemAnnotations.h"

#include <cmath>

#include "item/ConnDef.h"
#include "item/ItemStruct.h"

double NewItemAnnotations::EndElevation(ItemStruct* item, int32_t end)
{
    Point3D width = item->GetEndDirectionPoint(end);
    const double length = width.Length();
    // The direction is scaled to the connection width: a vector of length 2 and a width of 300
    // give a factor of 150. A direction of almost no length adds nothing, which avoids a division
    // by zero.
    const Point3D across = length > 1e-12 ? width.Times(item->GetEndConnWidth(end) / length)
                                          : Point3D();
    return item->GetEndPoint(end).Plus(across).z;
}

void NewItemAnnotations::KindsFor(ItemStruct* item, bool run, double workingWidth,
                                  double workingDepth, DynArray<int32_t>& kinds) const
{
    // These kinds need no item, so they are appended even when it is null.
    for (int32_t kind : {KindNumber, KindModelFirst, KindModelSecond, KindLength})
        if (on[kind])
            kinds.InsertAt(kind, -1);
    if (!item || (!on[KindSize] && !on[KindElevation]))
        return;
    int32_t a = 0, b = 1;
    item->GetMainEnds(a, b);
    ConnDef* first = item->GetEndConnDef(a, false);
    ConnDef* second = item->GetEndConnDef(b, false);
    if (!first || !second || !item->GetEndInfo(a) || !item->GetEndInfo(b))
        return;
    if (on[KindSize]) {
        const double wa = item->GetEndConnWidth(a), da = item->GetEndConnDepth(a);
        const double wb = item->GetEndConnWidth(b), db = item->GetEndConnDepth(b);
        // Sizes are compared exactly, so the slightest difference keeps the size annotation.
        const bool repeats = first->connector == second->connector && wa == wb && da == db &&
                             wa == workingWidth && da == workingDepth;
        if (!(run && sizeWhenChanged && repeats))
            kinds.InsertAt(KindSize, -1);
    }
    if (on[KindElevation]) {
        const bool level = std::fabs(EndElevation(item, a) - EndElevation(item, b)) < LevelTolerance;
        if (!(run && elevationWhenSloped && level))
            kinds.InsertAt(KindElevation, -1);
    }
}
