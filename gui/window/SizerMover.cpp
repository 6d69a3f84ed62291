/*
 * Lets the user move the boundary between panes by dragging a bar that has no window of its own.
 * The bar therefore listens to mouse messages of its host, the nearest live ancestor: button down
 * captures the mouse and records the start, moves shift a screen outline, and button up ends the
 * drag. ApplyDrag turns the distance into a call of ApplyDelta and lays the host out again. The
 * percentage version converts pixels to a share of the pane's allotted area and writes it back to
 * the caller's variable, which Configure reads.
 */
#include "gui/window/SizerMover.h"

#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"

namespace {

// Configure compares with this for exact equality; other values are taken as a share and clamped
// to 1 to 99.
const double HiddenShare = -1000000.0;

POINT SizerPointOf(const WinMessage& message)
{
    // The halves are read as signed because a captured mouse can be left of or above the host:
    // 0xFFFF must give -1, not 65535.
    return POINT{ static_cast<int16_t>(LOWORD(message.lParam)),
                  static_cast<int16_t>(HIWORD(message.lParam)) };
}

} // namespace

// ------------------------------------------------------------- SizerMover

SizerMover::SizerMover(Window* parent, Window* controlledPane, int32_t thickness)
    : SpacerWindow(parent, new GravSizer(SizerSideLeft, 0, 0)), m_enabled(1), m_host(nullptr),
      m_pane(controlledPane), m_dragging(0), m_vertical(1), m_dragRect{ 0, 0, 0, 0 },
      m_current{ 0, 0 }, m_start{ 0, 0 }, m_thickness(thickness)
{
    // The host is looked up once and kept, so it must outlive the mover, whose destructor still
    // calls it.
    m_host = FindLiveAncestor();
    if (m_host) {
        m_host->AddHandler(Bind(this, &SizerMover::OnHostMouseMove), WM_MOUSEMOVE);
        m_host->AddHandler(Bind(this, &SizerMover::OnHostButtonDown), WM_LBUTTONDOWN);
        m_host->AddHandler(Bind(this, &SizerMover::OnHostButtonUp), WM_LBUTTONUP);
    }
}

SizerMover::~SizerMover()
{
    if (m_host) {
        // Capture is given back only while a drag of this bar is on and the host still holds it,
        // so another window's capture stays untouched.
        if (m_dragging && m_host->HasCapture())
            m_host->ReleaseMouse();
        m_host->RemoveHandler(Bind(this, &SizerMover::OnHostMouseMove), WM_MOUSEMOVE);
        m_host->RemoveHandler(Bind(this, &SizerMover::OnHostButtonDown), WM_LBUTTONDOWN);
        m_host->RemoveHandler(Bind(this, &SizerMover::OnHostButtonUp), WM_LBUTTONUP);
    }
}

void SizerMover::Enable(bool enable)
{
    int32_t on = enable ? 1 : 0;
    if (on == m_enabled)
        return;
    m_enabled = on;
    // The kind check guards the cast. SetThickness makes the parent's sizer lay out again, so the
    // bar's room is freed or taken at once.
    if (m_sizer && m_sizer->Kind() == SizerKindGrav)
        static_cast<GravSizer*>(m_sizer)->SetThickness(on ? m_thickness : 0);
}

bool SizerMover::IsEnabled() const
{
    return m_enabled != 0;
}

RECT SizerMover::BarRect() const
{
    // Without a sizer the rectangle is empty, and PtInRect finds no point in it.
    return m_sizer ? m_sizer->Rect() : RECT{ 0, 0, 0, 0 };
}

void SizerMover::SetSizingCursor()
{
    SetCursor(m_vertical ? IDC_SIZEWE : IDC_SIZENS);
}

void SizerMover::DrawDragRect(const RECT* oldRect, const RECT* newRect)
{
    if (!oldRect && !newRect)
        return;
    if (oldRect && newRect && EqualRect(oldRect, newRect))
        return;
    Display display;
    display.BeginPaint();
    // In this mode drawing the same outline a second time restores the pixels. Each outline drawn
    // must therefore be drawn once more with identical coordinates to remove it.
    display.SetROP2(R2_NOTXORPEN);
    RGBColour face(GetSysColor(COLOR_BTNFACE));
    display.PushBrush(new wBrush(face));
    display.PushPen(new wPen(face, PS_SOLID, 1));
    if (oldRect)
        display.DrawRectangle(IntRect(oldRect->left, oldRect->top, oldRect->right, oldRect->bottom));
    if (newRect)
        display.DrawRectangle(IntRect(newRect->left, newRect->top, newRect->right, newRect->bottom));
    delete display.PopPen();
    delete display.PopBrush();
    display.EndPaint();
}

LRESULT SizerMover::OnHostMouseMove(const WinMessage& message)
{
    if (!m_host)
        return 0;
    POINT point = SizerPointOf(message);
    if (m_dragging) {
        RECT area = m_host->GetClientArea();
        int32_t half = m_thickness / 2;
        int32_t low = half + 1;
        if (m_vertical) {
            int32_t high = area.right - half - area.left - 2;
            // With a client width of 400 and a thickness of 6, x stays within 4 to 395. The lower
            // bound is applied last, so it wins when the host is too narrow for both.
            point.x = point.x > high ? high : point.x;
            point.x = point.x < low ? low : point.x;
        } else {
            int32_t high = area.bottom - half - area.top - 2;
            point.y = point.y > high ? high : point.y;
            point.y = point.y < low ? low : point.y;
        }
        RECT old = m_dragRect;
        if (m_vertical)
            OffsetRect(&m_dragRect, point.x - m_current.x, 0);
        else
            OffsetRect(&m_dragRect, 0, point.y - m_current.y);
        // The clamped point is stored, so the outline does not run ahead while the pointer is
        // beyond the limits.
        m_current = point;
        BOOL fullDrag = FALSE;
        SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
        if (fullDrag) {
            // The outline goes before the layout repaints what lies under it; drawing it again on
            // changed pixels would leave marks.
            DrawDragRect(&old, nullptr);
            ApplyDrag();
            DrawDragRect(nullptr, &m_dragRect);
        } else {
            DrawDragRect(&old, &m_dragRect);
        }
        return 0;
    }
    RECT bar = BarRect();
    if (m_enabled && PtInRect(&bar, point))
        SetSizingCursor();
    return 0;
}

LRESULT SizerMover::OnHostButtonDown(const WinMessage& message)
{
    if (!m_enabled || m_dragging || !m_host)
        return 0;
    POINT point = SizerPointOf(message);
    RECT bar = BarRect();
    if (!PtInRect(&bar, point))
        return 0;
    m_dragging = 1;
    // Start and current begin equal, so a click without movement gives ApplyDrag nothing to do.
    m_current = point;
    m_start = point;
    InflateRect(&bar, 1, 1);
    m_dragRect = m_host->RectToScreen(bar);
    // Capture keeps moves and the button-up coming when the pointer leaves the host.
    m_host->CaptureMouse();
    SetSizingCursor();
    DrawDragRect(nullptr, &m_dragRect);
    return 0;
}

LRESULT SizerMover::OnHostButtonUp(const WinMessage&)
{
    if (!m_dragging || !m_host)
        return 0;
    // Erased while the pixels under the outline are still those it was drawn on.
    DrawDragRect(&m_dragRect, nullptr);
    m_host->ReleaseMouse();
    SetCursor(IDC_ARROW);
    m_dragging = 0;
    ApplyDrag();
    return 0;
}

void SizerMover::ApplyDrag()
{
    if (!m_host || (m_current.x == m_start.x && m_current.y == m_start.y))
        return;
    RECT allotted = { 0, 0, 0, 0 };
    // The area the pane's sizer was offered at its last layout is the base of its percentage.
    if (m_pane && m_pane->GetSizer())
        allotted = m_pane->GetSizer()->GetAllotted();
    m_host->BeginRedrawLock();
    int32_t offset = (m_vertical && m_pane) ? m_current.x - m_start.x : m_current.y - m_start.y;
    ApplyDelta(offset, allotted);
    // A later call applies just the further movement: after 100 to 130 gives 30, going on to 135
    // gives 5.
    m_start = m_current;
    if (m_host->GetSizer())
        m_host->GetSizer()->Relayout();
    m_host->EndRedrawLock(true, true);
}

// ----------------------------------------------------------- PercentMover

PercentMover::PercentMover(Window* parent, Window* controlledPane, double* shared,
                           int32_t thickness)
    : SizerMover(parent, controlledPane, thickness), m_shared(shared), m_active(1)
{
    if (m_shared) {
        Configure();
        if (m_host && m_host->GetSizer())
            m_host->GetSizer()->Relayout();
    }
}

void PercentMover::Configure()
{
    if (!m_pane || !m_pane->GetSizer() || m_pane->GetSizer()->Kind() != SizerKindPercent)
        return;
    PercentSizer* pane = static_cast<PercentSizer*>(m_pane->GetSizer());
    int32_t side = pane->Side();
    m_vertical = (side == SizerSideLeft || side == SizerSideRight) ? 1 : 0;
    // The bar docks to the pane's side with its own thickness.
    GravSizer* bar = new GravSizer(side, m_enabled ? m_thickness : 0, 0);
    SetSizer(bar, false, false);
    if (!m_shared)
        return;
    if (*m_shared != HiddenShare) {
        m_active = 1;
        double share = *m_shared;
        // 0.4 becomes 1 and 120 becomes 99 for the pane; the caller's variable is not changed
        // here.
        share = share < 1.0 ? 1.0 : (share > 99.0 ? 99.0 : share);
        pane->SetPercentage(share);
    } else {
        pane->SetPercentage(0.0);
        m_active = 0;
    }
    // Comes after SetSizer because it sets the thickness of the bar sizer installed above.
    Enable(m_active != 0);
}

void PercentMover::ApplyDelta(int32_t offset, const RECT& allotted)
{
    if (offset == 0 || !m_active || !m_pane || !m_pane->GetSizer() ||
        m_pane->GetSizer()->Kind() != SizerKindPercent)
        return;
    PercentSizer* pane = static_cast<PercentSizer*>(m_pane->GetSizer());
    double p = pane->Percentage();
    double w = allotted.right - allotted.left;
    double h = allotted.bottom - allotted.top;
    double d = offset;
    double next;
    switch (pane->Side()) {
    case SizerSideLeft:
        if (w < 1)
            return;
        // In an area 800 wide, a left pane at 25 percent dragged by 40 pixels gets 40 / 800 * 100
        // + 25 = 30. A right pane grows the other way, so the same drag gives 20.
        next = d / w * 100.0 + p;
        break;
    case SizerSideTop:
        if (h < 1)
            return;
        next = d / h * 100.0 + p;
        break;
    case SizerSideRight:
        if (w < 1)
            return;
        next = p - d / w * 100.0;
        break;
    case SizerSideBottom:
        if (h < 1)
            return;
        next = p - d / h * 100.0;
        break;
    default:
        return;
    }
    pane->SetPercentage(next);
    if (m_shared)
        *m_shared = next;
}

double* PercentMover::SetShared(double* shared)
{
    // The new address is not read until the next Configure. The variable stays the caller's and
    // must live as long as it is set here.
    double* previous = m_shared;
    m_shared = shared;
    return previous;
}

void PercentMover::Refresh()
{
    if (!m_enabled)
        return;
    Configure();
    if (m_host && m_host->GetSizer())
        m_host->GetSizer()->Relayout();
}
