/*
 * Turns a mouse drag near a registered control edge into a move of all registered edges. While
 * idle, mouse moves are hit-tested and the mouse is captured as long as it stays near an edge. A
 * press starts the drag and draws a line, further moves erase and redraw that line, and the
 * release passes the distance between m_start and m_last to MoveBoundary. Hit tests, the line and
 * both stored points use screen coordinates; boundary positions and percentages use the dialog's
 * client coordinates.
 */
#include "gui/window/EdgeSizer.h"

#include <cstdlib>

#include "gui/draw/Display.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"
#include "gui/window/Window.h"
#include "gui/window/VokMessages.h"

namespace {

// The drag line keeps this far from the dialog's client edges.
const int32_t DragInset = 8;
const int32_t HitTolerance = 4;

bool Horizontal(int32_t edge)
{
    return edge == EdgeLeft || edge == EdgeRight;
}

} // namespace

EdgeSizer::EdgeSizer(Window* dialog)
    : m_dialog(dialog), m_edges(true), m_captured(0), m_last{ 0, 0 }, m_start{ 0, 0 },
      m_activeEdge(-1), m_dragging(nullptr)
{
    if (m_dialog) {
        m_dialog->AddHandler(Bind(this, &EdgeSizer::OnMouseMove), WM_MOUSEMOVE);
        m_dialog->AddHandler(Bind(this, &EdgeSizer::OnButtonDown), WM_LBUTTONDOWN);
        m_dialog->AddHandler(Bind(this, &EdgeSizer::OnButtonUp), WM_LBUTTONUP);
    }
}

EdgeSizer::~EdgeSizer()
{
    // The entries hold plain control pointers, so the controls themselves are not deleted here.
    m_edges.DeleteAll();
    if (m_dialog) {
        if (m_captured)
            m_dialog->ReleaseMouse();
        // A fresh Bind of the same object and method compares equal to the one made in the
        // constructor, so no handler value has to be stored.
        m_dialog->RemoveHandler(Bind(this, &EdgeSizer::OnMouseMove), WM_MOUSEMOVE);
        m_dialog->RemoveHandler(Bind(this, &EdgeSizer::OnButtonDown), WM_LBUTTONDOWN);
        m_dialog->RemoveHandler(Bind(this, &EdgeSizer::OnButtonUp), WM_LBUTTONUP);
    }
}

int32_t EdgeSizer::AddEdge(Window* control, int32_t edge)
{
    Entry* entry = new Entry{ edge, control };
    m_edges.InsertAt(entry, m_edges.Count());
    return m_edges.Count();
}

int32_t EdgeSizer::HitTest(POINT p) const
{
    for (int32_t i = 0; i < m_edges.Count(); ++i) {
        const Entry* entry = const_cast<DynPtrArray<Entry>&>(m_edges).At(i);
        if (!entry->control)
            continue;
        RECT r = entry->control->GetScreenRect();
        bool hit = false;
        switch (entry->edge) {
        case EdgeLeft:
            // The comparison is strict: for a left edge at x = 100, the columns 97 to 103 hit.
            // Along the edge the bottom row is excluded, as usual for a RECT.
            hit = p.y >= r.top && p.y < r.bottom && abs(p.x - r.left) < HitTolerance;
            break;
        case EdgeTop:
            hit = p.x >= r.left && p.x < r.right && abs(p.y - r.top) < HitTolerance;
            break;
        case EdgeRight:
            hit = p.y >= r.top && p.y < r.bottom && abs(p.x - r.right) < HitTolerance;
            break;
        case EdgeBottom:
            hit = p.x >= r.left && p.x < r.right && abs(p.y - r.bottom) < HitTolerance;
            break;
        default:
            break;
        }
        if (hit)
            return entry->edge;
    }
    return -1;
}

int32_t EdgeSizer::GetBoundaryPos(int32_t edge) const
{
    // The first entry that has a control stands for the whole boundary. Its own edge kind is not
    // looked at; the argument alone picks the corner and the axis. Without such an entry the
    // result is 0.
    for (int32_t i = 0; i < m_edges.Count(); ++i) {
        const Entry* entry = const_cast<DynPtrArray<Entry>&>(m_edges).At(i);
        if (!entry->control)
            continue;
        RECT r = entry->control->GetScreenRect();
        POINT corner = (edge == EdgeLeft || edge == EdgeTop) ? POINT{ r.left, r.top }
                                                             : POINT{ r.right, r.bottom };
        if (m_dialog)
            corner = m_dialog->ScreenToClient(corner);
        return Horizontal(edge) ? corner.x : corner.y;
    }
    return 0;
}

void EdgeSizer::MoveBoundary(int32_t edge, int32_t offset)
{
    // The edge argument only tells handlers which kind is moving. In the loop below each entry
    // shifts the side it was registered with: an offset of 10 takes a right side from 196 to 206
    // and a neighbour's left side from 200 to 210.
    EdgeSizerMove move = { edge, offset };
    // The record lives on this stack frame and travels by address, so a handler must not keep the
    // pointer after it returns.
    WinMessage ask = { m_dialog ? m_dialog->Handle() : nullptr, reinterpret_cast<LPARAM>(&move),
                       0, VokMsgEdgeSizerMove };
    if (DispatchEvent(ask))
        return;
    // Kept in a local so that lock and unlock stay paired even if the shown state changes during
    // the moves.
    bool locked = m_dialog && m_dialog->IsShown();
    if (locked)
        m_dialog->BeginRedrawLock();
    for (int32_t i = 0; i < m_edges.Count(); ++i) {
        Entry* entry = m_edges.At(i);
        if (!entry->control || !entry->control->GetSizer())
            continue;
        RECT r = entry->control->GetSizer()->GetRect();
        switch (entry->edge) {
        case EdgeLeft: r.left += offset; break;
        case EdgeTop: r.top += offset; break;
        case EdgeRight: r.right += offset; break;
        case EdgeBottom: r.bottom += offset; break;
        default: break;
        }
        entry->control->SetPosition(r, true, true);
    }
    // Runs after all entries have moved, so the layout starts from the final rectangles.
    if (m_dialog && m_dialog->GetSizer())
        m_dialog->GetSizer()->LayoutChildren();
    if (locked)
        m_dialog->EndRedrawLock(true, true);
}

void EdgeSizer::SetBoundaryPercent(int32_t edge, double percent)
{
    if (!m_dialog)
        return;
    RECT a = m_dialog->GetClientArea();
    // With a client area from 0 to 400, 25 percent gives a target of 100; a boundary now at 140 is
    // then moved by -40. The cast drops fractions.
    int32_t target = Horizontal(edge)
                         ? a.left + static_cast<int32_t>((a.right - a.left) * percent / 100.0)
                         : a.top + static_cast<int32_t>((a.bottom - a.top) * percent / 100.0);
    int32_t position = GetBoundaryPos(edge);
    if (target != position)
        MoveBoundary(edge, target - position);
}

double EdgeSizer::GetBoundaryPercent(int32_t edge) const
{
    if (!m_dialog)
        return 0.0;
    RECT a = m_dialog->GetClientArea();
    double position = GetBoundaryPos(edge);
    double extent = Horizontal(edge) ? a.right - a.left : a.bottom - a.top;
    // An empty or inverted client area would make the division below meaningless, so it reports 0.
    if (extent <= 0)
        return 0.0;
    // Because SetBoundaryPercent drops fractions, a round trip can differ slightly: 33 percent of
    // 250 lands on 82, which reads back as 32.8.
    return (position - (Horizontal(edge) ? a.left : a.top)) / extent * 100.0;
}

POINT EdgeSizer::ToScreen(const WinMessage& message) const
{
    // The casts keep the sign: with the mouse captured, a point left of or above the client area
    // has negative coordinates, and a low word of 0xFFFB must become -5, not 65531.
    POINT p = { static_cast<int16_t>(LOWORD(message.lParam)),
                static_cast<int16_t>(HIWORD(message.lParam)) };
    return m_dialog ? m_dialog->ClientToScreen(p) : p;
}

void EdgeSizer::SetEdgeCursor(int32_t edge) const
{
    if (m_dialog)
        m_dialog->SetCursor(Horizontal(edge) ? IDC_SIZEWE : IDC_SIZENS);
}

void EdgeSizer::DrawLine(POINT point, Display* display)
{
    if (!m_dialog)
        return;
    Display screen;
    Display* d = display ? display : &screen;
    d->BeginPaint();
    // Drawing the same line a second time in this mode restores the pixels, so callers erase by
    // calling again with the same point. That works only while m_activeEdge and the pixels
    // underneath are unchanged.
    int32_t mode = d->SetROP2(R2_NOTXORPEN);
    d->PushPen(new wPen(RGBColour(GetSysColor(COLOR_BTNFACE)), PS_SOLID, 5));
    RECT area = m_dialog->RectToScreen(m_dialog->GetClientArea());
    IntPoint a, b;
    if (Horizontal(m_activeEdge)) {
        a = IntPoint(point.x, area.top);
        b = IntPoint(point.x, area.bottom);
    } else {
        a = IntPoint(area.left, point.y);
        b = IntPoint(area.right, point.y);
    }
    d->MoveTo(a);
    d->LineTo(b);
    // PopPen hands back the pen allocated above, which is deleted here once it is no longer
    // selected.
    delete d->PopPen();
    d->SetROP2(mode);
    d->EndPaint();
}

LRESULT EdgeSizer::OnMouseMove(const WinMessage& message)
{
    if (!m_dialog)
        return 0;
    POINT p = ToScreen(message);
    if (!m_dragging) {
        int32_t edge = HitTest(p);
        if (edge >= 0) {
            // Without capture the dialog would get no more moves once the mouse is over a child
            // control or outside, and could not restore the arrow.
            if (!m_captured) {
                m_dialog->CaptureMouse();
                m_captured = 1;
            }
            SetEdgeCursor(edge);
        } else if (m_captured) {
            m_dialog->ReleaseMouse();
            m_captured = 0;
            m_dialog->SetCursor(IDC_ARROW);
        }
        return 0;
    }
    RECT limit = m_dialog->RectToScreen(m_dialog->GetClientArea());
    if (Horizontal(m_activeEdge))
        InflateRect(&limit, -DragInset, 0);
    else
        InflateRect(&limit, 0, -DragInset);
    // Points outside the inset area leave m_last alone, so a release out there uses the last line
    // drawn. For a client area spanning screen x 0 to 400, the line stays within 8 to 391.
    if ((p.x == m_last.x && p.y == m_last.y) || !PtInRect(&limit, p))
        return 1;
    // The old line is erased at its exact former point before m_last changes.
    DrawLine(m_last, nullptr);
    m_last = p;
    DrawLine(m_last, nullptr);
    return 1;
}

LRESULT EdgeSizer::OnButtonDown(const WinMessage& message)
{
    if (!m_dialog)
        return 0;
    POINT p = ToScreen(message);
    int32_t edge = HitTest(p);
    if (edge < 0)
        return 0;
    if (!m_captured) {
        m_dialog->CaptureMouse();
        m_captured = 1;
    }
    SetEdgeCursor(edge);
    m_dragging = m_dialog;
    // Must be set before DrawLine, which takes the line's direction from it.
    m_activeEdge = edge;
    DrawLine(p, nullptr);
    m_last = p;
    m_start = p;
    return 1;
}

LRESULT EdgeSizer::OnButtonUp(const WinMessage& message)
{
    if (!m_dragging || !m_captured || message.message != WM_LBUTTONUP)
        return 0;
    m_dialog->ReleaseMouse();
    m_captured = 0;
    m_dialog->SetCursor(IDC_ARROW);
    // The line is erased before any control moves; afterwards the pixels below it would differ and
    // a trace would remain.
    DrawLine(m_last, nullptr);
    // The offset comes from the last line drawn, not from the release point: a start at x = 300
    // and a last line at 340 give 40. A click without movement gives 0.
    int32_t offset = Horizontal(m_activeEdge) ? m_last.x - m_start.x : m_last.y - m_start.y;
    MoveBoundary(m_activeEdge, offset);
    m_activeEdge = -1;
    m_dragging = nullptr;
    return 1;
}
