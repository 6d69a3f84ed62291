/*
 * Stores one value as a kind with its payload: a number in place, or an owned buffer for text and
 * arrays. The setters call Clear before they store, so an old buffer is freed before it is
 * replaced. SetFromText picks the kind from the spelling of a string, SetFromBlock is told it by
 * the caller, and ToText leads back to a string. The numeric conversions accept every kind and
 * give 0 for an index outside an array. Parsing and printing of numbers is left to bText.
 */
#include "exchange/toolkit/bValue.h"

#include <cmath>
#include <cstring>

namespace {

// TextChars returns this when there is no buffer, so its callers need no null test.
const char16_t bEmptyText[1] = { 0 };

bool bValueIsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

char16_t bValueUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// The named references of XML; names compared without case.
struct bNamedEntity
{
    const char16_t* name;
    char16_t c;
};
// The names are in capitals because bDecode raises only the input's letters before it compares.
const bNamedEntity bEntities[] = { { u"AMP", u'&' }, { u"LT", u'<' }, { u"GT", u'>' },
                                   { u"QUOT", u'"' }, { u"APOS", u'\'' } };

// Resolves every character reference; false when any & starts none.
bool bDecode(const char16_t* s, bText& out)
{
    // All or nothing: after a false result out may hold part of the text, and SetText keeps the
    // raw string instead.
    out.Clear();
    for (const char16_t* p = s; *p; ++p) {
        if (*p != u'&') {
            out.AppendChar(*p);
            continue;
        }
        const char16_t* semi = p + 1;
        while (*semi && *semi != u';')
            ++semi;
        if (!*semi)
            return false;
        bText inner;
        inner.SetChars(p + 1, int32_t(semi - p - 1));
        const char16_t* in = inner.CStr();
        if (in[0] == u'#') {
            uint32_t code = 0;
            // Of the three numeric forms, &#x41; and &#u-0041; are hexadecimal and &#65; is
            // decimal; each of these gives A.
            if (in[1] == u'x' || in[1] == u'X')
                code = bText(in + 2).HexValue();
            else if (in[1] == u'u' && in[2] == u'-' && inner.Length() >= 3)
                code = bText(in + 3).HexValue();
            else
                code = uint32_t(bText(in + 1).ToInt());
            // The result must fit one char16_t. A hexadecimal number of more than eight digits
            // arrives as 0 and a negative decimal as a huge unsigned number, so both are refused
            // here.
            if (code == 0 || code > 0xFFFF)
                return false;
            out.AppendChar(char16_t(code));
        } else if (bValueIsLetter(in[0])) {
            bool found = false;
            for (const bNamedEntity& e : bEntities) {
                int32_t k = 0;
                while (e.name[k] && in[k] && bValueUpper(in[k]) == e.name[k])
                    ++k;
                // Both strings must end together, so neither AM nor AMPS matches AMP.
                if (!e.name[k] && !in[k]) {
                    out.AppendChar(e.c);
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;
        } else {
            return false;
        }
        // The loop's own ++p then steps over the semicolon.
        p = semi;
    }
    return true;
}

void bAppendReal(bText& out, double x)
{
    bText t;
    t.SetReal(x, 15, 0);
    out.Append(t.CStr());
}

void bAppendInt(bText& out, int32_t v)
{
    bText t;
    t.SetInt(v);
    out.Append(t.CStr());
}

} // namespace

bValue::bValue(const bValue& other)
{
    // The setters behind CopyFrom call Clear, which reads kind and payload, so both need defined
    // values first.
    Init();
    CopyFrom(other);
}

bValue& bValue::operator=(const bValue& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Frees nothing; a value that owns a buffer must go through Clear.
void bValue::Init()
{
    payload.p = nullptr;
    kind = KindText;
    count = 0;
}

void bValue::Clear()
{
    // payload.p is an owned buffer only for these kinds, so kind is tested first. The memory came
    // from a bBlock and goes back through one.
    if ((kind == KindText || kind == KindReals || kind == KindInts) && payload.p) {
        bBlock b;
        b.data = payload.p;
        b.size = 1;
        b.Free();
    }
    Init();
}

bool bValue::IsEmpty() const
{
    return (kind == KindText || kind == KindReals || kind == KindInts) && count == 0;
}

// For text the count includes the terminator, so abc gives 4, while an empty text gives 0. Single
// numbers and booleans count as 1.
uint32_t bValue::Count() const
{
    return (kind == KindText || kind == KindReals || kind == KindInts) ? count : 1;
}

const char16_t* bValue::TextChars() const
{
    return kind == KindText && payload.p ? static_cast<const char16_t*>(payload.p) : bEmptyText;
}

// Without decoding, s must not point into this value's own text, because Clear frees that before
// the copy is made. Null and an empty string both leave an empty text without a buffer.
void bValue::SetText(const char16_t* s, bool decode)
{
    // Declared outside the condition because s may point into it until the copy below is done.
    bText decoded;
    if (decode && s && bDecode(s, decoded))
        s = decoded.CStr();
    Clear();
    if (!s || !*s)
        return;
    uint32_t n = 0;
    while (s[n])
        ++n;
    bBlock b;
    b.Init(uint64_t(n + 1) * 2);
    if (!b.data)
        return;
    std::memcpy(b.data, s, size_t(n + 1) * 2);
    // Set only once the copy exists, so a failed allocation leaves an empty text.
    payload.p = b.data;
    count = n + 1;
}

void bValue::SetReal(double x)
{
    Clear();
    kind = KindReal;
    payload.d = x;
}

void bValue::SetInt(int32_t v)
{
    Clear();
    kind = KindInt;
    payload.i = v;
}

void bValue::SetBool(int32_t v)
{
    Clear();
    kind = KindBool;
    payload.i = v;
}

// Copies the array. The kind is set before the checks, so a null p, an n of 0 or less or a failed
// allocation gives an empty array of reals, not an empty text.
void bValue::SetReals(const double* p, int32_t n)
{
    Clear();
    kind = KindReals;
    if (n <= 0 || !p)
        return;
    bBlock b;
    b.Init(uint64_t(n) * 8);
    if (!b.data)
        return;
    std::memcpy(b.data, p, size_t(n) * 8);
    payload.p = b.data;
    count = uint32_t(n);
}

void bValue::SetInts(const int32_t* p, int32_t n)
{
    Clear();
    kind = KindInts;
    if (n <= 0 || !p)
        return;
    bBlock b;
    b.Init(uint64_t(n) * 4);
    if (!b.data)
        return;
    std::memcpy(b.data, p, size_t(n) * 4);
    payload.p = b.data;
    count = uint32_t(n);
}

// Chooses the kind by spelling: 12 is an integer, 1.5 a real, 1 2 3 an integer array, 1 2.5 a real
// array, and true or false a boolean. Other strings become text without the blanks at their ends.
// decode matters only for text, so &#49; gives the text 1 and not an integer.
void bValue::SetFromText(const char16_t* s, bool decode)
{
    // Working on a copy lets s point into this value's own text.
    bText t(s);
    t.Trim(u' ', 0);
    if (t.IsEmpty()) {
        Clear();
        return;
    }
    // s1 is the state of the scan: -1 undecided, 0 text, 1 real, 2 integer, 4 real array, 5
    // integer array. Reaching 0 ends the loop.
    int s1 = -1;
    int64_t v = 0;
    bool signOk = true, afterPoint = false, exponentSeen = false;
    const char16_t* c = t.CStr();
    for (int32_t i = 0; c[i] && s1 != 0; ++i) {
        const char16_t ch = c[i];
        // In a single number a sign may stand at the start or right after the exponent letter;
        // elsewhere it falls to the last branch, so 1-2 is text.
        if ((ch == u'+' || ch == u'-') && (signOk || s1 == 4 || s1 == 5)) {
            if (i == 0)
                s1 = -1;
            signOk = false;
        } else if (ch >= u'0' && ch <= u'9') {
            if (!afterPoint)
                v = v * 10 + (ch - u'0');
            // A whole part above 2147483647 makes the string text, which keeps all its digits:
            // 3000000000 stays text. The sign is not considered, so -2147483648 does too.
            if (v > 2147483647LL)
                s1 = 0;
            else if (s1 < 0)
                s1 = 2;
            signOk = false;
        } else if ((ch == u'E' || ch == u'e' || ch == u'D' || ch == u'd') && (s1 == 1 || s1 == 4)
                   && !exponentSeen) {
            // A single number needs its point before the exponent: 1.e5 is a real, while 1e5
            // reaches the letter branch and is text.
            exponentSeen = true;
            signOk = true;
            v = 0;
        } else if (ch == u'.') {
            v = 0;
            afterPoint = true;
            // A point turns an integer into a real and an integer array into a real array; a
            // second point in a single number, as in 1.2.3, makes text.
            if (s1 < 0 || s1 == 2)
                s1 = 1;
            else if (s1 == 4 || s1 == 5)
                s1 = 4;
            else
                s1 = 0;
        } else if (bValueIsLetter(ch) || ch == u'_') {
            s1 = 0;
        } else if (ch == u' ') {
            // A blank behind a number starts an array, and the flags for one number begin anew.
            if (s1 == 1)
                s1 = 4;
            else if (s1 == 2)
                s1 = 5;
            v = 0;
            afterPoint = exponentSeen = signOk = false;
        } else {
            s1 = 0;
        }
    }
    // Neither digit nor point was seen, as in a lone minus sign.
    if (s1 < 0)
        s1 = 0;
    if (s1 == 1) {
        SetReal(t.ToReal());
    } else if (s1 == 2) {
        SetInt(t.ToInt());
    } else if (s1 == 4 || s1 == 5) {
        bText rest(t);
        bBlock items;
        items.Init(0);
        int32_t n = 0;
        while (!rest.IsEmpty()) {
            bText piece = rest.SplitOff(u' ', false);
            piece.Trim(u' ', 0);
            // Swallows runs of blanks between items, so they make no empty items.
            rest.Trim(u' ', 0);
            if (piece.IsEmpty())
                continue;
            items.Resize(uint64_t(n + 1) * 8);
            if (!items.data)
                break;
            // Both kinds of array are gathered as doubles; a double holds every int32 exactly, so
            // the integers come back unchanged below.
            if (s1 == 4)
                static_cast<double*>(items.data)[n] = piece.ToReal();
            else
                static_cast<double*>(items.data)[n] = double(piece.ToInt());
            ++n;
        }
        if (s1 == 4) {
            SetReals(static_cast<const double*>(items.data), n);
        } else {
            bBlock ints;
            ints.Init(uint64_t(n) * 4);
            for (int32_t k = 0; k < n && ints.data; ++k)
                static_cast<int32_t*>(ints.data)[k] = int32_t(static_cast<double*>(items.data)[k]);
            SetInts(static_cast<const int32_t*>(ints.data), n);
            ints.Free();
        }
        items.Free();
    } else if (t.Equals(u"true") && t.Length() == 4) {
        // Only the exact lower-case words count here; ToBool ignores case.
        SetBool(1);
    } else if (t.Equals(u"false") && t.Length() == 5) {
        SetBool(0);
    } else {
        SetText(t.CStr(), decode);
    }
}

void bValue::SetFromBlock(const bBlock& block, uint8_t newKind)
{
    switch (newKind) {
    case KindText: {
        bText t;
        // The block need not end in a zero: SetChars adds one, and SetText then stops at the first
        // zero it meets.
        t.SetChars(static_cast<const char16_t*>(block.data), int32_t(block.size / 2));
        SetText(t.CStr(), false);
        break;
    }
    case KindReals:
        // An incomplete item at the end is dropped: 20 bytes give 2 reals.
        SetReals(static_cast<const double*>(block.data), int32_t(block.size / 8));
        break;
    case KindInts:
        SetInts(static_cast<const int32_t*>(block.data), int32_t(block.size / 4));
        break;
    case KindReal: {
        double d = 0;
        // A block too short for the number gives 0.
        if (block.size >= 8)
            std::memcpy(&d, block.data, 8);
        SetReal(d);
        break;
    }
    case KindInt:
    case KindBool: {
        int32_t i = 0;
        if (block.size >= 4)
            std::memcpy(&i, block.data, 4);
        if (newKind == KindInt)
            SetInt(i);
        else
            SetBool(i);
        break;
    }
    default:
        Clear();
    }
}

void bValue::CopyFrom(const bValue& other)
{
    if (this == &other)
        return;
    switch (other.kind) {
    case KindText:
        // The text is stored decoded. A second pass would change it: &amp;lt; is stored as &lt;
        // and would become a bare less-than sign.
        SetText(other.TextChars(), false);
        break;
    case KindReals:
        SetReals(other.Reals(), int32_t(other.count));
        break;
    case KindInts:
        SetInts(other.Ints(), int32_t(other.count));
        break;
    case KindReal:
        SetReal(other.payload.d);
        break;
    case KindInt:
        SetInt(other.payload.i);
        break;
    case KindBool:
        SetBool(other.payload.i);
        break;
    default:
        Clear();
    }
}

// Returns a copy that the caller must free; for text, single numbers and booleans it is empty.
bBlock bValue::RawBytes() const
{
    bBlock b;
    b.Init(0);
    if ((kind == KindReals || kind == KindInts) && count) {
        const uint64_t n = uint64_t(count) * (kind == KindReals ? 8 : 4);
        b.Init(n);
        if (b.data)
            std::memcpy(b.data, payload.p, size_t(n));
    }
    return b;
}

bText bValue::ToText(bool escape) const
{
    bText out;
    switch (kind) {
    case KindText: {
        const char16_t* s = TextChars();
        if (!escape) {
            out.Assign(s);
            break;
        }
        for (; *s; ++s) {
            const char16_t c = *s;
            if (c == u'&')
                out.Append(u"&amp;");
            else if (c == u'<')
                out.Append(u"&lt;");
            else if (c == u'>')
                out.Append(u"&gt;");
            else if (c == u'"')
                out.Append(u"&quot;");
            else if (c == u'\'')
                out.Append(u"&apos;");
            else if (c < 32 || c >= 128) {
                // Written as a reference that bDecode reads back: a tab gives &#x09; and U+00E9
                // gives &#xe9;. A surrogate pair becomes two references, one for each half.
                out.Append(u"&#x");
                out.AppendHex(c, 2);
                out.AppendChar(u';');
            } else {
                out.AppendChar(c);
            }
        }
        break;
    }
    case KindReal:
        bAppendReal(out, payload.d);
        break;
    case KindInt:
        bAppendInt(out, payload.i);
        break;
    case KindBool:
        out.Assign(payload.i ? u"true" : u"false");
        break;
    case KindReals:
        for (uint32_t k = 0; k < count; ++k) {
            // Single blanks are what SetFromText splits arrays at, though an array of one item
            // reads back as a single number.
            if (k)
                out.AppendChar(u' ');
            bAppendReal(out, Reals()[k]);
        }
        break;
    case KindInts:
        for (uint32_t k = 0; k < count; ++k) {
            if (k)
                out.AppendChar(u' ');
            bAppendInt(out, Ints()[k]);
        }
        break;
    }
    return out;
}

double bValue::ToReal(int32_t index) const
{
    switch (kind) {
    case KindText:
        return bText(TextChars()).ToReal();
    case KindReal:
        return payload.d;
    case KindInt:
        return double(payload.i);
    case KindBool:
        return payload.i ? 1.0 : 0.0;
    case KindReals:
        return index >= 0 && uint32_t(index) < count ? Reals()[index] : 0.0;
    case KindInts:
        return index >= 0 && uint32_t(index) < count ? double(Ints()[index]) : 0.0;
    }
    return 0;
}

int32_t bValue::ToInt(int32_t index) const
{
    switch (kind) {
    case KindText:
        return bText(TextChars()).ToInt();
    case KindReal:
        // Converting a double outside the int32 range is undefined, hence the test. A real of 3e9
        // gives 0, while the text 3000000000 is capped at 2147483647 by bText.
        return std::isfinite(payload.d) && std::fabs(payload.d) < 2147483647.0 ? int32_t(payload.d) : 0;
    case KindInt:
        return payload.i;
    case KindBool:
        return payload.i ? 1 : 0;
    case KindReals: {
        const double d = index >= 0 && uint32_t(index) < count ? Reals()[index] : 0.0;
        return std::isfinite(d) && std::fabs(d) < 2147483647.0 ? int32_t(d) : 0;
    }
    case KindInts:
        return index >= 0 && uint32_t(index) < count ? Ints()[index] : 0;
    }
    return 0;
}

int32_t bValue::ToBool() const
{
    switch (kind) {
    case KindText: {
        bText t(TextChars());
        // Besides the word, a text is true when its leading integer is not 0: 2 gives 1, while yes
        // and 0.5 give 0.
        if (t.Compare(u"true", true) == 0)
            return 1;
        return t.ToInt() != 0 ? 1 : 0;
    }
    case KindReal:
        return payload.d != 0 || std::isnan(payload.d) ? 1 : 0;
    case KindInt:
        return payload.i != 0 ? 1 : 0;
    case KindBool:
        return payload.i;
    }
    return 0;
}

int64_t bValue::DigitValue() const
{
    if (IsEmpty())
        return 0;
    // Returned directly to keep the sign, which reading a text digit by digit drops.
    if (kind == KindInt)
        return payload.i;
    if (kind == KindText)
        return bText(TextChars()).DigitValue();
    return ToText(false).DigitValue();
}

bool bValue::Equals(const bValue& other) const
{
    // Two empty values are equal whatever their kinds, such as an empty text and an empty array.
    if (IsEmpty() && other.IsEmpty())
        return true;
    if (kind == other.kind) {
        switch (kind) {
        case KindText:
            return count == other.count
                   && std::memcmp(TextChars(), other.TextChars(), size_t(count) * 2) == 0;
        case KindReal:
            // The tolerance is absolute and does not grow with the size of the values.
            return std::fabs(payload.d - other.payload.d) < 1e-11;
        case KindReals:
            if (count != other.count)
                return false;
            for (uint32_t k = 0; k < count; ++k)
                if (std::fabs(Reals()[k] - other.Reals()[k]) > 1e-11)
                    return false;
            return true;
        case KindInts:
            return count == other.count && std::memcmp(payload.p, other.payload.p, size_t(count) * 4) == 0;
        default:
            return payload.i == other.payload.i;
        }
    }
    // Different kinds are compared by their printed form: the integer 5 equals the text 5 but not
    // the real 5, which prints as "5.".
    const bText a = ToText(false), b = other.ToText(false);
    return a.Length() == b.Length() && std::memcmp(a.CStr(), b.CStr(), size_t(a.Length()) * 2) == 0;
}
