// VokText: editing in place, ranges, quoting, line ends and tokenizers.
#include "core/VokText.h"
#include "core/VokLocale.h"

#include <cstring>

namespace {

// Longest text an edit may produce; keeps every size sum inside 32 bits.
const int64_t kTextEditMaxLength = 0x3fffffff;

inline bool TextEditIsWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool TextEditIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// A range position: p <= 0 counts from the end (0 is the last character),
// and the result is at least 1.
int32_t TextEditFromEnd(int32_t p, int32_t length)
{
    int64_t q = p;
    // With a length of 5, 0 becomes 5, -1 becomes 4 and -9 ends up as 1. Positive positions pass
    // unchanged, so callers must still limit them to the length.
    if (q <= 0)
        q += length;
    return q < 1 ? 1 : static_cast<int32_t>(q);
}

// The range of Mid and Cut, in order; false when it starts past the end.
bool TextEditRange(int32_t start, int32_t end, int32_t length, int32_t& s, int32_t& e)
{
    s = TextEditFromEnd(start, length);
    // This also turns away an empty text, because s is at least 1. Mid and Cut therefore need no
    // test of their own before they use the buffer.
    if (s > length)
        return false;
    e = TextEditFromEnd(end, length);
    if (e > length)
        e = length;
    if (e < s) {
        int32_t t = s;
        s = e;
        e = t;
    }
    return true;
}

// With n of 0 the set is not read, which lets TakeWord pass a null stops.
bool TextEditInSet(char16_t c, const char16_t* set, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (set[i] == c)
            return true;
    return false;
}

} // namespace

VokText& VokText::MakeUpper()
{
    for (int32_t i = 0; i < m_length; ++i)
        if (m_buffer[i] >= u'a' && m_buffer[i] <= u'z')
            m_buffer[i] -= 32;
    return *this;
}

VokText& VokText::MakeLower()
{
    for (int32_t i = 0; i < m_length; ++i)
        if (m_buffer[i] >= u'A' && m_buffer[i] <= u'Z')
            m_buffer[i] += 32;
    return *this;
}

// Raises the first letter of each word and lowers the rest: "new YORK.x" becomes "New York.X" with
// blankSeparates and "New york.X" without. A digit also uses up the word start, so "1abc" stays as
// it is.
VokText& VokText::Capitalise(bool blankSeparates)
{
    bool wordStart = true;
    for (int32_t i = 0; i < m_length; ++i) {
        char16_t c = m_buffer[i];
        if (c == u'.' || c == u':' || (blankSeparates && c == u' ')) {
            wordStart = true;
            continue;
        }
        if (wordStart && c >= u'a' && c <= u'z')
            m_buffer[i] = c - 32;
        else if (!wordStart && c >= u'A' && c <= u'Z')
            m_buffer[i] = c + 32;
        wordStart = false;
    }
    return *this;
}

VokText& VokText::ReplaceChar(char16_t from, char16_t to)
{
    for (int32_t i = 0; i < m_length; ++i)
        if (m_buffer[i] == from)
            m_buffer[i] = to;
    return *this;
}

int32_t VokText::ReplaceCharInRange(char16_t from, char16_t to, int32_t start, int32_t end)
{
    if (from == to || m_length == 0)
        return 0;
    // A start below 1 means the first character here, while end still counts from the back, so 1
    // and 0 span the whole text.
    int32_t s = start < 1 ? 1 : start;
    if (s > m_length)
        return 0;
    int32_t e = TextEditFromEnd(end, m_length);
    if (e > m_length)
        e = m_length;
    if (e < s) {
        int32_t t = s;
        s = e;
        e = t;
    }
    int32_t count = 0;
    for (int32_t i = s - 1; i < e; ++i) {
        if (m_buffer[i] == from) {
            m_buffer[i] = to;
            ++count;
        }
    }
    return count;
}

VokText& VokText::InsertChars(char16_t c, int32_t pos, int32_t n)
{
    if (n <= 0 || c == 0 || int64_t(m_length) + n > kTextEditMaxLength)
        return *this;
    // Position 0 appends and -1 inserts before the last character: with a length of 5 they become
    // 6 and 5. InsertStr maps its positions to the same places.
    int64_t p = pos;
    if (p <= 0)
        p += int64_t(m_length) + 1;
    if (p < 1)
        p = 1;
    if (p > m_length)
        p = m_length + 1;
    int32_t at = static_cast<int32_t>(p) - 1;
    Reserve(m_length + n, true);
    // The old and new places can overlap, hence memmove. It leaves the terminator out, so that is
    // written again after the length has changed.
    memmove(m_buffer + at + n, m_buffer + at, size_t(m_length - at) * 2);
    for (int32_t i = 0; i < n; ++i)
        m_buffer[at + i] = c;
    m_length += n;
    m_buffer[m_length] = 0;
    return *this;
}

VokText& VokText::InsertStr(const char16_t* s, int32_t pos)
{
    int32_t n = VokStrLen(s);
    if (n == 0 || int64_t(m_length) + n > kTextEditMaxLength)
        return *this;
    // Growing may move the buffer and the shift below overwrites part of it, so a source inside
    // this text is copied first. The second call gets the copy and passes this test.
    if (m_buffer && s >= m_buffer && s < m_buffer + m_capacity) {
        VokText copy(s);
        return InsertStr(copy.CStr(), pos);
    }
    int64_t p = pos;
    if (p < 0) {
        p += int64_t(m_length) + 1;
        if (p < 1)
            p = 1;
    }
    if (p == 0 || p > m_length)
        p = m_length + 1;
    int32_t at = static_cast<int32_t>(p) - 1;
    Reserve(m_length + n, true);
    memmove(m_buffer + at + n, m_buffer + at, size_t(m_length - at) * 2);
    memcpy(m_buffer + at, s, size_t(n) * 2);
    m_length += n;
    m_buffer[m_length] = 0;
    return *this;
}

// A negative side trims the front only, a positive one the end only, and 0 both. With c of 0,
// spaces and tabs are removed.
VokText& VokText::Trim(int side, char16_t c)
{
    int32_t s = 0, e = m_length;
    if (side <= 0)
        while (s < e && (c ? m_buffer[s] == c : TextEditIsBlank(m_buffer[s])))
            ++s;
    if (side >= 0)
        while (e > s && (c ? m_buffer[e - 1] == c : TextEditIsBlank(m_buffer[e - 1])))
            --e;
    if (s == e) {
        Clear();
        return *this;
    }
    if (s > 0)
        memmove(m_buffer, m_buffer + s, size_t(e - s) * 2);
    if (e - s != m_length)
        SetLength(e - s);
    return *this;
}

// Positions past the end are pulled back to the last character, so a text that is not empty keeps
// at least one: "abc" with 9 and 12 leaves "c", where Mid returns an empty text. Range behaves the
// same way.
VokText& VokText::KeepRange(int32_t start, int32_t end)
{
    if (m_length == 0)
        return *this;
    int32_t s = TextEditFromEnd(start, m_length);
    int32_t e = TextEditFromEnd(end, m_length);
    if (s > m_length)
        s = m_length;
    if (e > m_length)
        e = m_length;
    if (e < s) {
        int32_t t = s;
        s = e;
        e = t;
    }
    int32_t n = e - s + 1;
    if (s > 1)
        memmove(m_buffer, m_buffer + s - 1, size_t(n) * 2);
    SetLength(n);
    return *this;
}

VokText VokText::Mid(int32_t start, int32_t end) const
{
    VokText result;
    int32_t s, e;
    if (!TextEditRange(start, end, m_length, s, e))
        return result;
    int32_t n = e - s + 1;
    result.Reserve(n, false);
    memcpy(result.m_buffer, m_buffer + s - 1, size_t(n) * 2);
    result.m_length = n;
    result.m_buffer[n] = 0;
    return result;
}

VokText VokText::Range(int32_t start, int32_t end) const
{
    VokText result(*this);
    result.KeepRange(start, end);
    return result;
}

VokText VokText::Cut(int32_t start, int32_t end)
{
    VokText result;
    int32_t s, e;
    if (!TextEditRange(start, end, m_length, s, e))
        return result;
    // The new result owns no buffer yet, so nothing is lost by overwriting its fields. Clearing
    // ours afterwards keeps the two objects from sharing one buffer.
    if (s == 1 && e == m_length) {
        // The whole text: hand the buffer over.
        result.m_buffer = m_buffer;
        result.m_length = m_length;
        result.m_capacity = m_capacity;
        m_buffer = nullptr;
        m_length = 0;
        m_capacity = 0;
        return result;
    }
    // The piece must be copied out before the memmove closes the gap over it.
    result = Mid(s, e);
    int32_t n = e - s + 1;
    memmove(m_buffer + s - 1, m_buffer + e, size_t(m_length - e) * 2);
    SetLength(m_length - n);
    return result;
}

VokText& VokText::Quote(bool force)
{
    // The length test keeps a lone quote from passing as both the opening and the closing one.
    if (!force && m_length >= 2 && m_buffer[0] == u'"' && m_buffer[m_length - 1] == u'"')
        return *this;
    VokText quoted;
    // Each inner quote is doubled and two are put around the text: a"b needs 3 + 1 + 2 = 6
    // characters.
    quoted.Reserve(m_length + CountChar(u'"') + 2, false);
    quoted.AppendChar(u'"');
    for (int32_t i = 0; i < m_length; ++i) {
        if (m_buffer[i] == u'"')
            quoted.AppendChar(u'"');
        quoted.AppendChar(m_buffer[i]);
    }
    quoted.AppendChar(u'"');
    return Assign(quoted);
}

VokText& VokText::QuoteIfNeeded(char16_t separator)
{
    if (m_length == 0)
        return *this;
    // A text that starts with a quote is quoted by force, which doubles its own quotes and so
    // marks them as content. A separator of 0 turns the second test off.
    if (m_buffer[0] == u'"' || (separator && CountChar(separator) > 0))
        Quote(true);
    return *this;
}

// Only a line feed without a carriage return before it gains one, so a second call changes
// nothing. Counting first gives the exact size and spares the rebuild when there is none.
VokText& VokText::ToCrLf()
{
    int32_t bare = 0;
    for (int32_t i = 0; i < m_length; ++i)
        if (m_buffer[i] == u'\n' && (i == 0 || m_buffer[i - 1] != u'\r'))
            ++bare;
    if (bare == 0 || int64_t(m_length) + bare > kTextEditMaxLength)
        return *this;
    VokText out;
    out.Reserve(m_length + bare, false);
    for (int32_t i = 0; i < m_length; ++i) {
        if (m_buffer[i] == u'\n' && (i == 0 || m_buffer[i - 1] != u'\r'))
            out.AppendChar(u'\r');
        out.AppendChar(m_buffer[i]);
    }
    return Assign(out);
}

// Compacts in place: n never gets ahead of i, so no character is overwritten before it is read. A
// carriage return without a line feed behind it stays.
VokText& VokText::ToLf()
{
    int32_t n = 0;
    for (int32_t i = 0; i < m_length; ++i) {
        if (m_buffer[i] == u'\r' && i + 1 < m_length && m_buffer[i + 1] == u'\n')
            continue;
        m_buffer[n++] = m_buffer[i];
    }
    if (n != m_length)
        SetLength(n);
    return *this;
}

int32_t VokText::ReplaceFirst(const char16_t* sub, const char16_t* replacement, int32_t start,
                              bool ignoreCase, bool wholeWord)
{
    int32_t pos = Find(sub, start, ignoreCase, wholeWord);
    if (pos == 0)
        return 0;
    VokText with(replacement); // the replacement may lie in our own buffer
    // The length is taken before the memmove because sub may lie in this buffer too.
    int32_t n = VokStrLen(sub);
    memmove(m_buffer + pos - 1, m_buffer + pos - 1 + n, size_t(m_length - (pos - 1 + n)) * 2);
    SetLength(m_length - n);
    InsertStr(with.CStr(), pos);
    return pos;
}

int32_t VokText::ReplaceFirst(const VokText& sub, const VokText& replacement, int32_t start,
                              bool ignoreCase, bool wholeWord)
{
    return ReplaceFirst(sub.CStr(), replacement.CStr(), start, ignoreCase, wholeWord);
}

int32_t VokText::ReplaceAll(const char16_t* sub, const char16_t* replacement,
                            bool ignoreCase, bool wholeWord)
{
    VokText what(sub), with(replacement); // either may lie in our own buffer
    if (what.IsEmpty())
        return 0;
    int32_t count = 0;
    int32_t from = 1;
    for (;;) {
        int32_t pos = ReplaceFirst(what.CStr(), with.CStr(), from, ignoreCase, wholeWord);
        if (pos == 0)
            break;
        ++count;
        // The search goes on behind the inserted text, so a replacement that contains sub is not
        // replaced again: "a" to "aa" turns "aba" into "aabaa" with a count of 2.
        from = pos + with.Length();
    }
    return count;
}

int32_t VokText::ReplaceAll(const VokText& sub, const VokText& replacement,
                            bool ignoreCase, bool wholeWord)
{
    return ReplaceAll(sub.CStr(), replacement.CStr(), ignoreCase, wholeWord);
}

// Removes the first whole-word hit, ignoring case, and returns where the removed piece began, or
// 0. With markedOnly a hit counts only behind '-' or '/', and that mark goes too: "x -all" becomes
// "x " and 3 is returned.
int32_t VokText::RemoveOption(const char16_t* word, bool markedOnly)
{
    int32_t n = VokStrLen(word);
    if (n == 0)
        return 0;
    for (int32_t from = 1;;) {
        int32_t pos = Find(word, from, true, true);
        if (pos == 0)
            return 0;
        if (markedOnly) {
            if (pos < 2 || (m_buffer[pos - 2] != u'-' && m_buffer[pos - 2] != u'/')) {
                from = pos + 1;
                continue;
            }
            --pos;
            ++n;
        }
        memmove(m_buffer + pos - 1, m_buffer + pos - 1 + n, size_t(m_length - (pos - 1 + n)) * 2);
        SetLength(m_length - n);
        return pos;
    }
}

VokText VokText::Enclosed(const char16_t* prefix, const char16_t* suffix) const
{
    // The suffix is appended as it stands: used as a format it would read
    // arguments that were never passed.
    VokText result(prefix);
    result.Append(*this);
    result.AppendStr(suffix ? suffix : prefix);
    return result;
}

VokText VokText::TakeToken(const VokText& delimiters, int mode)
{
    const char16_t* set = delimiters.CStr();
    int32_t setLength = delimiters.Length();
    char16_t decimal = VokLocale::Decimal();
    bool quoted = false;
    int32_t i = 0;
    for (; i < m_length; ++i) {
        char16_t c = m_buffer[i];
        if (mode >= 2 && c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // Mode 2 and above stops where a number could begin, mode 1 takes spaces only, and other
        // modes take everything up to an identifier character, a backslash or a quote: "+= x"
        // yields "+= ". A delimiter ends the piece in each mode, except inside the quotes that
        // modes from 2 up observe.
        bool ends;
        if (mode >= 2)
            ends = c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == decimal;
        else if (mode == 1)
            ends = c != u' ';
        else
            ends = TextEditIsWordChar(c) || c == u'_' || c == u'\\' || c == u'"';
        if (ends || TextEditInSet(c, set, setLength))
            break;
    }
    // Cut(1, 0) would take the whole text, since 0 means the last character, so an empty piece
    // needs its own case. TakeIdentifier and TakeWord guard against the same thing.
    return i ? Cut(1, i) : VokText();
}

// Quotes are consumed but left out of the piece, and between them every character is accepted: "my
// name"=3 with its quotes yields my name and leaves =3.
VokText VokText::TakeIdentifier()
{
    VokText piece;
    bool quoted = false;
    int32_t i = 0;
    for (; i < m_length; ++i) {
        char16_t c = m_buffer[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !TextEditIsWordChar(c) && c != u'_' && c != u'\\')
            break;
        piece.AppendChar(c);
    }
    // Tests i and not the piece, because a bare pair of quotes gives an empty piece and must still
    // be removed.
    if (i)
        Cut(1, i);
    return piece;
}

// The space or stop character stays in front of the rest, and a text that begins with one yields
// an empty word and does not change. A caller that loops has to remove it between calls.
VokText VokText::TakeWord(const char16_t* stops)
{
    int32_t stopCount = VokStrLen(stops);
    int32_t i = 0;
    while (i < m_length && m_buffer[i] != u' ' && !TextEditInSet(m_buffer[i], stops, stopCount))
        ++i;
    return i ? Cut(1, i) : VokText();
}
