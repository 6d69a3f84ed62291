/*
 * Sorts the start points of active islands, and on request the ends of open ones, into a grid of
 * square cells and answers nearest-point queries from it. The constructor gathers the points
 * twice, once to count and once to fill, then groups them so that cellFirst marks each cell's run
 * in spots. Nearest searches cells through Consider but does not strike out what it finds; the
 * caller does that with Take. Nearest also returns -1 when the grid was not built, so Ready has to
 * be checked first.
 */
#include "geometry/flat/NearestStartIndex.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"

namespace {

// What Part::NearestStart reports when nothing is nearer.
const double NotFound = 2147483647.0;
// Cell coordinates stay well inside what a double holds exactly.
const double CellLimit = 1e12;

// The points Part::NearestStart measures to: the first cut-profile element's
// start, and with ends an open island's last end. Counts them; fills them
// in when asked.
template <class Spot>
int32_t Gather(DynPtrArray<Island>& islands, bool withEnds, Spot* fill)
{
    // Counting and filling share this one walk, so the points number the same in both passes as
    // long as the islands do not change between them.
    int32_t n = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        ElementCursor walk(ElementCursor::CutProfile, island, 0);
        if (!walk.IsValid())
            continue;
        const Point2D s = walk.Current()->StartPoint();
        if (fill)
            fill[n] = Spot{s.X(), s.Y(), i, 0};
        ++n;
        if (withEnds && !island->IsClosed(0)) {
            walk.ToLast();
            const Point2D e = walk.Current()->EndPoint();
            if (fill)
                fill[n] = Spot{e.X(), e.Y(), i, 1};
            ++n;
        }
    }
    return n;
}

} // namespace

NearestStartIndex::NearestStartIndex(DynPtrArray<Island>& islands, bool withEnds)
    : islandCount(islands.Count()), taken(islandCount), spots(Gather<Spot>(islands, withEnds, nullptr)),
      cellFirst(nullptr), left(0), x0(0), y0(0), cellSize(1), nx(1), ny(1), ready(false)
{
    const int32_t n = spots.Count();
    if (n == 0) {
        ready = true;
        return;
    }
    ValueArray<Spot> all(n);
    if (Gather<Spot>(islands, withEnds, all.Items()) != n)
        return;
    double x1 = all.Items()[0].x, y1 = all.Items()[0].y;
    x0 = x1;
    y0 = y1;
    for (int32_t k = 0; k < n; ++k) {
        const Spot& s = all.Items()[k];
        // One coordinate that is not finite would spoil the box and every cell number, so the grid
        // is given up with ready still false.
        if (!std::isfinite(s.x) || !std::isfinite(s.y))
            return;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    // About one point to a cell over the points' box.
    const double w = x1 - x0, h = y1 - y0;
    // Nine points over a 30 by 12 box give a cell size of 30 / 3 = 10, and so 4 by 2 cells.
    cellSize = std::max(w, h) / std::ceil(std::sqrt(double(n)));
    // Points that all coincide give a size of zero; a size of 1 then puts them in a single cell.
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        cellSize = 1;
    nx = int64_t(std::floor(w / cellSize)) + 1;
    ny = int64_t(std::floor(h / cellSize)) + 1;
    if (nx * ny > 4 * int64_t(n) + 16)
        return;
    ValueArray<int32_t> first(int32_t(nx * ny) + 1);
    ValueArray<int32_t> cellOf(n);
    for (int32_t k = 0; k < n; ++k) {
        int64_t cx = 0, cy = 0;
        CellOf(all.Items()[k].x, all.Items()[k].y, cx, cy);
        // Rounding could put a point on the box's edge just outside the grid, so the cell is
        // clamped.
        cx = std::min<int64_t>(std::max<int64_t>(cx, 0), nx - 1);
        cy = std::min<int64_t>(std::max<int64_t>(cy, 0), ny - 1);
        cellOf.Items()[k] = int32_t(cy * nx + cx);
        // Counted one place further on, so that the running sum turns counts into start positions:
        // counts 2, 0, 3 become 0, 2, 2, 5, and cell 2 runs from 2 up to 5.
        ++first.Items()[cellOf.Items()[k] + 1];
    }
    for (int64_t c = 0; c < nx * ny; ++c)
        first.Items()[c + 1] += first.Items()[c];
    cellFirst = new (std::nothrow) ValueArray<int32_t>(int32_t(nx * ny) + 1);
    if (!cellFirst)
        return;
    // Copied before the next loop, which advances the entries of first as it places points.
    for (int64_t c = 0; c <= nx * ny; ++c)
        cellFirst->Items()[c] = first.Items()[c];
    for (int32_t k = 0; k < n; ++k)
        spots.Items()[first.Items()[cellOf.Items()[k]]++] = all.Items()[k];
    // Islands without a point stay marked as taken. The others are freed at their first point, so
    // an open island with two points adds only one to left.
    for (int32_t i = 0; i < islandCount; ++i)
        taken.Items()[i] = 1;
    for (int32_t k = 0; k < n; ++k) {
        uint8_t& t = taken.Items()[all.Items()[k].island];
        left += t ? 1 : 0;
        t = 0;
    }
    ready = true;
}

NearestStartIndex::~NearestStartIndex()
{
    delete cellFirst;
}

// The cell of a point, off the grid for points outside the points' box.
bool NearestStartIndex::CellOf(double x, double y, int64_t& cx, int64_t& cy) const
{
    const double fx = std::floor((x - x0) / cellSize), fy = std::floor((y - y0) / cellSize);
    // Written as a negated comparison so that NaN fails too, before the conversion to an integer.
    if (!(std::fabs(fx) < CellLimit) || !(std::fabs(fy) < CellLimit))
        return false;
    cx = int64_t(fx);
    cy = int64_t(fy);
    return true;
}

void NearestStartIndex::Consider(const Point2D& point, int32_t cell, double& best, int32_t& bestSpot)
{
    for (int32_t k = cellFirst->Items()[cell]; k < cellFirst->Items()[cell + 1]; ++k) {
        const Spot& s = spots.Items()[k];
        if (taken.Items()[s.island])
            continue;
        const double d = point.DistanceTo(Point2D(s.x, s.y));
        if (!(d < NotFound))
            continue;
        // Equal distances go to the lower island index, then to the start before the end, so the
        // answer does not depend on the order in which cells are visited.
        const Spot* b = bestSpot >= 0 ? &spots.Items()[bestSpot] : nullptr;
        if (!b || d < best ||
            (d == best && (s.island < b->island || (s.island == b->island && s.atEnd < b->atEnd)))) {
            best = d;
            bestSpot = k;
        }
    }
}

int32_t NearestStartIndex::Nearest(const Point2D& point, bool& atEnd)
{
    atEnd = false;
    if (!ready || left == 0)
        return -1;
    double best = NotFound;
    int32_t bestSpot = -1;
    int64_t cx = 0, cy = 0;
    // A point too far off for cell numbers is measured against every cell instead.
    if (!CellOf(point.X(), point.Y(), cx, cy)) {
        for (int64_t c = 0; c < nx * ny; ++c)
            Consider(point, int32_t(c), best, bestSpot);
    } else {
        // Rings of cells round the point's cell: a point in ring r lies more
        // than r - 1 cells off in x or y, so once the best is nearer than
        // that (with a cell to spare for rounding) no later ring can win.
        const int64_t farthest = std::max(std::max(cx, nx - 1 - cx), std::max(cy, ny - 1 - cy));
        // A point outside the grid starts at the first ring that touches it: with nx 4 and cx 7
        // that is ring 4, as the rings before it hold no cells.
        int64_t r = std::max(std::max(-cx, cx - (nx - 1)), std::max(-cy, cy - (ny - 1)));
        r = std::max<int64_t>(r, 0);
        for (; r <= farthest; ++r) {
            if (bestSpot >= 0 && best < double(r - 2) * cellSize)
                break;
            auto cell = [&](int64_t x, int64_t y) {
                if (x >= 0 && x < nx && y >= 0 && y < ny)
                    Consider(point, int32_t(y * nx + x), best, bestSpot);
            };
            if (r == 0) {
                cell(cx, cy);
                continue;
            }
            for (int64_t x = std::max(cx - r, int64_t(0)); x <= std::min(cx + r, nx - 1); ++x) {
                cell(x, cy - r);
                cell(x, cy + r);
            }
            // The corners were covered by the rows above, so the columns leave them out.
            for (int64_t y = std::max(cy - r + 1, int64_t(0)); y <= std::min(cy + r - 1, ny - 1); ++y) {
                cell(cx - r, y);
                cell(cx + r, y);
            }
        }
    }
    if (bestSpot < 0)
        return -1;
    atEnd = spots.Items()[bestSpot].atEnd != 0;
    return spots.Items()[bestSpot].island;
}

void NearestStartIndex::Take(int32_t island)
{
    // Taking an island twice must not lower left twice, or Nearest would stop while islands
    // remain.
    if (ready && island >= 0 && island < islandCount && !taken.Items()[island]) {
        taken.Items()[island] = 1;
        --left;
    }
}
