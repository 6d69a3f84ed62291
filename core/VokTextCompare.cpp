// VokText: equality, ordering, wildcard matching and searching.
#include "core/VokText.h"

namespace {

inline char16_t TextCmpUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

inline bool TextCmpIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool TextCmpIsSign(char16_t c)
{
    return c == u'+' || c == u'-';
}

inline bool TextCmpIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

inline bool TextCmpIsWordChar(char16_t c)
{
    return TextCmpIsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline int TextCmpSign(int d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Length of the run of decimal digits at s, at most max characters.
int32_t TextCmpDigitRunLength(const char16_t* s, int32_t max)
{
    int32_t n = 0;
    while (n < max && TextCmpIsDigit(s[n]))
        ++n;
    return n;
}

// Compares two runs of decimal digits by value, however long they are, so
// that long serial numbers cannot overflow into a wrong order.
int TextCmpDigitValues(const char16_t* a, int32_t na, const char16_t* b, int32_t nb)
{
    // Leading zeros are dropped so that the number of digits left tells the size: "007" against
    // "12" becomes one digit against two and gives -1.
    while (na > 0 && *a == u'0') {
        ++a;
        --na;
    }
    while (nb > 0 && *b == u'0') {
        ++b;
        --nb;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    for (int32_t i = 0; i < na; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Reads an optional sign and a digit run at s (at most max characters);
// returns the characters read and describes the number.
struct TextCmpNumber
{
    // Points into the text that was read and has no terminator of its own, so it is usable only
    // together with count and while that text exists.
    const char16_t* digits;
    int32_t count;
    bool negative;
};

// A sign with no digit behind it gives a count of 0 but still returns 1, so the caller moves
// forward.
int32_t TextCmpReadNumber(const char16_t* s, int32_t max, TextCmpNumber* out)
{
    int32_t n = 0;
    out->negative = false;
    if (max > 0 && TextCmpIsSign(s[0])) {
        out->negative = s[0] == u'-';
        n = 1;
    }
    out->digits = s + n;
    out->count = TextCmpDigitRunLength(s + n, max - n);
    return n + out->count;
}

int TextCmpSignedValues(const TextCmpNumber& a, const TextCmpNumber& b)
{
    int magnitude = TextCmpDigitValues(a.digits, a.count, b.digits, b.count);
    // Comparing with an empty run tests for zero. A negative zero then loses its sign, so "-0"
    // equals "+0"; for two negative numbers the magnitude result is negated below, which puts -5
    // before -3.
    bool zeroA = TextCmpDigitValues(a.digits, a.count, u"", 0) == 0;
    bool zeroB = TextCmpDigitValues(b.digits, b.count, u"", 0) == 0;
    bool negA = a.negative && !zeroA;
    bool negB = b.negative && !zeroB;
    if (negA != negB)
        return negA ? -1 : 1;
    return negA ? -magnitude : magnitude;
}

bool TextCmpMatchAt(const char16_t* text, const char16_t* sub, int32_t n, bool ignoreCase)
{
    for (int32_t i = 0; i < n; ++i) {
        char16_t a = text[i], b = sub[i];
        if (ignoreCase) {
            a = TextCmpUpper(a);
            b = TextCmpUpper(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

// Matches a wildcard segment ('?' stands for any character) at text.
bool TextCmpSegmentAt(const char16_t* text, const char16_t* seg, int32_t n, bool ignoreCase)
{
    for (int32_t i = 0; i < n; ++i) {
        if (seg[i] == u'?')
            continue;
        char16_t a = text[i], b = seg[i];
        if (ignoreCase) {
            a = TextCmpUpper(a);
            b = TextCmpUpper(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

// Letter case is ignored, and so it is for == and !=, which call this. Each round checks one
// character from the front and one from the back, so texts that differ only near the end part
// early. For empty texts j starts at -1 and no buffer is read.
bool VokText::Equals(const VokText& other) const
{
    if (m_length != other.m_length)
        return false;
    int32_t i = 0, j = m_length - 1;
    while (i <= j) {
        if (TextCmpUpper(m_buffer[i]) != TextCmpUpper(other.m_buffer[i]))
            return false;
        if (TextCmpUpper(m_buffer[j]) != TextCmpUpper(other.m_buffer[j]))
            return false;
        ++i;
        --j;
    }
    return true;
}

bool VokText::EqualsExact(const VokText& other) const
{
    if (m_length != other.m_length)
        return false;
    for (int32_t i = 0; i < m_length; ++i) {
        if (m_buffer[i] != other.m_buffer[i])
            return false;
    }
    return true;
}

bool VokText::EqualsNoCase(const char16_t* s) const
{
    if (!s)
        return m_length == 0;
    int32_t i = 0;
    for (; i < m_length; ++i) {
        // The terminator is tested first, so a shorter s ends the loop before anything behind its
        // end is read.
        if (!s[i] || TextCmpUpper(m_buffer[i]) != TextCmpUpper(s[i]))
            return false;
    }
    return s[i] == 0;
}

bool VokText::EqualsNoCase(const char16_t* s, const VokText& text)
{
    return text.EqualsNoCase(s);
}

int VokText::ComparePath(const char16_t* s) const
{
    if (!s)
        s = u"";
    const char16_t* a = CStr();
    for (;; ++a, ++s) {
        // "C:\Dir" and "c:/dir" compare as equal. Folding goes to capitals, so an underscore sorts
        // behind the letters.
        char16_t ca = *a == u'\\' ? u'/' : TextCmpUpper(*a);
        char16_t cb = *s == u'\\' ? u'/' : TextCmpUpper(*s);
        if (ca != cb)
            return ca < cb ? -1 : 1; // a terminator sorts before any character
        if (!ca)
            return 0;
    }
}

// Walks both texts with an index each and compares digit runs by value, which puts "file9" before
// "file10". A result of 0 does not mean identical texts: "a01" and "a1" give 0 as well.
int VokText::CompareNaturalStr(const char16_t* s, bool ignoreCase, bool skipBlanks) const
{
    const char16_t* a = CStr();
    const char16_t* b = s ? s : u"";
    int32_t ia = 0, ea = m_length;
    int32_t ib = 0, eb = VokStrLen(b);
    if (skipBlanks) {
        while (ia < ea && TextCmpIsBlank(a[ia]))
            ++ia;
        while (ea > ia && TextCmpIsBlank(a[ea - 1]))
            --ea;
        while (ib < eb && TextCmpIsBlank(b[ib]))
            ++ib;
        while (eb > ib && TextCmpIsBlank(b[eb - 1]))
            --eb;
    }
    if (ia >= ea)
        return ib >= eb ? 0 : -1;
    if (ib >= eb)
        return 1;

    bool textSeenA = false, textSeenB = false;
    while (ia < ea || ib < eb) {
        char16_t ca = ia < ea ? a[ia] : 0;
        char16_t cb = ib < eb ? b[ib] : 0;
        // A sign opens a number while its own side has passed no text character, or when the other
        // side has a number here. In "a-5" against "a3" the minus counts, and -5 sorts first. In
        // "a-5" against "a-3" the hyphens match as text, and 5 sorts behind 3. numB uses numA, so
        // the order of these two lines matters.
        bool numA = TextCmpIsDigit(ca) || (TextCmpIsSign(ca) && (!textSeenA || TextCmpIsDigit(cb)));
        bool numB = TextCmpIsDigit(cb) || (TextCmpIsSign(cb) && (!textSeenB || numA));

        if (!numA && !numB) {
            char16_t fa = ignoreCase ? TextCmpUpper(ca) : ca;
            char16_t fb = ignoreCase ? TextCmpUpper(cb) : cb;
            if (fa != fb)
                return fa < fb ? -1 : 1;
            if (ia < ea) {
                ++ia;
                // With skipBlanks, a run of blanks counts as a single one, so "a  b" equals "a b".
                if (skipBlanks && TextCmpIsBlank(ca))
                    while (ia < ea && TextCmpIsBlank(a[ia]))
                        ++ia;
            }
            if (ib < eb) {
                ++ib;
                if (skipBlanks && TextCmpIsBlank(cb))
                    while (ib < eb && TextCmpIsBlank(b[ib]))
                        ++ib;
            }
        } else if (numA && numB) {
            TextCmpNumber na, nb;
            ia += TextCmpReadNumber(a + ia, ea - ia, &na);
            ib += TextCmpReadNumber(b + ib, eb - ib, &nb);
            int d = TextCmpSignedValues(na, nb);
            if (d)
                return d;
        } else {
            // The two end tests must come before the last return: for "a" against "a1" numA is
            // false, and that return alone would put the shorter text behind. If both sides go on,
            // a number sorts before text.
            if (ia >= ea)
                return -1;
            if (ib >= eb)
                return 1;
            return numA ? -1 : 1;
        }
        if (!numA)
            textSeenA = true;
        if (!numB)
            textSeenB = true;
    }
    return 0;
}

int VokText::CompareNatural(const VokText& other, bool ignoreCase, bool skipBlanks) const
{
    return CompareNaturalStr(other.CStr(), ignoreCase, skipBlanks);
}

// Unlike CompareNatural, this folds letter case in every call and treats signs as plain
// characters. "v1.10" follows "v1.9", and "v1" precedes "v1.0" because the text that runs out
// first is the smaller.
int VokText::CompareDigitRuns(const VokText& other) const
{
    if (other.m_length == 0)
        return m_length ? 1 : 0;
    if (m_length == 0)
        return -1;
    const char16_t* a = m_buffer;
    const char16_t* b = other.m_buffer;
    int32_t i = 0, j = 0;
    for (;;) {
        if (i >= m_length)
            return j >= other.m_length ? 0 : -1;
        if (j >= other.m_length)
            return 1;
        if (TextCmpIsDigit(a[i]) && TextCmpIsDigit(b[j])) {
            int32_t na = TextCmpDigitRunLength(a + i, m_length - i);
            int32_t nb = TextCmpDigitRunLength(b + j, other.m_length - j);
            int d = TextCmpDigitValues(a + i, na, b + j, nb);
            if (d)
                return d;
            i += na;
            j += nb;
            continue;
        }
        char16_t ca = TextCmpUpper(a[i]), cb = TextCmpUpper(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
}

// Returns -1 if this text is empty or does not begin the other, 0 if the lengths agree too, and
// otherwise 1 or, with count, the number of extra characters: 2 for "ab" against "ABCD".
int32_t VokText::PrefixOfNoCase(const VokText& other, bool count) const
{
    if (m_length == 0 || m_length > other.m_length)
        return -1;
    for (int32_t i = 0; i < m_length; ++i) {
        if ((TextCmpUpper(m_buffer[i]) & 0xff) != (TextCmpUpper(other.m_buffer[i]) & 0xff))
            return -1;
    }
    if (m_length == other.m_length)
        return 0;
    return count ? other.m_length - m_length : 1;
}

bool VokText::WildcardMatch(const char16_t* pattern, bool ignoreCase) const
{
    const char16_t* p = pattern ? pattern : u"";
    // An empty text matches only an empty or null pattern; even "*" fails on it.
    if (m_length == 0)
        return *p == 0;
    if (*p == 0)
        return false;

    const char16_t* t = m_buffer;
    int32_t ti = 0, tn = m_length;
    while (ti < tn && *p) {
        if (*p == u'*') {
            while (*p == u'*')
                ++p;
            if (!*p)
                return true;
            // The segment is the piece up to the next star or the end. For "a*c" on "abbc" it is
            // "c", which is tried at indexes 1 and 2 and fits at 3.
            int32_t seg = 0;
            while (p[seg] && p[seg] != u'*')
                ++seg;
            // The first place where the whole segment fits is taken for good.
            for (;;) {
                if (ti + seg > tn)
                    return false;
                if (TextCmpSegmentAt(t + ti, p, seg, ignoreCase))
                    break;
                ++ti;
            }
            ti += seg;
            p += seg;
            continue;
        }
        char16_t a = t[ti], b = *p;
        if (ignoreCase) {
            a = TextCmpUpper(a);
            b = TextCmpUpper(b);
        }
        if (b != u'?' && a != b)
            return false;
        ++ti;
        ++p;
    }
    // Stars left over when the text runs out stand for nothing, so "ab*" matches "ab".
    while (*p == u'*')
        ++p;
    return ti >= tn && *p == 0;
}

// Returns a position counted from 1, or 0 if nothing is found or start lies outside the text. With
// skipQuoted, start must lie outside quotes, because the scan assumes so.
int32_t VokText::FindChar(char16_t c, int32_t start, int direction, bool skipQuoted) const
{
    if (start < 1 || start > m_length)
        return 0;
    int step = direction < 0 ? -1 : 1;
    bool quoted = false;
    for (int32_t pos = start; pos >= 1 && pos <= m_length; pos += step) {
        char16_t ch = m_buffer[pos - 1];
        // The match is tested before the quote state changes, and a quote is exempt from it, so
        // quotes themselves can be searched for even with skipQuoted.
        if (ch == c && (!quoted || c == u'"'))
            return pos;
        if (skipQuoted && ch == u'"')
            quoted = !quoted;
    }
    return 0;
}

// Any negative start means the last character. A start of 0 finds nothing, so a loop that goes on
// at the last hit minus 1 ends by itself after a hit at 1.
int32_t VokText::FindCharBack(char16_t c, int32_t start) const
{
    if (start == 0)
        return 0;
    if (start < 0 || start > m_length)
        start = m_length;
    for (int32_t pos = start; pos >= 1; --pos)
        if (m_buffer[pos - 1] == c)
            return pos;
    return 0;
}

int32_t VokText::Find(const char16_t* sub, int32_t start, bool ignoreCase, bool wholeWord) const
{
    int32_t n = VokStrLen(sub);
    if (m_length == 0 || n == 0)
        return 0;
    if (start < 0)
        start += m_length;
    if (start < 1)
        start = 1;
    // A word boundary is demanded only at an end where sub itself has a letter or digit. The
    // underscore is no word character, so "x" is a whole word in "x_1".
    bool wordFirst = TextCmpIsWordChar(sub[0]);
    bool wordLast = TextCmpIsWordChar(sub[n - 1]);
    // The bound is the last position where all of sub fits, 4 for two characters in a text of
    // five, so the match never reads past the text.
    for (int32_t pos = start; pos <= m_length - n + 1; ++pos) {
        const char16_t* at = m_buffer + pos - 1;
        if (!TextCmpMatchAt(at, sub, n, ignoreCase))
            continue;
        if (wholeWord) {
            if (wordFirst && pos > 1 && TextCmpIsWordChar(at[-1]))
                continue;
            if (wordLast && pos + n <= m_length && TextCmpIsWordChar(at[n]))
                continue;
        }
        return pos;
    }
    return 0;
}

int32_t VokText::Find(const VokText& sub, int32_t start, bool ignoreCase, bool wholeWord) const
{
    return Find(sub.CStr(), start, ignoreCase, wholeWord);
}

bool VokText::IsDigitAt(int32_t pos) const
{
    return pos >= 1 && pos <= m_length && TextCmpIsDigit(m_buffer[pos - 1]);
}
