// VokText: splitting, unquoting, lengths in feet and inches, version texts,
// tally lists and operations over lists of texts.
#include "core/VokText.h"
#include "core/VokTextMore.h"
#include "core/VokLocale.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"

#include <cmath>

namespace {

inline bool TextMoreIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool TextMoreIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

int TextMoreHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Reads up to 16 hexadecimal digits at s (at most max characters); returns
// the number of digits read.
int32_t TextMoreReadHex(const char16_t* s, int32_t max, uint64_t* value)
{
    uint64_t v = 0;
    int32_t n = 0;
    while (n < max && n < 16) {
        int d = TextMoreHexDigit(s[n]);
        if (d < 0)
            break;
        v = (v << 4) | uint64_t(d);
        ++n;
    }
    *value = v;
    return n;
}

// Removes the leading characters for which skip holds.
template <class Pred>
void TextMoreDropLeading(VokText& t, Pred skip)
{
    int32_t n = 0;
    const char16_t* s = t.CStr();
    while (s[n] && skip(s[n]))
        ++n;
    if (n)
        t.Cut(1, n);
}

// The number of a version piece: the sign and digits of its first number.
int64_t TextMoreVersionNumber(VokText& piece)
{
    VokText before;
    piece.TakeUntilNumber(before);
    return piece.TakeInteger(false);
}

} // namespace

// Cuts the text up to and including the first c that counts, and hands back result, not this text.
// With TakeQuoted and a space as c, the text "b c" d gives "b c", quotes included, and leaves d.
VokText& VokText::TakeUntil(VokText& result, char16_t c, int flags, bool trim)
{
    int32_t p = 0;
    bool quotes = (flags & TakeQuoted) != 0;
    bool nested = (flags & TakeNested) != 0;
    // A tracked quote or parenthesis as separator is searched for plainly; in the loop below, a
    // ')' that closes an open '(' would count as nesting and be passed over.
    if (flags == 0 || (quotes && c == u'"') || (nested && (c == u'(' || c == u')'))) {
        p = FindChar(c);
    } else {
        bool quoted = false;
        int32_t depth = 0;
        for (int32_t i = 0; i < m_length; ++i) {
            char16_t ch = m_buffer[i];
            if (ch == c && !quoted && depth == 0) {
                p = i + 1;
                break;
            }
            if (quotes && ch == u'"') {
                quoted = !quoted;
            } else if (nested && !quoted) {
                // Parentheses inside quotes are text, not nesting.
                if (ch == u'(')
                    ++depth;
                else if (ch == u')' && depth > 0)
                    --depth;
            }
        }
    }
    // p is 0 when c was not found. ContainsAllWords and CompareVersion loop until their text is
    // empty, so they rely on Cut(1, 0) taking the rest.
    result = Cut(1, p);
    if (!result.IsEmpty() && result.LastChar() == c)
        result.DropLast(1);
    if (trim)
        result.Trim(0, 0);
    return result;
}

VokText& VokText::TakeUntilNumber(VokText& result)
{
    result = TakeToken(VokText(u"\n"), 2);
    return result;
}

// Needs a quote at both ends, otherwise the text stays as it is. The result is written over the
// same buffer, which works because n stays behind i.
VokText& VokText::Unquote()
{
    if (m_length < 2 || m_buffer[0] != u'"' || m_buffer[m_length - 1] != u'"')
        return *this;
    int32_t n = 0;
    for (int32_t i = 1; i < m_length - 1; ++i) {
        // An inner quote is dropped and the character after it is kept unexamined, so a doubled
        // quote becomes a single one. A quote right before the closing one has no partner and ends
        // the loop.
        if (m_buffer[i] == u'"') {
            if (++i >= m_length - 1)
                break;
        }
        m_buffer[n++] = m_buffer[i];
    }
    if (n)
        SetLength(n);
    else
        Clear();
    return *this;
}

// A result of 0 can mean a zero or no digits at all; the text is shortened only in the first case.
// Digits after the sixteenth remain in it.
uint64_t VokText::TakeHex()
{
    uint64_t value;
    int32_t n = TextMoreReadHex(CStr(), m_length, &value);
    if (n)
        Cut(1, n);
    return value;
}

// The imperial form consumes the text piece by piece and returns inches: 5'-6 1/2" yields 5 feet,
// 6 inches, then 1 over 2, so 5 * 12 + 6.5 = 66.5.
double VokText::ParseLength(bool imperial, bool remove, bool locale)
{
    if (!imperial)
        return TakeReal(remove, locale);

    // The sign is taken off first so that it covers the whole length: -1'6" is -(12 + 6) = -18,
    // not -12 + 6.
    bool negative = false;
    if (FirstChar() == u'-') {
        negative = true;
        Cut(1, 1);
        TextMoreDropLeading(*this, TextMoreIsBlank);
    }

    double feet = 0;
    if (TextMoreIsDigit(FirstChar())) {
        // Digits are feet only when an apostrophe follows, with blanks allowed between. The scan
        // cuts nothing, so otherwise they remain to be read as inches.
        int32_t i = 0;
        while (i < m_length && TextMoreIsDigit(m_buffer[i]))
            ++i;
        int32_t j = i;
        while (j < m_length && TextMoreIsBlank(m_buffer[j]))
            ++j;
        if (j < m_length && m_buffer[j] == u'\'') {
            feet = double(TakeInteger(true));
            Cut(1, j - i + 1); // the blanks and the apostrophe
        }
    }

    TextMoreDropLeading(*this, TextMoreIsBlank);
    // A dash here joins feet and inches, as in 5'-6. Left in place it would keep the inches from
    // being read, since the test below wants a digit or the separator first.
    TextMoreDropLeading(*this, [](char16_t c) { return c == u'-'; });
    TextMoreDropLeading(*this, TextMoreIsBlank);

    double inches = 0;
    char16_t separator = locale ? VokLocale::Decimal() : u'.';
    char16_t first = FirstChar();
    if (TextMoreIsDigit(first) || (first && first == separator)) {
        inches = TakeReal(true, locale);
        bool fraction = false;
        int64_t numerator = 0;
        bool numeratorKnown = false;
        if (FirstChar() == u'/') {
            // A fraction without whole inches, as in 1/2.
            numerator = inches < 1e18 ? int64_t(inches) : 0; // kept inside 64 bits
            numeratorKnown = true;
            inches = 0;
            fraction = true;
        } else {
            TextMoreDropLeading(*this, TextMoreIsBlank);
            // After a decimal such as 6.5 no fraction is looked for. The scan only looks ahead, so
            // in 6-7 the dash and the 7 stay in the text.
            if (inches == std::floor(inches)) {
                // Whole inches followed by a fraction, as in 6 1/2 or 6-1/2.
                const char16_t* s = CStr();
                int32_t k = 0;
                if (s[k] == u'-')
                    ++k;
                while (TextMoreIsBlank(s[k]))
                    ++k;
                int32_t digits = k;
                while (TextMoreIsDigit(s[k]))
                    ++k;
                fraction = k > digits && s[k] == u'/' && TextMoreIsDigit(s[k + 1]);
            }
        }
        if (fraction) {
            // The dash has to go before TakeInteger, which would take it as a sign and turn 6-1/2
            // into 6 - 0.5 = 5.5.
            TextMoreDropLeading(*this, [](char16_t c) { return c == u'-' || TextMoreIsBlank(c); });
            if (!numeratorKnown)
                numerator = TakeInteger(true);
            int64_t denominator = 0;
            if (FirstChar() == u'/') {
                Cut(1, 1);
                denominator = TakeInteger(true);
            }
            // A zero denominator adds nothing, so 6 1/0 reads as 6.
            if (numerator != 0 && denominator != 0)
                inches += double(numerator) / double(denominator);
        }
        if (FirstChar() == u'"')
            Cut(1, 1);
    }

    double result = feet * 12 + inches;
    return negative ? -result : result;
}

VokText& VokText::Shorten(int32_t maxLength, int side, const char16_t* insert)
{
    int32_t m = maxLength;
    int32_t length = m_length;
    if (length <= m || m <= 1)
        return *this;
    if (side < 0) {
        VokText tail = Mid(length - m + 1, length);
        AssignStr(insert);
        Append(tail);
    } else if (side > 0) {
        DropLast(length - m + 1);
        AppendStr(insert);
    } else {
        int32_t h = m / 2;
        VokText tail = Mid(length - h, length);
        // Up to maxLength 4 there is no room for a head (4 - 2 - 2 = 0), and the text becomes
        // insert and tail.
        int32_t head = m - h - 2;
        if (head < 1)
            Clear();
        else
            DropLast(length - head);
        AppendStr(insert);
        Append(tail);
    }
    return *this;
}

bool VokText::ContainsAllWords(const char16_t* words) const
{
    if (VokStrLen(words) == 0)
        return true;
    VokText rest(words);
    rest.Trim(0, 0);
    while (!rest.IsEmpty()) {
        VokText word;
        rest.TakeUntil(word, u' ', TakeQuoted | TakeNested, true);
        if (word.IsEmpty())
            continue;
        if (Find(word, 1, true, false) == 0)
            return false;
    }
    return true;
}

// Compares numbers piece by piece, so 1.10 is above 1.9. The first text to run out ends the
// comparison: 1.2 and 1.2.5 count as equal. An empty text sorts below one that is not.
int VokText::CompareVersion(const char16_t* other) const
{
    VokText mine(*this), theirs(other);
    if (mine.IsEmpty())
        return theirs.IsEmpty() ? 0 : -1;
    if (theirs.IsEmpty())
        return 1;
    for (;;) {
        VokText a, b;
        mine.TakeUntil(a, u'.', 0, true);
        theirs.TakeUntil(b, u'.', 0, true);
        if (!a.IsEmpty() && b.IsEmpty())
            return 1;
        if (a.IsEmpty() && !b.IsEmpty())
            return -1;
        int64_t na = TextMoreVersionNumber(a);
        int64_t nb = TextMoreVersionNumber(b);
        if (na != nb)
            return na < nb ? -1 : 1;
        if (mine.IsEmpty() || theirs.IsEmpty())
            return 0;
    }
}

// Reads back what EscapeWide writes. As many hex digits as follow, up to 16, belong to the code,
// and its low 16 bits are kept: \U+120AC gives the character 20AC.
VokText& VokText::UnescapeWide()
{
    VokText out;
    int32_t i = 0;
    while (i < m_length) {
        if (m_buffer[i] == u'\\' && i + 2 < m_length && m_buffer[i + 1] == u'U'
            && m_buffer[i + 2] == u'+') {
            uint64_t code;
            int32_t n = TextMoreReadHex(m_buffer + i + 3, m_length - i - 3, &code);
            if (n) {
                out.AppendChar(char16_t(code & 0xffff)); // a zero code is dropped
                i += 3 + n;
                continue;
            }
            // "\U+" without digits is not an escape: kept as it stands
        }
        out.AppendChar(m_buffer[i++]);
    }
    return Assign(out);
}

// Keeps a tally in a separated list: adding b to a,b gives a,b(2), then a,b(3). A name without an
// entry goes to the end.
VokText& VokText::AppendCounted(const char16_t* name, char16_t separator)
{
    int32_t n = VokStrLen(name);
    if (n == 0)
        return *this;
    for (int32_t from = 1; from + n - 1 <= m_length;) {
        int32_t pos = Find(name, from, false, false);
        if (pos == 0)
            break;
        int32_t at = pos - 1;
        int32_t after = at + n;
        // Find also hits parts of longer names. An entry has to start the text or follow a
        // separator, so bar inside foobar is passed over.
        bool starts = at == 0 || m_buffer[at - 1] == separator;
        if (starts && (after == m_length || m_buffer[after] == separator)) {
            InsertStr(u"(2)", after + 1);
            return *this;
        }
        if (starts && m_buffer[after] == u'(' && after + 1 < m_length
            && TextMoreIsDigit(m_buffer[after + 1])) {
            // Count up the digits in place, dropping leading zeros.
            int32_t first = after + 1;
            int32_t last = first;
            while (last + 1 < m_length && TextMoreIsDigit(m_buffer[last + 1]))
                ++last;
            int32_t k = last;
            // Adds one with carry on the characters themselves, so the count has no integer limit:
            // 199 becomes 200, while 99 turns to 00 and gets a 1 in front, giving 100.
            while (k >= first && m_buffer[k] == u'9') {
                m_buffer[k] = u'0';
                --k;
            }
            if (k >= first)
                ++m_buffer[k];
            else
                InsertChars(u'1', first + 1, 1);
            while (m_buffer[first] == u'0' && first + 1 < m_length && TextMoreIsDigit(m_buffer[first + 1]))
                Cut(first + 1, first + 1);
            return *this;
        }
        from = pos + 1;
    }
    if (m_length)
        AppendChar(separator);
    return AppendStr(name);
}

VokText CommonPrefix(DynArray<VokText>& list)
{
    int32_t count = list.Count();
    if (count == 0)
        return VokText();
    VokText prefix(list.At(0));
    // n starts as the length of the first text and can only shrink: north, then nose, leaves 2. p
    // stays valid because prefix is not altered until the loop is over.
    int32_t n = prefix.Length();
    const char16_t* p = prefix.CStr();
    for (int32_t i = 1; i < count && n > 0; ++i) {
        const VokText& t = list.At(i);
        const char16_t* s = t.CStr();
        int32_t k = 0;
        while (k < n && k < t.Length() && s[k] == p[k])
            ++k;
        n = k;
    }
    prefix.DropLast(prefix.Length() - n);
    return prefix;
}

int32_t MarkRepeatedNames(DynPtrArray<VokText>& list)
{
    // names and counts share their indexes. The list A, B, A, A becomes A, B, A (2), A (3); the
    // numbered texts are not entered in names.
    DynArray<VokText> names;
    DynArray<int32_t> counts;
    int32_t changed = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        VokText* text = list.At(i);
        if (!text)
            continue;
        int32_t known = names.Find(*text);
        if (known < 0) {
            names.InsertAt(*text, -1);
            counts.InsertAt(1, -1);
            continue;
        }
        int32_t& count = counts.At(known);
        ++count;
        text->AppendFormat(u" (%i)", count);
        ++changed;
    }
    return changed;
}
