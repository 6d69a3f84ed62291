// ObjectId: a 128-bit identifier of the creation time (a FILETIME) above a
// random part, with its short text, GUID text and GUID forms.
#ifndef VOK_CORE_OBJECTID_H
#define VOK_CORE_OBJECTID_H

#include <cstdint>

#include "core/wFileTime.h"

class VokText;
struct _GUID;

class ObjectId
{
public:
    ObjectId() : m_low(0), m_high(0) {}
    ObjectId(uint64_t low, uint64_t high) : m_low(low), m_high(high) {}
    ObjectId(uint64_t low, const wFileTime& created) : m_low(low), m_high(created.Get()) {}

    // The current system time above 64 bits from the system's cryptographic
    // generator.
    static ObjectId Create();

    uint64_t Low() const { return m_low; }
    uint64_t High() const { return m_high; }
    bool IsNull() const { return m_low == 0 && m_high == 0; }
    wFileTime CreationTime() const;
    void SetCreationTime(const wFileTime& time) { m_high = time.Get(); }

    bool Equals(const ObjectId& other) const { return m_low == other.m_low && m_high == other.m_high; }
    bool Differs(const ObjectId& other) const { return !Equals(other); }
    bool operator==(const ObjectId& other) const { return Equals(other); }
    bool operator!=(const ObjectId& other) const { return !Equals(other); }

    // 22 digits of the 64-letter alphabet, most significant first.
    VokText ToText() const;
    // Reads alphabet letters from the start up to the first other character;
    // null or empty gives the zero identifier.
    static ObjectId FromText(const char16_t* text);
    // 8-4-4-4-12 lower-case hexadecimal digits: the high word, then the low.
    VokText ToGuidText() const;
    // The zero identifier for anything but 36 characters of that form.
    static ObjectId FromGuidText(const char16_t* text);
    void ToGuid(_GUID& guid) const;
    static ObjectId FromGuid(const _GUID& guid);

private:
    uint64_t m_low;
    uint64_t m_high;
};

static_assert(sizeof(ObjectId) == 16, "ObjectId is two 64-bit words");

// Lower-case hexadecimal; full gives exactly 16 digits, otherwise leading
// zeros are dropped (0 gives the empty text).
VokText HexOf(uint64_t value, bool full);

#endif
