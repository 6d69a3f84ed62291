// Window services: fonts, background, cursors, the class icon, mouse capture,
// focus cues, hot keys and key forwarding, idle registration, flashing, the
// system menu, centring, top-most placement, animation, the window's own
// scroll bars with wheel scrolling and text references.

#include "gui/window/Window.h"

#include "app/Application.h"
#include "app/TextHolder.h"
#include "gui/controls/ScrollBar.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"

// --- Fonts ---

wFont* Window::GetFont()
{
    // Looks in turn at the cached font, the font the live window reports and, without a handle,
    // the nearest live ancestor. An ancestor's font is returned without being cached, so this
    // window never owns it and asks again next time.
    if (m_font)
        return m_font;
    if (m_handle) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_handle, WM_GETFONT, 0, 0));
        if (font) {
            m_font = new wFont(font);
            m_ownsFont = 1;
            return m_font;
        }
    } else if (Window* ancestor = FindLiveAncestor()) {
        return ancestor->GetFont();
    }
    // Reached when the live window reports no font or when there is neither a handle nor a live
    // ancestor. The default font is cached and owned, so a later SetFont frees it.
    LOGFONTW logFont;
    GetSystemLogFont(0, &logFont);
    m_font = new wFont(logFont);
    m_ownsFont = 1;
    return m_font;
}

void Window::SetFont(wFont* font, bool redraw, bool owned)
{
    if (!m_handle) {
        // Nothing keeps the font: a font handed over is freed here.
        if (owned && font != m_font)
            delete font;
        return;
    }
    // Only an owned font that is really being replaced is freed. Passing the current font again
    // keeps the object but still updates the ownership below.
    if (m_font && m_ownsFont && m_font != font)
        delete m_font;
    m_font = font;
    m_ownsFont = owned ? 1 : 0;
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->Handle() : nullptr),
                 redraw ? TRUE : FALSE);
}

// Builds a separate font from the other window's description instead of sharing the object, so
// either window can free its font without affecting the other. If this window has no handle,
// SetFont frees the copy at once.
void Window::CopyFontFrom(Window* other)
{
    if (!other)
        return;
    wFont* font = other->GetFont();
    if (!font)
        return;
    LOGFONTW logFont;
    font->GetLogFont(logFont);
    SetFont(new wFont(logFont), true, true);
}

// Kind 0 is the stock GUI font, 1 the caption, 2 the status, 3 the menu, 4 the message and 5 the
// icon title font. For another kind, or when the metrics query fails, the caller gets an all-zero
// LOGFONTW.
void GetSystemLogFont(int32_t kind, LOGFONTW* font)
{
    if (!font)
        return;
    memset(font, 0, sizeof(*font));
    if (kind == 0) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(*font), font);
        return;
    }
    if (kind == 5) {
        SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(*font), font, 0);
        return;
    }
    if (kind < 1 || kind > 4)
        return;
    NONCLIENTMETRICSW metrics;
    memset(&metrics, 0, sizeof(metrics));
    // The layout without the padded border width.
    metrics.cbSize = 500;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return;
    switch (kind) {
    case 1:
        *font = metrics.lfCaptionFont;
        break;
    case 2:
        *font = metrics.lfStatusFont;
        break;
    case 3:
        *font = metrics.lfMenuFont;
        break;
    default:
        *font = metrics.lfMessageFont;
        break;
    }
}

// --- Background ---

COLORREF Window::GetBackgroundColour() const
{
    if (m_background)
        return m_background->Colour().Word();
    return GetSysColor(COLOR_WINDOW);
}

void Window::SetBackgroundColour(COLORREF colour, bool repaint)
{
    // The window owns its background brush, so the old one is freed before the new one takes its
    // place.
    delete m_background;
    m_background = new wBrush(RGBColour(static_cast<uint32_t>(colour)));
    if (repaint)
        Invalidate(nullptr, true);
}

void Window::SetBackgroundBrush(wBrush* brush, bool repaint)
{
    // Passing the current brush again must not free it, as it is stored again below. The window
    // takes over the brush; null removes the background.
    if (brush != m_background)
        delete m_background;
    m_background = brush;
    if (repaint)
        Invalidate(nullptr, true);
}

LRESULT Window::EraseBackground(const WinMessage& message)
{
    HDC dc = reinterpret_cast<HDC>(message.wParam);
    // The result 0 says that nothing was erased, 1 that the client area is filled.
    // GetBackgroundColour may report the system colour while no brush exists, but that colour is
    // not painted here.
    if (!m_background || !m_background->Handle() || !dc || !m_handle)
        return 0;
    RECT rect = GetClientRect();
    FillRect(dc, &rect, m_background->Handle());
    return 1;
}

HBRUSH Window::OnCtlColor(const WinMessage&)
{
    // The brush stays the window's property; the receiver must not delete the handle.
    return m_background ? m_background->Handle() : nullptr;
}

// --- Cursors ---

void Window::SetCursor(const WCHAR* systemCursor)
{
    ::SetCursor(LoadCursorW(nullptr, systemCursor));
}

void Window::SetCursorHandle(wCursor* cursor)
{
    ::SetCursor(cursor ? cursor->Handle() : nullptr);
}

void Window::SetClassCursor(wCursor* cursor, bool take)
{
    // This changes the window class, so other windows of the same class get the cursor too.
    if (m_handle)
        SetClassLongPtrW(m_handle, GCLP_HCURSOR,
                         reinterpret_cast<LONG_PTR>(cursor ? cursor->Handle() : nullptr));
    if (take && cursor) {
        // The handle stays with the class.
        cursor->SetHandle(nullptr, true, false);
        delete cursor;
    }
}

POINT GetCursorPosition()
{
    // Stays at (0,0) if the position cannot be read.
    POINT point = {0, 0};
    GetCursorPos(&point);
    return point;
}

void SetCursorPosition(POINT point)
{
    SetCursorPos(point.x, point.y);
}

void BeginWaitCursor(Window* window)
{
    Application* app = *Application::Instance();
    if (app)
        app->BeginBusy(window);
    else if (window)
        window->SetCursor(IDC_WAIT);
}

// Has to take the same route as BeginWaitCursor. Without an application nothing is counted: the
// first call brings the arrow back however many waits were begun, and the result is 0.
int32_t EndWaitCursor(Window* window)
{
    Application* app = *Application::Instance();
    if (app)
        return app->EndBusy(window);
    if (window)
        window->SetCursor(IDC_ARROW);
    return 0;
}

// --- Class icon ---

void Window::SetIcon(wIcon* icon)
{
    // The wrapper is taken over in every case, so the caller must not use icon after the call, not
    // even when the window has no handle.
    if (!m_handle) {
        delete icon;
        return;
    }
    HICON handle = icon ? icon->Handle() : nullptr;
    if (icon) {
        // The icon now belongs to the class until the window is destroyed.
        icon->SetHandle(nullptr, true, false);
        delete icon;
    }
    LONG_PTR replaced = SetClassLongPtrW(m_handle, GCLP_HICON, reinterpret_cast<LONG_PTR>(handle));
    // The first call remembers what the class had: its icon handle, or -1 if there was none; 0
    // means no icon has been set yet. With class icon C, setting A saves C. Setting B then gets A
    // back as the replaced icon and destroys it, while C, being the saved one, is spared.
    if (m_savedClassIcon == 0) {
        if (replaced)
            m_savedClassIcon = static_cast<intptr_t>(replaced);
        else if (handle)
            m_savedClassIcon = -1;
    } else if (replaced && replaced != m_savedClassIcon && reinterpret_cast<HICON>(replaced) != handle) {
        // An own icon set before this one.
        DestroyIcon(reinterpret_cast<HICON>(replaced));
    }
}

// --- Mouse capture ---

void Window::CaptureMouse()
{
    ++m_captureDepth;
    if (m_handle)
        SetCapture(m_handle);
}

bool Window::ReleaseMouse()
{
    // Stops at zero, so a release without a capture does not upset the count for later ones.
    if (m_captureDepth > 0)
        --m_captureDepth;
    return ReleaseCapture() != 0;
}

bool Window::HasCapture() const
{
    // Asks the system instead of the depth counter, because another window can take the capture
    // without this object being told here.
    return m_handle && GetCapture() == m_handle;
}

// --- Focus ---

void Window::SetFocus(bool includeParts, bool showCues)
{
    // Clearing UISF_HIDEFOCUS makes focus rectangles visible. The message goes to the top-level
    // window because default handling passes it down to the children, so the whole dialog changes
    // alike.
    if (showCues) {
        Application* app = *Application::Instance();
        if (!app || app->IsWindows2000OrLater()) {
            Window* top = GetTopLevel();
            HWND target = top ? top->m_handle : m_handle;
            if (target)
                SendMessageW(target, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        }
    }
    // Skipped when the focus is already there, which avoids a needless round of focus messages.
    if (m_handle && !HasFocus(includeParts))
        ::SetFocus(m_handle);
}

// --- Keyboard and idle ---

bool Window::AddHotKey(uint32_t commandId, uint32_t virtualKey, uint32_t modifiers)
{
    Application* app = *Application::Instance();
    return app && app->AddHotKey(this, commandId, virtualKey, modifiers) != 0;
}

bool Window::AddHotKeyChar(uint32_t commandId, char16_t character, uint32_t modifiers)
{
    // The low byte is the virtual key, the high byte the shift state, which is dropped. On a US
    // layout 'A' gives 0x0141, of which 0x41 is used, so the caller must ask for Shift in
    // modifiers.
    SHORT scan = VkKeyScanW(static_cast<WCHAR>(character));
    return AddHotKey(commandId, static_cast<uint32_t>(scan) & 0xFF, modifiers);
}

bool Window::RemoveHotKey(uint32_t commandId)
{
    Application* app = *Application::Instance();
    return app && app->RemoveHotKey(this, commandId);
}

bool Window::AddKeyListener(Window* owner, Window* listener)
{
    Application* app = *Application::Instance();
    return app && owner && listener && app->AddKeyForward(owner, listener) > 0;
}

bool Window::RemoveKeyListener(Window* owner)
{
    Application* app = *Application::Instance();
    return app && owner && app->RemoveKeyForwards(owner) > 0;
}

void Window::SetIdleHandler(bool on)
{
    Application* app = *Application::Instance();
    if (!app)
        return;
    if (on)
        app->AddIdleHandler(this);
    else
        app->RemoveIdleHandler(this);
}

// --- Attention and system menu ---

void Window::Flash(uint32_t beepType)
{
    Window* top = GetTopLevel();
    // A window without a top-level parent flashes itself unless it is a child; otherwise only the
    // beep remains.
    if (!top && m_handle && !(GetStyle(false) & WS_CHILD))
        top = this;
    if (top && top->m_handle) {
        // Each call inverts the caption, so the second undoes the first. The thread sleeps half a
        // second in between and handles no messages during that time.
        FlashWindow(top->m_handle, TRUE);
        Sleep(500);
        FlashWindow(top->m_handle, TRUE);
    }
    MessageBeep(beepType);
}

bool Window::EnableSystemMenuItem(uint32_t commandId, bool enable)
{
    if (!m_handle)
        return false;
    // FALSE gives this window its own copy of the system menu, so changes do not reach other
    // windows.
    HMENU menu = GetSystemMenu(m_handle, FALSE);
    if (!menu)
        return false;
    // EnableMenuItem returns the previous state, which may be 0 for an enabled item; only -1 means
    // that the item does not exist.
    return EnableMenuItem(menu, commandId, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) !=
           static_cast<BOOL>(-1);
}

bool Window::DeleteSystemMenuItem(uint32_t item, bool byPosition)
{
    if (!m_handle)
        return false;
    HMENU menu = GetSystemMenu(m_handle, FALSE);
    // When deleting by position, the items behind move up by one, so several deletions should run
    // from the highest position down.
    return menu && DeleteMenu(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
}

bool Window::SetForeground()
{
    return m_handle && SetForegroundWindow(m_handle);
}

bool Window::IsMinimized() const
{
    if (!m_handle)
        return false;
    WINDOWPLACEMENT placement;
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(m_handle, &placement))
        return false;
    return placement.showCmd == SW_MINIMIZE || placement.showCmd == SW_SHOWMINIMIZED;
}

bool Window::IsMaximized() const
{
    if (!m_handle)
        return false;
    WINDOWPLACEMENT placement;
    placement.length = sizeof(placement);
    return GetWindowPlacement(m_handle, &placement) && placement.showCmd == SW_SHOWMAXIMIZED;
}

// --- Placement ---

void Window::Centre(bool overParent, uint32_t flags)
{
    Application* app = *Application::Instance();
    RECT parentRect = {0, 0, 0, 0};
    RECT work = {0, 0, 0, 0};
    // A minimized parent has no useful rectangle to centre on and counts as no parent.
    if (m_parent && !m_parent->IsMinimized())
        parentRect = m_parent->GetScreenRect();
    bool parentUsable = !IsRectEmpty(&parentRect);
    // Takes the monitor the parent is on, so that a dialog does not jump to another screen. If
    // this gives nothing, the system work area is used, and if that fails too, the full screen
    // size.
    if (parentUsable && app)
        work = Application::GetMonitorRect(&parentRect, false);
    if (IsRectEmpty(&work)) {
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
            Display screen;
            screen.BeginPaint();
            SIZE size = screen.GetSize();
            screen.EndPaint();
            work = RECT{0, 0, size.cx, size.cy};
        }
    }
    RECT rect = GetScreenRect();
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    // Without overParent the window is centred on the parent's monitor, not on the parent itself.
    const RECT& reference = overParent && parentUsable ? parentRect : work;
    // Half of the spare space goes to each side: a width of 400 in a reference from 0 to 1920
    // gives left 760. A window larger than the reference gets a negative offset and sticks out
    // evenly.
    rect.left = reference.left + (reference.right - reference.left - width) / 2;
    rect.top = reference.top + (reference.bottom - reference.top - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    // Must follow the centring, since a parent near the screen edge can push the centred window
    // partly off the monitor.
    if (app)
        Application::FitToMonitor(rect, SIZE{0, 0}, 15, false, false);
    // Nonzero flags go straight to SetWindowPos, so the caller decides about activation and size;
    // zero takes the normal SetPosition route.
    if (flags)
        SetWindowPos(m_handle, HWND_NOTOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, flags);
    else
        SetPosition(rect, true, true);
}

bool Window::SetTopMost(uint32_t flags, bool topMost, const RECT* rect)
{
    if (!m_handle)
        return false;
    HWND after = topMost ? HWND_TOPMOST : HWND_NOTOPMOST;
    // Without a rectangle only the stacking order changes; the two added flags make the zero
    // coordinates meaningless.
    if (!rect)
        return SetWindowPos(m_handle, after, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE) != 0;
    return SetWindowPos(m_handle, after, rect->left, rect->top, rect->right - rect->left,
                        rect->bottom - rect->top, flags) != 0;
}

bool Window::Animate(uint32_t flags, uint32_t milliseconds, bool onlyWithMenuAnimation)
{
    if (!m_handle)
        return false;
    if (onlyWithMenuAnimation) {
        BOOL menuAnimation = FALSE;
        SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &menuAnimation, 0);
        if (!menuAnimation)
            return false;
    }
    // Holds the frame thickness just while the animation runs, as messages can arrive inside the
    // call. The two style tests add up: a caption style contains both WS_DLGFRAME and WS_BORDER,
    // so with a frame of 3 and a border of 1 the offset is 4.
    m_animationOffset = POINT{0, 0};
    uint32_t style = GetStyle(false);
    if (style & (WS_DLGFRAME | WS_THICKFRAME)) {
        m_animationOffset.x += GetSystemMetrics(SM_CXDLGFRAME);
        m_animationOffset.y += GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (style & WS_BORDER) {
        m_animationOffset.x += GetSystemMetrics(SM_CXBORDER);
        m_animationOffset.y += GetSystemMetrics(SM_CYBORDER);
    }
    bool called = false;
    HMODULE user = LoadLibraryW(reinterpret_cast<const WCHAR*>(u"user32.dll"));
    if (user) {
        typedef BOOL(WINAPI * AnimateFn)(HWND, DWORD, DWORD);
        // The function is looked up at run time, so a system without it yields false instead of a
        // failure to load the program.
        AnimateFn animate = reinterpret_cast<AnimateFn>(
            reinterpret_cast<void*>(GetProcAddress(user, "AnimateWindow")));
        if (animate) {
            animate(m_handle, milliseconds, flags);
            // Records that the function was called, not that the animation succeeded.
            called = true;
        }
        FreeLibrary(user);
    }
    m_animationOffset = POINT{0, 0};
    return called;
}

// --- Scroll bars and wheel ---

ScrollBar* Window::GetVerticalScrollBar()
{
    // Created on first request and kept. Code that merely wants to know whether a bar exists must
    // read the member instead, as OnMouseWheel does.
    if (!m_vScroll)
        m_vScroll = new ScrollBar(this, SB_VERT);
    return m_vScroll;
}

ScrollBar* Window::GetHorizontalScrollBar()
{
    if (!m_hScroll)
        m_hScroll = new ScrollBar(this, SB_HORZ);
    return m_hScroll;
}

void Window::DeleteVerticalScrollBar()
{
    // The member is cleared before the delete, so code that runs during the destruction finds no
    // bar rather than a half-destroyed one.
    ScrollBar* bar = m_vScroll;
    m_vScroll = nullptr;
    delete bar;
}

void Window::DeleteHorizontalScrollBar()
{
    ScrollBar* bar = m_hScroll;
    m_hScroll = nullptr;
    delete bar;
}

int32_t Window::ScrollContent(RECT& rect, int32_t dx, int32_t dy)
{
    if (!m_handle)
        return 0;
    RECT client = GetClientArea();
    // An empty rectangle means the whole client area. It is filled in by reference, so the caller
    // sees the area that was used.
    if (rect.left == rect.right && rect.top == rect.bottom)
        rect = client;
    return ScrollWindow(m_handle, dx, dy, &rect, &client) ? 1 : 0;
}

namespace {

bool ScrollBarUsable(ScrollBar* bar)
{
    if (!bar)
        return false;
    ScrollRange range = bar->GetRange();
    // There is something to scroll only if the page is smaller than the range: 0 to 100 with page
    // 40 is usable, with page 100 it is not. The 64-bit sum cannot overflow.
    return static_cast<int64_t>(bar->GetPage()) + range.minimum < range.maximum;
}

} // namespace

LRESULT Window::OnMouseWheel(const WinMessage& message)
{
    if (!m_wheelAndPan)
        return 0;
    // The high word is signed: 0xFF88 must become -120, not 65416.
    int32_t delta = static_cast<int16_t>(HIWORD(message.wParam));
    uint32_t keys = LOWORD(message.wParam);
    // With Ctrl the movement goes to Scroll as a direction and a positive amount, and the scroll
    // bars stay where they are.
    if (keys & MK_CONTROL) {
        if (delta != 0)
            Scroll(delta < 0, delta < 0 ? -delta : delta);
        return 0;
    }
    if (delta == 0)
        return 0;
    // Turning the wheel towards the user gives a negative delta and moves the position forward.
    int32_t step = delta < 0 ? 1 : -1;
    ScrollBar* chosen = nullptr;
    bool verticalUsable = ScrollBarUsable(m_vScroll);
    if (verticalUsable)
        chosen = m_vScroll;
    // The horizontal bar is used when the vertical one has nothing to scroll or when Shift is
    // held. If only the vertical bar is usable, Shift makes no difference.
    if (ScrollBarUsable(m_hScroll) && (!verticalUsable || (keys & MK_SHIFT)))
        chosen = m_hScroll;
    if (!chosen)
        return 0;
    // Each message moves a quarter page whatever the size of delta: a page of 40 with delta -120
    // or -240 moves by 10.
    int32_t amount = step * static_cast<int32_t>(chosen->GetPage() / 4);
    chosen->SetPos(chosen->GetPos() + amount, true, true);
    return 0;
}

// --- Texts ---

namespace {

struct TranslateWalk
{
    int32_t count;
};

BOOL CALLBACK TranslateChild(HWND child, LPARAM data)
{
    // Passes false because the enumeration already reaches the deeper levels; descending here as
    // well would visit and count them repeatedly.
    reinterpret_cast<TranslateWalk*>(data)->count += Window::TranslateTexts(child, false);
    return TRUE;
}

} // namespace

// Returns how many windows had their text replaced, the window itself included. A null handle or a
// missing dictionary changes nothing.
int32_t Window::TranslateTexts(HWND handle, bool descendants)
{
    if (!handle)
        return 0;
    int32_t count = 0;
    WCHAR buffer[16];
    int32_t length = GetWindowTextW(handle, buffer, 16);
    TextHolder* dictionary = TextHolder::Instance();
    if (length > 0 && dictionary) {
        buffer[15] = 0;
        VokText text(reinterpret_cast<const char16_t*>(buffer));
        // The text is set only if a reference was expanded, so other windows get no needless text
        // change and are not counted.
        if (dictionary->ExpandReferences(text)) {
            SetWindowTextW(handle, reinterpret_cast<const WCHAR*>(text.CStr()));
            count = 1;
        }
    }
    if (descendants) {
        // EnumChildWindows visits every descendant.
        TranslateWalk walk = {0};
        EnumChildWindows(handle, TranslateChild, reinterpret_cast<LPARAM>(&walk));
        count += walk.count;
    }
    return count;
}
