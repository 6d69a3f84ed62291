/*
 * Reorders cut-order steps into bands. The constructor does the whole job: it sets the shared sort
 * directions from the machine, CollectPoints gives each step a reference point, sorts the points
 * on the primary axis and derives the tolerance from their gaps, and OrderBands cuts them into
 * bands and writes the new order back. OrderBands relies on the sorted points and the tolerance,
 * so it must run second. Each point carries the index of its step, by which the final order finds
 * the steps and their values.
 */
#include "manufacture/nesting/BandSorter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/ValueArray.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

// Codes 0 and 1 sort on Y, the others on X.
double AxisOf(const Point2D& p, int32_t code)
{
    return code == 0 || code == 1 ? p.Y() : p.X();
}

// A stable insertion sort of the band points by a direction code.
void InsertionSortBandPoints(DynArray<BandSorter::BandPoint>& list, int32_t first, int32_t last,
                             int32_t code)
{
    for (int32_t i = first + 1; i <= last; ++i) {
        const BandSorter::BandPoint moving = list.At(i);
        int32_t j = i;
        while (j > first && !cutorder::PointInOrder(list.At(j - 1).point, moving.point, code)) {
            list.At(j) = list.At(j - 1);
            --j;
        }
        list.At(j) = moving;
    }
}

// The band points first .. last stably sorted by a direction code: the order
// the insertion sort gives, in n log n steps. A NaN coordinate, which the
// comparison cannot order, leaves the work to the insertion sort.
void SortBandPoints(DynArray<BandSorter::BandPoint>& list, int32_t first, int32_t last,
                    int32_t code)
{
    const int32_t n = last - first + 1;
    if (n < 2 || code < 0 || code > 3)
        return;   // any other code keeps every pair in order
    BandSorter::BandPoint* copy = new (std::nothrow) BandSorter::BandPoint[n];
    if (!copy) {
        InsertionSortBandPoints(list, first, last, code);
        return;
    }
    bool ordered = true;
    int32_t read = 0;
    DynArray<BandSorter::BandPoint>::Node* node = list.Seek(first);
    for (; read < n && node; ++read, node = node->next) {
        copy[read] = node->value;
        ordered = ordered && !std::isnan(AxisOf(copy[read].point, code));
    }
    if (!ordered || read != n) {
        delete[] copy;
        InsertionSortBandPoints(list, first, last, code);
        return;
    }
    // stable_sort needs a strict less-than, so a goes first just when the pair b, a is out of
    // order. Points that are in order either way round count as equal and keep their places.
    std::stable_sort(copy, copy + n, [code](const BandSorter::BandPoint& a, const BandSorter::BandPoint& b) {
        return !cutorder::PointInOrder(b.point, a.point, code);
    });
    node = list.Seek(first);
    for (int32_t i = 0; i < n && node; ++i, node = node->next)
        node->value = copy[i];
    delete[] copy;
}

} // namespace

BandSorter::BandSorter(MachineInfo* machine, DynPtrArray<CutOrderPos>& steps,
                       DynArray<double>* values)
    : machine(machine), steps(steps), values(values), tolerance(0)
{
    if (steps.Count() < 2 || !machine)
        return;
    cutorder::SetSortDirections(*machine);
    CollectPoints();
    OrderBands();
    points.RemoveAll();
}

void BandSorter::CollectPoints()
{
    points.RemoveAll();
    for (int32_t i = 0; i < steps.Count(); ++i) {
        BandPoint entry;
        entry.index = i;
        CutOrderPos* step = steps.Items()[i];
        Island* island = step ? step->AttachedIsle : nullptr;
        // A step without an island keeps the default point, so there is still one entry for each
        // step and OrderBands can refill every slot.
        if (island) {
            if (machine->cutOrderMethod != 0) {
                entry.point = nestisland::StartPoint(*island, nestisland::FilterProfile);
            } else {
                Box2D box;
                island->GetBounds(box, nestisland::FilterNoNotches);
                switch (machine->cutOrderCorner) {
                case 1: entry.point.Set(box.MinX(), box.MaxY()); break;
                case 2: entry.point.Set(box.MaxX(), box.MinY()); break;
                case 3: entry.point.Set(box.MaxX(), box.MaxY()); break;
                default: entry.point.Set(box.MinX(), box.MinY()); break;
                }
            }
        }
        points.InsertAt(entry, -1);
    }
    const int32_t n = points.Count();
    SortBandPoints(points, 0, n - 1, cutorder::g_primaryDirection);
    // The gaps in ascending order, summed from the smallest.
    ValueArray<double> gaps(n > 1 ? n - 1 : 0);
    DynArray<BandPoint>::Node* node = points.FirstNode();
    int32_t used = 0;
    bool numbers = true;
    for (; used + 1 < n && node && node->next; ++used, node = node->next) {
        gaps.Items()[used] = node->value.point.DistanceTo(node->next->value.point);
        numbers = numbers && !std::isnan(gaps.Items()[used]);
    }
    // std::sort requires an ordering that NaN breaks, so it runs only when each gap is a number.
    if (numbers) {
        std::sort(gaps.Items(), gaps.Items() + used);
    } else {
        // A NaN stops the insertion of the gaps after it where it stands.
        for (int32_t i = 1; i < used; ++i) {
            const double gap = gaps.Items()[i];
            int32_t at = i;
            while (at > 0 && gaps.Items()[at - 1] > gap) {
                gaps.Items()[at] = gaps.Items()[at - 1];
                --at;
            }
            gaps.Items()[at] = gap;
        }
    }
    // With more than two gaps the last two, normally the widest, are left out so that big jumps do
    // not swell the tolerance. Gaps of 3, 6, 9, 50 and 80 leave 3, 6 and 9: the mean is 6 and the
    // tolerance 2.
    if (used > 2)
        used -= 2;
    double sum = 0;
    for (int32_t i = 0; i < used; ++i)
        sum += gaps.Items()[i];
    tolerance = used > 0 ? sum / used / 3 : 0;
}

void BandSorter::OrderBands()
{
    const int32_t n = points.Count();
    const int32_t primary = cutorder::g_primaryDirection;
    const int32_t secondary = cutorder::g_secondaryDirection;
    for (int32_t i = 0; i < n;) {
        // The width is measured from the band's first point, not from neighbour to neighbour, so a
        // band cannot creep along the axis. A point exactly at the tolerance is taken in and
        // closes the band: with tolerance 2 the values 0, 1.5, 2, 2, 5 give a first band of 0,
        // 1.5, 2, and the second 2 opens the next.
        const double base = AxisOf(points.At(i).point, primary);
        int32_t last = i;
        for (int32_t j = i + 1; j < n; ++j) {
            const double d = std::fabs(AxisOf(points.At(j).point, primary) - base);
            if (d > tolerance)
                break;
            last = j;
            if (d == tolerance)
                break;
        }
        if (last > i) {
            SortBandPoints(points, i, last, secondary);
            if (i > 0) {
                // The band before already has its final direction, so its last point is where the
                // path comes from. Coming from (10, 0), a band from (0, 5) to (10, 5) has toFirst
                // about 11.2 and toLast 5 and is turned round. Method 1 swaps the test, and equal
                // distances leave the band as sorted.
                const Point2D before = points.At(i - 1).point;
                const double toFirst = points.At(i).point.DistanceTo(before);
                const double toLast = points.At(last).point.DistanceTo(before);
                bool reverse = toLast < toFirst;
                if (machine->cutOrderMethod == 1)
                    reverse = toFirst < toLast;
                if (reverse) {
                    // From both ends inwards along the nodes: indexing both
                    // ends in turn would walk the band at every exchange.
                    DynArray<BandPoint>::Node* a = points.Seek(i);
                    DynArray<BandPoint>::Node* b = points.Seek(last);
                    for (int32_t x = i, y = last; x < y && a && b; ++x, --y) {
                        const BandPoint t = a->value;
                        a->value = b->value;
                        b->value = t;
                        a = a->next;
                        b = b->prev;
                    }
                }
            }
        }
        i = last + 1;
    }
    // The new order is gathered in full before anything is written back, since writing into steps
    // at once would overwrite pointers still to be read. The values move with their steps only
    // when the counts match; otherwise they are left alone.
    DynPtrArray<CutOrderPos> ordered(false);
    DynArray<double> orderedValues;
    const bool withValues = values && values->Count() == steps.Count();
    for (int32_t j = 0; j < n; ++j) {
        const int32_t index = points.At(j).index;
        ordered.InsertAt(steps.Items()[index], -1);
        if (withValues)
            orderedValues.InsertAt(values->At(index), -1);
    }
    for (int32_t j = 0; j < n; ++j)
        steps.Items()[j] = ordered.Items()[j];
    ordered.Clear();
    if (withValues)
        *values = orderedValues;
}
