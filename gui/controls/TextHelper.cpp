#include "gui/controls/TextHelper.h"

#include <climits>

#include "app/Timer.h"
#include "gui/window/VokMessages.h"
#include "gui/window/Window.h"

namespace {

const uint32_t WatchedMessages[] = { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN,
                                     WM_ENABLE,    WM_KILLFOCUS,   WM_CANCELMODE,
                                     WM_VSCROLL,   WM_HSCROLL };

} // namespace

HoverTipRecord::HoverTipRecord()
    : point{ 0, 0 }, rect{ 0, 0, 0, 0 }, background(GetSysColor(COLOR_INFOBK)),
      textColour(GetSysColor(COLOR_INFOTEXT)), align(-1), show(0)
{
}

TextHelper::TextHelper(Window* owner, uint32_t checkDelay, uint32_t flashPeriod)
    : m_owner(owner), m_delay(checkDelay), m_checkTimer(nullptr), m_flashTimer(nullptr),
      m_pointWindow(nullptr), m_point{ INT_MAX, INT_MAX }, m_popup(nullptr)
{
    if (checkDelay)
        m_checkTimer =
            new OneShotTimer(this, &TextHelper::CheckPopup, checkDelay, u"TextHelper::CheckPopup",
                             false);
    m_flashTimer = new Timer(this, &TextHelper::DoFlash, flashPeriod ? flashPeriod : 250,
                             u"TextHelper::DoFlash", false);
}

TextHelper::~TextHelper()
{
    Hide();
    while (m_watched.Count() > 0)
        Unwatch(m_watched.At(0));
    delete m_checkTimer;
    delete m_flashTimer;
    // The pop-up is owned by a watched window and may have gone with it.
    if (m_popup && IsWindow(m_popup))
        DestroyWindow(m_popup);
}

void TextHelper::BindAll(Window* window, bool bind)
{
    EvtHandler handler = Bind(this, &TextHelper::OnWatchedMessage);
    for (uint32_t message : WatchedMessages) {
        if (bind)
            window->AddHandler(handler, message);
        else
            window->RemoveHandler(handler, message);
    }
}

bool TextHelper::Watch(Window* window)
{
    if (!window || IsWatching(window))
        return false;
    m_watched.InsertAt(window, -1);
    BindAll(window, true);
    return true;
}

bool TextHelper::Unwatch(Window* window)
{
    int32_t at = m_watched.Find(window);
    if (at < 0)
        return false;
    m_watched.RemoveAt(at);
    BindAll(window, false);
    if (m_pointWindow == window)
        Hide();
    return true;
}

bool TextHelper::IsWatching(Window* window)
{
    return window && m_watched.Find(window) >= 0;
}

void TextHelper::Hide()
{
    if (m_checkTimer)
        m_checkTimer->Stop();
    m_flashTimer->Stop();
    if (m_popup)
        ShowWindow(m_popup, SW_HIDE);
    m_pointWindow = nullptr;
    m_point.x = m_point.y = INT_MAX;
}

LRESULT TextHelper::OnWatchedMessage(const WinMessage& message)
{
    Window* window = Window::FromHandle(message.window);
    if (message.message != WM_MOUSEMOVE || !window) {
        Hide();
        return 0;
    }
    POINT p = { static_cast<int16_t>(LOWORD(message.lParam)),
                static_cast<int16_t>(HIWORD(message.lParam)) };
    if (window == m_pointWindow && p.x == m_point.x && p.y == m_point.y)
        return 0;
    if (IsShown() && window == m_pointWindow && PtInRect(&m_tip.rect, p)) {
        m_point = p;
        return 0;
    }
    Hide();
    m_pointWindow = window;
    m_point = p;
    if (m_checkTimer)
        m_checkTimer->Start(false);
    return 0;
}

int32_t TextHelper::CheckPopup(void* helper)
{
    TextHelper* self = static_cast<TextHelper*>(helper);
    if (self->m_pointWindow)
        self->CheckNow(self->m_pointWindow, self->m_point);
    return 1;
}

int32_t TextHelper::DoFlash(void*)
{
    return 1;
}

bool TextHelper::CheckNow(Window* window, POINT clientPoint)
{
    if (!window || !window->Handle())
        return false;
    m_tip = HoverTipRecord();
    m_tip.point = clientPoint;
    SendMessageW(window->Handle(), VokMsgHoverTip, 0, reinterpret_cast<LPARAM>(&m_tip));
    if (!m_tip.show || m_tip.text.IsEmpty()) {
        if (m_popup)
            ShowWindow(m_popup, SW_HIDE);
        return false;
    }
    m_pointWindow = window;
    m_point = clientPoint;
    ShowTip(window);
    return true;
}

void TextHelper::ShowTip(Window* window)
{
    if (!m_popup) {
        m_popup = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"STATIC", u"",
                                  WS_POPUP | WS_BORDER | SS_NOPREFIX, 0, 0, 1, 1,
                                  window->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!m_popup)
            return;
    }
    uint32_t align = m_tip.align > 0 ? SS_RIGHT : m_tip.align == 0 ? SS_CENTER : SS_LEFT;
    LONG_PTR style = GetWindowLongPtrW(m_popup, GWL_STYLE) & ~static_cast<LONG_PTR>(0x3);
    SetWindowLongPtrW(m_popup, GWL_STYLE, style | align);
    SetWindowTextW(m_popup, reinterpret_cast<const WCHAR*>(m_tip.text.CStr()));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window->Handle(), WM_GETFONT, 0, 0));
    if (font)
        SendMessageW(m_popup, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Wide enough for the whole text, at least the record's rectangle.
    RECT r = m_tip.rect;
    HDC dc = GetDC(m_popup);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE extent = { 0, 0 };
    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(m_tip.text.CStr()),
                          m_tip.text.Length(), &extent);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(m_popup, dc);
    if (r.right - r.left < extent.cx + 6)
        r.right = r.left + extent.cx + 6;
    POINT topLeft = window->ClientToScreen(POINT{ r.left, r.top });
    SetWindowPos(m_popup, HWND_TOPMOST, topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
