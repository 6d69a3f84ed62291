// EditLayer: the database editor's page of the layer database: two tabs
// (tool layers with a tag choice, other layers with a visibility toggle)
// over a working copy of the layers; OK writes and saves the layers.
#ifndef VOK_DATABASE_CAD_EDITLAYER_H
#define VOK_DATABASE_CAD_EDITLAYER_H

#include <windows.h>

#include <cstdint>

#include "database/cad/LayerTableEdit.h"
#include "gui/dialogs/PropertyDialog.h"
#include "gui/draw/ResourceRef.h"

class MultiBox;
class TabBar;
class VokDatabase;

class EditLayer : public PropertyPage
{
public:
    enum : int32_t { IdAdd = 3193, IdTabs = 3195, IdGrid = 101 };
    enum Column : int32_t {
        ColumnHandle = 0, ColumnVisible, ColumnColour, ColumnDescription, ColumnTag,
        ColumnDelete, ColumnCount
    };

    // The database whose layers are edited (not owned).
    EditLayer(PropertyDialog* editor, VokDatabase* database);
    ~EditLayer() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;
    // Stores the cells and tag choices, copies the layers back and saves them.
    int32_t Accept() override;

    LRESULT OnTabChanged(const WinMessage& message);
    // Stores the cells, then lists the rows of the selected tab.
    void FillGrid();
    void OnAddLayer();
    // notice false: no cell named; every row is brought up to date.
    void OnCellChanged(int32_t column, int32_t row, bool notice);

    MultiBox* Grid() const { return m_grid; }
    TabBar* Tabs() const { return m_tabs; }
    LayerTableEdit& Rows() { return m_rows; }

private:
    void BuildColumns();
    void AddRowCells(int32_t row);
    void ShowRowEditors(int32_t row);
    void PlaceTabs();

    VokDatabase* m_database;
    LayerTableEdit m_rows;
    ResourceModule m_module;
    HBITMAP m_bitmaps[3] = {nullptr, nullptr, nullptr};
    TabBar* m_tabs = nullptr;
    MultiBox* m_grid = nullptr;
};

#endif
