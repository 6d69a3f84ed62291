// ResizingDockablePane: the grip strip, dragging it and the docked size.

#include "gui/dialogs/ResizingDockablePane.h"

#include "core/RGBColour.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/menus/FloatingBar.h"
#include "gui/menus/ReBar.h"
#include "gui/window/StdSize.h"

namespace {

// At the minimum thickness only the grip is left, so a pane dragged shut can still be dragged open
// again.
enum : int32_t { GripWidth = 4, MinimumThickness = 4 };

POINT PointOf(LPARAM lParam)
{
    // The casts to short keep the sign. With the mouse captured, a pointer left of the client area
    // gives a low word such as 0xFFFB, which must read as -5 and not 65531.
    POINT point = { short(LOWORD(lParam)), short(HIWORD(lParam)) };
    return point;
}

bool PaneContains(const RECT& rect, POINT point)
{
    // Left and top edges count as inside, right and bottom do not. An empty rectangle therefore
    // contains no point, and the undocked grip can't be hit.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

} // namespace

ResizingDockablePane::ResizingDockablePane(Window* parent, StdSize* sizer, uint32_t style,
                                           SIZE size, bool fixedSize)
    : Pane(parent, sizer, style | WS_CLIPCHILDREN, 0), m_dragging(0), m_reentryGuard(0),
      m_fixedSize(fixedSize ? 1 : 0)
{
    m_kind = WindowKindSpacer;
    RGBColour background(GetSysColor(COLOR_HIGHLIGHT));
    background.Blend(RGBColour(255, 255, 255), 75);
    SetBackgroundColour(background.Word(), false);
    // One zero component replaces both, so 200 x 0 becomes the default size and does not keep its
    // 200.
    if (size.cx == 0 || size.cy == 0) {
        DlgSize pixels = DlgSize(130, 48).ToPixels();
        size.cx = pixels.x;
        size.cy = pixels.y;
    }
    m_currentSize = size;
    m_defaultSize = size;
    m_dragPoint.x = m_dragPoint.y = 0;
    // Starts at a point the pointer is unlikely to have, so that OnMouseMove does not take the
    // first move for a repeat.
    m_lastPointer.x = m_lastPointer.y = -1;
    // One spacer for each edge, created with no thickness; SetDockSide widens the one on the inner
    // edge. The sizer for edge s is at index s - 1.
    for (int32_t side = 1; side <= 4; ++side) {
        m_edgeSizers[side - 1] = new GravSizer(side, 0, 0);
        new SpacerWindow(this, m_edgeSizers[side - 1]);
    }
}

bool ResizingDockablePane::IsDocked() const
{
    return m_dockSide != 0;
}

void ResizingDockablePane::SetDockSide(int32_t side)
{
    m_dockSide = side;
    int32_t inner = 0;
    // The grip lies opposite the docked edge. These edge numbers must agree with GetGripRect: 1 is
    // left, 2 top, 3 right and 4 bottom, so dock side 1 has its grip at the bottom.
    switch (side) {
    case 1: inner = 4; break;
    case 3: inner = 2; break;
    case 129: inner = 3; break;
    case 131: inner = 1; break;
    default: break;
    }
    // Reserves the grip's width on the inner edge and takes it back from the edge used before.
    // Side 0 leaves all four at zero.
    for (int32_t s = 1; s <= 4; ++s)
        m_edgeSizers[s - 1]->SetThickness(s == inner ? GripWidth : 0);
    if (m_sizer)
        m_sizer->Relayout();
}

RECT ResizingDockablePane::GetGripRect() const
{
    RECT rect = GetClientArea();
    switch (m_dockSide) {
    case 1: rect.top = rect.bottom - GripWidth; break;
    case 3: rect.bottom = rect.top + GripWidth; break;
    case 129: rect.left = rect.right - GripWidth; break;
    case 131: rect.right = rect.left + GripWidth; break;
    // Undocked, or an unknown side: collapse to an empty rectangle.
    default: rect.right = rect.left; rect.bottom = rect.top; break;
    }
    return rect;
}

void ResizingDockablePane::SetResizeCursor()
{
    // Bit 0x80 is set in 129 and 131, the sides where the width changes, and clear in 1 and 3.
    SetCursor(reinterpret_cast<const WCHAR*>((m_dockSide & 0x80) ? IDC_SIZEWE : IDC_SIZENS));
}

LRESULT ResizingDockablePane::OnButtonDown(const WinMessage& message)
{
    if (!IsDocked() || message.message != WM_LBUTTONDOWN)
        return 0;
    POINT point = PointOf(message.lParam);
    if (!PaneContains(GetGripRect(), point))
        return 0;
    // Capture keeps the moves coming when the pointer leaves the narrow strip, as it does in any
    // quick drag.
    if (m_handle)
        ::SetCapture(m_handle);
    // Kept in screen coordinates because the pane's own origin moves while it is resized from its
    // left or top edge.
    m_dragPoint = ClientToScreen(point);
    m_dragging = 1;
    SetResizeCursor();
    return 0;
}

LRESULT ResizingDockablePane::OnMouseMove(const WinMessage& message)
{
    POINT client = PointOf(message.lParam);
    POINT screen = ClientToScreen(client);
    // Windows can send a mouse move though the pointer stayed put, for example after a window
    // changed beneath it. Such repeats, and moves that arrive while SetDockSize is running, must
    // not resize again.
    if ((screen.x == m_lastPointer.x && screen.y == m_lastPointer.y) || m_reentryGuard ||
        !IsDocked())
        return 0;
    if (m_dragging || PaneContains(GetGripRect(), client))
        SetResizeCursor();
    if (!m_dragging)
        return 0;
    SIZE size = m_currentSize;
    if (m_dockSide == 129 || m_dockSide == 131) {
        // Moving away from the docked edge makes the pane thicker. On side 129 a width of 200
        // dragged from x = 500 to 520 becomes 220; on side 131 the same move gives 180.
        size.cx += m_dockSide == 129 ? screen.x - m_dragPoint.x : m_dragPoint.x - screen.x;
        if (size.cx < MinimumThickness)
            size.cx = MinimumThickness;
    } else {
        size.cy += m_dockSide == 1 ? screen.y - m_dragPoint.y : m_dragPoint.y - screen.y;
        if (size.cy < MinimumThickness)
            size.cy = MinimumThickness;
    }
    // The next move is measured from here, so each step adds only its own distance to
    // m_currentSize.
    m_dragPoint = screen;
    m_lastPointer = screen;
    m_reentryGuard = 1;
    SetDockSize(size);
    m_reentryGuard = 0;
    return 0;
}

LRESULT ResizingDockablePane::OnButtonUp(const WinMessage& message)
{
    if (m_dragging && message.message == WM_LBUTTONUP) {
        ReleaseCapture();
        m_dragging = 0;
    }
    return 0;
}

LRESULT ResizingDockablePane::OnCaptureChanged(const WinMessage&)
{
    // Also ends the drag when another window takes the capture and no button-up arrives here.
    m_dragging = 0;
    return 0;
}

void ResizingDockablePane::SetDockSize(SIZE size)
{
    // Stored first, so the size is kept even without a parent or under a parent of another kind,
    // where nothing is laid out.
    m_currentSize = size;
    Window* parent = Parent();
    if (!parent)
        return;
    if (parent->Kind() == WindowKindReBar) {
        Window* frame = parent->Parent();
        // The frame's redraw is held back during the relayout; each lock needs its matching
        // EndRedrawLock.
        if (frame)
            frame->BeginRedrawLock();
        static_cast<ReBar*>(parent)->Relayout();
        if (frame)
            frame->EndRedrawLock(true, true);
    } else if (parent->Kind() == WindowKindFloatingBar) {
        static_cast<FloatingBar*>(parent)->SetBarSize(this, size);
    }
}

SIZE ResizingDockablePane::FitDockSize(SIZE requested)
{
    // Undocked, the requested size is accepted, except that a fixed-size pane keeps its default
    // height.
    if (!IsDocked()) {
        if (m_fixedSize)
            requested.cy = m_defaultSize.cy;
        return requested;
    }
    // The thickness comes from the pane and the length from the caller. A fixed-size pane takes
    // its default thickness, whatever was dragged.
    SIZE base = m_fixedSize ? m_defaultSize : m_currentSize;
    SIZE result;
    if (m_dockSide == 129 || m_dockSide == 131) {
        result.cx = base.cx;
        result.cy = requested.cy;
        // Both components receive the thickness, so it carries over to a dock side of the other
        // direction: a resizable pane 200 wide on the left starts 200 high at the top.
        m_currentSize.cx = base.cx;
        m_currentSize.cy = base.cx;
    } else {
        result.cx = requested.cx;
        result.cy = base.cy;
        m_currentSize.cx = base.cy;
        m_currentSize.cy = base.cy;
    }
    return result;
}

SIZE ResizingDockablePane::DefaultSpacing(int32_t) const
{
    return m_defaultSize;
}
