// The shell's context menu for items of one folder: the item list and the
// menu shown with the shell's own commands.

#include "gui/draw/ShellContextMenu.h"

#include <shlobj.h>
#include <cstring>

#include "gui/window/Window.h"

namespace {

// The menu object of the menu being shown, for the owner's subclass.
IContextMenu2* g_shellMenuObject = nullptr;
int32_t g_shellMenuLevel = 0;
WNDPROC g_shellMenuOldProc = nullptr;

// True when the absolute list starts with every item id of the folder.
bool ShellMenuIsBelow(const ITEMIDLIST* folder, const ITEMIDLIST* list)
{
    if (!folder)
        return true;
    const uint8_t* f = reinterpret_cast<const uint8_t*>(folder);
    const uint8_t* l = reinterpret_cast<const uint8_t*>(list);
    for (;;) {
        uint16_t size = 0;
        memcpy(&size, f, 2);
        if (size == 0)
            return true;
        uint16_t other = 0;
        memcpy(&other, l, 2);
        if (other != size || memcmp(f, l, size) != 0)
            return false;
        f += size;
        l += size;
    }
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
    FreeItems();
}

void wShellContextMenu::FreeItems()
{
    m_tools.FreePidlList(m_items);
}

void wShellContextMenu::SetItems(DynPtrArray<ITEMIDLIST>& items)
{
    FreeItems();
    for (int32_t i = 0; i < items.Count(); ++i) {
        ITEMIDLIST* copy = m_tools.CopyPidl(items.At(i));
        if (copy)
            m_items.InsertAt(copy, m_items.Count());
    }
}

void wShellContextMenu::SetItem(const ITEMIDLIST* item)
{
    FreeItems();
    ITEMIDLIST* copy = m_tools.CopyPidl(item);
    if (copy)
        m_items.InsertAt(copy, m_items.Count());
}

void wShellContextMenu::SetItemsBelowRoot(DynPtrArray<ITEMIDLIST>& lists)
{
    FreeItems();
    ITEMIDLIST* root = m_tools.GetRoot();
    for (int32_t i = 0; i < lists.Count(); ++i) {
        ITEMIDLIST* absolute = lists.At(i);
        if (!absolute || !ShellMenuIsBelow(root, absolute))
            continue;
        ITEMIDLIST* relative = m_tools.RelativePidl(root, absolute);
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
        VokText text = *path;
        ITEMIDLIST* absolute = desktop.ParsePath(m_owner, &text);
        if (!absolute)
            continue;
        // A list outside the folder has no part below it.
        if (ShellMenuIsBelow(root, absolute)) {
            ITEMIDLIST* relative = m_tools.RelativePidl(root, absolute);
            if (relative)
                m_items.InsertAt(relative, m_items.Count());
        }
        desktop.FreePidl(&absolute);
    }
}

void wShellContextMenu::SetItemFromPath(const char16_t* path)
{
    DynPtrArray<VokText> paths(true);
    paths.InsertAt(new VokText(path ? path : u""), 0);
    SetItemsFromPaths(paths);
}

bool wShellContextMenu::GetMenuObject(IContextMenu** object, int32_t* level)
{
    if (!object || !level)
        return false;
    *object = nullptr;
    *level = 0;
    IContextMenu* menu = static_cast<IContextMenu*>(
        m_tools.GetUIObject(m_owner, m_items, IID_IContextMenu));
    if (!menu)
        return false;
    void* upgraded = nullptr;
    if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, &upgraded)) && upgraded) {
        menu->Release();
        *object = static_cast<IContextMenu*>(upgraded);
        *level = 3;
    } else if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, &upgraded)) && upgraded) {
        menu->Release();
        *object = static_cast<IContextMenu*>(upgraded);
        *level = 2;
    } else {
        *object = menu;
        *level = 1;
    }
    return true;
}

LRESULT CALLBACK wShellContextMenu::MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam)
{
    if (g_shellMenuObject) {
        switch (message) {
        case WM_INITMENUPOPUP:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            if (SUCCEEDED(g_shellMenuObject->HandleMenuMsg(message, wParam, lParam)))
                return message == WM_INITMENUPOPUP ? 0 : TRUE;
            break;
        case WM_MENUCHAR:
            if (g_shellMenuLevel == 3) {
                LRESULT result = 0;
                IContextMenu3* menu3 = static_cast<IContextMenu3*>(g_shellMenuObject);
                if (SUCCEEDED(menu3->HandleMenuMsg2(message, wParam, lParam, &result)))
                    return result;
            }
            break;
        default:
            break;
        }
    }
    return CallWindowProcW(g_shellMenuOldProc, hwnd, message, wParam, lParam);
}

int32_t wShellContextMenu::Show(POINT screenPoint, uint32_t queryFlags)
{
    HWND owner = OwnerWindowHandle(m_owner);
    IContextMenu* object = nullptr;
    int32_t level = 0;
    if (!owner || !GetMenuObject(&object, &level))
        return 0;
    HMENU menu = CreatePopupMenu();
    if (menu && SUCCEEDED(object->QueryContextMenu(menu, 0, 1, 10000, queryFlags))) {
        bool subclassed = false;
        if (level >= 2 && !g_shellMenuObject) {
            g_shellMenuObject = static_cast<IContextMenu2*>(object);
            g_shellMenuLevel = level;
            g_shellMenuOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuOwnerProc)));
            subclassed = g_shellMenuOldProc != nullptr;
            if (!subclassed)
                g_shellMenuObject = nullptr;
        }
        int32_t command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x,
                                         screenPoint.y, 0, owner, nullptr);
        if (subclassed) {
            SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_shellMenuOldProc));
            g_shellMenuObject = nullptr;
            g_shellMenuLevel = 0;
            g_shellMenuOldProc = nullptr;
        }
        if (command >= 1 && command <= 10000) {
            CMINVOKECOMMANDINFO info;
            memset(&info, 0, sizeof info);
            info.cbSize = sizeof info;
            info.hwnd = owner;
            info.lpVerb = MAKEINTRESOURCEA(command - 1);
            info.nShow = SW_SHOWNORMAL;
            object->InvokeCommand(&info);
        }
    }
    if (menu)
        DestroyMenu(menu);
    object->Release();
    return 0;
}
