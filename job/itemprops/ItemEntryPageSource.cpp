/*
 * Builds property pages on the heap over the dialog's one working item, so the pages edit the same
 * record, and returns them as base pointers, with null when a page could not be made.
 * ApplyMaterials goes the other way and casts a page back to reach its own method.
 */
#include "job/itemprops/ItemEntryPageSource.h"

#include <new>
#include <vector>

#include "job/itemprops/ItemEntryPage.h"
#include "job/itemprops/SetupItemOptions.h"

PropertyPage* ItemEntryPageSource::MakeEntryPage(ItemPropertyPages& dialog, int32_t kind,
                                                 int32_t entryOption)
{
    // A kind without fields gives no page, so a caller must be ready for null here as well as
    // after a failed allocation.
    if (!EnterItem::KindFields(kind))
        return nullptr;
    return new (std::nothrow) EnterItem(&dialog, kind, &dialog.WorkingItem(), dialog.GetFlags(),
                                        nullptr, entryOption, nullptr, dialog.GetMode(), nullptr);
}

PropertyPage* ItemEntryPageSource::MakeMultiEntryPage(ItemPropertyPages& dialog,
                                                      const DynArray<int32_t>& cutTypes,
                                                      int32_t entryOption)
{
    // The properties the form offers, in its order, end with 0.
    std::vector<int32_t> fields;
    for (int32_t i = 0; i < dialog.GetPropertyCount(); ++i)
        if (const ItemMultiProperty* p = dialog.GetProperty(i))
            if (p->included && p->fieldId > 0)
                fields.push_back(p->fieldId);
    fields.push_back(0);
    // The list is a local vector that dies on return, so its pointer is good only while the
    // constructor runs.
    return new (std::nothrow) EnterItem(&dialog, fields.data(), &dialog.WorkingItem(),
                                        dialog.GetFlags(), nullptr, false, entryOption,
                                        &cutTypes, dialog.GetMode(), nullptr);
}

PropertyPage* ItemEntryPageSource::MakeOptionsPage(ItemPropertyPages& dialog,
                                                   const VokText& itemFilePath)
{
    return new (std::nothrow) SetupItemOptions(&dialog, &dialog.WorkingItem(), itemFilePath);
}

int32_t ItemEntryPageSource::ApplyMaterials(PropertyPage* entryPage, Window* parent)
{
    EnterItem* page = dynamic_cast<EnterItem*>(entryPage);
    // A null pointer or a page of another type fails the cast and gives 1 without applying
    // anything.
    return page ? page->ApplyMaterials(parent) : 1;
}

ItemEntryPageSource* ItemEntryPageSource::Instance()
{
    static ItemEntryPageSource source;
    return &source;
}
