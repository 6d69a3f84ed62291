// ItemPropertyInfo: the item property page that lists the options of the
// item's pattern, read-only, above the item's information text.
#ifndef VOK_JOB_ITEMPROPS_ITEMPROPERTYINFO_H
#define VOK_JOB_ITEMPROPS_ITEMPROPERTYINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class ItemStruct;
class PatternOption;

class ItemPropertyInfo : public PropertyPage
{
public:
    enum : int32_t { IdOptions = 4921, IdInfoText = 4922, IdOptionsLabel = 5086 };

    ItemPropertyInfo(PropertyDialog* dialog, ItemStruct* item);
    ~ItemPropertyInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;

    // The value of a pattern option as the page lists it.
    static VokText OptionValueText(const PatternOption& option);

private:
    void FillOptions();

    ItemStruct* item;
};

#endif
