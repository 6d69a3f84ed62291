/*
 * Keeps a grid of owned cells and handles picking one with the mouse. The cells sit row after row
 * in one flat array, and an empty place is null. Mouse points come in per column: SelectCellAt
 * turns the height into a row through RowAt and stores the selection, while ReleaseAt ends it and
 * tells whether a push cell was clicked. Neither paints; they mark the column panes for
 * repainting. A cell's Draw paints the box edges and then the text.
 */
#include "gui/dataviews/MultiBox.h"

#include "core/UiText.h"
#include "gui/draw/BoxPane.h"
#include "gui/draw/Display.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"

// ------------------------------------------------------------------- Cell

Cell::Cell(int32_t kind, const char16_t* text)
    : m_kind(kind), m_text(text ? text : u""), m_back(nullptr), m_fore(nullptr), m_visible(1),
      m_disabled(0)
{
}

Cell::~Cell()
{
    delete m_back;
    delete m_fore;
}

void Cell::SetBackColour(const RGBColour* colour)
{
    // The cell keeps a copy of its own, so the caller's colour need not outlive the call; null
    // leaves the cell without one.
    delete m_back;
    m_back = colour ? new RGBColour(*colour) : nullptr;
}

void Cell::SetTextColour(const RGBColour* colour)
{
    delete m_fore;
    m_fore = colour ? new RGBColour(*colour) : nullptr;
}

void Cell::Draw(Display* display, const IntRect& rect, POINT, const MultiBoxColumn*,
                const void*, wPen* top, wPen* bottom)
{
    if (!display)
        return;
    // The box: light edges at the top and left, dark ones at the bottom and right.
    IntPoint topLeft(rect.left, rect.bottom), leftTop(rect.left, rect.top),
        rightTop(rect.right, rect.top), rightBottom(rect.right, rect.bottom),
        bottomLeft(rect.left - 1, rect.bottom);
    if (top) {
        // A heap copy is pushed because the popped pen is deleted; the caller's pen stays intact
        // for further cells.
        display->PushPen(new wPen(*top));
        display->MoveTo(topLeft);
        display->LineTo(leftTop);
        display->LineTo(rightTop);
        delete display->PopPen();
    }
    if (bottom) {
        display->PushPen(new wPen(*bottom));
        display->MoveTo(rightTop);
        display->LineTo(rightBottom);
        display->LineTo(bottomLeft);
        delete display->PopPen();
    }
    if (!m_text.IsEmpty()) {
        IntRect inner(rect.left + 2, rect.top + 1, rect.right - 1, rect.bottom);
        display->DrawTextInRect(inner, m_text.CStr(), 2, 0, DT_NOPREFIX);
    }
}

// --------------------------------------------------------------- MultiBox

MultiBox::MultiBox(Window* parent, const RECT& rect, int32_t columns, int32_t rows,
                   int32_t rowHeight)
    : Pane(parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0), m_disabled(0),
      m_boxStyle(0), m_rowHeight(rowHeight > 0 ? rowHeight : 1), m_rows(rows > 0 ? rows : 0),
      m_firstVisible(0), m_selectedColumn(-1), m_selectedRow(-1), m_selectionLocked(0),
      m_editing(nullptr), m_settings(nullptr), m_columns(true), m_cells(true)
{
    if (columns < 1)
        columns = 1;
    // Whole pixels only: 100 pixels over 3 columns give 33 each, and the last pixel at the right
    // belongs to no column.
    const int32_t width = (rect.right - rect.left) / columns;
    for (int32_t i = 0; i < columns; ++i) {
        RECT column = { i * width, 0, (i + 1) * width, rect.bottom - rect.top };
        m_columnRects.InsertAt(column, -1);
        m_columns.InsertAt(new MultiBoxColumn, -1);
        BoxPane* pane = new BoxPane(this);
        pane->SetColumn(i);
        pane->SetPosition(column, false, true);
        pane->Show(SW_SHOW);
        m_panes.InsertAt(pane, -1);
    }
    m_cells.AppendSlots(columns * m_rows);
}

MultiBox::~MultiBox()
{
    m_cells.DeleteAll();
    m_columns.DeleteAll();
}

RECT MultiBox::ColumnRect(int32_t column) const
{
    if (column < 0 || column >= ColumnCount())
        return RECT{ 0, 0, 0, 0 };
    return const_cast<DynArray<RECT>&>(m_columnRects).At(column);
}

const MultiBoxColumn* MultiBox::Column(int32_t column) const
{
    if (column < 0 || column >= ColumnCount())
        return nullptr;
    return const_cast<DynPtrArray<MultiBoxColumn>&>(m_columns).At(column);
}

BoxPane* MultiBox::ColumnPane(int32_t column) const
{
    if (column < 0 || column >= ColumnCount())
        return nullptr;
    return const_cast<DynArray<BoxPane*>&>(m_panes).At(column);
}

int32_t MultiBox::VisibleRows() const
{
    RECT client = GetClientRect();
    return (client.bottom - client.top) / m_rowHeight;
}

int32_t MultiBox::RowAt(int32_t y, bool clampVisible, bool clampRows) const
{
    // The height counts from the top of the first visible row: with rows of 20 pixels and first
    // row 3, y = 45 gives 3 + 2 = 5.
    int32_t row = m_firstVisible + y / m_rowHeight;
    if (clampVisible) {
        // This is one past the last whole row, so a row cut off at the bottom edge can still be
        // hit.
        int32_t last = m_firstVisible + VisibleRows();
        row = row > last ? last : row;
        row = row < m_firstVisible ? m_firstVisible : row;
    }
    if (clampRows) {
        row = row > m_rows - 1 ? m_rows - 1 : row;
        // Applied after the upper limit, so a grid without rows yields 0 and not -1; callers have
        // to check the row count themselves.
        row = row < 0 ? 0 : row;
    }
    return row;
}

void MultiBox::SetCell(int32_t column, int32_t row, Cell* cell)
{
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= m_rows) {
        // The grid takes ownership on every call, so a cell meant for a place outside it is
        // deleted here.
        delete cell;
        return;
    }
    Cell*& slot = m_cells.At(Index(column, row));
    // Storing the same cell again must not delete it.
    if (slot != cell)
        delete slot;
    slot = cell;
}

Cell* MultiBox::CellAt(int32_t column, int32_t row, bool create)
{
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= m_rows)
        return nullptr;
    Cell*& slot = m_cells.At(Index(column, row));
    if (!slot && create)
        slot = new Cell();
    return slot;
}

int32_t MultiBox::SelectCellAt(int32_t column, POINT point)
{
    if (m_rows < 1 || m_selectionLocked)
        return 0;
    const int32_t row = RowAt(point.y, false, true);
    Cell* cell = CellAt(column, row, false);
    if (!cell || (column == m_selectedColumn && row == m_selectedRow) || cell == m_editing ||
        cell->Kind() == Cell::KindLabel || cell->IsDisabled() || !cell->IsVisible())
        return 0;
    // Fetched before the selection changes, because the old column has to be repainted too; it is
    // null while nothing is selected.
    BoxPane* old = ColumnPane(m_selectedColumn);
    m_selectedColumn = column;
    m_selectedRow = row;
    if (old)
        old->Invalidate(nullptr, true);
    if (BoxPane* pane = ColumnPane(column))
        pane->Invalidate(nullptr, true);
    return 0;
}

// Ends the selection only when the point lies on the selected cell; a release elsewhere leaves it
// alone. The row is returned for a push cell, -1 in all other cases.
int32_t MultiBox::ReleaseAt(int32_t column, POINT point)
{
    if (m_rows < 1)
        return -1;
    const int32_t row = RowAt(point.y, false, true);
    Cell* cell = CellAt(column, row, false);
    if (!cell || column != m_selectedColumn || row != m_selectedRow || cell == m_editing)
        return -1;
    m_selectedColumn = -1;
    m_selectedRow = -1;
    if (BoxPane* pane = ColumnPane(column))
        pane->Invalidate(nullptr, true);
    return cell->Kind() == Cell::KindPush ? row : -1;
}

int32_t MultiBox::ShowStyleMenu(POINT screenPoint)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    AppendMenuW(menu, MF_STRING, 9999, UiText(310));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The position in this list is the box style, so styles 0, 1 and 2 answer with 9995, 9994 and
    // 9993. Nothing is applied here; the caller acts on the returned command, which is 0 when the
    // menu is dismissed.
    const int32_t commands[3] = { 9995, 9994, 9993 };
    for (int32_t i = 0; i < 3; ++i) {
        uint32_t flags = MF_STRING | (m_boxStyle == i ? MF_CHECKED : 0);
        AppendMenuW(menu, flags, commands[i], UiText(311 + i));
    }
    int32_t chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                    screenPoint.x, screenPoint.y, 0, m_handle, nullptr);
    DestroyMenu(menu);
    return chosen;
}
