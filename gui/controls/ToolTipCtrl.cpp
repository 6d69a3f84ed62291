/*
 * Wraps the system tool tip window and keeps track of whether its tip is showing. The constructor
 * creates the window, binds the show and pop notifications to it and then starts the regular
 * Update, which refreshes a visible tip. Tools are registered by window handle through
 * SendToolInfo, while SetTipText prepares a text of several lines and sets the width the tip needs
 * for it.
 */
#include "gui/controls/ToolTipCtrl.h"

#include <cstring>

#include "app/Timer.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"

ToolTipCtrl::ToolTipCtrl(Window* parent, int32_t controlId)
    : Control(parent, nullptr, WS_POPUP | TTS_ALWAYSTIP, controlId, 0, 0),
      m_updateTimer(nullptr), m_showing(0), m_boundHandle(nullptr)
{
    m_className = reinterpret_cast<const char16_t*>(TOOLTIPS_CLASSW);
    // The window must exist before the binding, which uses its handle as the sender.
    Create();
    BindNotifications(true);
    m_updateTimer = new Timer(this, &ToolTipCtrl::Update, 5000, u"ToolTipCtrl::Update", true);
    Update(this);
}

ToolTipCtrl::~ToolTipCtrl()
{
    // The timer goes first so that Update cannot run on a control that is being taken down.
    delete m_updateTimer;
    m_updateTimer = nullptr;
    BindNotifications(false);
}

bool ToolTipCtrl::Create()
{
    if (m_handle)
        return true;
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_WIN95_CLASSES };
    InitCommonControlsEx(&classes);
    HWND handle = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  FindAncestorHandle(), nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    if (!handle)
        return false;
    int32_t id = m_controlId;
    Attach(handle);
    // The window was created without an id, so the one given to the constructor is put back after
    // Attach.
    m_controlId = id;
    // A pop-up is not shown until the tip shows.
    m_shown = 0;
    return true;
}

void ToolTipCtrl::BindNotifications(bool bind)
{
    // The tip notifies the tool's owner; the dispatcher passes the
    // notification on to the tip's own list as well.
    Window* owners[2] = { m_parent, this };
    // Unbinding uses the handle noted at binding time, so the removal matches the earlier entries
    // even if m_handle has changed since.
    HWND sender = bind ? m_handle : m_boundHandle;
    if (!sender)
        return;
    for (Window* owner : owners) {
        if (!owner)
            continue;
        if (bind) {
            owner->AddNotifyHandler(Bind(this, &ToolTipCtrl::OnShow), -1, TTN_SHOW, sender);
            owner->AddNotifyHandler(Bind(this, &ToolTipCtrl::OnPop), -1, TTN_POP, sender);
        } else {
            owner->RemoveNotifyHandler(Bind(this, &ToolTipCtrl::OnShow), -1, TTN_SHOW, sender);
            owner->RemoveNotifyHandler(Bind(this, &ToolTipCtrl::OnPop), -1, TTN_POP, sender);
        }
    }
    m_boundHandle = bind ? sender : nullptr;
}

LRESULT ToolTipCtrl::OnShow(const WinMessage&)
{
    m_showing = 1;
    return 0;
}

LRESULT ToolTipCtrl::OnPop(const WinMessage&)
{
    m_showing = 0;
    return 0;
}

bool ToolTipCtrl::SendToolInfo(uint32_t message, Window* tool, const char16_t* text,
                               uint32_t flags)
{
    if (!m_handle || !tool || !tool->Handle())
        return false;
    TTTOOLINFOW info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.uFlags = flags;
    // This window and the tool's own handle together identify the tool, so adding, updating and
    // removing must fill both in the same way.
    info.hwnd = tool->FindAncestorHandle();
    info.uId = reinterpret_cast<UINT_PTR>(tool->Handle());
    // A null text makes the tip ask for its text by notification when it needs it.
    info.lpszText = text ? const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(text))
                         : LPSTR_TEXTCALLBACKW;
    // Only adding a tool reports success; the other messages have no result, so having sent them
    // counts as true.
    return SendMessageW(m_handle, message, 0, reinterpret_cast<LPARAM>(&info)) != 0 ||
           message != TTM_ADDTOOLW;
}

bool ToolTipCtrl::AddTool(Window* tool, const char16_t* text)
{
    // TTF_SUBCLASS lets the tip watch the tool's mouse messages itself, so nobody has to relay
    // them.
    return SendToolInfo(TTM_ADDTOOLW, tool, text, TTF_IDISHWND | TTF_SUBCLASS);
}

bool ToolTipCtrl::UpdateToolText(Window* tool, const char16_t* text)
{
    return SendToolInfo(TTM_UPDATETIPTEXTW, tool, text, TTF_IDISHWND | TTF_SUBCLASS);
}

bool ToolTipCtrl::RemoveTool(Window* tool)
{
    return SendToolInfo(TTM_DELTOOLW, tool, nullptr, TTF_IDISHWND);
}

void ToolTipCtrl::Pop()
{
    if (m_handle)
        SendMessageW(m_handle, TTM_POP, 0, 0);
}

LRESULT ToolTipCtrl::Enable(int32_t enable)
{
    if (!m_handle)
        return 0;
    // The result returned is that of TTM_ACTIVATE, which decides whether tips appear; the window
    // itself is enabled or disabled after it.
    LRESULT result = SendMessageW(m_handle, TTM_ACTIVATE, enable ? TRUE : FALSE, 0);
    Window::Enable(enable != 0);
    return result;
}

void ToolTipCtrl::SetTipText(const VokText& text)
{
    m_buffer = text;
    // A text without a line feed is kept as given and leaves the tip's maximum width alone.
    if (m_buffer.FindChar(u'\n') <= 0)
        return;
    // Measure every line in the tip's font: the tip may break only at line feeds.
    if (m_handle) {
        HDC dc = GetDC(m_handle);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_handle, WM_GETFONT, 0, 0));
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        SIZE x = { 0, 0 };
        GetTextExtentPoint32W(dc, u"X", 1, &x);
        int32_t widest = 0;
        const char16_t* s = m_buffer.CStr();
        int32_t start = 0;
        for (int32_t i = 0;; ++i) {
            // The closing zero counts as a line end too, so the last line is measured as well.
            if (s[i] == u'\n' || s[i] == 0) {
                int32_t end = i;
                // A carriage return before the line feed is not part of the visible line and must
                // not add to its width.
                if (end > start && s[end - 1] == u'\r')
                    --end;
                SIZE line = { 0, 0 };
                GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(s + start), end - start,
                                      &line);
                if (line.cx > widest)
                    widest = line.cx;
                start = i + 1;
                if (s[i] == 0)
                    break;
            }
        }
        if (old)
            SelectObject(dc, old);
        ReleaseDC(m_handle, dc);
        // Setting a maximum width makes the tip honour line breaks. The widest line plus two X
        // widths leaves enough room that no line wraps on its own.
        SendMessageW(m_handle, TTM_SETMAXTIPWIDTH, 0, 2 * x.cx + widest);
    }
    VokText converted;
    const char16_t* s = m_buffer.CStr();
    // Gives each bare line feed a carriage return and leaves existing pairs alone: "a\nb\r\nc"
    // becomes "a\r\nb\r\nc".
    for (int32_t i = 0; s[i]; ++i) {
        if (s[i] == u'\n' && (i == 0 || s[i - 1] != u'\r'))
            converted.AppendChar(u'\r');
        converted.AppendChar(s[i]);
    }
    m_buffer = converted;
}

// Timer callback, also called once by the constructor. A showing tip is raised again at its
// present place without taking the focus and is made to redraw; otherwise the tip is told to pop.
int32_t ToolTipCtrl::Update(void* control)
{
    ToolTipCtrl* tip = static_cast<ToolTipCtrl*>(control);
    if (!tip || !tip->m_handle)
        return 0;
    if (tip->m_showing) {
        RECT r;
        GetWindowRect(tip->m_handle, &r);
        SetWindowPos(tip->m_handle, HWND_TOP, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        SendMessageW(tip->m_handle, TTM_UPDATE, 0, 0);
    } else {
        SendMessageW(tip->m_handle, TTM_POP, 0, 0);
    }
    return 0;
}
