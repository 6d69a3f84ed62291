// ItemEntryPageSource: the program's entry pages of the item property
// dialog: each entry page kind and the multiple-item page become item entry
// pages over the dialog's working item, and the options page is the
// item options page.
#ifndef VOK_JOB_ITEMPROPS_ITEMENTRYPAGESOURCE_H
#define VOK_JOB_ITEMPROPS_ITEMENTRYPAGESOURCE_H

#include "job/itemprops/ItemPropertyPages.h"

class ItemEntryPageSource : public ItemPropertyPageSource
{
public:
    PropertyPage* MakeEntryPage(ItemPropertyPages& dialog, int32_t kind,
                                int32_t entryOption) override;
    PropertyPage* MakeMultiEntryPage(ItemPropertyPages& dialog, const DynArray<int32_t>& cutTypes,
                                     int32_t entryOption) override;
    PropertyPage* MakeOptionsPage(ItemPropertyPages& dialog, const VokText& itemFilePath) override;
    int32_t ApplyMaterials(PropertyPage* entryPage, Window* parent) override;

    // The source the dialog uses unless another is set.
    static ItemEntryPageSource* Instance();
};

#endif
