/*
 * Brings the memory behind a batch of cut-order steps into the processor's cache by reading one
 * byte per cache line. TouchIslands passes over the whole batch once for each pointer level, so a
 * pointer is followed only after the level holding it has been read for every island. ReadLines
 * does the reading, while Capped and SizeOf bound the amount and keep it within each object.
 */
#include "manufacture/nesting/IslandTouch.h"

#include <cstddef>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/BoxCache.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/nesting/CutOrderPos.h"

namespace {

// Beyond this many Sections or elements an island is a walk of its own.
const int32_t MostParts = 16;
const size_t LineBytes = 64;

// What the reads add up to, so that they are made.
volatile uint64_t g_touched = 0;

int32_t Capped(int32_t count)
{
    return count < MostParts ? count : MostParts;
}

// The element's own size, for the kinds a contour is made of.
size_t SizeOf(const Def& element)
{
    // The kind lies in the common base, so it can be read before the real type is known; an
    // unlisted kind gets the base size, which keeps the read inside the object.
    switch (element.kind) {
    case Def::KindLine: return sizeof(LineDef);
    case Def::KindArc: return sizeof(ArcDef);
    case Def::KindCircle: return sizeof(CircleDef);
    default: return sizeof(Def);
    }
}

// A byte of every cache line of the object.
uint64_t ReadLines(const void* at, size_t bytes)
{
    // Reads through a volatile pointer may not be dropped by the compiler.
    const volatile unsigned char* p = static_cast<const volatile unsigned char*>(at);
    if (!p || bytes == 0)
        return 0;
    uint64_t sum = 0;
    for (size_t o = 0; o < bytes; o += LineBytes)
        sum += p[o];
    // An object need not start on a line boundary. With 100 bytes starting 40 into a line, offsets
    // 0 and 64 fall in the first two lines, and only the last byte reaches the third.
    return sum + p[bytes - 1];
}

} // namespace

void cutorder::TouchIslands(CutOrderPos* const* steps, int32_t count)
{
    if (!steps || count <= 0)
        return;
    // The local array holds TouchBatch pointers: of 40 steps, the first 16 are read.
    if (count > TouchBatch)
        count = TouchBatch;
    const Island* islands[TouchBatch];
    int32_t m = 0;
    uint64_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += ReadLines(steps[i], steps[i] ? sizeof(CutOrderPos) : 0);
    // Nulls are left out here, so the loops below can dereference islands without a test.
    for (int32_t i = 0; i < count; ++i)
        if (steps[i] && steps[i]->AttachedIsle)
            islands[m++] = steps[i]->AttachedIsle;
    for (int32_t k = 0; k < m; ++k)
        sum += ReadLines(islands[k], sizeof(Island));
    for (int32_t k = 0; k < m; ++k) {
        const Island& island = *islands[k];
        sum += ReadLines(island.sections.Items(), size_t(Capped(island.sections.Count())) * sizeof(void*));
        sum += ReadLines(island.boxCache.Items(), size_t(Capped(island.boxCache.Count())) * sizeof(void*));
    }
    for (int32_t k = 0; k < m; ++k) {
        const Island& island = *islands[k];
        for (int32_t s = 0, most = Capped(island.sections.Count()); s < most; ++s)
            if (const Section* section = island.sections.Items()[s])
                sum += ReadLines(section, sizeof(Section));
        for (int32_t c = 0, most = Capped(island.boxCache.Count()); c < most; ++c)
            if (const BoxCacheEntry* entry = island.boxCache.Items()[c])
                sum += ReadLines(entry, sizeof(BoxCacheEntry));
    }
    for (int32_t k = 0; k < m; ++k) {
        const Island& island = *islands[k];
        for (int32_t s = 0, most = Capped(island.sections.Count()); s < most; ++s)
            if (const Section* section = island.sections.Items()[s]) {
                sum += ReadLines(section->elements.Items(),
                                 size_t(Capped(section->elements.Count())) * sizeof(void*));
                if (const DynArray<VokText>::Node* tool = section->toolNames.FirstNode())
                    sum += ReadLines(tool, sizeof(*tool));
            }
    }
    for (int32_t k = 0; k < m; ++k) {
        const Island& island = *islands[k];
        for (int32_t s = 0, most = Capped(island.sections.Count()); s < most; ++s) {
            const Section* section = island.sections.Items()[s];
            if (!section)
                continue;
            for (int32_t e = 0, last = Capped(section->elements.Count()); e < last; ++e)
                if (const Def* element = section->elements.Items()[e])
                    sum += ReadLines(element, SizeOf(*element));
            // Only the first character is read, enough to fetch the line where the text begins.
            if (const DynArray<VokText>::Node* tool = section->toolNames.FirstNode())
                sum += ReadLines(tool->value.CStr(), sizeof(char16_t));
        }
    }
    g_touched = g_touched + sum;
}
