// ItemPropertyInfo: the item property page that shows an item's dimensions
// in a dimension grid, its pattern's options read-only as caption and value,
// and its information text.
#ifndef VOK_JOB_ITEMPROPS_ITEMPROPERTYINFO_H
#define VOK_JOB_ITEMPROPS_ITEMPROPERTYINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class EnterDims;
class ItemStruct;
class MultiBox;
class PatternOption;

class ItemPropertyInfo : public PropertyPage
{
public:
    enum : int32_t {
        IdDims = 4920, IdOptions = 4921, IdInfoText = 4922, IdDimsLabel = 4923,
        IdInfoLabel = 4924, IdOptionsLabel = 5086
    };

    ItemPropertyInfo(PropertyDialog* dialog, ItemStruct* item);
    ~ItemPropertyInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // The value of a pattern option as the page lists it: lengths with the
    // decimals and in the units of the setup.
    static VokText OptionValueText(const PatternOption& option, int32_t decimals = 1,
                                   int32_t maxDecimals = 2, bool imperial = false);

    EnterDims* DimsGrid() const { return dimsGrid; }
    MultiBox* OptionsGrid() const { return optionsGrid; }

private:
    void FillOptions();

    ItemStruct* item;
    EnterDims* dimsGrid = nullptr;
    int32_t dimsReadOnly = 0;
    MultiBox* optionsGrid = nullptr;
};

#endif
