/*
 * Runs the grid in row mode, where bound cells below a strip of captions are edited through child
 * controls placed on the grid. Changing columns or rows, scrolling by the bar and resizing all
 * lead to LayoutRows, which works out the column rectangles, places or hides the controls and sets
 * the scroll bar. OnPaint draws the captions, the lines and the text of cells whose editor is not
 * shown. Notices from the controls arrive in OnCommand, are matched to a cell by window handle and
 * go on to the registered handlers. Methods that shift rows move cell pointers within the flat
 * array and carry the selection along.
 */
#include "gui/dataviews/MultiBox.h"

#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"

namespace {

// Control ids follow the place: with 4 columns, column 2 of row 3 has index 14 and id 1014.
// LayoutRows passes new ids after rows move, so a cell is looked up by its control's handle, not
// by id.
constexpr int32_t kFirstControlId = 1000;

RECT ItemRect(DialogFrame* dialog, int32_t id)
{
    RECT rect = {0, 0, 0, 0};
    HWND item = dialog && dialog->Handle() ? GetDlgItem(dialog->Handle(), id) : nullptr;
    if (!item)
        return rect;
    GetWindowRect(item, &rect);
    // GetWindowRect answers in screen coordinates, but the grid is placed in the dialog's client
    // area; the rectangle is converted as two points.
    MapWindowPoints(nullptr, dialog->Handle(), reinterpret_cast<POINT*>(&rect), 2);
    ShowWindow(item, SW_HIDE);
    return rect;
}

int32_t FontRowHeight(HWND window, HFONT font)
{
    HDC dc = GetDC(window);
    if (!dc)
        return 20;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    // The extra 10 pixels leave room around the text: a font 16 high gives rows of 26. The result
    // is above zero on every path, which the divisions by the row height rely on.
    return metrics.tmHeight > 0 ? metrics.tmHeight + 10 : 20;
}

} // namespace

MultiBox::MultiBox(Window* parent, const RECT& rect, int32_t controlId, wFont* font)
    : Pane(parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP,
           WS_EX_CONTROLPARENT),
      m_disabled(0), m_boxStyle(0), m_rowHeight(20), m_rows(0), m_firstVisible(0),
      m_selectedColumn(-1), m_selectedRow(-1), m_selectionLocked(0), m_editing(nullptr),
      m_settings(nullptr), m_columns(true), m_cells(true)
{
    if (Handle())
        SetWindowLongPtrW(Handle(), GWLP_ID, controlId);
    InitRows(font);
}

MultiBox::MultiBox(DialogFrame* dialog, int32_t controlId, wFont* font)
    : MultiBox(dialog, ItemRect(dialog, controlId), controlId, font)
{
}

void MultiBox::InitRows(wFont* font)
{
    m_rowMode = 1;
    // The font handle is only borrowed and must outlive the grid. Without a given font the parent
    // window is asked for its own, which may be null; then no font is selected or sent to the
    // controls.
    if (font)
        m_font = font->Handle();
    else if (Handle() && ::GetParent(Handle()))
        m_font = reinterpret_cast<HFONT>(SendMessageW(::GetParent(Handle()), WM_GETFONT, 0, 0));
    if (Handle())
        m_rowHeight = FontRowHeight(Handle(), m_font);
}

BoundCell* MultiBox::BoundAt(int32_t column, int32_t row)
{
    return dynamic_cast<BoundCell*>(CellAt(column, row, false));
}

void MultiBox::SetColumns(const MultiBoxColumn* columns, int32_t count)
{
    // Has to come first: cells are addressed through the column count, so old cells would land in
    // the wrong places once it changes.
    Clear();
    m_columns.DeleteAll();
    m_columnRects.RemoveAll();
    for (int32_t i = 0; i < count; ++i) {
        MultiBoxColumn* column = new MultiBoxColumn;
        column->title = columns[i].title;
        column->width = columns[i].width < 0 ? 0 : columns[i].width;
        column->alignment = columns[i].alignment;
        m_columns.InsertAt(column, -1);
        // ColumnCount counts these rectangles, so each column needs one now; LayoutRows fills in
        // the sizes.
        m_columnRects.InsertAt(RECT{0, 0, 0, 0}, -1);
    }
    LayoutRows();
}

int32_t MultiBox::InsertRows(int32_t first, int32_t count)
{
    if (count < 1 || ColumnCount() < 1)
        return -1;
    if (first < 0 || first > m_rows)
        first = m_rows;
    const int32_t columns = ColumnCount();
    // The new slots go at the end, then rows move down starting with the last, so that no cell is
    // overwritten. Inserting 2 rows at 1 into 3 rows sends row 2 to 4 and row 1 to 3, leaving 1
    // and 2 empty.
    m_cells.AppendSlots(columns * count);
    // Move the cells of the rows from first on down by count rows.
    for (int32_t row = m_rows - 1; row >= first; --row) {
        for (int32_t c = 0; c < columns; ++c) {
            m_cells.At((row + count) * columns + c) = m_cells.At(row * columns + c);
            m_cells.At(row * columns + c) = nullptr;
        }
    }
    m_rows += count;
    if (m_selectedRow >= first)
        m_selectedRow += count;
    LayoutRows();
    return first;
}

bool MultiBox::DeleteRow(int32_t row)
{
    if (row < 0 || row >= m_rows)
        return false;
    const int32_t columns = ColumnCount();
    for (int32_t c = 0; c < columns; ++c) {
        Cell*& slot = m_cells.At(row * columns + c);
        if (slot == m_editing)
            m_editing = nullptr;
        delete slot;
        slot = nullptr;
    }
    for (int32_t r = row; r + 1 < m_rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            m_cells.At(r * columns + c) = m_cells.At((r + 1) * columns + c);
            m_cells.At((r + 1) * columns + c) = nullptr;
        }
    // By now the last row holds only null slots. They are removed from the right, because taking
    // out a left one first would shift the indexes of the others.
    for (int32_t c = columns - 1; c >= 0; --c)
        m_cells.RemoveAt((m_rows - 1) * columns + c, false);
    --m_rows;
    if (m_selectedRow == row)
        m_selectedRow = m_selectedColumn = -1;
    else if (m_selectedRow > row)
        --m_selectedRow;
    // Deleting at the end can leave the view starting past the last row; it then starts at the new
    // last row.
    if (m_firstVisible > 0 && m_firstVisible >= m_rows)
        m_firstVisible = m_rows - 1 < 0 ? 0 : m_rows - 1;
    LayoutRows();
    return true;
}

void MultiBox::Clear()
{
    m_editing = nullptr;
    m_cells.DeleteAll();
    m_rows = 0;
    m_firstVisible = 0;
    m_selectedColumn = m_selectedRow = -1;
    LayoutRows();
}

bool MultiBox::SetCurrentCell(int32_t column, int32_t row)
{
    Cell* cell = CellAt(column, row, false);
    if (!cell || cell->IsDisabled() || cell->Kind() == Cell::KindLabel)
        return false;
    m_selectedColumn = column;
    m_selectedRow = row;
    if (m_firstVisible > row)
        m_firstVisible = row;
    // One row height of the client area is taken by the header. With 5 row heights in view 4 rows
    // show, so making row 7 current from the top scrolls to row 4 and shows 4 to 7.
    const int32_t visible = VisibleRows() - 1;
    if (visible > 0 && row >= m_firstVisible + visible)
        m_firstVisible = row - visible + 1;
    LayoutRows();
    return true;
}

void MultiBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly ? 1 : 0;
    for (int32_t i = 0; i < m_cells.Count(); ++i)
        if (BoundCell* cell = dynamic_cast<BoundCell*>(m_cells.At(i)))
            cell->SetReadOnly(readOnly);
}

void MultiBox::AddCellChangedHandler(std::function<void(int32_t, int32_t)> handler)
{
    // Calling an empty function would throw, so none is stored.
    if (handler)
        m_changed.push_back(std::move(handler));
}

void MultiBox::NotifyCellChanged(int32_t column, int32_t row)
{
    // Handlers may rebuild the grid: work on a copy of the list.
    std::vector<std::function<void(int32_t, int32_t)>> handlers = m_changed;
    for (auto& handler : handlers)
        handler(column, row);
}

void MultiBox::AddCellActivatedHandler(std::function<void(int32_t, int32_t, int32_t)> handler)
{
    if (handler)
        m_activated.push_back(std::move(handler));
}

void MultiBox::NotifyCellActivated(int32_t column, int32_t row, int32_t value)
{
    // A handler may add another, which could move the list in memory; thanks to the copy the new
    // one is first called at the next notice.
    std::vector<std::function<void(int32_t, int32_t, int32_t)>> handlers = m_activated;
    for (auto& handler : handlers)
        handler(column, row, value);
}

bool MultiBox::MoveRow(int32_t from, int32_t to)
{
    if (from < 0 || from >= m_rows || to < 0 || to > m_rows || from == to)
        return false;
    const int32_t columns = ColumnCount();
    // The target is a gap counted before the row is taken out. In 5 rows, moving 1 to 4 ends at
    // row 3, while moving 1 to 2 would leave it in place and answers false.
    const int32_t end = to > from ? to - 1 : to;
    if (end == from)
        return false;
    const int32_t step = end > from ? 1 : -1;
    for (int32_t c = 0; c < columns; ++c) {
        Cell* moving = m_cells.At(from * columns + c);
        for (int32_t row = from; row != end; row += step)
            m_cells.At(row * columns + c) = m_cells.At((row + step) * columns + c);
        m_cells.At(end * columns + c) = moving;
    }
    // The selection follows the moved row, and a selected row that it passes shifts the other way:
    // moving 1 to 4 turns a selected 2 into 1, while a selected 4 stays.
    if (m_selectedRow == from)
        m_selectedRow = end;
    else if (m_selectedRow >= 0 && (m_selectedRow - from) * step > 0 &&
             (end - m_selectedRow) * step >= 0)
        m_selectedRow -= step;
    LayoutRows();
    return true;
}

int32_t MultiBox::SaveCells()
{
    int32_t failed = 0;
    // A failure does not stop the loop: the other cells are still saved, and the answer is 1 only
    // if none failed.
    for (int32_t i = 0; i < m_cells.Count(); ++i)
        if (BoundCell* cell = dynamic_cast<BoundCell*>(m_cells.At(i)))
            failed += cell->Save() ? 0 : 1;
    return failed == 0 ? 1 : 0;
}

int32_t MultiBox::LoadCells()
{
    for (int32_t i = 0; i < m_cells.Count(); ++i)
        if (BoundCell* cell = dynamic_cast<BoundCell*>(m_cells.At(i)))
            cell->Load();
    if (Handle() && !m_redrawOff)
        InvalidateRect(Handle(), nullptr, TRUE);
    return 1;
}

BoundCell* MultiBox::FindInvalidCell()
{
    for (int32_t i = 0; i < m_cells.Count(); ++i) {
        BoundCell* cell = dynamic_cast<BoundCell*>(m_cells.At(i));
        // Cells are tried row by row from the left. Disabled ones are passed over, and a read-only
        // grid reports none.
        if (cell && !cell->IsDisabled() && !m_readOnly && !cell->Validate())
            return cell;
    }
    return nullptr;
}

bool MultiBox::FindControl(HWND control, int32_t& column, int32_t& row)
{
    if (!control)
        return false;
    for (int32_t i = 0; i < m_cells.Count(); ++i) {
        BoundCell* cell = dynamic_cast<BoundCell*>(m_cells.At(i));
        if (cell && cell->Control() == control) {
            // The reverse of Index: with 4 columns, place 14 is column 2 of row 3.
            column = i % ColumnCount();
            row = i / ColumnCount();
            return true;
        }
    }
    return false;
}

void MultiBox::SuspendRedraw(bool suspend)
{
    // Set before the rest, because LayoutRows does nothing while the flag is on. It is a flag and
    // not a count: one call with false ends any number of suspensions.
    m_redrawOff = suspend ? 1 : 0;
    if (!Handle())
        return;
    SendMessageW(Handle(), WM_SETREDRAW, suspend ? FALSE : TRUE, 0);
    if (!suspend) {
        LayoutRows();
        RedrawWindow(Handle(), nullptr, nullptr,
                     RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void MultiBox::LayoutRows()
{
    // While redrawing is suspended the rows are laid out once, when it ends.
    if (!m_rowMode || !Handle() || m_redrawOff)
        return;
    RECT client = GetClientRect();
    const int32_t columns = ColumnCount();
    int32_t total = 0;
    for (int32_t c = 0; c < columns; ++c)
        total += m_columns.At(c)->width;
    int32_t x = 0, sum = 0;
    for (int32_t c = 0; c < columns; ++c) {
        sum += m_columns.At(c)->width;
        // Edges come from the running sum and not from adding rounded widths, so no pixels are
        // left over: three equal columns in 100 pixels end at 33, 66 and 100. The product is taken
        // in 64 bits to keep it from overflowing.
        const int32_t right = total > 0 ? int32_t(int64_t(client.right) * sum / total) : 0;
        m_columnRects.At(c) = RECT{x, 0, right, client.bottom};
        x = right;
    }
    const int32_t header = HeaderHeight();
    for (int32_t row = 0; row < m_rows; ++row) {
        const int32_t top = header + (row - m_firstVisible) * m_rowHeight;
        // Rows out of view are visited as well, so that their controls are told to hide.
        const bool inView = row >= m_firstVisible && top < client.bottom;
        for (int32_t c = 0; c < columns; ++c) {
            BoundCell* cell = BoundAt(c, row);
            if (!cell)
                continue;
            const RECT column = m_columnRects.At(c);
            // Inset by one pixel so that the control does not cover the grid lines drawn by
            // OnPaint.
            RECT place = {column.left + 1, top + 1, column.right - 1, top + m_rowHeight - 1};
            cell->Place(Handle(), kFirstControlId + Index(c, row), place,
                        inView && column.right > column.left);
            if (cell->Control() && m_font)
                SendMessageW(cell->Control(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
        }
    }
    UpdateScrollBar();
    // The controls were moved without repainting: they are drawn again too.
    if (!m_redrawOff)
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MultiBox::UpdateScrollBar()
{
    RECT client = GetClientRect();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    // SIF_DISABLENOSCROLL disables the bar instead of removing it when all rows fit, so the client
    // width the columns were laid out for does not change.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // The range includes both ends. With 10 rows and a page of 4 the bar stops at 9 - 4 + 1 = 6,
    // the same limit that OnMessage applies.
    info.nMax = m_rows > 0 ? m_rows - 1 : 0;
    const int32_t page = (client.bottom - HeaderHeight()) / m_rowHeight;
    info.nPage = page > 0 ? page : 1;
    info.nPos = m_firstVisible;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

LRESULT MultiBox::OnPaint(const WinMessage& message)
{
    if (!m_rowMode)
        return Pane::OnPaint(message);
    Display* display = GetDisplay();
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return 0;
    RECT client = GetClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const int32_t header = HeaderHeight();
    RECT strip = {0, 0, client.right, header};
    FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (int32_t c = 0; c < ColumnCount(); ++c) {
        const RECT column = m_columnRects.At(c);
        const MultiBoxColumn* info = m_columns.At(c);
        const UINT align = info->alignment < 0 ? DT_LEFT : info->alignment > 0 ? DT_RIGHT : DT_CENTER;
        RECT caption = {column.left + 3, 0, column.right - 3, header};
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(info->title.CStr()), -1, &caption,
                  align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        for (int32_t row = m_firstVisible; row < m_rows; ++row) {
            const int32_t top = header + (row - m_firstVisible) * m_rowHeight;
            if (top >= client.bottom)
                break;
            BoundCell* cell = BoundAt(c, row);
            // A shown editor paints its own text. Places without a bound cell stay blank.
            if (!cell || (cell->Control() && cell->IsEditorShown()))
                continue;
            RECT text = {column.left + 3, top, column.right - 3, top + m_rowHeight};
            SetTextColor(dc, GetSysColor(cell->IsDisabled() ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(cell->DisplayText().CStr()), -1, &text,
                      align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        MoveToEx(dc, column.right - 1, 0, nullptr);
        LineTo(dc, column.right - 1, client.bottom);
    }
    // Runs up to and including m_rows: the first line closes the header and each later one the row
    // above it, so the last row gets its line too.
    for (int32_t row = m_firstVisible; row <= m_rows; ++row) {
        const int32_t y = header + (row - m_firstVisible) * m_rowHeight - 1;
        if (y >= client.bottom)
            break;
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, client.right, y);
    }
    // The pen has to leave the device context before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (oldFont)
        SelectObject(dc, oldFont);
    return 1;
}

LRESULT MultiBox::OnSize(const WinMessage& message)
{
    LRESULT result = Pane::OnSize(message);
    LayoutRows();
    return result;
}

LRESULT MultiBox::OnCommand(const WinMessage& message)
{
    int32_t column = -1, row = -1;
    // Menu commands carry a null handle in lParam, which FindControl refuses, so they go to the
    // base class.
    if (!m_rowMode || !FindControl(reinterpret_cast<HWND>(message.lParam), column, row))
        return Pane::OnCommand(message);
    BoundCell* cell = BoundAt(column, row);
    const int32_t code = HIWORD(message.wParam);
    // The focus notices of the control's class: button, edit, combo.
    WCHAR kind[16] = {};
    // The same code means different things per class: 7 is BN_KILLFOCUS from a button but
    // CBN_DROPDOWN from a combo box. The class name therefore picks the comparison, and -1 stands
    // for a notice that is not about the focus.
    GetClassNameW(reinterpret_cast<HWND>(message.lParam), kind, 15);
    const VokText className(reinterpret_cast<const char16_t*>(kind));
    int32_t active = -1;
    if (className.EqualsNoCase(u"Button"))
        active = code == BN_SETFOCUS ? 1 : code == BN_KILLFOCUS ? 0 : -1;
    else if (className.EqualsNoCase(u"Edit"))
        active = code == EN_SETFOCUS ? 1 : code == EN_KILLFOCUS ? 0 : -1;
    else if (className.EqualsNoCase(u"ComboBox"))
        active = code == CBN_SETFOCUS ? 1 : code == CBN_KILLFOCUS ? 0 : -1;
    // The cell sees the notice first: an edit keeps its text as it loses the focus.
    if (cell && !m_readOnly && cell->OnControlNotify(code))
        NotifyCellChanged(column, row);
    // Focus changes are reported for a read-only grid too, although its cells do not see the
    // notice. Only the column and row are used here, since a handler called just before may have
    // deleted the cell.
    if (active >= 0)
        NotifyCellActivated(column, row, active);
    return 1;
}

LRESULT MultiBox::OnMessage(const WinMessage& message)
{
    if (!m_rowMode)
        return Pane::OnMessage(message);
    // Owner-drawn controls ask their parent to paint them; the request is handed to the cell that
    // owns the control.
    if (message.message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
        int32_t column = -1, row = -1;
        if (item && FindControl(item->hwndItem, column, row)) {
            if (BoundCell* cell = BoundAt(column, row))
                cell->DrawControl(*item);
            return 1;
        }
    }
    if (message.message == WM_VSCROLL) {
        RECT client = GetClientRect();
        const int32_t page = (client.bottom - HeaderHeight()) / m_rowHeight;
        int32_t first = m_firstVisible;
        switch (LOWORD(message.wParam)) {
        case SB_LINEUP: --first; break;
        case SB_LINEDOWN: ++first; break;
        case SB_PAGEUP: first -= page; break;
        case SB_PAGEDOWN: first += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: first = HIWORD(message.wParam); break;
        default: return 1;
        }
        const int32_t last = m_rows - (page > 0 ? page : 1);
        // The upper limit comes first: with 3 rows and a page of 5, last is -2, and the next line
        // brings the position back to 0.
        first = first > last ? last : first;
        m_firstVisible = first < 0 ? 0 : first;
        LayoutRows();
        return 1;
    }
    // OnPaint fills the whole client area, so erasing beforehand would only add flicker.
    if (message.message == WM_ERASEBKGND)
        return 1;
    return Pane::OnMessage(message);
}
