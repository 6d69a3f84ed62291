// TextObject: a printable data field, a payload whose kind is its field id;
// its subclasses answer the values of their fields for the record that the
// report context points at.
#ifndef VOK_REPORTS_LAYOUT_TEXTOBJECT_H
#define VOK_REPORTS_LAYOUT_TEXTOBJECT_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/window/DragDrop.h"

class Display;
class ObjectProperties;
class ReportContext;
struct IntRect;
class ReportProperties;

class TextObject : public DDObject
{
public:
    // No unit.
    static constexpr uint32_t NoUnit = 0xF0000;

    TextObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t formatFlags);
    ~TextObject() override;

    virtual TextObject* Clone() const;
    DDObject* Copy() const override;
    virtual ObjectProperties* CreateProperties() const;

    int32_t Id() const { return m_kind; }

    // A negative field means the object's own id.
    virtual int32_t GetValueCount(int32_t field) const;
    virtual VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const;
    virtual double GetNumber(int32_t field, int32_t index,
                             const ObjectProperties* properties) const;
    virtual int32_t NumberFormatOf(int32_t field, int32_t index) const;
    virtual uint32_t GetUnit(int32_t field) const;
    virtual void ApplyProperties(const ObjectProperties* properties);
    virtual int32_t IsMultiValued() const;
    virtual VokText GetCaption(int32_t index, const ReportProperties* properties,
                               int32_t flag) const;
    // Draws the value (the name in design mode) in the rectangle with the
    // properties' alignment and colours; 0 when nothing was covered.
    virtual int32_t Draw(Display* display, const IntRect& rect,
                         const ObjectProperties* properties);
    // The fixed values the own field can take, which report filters offer.
    virtual int32_t GetChoiceCount() const;
    virtual VokText GetChoiceText(int32_t choice) const;
    virtual int32_t ValueToChoice(int32_t value) const;
    virtual int32_t ChoiceToValue(int32_t choice) const;
    // Values a layout hands its objects before drawing: a pointer (the
    // title text for the title object), a real (the sort order) and the
    // page with the page count. Objects that take none ignore them.
    virtual void SetLayoutPointer(const void* value);
    virtual void SetLayoutReal(double value);
    virtual void SetLayoutPages(int32_t page, int32_t count);
    // The value text Draw shows outside design mode.
    VokText ValueText(const ObjectProperties* properties);
    VokText FormatNumber(double value, const ObjectProperties* properties,
                         int32_t numberFormat) const;
    double RoundNumber(double value, uint32_t unit) const;

    // With a job in the context, the member of one of the job's address
    // records that an address field (1024-1119) names: its VokText, or the
    // record's value (a double) for low bits 11; null for low bits 15-31,
    // any other field or no job. Job-information layouts edit it in place.
    void* GetAddressMember(int32_t field) const;

    void SetContext(ReportContext* context);
    ReportContext* Context() const { return context; }
    void SetNumberFormat(int32_t minimum, int32_t maximum, int32_t rounding);

    int32_t Kind() const { return int32_t(formatFlags & 0xF); }
    int32_t IsNumeric() const { return Kind() != 0 ? 1 : 0; }
    int32_t IsDecimal() const { return Kind() == 1 || Kind() == 4 ? 1 : 0; }
    int32_t IsPlainNumber() const { return Kind() == 1 || Kind() == 2 ? 1 : 0; }
    int32_t SortsAsNumber() const { return ((formatFlags >> 4) & 0xF) == 1 ? 1 : 0; }
    int32_t IsTotalled() const { return ((formatFlags >> 8) & 0xF) == 1 ? 1 : 0; }

    // The given properties when they are report properties, else the
    // program-wide defaults.
    static const ReportProperties* GetReportProperties(const ObjectProperties* properties);

    // The setup's decimal places (the setting + 1), asked by the formatters
    // when the object's decimals are not set; 2 until a source is given.
    static void SetDecimalPlacesSource(int32_t (*source)());
    static int32_t SetupDecimalPlaces();

    VokText FormatPlain(double value) const;
    VokText FormatLength(double value, bool imperial, bool feet) const;
    VokText FormatCurrency(double value) const;
    // Hours, the time separator and minutes (and seconds when asked and the
    // precision allows); whole hours at precision 0.
    VokText FormatHoursMinutes(double value, bool seconds) const;

    // 1 while the object stands in a designer.
    int32_t designFlag;
    VokText caption;
    uint32_t formatFlags;
    int32_t minimumDecimals;
    int32_t maximumDecimals;
    int32_t roundingMode;
    ReportContext* context;       // not owned

protected:
    int32_t OwnField(int32_t field) const { return field < 0 ? m_kind : field; }
};

#endif
