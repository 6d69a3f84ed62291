/*
 * Holds 16-bit text in a zero-terminated bBlock and gives it editing, searching, scanning and
 * number conversion. SetChars replaces the content through a copy and Append extends it, both with
 * room from Reserve; Cut, Mid, SplitOff, SetInt and SetReal build on SetChars. When memory runs
 * out, SetChars and Append leave an empty text instead of a partial one. length counts the
 * characters before the terminator. The static span functions work on bare strings and use no
 * object state.
 */
#include "exchange/toolkit/bText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// CStr returns this for a text without a block, so its result is never null.
const char16_t bEmpty[1] = { 0 };
// One writable character shared by all texts. At sets it back to 0 before each out-of-range
// return, so a write through it does not last.
char16_t bScratch = 0;

int32_t bLength(const char16_t* s)
{
    int32_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

// Covers ASCII and Latin-1, where a capital lies 32 below its small letter. 0xF7 is the division
// sign and 0xFF has its capital outside Latin-1, so both stay as they are.
char16_t bUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return char16_t(c - 32);
    return c;
}

bool bIsBlank(char16_t c)
{
    return c <= 32;
}

} // namespace

bText::bText(const char16_t* s) : length(0)
{
    // The block needs a defined state first, because Assign frees the old one.
    block.Init(0);
    Assign(s);
}

bText::bText(const bText& other) : length(0)
{
    block.Init(0);
    block.CopyFrom(other.block);
    // A copy that got no memory must not claim a length.
    length = block.size ? other.length : 0;
}

bText& bText::operator=(const bText& other)
{
    if (this != &other) {
        block.CopyFrom(other.block);
        length = block.size ? other.length : 0;
    }
    return *this;
}

bText::~bText()
{
    block.Free();
}

const char16_t* bText::CStr() const
{
    return block.data ? Chars() : bEmpty;
}

char16_t& bText::At(int32_t i)
{
    if (i < 0 || i > length || !block.data) {
        bScratch = 0;
        return bScratch;
    }
    return Chars()[i];
}

void bText::Reserve(int32_t characters)
{
    // Room for the characters and the terminator, in steps of 8.
    const uint64_t n = uint64_t(characters + 1);
    // Seven characters and the terminator make n 8, which gives (8 / 8 + 1) * 8 = 16 characters,
    // or 32 bytes.
    const uint64_t bytes = (n / 8 + 1) * 8 * 2;
    const uint64_t old = block.size;
    block.Resize(bytes);
    if (block.size > old)
        std::memset(block.At(0) + old, 0, size_t(block.size - old));
}

void bText::Clear()
{
    block.Free();
    length = 0;
}

// Takes exactly n characters without looking for a terminator, so s must hold that many.
void bText::SetChars(const char16_t* s, int32_t n)
{
    if (!s || n <= 0) {
        Clear();
        return;
    }
    // The source may lie inside this text.
    bText copy;
    copy.Reserve(n);
    if (!copy.block.data) {
        Clear();
        return;
    }
    std::memcpy(copy.Chars(), s, size_t(n) * 2);
    copy.Chars()[n] = 0;
    copy.length = n;
    block.Free();
    block = copy.block;
    length = n;
    // The block now belongs to this text, so the destructor of copy must find nothing to free.
    copy.block.data = nullptr;
    copy.block.size = 0;
}

void bText::Assign(const char16_t* s)
{
    SetChars(s, bLength(s));
}

void bText::Append(const char16_t* s)
{
    const int32_t n = bLength(s);
    if (n == 0)
        return;
    // s may point into this text, and growing the block can move it, so the copy comes first.
    bText copy(s);
    Reserve(length + n);
    if (!block.data) {
        length = 0;
        return;
    }
    std::memcpy(Chars() + length, copy.CStr(), size_t(n) * 2);
    length += n;
    Chars()[length] = 0;
}

void bText::AppendChar(char16_t c)
{
    const char16_t one[2] = { c, 0 };
    // A zero would end the text early for readers of CStr, so it is dropped.
    if (c)
        Append(one);
}

// Orders by character code. A text without a block equals only a null s and sorts before any other
// string, even an empty one, so IsEmpty is the test for emptiness.
int bText::Compare(const char16_t* s, bool ignoreCase) const
{
    if (!block.data)
        return s ? -1 : 0;
    if (!s)
        return 1;
    const char16_t* a = CStr();
    for (int32_t i = 0;; ++i) {
        char16_t x = a[i], y = s[i];
        if (ignoreCase) {
            x = bUpper(x);
            y = bUpper(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

int bText::Equals(const char16_t* s) const
{
    if (!block.data)
        return s ? 0 : 1;
    if (!s)
        return 0;
    return Compare(s, false) == 0 ? 1 : 0;
}

int32_t bText::FindChar(char16_t c, int32_t start) const
{
    if (start < 1)
        start = 1;
    for (int32_t i = start - 1; i < length; ++i)
        if (Chars()[i] == c)
            return i + 1;
    return 0;
}

// A negative start counts back from the end: with length 10, -3 becomes 7. An empty s is not found
// anywhere.
int32_t bText::Find(const char16_t* s, int32_t start, bool ignoreCase) const
{
    const int32_t n = bLength(s);
    if (n == 0 || length == 0)
        return 0;
    if (start < 0)
        start += length;
    if (start < 1)
        start = 1;
    for (int32_t i = start - 1; i + n <= length; ++i) {
        int32_t k = 0;
        for (; k < n; ++k) {
            char16_t x = Chars()[i + k], y = s[k];
            if (ignoreCase) {
                x = bUpper(x);
                y = bUpper(y);
            }
            if (x != y)
                break;
        }
        if (k == n)
            return i + 1;
    }
    return 0;
}

// Both ends count from 1 and are inclusive, and values of 0 or below have the length added: on
// "abcdef", Mid(2, 0) gives "bcdef" and Mid(-1, 0) gives "ef". Reversed ends are swapped, and a
// range wholly past the end gives an empty text.
bText bText::Mid(int32_t first, int32_t last) const
{
    bText out;
    if (first <= 0)
        first += length;
    if (last <= 0)
        last += length;
    if (first < 1)
        first = 1;
    if (last < 1)
        last = 1;
    if (last < first) {
        const int32_t t = first;
        first = last;
        last = t;
    }
    if (last > length)
        last = length;
    if (first > length || last < first)
        return out;
    out.SetChars(CStr() + first - 1, last - first + 1);
    return out;
}

void bText::Cut(int32_t front, int32_t back)
{
    if (front < 0)
        front = 0;
    if (back < 0)
        back = 0;
    if (front + back >= length) {
        Clear();
        return;
    }
    if (front == 0 && back == 0)
        return;
    // The source lies inside this text; SetChars allows for that by copying before it frees.
    SetChars(CStr() + front, length - front - back);
}

// A negative side trims the front, a positive one the back, and 0 both. The two counts are taken
// independently, so for a text made only of c they overlap and Cut clears it.
int32_t bText::Trim(char16_t c, int side)
{
    int32_t lead = 0, trail = 0;
    if (side <= 0)
        while (lead < length && Chars()[lead] == c)
            ++lead;
    if (side >= 0)
        while (trail < length && Chars()[length - 1 - trail] == c)
            ++trail;
    Cut(lead, trail);
    return lead + trail;
}

void bText::Pad(int32_t front, int32_t back, char16_t c)
{
    if (front < 0)
        front = 0;
    if (back < 0)
        back = 0;
    if (front + back == 0 || !c)
        return;
    bText out;
    out.Reserve(length + front + back);
    // Without memory the text stays unchanged.
    if (!out.block.data)
        return;
    char16_t* p = out.Chars();
    for (int32_t i = 0; i < front; ++i)
        *p++ = c;
    if (length)
        std::memcpy(p, CStr(), size_t(length) * 2);
    p += length;
    for (int32_t i = 0; i < back; ++i)
        *p++ = c;
    *p = 0;
    out.length = length + front + back;
    *this = out;
}

// Returns the part before the first separator and keeps the part behind it. Without a separator
// the whole text is returned and this one is left empty, so a loop that runs until IsEmpty ends.
// With quoteAware, separators between quotes are passed over: splitting "b c" d at a blank returns
// "b c" with its quotes and leaves d.
bText bText::SplitOff(char16_t separator, bool quoteAware)
{
    bText head;
    int32_t at = 0;
    // A quote cannot be separator and quoting mark at once; in that case at stays 0 and the text
    // is not split.
    if (!(quoteAware && separator == u'"')) {
        bool quoted = false;
        for (int32_t i = 0; i < length && !at; ++i) {
            const char16_t c = Chars()[i];
            if (quoteAware && c == u'"')
                quoted = !quoted;
            else if (c == separator && !quoted)
                at = i + 1;
        }
    }
    if (!at) {
        head = *this;
        Clear();
        return head;
    }
    if (at > 1)
        head.SetChars(CStr(), at - 1);
    Cut(at, 0);
    return head;
}

int bText::Quote()
{
    // The length test keeps a lone quote from counting as both ends.
    if (length > 1 && Chars()[0] == u'"' && Chars()[length - 1] == u'"')
        return 0;
    Pad(1, 1, u'"');
    return 1;
}

int bText::Unquote()
{
    if (length > 1 && (Chars()[0] == u'"' || Chars()[length - 1] == u'"')) {
        Cut(1, 1);
        return 1;
    }
    return 0;
}

void bText::SetInt(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%d", value);
    char16_t wide[16];
    int32_t i = 0;
    for (; narrow[i]; ++i)
        wide[i] = char16_t(narrow[i]);
    wide[i] = 0;
    Assign(wide);
}

void bText::SetReal(double x, int32_t d, int32_t m)
{
    if (d < 1)
        d = 1;
    if (d > 17)
        d = 17;
    if (!std::isfinite(x))
        x = 0;
    // This also turns -0.0 into plain zero, so no sign is printed for it.
    if (std::fabs(x) < 1e-10)
        x = 0;
    // The exponent after rounding to d significant digits.
    char probe[64];
    std::snprintf(probe, sizeof probe, "%.*e", d - 1, x);
    const char* ep = std::strchr(probe, 'e');
    // Rounding can raise the exponent, so it is read from the printed form: 9.996 with d 3 prints
    // as 1.00e+01 and e is 1. The fixed form then gets 3 - 2 = 1 decimal, "10.0", which is cut to
    // "10.".
    int e = x == 0 ? -1 : (ep ? std::atoi(ep + 1) : 0);
    char out[96];
    if (e < -1 || e > d - 1) {
        // Mantissa with its trailing zeros removed, the point kept.
        char mantissa[64];
        std::snprintf(mantissa, sizeof mantissa, "%.*e", d - 1, x);
        char* epos = std::strchr(mantissa, 'e');
        if (epos)
            *epos = 0;
        int32_t n = int32_t(std::strlen(mantissa));
        while (n > 0 && mantissa[n - 1] == '0')
            mantissa[--n] = 0;
        if (!std::strchr(mantissa, '.')) {
            mantissa[n++] = '.';
            mantissa[n] = 0;
        }
        std::snprintf(out, sizeof out, "%se%c%03d", mantissa, e < 0 ? '-' : '+', e < 0 ? -e : e);
    } else {
        std::snprintf(out, sizeof out, "%.*f", d - (e + 1), x);
        int32_t n = int32_t(std::strlen(out));
        // Zeros are removed only behind a point; without one they belong to the whole number, as
        // in 100 with d 3.
        if (std::strchr(out, '.')) {
            while (n > 0 && out[n - 1] == '0')
                out[--n] = 0;
        } else {
            out[n++] = '.';
            out[n] = 0;
        }
        if (m > 0) {
            if (m > 16)
                m = 16;
            // Both branches above leave a point, so this search succeeds. With m 2, "10." becomes
            // "10.00"; the exponent form ignores m.
            const char* point = std::strchr(out, '.');
            int32_t decimals = int32_t(std::strlen(point + 1));
            while (decimals < m && n < int32_t(sizeof out) - 1) {
                out[n++] = '0';
                out[n] = 0;
                ++decimals;
            }
        }
    }
    char16_t wide[96];
    int32_t i = 0;
    for (; out[i]; ++i)
        wide[i] = char16_t(out[i]);
    wide[i] = 0;
    Assign(wide);
}

// Leading zeros are skipped until minDigits places remain: 9 with minDigits 2 gives 09. The result
// is 0 when no digit was due, as for value 0 with minDigits 0.
int bText::AppendHex(uint32_t value, int32_t minDigits)
{
    static const char16_t digits[] = u"0123456789abcdef";
    int wrote = 0;
    for (int32_t position = 8; position >= 1; --position) {
        const uint32_t nibble = (value >> ((position - 1) * 4)) & 0xF;
        if (nibble || wrote || position <= minDigits) {
            AppendChar(digits[nibble]);
            wrote = 1;
        }
    }
    return wrote;
}

// Reads blanks, one sign and digits, and ignores what follows: 12abc gives 12, abc gives 0.
int32_t bText::ToInt() const
{
    const char16_t* s = CStr();
    while (*s && bIsBlank(*s))
        ++s;
    bool negative = false;
    if (*s == u'-' || *s == u'+')
        negative = *s++ == u'-';
    int64_t value = 0;
    while (*s >= u'0' && *s <= u'9') {
        value = value * 10 + (*s++ - u'0');
        // The cap keeps the next multiplication within 64 bits and still lets -2147483648 through;
        // the positive limit is applied after the sign.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647)
        value = 2147483647;
    return int32_t(value);
}

double bText::ToReal() const
{
    // Reals keep double precision; D marks an exponent as E does.
    char narrow[128];
    const char16_t* s = CStr();
    while (*s && bIsBlank(*s))
        ++s;
    int32_t n = 0;
    for (; s[n] && n < int32_t(sizeof narrow) - 1; ++n) {
        char16_t c = s[n];
        if (c == u'D' || c == u'd')
            c = u'e';
        if (c > 127)
            break;
        narrow[n] = char(c);
    }
    narrow[n] = 0;
    char* end = nullptr;
    const double value = std::strtod(narrow, &end);
    // strtod leaves end at the start when it found no number.
    return end == narrow ? 0 : value;
}

uint32_t bText::HexValue() const
{
    if (length > 8)
        return 0;
    uint32_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = Chars()[i];
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        value <<= 4;
        if (digit < 0)
            break;
        value |= uint32_t(digit);
    }
    return value;
}

// A character that is no digit counts as a 0 and keeps its place: 12a3 gives 1203, and -5 gives 5.
int64_t bText::DigitValue() const
{
    int64_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = Chars()[i];
        value = value * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
    }
    return value;
}

// Counts the leading characters that belong to the chosen classes, with the underscore as a
// letter. The terminator ends the loop even when blanks are wanted, although its code is below 32.
// Null gives 0.
int32_t bText::SpanOf(const char16_t* s, bool letters, bool digits, bool blanks)
{
    int32_t n = 0;
    for (; s && s[n]; ++n) {
        const char16_t c = s[n];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!((letters && letter) || (digits && digit) || (blanks && bIsBlank(c))))
            break;
    }
    return n;
}

int32_t bText::BlankSpan(const char16_t* s)
{
    return SpanOf(s, false, false, true);
}

// For a1 the span is 1 without digits and 2 with them.
int32_t bText::IdentifierSpan(const char16_t* s, bool withDigits)
{
    return SpanOf(s, true, withDigits, false);
}

int32_t bText::DigitSpan(const char16_t* s)
{
    return SpanOf(s, false, true, false);
}

// Moves s and column by the same amount, so column keeps matching the place in the string.
int32_t bText::SkipBlanks(const char16_t*& s, int32_t& column)
{
    const int32_t n = BlankSpan(s);
    s += n;
    column += n;
    return n;
}

// At the terminator no step is taken, so repeated calls do not run past the end.
void bText::Step(const char16_t*& s, int32_t& column, bool skipBlanks)
{
    if (s && *s) {
        ++s;
        ++column;
    }
    if (skipBlanks)
        SkipBlanks(s, column);
}
