/*
 * Keeps 8-bit text in one heap block, with a length, a capacity and the code page its bytes are
 * read in. Byte strings come in through AssignBytes and UTF-16 through AssignWideChars; both call
 * SetLength when they need room, and it also writes the terminator. A change of code page goes by
 * way of UTF-16. Editing and searching count positions from 1, so a search can return 0 for no
 * match. Without a block, or for a position out of range, callers get a per-thread cell instead of
 * null.
 */
#include "core/AnsiText.h"
#include "core/WideBuffer.h"
#include "core/VokText.h"
#include "core/VokHeap.h"
#include "core/VokLocale.h"
#include "core/VokMath.h"

#include <windows.h>
#include <cmath>
#include <cstring>

namespace {

// Handed out for the empty text and for bad positions; one per thread.
thread_local char t_ansiTextEmptyCell;
// Kept apart from the empty cell, so a CStr call does not reset a cell that CharAt has handed out.
thread_local char t_ansiTextCharCell;

// Longest text the growth rule can size without overflowing.
const int32_t kAnsiTextMaxLength = 0x7fff0000;

// Folds a to z only. Bytes from 0x80 up depend on the code page and stay as they are.
inline char AnsiTextFold(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Decimal digits of a magnitude, padded with '0' to the minimum (at most 10).
void AnsiTextAppendDigits(AnsiText& text, uint64_t magnitude, int32_t minDigits)
{
    if (minDigits > 10)
        minDigits = 10;
    // A 64-bit magnitude has at most 20 digits, so 24 bytes are enough.
    char digits[24];
    int32_t count = 0;
    // Digits come out lowest first and are appended in reverse: 42 with a minimum of 4 is
    // collected as 2, 4, 0, 0 and written as 0042. Zero with a minimum of 0 writes nothing.
    while (magnitude != 0 || count < minDigits) {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    while (count > 0)
        text.AppendChar(digits[--count]);
}

// Null counts as empty, and longer strings are cut to the maximum so that the result fits 32 bits.
inline int32_t AnsiTextStrLen(const char* s)
{
    if (!s)
        return 0;
    size_t n = strlen(s);
    return n > size_t(kAnsiTextMaxLength) ? kAnsiTextMaxLength : int32_t(n);
}

} // namespace

// Rounds up to a multiple of a step that grows with the size, so repeated appends seldom
// reallocate. For n = 10, m is 11, the step is 8 and the result (11 / 8 + 1) * 8 = 16; for n = 100
// it is 128. The result is always greater than n + 1.
int32_t AnsiText::GrownCapacity(int32_t n)
{
    int32_t m = n + 1;
    int32_t step = m <= 32 ? 8 : m <= 256 ? 64 : m <= 2048 ? 512 : 8192;
    return (m / step + 1) * step;
}

AnsiText::AnsiText() : m_codePage(0), m_buffer(nullptr), m_capacity(0), m_length(0) {}

AnsiText::AnsiText(const char* s) : m_codePage(0), m_buffer(nullptr), m_capacity(0), m_length(0)
{
    AssignStr(s);
}

AnsiText::AnsiText(const char16_t* s) : m_codePage(0), m_buffer(nullptr), m_capacity(0), m_length(0)
{
    AssignWide(s);
}

// Takes over the source's code page first, so Assign copies the bytes and converts nothing.
AnsiText::AnsiText(const AnsiText& other)
    : m_codePage(other.m_codePage), m_buffer(nullptr), m_capacity(0), m_length(0)
{
    Assign(other);
}

AnsiText::~AnsiText()
{
    VokHeap::Instance()->Free(m_buffer);
}

void AnsiText::Clear()
{
    VokHeap::Instance()->Free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_length = 0;
}

void AnsiText::Clear(bool deleteObject)
{
    if (deleteObject)
        delete this;
    else
        Clear();
}

// Sets the length and terminator and leaves it to the caller to fill any new bytes. A length of
// zero or less frees the block and returns false; one above the maximum returns false and changes
// nothing. The block never shrinks here, and without keep the old bytes may be lost when it grows.
bool AnsiText::SetLength(int32_t n, bool keep)
{
    if (n <= 0) {
        Clear();
        return false;
    }
    if (n > kAnsiTextMaxLength)
        return false;
    int32_t capacity = GrownCapacity(n);
    if (capacity > m_capacity) {
        if (keep || !m_buffer) {
            m_buffer = static_cast<char*>(
                VokHeap::Instance()->Realloc(m_buffer, uint64_t(capacity), keep ? uint64_t(m_capacity) : 0));
        } else {
            VokHeap::Instance()->Free(m_buffer);
            m_buffer = static_cast<char*>(VokHeap::Instance()->Alloc(uint64_t(capacity)));
        }
        m_capacity = capacity;
    }
    m_length = n;
    m_buffer[n] = 0;
    return true;
}

char* AnsiText::CStr()
{
    if (m_buffer)
        return m_buffer;
    // Reset on each call, because an earlier caller may have written through the pointer.
    t_ansiTextEmptyCell = 0;
    return &t_ansiTextEmptyCell;
}

const char* AnsiText::CStr() const
{
    if (m_buffer)
        return m_buffer;
    t_ansiTextEmptyCell = 0;
    return &t_ansiTextEmptyCell;
}

// Position 1 is the first byte. Outside the text a write lands in the thread's cell and leaves the
// text alone.
char* AnsiText::CharAt(int32_t pos)
{
    if (m_buffer && pos >= 1 && pos <= m_length)
        return m_buffer + pos - 1;
    t_ansiTextCharCell = 0;
    return &t_ansiTextCharCell;
}

AnsiText& AnsiText::AssignBytes(const char* bytes, int32_t count)
{
    if (!bytes || count <= 0) {
        Clear();
        return *this;
    }
    // The bytes may lie inside our own buffer.
    if (m_buffer && bytes >= m_buffer && bytes < m_buffer + m_capacity) {
        // Leaves room for the terminator: with a capacity of 16 and bytes starting at offset 10,
        // at most 5 are taken.
        if (count > m_capacity - 1 - int32_t(bytes - m_buffer))
            count = m_capacity - 1 - int32_t(bytes - m_buffer);
        memmove(m_buffer, bytes, size_t(count));
        m_length = count;
        m_buffer[count] = 0;
        return *this;
    }
    // The old contents may be freed here before the copy, which is why bytes from our own block
    // were dealt with above.
    if (SetLength(count, false))
        memcpy(m_buffer, bytes, size_t(count));
    else
        Clear();
    return *this;
}

AnsiText& AnsiText::AssignStr(const char* s)
{
    return AssignBytes(s, AnsiTextStrLen(s));
}

void AnsiText::AssignWideChars(const char16_t* s, int32_t n)
{
    if (!s || n <= 0) {
        Clear();
        return;
    }
    // The first call only measures. As n is passed explicitly, the size does not include a
    // terminator.
    int size = WideCharToMultiByte(m_codePage, 0, s, n, nullptr, 0, nullptr, nullptr);
    if (size <= 0 || !SetLength(size, false)) {
        Clear();
        return;
    }
    m_buffer[0] = 0;
    // A second result that differs from the measured size counts as failure and leaves the text
    // empty.
    if (WideCharToMultiByte(m_codePage, 0, s, n, m_buffer, size, nullptr, nullptr) != size) {
        Clear();
        return;
    }
    m_buffer[size] = 0;
}

AnsiText& AnsiText::AssignWide(const char16_t* s)
{
    AssignWideChars(s, VokStrLen(s));
    return *this;
}

// An empty source clears the text but does not change its code page. With equal code pages the
// bytes are copied by length, so zero bytes inside the text survive.
AnsiText& AnsiText::Assign(const AnsiText& other)
{
    if (&other == this)
        return *this;
    if (other.m_length == 0) {
        Clear();
        return *this;
    }
    if (other.m_codePage == m_codePage)
        return AssignBytes(other.m_buffer, other.m_length);
    WideBuffer wide;
    if (!wide.AssignMultiByte(other.m_buffer, other.m_length, other.m_codePage)) {
        Clear();
        return *this;
    }
    AssignWideChars(wide.CStr(), wide.Length());
    return *this;
}

// Re-encodes the text for the new code page. Returns 0 when only the number had to be set and 1
// when there was text to convert, even if the conversion failed and cleared it.
int AnsiText::SetCodePage(int32_t codePage)
{
    if (m_length == 0 || codePage == m_codePage) {
        m_codePage = codePage;
        return 0;
    }
    WideBuffer wide;
    // Must run before m_codePage changes: decoding needs the old page, while AssignWideChars
    // encodes with the new one.
    bool converted = wide.AssignMultiByte(m_buffer, m_length, m_codePage);
    m_codePage = codePage;
    if (converted)
        AssignWideChars(wide.CStr(), wide.Length());
    else
        Clear();
    return 1;
}

VokText AnsiText::ToWide() const
{
    VokText result;
    if (m_length == 0)
        return result;
    int size = MultiByteToWideChar(m_codePage, 0, m_buffer, m_length, nullptr, 0);
    if (size <= 0 || !result.Reserve(size, false))
        return result;
    char16_t* out = result.CStr();
    out[0] = 0;
    if (MultiByteToWideChar(m_codePage, 0, m_buffer, m_length, out, size) != size)
        out[0] = 0;
    else
        out[size] = 0;
    // Takes the length from the characters (a zero byte ends the text).
    result.UpdateLength();
    return result;
}

AnsiText& AnsiText::Append(const AnsiText& other)
{
    // Read before SetLength, which changes this very length when a text is appended to itself:
    // "abc" then gives n = 3, old = 3 and "abcabc".
    int32_t n = other.m_length;
    if (n == 0 || n > kAnsiTextMaxLength - m_length)
        return *this;
    int32_t old = m_length;
    SetLength(old + n, true); // may move other's buffer when other is this
    memmove(m_buffer + old, other.m_buffer, size_t(n));
    return *this;
}

AnsiText& AnsiText::AppendChar(char c)
{
    // SetLength has already raised m_length, so the new last byte is at m_length - 1. At the
    // maximum length nothing is added.
    if (SetLength(m_length + 1, true))
        m_buffer[m_length - 1] = c;
    return *this;
}

AnsiText& AnsiText::AppendInt(int32_t value, int32_t minDigits)
{
    if (value < 0)
        AppendChar('-');
    // Negating in unsigned 64-bit arithmetic also works for -2147483648, whose magnitude does not
    // fit int32_t. The sign is not counted in minDigits: -5 with 3 gives -005.
    AnsiTextAppendDigits(*this, value < 0 ? 0u - uint64_t(int64_t(value)) : uint64_t(value), minDigits);
    return *this;
}

AnsiText& AnsiText::AppendReal(double value, int32_t minDecimals, int32_t decimals, int32_t minWholeDigits)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 10)
        decimals = 10;
    if (!std::isfinite(value))
        value = 0;
    double rounded = RoundTo(value, decimals, 0);
    double whole = std::trunc(rounded);
    // Beyond what 64 bits hold the whole part is written as the largest value.
    double magnitude = std::fabs(whole);
    // As a double the literal is 2^64, the first value the cast could not represent.
    uint64_t digits = magnitude >= 18446744073709551615.0 ? UINT64_MAX : uint64_t(magnitude);
    if (rounded < 0)
        AppendChar('-');
    // A negative value with no whole part gets at least one digit, so -0.5 is written as -0.5
    // where 0.5 may appear as .5.
    AnsiTextAppendDigits(*this, digits, whole == 0 && rounded < 0 && minWholeDigits < 1 ? 1 : minWholeDigits);
    double fraction = std::fabs(rounded - whole);
    if (minDecimals > decimals)
        minDecimals = decimals;
    if (fraction == 0 && minDecimals <= 0 && decimals == 0)
        return *this;
    double scale = 1;
    for (int32_t i = 0; i < decimals; ++i)
        scale *= 10;
    // Turns the fraction into an integer, rounding again because its binary form is rarely exact:
    // 0.25 with 2 places becomes 25.
    uint64_t d = uint64_t(RoundHalfUp(fraction * scale));
    if (d == 0 && minDecimals <= 0)
        return *this;
    AppendChar(char(VokLocale::Decimal() & 0xff));
    char part[12];
    // Filled from the right, so leading zeros are kept: d = 5 with 2 places gives 05.
    for (int32_t i = decimals - 1; i >= 0; --i) {
        part[i] = char('0' + d % 10);
        d /= 10;
    }
    int32_t keep = decimals;
    while (keep > minDecimals && part[keep - 1] == '0')
        --keep;
    for (int32_t i = 0; i < keep; ++i)
        AppendChar(part[i]);
    return *this;
}

AnsiText& AnsiText::InsertChars(char c, int32_t pos, int32_t count)
{
    if (count <= 0 || count > kAnsiTextMaxLength - m_length)
        return *this;
    int32_t length = m_length;
    // Zero and negative positions count from the end: in "abc", 0 becomes 4 and appends, while -1
    // becomes 3 and inserts before the c.
    if (pos <= 0)
        pos += length + 1;
    if (pos < 1)
        pos = 1;
    if (pos > length + 1)
        pos = length + 1;
    SetLength(length + count, true);
    // The tail has to move before the gap is filled, and memmove is needed because the two ranges
    // can overlap.
    memmove(m_buffer + pos - 1 + count, m_buffer + pos - 1, size_t(length - pos + 1));
    memset(m_buffer + pos - 1, c, size_t(count));
    m_buffer[m_length] = 0;
    return *this;
}

void AnsiText::Delete(int32_t pos, int32_t count)
{
    if (pos < 1 || pos > m_length || count <= 0)
        return;
    if (count > m_length - pos + 1)
        count = m_length - pos + 1;
    // Deleting the whole text also frees the block.
    if (count == m_length) {
        Clear();
        return;
    }
    memmove(m_buffer + pos - 1, m_buffer + pos - 1 + count, size_t(m_length - pos + 1 - count));
    m_length -= count;
    m_buffer[m_length] = 0;
}

// Replaces positions start up to but not including end and returns the change in length. In
// "abcdef", 2, 4 and "XYZ" overwrite "bc" with "XY", then open a gap of 1 at position 4 for "Z",
// giving "aXYZdef" and 1. Equal positions make it an insertion, an empty string a deletion.
int32_t AnsiText::ReplaceRange(int32_t start, int32_t end, const char* s)
{
    int32_t limit = m_length + 1;
    if (start < 1)
        start = 1;
    if (end < 1)
        end = 1;
    if (start > limit)
        start = limit;
    if (end > limit)
        end = limit;
    if (end < start)
        return 0;
    // The string may be part of this text; work from a copy then.
    AnsiText copy;
    // The copy is declared outside this block so that s stays valid to the end of the method.
    if (s && m_buffer && s >= m_buffer && s < m_buffer + m_capacity) {
        copy.AssignStr(s);
        s = copy.CStr();
    }
    int32_t n = AnsiTextStrLen(s);
    int32_t range = end - start;
    int32_t k = n < range ? n : range;
    if (k > 0)
        memcpy(m_buffer + start - 1, s, size_t(k));
    if (n < range) {
        Delete(start + k, range - k);
    } else if (n > range) {
        int32_t extra = n - range;
        if (extra > kAnsiTextMaxLength - m_length)
            return 0;
        int32_t at = start + k; // 1-based position of the insertion
        int32_t length = m_length;
        SetLength(length + extra, true);
        memmove(m_buffer + at - 1 + extra, m_buffer + at - 1, size_t(length - at + 1));
        memcpy(m_buffer + at - 1, s + k, size_t(extra));
        m_buffer[m_length] = 0;
    }
    return n - range;
}

int32_t AnsiText::Find(const char* s, bool ignoreCase, int32_t start) const
{
    int32_t n = AnsiTextStrLen(s);
    if (n == 0 || m_length == 0)
        return 0;
    if (start <= 0)
        start = 1;
    // The sum is taken in 64 bits, so a very large start cannot overflow it.
    for (int32_t i = start - 1; int64_t(i) + n <= m_length; ++i) {
        int32_t j = 0;
        if (ignoreCase) {
            while (j < n && AnsiTextFold(m_buffer[i + j]) == AnsiTextFold(s[j]))
                ++j;
        } else {
            while (j < n && m_buffer[i + j] == s[j])
                ++j;
        }
        if (j == n)
            return i + 1;
    }
    return 0;
}

int32_t AnsiText::FindChar(char c, int32_t start) const
{
    if (start <= 0)
        start = 1;
    for (int32_t i = start - 1; i < m_length; ++i)
        if (m_buffer[i] == c)
            return i + 1;
    return 0;
}

// Skips blanks before and after the sign and stops at the first other character; endPos receives
// its position. "  -42x" gives -42 and 6. Without digits the result is 0.
int32_t AnsiText::ParseInt(int32_t start, int32_t* endPos) const
{
    if (start < 1)
        start = 1;
    if (start > m_length) {
        if (endPos)
            *endPos = start;
        return 0;
    }
    int32_t i = start - 1;
    while (i < m_length && (m_buffer[i] == ' ' || m_buffer[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < m_length && (m_buffer[i] == '+' || m_buffer[i] == '-')) {
        negative = m_buffer[i] == '-';
        ++i;
        while (i < m_length && (m_buffer[i] == ' ' || m_buffer[i] == '\t'))
            ++i;
    }
    // Accumulate the magnitude and stop at the limit instead of overflowing.
    const int64_t limit = negative ? int64_t(2147483648LL) : int64_t(2147483647LL);
    int64_t value = 0;
    while (i < m_length && m_buffer[i] >= '0' && m_buffer[i] <= '9') {
        value = value * 10 + (m_buffer[i] - '0');
        // Digits past the limit are still consumed, so endPos lies behind the whole number;
        // 99999999999 yields 2147483647.
        if (value > limit)
            value = limit;
        ++i;
    }
    if (endPos)
        *endPos = i + 1;
    return int32_t(negative ? -value : value);
}

// A null string equals an empty text. The length is compared first, so a text with a zero byte
// inside never matches.
bool AnsiText::EqualsNoCase(const char* s) const
{
    int32_t n = AnsiTextStrLen(s);
    if (n != m_length)
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (AnsiTextFold(m_buffer[i]) != AnsiTextFold(s[i]))
            return false;
    return true;
}

bool AnsiText::EqualsNoCase(const AnsiText& other) const
{
    if (other.m_length != m_length)
        return false;
    // Covers comparison with itself and two texts without a block.
    if (other.m_buffer == m_buffer)
        return true;
    for (int32_t i = 0; i < m_length; ++i)
        if (AnsiTextFold(m_buffer[i]) != AnsiTextFold(other.m_buffer[i]))
            return false;
    return true;
}
