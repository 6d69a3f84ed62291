/*
 * Keeps a section's records in an array where a record's number is its index plus one. Since other
 * data refers to records by number, removal leaves a null gap instead of moving the rest, and only
 * gaps at the end are cut off. The holder owns its records: they are deleted on removal,
 * replacement and clearing, and TakeEntriesFrom hands them over. Loading, searching, merging and
 * reporting all step over the gaps.
 */
#include "database/DbHolder.h"

#include "core/UiText.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "database/UsageReport.h"
#include "persist/StoreArchive.h"

DbHolder::DbHolder() : entries(true)
{
}

DbHolder::~DbHolder()
{
    DeleteAllEntries();
}

uint32_t DbHolder::ClassId() const
{
    return ClassIdValue;
}

void DbHolder::DeleteAllEntries()
{
    entries.DeleteAll(true);
    entries.Clear();
}

void DbHolder::DropTrailingGaps()
{
    // Gaps between records stay, as closing them would renumber what follows: A, gap, B, gap, gap
    // shrinks to three slots and B remains number 3.
    int32_t n = entries.Count();
    while (n > 0 && !entries.At(n - 1))
        --n;
    if (n != entries.Count())
        entries.SetSize(n);
}

void DbHolder::Serialise(StoreArchive& archive)
{
    TransferEntries(archive);
    archive.EndObject();
}

void DbHolder::TransferEntries(StoreArchive& archive)
{
    if (archive.IsReading()) {
        ClearContent();
        DeleteAllEntries();
        int32_t count = 0;
        archive.Transfer(count);
        // Checked before the array is sized, so a damaged count cannot demand more slots than the
        // limit or the stream allows. Each slot takes up at least its absent flag.
        if (count > MaxSlots || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            return;
        }
        entries.SetSize(count);
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            int32_t absent = 0;
            archive.Transfer(absent);
            if (absent != 0)
                continue;
            // A record that cannot be used leaves its slot empty, and the ones after it keep their
            // numbers.
            Storable* made = archive.ReadNewObjectSkipping();
            DbEntry* entry = dynamic_cast<DbEntry*>(made);
            if (!entry || archive.HasError()) {
                delete made;   // unknown or damaged record: a gap
                continue;
            }
            entries.At(i) = entry;
        }
        // A damaged stream leaves no trailing gaps either.
        DropTrailingGaps();
    } else {
        // Trimmed before the count is taken, so the stored count never includes trailing gaps.
        DropTrailingGaps();
        int32_t count = entries.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            DbEntry* entry = entries.At(i);
            int32_t absent = entry ? 0 : 1;
            archive.Transfer(absent);
            if (entry)
                archive.WriteObject(entry);
        }
    }
}

bool DbHolder::MaySave(const char16_t*, void*, bool)
{
    return SectionFile::MayWrite(false);
}

void DbHolder::ClearContent()
{
    // With the name empty, GetEntry fills in the standard none text again at its next placeholder.
    DefaultEntry()->name.Clear();
    DeleteAllEntries();
}

int32_t DbHolder::SectionId() const
{
    return -1;
}

const char16_t* DbHolder::Title() const
{
    return nullptr;
}

DbEntry* DbHolder::DefaultEntry()
{
    return &defaultEntry;
}

bool DbHolder::UpgradeEntries(VokDatabase* database)
{
    bool changed = false;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        DbEntry* entry = entries.At(i);
        // No early exit: each record has to be upgraded, even after one has reported a change.
        if (entry && entry->Upgrade(database))
            changed = true;
    }
    return changed;
}

bool DbHolder::UsesOwnership() const
{
    return true;
}

// ---- numbers ----------------------------------------------------------------------

DbEntry* DbHolder::GetEntry(int32_t number, bool rawOnly)
{
    DbEntry* entry = number >= 1 && number <= entries.Count() ? entries.At(number - 1) : nullptr;
    if (entry || rawOnly)
        return entry;
    DbEntry* placeholder = DefaultEntry();
    if (placeholder->name.IsEmpty())
        placeholder->name = UiText(38);
    // The placeholder is one shared object whose flags are set anew on each such call, so callers
    // should not hold on to it. Number 0 means none; a gap or a number out of range is also
    // flagged missing and shows a trailing "*".
    placeholder->SetFlags(number == 0 ? DbEntry::FlagPlaceholder
                                      : DbEntry::FlagPlaceholder | DbEntry::FlagMissing);
    return placeholder;
}

bool DbHolder::SetEntry(int32_t number, DbEntry* entry)
{
    // On failure the holder does not take the entry, which stays with the caller.
    if (number < 1 || number > entries.Count())
        return false;
    DbEntry*& slot = entries.At(number - 1);
    // Setting the record a slot already holds must not delete it.
    if (slot != entry) {
        delete slot;
        slot = entry;
    }
    return true;
}

int32_t DbHolder::AddEntry(DbEntry* entry)
{
    // Reuses the gap nearest the end before growing: with A, gap, B the new record gets number 2,
    // with A, B it gets 3. A number freed earlier can thus come to mean another record.
    for (int32_t i = entries.Count() - 1; i >= 0; --i) {
        if (!entries.At(i)) {
            entries.At(i) = entry;
            return i + 1;
        }
    }
    entries.InsertAt(entry, -1);
    return entries.Count();
}

bool DbHolder::RemoveEntry(int32_t number)
{
    if (number < 1 || number > entries.Count() || !entries.At(number - 1))
        return false;
    delete entries.At(number - 1);
    entries.At(number - 1) = nullptr;
    // Removing the last record also drops the gaps just before it.
    DropTrailingGaps();
    return true;
}

int32_t DbHolder::NumberOf(const DbEntry* entry) const
{
    if (!entry)
        return 0;
    DbEntry** items = entries.Items();
    // Searches from both ends towards the middle, so records near either end are found quickly;
    // with an odd count the two indexes meet on the middle slot.
    for (int32_t low = 0, high = entries.Count() - 1; low <= high; ++low, --high) {
        if (items[low] == entry)
            return low + 1;
        if (items[high] == entry)
            return high + 1;
    }
    return 0;
}

int32_t DbHolder::CountEntries(bool includeGaps) const
{
    if (includeGaps)
        return entries.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < entries.Count(); ++i)
        n += entries.Items()[i] ? 1 : 0;
    return n;
}

int32_t DbHolder::FirstNumber() const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (entries.Items()[i])
            return i + 1;
    }
    return 0;
}

int32_t DbHolder::FindByName(const VokText& name, const VokText* group, int32_t start) const
{
    if (name.IsEmpty())
        return 0;
    int32_t byNameOnly = 0;
    // start is a zero-based index while the result is a one-based number, so passing the last
    // number found continues with the slot after it.
    for (int32_t i = start < 0 ? 0 : start; i < entries.Count(); ++i) {
        const DbEntry* entry = entries.Items()[i];
        if (!entry || !VokText::EqualsNoCase(name.CStr(), entry->name))
            continue;
        if (!group || VokText::EqualsNoCase(group->CStr(), entry->group))
            return i + 1;
        // Remembers a record of the right name in another group; the last one is returned if no
        // record matches in both.
        byNameOnly = i + 1;
    }
    return byNameOnly;
}

int32_t DbHolder::FindMatchIn(VokDatabase* source, int32_t mode, const DbEntry* entry,
                              int32_t* result) const
{
    if (!entry)
        return 0;
    int32_t candidate = 0;
    int32_t candidateCode = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DbEntry* held = entries.Items()[i];
        if (!held)
            continue;
        // The held record is asked about the sought one, so code 2 means that the sought entry is
        // the newer version.
        int32_t code = held->Match(source, entry, mode, UsesOwnership());
        if (code == 0)
            continue;
        if (DbEntry::SameText(held->group, entry->group)) {
            if (result)
                *result = code;
            return i + 1;
        }
        // Outside mode 1 the first match in a different group serves as a fallback, while the loop
        // goes on looking for one in the same group. In mode 1 the group must agree.
        if (mode != 1 && candidate == 0) {
            candidate = i + 1;
            candidateCode = code;
        }
    }
    // Without a match, result is left untouched, so callers should go by the returned number.
    if (candidate && result)
        *result = candidateCode;
    return candidate;
}

// ---- whole-section operations ------------------------------------------------------

void DbHolder::CopyFrom(const DbHolder* other)
{
    if (!other || other == this)
        return;
    DeleteAllEntries();
    for (int32_t i = 0; i < other->entries.Count(); ++i) {
        const DbEntry* entry = other->entries.Items()[i];
        // Gaps are copied as gaps to keep the numbers equal. A record whose Clone returns null
        // becomes a gap as well.
        entries.InsertAt(entry ? entry->Clone() : nullptr, -1);
    }
}

int32_t DbHolder::TakeEntriesFrom(DbHolder* other)
{
    const int32_t oldCount = entries.Count();
    if (!other || other == this)
        return 0;
    DeleteAllEntries();
    // The record pointers move across and the other holder's array is emptied, so each record
    // keeps a single owner.
    entries.Assign(other->entries);
    other->entries.Clear();
    // The number of slots lost: going from 5 to 3 gives 2, and a growing section gives a negative
    // result.
    return oldCount - entries.Count();
}

bool DbHolder::ContainsAllOf(VokDatabase* database, const DbHolder* other, int32_t fields) const
{
    if (!other)
        return true;
    // Unpaired records of this holder; a paired one is nulled.
    DynPtrArray<DbEntry> unpaired(false);
    unpaired.Assign(entries);
    for (int32_t i = 0; i < other->entries.Count(); ++i) {
        const DbEntry* wanted = other->entries.Items()[i];
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t k = 0; k < unpaired.Count() && !found; ++k) {
            DbEntry*& mine = unpaired.At(k);
            if (mine && mine->Equals(database, wanted, fields)) {
                // A held record can answer for only one wanted record: if the other holder has two
                // equal ones, this holder needs two as well.
                mine = nullptr;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

void DbHolder::ClearUseCounts()
{
    // Counts only ever grow in DbEntry::MarkUsed, so a new count has to begin with this reset.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (DbEntry* entry = entries.At(i))
            entry->ClearUseCount();
    }
}

void DbHolder::MarkUses(VokDatabase* database)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (DbEntry* entry = entries.At(i))
            entry->MarkUsed(database, false);
    }
}

bool DbHolder::RegisterAllReferences(DatabaseConverter* converter)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        DbEntry* entry = entries.At(i);
        // Stops at the first record that returns false; the ones after it are not registered.
        if (entry && !entry->RegisterReferences(converter))
            return false;
    }
    return true;
}

int32_t DbHolder::ReleaseSource(int32_t mode, const VokText& source)
{
    int32_t n = 0;
    if (mode == ReleaseDelete || mode == ReleaseAdopt) {
        for (int32_t i = 0; i < entries.Count(); ++i) {
            DbEntry*& entry = entries.At(i);
            // Sources compare without regard to case, unlike the names and groups in
            // DbEntry::Match.
            if (!entry || !VokText::EqualsNoCase(source.CStr(), entry->source))
                continue;
            if (mode == ReleaseDelete) {
                // Leaves a gap, so the surviving records keep their numbers; gaps at the end go
                // after the loop.
                delete entry;
                entry = nullptr;
            } else {
                entry->source.Clear();
            }
            ++n;
        }
    }
    DropTrailingGaps();
    return n;
}

// ---- usage report --------------------------------------------------------------

int32_t DbHolder::ReportUsage(UsageReport& report) const
{
    const char16_t* title = Title();
    int32_t held = 0;
    int32_t gaps = 0;
    int32_t added = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DbEntry* entry = entries.Items()[i];
        if (!entry) {
            ++gaps;
            continue;
        }
        ++held;
        // Records without a source count as held but are not reported under one. The return value
        // counts the records for which AddSource returned true.
        if (!entry->source.IsEmpty() && report.AddSource(entry->source.CStr(), 1, title))
            ++added;
    }
    // Called even for an empty section; held and gaps together make up the number of slots.
    report.AddSection(title, held, gaps);
    return added;
}
