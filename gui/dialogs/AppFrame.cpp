// AppFrame: frame class and window, menu bar and command states, recent
// files and notification-area icons.

#include "gui/dialogs/AppFrame.h"

#include <shellapi.h>

#include "app/Application.h"
#include "app/KeyboardHelpers.h"
#include "gui/dialogs/DockingLayout.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/FloatingBar.h"
#include "gui/menus/Menu.h"
#include "gui/menus/ReBar.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"
#include "persist/VokFile.h"

namespace {

// Builds a frame in two stages: InitialiseFrame sets the class name, caption and icon handler,
// then Create registers the class, makes the window and stores the object pointer in it. Command
// states fan out from the frame to its menu and to the bars among its children. The icon functions
// share m_notifyIcons, which lists the ids the shell accepted, and the shell's mouse notifications
// come back through NotifyIconHandler to the virtual OnNotifyIcon functions. Icons, hot keys and
// key forwards are released on WM_DESTROY, so m_handle must still be valid at that point.
enum : int32_t { DefaultRecentFileLimit = 4 };

const WCHAR* Wide(const char16_t* text)
{
    return reinterpret_cast<const WCHAR*>(text);
}

// Cuts a long tip to fit szTip and still terminates it: with 128 elements the loop stops at i =
// 127, which takes the zero.
void CopyTip(NOTIFYICONDATAW& data, const char16_t* tip)
{
    const int32_t capacity = int32_t(sizeof(data.szTip) / sizeof(data.szTip[0]));
    int32_t i = 0;
    for (; tip[i] && i < capacity - 1; ++i)
        data.szTip[i] = static_cast<WCHAR>(tip[i]);
    data.szTip[i] = 0;
}

// Zeroes the record so that uFlags starts empty and callers can add just the flags of the fields
// they fill. The shell identifies an icon by the pair of hWnd and uID.
NOTIFYICONDATAW MakeNotifyData(HWND window, int32_t id)
{
    NOTIFYICONDATAW data;
    memset(&data, 0, sizeof(data));
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = static_cast<UINT>(id);
    return data;
}

// AddRecentFile and RemoveRecentFile both pass their path through here, so the same file given
// with different slashes compares equal.
VokText FrameNormalisedPath(const char16_t* path)
{
    VokFile file(path);
    file.NormaliseSlashes();
    return file.Path();
}

} // namespace

AppFrame::AppFrame(const char16_t* caption, StdSize* layout, uint32_t style)
    : Window(nullptr, layout, style), m_menu(nullptr), m_notifyIcons(true),
      m_recentFiles(true), m_recentLimit(DefaultRecentFileLimit)
{
    InitialiseFrame(caption, true);
    // Inside this constructor the virtual call resolves to AppFrame::Create, even when a derived
    // object is being built. Classes with their own Create use the other constructor and create
    // the window later.
    Create();
}

AppFrame::AppFrame(Window* parent, StdSize* layout, uint32_t style, const char16_t* caption,
                   bool mayBecomeMain)
    : Window(parent, layout, style), m_menu(nullptr), m_notifyIcons(true),
      m_recentFiles(true), m_recentLimit(DefaultRecentFileLimit)
{
    InitialiseFrame(caption, mayBecomeMain);
}

void AppFrame::InitialiseFrame(const char16_t* caption, bool mayBecomeMain)
{
    Application* app = *Application::Instance();
    // The serial gives each frame its own window class, for example VOK:t1:n3 for serial 3.
    // Without an Application the serial is 0.
    m_className.Format(u"VOK:t1:n%i", app ? app->NextFrameClassSerial() : 0);
    m_caption = caption ? caption : u"";
    m_kind = WindowKindFrame;
    m_commandTarget = 1;
    // An existing main frame is not replaced, so later frames leave the first one in place.
    if (app && mayBecomeMain && !app->MainFrame())
        app->SetMainFrame(this);
    AddHandler(Bind(this, &AppFrame::NotifyIconHandler), VokMsgNotifyIcon);
    // Frames keep their docking layouts in their stored options.
    DockingLayout::RegisterClasses();
}

AppFrame::~AppFrame()
{
    // WM_DESTROY clean-up (icons, hot keys, key forwarding) while this part exists.
    DestroyLiveWindow();
    // The menu goes after the window, so the live window does not refer to a deleted Menu while it
    // is being destroyed.
    delete m_menu;
    m_menu = nullptr;
    Application* app = *Application::Instance();
    // Clears the Application's pointer only if it refers to this frame; otherwise it would be left
    // pointing at a destroyed object.
    if (app && app->MainFrame() == this)
        app->SetMainFrame(nullptr);
    m_recentFiles.DeleteAll();
}

uint16_t AppFrame::RegisterWindowClass()
{
    m_classRegistered = 1;
    Application* app = *Application::Instance();
    HINSTANCE instance = app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
    // Registering the same class name twice in a module fails, so a known class is reported as
    // success with 1 instead of an atom.
    if (app && app->IsWindowClassRegistered(m_className.CStr()))
        return 1;
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Windows accepts a system colour index plus one in place of a brush handle, and such a brush
    // needs no deletion.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = Wide(m_className.CStr());
    return RegisterClassExW(&wc);
}

bool AppFrame::Create()
{
    // A second call is harmless: an existing window counts as success and is left alone.
    if (m_handle)
        return true;
    RegisterWindowClass();
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    // CW_USEDEFAULT leaves position and size to Windows when there is no m_sizer to supply them.
    POINT position = { LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT) };
    SIZE size = { LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT) };
    if (m_sizer)
        m_sizer->GetPosSize(position, size);
    Application* app = *Application::Instance();
    HINSTANCE instance = app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
    HWND handle = CreateWindowExW(0, Wide(m_className.CStr()), Wide(m_caption.CStr()), m_style,
                                  position.x, position.y, size.cx, size.cy, FindAncestorHandle(),
                                  nullptr, instance, nullptr);
    if (!handle)
        return false;
    m_handle = handle;
    // This function stores the object pointer after CreateWindowExW returns, so messages sent
    // during creation arrive before this assignment. Children are laid out last, when m_handle is
    // set.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (m_sizer)
        m_sizer->LayoutChildren();
    return true;
}

LRESULT AppFrame::OnMessage(const WinMessage& message)
{
    if (message.message == WM_DESTROY || message.message == WM_ENDSESSION) {
        // Has to run while m_handle is set, because RemoveNotifyIcon returns 0 at once without a
        // window.
        RemoveAllNotifyIcons();
        Application* app = *Application::Instance();
        if (app) {
            app->RemoveHotKeysOf(app->MainFrame() == this ? nullptr : this);
            app->RemoveKeyForwards(this);
        }
    }
    return 0;
}

LRESULT AppFrame::OnNotifyIcon(int32_t, const WinMessage&)
{
    return 0;
}

LRESULT AppFrame::OnNotifyIconMenu(int32_t, const WinMessage&)
{
    return 0;
}

LRESULT AppFrame::OnNotifyIconDoubleClick(int32_t)
{
    return 0;
}

// ---- menu bar and command states -------------------------------------------

bool AppFrame::SetMenu(Menu* menu, bool deletePrevious)
{
    // The docking site is made before the menu is attached as a bar, and only when the frame has
    // none yet.
    if (!m_dockingSite)
        SetDockingSite(true);
    // Setting the current menu again must not delete it, hence the comparison. With deletePrevious
    // false the old menu is left to the caller, because the frame forgets it here.
    if (deletePrevious && m_menu != menu)
        delete m_menu;
    m_menu = menu;
    if (menu)
        menu->AttachAsMenuBar(this, true, true);
    return true;
}

bool AppFrame::AddMenuOpenHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokMsgMenuOpened);
}

// The casts rely on Kind() matching the real class of the child. Children of other kinds are
// ignored, so callers can pass any child that is not null.
void AppFrame::ApplyToBars(Window* child, int32_t commandId, bool state, bool check)
{
    switch (child->Kind()) {
    case WindowKindToolBar: {
        ToolBar* bar = static_cast<ToolBar*>(child);
        check ? bar->CheckCommand(commandId, state) : bar->EnableCommand(commandId, state);
        break;
    }
    case WindowKindReBar: {
        ReBar* bar = static_cast<ReBar*>(child);
        check ? bar->CheckCommand(commandId, state) : bar->EnableCommand(commandId, state);
        break;
    }
    case WindowKindFloatingBar: {
        FloatingBar* bar = static_cast<FloatingBar*>(child);
        check ? bar->CheckCommand(commandId, state) : bar->EnableCommand(commandId, state);
        break;
    }
    default:
        break;
    }
}

void AppFrame::EnableCommand(int32_t commandId, bool enable)
{
    if (m_menu)
        m_menu->EnableItem(commandId, enable);
    for (int32_t i = 0; i < ChildCount(); ++i) {
        Window* child = Child(i);
        if (!child)
            continue;
        // A spacer is not a bar itself, so its direct children get the state instead. A spacer
        // inside a spacer falls into the default case of ApplyToBars and is not searched.
        if (child->Kind() == WindowKindSpacer) {
            for (int32_t j = 0; j < child->ChildCount(); ++j)
                if (child->Child(j))
                    ApplyToBars(child->Child(j), commandId, enable, false);
        } else {
            ApplyToBars(child, commandId, enable, false);
        }
    }
}

void AppFrame::CheckCommand(int32_t commandId, bool check)
{
    if (m_menu)
        m_menu->CheckItem(commandId, check);
    for (int32_t i = 0; i < ChildCount(); ++i) {
        Window* child = Child(i);
        if (!child)
            continue;
        // Walks the children as EnableCommand does; the last argument selects CheckCommand on the
        // bars instead of EnableCommand.
        if (child->Kind() == WindowKindSpacer) {
            for (int32_t j = 0; j < child->ChildCount(); ++j)
                if (child->Child(j))
                    ApplyToBars(child->Child(j), commandId, check, true);
        } else {
            ApplyToBars(child, commandId, check, true);
        }
    }
}

// ---- recent files ------------------------------------------------------------

void AppFrame::AddRecentFile(const char16_t* path)
{
    VokText normalised = FrameNormalisedPath(path);
    for (int32_t i = 0; i < m_recentFiles.Count(); ++i) {
        VokText* entry = m_recentFiles.At(i);
        if (entry && entry->Equals(normalised)) {
            // Passing false takes the entry out without deleting it, so the same object can be put
            // back at the front. The count does not change, so no trimming is needed here.
            m_recentFiles.RemoveAt(i, false);
            m_recentFiles.InsertAt(entry, 0);
            return;
        }
    }
    m_recentFiles.InsertAt(new VokText(normalised), 0);
    // Loops because the limit may have been lowered since the last addition: with 10 entries and a
    // new limit of 4, the insertion makes 11 and seven are dropped from index 4 on. The limit is
    // at least 1, so the new entry at index 0 survives.
    while (m_recentFiles.Count() > m_recentLimit)
        delete m_recentFiles.RemoveAt(m_recentLimit, false);
}

void AppFrame::RemoveRecentFile(const char16_t* path)
{
    VokText normalised = FrameNormalisedPath(path);
    for (int32_t i = 0; i < m_recentFiles.Count(); ++i) {
        VokText* entry = m_recentFiles.At(i);
        if (entry && entry->Equals(normalised)) {
            // RemoveAt hands the entry back undeleted, so it is deleted here. The search stops at
            // the first match, since AddRecentFile moves an equal path instead of adding it twice.
            delete m_recentFiles.RemoveAt(i, false);
            return;
        }
    }
}

bool AppFrame::RenameRecentFile(const char16_t* oldPath, const char16_t* newPath)
{
    const char16_t* oldText = oldPath ? oldPath : u"";
    const char16_t* newText = newPath ? newPath : u"";
    int32_t oldIndex = -1;
    int32_t newIndex = -1;
    for (int32_t i = 0; i < m_recentFiles.Count(); ++i) {
        VokText* entry = m_recentFiles.At(i);
        if (!entry)
            continue;
        if (oldIndex < 0 && entry->EqualsNoCase(oldText))
            oldIndex = i;
        if (newIndex < 0 && entry->EqualsNoCase(newText))
            newIndex = i;
    }
    if (oldIndex < 0)
        return false;
    // When the new name is not listed yet, the entry is renamed in place and keeps its position.
    if (newIndex < 0) {
        m_recentFiles.At(oldIndex)->AssignStr(newText);
        return true;
    }
    VokText* entry = m_recentFiles.RemoveAt(newIndex, false);
    entry->AssignStr(newText);
    m_recentFiles.InsertAt(entry, 0);
    return true;
}

const VokText& AppFrame::GetRecentFile(int32_t index) const
{
    // The static empty text outlives the call, so the returned reference stays valid for an index
    // outside the list or a null entry.
    static const VokText empty;
    if (index < 0 || index >= m_recentFiles.Count())
        return empty;
    // The cast is needed to call At from a const method; nothing is changed through it.
    const VokText* entry = const_cast<DynPtrArray<VokText>&>(m_recentFiles).At(index);
    return entry ? *entry : empty;
}

// ---- notification-area icons ----------------------------------------------------

int32_t AppFrame::AddNotifyIcon(int32_t id, wIcon* icon, const char16_t* tip, bool deleteIcon)
{
    if (!m_handle)
        return 0;
    NOTIFYICONDATAW data = MakeNotifyData(m_handle, id);
    data.uCallbackMessage = VokMsgNotifyIcon;
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.hIcon = icon ? icon->Handle() : nullptr;
    if (tip) {
        data.uFlags |= NIF_TIP;
        CopyTip(data, tip);
    }
    int32_t result = Shell_NotifyIconW(NIM_ADD, &data) ? 1 : 0;
    // The id is listed only after the shell accepted the icon, so RemoveAllNotifyIcons does not
    // try icons that were refused.
    if (result)
        m_notifyIcons.InsertAt(new int32_t(id), -1);
    // The wIcon is deleted after the shell call, which still reads its handle, and whether or not
    // that call succeeded.
    if (icon && deleteIcon)
        delete icon;
    return result;
}

int32_t AppFrame::ModifyNotifyIcon(int32_t id, wIcon* icon, const char16_t* tip,
                                   bool deleteIcon)
{
    if (!m_handle)
        return 0;
    NOTIFYICONDATAW data = MakeNotifyData(m_handle, id);
    // Only fields whose flag is set are changed by the shell, so a null icon or tip keeps the
    // present one. SetNotifyIconTip relies on this.
    if (icon) {
        data.uFlags |= NIF_ICON;
        data.hIcon = icon->Handle();
    }
    if (tip) {
        data.uFlags |= NIF_TIP;
        CopyTip(data, tip);
    }
    int32_t result = Shell_NotifyIconW(NIM_MODIFY, &data) ? 1 : 0;
    if (icon && deleteIcon)
        delete icon;
    return result;
}

int32_t AppFrame::SetNotifyIconTip(int32_t id, const char16_t* tip)
{
    return ModifyNotifyIcon(id, nullptr, tip, false);
}

int32_t AppFrame::RemoveNotifyIcon(int32_t id)
{
    if (!m_handle)
        return 0;
    NOTIFYICONDATAW data = MakeNotifyData(m_handle, id);
    data.uFlags = NIF_ICON;
    int32_t result = Shell_NotifyIconW(NIM_DELETE, &data) ? 1 : 0;
    // The list changes only when the shell confirms the removal, which keeps a refused icon
    // listed.
    if (result) {
        for (int32_t i = 0; i < m_notifyIcons.Count(); ++i) {
            int32_t* entry = m_notifyIcons.At(i);
            if (entry && *entry == id) {
                delete m_notifyIcons.RemoveAt(i, false);
                break;
            }
        }
    }
    return result;
}

int32_t AppFrame::RemoveAllNotifyIcons()
{
    int32_t removed = 0;
    // Each id is tried once; one the shell refuses stays listed.
    for (int32_t i = m_notifyIcons.Count() - 1; i >= 0; --i) {
        int32_t* entry = m_notifyIcons.At(i);
        // RemoveNotifyIcon deletes the list entry, so the id is passed by value and the loop runs
        // backwards. With ids 5, 7 and 9, removing index 2 leaves indexes 0 and 1 where they were.
        if (entry && RemoveNotifyIcon(*entry))
            ++removed;
    }
    return removed;
}

int32_t AppFrame::GetNotifyIconId(int32_t index) const
{
    // An index outside the list gives -1, as does a null entry.
    if (index < 0 || index >= m_notifyIcons.Count())
        return -1;
    int32_t* entry = const_cast<DynPtrArray<int32_t>&>(m_notifyIcons).At(index);
    return entry ? *entry : -1;
}

LRESULT AppFrame::NotifyIconHandler(const WinMessage& message)
{
    int32_t id = static_cast<int32_t>(message.wParam);
    // The shell passes the icon id in wParam and the mouse message in lParam, of which the low
    // word is kept.
    uint32_t mouseMessage = static_cast<uint32_t>(message.lParam) & 0xFFFFu;
    POINT cursor = GetCursorPosition();
    WinMessage mouse;
    mouse.window = m_handle;
    // Packs the cursor like a mouse message, x in the low word and y in the high word: (100, 200)
    // gives 0x00C80064.
    mouse.lParam = static_cast<LPARAM>((uint32_t(cursor.x) & 0xFFFFu) |
                                       ((uint32_t(cursor.y) & 0xFFFFu) << 16));
    // The values match MK_CONTROL and MK_SHIFT of an ordinary mouse message; both keys together
    // give 12.
    mouse.wParam = (IsKeyDown(VK_CONTROL) ? 8 : 0) | (IsKeyDown(VK_SHIFT) ? 4 : 0);
    mouse.message = mouseMessage;
    // OnNotifyIcon sees every notification first, and a non-zero result keeps the menu and
    // double-click functions from being called.
    LRESULT result = OnNotifyIcon(id, mouse);
    if (result)
        return result;
    if (mouseMessage == WM_RBUTTONUP)
        return OnNotifyIconMenu(id, mouse);
    if (mouseMessage == WM_LBUTTONDBLCLK)
        return OnNotifyIconDoubleClick(id);
    return 0;
}

// Closing a frame or dialog goes through its WM_CLOSE handling.
bool Window::Close()
{
    // The message is posted, so the window still exists when this returns; true means only that
    // WM_CLOSE was queued.
    return m_handle && PostMessageW(m_handle, WM_CLOSE, 0, 0);
}
