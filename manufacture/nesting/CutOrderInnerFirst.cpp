#include "manufacture/nesting/CutOrderInnerFirst.h"

#include <cmath>

#include "geometry/flat/Island.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

bool QualifiesForInnerFirst(const CutOrderPos* step)
{
    if (!step || !step->AttachedIsle)
        return false;
    const VokText code = nestisland::ToolCode(*step->AttachedIsle);
    return code.EqualsExact(VokText(u"CT")) || code.EqualsExact(VokText(u"BT"));
}

// B lies within A for the cut order: a Central path crossing an Outer
// contour, or an island inside a longer one.
bool EnclosesForCutting(Island& a, Island& b)
{
    if (&a == &b)
        return false;
    if (a.cutSide == Island::Outer && b.cutSide == Island::Central && nestisland::Crosses(a, b))
        return true;
    return nestisland::Contains(a, b) &&
           std::fabs(nestisland::CutLength(a)) > std::fabs(nestisland::CutLength(b));
}

void MoveAfter(DynPtrArray<CutOrderPos>& steps, int32_t i, int32_t k)
{
    CutOrderPos* step = steps.RemoveAt(i, false);
    steps.InsertAt(step, k);
}

} // namespace

int32_t CutInnerFirst(CutOrderList&, MachineInfo*, DynPtrArray<CutOrderPos>& steps)
{
    const int32_t n = steps.Count();
    for (int32_t i = 0; i < n; ++i) {
        int32_t examined = 0;
        while (examined++ < 2 * n) {
            CutOrderPos* step = steps.Items()[i];
            if (!QualifiesForInnerFirst(step) || nestisland::IsControlled(*step->AttachedIsle) ||
                i == n - 1)
                break;
            Island& a = *step->AttachedIsle;
            int32_t found = -1;
            for (int32_t k = n - 1; k > i; --k) {
                CutOrderPos* other = steps.Items()[k];
                if (other && other->AttachedIsle && EnclosesForCutting(a, *other->AttachedIsle)) {
                    found = k;
                    break;
                }
            }
            if (found < 0)
                break;
            MoveAfter(steps, i, found);
        }
    }
    return 1;
}

int32_t OuterAfterInner(DynPtrArray<CutOrderPos>& steps, CutOrderList& list)
{
    const int32_t n = steps.Count();
    for (int32_t i = 0; i < n; ++i) {
        CutOrderPos* step = steps.Items()[i];
        if (!QualifiesForInnerFirst(step) || step->Incomplete ||
            step->AttachedIsle->HasToolNT3() || i == n - 1)
            continue;
        const int32_t c = step->FirstId();
        Island* reference = list.FindIslandById(c);
        if (!reference)
            reference = step->AttachedIsle;
        for (int32_t k = n - 1; k > i; --k) {
            CutOrderPos* other = steps.Items()[k];
            if (!other || !other->AttachedIsle)
                continue;
            Island& b = *other->AttachedIsle;
            const bool enclosed =
                (reference->cutSide == Island::Outer && b.cutSide == Island::Central &&
                 nestisland::Crosses(*reference, b)) ||
                nestisland::Contains(*reference, b) ||
                list.FindIslandById(other->FirstId()) == reference;
            if (enclosed) {
                MoveAfter(steps, i, k);
                break;
            }
        }
    }
    return 1;
}

CutOrderList& ImproveByInsertion(CutOrderList& list, DynPtrArray<CutOrderPos>& steps,
                                 Point2D& point)
{
    if (steps.Count() == 0)
        return list;
    SortByNearest(steps, point);
    const double t0 = cutorder::OrientAndMeasure(steps, point);
    DynPtrArray<CutOrderPos> route(false);
    CutOrderPos* first = steps.RemoveAt(0, false);
    route.InsertAt(first, -1);
    SortByOpenLength(steps);
    DynPtrArray<CutOrderPos> rest(false);
    rest.AppendAll(steps);
    for (int32_t r = 0; r < rest.Count(); ++r) {
        CutOrderPos* step = rest.Items()[r];
        double best = 2147483647.0;
        int32_t bestAt = 0;
        Point2D startThen;
        for (int32_t at = 0; at <= route.Count(); ++at) {
            route.InsertAt(step, at);
            const double travel = cutorder::OrientAndMeasure(route, point);
            if (travel < best) {
                best = travel;
                bestAt = at;
                if (step->AttachedIsle)
                    startThen = nestisland::StartPoint(*step->AttachedIsle, nestisland::FilterProfileCut);
            }
            route.RemoveAt(at, false);
        }
        if (Island* island = step->AttachedIsle) {
            const Point2D s = nestisland::StartPoint(*island, nestisland::FilterProfileCut);
            const Point2D e = nestisland::EndPoint(*island, nestisland::FilterProfileCut);
            if (e.DistanceTo(startThen) < s.DistanceTo(startThen)) {
                island->Reverse(1);
                const int32_t code = nestisland::ProcessCode(*island);
                if (code == 1 || code == 2)
                    nestisland::SetProcessCode(*island, 3 - code);
            }
        }
        route.InsertAt(step, bestAt);
    }
    rest.Clear();
    const double t1 = cutorder::OrientAndMeasure(route, point);
    steps.Clear();
    if (t0 > t1) {
        steps.AppendAll(route);
    } else {
        for (int32_t i = 0; i < route.Count(); ++i)
            if (route.Items()[i] != first)
                steps.InsertAt(route.Items()[i], -1);
        steps.InsertAt(first, -1);
        SortByNearest(steps, point);
    }
    route.Clear();
    CutOrderPos* last = steps.Count() > 0 ? steps.Last() : nullptr;
    if (last && last->AttachedIsle)
        point = nestisland::EndPoint(*last->AttachedIsle, nestisland::FilterProfileCut);
    return list;
}

int32_t KeepInnerBeforeOuter(DynPtrArray<CutOrderPos>& steps)
{
    const int32_t n = steps.Count();
    int32_t moved = 0;
    // Each pass moves an enclosing step behind the last step it encloses;
    // enclosure is a strict order, so the passes end; the bound only guards.
    const int32_t most = n * n + 1;
    for (int32_t pass = 0; pass < n && moved < most; ++pass) {
        bool changed = false;
        for (int32_t i = 0; i < n; ++i) {
            CutOrderPos* step = steps.Items()[i];
            if (!step || !step->AttachedIsle || step->AttachedIsle->cutSide == Island::Central)
                continue;
            int32_t found = -1;
            for (int32_t k = n - 1; k > i; --k) {
                CutOrderPos* other = steps.Items()[k];
                if (other && other->AttachedIsle &&
                    EnclosesForCutting(*step->AttachedIsle, *other->AttachedIsle)) {
                    found = k;
                    break;
                }
            }
            if (found >= 0 && moved < most) {
                MoveAfter(steps, i, found);
                ++moved;
                changed = true;
                --i;
            }
        }
        if (!changed)
            break;
    }
    return moved;
}
