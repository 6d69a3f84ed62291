// Menu: the chain's mouse and keyboard tracking, the modal loop, attaching a
// bar to a frame and delivering chosen commands to the owner.

#include "gui/menus/Menu.h"

#include "app/Application.h"
#include "app/Timer.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/StdSize.h"

namespace {

// The words are read as signed because a captured mouse also reports points left of or above the
// window: a low word of 0xFFFB means x = -5.
POINT MessageClientPoint(const WinMessage& message)
{
    return POINT{ static_cast<int16_t>(LOWORD(message.lParam)),
                  static_cast<int16_t>(HIWORD(message.lParam)) };
}

// Readdresses a mouse message to another menu of the chain. The casts keep the bits of negative
// coordinates, so MessageClientPoint gets them back unchanged.
WinMessage WithPoint(const WinMessage& message, HWND window, POINT point)
{
    WinMessage moved = message;
    moved.window = window;
    moved.lParam = MAKELPARAM(static_cast<uint16_t>(point.x), static_cast<uint16_t>(point.y));
    return moved;
}

// BindFrame adds and removes its handlers by this one list, so the two stay in step.
const uint32_t FrameMessages[] = { WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_MOVE, WM_SIZE,
                                   WM_ACTIVATE, WM_ENABLE };

} // namespace

// Null when the topmost window is itself a menu, as there is then no frame to watch or activate.
Window* Menu::TopLevelFrame()
{
    Window* top = GetRoot()->GetTopLevel();
    return top && top->Kind() != WindowKindMenu ? top : nullptr;
}

void Menu::BindFrame(bool bind)
{
    if (bind) {
        if (m_frameBound)
            return;
        // Without a frame the menu stays unbound, so a later call can try again.
        Window* frame = TopLevelFrame();
        if (!frame)
            return;
        for (uint32_t message : FrameMessages)
            frame->AddHandler(Bind(this, &Menu::OnFrameMessage), message);
        // The frame is remembered so that the handlers are taken from the same window later, even
        // if the menu has been given another parent by then.
        m_boundFrame = frame;
        m_frameBound = 1;
        return;
    }
    if (!m_frameBound)
        return;
    if (m_boundFrame)
        for (uint32_t message : FrameMessages)
            m_boundFrame->RemoveHandler(Bind(this, &Menu::OnFrameMessage), message);
    m_boundFrame = nullptr;
    m_frameBound = 0;
}

// Accepts a null timer, and leaves a running one alone so that repeated mouse moves do not put off
// its end.
void Menu::StartTimer(Timer* timer)
{
    if (timer && !timer->IsRunning())
        timer->Start(false);
}

// ---- chain and highlight --------------------------------------------------

void Menu::Activate()
{
    // Active state, capture and saved focus are kept by the root, so a call on any menu of the
    // chain is passed up to it.
    Menu* root = GetRoot();
    if (root != this) {
        root->Activate();
        return;
    }
    if (m_active)
        return;
    // A modal menu is left out because TrackModal takes the capture itself. The flag records that
    // this capture is the menu's own to release.
    if (!m_modal && !HasCapture()) {
        CaptureMouse();
        m_holdsCapture = 1;
    }
    // Remembered so that the WM_SETFOCUS case in OnMessage can hand the focus back to this window.
    HWND focus = GetFocus();
    if (focus != m_handle)
        m_savedFocus = focus;
    Window* frame = TopLevelFrame();
    if (frame && frame->Handle() && GetActiveWindow() != frame->Handle() && frame->IsShown())
        frame->SetFocus();
    // A highlight set before the call survives; OnKeyHook uses this to activate the bar on the
    // entry of a mnemonic.
    if (m_parts.Count() > 0 && m_current < 0)
        m_current = 0;
    // Set before the owner is told, so a further Activate from its handler returns at once.
    m_active = 1;
    NotifyOwnerActivated();
    Rerender();
}

void Menu::NotifyOwnerActivated()
{
    Menu* root = GetRoot();
    if (!root->m_owner)
        return;
    WinMessage message = { root->m_handle, 0, 0, MenuMsgActivated };
    SendCustomMessage(root->m_owner, message);
}

// Ends tracking for the whole chain. A bar stays on screen and only loses its highlight and open
// popup, while a popup root is closed.
void Menu::Deactivate()
{
    Menu* root = GetRoot();
    if (root != this) {
        root->Deactivate();
        return;
    }
    if (!m_active)
        return;
    if (!m_modal && m_holdsCapture) {
        // Cleared before the release, because losing the capture can lead through OnCaptureChanged
        // back into this method, and the nested call must then skip this block.
        m_holdsCapture = 0;
        if (HasCapture())
            ReleaseMouse();
    }
    m_active = 0;
    SetCurrent(-1);
    if (IsBar()) {
        DeletePartShadow();
        DoHidePopup();
        Rerender();
    } else {
        Close();
    }
}

// Index -1 means no highlight. The index is not checked against the number of parts; repainting
// happens only on a real change.
int32_t Menu::SetCurrent(int32_t index)
{
    if (index != m_current) {
        m_current = index;
        RepaintNow();
    }
    return m_current;
}

// Finds the open menu under a screen point, or null when the point is outside the chain, which
// OnButtonDown takes as a wish to close.
Menu* Menu::MenuAtPoint(POINT screenPoint)
{
    Menu* deepest = this;
    for (Menu* m = this; m; m = m->m_openChild) {
        // A menu whose tracker holds the mouse gets every point, wherever it lies, so that a press
        // on one of its regions can be followed to the end.
        if (m->IsTrackerCapturing() && m->m_isOpen)
            return m;
        deepest = m;
    }
    // Goes from the deepest menu upwards, so where a sub-menu overlaps its parent the sub-menu
    // wins.
    for (Menu* m = deepest; m; m = m->m_parentMenu) {
        if (!m->m_handle || !m->m_isOpen)
            continue;
        POINT client = m->ScreenToClient(screenPoint);
        RECT area = m->GetClientArea();
        if (client.x >= area.left && client.x < area.right && client.y >= area.top &&
            client.y < area.bottom)
            return m;
    }
    return nullptr;
}

// Disabled entries count as well, so the arrow keys can rest on them; OpenCurrent refuses to run
// them. Separators drop out because their command is -1.
bool Menu::IsSelectable(int32_t index) const
{
    MenuBarPart* part = GetPart(index);
    return part && (part->CommandId() > 0 || part->SubMenu());
}

// Does not wrap round: with nothing selectable further on, the current index comes back.
int32_t Menu::NextSelectable()
{
    for (int32_t i = m_current + 1; i < m_parts.Count(); ++i)
        if (IsSelectable(i))
            return i;
    return m_current;
}

int32_t Menu::PrevSelectable()
{
    // With no highlight the search starts from the end: with 5 parts the first index tried is 4.
    int32_t from = m_current < 0 ? m_parts.Count() : m_current;
    for (int32_t i = from - 1; i >= 0; --i)
        if (IsSelectable(i))
            return i;
    return m_current;
}

int32_t Menu::FirstSelectable()
{
    // Borrows m_current as the starting point for NextSelectable and puts it back. It is set
    // directly, since SetCurrent would repaint. With nothing selectable the result is -1.
    int32_t saved = m_current;
    m_current = -1;
    int32_t result = NextSelectable();
    m_current = saved;
    return result;
}

int32_t Menu::LastSelectable()
{
    int32_t saved = m_current;
    m_current = m_parts.Count();
    int32_t result = PrevSelectable();
    m_current = saved;
    // PrevSelectable hands back its starting point when it finds nothing; here that is the part
    // count, which is not a valid index.
    return result == m_parts.Count() ? -1 : result;
}

int32_t Menu::FindByMnemonicKey(uint32_t virtualKey)
{
    int32_t n = m_parts.Count();
    for (int32_t step = 1; step <= n; ++step) {
        // Starts after the current entry and tries that entry last, so repeated presses go round
        // all entries with the same mnemonic. With 5 parts and entry 3 current the order is 4, 0,
        // 1, 2, 3.
        int32_t i = ((m_current < 0 ? -1 : m_current) + step) % n;
        if (i < 0)
            i += n;
        char16_t c = GetPart(i)->GetMnemonic();
        if (!c)
            continue;
        // The low byte is the virtual key and the high byte the shift state. Comparing only the
        // low byte makes 'X' and 'x' match the same key; -1 means the keyboard layout has no key
        // for the character.
        SHORT scan = VkKeyScanW(static_cast<WCHAR>(c));
        if (scan != -1 && static_cast<uint32_t>(scan & 0xFF) == (virtualKey & 0xFF))
            return i;
    }
    return -1;
}

// Returns the current index, which is unchanged if the sub-menu does not hang from this menu.
int32_t Menu::HighlightSubMenuPart(Menu* subMenu)
{
    int32_t index = IndexOfSubMenu(subMenu);
    if (index >= 0)
        SetCurrent(index);
    return m_current;
}

void Menu::OpenCurrent(bool deferred)
{
    MenuBarPart* part = GetPart(m_current);
    if (!part || !part->IsEnabled())
        return;
    // The sub-menu of this entry is already open, so there is nothing to do.
    if (part->SubMenu() && part->SubMenu() == m_openChild)
        return;
    part->Invoke(deferred);
}

// ---- mouse ----------------------------------------------------------------

LRESULT Menu::OnMouseMove(const WinMessage& message)
{
    POINT point = MessageClientPoint(message);
    // Windows also sends moves when the mouse has not moved. Without this test a resting mouse
    // would take the highlight back from the arrow keys.
    if (point.x == m_lastMousePos.x && point.y == m_lastMousePos.y)
        return 1;
    if (m_tipRect.right > m_tipRect.left &&
        !(point.x >= m_tipRect.left && point.x < m_tipRect.right && point.y >= m_tipRect.top &&
          point.y < m_tipRect.bottom))
        m_tipRect = IntRect();
    POINT screen = ClientToScreen(point);
    Menu* target = MenuAtPoint(screen);
    if (target) {
        POINT local = target->ScreenToClient(screen);
        // The target's hot regions come first; a move they use does not reach the entries.
        if (target->HotTracker::OnMouseMove(WithPoint(message, target->m_handle, local)))
            return 1;
    }
    Menu* root = GetRoot();
    // Another window may have taken the mouse in the meantime. An active chain needs the capture
    // to notice presses outside its menus.
    if (root->m_active && !root->HasCapture()) {
        root->CaptureMouse();
        root->m_holdsCapture = 1;
    }
    // An inactive bar only shows which entry is hot. It holds the capture as long as one is,
    // because otherwise the move that leaves the bar would not arrive and the highlight would
    // stay.
    if (IsBar() && !m_active && !m_modal) {
        int32_t index = target == this ? HitTestPart(IntPoint(point.x, point.y)) : -1;
        SetCurrent(index);
        if (index >= 0 && !m_holdsCapture) {
            CaptureMouse();
            m_holdsCapture = 1;
        } else if (index < 0 && m_holdsCapture) {
            m_holdsCapture = 0;
            ReleaseMouse();
        }
        m_lastMousePos = point;
        return 1;
    }
    if (target)
        target->TrackMouseOver(IntPoint(target->ScreenToClient(screen).x,
                                        target->ScreenToClient(screen).y));
    m_lastMousePos = point;
    return 1;
}

void Menu::TrackMouseOver(const IntPoint& point)
{
    // The mouse has reached this sub-menu, so the parent must not go on to hide it.
    if (m_parentMenu && m_parentMenu->m_hidePopupTimer)
        m_parentMenu->m_hidePopupTimer->Stop();
    int32_t index = HitTestPart(point);
    // An active bar keeps its highlight while the mouse is between or beside its entries.
    if (index == m_current || (index < 0 && IsBar() && m_active))
        return;
    if (m_clickCurrentTimer)
        m_clickCurrentTimer->Stop();
    SetCurrent(index);
    // On the way here the mouse may have crossed other entries of the parents, so the path that
    // leads to this menu is highlighted again.
    for (Menu* child = this; child->m_parentMenu; child = child->m_parentMenu)
        child->m_parentMenu->HighlightSubMenuPart(child);
    MenuBarPart* part = GetPart(index);
    if (part && part->IsEnabled() && part->SubMenu() && (IsPopup() || m_active)) {
        // With a sub-menu already open the next one replaces it at once; the first one waits for
        // the timer.
        if (m_openChild)
            part->Invoke(false);
        else
            StartTimer(m_clickCurrentTimer);
    }
    // An open sub-menu that belongs to another entry is hidden after a delay, which leaves time to
    // cross a neighbouring entry on the way to it.
    if (m_openChild && (!part || part->SubMenu() != m_openChild))
        StartTimer(m_hidePopupTimer);
}

LRESULT Menu::OnButtonDown(const WinMessage& message)
{
    POINT point = MessageClientPoint(message);
    POINT screen = ClientToScreen(point);
    Menu* target = MenuAtPoint(screen);
    Menu* root = GetRoot();
    if (!target) {
        // Read before Deactivate, which may end the modal state.
        bool modal = root->m_modal != 0;
        root->Deactivate();
        if (!modal) {
            // The press that closed the menu is passed on to the window below, so the user need
            // not click twice. Its point is converted to that window's client coordinates; a modal
            // menu swallows the press.
            HWND under = WindowFromPoint(screen);
            if (under && under != m_handle) {
                POINT local = screen;
                ::ScreenToClient(under, &local);
                SendMessageW(under, message.message, message.wParam,
                             MAKELPARAM(static_cast<uint16_t>(local.x), static_cast<uint16_t>(local.y)));
            }
        }
        return 1;
    }
    POINT local = target->ScreenToClient(screen);
    if (target->HotTracker::OnButtonDown(WithPoint(message, target->m_handle, local)))
        return 1;
    IntPoint at(local.x, local.y);
    // Brings the highlight up to date first, as a press can arrive without a move before it.
    if (target->HitTestPart(at) != target->m_current)
        target->TrackMouseOver(at);
    if (target->m_clickCurrentTimer)
        target->m_clickCurrentTimer->Stop();
    MenuBarPart* part = target->GetPart(target->m_current);
    if (part && part->IsEnabled()) {
        // An entry without a sub-menu gets only the highlight from a press. One with a sub-menu
        // opens it, and a second press on the same bar entry closes the bar's menus again.
        if (!part->SubMenu())
            return 1;
        if (part->SubMenu() != target->m_openChild)
            part->Invoke(false);
        else if (target->IsBar())
            target->Deactivate();
    } else if (target->IsBar() && target->m_openChild) {
        target->Deactivate();
    }
    return 1;
}

LRESULT Menu::OnButtonUp(const WinMessage& message)
{
    POINT point = MessageClientPoint(message);
    if (m_childIcon && message.message == WM_LBUTTONDBLCLK) {
        if (IsBar())
            DeletePartShadow();
        DoHidePopup();
        // Only a double click on the icon at the left end counts as close: with an icon 16 pixels
        // wide, x must be less than 18 from the left edge.
        if (point.x < GetClientArea().left + m_childIconSize.cx + 2) {
            SendCaptionButton(MenuRegionClose);
            return 1;
        }
    }
    POINT screen = ClientToScreen(point);
    Menu* target = MenuAtPoint(screen);
    if (!target)
        return 1;
    POINT local = target->ScreenToClient(screen);
    if (target->HotTracker::OnButtonUp(WithPoint(message, target->m_handle, local)))
        return 1;
    IntPoint at(local.x, local.y);
    if (target->HitTestPart(at) != target->m_current)
        target->TrackMouseOver(at);
    MenuBarPart* part = target->GetPart(target->m_current);
    if (target->m_active && part && part->IsEnabled() && !part->SubMenu())
        part->Invoke(false);
    return 1;
}

LRESULT Menu::OnCaptureChanged(const WinMessage&)
{
    if (m_modal) {
        Close();
        return 0;
    }
    if (m_active && GetRoot() == this) {
        // The capture is already gone, so the flag is cleared to keep Deactivate from releasing
        // it.
        m_holdsCapture = 0;
        Deactivate();
    }
    return 0;
}

int32_t Menu::OnRegionPressed(int32_t, int32_t)
{
    return 1;
}

void Menu::OnRegionEnter(int32_t id)
{
    if (IsBar())
        Deactivate();
    if ((id == MenuRegionScrollFirst || id == MenuRegionScrollSecond) && m_scrollArrows) {
        // Resting on a scroll arrow is enough: one step at once, then more by the timer until
        // OnRegionLeave stops it.
        DoScroll();
        StartTimer(m_scrollTimer);
    }
}

void Menu::OnRegionLeave(int32_t id)
{
    if ((id == MenuRegionScrollFirst || id == MenuRegionScrollSecond) && m_scrollArrows &&
        m_scrollTimer)
        m_scrollTimer->Stop();
}

void Menu::DoClickCurrent()
{
    OpenCurrent(false);
}

// ---- keyboard -------------------------------------------------------------

LRESULT Menu::OnKeyHook(const WinMessage& message)
{
    // A result of 1 means the key is handled here, 0 that the menu leaves it alone.
    const uint32_t key = static_cast<uint32_t>(message.wParam & 0xFF);
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    if (IsBar() && m_handlesAltKey && !m_active) {
        if (down && key == VK_MENU) {
            // Alt counts only while the bar's own frame is the active window, so other windows
            // keep their keys.
            Window* frame = TopLevelFrame();
            if (!frame || GetActiveWindow() != frame->Handle())
                return 0;
            m_altDown = 1;
            m_altOtherKey = 0;
            return 1;
        }
        if (down) {
            if (!m_altDown)
                return 0;
            // Any key pressed during Alt makes it a combination, so letting go of Alt will not
            // activate the bar, even if no mnemonic matched.
            m_altOtherKey = 1;
            int32_t index = FindByMnemonicKey(key);
            if (index < 0)
                return 0;
            // Set directly before Activate, which would otherwise highlight entry 0. The command
            // is then deferred, so its handler does not run inside the key hook.
            m_current = index;
            Activate();
            OpenCurrent(true);
            m_altDown = 0;
            return 1;
        }
        if (up && key == VK_MENU && m_altDown) {
            LRESULT consumed = 0;
            if (!m_altOtherKey) {
                // Alt on its own activates the bar, and from -1 Activate moves the highlight to
                // entry 0.
                m_current = -1;
                Activate();
                consumed = 1;
            }
            m_altDown = 0;
            return consumed;
        }
        return 0;
    }
    if (!down)
        return 0;
    if (key == VK_MENU && IsBar() && m_active && m_handlesAltKey) {
        Deactivate();
        // Without this the release of the same Alt press would activate the bar again.
        m_altDown = 0;
        return 1;
    }
    // While the menu is tracking, a pressed key counts as handled even if it has no effect, so
    // typing does not reach the window behind.
    OnNavigationKey(message);
    return 1;
}

LRESULT Menu::OnNavigationKey(const WinMessage& message)
{
    const uint32_t key = static_cast<uint32_t>(message.wParam & 0xFF);
    Menu* D = nullptr;
    // D is the deepest open sub-menu, or this menu itself when it is a root popup with nothing
    // open below. P is the menu D hangs from and T the one that receives Enter and mnemonics. With
    // a bar and no open menu D is null, and P and T are the bar.
    for (Menu* m = m_openChild; m; m = m->m_openChild)
        D = m;
    if (!D && IsPopup() && m_popupMode && !m_parentMenu)
        D = this;
    Menu* P = (D && D != this && D->m_parentMenu) ? D->m_parentMenu : this;
    Menu* T = D ? D : P;
    auto closeD = [&]() {
        if (P->IsBar())
            P->DeletePartShadow();
        P->DoHidePopup();
    };
    auto moveP = [&](int32_t index) {
        P->SetCurrent(index);
        P->EnsureVisible(index);
    };
    auto moveD = [&](int32_t index) {
        D->SetCurrent(index);
        D->EnsureVisible(index);
    };
    switch (key) {
    case VK_UP:
        if (!D)
            break;
        // Up on the first entry of a menu dropped from a bar closes it and returns to the bar.
        if (P->IsBar() && D != P && D->m_current == D->FirstSelectable())
            closeD();
        else if (D->m_current >= 0)
            moveD(D->PrevSelectable());
        break;
    case VK_DOWN:
        if (D) {
            moveD(D->NextSelectable());
        } else if (IsBar()) {
            MenuBarPart* part = GetPart(m_current);
            if (part && part->IsEnabled() && part->SubMenu())
                OpenCurrent(false);
        }
        break;
    case VK_LEFT:
        if (!D) {
            if (IsBar())
                moveP(P->PrevSelectable());
        } else if (D != P && P->IsBar()) {
            // Moves along the bar with its menus open: close, step to the neighbour, open that
            // one. At the end of the bar PrevSelectable returns the same index.
            closeD();
            moveP(P->PrevSelectable());
            P->OpenCurrent(true);
        } else if (D != P && D->m_current == D->FirstSelectable()) {
            closeD();
        }
        break;
    case VK_RIGHT:
        if (!D) {
            if (IsBar())
                moveP(P->NextSelectable());
        } else {
            MenuBarPart* part = D->GetPart(D->m_current);
            // A sub-menu entry opens to the right; otherwise the key goes on to the bar's next
            // entry, but only from a menu that hangs directly from the bar.
            if (part && part->SubMenu()) {
                D->OpenCurrent(true);
            } else if (D != P && P->IsBar()) {
                closeD();
                moveP(P->NextSelectable());
                P->OpenCurrent(true);
            }
        }
        break;
    case VK_ESCAPE:
        // Escape goes back one level at a time: it closes the deepest open menu, and only when
        // none is left does it end tracking.
        if (!m_popupMode) {
            if (D && D != this)
                closeD();
            else if (IsBar())
                Deactivate();
        } else if (m_openChild) {
            closeD();
        } else {
            Deactivate();
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (T->GetPart(T->m_current))
            T->OpenCurrent(true);
        break;
    default: {
        // Mnemonics are looked up only in T, so a letter does not reach entries of the menus above
        // it.
        int32_t index = T->FindByMnemonicKey(key);
        if (index < 0)
            break;
        T->SetCurrent(index);
        T->EnsureVisible(index);
        T->OpenCurrent(true);
        break;
    }
    }
    return 1;
}

// ---- other messages -----------------------------------------------------

LRESULT Menu::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_MOUSEACTIVATE:
        // Menus never take activation from their frame.
        return MA_NOACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(message.wParam) == WA_INACTIVE) {
            HWND next = reinterpret_cast<HWND>(message.lParam);
            Menu* root = GetRoot();
            Window* frame = TopLevelFrame();
            // Activation that moves to the frame or to another menu of the chain does not count as
            // leaving; only a foreign window hides the menus.
            bool ours = frame && frame->Handle() == next;
            for (Menu* m = root; m && !ours; m = m->m_openChild)
                ours = m->m_handle == next;
            if (!ours) {
                if (m_popupMode)
                    root->Close();
                else {
                    if (root->IsBar())
                        root->DeletePartShadow();
                    root->DoHidePopup();
                }
            }
        }
        return 0;
    case WM_SETFOCUS:
        // Passes the focus back to the window that had it before activation, so menus do not keep
        // it. That window may have been destroyed since, so it is checked.
        if (m_savedFocus && IsWindow(m_savedFocus))
            ::SetFocus(m_savedFocus);
        return 0;
    case MenuMsgDeferredCommand:
        // Second half of a deferred SendCommand: the posted message carries the finished
        // WM_COMMAND parameters, and the owner is looked up only now.
        if (m_owner) {
            WinMessage command = { m_handle, message.lParam, message.wParam, WM_COMMAND };
            SendCustomMessage(m_owner, command);
        }
        return 1;
    default:
        return 0;
    }
}

LRESULT Menu::OnFrameMessage(const WinMessage& message)
{
    if (message.message == WM_ACTIVATE) {
        if (LOWORD(message.wParam) != WA_INACTIVE)
            return 0;
        HWND next = reinterpret_cast<HWND>(message.lParam);
        // The frame lost activation to one of the chain's own menus. The menu stays open, and
        // WM_NCACTIVATE keeps the frame's title bar drawn as active.
        for (Menu* m = GetRoot(); m; m = m->m_openChild) {
            if (m->m_handle && m->m_handle == next) {
                if (m_boundFrame && m_boundFrame->Handle())
                    SendMessageW(m_boundFrame->Handle(), WM_NCACTIVATE, TRUE, 0);
                return 0;
            }
        }
    }
    // Losing activation to another window ends tracking, and so do moving, resizing, enabling or
    // disabling the frame and pressing a button on its non-client area.
    GetRoot()->Deactivate();
    return 0;
}

void Menu::OnDestroy()
{
    Close();
    Pane::OnDestroy();
}

// ---- running and attaching ------------------------------------------------

int32_t Menu::TrackModal(bool modal, uint32_t flags, const POINT* position)
{
    // Shows the menu as a free popup. A modal call runs its own message loop and returns the
    // chosen command, or 0 if there was none; a non-modal call returns 0 at once, and the command
    // reaches the owner through SendCommand.
    m_menuKind = MenuKindPopup;
    m_isFrameBar = 0;
    m_chosenCommand = 0;
    Application* app = *Application::Instance();
    if (!modal && app)
        app->SetOwnedMenu(this);
    m_popupMode = 1;
    if (position)
        m_popupPos = *position;
    m_openSide = MenuOpenCentre;
    // The two flags turn the position into the bottom or right edge of the menu: with y = 500 and
    // a height of 200 the popup starts at 300.
    if (flags & 0x20)
        m_popupPos.y -= CalcSize().cy;
    if (flags & 0x08)
        m_popupPos.x -= CalcSize().cx;
    m_current = -1;
    // Must be set before Activate, which leaves the capture alone for a modal menu.
    m_modal = modal ? 1 : 0;
    Show(true);
    if (!m_isOpen) {
        m_modal = 0;
        return 0;
    }
    // Cleared so that Activate does its full work. Activate highlights entry 0, and the next call
    // removes that, so the popup opens without a highlight.
    m_active = 0;
    Activate();
    SetCurrent(-1);
    if (!modal)
        return 0;

    CaptureMouse();
    SetCursor(reinterpret_cast<const WCHAR*>(IDC_ARROW));
    if (app)
        app->SuspendHotKeys(nullptr);
    // Runs until the menu closes; an empty queue waits for the next message
    // instead of spinning.
    MSG msg;
    while (m_modal) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit belongs to the outer loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                Close();
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        Window* frame = app ? app->MainFrame() : nullptr;
        // A true result asks for more idle time, so the queue is checked again before the next
        // round.
        if (frame && frame->OnIdle(app->IsAppActive()))
            continue;
        // Idle work may have closed the menu; waiting then would hold up the return until some
        // further message came.
        if (m_modal)
            WaitMessage();
    }
    // If the capture was already lost, only the count is lowered, and not below zero.
    if (HasCapture())
        ReleaseMouse();
    else if (m_captureDepth > 0)
        --m_captureDepth;
    if (app)
        app->ResumeHotKeys(nullptr);
    return m_chosenCommand;
}

void Menu::AttachAsMenuBar(Window* frame, bool handlesAltKey, bool moveToFront)
{
    // Works only before the menu has a window, since kind, style and sizer are set up before
    // Create.
    if (m_handle || !frame)
        return;
    m_handlesAltKey = handlesAltKey ? 1 : 0;
    m_owner = frame;
    if (m_parent != frame)
        SetParentWindow(frame, true, true);
    if (IsPopup()) {
        m_isFrameBar = 1;
        m_menuKind = MenuKindBar;
        m_style = WS_CHILD | WS_CLIPSIBLINGS;
        SetSizer(new GravSizer(SizerSideTop, 40, 1), false, false);
        Create();
    }
    if (moveToFront) {
        // As the first child the bar comes before its siblings in the layout.
        frame->MoveChild(this, 0);
        if (frame->GetSizer())
            frame->GetSizer()->LayoutChildren();
    }
    Show(false);
}

void Menu::HidePopupLater(bool now)
{
    if (!now) {
        StartTimer(m_hidePopupTimer);
        return;
    }
    if (IsBar())
        DeletePartShadow();
    DoHidePopup();
}

// ---- commands -------------------------------------------------------------

intptr_t Menu::SendCommand(int32_t id, bool deferred)
{
    Menu* root = GetRoot();
    // Without a usable command or an owner, choosing an entry only closes the chain.
    if (id <= 0 || !root->m_owner) {
        root->Deactivate();
        return 0;
    }
    // Read now because closing can end the modal state. The command is stored before Deactivate
    // for the same reason: TrackModal returns it once its loop ends.
    bool wasModal = root->m_modal != 0;
    root->m_chosenCommand = id;
    root->Deactivate();
    // Deactivate returns early for a root that is not active, so an open popup is closed here.
    if (root->m_isOpen && root->IsPopup())
        root->Close();
    // The caller of TrackModal receives the command as the return value; sending it as well would
    // run it twice.
    if (wasModal)
        return 0;
    // Only the low 16 bits of the id fit beside the 1 in the high word.
    WPARAM wParam = MAKEWPARAM(static_cast<uint16_t>(id), 1);
    LPARAM lParam = reinterpret_cast<LPARAM>(root->m_handle);
    // Posting lets the current input handler finish first; OnMessage then delivers the command. A
    // root without a window cannot receive a post, so the command is sent directly.
    if (deferred && root->m_handle) {
        PostMessageW(root->m_handle, MenuMsgDeferredCommand, wParam, lParam);
        return 0;
    }
    WinMessage command = { root->m_handle, lParam, wParam, WM_COMMAND };
    return SendCustomMessage(root->m_owner, command);
}

intptr_t Menu::SendCaptionButton(int32_t id)
{
    if (!m_owner)
        return 0;
    // The owner's reaction may change the bar, so redrawing is held back until it is done; each
    // lock needs its matching EndRedrawLock.
    BeginRedrawLock();
    WinMessage message = { m_handle, 0, static_cast<WPARAM>(id), MenuMsgCaptionButton };
    intptr_t result = SendCustomMessage(m_owner, message);
    EndRedrawLock(true, false);
    return result;
}

int32_t Menu::OnRegionReleased(int32_t id, int32_t button)
{
    if (button != 1)
        return 1;
    if (id != MenuRegionClose && id != MenuRegionRestore && id != MenuRegionNext &&
        id != MenuRegionPrevious)
        return 1;
    // With only a close button the menu sends its own close command; otherwise the owner is told
    // which caption button it was.
    if (m_closeButtonOnly)
        SendCommand(m_closeCommand, false);
    else
        SendCaptionButton(id);
    return 1;
}
