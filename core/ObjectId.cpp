// ObjectId: creation, text forms and the GUID layout.
#include "core/ObjectId.h"

#include <windows.h>
#include <ntsecapi.h>

#include <atomic>

#include "core/VokText.h"

namespace {

// The index of a letter is its digit value, 6 bits each. ObjectIdDigit spells out the reverse, so
// the two must change together, and texts already written would read differently after a new
// order.
const char g_objectIdAlphabet[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// The digit of an alphabet letter (low 8 bits matched), or -1.
int ObjectIdDigit(char16_t c)
{
    // Only the low byte counts, so U+0141 reads as A, digit 10.
    const unsigned char b = static_cast<unsigned char>(c & 0xFF);
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'A' && b <= 'Z')
        return 10 + (b - 'A');
    if (b >= 'a' && b <= 'z')
        return 36 + (b - 'a');
    if (b == '_')
        return 62;
    if (b == '$')
        return 63;
    return -1;
}

int ObjectIdHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return 10 + (c - u'a');
    if (c >= u'A' && c <= u'F')
        return 10 + (c - u'A');
    return -1;
}

// Each step can be undone (adding a constant, xor with a shifted copy, multiplying by an odd
// number), so different inputs give different results.
uint64_t ObjectIdMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// 64 bits from the system's cryptographic generator. Should it ever refuse,
// a hashed serial with the clock and the process keeps the words unique
// within this process.
uint64_t ObjectIdRandomWord()
{
    uint64_t word = 0;
    if (RtlGenRandom(&word, sizeof(word)))
        return word;
    static std::atomic<uint64_t> serial{ 0 };
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Two calls that read the same counter still differ through the serial, which threads raise
    // atomically.
    return ObjectIdMix(uint64_t(counter.QuadPart) ^ (uint64_t(GetCurrentProcessId()) << 40)
                       ^ ObjectIdMix(++serial));
}

} // namespace

ObjectId ObjectId::Create()
{
    wFileTime now(true);
    return ObjectId(ObjectIdRandomWord(), now);
}

wFileTime ObjectId::CreationTime() const
{
    wFileTime time;
    time.Set(m_high);
    return time;
}

VokText ObjectId::ToText() const
{
    char16_t digits[23];
    uint64_t low = m_low, high = m_high;
    // 22 digits of 6 bits cover 132 bits, so the first digit holds only the top 2 bits and is 0 to
    // 3. The words are shifted right as one 128-bit number, with 6 bits of high entering low at
    // bit 58.
    for (int i = 21; i >= 0; --i) {
        digits[i] = char16_t(g_objectIdAlphabet[low & 63]);
        low = (low >> 6) | ((high & 63) << 58);
        high >>= 6;
    }
    digits[22] = 0;
    return VokText(digits);
}

ObjectId ObjectId::FromText(const char16_t* text)
{
    uint64_t low = 0, high = 0;
    if (!text)
        return ObjectId();
    for (; *text; ++text) {
        const int d = ObjectIdDigit(*text);
        if (d < 0)
            break;
        // high goes first, as it needs the top 6 bits of low before they are shifted out. Short
        // text fills the low end, so "10" gives 64; beyond 22 letters the oldest bits fall out at
        // the top.
        high = (high << 6) | (low >> 58);
        low = (low << 6) | uint64_t(d);
    }
    return ObjectId(low, high);
}

VokText ObjectId::ToGuidText() const
{
    // Both words need all 16 digits, or the loop below would read past the text.
    VokText hex = HexOf(m_high, true) + HexOf(m_low, true);
    VokText text;
    for (int32_t i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text.AppendChar(u'-');
        text.AppendChar(hex.CStr()[i]);
    }
    return text;
}

ObjectId ObjectId::FromGuidText(const char16_t* text)
{
    if (VokStrLen(text) != 36)
        return ObjectId();
    uint64_t words[2] = { 0, 0 };
    int32_t digits = 0;
    for (int32_t i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash) {
            if (text[i] != u'-')
                return ObjectId();
            continue;
        }
        const int d = ObjectIdHexDigit(text[i]);
        if (d < 0)
            return ObjectId();
        // The first 16 digits fill words[0], the high word, and the rest words[1]; the constructor
        // takes the low word first.
        uint64_t& w = words[digits / 16];
        w = (w << 4) | uint64_t(d);
        ++digits;
    }
    return ObjectId(words[1], words[0]);
}

void ObjectId::ToGuid(_GUID& guid) const
{
    guid.Data1 = uint32_t(m_high >> 32);
    guid.Data2 = uint16_t(m_high >> 16);
    guid.Data3 = uint16_t(m_high);
    // Data4 takes the low word from its lowest byte up, and FromGuid reads it back in that order;
    // ToGuidText starts from the highest digit instead.
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = uint8_t(m_low >> (8 * i));
}

ObjectId ObjectId::FromGuid(const _GUID& guid)
{
    const uint64_t high = (uint64_t(uint32_t(guid.Data1)) << 32) | (uint64_t(guid.Data2) << 16)
                          | uint64_t(guid.Data3);
    uint64_t low = 0;
    for (int i = 0; i < 8; ++i)
        low |= uint64_t(guid.Data4[i]) << (8 * i);
    return ObjectId(low, high);
}

VokText HexOf(uint64_t value, bool full)
{
    static const char hex[] = "0123456789abcdef";
    char16_t digits[17];
    for (int i = 15; i >= 0; --i) {
        digits[i] = char16_t(hex[value & 15]);
        value >>= 4;
    }
    digits[16] = 0;
    int start = 0;
    if (!full) {
        // For 0x1f start stops at 14 and the text is "1f"; for 0 it stops at the terminator in
        // digits[16].
        while (start < 16 && digits[start] == u'0')
            ++start;
    }
    return VokText(digits + start);
}
