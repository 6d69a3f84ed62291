/*
 * Holds the font, placement and colours of a printed object and converts them to an archive, a
 * one-line text and real fonts. ToText writes the face, the scales and five flags in a fixed
 * order, and FromText takes them off the front of the line in that same order, so the two must
 * change together. The three public font methods differ only in how they reach a size and a face;
 * each ends in MakeFont.
 */
#include "reports/print/ObjectProperties.h"

#include "gui/draw/wFont.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

const double ScaleTolerance = 1e-6;

// A space or a comma ends an unquoted face, so Courier New without quotes yields just Courier and
// leaves the rest in the text.
bool IsWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
           || c == u'_' || c == u'\\';
}

// The leading face of a text form: a quoted run (quotes dropped) or a run of
// word characters. The text keeps the rest.
VokText TakeFace(VokText& text)
{
    text.Trim(-1);
    VokText face;
    if (text.FirstChar() == u'"') {
        int32_t close = text.FindChar(u'"', 2);
        // Positions count from 1 and 0 means no closing quote; then all that follows the opening
        // quote is the face and nothing is left over.
        if (close == 0) {
            if (text.Length() > 1)
                face = text.Mid(2, text.Length());
            text.Clear();
        } else {
            // With "Arial" the closing quote is at 7, so places 2 to 6 are the face. A closing
            // quote at 2 is an empty pair and gives an empty face.
            face = close > 2 ? text.Mid(2, close - 1) : VokText();
            text.Cut(1, close);
        }
        return face;
    }
    int32_t n = 0;
    const char16_t* s = text.CStr();
    while (s[n] && IsWordChar(s[n]))
        ++n;
    if (n > 0)
        face = text.Cut(1, n);
    return face;
}

// The number at the front of the text with '.' for the decimals; false when
// the text does not start with one.
bool LeadingNumber(VokText& text, double& value)
{
    text.Trim(-1);
    const char16_t* s = text.CStr();
    // Looks past one sign and one point for a digit before reading, so "-.5" passes while "x2" and
    // an empty text fail with value untouched.
    int32_t i = (s[0] == u'+' || s[0] == u'-') ? 1 : 0;
    if (s[i] == u'.')
        ++i;
    if (s[i] < u'0' || s[i] > u'9')
        return false;
    value = text.TakeReal(true, false);
    return true;
}

// Truncated toward zero and held to the 32-bit range.
int32_t Truncated(double value)
{
    // The negated test also catches NaN, which becomes 0. Limiting before the cast matters because
    // converting a double outside the int range is undefined; -1.9 becomes -1.
    if (!(value > -2147483647.0))
        return value != value ? 0 : -2147483647;
    if (value > 2147483647.0)
        return 2147483647;
    return int32_t(value);
}

// Unit for unit, case counted.
bool SameText(const VokText& a, const VokText& b)
{
    if (a.Length() != b.Length())
        return false;
    const char16_t* p = a.CStr();
    const char16_t* q = b.CStr();
    for (int32_t i = 0; i < a.Length(); ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

VokText ScaleText(double value)
{
    VokText text;
    text.SetReal(value, 1, 3, false, u'.');
    return text;
}

} // namespace

ObjectProperties::ObjectProperties(int32_t kindWord)
    : kind(kindWord), fontScale(1.0, 1.0), hAlign(AlignNear), vAlign(AlignCentre), styleWord(1),
      ruleLine(0), textColour(0, 0, 0), backColour(255, 255, 255), faceName(u"Courier New"),
      bold(0), italic(0), underlined(0), fixed(0), barcode(0)
{
}

// Takes the kind here because Assign leaves it out: a copy has the source's kind, while an
// assigned object keeps its own. The other plain members have no value until Assign fills them.
ObjectProperties::ObjectProperties(const ObjectProperties& other)
    : Storable(other), kind(other.kind)
{
    Assign(other);
}

ObjectProperties& ObjectProperties::operator=(const ObjectProperties& other)
{
    Assign(other);
    return *this;
}

ObjectProperties::~ObjectProperties()
{
}

Storable* ObjectProperties::Create()
{
    return new ObjectProperties(KindPlain);
}

void ObjectProperties::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ObjectProperties::Create, ClassIdValue,
                              u"ObjectProperties");
}

uint32_t ObjectProperties::ClassId() const
{
    return ClassIdValue;
}

void ObjectProperties::Serialise(StoreArchive& archive)
{
    // The call order is the stored layout. Derived classes transfer their own fields before
    // calling this, since EndObject closes the object.
    archive.TransferInt32(bold);
    archive.TransferInt32(italic);
    archive.TransferInt32(underlined);
    archive.TransferText(faceName);
    archive.TransferDouble(fontScale.X());
    archive.TransferDouble(fontScale.Y());
    uint32_t text = textColour.Word();
    uint32_t back = backColour.Word();
    // The colours travel as words in local copies, so each colour is rebuilt only when Transfer
    // returns true.
    if (archive.Transfer(text))
        textColour = RGBColour(text);
    if (archive.Transfer(back))
        backColour = RGBColour(back);
    archive.TransferInt32(hAlign);
    archive.TransferInt32(styleWord);
    archive.TransferInt32(ruleLine);
    archive.TransferInt32(vAlign);
    archive.TransferInt32(fixed);
    archive.TransferInt32(barcode);
    archive.EndObject();
}

ObjectProperties* ObjectProperties::Clone() const
{
    // A derived class with fields of its own must override this, or its clones lose both those
    // fields and their type.
    ObjectProperties* copy = new ObjectProperties(kind);
    copy->Assign(*this);
    return copy;
}

void ObjectProperties::FillDefaults(TextObject*)
{
}

void ObjectProperties::DropDefaults(TextObject*)
{
}

VokText ObjectProperties::GetFaceName() const
{
    return faceName;
}

int32_t ObjectProperties::IsReportProperties() const
{
    return 0;
}

void ObjectProperties::Assign(const ObjectProperties& other)
{
    if (&other == this)
        return;
    fontScale.Assign(other.fontScale);
    hAlign = other.hAlign;
    vAlign = other.vAlign;
    styleWord = other.styleWord;
    ruleLine = other.ruleLine;
    textColour = other.textColour;
    backColour = other.backColour;
    faceName = other.faceName;
    bold = other.bold;
    italic = other.italic;
    underlined = other.underlined;
    fixed = other.fixed;
    barcode = other.barcode;
}

bool ObjectProperties::Equals(const ObjectProperties* other)
{
    if (!other)
        return false;
    // Setting the tolerance changes this object's own scale, which is why the method is not const.
    // Scales that differ by rounding alone then count as equal, whereas faces differing only in
    // case do not.
    fontScale.SetTolerance(ScaleTolerance);
    return barcode == other->barcode && fixed == other->fixed && bold == other->bold
           && italic == other->italic && underlined == other->underlined
           && fontScale.Equals(other->fontScale) && SameText(faceName, other->faceName);
}

VokText ObjectProperties::ToText() const
{
    VokText x = ScaleText(fontScale.X());
    VokText y = ScaleText(fontScale.Y());
    VokText line;
    // A clear flag leaves its place empty but keeps its comma, so with only bold set the line ends
    // in ", , BOLD, , ,,". FromText depends on that count.
    line.Format(u"\"%s\" %sx%s, %s, %s, %s, %s,%s,", faceName.CStr(), x.CStr(), y.CStr(),
                fixed ? u"FIXED" : u"", bold ? u"BOLD" : u"", italic ? u"ITALIC" : u"",
                underlined ? u"UNDERLINED" : u"", barcode ? u"BARCODE" : u"");
    return line;
}

void ObjectProperties::FromText(const VokText& text)
{
    VokText rest(text);
    faceName = TakeFace(rest);

    VokText size;
    rest.TakeUntil(size, u',', 0, true);
    // Same order as in ToText. The flags are told apart by position: the word itself is not
    // compared, and anything left in a place sets its flag.
    int32_t* flags[5] = { &fixed, &bold, &italic, &underlined, &barcode };
    for (int32_t* flag : flags) {
        VokText token;
        rest.TakeUntil(token, u',', 0, true);
        *flag = token.IsEmpty() ? 0 : 1;
    }

    double value = 0;
    // A missing number leaves the earlier scale in place, and without an "x" the Y scale is not
    // touched either.
    if (LeadingNumber(size, value))
        fontScale.X() = value;
    int32_t times = size.FindChar(u'x');
    if (times > 0) {
        size.Cut(1, times);
        if (LeadingNumber(size, value))
            fontScale.Y() = value;
    }
}

wFont* ObjectProperties::MakeFont(const VokText& face, SIZE size) const
{
    uint32_t flags = (italic ? uint32_t(FontItalic) : 0u) | (underlined ? uint32_t(FontUnderline) : 0u);
    return new wFont(face.CStr(), size, bold ? FW_BOLD : FW_NORMAL, 0, 0, flags, 0, 0,
                     DEFAULT_CHARSET);
}

wFont* ObjectProperties::CreateFontFor(SIZE base, Display* surface) const
{
    SIZE size;
    if (fixed) {
        // Fixed scales are points, passed on in tenths: 10.5 goes in as 105. The base size plays
        // no part here.
        size = FontSizeForDevice(Truncated(fontScale.X() * 10), Truncated(fontScale.Y() * 10),
                                 surface);
    } else {
        size.cx = Truncated(fontScale.X() * base.cx);
        size.cy = Truncated(fontScale.Y() * base.cy);
    }
    return MakeFont(GetFaceName(), size);
}

wFont* ObjectProperties::CreateFontFromLog(const LOGFONTW& base) const
{
    int32_t width = base.lfWidth;
    int32_t height = base.lfHeight;
    // A LOGFONT width of 0 lets the system choose, and scaling it would still give 0, so half the
    // height stands in. Height 20 with scales 2 and 1 gives width 10, then 20.
    if (width == 0 && (fontScale.X() != 1.0 || fontScale.Y() != 1.0))
        width = height / 2;
    if (fontScale.X() != 1.0)
        width = Truncated(width * fontScale.X());
    if (fontScale.Y() != 1.0)
        height = Truncated(height * fontScale.Y());
    VokText face;
    // Tests the field itself, while the other branch asks the virtual GetFaceName, which a derived
    // class may replace.
    if (faceName.IsEmpty()) {
        // The base face need not be terminated within its 32 places.
        char16_t baseFace[LF_FACESIZE + 1];
        for (int32_t i = 0; i < LF_FACESIZE; ++i)
            baseFace[i] = char16_t(base.lfFaceName[i]);
        baseFace[LF_FACESIZE] = 0;
        face = baseFace;
    } else {
        face = GetFaceName();
    }
    return MakeFont(face, SIZE{ width, height });
}

wFont* ObjectProperties::CreateFontSized(int32_t width, int32_t height) const
{
    return MakeFont(GetFaceName(), SIZE{ width, height });
}
