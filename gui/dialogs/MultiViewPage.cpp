/*
 * Runs a property page whose content is a single grid that derived pages fill with labelled value
 * cells. SetUpControls creates the grid, lets BuildRows add rows through AddRow, loads the cells
 * and then reports row -1 to OnCellChanged. Each later edit is saved first and reported afterwards
 * with its row. Accept validates before it stores, and Refresh reuses it outside the OK path. The
 * grid pointer is null until SetUpControls has run, so the row methods test it first.
 */
#include "gui/dialogs/MultiViewPage.h"

#include <windows.h>

#include <new>

#include "core/RGBColour.h"
#include "core/UiText.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

// The template is built on the first call and the same static object is returned afterwards, so
// its address stays valid for every page. The static item leaves a border of 2 dialog units: 2 +
// 196 + 2 = 200 across and 2 + 177 + 2 = 181 down. It carries IdGrid, the id that SetUpControls
// hands to MultiBox.
const DialogTemplate* MultiViewPageTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 200, 181, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 2, 2, 196, 177, MultiViewPage::IdGrid, u"");
    return &t;
}

} // namespace

MultiViewPage::MultiViewPage(PropertyDialog* dialog, const char16_t* caption)
    : PropertyPage(dialog, MultiViewPageTemplate(), caption, nullptr)
{
}

MultiViewPage::~MultiViewPage() {}

LRESULT MultiViewPage::SetUpControls(const WinMessage& message)
{
    const LRESULT result = PropertyPage::SetUpControls(message);
    // Only a call that finds no grid builds one, so a repeated call neither adds the rows nor the
    // handler twice.
    if (!m_grid) {
        m_grid = new (std::nothrow) MultiBox(this, IdGrid, nullptr);
        if (!m_grid)
            return result;
        MultiBoxColumn columns[2];
        columns[0].width = 55;
        columns[1].width = 45;
        m_grid->SetColumns(columns, 2);
        // Redrawing stays off while rows are added and loaded, and is switched on again before the
        // page is told to refresh.
        m_grid->SuspendRedraw(true);
        BuildRows();
        m_grid->AddCellChangedHandler([this](int32_t, int32_t row) {
            // The cells are saved before the page is told, so that OnCellChanged can work from the
            // stored values. The whole grid is then invalidated, since the page may have changed
            // other rows as well.
            m_grid->SaveCells();
            OnCellChanged(row);
            ::InvalidateRect(m_grid->Handle(), nullptr, TRUE);
        });
        m_grid->LoadCells();
        m_grid->SuspendRedraw(false);
        OnCellChanged(-1);
    }
    return result;
}

int32_t MultiViewPage::Accept()
{
    if (m_grid) {
        // The search for a refused cell comes before SaveCells, so a refusal leaves the stored
        // values as they were.
        if (BoundCell* refused = m_grid->FindInvalidCell()) {
            if (refused->Control())
                ::SetFocus(refused->Control());
            return 1;
        }
        m_grid->SaveCells();
    }
    return 0;
}

int32_t MultiViewPage::AddRow(const VokText& label, BoundCell* cell)
{
    if (!m_grid) {
        // AddRow takes over the cell even when it fails; without a grid it deletes it, and the
        // caller must not use the pointer after -1.
        delete cell;
        return -1;
    }
    const int32_t row = m_grid->InsertRows(-1, 1);
    m_grid->SetCell(0, row, new (std::nothrow) StaticTextCell(m_grid, label.CStr()));
    // A heading leaves column 1 unset, which is why RowCell gives null for it.
    if (cell)
        m_grid->SetCell(1, row, cell);
    return row;
}

int32_t MultiViewPage::RowCount() const
{
    return m_grid ? m_grid->RowCount() : 0;
}

VokText MultiViewPage::RowLabel(int32_t row) const
{
    Cell* cell = m_grid ? m_grid->GetCell(0, row) : nullptr;
    // Labels are read through BoundCell; a row outside that pattern gives an empty text.
    BoundCell* label = dynamic_cast<BoundCell*>(cell);
    return label ? label->DisplayText() : VokText();
}

BoundCell* MultiViewPage::RowCell(int32_t row) const
{
    return m_grid ? dynamic_cast<BoundCell*>(m_grid->GetCell(1, row)) : nullptr;
}

void MultiViewPage::SetRowEnabled(int32_t row, bool enabled)
{
    if (!m_grid)
        return;
    const RGBColour shadow(::GetSysColor(COLOR_BTNSHADOW));
    const RGBColour window(::GetSysColor(COLOR_WINDOW));
    for (int32_t column = 0; column < 2; ++column) {
        Cell* cell = m_grid->GetCell(column, row);
        if (!cell)
            continue;
        // Null hands the colours back to the cell's default; a disabled row gets the system's
        // shadow colour on the window colour, read anew on each call.
        cell->SetTextColour(enabled ? nullptr : &shadow);
        cell->SetBackColour(enabled ? nullptr : &window);
        cell->SetDisabled(!enabled);
    }
    // Read-only is a property of BoundCell and not of Cell, so the value cell is fetched again by
    // its own type.
    if (BoundCell* value = RowCell(row))
        value->SetReadOnly(!enabled);
    ::InvalidateRect(m_grid->Handle(), nullptr, TRUE);
}

void MultiViewPage::Refresh()
{
    Accept();
    OnCellChanged(-1);
}
