/*
 * Runs a settings page that shows currency records in a five-column grid. SetUpControls builds the
 * cells on the fields of the records that m_rows hands out; a changed code saves the cells, lets
 * m_rows react and reloads them if it reports a change. Accept checks the cells, saves them and
 * only then asks m_rows to accept the table, a non-zero result refusing the page.
 */
#include "database/cad/SetupCurrency.h"

#include "app/ResourceTexts.h"
#include "core/UiText.h"
#include "gui/controls/StaticText.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"

namespace {

struct ColumnText
{
    int32_t width;
    int32_t alignment;
    int32_t text;
};

// Width, alignment and title text of each column. The entries must stay in the order of the grid's
// columns, and SetUpControls counts on five of them.
const ColumnText kColumns[] = {{20, -1, 4668}, {30, -1, 173}, {15, 1, 2486}, {15, -1, 4290},
                               {20, 0, 4291}};

} // namespace

SetupCurrency::SetupCurrency(PropertyDialog* editor, DynPtrArray<CurrencyInfo>* table,
                             int32_t* baseIndex)
    : PropertyPage(editor, ResourceRef(IDD_SETUP_CURRENCY, GetGuiResourceModule().CStr()),
                   UiText(4289), nullptr),
      m_rows(table, baseIndex)
{
    SetPageValue(PageValue);
}

SetupCurrency::~SetupCurrency() = default;

LRESULT SetupCurrency::SetUpControls(const WinMessage&)
{
    m_label = new StaticText(this, IdLabel);
    if (m_label->Handle()) {
        SetWindowTextW(m_label->Handle(), reinterpret_cast<LPCWSTR>(UiText(4292)));
        const COLORREF text = GetSysColor(COLOR_HIGHLIGHT);
        m_label->SetTextColour(RGBColour(int32_t(GetRValue(text)), int32_t(GetGValue(text)),
                                         int32_t(GetBValue(text))),
                               false);
        m_label->SetBackgroundColour(GetSysColor(COLOR_BTNFACE), false);
    }

    m_grid = new MultiBox(this, IdGrid, nullptr);
    MultiBoxColumn columns[5];
    for (int32_t c = 0; c < 5; ++c) {
        columns[c].width = kColumns[c].width;
        columns[c].alignment = kColumns[c].alignment;
        columns[c].title = UiText(kColumns[c].text);
    }
    m_grid->SetColumns(columns, 5);
    for (int32_t row = 0; row < m_rows.RowCount(); ++row) {
        CurrencyInfo* record = m_rows.Row(row);
        if (!record)
            continue;
        const int32_t at = m_grid->InsertRows(-1, 1);
        // Five tab positions per row, one per column: row 2 starts at 10 and its rate cell gets
        // 14.
        const int32_t tab = at * 5;
        // The cells are handed addresses inside the record, so the records must stay where they
        // are while the grid uses them.
        m_grid->SetCell(CurrencyTableEdit::ColumnCode, at,
                        new TextSelectionCell(m_grid, &record->code, m_rows.KnownCodes(), true,
                                              tab));
        m_grid->SetCell(CurrencyTableEdit::ColumnName, at,
                        new TextCell(m_grid, &record->name, tab + 1));
        m_grid->SetCell(CurrencyTableEdit::ColumnPrefix, at,
                        new TextCell(m_grid, &record->prefix, tab + 2));
        m_grid->SetCell(CurrencyTableEdit::ColumnSuffix, at,
                        new TextCell(m_grid, &record->suffix, tab + 3));
        // A row whose rate cannot be edited shows a fixed text there, which takes no tab position.
        if (CurrencyTableEdit::RateEditable(at))
            m_grid->SetCell(CurrencyTableEdit::ColumnRate, at,
                            new RealCell(m_grid, &record->rate, CurrencyTableEdit::MinRate,
                                         CurrencyTableEdit::MaxRate, 1, 7, false, tab + 4));
        else
            m_grid->SetCell(CurrencyTableEdit::ColumnRate, at,
                            new StaticTextCell(m_grid, UiText(1604)));
    }
    m_grid->SetCurrentCell(0, 0);
    // Added after the rows are filled, so building them cannot reach OnCodeChanged.
    m_grid->AddCellChangedHandler(
        [this](int32_t column, int32_t row) { OnCodeChanged(column, row); });
    PlaceControls();
    return 0;
}

void SetupCurrency::OnCodeChanged(int32_t column, int32_t row)
{
    if (column != CurrencyTableEdit::ColumnCode || !m_rows.Row(row) || !m_grid)
        return;
    // The entered code has to be in the record before m_rows looks at it; the reload then shows
    // what m_rows changed.
    m_grid->SaveCells();
    if (m_rows.OnCodeChanged(row, column))
        m_grid->LoadCells();
}

Window* SetupCurrency::FindInvalidField()
{
    if (Window* invalid = PropertyPage::FindInvalidField())
        return invalid;
    return m_grid && m_grid->FindInvalidCell() ? m_grid : nullptr;
}

int32_t SetupCurrency::Accept()
{
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    if (m_grid) {
        // Validity comes before SaveCells, so a bad cell stops the page before this method saves
        // anything to the records.
        if (BoundCell* bad = m_grid->FindInvalidCell()) {
            m_accepted = 0;
            if (bad->Control())
                ::SetFocus(bad->Control());
            return 1;
        }
        m_grid->SaveCells();
    }
    if (!m_rows.Accept()) {
        m_accepted = 0;
        return 1;
    }
    return 0;
}

void SetupCurrency::PlaceControls()
{
    // A size message may arrive before SetUpControls has made the grid.
    if (!Handle() || !m_grid || !m_grid->Handle())
        return;
    RECT client;
    ::GetClientRect(Handle(), &client);
    const DlgSize margin = DlgSize(4, 4).ToPixels();
    const DlgSize label = DlgSize(4, 12).ToPixels();
    if (m_label && m_label->Handle())
        MoveWindow(m_label->Handle(), margin.x, 0, client.right - 2 * margin.x, label.y, TRUE);
    // The grid fills what the label leaves: a client area of 400 by 300 with a label height of 24
    // and margins of 8 gives 384 by 268.
    MoveWindow(m_grid->Handle(), margin.x, label.y, client.right - 2 * margin.x,
               client.bottom - label.y - margin.y, TRUE);
}

LRESULT SetupCurrency::OnSize(const WinMessage& message)
{
    PlaceControls();
    return PropertyPage::OnSize(message);
}
