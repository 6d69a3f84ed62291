/*
 * Reads and sets a grid's selected rows whether or not the grid has a window, and adds small Win32
 * steps for the dialogs around it. While a window exists, Get answers from the grid's own list;
 * without one it answers from the rows the last Set stored. Stored rows are checked against the
 * row count passed to the call, so they may outlast a change in the number of rows.
 */
#include "gui/views/GridEditSupport.h"

#include "app/Clipboard.h"
#include "core/UiText.h"
#include "gui/views/ListView.h"
#include "gui/window/WinMessage.h"

int32_t GridRowSelection::Get(ListView* grid, int32_t rowCount, bool sorted,
                              DynArray<int32_t>& rows) const
{
    rows.RemoveAll();
    if (grid && grid->Handle())
        return grid->GetSelectedRows(rows, sorted);
    DynArray<int32_t> own(m_rows);
    for (int32_t i = 0; i < own.Count(); ++i)
        if (own.At(i) >= 0 && own.At(i) < rowCount)
            rows.InsertAt(own.At(i), -1);
    return rows.Count();
}

void GridRowSelection::Set(ListView* grid, int32_t rowCount, const DynArray<int32_t>& rows)
{
    DynArray<int32_t> chosen(rows);
    m_rows.RemoveAll();
    for (int32_t i = 0; i < chosen.Count(); ++i)
        if (chosen.At(i) >= 0 && chosen.At(i) < rowCount)
            m_rows.InsertAt(chosen.At(i), -1);
    if (grid && grid->Handle()) {
        // The old selection is cleared row by row first, so that the grid ends up with just the
        // kept rows.
        for (int32_t row = 0; row < grid->GetItemCount(); ++row)
            grid->Deselect(row);
        for (int32_t i = 0; i < m_rows.Count(); ++i)
            grid->Select(m_rows.At(i), i == 0);
    }
}

GridRedrawPause::GridRedrawPause(ListView* grid)
    : m_window(grid && grid->Handle() ? grid->Handle() : nullptr)
{
    if (m_window)
        SendMessageW(m_window, WM_SETREDRAW, FALSE, 0);
}

GridRedrawPause::~GridRedrawPause()
{
    if (!m_window)
        return;
    // Drawing must be switched on before the invalidation, which then repaints what changed
    // meanwhile.
    SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
}

bool ClipboardOffersRows()
{
    return IsClipboardFormatAvailable(Clipboard::CsvFormat()) ||
           IsClipboardFormatAvailable(CF_UNICODETEXT);
}

void AppendMenuCommand(HMENU menu, int32_t id, int32_t textId, bool enabled)
{
    AppendMenuW(menu, MF_STRING | (enabled ? 0u : MF_GRAYED), UINT_PTR(id),
                reinterpret_cast<LPCWSTR>(UiText(textId)));
}

int32_t TrackContextMenu(HMENU menu, const WinMessage& message, HWND owner)
{
    // The words are signed: left of the primary monitor x is negative, so 0xFFF6 must become -10,
    // not 65526.
    POINT at{static_cast<int16_t>(LOWORD(message.lParam)),
             static_cast<int16_t>(HIWORD(message.lParam))};
    if (at.x == -1 && at.y == -1)
        GetCursorPos(&at);
    const int32_t chosen = int32_t(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x,
                                                   at.y, 0, owner, nullptr));
    DestroyMenu(menu);
    return chosen;
}

void PlaceOkCancel(HWND dialog, int32_t right, int32_t top, int32_t marginX, int32_t width,
                   int32_t height)
{
    HWND ok = GetDlgItem(dialog, IDOK);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel)
        MoveWindow(cancel, right - marginX - width, top, width, height, TRUE);
    // With right 300, margin 10 and width 75, Cancel starts at 215 and OK at 130, leaving a gap of
    // 10.
    if (ok)
        MoveWindow(ok, right - 2 * (marginX + width), top, width, height, TRUE);
}
