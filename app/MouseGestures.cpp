// Mouse gestures of the Application: strokes drawn with the right button
// held become a text of direction letters offered to windows on release.

#include "app/Application.h"

#include <cmath>
#include <cstdlib>

#include "app/ProductKey.h"
#include "core/VokMath.h"
#include "gui/window/Window.h"
#include "persist/RegistryKey.h"

namespace {

// Moves up to this many pixels in both axes record nothing.
const int32_t GestureMinimumMove = 8;

// Read anew at the start of each stroke, so a changed setting holds from the next one. 0 stands
// for off, which is also the answer when the key can't be opened.
uint32_t GestureSetting()
{
    VokText path = GetProductRegistryKey(u"COMMON", true);
    RegistryKey key(path.CStr(), RegistryKey::ForReading);
    if (!key.IsOpen())
        return 0;
    return key.GetDword(u"EnableMouseGestures");
}

} // namespace

// Picks the direction whose angle lies nearest to the step. Screen y grows downwards, so dy is
// negated to make up 90 degrees: a step of (0, -20) gives U.
char16_t Application::GestureLetter(int32_t dx, int32_t dy)
{
    double angle = AngleOf(-double(dy), double(dx), false, 0.01);
    static const double directions[4] = { 0, 90, 180, 270 };
    static const char16_t letters[4] = { u'R', u'U', u'L', u'D' };
    int best = 0;
    // Right lies at both 0 and 360 degrees, so the shorter way round counts: 350 is 10 away from
    // R, not 350.
    double bestDistance = std::fmin(std::fabs(angle), std::fabs(360 - angle));
    for (int i = 1; i < 4; ++i) {
        double distance = std::fabs(angle - directions[i]);
        // The earlier direction keeps a tie, also against rounding noise.
        if (distance < bestDistance - 1e-9) {
            best = i;
            bestDistance = distance;
        }
    }
    return letters[best];
}

int32_t Application::BeginGesture(Window* window, POINT point)
{
    // A mouse capture already held belongs to some other drag, which a gesture must not take over.
    if (!window || GetCapture())
        return 0;
    uint32_t setting = GestureSetting();
    if (setting == 0)
        return 0;
    // Setting 2 also draws the trail; other nonzero values only record.
    m_gestureTrail = setting == 2 ? 1 : 0;
    m_gestureWindow = window;
    m_gesturePoints.RemoveAll();
    m_gestureText.Clear();
    // The start point goes in at once, so TrackGesture has a last point to measure from.
    m_gesturePoints.InsertAt(point, m_gesturePoints.Count());
    window->CaptureMouse();
    return 1;
}

int32_t Application::TrackGesture(Window* window, POINT point, bool noDraw)
{
    if (!window || window != m_gestureWindow)
        return 0;
    POINT last = m_gesturePoints.At(m_gesturePoints.Count() - 1);
    int32_t dx = point.x - last.x;
    int32_t dy = point.y - last.y;
    // Measured from the last recorded point, not the last mouse position, so slow moves add up: 5
    // pixels and then 4 more make 9 and are recorded, while exactly 8 is not.
    if (std::abs(dx) > GestureMinimumMove || std::abs(dy) > GestureMinimumMove) {
        char16_t letter = GestureLetter(dx, dy);
        m_gesturePoints.InsertAt(point, m_gesturePoints.Count());
        // A letter is added only on a change of direction: right, right, down gives "RD", though
        // all three points are kept for the trail.
        if (m_gestureText.IsEmpty() || m_gestureText.LastChar() != letter)
            m_gestureText.AppendChar(letter);
        if (m_gestureTrail && !noDraw)
            DrawGestureTrail(window);
    }
    return m_gesturePoints.Count() > 1 ? 1 : 0;
}

int32_t Application::EndGesture(Window* window, bool cancel)
{
    if (!window || window != m_gestureWindow)
        return 0;
    // Cleared before the capture is released, so a nested call caused by the release finds no
    // gesture and returns 0.
    m_gestureWindow = nullptr;
    window->ReleaseMouse();
    if (m_gestureTrail && m_gesturePoints.Count() > 1)
        window->Invalidate(nullptr, true);
    if (cancel)
        return 1;
    if (m_gestureText.IsEmpty())
        return 0;
    // A window that handles the text may change the text member; offer a copy.
    VokText text = m_gestureText;
    // The text goes to the stroked window, the focus window, its top-level window and the main
    // frame in turn, until one handles it. The comparisons below keep the later candidates from
    // being asked twice.
    if (window->OnMouseGesture(text))
        return 1;
    Window* focus = Window::FromHandle(GetFocus());
    if (focus && focus->IsEnabled() && focus->OnMouseGesture(text))
        return 1;
    Window* top = focus ? focus->GetTopLevel() : nullptr;
    if (top && top != focus && top->IsEnabled() && top->OnMouseGesture(text))
        return 1;
    Window* frame = MainFrame();
    if (frame && frame != focus && frame != top && frame->IsEnabled())
        frame->OnMouseGesture(text);
    // A stroke with letters counts as a gesture even if no window wanted it.
    return 1;
}

void Application::DrawGestureTrail(Window* window)
{
    HWND handle = window->Handle();
    if (!handle || m_gesturePoints.Count() < 1)
        return;
    HDC dc = GetDC(handle);
    if (!dc)
        return;
    int32_t limit = GetCoordLimit();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
    HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
    for (int32_t i = 0; i < m_gesturePoints.Count(); ++i) {
        POINT p = m_gesturePoints.At(i);
        // A limit of 0 means no clamping; with a limit of 100, x = -140 is drawn at -100.
        if (limit) {
            p.x = p.x < -limit ? -limit : (p.x > limit ? limit : p.x);
            p.y = p.y < -limit ? -limit : (p.y > limit ? limit : p.y);
        }
        if (i == 0)
            MoveToEx(dc, p.x, p.y, nullptr);
        else
            LineTo(dc, p.x, p.y);
    }
    // The old pen goes back first, since a pen still selected into a device context must not be
    // deleted.
    if (oldPen)
        SelectObject(dc, oldPen);
    if (pen)
        DeleteObject(pen);
    POINT first = m_gesturePoints.At(0);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TextOutW(dc, first.x, first.y, reinterpret_cast<LPCWSTR>(m_gestureText.CStr()),
             m_gestureText.Length());
    SetBkMode(dc, oldMode);
    ReleaseDC(handle, dc);
}
