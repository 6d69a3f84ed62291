/*
 * Supplies printable values that are held in the object itself, so they must be set before the
 * text or number is asked for. Page numbers and the real value arrive through setters, while a
 * string comes from a borrowed pointer or from the caption of the report properties.
 */
#include "reports/layout/LayoutValueObjects.h"

#include <new>

#include "reports/layout/ReportProperties.h"

TextObject* PageObject::Clone() const
{
    // The page number and count aren't copied; the clone starts at 0 until SetPage is called on
    // it.
    return new (std::nothrow) PageObject(m_kind, caption.CStr(), m_name.CStr());
}

VokText PageObject::GetText(int32_t field, int32_t, const ObjectProperties*) const
{
    field = OwnField(field);
    VokText text;
    if (field == FieldPage)
        text.Format(u"%i", int(pageNumber));
    else if (field == FieldPageOfCount)
        text.Format(u"%i/%i", int(pageNumber), int(pageCount));
    return text;
}

double PageObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    field = OwnField(field);
    if (field == FieldPage)
        return pageNumber;
    // The number is the share of pages reached, so page 3 of 4 gives 0.75; a zero count gives 0
    // instead of a division by zero.
    if (field == FieldPageOfCount)
        return pageCount != 0 ? double(pageNumber) / pageCount : 0.0;
    return 0.0;
}

TextObject* StringObject::Clone() const
{
    StringObject* copy = new (std::nothrow) StringObject(m_kind, caption.CStr(), m_name.CStr());
    if (copy) {
        // Only the pointer is copied, so the text it points to must outlive the clone as well.
        copy->fixedText = fixedText;
        copy->ownText = ownText;
    }
    return copy;
}

VokText StringObject::GetText(int32_t field, int32_t, const ObjectProperties*) const
{
    // A borrowed text wins over ownText and is returned whole, whatever the field.
    if (fixedText)
        return *fixedText;
    if (OwnField(field) != FieldCaptionValue)
        return ownText;
    // "caption=value" prints the value.
    const int32_t at = ownText.Find(u"=");
    // "Length=250" yields "250" and "Length=" an empty text; without an equals sign the whole text
    // prints.
    if (at <= 0)
        return ownText;
    return at < ownText.Length() ? ownText.Mid(at + 1, ownText.Length()) : VokText();
}

void StringObject::ApplyProperties(const ObjectProperties* properties)
{
    if (properties && properties->IsReportProperties())
        ownText = static_cast<const ReportProperties*>(properties)->captionText;
}

TextObject* RealObject::Clone() const
{
    RealObject* copy = new (std::nothrow) RealObject(m_kind, caption.CStr(), m_name.CStr());
    if (copy)
        copy->value = value;
    return copy;
}

VokText RealObject::GetText(int32_t, int32_t, const ObjectProperties* properties) const
{
    return FormatNumber(value, properties, 0);
}
