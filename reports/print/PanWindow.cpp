/*
 * Scrolls the parent's bars while the middle button is held. The constructor captures the mouse,
 * each move turns the distance from the anchor into a step for each bar, and releasing the button
 * or losing the capture leads to Finish. m_finished makes that ending happen once and stops later
 * moves.
 */
#include "reports/print/PanWindow.h"

#include "gui/controls/ScrollBar.h"

namespace {

const int32_t PanSize = 24;

RECT PanRect(POINT point)
{
    RECT rect = {point.x - PanSize / 2, point.y - PanSize / 2, point.x + PanSize / 2,
                 point.y + PanSize / 2};
    return rect;
}

} // namespace

PanWindow::PanWindow(Window* parent, POINT point)
    : Pane(parent, PanRect(point), WS_CHILD | WS_VISIBLE | WS_BORDER, 0), m_anchor(point),
      m_finished(0)
{
    if (m_handle)
        CaptureMouse();
}

int32_t PanWindow::StepFor(int32_t distance)
{
    // A dead zone around the anchor, then faster the farther away.
    int32_t size = distance < 0 ? -distance : distance;
    if (size <= PanSize / 2)
        return 0;
    // A distance of 12 gives no step, 13 gives 1, 16 gives 2 and 52 gives 11.
    int32_t step = (size - PanSize / 2) / 4 + 1;
    return distance < 0 ? -step : step;
}

LRESULT PanWindow::OnMouseMove(const WinMessage& message)
{
    if (m_finished || !m_parent)
        return 0;
    // The signed casts matter: under capture the pointer can be left of or above the pane, where
    // coordinates are negative.
    POINT point = {static_cast<int16_t>(LOWORD(message.lParam)),
                   static_cast<int16_t>(HIWORD(message.lParam))};
    // From this pane's client coordinates to the parent's.
    POINT screen = ClientToScreen(point);
    POINT inParent = m_parent->ScreenToClient(screen);
    ScrollBar* vertical = m_parent->PeekVerticalScrollBar();
    ScrollBar* horizontal = m_parent->PeekHorizontalScrollBar();
    int32_t dy = StepFor(inParent.y - m_anchor.y);
    int32_t dx = StepFor(inParent.x - m_anchor.x);
    if (vertical && dy)
        vertical->SetPos(vertical->GetPos() + dy, true, true);
    if (horizontal && dx)
        horizontal->SetPos(horizontal->GetPos() + dx, true, true);
    return 1;
}

LRESULT PanWindow::OnButtonUp(const WinMessage& message)
{
    if (message.message == WM_MBUTTONUP)
        Finish();
    return 1;
}

LRESULT PanWindow::OnCaptureChanged(const WinMessage&)
{
    Finish();
    return 0;
}

void PanWindow::Finish()
{
    if (m_finished)
        return;
    // Set before the release, because giving up the capture sends WM_CAPTURECHANGED, which leads
    // back here. Deletion is deferred since a handler of this object is still running.
    m_finished = 1;
    if (HasCapture())
        ReleaseMouse();
    Show(SW_HIDE);
    Window::DeleteLater(this);
}
