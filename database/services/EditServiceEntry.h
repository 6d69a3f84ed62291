// EditServiceEntry: the dialog that edits one CAD layer entry of a service
// (item type, layers, colour, switch and line weight) in a grid. It edits a
// working copy and writes it to the entry only on OK.
#ifndef VOK_DATABASE_SERVICES_EDITSERVICEENTRY_H
#define VOK_DATABASE_SERVICES_EDITSERVICEENTRY_H

#include <windows.h>

#include <cstdint>

#include "database/services/ServiceEntry.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/draw/ResourceRef.h"

class CustomTypeList;
class MultiBox;

class EditServiceEntry : public FormDialog
{
public:
    enum : int32_t { IdGrid = 2550, IdLayers = 2551 };
    enum Row : int32_t {
        RowItemType = 0, RowFirstLayer, RowSecondLayer, RowColour, RowThirdLayer, RowSizeBlock,
        RowSwitch, RowLineWeight, RowCount
    };

    // The entry and the item types stay the caller's; itemTypes may be null.
    EditServiceEntry(Window* parent, ServiceEntry* entry, const CustomTypeList* itemTypes,
                     bool readOnly);
    ~EditServiceEntry() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    Window* FindInvalidField() override;
    // Takes the grid's values and copies them into the entry.
    int32_t Accept() override;

    MultiBox* Grid() const { return m_grid; }
    const ServiceEntry& WorkingCopy() const { return m_working; }

private:
    void BuildGrid();

    ServiceEntry* m_entry;
    ServiceEntry m_working;
    const CustomTypeList* m_itemTypes;
    bool m_readOnly;
    MultiBox* m_grid = nullptr;
    // Grid values that are held in another form in the entry.
    int32_t m_typeIndex = -1;
    double m_colour = 0;
    double m_lineWeight = 0;
    ResourceModule m_module;
    HBITMAP m_bitmaps[2] = {nullptr, nullptr};
};

#endif
