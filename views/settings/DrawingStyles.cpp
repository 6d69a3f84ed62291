/*
 * Stores, copies and classifies the named line, text and dimension styles. Each Serialise is a
 * single walk for reading and writing, so its call order is the stored layout, retired positions
 * included. The derived kinds transfer their own attributes first, then kind and name in a further
 * section, and close the object last. RegisterStoredClasses hands the registry the Create
 * functions, which make blank objects for Serialise to fill. The tests on a style's name come
 * together in IsProtected.
 */
#include "views/settings/DrawingStyles.h"

#include <new>

#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// A retired position: the constant is written, whatever is read is dropped.
void StylePlaceholderInt(StoreArchive& archive, int32_t value)
{
    // The by-value parameter takes what is read, so the archive moves past the position and the
    // fields after it stay aligned.
    archive.Transfer(value);
}

void StylePlaceholderText(StoreArchive& archive)
{
    VokText none;
    archive.TransferText(none);
}

bool StyleIsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

// "TimesNewRoman" becomes "Times New Roman": a blank before every capital
// that follows a character that is neither a blank nor a capital.
VokText StyleSpacedFace(const VokText& face)
{
    VokText out;
    for (int32_t i = 0; i < face.Length(); ++i) {
        const char16_t c = face.CStr()[i];
        // The first character gets no blank. In "ArialMT" the M follows l and gets one, the T
        // follows M and gets none: "Arial MT".
        if (i > 0 && StyleIsUpper(c)) {
            const char16_t before = face.CStr()[i - 1];
            if (before != u' ' && !StyleIsUpper(before))
                out.AppendChar(u' ');
        }
        out.AppendChar(c);
    }
    return out;
}

} // namespace

// ---- StyleObject -----------------------------------------------------------------------

StyleObject::StyleObject(int32_t styleKind, const char16_t* styleName)
    : name(styleName), kind(styleKind)
{
}

StyleObject::~StyleObject() = default;

Storable* StyleObject::Create()
{
    return new (std::nothrow) StyleObject(StyleKindNone, nullptr);
}

void StyleObject::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    struct Row
    {
        uint32_t id;
        StorableFactory factory;
        const char16_t* name;
    };
    const Row rows[] = {
        {StyleObject::ClassIdValue, &StyleObject::Create, u"StyleObject"},
        {LineStyleObject::ClassIdValue, &LineStyleObject::Create, u"LineStyleObject"},
        {TextStyleObject::ClassIdValue, &TextStyleObject::Create, u"TextStyleObject"},
        {DimensionStyleObject::ClassIdValue, &DimensionStyleObject::Create,
         u"DimensionStyleObject"},
    };
    // The test lets this run again without registering a row twice.
    for (const Row& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.factory, row.id, row.name);
    VokFont::RegisterStoredClass();
}

// Unlike the derived kinds, a plain style transfers kind and name without calling NextSection
// first.
void StyleObject::Serialise(StoreArchive& archive)
{
    archive.Transfer(kind);
    archive.TransferText(name);
    archive.EndObject();
}

void StyleObject::SerialiseStyleSection(StoreArchive& archive)
{
    archive.NextSection();
    archive.Transfer(kind);
    archive.TransferText(name);
}

StyleObject* StyleObject::Clone() const
{
    return new StyleObject(kind, name.CStr());
}

const char16_t* StyleObject::DefaultName(int32_t styleKind)
{
    switch (styleKind) {
    case StyleKindLine:
        return u"Continuous";
    case StyleKindText:
    case StyleKindDimension:
        return u"Default";
    default:
        return u"";
    }
}

bool StyleObject::IsDefault() const
{
    const char16_t* defaultName = DefaultName(kind);
    // Case is ignored and the kind decides: "continuous" is the default for a line style but not
    // for a text style. A kind with no default name has no default style.
    return *defaultName && name.EqualsNoCase(defaultName);
}

bool StyleObject::IsStandard() const
{
    return (kind == StyleKindText || kind == StyleKindDimension) && name.EqualsNoCase(u"STANDARD");
}

bool StyleObject::IsHidden() const
{
    return name.Length() >= 2 && name.CStr()[0] == u'^' && name.CStr()[1] == u':';
}

bool StyleObject::IsReserved() const
{
    // Find counts from 1, so a reserved prefix must open the name; the same word further on does
    // not reserve it.
    return name.Find(u"Ferrin & Wendrat", 1, true) == 1 || name.Find(u"MSL", 1, true) == 1;
}

bool StyleObject::IsVisible(bool withReserved) const
{
    if (IsHidden())
        return false;
    return withReserved || !IsReserved();
}

bool StyleObject::IsProtected(const StyleObject* style)
{
    // A null style counts as protected and has to be tested first, before the calls through the
    // pointer.
    return !style || style->IsHidden() || style->IsReserved() || style->IsDefault();
}

// ---- LineStyleObject ------------------------------------------------------------------

LineStyleObject::LineStyleObject(const char16_t* styleName)
    : StyleObject(StyleKindLine, styleName), pattern(0)
{
}

Storable* LineStyleObject::Create()
{
    return new (std::nothrow) LineStyleObject(nullptr);
}

StyleObject* LineStyleObject::Clone() const
{
    LineStyleObject* copy = new LineStyleObject(name.CStr());
    copy->pattern = pattern;
    return copy;
}

void LineStyleObject::Serialise(StoreArchive& archive)
{
    archive.Transfer(pattern);
    StylePlaceholderInt(archive, 0);
    SerialiseStyleSection(archive);
    archive.EndObject();
}

// ---- TextStyleObject ------------------------------------------------------------------

TextStyleObject::TextStyleObject()
    : StyleObject(StyleKindText, nullptr), lineSpacing(0), outline(0), frameShape(3),
      frameMargin(2), leaderEnd(9), arrowSize(4), drawingHeight(0.0)
{
    font.face = u"Courier New";
    font.width = 70;
    font.height = 80;
    font.bold = 0;
    font.italic = 0;
}

// Starts from the default constructor, then changes size and arrow. A given face is used as it
// stands, with bold and italic left at 0.
TextStyleObject::TextStyleObject(const char16_t* styleName, const char16_t* face)
    : TextStyleObject()
{
    name = styleName;
    arrowSize = 8;
    font.width = 0;
    font.height = 120;
    if (face) {
        font.face = face;
        return;
    }
    // The face and style from a name such as "Arial-BoldItalic".
    VokText rest(styleName);
    // A hyphen wins over a comma. With neither, the whole trimmed name is the face, so "Arial
    // Bold" sets no bold flag.
    const char16_t delimiter = rest.FindChar(u'-') ? u'-' : rest.FindChar(u',') ? u',' : 0;
    VokText faceText, styleText;
    if (delimiter) {
        rest.TakeUntil(faceText, delimiter, 0, true);
        rest.TakeUntil(styleText, delimiter, 0, true);
    } else {
        faceText = rest;
        faceText.Trim();
    }
    // Bold and italic are looked for separately: "TimesNewRoman-BoldItalic" sets both and yields
    // the face "Times New Roman".
    font.bold = styleText.Find(u"Bold", 1, false) ? 1 : 0;
    font.italic = styleText.Find(u"Italic", 1, false) ? 1 : 0;
    font.face = StyleSpacedFace(faceText);
}

Storable* TextStyleObject::Create()
{
    return new (std::nothrow) TextStyleObject();
}

// Replaces name and kind as well. Clone relies on this list, so a new field must be added here and
// in Serialise.
void TextStyleObject::CopyFrom(const TextStyleObject& o)
{
    name = o.name;
    kind = o.kind;
    font.CopyFrom(o.font);
    lineSpacing = o.lineSpacing;
    outline = o.outline;
    frameShape = o.frameShape;
    frameMargin = o.frameMargin;
    leaderEnd = o.leaderEnd;
    arrowSize = o.arrowSize;
    drawingHeight = o.drawingHeight;
}

StyleObject* TextStyleObject::Clone() const
{
    TextStyleObject* copy = new TextStyleObject();
    copy->CopyFrom(*this);
    return copy;
}

int32_t TextStyleObject::GlFontKind() const
{
    // The program-wide setting or the stroke face overrides outline. Case is ignored, so the
    // "scribe.fnt" that Serialise puts in counts too.
    if (OpenGLInfo::Current().strokeText == 1 || font.face.EqualsNoCase(StrokeFontFace))
        return 0;
    return outline ? 5 : 6;
}

void TextStyleObject::Serialise(StoreArchive& archive)
{
    int32_t legacySize = 0;
    archive.TransferObject(&font);
    StylePlaceholderInt(archive, 2);
    StylePlaceholderInt(archive, 2);
    archive.Transfer(outline);
    archive.Transfer(lineSpacing);
    StylePlaceholderText(archive);
    archive.Transfer(frameShape);
    archive.Transfer(frameMargin);
    archive.Transfer(leaderEnd);
    archive.Transfer(arrowSize);
    StylePlaceholderInt(archive, 0);
    archive.TransferDouble(drawingHeight);
    double reserved = 0.0;
    archive.TransferDouble(reserved);
    archive.Transfer(legacySize);
    StylePlaceholderInt(archive, 0);
    StylePlaceholderInt(archive, 0);
    SerialiseStyleSection(archive);
    archive.EndObject();
    // The adjustments below are for loaded data; saving must leave the style in memory unchanged.
    if (!archive.IsReading())
        return;
    // Written as 0, so this concerns archives that hold a size: 12 becomes a height of 120 and
    // replaces the one read with the font.
    if (legacySize != 0)
        font.height = legacySize * 10;
    // Whatever width was stored is dropped on loading.
    font.width = 0;
    if (font.face.EqualsNoCase(u"Default"))
        font.face = u"scribe.fnt";
}

// ---- DimensionStyleObject ----------------------------------------------------------------

DimensionStyleObject::DimensionStyleObject(const char16_t* styleName)
    : StyleObject(StyleKindDimension, styleName), rounding(0), decimalPlaces(2),
      dropTrailingZeros(0), textPlacement(0), textStyleLocked(0), fixedText(0), numberFormat(-1)
{
}

Storable* DimensionStyleObject::Create()
{
    return new (std::nothrow) DimensionStyleObject(nullptr);
}

// A field left out here would silently keep the constructor's value in a clone.
void DimensionStyleObject::CopyFrom(const DimensionStyleObject& o)
{
    name = o.name;
    kind = o.kind;
    textStyle = o.textStyle;
    rounding = o.rounding;
    decimalPlaces = o.decimalPlaces;
    dropTrailingZeros = o.dropTrailingZeros;
    textPlacement = o.textPlacement;
    textStyleLocked = o.textStyleLocked;
    fixedText = o.fixedText;
    numberFormat = o.numberFormat;
}

StyleObject* DimensionStyleObject::Clone() const
{
    DimensionStyleObject* copy = new DimensionStyleObject(nullptr);
    copy->CopyFrom(*this);
    return copy;
}

int32_t DimensionStyleObject::DecimalPlaces() const
{
    // The set-up is asked at each call, so a change there shows at once; without a database the
    // result is 0 places.
    if (decimalPlaces != -1)
        return decimalPlaces;
    int32_t places = 0, most = 0;
    if (VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(places, most);
    return places;
}

// The layout does not follow the declaration order: decimalPlaces comes before rounding, and a
// retired text and four integers sit between dropTrailingZeros and textPlacement. A decimalPlaces
// of -1 is stored as it is, so it still follows the set-up after loading.
void DimensionStyleObject::Serialise(StoreArchive& archive)
{
    archive.TransferText(textStyle);
    archive.Transfer(decimalPlaces);
    archive.Transfer(rounding);
    archive.Transfer(dropTrailingZeros);
    StylePlaceholderText(archive);
    for (int32_t i = 0; i < 4; ++i)
        StylePlaceholderInt(archive, 0);
    archive.Transfer(textPlacement);
    archive.Transfer(textStyleLocked);
    archive.Transfer(fixedText);
    archive.Transfer(numberFormat);
    SerialiseStyleSection(archive);
    archive.EndObject();
}
