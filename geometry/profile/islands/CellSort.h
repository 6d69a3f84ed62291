// SortCellsByKey: orders grid cells by column, then row, keeping cells of
// one place in the order they came in, by a radix sort over the cells' own
// block: the same order a comparison sort by (column, row, index in) gives.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_CELLSORT_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_CELLSORT_H

#include <cstdint>
#include <cstring>

#include "core/VokHeap.h"
#include "geometry/profile/islands/ScratchBlocks.h"

namespace cellsort {

// A cell type with int64_t members cx and cy. False, with the cells as they
// were, when no room was found for the work block, which comes from the
// keeper's blocks when one is given.
template <typename Cell>
bool SortCellsByKey(Cell* cells, int32_t n, ScratchBlocks* keeper = nullptr)
{
    if (n < 2)
        return true;
    int64_t loX = cells[0].cx, hiX = loX, loY = cells[0].cy, hiY = loY;
    for (int32_t i = 1; i < n; ++i) {
        loX = cells[i].cx < loX ? cells[i].cx : loX;
        hiX = cells[i].cx > hiX ? cells[i].cx : hiX;
        loY = cells[i].cy < loY ? cells[i].cy : loY;
        hiY = cells[i].cy > hiY ? cells[i].cy : hiY;
    }
    Cell* work = static_cast<Cell*>(ScratchBlocks::Take(keeper, static_cast<uint64_t>(n) * sizeof(Cell)));
    if (!work)
        return false;
    const int Bits = 11;
    const uint32_t Digits = 1u << Bits;
    int32_t* counts = static_cast<int32_t*>(VokHeap::Instance()->Alloc(Digits * sizeof(int32_t)));
    if (!counts) {
        ScratchBlocks::Give(keeper, work);
        return false;
    }
    Cell* from = cells;
    Cell* to = work;
    // Rows first, then columns: each pass is stable, so the columns decide,
    // rows break their ties and the order cells came in breaks the rest.
    for (int key = 0; key < 2; ++key) {
        const uint64_t span = key == 0 ? static_cast<uint64_t>(hiY - loY) : static_cast<uint64_t>(hiX - loX);
        const int64_t low = key == 0 ? loY : loX;
        for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += Bits) {
            auto digit = [&](const Cell& c) {
                const uint64_t v = static_cast<uint64_t>((key == 0 ? c.cy : c.cx) - low);
                return static_cast<uint32_t>((v >> shift) & (Digits - 1));
            };
            std::memset(counts, 0, Digits * sizeof(int32_t));
            for (int32_t i = 0; i < n; ++i)
                ++counts[digit(from[i])];
            if (counts[digit(from[0])] == n)
                continue;   // one digit for all: the pass would change nothing
            int32_t sum = 0;
            for (uint32_t d = 0; d < Digits; ++d) {
                const int32_t c = counts[d];
                counts[d] = sum;
                sum += c;
            }
            for (int32_t i = 0; i < n; ++i)
                to[counts[digit(from[i])]++] = from[i];
            Cell* t = from;
            from = to;
            to = t;
        }
    }
    if (from != cells)
        std::memcpy(static_cast<void*>(cells), from, static_cast<size_t>(n) * sizeof(Cell));
    VokHeap::Instance()->Free(counts);
    ScratchBlocks::Give(keeper, work);
    return true;
}

} // namespace cellsort

#endif
