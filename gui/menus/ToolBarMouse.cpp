// ToolBar: hot tracking, pressing and releasing parts, commands, drop-down
// bars, tips, keyboard focus of parts and command states.

#include "gui/menus/ToolBar.h"

#include "app/Timer.h"
#include "core/UiText.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/draw/wCursor.h"
#include "gui/menus/PopupMenu.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/window/VokMessages.h"
#include "gui/window/WindowDispatcher.h"

namespace {

// The int16_t casts keep the sign. While the mouse is captured the point can lie left of or above
// the bar, and without them -5 would arrive as 65531.
POINT ToolBarPointOf(LPARAM lParam)
{
    return POINT{ static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)) };
}

// Half-open test: the right and bottom edges are outside, so an empty rectangle contains no point.
bool InClient(const RECT& client, POINT p)
{
    return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
}

bool InRect(const IntRect& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

struct MonitorAreas
{
    RECT whole;
    RECT work;
};

MonitorAreas MonitorOf(const RECT& rect)
{
    // These 640 by 480 areas are what the caller gets when GetMonitorInfoW fails, so placement
    // still has a usable rectangle. cbSize has to be set before that call or it is refused.
    MonitorAreas areas = { { 0, 0, 640, 480 }, { 0, 0, 640, 480 } };
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) {
        areas.whole = info.rcMonitor;
        areas.work = info.rcWork;
    }
    return areas;
}

// Moves [low, high) back inside [from, to) without resizing it.
void KeepInside(LONG& low, LONG& high, LONG from, LONG to)
{
    // The low end is corrected last and therefore wins. In [0, 640) a range [500, 700) moves to
    // [440, 640). A range [0, 800) is too long: it goes to [-160, 640) and then back to [0, 800),
    // so its start stays visible and its end overruns.
    if (high > to) {
        low -= high - to;
        high = to;
    }
    if (low < from) {
        high += from - low;
        low = from;
    }
}

} // namespace

// --------------------------------------------------------------- commands

LRESULT ToolBar::SendCommand(int32_t commandId)
{
    // Zero means there is no command to send, and a nonzero answer from PreviewCommand ends the
    // handling here.
    if (commandId == 0 || PreviewCommand(commandId))
        return 0;
    // A command raised in a drop-down bar climbs to the bar that opened it. The owner button first
    // closes the popup and may adopt the chosen part, then the owner's bar sends the command again
    // by this same method. With nested popups this repeats until a bar without an owner button
    // reaches m_target. The owner is copied to a local because HidePopup clears m_popupOwner on
    // the way.
    if (m_popupOwner) {
        ToolBarButton* owner = m_popupOwner;
        ToolBar* ownerBar = owner->GetOwner();
        WindowDispatchFrame ownerFrame(ownerBar ? static_cast<Window*>(ownerBar) : this);
        owner->OnPopupCommand(commandId);
        if (!ownerFrame.Alive() || !ownerBar)
            return 0;
        return ownerBar->SendCommand(commandId);
    }
    if (!m_target)
        return 0;
    WinMessage message = WinMessage::MakeCommand(m_handle, commandId, 1);
    return Window::SendCustomMessage(m_target, message);
}

LRESULT ToolBar::SendPartCommand(ToolBarPart* part)
{
    return part ? SendCommand(part->GetClickCommand()) : 0;
}

void ToolBar::EnableCommand(int32_t commandId, int32_t enable)
{
    // The loop does not stop at the first match, because several parts and nested popup bars may
    // carry the same id. The setter returns nonzero only on a real change, so a repeated call
    // causes no repaint. The test against this stops a bar that is its own popup from recursing
    // forever.
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = GetPart(i);
        if (!part)
            continue;
        if (part->GetCommand() == commandId && part->SetEnabled(enable))
            Refresh(false, true);
        if (ToolBar* popup = part->GetPopupBar())
            if (popup != this)
                popup->EnableCommand(commandId, enable);
    }
}

void ToolBar::CheckCommand(int32_t commandId, int32_t check)
{
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = GetPart(i);
        if (!part)
            continue;
        if (part->GetCommand() == commandId && part->SetChecked(check))
            Refresh(false, true);
        if (ToolBar* popup = part->GetPopupBar())
            if (popup != this)
                popup->CheckCommand(commandId, check);
    }
}

void ToolBar::EnableAll()
{
    // Changes are collected so that the bar repaints once at the end, unlike EnableCommand, which
    // refreshes for each changed part. Popup bars are not visited here.
    bool changed = false;
    for (int32_t i = 0; i < m_parts.Count(); ++i)
        if (GetPart(i) && GetPart(i)->SetEnabled(1))
            changed = true;
    if (changed)
        Refresh(false, true);
}

void ToolBar::DisableAll()
{
    bool changed = false;
    for (int32_t i = 0; i < m_parts.Count(); ++i)
        if (GetPart(i) && GetPart(i)->SetEnabled(0))
            changed = true;
    if (changed)
        Refresh(false, true);
}

// --------------------------------------------------------- drop-down bars

int32_t ToolBarButton::ShowPopup()
{
    ToolBar* popup = m_popupBar;
    ToolBar* bar = m_owner;
    // The 0 tells DoPopup that nothing was shown, so that it can take the mouse capture back.
    if (!popup || !bar)
        return 0;
    popup->SetDockSide(bar->GetPopupOrientation(bar->GetDockCode()));
    POINT corner = bar->ClientToScreen(POINT{ m_rect.left, m_rect.top });
    RECT anchor = { corner.x, corner.y, corner.x + m_rect.Width(), corner.y + m_rect.Height() };
    MonitorAreas monitor = MonitorOf(anchor);
    SIZE room = { monitor.work.right - monitor.work.left, monitor.work.bottom - monitor.work.top };
    IntRect extent;
    // First pass: measures the popup within the size of the monitor's work area, before a position
    // is chosen.
    popup->Layout(extent, &room, true);
    // The measured extent lacks the window frame, so 8 or 2 pixels are added in total to both
    // width and height.
    int32_t frame = popup->HasStyle(WS_DLGFRAME) ? 8 : 2;
    LONG width = extent.Width() + frame;
    LONG height = extent.Height() + frame;
    RECT r;
    if (!bar->IsVertical()) {
        LONG below = monitor.whole.bottom - anchor.bottom;
        LONG above = anchor.top - monitor.whole.top;
        r.left = anchor.left;
        // Opens downwards if the popup fits there or if there is at least as much room below as
        // above. On a monitor from 0 to 1080 with the button at 1000 to 1024 and a height of 100,
        // only 56 pixels remain below and 1000 above, so the top becomes 900. The side is chosen
        // by the whole monitor, while the slide along the other axis respects the work area.
        r.top = (height <= below || below >= above) ? anchor.bottom : anchor.top - height;
        r.right = r.left + width;
        r.bottom = r.top + height;
        KeepInside(r.left, r.right, monitor.work.left, monitor.work.right);
    } else {
        LONG right = monitor.whole.right - anchor.right;
        LONG left = anchor.left - monitor.whole.left;
        r.top = anchor.top;
        // The same choice turned sideways for a vertical bar: right of the button first, left only
        // if the right side is both too small and the smaller one.
        r.left = (width <= right || right >= left) ? anchor.right : anchor.left - width;
        r.right = r.left + width;
        r.bottom = r.top + height;
        KeepInside(r.top, r.bottom, monitor.work.top, monitor.work.bottom);
    }
    popup->SetPosition(r, true, true);
    IntRect placed;
    // Second pass, run once the window has its final position, so the parts are arranged for the
    // real size before the popup is painted and shown.
    popup->Layout(placed, nullptr, false);
    popup->Refresh(false, true);
    popup->ShowAsPopup(this);
    return 1;
}

int32_t ToolBarButton::OnPopupCommand(int32_t commandId)
{
    if (m_popupBar)
        m_popupBar->HidePopup();
    // A command of -1 means the popup was dismissed: the bar is hidden, but AdoptPart rejects
    // negative ids and the button keeps its look.
    if (m_adopt)
        AdoptPart(commandId);
    return 0;
}

int32_t ToolBar::AdoptFromPopup(ToolBar* popupBar, int32_t commandId)
{
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = GetPart(i);
        if (part && part->GetPopupBar() == popupBar) {
            // The cast relies on a part that returns a popup bar being a ToolBarButton. The search
            // ends at the first part that opens this popup.
            static_cast<ToolBarButton*>(part)->AdoptPart(commandId);
            return 1;
        }
    }
    return 0;
}

void ToolBar::HidePopup()
{
    delete m_toolTip;
    m_toolTip = nullptr;
    Show(SW_HIDE);
    // The owner is cleared before Release, so a capture message caused by letting go of the mouse
    // no longer finds a popup to dismiss.
    m_popupOwner = nullptr;
    Release();
}

void ToolBar::ShowAsPopup(ToolBarButton* button)
{
    Realize();
    m_popupOwner = button;
    Capture();
    // The popup starts as if the button were already down. This lets the user press on the opening
    // button, drag into the popup and choose a part by releasing, since OnLeftUp runs a command
    // only while m_tracking is set.
    m_tracking = 1;
}

void ToolBar::Close()
{
    m_closed = 1;
    delete m_toolTip;
    m_toolTip = nullptr;
    Show(SW_HIDE);
    m_popupOwner = nullptr;
    Release();
    // Sent last, when the bar is already hidden, has no owner and has given up the mouse, so
    // closed handlers see the finished state. The bar's id travels in wParam.
    WinMessage message = { m_handle, 0, static_cast<WPARAM>(m_id), VokMsgToolBarClosed };
    Window::SendCustomMessage(this, message);
}

bool ToolBar::AddClosedHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokMsgToolBarClosed);
}

bool ToolBar::RemoveClosedHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, VokMsgToolBarClosed);
}

void ToolBar::SetPopupOrientation(int32_t code)
{
    m_popupPerpendicular = 0;
    m_popupOrientation = code;
}

void ToolBar::SetPopupPerpendicular()
{
    m_popupPerpendicular = 1;
}

int32_t ToolBar::GetPopupOrientation(int32_t openingCode) const
{
    // In perpendicular mode the result follows the opening bar by flipping one bit of its code, so
    // 0x81 gives 0x01 and 0x01 gives 0x81. Otherwise the fixed code from SetPopupOrientation is
    // used, whatever the opening bar's side.
    return m_popupPerpendicular ? (openingCode ^ 0x80) : m_popupOrientation;
}

// ------------------------------------------------------------------ mouse

void ToolBar::RepaintHot()
{
    Refresh(true, false);
}

int32_t ToolBar::HotTrack(POINT point, int32_t down)
{
    // Moves the hot state to the part under the point and returns that part's index, even if it is
    // disabled, or -1 if there is none. m_hotIndex, in contrast, names only an enabled part, so
    // after a move over a disabled part it is -1.
    int32_t i = HitTest(point);
    bool clickable = false;
    if (i == m_hotIndex) {
        ToolBarPart* part = GetPart(i);
        if (part) {
            // The pointer is still on the same part, so work is needed only if the press state
            // changed or the part was enabled or disabled in the meantime. This keeps plain mouse
            // moves from repainting the bar.
            if (part->IsHot() != part->IsEnabled() || part->GetPressedFlag() != down) {
                part->SetPressed(down);
                if (!part->IsEnabled()) {
                    part->SetHot(0);
                    m_hotIndex = -1;
                } else {
                    part->SetHot(1);
                }
                RepaintHot();
            }
            clickable = part->IsClickable() && part->IsHot();
        }
    } else {
        // Moving onto a different part cancels the pending drop-down. Moving off all parts leaves
        // the timer running, as does returning to the part that was pressed.
        if (i >= 0 && i != m_popupIndex && m_popupTimer)
            m_popupTimer->Stop();
        if (ToolBarPart* old = GetPart(m_hotIndex)) {
            old->SetHot(0);
            old->SetPressed(0);
        }
        ToolBarPart* part = GetPart(i);
        m_hotIndex = -1;
        if (part && part->IsEnabled()) {
            part->SetHot(1);
            part->SetPressed(down);
            clickable = part->IsClickable() != 0;
            m_hotIndex = i;
        }
        RepaintHot();
    }
    // While hovering, the bar captures the mouse so that it also hears when the pointer leaves it,
    // and lets go once no clickable part is under it. A popup is excluded because it must hold the
    // capture until it is closed.
    if (!down && !m_popupOwner) {
        if (!clickable) {
            if (m_cursorIndex != 0)
                SetCursorIndex(0);
            Release();
        } else {
            // m_hotIndex is valid here: clickable can be true only if the part at i is hot, and
            // then both indexes are equal.
            SetCursorIndex(GetPart(m_hotIndex)->GetCursorIndex());
            Capture();
        }
    }
    return GetPart(i) ? i : -1;
}

int32_t ToolBar::DoPopup(void* object)
{
    ToolBar* bar = static_cast<ToolBar*>(object);
    ToolBarPart* part = bar ? bar->GetPart(bar->m_popupIndex) : nullptr;
    if (!part || !part->IsEnabled())
        return 0;
    // The bar gives up the mouse first so that the popup can capture it in ShowAsPopup. If the
    // part has no popup to show, the bar takes it back and the press goes on as an ordinary click.
    bar->Release();
    if (!part->ShowPopup() && !bar->m_captured)
        bar->Capture();
    return 0;
}

void ToolBar::Capture()
{
    // The flag alone is not enough, since another window may have taken the capture; in that case
    // it is requested again.
    if (m_captured && HasCapture())
        return;
    m_captured = 1;
    CaptureMouse();
}

void ToolBar::Release()
{
    if (!m_captured)
        return;
    // Cleared before ReleaseMouse, because Windows sends WM_CAPTURECHANGED during the release and
    // both handlers ignore it when the flag is 0. In the other order the bar would treat its own
    // release as a cancelled action.
    m_captured = 0;
    ReleaseMouse();
}

void ToolBar::SetCursorIndex(int32_t index)
{
    if (index == m_cursorIndex)
        return;
    // The index is remembered even if that slot holds no cursor; the current cursor handle then
    // stays in use.
    m_cursorIndex = index;
    if (wCursor* cursor = m_cursors.At(index))
        SetCursorHandle(cursor);
}

bool ToolBar::GetTipText(VokText& text, POINT clientPoint)
{
    ToolBarPart* part = GetPart(HitTest(clientPoint));
    if (!part)
        return false;
    const char16_t* tip = part->GetTipText();
    if (!tip || !tip[0])
        return false;
    text = tip;
    m_lastTipPoint = clientPoint;
    return true;
}

void ToolBar::PopTip(const WinMessage& message)
{
    if (!m_toolTip || !m_toolTip->Handle())
        return;
    if (!m_toolTip->IsShowing() && !IsWindowVisible(m_toolTip->Handle()))
        return;
    if (message.message == WM_MOUSEMOVE) {
        POINT p = ToolBarPointOf(message.lParam);
        // Windows can send WM_MOUSEMOVE without any movement. A move at the point where the tip
        // text was last fetched is ignored, otherwise the tip would vanish as soon as it appeared.
        if (p.x == m_lastTipPoint.x && p.y == m_lastTipPoint.y)
            return;
    }
    m_toolTip->Pop();
}

void ToolBar::ClosePopupFromOwner()
{
    if (m_popupOwner)
        m_popupOwner->OnPopupCommand(-1);
}

void ToolBar::ResetOwnerButton(ToolBarButton* owner)
{
    ToolBar* ownerBar = owner ? owner->GetOwner() : nullptr;
    if (!ownerBar)
        return;
    owner->SetHot(0);
    owner->SetPressed(0);
    ownerBar->m_tracking = 0;
    ownerBar->m_hotIndex = -1;
    ownerBar->RepaintHot();
}

LRESULT ToolBar::OnLeftDown(const WinMessage& message, POINT point)
{
    int32_t i = HotTrack(point, 1);
    if (ToolBarPart* part = GetPart(i)) {
        // A press on a disabled part is swallowed: it is not tracked, so the release sends
        // nothing, and it is not passed on to the parent.
        m_tracking = part->IsEnabled() ? 1 : 0;
        m_popupIndex = i;
        // Stopping first makes the delay start afresh for this press, and m_popupIndex tells
        // DoPopup which part to open when it ends.
        m_popupTimer->Stop();
        m_popupTimer->Start(false);
        return 0;
    }
    // A press beside the parts of a frame bar is handed to the parent as if it had been hit
    // directly, with the point converted through screen coordinates into the parent's own.
    if (m_frameBar && m_parent && m_parent->Handle()) {
        POINT p = m_parent->ScreenToClient(ClientToScreen(point));
        WinMessage forward = { m_parent->Handle(), MAKELPARAM(p.x, p.y), message.wParam,
                               WM_LBUTTONDOWN };
        Window::SendCustomMessage(m_parent, forward);
        return 1;
    }
    // A popup holds the capture, so presses outside its window arrive here too and dismiss it.
    if (m_popupOwner && !InClient(GetClientArea(), point))
        ClosePopupFromOwner();
    return 0;
}

LRESULT ToolBar::OnLeftUp(POINT point)
{
    // A click shorter than the delay must not be followed by a drop-down.
    m_popupTimer->Stop();
    int32_t i = HotTrack(point, m_tracking);
    ToolBarPart* part = GetPart(i);
    if (part && part->IsEnabled() && m_tracking) {
        // The command may close or delete this bar, the owner's bar or both.
        ToolBarButton* owner = m_popupOwner;
        ToolBar* ownerBar = owner ? owner->GetOwner() : nullptr;
        WindowDispatchFrame frame(this);
        WindowDispatchFrame ownerFrame(ownerBar ? static_cast<Window*>(ownerBar) : this);
        // Read before OnPopupCommand, which may rewrite the part through AdoptPart.
        int32_t command = part->GetClickCommand();
        part->OnPopupCommand(part->GetCommand());
        if (!frame.Alive())
            return 1;
        // The mouse is free before the command runs, so a dialog opened by it can be used at once.
        Release();
        SendCommand(command);
        if (!frame.Alive())
            return 1;
        // The command may have taken long, so the hot part is found again from the present cursor
        // position. HotTrack may capture the mouse while doing so, hence the second Release.
        HotTrack(ScreenToClient(GetCursorPosition()), 0);
        Release();
        if (owner && ownerBar && ownerFrame.Alive())
            ResetOwnerButton(owner);
        m_tracking = 0;
        return 0;
    }
    if (m_popupOwner) {
        ToolBarButton* owner = m_popupOwner;
        ToolBar* ownerBar = owner->GetOwner();
        // The owner's rectangle and the point in its bar are taken while the popup is still in
        // place, before the next call hides it.
        IntRect ownerRect = owner->GetRect();
        POINT inOwner = ownerBar ? ownerBar->ScreenToClient(ClientToScreen(point)) : point;
        WindowDispatchFrame frame(this);
        owner->OnPopupCommand(-1);
        if (!frame.Alive())
            return 1;
        ResetOwnerButton(owner);
        Release();
        // Letting go over the opening button itself counts as a plain click on that button, so its
        // own command is sent after the popup has closed.
        if (ownerBar && owner->IsEnabled() && !part && InRect(ownerRect, inOwner))
            ownerBar->SendCommand(owner->GetClickCommand());
        if (!frame.Alive())
            return 1;
    }
    m_tracking = 0;
    return 0;
}

LRESULT ToolBar::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_MOUSEMOVE:
        PopTip(message);
        HotTrack(ToolBarPointOf(message.lParam), m_tracking);
        return 0;
    case WM_LBUTTONDOWN:
        PopTip(message);
        return OnLeftDown(message, ToolBarPointOf(message.lParam));
    case WM_LBUTTONUP:
        PopTip(message);
        return OnLeftUp(ToolBarPointOf(message.lParam));
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        PopTip(message);
        if (m_popupOwner && !InClient(GetClientArea(), ToolBarPointOf(message.lParam)))
            ClosePopupFromOwner();
        return 0;
    case WM_CAPTURECHANGED:
        if (!m_captured)
            return 0;
        // A set flag means the capture was taken away from outside, not given up by Release.
        // Clearing it first turns the Release inside HidePopup into a no-op, and a popup is then
        // dismissed without a command.
        m_captured = 0;
        if (m_popupOwner) {
            ToolBarButton* owner = m_popupOwner;
            WindowDispatchFrame frame(this);
            owner->OnPopupCommand(-1);
            if (!frame.Alive())
                return 0;
            ResetOwnerButton(owner);
        } else {
            if (m_tracking) {
                if (ToolBarPart* hot = GetPart(m_hotIndex)) {
                    hot->SetHot(0);
                    hot->SetPressed(0);
                }
            }
            m_tracking = 0;
            m_hotIndex = -1;
            RepaintHot();
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT ToolBar::OnCaptureChanged(const WinMessage&)
{
    if (!m_captured)
        return 0;
    if (ToolBarPart* hot = GetPart(m_hotIndex)) {
        hot->SetHot(0);
        hot->SetPressed(0);
        RepaintHot();
    }
    m_tracking = 0;
    m_captured = 0;
    m_hotIndex = -1;
    return 0;
}

LRESULT ToolBar::OnContextMenu(const WinMessage& message)
{
    // A negative id means that the bar offers no customize menu; the 0 then reports the message as
    // not handled here.
    if (m_customizeCommand < 0)
        return 0;
    POINT at = ToolBarPointOf(message.lParam);
    // Kept in a local so that the answer is compared with the id the menu was built with, whatever
    // happens to the member while the menu is open.
    int32_t command = m_customizeCommand;
    WindowDispatchFrame frame(this);
    PopupMenu* menu = new PopupMenu(this, &at, nullptr, false);
    menu->AddText(UiText(1772), command);
    int32_t chosen = menu->TrackModal(true, 0, &at);
    if (!frame.Alive())
        return 1;
    delete menu;
    if (chosen == command)
        SendCommand(command);
    return 1;
}

// ------------------------------------------------------------------ focus

void ToolBar::OnFocusDefault()
{
    int32_t count = m_parts.Count();
    if (count == 0)
        return;
    // The part that had the focus last gets it back if it accepts. Otherwise the first willing
    // part is taken and remembered, and -1 is stored if there is none.
    if (ToolBarPart* part = GetPart(m_focusIndex))
        if (part->TakeFocus())
            return;
    for (int32_t step = 0; step < count; ++step) {
        ToolBarPart* part = GetPart(step);
        if (part && part->TakeFocus()) {
            m_focusIndex = step;
            return;
        }
    }
    m_focusIndex = -1;
}

Window* ToolBar::NextChild(Window* child, bool wrap)
{
    Window* first = nullptr;
    bool found = false;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        Window* window = GetPart(i) ? GetPart(i)->GetWindow() : nullptr;
        if (!window)
            continue;
        if (!first)
            first = window;
        // Tested before the match below, so the child itself is not returned as its own successor.
        // With windows A, B disabled and C, the one after A is C, and after C wrapping gives A.
        // The wrapped result is the first window even if it is disabled.
        if (found && window->IsEnabled())
            return window;
        if (window == child)
            found = true;
    }
    return wrap ? first : nullptr;
}

Window* ToolBar::PrevChild(Window* child, bool wrap)
{
    Window* previous = nullptr;
    Window* last = nullptr;
    bool found = false;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        Window* window = GetPart(i) ? GetPart(i)->GetWindow() : nullptr;
        if (!window)
            continue;
        // When child is the first window there is nothing before it, so the loop runs on to find
        // the last one for wrapping. Disabled windows are not skipped in this direction.
        if (window == child && !found) {
            found = true;
            if (previous)
                return previous;
        }
        previous = window;
        last = window;
    }
    return wrap ? last : nullptr;
}
