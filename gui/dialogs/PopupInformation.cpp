// PopupInformation: wrapped text in a framed, shadowed pane at the mouse.

#include "gui/dialogs/PopupInformation.h"

#include <windows.h>

#include "core/IntRect.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

// The anchor is the mouse position at construction. With show false the pane can be popped up
// later and still appears there, unless SetAnchor moves it first.
PopupInformation::PopupInformation(Window* owner, const char16_t* text, bool show)
    : Pane(owner, new StdSize(), WS_POPUP, WS_EX_TOPMOST), m_text(text ? text : u""),
      m_anchor(GetCursorPosition()), m_closing(0), m_margin(8), m_border(2), m_textFont(nullptr)
{
    LOGFONTW logFont;
    GetSystemLogFont(4, &logFont);
    // The font must exist before Popup, because Place measures the text with it.
    m_textFont = new wFont(logFont);
    if (m_display)
        m_display->PushFont(m_textFont);
    if (show)
        Popup();
}

PopupInformation::~PopupInformation()
{
    // The font is popped before it is deleted, so the display does not go on using a font that is
    // gone.
    if (m_display && m_textFont)
        m_display->PopFont();
    delete m_textFont;
    m_textFont = nullptr;
}

void PopupInformation::Place()
{
    Window::Show(SW_HIDE);
    Window* owner = Parent();
    // The monitor is chosen by the owner's rectangle and not by the anchor, so a pane whose anchor
    // lies on another monitor is moved onto the owner's. Without an owner window the pane's own
    // rectangle decides.
    RECT around = owner && owner->Handle() ? owner->GetScreenRect() : GetScreenRect();
    HMONITOR monitor = MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    info.cbSize = sizeof(info);
    // These bounds serve only when the monitor cannot be queried.
    RECT work = {0, 0, 640, 480};
    if (GetMonitorInfoW(monitor, &info))
        work = info.rcWork;

    // The wrapped text's extent within the work area's width.
    RECT measured = {0, 0, work.right - work.left, 0};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, m_textFont->Handle());
    // DT_CALCRECT draws nothing: it narrows the rectangle to the wrapped text and sets its height.
    // DT_NOPREFIX keeps an ampersand as a plain character.
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(m_text.CStr()), -1, &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The sum is 2 + 8 + 16 = 26, so a text of 200 by 40 gets a pane of 226 by 66. In a client
    // area of that size OnPaint insets by 6 at the left, 8 at the top and 10 at the right and
    // bottom, leaving 210 by 48 for the text.
    int32_t extra = m_border + m_margin + 16;
    RECT r = {m_anchor.x, m_anchor.y, m_anchor.x + (measured.right - measured.left) + extra,
              m_anchor.y + (measured.bottom - measured.top) + extra};

    int32_t width = r.right - r.left;
    int32_t height = r.bottom - r.top;
    // The size is limited before the pane is moved; a pane no larger than the work area then fits
    // after one shift in each direction. With a work area from 0 to 1920, a pane 226 wide at 1800
    // would end at 2026 and is moved left by 106 to 1694.
    if (width > work.right - work.left)
        width = work.right - work.left;
    if (height > work.bottom - work.top)
        height = work.bottom - work.top;
    r.right = r.left + width;
    r.bottom = r.top + height;
    if (r.left < work.left)
        OffsetRect(&r, work.left - r.left, 0);
    else if (r.right > work.right)
        OffsetRect(&r, work.right - r.right, 0);
    if (r.top < work.top)
        OffsetRect(&r, 0, work.top - r.top);
    else if (r.bottom > work.bottom)
        OffsetRect(&r, 0, work.bottom - r.bottom);
    SetPosition(r, true, true);
}

void PopupInformation::Popup()
{
    Place();
    Window::Show(SW_SHOW);
    // Without the focus the pane would get neither the WM_KILLFOCUS nor the Escape key that close
    // it.
    SetFocus(false, false);
}

void PopupInformation::AskToBeDeleted()
{
    Window* owner = Parent();
    // The request is posted, not sent, so the pane is not deleted while its own OnMessage is still
    // running. The cast to Window* fixes the pointer type that travels in lParam. Without an owner
    // window nothing is asked.
    if (owner && owner->Handle())
        PostMessageW(owner->Handle(), VokMsgDeleteChild, reinterpret_cast<WPARAM>(owner->Handle()),
                     reinterpret_cast<LPARAM>(static_cast<Window*>(this)));
}

LRESULT PopupInformation::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_KILLFOCUS:
        if (!m_closing) {
            AskToBeDeleted();
            // Set after posting, so that later messages to this pane ask no more.
            m_closing = 1;
        }
        break;
    case WM_KEYDOWN:
        if (message.wParam == VK_ESCAPE && !m_closing)
            AskToBeDeleted();
        break;
    case WM_LBUTTONDOWN:
        if (!m_closing)
            AskToBeDeleted();
        break;
    case WM_NCDESTROY:
        m_closing = 1;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT PopupInformation::OnEraseBkgndDisplay(const WinMessage&)
{
    if (!m_display || !m_handle)
        return 0;
    RECT c;
    ::GetClientRect(m_handle, &c);
    // The right and bottom m_margin pixels are kept free for the shadow. For a client area of 226
    // by 66 the frame ends at 218 by 58 and the window colour fills 2,2 to 216,56.
    IntRect outer(c.left, c.top, c.right - m_margin, c.bottom - m_margin);
    IntRect inner(outer.left + m_border, outer.top + m_border, outer.right - m_border,
                  outer.bottom - m_border);
    wBrush frame(RGBColour(GetSysColor(COLOR_ACTIVECAPTION)));
    wBrush window(RGBColour(GetSysColor(COLOR_WINDOW)));
    m_display->FillRectExcept(outer, inner, &frame);
    m_display->FillRect(inner, &window);
    // The two strips start 8 pixels in from the left and the top, which gives the look of a
    // shadow. Their literal 8 matches m_margin and must change with it.
    m_display->HatchRect(IntRect(c.left + 8, outer.bottom, outer.right + 8, outer.bottom + 8),
                         RGBColour(0, 0, 0));
    m_display->HatchRect(IntRect(outer.right, c.top + 8, outer.right + 8, outer.bottom + 8),
                         RGBColour(0, 0, 0));
    // A non-zero result tells Windows that the background has been erased.
    return 1;
}

LRESULT PopupInformation::OnPaint(const WinMessage&)
{
    if (!m_display || !m_handle)
        return 0;
    RECT c;
    ::GetClientRect(m_handle, &c);
    IntRect area(c.left + m_border + 4, c.top + m_border + 6, c.right - (m_border + m_margin),
                 c.bottom - (m_border + m_margin));
    IntRect used;
    RGBColour colour(GetSysColor(COLOR_WINDOWTEXT));
    m_display->DrawTextWrapped(used, m_text.CStr(), area, 0, 0, &colour);
    return 0;
}
