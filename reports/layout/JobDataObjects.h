// JobObject, AddressBookObject, JobColorObject and JobStatusObject: the data
// objects of the job as a whole, read from the job information of the job
// that the report context points at: its texts, dates, address records,
// colour and statuses.
#ifndef VOK_REPORTS_LAYOUT_JOBDATAOBJECTS_H
#define VOK_REPORTS_LAYOUT_JOBDATAOBJECTS_H

#include "reports/layout/TextObject.h"

class AddressBookInfo;
class JobInfo;

class JobObject : public TextObject
{
public:
    enum : int32_t {
        FieldDate = 1, FieldProject = 2, FieldAddressA1 = 4, FieldReference = 13,
        FieldAddressA2 = 14, FieldAddressC1 = 15, FieldAddressC2 = 44, FieldName = 59,
        FieldToday = 83, FieldNow = 237, FieldExtraText0 = 335, FieldExtraText3 = 338,
        FieldFreeText1 = 339, FieldFreeText2 = 340, FieldCounter = 388, FieldUser = 405,
        FieldTextH1 = 449, FieldSecondDate = 450, FieldNotes = 453, FieldTextG5 = 455,
        FieldTextH7 = 456, FieldSecondTime = 457, FieldSetting = 459, FieldAfterCustomData = 462,
        FieldTextN2 = 5011, FieldValueD1 = 5040, FieldValueD2 = 5041
    };

    JobObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;

    // The job information of the context's job; null without one.
    static const JobInfo* InfoOf(const ReportContext* context);
    // Extra text i of the job information (a project level); empty when missing.
    static VokText ExtraText(const JobInfo& info, int32_t i);
};

// Fields 1024-1055 read the third address record, 1056-1087 the first and
// 1088-1119 the second; the low five bits choose the member.
class AddressBookObject : public TextObject
{
public:
    enum : int32_t { FirstField = 1024, LastField = 1119, ValueMember = 11 };

    AddressBookObject(int32_t id, const char16_t* text, uint32_t flags)
        : TextObject(id, text, text, flags) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;

    // The member text of a field, null for the value member, members 15-31
    // and fields outside the address blocks.
    static const VokText* MemberText(const JobInfo& info, int32_t field);
    static const AddressBookInfo* RecordOf(const JobInfo& info, int32_t field);
};

// A colour of the job or its item, chosen by the object id (the job, the
// item's section, the job entry of the item, its service); it fills its
// zone with it, white when the source is missing. The number is the colour
// word (0x00BBGGRR), the text its six hexadecimal digits.
class JobColorObject : public TextObject
{
public:
    enum : int32_t { FieldJob = 333, FieldSection = 334, FieldJobEntry = 358, FieldService = 5315 };

    JobColorObject(int32_t id, const char16_t* name)
        : TextObject(id, u"Color", name, 0x3) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    int32_t Draw(Display* display, const IntRect& rect, const ObjectProperties* properties) override;

    // 0x00BBGGRR; white (0xFFFFFF) when the source is missing.
    uint32_t ColourWord() const;
};

// The status entries of the job information, one value per entry: a check
// mark with the date (458), the state as yes/no (5001), the date it was set
// (5002) and the name (5013).
class JobStatusObject : public TextObject
{
public:
    enum : int32_t { FieldMark = 458, FieldState = 5001, FieldDate = 5002, FieldName = 5013 };

    JobStatusObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    int32_t GetValueCount(int32_t field) const override;
    int32_t IsMultiValued() const override { return 1; }
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    int32_t GetChoiceCount() const override;
    VokText GetChoiceText(int32_t choice) const override;
};

#endif
