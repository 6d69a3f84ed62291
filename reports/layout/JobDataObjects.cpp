/*
 * Answers report requests for texts, numbers and colours from the job that the report context
 * points at. Job, address and status objects reach it through JobObject::InfoOf, which yields null
 * without a context or job; they turn that into an empty text or 0. A job field without a text
 * case is formatted from GetNumber, so a numeric field needs a case only there. Address fields
 * pack record and member into one number, which RecordOf and MemberIndex take apart. Job data is
 * read anew at each call.
 */
#include "reports/layout/JobDataObjects.h"

#include "app/UserInfo.h"
#include "core/RGBColour.h"
#include "core/UiText.h"
#include "core/wSystemTime.h"
#include "database/ItemSectionInfo.h"
#include "database/SectionDatabase.h"
#include "database/VokDatabase.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "job/jobinfo/JobInfo.h"
#include "reports/layout/ReportContext.h"

namespace {

// "%s" when the text is there; the members print as stored.
VokText TextOrEmpty(const VokText* text)
{
    return text ? *text : VokText();
}

double DateNumber(const wSystemTime& time)
{
    return time.DateKey();
}

// Low five bits 0-14 of an address field: the AddressBookInfo member index.
// -1 for the value and for the members no field prints.
int32_t MemberIndex(int32_t low)
{
    // The slots stop following the record's order at 6: 5 gives member 5, but 6 gives 8, 10 gives
    // 7 and 13 gives 11. Slot 11 is -1 because ValueMember is a number without a text. Reordering
    // the table changes what existing fields print.
    static const int32_t members[15] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 13, 7, -1, 14, 11, 12};
    return low >= 0 && low < 15 ? members[low] : -1;
}

}  // namespace

// ---- JobObject ---------------------------------------------------------------

TextObject* JobObject::Clone() const
{
    return new JobObject(Id(), caption.CStr(), Name().CStr(), formatFlags);
}

const JobInfo* JobObject::InfoOf(const ReportContext* context)
{
    // The cast is unchecked, so the context's job must be a ManualNestJob. The result points into
    // that job and is valid only as long as the job is.
    const ManualNestJob* job = context ? static_cast<const ManualNestJob*>(context->GetJob()) : nullptr;
    return job ? &job->info : nullptr;
}

VokText JobObject::ExtraText(const JobInfo& info, int32_t i)
{
    return info.GetProjectLevel(i);
}

VokText JobObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    const JobInfo* info = InfoOf(context);
    if (!info)
        return VokText();
    // own picks the case, but the original field is passed on at the end, because GetNumber
    // resolves it again by itself.
    const int32_t own = OwnField(field);
    switch (own) {
    case FieldDate: return info->date.DateText(false, false);
    case FieldProject: return info->projectPath;
    case FieldAddressA1: return info->companyAddress.GetText(0);
    case FieldReference: return info->reference;
    case FieldAddressA2: return info->companyAddress.GetText(1);
    case FieldAddressC1: return info->customerAddress.GetText(0);
    case FieldAddressC2: return info->customerAddress.GetText(1);
    case FieldName: return info->name;
    // Today and now come from the clock at each call, yet they too print nothing without a job,
    // because info is tested first.
    case FieldToday: return wSystemTime::Current(true).DateText(false, false);
    case FieldNow: return wSystemTime::Current(true).TimeText(false);
    case FieldFreeText1: return info->userField1;
    case FieldFreeText2: return info->userField2;
    case FieldUser: return CurrentUser().Name();
    case FieldTextH1: return info->infoText3;
    case FieldSecondDate: return info->secondDate.DateText(false, false);
    case FieldNotes: return info->notes;
    case FieldTextG5: return info->infoText1;
    case FieldTextH7: return info->infoText5;
    case FieldSecondTime: return info->secondDate.TimeText(false);
    case FieldAfterCustomData: return info->infoText6;
    case FieldTextN2: return info->projectText;
    default: break;
    }
    // The extra text fields are consecutive, so the distance from the first is the level: field
    // 337 gives 337 - 335 = 2.
    if (own >= FieldExtraText0 && own <= FieldExtraText3)
        return ExtraText(*info, own - FieldExtraText0);
    return FormatNumber(GetNumber(field, index, properties), properties,
                        NumberFormatOf(field, index));
}

double JobObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    const JobInfo* info = InfoOf(context);
    if (!info)
        return 0;
    switch (OwnField(field)) {
    case FieldDate: return DateNumber(info->date);
    case FieldToday: return DateNumber(wSystemTime::Current(true));
    case FieldNow: return wSystemTime::Current(true).TimeKey();
    case FieldCounter: return info->numbering[1].current;
    case FieldSecondDate: return DateNumber(info->secondDate);
    case FieldSecondTime: return info->secondDate.TimeKey();
    case FieldSetting: return info->estimateNumber;
    case FieldValueD1: return info->itemRatios[0];
    case FieldValueD2: return info->itemRatios[1];
    default: return 0;
    }
}

// ---- AddressBookObject ------------------------------------------------------------

TextObject* AddressBookObject::Clone() const
{
    return new AddressBookObject(Id(), caption.CStr(), formatFlags);
}

const AddressBookInfo* AddressBookObject::RecordOf(const JobInfo& info, int32_t field)
{
    if (field < FirstField || field > LastField)
        return nullptr;
    // Blocks are 32 fields wide. Field 1070 is 46 past the first, and 46 / 32 = 1 picks the
    // company record; 1024-1055 give the customer and 1088-1119 the other address.
    switch ((field - FirstField) / 32) {
    case 0: return &info.customerAddress;
    case 1: return &info.companyAddress;
    default: return &info.otherAddress;
    }
}

const VokText* AddressBookObject::MemberText(const JobInfo& info, int32_t field)
{
    const AddressBookInfo* record = RecordOf(info, field);
    // FirstField is a multiple of 32, so the low five bits are the place within the block: 1070 &
    // 31 = 14, which MemberIndex maps to texts[12].
    const int32_t member = MemberIndex(field & 31);
    if (!record || member < 0)
        return nullptr;
    // Index 11 of the record holds its value; the text there is the extra one.
    return member == 11 ? &record->extraText : &record->texts[member];
}

VokText AddressBookObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    const JobInfo* info = JobObject::InfoOf(context);
    const int32_t own = OwnField(field);
    if (!info || own < FirstField || own > LastField)
        return VokText();
    // The value has to be caught first: its slot is also below 15, where MemberText would give
    // null and the field would print empty.
    if ((own & 31) == ValueMember) {
        VokText text;
        text.SetFeetInches(RecordOf(*info, own)->number, 0, 5, false, false, true);
        return text;
    }
    if ((own & 31) < 15)
        return TextOrEmpty(MemberText(*info, own));
    // Members 15-31 have neither text nor value; GetNumber gives 0 for them and that 0 is
    // formatted.
    return FormatNumber(GetNumber(own, index, properties), properties, 0);
}

double AddressBookObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    // The own field counts like any other (a value field asked with -1
    // gives its value, not 0).
    const JobInfo* info = JobObject::InfoOf(context);
    const int32_t own = OwnField(field);
    if (!info || own < FirstField || own > LastField || (own & 31) != ValueMember)
        return 0;
    return RecordOf(*info, own)->number;
}

// Hands out the address of the member itself, so writing through it changes the job information.
// The pointer's type depends on the field, a double for ValueMember and a VokText otherwise, and
// the caller must cast accordingly. The field is taken as given, without OwnField; numbers outside
// the blocks and members 15-31 yield null.
void* TextObject::GetAddressMember(int32_t field) const
{
    const JobInfo* info = JobObject::InfoOf(context);
    if (!info || field < AddressBookObject::FirstField || field > AddressBookObject::LastField)
        return nullptr;
    if ((field & 31) == AddressBookObject::ValueMember)
        return const_cast<double*>(&AddressBookObject::RecordOf(*info, field)->number);
    return const_cast<VokText*>(AddressBookObject::MemberText(*info, field));
}

// ---- JobColorObject ----------------------------------------------------------------

TextObject* JobColorObject::Clone() const
{
    return new JobColorObject(Id(), Name().CStr());
}

// The object id, not the requested field, selects the source, so GetNumber, GetText and Draw agree
// on one colour. Masking with white drops the top byte: 0x01FF8000 becomes 0xFF8000, which keeps
// the text at six digits. White can mean a white source or a missing one.
uint32_t JobColorObject::ColourWord() const
{
    constexpr uint32_t white = 0xFFFFFF;
    const ManualNestJob* job = context ? static_cast<const ManualNestJob*>(context->GetJob()) : nullptr;
    const ItemStruct* item = context ? static_cast<const ItemStruct*>(context->GetObject()) : nullptr;
    switch (Id()) {
    case FieldJob:
        return job ? job->info.colour & white : white;
    case FieldSection: {
        VokDatabase* database = VokDatabase::Get();
        SectionDatabase* sections = database ? database->jobSections : nullptr;
        const ItemSectionInfo* section =
            item && sections ? sections->GetSection(item->section, true) : nullptr;
        return section ? section->colour.Word() & white : white;
    }
    case FieldJobEntry: {
        if (!job || !item)
            return white;
        // The index may lie outside the job's source list and the entry may be null; both cases
        // end in white.
        const int32_t i = item->fileRefIndex;
        const JobInfo* info =
            i >= 0 && i < job->sourceJobInfos.Count() ? job->sourceJobInfos.Items()[i] : nullptr;
        return info ? info->colour & white : white;
    }
    default:
        // The palette colours of materials, types and services need the
        // setup's colour table, which this build does not keep.
        return white;
    }
}

double JobColorObject::GetNumber(int32_t, int32_t, const ObjectProperties*) const
{
    return ColourWord();
}

VokText JobColorObject::GetText(int32_t, int32_t, const ObjectProperties*) const
{
    VokText text;
    text.Format(u"%06X", unsigned(ColourWord()));
    return text;
}

int32_t JobColorObject::Draw(Display* display, const IntRect& rect, const ObjectProperties* properties)
{
    // With designFlag set or no display the base class takes over; below this point display can be
    // dereferenced.
    if (designFlag || !display)
        return TextObject::Draw(display, rect, properties);
    const RGBColour colour(ColourWord());
    display->PushBrush(new wBrush(colour));
    display->PushPen(new wPen(colour));
    display->DrawRectangle(rect);
    // Pushes and pops must pair up, or later drawing keeps this colour. The popped objects are the
    // ones allocated above, and deleting them here ends their use.
    delete display->PopPen();
    delete display->PopBrush();
    return 1;
}

// ---- JobStatusObject ---------------------------------------------------------------

namespace {

// Null for a missing job, an index outside the entries or a null entry, so callers need to test
// only this result.
const JobInfoStatus* StatusAt(const ReportContext* context, int32_t index)
{
    const JobInfo* info = JobObject::InfoOf(context);
    if (!info || index < 0 || index >= info->statuses.Count())
        return nullptr;
    return info->statuses.Items()[index];
}

// A date counts when every part of it is in range.
bool DatePresent(const wSystemTime& time)
{
    wSystemTime t = time;
    return t.Year() != 0 && t.Month() >= 1 && t.Month() <= 12 && t.Day() >= 1 && t.Day() <= 31 &&
           t.Hour() < 25 && t.Minute() < 60 && t.Second() < 60 && t.Millisecond() < 1000;
}

}  // namespace

TextObject* JobStatusObject::Clone() const
{
    return new JobStatusObject(Id(), caption.CStr(), Name().CStr(), formatFlags);
}

int32_t JobStatusObject::GetValueCount(int32_t) const
{
    // The count is the same whatever the field, so values of different status fields at one index
    // belong to the same entry.
    const JobInfo* info = JobObject::InfoOf(context);
    return info ? info->statuses.Count() : 0;
}

VokText JobStatusObject::GetText(int32_t field, int32_t index, const ObjectProperties*) const
{
    const JobInfoStatus* status = StatusAt(context, index);
    if (!status)
        return VokText();
    const bool dated = DatePresent(status->lastActivated);
    switch (OwnField(field)) {
    // The mark follows active and the date is appended independently, so an inactive entry with a
    // date prints [ ] and that date.
    case FieldMark: {
        VokText text(status->active ? u"[X]" : u"[ ]");
        if (dated)
            text.AppendFormat(u" %s", status->lastActivated.DateText(false, false).CStr());
        return text;
    }
    case FieldState: return VokText(UiText(status->active ? 4692 : 4693));
    case FieldDate: return dated ? status->lastActivated.DateText(false, false) : VokText();
    case FieldName: return status->name;
    default: return VokText();
    }
}

double JobStatusObject::GetNumber(int32_t field, int32_t index, const ObjectProperties*) const
{
    const JobInfoStatus* status = StatusAt(context, index);
    if (!status)
        return 0;
    switch (OwnField(field)) {
    case FieldMark:
    case FieldState: return status->active ? 1 : 0;
    case FieldDate: return DatePresent(status->lastActivated) ? DateNumber(status->lastActivated) : 0;
    default: return 0;
    }
}

int32_t JobStatusObject::GetChoiceCount() const
{
    return Id() == FieldState ? 2 : 0;
}

VokText JobStatusObject::GetChoiceText(int32_t choice) const
{
    if (Id() != FieldState || choice < 0 || choice > 1)
        return VokText();
    // Choice 1 is the text for active and 0 the other, matching GetNumber and the FieldState text;
    // the three must change together.
    return VokText(UiText(choice ? 4692 : 4693));
}
