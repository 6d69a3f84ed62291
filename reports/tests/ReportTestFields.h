// Data objects over a small record, for the tests of report columns and
// column layouts: a text, a length, a whole number, a price and a
// multi-valued text field and a time in hours.
#ifndef VOK_REPORTS_TESTS_REPORTTESTFIELDS_H
#define VOK_REPORTS_TESTS_REPORTTESTFIELDS_H

#include "core/VokText.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/TextObject.h"

// Supplies report columns with values from a plain record that a test fills in itself. Each field
// object takes the record from its report context, picks the member by field id and returns it as
// a number or as text, numbers being formatted from the same value. Without a context or record
// the fields yield zero or empty text. Install puts one object per id into the shared dictionary,
// where columns can find them.
struct SampleRecord
{
    VokText name;
    double length = 0;
    double count = 0;
    double price = 0;
    double hours = 0;
    VokText tags[3];
};

class SampleField : public TextObject
{
public:
    enum : int32_t { Name = 901, Length = 902, Count = 903, Price = 904, Tags = 905, Hours = 906 };

    SampleField(int32_t id, const char16_t* caption, uint32_t flags)
        : TextObject(id, caption, nullptr, flags)
    {
    }
    SampleField* Clone() const override
    {
        return new SampleField(Id(), caption.CStr(), formatFlags);
    }
    // Tags alone is multi-valued, and its count stays 3 even when some of the record's tags are
    // empty.
    int32_t IsMultiValued() const override { return Id() == Tags ? 1 : 0; }
    int32_t GetValueCount(int32_t) const override { return Id() == Tags ? 3 : 1; }
    uint32_t GetUnit(int32_t) const override
    {
        switch (Id()) {
        case Length: return 0x00000;
        case Price: return 0x40000;
        case Hours: return 0x20100;   // time in hours
        default: return NoUnit;
        }
    }
    double GetNumber(int32_t field, int32_t, const ObjectProperties*) const override
    {
        const SampleRecord* r = Record();
        if (!r)
            return 0;
        switch (OwnField(field)) {
        case Length: return r->length;
        case Count: return r->count;
        case Price: return r->price;
        case Hours: return r->hours;
        default: return 0;
        }
    }
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* p) const override
    {
        const SampleRecord* r = Record();
        if (!r)
            return VokText();
        if (OwnField(field) == Name)
            return r->name;
        // Valid indexes are 0 to 2; an index of 3 or -1 gives empty text instead of reading past
        // the array.
        if (OwnField(field) == Tags)
            return index >= 0 && index < 3 ? r->tags[index] : VokText();
        return FormatNumber(GetNumber(field, index, p), p, NumberFormatOf(field, index));
    }

    // The sample fields in the program's dictionary (once).
    static void Install()
    {
        DataDictionary& d = DataDictionary::Instance();
        // Name stands for the whole set, so a second call adds no duplicates.
        if (d.Knows(Name))
            return;
        d.Add(new SampleField(Name, u"Name", 0));
        d.Add(new SampleField(Length, u"Length", 0x11));
        d.Add(new SampleField(Count, u"Count", 0x112));
        d.Add(new SampleField(Price, u"Unit Price", 0x111));
        d.Add(new SampleField(Tags, u"Tag", 0));
        d.Add(new SampleField(Hours, u"Hours", 0x11));
    }

private:
    const SampleRecord* Record() const
    {
        // The cast is unchecked: the context's object must be a SampleRecord.
        return context ? static_cast<const SampleRecord*>(context->GetObject()) : nullptr;
    }
};

#endif
