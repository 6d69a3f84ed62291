// SettingsClasses: numbers Sections by the settings a Section's SameSettings
// reads of the other Section, bit for bit, so that Sections of one number
// answer every such comparison alike and a walk need not read them all.
// Numbered by what a copy takes as well, Sections of one number also give
// the same copy, so the first of each can stand in for the others.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_SETTINGSCLASSES_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_SETTINGSCLASSES_H

#include <cstdint>

class Section;

class SettingsClasses
{
public:
    enum : int32_t { NoClass = -1 };
    enum Kind { Compared, Copied };

    // The section's number; NoClass for a Section with drawing attributes
    // (compared by content, not by bits) or when memory ran out. The same
    // Section asked twice in a row is not read again.
    int32_t ClassOf(const Section* section);
    // The first Section given the number; null for another number.
    const Section* FirstOf(int32_t number) const;
    // Forgets every number: the Sections numbered may go after this.
    void Clear();

    explicit SettingsClasses(Kind kind = Compared) : copied(kind == Copied) {}
    ~SettingsClasses() { Clear(); }
    SettingsClasses(const SettingsClasses&) = delete;
    SettingsClasses& operator=(const SettingsClasses&) = delete;

    // Whether the two hold the same settings, bit for bit.
    static bool SameBits(const Section& a, const Section& b);
    // Whether a copy of either (Section's copy constructor) would be the same,
    // and they hold the same settings.
    static bool SameCopiedBits(const Section& a, const Section& b);

private:
    uint64_t Hash(const Section& section) const;
    bool Same(const Section& a, const Section& b) const { return copied ? SameCopiedBits(a, b) : SameBits(a, b); }

    struct Slot
    {
        uint64_t hash;
        int32_t number;         // NoClass: empty
    };
    bool Grow();

    bool copied;
    const Section** firsts = nullptr;   // the first Section of each number
    int32_t firstsCapacity = 0;
    Slot* table = nullptr;      // open addressing, a power of two long
    int32_t tableSize = 0;
    int32_t numbers = 0;
    const Section* lastSection = nullptr;
    int32_t lastNumber = NoClass;
};

#endif
