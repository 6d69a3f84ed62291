/*
 * Shows the layers in a grid under two tabs and turns grid events into changes of a working copy,
 * m_rows. The cells are bound to variables inside that copy, so SaveCells has to run before code
 * reads or replaces those variables. FillGrid rebuilds the rows on a tab change, while
 * OnCellChanged handles single edits and deletions. The database's own layers change only in
 * Accept, which copies the working layers back and saves them to file.
 */
#include "database/cad/EditLayer.h"

#include "app/ResourceTexts.h"
#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/menus/TabBar.h"
#include "gui/resources/VokResources.h"

namespace {

constexpr uint32_t kEditRight = 0x2;

// Column widths of the two tabs (relative) and captions (0: none).
const int32_t kWidths[2][EditLayer::ColumnCount] = {{10, 0, 5, 35, 35, 5}, {10, 5, 5, 35, 0, 5}};
const int32_t kCaptions[EditLayer::ColumnCount] = {0, 0, 0, 4040, 1324, 0};

const LayerDatabase& SourceLayers(VokDatabase* database)
{
    // An empty database stands in when there are no layers, because m_rows needs a reference to
    // copy from.
    static LayerDatabase none;
    return database && database->layers ? *database->layers : none;
}

bool MayEdit()
{
    return CurrentUser().HasRights(kEditRight);
}

} // namespace

EditLayer::EditLayer(PropertyDialog* editor, VokDatabase* database)
    : PropertyPage(editor, ResourceRef(IDD_EDIT_LAYER, GetGuiResourceModule().CStr()),
                   UiText(3579), nullptr),
      m_database(database), m_rows(SourceLayers(database)),
      m_module(ResourceRef(IDB_LAYER_HIDDEN, GetGuiResourceModule().CStr()))
{
    // The module stays acquired until the destructor releases it. Without a module the bitmaps are
    // null, and the destructor skips those.
    HMODULE module = m_module.Acquire();
    const int32_t ids[3] = {IDB_LAYER_HIDDEN, IDB_LAYER_VISIBLE, IDB_DELETE_ROW};
    for (int32_t i = 0; i < 3; ++i)
        m_bitmaps[i] = module ? LoadBitmapW(module, MAKEINTRESOURCEW(ids[i])) : nullptr;
}

EditLayer::~EditLayer()
{
    // The grid's buttons draw with the bitmaps: they go first.
    if (m_grid)
        m_grid->Clear();
    for (HBITMAP bitmap : m_bitmaps)
        if (bitmap)
            DeleteObject(bitmap);
    m_module.Release();
}

LRESULT EditLayer::SetUpControls(const WinMessage&)
{
    m_tabs = new TabBar(this, IdTabs);
    // The order of insertion matters: FillGrid passes the selected index to ShowTab as the tab
    // kind, so index 0 has to be TabTools and index 1 TabOthers.
    m_tabs->InsertTab(TabBarItem(UiText(3426)), -1);
    m_tabs->InsertTab(TabBarItem(UiText(43)), -1);
    m_tabs->SetCurSel(0);
    m_tabs->OnSelChange(this, &EditLayer::OnTabChanged);

    RECT area = {0, 0, 0, 0};
    if (m_tabs->Handle()) {
        ::GetClientRect(m_tabs->Handle(), &area);
        TabCtrl_AdjustRect(m_tabs->Handle(), FALSE, &area);
    }
    m_grid = new MultiBox(m_tabs, area, IdGrid, nullptr);

    // The choice list has to exist before FillGrid, since each tool row looks up the position of
    // its tag in it.
    if (m_database)
        m_rows.BuildTagChoice(*m_database);
    FillGrid();

    // Attached after the first fill, so OnCellChanged is called by hand below to bring the new
    // rows up to date.
    m_grid->AddCellChangedHandler(
        [this](int32_t column, int32_t row) { OnCellChanged(column, row, true); });
    OnCellChanged(-1, -1, false);
    return 0;
}

void EditLayer::BuildColumns()
{
    // Picks the row of kWidths: the tool tab gives the visibility column width 0, the other tab
    // does so for the tag column.
    const int32_t tab = m_rows.Tab() == LayerTableEdit::TabOthers ? 1 : 0;
    MultiBoxColumn columns[ColumnCount];
    for (int32_t c = 0; c < ColumnCount; ++c) {
        columns[c].width = kWidths[tab][c];
        columns[c].alignment = -1;
        columns[c].title = kCaptions[c] ? UiText(kCaptions[c]) : u"";
    }
    m_grid->SetColumns(columns, ColumnCount);
}

void EditLayer::AddRowCells(int32_t row)
{
    LayerInfo* layer = m_rows.RowLayer(row);
    if (!layer || !m_grid)
        return;
    const int32_t at = m_grid->InsertRows(-1, 1);
    // First tab-order number of the row, with one number reserved per column: row 2 starts at 12,
    // so its colour cell gets 14 and its description 15.
    const int32_t tab = at * ColumnCount;
    m_grid->SetCell(ColumnHandle, at, new StaticTextCell(m_grid, nullptr));
    if (m_rows.Tab() == LayerTableEdit::TabOthers)
        m_grid->SetCell(ColumnVisible, at,
                        new ToggleButtonCell(m_grid, &layer->Visible, m_bitmaps[0],
                                             m_bitmaps[1], tab + 1));
    m_grid->SetCell(ColumnColour, at, new ColourCell(m_grid, &layer->attributes.colour, tab + 2));
    m_grid->SetCell(ColumnDescription, at, new TextCell(m_grid, &layer->Description, tab + 3));
    // RowChoice is null off the tool tab, so other layers get no tag cell.
    if (int32_t* choice = m_rows.RowChoice(row)) {
        DynPtrArray<VokText> texts(true);
        for (int32_t i = 0; i < m_rows.ChoiceCount(); ++i)
            texts.InsertAt(new VokText(m_rows.ChoiceText(i)), -1);
        m_grid->SetCell(ColumnTag, at, new UnsortedCell(m_grid, choice, texts, tab + 4));
    }
    m_grid->SetCell(ColumnDelete, at, new ButtonCell(m_grid, m_bitmaps[2], IDB_DELETE_ROW));
}

LRESULT EditLayer::OnTabChanged(const WinMessage&)
{
    FillGrid();
    OnCellChanged(-1, -1, false);
    return 0;
}

void EditLayer::FillGrid()
{
    if (!m_grid)
        return;
    ValidateControls();
    // Pending input goes into the layers and choices first; ShowTab then stores the tags and
    // discards the choice variables of the old rows.
    m_grid->SaveCells();
    m_grid->SuspendRedraw(true);
    const int32_t selected = m_tabs ? m_tabs->GetCurSel() : 0;
    // Stores the tag choices of the rows shown before.
    m_rows.ShowTab(selected);
    m_grid->Clear();
    BuildColumns();
    for (int32_t row = 0; row < m_rows.RowCount(); ++row)
        AddRowCells(row);
    m_grid->SetReadOnly(!MayEdit());
    m_grid->SuspendRedraw(false);
}

void EditLayer::OnAddLayer()
{
    if (!m_grid || m_grid->IsReadOnly())
        return;
    // Saves what is being typed in the existing rows before the row list grows.
    m_grid->SaveCells();
    if (!m_rows.AddLayer())
        return;
    // AddLayer appends its row at the end, so the last row is the new one.
    AddRowCells(m_rows.RowCount() - 1);
    ShowRowEditors(m_rows.RowCount() - 1);
    m_grid->LayoutRows();
}

void EditLayer::OnCellChanged(int32_t column, int32_t row, bool notice)
{
    if (!m_grid)
        return;
    // ShowRowEditors reads layer->Visible, so a toggled cell has to reach the layer before the row
    // is refreshed.
    if (notice && (column == ColumnVisible || column == ColumnDescription))
        m_grid->SaveCells();
    if (notice && column == ColumnDelete) {
        m_grid->SaveCells();
        // The other rows' choices stay where they are: their cells keep them.
        if (m_grid->DeleteRow(row))
            m_rows.DeleteRow(row);
        return;
    }
    if (notice) {
        ShowRowEditors(row);
    } else {
        for (int32_t r = 0; r < m_grid->RowCount(); ++r)
            ShowRowEditors(r);
    }
    m_grid->LayoutRows();
}

void EditLayer::ShowRowEditors(int32_t row)
{
    LayerInfo* layer = m_rows.RowLayer(row);
    if (!layer)
        return;
    for (int32_t c = 0; c < ColumnCount; ++c) {
        BoundCell* cell = dynamic_cast<BoundCell*>(m_grid->GetCell(c, row));
        // A layer with Visible 0 shows only its toggle and delete editors; the others return once
        // it is visible again. Cells that are not a BoundCell are passed over.
        if (cell)
            cell->SetEditorShown(c == ColumnVisible || c == ColumnDelete || layer->Visible != 0);
    }
}

int32_t EditLayer::OnSetActive(int32_t pageIndex)
{
    OnCellChanged(-1, -1, false);
    return PropertyPage::OnSetActive(pageIndex);
}

int32_t EditLayer::Accept()
{
    // A non-zero result from the base page stops here, before the database's layers are touched.
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    // The last edits have to be in the working copy before it is copied to the database.
    if (m_grid)
        m_grid->SaveCells();
    if (m_database && m_database->layers) {
        m_rows.Accept(*m_database->layers);
        m_database->layers->SaveToFile();
    }
    return 0;
}

LRESULT EditLayer::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdAdd && HIWORD(message.wParam) == BN_CLICKED) {
        OnAddLayer();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

LRESULT EditLayer::OnMessage(const WinMessage& message)
{
    if (message.message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
        // The add button is drawn here: a push-button frame, sunken while selected, with a plus
        // sign centred on it.
        if (item && item->CtlID == UINT(IdAdd)) {
            RECT rect = item->rcItem;
            UINT state = DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0);
            DrawFrameControl(item->hDC, &rect, DFC_BUTTON, state);
            SetBkMode(item->hDC, TRANSPARENT);
            DrawTextW(item->hDC, reinterpret_cast<LPCWSTR>(u"+"), -1, &rect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return 1;
        }
    }
    return PropertyPage::OnMessage(message);
}

void EditLayer::PlaceTabs()
{
    // A size message can arrive before SetUpControls has created the tabs; there is nothing to
    // place then.
    if (!Handle() || !m_tabs || !m_tabs->Handle())
        return;
    RECT client, tabs;
    ::GetClientRect(Handle(), &client);
    GetWindowRect(m_tabs->Handle(), &tabs);
    // GetWindowRect gives screen coordinates, but MoveWindow expects them relative to the parent.
    // The rectangle is mapped as two points.
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&tabs), 2);
    const DlgSize margin = DlgSize(4, 4).ToPixels();
    // The top left corner stays and the size follows the page: with a client width of 400, a left
    // edge of 7 and a margin of 6, the width is 387 and the right edge lies at 394.
    MoveWindow(m_tabs->Handle(), tabs.left, tabs.top, client.right - margin.x - tabs.left,
               client.bottom - margin.y - tabs.top, TRUE);
    if (m_grid && m_grid->Handle()) {
        RECT area;
        ::GetClientRect(m_tabs->Handle(), &area);
        // Reduces the tab control's client area to the part below the tabs. The grid is a child of
        // that control, so the result needs no mapping.
        TabCtrl_AdjustRect(m_tabs->Handle(), FALSE, &area);
        MoveWindow(m_grid->Handle(), area.left, area.top, area.right - area.left,
                   area.bottom - area.top, TRUE);
    }
}

LRESULT EditLayer::OnSize(const WinMessage& message)
{
    PlaceTabs();
    return PropertyPage::OnSize(message);
}
