// The quicksort of element ends, walked with trees of x extremes.
#include "geometry/profile/islands/EndPointSort.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/profile/islands/CellSort.h"
#include "geometry/profile/islands/EndPointIndex.h"
#include "geometry/profile/islands/ScratchBlocks.h"

namespace {
// Cell coordinates stay well inside what a double holds exactly.
const double SortCellLimit = 1e15;
// Ends within range of one end and off its y, beyond which the plain sort is
// as quick.
const int32_t NearPerEnd = 64;
// Below this range the distance can underflow to zero for ends farther apart.
const double SmallestRange = 1e-100;

// A work block, from the index's kept blocks when it has them.
template <typename T>
class SortBlock
{
public:
    SortBlock(int64_t n, ScratchBlocks* keeper)
        : data(static_cast<T*>(ScratchBlocks::Take(keeper, static_cast<uint64_t>(n > 0 ? n : 1) * sizeof(T)))),
          blocks(keeper)
    {
    }
    ~SortBlock() { ScratchBlocks::Give(blocks, data); }
    SortBlock(const SortBlock&) = delete;
    SortBlock& operator=(const SortBlock&) = delete;
    T* data;

private:
    ScratchBlocks* blocks;
};

struct SortCell
{
    int64_t cx;
    int64_t cy;
    int32_t id;
    double x;
    double y;
};

bool CellBefore(const SortCell& a, const SortCell& b)
{
    if (a.cx != b.cx)
        return a.cx < b.cx;
    if (a.cy != b.cy)
        return a.cy < b.cy;
    return a.id < b.id;
}

// The partition loop of the container's quicksort over end ids. Scans that
// the condition decides by x alone jump through the trees; only the ends
// within range of the pivot and off its y, whose order the condition takes
// from y, are tested one by one.
class SortWalk
{
public:
    SortWalk(const EndPointIndex& sortIndex, EndPoint* const* ends, int32_t n, int32_t* idAt, int32_t* posOf,
             double* lo, double* hi, int32_t leafCount, const int32_t* first, const int32_t* list,
             double* yByPlace)
        : index(sortIndex), items(ends), count(n), ids(idAt), pos(posOf), minX(lo), maxX(hi), leaves(leafCount),
          nearFirst(first), nearList(list), anyNear(first[n] > 0), reach(2 * sortIndex.maximumDistance), yAt(yByPlace)
    {
        for (int32_t k = 0; k < leaves; ++k) {
            const bool used = k < count;
            const double x = used ? items[k]->point.X() : 0;
            ids[k] = used ? k : 0;
            if (used) {
                pos[k] = k;
                yAt[k] = items[k]->point.Y();
            }
            minX[leaves + k] = used ? x : HUGE_VAL;
            maxX[leaves + k] = used ? x : -HUGE_VAL;
        }
        for (int32_t node = leaves - 1; node >= 1; --node) {
            minX[node] = std::min(minX[2 * node], minX[2 * node + 1]);
            maxX[node] = std::max(maxX[2 * node], maxX[2 * node + 1]);
        }
        while ((int64_t(1) << depth) < leaves)
            ++depth;
    }

    void SortSpan(int32_t f, int32_t l)
    {
        for (;;) {
            if (f < 0)
                f = 0;
            if (l > count - 1)
                l = count - 1;
            if (l <= f || StandsStill(f, l))
                return;
            const int32_t peeled = PeelMaxima(f, l);
            if (peeled != l) {
                l = peeled;
                continue;
            }
            // The pivot keeps place l until the pass ends: its x and y come
            // from the blocks in place order, not from those by id.
            const int32_t pivot = ids[l];
            const double px = XAt(l), py = yAt[l];
            int32_t i = f - 1;
            int32_t j = l;
            // The scans read only the places between i and j, which no swap
            // of this pass has touched: the nodes above the swapped leaves
            // are brought up to date once the pass is done.
            touchedCount = 0;
            for (;;) {
                i = ScanUp(i, l, pivot, px, py, j);
                j = ScanDown(j, f, pivot, px, py, i);
                if (i >= j)
                    break;
                SwapLeaves(i, j);
            }
            SwapLeaves(i, l);
            Refresh(f, l);
            if (i - f < l - i) {
                SortSpan(f, i - 1);
                f = i + 1;
            } else {
                SortSpan(i + 1, l);
                l = i - 1;
            }
        }
    }

    // The x and y of the end at a position, from the blocks kept in place
    // order: a scan reads its neighbours, not ends scattered by id.
    double XAt(int32_t k) const { return minX[leaves + k]; }
    double YAt(int32_t k) const { return yAt[k]; }

private:
    // The index's sort condition on two ends, a with id ia at (ax, ay) and b
    // likewise; ends on one y or far apart in x or y are ordered by x
    // without measuring their distance.
    bool Before(double ax, double ay, int32_t ia, double bx, double by, int32_t ib) const
    {
        if (ay == by || !(std::fabs(ax - bx) <= reach) || !(std::fabs(ay - by) <= reach))
            return bx >= ax;
        return index.SortsBefore(items[ia], items[ib]);
    }
    // The ends an end of this id is ordered against by y, as a range of the
    // near list; empty when no end has any, without reading the list's starts.
    int32_t NearFrom(int32_t id) const { return anyNear ? nearFirst[id] : 0; }
    int32_t NearTo(int32_t id) const { return anyNear ? nearFirst[id + 1] : 0; }
    bool HasNear(int32_t id) const { return NearFrom(id) != NearTo(id); }
    // The end at position k before the pivot p at (px, py), and the other way.
    bool PlaceBefore(int32_t k, int32_t p, double px, double py) const
    {
        return Before(XAt(k), yAt[k], ids[k], px, py, p);
    }
    bool BeforePlace(int32_t p, double px, double py, int32_t k) const
    {
        return Before(px, py, p, XAt(k), yAt[k], ids[k]);
    }

    // A pivot that no end of its span follows (none above it in x, none
    // ordered against it by y) has the upward scan run to it and stays last:
    // the pass moves nothing and the span loses its last place. Such passes
    // are taken here in a row, one search each. The span's new last place.
    int32_t PeelMaxima(int32_t f, int32_t l) const
    {
        while (l > f) {
            if (HasNear(ids[l]) || FirstAboveFrom(f, l - 1, XAt(l)) >= 0)
                break;
            --l;
        }
        return l;
    }

    // A span of one x with no two ends ordered by y: every scan runs through
    // it, every pivot stays where it is, and the span comes out unchanged.
    bool StandsStill(int32_t f, int32_t l) const
    {
        const double x = XAt(l);
        if (FirstAboveFrom(f, l, x) >= 0 || LastBelowUpTo(f, l, x) >= 0)
            return false;
        for (int32_t k = f; anyNear && k <= l; ++k) {
            const int32_t id = ids[k];
            for (int32_t n = nearFirst[id]; n < nearFirst[id + 1]; ++n) {
                const int32_t at = pos[nearList[n]];
                if (at >= f && at <= l)
                    return false;
            }
        }
        return true;
    }

    // Exchanges two places' ends, leaving the nodes above them for Refresh.
    void SwapLeaves(int32_t a, int32_t b)
    {
        if (a == b)
            return;
        // Past the list's room the count still grows, and Refresh rebuilds.
        if (touchedCount + 2 <= touchedCapacity) {
            touched[touchedCount] = a;
            touched[touchedCount + 1] = b;
        }
        touchedCount += 2;
        const int32_t idA = ids[a], idB = ids[b];
        ids[a] = idB;
        ids[b] = idA;
        // The positions by id serve only the near ends' lookups.
        if (anyNear) {
            pos[idB] = a;
            pos[idA] = b;
        }
        std::swap(yAt[a], yAt[b]);
        std::swap(minX[leaves + a], minX[leaves + b]);
        std::swap(maxX[leaves + a], maxX[leaves + b]);
    }

    void Recompute(int32_t node)
    {
        minX[node] = std::min(minX[2 * node], minX[2 * node + 1]);
        maxX[node] = std::max(maxX[2 * node], maxX[2 * node + 1]);
    }

    // After a pass over f..l: many swaps rebuild the span's nodes level by
    // level, a few mend the paths above the places they touched.
    void Refresh(int32_t f, int32_t l)
    {
        if (touchedCount <= touchedCapacity && static_cast<int64_t>(touchedCount) * depth < l - f + 1) {
            for (int32_t k = 0; k < touchedCount; ++k)
                FixPath(touched[k]);
            return;
        }
        int32_t lo = (leaves + f) / 2, hi = (leaves + l) / 2;
        for (; lo >= 1; lo /= 2, hi /= 2) {
            for (int32_t node = lo; node <= hi; ++node)
                Recompute(node);
        }
    }

    // The nodes above the place, up to the first that keeps its extremes.
    void FixPath(int32_t k)
    {
        for (int32_t node = (leaves + k) / 2; node >= 1; node /= 2) {
            const double lo = std::min(minX[2 * node], minX[2 * node + 1]);
            const double hi = std::max(maxX[2 * node], maxX[2 * node + 1]);
            if (lo == minX[node] && hi == maxX[node])
                break;
            minX[node] = lo;
            maxX[node] = hi;
        }
    }

    // A scan mostly stops within a few places: those are read from the
    // leaves in order before the trees are descended.
    static const int32_t NearSteps = 8;

    // First position in from..to whose x exceeds px, or -1.
    int32_t FirstAboveFrom(int32_t from, int32_t to, double px) const
    {
        const double* x = minX + leaves;
        const int32_t stop = to - from < NearSteps ? to : from + NearSteps - 1;
        for (int32_t k = from; k <= stop; ++k) {
            if (x[k] > px)
                return k;
        }
        return stop < to ? FirstAbove(1, 0, leaves - 1, stop + 1, to, px) : -1;
    }

    // Last position in from..to whose x is below px, or -1.
    int32_t LastBelowUpTo(int32_t from, int32_t to, double px) const
    {
        const double* x = minX + leaves;
        const int32_t stop = to - from < NearSteps ? from : to - NearSteps + 1;
        for (int32_t k = to; k >= stop; --k) {
            if (x[k] < px)
                return k;
        }
        return stop > from ? LastBelow(1, 0, leaves - 1, from, stop - 1, px) : -1;
    }

    // First position in from..to whose x exceeds px, or -1.
    int32_t FirstAbove(int32_t node, int32_t lo, int32_t hi, int32_t from, int32_t to, double px) const
    {
        if (hi < from || lo > to || !(maxX[node] > px))
            return -1;
        if (lo == hi)
            return lo;
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t left = FirstAbove(2 * node, lo, mid, from, to, px);
        return left >= 0 ? left : FirstAbove(2 * node + 1, mid + 1, hi, from, to, px);
    }

    // Last position in from..to whose x is below px, or -1.
    int32_t LastBelow(int32_t node, int32_t lo, int32_t hi, int32_t from, int32_t to, double px) const
    {
        if (hi < from || lo > to || !(minX[node] < px))
            return -1;
        if (lo == hi)
            return lo;
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t right = LastBelow(2 * node + 1, mid + 1, hi, from, to, px);
        return right >= 0 ? right : LastBelow(2 * node, lo, mid, from, to, px);
    }

    // while (i < l) { ++i; if (!condition(item i, pivot)) break; }
    // with j the downward scan's place: from j up the places are swapped,
    // and j itself holds the end that stopped the last upward scan, so the
    // search stays between i and j (j is l before the first swap).
    int32_t ScanUp(int32_t i, int32_t l, int32_t pivot, double px, double py, int32_t j) const
    {
        if (i >= l)
            return i;
        const int32_t p = pivot;
        const int32_t from = i + 1, to = (j < l ? j : l) - 1;   // slot l holds the pivot, which stands
        if (from > to)
            return j;
        int32_t best = FirstAboveFrom(from, to, px);
        while (best >= 0 && PlaceBefore(best, p, px, py))
            best = best < to ? FirstAboveFrom(best + 1, to, px) : -1;
        for (int32_t n = NearFrom(pivot); n < NearTo(pivot); ++n) {
            const int32_t k = pos[nearList[n]];
            if (k >= from && k <= to && (best < 0 || k < best) && !PlaceBefore(k, p, px, py))
                best = k;
        }
        return best >= 0 ? best : j;
    }

    // while (j > f) { --j; if (!condition(pivot, item j)) break; }
    // with i the upward scan's place: the pass stops unless this scan stops
    // above i, where nothing is swapped yet, so below i it answers i.
    int32_t ScanDown(int32_t j, int32_t f, int32_t pivot, double px, double py, int32_t i) const
    {
        if (j <= f)
            return j;
        const int32_t p = pivot;
        const int32_t from = i + 1 > f ? i + 1 : f, to = j - 1;
        if (from > to)
            return i;
        int32_t best = LastBelowUpTo(from, to, px);
        while (best >= 0 && BeforePlace(p, px, py, best))
            best = best > from ? LastBelowUpTo(from, best - 1, px) : -1;
        for (int32_t n = NearFrom(pivot); n < NearTo(pivot); ++n) {
            const int32_t k = pos[nearList[n]];
            if (k >= from && k <= to && k > best && !BeforePlace(p, px, py, k))
                best = k;
        }
        return best >= 0 ? best : (i > f ? i : f);
    }

    const EndPointIndex& index;
    EndPoint* const* items;   // by id: the order before the sort
    int32_t count;
    int32_t* ids;             // id at each position
    int32_t* pos;             // position of each id, kept while any end has near ends
    double* minX;             // 2 * leaves, node 1 the root
    double* maxX;
    int32_t leaves;
    const int32_t* nearFirst;   // count + 1
    const int32_t* nearList;
    bool anyNear;   // no end has near ends: the lists and positions stay unread
    double reach;   // no end farther off in x or y is within range
    double* yAt;    // count, by position
    // The places the pass under way has swapped, while they fit.
    static const int32_t touchedCapacity = 1024;
    int32_t touched[touchedCapacity];
    int32_t touchedCount = 0;
    int32_t depth = 1;   // levels above the leaves
};

// For each end, the ends within twice the range in x and in y and off its y:
// every end whose order against it the condition takes from y is among them.
// The cells are walked in order with one cursor per column of neighbours, so
// the listing is linear after the cells' sort. False when the ends crowd too
// closely or cannot be gridded.
bool ListNearEnds(EndPoint* const* items, int32_t n, double range, int32_t* first, int32_t*& list,
                  SortBlock<int32_t>*& listBlock, ScratchBlocks* keeper)
{
    for (int32_t i = 0; i <= n; ++i)
        first[i] = 0;
    if (!(range > 0))
        return true;   // nothing is ever within range
    const double reach = 2 * range, cellSize = 4 * range;
    SortBlock<SortCell> cells(n, keeper);
    SortBlock<int32_t> fill(n, keeper);
    if (!cells.data || !fill.data)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const Point2D& p = items[i]->point;
        const double fx = std::floor(p.X() / cellSize);
        const double fy = std::floor(p.Y() / cellSize);
        if (!(std::fabs(fx) < SortCellLimit) || !(std::fabs(fy) < SortCellLimit))
            return false;
        cells.data[i] = {static_cast<int64_t>(fx), static_cast<int64_t>(fy), i, p.X(), p.Y()};
    }
    SortCell* const begin = cells.data;
    SortCell* const end = cells.data + n;
    if (!cellsort::SortCellsByKey(begin, n, keeper))
        std::sort(begin, end, CellBefore);
    // Counted first, then listed into a block of the exact size.
    // Pairs met are budgeted too: ends stacked on one y in a cell are skipped
    // without being counted against either end.
    const int64_t budget = static_cast<int64_t>(n) * 4 * NearPerEnd + 4096;
    int64_t met = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const SortCell* column[3] = {begin, begin, begin};
        for (const SortCell* group = begin; group < end;) {
            const SortCell* groupEnd = group;
            while (groupEnd < end && groupEnd->cx == group->cx && groupEnd->cy == group->cy)
                ++groupEnd;
            for (int dx = 0; dx < 3; ++dx) {
                const SortCell low = {group->cx + dx - 1, group->cy - 1, -1, 0, 0};
                const SortCell*& c0 = column[dx];
                while (c0 < end && CellBefore(*c0, low))
                    ++c0;
                for (const SortCell* c = c0; c < end && c->cx == low.cx && c->cy <= group->cy + 1; ++c) {
                    met += groupEnd - group;
                    if (pass == 0 && met > budget)
                        return false;
                    for (const SortCell* g = group; g < groupEnd; ++g) {
                        if (c->id == g->id || c->y == g->y || !(std::fabs(c->x - g->x) <= reach) ||
                            !(std::fabs(c->y - g->y) <= reach))
                            continue;
                        if (pass == 0) {
                            if (++first[g->id + 1] > NearPerEnd)
                                return false;
                        } else {
                            list[fill.data[g->id]++] = c->id;
                        }
                    }
                }
            }
            group = groupEnd;
        }
        if (pass == 0) {
            for (int32_t i = 0; i < n; ++i)
                first[i + 1] += first[i];
            listBlock = new (std::nothrow) SortBlock<int32_t>(first[n], keeper);
            if (!listBlock || !listBlock->data)
                return false;
            list = listBlock->data;
            for (int32_t i = 0; i < n; ++i)
                fill.data[i] = first[i];
        }
    }
    return true;
}
}

bool EndPointSort::Sort(EndPoint** items, int32_t count, const EndPointIndex& index, double* sortedXs,
                        double* sortedYs, int32_t* sortedFlags)
{
    if (count <= 1)
        return true;
    if (!items || count > (1 << 29))   // the trees' leaves must stay countable
        return false;
    const double range = index.maximumDistance;
    if (!std::isfinite(range) || (range > 0 && range < SmallestRange))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!items[i] || !std::isfinite(items[i]->point.X()) || !std::isfinite(items[i]->point.Y()))
            return false;
    }
    int32_t leaves = 1;
    while (leaves < count)
        leaves *= 2;
    // The near ends are listed first: the blocks the listing gives back then
    // serve the walk's.
    ScratchBlocks* keeper = index.Scratch();
    SortBlock<int32_t> nearFirst(static_cast<int64_t>(count) + 1, keeper);
    if (!nearFirst.data)
        return false;
    int32_t* nearList = nullptr;
    SortBlock<int32_t>* listBlock = nullptr;
    const bool listed = ListNearEnds(items, count, range, nearFirst.data, nearList, listBlock, keeper);
    if (!listed) {
        delete listBlock;
        return false;
    }
    SortBlock<double> minX(2 * static_cast<int64_t>(leaves), keeper), maxX(2 * static_cast<int64_t>(leaves), keeper);
    SortBlock<EndPoint*> before(count, keeper);
    SortBlock<int32_t> ids(leaves, keeper), pos(count, keeper);
    SortBlock<double> yAt(count, keeper);
    if (!before.data || !ids.data || !pos.data || !minX.data || !maxX.data || !yAt.data) {
        delete listBlock;
        return false;
    }
    std::copy(items, items + count, before.data);
    SortWalk walk(index, before.data, count, ids.data, pos.data, minX.data, maxX.data, leaves, nearFirst.data,
                  nearList, yAt.data);
    walk.SortSpan(0, count - 1);
    for (int32_t k = 0; k < count; ++k)
        items[k] = before.data[ids.data[k]];
    // The positions are done with: their block takes the flags by id, read
    // in the order the ends were added, which is the order they lie in.
    if (sortedFlags) {
        for (int32_t id = 0; id < count; ++id)
            pos.data[id] = before.data[id]->flagIndex;
    }
    for (int32_t k = 0; k < count; ++k) {
        if (sortedXs)
            sortedXs[k] = walk.XAt(k);
        if (sortedYs)
            sortedYs[k] = walk.YAt(k);
        if (sortedFlags)
            sortedFlags[k] = pos.data[ids.data[k]];
    }
    delete listBlock;
    return true;
}
