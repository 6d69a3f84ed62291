// Menu: items, sub-menu opening, docking and command delivery.

#include "gui/menus/Menu.h"

#include "app/Application.h"
#include "app/Timer.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

enum : int32_t { MenuWindowKind = 15 };
enum : uint32_t { MenuDeferredCommand = WM_APP + 7 };
enum : int32_t { MenuItemHeight = 20, MenuWidth = 160 };

int32_t MenuCloseTimerFired(void* menu)
{
    static_cast<Menu*>(menu)->OpenSubmenu(nullptr, -1);
    return 0;
}

} // namespace

Menu::Menu(Window* parent)
    : Window(parent), m_parts(true), m_highlighted(-1), m_openSubmenu(nullptr),
      m_closeTimer(nullptr), m_popup(1), m_docked(0), m_tracking(0), m_owner(nullptr),
      m_auxWindow(nullptr), m_value(0), m_style(WS_POPUP | WS_BORDER)
{
    m_kind = MenuWindowKind;
    m_position.x = 0;
    m_position.y = 0;
    m_closeTimer = new Timer(this, MenuCloseTimerFired, 400, u"MenuClose", false);
}

Menu::~Menu()
{
    delete m_closeTimer;
    m_openSubmenu = nullptr;
    m_parts.Clear();
}

int32_t Menu::AddPart(MenuBarPart* part)
{
    if (!part)
        return -1;
    part->SetOwner(this);
    if (part->SubMenu())
        AdoptSubmenu(part->SubMenu());
    m_parts.InsertAt(part, m_parts.Count());
    return m_parts.Count() - 1;
}

MenuBarText* Menu::AddText(const char16_t* caption, int32_t commandId, uint32_t)
{
    MenuBarText* text = new MenuBarText(this, caption, commandId, -1, nullptr);
    AddPart(text);
    return text;
}

MenuBarSeparator* Menu::AddSeparator()
{
    MenuBarSeparator* separator = new MenuBarSeparator(this);
    AddPart(separator);
    return separator;
}

int32_t Menu::FindPart(const MenuBarPart* part) const
{
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        if (const_cast<Menu*>(this)->m_parts.At(i) == part)
            return i;
    }
    return -1;
}

void Menu::AdoptSubmenu(Menu* subMenu)
{
    if (!subMenu || subMenu == this || subMenu->m_parent == this)
        return;
    if (subMenu->m_parent)
        subMenu->m_parent->RemoveChild(subMenu);
    subMenu->m_parent = this;
    m_children.InsertAt(subMenu, m_children.Count());
}

Menu* Menu::Root()
{
    Menu* menu = this;
    while (menu->m_parent && menu->m_parent->Kind() == MenuWindowKind)
        menu = static_cast<Menu*>(menu->m_parent);
    return menu;
}

Menu* Menu::Copy(Window* parent) const
{
    Menu* copy = new Menu(parent);
    copy->m_popup = m_popup;
    copy->m_docked = m_docked;
    copy->m_style = m_style;
    copy->m_owner = m_owner;
    copy->m_value = m_value;
    copy->m_caption = m_caption;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        MenuBarPart* part = const_cast<Menu*>(this)->m_parts.At(i);
        if (part)
            copy->AddPart(part->Clone());
    }
    return copy;
}

bool Menu::Create()
{
    Application* app = *Application::Instance();
    if (m_handle)
        return true;
    if (!app)
        return false;
    HINSTANCE instance = app->ModuleInstance();
    if (!RegisterOwnClass(m_kind, CS_DBLCLKS, COLOR_BTNFACE))
        return false;
    HWND parent = nullptr;
    if (m_style & WS_CHILD)
        parent = m_owner ? m_owner->Handle() : (m_parent ? m_parent->Handle() : nullptr);
    if ((m_style & WS_CHILD) && !parent)
        return false;
    int32_t height = m_popup ? MenuItemHeight * (m_parts.Count() > 0 ? m_parts.Count() : 1) + 4
                             : MenuItemHeight + 4;
    HWND handle = CreateWindowExW(m_popup ? WS_EX_TOOLWINDOW : 0, m_className.CStr(),
                                  m_caption.CStr(), m_style, m_position.x, m_position.y,
                                  MenuWidth, height, parent, nullptr, instance, nullptr);
    if (!handle)
        return false;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    return true;
}

void Menu::Show(bool animate)
{
    (void)animate;
    if (!m_handle && !Create())
        return;
    m_shown = 1;
    if (m_popup)
        SetWindowPos(m_handle, HWND_TOPMOST, m_position.x, m_position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else
        ShowWindow(m_handle, SW_SHOWNOACTIVATE);
}

void Menu::Hide()
{
    if (m_closeTimer)
        m_closeTimer->Stop();
    if (m_openSubmenu) {
        Menu* open = m_openSubmenu;
        m_openSubmenu = nullptr;
        open->Hide();
    }
    if (Root() == this && m_tracking) {
        m_tracking = 0;
        if (m_handle && GetCapture() == m_handle)
            ReleaseCapture();
    }
    m_shown = 0;
    if (m_handle)
        ShowWindow(m_handle, SW_HIDE);
}

void Menu::PlaceAtItem(Menu* subMenu, int32_t index)
{
    if (!subMenu || index < 0)
        return;
    RECT rect = GetScreenRect();
    if (m_popup) {
        subMenu->m_position.x = rect.right;
        subMenu->m_position.y = rect.top + index * MenuItemHeight;
    } else {
        subMenu->m_position.x = rect.left + index * (MenuWidth / 2);
        subMenu->m_position.y = rect.bottom;
    }
    if (subMenu->m_handle)
        SetWindowPos(subMenu->m_handle, nullptr, subMenu->m_position.x, subMenu->m_position.y,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Menu::BeginTracking()
{
    Menu* root = Root();
    if (root != this) {
        root->BeginTracking();
        return;
    }
    if (m_tracking)
        return;
    m_tracking = 1;
    if (m_owner && m_owner->Handle())
        SendMessageW(m_owner->Handle(), VokMsgMenuOpened, 0, 0);
    if (m_handle)
        SetCapture(m_handle);
    if (m_highlighted < 0 && m_parts.Count() > 0)
        m_highlighted = 0;
    if (m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

void Menu::OpenSubmenuForItem(Menu* subMenu, MenuBarPart* item)
{
    OpenSubmenu(subMenu, FindPart(item));
}

void Menu::OpenSubmenu(Menu* subMenu, int32_t index)
{
    if (m_closeTimer)
        m_closeTimer->Stop();
    bool animate = true;
    if (m_openSubmenu) {
        if (!m_popup && m_auxWindow) {
            delete m_auxWindow;
            m_auxWindow = nullptr;
        }
        Menu* open = m_openSubmenu;
        m_openSubmenu = nullptr;
        open->Hide();
        animate = false;
    }
    if (subMenu && index >= 0 && index < m_parts.Count()) {
        if (!subMenu->m_handle)
            subMenu->Create();
        if (subMenu->m_handle)
            UpdateWindow(subMenu->m_handle);
        PlaceAtItem(subMenu, index);
        if (!m_popup)
            BeginTracking();
        subMenu->Show(animate);
        m_openSubmenu = subMenu;
    }
    if (index != m_highlighted) {
        m_highlighted = index;
        if (m_handle)
            InvalidateRect(m_handle, nullptr, TRUE);
    }
}

void Menu::AttachTo(Window* window, intptr_t value, bool toFront)
{
    (void)toFront;
    if (m_handle || !window)
        return;
    m_value = value;
    m_owner = window;
    if (m_popup) {
        m_docked = 1;
        m_popup = 0;
        m_style = WS_CHILD | WS_CLIPSIBLINGS;
        Create();
    }
    Show(SW_HIDE);
}

void Menu::AttachToFrame(Window* owner, bool, bool toFront)
{
    if (!owner)
        return;
    m_owner = owner;
    if (Parent() != owner)
        SetParentWindow(owner, false, true);
    if (!m_docked) {
        m_docked = 1;
        m_popup = 0;
        m_style = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
        SetSizer(new GravSizer(SizerSideTop, MenuItemHeight + 4, 0), false, false);
        Create();
        m_shown = 1;
    }
    if (toFront)
        owner->MoveChild(this, 0);
    if (owner->GetSizer())
        owner->GetSizer()->Relayout();
}

namespace {

MenuBarPart* FindItem(Menu* menu, int32_t commandId)
{
    for (int32_t i = 0; i < menu->PartCount(); ++i) {
        MenuBarPart* part = menu->Part(i);
        if (!part)
            continue;
        if (part->CommandId() == commandId && commandId != -1)
            return part;
        if (part->SubMenu()) {
            MenuBarPart* found = FindItem(part->SubMenu(), commandId);
            if (found)
                return found;
        }
    }
    return nullptr;
}

} // namespace

bool Menu::EnableItem(int32_t commandId, bool enable)
{
    MenuBarPart* part = FindItem(this, commandId);
    if (!part)
        return false;
    if (part->IsEnabled() != enable) {
        part->SetEnabled(enable);
        if (part->Owner() && part->Owner()->Handle())
            InvalidateRect(part->Owner()->Handle(), nullptr, TRUE);
    }
    return true;
}

bool Menu::CheckItem(int32_t commandId, bool check)
{
    MenuBarPart* part = FindItem(this, commandId);
    if (!part)
        return false;
    if ((part->Checked() != 0) != check) {
        part->SetChecked(check ? 1 : 0);
        if (part->Owner() && part->Owner()->Handle())
            InvalidateRect(part->Owner()->Handle(), nullptr, TRUE);
    }
    return true;
}

intptr_t Menu::SendCommand(int32_t commandId, bool deferred)
{
    Menu* root = Root();
    if (commandId <= 0 || !root->m_owner) {
        root->Hide();
        return 0;
    }
    root->Hide();
    WPARAM wParam = MAKEWPARAM(commandId, 1);
    LPARAM lParam = reinterpret_cast<LPARAM>(root->m_handle);
    if (deferred && root->m_handle) {
        PostMessageW(root->m_handle, MenuDeferredCommand, wParam, lParam);
        return 0;
    }
    HWND owner = root->m_owner->Handle();
    return owner ? SendMessageW(owner, WM_COMMAND, wParam, lParam) : 0;
}

intptr_t Menu::OnMessage(const WinMessage& message)
{
    if (message.message == MenuDeferredCommand) {
        HWND owner = m_owner ? m_owner->Handle() : nullptr;
        if (owner)
            SendMessageW(owner, WM_COMMAND, message.wParam, message.lParam);
        return 1;
    }
    return Window::OnMessage(message);
}

intptr_t SendMenuCommand(Menu* menu, int32_t commandId, bool deferred)
{
    return menu ? menu->SendCommand(commandId, deferred) : 0;
}
