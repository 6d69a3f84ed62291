/*
 * Manages the sub-items of an assembly and the lists that describe how they join. The flag
 * ownsSubItems steers most of the work: when set, items are deleted, cloned and stored whole; when
 * clear, only the entries belong here and an item is stored as its handle. Serialise uses one call
 * order for both directions and rebuilds each list from its stored count.
 */
#include "item/SubAssemblyInfo.h"

#include <new>

#include "item/ItemStruct.h"
#include "item/SubAssemblyDim.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

SubAssemblyInfo::SubAssemblyInfo()
    : ownsSubItems(1), subItems(true), dims(true), firstEnd(-1), secondEnd(-1)
{
}

SubAssemblyInfo::~SubAssemblyInfo()
{
    // The array deletes its entries, but SubItemEntry has no destructor that frees the item, so
    // owned items have to go first.
    DeleteSubItems();
}

Storable* SubAssemblyInfo::Create()
{
    return new (std::nothrow) SubAssemblyInfo();
}

// Registers the factories of the classes stored within an assembly; ItemStruct is not among them.
// Ids already present are skipped, so the call can be repeated.
void SubAssemblyInfo::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    struct Row { uint32_t id; StorableFactory make; const char16_t* name; };
    const Row rows[] = {
        {ClassIdValue, &SubAssemblyInfo::Create, u"SubAssemblyInfo"},
        {SubAssemblyDim::ClassIdValue, &SubAssemblyDim::Create, u"SubAssemblyDim"},
        {SubAssemblyDimLink::ClassIdValue, &SubAssemblyDimLink::Create, u"SubAssemblyDimLink"},
        {ConnectedSubPair::ClassIdValue, &ConnectedSubPair::Create, u"ConnectedSubPair"},
        {SubEndIndex::ClassIdValue, &SubEndIndex::Create, u"SubEndIndex"},
    };
    for (const Row& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.make, row.id, row.name);
}

void SubAssemblyInfo::DeleteSubItems()
{
    for (int32_t i = 0; i < subItems.Count(); ++i) {
        SubItemEntry* entry = subItems.Items()[i];
        if (entry && ownsSubItems && entry->item) {
            ItemStruct* item = entry->item;
            // Cleared before the delete so that the entry never points at an item being destroyed.
            entry->item = nullptr;
            delete item;
        }
    }
    // Deletes the entries in both modes; items that are only referred to stay alive.
    subItems.DeleteAll();
}

// Leaves ownsSubItems, firstEnd and secondEnd as they are.
void SubAssemblyInfo::Clear()
{
    DeleteSubItems();
    dims.DeleteAll();
    pairs.RemoveAll();
    freeEnds.RemoveAll();
}

ItemStruct* SubAssemblyInfo::GetSubItem(int32_t i) const
{
    if (i < 0 || i >= subItems.Count() || !subItems.Items()[i])
        return nullptr;
    // Still null when the entry has no item, as with a referred sub-item that has just been read
    // and has only its handle.
    return subItems.Items()[i]->item;
}

void SubAssemblyInfo::AddSubItem(ItemStruct* item)
{
    SubItemEntry* entry = new (std::nothrow) SubItemEntry();
    if (!entry)
        return;
    entry->item = item;
    // Taken once, at the time of adding; a later change of the item's handle does not reach the
    // entry. A null item still gets an entry, with handle 0.
    entry->handle = item ? item->handle : 0;
    subItems.InsertAt(entry, -1);
}

SubAssemblyInfo* SubAssemblyInfo::Clone() const
{
    SubAssemblyInfo* copy = new (std::nothrow) SubAssemblyInfo();
    if (!copy)
        return nullptr;
    // Copied first, so that the copy deletes the items made below if it owns them and leaves
    // shared ones alone.
    copy->ownsSubItems = ownsSubItems;
    for (int32_t i = 0; i < subItems.Count(); ++i) {
        const SubItemEntry* entry = subItems.Items()[i];
        // A null source entry still yields a blank one, so the entries after it keep their index.
        // If allocation fails, the copy ends up with fewer entries.
        SubItemEntry* made = new (std::nothrow) SubItemEntry();
        if (!made)
            break;
        if (entry && ownsSubItems) {
            made->item = entry->item ? ItemStruct::Clone(entry->item, false, false) : nullptr;
            // The handle comes from the new item, not from the source entry, so that entry and
            // item agree.
            made->handle = made->item ? made->item->handle : 0;
        } else if (entry) {
            *made = *entry;
        }
        copy->subItems.InsertAt(made, -1);
    }
    for (int32_t i = 0; i < dims.Count(); ++i)
        if (const SubAssemblyDim* dim = dims.Items()[i])
            copy->dims.InsertAt(dim->Clone(), -1);
    copy->pairs = pairs;
    copy->freeEnds = freeEnds;
    copy->firstEnd = firstEnd;
    copy->secondEnd = secondEnd;
    return copy;
}

void SubAssemblyInfo::Serialise(StoreArchive& archive)
{
    // Stored ahead of the list because it decides whether each element that follows is a whole
    // item or a handle.
    archive.Transfer(ownsSubItems);
    archive.NextSection();
    int32_t n = subItems.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i) {
            SubItemEntry* entry = subItems.Items()[i];
            if (ownsSubItems) {
                // An entry must take its place in the count: an empty item
                // stands in for a missing one.
                ItemStruct empty;
                archive.WriteObject(entry && entry->item ? entry->item : &empty);
            } else {
                uint64_t handle = entry ? entry->handle : 0;
                archive.Transfer(handle);
            }
        }
    } else {
        DeleteSubItems();
        // A zero or unfit count leaves the list empty, and reading goes on with the next section.
        if (n != 0 && archive.CountFits(n, 8)) {
            for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
                SubItemEntry* entry = new (std::nothrow) SubItemEntry();
                if (!entry)
                    break;
                if (ownsSubItems) {
                    Storable* read = archive.ReadNewObject();
                    // An object of another class is deleted, but its entry is still inserted with
                    // a null item, so three stored elements with a wrong second one give three
                    // entries and the third keeps index 2.
                    if (read && read->IsClass(ItemStruct::ClassIdValue))
                        entry->item = static_cast<ItemStruct*>(read);
                    else
                        delete read;
                } else {
                    // Only the handle is restored; item stays null here.
                    archive.Transfer(entry->handle);
                }
                subItems.InsertAt(entry, -1);
            }
        }
    }
    archive.NextSection();
    int32_t m = dims.Count();
    archive.Transfer(m);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < m; ++i)
            archive.WriteObject(dims.At(i));
    } else {
        dims.DeleteAll();
        if (m != 0 && archive.CountFits(m, 8)) {
            for (int32_t i = 0; i < m && !archive.HasError(); ++i) {
                Storable* read = archive.ReadNewObject();
                // Unlike a sub-item, a dimension of the wrong class leaves no gap: it is deleted
                // and the later ones move up.
                if (read && read->IsClass(SubAssemblyDim::ClassIdValue))
                    dims.InsertAt(static_cast<SubAssemblyDim*>(read), -1);
                else
                    delete read;
            }
        }
    }
    archive.NextSection();
    int32_t p = pairs.Count();
    archive.Transfer(p);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < p; ++i)
            archive.TransferObject(&pairs.At(i));
    } else {
        pairs.RemoveAll();
        if (p != 0 && archive.CountFits(p, 8)) {
            for (int32_t i = 0; i < p && !archive.HasError(); ++i) {
                ConnectedSubPair pair;
                // Start values for the transfer: first is sub-item 0 with end -1, while second
                // keeps its default of -1 for both. A field the transfer does not set keeps them.
                pair.first = SubEndIndex(0, -1);
                archive.TransferObject(&pair);
                pairs.InsertAt(pair, -1);
            }
        }
    }
    // The free ends follow the pairs without a NextSection call of their own, so both lists share
    // one section.
    int32_t f = freeEnds.Count();
    archive.Transfer(f);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < f; ++i)
            archive.TransferObject(&freeEnds.At(i));
    } else {
        freeEnds.RemoveAll();
        if (f != 0 && archive.CountFits(f, 8)) {
            for (int32_t i = 0; i < f && !archive.HasError(); ++i) {
                SubEndIndex end(0, -1);
                archive.TransferObject(&end);
                freeEnds.InsertAt(end, -1);
            }
        }
    }
    archive.Transfer(firstEnd);
    archive.Transfer(secondEnd);
    archive.EndObject();
}
