// Base64 text of a ByteBuffer (standard alphabet, '=' padding, no line breaks).
#include "core/ByteBuffer.h"
#include "core/VokText.h"
#include "core/VokHeap.h"

namespace {

// The position of a character is its 6-bit value; Base64Value is the inverse and must be kept in
// step.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Longest text ToBase64 writes.
const uint64_t kBase64MaxTextLength = 0x7fff0000;

// Returns -1 for anything outside the alphabet, including blanks, line breaks and '='.
int Base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

} // namespace

VokText ByteBuffer::ToBase64() const
{
    VokText result;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    uint64_t length = (m_size + 2) / 3 * 4;
    // The limit is tested before the cast to int32_t. Empty and oversized data both give an empty
    // text.
    if (length == 0 || length > kBase64MaxTextLength || !result.Reserve(int32_t(length), false))
        return result;
    char16_t* out = result.CStr();
    uint64_t i = 0;
    for (; i + 3 <= m_size; i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes: 4D 61 6E gives 19,
        // 22, 5, 46, or "TWFu".
        uint32_t v = uint32_t(m_data[i]) << 16 | uint32_t(m_data[i + 1]) << 8 | m_data[i + 2];
        *out++ = char16_t(kBase64Alphabet[v >> 18]);
        *out++ = char16_t(kBase64Alphabet[(v >> 12) & 63]);
        *out++ = char16_t(kBase64Alphabet[(v >> 6) & 63]);
        *out++ = char16_t(kBase64Alphabet[v & 63]);
    }
    uint64_t rest = m_size - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: 4D alone gives 19 and 16, then two pads, or "TQ==".
        uint32_t v = uint32_t(m_data[i]) << 16;
        if (rest == 2)
            v |= uint32_t(m_data[i + 1]) << 8;
        *out++ = char16_t(kBase64Alphabet[v >> 18]);
        *out++ = char16_t(kBase64Alphabet[(v >> 12) & 63]);
        *out++ = rest == 2 ? char16_t(kBase64Alphabet[(v >> 6) & 63]) : u'=';
        *out++ = u'=';
    }
    *out = 0;
    result.UpdateLength();
    return result;
}

// Decodes into a separate block, so a bad character returns false with the buffer unchanged.
// Reading ends at the first '=' and ignores what follows. Text without any data empties the buffer
// and returns true.
bool ByteBuffer::FromBase64(const char16_t* s)
{
    // The text is read as if "====" followed it, which closes a final
    // incomplete group.
    uint64_t length = uint64_t(VokStrLen(s));
    uint64_t extended = length + 4;
    uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(extended * 6 / 8 + 1));
    uint64_t written = 0;
    uint64_t pos = 0;
    for (;;) {
        int values[4] = {0, 0, 0, 0};
        int k = 0;
        while (k < 4 && pos < extended) {
            char16_t c = pos < length ? s[pos] : u'=';
            ++pos;
            if (c == u'=')
                break;
            int v = Base64Value(c);
            if (v < 0) {
                VokHeap::Instance()->Free(block);
                return false;
            }
            values[k++] = v;
        }
        // A group of k characters yields k - 1 bytes when k is 2 or more: "TQ" gives 19 << 2 | 16
        // >> 4 = 77. The casts drop the bits that belong to the previous byte.
        if (k >= 1)
            block[written++] = uint8_t(values[0] << 2 | values[1] >> 4);
        if (k >= 3)
            block[written++] = uint8_t(values[1] << 4 | values[2] >> 2);
        if (k == 4)
            block[written++] = uint8_t(values[2] << 6 | values[3]);
        if (k < 4)
            break;
    }
    Clear();
    if (written == 0) {
        VokHeap::Instance()->Free(block);
        return true;
    }
    // Trims the block to the decoded size; the buffer owns it from here on.
    m_data = static_cast<uint8_t*>(VokHeap::Instance()->Realloc(block, written, written));
    m_size = written;
    return true;
}
