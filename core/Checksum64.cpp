/*
 * Advances the checksum one byte at a time through a 256-entry table. AddInt, AddReal and AddText
 * cut their values into bytes by shifting, so the result does not depend on the machine's byte
 * order, and pass them to Add, which moves the checksum and the byte count on together.
 */
#include "core/Checksum64.h"
#include "core/VokMath.h"
#include "core/VokText.h"

#include <cstring>

namespace {

const uint64_t kChecksumPolynomial = 0xD800000000000000ull;

struct ChecksumTable
{
    uint64_t entry[256];

    constexpr ChecksumTable() : entry()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint64_t v = i;
            // Eight single-bit steps done in advance for one byte value. For i = 1 the first step
            // gives the polynomial and seven shifts follow, so entry[1] is 0x01B0000000000000.
            for (int bit = 0; bit < 8; ++bit)
                v = (v & 1) ? (v >> 1) ^ kChecksumPolynomial : v >> 1;
            entry[i] = v;
        }
    }
};

// Built by the compiler: nothing to race over at run time.
constexpr ChecksumTable kChecksumTable;

} // namespace

Checksum64::Checksum64() : m_count(0), m_low(0), m_high(0) {}

Checksum64::Checksum64(const Checksum64& other)
    : m_count(other.m_count), m_low(other.m_low), m_high(other.m_high)
{
}

Checksum64& Checksum64::operator=(const Checksum64& other)
{
    m_count = other.m_count;
    m_low = other.m_low;
    m_high = other.m_high;
    return *this;
}

void Checksum64::Add(const void* bytes, int64_t count)
{
    if (!bytes || count <= 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint64_t crc = Value();
    for (int64_t i = 0; i < count; ++i)
        crc = kChecksumTable.entry[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    m_low = uint32_t(crc);
    m_high = uint32_t(crc >> 32);
    m_count += uint32_t(count); // the count wraps like the stored word
}

void Checksum64::AddInt(int32_t value)
{
    uint32_t v = uint32_t(value);
    uint8_t bytes[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
    Add(bytes, 4);
}

void Checksum64::AddReal(double value, int32_t decimals)
{
    double rounded = RoundTo(value, decimals, 0);
    uint64_t v;
    memcpy(&v, &rounded, sizeof(v));
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(v >> (8 * i));
    Add(bytes, 8);
}

void Checksum64::AddText(const char16_t* s)
{
    int32_t n = VokStrLen(s);
    // The length goes in first so that text borders count: "ab" then "c" feeds other bytes than
    // "a" then "bc".
    AddInt(n);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t bytes[2] = { uint8_t(s[i]), uint8_t(s[i] >> 8) };
        Add(bytes, 2);
    }
}
