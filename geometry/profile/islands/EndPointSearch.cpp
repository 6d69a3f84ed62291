// The search structures over an EndPointIndex's sorted entries.
#include "geometry/profile/islands/EndPointSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/VokHeap.h"
#include "geometry/profile/islands/CellSort.h"
#include "geometry/profile/islands/EndPointIndex.h"
#include "geometry/profile/islands/ScratchBlocks.h"

namespace {
// Cell coordinates stay well inside what a double holds exactly.
const double CellLimit = 1e15;
// Levels of probes kept node by node: 16,384 x, which a cache keeps close.
const int32_t MostProbeLevels = 14;

// Callers read a null result as lack of room, so a request for zero or fewer elements still asks
// for one. The block comes uninitialised; whoever takes it must fill it.
template <typename T>
T* AllocBlock(ScratchBlocks* keeper, int64_t n)
{
    if (n <= 0)
        n = 1;
    return static_cast<T*>(ScratchBlocks::Take(keeper, static_cast<uint64_t>(n) * sizeof(T)));
}

// Takes the pointer by reference and nulls it, so a repeated Clear cannot hand the same block back
// twice.
template <typename T>
void FreeBlock(ScratchBlocks* keeper, T*& block)
{
    ScratchBlocks::Give(keeper, block);
    block = nullptr;
}
}

EndPointSearch::EndPointSearch(ScratchBlocks* keeper)
    : scratch(keeper), built(false), builtItems(nullptr), count(0), builtMaximum(0), cellSize(0), leaves(0),
      minX(nullptr), maxX(nullptr), probeX(nullptr), probeLevels(0), asked(false), askedX(0), askedY(0),
      askedRange{0, 0, 0, 0}, freeTree(nullptr), cells(nullptr), cellTable(nullptr), cellMask(0),
      flagFirst(nullptr),
      flagEntries(nullptr), entryFlag(nullptr), flagCount(0), candidates(nullptr), candidateCount(0), candidateCapacity(0)
{
}

// The candidate list comes from VokHeap and not from the keeper, so it is freed apart from the
// blocks Clear returns. A keeper that was passed in must still be alive here.
EndPointSearch::~EndPointSearch()
{
    Clear();
    VokHeap::Instance()->Free(candidates);
    candidates = nullptr;
    candidateCapacity = 0;
}

// Besides giving the blocks back, this sets count to 0, which makes RunLast and RunFirst return
// before they read the trees. The candidate buffer keeps its capacity for the next build; only its
// length is reset.
void EndPointSearch::Clear()
{
    built = false;
    asked = false;
    builtItems = nullptr;
    count = 0;
    FreeBlock(scratch, minX);
    FreeBlock(scratch, maxX);
    FreeBlock(scratch, probeX);
    probeLevels = 0;
    FreeBlock(scratch, freeTree);
    FreeBlock(scratch, cells);
    FreeBlock(scratch, cellTable);
    cellMask = 0;
    FreeBlock(scratch, flagFirst);
    FreeBlock(scratch, flagEntries);
    FreeBlock(scratch, entryFlag);
    flagCount = 0;
    candidateCount = 0;
}

bool EndPointSearch::CellOf(double x, double y, int64_t& cx, int64_t& cy) const
{
    // Rounding down, not towards zero, keeps cells equally wide across the origin: with cells 20
    // wide, x = -5 falls in cell -1 and x = 5 in cell 0.
    const double fx = std::floor(x / cellSize);
    const double fy = std::floor(y / cellSize);
    // Written as a negated less-than so that NaN fails too. The limit also keeps the casts below
    // within int64_t.
    if (!(std::fabs(fx) < CellLimit) || !(std::fabs(fy) < CellLimit))
        return false;
    cx = static_cast<int64_t>(fx);
    cy = static_cast<int64_t>(fy);
    return true;
}

// Fills the x trees first, then the grid, the free tree and the lists of entries by flag. Each
// failure ends in Clear, so a caller finds either the whole search or nothing. The array is
// remembered by address and length only, so entries changed in place need a new Build.
bool EndPointSearch::Build(EndPoint* const* items, int32_t n, double maximumDistance, int32_t flags,
                           const EndPointArrays* given)
{
    // The given arrays count only when all three are there; otherwise points and flags are read
    // from the entries themselves.
    const bool own = given && given->xs && given->ys && given->flags;
    Clear();
    // Any end within the distance of a point lies in the 3 x 3 cells around
    // it when a cell is twice the distance wide.
    cellSize = 2 * maximumDistance;
    if (n < 1 || !items || !(cellSize > 0) || !std::isfinite(cellSize))
        return false;
    if (!FillRuns(items, n, own ? given->xs : nullptr)) {
        Clear();
        return false;
    }
    freeTree = AllocBlock<uint8_t>(scratch, 2 * static_cast<int64_t>(leaves));
    cells = AllocBlock<Cell>(scratch, n);
    flagFirst = AllocBlock<int32_t>(scratch, static_cast<int64_t>(flags) + 1);
    flagEntries = AllocBlock<int32_t>(scratch, n);
    entryFlag = AllocBlock<int32_t>(scratch, n);
    if (!freeTree || !cells || !flagFirst || !flagEntries || !entryFlag) {
        Clear();
        return false;
    }
    int64_t loX = 0, hiX = 0, loY = 0, hiY = 0;
    for (int32_t i = 0; i < n; ++i) {
        const EndPoint* e = own ? nullptr : items[i];
        const double x = own ? given->xs[i] : e ? e->point.X() : 0;
        const double y = own ? given->ys[i] : e ? e->point.Y() : 0;
        if ((!own && !e) || !CellOf(x, y, cells[i].cx, cells[i].cy)) {
            Clear();
            return false;
        }
        entryFlag[i] = own ? given->flags[i] : e->flagIndex;
        cells[i].end = NearEnd{i, entryFlag[i], x, y};
        loX = i == 0 || cells[i].cx < loX ? cells[i].cx : loX;
        hiX = i == 0 || cells[i].cx > hiX ? cells[i].cx : hiX;
        loY = i == 0 || cells[i].cy < loY ? cells[i].cy : loY;
        hiY = i == 0 || cells[i].cy > hiY ? cells[i].cy : hiY;
    }
    // A range as wide as the entries puts them all in the cells around every
    // point: the scan is then quicker than sorting what the cells hold.
    if (hiX - loX < 4 && hiY - loY < 4) {
        Clear();
        return false;
    }
    // Every entry starts believed free; searches drop the used ones.
    std::memset(freeTree, 0, 2 * static_cast<size_t>(leaves));
    // Only real entries are set. The padding leaves past n stay 0, so no search for a free entry
    // ends on one.
    for (int32_t i = 0; i < n; ++i)
        freeTree[leaves + i] = 1;
    for (int32_t node = leaves - 1; node >= 1; --node)
        freeTree[node] = freeTree[2 * node] | freeTree[2 * node + 1];
    // BuildCellTable needs the entries of a cell side by side. When the key sort declines, the
    // comparison sort gives the same grouping, with the entry number as last key to make the order
    // definite.
    if (!cellsort::SortCellsByKey(cells, n, scratch)) {
        std::sort(cells, cells + n, [](const Cell& a, const Cell& b) {
            if (a.cx != b.cx)
                return a.cx < b.cx;
            if (a.cy != b.cy)
                return a.cy < b.cy;
            return a.end.entry < b.end.entry;
        });
    }
    if (!BuildCellTable()) {
        Clear();
        return false;
    }
    flagCount = flags;
    for (int32_t f = 0; f <= flags; ++f)
        flagFirst[f] = 0;
    // A counting sort by flag. Counts go one place up so that the running sum turns them into
    // starts: entry flags 1, 0, 1 with two flags give 0, 1, 2, then starts 0, 1, 3, and
    // flagEntries becomes 1, 0, 2. Entries whose flag is out of range are in no list, so
    // MarkFlagFree does not reach them.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t f = entryFlag[i];
        if (f >= 0 && f < flags)
            ++flagFirst[f + 1];
    }
    for (int32_t f = 0; f < flags; ++f)
        flagFirst[f + 1] += flagFirst[f];
    int32_t* fill = AllocBlock<int32_t>(scratch, static_cast<int64_t>(flags) + 1);
    if (!fill) {
        Clear();
        return false;
    }
    // The filling moves each start forward, so it works on a copy and flagFirst keeps the starts.
    std::memcpy(fill, flagFirst, (static_cast<size_t>(flags) + 1) * sizeof(int32_t));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t f = entryFlag[i];
        if (f >= 0 && f < flags)
            flagEntries[fill[f]++] = i;
    }
    FreeBlock(scratch, fill);
    builtItems = items;
    count = n;
    builtMaximum = maximumDistance;
    // Set last, because the grid and free-entry methods take it as proof that all their blocks are
    // filled.
    built = true;
    return true;
}

// Lays the x out as the leaves of two implicit binary trees, where node k has children 2k and 2k +
// 1. Five entries give 8 leaves, at nodes 8 to 15. Needs n of at least 1, since the padding copies
// the last entry. On failure the blocks taken so far are left for the caller's Clear.
bool EndPointSearch::FillRuns(EndPoint* const* items, int32_t n, const double* xs)
{
    leaves = 1;
    while (leaves < n)
        leaves *= 2;
    minX = AllocBlock<double>(scratch, 2 * static_cast<int64_t>(leaves));
    maxX = AllocBlock<double>(scratch, 2 * static_cast<int64_t>(leaves));
    if (!minX || !maxX)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        if (!xs && !items[i])
            return false;
        minX[leaves + i] = maxX[leaves + i] = xs ? xs[i] : items[i]->point.X();
    }
    // Padding leaves repeat the last x, so they never change a node's answer.
    for (int32_t i = n; i < leaves; ++i)
        minX[leaves + i] = maxX[leaves + i] = minX[leaves + n - 1];
    for (int32_t node = leaves - 1; node >= 1; --node) {
        minX[node] = std::min(minX[2 * node], minX[2 * node + 1]);
        maxX[node] = std::max(maxX[2 * node], maxX[2 * node + 1]);
    }
    // FillProbes and BuildCellTable read the member, so it has to be set before either runs.
    count = n;
    FillProbes();
    return true;
}

// Copies the x that the first halving steps would read into one compact block. With 5 entries and
// 8 leaves, node 1 holds entry 4, node 2 entry 2, and node 3 would be position 6, which is past
// the end.
void EndPointSearch::FillProbes()
{
    int32_t depth = 0;
    while ((int64_t(1) << depth) < leaves)
        ++depth;
    const int32_t levels = depth < MostProbeLevels ? depth : MostProbeLevels;
    probeX = levels > 0 ? AllocBlock<double>(scratch, int64_t(1) << levels) : nullptr;
    // Going without this table is not a failure: probeLevels stays 0 and ProbeXs returns null. A
    // single entry has no levels and ends here too.
    if (!probeX)
        return;   // the searches read the entries' x instead
    probeLevels = levels;
    // Node k of level L stands for the probes that turned upwards where the
    // bits of k below its top bit are set: its span starts at those bits
    // times the span of level L, and its probe lies half a span on.
    probeX[0] = 0;
    for (int32_t level = 0; level < levels; ++level) {
        const int64_t span = int64_t(leaves) >> level;
        for (int64_t k = int64_t(1) << level; k < int64_t(2) << level; ++k) {
            const int64_t probe = (k - (int64_t(1) << level)) * span + span / 2;
            // The 0 past the last entry is only a filler, not an entry's x.
            probeX[k] = probe < count ? minX[leaves + probe] : 0;
        }
    }
}

// Leaves built false, so EntryXs, ProbeXs, RunLast and RunFirst work afterwards, while the cell,
// flag and free-entry methods refuse.
bool EndPointSearch::BuildRuns(EndPoint* const* items, int32_t n, const double* xs)
{
    Clear();
    if (n < 1 || !items || !FillRuns(items, n, xs)) {
        Clear();
        return false;
    }
    builtItems = items;
    return true;
}

// The leaf level of minX is itself the array of x in entry order, so no separate copy is kept. The
// pointer holds until the next Clear or build.
const double* EndPointSearch::EntryXs(EndPoint* const* items, int32_t n) const
{
    return minX && items && items == builtItems && n == count ? minX + leaves : nullptr;
}

const double* EndPointSearch::ProbeXs(EndPoint* const* items, int32_t n, int32_t& levels) const
{
    levels = 0;
    if (!probeX || !EntryXs(items, n))
        return nullptr;
    levels = probeLevels;
    return probeX;
}

// Tests built and not just the block, so it gives null after BuildRuns, when EntryXs still
// answers.
const int32_t* EndPointSearch::EntryFlags(EndPoint* const* items, int32_t n) const
{
    return built && items && items == builtItems && n == count ? entryFlag : nullptr;
}

// The distance is compared exactly, because the cell width and the reach of a search both derive
// from it.
bool EndPointSearch::StandsOn(EndPoint* const* items, int32_t n, double maximumDistance) const
{
    return built && items == builtItems && n == count && maximumDistance == builtMaximum;
}

bool EndPointSearch::AllNear(int32_t node, double px, double reach) const
{
    // The x within reach of px form one interval, so a node is all near when
    // its extremes are.
    return std::fabs(minX[node] - px) < reach && std::fabs(maxX[node] - px) < reach;
}

// Finds the last entry of the unbroken near run that starts at first, in steps that grow with the
// tree's depth and not with the run. With x 0, 1, 2, 5, 6, first 0, px 0 and reach 3, it climbs
// from leaf 8 to node 4, finds node 5 not all near, descends to leaf 11, which is entry 3, and
// returns 2.
int32_t EndPointSearch::RunLast(int32_t first, double px, double reach) const
{
    if (first < 0 || first >= count)
        return first - 1;
    int32_t node = leaves + first;
    if (!AllNear(node, px, reach))
        return first - 1;
    // While climbing, everything from first to the end of the current node is near. A left child
    // must check its right sibling before going up; a right child has nothing further right under
    // its parent.
    for (;;) {
        if (node == 1)
            return count - 1;
        if ((node & 1) == 0 && !AllNear(node + 1, px, reach)) {
            ++node;
            break;
        }
        node >>= 1;
    }
    // The node holds at least one far entry. Taking the left half whenever it has one leads to the
    // first.
    while (node < leaves)
        node = !AllNear(2 * node, px, reach) ? 2 * node : 2 * node + 1;
    const int32_t stop = node - leaves;
    return (stop < count ? stop : count) - 1;
}

// The mirror of RunLast, but first is one past the run: the test starts at entry first - 1, and
// first comes back when that entry is out. With the same x, first 5, px 6 and reach 2, the result
// is 3, for entries 3 and 4.
int32_t EndPointSearch::RunFirst(int32_t first, double px, double reach) const
{
    if (first <= 0 || first > count)
        return first;
    int32_t node = leaves + first - 1;
    if (!AllNear(node, px, reach))
        return first;
    for (;;) {
        if (node == 1)
            return 0;
        if ((node & 1) == 1 && !AllNear(node - 1, px, reach)) {
            --node;
            break;
        }
        node >>= 1;
    }
    while (node < leaves)
        node = !AllNear(2 * node + 1, px, reach) ? 2 * node + 1 : 2 * node;
    return node - leaves + 1;
}

// Unsigned arithmetic wraps, so negative cell coordinates hash as well as positive ones. The low
// bits choose the slot and the high 32 become the tag, so both halves need mixing.
uint64_t EndPointSearch::CellHash(int64_t cx, int64_t cy)
{
    uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(cy);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

bool EndPointSearch::BuildCellTable()
{
    int64_t occupied = 0;
    // Counts the places where the cell changes, which equals the number of distinct cells only
    // because the cells are sorted.
    for (int32_t i = 0; i < count; ++i)
        occupied += i == 0 || cells[i].cx != cells[i - 1].cx || cells[i].cy != cells[i - 1].cy ? 1 : 0;
    // At most half full, so that a probe meets an empty slot soon.
    uint64_t slots = 16;
    while (slots < 2 * static_cast<uint64_t>(occupied))
        slots *= 2;
    cellTable = AllocBlock<CellSlot>(scratch, static_cast<int64_t>(slots));
    if (!cellTable)
        return false;
    cellMask = slots - 1;
    // An empty slot is marked by first = -1, because 0 is a valid start.
    for (uint64_t k = 0; k < slots; ++k)
        cellTable[k] = CellSlot{0, -1, 0, 0};
    for (int32_t i = 0; i < count;) {
        int32_t end = i + 1;
        while (end < count && cells[end].cx == cells[i].cx && cells[end].cy == cells[i].cy)
            ++end;
        const uint64_t h = CellHash(cells[i].cx, cells[i].cy);
        uint64_t at = h & cellMask;
        while (cellTable[at].first >= 0)
            at = (at + 1) & cellMask;
        cellTable[at] = CellSlot{static_cast<uint32_t>(h >> 32), i, end - i, 0};
        i = end;
    }
    return true;
}

const EndPointSearch::CellSlot* EndPointSearch::FindCell(int64_t cx, int64_t cy) const
{
    const uint64_t h = CellHash(cx, cy);
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    // Steps along exactly as the insertion did, so the first empty slot proves the cell absent.
    // That holds because slots are never emptied singly. Equal tags can belong to different cells,
    // hence the comparison of coordinates.
    for (uint64_t at = h & cellMask;; at = (at + 1) & cellMask) {
        const CellSlot& slot = cellTable[at];
        if (slot.first < 0)
            return nullptr;
        if (slot.tag == tag && cells[slot.first].cx == cx && cells[slot.first].cy == cy)
            return &slot;
    }
}

// Capacity starts at 64 and doubles, so a first request for 100 gets 128. The members change only
// once the new block is there, so after a failure the old list is still held and still freed by
// the destructor.
bool EndPointSearch::AddCandidates(const Cell* from, int32_t n)
{
    if (candidateCount + n > candidateCapacity) {
        int64_t capacity = candidateCapacity < 64 ? 64 : candidateCapacity;
        while (capacity < static_cast<int64_t>(candidateCount) + n)
            capacity *= 2;
        if (capacity > INT32_MAX)
            return false;
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(NearEnd);
        void* block = candidates ? VokHeap::Instance()->Realloc(candidates, bytes)
                                 : VokHeap::Instance()->Alloc(bytes);
        if (!block)
            return false;
        candidates = static_cast<NearEnd*>(block);
        candidateCapacity = static_cast<int32_t>(capacity);
    }
    for (int32_t k = 0; k < n; ++k)
        candidates[candidateCount++] = from[k].end;
    return true;
}

// For a distance of 10, cells are 20 wide and the reach is 10.625: a point at x = 5 needs columns
// -1 and 0, one at x = 10 needs -1 to 1.
bool EndPointSearch::CellRange(const Point2D& point, int64_t& loX, int64_t& loY, int64_t& hiX, int64_t& hiY) const
{
    int64_t cx = 0, cy = 0;
    if (!built || !CellOf(point.X(), point.Y(), cx, cy))
        return false;
    // An end within the distance lies less than this far off in x and in y,
    // rounding included, so only the cells this reach crosses can hold it:
    // two in each direction mostly, never more than the three around.
    const double reach = builtMaximum * 1.0625;
    loX = hiX = cx;
    loY = hiY = cy;
    int64_t ignored = 0;
    // At the edge of the allowed coordinates the point may have a cell while a position one reach
    // away has none; the full 3 x 3 block is taken then.
    if (!CellOf(point.X() - reach, point.Y(), loX, ignored) || !CellOf(point.X() + reach, point.Y(), hiX, ignored) ||
        !CellOf(point.X(), point.Y() - reach, ignored, loY) || !CellOf(point.X(), point.Y() + reach, ignored, hiY)) {
        loX = cx - 1;
        hiX = cx + 1;
        loY = cy - 1;
        hiY = cy + 1;
    }
    // The clamps hold the range to the cell itself and one neighbour on each side, whatever
    // rounding did to the reach.
    loX = std::min(std::max(loX, cx - 1), cx);
    hiX = std::max(std::min(hiX, cx + 1), cx);
    loY = std::min(std::max(loY, cy - 1), cy);
    hiY = std::max(std::min(hiY, cy + 1), cy);
    return true;
}

// Keeps one range only, so a second call replaces the first. The prefetch changes no result, and
// it covers just the slot where each cell's probing starts.
void EndPointSearch::AskAhead(const Point2D& point)
{
    asked = CellRange(point, askedRange[0], askedRange[1], askedRange[2], askedRange[3]);
    if (!asked)
        return;
    askedX = point.X();
    askedY = point.Y();
    for (int64_t x = askedRange[0]; x <= askedRange[2]; ++x) {
        for (int64_t y = askedRange[1]; y <= askedRange[3]; ++y)
            __builtin_prefetch(cellTable + (CellHash(x, y) & cellMask));
    }
}

// Gathers whole cells, so the list can hold ends farther off than the distance and the caller must
// still measure. An entry lies in one cell and so appears once. True with no candidates means
// nothing is near; false means the search could not be made. The next call overwrites the list.
bool EndPointSearch::CellsAround(const Point2D& point)
{
    candidateCount = 0;
    int64_t loX = 0, loY = 0, hiX = 0, hiY = 0;
    // The kept range serves only for exactly the same coordinates; another point gets its range
    // computed afresh.
    if (asked && built && point.X() == askedX && point.Y() == askedY) {
        loX = askedRange[0];
        loY = askedRange[1];
        hiX = askedRange[2];
        hiY = askedRange[3];
    } else if (!CellRange(point, loX, loY, hiX, hiY)) {
        return false;
    }
    for (int64_t x = loX; x <= hiX; ++x) {
        for (int64_t y = loY; y <= hiY; ++y) {
            const CellSlot* slot = FindCell(x, y);
            if (slot && !AddCandidates(cells + slot->first, slot->length)) {
                candidateCount = 0;
                return false;
            }
        }
    }
    return true;
}

// Returns from itself when it is set, otherwise the nearest set entry above it, or -1. With
// entries 0 and 3 set among 8 leaves, asking from 1 climbs from leaf 9 to node 4, crosses to node
// 5 and descends to leaf 11, entry 3.
int32_t EndPointSearch::NextBelievedFree(int32_t from) const
{
    if (from < 0)
        from = 0;
    if (!built || from >= count)
        return -1;
    int32_t node = leaves + from;
    if (freeTree[node])
        return from;
    for (;;) {
        if (node == 1)
            return -1;
        if ((node & 1) == 0 && freeTree[node + 1]) {
            ++node;
            break;
        }
        node >>= 1;
    }
    while (node < leaves)
        node = freeTree[2 * node] ? 2 * node : 2 * node + 1;
    return node - leaves < count ? node - leaves : -1;
}

// The mirror of NextBelievedFree. It only moves to lower leaves from a real entry, so the result
// needs no check against count.
int32_t EndPointSearch::PreviousBelievedFree(int32_t from) const
{
    if (from >= count)
        from = count - 1;
    if (!built || from < 0)
        return -1;
    int32_t node = leaves + from;
    if (freeTree[node])
        return from;
    for (;;) {
        if (node == 1)
            return -1;
        if ((node & 1) == 1 && freeTree[node - 1]) {
            --node;
            break;
        }
        node >>= 1;
    }
    while (node < leaves)
        node = freeTree[2 * node + 1] ? 2 * node + 1 : 2 * node;
    return node - leaves;
}

void EndPointSearch::DropFree(int32_t entry)
{
    if (!built || entry < 0 || entry >= count)
        return;
    int32_t node = leaves + entry;
    freeTree[node] = 0;
    // Each parent becomes the OR of its children. Once one keeps its value, those above cannot
    // change either, so the walk stops.
    for (node >>= 1; node >= 1; node >>= 1) {
        const uint8_t set = freeTree[2 * node] | freeTree[2 * node + 1];
        if (set == freeTree[node])
            break;
        freeTree[node] = set;
    }
}

void EndPointSearch::MarkFree(int32_t entry)
{
    if (!built || entry < 0 || entry >= count)
        return;
    // A set node already has all its ancestors set, a rule Build sets up and DropFree keeps, so
    // climbing can end at the first one met.
    for (int32_t node = leaves + entry; node >= 1 && !freeTree[node]; node >>= 1)
        freeTree[node] = 1;
}

// The entries of a flag lie side by side in flagEntries, so the cost follows their number and not
// the total count. Marking an entry that is already set does nothing.
void EndPointSearch::MarkFlagFree(int32_t flagIndex)
{
    if (!built || flagIndex < 0 || flagIndex >= flagCount)
        return;
    for (int32_t k = flagFirst[flagIndex]; k < flagFirst[flagIndex + 1]; ++k)
        MarkFree(flagEntries[k]);
}
