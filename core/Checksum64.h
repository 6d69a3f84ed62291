// Checksum64: a running 64-bit CRC (reflected ISO 3309 polynomial, initial
// value 0, no final XOR) over data fed piece by piece; used to fingerprint contents.
#ifndef VOK_CORE_CHECKSUM64_H
#define VOK_CORE_CHECKSUM64_H

#include <cstdint>

class Checksum64
{
public:
    Checksum64();
    Checksum64(const Checksum64& other);
    Checksum64& operator=(const Checksum64& other);

    // Feeds count bytes in order; null or a count of 0 or less changes nothing.
    void Add(const void* bytes, int64_t count);
    // The 4 bytes of the value, least significant first.
    void AddInt(int32_t value);
    // The value rounded to the decimals (halves away from zero), fed as the
    // 8 bytes of the double, least significant first.
    void AddReal(double value, int32_t decimals);
    // The character count (as AddInt), then each character as 2 bytes; null
    // feeds the count 0 only.
    void AddText(const char16_t* s);

    uint32_t Count() const { return m_count; }
    uint32_t Low() const { return m_low; }
    uint32_t High() const { return m_high; }
    uint64_t Value() const { return (uint64_t(m_high) << 32) | m_low; }

private:
    uint32_t m_count; // bytes fed so far
    uint32_t m_low;   // bits 31..0 of the checksum
    uint32_t m_high;  // bits 63..32 of the checksum
};

static_assert(sizeof(Checksum64) == 12, "Checksum64 is three 32-bit words");

#endif
