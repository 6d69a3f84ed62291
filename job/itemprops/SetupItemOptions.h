// SetupItemOptions: the options page of the item property dialog: the
// item's on/off options and each connector's option as a tick tree, and the
// two pattern values in a small grid below.
#ifndef VOK_JOB_ITEMPROPS_SETUPITEMOPTIONS_H
#define VOK_JOB_ITEMPROPS_SETUPITEMOPTIONS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class ConnDef;
class ItemStruct;
class MultiBox;
class TickTreeView;
class TreeViewItem;

class SetupItemOptions : public PropertyPage
{
public:
    enum : int32_t { IdTree = 6176, IdGrid = 6177 };

    // itemFilePath may be empty (an item without its own file yet).
    SetupItemOptions(PropertyDialog* dialog, ItemStruct* item, const VokText& itemFilePath);
    ~SetupItemOptions() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;
    // Also a grid value out of range: the dialog checks every page before
    // any page stores.
    Window* FindInvalidField() override;
    LRESULT OnSize(const WinMessage& message) override;

    // A main connector that gets a row: one with a connector chosen and a size.
    static bool ConnectorQualifies(const ConnDef* conn);

    TickTreeView* Tree() const { return tree; }
    MultiBox* Grid() const { return grid; }
    // The tree's rows in display order (connector rows under their parent).
    int32_t RowCount() const { return rows.Count(); }
    TreeViewItem* RowAt(int32_t i) const;
    int32_t ConnectorRowCount() const { return connectorTicks.Count(); }
    VokText ConnectorName(int32_t i) const
    {
        return const_cast<DynArray<VokText>&>(connectorNames).At(i);
    }

private:
    void AddRows();
    void MakeGrid();
    void Arrange();

    DynArray<int32_t> connectorTicks;
    DynArray<VokText> connectorNames;
    // The main connector slot of each connector row.
    DynArray<int32_t> connectorSlots;
    DynPtrArray<TreeViewItem> rows{false};
    TickTreeView* tree = nullptr;
    MultiBox* grid = nullptr;
    ItemStruct* item;
    VokText itemFilePath;
    // The first option bit, ticked on its own row and written back on OK.
    int32_t optionBit = 0;
    int32_t allConnectors = 0;
};

#endif
