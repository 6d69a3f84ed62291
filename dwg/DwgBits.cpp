/*
 * Decodes the drawing's packed values from a bit cursor. The reads are built on Bits, which moves
 * the cursor and notices the end of the data; the compressed forms first read a short prefix that
 * tells how many raw bytes follow. The overrun flag is not cleared once set, not even by moving
 * the cursor, so a caller can read a whole group of values and check once afterwards.
 */
#include "dwg/DwgBits.h"

#include <cstring>

namespace {

// Code page 1252 for 0x80 to 0x9F; the other bytes are their own code.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178
};

}  // namespace

// Stops at the first zero byte, so the text may be shorter than n. Byte 0x80 becomes 0x20AC
// through the table, while 0xE9 stays 0xE9.
std::u16string DwgAnsiToText(const uint8_t* bytes, size_t n)
{
    std::u16string text;
    text.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = bytes[i];
        if (c == 0)
            break;
        text.push_back(c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char16_t(c));
    }
    return text;
}

// Codes 6 and 8 mean the next and the previous handle and need no value. With own 0x50, code 6
// gives 0x51 and code 0xC with value 3 gives 0x4D.
uint64_t DwgHandleRef::Absolute(uint64_t own) const
{
    switch (code) {
    case 6: return own + 1;
    case 8: return own - 1;
    case 0xA: return own + value;
    case 0xC: return own - value;
    default: return value;
    }
}

uint32_t DwgBits::Bits(int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        size_t byte = m_bit >> 3;
        if (byte >= m_size) {
            m_overrun = true;
            return 0;
        }
        // At bit position 10 the byte is 1 and the shift is 7 - 2 = 5, the third bit from the top.
        int bit = 7 - static_cast<int>(m_bit & 7);
        value = (value << 1) | ((m_data[byte] >> bit) & 1);
        ++m_bit;
    }
    return value;
}

uint16_t DwgBits::RS()
{
    // The two bytes are read in separate statements because the operands of one expression have no
    // fixed order. Bytes 34 12 give 0x1234.
    uint16_t lo = RC();
    uint16_t hi = RC();
    return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t DwgBits::RL()
{
    uint32_t lo = RS();
    uint32_t hi = RS();
    return lo | (hi << 16);
}

double DwgBits::RD()
{
    uint8_t bytes[8];
    for (uint8_t& b : bytes)
        b = RC();
    double d;
    memcpy(&d, bytes, 8);
    return d;
}

// The prefix saves space: 200 takes 2 + 8 bits, 0 and 256 take only 2. The one-byte form is
// unsigned.
int16_t DwgBits::BS()
{
    switch (BB()) {
    case 0: return static_cast<int16_t>(RS());
    case 1: return RC();
    case 2: return 0;
    default: return 256;
    }
}

int32_t DwgBits::BL()
{
    switch (BB()) {
    case 0: return static_cast<int32_t>(RL());
    case 1: return RC();
    default: return 0;
    }
}

double DwgBits::BD()
{
    switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    default: return 0.0;
    }
}

// The prefix tells how many bytes of the default are replaced: none, the low four, the low six or
// all eight. In the six-byte form bytes 4 and 5 come first in the data.
double DwgBits::DD(double def)
{
    uint8_t bytes[8];
    memcpy(bytes, &def, 8);
    switch (BB()) {
    case 0: return def;
    case 1:
        for (int i = 0; i < 4; ++i)
            bytes[i] = RC();
        break;
    case 2:
        bytes[4] = RC();
        bytes[5] = RC();
        for (int i = 0; i < 4; ++i)
            bytes[i] = RC();
        break;
    default: return RD();
    }
    double d;
    memcpy(&d, bytes, 8);
    return d;
}

// Seven bits a byte, low group first, with the top bit set while more follow: 82 01 gives 2 + 128
// = 130. In signed form bit 0x40 of the last byte is the sign, so 45 gives -5 through signedValue,
// while the return value is the bare 5.
uint64_t DwgBits::MC(bool isSigned, int64_t* signedValue)
{
    uint64_t value = 0;
    int shift = 0;
    for (int i = 0; i < 10; ++i) {
        uint8_t b = RC();
        if (b & 0x80) {
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            shift += 7;
            continue;
        }
        if (isSigned) {
            bool negative = (b & 0x40) != 0;
            value |= static_cast<uint64_t>(b & 0x3F) << shift;
            if (signedValue)
                *signedValue = negative ? -static_cast<int64_t>(value)
                                        : static_cast<int64_t>(value);
        } else {
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
        }
        return value;
    }
    m_overrun = true;
    return 0;
}

uint32_t DwgBits::MS()
{
    uint32_t value = 0;
    int shift = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = RS();
        if (word & 0x8000) {
            value |= (word & 0x7FFF) << shift;
            shift += 15;
            continue;
        }
        value |= word << shift;
        return value;
    }
    m_overrun = true;
    return 0;
}

DwgHandleRef DwgBits::H()
{
    DwgHandleRef ref;
    ref.code = static_cast<uint8_t>(Bits(4));
    int counter = static_cast<int>(Bits(4));
    // Handle bytes come high byte first, unlike the raw numbers. A count of 0 leaves the value 0.
    for (int i = 0; i < counter; ++i)
        ref.value = (ref.value << 8) | RC();
    return ref;
}

std::u16string DwgBits::TV()
{
    int n = static_cast<uint16_t>(BS());
    if (n <= 0)
        return std::u16string();
    // Checks the length before the string is allocated. The test is loose by a byte, and RC
    // catches any read that still passes the end.
    if ((m_bit >> 3) + n > m_size + 1) {
        m_overrun = true;
        return std::u16string();
    }
    std::string bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(RC());
    return DwgAnsiToText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

DwgPoint DwgBits::BE()
{
    DwgPoint p;
    if (B()) {
        p.z = 1;
        return p;
    }
    p.x = BD();
    p.y = BD();
    p.z = BD();
    return p;
}

double DwgBits::BT()
{
    return B() ? 0.0 : BD();
}

DwgPoint DwgBits::Point3BD()
{
    DwgPoint p;
    p.x = BD();
    p.y = BD();
    p.z = BD();
    return p;
}

DwgPoint DwgBits::Point2RD()
{
    DwgPoint p;
    p.x = RD();
    p.y = RD();
    return p;
}
