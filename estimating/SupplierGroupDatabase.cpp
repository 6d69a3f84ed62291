/*
 * Keeps supplier groups, their settings and their price lists in numbered slots, and loads and
 * saves them as one section file. Numbers are 1-based slot positions that callers hold on to, so
 * removing an item leaves a null gap instead of moving the later ones, and only gaps at the end
 * are cut off. The database owns its groups and a group owns its lists; lookups that fail can hand
 * out a fallback object held as a member. Loading reads into a temporary database first and takes
 * over its groups once the read has succeeded, while a damaged file sets a flag that blocks
 * saving.
 */
#include "estimating/SupplierGroupDatabase.h"

#include <new>

#include "core/UiText.h"
#include "database/SectionFile.h"
#include "persist/StoreArchive.h"

namespace {

VokText MissingName(int32_t number)
{
    // Number 0 gives the plain text; another number that does not resolve, a negative one
    // included, gets the star as well.
    VokText text(UiText(38));
    if (number != 0)
        text += u'*';
    return text;
}

// Drops the empty slots at the end.
template <class T> void DropTrailingGaps(DynPtrArray<T>& slots)
{
    // With slots A, null, null the count goes from 3 to 1; with A, null, C nothing is cut, as the
    // gap before C keeps C at number 3.
    int32_t n = slots.Count();
    while (n > 0 && !slots.At(n - 1))
        --n;
    if (n != slots.Count())
        slots.SetSize(n);
}

template <class T> int32_t FirstEmptyOrAppend(DynPtrArray<T>& slots, T* item)
{
    // Returns the 1-based number. With slots A, null, C a new item lands in the middle and gets
    // number 2; without a gap it is appended and the number is the new count.
    for (int32_t i = 0; i < slots.Count(); ++i) {
        if (!slots.At(i)) {
            slots.At(i) = item;
            return i + 1;
        }
    }
    slots.InsertAt(item, -1);
    return slots.Count();
}

// Reads count new objects of class T into the slots (a failed read leaves a gap).
template <class T> void ReadSlots(StoreArchive& archive, DynPtrArray<T>& slots, int32_t count,
                                  bool withFlags)
{
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        if (withFlags) {
            // A flag other than 0 marks a gap and no object follows it, so the next thing in the
            // stream is the next slot's flag.
            int32_t empty = 0;
            archive.Transfer(empty);
            if (empty != 0) {
                slots.InsertAt(nullptr, -1);
                continue;
            }
        }
        Storable* made = archive.ReadNewObject();
        // An object of another class gives null here, and is then deleted through the made
        // pointer. The slot is still added, so the items after it keep their numbers.
        T* item = dynamic_cast<T*>(made);
        if (!item || archive.HasError()) {
            delete made;
            item = nullptr;
        }
        slots.InsertAt(item, -1);
    }
}

template <class T> void WriteSlots(StoreArchive& archive, DynPtrArray<T>& slots)
{
    // Writes the layout with a flag before each slot, which is the one read back for version 3 and
    // later; CurrentVersion must not fall below that.
    int32_t count = slots.Count();
    archive.Transfer(count);
    for (int32_t i = 0; i < count; ++i) {
        T* item = slots.At(i);
        int32_t empty = item ? 0 : 1;
        archive.Transfer(empty);
        if (item)
            archive.WriteObject(item);
    }
}

bool CountOk(StoreArchive& archive, int32_t count, int32_t most)
{
    // Guards the read loops against a damaged count before anything is allocated for it. An error
    // already raised is left in place, so the first cause is the one reported.
    if (count >= 0 && count <= most && archive.CountFits(count, 4))
        return true;
    if (!archive.HasError())
        archive.RaiseError(StoreArchive::ErrorDamaged);
    return false;
}

} // namespace

// ---- SupplierGroup ----------------------------------------------------------------

SupplierGroup::SupplierGroup() = default;

SupplierGroup::~SupplierGroup() = default;

uint32_t SupplierGroup::ClassId() const
{
    return ClassIdValue;
}

Storable* SupplierGroup::Create()
{
    return new (std::nothrow) SupplierGroup();
}

void SupplierGroup::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(overhead);
    archive.TransferObject(&discounts);
    archive.TransferDouble(uplift);
    archive.NextSection();
    if (archive.IsReading()) {
        priceLists.DeleteAll(true);
        priceLists.Clear();
        int32_t count = 0;
        archive.Transfer(count);
        if (CountOk(archive, count, SupplierGroupDatabase::MaxStoredCount)) {
            // Before version 3 the lists were stored without gap flags. Gaps can then come only
            // from objects that failed to read, and those at the end are dropped.
            const bool old = archive.Version() < 3;
            ReadSlots(archive, priceLists, count, !old);
            if (old)
                DropTrailingGaps(priceLists);
        }
    } else {
        WriteSlots(archive, priceLists);
    }
    archive.EndObject();
}

PriceList* SupplierGroup::GetPriceList(int32_t m, bool noFallback)
{
    // The range is tested before the slot is touched, and a gap inside the range counts as
    // unresolved just like a number outside it.
    PriceList* list = m >= 1 && m <= priceLists.Count() ? priceLists.At(m - 1) : nullptr;
    if (list || noFallback)
        return list;
    // The fallback list is one member shared by all failed lookups in this group: a later call
    // renames it under a pointer handed out earlier, and changes made to it stay.
    fallbackList.name = MissingName(m);
    return &fallbackList;
}

int32_t SupplierGroup::FindPriceList(const VokText& listName) const
{
    if (listName.IsEmpty())
        return 0;
    for (int32_t i = 0; i < priceLists.Count(); ++i) {
        const PriceList* list = priceLists.Items()[i];
        if (list && list->name.Equals(listName))
            return i + 1;
    }
    return 0;
}

int32_t SupplierGroup::FindMatchingPriceList(const PriceList& wanted) const
{
    for (int32_t i = 0; i < priceLists.Count(); ++i) {
        const PriceList* list = priceLists.Items()[i];
        if (!list)
            continue;
        // A wanted list that has a reference is matched by that alone; its name is not tried when
        // the reference finds nothing. With both reference and name empty the result is 0.
        if (!wanted.reference.IsEmpty()) {
            if (list->reference.CompareNatural(wanted.reference, true, true) == 0)
                return i + 1;
        } else if (!wanted.name.IsEmpty() && list->name.EqualsExact(wanted.name)) {
            return i + 1;
        }
    }
    return 0;
}

int32_t SupplierGroup::AddPriceList(PriceList* list)
{
    return FirstEmptyOrAppend(priceLists, list);
}

bool SupplierGroup::RemovePriceList(int32_t m)
{
    if (m < 1 || m > priceLists.Count() || !priceLists.At(m - 1))
        return false;
    delete priceLists.At(m - 1);
    // The slot is emptied, not removed, so higher numbers stay valid. Removing list 2 of 3 leaves
    // three slots; removing list 3 after that drops both empty slots and leaves one.
    priceLists.At(m - 1) = nullptr;
    DropTrailingGaps(priceLists);
    return true;
}

int32_t SupplierGroup::FirstPriceListNumber() const
{
    for (int32_t i = 0; i < priceLists.Count(); ++i)
        if (priceLists.Items()[i])
            return i + 1;
    return 0;
}

void SupplierGroup::ResetUseCounts()
{
    useCount = 0;
    for (int32_t i = 0; i < priceLists.Count(); ++i)
        if (PriceList* list = priceLists.At(i))
            list->useCount = 0;
}

void SupplierGroup::CopySettings(const SupplierGroup& other)
{
    // The use count is left out here and copied by Assign alone, so Clone without lists starts
    // with a count of 0.
    name = other.name;
    overhead = other.overhead;
    uplift = other.uplift;
    discounts.Assign(other.discounts);
}

void SupplierGroup::Assign(const SupplierGroup& other)
{
    // Without this test, assigning a group to itself would delete the lists it is about to copy.
    if (&other == this)
        return;
    useCount = other.useCount;
    CopySettings(other);
    priceLists.DeleteAll(true);
    priceLists.Clear();
    for (int32_t i = 0; i < other.priceLists.Count(); ++i) {
        const PriceList* list = other.priceLists.Items()[i];
        // A gap is copied as a gap, so a list has the same number in both groups.
        priceLists.InsertAt(list ? list->Clone() : nullptr, -1);
    }
}

SupplierGroup* SupplierGroup::Clone(bool withLists) const
{
    SupplierGroup* copy = new (std::nothrow) SupplierGroup();
    if (!copy)
        return nullptr;
    if (withLists)
        copy->Assign(*this);
    else
        copy->CopySettings(*this);
    return copy;
}

// ---- SupplierGroupDatabase ----------------------------------------------------------

const char16_t* const SupplierGroupDatabase::FileName = u"SUPPLIER.VOK";

SupplierGroupDatabase::SupplierGroupDatabase() = default;

SupplierGroupDatabase::~SupplierGroupDatabase() = default;

uint32_t SupplierGroupDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* SupplierGroupDatabase::Create()
{
    return new (std::nothrow) SupplierGroupDatabase();
}

void SupplierGroupDatabase::Clear()
{
    // The title and the loadFailed flag are left as they are, so clearing does not lift a block on
    // saving.
    groups.DeleteAll(true);
    groups.Clear();
    productColumns.RemoveAll();
}

void SupplierGroupDatabase::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        groups.DeleteAll(true);
        groups.Clear();
        const int32_t version = archive.Version();
        int32_t count = 0;
        archive.Transfer(count);
        if (CountOk(archive, count, MaxStoredCount)) {
            // Version 1 had no groups, so the count here is a number of price lists. They go into
            // a single new group named from text 136, which is discarded if no list could be read.
            if (version == 1) {
                SupplierGroup* group = new SupplierGroup();
                group->name = UiText(136);
                ReadSlots(archive, group->priceLists, count, false);
                DropTrailingGaps(group->priceLists);
                if (group->priceLists.Count() > 0)
                    groups.InsertAt(group, -1);
                else
                    delete group;
            } else {
                // Version 2 has groups without gap flags, and versions from 3 on have a flag
                // before each slot. SupplierGroup::Serialise tests the same boundary for its
                // lists, and the two must agree.
                ReadSlots(archive, groups, count, version >= 3);
                if (version == 2)
                    DropTrailingGaps(groups);
            }
        }
        productColumns.RemoveAll();
        int32_t columns = 0;
        archive.Transfer(columns);
        // A column count of zero or less leaves the column list empty without raising an error;
        // only a positive one is checked against the limits.
        if (columns > 0 && CountOk(archive, columns, MaxStoredCount)) {
            for (int32_t i = 0; i < columns && !archive.HasError(); ++i) {
                int32_t field = 0;
                archive.Transfer(field);
                productColumns.InsertAt(field, -1);
            }
        }
    } else {
        WriteSlots(archive, groups);
        int32_t columns = productColumns.Count();
        archive.Transfer(columns);
        for (int32_t i = 0; i < columns; ++i)
            archive.Transfer(productColumns.At(i));
    }
    archive.EndObject();
}

SupplierGroup* SupplierGroupDatabase::GetGroup(int32_t n, bool noFallback)
{
    SupplierGroup* group = n >= 1 && n <= groups.Count() ? groups.At(n - 1) : nullptr;
    if (group || noFallback)
        return group;
    fallbackGroup.name = MissingName(n);
    return &fallbackGroup;
}

PriceList* SupplierGroupDatabase::GetPriceList(int32_t n, int32_t m, bool noFallback)
{
    // The group is fetched without its fallback, so an unresolved group ends at the same fallback
    // list as an unresolved list number. That list is named without a star, whatever numbers were
    // asked for.
    SupplierGroup* group = GetGroup(n, true);
    PriceList* list = group ? group->GetPriceList(m, true) : nullptr;
    if (list || noFallback)
        return list;
    fallbackGroup.fallbackList.name = UiText(38);
    return &fallbackGroup.fallbackList;
}

int32_t SupplierGroupDatabase::FindGroup(const VokText& groupName) const
{
    if (groupName.IsEmpty())
        return 0;
    for (int32_t i = 0; i < groups.Count(); ++i) {
        const SupplierGroup* group = groups.Items()[i];
        if (group && group->name.Equals(groupName))
            return i + 1;
    }
    return 0;
}

void SupplierGroupDatabase::Find(const VokText& groupName, const VokText& listName,
                                 int32_t& group, int32_t& list) const
{
    group = 0;
    list = 0;
    if (groupName.IsEmpty() && listName.IsEmpty())
        return;
    for (int32_t i = 0; i < groups.Count() && group == 0; ++i) {
        const SupplierGroup* candidate = groups.Items()[i];
        if (!candidate)
            continue;
        if (!groupName.IsEmpty()) {
            if (!candidate->name.Equals(groupName))
                continue;
            // The group number is set before the list is looked for, which also ends the loop. If
            // group 1 is A with list X and group 2 is B with list Y, then A with Y gives group 1
            // and list 0, while an empty group name with Y gives group 2 and list 1.
            group = i + 1;
        }
        if (!listName.IsEmpty()) {
            const int32_t found = candidate->FindPriceList(listName);
            if (found != 0) {
                list = found;
                group = i + 1;
            }
        }
    }
}

VokText SupplierGroupDatabase::Describe(int32_t n, int32_t m) const
{
    const SupplierGroup* group = n >= 1 && n <= groups.Count() ? groups.Items()[n - 1] : nullptr;
    if (!group) {
        VokText text(UiText(38));
        // Numbers 0 and 0 give the plain text, while group 5 in a database of three gives it with
        // the star.
        if (n > 0 || m > 0)
            text += u'*';
        return text;
    }
    VokText text;
    // The name is passed as an argument, so a percent sign in it is not taken as a format. A list
    // number that does not resolve adds nothing, and the group name stands alone.
    text.Format(u"%s", group->name.CStr());
    const PriceList* list =
        m >= 1 && m <= group->priceLists.Count() ? group->priceLists.Items()[m - 1] : nullptr;
    if (list)
        text.AppendFormat(u": %s", list->name.CStr());
    return text;
}

int32_t SupplierGroupDatabase::AddGroup(SupplierGroup* group)
{
    return FirstEmptyOrAppend(groups, group);
}

bool SupplierGroupDatabase::RemoveGroup(int32_t n)
{
    if (n < 1 || n > groups.Count() || !groups.At(n - 1))
        return false;
    delete groups.At(n - 1);
    // The same rule as for lists: the other groups keep their numbers, and the count shrinks only
    // when the last slots are empty.
    groups.At(n - 1) = nullptr;
    DropTrailingGaps(groups);
    return true;
}

int32_t SupplierGroupDatabase::FirstGroupNumber() const
{
    for (int32_t i = 0; i < groups.Count(); ++i)
        if (groups.Items()[i])
            return i + 1;
    return 0;
}

void SupplierGroupDatabase::ResetUseCounts()
{
    for (int32_t i = 0; i < groups.Count(); ++i)
        if (SupplierGroup* group = groups.At(i))
            group->ResetUseCounts();
}

void SupplierGroupDatabase::Assign(const SupplierGroupDatabase& other)
{
    if (&other == this)
        return;
    groups.DeleteAll(true);
    groups.Clear();
    for (int32_t i = 0; i < other.groups.Count(); ++i) {
        const SupplierGroup* group = other.groups.Items()[i];
        // Clone(true) copies the lists and the use count too; gaps are copied so that group
        // numbers mean the same in both databases.
        groups.InsertAt(group ? group->Clone(true) : nullptr, -1);
    }
    productColumns = other.productColumns;
    title = other.title;
}

// ---- file ---------------------------------------------------------------------------

bool SupplierGroupDatabase::Load(bool strict)
{
    return LoadFrom(SectionFile(FileName).Path(), strict);
}

bool SupplierGroupDatabase::Save()
{
    // The same flag is tested again in SaveTo, which can also be called directly with a path.
    if (!SectionFile::MayWrite(loadFailed))
        return false;
    return SaveTo(SectionFile(FileName).Path());
}

bool SupplierGroupDatabase::LoadFrom(const VokText& path, bool strict)
{
    static const int32_t kAccepted[] = {1, 2, 3, -1};
    // Reading goes into a separate object, so a file that breaks off halfway cannot leave this
    // database partly overwritten.
    SupplierGroupDatabase fresh;
    const SectionFile::ReadResult read = SectionFile::AtPath(path.CStr()).ReadObject(
        CurrentVersion, kAccepted, strict, [&](StoreArchive& a) { fresh.Serialise(a); });
    // A file there that does not read keeps what the section held.
    loadFailed = read == SectionFile::Damaged;
    if (loadFailed)
        return false;
    // Reached when the file was read, but also when there was nothing to read. In the second case
    // the section becomes empty, the result is false, and saving stays allowed because loadFailed
    // is false.
    groups.DeleteAll(true);
    groups.Clear();
    productColumns.RemoveAll();
    if (read != SectionFile::Read)
        return false;
    for (int32_t i = 0; i < fresh.groups.Count(); ++i)
        groups.InsertAt(fresh.groups.At(i), -1);
    // Both databases point to the same groups at this moment. Ownership must be given up before
    // fresh is cleared and destroyed, or the groups just taken over would be deleted with it.
    fresh.groups.SetOwns(false);
    fresh.groups.Clear();
    productColumns = fresh.productColumns;
    return true;
}

bool SupplierGroupDatabase::SaveTo(const VokText& path)
{
    // A file that could not be read is kept for the user to mend.
    if (loadFailed)
        return false;
    // Writes with CurrentVersion, which must match the layout that Serialise produces.
    return SectionFile::AtPath(path.CStr())
        .WriteObject(CurrentVersion, this, [&](StoreArchive& a) { Serialise(a); });
}
