// The shell's context menu for items of one folder: the item list and the
// menu shown with the shell's own commands.

#include "gui/draw/ShellContextMenu.h"

#include <shlobj.h>
#include <cstring>

#include "gui/window/Window.h"

namespace {

// The menu being tracked (at most one interface set) and the owner window's
// procedure before it.
IContextMenu2* g_trackedMenu2 = nullptr;
IContextMenu3* g_trackedMenu3 = nullptr;
// Set only while a menu is tracked; BeginTracking also reads it as the sign that tracking is
// already under way.
WNDPROC g_previousProc = nullptr;

// The part of an absolute list below the folder, or null. Item ids carry
// the attributes and times they were made with, so a folder whose ids differ
// byte for byte from the list's leading ones is also compared by the shell.
ITEMIDLIST* ShellMenuBelowFolder(ShellTools& tools, const ITEMIDLIST* folder,
                                 const ITEMIDLIST* list)
{
    if (!list)
        return nullptr;
    ITEMIDLIST* relative = tools.RelativePidl(folder, list);
    if (relative || !folder)
        return relative;
    const uint8_t* f = reinterpret_cast<const uint8_t*>(folder);
    const uint8_t* l = reinterpret_cast<const uint8_t*>(list);
    // Each list advances by its own id sizes, because matching ids may differ in length. Folder
    // ids of 20 and 30 bytes against leading ids of 22 and 30 give a prefix of 52. A list that
    // ends before the folder does cannot lie below it.
    uint32_t prefix = 0;
    for (uint16_t size; (size = *reinterpret_cast<const uint16_t*>(f)) != 0; f += size) {
        uint16_t other = *reinterpret_cast<const uint16_t*>(l + prefix);
        if (other == 0)
            return nullptr;
        prefix += other;
    }
    // The list has no id left after the folder's depth, so there is nothing below the folder to
    // return.
    if (*reinterpret_cast<const uint16_t*>(l + prefix) == 0)
        return nullptr;
    // The two extra bytes hold the zero size that ends an item id list.
    ITEMIDLIST* leading = tools.AllocPidl(prefix + 2);
    if (!leading)
        return nullptr;
    memcpy(leading, l, prefix);
    memset(reinterpret_cast<uint8_t*>(leading) + prefix, 0, 2);
    ShellTools desktop;
    if (desktop.SamePidl(leading, folder))
        relative = tools.CopyPidl(reinterpret_cast<const ITEMIDLIST*>(l + prefix));
    tools.FreePidl(&leading);
    return relative;
}

} // namespace

wShellContextMenu::wShellContextMenu(Window* owner, ITEMIDLIST* folder)
    : m_owner(owner), m_tools(nullptr), m_items(false)
{
    if (folder)
        m_tools.SetRoot(folder);
}

wShellContextMenu::~wShellContextMenu()
{
    // This body runs before the members are destroyed, so m_tools can still free the lists.
    FreeItems();
}

void wShellContextMenu::FreeItems()
{
    m_tools.FreePidlList(m_items);
}

void wShellContextMenu::SetItem(const ITEMIDLIST* item)
{
    // The held lists are freed before the copy is made, so the argument must not be one of them.
    FreeItems();
    ITEMIDLIST* copy = m_tools.CopyPidl(item);
    if (copy)
        m_items.InsertAt(copy, m_items.Count());
}

void wShellContextMenu::SetItems(DynPtrArray<ITEMIDLIST>& lists)
{
    FreeItems();
    for (int32_t i = 0; i < lists.Count(); ++i) {
        ITEMIDLIST* relative = ShellMenuBelowFolder(m_tools, m_tools.GetRoot(), lists.At(i));
        if (relative)
            m_items.InsertAt(relative, m_items.Count());
    }
}

void wShellContextMenu::SetItemsFromPaths(DynPtrArray<VokText>& paths)
{
    FreeItems();
    ITEMIDLIST* root = m_tools.GetRoot();
    ShellTools desktop;
    for (int32_t i = 0; i < paths.Count(); ++i) {
        VokText* path = paths.At(i);
        if (!path)
            continue;
        // ParsePath gets a pointer to a working copy, which leaves the caller's text untouched.
        VokText text = *path;
        ITEMIDLIST* absolute = desktop.ParsePath(m_owner, &text);
        if (!absolute)
            continue;
        ITEMIDLIST* relative = ShellMenuBelowFolder(m_tools, root, absolute);
        if (relative)
            m_items.InsertAt(relative, m_items.Count());
        // Only the relative part is kept, so the absolute list is freed whether or not the path
        // lay below the folder.
        desktop.FreePidl(&absolute);
    }
}

void wShellContextMenu::SetItemFromPath(const char16_t* path)
{
    DynPtrArray<VokText> paths(true);
    paths.InsertAt(new VokText(path ? path : u""), 0);
    SetItemsFromPaths(paths);
}

bool wShellContextMenu::GetMenu(IContextMenu** menu, int32_t* version)
{
    if (!menu || !version)
        return false;
    *menu = nullptr;
    *version = 0;
    if (!OwnerWindowHandle(m_owner))
        return false;
    IContextMenu* plain = static_cast<IContextMenu*>(
        m_tools.GetUIObject(m_owner, m_items, IID_IContextMenu));
    if (!plain)
        return false;
    void* upgraded = nullptr;
    // Version 3 is tried first because it extends version 2. A successful QueryInterface adds a
    // reference, so the plain one is released and the caller always has exactly one to give back.
    if (SUCCEEDED(plain->QueryInterface(IID_IContextMenu3, &upgraded)) && upgraded) {
        plain->Release();
        *menu = static_cast<IContextMenu3*>(upgraded);
        *version = 3;
    } else if (SUCCEEDED(plain->QueryInterface(IID_IContextMenu2, &upgraded)) && upgraded) {
        plain->Release();
        *menu = static_cast<IContextMenu2*>(upgraded);
        *version = 2;
    } else {
        *menu = plain;
        *version = 1;
    }
    return true;
}

bool wShellContextMenu::InvokeCommand(IContextMenu* menu, int32_t offset)
{
    if (!menu)
        return false;
    CMINVOKECOMMANDINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    // A verb whose high word is zero is read as a command offset instead of a string. Show numbers
    // its entries from 1, so entry 5 arrives here as offset 4.
    info.lpVerb = MAKEINTRESOURCEA(offset & 0xFFFF);
    info.nShow = SW_SHOWNORMAL;
    return SUCCEEDED(menu->InvokeCommand(&info));
}

bool wShellContextMenu::BeginTracking(HWND owner, IContextMenu* menu, int32_t version)
{
    // Version 1 has no message handler to forward to. The tracked menu is kept in globals shared
    // by all windows, so a second one has to wait for EndTracking.
    if (!owner || !menu || version < 2 || g_previousProc || g_trackedMenu2 || g_trackedMenu3)
        return false;
    // The version must be the one GetMenu returned with this pointer, since it alone decides which
    // downcast is made.
    if (version == 3)
        g_trackedMenu3 = static_cast<IContextMenu3*>(menu);
    else
        g_trackedMenu2 = static_cast<IContextMenu2*>(menu);
    // The menu pointer is stored before the procedure is swapped, so the first message to arrive
    // already finds it.
    g_previousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuMessageProc)));
    if (!g_previousProc) {
        g_trackedMenu2 = nullptr;
        g_trackedMenu3 = nullptr;
        return false;
    }
    return true;
}

void wShellContextMenu::EndTracking(HWND owner)
{
    // The window gets its procedure back before the globals are cleared; in the other order a
    // message could miss it and reach DefWindowProcW. The owner must be the window given to
    // BeginTracking.
    if (g_previousProc && owner)
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousProc));
    g_previousProc = nullptr;
    g_trackedMenu2 = nullptr;
    g_trackedMenu3 = nullptr;
}

LRESULT CALLBACK wShellContextMenu::MenuMessageProc(HWND hwnd, UINT message, WPARAM wParam,
                                                    LPARAM lParam)
{
    // IContextMenu3 derives from IContextMenu2, so one pointer serves both versions for
    // HandleMenuMsg.
    IContextMenu2* menu = g_trackedMenu2 ? g_trackedMenu2 : g_trackedMenu3;
    // For these two messages a wParam of zero means a menu; other values are control ids and go on
    // to the owner's own procedure.
    bool itemMessage = (message == WM_DRAWITEM || message == WM_MEASUREITEM) && wParam == 0;
    if (menu && (itemMessage || message == WM_INITMENUPOPUP)) {
        menu->HandleMenuMsg(message, wParam, lParam);
        return message == WM_INITMENUPOPUP ? 0 : 1;
    }
    // The answer to WM_MENUCHAR is its return value, which only HandleMenuMsg2 of version 3 can
    // supply.
    if (message == WM_MENUCHAR && g_trackedMenu3) {
        LRESULT result = 0;
        g_trackedMenu3->HandleMenuMsg2(message, wParam, lParam, &result);
        return result;
    }
    if (g_previousProc)
        return CallWindowProcW(g_previousProc, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int32_t wShellContextMenu::Show(POINT screenPoint, uint32_t flags)
{
    HWND owner = OwnerWindowHandle(m_owner);
    IContextMenu* object = nullptr;
    int32_t version = 0;
    if (!owner || !GetMenu(&object, &version))
        return 0;
    int32_t result = 0;
    HMENU menu = CreatePopupMenu();
    // The ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing was
    // chosen.
    if (menu && SUCCEEDED(object->QueryContextMenu(menu, 0, 1, 10000, flags))) {
        bool tracking = BeginTracking(owner, object, version);
        int32_t command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x,
                                         screenPoint.y, 0, owner, nullptr);
        // Tracking ends before the command runs, so any messages the command causes reach the
        // owner's normal procedure.
        if (tracking)
            EndTracking(owner);
        if (command >= 1 && command <= 10000)
            InvokeCommand(object, command - 1);
        else
            result = command;
    }
    if (menu)
        DestroyMenu(menu);
    // The object is released last, since both the tracked menu and InvokeCommand need it.
    object->Release();
    return result;
}
