// Helpers the grid editor dialogs share: row selection kept without a grid
// window, quiet refills, the paste check, the context menu, OK/Cancel placing.
#ifndef VOK_GUI_VIEWS_GRIDEDITSUPPORT_H
#define VOK_GUI_VIEWS_GRIDEDITSUPPORT_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"

class ListView;
struct WinMessage;

// The selected rows of a grid: the grid's own while it has a window, else a
// copy kept here. Rows outside 0..rowCount-1 are dropped.
class GridRowSelection
{
public:
    // sorted: rows in row order, else in selection order (grid only).
    int32_t Get(ListView* grid, int32_t rowCount, bool sorted, DynArray<int32_t>& rows) const;
    // Keeps the rows and selects them in the grid, the first made visible.
    void Set(ListView* grid, int32_t rowCount, const DynArray<int32_t>& rows);
    void Clear() { m_rows.RemoveAll(); }

private:
    DynArray<int32_t> m_rows;
};

// Stops a grid drawing while it is refilled; draws it once when it ends.
class GridRedrawPause
{
public:
    explicit GridRedrawPause(ListView* grid);
    ~GridRedrawPause();
    bool Live() const { return m_window != nullptr; }

private:
    GridRedrawPause(const GridRedrawPause&) = delete;
    GridRedrawPause& operator=(const GridRedrawPause&) = delete;
    HWND m_window;
};

// Whether the clipboard holds table or plain text that could be pasted as rows.
bool ClipboardOffersRows();

// A command with a text from the resources, greyed when not enabled.
void AppendMenuCommand(HMENU menu, int32_t id, int32_t textId, bool enabled);
// Shows the menu at the WM_CONTEXTMENU point (the cursor's when it came from
// the keyboard) and destroys it; the chosen command or 0.
int32_t TrackContextMenu(HMENU menu, const WinMessage& message, HWND owner);

// Cancel at the right edge less the margin, OK to its left, both at top.
void PlaceOkCancel(HWND dialog, int32_t right, int32_t top, int32_t marginX, int32_t width,
                   int32_t height);

#endif
