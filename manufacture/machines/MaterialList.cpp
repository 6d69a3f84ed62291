/*
 * Keeps a two-level list, where an entry is found by its two texts and holds a row of thicknesses,
 * and stores, searches, extends, copies and walks it. Find leaves its result in foundEntry and
 * foundValue, and Add relies on that to choose between a new entry and an existing one. First and
 * Next use the same two fields as their walk position, so a Find or Add in the middle of a walk
 * moves it. Entries may be null after a read, which is why the loops test each one.
 */
#include "manufacture/machines/MaterialList.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

MaterialEntry::MaterialEntry(const char16_t* group, const char16_t* name)
    : materialGroup(group), materialName(name)
{
}

MaterialEntry::MaterialEntry(const char16_t* group, const char16_t* name, double thickness)
    : materialGroup(group), materialName(name)
{
    thicknesses.InsertAt(thickness, -1);
}

MaterialEntry::~MaterialEntry() = default;

uint32_t MaterialEntry::ClassId() const
{
    return ClassIdValue;
}

Storable* MaterialEntry::Create()
{
    return new (std::nothrow) MaterialEntry();
}

void MaterialEntry::Serialise(StoreArchive& archive)
{
    // The stored order is name, count, thicknesses, group. Reading and writing share these calls,
    // so changing the order makes existing data unreadable.
    archive.TransferText(materialName);
    int32_t count = thicknesses.Count();
    if (archive.IsReading()) {
        thicknesses.RemoveAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsWriting()) {
            for (int32_t i = 0; i < count; ++i)
                archive.TransferDouble(thicknesses.At(i));
        } else if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 8)) {
            // The count comes from the file, so it is checked before the loop trusts it: 100000
            // passes the limit, 100001 or -1 raises the error and leaves the list empty.
            archive.RaiseError(StoreArchive::ErrorDamaged);
        } else {
            for (int32_t i = 0; i < count; ++i) {
                double value = 0;
                // Values read before a failure stay in the list.
                if (!archive.TransferDouble(value))
                    break;
                thicknesses.InsertAt(value, -1);
            }
        }
    }
    archive.TransferText(materialGroup);
    archive.EndObject();
}

void MaterialEntry::Assign(const MaterialEntry& other)
{
    // Without this test, assigning an entry to itself would empty its thicknesses before they were
    // copied.
    if (&other == this)
        return;
    materialGroup = other.materialGroup;
    materialName = other.materialName;
    thicknesses.RemoveAll();
    // The cast only makes the array's accessors callable; the source is not changed.
    DynArray<double>& source = const_cast<DynArray<double>&>(other.thicknesses);
    for (int32_t i = 0; i < source.Count(); ++i)
        thicknesses.InsertAt(source.At(i), -1);
}

MaterialList::MaterialList() : entries(true) {}

MaterialList::~MaterialList() = default;

uint32_t MaterialList::ClassId() const
{
    return ClassIdValue;
}

Storable* MaterialList::Create()
{
    return new (std::nothrow) MaterialList();
}

void MaterialList::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Each id is tested first, so calling this again registers nothing twice.
    if (!registry->HasClass(MaterialEntry::ClassIdValue))
        RegisterStorableClass(registry, &MaterialEntry::Create, MaterialEntry::ClassIdValue,
                              u"MaterialEntry");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &MaterialList::Create, ClassIdValue, u"MaterialList");
}

void MaterialList::Serialise(StoreArchive& archive)
{
    int32_t count = entries.Count();
    if (archive.IsReading()) {
        entries.DeleteAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsWriting()) {
            for (int32_t i = 0; i < count; ++i)
                archive.WriteObject(entries.At(i));
        } else if (count < 0 || count > MaterialEntry::MaxStoredCount
                   || !archive.CountFits(count, 4)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
        } else {
            for (int32_t i = 0; i < count; ++i) {
                Storable* read = archive.ReadNewObjectSkipping();
                MaterialEntry* entry = nullptr;
                // The class is checked before the cast; an object of another class is deleted and
                // leaves a null slot in its place.
                if (read && read->IsClass(MaterialEntry::ClassIdValue))
                    entry = static_cast<MaterialEntry*>(read);
                else
                    delete read;
                entries.InsertAt(entry, -1);
                // Tested after the insert, so an entry that was read as the error arose is kept in
                // the list and owned by it.
                if (archive.ErrorBits())
                    break;
            }
            // Entries that did not read leave empty slots at the end.
            while (entries.Count() > 0 && !entries.Last())
                entries.RemoveAt(entries.Count() - 1, false);
        }
    }
    archive.EndObject();
}

bool MaterialList::Find(const char16_t* group, const char16_t* name, double thickness)
{
    // Only foundEntry is reset. After a false result foundValue still holds its earlier value.
    foundEntry = -1;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        MaterialEntry* entry = entries.At(i);
        if (!entry || !entry->materialGroup.EqualsNoCase(group ? group : u"")
            || !entry->materialName.EqualsNoCase(name ? name : u""))
            continue;
        // Set before the thicknesses are compared, so a material that lacks this thickness is
        // still reported to Add. The search then goes on, and a later entry with the same texts
        // replaces the index.
        foundEntry = i;
        for (int32_t j = 0; j < entry->thicknesses.Count(); ++j) {
            if (entry->thicknesses.At(j) == thickness) {
                foundValue = j;
                return true;
            }
        }
    }
    return false;
}

int32_t MaterialList::Add(const char16_t* group, const char16_t* name, double thickness)
{
    // With 1.0 listed for a material, adding 2.0 makes Find return false but set foundEntry, so
    // 2.0 joins that entry. An unknown material leaves -1 and gets a new entry.
    if (Find(group, name, thickness))
        return 0;
    if (foundEntry < 0) {
        if (MaterialEntry* entry = new (std::nothrow) MaterialEntry(group, name, thickness))
            entries.InsertAt(entry, -1);
    } else {
        entries.At(foundEntry)->thicknesses.InsertAt(thickness, -1);
    }
    return 1;
}

void MaterialList::Assign(const MaterialList& other)
{
    if (&other == this)
        return;
    entries.DeleteAll();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const MaterialEntry* source = other.entries.Items()[i];
        if (!source)
            continue;
        // Entries are copied one by one because each list owns and deletes its own.
        if (MaterialEntry* copy = new (std::nothrow) MaterialEntry()) {
            copy->Assign(*source);
            entries.InsertAt(copy, -1);
        }
    }
    foundEntry = other.foundEntry;
    foundValue = other.foundValue;
}

MaterialRecord* MaterialList::First()
{
    foundEntry = 0;
    foundValue = 0;
    return Next();
}

MaterialRecord* MaterialList::Next()
{
    while (foundEntry >= 0 && foundEntry < entries.Count() && foundValue >= 0) {
        MaterialEntry* entry = entries.At(foundEntry);
        // Steps over null entries and those without thicknesses. Entries holding {1, 2}, {} and
        // {3} give 1, 2, 3 and then null.
        if (!entry || foundValue >= entry->thicknesses.Count()) {
            ++foundEntry;
            foundValue = 0;
            continue;
        }
        MaterialRecord* record = new (std::nothrow) MaterialRecord;
        if (!record)
            return nullptr;
        record->group = entry->materialGroup;
        record->name = entry->materialName;
        record->thickness = entry->thicknesses.At(foundValue);
        // The position moves on before returning, so it already points at what the next call will
        // try.
        if (++foundValue >= entry->thicknesses.Count()) {
            ++foundEntry;
            foundValue = 0;
        }
        return record;
    }
    return nullptr;
}
