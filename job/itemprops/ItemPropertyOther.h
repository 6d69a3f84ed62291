// ItemPropertyOther: the item property page that lists the item's
// connectors and seams; nothing on it can be changed.
#ifndef VOK_JOB_ITEMPROPS_ITEMPROPERTYOTHER_H
#define VOK_JOB_ITEMPROPS_ITEMPROPERTYOTHER_H

#include <cstdint>

#include "gui/dialogs/PropertyDialog.h"

class ItemConnectorBox;
class ItemSeamBox;
class ItemStruct;

class ItemPropertyOther : public PropertyPage
{
public:
    enum : int32_t { IdConnectors = 4915, IdSeams = 4916 };

    ItemPropertyOther(PropertyDialog* dialog, ItemStruct* item);
    ~ItemPropertyOther() override;

    LRESULT SetUpControls(const WinMessage& message) override;

    // Whether the dialog shows the page for the item.
    static bool Applies(const ItemStruct& item);

    // Child windows of the page; null until it is set up.
    ItemConnectorBox* ConnectorBox() const { return connectorBox; }
    ItemSeamBox* SeamBox() const { return seamBox; }

private:
    ItemStruct* item;
    ItemConnectorBox* connectorBox = nullptr;
    ItemSeamBox* seamBox = nullptr;
};

#endif
