// BoxCache: the bounding boxes a part, island or nest has already worked
// out, one per element-cursor filter value. Owners translate it when they
// move and empty it on every other change of geometry.
#ifndef VOK_GEOMETRY_FLAT_BOXCACHE_H
#define VOK_GEOMETRY_FLAT_BOXCACHE_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"

struct BoxCacheEntry
{
    Box2D box;
    int32_t filter = 0;
};

class BoxCache : public DynPtrArray<BoxCacheEntry>
{
public:
    BoxCache() : DynPtrArray<BoxCacheEntry>(true) {}
    BoxCache(const BoxCache&) = delete;
    BoxCache& operator=(const BoxCache&) = delete;

    // Index of the first entry of the filter, -1 when none.
    int32_t Find(int32_t filter);
    // Copies the cached box of the filter into out; false when none.
    bool Get(int32_t filter, Box2D& out);
    // Replaces the box of the filter, or appends a new entry.
    void Set(int32_t filter, const Box2D& box);
    // Moves every cached box; the filters stay.
    void Translate(const Point2D& offset);
    // Empties this cache and appends new copies of the source's entries.
    void Assign(const BoxCache& source);
};

#endif
