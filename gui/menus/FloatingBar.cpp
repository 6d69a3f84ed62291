// FloatingBar: the floating window of bars, its size, moving and closing.

#include "gui/menus/FloatingBar.h"

#include "app/Application.h"
#include "gui/dialogs/DockingSite.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/StdSize.h"

namespace {

// The constructor and the AdjustWindowRectEx calls share this style pair. If they differed, the
// outer size worked out for a bar would no longer give the bar its client area.
const uint32_t FloatingStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
const uint32_t FloatingExStyle = WS_EX_TOOLWINDOW;

// A starting size of 100 by 60 only; AddBar resizes the window to its first bar.
RECT FloatingRect(POINT topLeft)
{
    RECT rect = { topLeft.x, topLeft.y, topLeft.x + 100, topLeft.y + 60 };
    return rect;
}

// The casts to short keep the sign: on a monitor left of the primary one, 0xFFF6 must read as -10,
// not 65526.
POINT FloatingBarPointOf(LPARAM lParam)
{
    POINT point = { short(LOWORD(lParam)), short(HIWORD(lParam)) };
    return point;
}

} // namespace

FloatingBar::FloatingBar(Window* owner, POINT topLeft, int32_t number)
    : Pane(owner, StdSize::FromRect(FloatingRect(topLeft)), FloatingStyle, FloatingExStyle),
      m_number(number), m_locked(0), m_moving(0), m_followed(nullptr), m_bars(true)
{
    m_kind = WindowKindFloatingBar;
    m_movePoint.x = m_movePoint.y = 0;
    SetText(u"ToolBar");
    SetBackgroundColour(GetSysColor(COLOR_BTNFACE), false);
    FitToScreen();
}

// Deletes the Bar records only; a record does not destroy the window it points to.
FloatingBar::~FloatingBar()
{
    m_bars.DeleteAll();
}

// Returns the first match or -1. AddBar does not reject an id already in use, so with duplicates
// the earlier bar is found.
int32_t FloatingBar::FindBar(int32_t id) const
{
    for (int32_t i = 0; i < m_bars.Count(); ++i) {
        const Bar* bar = const_cast<DynPtrArray<Bar>&>(m_bars).At(i);
        if (bar && bar->id == id)
            return i;
    }
    return -1;
}

int32_t FloatingBar::GetBarId(int32_t index) const
{
    if (index < 0 || index >= m_bars.Count())
        return -1;
    return const_cast<DynPtrArray<Bar>&>(m_bars).At(index)->id;
}

Window* FloatingBar::GetBarWindow(int32_t index) const
{
    if (index < 0 || index >= m_bars.Count())
        return nullptr;
    return const_cast<DynPtrArray<Bar>&>(m_bars).At(index)->window;
}

// Takes the window over as a child, records it at the end of the list and returns its index, or -1
// for a null window.
int32_t FloatingBar::AddBar(Window* window, int32_t id)
{
    if (!window)
        return -1;
    if (window->Parent() != this)
        window->SetParentWindow(this, false, true);
    window->SetDockSide(0);
    Bar* bar = new Bar;
    bar->window = window;
    bar->id = id;
    // LayoutBars uses the height of this size when bars are stacked; with a single bar it only
    // sets the size of the floating window.
    bar->size = window->DefaultSpacing(0);
    m_bars.InsertAt(bar, -1);
    if (m_bars.Count() == 1 && m_handle) {
        // The window takes the size of its first bar.
        RECT rect = { 0, 0, bar->size.cx, bar->size.cy };
        // The call widens the rectangle outwards, so left and top become negative and the outer
        // size is a difference. With 8 pixel borders a client width of 200 runs from -8 to 208,
        // which is 216.
        AdjustWindowRectEx(&rect, FloatingStyle, FALSE, FloatingExStyle);
        SetWindowPos(m_handle, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needed even after the resize above: a second or later bar leaves the window size alone, so
    // no WM_SIZE would place it.
    LayoutBars();
    window->Show(SW_SHOW);
    return m_bars.Count() - 1;
}

// Returns false for an unknown id. Otherwise the record is deleted, while the window lives on
// under the floating bar's parent.
bool FloatingBar::RemoveBar(int32_t id)
{
    int32_t index = FindBar(id);
    if (index < 0)
        return false;
    Bar* bar = m_bars.RemoveAt(index, false);
    Window* window = bar->window;
    delete bar;
    if (window) {
        // Hidden before it changes parent, so that it does not show up in the frame.
        window->Show(SW_HIDE);
        window->SetParentWindow(Parent(), true, true);
    }
    if (m_bars.Count() == 0) {
        // A drag still running is ended first, so the mouse capture is not left with a hidden
        // window.
        if (m_moving)
            EndMove();
        Show(SW_HIDE);
    } else {
        LayoutBars();
    }
    return true;
}

// A single bar fills the client area whatever its recorded size. Several bars are stacked from the
// top at full width, each with its own height: heights 26 and 30 give 0 to 26 and 26 to 56. The
// window itself is not resized here.
void FloatingBar::LayoutBars()
{
    RECT client = GetClientArea();
    if (m_bars.Count() == 1) {
        Bar* bar = m_bars.At(0);
        if (bar->window)
            bar->window->SetPosition(client, true, true);
        return;
    }
    int32_t top = client.top;
    for (int32_t i = 0; i < m_bars.Count(); ++i) {
        Bar* bar = m_bars.At(i);
        RECT rect = { client.left, top, client.right, top + bar->size.cy };
        if (bar->window)
            bar->window->SetPosition(rect, true, true);
        top = rect.bottom;
    }
}

void FloatingBar::FitToScreen()
{
    if (!m_handle)
        return;
    RECT rect;
    GetWindowRect(m_handle, &rect);
    RECT fitted = rect;
    SIZE minimum = { 0, 0 };
    // SetWindowPos is called only if fitting changed an edge, which spares needless move and size
    // messages.
    if (Application::FitToMonitor(fitted, minimum, 0xF, true, false) &&
        (fitted.left != rect.left || fitted.top != rect.top || fitted.right != rect.right ||
         fitted.bottom != rect.bottom))
        SetWindowPos(m_handle, nullptr, fitted.left, fitted.top, fitted.right - fitted.left,
                     fitted.bottom - fitted.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FloatingBar::MoveTo(POINT topLeft)
{
    if (!m_handle)
        return;
    SetWindowPos(m_handle, nullptr, topLeft.x, topLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitToScreen();
}

// The resulting window can differ from the requested size, because the first bar has the last word
// on the client size.
void FloatingBar::SetSize(SIZE outer)
{
    if (!m_handle)
        return;
    SIZE client;
    // Outer to client: with a frame metric of 4, an outer width of 210 leaves 210 - (2 * 4 + 2) =
    // 200.
    client.cx = outer.cx - (2 * GetSystemMetrics(SM_CXFRAME) + 2);
    client.cy = outer.cy - (GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + 2);
    if (client.cx < 0)
        client.cx = 0;
    if (client.cy < 0)
        client.cy = 0;
    // The first bar answers with a size it can take. That answer is recorded and the window is
    // built around it.
    if (m_bars.Count() > 0 && m_bars.At(0)->window) {
        client = m_bars.At(0)->window->FitDockSize(client);
        m_bars.At(0)->size = client;
    }
    RECT rect = { 0, 0, client.cx, client.cy };
    AdjustWindowRectEx(&rect, FloatingStyle, FALSE, FloatingExStyle);
    SetWindowPos(m_handle, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutBars();
}

// Records a new size for the bar showing this window; an unknown window changes nothing. Only a
// sole bar resizes the floating window, otherwise just the stacking is redone.
void FloatingBar::SetBarSize(Window* window, SIZE size)
{
    for (int32_t i = 0; i < m_bars.Count(); ++i) {
        Bar* bar = m_bars.At(i);
        if (bar->window != window)
            continue;
        bar->size = size;
        if (m_bars.Count() == 1 && m_handle) {
            RECT rect = { 0, 0, size.cx, size.cy };
            AdjustWindowRectEx(&rect, FloatingStyle, FALSE, FloatingExStyle);
            SetWindowPos(m_handle, nullptr, 0, 0, rect.right - rect.left,
                         rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        LayoutBars();
        return;
    }
}

void FloatingBar::FollowFrame(Window* frame)
{
    m_followed = frame;
}

// The point is in client coordinates and is the spot OnMouseMove keeps under the pointer. Capture
// keeps the moves coming when the pointer leaves the window.
void FloatingBar::BeginMove(POINT clientPoint)
{
    m_moving = 1;
    m_movePoint = clientPoint;
    if (m_handle)
        ::SetCapture(m_handle);
    SetCursor(reinterpret_cast<const WCHAR*>(IDC_SIZEALL));
}

void FloatingBar::EndMove()
{
    // Cleared before the window is fitted and the capture released, since both can send messages
    // back here and OnMouseMove must no longer treat them as a drag.
    m_moving = 0;
    FitToScreen();
    SetCursor(reinterpret_cast<const WCHAR*>(IDC_ARROW));
    // Checks the owner first, so a capture meanwhile taken by another window is left alone.
    if (m_handle && GetCapture() == m_handle)
        ReleaseCapture();
}

void FloatingBar::EnableCommand(int32_t commandId, bool enable)
{
    for (int32_t i = 0; i < m_bars.Count(); ++i) {
        Window* window = GetBarWindow(i);
        // The kind test is what makes the static_cast valid; bars of other kinds are skipped.
        if (window && window->Kind() == WindowKindToolBar)
            static_cast<ToolBar*>(window)->EnableCommand(commandId, enable);
    }
}

void FloatingBar::CheckCommand(int32_t commandId, bool check)
{
    for (int32_t i = 0; i < m_bars.Count(); ++i) {
        Window* window = GetBarWindow(i);
        if (window && window->Kind() == WindowKindToolBar)
            static_cast<ToolBar*>(window)->CheckCommand(commandId, check);
    }
}

LRESULT FloatingBar::OnClose(const WinMessage&)
{
    // The floating window is kept for reuse: closing hides its bars.
    DockingSite* site = Parent() ? Parent()->GetDockingSite() : nullptr;
    if (site) {
        // The ids are copied before HideBars is called, so the loop stays correct even if hiding
        // takes bars out of m_bars.
        DynArray<int32_t> ids;
        for (int32_t i = 0; i < m_bars.Count(); ++i)
            ids.InsertAt(GetBarId(i), -1);
        for (int32_t i = 0; i < ids.Count(); ++i)
            site->HideBars(ids.At(i));
    }
    if (m_bars.Count() > 0) {
        // Bars no layout knows of stay with the frame, hidden.
        while (m_bars.Count() > 0)
            RemoveBar(GetBarId(0));
    }
    // RemoveBar has already hidden the window if it held bars; this covers closing it while empty.
    Show(SW_HIDE);
    return 1;
}

// One step of a drag: a lone, unlocked bar is first offered to the docking site, and if DragTo
// returns 1 the floating window stays where it is.
LRESULT FloatingBar::OnMouseMove(const WinMessage& message)
{
    if (!m_moving || !m_handle)
        return 0;
    POINT screen = ClientToScreen(FloatingBarPointOf(message.lParam));
    if (m_bars.Count() == 1 && !m_locked) {
        DockingSite* site = Parent() ? Parent()->GetDockingSite() : nullptr;
        if (site && site->DragTo(GetBarId(0), screen) == 1)
            return 0;
    }
    POINT origin = { 0, 0 };
    origin = ClientToScreen(origin);
    // Distance between the pointer and the grabbed spot's present place. Grabbed at x 10, client
    // origin at 290, pointer at 310: dx is 310 - 10 - 290 = 10. The origin is read anew at each
    // step, so errors do not add up.
    int32_t dx = screen.x - m_movePoint.x - origin.x;
    int32_t dy = screen.y - m_movePoint.y - origin.y;
    if (dx || dy) {
        RECT rect;
        GetWindowRect(m_handle, &rect);
        SetWindowPos(m_handle, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

LRESULT FloatingBar::OnButtonUp(const WinMessage& message)
{
    if (m_moving && message.message == WM_LBUTTONUP)
        EndMove();
    return 0;
}

// Another window may take the capture in mid-drag, and then no button-up arrives here; clearing
// the flag stops the move.
LRESULT FloatingBar::OnCaptureChanged(const WinMessage&)
{
    m_moving = 0;
    return 0;
}

LRESULT FloatingBar::OnSize(const WinMessage& message)
{
    LRESULT result = Pane::OnSize(message);
    LayoutBars();
    return result;
}

LRESULT FloatingBar::OnMessage(const WinMessage& message)
{
    // Dragging the caption moves the window through BeginMove, so that the
    // docking site sees every step.
    if (message.message == WM_NCLBUTTONDOWN && message.wParam == HTCAPTION && m_handle) {
        // Non-client messages carry screen coordinates, hence the conversion for BeginMove. A
        // point on the caption gets a negative client y, which the differences in OnMouseMove
        // handle.
        POINT screen = FloatingBarPointOf(message.lParam);
        // The message is not passed on to Pane, so the window is brought to the front explicitly.
        SetForegroundWindow(m_handle);
        BeginMove(ScreenToClient(screen));
        return 1;
    }
    return Pane::OnMessage(message);
}
