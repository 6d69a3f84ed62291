/*
 * Holds address book records in an array that owns them, numbers them from nextId and streams
 * both. Lookups are linear scans over the array that skip null slots. Ids are handed out from 1
 * upwards, which lets the id searches return 0 for "none". Records returned by pointer stay the
 * array's property and die with Remove, ClearContent, Assign or a fresh read.
 */
#include "job/browser/AddressBookDatabase.h"

#include <new>

#include "app/UserInfo.h"
#include "database/SectionFile.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

AddressBookDatabase::AddressBookDatabase() : nextId(1) {}

AddressBookDatabase::~AddressBookDatabase()
{
    records.DeleteAll(true);
}

Storable* AddressBookDatabase::Create()
{
    return new (std::nothrow) AddressBookDatabase();
}

void AddressBookDatabase::RegisterStoredClasses()
{
    AddressBookInfo::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &AddressBookDatabase::Create, ClassIdValue,
                              u"AddressBookDatabase");
}

void AddressBookDatabase::Serialise(StoreArchive& archive)
{
    archive.Transfer(nextId);
    int32_t count = records.Count();
    archive.Transfer(count);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(records.At(i));
        archive.EndObject();
        return;
    }
    // The old records go before the count is checked, so a failed read leaves an empty or partly
    // filled list, not the previous one.
    records.DeleteAll(true);
    // A negative count, one above 10,000,000 or a stream error ends the read with no records; the
    // object is still closed.
    if (count < 0 || count > 10000000 || archive.HasError()) {
        archive.EndObject();
        return;
    }
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* object = archive.ReadNewObjectSkipping();
        AddressBookInfo* record = nullptr;
        // An object of another class is deleted and leaves no gap: a count of 5 with one such
        // object gives four records.
        if (object && object->ClassId() == AddressBookInfo::ClassIdValue)
            record = static_cast<AddressBookInfo*>(object);
        else
            delete object;
        if (record)
            records.InsertAt(record, records.Count());
    }
    archive.EndObject();
}

VokText AddressBookDatabase::FileName() const
{
    if (!fileOverride.IsEmpty())
        return fileOverride;
    return SectionFile(FileBaseName).Path();
}

// The arguments play no part; the user's right alone decides.
bool AddressBookDatabase::MaySave(const char16_t*, void*, bool)
{
    return CurrentUser().HasRights(RightEditAddressBook);
}

void AddressBookDatabase::ClearContent()
{
    records.DeleteAll(true);
    nextId = 1;
}

AddressBookInfo* AddressBookDatabase::At(int32_t i) const
{
    if (i < 0 || i >= records.Count())
        return nullptr;
    // The cast lets const lookups return records that the caller can modify.
    return const_cast<DynPtrArray<AddressBookInfo>&>(records).At(i);
}

AddressBookInfo* AddressBookDatabase::AddNew()
{
    AddressBookInfo* record = new (std::nothrow) AddressBookInfo(nextId);
    if (!record)
        return nullptr;
    // Advanced only once the record exists, so a failed allocation uses up no id.
    ++nextId;
    records.InsertAt(record, records.Count());
    return record;
}

AddressBookInfo* AddressBookDatabase::FindById(int32_t id) const
{
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* r = At(i);
        if (r && r->id == id)
            return r;
    }
    return nullptr;
}

// Ignores case and returns the first match in array order. A null name is compared as an empty one
// and so finds a record whose name is empty.
int32_t AddressBookDatabase::FindIdByName(const char16_t* name) const
{
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* r = At(i);
        if (r && VokText::EqualsNoCase(name ? name : u"", r->texts[AddressBookInfo::FieldName]))
            return r->id;
    }
    return 0;
}

int32_t AddressBookDatabase::FirstId() const
{
    int32_t best = 0;
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* r = At(i);
        // A best of 0 means nothing found yet; without that test no positive id could be smaller.
        if (r && (best == 0 || r->id < best))
            best = r->id;
    }
    return best;
}

int32_t AddressBookDatabase::LastId() const
{
    int32_t best = 0;
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* r = At(i);
        if (r && r->id > best)
            best = r->id;
    }
    return best;
}

// Finds the largest id below the given one, which need not exist itself: with ids 2, 5 and 9, both
// 9 and 7 give 5, and 2 gives 0.
int32_t AddressBookDatabase::PreviousId(int32_t id) const
{
    int32_t best = 0;
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* r = At(i);
        if (r && r->id < id && r->id > best)
            best = r->id;
    }
    return best;
}

// The counterpart upwards: with ids 2, 5 and 9, 5 gives 9 and 9 gives 0. The array need not be
// sorted.
int32_t AddressBookDatabase::NextId(int32_t id) const
{
    int32_t best = 0;
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* r = At(i);
        if (r && r->id > id && (best == 0 || r->id < best))
            best = r->id;
    }
    return best;
}

// Ids 2, 5 and 9 give 10, and an empty list gives 1. If the record with the highest id was
// removed, its number is handed out again.
void AddressBookDatabase::RecomputeNextId()
{
    nextId = LastId() + 1;
}

// Matches by address, not by content. After true the record is deleted and the caller's pointer is
// dead; after false nothing has changed.
bool AddressBookDatabase::Remove(AddressBookInfo* record)
{
    for (int32_t i = records.Count() - 1; i >= 0; --i)
        if (records.At(i) == record) {
            records.RemoveAt(i, true);
            return true;
        }
    return false;
}

void AddressBookDatabase::Assign(const AddressBookDatabase& other)
{
    // Without this test, clearing the records would destroy the source as well.
    if (&other == this)
        return;
    records.DeleteAll(true);
    for (int32_t i = 0; i < other.records.Count(); ++i) {
        AddressBookInfo* from = other.At(i);
        // Null slots are copied as null, so positions match those of the source.
        records.InsertAt(from ? from->Clone() : nullptr, records.Count());
    }
    nextId = other.nextId;
    fileOverride = other.fileOverride;
    CopyState(&other);
}

// Compares records by position, so the same records in another order are unequal, and a null slot
// matches only a null slot. nextId and fileOverride are not compared.
bool AddressBookDatabase::Equals(const AddressBookDatabase& other) const
{
    if (records.Count() != other.records.Count())
        return false;
    for (int32_t i = 0; i < records.Count(); ++i) {
        AddressBookInfo* a = At(i);
        AddressBookInfo* b = other.At(i);
        if (!a || !b) {
            if (a != b)
                return false;
            continue;
        }
        if (!a->Equals(*b))
            return false;
    }
    return true;
}
