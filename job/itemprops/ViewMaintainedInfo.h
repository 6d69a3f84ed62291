// ViewMaintainedInfo: the page that shows a job's (or the database's)
// maintained item in an item information panel, limited to the values the
// maintained-information switches hand on.
#ifndef VOK_JOB_ITEMPROPS_VIEWMAINTAINEDINFO_H
#define VOK_JOB_ITEMPROPS_VIEWMAINTAINEDINFO_H

#include <cstdint>

#include "gui/dialogs/PropertyDialog.h"

class CustomOrderList;
class EnterItemInfo;
class ItemStruct;
class MaintainedInfo;

class ViewMaintainedInfo : public PropertyPage
{
public:
    // The panel edits item; flags choose its rows.
    ViewMaintainedInfo(PropertyDialog* dialog, ItemStruct* item, const MaintainedInfo* flags,
                       int32_t mode);
    ~ViewMaintainedInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    EnterItemInfo* Panel() const { return panel; }
    const CustomOrderList* Columns() const { return columns; }

private:
    EnterItemInfo* panel = nullptr;
    CustomOrderList* columns = nullptr;
    const MaintainedInfo* flags;
    int32_t mode;
    int32_t currentRow = -1;
    ItemStruct* item;
};

#endif
