/*
 * Holds labour-times tables in numbered slots and carries them to and from archives and section
 * files. Numbers are 1-based: number n is slot n - 1, and lookups return 0 for no match. Removing
 * a table leaves a null slot so that later numbers still point at the same tables, and adding one
 * fills the first such gap. Loading reads into a separate database and takes its tables over only
 * after a good read, while a damaged file sets a flag that blocks saving.
 */
#include "estimating/TimesTableDatabase.h"

#include <new>

#include "core/UiText.h"
#include "database/SectionFile.h"
#include "persist/StoreArchive.h"

const char16_t* const TimesTableDatabase::FabricationFile = u"FTimes.VOK";
const char16_t* const TimesTableDatabase::InstallationFile = u"ETimes.VOK";

TimesTableDatabase::TimesTableDatabase(const char16_t* title, UnitCode unit)
    : placeholder(UnitCode()), caption(title ? title : u""), timeUnit(unit)
{
    discounts.mode = DiscountList::Factor;
}

TimesTableDatabase::~TimesTableDatabase() = default;

uint32_t TimesTableDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* TimesTableDatabase::Create()
{
    return new (std::nothrow) TimesTableDatabase();
}

// Discounts, caption, file name and time unit stay as they are, so LoadFrom resets the discounts
// and the unit itself.
void TimesTableDatabase::Clear()
{
    tables.DeleteAll(true);
    tables.Clear();
    productColumns.RemoveAll();
}

void TimesTableDatabase::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        tables.DeleteAll(true);
        tables.Clear();
        // From version 2 a flag comes before each slot and tells whether an object follows.
        // Version 1 has objects only.
        const bool flags = archive.Version() >= 2;
        int32_t count = 0;
        archive.Transfer(count);
        // A bad count is treated as 0 so that the loop below never runs on it. An error already
        // raised is kept rather than replaced.
        if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            if (flags) {
                int32_t empty = 0;
                archive.Transfer(empty);
                if (empty != 0) {
                    // The gap must be stored to keep the numbering: flags 0, 1, 0 give tables 1
                    // and 3 with number 2 empty.
                    tables.InsertAt(nullptr, -1);
                    continue;
                }
            }
            Storable* made = archive.ReadNewObject();
            TimesTable* table = dynamic_cast<TimesTable*>(made);
            // An object of another class makes the cast null, so it is deleted through the
            // original pointer and its slot stays empty.
            if (!table || archive.HasError()) {
                delete made;
                table = nullptr;
            }
            tables.InsertAt(table, -1);
        }
        // Only empty slots at the end are dropped. Those in the middle stay, because removing them
        // would renumber the tables after them.
        if (!flags)
            while (tables.Count() > 0 && !tables.Last())
                tables.SetSize(tables.Count() - 1);
        productColumns.RemoveAll();
        int32_t columns = 0;
        archive.Transfer(columns);
        if (columns > 0 && (columns > MaxStoredCount || !archive.CountFits(columns, 4))) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            columns = 0;
        }
        for (int32_t i = 0; i < columns && !archive.HasError(); ++i) {
            int32_t field = 0;
            archive.Transfer(field);
            productColumns.InsertAt(field, -1);
        }
        archive.TransferObject(&discounts);
        // Tables of another time unit are relabelled, not converted.
        for (int32_t i = 0; i < tables.Count(); ++i) {
            TimesTable* table = tables.At(i);
            if (!table)
                continue;
            const UnitCode first(table->columnUnits.Count() > 0 ? table->columnUnits.At(0)
                                                                 : table->timeUnit.Get());
            // A table is left alone only if its own unit matches and its first column's unit is
            // compatible; a table without columns is judged by its own unit alone. Otherwise all
            // its columns take the database's unit.
            if (table->timeUnit.IsSameUnit(timeUnit) && first.IsCompatible(timeUnit, 1))
                continue;
            table->timeUnit = timeUnit;
            for (int32_t c = 0; c < table->columnUnits.Count(); ++c)
                table->columnUnits.At(c) = timeUnit.Get();
        }
    } else {
        int32_t count = tables.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            TimesTable* table = tables.At(i);
            int32_t empty = table ? 0 : 1;
            archive.Transfer(empty);
            if (table)
                archive.WriteObject(table);
        }
        int32_t columns = productColumns.Count();
        archive.Transfer(columns);
        for (int32_t i = 0; i < columns; ++i)
            archive.Transfer(productColumns.At(i));
        archive.TransferObject(&discounts);
    }
    archive.EndObject();
}

// The database keeps ownership of the result. A missing number yields the one shared placeholder,
// whose name is rewritten by each such call, so don't hold on to it or store values in it.
TimesTable* TimesTableDatabase::Get(int32_t number, bool noPlaceholder)
{
    TimesTable* table = number >= 1 && number <= tables.Count() ? tables.At(number - 1) : nullptr;
    if (table || noPlaceholder)
        return table;
    placeholder.name = UiText(38);
    // The star marks a number that leads to no table, as opposed to 0, which means none was
    // chosen.
    if (number != 0)
        placeholder.name += u'*';
    return &placeholder;
}

// Builds its text without the shared placeholder, which lets it stay const. Here a negative number
// gets no star.
VokText TimesTableDatabase::DisplayName(int32_t number) const
{
    const TimesTable* table =
        number >= 1 && number <= tables.Count() ? tables.Items()[number - 1] : nullptr;
    VokText text;
    if (!table) {
        text = UiText(38);
        if (number > 0)
            text += u'*';
    } else if (table->group.IsEmpty()) {
        text = table->name;
    } else {
        text.Format(u"%s: %s", table->group.CStr(), table->name.CStr());
    }
    return text;
}

// The first table with both name and group wins; without a group the name alone decides. If no
// group fits, the last table of that name is returned: with the name at 2 and 5, both in other
// groups, the result is 5.
int32_t TimesTableDatabase::FindByName(const VokText& tableName, const VokText* tableGroup) const
{
    if (tableName.IsEmpty())
        return 0;
    int32_t lastByName = 0;
    for (int32_t i = 0; i < tables.Count(); ++i) {
        const TimesTable* table = tables.Items()[i];
        if (!table || !table->name.Equals(tableName))
            continue;
        if (!tableGroup || table->group.Equals(*tableGroup))
            return i + 1;
        lastByName = i + 1;
    }
    return lastByName;
}

int32_t TimesTableDatabase::FirstUsedNumber() const
{
    for (int32_t i = 0; i < tables.Count(); ++i)
        if (tables.Items()[i])
            return i + 1;
    return 0;
}

// Takes ownership of the table. With slots A, empty, C the new table becomes number 2, so anything
// still holding 2 now refers to it.
int32_t TimesTableDatabase::Add(TimesTable* table)
{
    for (int32_t i = 0; i < tables.Count(); ++i) {
        if (!tables.At(i)) {
            tables.At(i) = table;
            return i + 1;
        }
    }
    tables.InsertAt(table, -1);
    return tables.Count();
}

int32_t TimesTableDatabase::Remove(int32_t number)
{
    if (number < 1 || number > tables.Count() || !tables.At(number - 1))
        return 0;
    delete tables.At(number - 1);
    tables.At(number - 1) = nullptr;
    // Of three tables, removing 2 leaves a gap and the count at 3; removing 3 afterwards trims
    // both slots and leaves a count of 1.
    while (tables.Count() > 0 && !tables.Last())
        tables.SetSize(tables.Count() - 1);
    return 1;
}

void TimesTableDatabase::ResetUseCounts()
{
    for (int32_t i = 0; i < tables.Count(); ++i)
        if (TimesTable* table = tables.At(i))
            table->useCount = 0;
}

void TimesTableDatabase::CopyFrom(const TimesTableDatabase& other)
{
    // Copying onto itself would delete the tables before they could be cloned.
    if (&other == this)
        return;
    tables.DeleteAll(true);
    tables.Clear();
    for (int32_t i = 0; i < other.tables.Count(); ++i) {
        const TimesTable* table = other.tables.Items()[i];
        tables.InsertAt(table ? table->Clone() : nullptr, -1);
    }
    productColumns = other.productColumns;
    discounts.Assign(other.discounts);
    caption = other.caption;
    fileName = other.fileName;
    timeUnit = other.timeUnit;
    placeholder.CopyFrom(other.placeholder);
}

// ---- file ---------------------------------------------------------------------------

bool TimesTableDatabase::Load(bool report)
{
    if (fileName.IsEmpty())
        return false;
    return LoadFrom(SectionFile(fileName.CStr()).Path(), report);
}

bool TimesTableDatabase::Save()
{
    if (fileName.IsEmpty())
        return false;
    if (!SectionFile::MayWrite(loadFailed))
        return false;
    return SaveTo(SectionFile(fileName.CStr()).Path());
}

bool TimesTableDatabase::LoadFrom(const VokText& path, bool report)
{
    static const int32_t kAccepted[] = {1, 2, -1};
    // Reading goes into a separate object, so a failure partway leaves the present tables
    // untouched. Its unit is the default one, to which Serialise relabels the tables.
    TimesTableDatabase fresh(caption.CStr(), UnitCode(DefaultTimeUnit));
    const SectionFile::ReadResult read = SectionFile::AtPath(path.CStr()).ReadObject(
        CurrentVersion, kAccepted, report, [&](StoreArchive& a) { fresh.Serialise(a); });
    // A file there that does not read keeps what the section held.
    loadFailed = read == SectionFile::Damaged;
    if (loadFailed)
        return false;
    Clear();
    discounts.Clear();
    timeUnit = UnitCode(DefaultTimeUnit);
    // Any other result that is not a good read, unlike damage, leaves the section empty and does
    // not block saving.
    if (read != SectionFile::Read)
        return false;
    for (int32_t i = 0; i < fresh.tables.Count(); ++i)
        tables.InsertAt(fresh.tables.At(i), -1);
    // Both lists hold the same pointers at this point. Ownership must be given up before clearing,
    // or the tables just taken over could be deleted with the temporary database.
    fresh.tables.SetOwns(false);
    fresh.tables.Clear();
    productColumns = fresh.productColumns;
    discounts.Assign(fresh.discounts);
    return true;
}

bool TimesTableDatabase::SaveTo(const VokText& path)
{
    // A file that could not be read is kept for the user to mend.
    if (loadFailed)
        return false;
    return SectionFile::AtPath(path.CStr())
        .WriteObject(CurrentVersion, this, [&](StoreArchive& a) { Serialise(a); });
}

// Name and group are compared exactly. The state is 1 unless a lock is involved, when the lockers'
// comparison supplies it and 0 rules the candidate out. A match in another group is only a
// fallback, the last one winning, and the state is left unset when nothing matches.
int32_t TimesTableDatabase::FindMatching(const TimesTable& table, int32_t* state) const
{
    int32_t last = 0;
    int32_t lastState = 0;
    for (int32_t i = 0; i < tables.Count(); ++i) {
        const TimesTable* candidate = tables.Items()[i];
        if (!candidate || !candidate->name.EqualsExact(table.name))
            continue;
        int32_t match = 1;
        if (candidate->locker.AnyLocked(table.locker)) {
            match = candidate->locker.CompareForMerge(table.locker);
            if (match == 0)
                continue;
        }
        if (candidate->group.EqualsExact(table.group)) {
            if (state)
                *state = match;
            return i + 1;
        }
        last = i + 1;
        lastState = match;
    }
    if (last && state)
        *state = lastState;
    return last;
}

// The list may already hold names; these count as known and are sorted along with the new ones.
// The result counts only the names added here.
int32_t TimesTableDatabase::CollectGroups(DynPtrArray<VokText>& list, int32_t addNone,
                                          const DynPtrArray<TimesTable>* from) const
{
    const DynPtrArray<TimesTable>& walked = from ? *from : tables;
    int32_t added = 0;
    bool someWithout = false;
    for (int32_t i = 0; i < walked.Count(); ++i) {
        const TimesTable* table = walked.Items()[i];
        if (!table)
            continue;
        if (table->group.IsEmpty()) {
            someWithout = true;
            continue;
        }
        bool known = false;
        for (int32_t k = 0; k < list.Count() && !known; ++k)
            known = list.Items()[k] && list.Items()[k]->EqualsExact(table->group);
        if (!known) {
            list.InsertAt(new VokText(table->group), -1);
            ++added;
        }
    }
    // Natural order without regard to case: a stable insertion sort.
    for (int32_t i = 1; i < list.Count(); ++i) {
        VokText* moving = list.At(i);
        int32_t j = i;
        while (j > 0 && list.At(j - 1)->CompareNatural(*moving, true, false) > 0) {
            list.At(j) = list.At(j - 1);
            --j;
        }
        list.At(j) = moving;
    }
    // Inserted after the sort so that it stays on top, and not included in the returned count. It
    // appears only if some table has no group and at least one new group was added.
    if (addNone && someWithout && added > 0)
        list.InsertAt(new VokText(UiText(4644)), 0);
    return added;
}
