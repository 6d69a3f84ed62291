/*
 * Keeps the dampers in numbered slots and reads and writes them as a section file. A damper's
 * number is its slot index plus one, so removal empties a slot instead of closing the gap, and
 * only empty slots at the end are cut off. Searches, conversions and reports skip the empty slots.
 * Load reads into a separate database and takes over its entries, and it records a damaged file in
 * loadFailed, which Save consults before it writes.
 */
#include "database/ancillaries/DamperDatabase.h"

#include <new>

#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/SectionFile.h"
#include "database/UsageReport.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Bounds the slot count taken from a file before memory is set aside for it.
constexpr int32_t kDamperMaxSlots = 1000000;
constexpr int32_t kSectionTitle = 3488;

} // namespace

const char16_t* const DamperDatabase::FileName = u"DAMPER.VOK";

DamperDatabase::DamperDatabase() = default;

DamperDatabase::~DamperDatabase()
{
    entries.DeleteAll();
}

uint32_t DamperDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* DamperDatabase::Create()
{
    return new (std::nothrow) DamperDatabase();
}

void DamperDatabase::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        // Reading replaces the contents, so the old dampers go first.
        DeleteAll();
        int32_t count = 0;
        archive.TransferInt32(count);
        // Each slot takes at least its empty flag.
        if (count > kDamperMaxSlots || (count > 0 && !archive.CountFits(count, 4))) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        // All slots are made first, then filled by position. Those not reached after an error stay
        // empty and keep the count intact.
        if (count > 0)
            entries.AppendSlots(count);
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            // Starts as empty, so a flag that cannot be read does not lead to reading an object.
            int32_t empty = 1;
            if (!archive.TransferInt32(empty) || empty != 0)
                continue;
            // The archive may yield an object of another class. It is deleted and its slot left
            // empty, so that later dampers keep their numbers.
            Storable* made = archive.ReadNewObject();
            DamperInfo* damper = dynamic_cast<DamperInfo*>(made);
            if (!damper)
                delete made;
            entries.Items()[i] = damper;
        }
    } else {
        // Saving can therefore shorten the list in memory. Empty slots between dampers are written
        // as flags, which preserves the numbering.
        DropEmptyTail();
        int32_t count = entries.Count();
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            DamperInfo* damper = entries.Items()[i];
            int32_t empty = damper ? 0 : 1;
            archive.TransferInt32(empty);
            if (damper)
                archive.WriteObject(damper);
        }
    }
    archive.EndObject();
}

// Returns a reference to the slot itself, so a caller can replace the pointer. For a missing
// damper it refers to a member of this database instead, and writing there does not fill the slot.
DamperInfo*& DamperDatabase::GetDamper(int32_t number, bool allowNull)
{
    if (number >= 1 && number <= entries.Count() && entries.Items()[number - 1])
        return entries.Items()[number - 1];
    if (allowNull) {
        // Reset on each call, as an earlier caller may have written through the reference.
        m_none = nullptr;
        return m_none;
    }
    // One placeholder serves all missing numbers, with its name set anew per call. It is a member,
    // so the pointer must not be deleted. The asterisk tells a number without a damper from 0.
    placeholder.name = UiText(38);
    if (number != 0)
        placeholder.name.AppendChar(u'*');
    m_placeholder = &placeholder;
    return m_placeholder;
}

int32_t DamperDatabase::Count(bool withEmpty) const
{
    if (withEmpty)
        return entries.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < entries.Count(); ++i)
        n += entries.Items()[i] ? 1 : 0;
    return n;
}

// Gives the number of the first match regardless of case, or 0 for none, which is why numbers
// start at 1.
int32_t DamperDatabase::FindByName(const char16_t* name) const
{
    if (!name)
        return 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DamperInfo* damper = entries.Items()[i];
        if (damper && damper->name.EqualsNoCase(name))
            return i + 1;
    }
    return 0;
}

int32_t DamperDatabase::FindEqual(const DamperInfo* other, int32_t mode) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DamperInfo* damper = entries.Items()[i];
        if (damper && damper->Equals(other, mode))
            return i + 1;
    }
    return 0;
}

// Takes ownership of the damper in every case and returns its number, or 0 on failure. The first
// empty slot is used before the list grows: with slots 1 and 3 filled, the new damper becomes
// number 2.
int32_t DamperDatabase::Add(DamperInfo* damper)
{
    if (!damper)
        return 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (!entries.Items()[i]) {
            entries.Items()[i] = damper;
            return i + 1;
        }
    }
    int32_t ok = 1;
    entries.InsertAt(damper, -1, &ok);
    if (!ok) {
        // The caller has already given the damper away, so it is deleted here rather than leaked.
        delete damper;
        return 0;
    }
    return entries.Count();
}

bool DamperDatabase::Remove(int32_t number)
{
    bool deleted = false;
    if (number >= 1 && number <= entries.Count() && entries.Items()[number - 1]) {
        delete entries.Items()[number - 1];
        // The slot is emptied, not taken out, as that would renumber all later dampers.
        entries.Items()[number - 1] = nullptr;
        deleted = true;
    }
    DropEmptyTail();
    return deleted;
}

void DamperDatabase::DeleteAll()
{
    entries.DeleteAll();
    entries.Clear();
}

// Slots A, empty, B, empty, empty shrink to three: the gap before B stays because B's number
// depends on it.
void DamperDatabase::DropEmptyTail()
{
    int32_t count = entries.Count();
    while (count > 0 && !entries.Items()[count - 1])
        --count;
    if (count != entries.Count())
        entries.SetSize(count);
}

void DamperDatabase::Assign(const DamperDatabase& other)
{
    // Must come before DeleteAll, which would otherwise destroy the source as well.
    if (&other == this)
        return;
    DeleteAll();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const DamperInfo* damper = other.entries.Items()[i];
        // Empty slots are copied too, so each clone keeps the number of its original.
        entries.InsertAt(damper ? damper->Clone() : nullptr, -1);
    }
}

// Moves the dampers over without cloning. The result is the old slot count less the new one: 5
// before and 3 after give 2, and a longer list gives a negative number.
int32_t DamperDatabase::TakeEntries(DamperDatabase& other)
{
    const int32_t before = entries.Count();
    if (&other == this)
        return 0;
    DeleteAll();
    entries.AppendAll(other.entries);
    // The pointers now belong to this database. The other one must forget them, or both would
    // delete the same dampers.
    other.entries.Clear();
    return before - entries.Count();
}

int32_t DamperDatabase::CountTagged(UsageReport& report) const
{
    const char16_t* title = UiText(kSectionTitle);
    int32_t present = 0;
    int32_t empty = 0;
    int32_t added = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const DamperInfo* damper = entries.Items()[i];
        if (!damper) {
            ++empty;
            continue;
        }
        ++present;
        // Untagged dampers are counted as present but not offered as a source. The result counts
        // the tags for which the report returned true.
        if (!damper->tag.IsEmpty() && report.AddSource(damper->tag.CStr(), 1, title))
            ++added;
    }
    report.AddSection(title, present, empty);
    return added;
}

// Deletes the dampers with the tag or just clears their tag, depending on the mode, and returns
// how many matched; another mode does nothing. A null tag is taken as the empty one and so matches
// dampers without a tag.
int32_t DamperDatabase::PurgeByTag(int32_t mode, const char16_t* tag)
{
    if (mode != PurgeDelete && mode != PurgeClearTag)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        DamperInfo* damper = entries.Items()[i];
        if (!damper || !damper->tag.EqualsNoCase(tag ? tag : u""))
            continue;
        if (mode == PurgeDelete) {
            delete damper;
            entries.Items()[i] = nullptr;
        } else {
            damper->tag.Clear();
        }
        ++count;
    }
    // Done after the loop, so that slots do not vanish while it runs.
    DropEmptyTail();
    return count;
}

int32_t DamperDatabase::TranslateAll(DatabaseConverter& converter)
{
    int32_t handed = 0;
    for (int32_t n = 1; n <= entries.Count(); ++n) {
        if (!entries.Items()[n - 1])
            continue;
        // A copy is handed over, so a number changed by the converter cannot disturb the loop. The
        // count covers dampers handed over, whatever the converter returns.
        int32_t number = n;
        converter.ConvertDamper(number);
        ++handed;
    }
    return handed;
}

int32_t DamperDatabase::TranslateFrom(DatabaseConverter& converter, const DamperDatabase& other)
{
    int32_t converted = 0;
    for (int32_t n = 1; n <= other.entries.Count(); ++n) {
        if (!other.entries.Items()[n - 1])
            continue;
        int32_t number = n;
        // Unlike TranslateAll, counts only the dampers for which the converter reports success.
        // The numbers are those of the other database.
        if (converter.ConvertDamper(number))
            ++converted;
    }
    return converted;
}

// Fills in the extra length where it is not set, 75 in a metric setup and 3 otherwise. Returns
// whether anything changed; a second run finds nothing left to do.
bool DamperDatabase::FixDefaults(VokDatabase& database)
{
    const double length = database.setup.IsMetric() ? 75.0 : 3.0;
    bool changed = false;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        DamperInfo* damper = entries.Items()[i];
        if (damper && damper->extraLength == DamperInfo::NotSet) {
            damper->extraLength = length;
            changed = true;
        }
    }
    return changed;
}

bool DamperDatabase::Load(bool report, const char16_t* folder)
{
    const SectionFile file(FileName, folder);
    // Reading into a copy keeps the present dampers untouched if the file turns out damaged
    // halfway.
    DamperDatabase copy;
    const SectionFile::ReadResult read =
        file.ReadObject(FileVersion, nullptr, report, [&](StoreArchive& a) { copy.Serialise(a); });
    // A file that is there but does not read is kept for the user to mend;
    // no file at all is no dampers.
    if (read != SectionFile::Damaged)
        TakeEntries(copy);
    // Kept for Save, and cleared again by the next load that does not find the file damaged.
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    return read != SectionFile::Damaged;
}

bool DamperDatabase::Save(const char16_t* folder)
{
    // Asked first with the outcome of the last load, so that a refusal returns before the file is
    // touched.
    if (!SectionFile::MayWrite(loadFailed != 0))
        return false;
    return SectionFile(FileName, folder).WriteObject(FileVersion, this,
                                                     [&](StoreArchive& a) { Serialise(a); });
}
