/*
 * Puts cut order steps in sequence, either by sorting on a key or by building a path with short
 * moves between cuts. The comparators share one convention, nonzero when the first step may stand
 * before the second, and StableSort relies on it. Sort directions and reference point are shared
 * globals, because a comparator receives nothing but two steps; they must be set before the sort
 * that reads them. The path functions may also reverse islands, so they change geometry as well as
 * order.
 */
#include "manufacture/nesting/CutOrderSequencing.h"

#include "core/Box2D.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/NestIslands.h"

// The values are the codes of PointInOrder: 0 and 1 are Y ascending and descending, 2 and 3 the
// same for X. A call of SetSortDirections changes them for all users.
int32_t cutorder::g_primaryDirection = 0;
int32_t cutorder::g_secondaryDirection = 2;
// Read by ByNearestStart for each comparison, so it must not change while a sort is running.
Point2D cutorder::g_referencePoint;

namespace {

// Stands for the distance of a step without an island, which puts such steps last in
// ByNearestStart, and starts the search for the nearest step.
const double kSequencingFar = 2147483647.0;

Box2D StepBox(Island& island)
{
    Box2D box;
    island.GetBounds(box, nestisland::FilterProfile);
    return box;
}

double NearestStartOf(const CutOrderPos* step)
{
    if (!step || !step->AttachedIsle)
        return kSequencingFar;
    ElementCursor cursor(0, nullptr, 0);
    return nestisland::FindNearestStart(*step->AttachedIsle, cutorder::g_referencePoint, cursor);
}

double OpenLength(const CutOrderPos* step)
{
    // 0 is also the result for a cut that ends where it starts, so steps without an island sort
    // with the closed ones.
    if (!step || !step->AttachedIsle)
        return 0;
    Island& island = *step->AttachedIsle;
    return nestisland::StartPoint(island, nestisland::FilterProfileCut)
        .DistanceTo(nestisland::EndPoint(island, nestisland::FilterProfileCut));
}

} // namespace

// Equal keys give 1 in both directions, which StableSort reads as a tie. A null step is treated as
// a tie as well.
int cutorder::ByOrderKey(const CutOrderPos* a, const CutOrderPos* b)
{
    if (!a || !b)
        return 1;
    return a->OrderKey <= b->OrderKey;
}

int cutorder::ByLeftEdge(const CutOrderPos* a, const CutOrderPos* b)
{
    if (!a || !b || !a->AttachedIsle || !b->AttachedIsle)
        return 1;
    // The boxes are fetched anew for each comparison, so islands must not move during the sort.
    return StepBox(*a->AttachedIsle).MinX() <= StepBox(*b->AttachedIsle).MinX();
}

int cutorder::ByRightEdgeDescending(const CutOrderPos* a, const CutOrderPos* b)
{
    if (!a || !b || !a->AttachedIsle || !b->AttachedIsle)
        return 1;
    return StepBox(*a->AttachedIsle).MaxX() >= StepBox(*b->AttachedIsle).MaxX();
}

int cutorder::ByNearestStart(const CutOrderPos* a, const CutOrderPos* b)
{
    // Needs no null test, since missing steps and islands get the far distance and tie with each
    // other.
    return NearestStartOf(a) <= NearestStartOf(b);
}

int cutorder::ByOpenLengthDescending(const CutOrderPos* a, const CutOrderPos* b)
{
    return OpenLength(a) >= OpenLength(b);
}

int cutorder::ByValue(const double* a, const double* b)
{
    if (!a || !b)
        return 1;
    return *a <= *b;
}

bool cutorder::PointInOrder(const Point2D& a, const Point2D& b, int32_t code)
{
    switch (code) {
    case 0: return a.Y() <= b.Y();
    case 1: return a.Y() >= b.Y();
    case 2: return a.X() <= b.X();
    case 3: return a.X() >= b.X();
    // An unknown code accepts both orders, so it does not separate the points.
    default: return true;
    }
}

void cutorder::SetSortDirections(const MachineInfo& machine)
{
    // The corner fixes the sense of each axis and rows only decides which axis comes first. Corner
    // 2 always means Y ascending and X descending: codes 0 then 3 with rows, 3 then 0 without.
    const bool rows = machine.nestPageChoice == 1;
    switch (machine.cutOrderCorner) {
    case 1:
        g_primaryDirection = rows ? 1 : 2;
        g_secondaryDirection = rows ? 2 : 1;
        break;
    case 2:
        g_primaryDirection = rows ? 0 : 3;
        g_secondaryDirection = rows ? 3 : 0;
        break;
    case 3:
        g_primaryDirection = rows ? 1 : 3;
        g_secondaryDirection = rows ? 3 : 1;
        break;
    default:
        g_primaryDirection = rows ? 0 : 2;
        g_secondaryDirection = rows ? 2 : 0;
        break;
    }
}

int32_t cutorder::OrderByNearest(MachineInfo* machine, DynPtrArray<CutOrderPos>& steps,
                                 Point2D& current, bool allowReverse, bool reverseClosed)
{
    const int32_t n = steps.Count();
    // Kept because current may be replaced by the mean start below, while the improvement pass
    // still measures from the caller's point.
    const Point2D origin(current);
    if (machine && machine->HasOption(6) && n > 0) {
        double x = 0, y = 0;
        int32_t counted = 0;
        for (int32_t i = 0; i < n; ++i) {
            CutOrderPos* step = steps.Items()[i];
            if (!step || !step->AttachedIsle)
                continue;
            const Point2D s = nestisland::StartPoint(*step->AttachedIsle, nestisland::FilterNoNotches);
            x += s.X();
            y += s.Y();
            ++counted;
        }
        // The search then begins at the mean of all starts. With starts at (0, 0) and (100, 40) it
        // begins at (50, 20).
        if (counted)
            current.Set(x / counted, y / counted);
    }
    for (int32_t k = 0; k < n; ++k) {
        double best = kSequencingFar;
        int32_t winner = -1;
        bool reverse = false;
        for (int32_t i = k; i < n; ++i) {
            CutOrderPos* step = steps.Items()[i];
            if (!step || !step->AttachedIsle)
                continue;
            Island& island = *step->AttachedIsle;
            const double ds =
                nestisland::StartPoint(island, nestisland::FilterProfileCut).DistanceTo(current);
            // Strict comparisons keep the earlier step on a tie, and the forward direction over
            // the reversed one.
            if (ds < best) {
                best = ds;
                winner = i;
                reverse = false;
            }
            if (allowReverse && (reverseClosed || !island.IsClosed(0))) {
                const double de =
                    nestisland::EndPoint(island, nestisland::FilterProfileCut).DistanceTo(current);
                if (de < best) {
                    best = de;
                    winner = i;
                    reverse = true;
                }
            }
        }
        // Only entries without an island remain from here on; they have been swapped towards the
        // end and stay there.
        if (winner < 0)
            continue;
        CutOrderPos* chosen = steps.Items()[winner];
        // Must come before the end point is read below, because reversing exchanges start and end.
        if (reverse)
            nestisland::ReverseCut(*chosen->AttachedIsle);
        steps.Items()[winner] = steps.Items()[k];
        steps.Items()[k] = chosen;
        const Point2D w = nestisland::EndPoint(*chosen->AttachedIsle, nestisland::FilterProfileCut);
        const Point2D d = w - current;
        // Looks a twentieth of the move beyond the end, which favours going on in the same
        // direction. From (0, 0) to an end at (100, 0), current becomes (105, 0), so a start at x
        // = 110 beats one at x = 95. The caller's current is left at such a point, not at the last
        // end.
        current = w + d.DividedBy(20);
    }
    // One improvement pass over neighbouring pairs.
    for (int32_t i = 0; i + 2 < n; ++i) {
        CutOrderPos* a = steps.Items()[i];
        CutOrderPos* b = steps.Items()[i + 1];
        CutOrderPos* c = steps.Items()[i + 2];
        if (!a || !b || !c || !a->AttachedIsle || !b->AttachedIsle || !c->AttachedIsle)
            continue;
        // The first window, or one whose predecessor has no island, is measured from the original
        // start point.
        Point2D p = origin;
        if (i > 0) {
            CutOrderPos* before = steps.Items()[i - 1];
            if (before && before->AttachedIsle)
                p = nestisland::EndPoint(*before->AttachedIsle, nestisland::FilterNoNotches);
        }
        const int32_t f = nestisland::FilterNoNotches;
        const Point2D sa = nestisland::StartPoint(*a->AttachedIsle, f);
        const Point2D ea = nestisland::EndPoint(*a->AttachedIsle, f);
        const Point2D sb = nestisland::StartPoint(*b->AttachedIsle, f);
        const Point2D eb = nestisland::EndPoint(*b->AttachedIsle, f);
        const Point2D sc = nestisland::StartPoint(*c->AttachedIsle, f);
        // Compares the moves of p, a, b, c with those of p, b, a, c. On a line with p at 0, a at
        // 50, b at 10 and c at 60, the moves are 140 now and 60 swapped, so a and b change places.
        const double now = ea.DistanceTo(sb) + p.DistanceTo(sa) + eb.DistanceTo(sc);
        const double swapped = p.DistanceTo(sb) + eb.DistanceTo(sa) + ea.DistanceTo(sc);
        if (now > swapped) {
            steps.Items()[i] = b;
            steps.Items()[i + 1] = a;
        }
    }
    return 1;
}

double cutorder::OrientAndMeasure(DynPtrArray<CutOrderPos>& steps, const Point2D& start)
{
    Point2D current(start);
    double total = 0;
    for (int32_t i = 0; i < steps.Count(); ++i) {
        CutOrderPos* step = steps.Items()[i];
        if (!step || !step->AttachedIsle)
            continue;
        Island& island = *step->AttachedIsle;
        Point2D s = nestisland::StartPoint(island, nestisland::FilterProfileCut);
        Point2D e = nestisland::EndPoint(island, nestisland::FilterProfileCut);
        // Reverses the island itself when its end is strictly nearer. From (0, 0), a cut from
        // (100, 0) to (10, 0) is turned, adds 10 to the total and leaves current at (100, 0). The
        // length of the cuts is not counted.
        if (e.DistanceTo(current) < s.DistanceTo(current)) {
            nestisland::ReverseCut(island);
            const Point2D t(s);
            s = e;
            e = t;
        }
        total += current.DistanceTo(s);
        current = e;
    }
    return total;
}

void cutorder::StableSort(DynPtrArray<CutOrderPos>& steps,
                          int (*before)(const CutOrderPos* a, const CutOrderPos* b))
{
    const int32_t n = steps.Count();
    if (n < 2 || !before)
        return;
    // Not owning, since it only borrows pointers that belong to steps.
    DynPtrArray<CutOrderPos> work(false);
    work.AppendSlots(n);
    CutOrderPos** a = steps.Items();
    CutOrderPos** b = work.Items();
    // Merges runs of doubling width from one buffer to the other and then exchanges their roles.
    // Five steps take widths 1, 2 and 4.
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t left = 0; left < n; left += 2 * width) {
            // Both limits are cut off at n. With n = 5 and width 2, the run at 4 has mid and right
            // at 5 and is simply copied.
            const int32_t mid = left + width < n ? left + width : n;
            const int32_t right = left + 2 * width < n ? left + 2 * width : n;
            int32_t i = left, j = mid, k = left;
            while (i < mid && j < right) {
                // Take from the right run only when it must stand first.
                if (before(a[j], a[i]) && !before(a[i], a[j]))
                    b[k++] = a[j++];
                else
                    b[k++] = a[i++];
            }
            while (i < mid)
                b[k++] = a[i++];
            while (j < right)
                b[k++] = a[j++];
        }
        CutOrderPos** t = a;
        a = b;
        b = t;
    }
    // After an odd number of passes the result lies in the work buffer and must be copied back.
    if (a != steps.Items())
        for (int32_t i = 0; i < n; ++i)
            steps.Items()[i] = a[i];
    work.Clear();
}
