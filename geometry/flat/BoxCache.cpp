/*
 * Keeps computed bounding boxes by filter value in an array that is searched from the front. Set
 * overwrites the entry Find returns and appends only when there is none, so it adds no second
 * entry for a filter.
 */
#include "geometry/flat/BoxCache.h"

#include <new>

int32_t BoxCache::Find(int32_t filter)
{
    for (int32_t i = 0; i < Count(); ++i) {
        BoxCacheEntry* e = Items()[i];
        if (e && e->filter == filter)
            return i;
    }
    return -1;
}

bool BoxCache::Get(int32_t filter, Box2D& out)
{
    int32_t i = Find(filter);
    if (i < 0)
        return false;
    out.Assign(Items()[i]->box);
    return true;
}

void BoxCache::Set(int32_t filter, const Box2D& box)
{
    int32_t i = Find(filter);
    if (i >= 0) {
        Items()[i]->box.Assign(box);
        return;
    }
    BoxCacheEntry* e = new (std::nothrow) BoxCacheEntry;
    // The cache is only a shortcut: without memory the box is left out and Get returns false for
    // that filter.
    if (!e)
        return;
    e->filter = filter;
    e->box.Assign(box);
    InsertAt(e, -1);
}

void BoxCache::Translate(const Point2D& offset)
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (BoxCacheEntry* e = Items()[i]) {
            e->box.Min() += offset;
            e->box.Max() += offset;
        }
    }
}

void BoxCache::Assign(const BoxCache& source)
{
    // Assigning to itself must stop here, as DeleteAll would destroy the entries about to be
    // copied.
    if (&source == this)
        return;
    DeleteAll();
    for (int32_t i = 0; i < source.Count(); ++i) {
        const BoxCacheEntry* s = source.Items()[i];
        if (!s)
            continue;
        BoxCacheEntry* e = new (std::nothrow) BoxCacheEntry;
        if (!e)
            continue;
        e->filter = s->filter;
        e->box.Assign(s->box);
        InsertAt(e, -1);
    }
}
