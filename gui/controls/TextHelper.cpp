/*
 * Runs a hint pop-up from its owner's mouse traffic. A move over an attached window starts the
 * delay timer, or goes straight to CheckPopup when there is none; CheckPopup sends the owner a
 * HintInfo to fill in, compares the answer with the previous hint and shows, moves or hides the
 * window. While a hint is up, the tracked window holds the mouse capture, and Hide decides whether
 * to give it back. One timer flips the colours of a flashing hint and a one-shot timer ends the
 * flashing. ComputeRect and OnEraseBkgndDisplay both take their font from HintFont, so the
 * measured size fits the painted text.
 */
#include "gui/controls/TextHelper.h"

#include <climits>
#include <cstdlib>

#include "app/Application.h"
#include "app/Timer.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "gui/window/VokMessages.h"

namespace {

// AttachTo and DetachFrom both walk this list, so a message added here is bound and unbound alike.
const uint32_t OwnerEvents[] = { WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_ENABLE, WM_KILLFOCUS,
                                 WM_CANCELMODE,  WM_VSCROLL,     WM_HSCROLL };

// Pixels on each axis that the mouse may stray from the recorded position: 4 keeps the hint, 5
// hides it.
const int32_t MoveTolerance = 4;

RECT WorkAreaOf(const RECT& rect)
{
    // A rectangle that touches no monitor gives null here and so ends in the fixed fallback area
    // below.
    HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    return RECT{ 0, 0, 640, 480 };
}

// Shifts the rectangle into the area without resizing it.
void KeepInside(RECT& rect, const RECT& area)
{
    int32_t dx = 0, dy = 0;
    if (rect.right > area.right)
        dx = area.right - rect.right;
    // The left edge is tested after the right-hand shift and so wins when the rectangle is too
    // wide. With an area of 0 to 100 and a rectangle of 50 to 170, dx is first -70, then -50,
    // which gives 0 to 120.
    if (rect.left + dx < area.left)
        dx = area.left - rect.left;
    if (rect.bottom > area.bottom)
        dy = area.bottom - rect.bottom;
    if (rect.top + dy < area.top)
        dy = area.top - rect.top;
    OffsetRect(&rect, dx, dy);
}

// The text hugs the edge that stays put when the hint widens: a hint that grows left (1) is right
// aligned, one that grows right (-1) is left aligned.
uint32_t AlignmentFormat(int32_t alignment)
{
    return alignment > 0 ? DT_RIGHT : alignment == 0 ? DT_CENTER : DT_LEFT;
}

} // namespace

// --- HintInfo ---

HintInfo::HintInfo()
{
    Reset();
}

// Leaves show at 0, so an owner that does not answer the hover message gets no hint. The system
// colours are read again each time, so a changed colour scheme takes effect with the next hint.
void HintInfo::Reset()
{
    inverted = 0;
    point = POINT{ 0, 0 };
    text = VokText();
    rect = RECT{ 0, 0, 0, 0 };
    background = RGBColour(GetSysColor(COLOR_INFOBK));
    textColour = RGBColour(GetSysColor(COLOR_INFOTEXT));
    alignment = -1;
    keep = 0;
    tipStyle = 0;
    underline = 0;
    flashTime = 0;
    show = 0;
}

// The flash phase is left out so that a hint caught in its inverted phase does not count as
// changed. The point does count, so the same text at another point makes CheckPopup place the
// pop-up again.
bool HintInfo::operator==(const HintInfo& other) const
{
    return point.x == other.point.x && point.y == other.point.y && text == other.text &&
           EqualRect(&rect, &other.rect) && background == other.background &&
           textColour == other.textColour && alignment == other.alignment &&
           keep == other.keep && tipStyle == other.tipStyle && underline == other.underline &&
           flashTime == other.flashTime && show == other.show;
}

// --- TextHelper ---

TextHelper::TextHelper(Window* owner, uint32_t delay, uint32_t flashPeriod)
    : Pane(owner), m_lastPosition{ INT_MAX, INT_MAX }, m_previousCapture(nullptr),
      m_tracked(nullptr), m_shown(0), m_ownsFont(0), m_enabled(1), m_delayTimer(nullptr),
      m_stopFlashTimer(nullptr), m_flashTimer(nullptr), m_owner(owner)
{
    m_style = WS_POPUP | WS_BORDER;
    Application* app = *Application::Instance();
    VokText name;
    // The serial number gives each helper a window class name of its own; without an application
    // it is 0.
    name.Format(u"VOK:t2:n%i", static_cast<int>(app ? app->NextClassSerial() : 0));
    m_className = name;
    Create();
    // With a delay of 0 there is no delay timer at all, which is why its users test the pointer
    // first.
    if (delay)
        m_delayTimer =
            new OneShotTimer(this, &TextHelper::CheckPopup, delay, u"TextHelper::CheckPopup", false);
    m_flashTimer = new Timer(this, &TextHelper::DoFlash, flashPeriod ? flashPeriod : 250,
                             u"TextHelper::DoFlash", false);
    // Comes last because the bound handlers use the window and the timers made above.
    AttachTo(owner);
}

TextHelper::~TextHelper()
{
    // Hide needs the flash timer and frees the stop timer, so it runs before the deletes. The
    // pointers are cleared after them because DetachFrom may call Hide once more.
    Hide();
    delete m_delayTimer;
    m_delayTimer = nullptr;
    delete m_stopFlashTimer;
    m_stopFlashTimer = nullptr;
    delete m_flashTimer;
    m_flashTimer = nullptr;
    DetachFrom(m_owner);
    m_owner = nullptr;
}

uint16_t TextHelper::RegisterWindowClass()
{
    BOOL shadow = FALSE;
    // If the query fails, shadow stays FALSE and the class simply has no drop shadow.
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadow, 0);
    return RegisterPaneClass(CS_SAVEBITS | CS_DBLCLKS | (shadow ? CS_DROPSHADOW : 0));
}

bool TextHelper::AttachTo(Window* window)
{
    if (!window)
        return false;
    // The mouse move binding decides the result: when it is refused, none of the other messages
    // are bound.
    if (!window->AddHandler(Bind(this, &TextHelper::OnOwnerMouseMove), WM_MOUSEMOVE))
        return false;
    for (uint32_t message : OwnerEvents)
        window->AddHandler(Bind(this, &TextHelper::OnOwnerEvent), message);
    return true;
}

bool TextHelper::DetachFrom(Window* window)
{
    if (!window)
        return false;
    bool bound = window->RemoveHandler(Bind(this, &TextHelper::OnOwnerMouseMove), WM_MOUSEMOVE);
    for (uint32_t message : OwnerEvents)
        window->RemoveHandler(Bind(this, &TextHelper::OnOwnerEvent), message);
    // A hint that belongs to the detached window goes with it, and its handle is forgotten so that
    // Show no longer captures for it.
    if (bound && m_tracked && window->Handle() == m_tracked) {
        Hide();
        m_tracked = nullptr;
    }
    return bound;
}

LRESULT TextHelper::OnOwnerMouseMove(const WinMessage& message)
{
    if (!m_enabled)
        return 0;
    // Show gives the capture to this window, and DetachFrom compares against it.
    m_tracked = message.window;
    if (!m_shown && m_delayTimer) {
        // A negative key state means that Ctrl is held down: the hint is then looked up at once,
        // without the delay.
        if (::GetKeyState(VK_CONTROL) < 0) {
            m_delayTimer->Stop();
            CheckPopup(this);
        } else if (m_delayTimer->IsRunning()) {
            m_delayTimer->ResetTick();
        } else {
            m_delayTimer->Start(false);
        }
        return 0;
    }
    // INT_MAX in both fields means that no position was recorded. CheckPopup records one for
    // tipStyle hints; other hints fall through to the CheckPopup call below, so the owner is asked
    // again on each move.
    if (m_lastPosition.x != INT_MAX || m_lastPosition.y != INT_MAX) {
        POINT now;
        ::GetCursorPos(&now);
        // For a hint recorded at (100, 100), a move to (104, 96) leaves it up and a move to (105,
        // 100) hides it.
        if (std::abs(now.x - m_lastPosition.x) > MoveTolerance ||
            std::abs(now.y - m_lastPosition.y) > MoveTolerance) {
            Hide();
            if (m_delayTimer)
                m_delayTimer->Stop();
        }
        return 0;
    }
    CheckPopup(this);
    return 0;
}

LRESULT TextHelper::OnOwnerEvent(const WinMessage& message)
{
    if (!m_enabled)
        return 0;
    // A running delay counts as well, so a click during the wait cancels the hint that was about
    // to come.
    if ((m_shown && message.window == m_tracked) || (m_delayTimer && m_delayTimer->IsRunning()))
        Hide();
    return 0;
}

// Static so that it can serve as the delay timer's callback; the move handler and CheckNow call it
// directly with this.
int32_t TextHelper::CheckPopup(void* helper)
{
    TextHelper* self = static_cast<TextHelper*>(helper);
    Window* owner = self->m_owner;
    if (!owner || !owner->Handle())
        return 1;
    POINT screen;
    ::GetCursorPos(&screen);
    POINT point = owner->ScreenToClient(screen);
    // The client area is tested only while the hint is hidden. Once it is up, the owner is asked
    // even for a point outside, so that it can withdraw the hint.
    if (!self->m_shown) {
        RECT client = owner->GetClientArea();
        if (!PtInRect(&client, point))
            return 1;
    }
    // Kept for two uses: to restore the hint when the owner asks to keep it, and to see whether
    // the answer differs.
    HintInfo before = self->m_hint;
    self->m_hint.Reset();
    self->m_hint.point = point;
    HWND ownerHandle = owner->Handle();
    ::SendMessageW(ownerHandle, VokMsgHoverTip, 0, reinterpret_cast<LPARAM>(&self->m_hint));
    // The owner may have gone while it answered.
    if (!::IsWindow(ownerHandle))
        return 1;
    // The restored hint equals the old one, so a visible pop-up is neither moved nor repainted.
    // While hidden, a restored hint whose show is set comes up again.
    if (self->m_hint.keep)
        self->m_hint = before;
    bool changed = false;
    if (!self->m_shown) {
        if (self->m_hint.show) {
            self->Show();
            changed = true;
        }
    } else if (!self->m_hint.show) {
        self->Hide();
        changed = true;
    } else if (self->m_hint != before) {
        self->Show();
        changed = true;
    }
    // The start point for the tolerance test in OnOwnerMouseMove.
    if (changed && self->m_hint.tipStyle)
        ::GetCursorPos(&self->m_lastPosition);
    return 1;
}

void TextHelper::CheckNow()
{
    if (m_delayTimer)
        m_delayTimer->Stop();
    CheckPopup(this);
}

// Shows a hint without asking the owner. No mouse position is recorded here, so a later move over
// the owner may go to CheckPopup and replace it.
void TextHelper::ShowHint(const HintInfo& hint)
{
    m_hint = hint;
    if (m_hint.show)
        Show();
    else
        Hide();
}

void TextHelper::StopFlashing()
{
    if (m_flashTimer)
        m_flashTimer->Stop();
    // Deleted rather than just stopped, since Show makes a new one with the flash time of its own
    // hint.
    delete m_stopFlashTimer;
    m_stopFlashTimer = nullptr;
}

void TextHelper::Show()
{
    if (!m_handle)
        return;
    RECT r = ComputeRect();
    StopFlashing();
    // Falls back to the owner when no window is tracked or the tracked one has been destroyed.
    HWND tracked = m_tracked && ::IsWindow(m_tracked) ? m_tracked
                                                    : (m_owner ? m_owner->Handle() : nullptr);
    // An already visible hint is only moved, resized and repainted; m_previousCapture keeps the
    // window noted when it first came up.
    if (m_shown && ::IsWindowVisible(m_handle)) {
        ::SetWindowPos(m_handle, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(m_handle, nullptr, TRUE);
        if (tracked)
            ::SetCapture(tracked);
    } else {
        ::SetWindowPos(m_handle, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_shown = 1;
        // Must be read before SetCapture replaces it; Hide uses it to tell whether the tracked
        // window had the capture already.
        HWND previous = ::GetCapture();
        if (tracked)
            ::SetCapture(tracked);
        m_previousCapture = previous;
    }
    if (m_hint.flashTime > 0) {
        m_flashTimer->Start(false);
        m_stopFlashTimer = new OneShotTimer(this, &TextHelper::StopFlash,
                                            static_cast<uint32_t>(m_hint.flashTime),
                                            u"TextHelper::StopFlash", true);
    }
}

// Touches neither capture nor timers, so OnCaptureChanged can use it once the capture is gone.
// Clearing the position switches the tolerance test off until one is recorded again.
void TextHelper::HideWindowOnly()
{
    if (m_handle) {
        ::ShowWindow(m_handle, SW_HIDE);
        ::SetWindowPos(m_handle, nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    m_shown = 0;
    m_lastPosition = POINT{ INT_MAX, INT_MAX };
}

void TextHelper::Hide()
{
    StopFlashing();
    if (m_shown) {
        Window* previous = m_previousCapture ? Window::FromHandle(m_previousCapture) : nullptr;
        // The capture stays when the tracked window held it before the hint and its window object
        // still reports capturing. Otherwise it is released, but only if the tracked window still
        // has it, so another window's capture is not disturbed.
        bool keepCapture = m_previousCapture && m_previousCapture == m_tracked && previous &&
                           previous->IsCapturing();
        if (!keepCapture && m_tracked && ::GetCapture() == m_tracked)
            ::ReleaseCapture();
        m_previousCapture = nullptr;
        HideWindowOnly();
    }
    if (m_delayTimer && m_delayTimer->IsRunning())
        m_delayTimer->Stop();
}

void TextHelper::HideAndRestart()
{
    Hide();
    if (m_delayTimer)
        m_delayTimer->Start(false);
}

void TextHelper::Enable(bool enable)
{
    if (!enable) {
        if (m_shown)
            Hide();
        m_enabled = 0;
    } else {
        m_enabled = 1;
    }
    if (m_handle)
        ::EnableWindow(m_handle, enable ? TRUE : FALSE);
}

LRESULT TextHelper::OnMessage(const WinMessage& message)
{
    // Mouse messages up to the middle double click are passed to the tracked window, so the pop-up
    // does not swallow clicks meant for it. Wheel messages lie above that range and go to Pane.
    if (message.message < WM_MOUSEFIRST || message.message > WM_MBUTTONDBLCLK)
        return Pane::OnMessage(message);
    if (m_tracked && ::IsWindow(m_tracked) && ::IsWindowEnabled(m_tracked)) {
        ::SetCapture(m_tracked);
        ::SendMessageW(m_tracked, message.message, message.wParam, message.lParam);
    }
    return 1;
}

// The capture has already changed hands, so this hides the window without the release logic of
// Hide.
LRESULT TextHelper::OnCaptureChanged(const WinMessage&)
{
    StopFlashing();
    if (m_shown)
        HideWindowOnly();
    if (m_delayTimer && m_delayTimer->IsRunning())
        m_delayTimer->Stop();
    return 0;
}

int32_t TextHelper::DoFlash(void* helper)
{
    TextHelper* self = static_cast<TextHelper*>(helper);
    self->m_hint.FlipInverted();
    // The erase flag is needed because the hint is painted entirely in the erase handler.
    // UpdateWindow paints it now instead of waiting for the message queue.
    if (self->m_handle) {
        ::InvalidateRect(self->m_handle, nullptr, TRUE);
        ::UpdateWindow(self->m_handle);
    }
    return 1;
}

// Ends the flashing in normal colours if it stopped in the inverted phase. Its own one-shot timer
// is left for StopFlashing to delete, as this is that timer's callback.
int32_t TextHelper::StopFlash(void* helper)
{
    TextHelper* self = static_cast<TextHelper*>(helper);
    self->m_flashTimer->Stop();
    if (self->m_hint.IsInverted()) {
        self->m_hint.FlipInverted();
        if (self->m_handle) {
            ::InvalidateRect(self->m_handle, nullptr, TRUE);
            ::UpdateWindow(self->m_handle);
        }
    }
    return 1;
}

// Tries the display's current font, the owner's font, the font the owner window reports, and last
// the stock GUI font, so there is a font even without an owner.
HFONT TextHelper::HintFont(bool& owned)
{
    owned = false;
    HFONT font = nullptr;
    if (m_owner) {
        Display* display = m_owner->GetDisplay();
        wFont* top = display && display->FontCount() > 0 ? display->GetFont() : nullptr;
        if (!top)
            top = m_owner->GetFont();
        if (top)
            font = top->Handle();
        if (!font && m_owner->Handle())
            font = reinterpret_cast<HFONT>(::SendMessageW(m_owner->Handle(), WM_GETFONT, 0, 0));
    }
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (m_hint.underline) {
        LOGFONTW log;
        if (GetObjectW(font, sizeof(log), &log)) {
            log.lfUnderline = TRUE;
            // If the copy cannot be made, the plain font is used and the caller has nothing to
            // delete.
            HFONT copy = CreateFontIndirectW(&log);
            if (copy) {
                font = copy;
                owned = true;
            }
        }
    }
    return font;
}

RECT TextHelper::ComputeRect()
{
    RECT r = m_hint.rect;
    // Shrinks the rectangle to its top left point, so the text alone sets the size.
    if (m_hint.tipStyle) {
        r.right = r.left;
        r.bottom = r.top;
    }
    bool owned = false;
    HFONT font = HintFont(owned);
    HDC dc = ::GetDC(m_handle);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    POINT ownerTopLeft = m_owner ? m_owner->ClientToScreen(POINT{ r.left, r.top }) : POINT{ 0, 0 };
    RECT screenHint = { ownerTopLeft.x, ownerTopLeft.y, ownerTopLeft.x + 1, ownerTopLeft.y + 1 };
    RECT area = WorkAreaOf(screenHint);
    RECT measure = { 0, 0, area.right - area.left, area.bottom - area.top };
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(m_hint.text.CStr()), m_hint.text.Length(),
              &measure, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    SelectObject(dc, old);
    ::ReleaseDC(m_handle, dc);
    if (owned)
        DeleteObject(font);
    // Dialog units from the font: x quarter, y eighth of the character cell.
    int32_t unitX4 = metrics.tmAveCharWidth, unitY8 = metrics.tmHeight;
    // Adds one average character to the width and a quarter line to the height: with a cell of 6
    // by 16 that is 6 and 4 pixels.
    int32_t width = measure.right - measure.left + MulDiv(4, unitX4, 4);
    int32_t height = measure.bottom - measure.top + MulDiv(2, unitY8, 8);
    // Widens only when the text needs it. For 10 to 50 and a width of 60, alignment -1 gives 10 to
    // 70, 0 gives 0 to 60 and 1 gives -10 to 50.
    if (r.right - r.left < width) {
        if (m_hint.alignment < 0) {
            r.right = r.left + width;
        } else if (m_hint.alignment == 0) {
            int32_t centre = (r.left + r.right) / 2;
            r.left = centre - width / 2;
            r.right = r.left + width;
        } else {
            r.left = r.right - width;
        }
    }
    if (r.bottom - r.top < height)
        r.bottom = r.top + height;
    if (m_owner) {
        POINT a = m_owner->ClientToScreen(POINT{ r.left, r.top });
        POINT b = m_owner->ClientToScreen(POINT{ r.right, r.bottom });
        r = RECT{ a.x, a.y, b.x, b.y };
    }
    if (m_hint.tipStyle) {
        int32_t w = r.right - r.left, h = r.bottom - r.top;
        // Half the size of a box around the point that the tip must leave free: a 6 by 16 cell
        // gives 8 and 10 pixels.
        int32_t dx = MulDiv(5, unitX4, 4), dy = MulDiv(5, unitY8, 8);
        RECT anchor = { r.left - dx, r.top - dy, r.left + dx, r.top + dy };
        r = RECT{ anchor.left, anchor.bottom, anchor.left + w, anchor.bottom + h };
        // The tip goes above the box only if it does not fit below and there is more room above.
        if (r.bottom > area.bottom && anchor.top - area.top > area.bottom - anchor.bottom)
            r = RECT{ anchor.left, anchor.top - h, anchor.left + w, anchor.top };
    }
    KeepInside(r, area);
    return r;
}

// Paints background and text in one go and returns 1 to report the background as erased.
LRESULT TextHelper::OnEraseBkgndDisplay(const WinMessage& message)
{
    HDC dc = reinterpret_cast<HDC>(message.wParam);
    if (!dc || !m_handle)
        return 0;
    bool owned = false;
    HFONT font = HintFont(owned);
    m_ownsFont = owned ? 1 : 0;
    HGDIOBJ old = SelectObject(dc, font);
    RGBColour back = m_hint.inverted ? m_hint.textColour : m_hint.background;
    RGBColour fore = m_hint.inverted ? m_hint.background : m_hint.textColour;
    RECT client;
    ::GetClientRect(m_handle, &client);
    HBRUSH brush = CreateSolidBrush(back.Word());
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    SetTextColor(dc, fore.Word());
    SetBkColor(dc, back.Word());
    if (m_hint.tipStyle) {
        SIZE x = { 0, 0 };
        GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(u"X"), 1, &x);
        // Half an X of left margin, taken from the extra width that ComputeRect added.
        client.left += x.cx / 2;
    }
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(m_hint.text.CStr()), m_hint.text.Length(),
              &client, AlignmentFormat(m_hint.alignment) | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    // The old font goes back first, because a font must not be deleted while it is selected.
    SelectObject(dc, old);
    if (m_ownsFont)
        DeleteObject(font);
    m_ownsFont = 0;
    return 1;
}
