/*
 * Keeps the owner and version of a record together with a chain of its earlier states. Edits go
 * through Change, which saves the old pair at the front of the chain, so history runs from newest
 * to oldest. The record owns its first entry and each entry owns the next older one; copying
 * clones the chain, and streaming nests each older entry inside the newer. Scripts read the same
 * data through GetProperty and alter it through CallMethod, which ends in Change too.
 */
#include "database/DbLocker.h"

#include <new>
#include <windows.h>

#include "app/ProductKey.h"
#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "database/ContentImportOwner.h"
#include "database/VokDatabase.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// Reads the optional nested history entry that follows a 4-byte flag.
DbLockHistory* ReadHistoryEntry(StoreArchive& archive)
{
    // A failed read or a flag other than 1 ends the chain.
    int32_t present = 0;
    if (!archive.Transfer(present) || present != 1)
        return nullptr;
    Storable* made = archive.ReadNewObject();
    // The class is checked before the cast, since the stream decides which object is made. One of
    // another class is deleted and the chain ends there.
    if (made && made->ClassId() == DbLockHistory::ClassIdValue)
        return static_cast<DbLockHistory*>(made);
    delete made;
    return nullptr;
}

void WriteHistoryEntry(StoreArchive& archive, DbLockHistory* entry)
{
    // The flag is written for a null entry as well, because ReadHistoryEntry expects it at the end
    // of the chain.
    int32_t present = entry ? 1 : 0;
    archive.Transfer(present);
    if (entry)
        archive.WriteObject(entry);
}

void DeleteChain(DbLockHistory* entry)
{
    // Unlinks each entry before deleting it, so no destructor recurses.
    while (entry) {
        DbLockHistory* older = entry->next;
        entry->next = nullptr;
        delete entry;
        entry = older;
    }
}

ScriptValue OwnerValue(uint16_t owner)
{
    ScriptValue value;
    value.Set(ContentOwnerName(owner), ScriptValue::KindText);
    return value;
}

ScriptValue ObjectValue(Storable* object)
{
    ScriptValue value;
    // Borrowed, because the chain keeps ownership of its entries; the value must not be used after
    // that chain is deleted.
    value.SetObject(object, ObjectRef::Borrowed);
    return value;
}

bool SameName(const char16_t* name, const char16_t* key)
{
    return VokText::EqualsNoCase(name, VokText(key));
}

VokText LockTimeText(const wFileTime& time)
{
    SYSTEMTIME st;
    WCHAR date[128];
    WCHAR clock[128];
    // The tests stop at the first failure, so the buffers are read only when all three calls
    // succeeded; otherwise a fixed text is returned.
    if (!FileTimeToSystemTime(time.Raw(), &st) ||
        !GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128) ||
        !GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, clock, 128))
        return VokText(UiText(251));
    VokText text(reinterpret_cast<const char16_t*>(date));
    text += u' ';
    text += reinterpret_cast<const char16_t*>(clock);
    return text;
}

int32_t ArgumentNumber(DynPtrArray<ScriptValue>& arguments, int32_t i)
{
    ScriptValue* value = i < arguments.Count() ? arguments.At(i) : nullptr;
    if (!value || !value->IsNumber())
        return 0;
    double x = value->GetNumber();
    // The range is tested before the cast, as converting a double outside int32_t is undefined.
    // NaN fails both comparisons and gives 0 too; 3.9 becomes 3.
    if (!(x > -2147483648.0 && x < 2147483648.0))
        return 0;
    return int32_t(x);
}

VokText ArgumentText(DynPtrArray<ScriptValue>& arguments, int32_t i)
{
    ScriptValue* value = i < arguments.Count() ? arguments.At(i) : nullptr;
    return value ? value->GetText() : VokText();
}

} // namespace

// ---- DbLockHistory ------------------------------------------------------------

DbLockHistory::DbLockHistory() : owner(0), version(0), changed(false), next(nullptr)
{
}

DbLockHistory::DbLockHistory(int32_t oldVersion, uint16_t oldOwner, const VokText& text,
                             bool stamp)
    : owner(oldOwner), version(oldVersion), info(text), changed(stamp), next(nullptr)
{
}

DbLockHistory::~DbLockHistory()
{
    DeleteChain(next);
}

uint32_t DbLockHistory::ClassId() const
{
    return ClassIdValue;
}

Storable* DbLockHistory::Create()
{
    return new (std::nothrow) DbLockHistory();
}

void DbLockHistory::Serialise(StoreArchive& archive)
{
    archive.Transfer(version);
    archive.Transfer(owner);
    archive.TransferText(info);
    archive.Transfer(changed);
    archive.NextSection();
    // The older entry is stored inside this one, before EndObject, so reading and writing go one
    // level deeper per entry. Whatever chain was held before a read is deleted first.
    if (archive.IsReading()) {
        DeleteChain(next);
        next = nullptr;
        next = ReadHistoryEntry(archive);
    } else {
        WriteHistoryEntry(archive, next);
    }
    archive.EndObject();
}

// Walks the chain in a loop, with tail pointing at the link to fill next, so the order is kept
// without recursion. If memory runs out, the copy holds the newest entries and still ends in null.
DbLockHistory* DbLockHistory::CloneChain() const
{
    DbLockHistory* first = nullptr;
    DbLockHistory** tail = &first;
    for (const DbLockHistory* from = this; from; from = from->next) {
        DbLockHistory* copy = new (std::nothrow) DbLockHistory(from->version, from->owner,
                                                               from->info, false);
        if (!copy)
            break;
        // The constructor takes no time, so it is copied afterwards and the clone keeps the
        // original moment of each change.
        copy->changed = from->changed;
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

VokText DbLockHistory::ChangedText() const
{
    return LockTimeText(changed);
}

ScriptValue DbLockHistory::GetProperty(const char16_t* name, const char16_t* index)
{
    // The base class answers first; the names below apply only when it left the value unset.
    // HISTORY gives the next older entry, which lets a script walk the chain.
    ScriptValue value = Storable::GetProperty(name, index);
    if (value.IsSet())
        return value;
    if (SameName(name, u"VERSION"))
        value.SetNumber(version);
    else if (SameName(name, u"OWNER"))
        value = OwnerValue(owner);
    else if (SameName(name, u"INFO"))
        value.Set(info, ScriptValue::KindText);
    else if (SameName(name, u"CHANGED"))
        value.Set(ChangedText(), ScriptValue::KindText);
    else if (SameName(name, u"HISTORY"))
        value = ObjectValue(next);
    return value;
}

// ---- DbLocker -------------------------------------------------------------------

DbLocker::DbLocker(uint16_t ownerNumber) : owner(ownerNumber), history(nullptr), version(0)
{
}

// history must be null before Assign runs, because Assign clears the target first and would
// otherwise delete an uninitialised pointer.
DbLocker::DbLocker(const DbLocker& other)
    : Storable(other), owner(NoOwner), history(nullptr), version(0)
{
    Assign(other);
}

DbLocker& DbLocker::operator=(const DbLocker& other)
{
    Assign(other);
    return *this;
}

DbLocker::~DbLocker()
{
    DeleteHistory();
}

uint32_t DbLocker::ClassId() const
{
    return ClassIdValue;
}

Storable* DbLocker::Create()
{
    return new (std::nothrow) DbLocker(NoOwner);
}

void DbLocker::DeleteHistory()
{
    DeleteChain(history);
    // The record stays in use after this, so the pointer must not keep the deleted chain.
    history = nullptr;
}

void DbLocker::Serialise(StoreArchive& archive)
{
    archive.Transfer(owner);
    archive.Transfer(version);
    archive.NextSection();
    if (archive.IsReading()) {
        DeleteHistory();
        history = ReadHistoryEntry(archive);
    } else {
        WriteHistoryEntry(archive, history);
    }
    archive.EndObject();
}

int32_t DbLocker::HistoryCount() const
{
    int32_t n = 0;
    for (const DbLockHistory* entry = history; entry; entry = entry->next)
        ++n;
    return n;
}

bool DbLocker::IsVersioned() const
{
    // Version 0 or below never counts. Above that an owner is enough, and without one the database
    // setup decides.
    if (version <= 0)
        return false;
    return HasOwner() || VokDatabase::Get()->setup.versionUnownedEntries != 0;
}

bool DbLocker::IsEmpty(bool withHistory) const
{
    return version == 0 && !HasOwner() && (!withHistory || !history);
}

bool DbLocker::AnyLocked(const DbLocker& other) const
{
    return HasOwner() || other.HasOwner() || IsVersioned() || other.IsVersioned();
}

bool DbLocker::IsOlderThan(const DbLocker& other) const
{
    // Versions are comparable only under one owner; with different owners neither record is older
    // than the other.
    return owner == other.owner && version < other.version;
}

bool DbLocker::Equals(const DbLocker& other) const
{
    return owner == other.owner && version == other.version;
}

// Returns 2 when the incoming record wins, 1 when this one stays, and 0 when the pair gives no
// decision. Under one owner the higher version wins and a tie keeps this one: 3 against 5 gives 2,
// 5 against 5 gives 1.
int32_t DbLocker::CompareForMerge(const DbLocker& incoming) const
{
    if (owner == incoming.owner)
        return incoming.version > version ? 2 : 1;
    // The constant is one above the owner number stored in records. This owner wins over an
    // unowned record of version 0 from either side; an unowned record with version 1 gives 0.
    const int32_t k = ContentImportOwner - 1;
    if (incoming.owner == k && version == 0 && owner == NoOwner)
        return 2;
    if (owner == k && incoming.version == 0 && incoming.owner == NoOwner)
        return 1;
    return 0;
}

VokText DbLocker::Describe() const
{
    VokText text;
    if (HasOwner())
        text = ContentOwnerName(owner);
    // Version 3 with an owner gives the owner's name followed by v3, without one just v3; version
    // 0 adds nothing.
    if (version != 0) {
        if (!text.IsEmpty())
            text += u' ';
        VokText number;
        number.SetInteger(version, false);
        text += u'v';
        text += number;
    }
    return text;
}

void DbLocker::Clear()
{
    owner = NoOwner;
    version = 0;
    DeleteHistory();
}

void DbLocker::Assign(const DbLocker& other)
{
    // Clear deletes the history, so assigning a record to itself would lose the chain before it
    // could be cloned.
    if (&other == this)
        return;
    Clear();
    owner = other.owner;
    version = other.version;
    history = other.history ? other.history->CloneChain() : nullptr;
}

int32_t DbLocker::PushState(uint16_t oldOwner, int32_t oldVersion, const VokText& info)
{
    DbLockHistory* entry = new (std::nothrow) DbLockHistory(oldVersion, oldOwner, info, true);
    if (entry) {
        entry->next = history;
        history = entry;
    }
    // Also 1 when the entry could not be allocated: Change has already set the new values by then,
    // and only the history misses the step.
    return 1;
}

int32_t DbLocker::Change(int32_t newVersion, int32_t newOwner, const VokText& info)
{
    // The old pair is kept before either field is overwritten, so changing both makes one entry.
    // Owner 2 at version 4 changed to version 5 with KeepValue for the owner stores an entry of
    // owner 2, version 4.
    const uint16_t oldOwner = owner;
    const int32_t oldVersion = version;
    bool changedAny = false;
    if (newOwner != KeepValue && uint16_t(newOwner) != owner) {
        owner = uint16_t(newOwner);
        changedAny = true;
    }
    if (newVersion != KeepValue && newVersion != version) {
        version = newVersion;
        changedAny = true;
    }
    // Values equal to the present ones add no history entry.
    if (!changedAny)
        return 0;
    return PushState(oldOwner, oldVersion, info);
}

int32_t DbLocker::OwnerFromName(const VokText& name)
{
    if (name.IsEmpty() || VokText::EqualsNoCase(UiText(38), name) ||
        VokText::EqualsNoCase(UiText(6504), name))
        return NoOwner;
    for (int32_t n = 0; n < OwnerCount; ++n) {
        if (VokText::EqualsNoCase(ContentOwnerName(n).CStr(), name))
            return n;
    }
    // An unknown name gives -1, which SetOwner refuses, so a misspelt owner leaves the record as
    // it was and answers 0.
    return -1;
}

ScriptValue DbLocker::GetProperty(const char16_t* name, const char16_t* index)
{
    ScriptValue value = Storable::GetProperty(name, index);
    if (value.IsSet())
        return value;
    if (SameName(name, u"VERSION"))
        value.SetNumber(version);
    else if (SameName(name, u"OWNER"))
        value = OwnerValue(owner);
    else if (SameName(name, u"HISTORY"))
        value = ObjectValue(history);
    return value;
}

bool DbLocker::CallMethod(ScriptValue& result, const char16_t* name,
                          DynPtrArray<ScriptValue>& arguments)
{
    // True means that the name was recognised, even if nothing changed; whether a change took
    // place is in result, as 1 or 0. Names not handled here go to the base class.
    if (SameName(name, u"SetVersion")) {
        const int32_t newVersion = ArgumentNumber(arguments, 0);
        int32_t done = 0;
        if (newVersion != version && newVersion != KeepValue)
            done = Change(newVersion, KeepValue, ArgumentText(arguments, 1));
        result.SetNumber(done);
        return true;
    }
    if (SameName(name, u"SetOwner")) {
        const int32_t newOwner = OwnerFromName(ArgumentText(arguments, 0));
        int32_t done = 0;
        if (newOwner >= 0 && uint16_t(newOwner) != owner)
            done = Change(KeepValue, newOwner, ArgumentText(arguments, 1));
        result.SetNumber(done);
        return true;
    }
    return Storable::CallMethod(result, name, arguments);
}
