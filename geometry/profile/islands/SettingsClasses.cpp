// Numbering Sections by their settings.
#include "geometry/profile/islands/SettingsClasses.h"

#include <cstring>

#include "core/VokHeap.h"
#include "geometry/flat/Section.h"

namespace {

// Folds v into h so that the order of the values counts; the unsigned arithmetic may wrap.
uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// The bit pattern makes the comparison stricter than ==: 0.0 and -0.0 differ, while a NaN equals
// another NaN of the same bits.
uint64_t Bits(double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The marks SameSettings reads.
int32_t ComparedMarks(const Section& s)
{
    return s.marks & Section::MarkConnector;
}

} // namespace

// False as soon as either Section has attributes, so such a Section does not even match itself.
// Any field added here should go into Hash too, or the hash separates less than it could; a field
// hashed but not compared would split equal Sections.
bool SettingsClasses::SameBits(const Section& a, const Section& b)
{
    Section& x = const_cast<Section&>(a);
    Section& y = const_cast<Section&>(b);
    if (a.attrib || b.attrib)
        return false;
    if (a.kerf != b.kerf || a.joinKind != b.joinKind || a.joinIndex != b.joinIndex ||
        a.joinSide != b.joinSide || a.joinNumber != b.joinNumber || a.seamLetter != b.seamLetter ||
        a.holeMark != b.holeMark || a.notchTag != b.notchTag ||
        a.connectorFirstOnly != b.connectorFirstOnly || ComparedMarks(a) != ComparedMarks(b) ||
        Bits(a.pocketValue) != Bits(b.pocketValue))
        return false;
    // Equal counts come first, so the loops below can index both lists by the first one's count.
    if (x.toolNames.Count() != y.toolNames.Count() || x.allowances.Count() != y.allowances.Count())
        return false;
    for (int32_t i = 0; i < x.toolNames.Count(); ++i) {
        if (!x.toolNames.At(i).EqualsExact(y.toolNames.At(i)))
            return false;
    }
    for (int32_t i = 0; i < x.allowances.Count(); ++i) {
        if (Bits(x.allowances.At(i)) != Bits(y.allowances.At(i)))
            return false;
    }
    return true;
}

// Takes the marks whole, where SameBits looks at the connector mark alone; two Sections that
// differ in another mark can share a Compared number but not a Copied one.
bool SettingsClasses::SameCopiedBits(const Section& a, const Section& b)
{
    return a.mirrored == b.mirrored && a.type == b.type && a.allowanceOn == b.allowanceOn &&
           Bits(a.spareValue1) == Bits(b.spareValue1) && Bits(a.spareValue2) == Bits(b.spareValue2) &&
           a.connectorOption == b.connectorOption && a.bevel == b.bevel && a.islandMark == b.islandMark &&
           a.marks == b.marks && SameBits(a, b);
}

// Reads the same fields as Same does for this kind, so equal Sections get equal hashes. Unequal
// ones may collide, which ClassOf settles with Same.
uint64_t SettingsClasses::Hash(const Section& section) const
{
    Section& s = const_cast<Section&>(section);
    uint64_t h = 0;
    if (copied) {
        for (int64_t v : {int64_t(s.mirrored), int64_t(s.type), int64_t(s.allowanceOn), int64_t(s.connectorOption),
                          int64_t(s.bevel), int64_t(s.islandMark), int64_t(s.marks)})
            h = Mix(h, static_cast<uint64_t>(v));
        h = Mix(h, Bits(s.spareValue1));
        h = Mix(h, Bits(s.spareValue2));
    }
    for (int64_t v : {int64_t(s.kerf), int64_t(s.joinKind), int64_t(s.joinIndex), int64_t(s.joinSide),
                      int64_t(s.joinNumber), int64_t(s.seamLetter), int64_t(s.holeMark), int64_t(s.notchTag),
                      int64_t(s.connectorFirstOnly), int64_t(ComparedMarks(s))})
        h = Mix(h, static_cast<uint64_t>(v));
    h = Mix(h, Bits(s.pocketValue));
    // Mixing in the count and each name's length marks where one item ends, so the names "ab", "c"
    // and "a", "bc" feed different sequences into the hash.
    h = Mix(h, static_cast<uint64_t>(s.toolNames.Count()));
    for (int32_t i = 0; i < s.toolNames.Count(); ++i) {
        const VokText& name = s.toolNames.At(i);
        const char16_t* text = name.CStr();
        h = Mix(h, static_cast<uint64_t>(name.Length()));
        for (int32_t k = 0; text && k < name.Length(); ++k)
            h = Mix(h, text[k]);
    }
    h = Mix(h, static_cast<uint64_t>(s.allowances.Count()));
    for (int32_t i = 0; i < s.allowances.Count(); ++i)
        h = Mix(h, Bits(s.allowances.At(i)));
    return h;
}

// Starts at 16 slots and doubles, which keeps the size a power of two, as the masks need. On
// failure the old table stays in place and usable.
bool SettingsClasses::Grow()
{
    const int32_t size = tableSize == 0 ? 16 : 2 * tableSize;
    if (size <= 0)
        return false;
    Slot* grown = static_cast<Slot*>(VokHeap::Instance()->Alloc(static_cast<uint64_t>(size) * sizeof(Slot)));
    if (!grown)
        return false;
    for (int32_t i = 0; i < size; ++i)
        grown[i] = Slot{0, NoClass};
    const uint64_t mask = static_cast<uint64_t>(size) - 1;
    for (int32_t i = 0; i < tableSize; ++i) {
        if (table[i].number == NoClass)
            continue;
        // The stored hash gives the new place without reading the Sections again. The larger table
        // has free slots, so the probe ends.
        uint64_t at = table[i].hash & mask;
        while (grown[at].number != NoClass)
            at = (at + 1) & mask;
        grown[at] = table[i];
    }
    VokHeap::Instance()->Free(table);
    table = grown;
    tableSize = size;
    return true;
}

// Looks the Section up by hash and gives it the next number if no equal one is found. The Sections
// in firsts are kept by pointer and read again in later comparisons, so they must stay alive and
// unchanged until Clear.
int32_t SettingsClasses::ClassOf(const Section* section)
{
    if (!section || section->attrib)
        return NoClass;
    // The check is by address alone, so a Section altered between two calls in a row would still
    // get its earlier number.
    if (section == lastSection)
        return lastNumber;
    lastSection = section;
    lastNumber = NoClass;
    // Kept at most half full.
    if (tableSize < 2 * numbers + 2 && !Grow())
        return NoClass;
    const uint64_t h = Hash(*section);
    const uint64_t mask = static_cast<uint64_t>(tableSize) - 1;
    uint64_t at = h & mask;
    for (; table[at].number != NoClass; at = (at + 1) & mask) {
        // The full hash is compared first, so the field by field comparison runs just for likely
        // matches.
        if (table[at].hash == h && Same(*firsts[table[at].number], *section)) {
            lastNumber = table[at].number;
            return lastNumber;
        }
    }
    if (numbers == firstsCapacity) {
        const int32_t capacity = firstsCapacity < 16 ? 16 : 2 * firstsCapacity;
        void* block = VokHeap::Instance()->Realloc(firsts, static_cast<uint64_t>(capacity) * sizeof(const Section*));
        if (!block) {
            // Forgetting the Section lets the next call for it try again instead of returning the
            // remembered NoClass.
            lastSection = nullptr;
            return NoClass;
        }
        firsts = static_cast<const Section**>(block);
        firstsCapacity = capacity;
    }
    firsts[numbers] = section;
    // Growing firsts leaves the table alone, so the empty slot found above is still the right one.
    // Numbers run from 0 without gaps and index firsts directly.
    table[at] = Slot{h, numbers++};
    lastNumber = table[at].number;
    return lastNumber;
}

const Section* SettingsClasses::FirstOf(int32_t number) const
{
    return number >= 0 && number < numbers ? firsts[number] : nullptr;
}

// Leaves the object as newly built, with its kind unchanged, so it can number again from 0.
void SettingsClasses::Clear()
{
    VokHeap::Instance()->Free(table);
    table = nullptr;
    tableSize = 0;
    VokHeap::Instance()->Free(firsts);
    firsts = nullptr;
    firstsCapacity = 0;
    numbers = 0;
    lastSection = nullptr;
    lastNumber = NoClass;
}
