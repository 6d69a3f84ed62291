// DxfReader: TEXT, MTEXT and RTEXT entities, their formatting codes removed,
// one TextDef per line.
#include "exchange/dxf/DxfReader.h"

#include <cmath>

#include "core/VokMath.h"
#include "exchange/dxf/DxfEscapes.h"
#include "geometry/elements/TextDef.h"

namespace {

constexpr double DxfLineSpacing = 1.4;
// Put into angleA before an MTEXT is read. If it is still there afterwards, no group 50 came and
// the angle is taken from groups 11 and 21.
constexpr double DxfNoRotation = 2147483647.0;

// Removes every code from its start up to and including the next ";";
// a code without a ";" after it stays.
void DxfRemoveArgumentCode(VokText& text, const char16_t* code)
{
    int32_t at = text.Find(code, 1, false);
    while (at > 0) {
        // Positions count from 1, and the search starts behind the two characters of the code. In
        // "\H2.5;Text" the code is at 1 and the ";" at 6, so the cut leaves "Text".
        const int32_t end = text.FindChar(u';', at + 2);
        if (end <= 0)
            return;
        text.Cut(at, end);
        // The rest has moved up to the same position, so a code that followed directly is found
        // here.
        at = text.Find(code, at, false);
    }
}

int DxfHexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// Works on a copy in a fixed order: codes out, symbols in, escaped braces hidden, "\U+" decoded,
// plain braces dropped, and then the split at "\P". The result has at least one entry; an empty
// text gives one empty line.
void DxfReader::SplitFormattedText(const VokText& source, DynArray<VokText>& lines)
{
    VokText text = source;
    static const char16_t* const toggles[] = { u"\\O", u"\\o", u"%%O", u"%%o", u"\\L", u"\\l", u"%%U", u"%%u" };
    for (const char16_t* code : toggles)
        text.ReplaceAll(code, u"");
    static const char16_t* const withArgument[] = { u"\\C", u"\\F", u"\\f", u"\\H", u"\\S", u"\\T", u"\\Q", u"\\A" };
    for (const char16_t* code : withArgument)
        DxfRemoveArgumentCode(text, code);
    text.ReplaceAll(u"%%c", u"\u00D8", true);
    text.ReplaceAll(u"%%d", u"\u00B0", true);
    text.ReplaceAll(u"%%p", u"\u00B1", true);
    text.ReplaceAll(u"\\~", u" ");

    // Escaped braces survive the brace removal below as placeholders.
    const char16_t openMark = 0xE000, closeMark = 0xE001;
    text.ReplaceAll(u"\\{", u"\uE000");
    text.ReplaceAll(u"\\}", u"\uE001");

    // "\U+" and four hexadecimal digits: the character of that code.
    VokText decoded;
    const char16_t* s = text.CStr();
    const int32_t n = text.Length();
    for (int32_t i = 0; i < n; ++i) {
        // The last digit stands at i + 6, which must lie inside the text. For "\U+00D8" the value
        // runs 0, 0, 13, 216; the jump of 6 and the loop's own step pass all seven characters.
        // With a digit that is not hexadecimal the sequence is copied as it stands.
        if (s[i] == u'\\' && i + 6 < n && s[i + 1] == u'U' && s[i + 2] == u'+') {
            int value = 0;
            bool hex = true;
            for (int32_t k = 3; k <= 6; ++k) {
                const int d = DxfHexValue(s[i + k]);
                hex = hex && d >= 0;
                value = value * 16 + (d < 0 ? 0 : d);
            }
            if (hex) {
                decoded.AppendChar(char16_t(value));
                i += 6;
                continue;
            }
        }
        decoded.AppendChar(s[i]);
    }

    // Braces go; of two adjacent ones one stays.
    VokText plain;
    s = decoded.CStr();
    const int32_t m = decoded.Length();
    for (int32_t i = 0; i < m; ++i) {
        if ((s[i] == u'{' || s[i] == u'}') && i + 1 < m && s[i + 1] == s[i]) {
            plain.AppendChar(s[i]);
            ++i;
            continue;
        }
        if (s[i] == u'{' || s[i] == u'}')
            continue;
        // The placeholders turn back into braces only here, behind the two brace tests, which
        // would otherwise drop them.
        plain.AppendChar(s[i] == openMark ? u'{' : s[i] == closeMark ? u'}' : s[i]);
    }

    lines.RemoveAll();
    int32_t from = 1;
    for (;;) {
        // "A\PB" has its break at 2: line "A" is 1 to 1, and the next starts at 4. Two breaks in a
        // row give an empty line, and one at the end gives an empty last entry, which FormatText
        // leaves out.
        const int32_t at = plain.Find(u"\\P", from, false);
        if (at <= 0)
            break;
        lines.InsertAt(at > from ? plain.Mid(from, at - 1) : VokText(), -1);
        from = at + 2;
    }
    lines.InsertAt(from <= plain.Length() ? plain.Mid(from, plain.Length()) : VokText(), -1);
}

// Places the lines one below the other from the state the Read methods leave behind: position in
// slot 0, height in YAt(2), angleA and styleName. These must be final before the call.
void DxfReader::FormatText(Part* part, const VokText& text, int32_t horizontal, bool useAttachment)
{
    DynArray<VokText> lines;
    SplitFormattedText(text, lines);
    int32_t vertical = 0;
    if (useAttachment) {
        static const int32_t table[9][2] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 0, 0 },
                                             { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } };
        const int32_t attachment = int32_t(XAt(4));
        // Attachments 1 to 9 run row by row from the top left: 1 gives (-1, -1), 5 gives (0, 0), 6
        // gives (1, 0). With another number the caller's horizontal value and a vertical value of
        // 0 stay.
        if (attachment >= 1 && attachment <= 9) {
            horizontal = table[attachment - 1][0];
            vertical = table[attachment - 1][1];
        }
    }
    const int32_t count = lines.Count();
    const double height = YAt(2);
    for (int32_t k = 1; k <= count; ++k) {
        const VokText& one = lines.At(k - 1);
        if (k == count && one.IsEmpty() && count > 1)
            break;
        if (k == count && one.IsEmpty() && count == 1)
            break;
        // The division is a whole-number one. Three lines of height 10 at Y 100 get 114, 100 and
        // 86; a single line stays at 100.
        const double y = double(count / 2 - k + 1) * height * DxfLineSpacing + YAt(0);
        TextDef* made = new (std::nothrow) TextDef(one, XAt(0), y, height, horizontal, angleA, 1, vertical);
        if (!made)
            continue;
        made->fontName = styleName;
        PlaceElement(part, made, ClassText);
    }
}

// Files one group of a TEXT in the shared slots: 0 the insertion point, 1 the alignment point,
// YAt(2) the height, slot 4 the alignment codes 72 and 73. False means the code is not one of
// these.
bool DxfReader::TextGroup(int32_t code)
{
    switch (code) {
    case 1:
    case 3:
        // Long texts come in several groups, so each piece is appended; the decoding then runs
        // over all that has been collected, not just the new piece.
        textValue += TextValue();
        textValue = DxfDecodeEscapes(textValue);
        return true;
    case 7: styleName = TextValue(); return true;
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 11: XAt(1) = RealValue(); return true;
    case 21: YAt(1) = RealValue(); return true;
    case 39: YAt(3) = RealValue(); return true;
    case 40: YAt(2) = RealValue(); return true;
    case 41: XAt(2) = RealValue(); return true;
    case 42: XAt(3) = RealValue(); return true;
    case 43: YAt(2) = RealValue(); return true;
    case 50: angleA = RealValue(); return true;
    case 51: angleB = RealValue(); return true;
    case 72: XAt(4) = RealValue(); return true;
    case 73: YAt(4) = RealValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadText(Part* part)
{
    BeginEntity();
    textValue.Clear();
    // Groups may be absent from the file, so the defaults have to be set before the pairs are
    // read.
    extrusionZ = 1;
    ResetLists(5, 0);
    angleA = 0;
    XAt(2) = 1;
    PairLoop(&DxfReader::TextGroup);
    if (IsMirrored())
        XAt(0) = -XAt(0);
    const int32_t v = int32_t(YAt(4));
    const int32_t h = int32_t(XAt(4));
    // Each axis is decided by itself: 73 chooses whether Y comes from the alignment point, 72 does
    // so for X.
    if (v != 0)
        YAt(0) = YAt(1);
    if (h != 0)
        XAt(0) = XAt(1);
    const double height = YAt(2);
    // FormatText is given no vertical alignment and centres the line, so the point moves to
    // mid-height: up by half for baseline and bottom, down by half for top, not at all for middle
    // (2).
    double dy = 0;
    if (v == 0 || v == 1)
        dy = height / 2;
    else if (v == 3)
        dy = -height / 2;
    int32_t horizontal = 0;
    if (h == 0)
        horizontal = -1;
    else if (h == 1)
        horizontal = 0;
    else if (h == 2)
        horizontal = 1;
    else if (h >= 3 && h <= 5)
        horizontal = v == 0 ? h : 0;
    // The offset turned by the rotation.
    XAt(0) += -dy * SinDeg(angleA);
    YAt(0) += dy * CosDeg(angleA);
    FormatText(part, textValue, horizontal, false);
}

// Unlike TextGroup this appends the text undecoded, since SplitFormattedText handles "\U+" itself.
// Group 71, the attachment, goes to XAt(4), where FormatText looks for it.
bool DxfReader::MTextGroup(int32_t code)
{
    switch (code) {
    case 1:
    case 3:
        textValue += TextValue();
        return true;
    case 7: styleName = TextValue(); return true;
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 11: XAt(1) = RealValue(); return true;
    case 21: YAt(1) = RealValue(); return true;
    case 40: YAt(2) = RealValue(); return true;
    case 41: XAt(2) = RealValue(); return true;
    case 42: XAt(3) = RealValue(); return true;
    case 43: YAt(2) = RealValue(); return true;
    case 50: angleA = RealValue(); return true;
    case 71: XAt(4) = RealValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadMText(Part* part)
{
    BeginEntity();
    textValue.Clear();
    extrusionZ = 1;
    ResetLists(5, 0);
    angleA = DxfNoRotation;
    PairLoop(&DxfReader::MTextGroup);
    if (IsMirrored())
        XAt(0) = -XAt(0);
    YAt(0) = YAt(0) - YAt(2) / 2;
    if (angleA == DxfNoRotation) {
        // Snaps a direction that is almost level: (0.9999, 0.0002) becomes (1, 0). If neither 11
        // nor 21 came, the vector is (0, 0) and the angle 0.
        if (std::fabs(XAt(1) - 1) < 0.001)
            XAt(1) = 1;
        if (std::fabs(YAt(1)) < 0.001)
            YAt(1) = 0;
        angleA = XAt(1) == 0 && YAt(1) == 0 ? 0 : AngleOf(YAt(1), XAt(1), false, 0.01);
    }
    FormatText(part, textValue, -1, true);
}

bool DxfReader::RTextGroup(int32_t code)
{
    switch (code) {
    case 1:
        textValue += TextValue();
        textValue = DxfDecodeEscapes(textValue);
        return true;
    case 7: styleName = TextValue(); return true;
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 40: YAt(2) = RealValue(); return true;
    case 50: angleA = RealValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    default: return false;
    }
}

// There are no alignment groups here, so the line is centred both ways on its insertion point.
void DxfReader::ReadRText(Part* part)
{
    BeginEntity();
    textValue.Clear();
    extrusionZ = 1;
    ResetLists(5, 0);
    angleA = 0;
    PairLoop(&DxfReader::RTextGroup);
    if (IsMirrored())
        XAt(0) = -XAt(0);
    FormatText(part, textValue, 0, false);
}
