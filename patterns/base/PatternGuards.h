// Scoped guards for the switches that pattern operations set for the length
// of a call: each takes the new value at construction and puts back what it
// found when it goes out of scope, on every return path.
#ifndef VOK_PATTERNS_BASE_PATTERNGUARDS_H
#define VOK_PATTERNS_BASE_PATTERNGUARDS_H

#include <cstdint>

class Island;
class Pattern;
class Section;

// One value of any kind.
template <class T>
class ScopedValue
{
public:
    ScopedValue(T& target, const T& value) : m_target(target), m_saved(target) { target = value; }
    ~ScopedValue() { m_target = m_saved; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    const T& Saved() const { return m_saved; }

private:
    T& m_target;
    T m_saved;
};

// The pattern cache's sharing and annotate-anyway switches.
class CacheSwitchGuard
{
public:
    CacheSwitchGuard(int32_t& sharing, int32_t& annotateAnyway, int32_t newSharing,
                     int32_t newAnnotateAnyway)
        : m_sharing(sharing, newSharing), m_annotate(annotateAnyway, newAnnotateAnyway) {}

    int32_t SavedSharing() const { return m_sharing.Saved(); }

private:
    ScopedValue<int32_t> m_sharing;
    ScopedValue<int32_t> m_annotate;
};

// A locally overridable setting of the database in use (ids 0-7). Nothing is
// set or restored when the database or the setting is missing.
class LocalSettingGuard
{
public:
    LocalSettingGuard(int32_t id, int32_t value);
    ~LocalSettingGuard();
    LocalSettingGuard(const LocalSettingGuard&) = delete;
    LocalSettingGuard& operator=(const LocalSettingGuard&) = delete;

    bool IsActive() const { return m_cell != nullptr; }

private:
    int32_t* m_cell;
    int32_t m_saved;
};

// A pair of sizes (width and depth) in use for a call.
class SizePairGuard
{
public:
    SizePairGuard(double& first, double& second, double newFirst, double newSecond)
        : m_first(first, newFirst), m_second(second, newSecond) {}

private:
    ScopedValue<double> m_first;
    ScopedValue<double> m_second;
};

// A drawing detour: the current Island, Section and pen go into the
// pattern's save slot and the current Island is cleared; the guard puts
// them back. The detour ends whatever Island it opens itself.
class IslandDetourGuard
{
public:
    explicit IslandDetourGuard(Pattern& pattern);
    ~IslandDetourGuard();
    IslandDetourGuard(const IslandDetourGuard&) = delete;
    IslandDetourGuard& operator=(const IslandDetourGuard&) = delete;

private:
    Pattern& m_pattern;
    // What the save slot held before, so that a nested detour leaves it.
    Island* m_slotIsland;
    Section* m_slotSection;
    double m_slotPenX;
    double m_slotPenY;
};

// A skin pass over copies of the dims: the pattern's dims move aside and
// clones take their place, so the pass may adjust them freely; the guard
// deletes the clones and brings the user's dims back. A pattern already in
// a pass (set-aside dims present) is left as it is.
class SkinPassGuard
{
public:
    explicit SkinPassGuard(Pattern& pattern);
    ~SkinPassGuard();
    SkinPassGuard(const SkinPassGuard&) = delete;
    SkinPassGuard& operator=(const SkinPassGuard&) = delete;

    // False when the pattern was already in a pass or copying failed.
    bool IsActive() const { return m_active != 0; }

private:
    Pattern& m_pattern;
    int32_t m_active;
    int32_t m_savedSizesAdjusted;
};

// One pass of a skin loop begun by Pattern::BeginSkinPass: at the end of
// the scope the adjusted-sizes flag is cleared and, when working copies were
// made, the user's dims come back.
class SkinPassScope
{
public:
    SkinPassScope(Pattern& pattern, bool secondSkin, bool adjust);
    ~SkinPassScope();
    SkinPassScope(const SkinPassScope&) = delete;
    SkinPassScope& operator=(const SkinPassScope&) = delete;

    bool Switched() const { return m_switched != 0; }

private:
    Pattern& m_pattern;
    int32_t m_switched;
};

#endif
