// Single-line and multiline texts into text and font records.
#include <cmath>

#include "dwg/DwgImport.h"
#include "exchange/entity/EntityRecords.h"

namespace {

const double TextPi = 3.14159265358979323846;

// The search resumes where the code was cut out, so a code formed by joining text from before that
// place with text after it stays. The code must not be empty, or the loop would not end.
void RemoveAll(std::u16string& text, const std::u16string& code)
{
    for (size_t at = text.find(code); at != std::u16string::npos; at = text.find(code, at))
        text.erase(at, code.size());
}

// Resumes behind the inserted text, so a replacement is not itself searched again.
void ReplaceAll(std::u16string& text, const std::u16string& code, const std::u16string& by)
{
    for (size_t at = text.find(code); at != std::u16string::npos;
         at = text.find(code, at + by.size()))
        text.replace(at, code.size(), by);
}

// Returns -1 for a character that is not a hexadecimal digit; both callers test for it before
// using the code.
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Removes every brace c that is not the first character; of two adjacent
// ones only the first goes.
void RemoveBraces(std::u16string& text, char16_t c)
{
    size_t i = 1;
    while (i < text.size()) {
        if (text[i] != c) {
            ++i;
            continue;
        }
        text.erase(i, 1);
        // The second of a pair is stepped over and so kept: "a{{b" becomes "a{b".
        if (i < text.size() && text[i] == c)
            ++i;
    }
}

// Angle in radians, from -pi to pi, of the direction's components along the first two columns of
// ocs; the part along the normal is dropped.
double RotationOf(const DwgPoint& direction, const DwgMatrix& ocs)
{
    // Direction in the plane of the object coordinate system.
    double x = direction.x * ocs.m[0][0] + direction.y * ocs.m[1][0] + direction.z * ocs.m[2][0];
    double y = direction.x * ocs.m[0][1] + direction.y * ocs.m[1][1] + direction.z * ocs.m[2][1];
    return std::atan2(y, x);
}

}  // namespace

// Works on a copy in passes: switches without a value, codes with a value, symbols, escapes,
// character codes, braces. "\P" is left in place because DwgSplitTextLines cuts the result there.
std::u16string DwgCleanTextCodes(const std::u16string& source)
{
    std::u16string text = source;
    static const char16_t* const toggles[] = { u"\\O", u"\\o", u"%%O", u"%%o",
                                               u"\\L", u"\\l", u"%%U", u"%%u" };
    for (const char16_t* code : toggles)
        RemoveAll(text, code);
    static const char16_t* const groups[] = { u"\\C", u"\\F", u"\\f", u"\\H", u"\\S",
                                              u"\\T", u"\\Q", u"\\A", u"\\W", u"\\px" };
    for (const char16_t* code : groups) {
        for (;;) {
            size_t at = text.find(code);
            if (at == std::u16string::npos)
                break;
            // The code goes with its value and the semicolon: "\H2.5;Abc" becomes "Abc". Without a
            // closing semicolon the loop has to stop, since the same code would be found again for
            // ever.
            size_t semicolon = text.find(u';', at);
            if (semicolon == std::u16string::npos)
                break;
            text.erase(at, semicolon - at + 1);
        }
    }
    ReplaceAll(text, u"%%c", u"\u00D8");
    ReplaceAll(text, u"%%C", u"\u00D8");
    ReplaceAll(text, u"%%d", u"\u00B0");
    ReplaceAll(text, u"%%D", u"\u00B0");
    ReplaceAll(text, u"%%p", u"\u00B1");
    ReplaceAll(text, u"%%P", u"\u00B1");
    ReplaceAll(text, u"\\~", u" ");
    ReplaceAll(text, u"\\{", u"{");
    ReplaceAll(text, u"\\}", u"}");
    for (size_t at = text.find(u"\\U"); at != std::u16string::npos;
         at = text.find(u"\\U", at + 1)) {
        // The whole form is seven characters, such as "\U+00B0", with the digits at offsets 3 to
        // 6; here they give 0x00B0. A shorter rest ends the search, which keeps the digit loop
        // inside the string.
        if (at + 7 > text.size())
            break;
        int code = 0;
        bool hex = true;
        for (size_t i = at + 3; i < at + 7; ++i) {
            int v = HexValue(text[i]);
            if (v < 0)
                hex = false;
            code = code * 16 + (v < 0 ? 0 : v);
        }
        // A code that is not hexadecimal stays as it is.
        if (hex)
            text.replace(at, 7, 1, static_cast<char16_t>(code));
    }
    RemoveBraces(text, u'{');
    RemoveBraces(text, u'}');
    return text;
}

// Empty lines between two breaks are kept, but a break at the very end adds none: "A\P\PB" gives
// "A", "" and "B", while "A\P" gives only "A". Empty text gives no lines.
std::vector<std::u16string> DwgSplitTextLines(const std::u16string& cleaned)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t at = cleaned.find(u"\\P"); at != std::u16string::npos;
         at = cleaned.find(u"\\P", start)) {
        lines.push_back(cleaned.substr(start, at - start));
        start = at + 2;
    }
    if (start < cleaned.size())
        lines.push_back(cleaned.substr(start));
    return lines;
}

// Reads the raw text in one pass, unlike ConvertText, which cleans it first, because the font
// codes are needed here. Each paragraph becomes one fragment, placed relative to the insertion
// point; points[0] must exist.
std::vector<DwgTextFragment> DwgSplitMText(const DwgEntity& e)
{
    std::vector<DwgTextFragment> fragments;
    std::u16string font, paragraph;
    std::vector<std::pair<std::u16string, std::u16string>> paragraphs;
    const std::u16string& s = e.text;
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == u'{' || c == u'}')
            continue;
        // A backslash that ends the text has no code after it and is kept as a plain character.
        if (c != u'\\' || i + 1 >= s.size()) {
            paragraph.push_back(c);
            continue;
        }
        char16_t code = s[++i];
        switch (code) {
        case u'P':
            // A paragraph gets the font in force at its end, and the font carries on into the next
            // one, as neither a break nor a brace resets it.
            paragraphs.emplace_back(paragraph, font);
            paragraph.clear();
            break;
        case u'~': paragraph.push_back(u' '); break;
        case u'\\':
        case u'{':
        case u'}': paragraph.push_back(code); break;
        case u'L':
        case u'l':
        case u'O':
        case u'o':
        case u'K':
        case u'k': break;
        case u'U':
            // With i on the "U", the plus sign is at i + 1 and the digits run to i + 5; the loop's
            // own step then moves past the last digit. A malformed code leaves just its letter,
            // and what follows is read as normal text.
            if (i + 5 < s.size() && s[i + 1] == u'+') {
                int value = 0;
                bool hex = true;
                for (size_t k = i + 2; k < i + 6; ++k) {
                    int v = HexValue(s[k]);
                    hex = hex && v >= 0;
                    value = value * 16 + (v < 0 ? 0 : v);
                }
                if (hex) {
                    paragraph.push_back(static_cast<char16_t>(value));
                    i += 5;
                    break;
                }
            }
            paragraph.push_back(code);
            break;
        case u'S': {
            size_t end = s.find(u';', i);
            if (end == std::u16string::npos)
                break;
            // A stacked fraction is written in line: "\S1^2;" adds "1/2". Setting i to the
            // semicolon makes the loop go on right after it.
            std::u16string stacked = s.substr(i + 1, end - i - 1);
            for (char16_t& ch : stacked)
                if (ch == u'^' || ch == u'#')
                    ch = u'/';
            paragraph += stacked;
            i = end;
            break;
        }
        case u'f':
        case u'F': {
            size_t end = s.find(u';', i);
            if (end == std::u16string::npos)
                break;
            std::u16string name = s.substr(i + 1, end - i - 1);
            // Only the part before the first bar is the name: "\fName|b0|i1;" gives "Name".
            // Without a bar, find returns npos and substr takes the whole value.
            size_t bar = name.find(u'|');
            font = name.substr(0, bar);
            i = end;
            break;
        }
        default: {
            // Codes with a value up to ";": colour, height, tracking and the rest.
            size_t end = s.find(u';', i);
            if (end != std::u16string::npos)
                i = end;
            break;
        }
        }
    }
    // Text after the last break still has to be stored; a break at the end therefore adds no empty
    // paragraph.
    if (!paragraph.empty())
        paragraphs.emplace_back(paragraph, font);
    DwgPoint xDir = e.axis;
    double xl = std::sqrt(xDir.x * xDir.x + xDir.y * xDir.y + xDir.z * xDir.z);
    // A missing text direction falls back to the x axis, which also avoids dividing by zero. The
    // normal is used as it is, so yDir has unit length only if the normal is a unit vector at
    // right angles to it.
    xDir = xl > 0 ? DwgPoint{ xDir.x / xl, xDir.y / xl, xDir.z / xl } : DwgPoint{ 1, 0, 0 };
    DwgPoint n = e.normal;
    DwgPoint yDir{ n.y * xDir.z - n.z * xDir.y, n.z * xDir.x - n.x * xDir.z,
                   n.x * xDir.y - n.y * xDir.x };
    double pitch = e.height * 5.0 / 3.0 * (e.lineSpacing > 0 ? e.lineSpacing : 1);
    size_t count = paragraphs.size();
    // The first baseline by the attachment's row: top, middle or bottom.
    int row = (e.attachment - 1) / 3;
    // Offsets run along yDir, positive upwards. For height 3, pitch 5 and three paragraphs the
    // baselines are at -3, -8, -13 for the top row, 3.5, -1.5, -6.5 for the middle and 10, 5, 0
    // for the bottom.
    double firstBaseline = -e.height;
    if (row == 1)
        firstBaseline = (pitch * (count ? count - 1 : 0)) / 2 - e.height / 2;
    else if (row == 2)
        firstBaseline = pitch * (count ? count - 1 : 0);
    for (size_t k = 0; k < count; ++k) {
        DwgTextFragment f;
        double dy = firstBaseline - pitch * k;
        f.location = DwgPoint{ e.points[0].x + yDir.x * dy, e.points[0].y + yDir.y * dy,
                               e.points[0].z + yDir.z * dy };
        f.text = paragraphs[k].first;
        f.font = paragraphs[k].second;
        f.capsHeight = e.height;
        fragments.push_back(f);
    }
    return fragments;
}

// Writes one font record if the style names a font file, then one text record per line. The result
// is 1 even when the text has no lines, so it is no record count.
int DwgImporter::ConvertText(const DwgEntity& e, const DwgMatrix& m)
{
    double h = e.height;
    double x = e.points[0].x, y = e.points[0].y + h / 4, z = e.points[0].z;
    std::vector<std::u16string> lines = DwgSplitTextLines(DwgCleanTextCodes(e.text));
    double pitch = 1.5 * h;
    // With the quarter height above, y is now 0.75 h over the insertion point. For h = 2 and
    // vAlign 0 the first line lands at 1.5 - 3 + 1 = -0.5 and the next at -3.5.
    y += h / 2;
    const DwgStyleRecord* style = m_drawing.Style(e.style);
    if (style && !style->fontFile.empty()) {
        Entity_Font font;
        font.SetName(style->fontFile.c_str());
        FillHeader(font, e);
        Write(font);
    }
    // The insertion point is in object coordinates, so the entity's own axes are applied first and
    // m after them.
    DwgMatrix ocs = m.Times(DwgMatrix::FromOcs(e.normal));
    DwgPoint direction = ocs.ApplyDirection(DwgPoint{ std::cos(e.rotation), std::sin(e.rotation), 0 });
    double rotation = RotationOf(direction, DwgMatrix::FromOcs(e.normal)) * 180 / TextPi;
    // The direction had unit length before the transform, so its length now is the scale along the
    // baseline: a matrix that doubles it turns h = 2 into a record height of 1.5 * 2 * 2 = 6.
    double scale = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                             direction.z * direction.z);
    for (size_t k = 1; k <= lines.size(); ++k) {
        const std::u16string& line = lines[k - 1];
        double dx = 0, dy = 0;
        // The line's width is estimated as one text height per character: four characters with h =
        // 2 and factor 1 move the start by -8.
        if (e.hAlign == 2)
            dx = -static_cast<double>(line.size()) * h * e.widthFactor;
        if (e.vAlign == 0 || e.vAlign == 1)
            dy = h / 2;
        else if (e.vAlign == 3)
            dy = -h / 2;
        DwgPoint p = ocs.Apply(DwgPoint{ x + dx, y - k * pitch + dy, z });
        Entity_Text record;
        FillHeader(record, e);
        record.SetText(line.c_str());
        record.m_position = EntityPoint{ p.x, p.y, p.z };
        record.m_height = 1.5 * h * scale;
        record.m_intHeight = static_cast<int32_t>(record.m_height);
        record.m_rotation = rotation;
        record.m_hAlign = -1;
        record.m_vAlign = 0;
        record.m_flag = 0;
        Write(record);
    }
    return 1;
}

// DwgSplitMText already gives locations along the text's own axes, so only m is applied to them,
// without the object coordinate step of ConvertText.
int DwgImporter::ConvertMText(const DwgEntity& e, const DwgMatrix& m)
{
    DwgPoint direction = m.ApplyDirection(e.axis);
    double rotation = RotationOf(direction, DwgMatrix::FromOcs(e.normal)) * 180 / TextPi;
    for (const DwgTextFragment& f : DwgSplitMText(e)) {
        // An empty paragraph writes no record but still leaves its gap, because the later
        // locations were computed with it counted.
        if (f.text.empty())
            continue;
        // The font goes out ahead of its text for each fragment that has one, even if the fragment
        // before used the same.
        if (!f.font.empty()) {
            Entity_Font font;
            font.SetName(f.font.c_str());
            FillHeader(font, e);
            Write(font);
        }
        Entity_Text record;
        FillHeader(record, e);
        DwgPoint p = m.Apply(f.location);
        record.SetText(f.text.c_str());
        record.m_position = EntityPoint{ p.x, p.y, p.z };
        record.m_height = 1.5 * f.capsHeight;
        record.m_intHeight = static_cast<int32_t>(record.m_height);
        record.m_rotation = rotation;
        record.m_hAlign = -1;
        record.m_vAlign = 1;
        Write(record);
    }
    return 1;
}
