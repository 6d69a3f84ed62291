// The item information panel's layout, painting, editors, mouse and keyboard.
#include "job/itemprops/ItemInfoPanel.h"

#include <windowsx.h>

#include <algorithm>

#include "item/ConnDef.h"
#include "gui/dialogs/DialogFrame.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "job/itemprops/ItemInfoCells.h"

namespace {

// Both names are window properties on an editor: the first keeps the procedure it had before
// subclassing, the second the panel it belongs to. SubclassOne sets them, EditorProcThunk reads
// them and removes them at WM_NCDESTROY.
const char16_t kOldProc[] = u"VokItemInfoOldProc";
const char16_t kOwnerPanel[] = u"VokItemInfoPanel";
const int32_t kImageWidth = 16;
const int32_t kFirstEditorId = 0x6000;
// Control ids are handed out in blocks by row index, so row 2 starts at 0x6000 + 2 * 8 = 0x6010.
const int32_t kIdsPerRow = 8;

bool CtrlDown()
{
    return GetKeyState(VK_CONTROL) < 0;
}

// Layout, scrolling, hit testing and painting all use this one test for a row that takes up space,
// so their counts of display positions agree.
bool HasCells(const ItemInfoRow* row)
{
    return row && row->shown && row->CellCount() > 0;
}

void SubclassOne(HWND editor, EnterItemInfo* panel, WNDPROC proc)
{
    // The stored old procedure doubles as the mark of a window already subclassed. A second pass
    // would store the thunk as its own predecessor, and forwarding a message would then recurse
    // without end.
    if (!editor || GetPropW(editor, reinterpret_cast<LPCWSTR>(kOldProc)))
        return;
    SetPropW(editor, reinterpret_cast<LPCWSTR>(kOwnerPanel), reinterpret_cast<HANDLE>(panel));
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    SetPropW(editor, reinterpret_cast<LPCWSTR>(kOldProc), reinterpret_cast<HANDLE>(old));
}

// Draws the lock with plain GDI calls around the centre of the box; the image number selects only
// the colour, the shackle and the question mark.
void DrawPadlock(HDC dc, const RECT& box, int32_t image, bool disabled)
{
    const bool red = image == ItemInfoRow::LockRedOpen || image == ItemInfoRow::LockRedClosed;
    const COLORREF colour = disabled ? GetSysColor(COLOR_BTNSHADOW)
                                     : red ? RGB(200, 0, 0) : RGB(0, 0, 0);
    const int32_t cx = (box.left + box.right) / 2;
    const int32_t cy = (box.top + box.bottom) / 2;
    // The body is 10 by 7 pixels. In a box from (0, 0) to (20, 14) the centre is (10, 7) and the
    // body runs from (5, 6) to (15, 13).
    RECT body = {cx - 5, cy - 1, cx + 5, cy + 6};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &body, brush);
    DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const bool open = image == ItemInfoRow::LockOpen || image == ItemInfoRow::LockRedOpen;
    // An open shackle is moved 4 pixels to the right, and its right leg ends 2 pixels higher, so
    // it hangs clear of the body.
    const int32_t shift = open ? 4 : 0;
    MoveToEx(dc, cx - 3 + shift, cy - 1, nullptr);
    LineTo(dc, cx - 3 + shift, cy - 5);
    LineTo(dc, cx + 3 + shift, cy - 5);
    LineTo(dc, cx + 3 + shift, open ? cy - 3 : cy - 1);
    // The old objects go back into the device context first, because a pen must not be deleted
    // while it is selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (image == ItemInfoRow::LockQuestion) {
        RECT mark = body;
        SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
        DrawTextW(dc, u"?", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

} // namespace

// ---- layout ------------------------------------------------------------------------

int32_t EnterItemInfo::ShownIndex(int32_t row) const
{
    // Turns a row index into a display position, the unit of m_scrollPos, by counting the rows
    // before it that take up space. With row 1 hidden, row 3 has position 2.
    int32_t v = 0;
    for (int32_t i = 0; i < m_rows.Count() && i < row; ++i)
        if (HasCells(m_rows.Items()[i]))
            ++v;
    return v;
}

int32_t EnterItemInfo::NextShownRow(int32_t row, int32_t step) const
{
    // The search starts one step away from the given row, so -1 with step 1 begins at row 0.
    // Hidden, empty and disabled rows are passed over, and -1 means the end was reached.
    for (int32_t i = row + step; i >= 0 && i < m_rows.Count(); i += step) {
        const ItemInfoRow* r = m_rows.Items()[i];
        if (HasCells(r) && r->enabled)
            return i;
    }
    return -1;
}

void EnterItemInfo::Layout()
{
    // Showing or hiding the scroll bar changes the client area and can send WM_SIZE while the
    // layout is still running; the flag stops that nested call.
    if (!Handle() || m_inLayout)
        return;
    m_inLayout = 1;
    int32_t shown = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (HasCells(m_rows.Items()[i]))
            ++shown;
    const int32_t pitch = RowPitch();
    RECT client;
    ::GetClientRect(Handle(), &client);
    int32_t height = client.bottom - client.top;
    if (shown * pitch > height) {
        // The bar goes up before the client rectangle is read again, since it takes width away
        // from the columns computed below.
        ShowScrollBar(Handle(), SB_VERT, TRUE);
        ::GetClientRect(Handle(), &client);
        height = client.bottom - client.top;
        const int32_t page = pitch > 0 ? height / pitch : 1;
        // The last page stays full: with 12 shown rows and a page of 5 the highest position is 7.
        // The test for a negative result has to follow, for a page larger than the row count.
        if (m_scrollPos > shown - page)
            m_scrollPos = shown - page;
        if (m_scrollPos < 0)
            m_scrollPos = 0;
        // The position counts rows, not pixels. Windows limits the thumb to maximum - page + 1,
        // which here is shown - page, the same limit as the clamp above.
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, shown - 1,
                           UINT(page), m_scrollPos, 0};
        SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    } else {
        m_scrollPos = 0;
        ShowScrollBar(Handle(), SB_VERT, FALSE);
        ::GetClientRect(Handle(), &client);
    }
    const int32_t b = DialogUnitsToPixels(DlgSize(2, 0)).x;
    // This is the right edge of the cells before the margin and the button column; the button
    // rectangles start at b + h.
    const int32_t h = client.right - client.left - 2 * b - kImageWidth;
    // The cells get two thirds of the width, held between 40 and 150 dialog units, and the labels
    // get what is left.
    int32_t g = 2 * h / 3;
    g = std::max<int32_t>(g, DialogUnitsToPixels(DlgSize(40, 0)).x);
    g = std::min<int32_t>(g, DialogUnitsToPixels(DlgSize(150, 0)).x);
    const int32_t m = h - g;
    // These are the split points inside the cell area. With h = 300 and g = 200 the label column m
    // is 100, and t, u and o are 166, 200 and 233.
    const int32_t t = m + g / 3;
    const int32_t u = m + g / 2;
    const int32_t o = m + 2 * g / 3;
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SIZE x = {};
    GetTextExtentPoint32W(dc, u"X", 1, &x);
    m_labelColumn = m;
    m_labelWidths.RemoveAll();
    // Rows above the scroll position get negative coordinates. With a pitch of 17 and position 3
    // the first row starts at -51, which puts the fourth shown row at 0.
    int32_t y = m_scrollPos == 0 ? m_rowGap : -pitch * m_scrollPos;
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ItemInfoRow* row = m_rows.Items()[i];
        if (!HasCells(row))
            continue;
        const int32_t bottom = y + m_rowHeight;
        row->label = RECT{};
        SIZE size = {};
        if (!row->labelText.IsEmpty()) {
            GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(row->labelText.CStr()),
                                  row->labelText.Length(), &size);
            // The label rectangle covers just the text and one "X" of margin, not the whole
            // column; OnButtonDown uses it to ignore clicks on the label.
            row->label = RECT{std::max<LONG>(0, m - size.cx - x.cx), y, m, bottom};
        }
        // Skipped rows are filled in with width 0, so the index into m_labelWidths is the row
        // index that GetTipText looks up. The array ends at the last row laid out and can be
        // shorter than m_rows.
        while (m_labelWidths.Count() < i)
            m_labelWidths.InsertAt(0, -1);
        m_labelWidths.InsertAt(size.cx, -1);
        const int32_t n = row->CellCount();
        if (n == 1) {
            row->cellRects.At(0) = RECT{b + m, y, h, bottom};
        } else if (n == 2) {
            // The row's kind shares out two cells: 1 gives the first cell two thirds, -1 one
            // third, and other values half. In the example above it ends at 233, 166 or 200.
            const int32_t split = row->kind == 1 ? o : row->kind == -1 ? t : u;
            row->cellRects.At(0) = RECT{b + m, y, split, bottom};
            row->cellRects.At(1) = RECT{b + split, y, h, bottom};
        } else if (n >= 3) {
            row->cellRects.At(0) = RECT{b + m, y, t, bottom};
            row->cellRects.At(1) = RECT{b + t, y, o, bottom};
            row->cellRects.At(2) = RECT{b + o, y, h, bottom};
            // Cells after the third get an empty rectangle, which no mouse position can hit.
            for (int32_t k = 3; k < n; ++k)
                row->cellRects.At(k) = RECT{};
        }
        row->button = RECT{};
        // A row with neither a lock nor an edit button keeps an empty rectangle here;
        // InvalidateRow relies on its zero top to fall back to the first cell.
        if (row->lockId || row->editButton)
            row->button = RECT{b + h, y, b + h + kImageWidth + 4, bottom};
        y += pitch;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    // Open editors are child windows, so they are moved once the rectangles of all the rows are up
    // to date.
    RepositionEditors();
    InvalidateRect(Handle(), nullptr, TRUE);
    m_inLayout = 0;
}

void EnterItemInfo::RepositionEditors()
{
    // The current row and the hovered row are the two that may have editors open, so no other row
    // needs moving.
    if (m_currentRow >= 0 && m_currentRow < m_rows.Count())
        m_rows.Items()[m_currentRow]->MoveEditors();
    if (m_openRow >= 0 && m_openRow < m_rows.Count())
        m_rows.Items()[m_openRow]->MoveEditors();
}

void EnterItemInfo::EnsureRowVisible(int32_t row)
{
    if (!Handle() || row < 0 || row >= m_rows.Count())
        return;
    RECT client;
    ::GetClientRect(Handle(), &client);
    const int32_t pitch = RowPitch();
    // Works in display positions and scrolls no further than needed. With 5 rows visible from
    // position 2, position 9 gives 9 + 1 - 5 = 5, which makes it the last visible row.
    const int32_t v = ShownIndex(row);
    const int32_t n = pitch > 0 ? (client.bottom - client.top) / pitch : 1;
    int32_t p = m_scrollPos;
    if (v < p)
        p = v;
    else if (v >= p + n)
        p = v + 1 - n;
    if (p == m_scrollPos)
        return;
    m_scrollPos = p;
    Layout();
    // Paints at once, so the row is on screen before the caller opens editors or moves the focus.
    UpdateWindow(Handle());
}

int32_t EnterItemInfo::RowAtPoint(POINT point) const
{
    const int32_t pitch = RowPitch();
    if (point.y < 0 || pitch <= 0)
        return -1;
    // The hit test uses the pitch alone: with position 3 and a pitch of 17, y = 40 gives 3 + 2 =
    // 5. The gap between rows counts as part of a row and x is not looked at, so callers test the
    // rectangles themselves.
    const int32_t v = m_scrollPos + point.y / pitch;
    int32_t k = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        if (!HasCells(m_rows.Items()[i]))
            continue;
        if (k == v)
            return i;
        ++k;
    }
    return -1;
}

void EnterItemInfo::InvalidateRow(int32_t row)
{
    // Out of range indexes are ignored, which lets SetHotRow pass -1 for "no row" without
    // checking.
    if (!Handle() || row < 0 || row >= m_rows.Count())
        return;
    const ItemInfoRow* r = m_rows.Items()[row];
    RECT area;
    ::GetClientRect(Handle(), &area);
    // A button top of 0 means there is no button or the row is at the very top; the first cell's
    // top is right in both cases. The area keeps the full client width, so label and lock are
    // repainted too.
    area.top = r->button.top ? r->button.top : (r->CellCount() ? r->cellRects.At(0).top : 0);
    area.bottom = area.top + m_rowHeight;
    InvalidateRect(Handle(), &area, TRUE);
}

// ---- painting ------------------------------------------------------------------------

void EnterItemInfo::Paint(HDC dc)
{
    RECT client;
    ::GetClientRect(Handle(), &client);
    // The whole background is filled here because PanelProc answers WM_ERASEBKGND without erasing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    const bool panelEnabled = IsWindowEnabled(Handle()) != 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        const ItemInfoRow* row = m_rows.Items()[i];
        if (!HasCells(row))
            continue;
        if (row->cellRects.At(0).bottom < 0)
            continue;
        // Layout places rows from top to bottom, so the first one below the client area ends the
        // loop.
        if (row->cellRects.At(0).top > client.bottom)
            break;
        if (!row->labelText.IsEmpty()) {
            RECT box = row->label;
            // The text may use the whole column from the left edge, not just its measured
            // rectangle; if it is still too long it ends in an ellipsis and GetTipText supplies
            // the full label.
            box.left = 0;
            SetTextColor(dc, GetSysColor(i == m_hotRow ? COLOR_HIGHLIGHT : COLOR_WINDOWTEXT));
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(row->labelText.CStr()), -1, &box,
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        for (int32_t k = 0; k < row->CellCount(); ++k) {
            BoundCell* cell = row->CellAt(k);
            HWND editor = cell->Control();
            // A visible editor paints itself over this place, so drawing the cell's text as well
            // would only flicker beneath it.
            if (editor && IsWindowVisible(editor))
                continue;
            const bool enabled = panelEnabled && row->enabled && !cell->IsDisabled();
            RECT box = row->cellRects.At(k);
            if (SwitchCell* on = dynamic_cast<SwitchCell*>(cell)) {
                // The check box is a little smaller than the row: 12 pixels wide at the default
                // row height of 14. The text follows 3 pixels after it.
                RECT mark = {box.left + 1, box.top + 1, box.left + m_rowHeight - 1,
                             box.bottom - 1};
                DrawFrameControl(dc, &mark, DFC_BUTTON,
                                 DFCS_BUTTONCHECK | (on->IsOn() ? DFCS_CHECKED : 0)
                                     | (enabled ? 0 : DFCS_INACTIVE));
                box.left = mark.right + 3;
            } else if (dynamic_cast<StaticTextCell*>(cell)) {
                // A fixed text, drawn as it is.
            } else if (enabled) {
                // An enabled value is drawn as a sunken field so that it looks like an editor
                // although none is open; a disabled one stays flat text in the shadow colour.
                FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
                DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
                box.left += 3;
            }
            SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
            const VokText text = cell->DisplayText();
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.CStr()), -1, &box,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        if (row->lockFlag)
            DrawLock(dc, *row, i == m_pressedRow && m_pressedState);
    }
    SelectObject(dc, oldFont);
}

void EnterItemInfo::DrawLock(HDC dc, const ItemInfoRow& row, bool pushed) const
{
    RECT box = row.button;
    // The frame is drawn just for the row in m_pressedRow. OnMouseMove puts a row there with state
    // 0 while the mouse is over its button, which gives a raised frame; state 1 gives the pushed
    // one.
    if (&row == (m_pressedRow >= 0 ? m_rows.Items()[m_pressedRow] : nullptr)) {
        UINT state = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (row.enabled ? 0 : DFCS_INACTIVE);
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        if (pushed)
            OffsetRect(&box, 1, 1);
    }
    DrawPadlock(dc, box, row.GetLockImage(), !row.enabled);
}

// ---- editors and the current row ---------------------------------------------------------

void EnterItemInfo::SubclassEditors(ItemInfoRow& row)
{
    for (int32_t i = 0; i < row.CellCount(); ++i) {
        HWND editor = row.EditorAt(i);
        if (!editor)
            continue;
        SubclassOne(editor, this, reinterpret_cast<WNDPROC>(&EnterItemInfo::EditorProcThunk));
        // A combo box that can be typed in has an edit of its own.
        if (HWND inner = FindWindowExW(editor, nullptr, u"Edit", nullptr))
            SubclassOne(inner, this, reinterpret_cast<WNDPROC>(&EnterItemInfo::EditorProcThunk));
    }
}

void EnterItemInfo::OpenEditorsOf(int32_t index)
{
    ItemInfoRow* row = m_rows.Items()[index];
    // Editors that are already open are kept, along with whatever has been typed in them.
    if (row->HasEditors())
        return;
    row->OpenEditors(Handle(), m_font, kFirstEditorId + index * kIdsPerRow);
    SubclassEditors(*row);
}

void EnterItemInfo::OpenRowEditors(int32_t row)
{
    // The current row already has its editors open and must not be recorded as the hovered row
    // too, or leaving it with the mouse would be taken as a reason to close them.
    if (row < 0 || row >= m_rows.Count() || row == m_openRow || row == m_currentRow)
        return;
    // Editors opened by hovering close without validation, so moving the mouse cannot be blocked
    // by a value that fails.
    if (m_openRow >= 0 && m_openRow < m_rows.Count())
        m_rows.Items()[m_openRow]->CloseEditors(false);
    // Cleared before the next test, so moving to a row that cannot be edited leaves no stale index
    // behind.
    m_openRow = -1;
    ItemInfoRow* r = m_rows.Items()[row];
    if (!HasCells(r) || !r->enabled)
        return;
    OpenEditorsOf(row);
    m_openRow = row;
}

void EnterItemInfo::CloseHoveredEditors()
{
    if (m_openRow >= 0 && m_openRow < m_rows.Count() && m_openRow != m_currentRow) {
        m_rows.Items()[m_openRow]->CloseEditors(false);
        InvalidateRow(m_openRow);
    }
    m_openRow = -1;
}

bool EnterItemInfo::SetCurrentRow(int32_t index, bool focus, int32_t editor)
{
    // Makes the row current in a fixed order: validate and close the old row, take over or open
    // the new editors, then set the focus. The answer is false for a bad index, for an old row
    // that refuses to close, and for a newly opened row without an enabled editor.
    if (index < 0 || index >= m_rows.Count())
        return false;
    const int32_t wasBusy = m_busy;
    // Closing and opening editors moves the focus, which would call back through OnFocus and
    // OnEditorFocus; both return at once while this is set. The earlier value is restored at the
    // end so that nested calls keep the protection.
    m_busy = 1;
    ItemInfoRow* row = m_rows.Items()[index];
    bool result = true;
    if (index == m_currentRow) {
        // If an editor of this row already has the focus it is left alone, so the caret does not
        // jump to another cell.
        if (focus && row->FocusedEditor() < 0) {
            int32_t i = row->EditorAt(editor) ? editor : row->FirstEditor(false);
            if (HWND e = row->EditorAt(i))
                ::SetFocus(e);
        }
        CloseHoveredEditors();
        m_busy = wasBusy;
        return true;
    }
    if (m_currentRow >= 0 && m_currentRow < m_rows.Count()) {
        // When validation fails m_currentRow is unchanged, and the old row stays current with its
        // editors open.
        if (!m_rows.Items()[m_currentRow]->CloseEditors(true)) {
            m_busy = wasBusy;
            return false;
        }
        InvalidateRow(m_currentRow);
    }
    // The mouse has already opened this row's editors, so they change owner by index alone.
    // Clearing m_openRow keeps CloseHoveredEditors from closing them later.
    if (index == m_openRow) {
        m_currentRow = index;
        m_openRow = -1;
        EnsureRowVisible(index);
        if (focus)
            if (HWND e = row->EditorAt(row->FirstEditor(false)))
                ::SetFocus(e);
    } else {
        CloseHoveredEditors();
        // Set before scrolling, because Layout repositions the editors of m_currentRow. A disabled
        // or empty row also becomes current, but without editors.
        m_currentRow = index;
        if (HasCells(row) && row->enabled) {
            EnsureRowVisible(index);
            OpenEditorsOf(index);
            if (focus) {
                int32_t i = row->EditorAt(editor) ? editor : row->FirstEditor(false);
                if (HWND e = row->EditorAt(i))
                    ::SetFocus(e);
            }
            result = row->FirstEditor(false) >= 0;
        }
    }
    m_busy = wasBusy;
    return result;
}

void EnterItemInfo::RestoreEditor(HWND editor)
{
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ItemInfoRow* row = m_rows.Items()[i];
        const int32_t cell = row->FindCell(editor);
        if (cell >= 0) {
            row->CellAt(cell)->RestoreControl();
            // In an edit control 0 and -1 select the whole text, so the next key typed replaces
            // the restored value.
            if (HWND e = row->EditorAt(cell))
                SendMessageW(e, EM_SETSEL, 0, -1);
            return;
        }
    }
}

void EnterItemInfo::ToggleRowLock(int32_t index)
{
    if (index < 0 || index >= m_rows.Count())
        return;
    ItemInfoRow* row = m_rows.Items()[index];
    // A lockId of 0 marks a row without a lock. After the change just the button rectangle is
    // repainted.
    if (!row->shown || !row->enabled || !row->lockId)
        return;
    row->CycleLock();
    if (Handle())
        InvalidateRect(Handle(), &row->button, TRUE);
}

// ---- keyboard ------------------------------------------------------------------------------

bool EnterItemInfo::TabFrom(bool backward)
{
    // Ctrl+Tab is not for moving between cells; it is left to the window outside.
    if (CtrlDown())
        return false;
    const int32_t step = backward ? -1 : 1;
    if (m_currentRow >= 0 && m_currentRow < m_rows.Count()) {
        ItemInfoRow* row = m_rows.Items()[m_currentRow];
        int32_t focused = row->FocusedEditor();
        if (focused >= 0) {
            // Tab first tries the remaining cells of the current row in the given direction, and
            // only then changes rows.
            for (int32_t i = focused + step; i >= 0 && i < row->CellCount(); i += step) {
                HWND e = row->EditorAt(i);
                if (e && IsWindowEnabled(e) && IsWindowVisible(e)) {
                    ::SetFocus(e);
                    return true;
                }
            }
        }
    }
    // Remembered now because SetCurrentRow overwrites m_currentRow, and the notices depend on the
    // row that was left.
    const int32_t left = m_currentRow;
    const int32_t next = NextShownRow(m_currentRow, step);
    if (next < 0) {
        TabNotices(left, -1);
        return false;
    }
    // A refused move still answers true, so the caller does not take the keyboard out of the panel
    // while an entry has to be corrected.
    if (!SetCurrentRow(next, false, -1))
        return true;
    ItemInfoRow* row = m_rows.Items()[next];
    // Going backward enters the row at its last editor, so Shift+Tab visits the cells in exactly
    // the reverse order.
    if (HWND e = row->EditorAt(row->FirstEditor(backward)))
        ::SetFocus(e);
    TabNotices(left, next);
    return true;
}

void EnterItemInfo::TabNotices(int32_t left, int32_t next)
{
    if (!m_item || left < 0 || left >= m_rows.Count())
        return;
    const ItemInfoRow* row = m_rows.Items()[left];
    // -1 stands for leaving the panel altogether, which the rules can tell apart from moving to
    // another field.
    const int32_t nextField = next >= 0 ? m_rows.Items()[next]->fieldId : -1;
    const bool hasKeySize = m_item->HasPattern() && m_dims.Count() > 0;
    const int32_t keyDim = KeyDimension();
    const int32_t notices = ItemInfoRules::TabLeaveNotices(
        row->fieldId, row->subIndex, nextField, m_item->product != nullptr, hasKeySize, keyDim,
        m_item->HasPattern());
    // The two bits are tested separately, so one Tab can send both messages, the key size first.
    // They are posted, so the handlers run after the focus change has finished.
    if (notices & ItemInfoRules::LeftKeySize)
        Notify(MsgKeySize, true);
    if (notices & ItemInfoRules::LeftInputGroup)
        Notify(MsgRegenerate, true);
}

bool EnterItemInfo::GetTipText(VokText& text, POINT point)
{
    if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0)
        return false;
    const int32_t index = RowAtPoint(point);
    // Tips belong to the label column only. The index is compared with the number of widths as
    // well, since hidden rows at the end have none.
    if (index < 0 || index >= m_labelWidths.Count() || point.x < 0 || point.x >= m_labelColumn)
        return false;
    const ItemInfoRow* row = m_rows.Items()[index];
    // A label narrower than the column is already readable in full and needs no tip.
    if (row->labelText.IsEmpty() || m_labelWidths.At(index) < m_labelColumn)
        return false;
    text = row->labelText;
    return true;
}

int32_t EnterItemInfo::KeyDimension() const
{
    // Pipework is tested first, so an item with both category flags counts as pipework.
    const int32_t category = (m_item && (m_item->categoryFlags & ItemInfoRules::CategoryPipework))
                                 ? ItemInfoRules::CategoryPipework
                             : (m_item && (m_item->categoryFlags & ItemInfoRules::CategoryRound))
                                 ? ItemInfoRules::CategoryRound
                                 : 0;
    Pattern* pattern = m_item ? m_item->pattern : nullptr;
    int32_t widthRow = -1;
    int32_t depthRow = -1;
    int32_t shape = 0;
    if (pattern) {
        const int32_t end = pattern->GetFirstRunEnd();
        // The first run end's width and depth dimensions are found by comparing pointers with the
        // entries of m_dims. An index stays -1 if the pattern has no such dimension or the panel
        // does not list it.
        PatternDim* width = pattern->GetDim(pattern->GetEndWidthDim(end));
        PatternDim* depth = pattern->GetDim(pattern->GetEndDepthDim(end));
        DynArray<PatternDim*>& dims = const_cast<DynArray<PatternDim*>&>(m_dims);
        for (int32_t c = 0; c < dims.Count(); ++c) {
            if (width && dims.At(c) == width)
                widthRow = c;
            if (depth && dims.At(c) == depth)
                depthRow = c;
        }
        if (ConnDef* connector = m_item->GetConnector(end, false))
            shape = connector->shape;
    }
    return ItemInfoRules::KeyDimension(category, shape, widthRow, depthRow);
}

int32_t EnterItemInfo::FocusAfterKeySize(bool afterKey)
{
    int32_t target = -1;
    if (afterKey) {
        // For rows of field 28 the subIndex is the dimension's index. If dimensions 0 to 3 are
        // rows 3 to 6 and the key is dimension 1, its row is 4 and the target is row 5; without
        // afterKey it is row 7, provided those rows can be edited.
        const int32_t key = FindRow(28, KeyDimension(), 0);
        target = key >= 0 ? NextShownRow(key, 1) : -1;
    } else {
        int32_t last = -1;
        for (int32_t i = 0; i < m_rows.Count(); ++i)
            if (m_rows.Items()[i]->fieldId == 28)
                last = i;
        target = last >= 0 ? NextShownRow(last, 1) : -1;
    }
    if (target < 0 || !SetCurrentRow(target, true, -1))
        return -1;
    return target;
}

void EnterItemInfo::GetKeySize(double& width, double& depth)
{
    width = depth = 0;
    Pattern* pattern = m_item ? m_item->pattern : nullptr;
    if (!pattern || m_dims.Count() == 0)
        return;
    const int32_t end = pattern->GetFirstRunEnd();
    // The sizes are asked from the item at the pattern's first run end, not read from the cells,
    // so an entry not yet passed on to the item does not show here.
    width = m_item->GetEndConnWidth(end);
    depth = m_item->GetEndConnDepth(end);
}

Window* EnterItemInfo::NextChild(Window*, bool)
{
    TabFrom(false);
    // TabFrom has already moved the focus itself, so there is no child window to hand back.
    return nullptr;
}

Window* EnterItemInfo::PrevChild(Window*, bool)
{
    TabFrom(true);
    return nullptr;
}

void EnterItemInfo::LeavePanel(bool backward)
{
    HWND panel = Handle();
    HWND dialog = GetParent(panel);
    // Climbs out of nested child windows until it meets a control parent or a top-level window,
    // because the tab order must be searched from the window that contains the panel's neighbours.
    while (dialog && (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)
           && !(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && GetParent(dialog))
        dialog = GetParent(dialog);
    HWND next = dialog ? GetNextDlgTabItem(dialog, panel, backward ? TRUE : FALSE) : nullptr;
    // The search can come back to the panel or to one of its editors when nothing else takes Tab;
    // the focus then stays where it is.
    if (next && next != panel && !IsChild(panel, next))
        ::SetFocus(next);
}

LRESULT EnterItemInfo::EditorProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs for every message of a subclassed editor or a combo box's inner edit. The panel and the
    // old procedure come from the window's properties, as a static callback has no object of its
    // own.
    WNDPROC old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, reinterpret_cast<LPCWSTR>(kOldProc)));
    EnterItemInfo* panel = reinterpret_cast<EnterItemInfo*>(
        GetPropW(hwnd, reinterpret_cast<LPCWSTR>(kOwnerPanel)));
    if (!old)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(old, hwnd, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        // Without DLGC_WANTTAB the dialog manager handles the key itself; it gets Ctrl+Tab this
        // way, while plain Tab is claimed below and arrives as WM_KEYDOWN.
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && CtrlDown())
            return code & ~LRESULT(DLGC_WANTTAB);
        // Claiming Escape keeps the dialog from closing on it, so the key can restore the editor's
        // value instead.
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
            code |= DLGC_WANTMESSAGE;
        return code | DLGC_WANTTAB;
    }
    case WM_KEYDOWN:
        if (panel && wParam == VK_TAB) {
            if (CtrlDown())
                break;
            if (!panel->TabFrom(GetKeyState(VK_SHIFT) < 0))
                panel->LeavePanel(GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
        if (panel && wParam == VK_ESCAPE) {
            panel->RestoreEditor(hwnd);
            return 0;
        }
        break;
    case WM_CHAR:
        // TranslateMessage also turns Tab and Escape (27) into characters. They were dealt with as
        // key presses, and passing them on could make the edit beep or insert a tab.
        if (wParam == u'\t' || wParam == 27)
            return 0;
        break;
    case WM_SETFOCUS: {
        // The editor handles the focus first, so it is fully active by the time the panel makes
        // its row current.
        LRESULT result = CallWindowProcW(old, hwnd, message, wParam, lParam);
        if (panel)
            panel->OnEditorFocus(hwnd);
        return result;
    }
    case WM_NCDESTROY:
        // This is the last message the window receives, so the subclassing is undone here: the old
        // procedure goes back, the properties are removed, and the message is still passed on for
        // the editor's own cleanup.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(hwnd, reinterpret_cast<LPCWSTR>(kOldProc));
        RemovePropW(hwnd, reinterpret_cast<LPCWSTR>(kOwnerPanel));
        return CallWindowProcW(old, hwnd, message, wParam, lParam);
    default:
        break;
    }
    return CallWindowProcW(old, hwnd, message, wParam, lParam);
}

void EnterItemInfo::OnEditorFocus(HWND editor)
{
    // Focus changes caused by SetCurrentRow itself are ignored, and without a hovered row there is
    // nothing to promote.
    if (m_busy || m_openRow < 0 || m_openRow >= m_rows.Count())
        return;
    // An editor of the hovered row took the focus: that row becomes current.
    if (m_rows.Items()[m_openRow]->FindCell(editor) >= 0)
        SetCurrentRow(m_openRow, false, -1);
}

LRESULT EnterItemInfo::OnFocus(const WinMessage& message)
{
    if (message.message != WM_SETFOCUS || message.window != Handle() || m_busy)
        return 0;
    // Focus coming to the panel goes straight on to an editor: that of the current row, scrolled
    // into view, or else of the first row that can be edited.
    if (m_currentRow >= 0 && m_currentRow < m_rows.Count()) {
        EnsureRowVisible(m_currentRow);
        ItemInfoRow* row = m_rows.Items()[m_currentRow];
        if (HWND e = row->EditorAt(row->FirstEditor(false)))
            ::SetFocus(e);
        return 1;
    }
    const int32_t first = NextShownRow(-1, 1);
    if (first >= 0)
        SetCurrentRow(first, true, -1);
    return 1;
}

// ---- mouse ------------------------------------------------------------------------------------

void EnterItemInfo::SetHotRow(int32_t hot, int32_t pressed, int32_t pressedState)
{
    if (hot != m_hotRow) {
        // Both the old and the new row are repainted, since one loses its highlight or button
        // frame and the other gains it.
        InvalidateRow(m_hotRow);
        InvalidateRow(hot);
    }
    if (pressed != m_pressedRow || pressedState != m_pressedState) {
        InvalidateRow(m_pressedRow);
        InvalidateRow(pressed);
    }
    m_hotRow = hot;
    m_pressedRow = pressed;
    m_pressedState = pressedState;
    // The capture lets mouse moves outside the panel still arrive here, which is how OnMouseMove
    // learns that it must clear the highlight.
    const bool capture = pressed >= 0 || hot >= 0;
    if (capture && !m_captured) {
        m_captured = 1;
        SetCapture(Handle());
    } else if (!capture && m_captured) {
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED at once and
        // OnCaptureChanged would otherwise treat it as a capture lost to another window.
        m_captured = 0;
        if (GetCapture() == Handle())
            ReleaseCapture();
    }
}

LRESULT EnterItemInfo::OnMouseMove(const WinMessage& message)
{
    // The coordinates are signed: with the capture held, a point left of or above the panel is
    // negative.
    POINT point = {GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    RECT client;
    ::GetClientRect(Handle(), &client);
    if (!PtInRect(&client, point)) {
        SetHotRow(-1, -1, 0);
        CloseHoveredEditors();
        return 1;
    }
    const int32_t index = RowAtPoint(point);
    if (index != m_openRow)
        CloseHoveredEditors();
    if (index < 0) {
        // Over the empty space below the rows a button press is kept, so the user can move back to
        // the button and still release on it.
        SetHotRow(-1, m_pressedState ? m_pressedRow : -1, m_pressedState);
        return 1;
    }
    ItemInfoRow* row = m_rows.Items()[index];
    if (!row->enabled) {
        SetHotRow(-1, -1, 0);
        return 1;
    }
    if ((row->lockId || row->editButton) && PtInRect(&row->button, point)) {
        // The button looks pushed only if the press began on this same row; reaching another row's
        // button drops the press.
        SetHotRow(-1, index, m_pressedState && m_pressedRow == index ? 1 : 0);
        return 1;
    }
    if (!m_pressedState)
        SetHotRow(-1, -1, 0);
    for (int32_t k = 0; k < row->CellCount(); ++k) {
        // Editors open when the mouse is over a cell; resting on the label or in a gap does not
        // open them.
        if (PtInRect(&row->cellRects.At(k), point)) {
            OpenRowEditors(index);
            break;
        }
    }
    return 1;
}

LRESULT EnterItemInfo::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN && message.message != WM_RBUTTONDOWN)
        return 0;
    POINT point = {GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    const int32_t index = RowAtPoint(point);
    if (index < 0)
        return 1;
    ItemInfoRow* row = m_rows.Items()[index];
    // Clicks on a label or a disabled row count as handled but change neither the current row nor
    // the focus.
    if (PtInRect(&row->label, point) || !row->enabled)
        return 1;
    if ((row->lockId || row->editButton) && PtInRect(&row->button, point)) {
        // A right click on the button is swallowed without pressing it.
        if (message.message == WM_LBUTTONDOWN)
            SetHotRow(-1, index, 1);
        return 1;
    }
    int32_t cell = -1;
    for (int32_t k = 0; k < row->CellCount() && cell < 0; ++k)
        if (PtInRect(&row->cellRects.At(k), point))
            cell = k;
    // The cell under the mouse is passed on as the preferred editor, or -1 when the click fell
    // between cells.
    SetCurrentRow(index, true, cell);
    return 1;
}

LRESULT EnterItemInfo::OnButtonUp(const WinMessage& message)
{
    if (message.message != WM_LBUTTONUP)
        return 0;
    POINT point = {GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    // Read before SetHotRow clears it. The lock then changes only if the release is over the
    // button of the row where the press began, so dragging away cancels the click.
    const int32_t pressed = m_pressedState ? m_pressedRow : -1;
    SetHotRow(-1, -1, 0);
    if (pressed >= 0 && pressed < m_rows.Count()) {
        ItemInfoRow* row = m_rows.Items()[pressed];
        if (row->enabled && PtInRect(&row->button, point) && row->lockId)
            ToggleRowLock(pressed);
    }
    return 1;
}

LRESULT EnterItemInfo::OnCaptureChanged(const WinMessage&)
{
    // Reached with the flag still set when something else took the capture. No button release may
    // follow, so the highlight and the press are dropped here.
    if (m_captured) {
        m_captured = 0;
        m_hotRow = m_pressedRow = -1;
        m_pressedState = 0;
        InvalidateRect(Handle(), nullptr, TRUE);
    }
    return 0;
}

LRESULT EnterItemInfo::OnSize(const WinMessage&)
{
    if (!m_inLayout)
        Layout();
    return 0;
}

void EnterItemInfo::OnSysColorChange()
{
    // Paint reads the system colours afresh, so the full repaint at the end of Layout is enough.
    Layout();
}

void EnterItemInfo::OnScroll(int32_t code, int32_t thumb)
{
    int32_t shown = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (HasCells(m_rows.Items()[i]))
            ++shown;
    RECT client;
    ::GetClientRect(Handle(), &client);
    const int32_t page = RowPitch() > 0 ? (client.bottom - client.top) / RowPitch() : 1;
    int32_t p = m_scrollPos;
    switch (code) {
    case SB_LINEUP: --p; break;
    case SB_LINEDOWN: ++p; break;
    case SB_PAGEUP: p -= page; break;
    case SB_PAGEDOWN: p += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: p = thumb; break;
    case SB_TOP: p = 0; break;
    // Deliberately too far: the clamp below brings it back, for example from 12 to 7 with 12 shown
    // rows and a page of 5.
    case SB_BOTTOM: p = shown; break;
    default: return;
    }
    // The lower limit must come second: with fewer rows than fit on a page shown - page is
    // negative and has to end at 0.
    if (p > shown - page)
        p = shown - page;
    if (p < 0)
        p = 0;
    if (p == m_scrollPos)
        return;
    m_scrollPos = p;
    Layout();
    UpdateWindow(Handle());
}

LRESULT EnterItemInfo::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_COMMAND: {
        // Menus and accelerators send no window handle; the loop then does not run and the message
        // counts as unhandled.
        HWND control = reinterpret_cast<HWND>(message.lParam);
        for (int32_t i = 0; control && i < m_rows.Count(); ++i) {
            ItemInfoRow* row = m_rows.Items()[i];
            const int32_t cell = row->FindCell(control);
            if (cell < 0)
                continue;
            // OnCellChanged runs only if the cell answers true to the notification, so other
            // notices such as focus changes need not disturb the rest of the panel.
            if (row->CellAt(cell)->OnControlNotify(HIWORD(message.wParam)))
                OnCellChanged(*row, cell);
            return 1;
        }
        return 0;
    }
    case WM_VSCROLL:
        OnScroll(LOWORD(message.wParam), HIWORD(message.wParam));
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTTAB;
    default:
        return Control::OnMessage(message);
    }
}

LRESULT CALLBACK EnterItemInfo::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even if no panel is found for the window, as the area would
        // otherwise stay invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &paint);
        if (EnterItemInfo* panel = dynamic_cast<EnterItemInfo*>(Window::FromHandle(hwnd)))
            panel->Paint(dc);
        EndPaint(hwnd, &paint);
        return 0;
    }
    // Claims the background as erased, because Paint fills it; erasing it separately would make
    // the rows flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
