/*
 * Keeps the numbered variations of one item and answers from them whether the item counts in a
 * given variation and what each entry costs. AddEntry takes ownership and sorts the list, and
 * CountUpTo relies on that ascending order, while AddedIn and IsExcludedIn work in any order.
 * Reading from an archive replaces the list and appends entries in their stored order, without
 * sorting.
 */
#include "estimating/ItemCostVariation.h"

#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

// Both pointers are read without a test, so neither may be null. Equal numbers count as in order.
int VariationEntryBefore(const ItemVariationEntry* a, const ItemVariationEntry* b)
{
    return a->variation <= b->variation ? 1 : 0;
}

} // namespace

Storable* ItemVariationEntry::Create()
{
    return new (std::nothrow) ItemVariationEntry();
}

ItemVariationEntry* ItemVariationEntry::Clone() const
{
    return new (std::nothrow) ItemVariationEntry(variation, kind, costDifference, replacementFlag);
}

void ItemVariationEntry::Serialise(StoreArchive& archive)
{
    archive.Transfer(variation);
    archive.Transfer(kind);
    archive.TransferDouble(costDifference);
    archive.Transfer(replacementFlag);
    archive.EndObject();
}

ItemCostVariation::ItemCostVariation() : entries(true)
{
    entries.SetCondition(&VariationEntryBefore);
}

ItemCostVariation::~ItemCostVariation() = default;

Storable* ItemCostVariation::Create()
{
    return new (std::nothrow) ItemCostVariation();
}

void ItemCostVariation::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ItemCostVariation::Create, ClassIdValue,
                              u"ItemCostVariation");
    if (!registry->HasClass(ItemVariationEntry::ClassIdValue))
        RegisterStorableClass(registry, &ItemVariationEntry::Create, ItemVariationEntry::ClassIdValue,
                              u"ItemVariationEntry");
}

// Makes a deep copy: each entry is cloned, because both lists own and delete what they hold. Null
// entries are skipped, which can shift the places after them.
ItemCostVariation* ItemCostVariation::Clone() const
{
    ItemCostVariation* copy = new (std::nothrow) ItemCostVariation();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (const ItemVariationEntry* e = entries.Items()[i])
            copy->entries.InsertAt(e->Clone(), -1);
    return copy;
}

void ItemCostVariation::Serialise(StoreArchive& archive)
{
    int32_t n = entries.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(entries.At(i));
    } else {
        // Old entries go first, so that reading into a filled object replaces its list instead of
        // adding to it.
        entries.DeleteAll();
        if (n < 0)
            archive.RaiseError(StoreArchive::ErrorDamaged);
        else if (n != 0 && archive.CountFits(n, 8)) {
            for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
                Storable* read = archive.ReadNewObject();
                // The cast is made only once the class id matches; an object of another class is
                // deleted here because no list takes it over.
                if (read && read->IsClass(ItemVariationEntry::ClassIdValue))
                    entries.InsertAt(static_cast<ItemVariationEntry*>(read), -1);
                else
                    delete read;
            }
        }
    }
    archive.EndObject();
}

void ItemCostVariation::AddEntry(ItemVariationEntry* entry)
{
    if (!entry)
        return;
    entries.InsertAt(entry, -1);
    entries.SortAll();
}

// Stops at the first larger number or null, so it counts a leading run. With numbers 1, 3, 3, 7
// and v = 3 the answer is 3, and place 2 is the last entry up to v.
int32_t ItemCostVariation::CountUpTo(int32_t v) const
{
    int32_t n = 0;
    while (n < entries.Count() && entries.Items()[n] && entries.Items()[n]->variation <= v)
        ++n;
    return n;
}

int32_t ItemCostVariation::GetVariation(int32_t place) const
{
    const ItemVariationEntry* e = place >= 0 && place < entries.Count() ? entries.Items()[place] : nullptr;
    return e ? e->variation : 0;
}

int32_t ItemCostVariation::GetKind(int32_t place) const
{
    const ItemVariationEntry* e = place >= 0 && place < entries.Count() ? entries.Items()[place] : nullptr;
    return e ? e->kind : 0;
}

double ItemCostVariation::GetCostDifference(int32_t place) const
{
    const ItemVariationEntry* e = place >= 0 && place < entries.Count() ? entries.Items()[place] : nullptr;
    return e ? e->costDifference : 0;
}

int32_t ItemCostVariation::GetReplaced(int32_t place) const
{
    const ItemVariationEntry* e = place >= 0 && place < entries.Count() ? entries.Items()[place] : nullptr;
    return e ? e->replacementFlag : 1;
}

int32_t ItemCostVariation::AddedIn(int32_t v) const
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (const ItemVariationEntry* e = entries.Items()[i]; e && e->variation == v && e->kind == 1)
            return 1;
    return 0;
}

int32_t ItemCostVariation::IsExcludedIn(int32_t v) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const ItemVariationEntry* e = entries.Items()[i];
        if (!e)
            continue;
        // Added in 2 and removed in 5: v = 1 is excluded by the addition, v = 3 by neither, v = 5
        // by the removal. An empty list excludes nothing.
        if ((e->kind == 1 && e->variation > v) || (e->kind == 2 && e->variation <= v))
            return 1;
    }
    return 0;
}
