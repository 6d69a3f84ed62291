/*
 * Keeps discounts by code and works them into a price or time. ApplyDiscount finds the code's
 * value through GetValue, applies it in the way the list's mode says, then adds the uplift to the
 * result. Lookups run from the front, so the first entry with a code decides. The entries are heap
 * objects owned by the list, and copying a list duplicates them.
 */
#include "estimating/DiscountList.h"

#include <new>

#include "core/UiText.h"
#include "persist/StoreArchive.h"

namespace {

// The object is static, so the reference GetAt hands out stays valid after the call.
const DiscountInfo& EmptyDiscount()
{
    static const DiscountInfo empty;
    return empty;
}

// " - text @ 12.5%" and the like.
void AppendNote(VokText* note, const char16_t* format, int32_t textId, double value, bool percent)
{
    if (!note)
        return;
    VokText number;
    number.SetReal(value, 0, 5);
    VokText step;
    // The percent sign is passed as the argument for %c, so percent must be true exactly when the
    // format ends in %c.
    if (percent)
        step.Format(format, UiText(textId), number.CStr(), u'%');
    else
        step.Format(format, UiText(textId), number.CStr());
    *note += step;
}

} // namespace

// ---- DiscountInfo -------------------------------------------------------------

DiscountInfo::DiscountInfo() = default;

DiscountInfo::DiscountInfo(const DiscountInfo& other)
    : Storable(other), code(other.code), description(other.description), value(other.value)
{
}

DiscountInfo& DiscountInfo::operator=(const DiscountInfo& other)
{
    code = other.code;
    description = other.description;
    value = other.value;
    return *this;
}

DiscountInfo::~DiscountInfo() = default;

uint32_t DiscountInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* DiscountInfo::Create()
{
    return new (std::nothrow) DiscountInfo();
}

void DiscountInfo::Serialise(StoreArchive& archive)
{
    archive.TransferText(code);
    archive.TransferDouble(value);
    archive.TransferText(description);
    archive.EndObject();
}

// ---- DiscountList -------------------------------------------------------------

DiscountList::DiscountList() = default;

DiscountList::DiscountList(const DiscountList& other) : Storable(other)
{
    Assign(other);
}

DiscountList::~DiscountList() = default;

uint32_t DiscountList::ClassId() const
{
    return ClassIdValue;
}

Storable* DiscountList::Create()
{
    return new (std::nothrow) DiscountList();
}

void DiscountList::Serialise(StoreArchive& archive)
{
    archive.Transfer(mode);
    archive.NextSection();
    if (archive.IsReading()) {
        Clear();
        int32_t count = 0;
        archive.Transfer(count);
        // The count is checked before the loop, so a refused stream leaves the list empty.
        if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            // The object is closed on this early way out too, as on the normal one.
            archive.EndObject();
            return;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            DiscountInfo read;
            archive.TransferObject(&read);
            entries.InsertAt(new DiscountInfo(read), -1);
        }
    } else {
        int32_t count = entries.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(entries.At(i));
    }
    archive.EndObject();
}

void DiscountList::Assign(const DiscountList& other)
{
    // Without this test Clear would delete the entries about to be copied.
    if (&other == this)
        return;
    Clear();
    mode = other.mode;
    for (int32_t i = 0; i < other.entries.Count(); ++i)
        entries.InsertAt(new DiscountInfo(*other.entries.Items()[i]), -1);
}

void DiscountList::Clear()
{
    entries.DeleteAll(true);
    entries.Clear();
}

const DiscountInfo& DiscountList::GetAt(int32_t i) const
{
    if (i < 0 || i >= entries.Count() || !entries.Items()[i])
        return EmptyDiscount();
    return *entries.Items()[i];
}

// NotFound is used instead of 0 because 0 is a possible discount value.
double DiscountList::GetValue(const VokText& code) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DiscountInfo* entry = entries.Items()[i];
        if (entry && entry->code.Equals(code))
            return entry->value;
    }
    return NotFound;
}

// An empty text can mean an unlisted code or an entry without a description.
VokText DiscountList::GetDescription(const VokText& code) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DiscountInfo* entry = entries.Items()[i];
        if (entry && entry->code.Equals(code))
            return entry->description;
    }
    return VokText();
}

// For a listed code the given value is ignored: with 10 stored, a call with 15 returns 10 and
// leaves 10 in the list.
double DiscountList::FindOrAdd(const VokText& code, double value, const VokText& description)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        DiscountInfo* entry = entries.At(i);
        if (entry && entry->code.Equals(code)) {
            if (entry->description.IsEmpty())
                entry->description = description;
            return entry->value;
        }
    }
    DiscountInfo* added = new DiscountInfo();
    added->code = code;
    added->description = description;
    added->value = value;
    entries.InsertAt(added, -1);
    return value;
}

// For 200 and a stored 12.5, PercentOff gives 175 and PercentOn 225; a stored 0.875 under Factor
// gives 175. An uplift of 10 then turns 175 into 192.5, since it works on the discounted value.
// Steps are appended to note, so text already there stays.
double DiscountList::ApplyDiscount(double value, const VokText& code, double uplift,
                                   VokText* note) const
{
    if (!code.IsEmpty()) {
        const double d = GetValue(code);
        // The exact comparison works because GetValue returns this very constant for an unlisted
        // code.
        if (d != NotFound && value != 0.0) {
            if (mode == PercentOff) {
                value -= d / 100.0 * value;
                AppendNote(note, u" - %s @ %s%c", 2735, d, true);
            } else if (mode == Factor) {
                // A factor of 1 changes nothing, so it leaves no text in the note.
                if (d != 1.0) {
                    value *= d;
                    AppendNote(note, u" x %s @ %sfx", 5468, d, false);
                }
            } else if (mode == PercentOn) {
                if (d != 0.0) {
                    value += d / 100.0 * value;
                    AppendNote(note, u" + %s @ %s%c", 9206, d, true);
                }
            }
        }
    }
    // The uplift does not depend on the code: it also applies when the code is empty or unlisted.
    if (value != 0.0 && uplift != 0.0) {
        value += uplift / 100.0 * value;
        AppendNote(note, u" + %s @ %s%c", 9174, uplift, true);
    }
    return value;
}
