// Menu: window class, geometry, drawing, scroll arrows, caption buttons and
// showing and closing pop-ups.

#include "gui/menus/Menu.h"

#include <cstring>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "app/Timer.h"
#include "core/UiText.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/StdSize.h"

namespace {

int32_t DialogUnitsY(int32_t units)
{
    return DialogUnitsToPixels(DlgSize(0, units)).y;
}

// Uses the whole monitor, not its work area, so a taskbar is not taken off. A rectangle that lies
// on no monitor gets the nearest one. If the query fails, the primary screen starting at 0,0
// stands in.
RECT MonitorArea(const RECT& nearRect)
{
    HMONITOR monitor = MonitorFromRect(&nearRect, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    std::memset(&info, 0, sizeof(info));
    // GetMonitorInfoW reads cbSize to tell which structure it was given and fails if it is not
    // set.
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info))
        return info.rcMonitor;
    return RECT{ 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
}

// Moves the rectangle into the area (sideways only when asked), then
// shrinks what still does not fit.
RECT KeepInside(RECT r, const RECT& area, bool sidewaysOnly)
{
    // With an area of 0 to 1920, a rectangle 300 wide at x 1800 ends at 2100, so it moves to 1620
    // and keeps its width.
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (r.right > area.right)
        r.left = area.right - w;
    // Tested after the right edge, so a rectangle wider than the area starts at the area's left
    // edge and loses its excess on the right.
    if (r.left < area.left)
        r.left = area.left;
    r.right = r.left + w;
    if (!sidewaysOnly) {
        if (r.bottom > area.bottom)
            r.top = area.bottom - h;
        if (r.top < area.top)
            r.top = area.top;
        r.bottom = r.top + h;
    }
    if (r.right > area.right)
        r.right = area.right;
    if (r.bottom > area.bottom)
        r.bottom = area.bottom;
    // Cutting can push an edge past its opposite one: with sidewaysOnly, a rectangle that starts
    // below the area gets a bottom above its top. Width and height then become zero, not negative.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// The timer built in OnSettingChange hands over the Menu itself as its argument, which is why the
// void pointer can be cast straight back.
int32_t HidePopupFired(void* menu)
{
    static_cast<Menu*>(menu)->DoHidePopup();
    return 0;
}

int32_t ClickCurrentFired(void* menu)
{
    static_cast<Menu*>(menu)->DoClickCurrent();
    return 0;
}

// A failed query and a reported time of zero both give 250 milliseconds, so the timers built from
// this value never get a zero delay.
uint32_t HoverTime()
{
    UINT time = 0;
    if (!SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &time, 0) || time == 0)
        return 250;
    return time;
}

// The fallback counts only when the query itself fails; a setting that is switched off still
// returns false.
bool SystemFlag(UINT action, bool fallback)
{
    BOOL on = FALSE;
    if (!SystemParametersInfoW(action, 0, &on, 0))
        return fallback;
    return on != FALSE;
}

void FillSolid(HDC dc, const RECT& rect, RGBColour colour)
{
    HBRUSH brush = CreateSolidBrush(colour.Word());
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

// The drop shadow is a window class style, so it is decided here and not per window. CalcSize asks
// the same setting and leaves room for frames when the shadow is off.
uint16_t Menu::RegisterWindowClass()
{
    return RegisterPaneClass(CS_SAVEBITS | (MenuDropShadowOn() ? CS_DROPSHADOW : 0));
}

// Calling it again with a live window does nothing and succeeds. The window is made hidden,
// whatever m_style says, and Show makes it visible later. A child starts at the rectangle of its
// sizer; a pop-up starts at m_popupPos with no size, because Show measures the parts and sizes it.
bool Menu::Create()
{
    if (m_handle)
        return true;
    Application* app = *Application::Instance();
    if (!app || !RegisterWindowClass())
        return false;
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (m_style & WS_CHILD) {
        const RECT& r = m_sizer->Rect();
        // A sizer that has not been laid out yet holds SizerUnset; the window then starts at zero
        // size.
        if (r.left != SizerUnset && r.right != SizerUnset) {
            x = r.left;
            y = r.top;
            w = r.right - r.left;
            h = r.bottom - r.top;
        }
    } else {
        x = m_popupPos.x;
        y = m_popupPos.y;
    }
    HWND handle = CreateWindowExW(0, m_className.CStr(), u"", m_style & ~WS_VISIBLE, x, y, w, h,
                                  FindAncestorHandle(), nullptr, app->ModuleInstance(), nullptr);
    if (!handle)
        return false;
    m_handle = handle;
    // The pointer is stored after CreateWindowExW returns, so messages sent during creation cannot
    // find the menu through it.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_sizer->LayoutChildren();
    return true;
}

RECT Menu::GetClientArea() const
{
    RECT r = { 0, 0, 0, 0 };
    if (m_handle)
        ::GetClientRect(m_handle, &r);
    // A pop-up without WS_DLGFRAME has its one-pixel frame painted inside the client area by
    // OnEraseBkgndDisplay, so parts must stay one pixel away from each edge. An empty area is left
    // alone so that it does not turn inside out.
    if (m_menuKind == MenuKindPopup && !(m_style & WS_DLGFRAME) && r.right > r.left)
        InflateRect(&r, -1, -1);
    return r;
}

// ---- geometry -------------------------------------------------------------

SIZE Menu::CalcSize()
{
    SIZE size = { 0, 0 };
    if (IsPopup()) {
        for (int32_t i = 0; i < m_parts.Count(); ++i) {
            SIZE part = GetPart(i)->GetSize();
            if (part.cx > size.cx)
                size.cx = part.cx;
            size.cy += part.cy;
        }
        size.cx += 8;
        size.cy += 5;
        if (!MenuDropShadowOn()) {
            size.cx += 2 * GetSystemMetrics(SM_CXDLGFRAME) - 2;
            size.cy += 2 * GetSystemMetrics(SM_CXDLGFRAME) - 2;
        }
        return size;
    }
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        SIZE part = GetPart(i)->GetSize();
        size.cx += part.cx;
        if (part.cy > size.cy)
            size.cy = part.cy;
    }
    // A bar with no parts would have no height, so it takes the size of one letter. Without a
    // window the text is measured on the screen DC, which is released again only if it was fetched
    // here.
    if (m_parts.Count() == 0 && m_display) {
        HDC screen = m_handle ? nullptr : ::GetDC(nullptr);
        m_display->BeginPaint(screen);
        size = m_display->GetTextExtent(u"X");
        m_display->EndPaint();
        if (screen)
            ::ReleaseDC(nullptr, screen);
    }
    return size;
}

// Adds up part sizes from m_firstVisible on, so positions shift as the menu scrolls. Parts
// scrolled off the front and indices past the end give a default IntRect. In a bar at x 0 without
// icon or arrows, parts 50 and 60 wide put the second at 52 to 112, returned as 53 to 111 after
// the inset. The result is not clipped, which lets LastFullyVisible see parts that run over the
// edge.
IntRect Menu::GetPartRect(int32_t index)
{
    if (index < m_firstVisible || index >= m_parts.Count())
        return IntRect();
    RECT client = GetClientArea();
    int32_t x = client.left, y = client.top;
    int32_t icon = m_childIcon ? m_childIconSize.cx : 0;
    if (IsBar()) {
        if (!m_scrollArrows)
            x += 2 + icon;
        else
            x += GetSystemMetrics(SM_CXHSCROLL) + (m_childIcon ? 2 + icon : 0);
    } else if (m_scrollArrows) {
        // In a pop-up the first arrow takes a strip across the top, so the parts begin below it.
        y += GetSystemMetrics(SM_CYVSCROLL);
    }
    IntRect rect;
    for (int32_t i = m_firstVisible; i <= index; ++i) {
        SIZE size = GetPart(i)->GetSize();
        if (IsBar())
            rect = IntRect(x, y, x + size.cx, client.bottom);
        else
            rect = IntRect(x, y, client.right, y + size.cy);
        if (IsBar())
            x += size.cx;
        else
            y += size.cy;
    }
    // The one-pixel inset leaves a narrow gap between neighbouring parts, and HitTestPart finds
    // nothing there.
    if (rect.right > rect.left && rect.bottom > rect.top) {
        rect.left += 1;
        rect.top += 1;
        rect.right -= 1;
        rect.bottom -= 1;
    }
    return rect;
}

// Left and top edges belong to a part, right and bottom edges do not. Returns -1 for gaps, arrows,
// buttons and parts scrolled off the front.
int32_t Menu::HitTestPart(const IntPoint& point)
{
    for (int32_t i = m_firstVisible; i < m_parts.Count(); ++i) {
        IntRect r = GetPartRect(i);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

// Capped by the client height, so the buttons stay square and inside a bar lower than a window
// caption.
int32_t Menu::CaptionButtonSize() const
{
    RECT client = GetClientArea();
    int32_t b = GetSystemMetrics(SM_CYCAPTION) - 4;
    int32_t h = client.bottom - client.top;
    return b < h ? b : h;
}

// Returns the last part that ends before the space taken by arrows and caption buttons, or -1 if
// not even the first visible one does. A part that ends exactly on the limit does not count. With
// a client right edge of 500 and buttons of 18, four buttons set the limit at 426 and a lone close
// button sets it at 462.
int32_t Menu::LastFullyVisible()
{
    RECT client = GetClientArea();
    int32_t limit;
    if (IsBar()) {
        if (m_scrollArrows) {
            limit = GetScrollArrowRect(2).left;
        } else {
            int32_t b = CaptionButtonSize();
            limit = client.right;
            if (m_captionButtons)
                limit = client.right - 4 * b - 2;
            else if (m_closeButtonOnly)
                limit = client.right - 2 * b - 2;
        }
    } else {
        limit = m_scrollArrows ? GetScrollArrowRect(2).top : client.bottom;
    }
    int32_t last = -1;
    for (int32_t i = m_firstVisible; i < m_parts.Count(); ++i) {
        IntRect r = GetPartRect(i);
        if ((IsBar() ? r.right : r.bottom) < limit)
            last = i;
    }
    return last;
}

// Returns 0 for an index out of range and 1 otherwise. Without scroll arrows the position is left
// as it is.
int32_t Menu::EnsureVisible(int32_t index)
{
    if (index < 0 || index >= m_parts.Count())
        return 0;
    if (!m_scrollArrows)
        return 1;
    int32_t before = m_firstVisible;
    if (index < m_firstVisible)
        m_firstVisible = index;
    // Drops parts from the front one by one until the wanted one fits. It stops at the wanted part
    // itself, so one too large for the space ends up first and the loop still ends.
    while (LastFullyVisible() < index && m_firstVisible < index)
        ++m_firstVisible;
    if (before != m_firstVisible) {
        UpdateScrollArrows();
        Rerender();
    }
    return 1;
}

// Buttons are counted from the right edge and centred vertically. With a client right edge of 500
// and buttons of 18, number 0 covers 480 to 498 and number 3 covers 426 to 444, which is where
// LastFullyVisible sets its limit for four buttons.
IntRect Menu::GetCaptionButtonRect(int32_t n) const
{
    RECT client = GetClientArea();
    int32_t b = CaptionButtonSize();
    int32_t top = client.top + (client.bottom - client.top - b) / 2;
    return IntRect(client.right - 2 - (n + 1) * b, top, client.right - 2 - n * b, top + b);
}

// A value of 1 asks for the first arrow and any other value for the second. The result is a
// default IntRect while m_scrollArrows is off, so that flag must be set before asking. In a bar
// the first arrow comes after the child icon and the second ends before the caption buttons.
IntRect Menu::GetScrollArrowRect(int32_t which)
{
    if (!m_scrollArrows)
        return IntRect();
    RECT client = GetClientArea();
    if (IsPopup()) {
        int32_t s = GetSystemMetrics(SM_CYVSCROLL);
        if (which == 1)
            return IntRect(client.left, client.top, client.right, client.top + s);
        return IntRect(client.left, client.bottom - s, client.right, client.bottom);
    }
    int32_t s = GetSystemMetrics(SM_CXHSCROLL);
    if (which == 1) {
        int32_t left = client.left + (m_childIcon ? m_childIconSize.cx + 2 : 0);
        return IntRect(left, client.top, left + s, client.bottom);
    }
    int32_t b = CaptionButtonSize();
    int32_t right = client.right;
    if (m_captionButtons)
        right = client.right - 4 * b - 2;
    else if (m_closeButtonOnly)
        right = client.right - 2 * b - 2;
    return IntRect(right - s, client.top, right, client.bottom);
}

// ---- scroll arrows and caption buttons ---------------------------------

void Menu::AddScrollArrows()
{
    // Set before the regions are added, because GetScrollArrowRect gives nothing while the flag is
    // off.
    m_scrollArrows = 1;
    AddRegion(MenuRegionScrollFirst, GetScrollArrowRect(1), nullptr, HotStateNormal);
    AddRegion(MenuRegionScrollSecond, GetScrollArrowRect(2), nullptr, HotStateNormal);
    UpdateScrollArrows();
}

// Leaves m_firstVisible alone; Show sets it back to zero itself.
void Menu::RemoveScrollArrows()
{
    RemoveRegion(MenuRegionScrollFirst);
    RemoveRegion(MenuRegionScrollSecond);
    m_scrollArrows = 0;
}

// Each arrow is enabled only while parts are hidden in its direction. The results of EnableRegion
// are added up, so the menu is rendered again only when one of them reports a change.
void Menu::UpdateScrollArrows()
{
    int32_t changed = EnableRegion(MenuRegionScrollFirst, m_firstVisible > 0);
    changed += EnableRegion(MenuRegionScrollSecond, LastFullyVisible() < m_parts.Count() - 1);
    if (changed)
        Rerender();
}

void Menu::UpdateScrollMode()
{
    // Pop-ups get their arrows in Show, when their height had to be cut.
    if (!IsBar())
        return;
    bool saved = m_scrollArrows != 0;
    // Whether the parts fit is judged without arrows.
    m_scrollArrows = 0;
    // The arrows take up space themselves, so counting them could keep them on a bar that fits
    // without them. A scrolled bar keeps its arrows in any case, since parts before m_firstVisible
    // can be reached only by scrolling back.
    bool needed = m_firstVisible > 0 || (m_parts.Count() > 0 && LastFullyVisible() < m_parts.Count() - 1);
    // Puts the old mode back before comparing, so that an unchanged result leaves the flag in step
    // with the regions.
    m_scrollArrows = saved ? 1 : 0;
    if (needed == saved)
        return;
    if (needed)
        AddScrollArrows();
    else
        RemoveScrollArrows();
    Rerender();
}

// Moves by one part per call, in the direction of the arrow region that is active. At either end
// nothing changes and nothing is redrawn.
void Menu::DoScroll()
{
    bool changed = false;
    if (IsRegionActive(MenuRegionScrollFirst) && m_firstVisible > 0) {
        --m_firstVisible;
        changed = true;
    } else if (IsRegionActive(MenuRegionScrollSecond) && LastFullyVisible() < m_parts.Count() - 1) {
        ++m_firstVisible;
        changed = true;
    }
    if (changed) {
        UpdateScrollArrows();
        Rerender();
    }
}

void Menu::SetCaptionButtons(bool show, wIcon* icon, uint32_t enabledMask)
{
    // The order matches the button numbers of GetCaptionButtonRect, and the zero ends the loop
    // that adds them. The ids also serve as bits in enabledMask.
    static const int32_t ids[] = { MenuRegionClose, MenuRegionRestore, MenuRegionNext,
                                   MenuRegionPrevious, 0 };
    // The old regions go first, because the buttons are added afresh below even when only
    // enabledMask has changed.
    if (m_captionButtons)
        for (int32_t n = 3; n >= 0; --n)
            RemoveRegion(ids[n]);
    if ((show ? 1 : 0) != m_captionButtons || icon != m_childIcon) {
        // The menu owns the icon it is given: a different one deletes the old, while passing the
        // same pointer again keeps it.
        if (icon != m_childIcon)
            delete m_childIcon;
        m_captionButtons = show ? 1 : 0;
        m_childIcon = icon;
        m_childIconSize = icon ? icon->GetSize() : SIZE{ 0, 0 };
        // Buttons and icon take space from the parts, so whether arrows are needed must be judged
        // again.
        UpdateScrollMode();
    }
    if (m_captionButtons)
        for (int32_t n = 0; ids[n]; ++n)
            AddRegion(ids[n], GetCaptionButtonRect(n), nullptr,
                      (enabledMask & static_cast<uint32_t>(ids[n])) ? HotStateNormal : HotStateDisabled);
    Rerender();
}

// The region is touched only when the flag changes, but the command is stored on every call, so a
// caller can change the command alone.
void Menu::SetCloseButtonOnly(bool on, int32_t command)
{
    if ((on ? 1 : 0) != m_closeButtonOnly) {
        if (m_closeButtonOnly)
            RemoveRegion(MenuRegionClose);
        m_closeButtonOnly = on ? 1 : 0;
        if (on)
            AddRegion(MenuRegionClose, GetCaptionButtonRect(0), nullptr, HotStateNormal);
        UpdateScrollMode();
    }
    m_closeCommand = command;
}

LRESULT Menu::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    // The buttons hang on the right edge, so a new width moves them all and their regions must
    // follow.
    if (IsBar() && (m_captionButtons || m_closeButtonOnly)) {
        SetRegionRect(MenuRegionClose, GetCaptionButtonRect(0));
        if (m_captionButtons) {
            SetRegionRect(MenuRegionRestore, GetCaptionButtonRect(1));
            SetRegionRect(MenuRegionNext, GetCaptionButtonRect(2));
            SetRegionRect(MenuRegionPrevious, GetCaptionButtonRect(3));
        }
    }
    UpdateScrollMode();
    // Done after UpdateScrollMode, which may just have added or removed the arrows.
    if (m_scrollArrows) {
        SetRegionRect(MenuRegionScrollFirst, GetScrollArrowRect(1));
        SetRegionRect(MenuRegionScrollSecond, GetScrollArrowRect(2));
    }
    Rerender();
    return 0;
}

bool Menu::GetTipText(VokText& text, POINT clientPoint)
{
    // In the order of the button numbers; with a lone close button only the first entry is used.
    static const int32_t tips[] = { 1786, 5619, 5620, 5621 };
    int32_t buttons = m_captionButtons ? 4 : (m_closeButtonOnly ? 1 : 0);
    for (int32_t n = 0; n < buttons; ++n) {
        IntRect r = GetCaptionButtonRect(n);
        if (clientPoint.x >= r.left && clientPoint.x < r.right && clientPoint.y >= r.top &&
            clientPoint.y < r.bottom) {
            text = UiText(tips[n]);
            // Keeps the rectangle the text belongs to, alongside the text itself.
            m_tipRect = r;
            return true;
        }
    }
    return false;
}

// ---- pop-ups --------------------------------------------------------------

void Menu::PlacePopup(Menu* parent, int32_t index)
{
    if (!parent)
        return;
    IntRect part = parent->GetPartRect(index);
    POINT a = parent->ClientToScreen(POINT{ part.left, part.top });
    POINT b = parent->ClientToScreen(POINT{ part.right, part.bottom });
    RECT anchor = { a.x, a.y, b.x, b.y };
    RECT area = MonitorArea(anchor);
    SIZE size = CalcSize();
    if (parent->IsBar()) {
        int32_t below = area.bottom - anchor.bottom, above = anchor.top - area.top;
        if (size.cy > below && above > below) {
            m_openSide = MenuOpenAbove;
            m_popupPos = POINT{ anchor.left, anchor.top - size.cy };
        } else {
            m_openSide = MenuOpenBelow;
            m_popupPos = POINT{ anchor.left, anchor.bottom };
        }
        // Moves the pop-up one pixel back over the edge of its part, so that its own frame line
        // meets the bar. OnEraseBkgndDisplay then opens a gap in that line.
        if (!(m_style & WS_DLGFRAME))
            m_popupPos.y += m_openSide == MenuOpenBelow ? -1 : 1;
    } else {
        int32_t right = area.right - anchor.right, left = anchor.left - area.left;
        if (size.cx > right && left > right) {
            m_openSide = MenuOpenLeft;
            m_popupPos = POINT{ anchor.left - size.cx, anchor.top };
        } else {
            m_openSide = MenuOpenRight;
            m_popupPos = POINT{ anchor.right, anchor.top };
        }
    }
}

// Does nothing if the menu is open or no window can be made. A pop-up is measured, placed and then
// shown; a bar sets the thickness of its sizer and has its parent lay it out. The menu without a
// parent menu also binds the frame and the key hook for the whole chain.
void Menu::Show(bool animate)
{
    if (m_isOpen)
        return;
    m_current = -1;
    if (!m_handle && !Create())
        return;
    AssignMnemonics();
    m_isOpen = 1;
    m_shown = 1;
    // Arrows and scroll position from the last opening go first, as the new size decides whether
    // arrows are needed.
    if (m_scrollArrows)
        RemoveScrollArrows();
    m_firstVisible = 0;
    SIZE needed = CalcSize();
    m_itemHeight = needed.cy > 1 ? needed.cy : 1;
    MarkChanged();

    if (IsPopup()) {
        m_active = 1;
        RECT rect = { m_popupPos.x, m_popupPos.y, m_popupPos.x + needed.cx,
                      m_popupPos.y + needed.cy };
        // A pop-up from a bar may move only sideways, so that it stays attached to its part; if it
        // is too tall it is cut instead. Other pop-ups may move both ways.
        bool fromBar = m_parentMenu && m_parentMenu->IsBar();
        rect = KeepInside(rect, MonitorArea(rect), fromBar);
        // Sized and placed while still hidden and without taking activation; the animation or the
        // call after it makes it visible.
        SetWindowPos(m_handle, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        if (fromBar && m_openSide == MenuOpenBelow)
            m_parentMenu->ShowPartShadow();
        // A cut height means that some parts do not fit: 900 needed with 700 left gives a pop-up
        // of 700 with arrows.
        if (rect.bottom - rect.top != needed.cy)
            AddScrollArrows();
        bool animated = false;
        if (animate && SystemFlag(SPI_GETMENUANIMATION, false)) {
            // Fading wins over sliding. Otherwise the pop-up slides away from the part it belongs
            // to.
            uint32_t flags = SystemFlag(SPI_GETMENUFADE, false) ? AW_BLEND : 0;
            if (!flags) {
                switch (m_openSide) {
                case MenuOpenRight: flags = AW_HOR_POSITIVE; break;
                case MenuOpenLeft: flags = AW_HOR_NEGATIVE; break;
                case MenuOpenBelow: flags = AW_VER_POSITIVE; break;
                case MenuOpenAbove: flags = AW_VER_NEGATIVE; break;
                default: flags = AW_CENTER; break;
                }
            }
            animated = Animate(flags, 100, true);
        }
        // Also covers a failed animation, so the pop-up appears either way.
        if (!animated)
            SetWindowPos(m_handle, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        else
            Refresh(true, true);
        // When opening upwards the pane comes after the pop-up, and HWND_TOPMOST then puts it
        // above the pop-up. When opening downwards it was shown beforehand.
        if (fromBar && m_openSide == MenuOpenAbove)
            m_parentMenu->ShowPartShadow();
    } else {
        UpdateScrollMode();
        GravSizer* sizer = dynamic_cast<GravSizer*>(m_sizer);
        if (sizer)
            sizer->SetThickness(DialogUnitsY(4) + m_itemHeight);
        if (m_parent && m_parent->GetSizer())
            m_parent->GetSizer()->LayoutChildren();
        Window::Show(SW_SHOW);
    }
    POINT cursor = { 0, 0 };
    GetCursorPos(&cursor);
    m_lastMousePos = ScreenToClient(cursor);
    // A submenu needs only mouse tracking. Frame and key hook belong to the menu at the root, and
    // Close releases them under the same condition.
    if (m_parentMenu) {
        HotTracker::Attach(this, true, IsBar());
        return;
    }
    BindFrame(true);
    Application* app = *Application::Instance();
    // m_keyHooked remembers that the hook was added, so it is added once and Close removes only a
    // hook that exists.
    if (app && (m_handlesAltKey || m_popupMode) && !m_keyHooked) {
        app->AddKeyHook(this);
        m_keyHooked = 1;
    }
    HotTracker::Attach(this, true, IsBar());
}

// Puts a pane with its own drop shadow over the part whose submenu is opening. It works on
// m_current, so OpenSubMenu must set that before the submenu is shown. Any earlier pane is deleted
// first, even if no new one follows.
void Menu::ShowPartShadow()
{
    DeletePartShadow();
    if (!MenuDropShadowOn() || !m_handle)
        return;
    MenuBarPart* part = GetPart(m_current);
    if (!part || !part->SubMenu())
        return;
    IntRect r = GetPartRect(m_current);
    POINT a = ClientToScreen(POINT{ r.left, r.top });
    POINT b = ClientToScreen(POINT{ r.right, r.bottom });
    // GetPartRect has taken one pixel off each side; the right and bottom ones are given back
    // here, and the top one below if the submenu opens downwards.
    RECT rect = { a.x, a.y, b.x + 1, b.y + 1 };
    if (part->SubMenu()->GetOpenSide() == MenuOpenBelow)
        rect.top -= 1;
    m_shadowPane = new MenuPopupShadowPane(this, rect, WS_POPUP, part);
    if (m_shadowPane->Handle())
        SetWindowPos(m_shadowPane->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Menu::DeletePartShadow()
{
    // The member is cleared before the delete, so whatever runs during destruction finds no pane.
    MenuPopupShadowPane* pane = m_shadowPane;
    m_shadowPane = nullptr;
    delete pane;
}

// Closes the open submenu before it shows another. A null subMenu or an index without a part just
// closes the old one and moves the current part.
void Menu::OpenSubMenu(Menu* subMenu, int32_t index)
{
    // A pending hide would otherwise close the submenu that is about to open.
    if (m_hidePopupTimer)
        m_hidePopupTimer->Stop();
    bool animate = true;
    if (m_openChild) {
        if (IsBar())
            DeletePartShadow();
        Menu* open = m_openChild;
        m_openChild = nullptr;
        open->Close();
        // Switching from one open submenu to the next happens at once; only the first one is
        // animated.
        animate = false;
    }
    if (subMenu && GetPart(index)) {
        if (!subMenu->Handle()) {
            subMenu->Create();
            subMenu->Update();
        }
        // The part is made current for a moment because the submenu's Show calls ShowPartShadow on
        // this menu, which reads m_current. The old value is put back so that SetCurrent below
        // makes the change from the part that was really current.
        int32_t before = m_current;
        m_current = index;
        subMenu->PlacePopup(this, index);
        if (IsBar())
            Activate();
        m_openChild = subMenu;
        subMenu->Show(animate);
        m_current = before;
    }
    SetCurrent(index);
}

void Menu::OpenSubMenuOfPart(Menu* subMenu, MenuBarPart* part)
{
    OpenSubMenu(subMenu, IndexOfPart(part));
}

// Undoes Show from the innermost menu outwards and does nothing on a closed menu. The window is
// only hidden, so the next Show uses the same handle.
void Menu::Close()
{
    if (!m_isOpen)
        return;
    HotTracker::Attach(this, false, true);
    if (m_scrollArrows)
        RemoveScrollArrows();
    m_modal = 0;
    // A timer left running could act on a menu that is already closed.
    if (m_hidePopupTimer)
        m_hidePopupTimer->Stop();
    if (m_clickCurrentTimer)
        m_clickCurrentTimer->Stop();
    if (m_scrollTimer)
        m_scrollTimer->Stop();
    // Closes the submenu, which closes its own in turn.
    if (m_openChild)
        DoHidePopup();
    if (!m_parentMenu) {
        BindFrame(false);
        Application* app = *Application::Instance();
        if (app && m_keyHooked)
            app->RemoveKeyHook(this);
        m_keyHooked = 0;
    }
    m_isOpen = 0;
    // A bar keeps its active state, while a pop-up loses it.
    m_active = IsBar() ? m_active : 0;
    Window::Show(SW_HIDE);
    m_shown = 0;
}

// Runs from the hide timer as well as from Close. The pointer is cleared before the child closes,
// so this menu no longer counts it as open meanwhile.
void Menu::DoHidePopup()
{
    if (IsBar())
        DeletePartShadow();
    Menu* open = m_openChild;
    m_openChild = nullptr;
    if (open)
        open->Close();
}

// ---- drawing --------------------------------------------------------------

bool Menu::ShowsKeyboardCues() const
{
    return m_popupMode || m_active || SystemFlag(SPI_GETKEYBOARDCUES, true);
}

void Menu::RepaintNow()
{
    if (!m_handle)
        return;
    Invalidate(nullptr, true);
    // Invalidate alone would leave the painting until the message queue gets to it; UpdateWindow
    // sends the paint message at once.
    UpdateWindow(m_handle);
}

void Menu::Rerender()
{
    MarkChanged();
    if (m_handle)
        Refresh(true, true);
}

void Menu::DrawBackground()
{
    DrawContents();
}

// Draws background, hot regions, child icon and then the parts in their normal look. The current
// part gets its hot look later from OnPaint, so a moving highlight does not need this whole
// picture again.
void Menu::DrawContents()
{
    Display* display = m_display;
    if (!display)
        return;
    display->BeginPaint();
    HDC dc = display->GetDC();
    if (!dc) {
        // Each way out after BeginPaint needs its EndPaint.
        display->EndPaint();
        return;
    }
    m_marked = 0;
    RECT client = { 0, 0, 0, 0 };
    // Takes the full client area and not GetClientArea, because the background must also fill the
    // pixel kept for the frame.
    if (m_handle)
        ::GetClientRect(m_handle, &client);
    const int32_t w = client.right, h = client.bottom;
    RGBColour back = GetBackColour();
    SIZE cell = m_defaultImageList ? m_defaultImageList->CellSize() : SIZE{ 16, 16 };
    if (IsPopup()) {
        // The icon column of a pop-up is 8 wider than an image cell: 24 for cells of 16.
        int32_t column = cell.cx + 8;
        FillSolid(dc, RECT{ 0, 0, column, h }, back);
        RGBColour window(static_cast<uint32_t>(GetSysColor(COLOR_WINDOW)));
        if (m_fancy) {
            // The gradient ends halfway across the text area, and plain window colour fills the
            // rest.
            int32_t half = column + (w - column) / 2;
            IntRect left(column, 0, half, h);
            RGBColour a = back, b = window;
            display->FillGradientH(left, a, b, 1);
            FillSolid(dc, RECT{ half, 0, w, h }, window);
        } else {
            FillSolid(dc, RECT{ column, 0, w, h }, window);
        }
        if (!m_caption.IsEmpty()) {
            // Angles are in tenths of a degree, so 900 turns the text to run upwards. The column
            // width is the font height, and the text starts near the bottom of the column.
            HFONT font = CreateFontW(column, 0, 900, 900, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                     0, 0, reinterpret_cast<const WCHAR*>(u"Arial"));
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
            TextOutW(dc, 0, h - DialogUnitsY(2), reinterpret_cast<const WCHAR*>(m_caption.CStr()),
                     m_caption.Length());
            SelectObject(dc, old);
            DeleteObject(font);
        }
    } else if (m_fancy) {
        display->FillShaded(IntRect(0, 0, w, h), back, false, 30, false);
    } else {
        FillSolid(dc, RECT{ 0, 0, w, h }, back);
    }
    for (int32_t i = 0; i < RegionCount(); ++i) {
        HotRegion* region = m_regions.At(i);
        OnRegionState(region->id, region->rect, region->state);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (m_childIcon)
        DrawIconEx(dc, 1, (h - m_childIconSize.cy) / 2, m_childIcon->Handle(), 0, 0, 0, nullptr,
                   DI_NORMAL);
    uint32_t cues = ShowsKeyboardCues() ? MenuDrawCues : 0u;
    // Parts must stop where the second arrow or the leftmost caption button begins, or at the edge
    // if there are none.
    int32_t limit;
    if (IsPopup())
        limit = m_scrollArrows ? GetScrollArrowRect(2).top : h;
    else if (m_scrollArrows)
        limit = GetScrollArrowRect(2).left;
    else if (m_captionButtons || m_closeButtonOnly)
        limit = GetCaptionButtonRect(m_captionButtons ? 3 : 0).left;
    else
        limit = w;
    for (int32_t i = m_firstVisible; i < m_parts.Count(); ++i) {
        MenuBarPart* part = GetPart(i);
        IntRect r = GetPartRect(i);
        // Later parts lie further on, so the first one past the limit ends the drawing.
        if (IsPopup() ? r.bottom > limit : r.right > limit)
            break;
        // OnPaint stretches the part by the same two pixels, so that the hot look covers exactly
        // what was drawn here.
        r.bottom += 2;
        uint32_t flags = cues | (part->CommandId() == m_defaultCommand ? MenuDrawDefault : 0u);
        part->Draw(display, r, flags);
    }
    display->EndPaint();
}

LRESULT Menu::OnEraseBkgndDisplay(const WinMessage& message)
{
    // DrawContents clears m_marked, so a set mark means the picture is out of date. It must be
    // passed on before the base handler runs.
    if (m_marked)
        m_backgroundStale = 1;
    LRESULT result = Pane::OnEraseBkgndDisplay(message);
    if (!IsPopup() || (m_style & WS_DLGFRAME) || !m_display || !m_handle)
        return result;
    HDC dc = m_display->GetDC();
    if (!dc)
        return result;
    RECT client;
    ::GetClientRect(m_handle, &client);
    // Pixels count from zero, so a client 200 wide has its last column at 199.
    const int32_t R = client.right - 1, B = client.bottom - 1;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_HIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, pen);
    POINT frame[] = { { 0, 0 }, { R, 0 }, { R, B }, { 0, B }, { 0, 0 } };
    Polyline(dc, frame, 5);
    SelectObject(dc, old);
    DeleteObject(pen);
    Menu* bar = m_parentMenu;
    // Stays -1 unless the pop-up hangs directly from a bar, and then the frame is left closed.
    int32_t index = bar && bar->IsBar() ? bar->IndexOfSubMenu(this) : -1;
    if (index >= 0) {
        IntRect part = bar->GetPartRect(index);
        POINT a = ScreenToClient(bar->ClientToScreen(POINT{ part.left, part.top }));
        POINT b = ScreenToClient(bar->ClientToScreen(POINT{ part.right, part.bottom }));
        int32_t y = m_openSide == MenuOpenBelow ? 0 : B;
        HPEN gap = CreatePen(PS_SOLID, 1, GetBackColour().Word());
        old = SelectObject(dc, gap);
        // Breaks the frame along the part, on the edge that faces the bar. LineTo leaves out its
        // end point: with the part at 0 to 58, pixels 59 down to 1 are painted over and the corner
        // pixel keeps its frame colour.
        MoveToEx(dc, b.x + 1, y, nullptr);
        LineTo(dc, a.x, y);
        SelectObject(dc, old);
        DeleteObject(gap);
    }
    return 1;
}

// Draws just the current part in its hot look over the picture from DrawContents. With no current
// part, m_current is -1, which is below m_firstVisible, and nothing is drawn.
LRESULT Menu::OnPaint(const WinMessage& message)
{
    if (m_current < m_firstVisible || m_current > LastFullyVisible() || !m_display)
        return 0;
    MenuBarPart* part = GetPart(m_current);
    if (!part)
        return 0;
    // The shadow pane lies over this part and draws it itself.
    if (IsBar() && m_openChild && part->SubMenu() == m_openChild && m_shadowPane)
        return 0;
    IntRect r = GetPartRect(m_current);
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    // Skips a part wholly outside the area being painted. Without a PAINTSTRUCT the part is drawn
    // anyway.
    if (paint && (r.right <= paint->rcPaint.left || r.left >= paint->rcPaint.right ||
                  r.bottom <= paint->rcPaint.top || r.top >= paint->rcPaint.bottom))
        return 0;
    r.bottom += 2;
    uint32_t flags = MenuDrawHot | (part->CommandId() == m_defaultCommand ? MenuDrawDefault : 0u) |
                     ((m_active || SystemFlag(SPI_GETKEYBOARDCUES, true)) ? MenuDrawCues : 0u);
    HDC dc = m_display->GetDC();
    if (dc)
        SetBkMode(dc, TRANSPARENT);
    part->Draw(m_display, r, flags);
    return 0;
}

// DrawContents calls this for each region to draw it. Called with nothing to draw on, it has the
// whole picture made again instead, and only while the menu is open.
int32_t Menu::OnRegionState(int32_t id, const IntRect& rect, int32_t state)
{
    HDC dc = m_display ? m_display->GetDC() : nullptr;
    if (!dc || m_display->Kind() == 0) {
        // Outside rendering: the look shows when the image is drawn again.
        if (m_handle && m_isOpen)
            Rerender();
        return 0;
    }
    if (id == MenuRegionClose || id == MenuRegionRestore || id == MenuRegionNext ||
        id == MenuRegionPrevious) {
        const bool caption = id == MenuRegionClose || id == MenuRegionRestore;
        if (m_display->OpenTheme(m_handle, caption ? u"WINDOW" : u"SCROLLBAR")) {
            // Theme states: normal, hot, pressed, disabled.
            static const int32_t themeState[] = { 1, 2, 4, 3 };
            int32_t look = themeState[state & 3];
            int32_t part = id == MenuRegionClose ? 18 : id == MenuRegionRestore ? 21 : 1;
            // Both scroll directions use the same theme part and differ in the state number: a
            // base of 1 becomes 13 for next and 9 for previous.
            if (!caption)
                look += id == MenuRegionNext ? 12 : 8;
            bool drawn = m_display->DrawThemeBackground(part, look, rect);
            m_display->CloseTheme();
            // Without a theme, or if theme drawing fails, the classic frame control below takes
            // over.
            if (drawn)
                return 0;
        }
        RECT r = { rect.left, rect.top, rect.right, rect.bottom };
        UINT type = (id == MenuRegionClose || id == MenuRegionRestore) ? DFC_CAPTION : DFC_SCROLL;
        UINT kind = id == MenuRegionClose ? DFCS_CAPTIONCLOSE
                    : id == MenuRegionRestore ? DFCS_CAPTIONRESTORE
                    : id == MenuRegionNext ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT;
        if (state == HotStatePressed)
            kind |= DFCS_PUSHED;
        if (state == HotStateDisabled)
            kind |= DFCS_INACTIVE;
        DrawFrameControl(dc, &r, type, kind);
        return 0;
    }
    if ((id != MenuRegionScrollFirst && id != MenuRegionScrollSecond) || !m_scrollArrows)
        return 0;
    int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    // The triangle is fitted into a centred square on the shorter side: a strip of 40x16 gives a
    // square of 16 that starts 12 from the left.
    int32_t s = w < h ? w : h;
    int32_t ox = rect.left + (w - s) / 2, oy = rect.top + (h - s) / 2;
    POINT p[3];
    bool first = id == MenuRegionScrollFirst;
    // Pop-ups scroll up and down, bars left and right, so the triangle points along the scroll
    // direction.
    if (IsPopup()) {
        if (first) {
            p[0] = { 0, s }; p[1] = { s / 2, 0 }; p[2] = { s, s };
        } else {
            p[0] = { 0, 0 }; p[1] = { s, 0 }; p[2] = { s / 2, s };
        }
    } else if (first) {
        p[0] = { s, 0 }; p[1] = { s, s }; p[2] = { 0, s / 2 };
    } else {
        p[0] = { 0, s }; p[1] = { 0, 0 }; p[2] = { s, s / 2 };
    }
    for (POINT& q : p) {
        q.x += ox;
        q.y += oy;
    }
    COLORREF penColour, brushColour;
    if (state == HotStateDisabled || state == HotStatePressed) {
        penColour = GetSysColor(COLOR_BTNHIGHLIGHT);
        brushColour = GetSysColor(COLOR_BTNSHADOW);
    } else if (state == HotStateHot) {
        penColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        brushColour = GetSysColor(COLOR_HIGHLIGHT);
    } else {
        penColour = GetBackColour().Word();
        brushColour = GetSysColor(COLOR_BTNTEXT);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, penColour);
    HBRUSH brush = CreateSolidBrush(brushColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, p, 3);
    // The old pen and brush go back first, since GDI objects should not be deleted while selected
    // into a DC.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return 0;
}

// ---- colours and settings -------------------------------------------------

void Menu::OnSysColorChange()
{
    // Part sizes are dropped before CalcSize runs below, so that they are measured with the new
    // font.
    for (int32_t i = 0; i < m_parts.Count(); ++i)
        GetPart(i)->ResetSize();
    m_fancy = Application::UseFancyToolbars() ? 1 : 0;
    if (m_display && m_display->GetFont()) {
        LOGFONTW logFont;
        GetSystemLogFont(3, &logFont);
        // PopFont hands the old font back and it is deleted here, so the font stack keeps its
        // depth.
        delete m_display->PopFont();
        m_display->PushFont(new wFont(logFont));
        SIZE size = CalcSize();
        m_itemHeight = size.cy > 1 ? size.cy : 1;
    }
    if (IsPopup()) {
        // A pop-up is not resized in place; the next Show measures it afresh.
        Close();
    } else {
        GravSizer* sizer = dynamic_cast<GravSizer*>(m_sizer);
        if (sizer)
            sizer->SetThickness(DialogUnitsY(4) + m_itemHeight);
        if (m_parent && m_parent->GetSizer())
            m_parent->GetSizer()->LayoutChildren();
        UpdateScrollMode();
    }
    Rerender();
}

// The delay is given to a timer when it is built, so a changed hover time needs new timers.
void Menu::OnSettingChange()
{
    delete m_hidePopupTimer;
    delete m_clickCurrentTimer;
    uint32_t delay = HoverTime();
    m_hidePopupTimer = new OneShotTimer(this, HidePopupFired, delay, u"Menu::DoHidePopup", false);
    m_clickCurrentTimer =
        new OneShotTimer(this, ClickCurrentFired, delay, u"Menu::DoClickCurrent", false);
}

// ---- shadow pane ----------------------------------------------------------

MenuPopupShadowPane::MenuPopupShadowPane(Menu* owner, const RECT& rect, uint32_t style,
                                         MenuBarPart* part)
    : Pane(owner, StdSize::FromRect(rect), style, 0), m_part(part)
{
    if (m_display && m_display->FontCount() == 0) {
        LOGFONTW logFont;
        GetSystemLogFont(3, &logFont);
        m_display->PushFont(new wFont(logFont));
    }
}

// The shadow style is unconditional here because ShowPartShadow creates the pane only while drop
// shadows are on.
uint16_t MenuPopupShadowPane::RegisterWindowClass()
{
    return RegisterPaneClass(CS_DROPSHADOW | CS_SAVEBITS);
}

LRESULT MenuPopupShadowPane::OnEraseBkgndDisplay(const WinMessage&)
{
    HDC dc = m_display ? m_display->GetDC() : nullptr;
    if (!dc || !m_handle)
        return 1;
    SetBkMode(dc, TRANSPARENT);
    RECT client;
    ::GetClientRect(m_handle, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The pane hides the real part, so it draws the same part in its selected look. One pixel is
    // left free at the right, and the part runs one past the bottom edge.
    if (m_part)
        m_part->Draw(m_display, IntRect(client.left, client.top, client.right - 1, client.bottom + 1),
                     MenuDrawSelected | MenuDrawCues);
    return 1;
}
