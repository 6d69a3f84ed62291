// PopupMsg: the "please wait" pane with its delayed showing and hiding.

#include "gui/dialogs/PopupMsg.h"

#include <windows.h>

#include <cstdarg>

#include "app/Timer.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"

PopupMsg::PopupMsg(Window* owner, const char16_t* text, SIZE size, int32_t showDelay,
                   int32_t hideAfter)
    : Pane(owner, StdSize::FromRect(RECT{0, 0, size.cx, size.cy}), WS_POPUP | 0x80, 0),
      m_showDelay(showDelay), m_hideAfter(hideAfter), m_timer(nullptr), m_text(nullptr),
      m_owner(owner), m_progress(nullptr), m_hadFocus(0), m_ownerWasEnabled(1), m_dragPoint{0, 0}
{
    SetBackgroundColour(RGB(0, 0, 255), true);
    Centre(true, 0);
    DlgSize margin = DialogUnitsToPixels(DlgSize(2, 2));
    RECT textRect = {margin.x, margin.y, size.cx - margin.x, size.cy - margin.y};
    // The control is inset by two dialog units on each side and starts empty; the caller's text
    // follows below.
    m_text = new StaticText(this, StdSize::FromRect(textRect),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | SS_CENTER, u"",
                            -1);
    LOGFONTW logFont;
    GetSystemLogFont(4, &logFont);
    m_text->SetFont(new wFont(logFont), false, true);
    // Show also sets m_showDelay to -1, which lets the hide countdown in TickTock begin with the
    // first tick.
    if (m_showDelay == 0)
        Show();
    if (text)
        m_text->SetWindowText(text);
    // A hide-after of 0 still gets a timer: it serves a delayed showing, and the pane then stays
    // until it is hidden by a call.
    if (m_hideAfter >= 0)
        m_timer = new Timer(this, &PopupMsg::TickTock, 100, u"PopupMsg::TickTock", true);
}

PopupMsg::~PopupMsg()
{
    // Close hides a shown pane first, which gives the top-level owner its enabled state back.
    Close();
    delete m_timer;
    m_timer = nullptr;
    // The bar is a child of the text control, which the pane deletes.
    m_progress = nullptr;
}

void PopupMsg::SetProgress(double total, double position, bool pump)
{
    if (!m_progress && m_text) {
        RECT r = m_text->GetClientRect();
        int32_t w = r.right - r.left;
        int32_t h = r.bottom - r.top;
        // The bar takes the lowest fifth with a gap of 2 pixels: in a text area of 200 by 50 it
        // runs from 2,40 to 198,48.
        RECT bar = {2, int32_t(h * 0.8), w - 2, h - 2};
        m_progress = new ProgressBar(m_text, StdSize::FromRect(bar), WS_VISIBLE, 1);
    }
    if (!m_progress)
        return;
    // The pump flag is set first because SetRangePos may already pump. Pumped messages may delete
    // this pane, so that call has to stay the last one here.
    m_progress->SetPump(pump ? 1 : 0);
    m_progress->SetRangePos(total, position);
}

// The nearest ancestor of the pane without WS_CHILD (the owner itself when
// it is a top-level window).
Window* PopupMsg::TopLevelOwner() const
{
    return const_cast<PopupMsg*>(this)->GetTopLevel();
}

void PopupMsg::SetTextF(const char16_t* format, ...)
{
    VokText text;
    if (format) {
        va_list args;
        va_start(args, format);
        text.FormatV(format, args);
        va_end(args);
        // The text is cut to its first 32767 characters.
        if (text.Length() > 32767)
            text.DropLast(text.Length() - 32767);
    }
    if (!m_text)
        return;
    m_text->SetWindowText(text.CStr());
    // Painted here because the caller may be busy for a while without running a message loop.
    if (m_text->Handle())
        UpdateWindow(m_text->Handle());
}

void PopupMsg::Show()
{
    // A second Show must not get past this test: it would find the owner disabled by the first
    // one, record that as its former state, and Hide would then leave the owner disabled.
    if (m_shown || !m_handle)
        return;
    Window* top = TopLevelOwner();
    if (top && top->Handle()) {
        // The former state is kept so that Hide does not enable a window that something else had
        // disabled before.
        m_ownerWasEnabled = IsWindowEnabled(top->Handle()) ? 1 : 0;
        EnableWindow(top->Handle(), FALSE);
    }
    RECT r = GetScreenRect();
    // Position and size stay the same; the call shows the pane without activating it, and
    // UpdateWindow then paints it at once.
    SetWindowPos(m_handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(m_handle);
    m_shown = 1;
    // -1 marks the delay as used up, also when Show is called by hand before the delay has run
    // out.
    m_showDelay = -1;
}

void PopupMsg::Hide()
{
    if (!m_shown)
        return;
    Window::Show(SW_HIDE);
    m_shown = 0;
    // With both counters at -1 the ticks do nothing, so a hidden pane neither returns nor closes
    // by the timer.
    m_showDelay = -1;
    m_hideAfter = -1;
    Window* top = TopLevelOwner();
    if (m_ownerWasEnabled && top && top->Handle())
        EnableWindow(top->Handle(), TRUE);
}

void PopupMsg::Close()
{
    if (m_shown)
        Hide();
    delete m_timer;
    m_timer = nullptr;
    if (m_owner && m_owner->Handle()) {
        // Repaints what the pane had covered without waiting for the next message loop.
        UpdateWindow(m_owner->Handle());
        if (m_hadFocus)
            m_owner->SetFocus(false, false);
    }
}

int32_t PopupMsg::TickTock(void* pane)
{
    PopupMsg* self = static_cast<PopupMsg*>(pane);
    if (!self)
        return 0;
    // The two countdowns run one after the other. With a show delay of 5 and a hide-after of 20,
    // the fifth tick shows the pane after about 0.5 seconds; Show sets the delay to -1, and the
    // twentieth tick after that closes it, about 2 seconds later.
    if (self->m_showDelay > 0) {
        if (--self->m_showDelay == 0)
            self->Show();
    } else if (self->m_showDelay < 0 && self->m_hideAfter > 0) {
        if (--self->m_hideAfter == 0)
            self->Close();
    }
    return 1;
}

LRESULT PopupMsg::OnFocus(const WinMessage& message)
{
    m_hadFocus = message.message == WM_SETFOCUS ? 1 : 0;
    return 0;
}

LRESULT PopupMsg::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN)
        return 0;
    // Remembers the grabbed point in client coordinates; the capture keeps the moves coming when
    // the mouse leaves the pane.
    m_dragPoint.x = short(LOWORD(message.lParam));
    m_dragPoint.y = short(HIWORD(message.lParam));
    CaptureMouse();
    return 1;
}

LRESULT PopupMsg::OnMouseMove(const WinMessage& message)
{
    if (!IsCapturing())
        return 0;
    // The casts to short keep the sign, since captured positions left of or above the pane are
    // negative: -5 would otherwise read as 65531.
    POINT point = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    // The distance is taken from the grabbed point. Grabbed at 10 and now at 15, the pane moves by
    // 5 and the mouse is at client 10 again, so 10 is stored. Storing 15 would make the next
    // message pull the pane back by 5.
    int32_t dx = point.x - m_dragPoint.x;
    int32_t dy = point.y - m_dragPoint.y;
    if (dx || dy) {
        RECT r = GetScreenRect();
        OffsetRect(&r, dx, dy);
        SetPosition(r, true, false);
        // The client point moved with the pane.
        m_dragPoint.x = point.x - dx;
        m_dragPoint.y = point.y - dy;
    }
    return 1;
}

LRESULT PopupMsg::OnButtonUp(const WinMessage& message)
{
    // Only a drag begun by OnButtonDown is ended here; a release without the capture is left
    // alone.
    if (message.message != WM_LBUTTONUP || !IsCapturing())
        return 0;
    ReleaseMouse();
    return 1;
}
