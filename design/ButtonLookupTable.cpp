/*
 * Keeps rules that map one name to a list of others, and answers which rules a name has and
 * whether it leads to a given target. The table owns its entries and each entry owns its mapping
 * texts, so copying makes new texts and reading from an archive first deletes the old ones. Slots
 * in either list may be null, and the loops here allow for that. FindNext steps through the
 * alternatives of a name, while Maps looks at all enabled ones at once. The registration function
 * hands both Create functions to the registry under their class ids.
 */
#include "design/ButtonLookupTable.h"

#include "persist/StoredObjectList.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

// Case counts here, and an empty slot matches nothing, not even an empty text.
bool LookupListHas(const DynPtrArray<VokText>& list, const VokText& text)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        const VokText* item = list.Items()[i];
        if (item && item->EqualsExact(text))
            return true;
    }
    return false;
}

} // namespace

// ---- ButtonLookupEntry ---------------------------------------------------------

ButtonLookupEntry::ButtonLookupEntry(const ButtonLookupEntry& other) : Storable(other)
{
    Assign(other);
}

ButtonLookupEntry::~ButtonLookupEntry() = default;

Storable* ButtonLookupEntry::Create()
{
    return new ButtonLookupEntry();
}

void ButtonLookupEntry::Assign(const ButtonLookupEntry& other)
{
    // Without this test an entry assigned to itself would delete its own mappings below before
    // copying them.
    if (&other == this)
        return;
    name = other.name;
    enabled = other.enabled;
    mappings.DeleteAll();
    for (int32_t i = 0; i < other.mappings.Count(); ++i) {
        const VokText* text = other.mappings.Items()[i];
        // An empty slot is copied as an empty text, so the count and the positions stay the same;
        // index -1 appends.
        mappings.InsertAt(new VokText(text ? *text : VokText()), -1);
    }
}

bool ButtonLookupEntry::Equals(const ButtonLookupEntry& other) const
{
    if (!name.EqualsExact(other.name) || enabled != other.enabled ||
        mappings.Count() != other.mappings.Count())
        return false;
    // Equal counts are not enough, so membership is tested both ways. For {A, A} against {A, B}
    // every text of the first is found in the second, but B is missing from the first, and the
    // result is false.
    for (int32_t i = 0; i < mappings.Count(); ++i) {
        const VokText* mine = mappings.Items()[i];
        const VokText* theirs = other.mappings.Items()[i];
        if ((mine && !LookupListHas(other.mappings, *mine)) ||
            (theirs && !LookupListHas(mappings, *theirs)))
            return false;
    }
    return true;
}

VokText ButtonLookupEntry::MappingsText() const
{
    VokText text;
    for (int32_t i = 0; i < mappings.Count(); ++i) {
        // The separator goes by position, not content, so an empty slot shows as a gap: A, null, C
        // gives "A, , C".
        if (i > 0)
            text += VokText(u", ");
        if (mappings.Items()[i])
            text += *mappings.Items()[i];
    }
    return text;
}

// One function both reads and writes. The order name, flag, new section, count, texts is the
// stored layout, so a change to one branch needs the same change in the other.
void ButtonLookupEntry::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.Transfer(enabled);
    archive.NextSection();
    if (archive.IsReading()) {
        mappings.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        // The count comes from the archive, so it is checked before anything is allocated for it.
        // An error already raised is kept rather than replaced, and a count of 0 skips the loop.
        if (n < 0 || !archive.CountFits(n, 1)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            VokText* text = new VokText();
            archive.TransferText(*text);
            mappings.InsertAt(text, -1);
        }
    } else {
        int32_t n = mappings.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            // Reading makes one text for each counted slot, so an empty slot has to be written as
            // an empty text and comes back as one.
            VokText text = mappings.Items()[i] ? *mappings.Items()[i] : VokText();
            archive.TransferText(text);
        }
    }
    archive.EndObject();
}

// ---- ButtonLookupTable ---------------------------------------------------------

ButtonLookupTable::ButtonLookupTable(const ButtonLookupTable& other) : Storable(other)
{
    Assign(other);
}

ButtonLookupTable::~ButtonLookupTable() = default;

Storable* ButtonLookupTable::Create()
{
    return new ButtonLookupTable();
}

void ButtonLookupTable::Assign(const ButtonLookupTable& other)
{
    CopyStoredObjectList(entries, other.entries);
}

ButtonLookupEntry* ButtonLookupTable::EntryAt(int32_t index) const
{
    return index >= 0 && index < entries.Count() ? entries.Items()[index] : nullptr;
}

// Start with null and pass each result back in to walk the alternatives. With Tee, Bend, TEE in
// the table, "tee" gives slot 0, then the search starts at 1 and gives slot 2, then it starts at 3
// and returns null.
ButtonLookupEntry* ButtonLookupTable::FindNext(const char16_t* name, const ButtonLookupEntry* after,
                                               bool enabledOnly) const
{
    int32_t start = 0;
    if (after) {
        for (int32_t i = 0; i < entries.Count(); ++i) {
            // Matched by address, not by name, because several entries may share one name.
            if (entries.Items()[i] == after) {
                start = i + 1;
                break;
            }
        }
    }
    for (int32_t i = start; i < entries.Count(); ++i) {
        ButtonLookupEntry* entry = entries.Items()[i];
        if (entry && entry->name.EqualsNoCase(name ? name : u"") &&
            (!enabledOnly || entry->enabled != 0))
            return entry;
    }
    return nullptr;
}

bool ButtonLookupTable::Maps(const char16_t* name, const char16_t* target) const
{
    const VokText asked(name ? name : u"");
    const VokText wanted(target ? target : u"");
    // A name always maps to itself, with no entry needed and case ignored; the entries below are
    // compared exactly.
    if (asked.EqualsNoCase(wanted.CStr()))
        return true;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const ButtonLookupEntry* entry = entries.Items()[i];
        if (entry && entry->enabled != 0 && entry->name.EqualsExact(asked) &&
            LookupListHas(entry->mappings, wanted))
            return true;
    }
    return false;
}

bool ButtonLookupTable::Equals(const ButtonLookupTable& other) const
{
    return StoredObjectListsEqual(entries, other.entries);
}

void ButtonLookupTable::Serialise(StoreArchive& archive)
{
    // KeepSlots asks for empty slots to be stored as well, so that entries keep their indexes.
    TransferStoredObjectList(archive, entries, StoredListSlots::KeepSlots);
    archive.EndObject();
}

void RegisterButtonLookupClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Each class is tested on its own, so calling this more than once registers nothing twice.
    if (!registry->HasClass(ButtonLookupEntry::ClassIdValue))
        RegisterStorableClass(registry, &ButtonLookupEntry::Create, ButtonLookupEntry::ClassIdValue,
                              u"ButtonLookupEntry");
    if (!registry->HasClass(ButtonLookupTable::ClassIdValue))
        RegisterStorableClass(registry, &ButtonLookupTable::Create, ButtonLookupTable::ClassIdValue,
                              u"ButtonLookupTable");
}
