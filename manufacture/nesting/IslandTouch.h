// IslandTouch: reads the islands of a few steps ahead of a pass, level by
// level along the pointers (steps, islands, their Sections and box caches,
// the elements), so that the cache misses of one level wait together
// instead of one after another as the pass meets them. A large sheet's
// islands lie scattered on the heap, where the processor's own prefetching
// cannot follow them. It only reads.
#ifndef VOK_MANUFACTURE_NESTING_ISLANDTOUCH_H
#define VOK_MANUFACTURE_NESTING_ISLANDTOUCH_H

#include <cstdint>

class CutOrderPos;

namespace cutorder {

// Steps read together: their islands stay at hand while the pass works on them.
constexpr int32_t TouchBatch = 16;

// Reads the islands of the steps (at most TouchBatch; nulls are passed over).
void TouchIslands(CutOrderPos* const* steps, int32_t count);

} // namespace cutorder

#endif
