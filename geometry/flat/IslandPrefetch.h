// IslandPrefetch: asks the cache, stage by stage, for what a loop over many
// islands reads of each (the Island, its first Section, that Section's first
// elements and tool name) a few steps before the loop reaches it, so that a
// walk over islands scattered on the heap does not wait on each pointer in
// turn. It reads only pointers already asked for and changes nothing.
#ifndef VOK_GEOMETRY_FLAT_ISLANDPREFETCH_H
#define VOK_GEOMETRY_FLAT_ISLANDPREFETCH_H

#include <cstddef>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace islandprefetch {

inline void Lines(const void* at, int32_t lines)
{
    const char* p = static_cast<const char*>(at);
    for (int32_t k = 0; p && k < lines; ++k)
        __builtin_prefetch(p + 64 * k);
}

inline const Section* FirstSection(const Island* island)
{
    return island && island->sections.Count() > 0 ? island->sections.Items()[0] : nullptr;
}

// The island d steps further on in a loop over items[0 .. count) that moves
// by step (1 or -1); null past either end.
inline const Island* Further(Island* const* items, int32_t count, int32_t i, int32_t step, int32_t d)
{
    const int32_t k = i + step * d;
    return k >= 0 && k < count ? items[k] : nullptr;
}

// Call at every step i of a loop over items[0 .. count) that moves by step:
// each stage reads what the stage before asked for some steps earlier.
inline void Ahead(Island* const* items, int32_t count, int32_t i, int32_t step = 1)
{
    Lines(Further(items, count, i, step, 16), 2);
    if (const Island* island = Further(items, count, i, step, 12))
        Lines(island->sections.Items(), 1);
    Lines(FirstSection(Further(items, count, i, step, 8)), 3);
    if (const Section* section = FirstSection(Further(items, count, i, step, 4))) {
        Lines(section->elements.Items(), 1);
        Lines(section->toolNames.FirstNode(), 1);
    }
    if (const Section* section = FirstSection(Further(items, count, i, step, 2))) {
        const int32_t n = section->elements.Count() < 4 ? section->elements.Count() : 4;
        for (int32_t e = 0; e < n; ++e)
            Lines(section->elements.Items()[e], e == 0 ? 3 : 2);
        if (const auto* name = section->toolNames.FirstNode())
            Lines(name->value.CStr(), 1);
    }
}

// Every line of the bytes [from, to), for writing when write is set.
inline void Span(const void* from, const void* to, bool write = false)
{
    const char* p = static_cast<const char*>(from);
    const char* end = static_cast<const char*>(to);
    if (!p || end <= p)
        return;
    for (const char* q = p - (reinterpret_cast<uintptr_t>(p) & 63); q < end; q += 64) {
        if (write)
            __builtin_prefetch(q, 1);
        else
            __builtin_prefetch(q);
    }
}

// For the checks before chaining: the island's box cache, leads, Sections
// and closed state, its first Section's elements, type and marks, and that
// Section's first element.
inline void AheadOfChecks(Island* const* items, int32_t count, int32_t i)
{
    if (const Island* island = Further(items, count, i, 1, 16))
        Span(&island->boxCache, &island->linkedIsland + 1, true);
    if (const Island* island = Further(items, count, i, 1, 12))
        Lines(island->sections.Items(), 1);
    if (const Section* section = FirstSection(Further(items, count, i, 1, 8)))
        Span(&section->elements, &section->marks + 1);
    if (const Section* section = FirstSection(Further(items, count, i, 1, 4)))
        Lines(section->elements.Items(), 1);
    if (const Section* section = FirstSection(Further(items, count, i, 1, 2))) {
        if (section->elements.Count() > 0)
            Lines(section->elements.Items()[0], 3);
    }
}

}

#endif
