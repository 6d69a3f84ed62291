/*
 * Keeps cost references as links that can be stored, compared and gathered into a list without
 * repeats. The three Add methods of the list work alike: they look for a link holding the given
 * number, append a new one when none is found, and hand the names to MergeNames, which skips empty
 * and repeated ones. Links made by the list keep owner 0.
 */
#include "estimating/DbPriceLink.h"

#include <new>

#include "persist/StoreArchive.h"

namespace {

// Names a stream may declare (bounds a damaged count).
constexpr int32_t MaxStoredNames = 1000000;

} // namespace

// The four reference numbers stay 0 here; Clone fills them in after calling this constructor.
DbPriceLink::DbPriceLink(const DbPriceLink* source)
{
    if (source) {
        ownerId = source->ownerId;
        names = source->names;
    }
}

Storable* DbPriceLink::Create()
{
    return new (std::nothrow) DbPriceLink();
}

// The same calls serve reading and writing, so their order is the stored layout.
void DbPriceLink::Serialise(StoreArchive& archive)
{
    archive.Transfer(ownerId);
    archive.Transfer(supplierGroup);
    archive.Transfer(priceList);
    archive.Transfer(fabricationTable);
    archive.Transfer(installationTable);
    if (archive.IsReading()) {
        names.RemoveAll();
        int32_t count = 0;
        archive.Transfer(count);
        // The count is tested before any name is read. A refused count leaves names empty.
        if (count < 0 || count > MaxStoredNames || !archive.CountFits(count, 4)) {
            // An error raised earlier is kept instead of being replaced by the damage code.
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
        } else {
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                VokText text;
                archive.TransferText(text);
                names.InsertAt(text, -1);
            }
        }
    } else {
        int32_t count = names.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.TransferText(names.At(i));
    }
    archive.EndObject();
}

DbPriceLink* DbPriceLink::Clone() const
{
    DbPriceLink* copy = new (std::nothrow) DbPriceLink(this);
    if (copy) {
        copy->supplierGroup = supplierGroup;
        copy->priceList = priceList;
        copy->fabricationTable = fabricationTable;
        copy->installationTable = installationTable;
    }
    return copy;
}

// A number of 0 never matches, so two links without any reference differ even with the same owner.
// A price list may be 0: group 3 with list 0 matches group 3 with list 0.
bool DbPriceLink::SameReference(const DbPriceLink& other) const
{
    if (ownerId != other.ownerId)
        return false;
    if (supplierGroup > 0 && supplierGroup == other.supplierGroup && priceList == other.priceList)
        return true;
    if (fabricationTable > 0 && fabricationTable == other.fabricationTable)
        return true;
    return installationTable > 0 && installationTable == other.installationTable;
}

// Names added in this call are compared too, so "A", "", "A" merged into an empty link gives one
// name and returns 1.
int32_t DbPriceLink::MergeNames(DynArray<VokText>& newNames)
{
    int32_t added = 0;
    for (int32_t i = 0; i < newNames.Count(); ++i) {
        const VokText& text = newNames.At(i);
        if (text.IsEmpty())
            continue;
        bool held = false;
        for (int32_t j = 0; j < names.Count() && !held; ++j)
            held = names.At(j).EqualsExact(text);
        if (!held) {
            names.InsertAt(text, -1);
            ++added;
        }
    }
    return added;
}

int32_t PriceLinkList::AddPriceReference(int32_t group, int32_t list, DynArray<VokText>& names)
{
    if (group == 0)
        return 0;
    DbPriceLink* link = nullptr;
    for (int32_t i = 0; i < Count() && !link; ++i) {
        DbPriceLink* held = At(i);
        if (held && held->supplierGroup > 0 && held->supplierGroup == group &&
            held->priceList == list)
            link = held;
    }
    if (!link) {
        link = new (std::nothrow) DbPriceLink();
        if (!link)
            return 0;
        link->supplierGroup = group;
        link->priceList = list;
        InsertAt(link, -1);
    }
    link->MergeNames(names);
    return 1;
}

// Table 0 is refused first because links of the other kinds hold 0 in this field and would match
// it.
int32_t PriceLinkList::AddFabricationReference(int32_t table, DynArray<VokText>& names)
{
    if (table == 0)
        return 0;
    DbPriceLink* link = nullptr;
    for (int32_t i = 0; i < Count() && !link; ++i)
        if (At(i) && At(i)->fabricationTable == table)
            link = At(i);
    if (!link) {
        link = new (std::nothrow) DbPriceLink();
        // Running out of memory gives 0, the same answer as a table number of 0.
        if (!link)
            return 0;
        link->fabricationTable = table;
        InsertAt(link, -1);
    }
    link->MergeNames(names);
    return 1;
}

int32_t PriceLinkList::AddInstallationReference(int32_t table, DynArray<VokText>& names)
{
    if (table == 0)
        return 0;
    DbPriceLink* link = nullptr;
    for (int32_t i = 0; i < Count() && !link; ++i)
        if (At(i) && At(i)->installationTable == table)
            link = At(i);
    if (!link) {
        link = new (std::nothrow) DbPriceLink();
        if (!link)
            return 0;
        link->installationTable = table;
        // The list owns its links, so the new one is not deleted here.
        InsertAt(link, -1);
    }
    link->MergeNames(names);
    return 1;
}
