/*
 * Changes shared state for the length of a scope and puts it back in the destructors, so early
 * returns restore it too. The guards cover a local setting, the pattern's current island and pen
 * position, and its list of dims. Nested guards must end in reverse order, as scoped objects do,
 * because each one restores what it found.
 */
#include "patterns/base/PatternGuards.h"

#include "database/VokDatabase.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"

LocalSettingGuard::LocalSettingGuard(int32_t id, int32_t value) : m_cell(nullptr), m_saved(0)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return;
    m_cell = db->localSettings.GetValuePtr(id, 0);
    if (!m_cell)
        return;
    m_saved = *m_cell;
    *m_cell = value;
}

LocalSettingGuard::~LocalSettingGuard()
{
    if (m_cell)
        *m_cell = m_saved;
}

IslandDetourGuard::IslandDetourGuard(Pattern& pattern)
    : m_pattern(pattern), m_slotIsland(pattern.savedIsland), m_slotSection(pattern.savedSection),
      m_slotPenX(pattern.savedPenX), m_slotPenY(pattern.savedPenY)
{
    // The slots' earlier contents are already held in the guard, so a detour inside a detour
    // doesn't lose the outer position.
    pattern.savedIsland = pattern.currentIsland;
    pattern.savedSection = pattern.currentSection;
    pattern.savedPenX = pattern.penX;
    pattern.savedPenY = pattern.penY;
    pattern.currentIsland = nullptr;
}

IslandDetourGuard::~IslandDetourGuard()
{
    // Current values must be read from the slots before the slots get their older contents back.
    m_pattern.currentIsland = m_pattern.savedIsland;
    m_pattern.currentSection = m_pattern.savedSection;
    m_pattern.penX = m_pattern.savedPenX;
    m_pattern.penY = m_pattern.savedPenY;
    m_pattern.savedIsland = m_slotIsland;
    m_pattern.savedSection = m_slotSection;
    m_pattern.savedPenX = m_slotPenX;
    m_pattern.savedPenY = m_slotPenY;
}

SkinPassGuard::SkinPassGuard(Pattern& pattern)
    : m_pattern(pattern), m_active(0), m_savedSizesAdjusted(pattern.sizesAdjusted)
{
    // Filled altDims already hold set-aside dims, so this guard stays inactive and its destructor
    // leaves the dims alone.
    if (pattern.altDims.Count() > 0)
        return;
    // All clones are made before the pattern is touched, so a failed one leaves it unchanged. Null
    // entries are kept so that indexes still match.
    DynPtrArray<PatternDim> clones(false);
    for (int32_t i = 0; i < pattern.dims.Count(); ++i) {
        const PatternDim* dim = pattern.dims.Items()[i];
        PatternDim* copy = dim ? dim->Clone() : nullptr;
        if (dim && !copy) {
            clones.DeleteAll(true);
            return;
        }
        clones.InsertAt(copy, -1);
    }
    pattern.altDims.MoveRange(pattern.dims, 0, pattern.dims.Count(), true);
    pattern.dims.MoveRange(clones, 0, clones.Count(), true);
    m_active = 1;
}

SkinPassGuard::~SkinPassGuard()
{
    if (m_active) {
        // The working clones are deleted before the originals move back.
        m_pattern.dims.DeleteAll(true);
        m_pattern.dims.MoveRange(m_pattern.altDims, 0, m_pattern.altDims.Count(), true);
    }
    m_pattern.sizesAdjusted = m_savedSizesAdjusted;
}
