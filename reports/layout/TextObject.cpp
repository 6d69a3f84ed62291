/*
 * Gives data fields their default behaviour and turns their values into captions, formatted text
 * and drawn output. Draw calls ValueText, which lends the decimals and rounding of the report
 * properties to the object, collects the text from GetText and then clears them. Derived classes
 * override GetText and can call FormatNumber, which picks a format from the unit and reads those
 * lent settings. The setup's decimal count comes from one function shared by all objects.
 */
#include "reports/layout/TextObject.h"

#include "core/IntRect.h"
#include "core/VokMath.h"
#include "gui/draw/Display.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ReportProperties.h"

namespace {

int32_t (*g_textObjectDecimals)() = nullptr;

} // namespace

TextObject::TextObject(int32_t id, const char16_t* captionText, const char16_t* nameText,
                       uint32_t flags)
    : DDObject(id, nameText ? nameText : u""), designFlag(0),
      caption(captionText ? captionText : u""), formatFlags(flags), minimumDecimals(-1),
      maximumDecimals(-1), roundingMode(0), context(nullptr)
{
    // An object without a name goes by its caption, which Draw then shows in design mode.
    if (m_name.IsEmpty())
        m_name = caption;
}

TextObject::~TextObject()
{
}

TextObject* TextObject::Clone() const
{
    return new TextObject(m_kind, caption.CStr(), m_name.CStr(), formatFlags);
}

DDObject* TextObject::Copy() const
{
    return Clone();
}

ObjectProperties* TextObject::CreateProperties() const
{
    return new ReportProperties;
}

int32_t TextObject::GetValueCount(int32_t) const
{
    return 1;
}

VokText TextObject::GetText(int32_t, int32_t, const ObjectProperties*) const
{
    return VokText();
}

double TextObject::GetNumber(int32_t, int32_t, const ObjectProperties*) const
{
    return 0.0;
}

int32_t TextObject::NumberFormatOf(int32_t, int32_t) const
{
    return 0;
}

uint32_t TextObject::GetUnit(int32_t) const
{
    return NoUnit;
}

void TextObject::ApplyProperties(const ObjectProperties*)
{
}

int32_t TextObject::IsMultiValued() const
{
    return 0;
}

VokText TextObject::GetCaption(int32_t index, const ReportProperties* properties, int32_t flag) const
{
    // A caller's index wins; the entry chosen in the properties is used only when the caller gives
    // none and the field has several values.
    if (index < 0 && IsMultiValued() && properties && properties->entryIndex >= 0)
        index = properties->entryIndex;
    VokText text;
    if (properties && !properties->captionText.IsEmpty()) {
        text = properties->captionText;
        // Field 109 holds "caption=value"; the caption is what comes before.
        if (flag == 0 && m_kind == 109) {
            // "Length=250" becomes "Length". With nothing before the equals sign the text becomes
            // empty, and the object's own caption is used below.
            const int32_t at = text.Find(u"=");
            if (at > 0)
                text = at > 1 ? text.Mid(1, at - 1) : VokText();
        }
    }
    if (text.IsEmpty()) {
        text = caption;
        // Entries count from 0 but show from 1, so index 0 adds " #1". A caption given in the
        // properties gets no number.
        if (index >= 0)
            text.AppendFormat(u" #%i", index + 1);
    }
    return text;
}

VokText TextObject::ValueText(const ObjectProperties* properties)
{
    const ReportProperties* report =
        properties && properties->IsReportProperties() ? static_cast<const ReportProperties*>(properties)
                                                      : nullptr;
    int32_t index = -1;
    if (report) {
        // GetText is const and takes no decimals, so they pass through the object's fields, where
        // the format methods find them.
        minimumDecimals = report->minimumDecimals;
        maximumDecimals = report->maximumDecimals;
        roundingMode = report->roundingMode;
        index = report->entryIndex;
    }
    VokText value;
    // Without a chosen entry, all the values are joined, one to a line. A single-valued field is
    // always asked for index 0.
    if (IsMultiValued() && index < 0) {
        const int32_t count = GetValueCount(m_kind);
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0)
                value += u"\n";
            value += GetText(m_kind, i, properties);
        }
    } else {
        value = GetText(m_kind, IsMultiValued() ? index : 0, properties);
    }
    // The fields go back to "not set", not to their earlier values, so a SetNumberFormat made
    // before this call is lost. Without report properties it stays in force.
    if (report) {
        minimumDecimals = -1;
        maximumDecimals = -1;
        roundingMode = 0;
    }
    return value;
}

int32_t TextObject::Draw(Display* display, const IntRect& rect, const ObjectProperties* properties)
{
    if (!display)
        return 0;
    VokText text;
    if (designFlag) {
        text = m_name;
        const ReportProperties* report = GetReportProperties(properties);
        // GetReportProperties falls back to defaults and never returns null, so the pointer needs
        // no test.
        if (IsMultiValued() && report->entryIndex >= 0)
            text.AppendFormat(u" #%i", report->entryIndex + 1);
    } else {
        text = ValueText(properties);
    }
    const int32_t h = properties ? properties->hAlign : ObjectProperties::AlignNear;
    const int32_t v = properties ? properties->vAlign : ObjectProperties::AlignCentre;
    if (properties)
        display->SetTextColour(properties->textColour);
    // Single-line mode would put joined values on one line, so it is left out when there is a line
    // break. DT_NOPREFIX prints an ampersand as itself instead of underlining the next character.
    const uint32_t flags = text.Find(u"\n") > 0 ? 0u : uint32_t(DT_SINGLELINE);
    const IntRect used = display->DrawTextInRect(rect, text.CStr(), h, v, flags | DT_NOPREFIX);
    return used.right > used.left || used.bottom > used.top ? 1 : 0;
}

int32_t TextObject::GetChoiceCount() const
{
    return 0;
}

VokText TextObject::GetChoiceText(int32_t) const
{
    return VokText();
}

int32_t TextObject::ValueToChoice(int32_t value) const
{
    return value;
}

int32_t TextObject::ChoiceToValue(int32_t choice) const
{
    return choice;
}

void TextObject::SetLayoutPointer(const void*)
{
}

void TextObject::SetLayoutReal(double)
{
}

void TextObject::SetLayoutPages(int32_t, int32_t)
{
}

void TextObject::SetContext(ReportContext* newContext)
{
    // The pointer is only borrowed; the destructor doesn't delete it. A new context also clears
    // the number format.
    context = newContext;
    minimumDecimals = -1;
    maximumDecimals = -1;
    roundingMode = 0;
}

void TextObject::SetNumberFormat(int32_t minimum, int32_t maximum, int32_t rounding)
{
    minimumDecimals = minimum;
    maximumDecimals = maximum;
    roundingMode = rounding;
}

const ReportProperties* TextObject::GetReportProperties(const ObjectProperties* properties)
{
    if (properties && properties->IsReportProperties())
        return static_cast<const ReportProperties*>(properties);
    // One shared default object serves each call without report properties, so callers must not
    // keep changes in it or delete it.
    static const ReportProperties defaults;
    return &defaults;
}

void TextObject::SetDecimalPlacesSource(int32_t (*source)())
{
    g_textObjectDecimals = source;
}

int32_t TextObject::SetupDecimalPlaces()
{
    // Falls back to 2 decimals until a source has been set.
    return g_textObjectDecimals ? g_textObjectDecimals() : 2;
}

VokText TextObject::FormatNumber(double value, const ObjectProperties* properties,
                                 int32_t numberFormat) const
{
    const ReportProperties* report = GetReportProperties(properties);
    uint32_t unit = report->displayUnit;
    // The unit is packed: bits 16 to 23 hold the quantity, 12 to 15 the measuring system and 8 to
    // 11 the variant. A quantity of 0xF means that the object's own unit applies.
    if (((unit >> 16) & 0xFF) == 0xF)
        unit = GetUnit(-1);
    const int32_t form = numberFormat & 0x7F;
    // The requested form and the object's kind are tested before the unit, so they override it.
    if (form == 1 || Kind() == 2)
        return FormatPlain(value);
    if (form == 2)
        return FormatLength(value, false, true);
    const uint32_t quantity = (unit >> 16) & 0xFF;
    if (quantity == 4)
        return FormatCurrency(value);
    if (quantity == 2) {
        // For a time, 0x20000 prints a decimal number, 0x20100 hours and minutes, and 0x20200 adds
        // seconds; other variants give an empty text.
        switch ((unit >> 8) & 0xF) {
        case 0: return FormatLength(value, false, true);
        case 1: return FormatHoursMinutes(value, false);
        case 2: return FormatHoursMinutes(value, true);
        default: return VokText();
        }
    }
    if (((unit >> 12) & 0xF) == 1) {
        // This variant is scaled by 12 before formatting, so 5.5 is passed on as 66, with the feet
        // switch on.
        if (((unit >> 8) & 0xF) == 1)
            return FormatLength(value * 12, true, true);
        return FormatLength(value, true, false);
    }
    return FormatLength(value, false, true);
}

double TextObject::RoundNumber(double value, uint32_t unit) const
{
    if (((unit >> 16) & 0xFF) == 0xF)
        unit = GetUnit(-1);
    switch (Kind()) {
    case 1:
    case 4: {
        const uint32_t quantity = (unit >> 16) & 0xFF;
        // Times are returned unrounded, and amounts use 2 decimals unless a maximum is set.
        if (quantity == 2)
            return value;
        if (quantity == 4)
            return RoundTo(value, maximumDecimals < 0 ? 2 : maximumDecimals, roundingMode);
        // Other quantities use the setup's count when no maximum is set, limited to 10 decimals.
        const int32_t n = maximumDecimals < 0 ? SetupDecimalPlaces() : maximumDecimals;
        return RoundTo(value, n > 10 ? 10 : n, roundingMode);
    }
    case 2:
        // Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2. The value must fit a 64-bit
        // integer.
        return value < 0 ? -double(int64_t(-value)) : double(int64_t(value));
    default:
        return value;
    }
}

VokText TextObject::FormatPlain(double value) const
{
    VokText text;
    // Uses fixed limits of 0 to 4 decimals and ignores the object's own settings.
    text.SetFeetInches(value, 0, 4, false, false, true);
    return text;
}

VokText TextObject::FormatLength(double value, bool imperial, bool feet) const
{
    int32_t minimum = minimumDecimals;
    int32_t maximum = maximumDecimals;
    // The two limits count only as a pair: with a minimum of 1, no maximum and a setup of 2, both
    // become 2.
    if (minimum < 0 || maximum < 0)
        minimum = maximum = SetupDecimalPlaces();
    // Mode 0 skips the rounding here. Imperial values are rounded to a fraction, where maximum is
    // passed as its precision instead of as a number of decimals.
    if (roundingMode != 0)
        value = imperial ? RoundToFraction(value, maximum, roundingMode)
                         : RoundTo(value, maximum, roundingMode);
    VokText text;
    text.SetFeetInches(value, minimum, maximum, false, imperial, feet);
    return text;
}

VokText TextObject::FormatCurrency(double value) const
{
    int32_t minimum = minimumDecimals;
    int32_t maximum = maximumDecimals;
    // Amounts default to 2 decimals whatever the setup says.
    if (minimum < 0 || maximum < 0)
        minimum = maximum = 2;
    if (roundingMode != 0)
        value = RoundTo(value, maximum, roundingMode);
    VokText text;
    text.SetReal(value, minimum, maximum, true);
    return text;
}

VokText TextObject::FormatHoursMinutes(double value, bool seconds) const
{
    // The decimals serve as a precision level. With seconds it is limited to 0 to 2, so 3 becomes
    // 2; without them any positive count becomes 1.
    const int32_t p = minimumDecimals < 0 || maximumDecimals < 0 ? SetupDecimalPlaces()
                                                                 : minimumDecimals;
    VokText text;
    if (seconds)
        text.SetHoursMinutes(value, p >= 2 ? 2 : (p > 0 ? 1 : 0));
    else
        text.SetHoursMinutes(value, p > 0 ? 1 : 0);
    return text;
}
