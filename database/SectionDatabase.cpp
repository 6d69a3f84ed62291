/*
 * Holds sections in a list of slots, where the slot index plus 1 is the id, and moves that list
 * between memory, its own file and other databases. Load streams the file into a second object
 * through Serialise, and TakeOver then moves the pointers across, so a file that does not read
 * leaves the live slots alone; MaySave and Save heed the m_loadFailed it sets. Lookups and
 * numbering step over null slots, since deleting leaves a gap and only gaps at the end are cut
 * off. While the database in use is archived, SectionDbArchived switches the file side off.
 */
#include "database/SectionDatabase.h"

#include <new>

#include "app/UserInfo.h"
#include "core/DynArray.h"
#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/SectionFile.h"
#include "database/UsageReport.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr const char16_t* kSectionFileName = u"sections.vok";
constexpr int32_t kTextMissingSection = 38;
constexpr int32_t kTextNewSection = 136;
constexpr int32_t kTextSectionsCaption = 2741;

// No database in use counts as not archived, so the section file is used then.
bool SectionDbArchived()
{
    VokDatabase* database = VokDatabase::Get();
    return database && database->IsArchived();
}

// A sign or a point counts as a start too, so with the base "New" the name "New -3" hands "-3" to
// TakeInteger.
bool SectionCharStartsNumber(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The running number after the base name: 1 when there is none or it is
// not above 0.
int32_t SectionNameNumber(const VokText& name, int32_t baseLength)
{
    // The name must be at least baseLength long, or this points past its end; AddSection checks
    // that before the call.
    const char16_t* rest = name.CStr() + baseLength;
    while (*rest && !SectionCharStartsNumber(*rest))
        ++rest;
    VokText digits(rest);
    const int64_t value = digits.IsEmpty() ? 0 : digits.TakeInteger(false);
    // The upper bound leaves room for the + 1 in AddSection: 0x7FFFFFFE still becomes 0x7FFFFFFF
    // without overflow.
    return value > 0 && value < 0x7FFFFFFF ? int32_t(value) : 1;
}

} // namespace

SectionDatabase::SectionDatabase() = default;

SectionDatabase::~SectionDatabase()
{
    Clear();
}

Storable* SectionDatabase::Create()
{
    return new (std::nothrow) SectionDatabase();
}

// ---- own file -----------------------------------------------------------------

bool SectionDatabase::UsesLockFile() const
{
    return !SectionDbArchived();
}

VokText SectionDatabase::FileName() const
{
    if (SectionDbArchived())
        return VokText();
    return SectionFile(kSectionFileName).Path();
}

// The three arguments play no part. Any one of the rights is enough, but after a damaged load none
// is, so the file stays as found until a later Load succeeds.
bool SectionDatabase::MaySave(const char16_t*, void*, bool)
{
    if (SectionDbArchived() || m_loadFailed)
        return false;
    const UserInfo& user = CurrentUser();
    return user.HasRights(0x2) || user.HasRights(0x1000) || user.HasRights(0x2000);
}

bool SectionDatabase::FileChangedOnDisk() const
{
    return !SectionDbArchived() && StorableContainer::FileChangedOnDisk();
}

bool SectionDatabase::Load(bool report)
{
    // An archived database brings its sections along; there is no file.
    if (SectionDbArchived())
        return true;
    const SectionFile file(kSectionFileName);
    // A local object receives the stream, because Serialise clears its target before it reads.
    SectionDatabase copy;
    const SectionFile::ReadResult read = file.ReadObject(
        FileVersion, nullptr, report, [&](StoreArchive& a) { copy.Serialise(a); });
    // A missing file leaves copy empty, so TakeOver then empties the live slots too.
    if (read != SectionFile::Damaged)
        TakeOver(copy);
    m_loadFailed = read == SectionFile::Damaged ? 1 : 0;
    return read != SectionFile::Damaged;
}

bool SectionDatabase::Save()
{
    if (!MaySave(nullptr, nullptr, false))
        return false;
    const bool ok = SectionFile(kSectionFileName)
                        .WriteObject(FileVersion, this, [&](StoreArchive& a) { Serialise(a); });
    // After a failed write the change mark stays, so the sections still count as unsaved.
    if (ok)
        ClearModified();
    return ok;
}

// ---- stream ---------------------------------------------------------------------

void SectionDatabase::Serialise(StoreArchive& archive)
{
    // The layout is a slot count, then for each slot a flag that is 1 when empty, followed by the
    // object when it is 0. Three slots with the middle one empty give 3, 0, object, 1, 0, object,
    // so ids survive the round trip.
    if (archive.IsWriting()) {
        int32_t n = slots.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            ItemSectionInfo* section = slots.At(i);
            int32_t empty = section ? 0 : 1;
            archive.Transfer(empty);
            if (section)
                archive.WriteObject(section);
        }
        archive.EndObject();
        return;
    }

    Clear();
    int32_t n = 0;
    archive.Transfer(n);
    // Each slot takes at least its 4-byte flag, so a count the rest of the stream cannot hold is
    // refused before any slot is made.
    if (n < 0 || n > MaxSlots || !archive.CountFits(n, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        n = 0;
    }
    for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
        int32_t empty = 1;
        if (!archive.Transfer(empty)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            break;
        }
        if (empty != 0) {
            slots.InsertAt(nullptr, -1);
            continue;
        }
        // A slot whose object cannot be made (or is not a section) stays empty.
        Storable* read = archive.ReadNewObject();
        ItemSectionInfo* section =
            read && read->IsClass(ItemSectionInfo::ClassIdValue) ? static_cast<ItemSectionInfo*>(read)
                                                                 : nullptr;
        if (!section)
            delete read;
        // Appended even when null, or the ids of all later sections would shift down by one.
        slots.InsertAt(section, -1);
    }
    archive.EndObject();
}

// ---- slots ------------------------------------------------------------------------

void SectionDatabase::Clear()
{
    // Sections are deleted only when the list owns them, while the slots are dropped in either
    // case.
    if (slots.Owns()) {
        for (int32_t i = slots.Count() - 1; i >= 0; --i) {
            delete slots.At(i);
            slots.At(i) = nullptr;
        }
    }
    slots.SetSize(0);
}

int32_t SectionDatabase::Count(bool includeEmpty) const
{
    if (includeEmpty)
        return slots.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < slots.Count(); ++i)
        if (slots.Items()[i])
            ++n;
    return n;
}

ItemSectionInfo* SectionDatabase::GetSection(int32_t id, bool allowNull)
{
    // Id 0 gives index -1 and so counts as missing, like an id past the end or one whose slot is
    // empty.
    const int32_t index = id - 1;
    if (index >= 0 && index < slots.Count() && slots.At(index))
        return slots.At(index);
    if (allowNull)
        return nullptr;
    // One shared object stands in for every missing id and still belongs to this database. A
    // caller must not delete it, and whatever it writes there, apart from the name, is still there
    // at the next missing id.
    m_placeholder.name = UiText(kTextMissingSection);
    return &m_placeholder;
}

int32_t SectionDatabase::FindSection(const char16_t* name, const char16_t* group) const
{
    if (!name || !*name)
        return 0;
    int32_t fallback = 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        const ItemSectionInfo* section = slots.Items()[i];
        if (!section || !section->name.EqualsNoCase(name))
            continue;
        // Only a null group means any group; an empty string is compared like other text.
        if (!group || section->group.EqualsNoCase(group))
            return i + 1;
        fallback = i + 1;
    }
    return fallback;
}

int32_t SectionDatabase::FindMatch(const ItemSectionInfo& wanted, int32_t mode) const
{
    int32_t fallback = 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        const ItemSectionInfo* section = slots.Items()[i];
        if (!section || !section->Matches(wanted, mode))
            continue;
        // Case matters for the group here, unlike in FindSection: a section in "Ducts" is only a
        // fallback when "ducts" is wanted.
        if (section->group.EqualsExact(wanted.group))
            return i + 1;
        if (mode != 1 && fallback == 0)
            fallback = i + 1;
    }
    return fallback;
}

// The number follows the largest in use and gaps are not refilled: with the base "New", the names
// "New" and "New4" count as 1 and 4, so the next is "New5". When no name starts with the base, the
// plain base is taken. A failed allocation returns 0 before any slot is touched.
int32_t SectionDatabase::AddSection()
{
    const VokText base = UiText(kTextNewSection);
    const int32_t baseLength = base.Length();
    int32_t firstEmpty = -1;
    int32_t largest = 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        const ItemSectionInfo* section = slots.Items()[i];
        if (!section) {
            if (firstEmpty < 0)
                firstEmpty = i;
            continue;
        }
        if (section->name.Length() < baseLength ||
            (baseLength > 0 && !section->name.Mid(1, baseLength).EqualsExact(base)))
            continue;
        const int32_t number = SectionNameNumber(section->name, baseLength);
        if (number > largest)
            largest = number;
    }
    VokText newName = base;
    if (largest > 0)
        newName.Format(u"%s%i", base.CStr(), largest + 1);
    ItemSectionInfo* section = new (std::nothrow) ItemSectionInfo(newName.CStr());
    if (!section)
        return 0;
    if (firstEmpty < 0) {
        slots.InsertAt(nullptr, -1);
        firstEmpty = slots.Count() - 1;
    }
    slots.At(firstEmpty) = section;
    section->pageNumber = NextNumber();
    return firstEmpty + 1;
}

bool SectionDatabase::RemoveSection(int32_t id)
{
    const int32_t index = id - 1;
    if (index < 0 || index >= slots.Count() || !slots.At(index))
        return false;
    delete slots.At(index);
    slots.At(index) = nullptr;
    // With ids 1, 2 and 3 in use, removing 2 leaves a gap and 3 keeps its id; removing 3 next cuts
    // both slots, and AddSection then hands out 2 again.
    DropTrailingEmpty();
    return true;
}

void SectionDatabase::DropTrailingEmpty()
{
    int32_t n = slots.Count();
    while (n > 0 && !slots.At(n - 1))
        --n;
    slots.SetSize(n);
}

// Empty slots do not count against it, and a database without sections gives true.
bool SectionDatabase::AllNumbered() const
{
    for (int32_t i = 0; i < slots.Count(); ++i)
        if (const ItemSectionInfo* section = slots.Items()[i]; section && section->pageNumber == 0)
            return false;
    return true;
}

// Any start will do, but no gap and no duplicate: 5, 3, 4 is a sequence, 1, 2, 2 is not. With no
// section or just one the answer is true.
bool SectionDatabase::IsNumberSequence() const
{
    DynArray<int32_t> numbers;
    for (int32_t i = 0; i < slots.Count(); ++i)
        if (const ItemSectionInfo* section = slots.Items()[i])
            numbers.InsertAt(section->pageNumber, -1);
    // Insertion sort: the lists are short.
    for (int32_t i = 1; i < numbers.Count(); ++i)
        for (int32_t j = i; j > 0 && numbers.At(j - 1) > numbers.At(j); --j) {
            const int32_t t = numbers.At(j);
            numbers.At(j) = numbers.At(j - 1);
            numbers.At(j - 1) = t;
        }
    for (int32_t i = 1; i < numbers.Count(); ++i)
        if (numbers.At(i) != numbers.At(i - 1) + 1)
            return false;
    return true;
}

int32_t SectionDatabase::FirstId() const
{
    for (int32_t i = 0; i < slots.Count(); ++i)
        if (slots.Items()[i])
            return i + 1;
    return 0;
}

int32_t SectionDatabase::NextNumber() const
{
    // Starting from 0 passes over negative page numbers and yields 1 when there are no sections.
    int32_t largest = 0;
    for (int32_t i = 0; i < slots.Count(); ++i)
        if (const ItemSectionInfo* section = slots.Items()[i]; section && section->pageNumber > largest)
            largest = section->pageNumber;
    return largest + 1;
}

void SectionDatabase::Assign(const SectionDatabase& other)
{
    // Without this test Clear would destroy the very sections to be copied.
    if (&other == this)
        return;
    Clear();
    for (int32_t i = 0; i < other.slots.Count(); ++i) {
        const ItemSectionInfo* section = other.slots.Items()[i];
        slots.InsertAt(section ? section->Clone() : nullptr, -1);
    }
    CopyState(&other);
}

int32_t SectionDatabase::TakeOver(SectionDatabase& other)
{
    // Measured before Clear and with gaps included: 5 slots here and 3 in the other give 2.
    const int32_t result = slots.Count() - other.slots.Count();
    if (&other == this)
        return 0;
    Clear();
    for (int32_t i = 0; i < other.slots.Count(); ++i)
        slots.InsertAt(other.slots.At(i), -1);
    // Both lists hold the same pointers at this point, so the other has to let go of them without
    // deleting, or the slots here would dangle.
    other.slots.SetSize(0);
    return result;
}

bool SectionDatabase::Equals(const SectionDatabase& other, int32_t flags) const
{
    // Holds the slots already paired, so one section here cannot serve twice: two equal sections
    // in the other need two here. Extra sections here and a different order do not matter.
    DynArray<int32_t> matched;
    for (int32_t i = 0; i < other.slots.Count(); ++i) {
        const ItemSectionInfo* wanted = other.slots.Items()[i];
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t j = 0; j < slots.Count() && !found; ++j) {
            const ItemSectionInfo* own = slots.Items()[j];
            if (!own || matched.Find(j) >= 0 || !own->Equals(*wanted, flags))
                continue;
            matched.InsertAt(j, -1);
            found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

int32_t SectionDatabase::CountSourceTags(UsageReport& report) const
{
    const VokText caption = UiText(kTextSectionsCaption);
    int32_t added = 0, present = 0, empty = 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        const ItemSectionInfo* section = slots.Items()[i];
        if (!section) {
            ++empty;
            continue;
        }
        ++present;
        if (!section->source.IsEmpty() &&
            report.AddSource(section->source.CStr(), 1, caption.CStr()))
            ++added;
    }
    report.AddSection(caption.CStr(), present, empty);
    return added;
}

int32_t SectionDatabase::PurgeSourceTag(int32_t mode, const char16_t* tag)
{
    if (!tag || (mode != 1 && mode != 2))
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        ItemSectionInfo* section = slots.At(i);
        if (!section || !section->source.EqualsNoCase(tag))
            continue;
        // Deleting only empties the slot, which keeps the other ids valid; the end is cut after
        // the loop, since that shortens the list being walked.
        if (mode == 1) {
            delete section;
            slots.At(i) = nullptr;
        } else {
            section->source.Clear();
        }
        MarkChanged();
        ++count;
    }
    DropTrailingEmpty();
    return count;
}

// The pointer itself is stored and no copy is made, so the caller passes a heap object and must
// not delete it afterwards.
int32_t SectionDatabase::AddCopy(ItemSectionInfo* section)
{
    if (!section)
        return 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        if (!slots.At(i)) {
            slots.At(i) = section;
            return i + 1;
        }
    }
    slots.InsertAt(section, -1);
    return slots.Count();
}

int32_t SectionDatabase::ConvertAll(DatabaseConverter& converter)
{
    int32_t present = 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        if (!slots.Items()[i])
            continue;
        int32_t id = i + 1;
        converter.MapSection(id);
        ++present;
    }
    return present;
}

int32_t SectionDatabase::ImportFrom(DatabaseConverter& converter, VokDatabase*,
                                    const SectionDatabase& sourceSections)
{
    // This method itself adds no section here. The ids are those of the source's slots, and only
    // successful mappings count, while ConvertAll counts each present section.
    int32_t mapped = 0;
    for (int32_t i = 0; i < sourceSections.slots.Count(); ++i) {
        if (!sourceSections.slots.Items()[i])
            continue;
        int32_t id = i + 1;
        if (converter.MapSection(id))
            ++mapped;
    }
    return mapped;
}
