// HotTracker: region states, capture pairing and the mouse steps.

#include "gui/menus/HotTracker.h"

#include <windows.h>

#include "gui/window/WinMessage.h"
#include "gui/window/Window.h"

namespace {

// Signed, because under mouse capture the pointer can be left of or above the client area.
IntPoint MessagePoint(const WinMessage& message)
{
    return IntPoint(static_cast<int16_t>(LOWORD(message.lParam)),
                    static_cast<int16_t>(HIWORD(message.lParam)));
}

// Maps left to 1, right to 2 and middle to 3; messages not listed count as left.
int32_t MessageButton(const WinMessage& message)
{
    switch (message.message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return 3;
    default:
        return 1;
    }
}

} // namespace

// Starts disabled and without a window, so the mouse handlers return 0 until Attach enables it.
HotTracker::HotTracker()
    : m_window(nullptr), m_regions(true), m_enabled(0), m_capturing(0), m_useCapture(1),
      m_pressState(HotStateHot)
{
}

HotTracker::~HotTracker()
{
    m_window = nullptr;
    m_regions.Clear();
}

// The tracker ignores this result, whereas the results of OnRegionPressed and OnRegionReleased
// become those of the button handlers.
int32_t HotTracker::OnRegionState(int32_t, const IntRect&, int32_t)
{
    return 1;
}

int32_t HotTracker::OnRegionPressed(int32_t, int32_t)
{
    return 1;
}

int32_t HotTracker::OnRegionReleased(int32_t, int32_t)
{
    return 1;
}

void HotTracker::OnRegionEnter(int32_t)
{
}

void HotTracker::OnRegionLeave(int32_t)
{
}

// Regions and their states are left alone. A region still lit when the tracker is disabled is put
// out by the next OnMouseMove.
void HotTracker::Attach(Window* window, bool enabled, bool useCapture)
{
    m_window = window;
    m_enabled = enabled ? 1 : 0;
    m_useCapture = useCapture ? 1 : 0;
}

// Appended last, so it wins over earlier regions it overlaps. The given state is stored without
// calling OnRegionState.
void HotTracker::AddRegion(int32_t id, const IntRect& rect, wCursor* cursor, int32_t state)
{
    HotRegion* region = new HotRegion;
    region->id = id;
    region->rect = rect;
    region->state = state;
    region->cursor = cursor;
    m_regions.InsertAt(region, m_regions.Count());
}

int32_t HotTracker::RemoveRegion(int32_t id)
{
    for (int32_t i = 0; i < m_regions.Count(); ++i) {
        HotRegion* region = m_regions.At(i);
        if (region->id != id)
            continue;
        // Done while the region is still listed, so the owner gets its leave and repaint calls and
        // the capture is dropped.
        LeaveRegion(region);
        // The leave callback may have changed the list.
        for (int32_t j = 0; j < m_regions.Count(); ++j) {
            if (m_regions.At(j) == region) {
                m_regions.RemoveAt(j, true);
                break;
            }
        }
        return 1;
    }
    return 0;
}

HotRegion* HotTracker::FindRegion(int32_t id)
{
    for (int32_t i = 0; i < m_regions.Count(); ++i)
        if (m_regions.At(i)->id == id)
            return m_regions.At(i);
    return nullptr;
}

HotRegion* HotTracker::FindRegionInState(int32_t state)
{
    for (int32_t i = 0; i < m_regions.Count(); ++i)
        if (m_regions.At(i)->state == state)
            return m_regions.At(i);
    return nullptr;
}

// An unknown id also gives 0, the value of HotStateNormal.
int32_t HotTracker::GetRegionState(int32_t id)
{
    HotRegion* region = FindRegion(id);
    return region ? region->state : 0;
}

bool HotTracker::IsRegionActive(int32_t id)
{
    HotRegion* region = FindRegion(id);
    return region && region->state == m_pressState;
}

// Returns 1 only if the state changed. An enabled region starts as normal even under the mouse;
// the next move lights it.
int32_t HotTracker::EnableRegion(int32_t id, bool enable)
{
    HotRegion* region = FindRegion(id);
    if (!region)
        return 0;
    if (enable) {
        if (region->state != HotStateDisabled)
            return 0;
        region->state = HotStateNormal;
    } else {
        if (region->state == HotStateDisabled)
            return 0;
        // Must come before the state is overwritten: LeaveRegion acts only on hot or pressed
        // regions, so the capture would otherwise be kept.
        LeaveRegion(region);
        region->state = HotStateDisabled;
    }
    OnRegionState(region->id, region->rect, region->state);
    return 1;
}

IntRect HotTracker::GetRegionRect(int32_t id)
{
    HotRegion* region = FindRegion(id);
    return region ? region->rect : IntRect();
}

// Does not repaint; the old rectangle is returned so that the caller can deal with both areas.
IntRect HotTracker::SetRegionRect(int32_t id, const IntRect& rect)
{
    HotRegion* region = FindRegion(id);
    if (!region)
        return IntRect();
    IntRect previous = region->rect;
    region->rect = rect;
    return previous;
}

void HotTracker::RepaintRegion(HotRegion* region)
{
    if (region)
        OnRegionState(region->id, region->rect, region->state);
}

HotRegion* HotTracker::RegionAtPoint(const IntPoint& point)
{
    if (!m_window || !m_window->IsShown())
        return nullptr;
    HotRegion* found = nullptr;
    // Searched from the end, so the region added last is on top. Disabled ones are skipped and do
    // not hide a region beneath them.
    for (int32_t i = m_regions.Count() - 1; i >= 0; --i) {
        HotRegion* region = m_regions.At(i);
        if (region->state == HotStateDisabled)
            continue;
        const IntRect& r = region->rect;
        // Right and bottom edges are outside: a region from 0 to 10 holds 9 but not 10, so
        // neighbours sharing an edge never both match.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            found = region;
            break;
        }
    }
    // With capture, moves also arrive while another window covers the spot; asking which window is
    // really there stops the region lighting through it.
    if (found && m_capturing && m_useCapture) {
        POINT screen = m_window->ClientToScreen(POINT{ point.x, point.y });
        HWND under = WindowFromPoint(screen);
        if (under && under != m_window->Handle())
            return nullptr;
    }
    return found;
}

// The flag is set even when m_useCapture is off, and it lets repeated calls take the capture once,
// paired with one DropCapture.
void HotTracker::TakeCapture()
{
    if (m_capturing || !m_window)
        return;
    m_capturing = 1;
    if (m_useCapture)
        m_window->CaptureMouse();
}

void HotTracker::DropCapture()
{
    if (!m_capturing || !m_window)
        return;
    if (m_useCapture)
        m_window->ReleaseMouse();
    m_capturing = 0;
}

void HotTracker::EnterRegion(HotRegion* region)
{
    if (!region || region->state != HotStateNormal)
        return;
    // Takes the current press look: while a button is held, a region the mouse moves onto shows
    // pressed at once. Regions already lit were turned away above, so entering is reported once.
    region->state = m_pressState;
    OnRegionState(region->id, region->rect, region->state);
    TakeCapture();
    if (m_window && region->cursor)
        m_window->SetCursorHandle(region->cursor);
    OnRegionEnter(region->id);
}

void HotTracker::LeaveRegion(HotRegion* region)
{
    if (!region || (region->state != HotStateHot && region->state != HotStatePressed))
        return;
    if (m_window && region->cursor)
        m_window->SetCursor(reinterpret_cast<const WCHAR*>(IDC_ARROW));
    // The owner is told while the region still has its lit state; the normal state and its repaint
    // follow after the capture is gone.
    OnRegionLeave(region->id);
    DropCapture();
    region->state = HotStateNormal;
    OnRegionState(region->id, region->rect, HotStateNormal);
}

int32_t HotTracker::OnMouseMove(const WinMessage& message)
{
    // Must be looked up by m_pressState, the state EnterRegion gives to the region it lights.
    HotRegion* current = FindRegionInState(m_pressState);
    if (!m_enabled) {
        LeaveRegion(current);
        return 0;
    }
    HotRegion* under = RegionAtPoint(MessagePoint(message));
    if (current && current != under)
        LeaveRegion(current);
    if (under) {
        EnterRegion(under);
        return 1;
    }
    // Leaving the region dropped the capture. It is taken again while the button is held, so that
    // the release is seen outside the window too.
    if (m_pressState == HotStatePressed) {
        TakeCapture();
        return 1;
    }
    return 0;
}

int32_t HotTracker::OnButtonDown(const WinMessage& message)
{
    if (!m_enabled)
        return 0;
    IntPoint point = MessagePoint(message);
    HotRegion* current = FindRegionInState(m_pressState);
    HotRegion* under = RegionAtPoint(point);
    if (current && current != under)
        LeaveRegion(current);
    if (!under)
        return 0;
    // Gives a region not yet lit its enter callback. The state is then set directly, because
    // EnterRegion does nothing for one already hot.
    EnterRegion(under);
    m_pressState = HotStatePressed;
    under->state = HotStatePressed;
    OnRegionState(under->id, under->rect, HotStatePressed);
    int32_t result = OnRegionPressed(under->id, MessageButton(message));
    // The press callback may have hidden the window or moved or disabled the region, so the hit
    // test is repeated before capturing.
    if (RegionAtPoint(point) == under && m_window)
        TakeCapture();
    return result;
}

int32_t HotTracker::OnButtonUp(const WinMessage& message)
{
    if (!m_enabled)
        return 0;
    IntPoint point = MessagePoint(message);
    // Searched before m_pressState changes below, since the held region still carries the pressed
    // state.
    HotRegion* current = FindRegionInState(m_pressState);
    HotRegion* under = RegionAtPoint(point);
    if (current && current != under)
        LeaveRegion(current);
    int32_t result = 0;
    if (under) {
        EnterRegion(under);
        m_pressState = HotStateHot;
        under->state = HotStateHot;
        OnRegionState(under->id, under->rect, HotStateHot);
        // Reported for the region under the mouse at this moment.
        result = OnRegionReleased(under->id, MessageButton(message));
        if (RegionAtPoint(point) == under && m_window)
            TakeCapture();
    } else {
        DropCapture();
    }
    // Tested after the callback, which may have hidden the window.
    m_pressState = (m_window && m_window->IsShown()) ? HotStateHot : HotStateNormal;
    return result;
}
