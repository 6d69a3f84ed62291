/*
 * Keeps one product code with its list of value records, and stores, copies, compares and merges
 * them. A ProductEntry owns its records by pointer, and indexed access goes through Record, which
 * answers a bad index with one shared default object instead of failing. The entry's Serialise
 * puts the first record inline among its own fields and the later ones behind a count as separate
 * objects. The two Serialise methods therefore use different field orders, and both orders must
 * stay as they are for stored data to remain readable.
 */
#include "estimating/ProductEntry.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"

namespace {

// The record handed out for an index out of range; reset on each use.
ProductEntryInfo& SharedDefault()
{
    // Two references obtained from here name the same object, so a second bad index wipes whatever
    // was written through the first.
    static ProductEntryInfo shared;
    shared = ProductEntryInfo();
    return shared;
}

void TransferDate(StoreArchive& archive, ProductDate& date)
{
    // The date is stored as raw memory, eight 16-bit fields making 16 bytes; a field added to the
    // struct would change the stored format, and this stops the build instead.
    static_assert(sizeof(ProductDate) == 16, "SYSTEMTIME layout");
    archive.TransferBytes(&date, sizeof(ProductDate));
}

} // namespace

bool ProductDate::operator==(const ProductDate& other) const
{
    // Compares the time and dayOfWeek as well, unlike SameDay; UpdateFrom uses this stricter test,
    // Equals the looser one.
    return year == other.year && month == other.month && dayOfWeek == other.dayOfWeek &&
           day == other.day && hour == other.hour && minute == other.minute &&
           second == other.second && milliseconds == other.milliseconds;
}

// ---- ProductEntryInfo -----------------------------------------------------------

ProductEntryInfo::ProductEntryInfo() = default;

ProductEntryInfo::ProductEntryInfo(const ProductEntryInfo& other)
    : Storable(other), price(other.price), discountCode(other.discountCode),
      perLength(other.perLength), date(other.date), status(other.status)
{
}

ProductEntryInfo& ProductEntryInfo::operator=(const ProductEntryInfo& other)
{
    price = other.price;
    discountCode = other.discountCode;
    perLength = other.perLength;
    date = other.date;
    status = other.status;
    return *this;
}

ProductEntryInfo::~ProductEntryInfo() = default;

uint32_t ProductEntryInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ProductEntryInfo::Create()
{
    return new (std::nothrow) ProductEntryInfo();
}

void ProductEntryInfo::Serialise(StoreArchive& archive)
{
    // Keeps a place in the stream for a value no longer held: 0 is written, and whatever is read
    // is dropped.
    double obsolete = 0.0;
    archive.TransferDouble(price);
    archive.TransferDouble(obsolete);
    archive.Transfer(perLength);
    archive.TransferText(discountCode);
    TransferDate(archive, date);
    archive.Transfer(status);
    archive.EndObject();
}

bool ProductEntryInfo::Equals(const ProductEntryInfo& other) const
{
    // Prices 1.0 and 1.0005 count as equal here, while UpdateFrom, with its limit of 0.00001,
    // would still copy the second over the first.
    return std::fabs(price - other.price) < 0.001 && discountCode.EqualsExact(other.discountCode) &&
           perLength == other.perLength && date.SameDay(other.date) && status == other.status;
}

// ---- ProductEntry ---------------------------------------------------------------

ProductEntry::ProductEntry() = default;

ProductEntry::ProductEntry(const VokText& productCode, int32_t count) : code(productCode)
{
    // A zero or negative count leaves the entry without records.
    for (int32_t i = 0; i < count; ++i)
        AddRecord();
}

ProductEntry::ProductEntry(const ProductEntry& other)
    : Storable(other), productIndex(other.productIndex), code(other.code)
{
    // Going through Record turns an empty slot of the source into a default record, so the copy
    // has no null slots.
    for (int32_t i = 0; i < other.records.Count(); ++i)
        records.InsertAt(new ProductEntryInfo(other.Record(i)), -1);
}

ProductEntry::~ProductEntry() = default;

uint32_t ProductEntry::ClassId() const
{
    return ClassIdValue;
}

Storable* ProductEntry::Create()
{
    return new (std::nothrow) ProductEntry();
}

ProductEntry* ProductEntry::Clone() const
{
    return new (std::nothrow) ProductEntry(*this);
}

void ProductEntry::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        records.DeleteAll(true);
        records.Clear();
        // The first record must exist before Record(0) is called, or the inline fields would be
        // read into the shared default and lost.
        AddRecord();
    }
    ProductEntryInfo& first = Record(0);
    double obsolete = 0.0;
    archive.TransferText(code);
    archive.TransferDouble(first.price);
    archive.TransferDouble(obsolete);
    archive.Transfer(first.perLength);
    archive.TransferText(first.discountCode);
    TransferDate(archive, first.date);
    archive.Transfer(first.status);
    archive.NextSection();
    int32_t count = records.Count();
    archive.Transfer(count);
    // The first record is already read, so a stored count of 3 leaves two objects to come, and
    // count - 1 is what has to fit. An error raised earlier is kept rather than replaced.
    if (archive.IsReading() && count > 1 &&
        (count > MaxStoredCount || !archive.CountFits(count - 1, 4))) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        count = 0;
    }
    for (int32_t i = 1; i < count && !archive.HasError(); ++i) {
        if (archive.IsReading())
            AddRecord();
        archive.TransferObject(records.At(i));
    }
    // The cached index is not stored, so after reading it has to be looked up again.
    if (archive.IsReading())
        productIndex = -1;
    archive.EndObject();
}

bool ProductEntry::Equals(const ProductEntry& other) const
{
    if (!code.EqualsExact(other.code) || records.Count() != other.records.Count())
        return false;
    for (int32_t i = 0; i < records.Count(); ++i) {
        if (!Record(i).Equals(other.Record(i)))
            return false;
    }
    return true;
}

int32_t ProductEntry::AddRecord()
{
    // The new record goes to the end, so its index is the returned count minus one.
    records.InsertAt(new ProductEntryInfo(), -1);
    return records.Count();
}

bool ProductEntry::RemoveRecord(int32_t i)
{
    if (i < 0 || i >= records.Count())
        return false;
    records.RemoveAt(i, true);
    return true;
}

ProductEntryInfo& ProductEntry::Record(int32_t i)
{
    if (i < 0 || i >= records.Count() || !records.At(i))
        return SharedDefault();
    return *records.At(i);
}

const ProductEntryInfo& ProductEntry::Record(int32_t i) const
{
    if (i < 0 || i >= records.Count() || !records.Items()[i])
        return SharedDefault();
    return *records.Items()[i];
}

bool ProductEntry::UpdateFrom(const ProductEntry& other, int32_t i)
{
    // With i out of range on both sides, both references name the shared default, nothing differs
    // and the result is false. With i missing only in the other entry, this record is set back to
    // defaults.
    ProductEntryInfo& mine = Record(i);
    const ProductEntryInfo& theirs = other.Record(i);
    bool changed = false;
    const double d = mine.price - theirs.price;
    if (d > 0.00001 || d < -0.00001) {
        mine.price = theirs.price;
        changed = true;
    }
    if (!mine.discountCode.EqualsExact(theirs.discountCode)) {
        mine.discountCode = theirs.discountCode;
        changed = true;
    }
    if (!(mine.date == theirs.date)) {
        mine.date = theirs.date;
        changed = true;
    }
    if (mine.status != theirs.status) {
        mine.status = theirs.status;
        changed = true;
    }
    if (mine.perLength != theirs.perLength) {
        mine.perLength = theirs.perLength;
        changed = true;
    }
    return changed;
}
