// wShellContextMenu: the shell's own context menu for items of one folder,
// shown for files of the program's shell list view.
#ifndef VOK_GUI_SHELLCONTEXTMENU_H
#define VOK_GUI_SHELLCONTEXTMENU_H

#include <windows.h>
#include <cstdint>

#include "app/ShellTools.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Window;
struct IContextMenu;

class wShellContextMenu
{
public:
    // The folder list (null: none) becomes the root of the helper; ownership
    // passes.
    wShellContextMenu(Window* owner, ITEMIDLIST* folder);
    wShellContextMenu(const wShellContextMenu&) = delete;
    wShellContextMenu& operator=(const wShellContextMenu&) = delete;
    // Frees the items, then the helper with its root.
    virtual ~wShellContextMenu();

    // Stores copies of the relative lists in place of the present items.
    void SetItems(DynPtrArray<ITEMIDLIST>& items);
    void SetItem(const ITEMIDLIST* item);
    // Stores the parts below the menu's folder of the paths' lists; paths
    // that do not parse or lie outside the folder are skipped.
    void SetItemsFromPaths(DynPtrArray<VokText>& paths);
    void SetItemFromPath(const char16_t* path);
    // The same for absolute lists (not taken over).
    void SetItemsBelowRoot(DynPtrArray<ITEMIDLIST>& lists);

    int32_t ItemCount() const { return m_items.Count(); }
    ITEMIDLIST* Item(int32_t i) { return m_items.At(i); }
    ShellTools& Tools() { return m_tools; }

    // The menu object of the items (IContextMenu, upgraded to level 2 or 3
    // where offered); false when there is none. The caller releases it.
    bool GetMenuObject(IContextMenu** object, int32_t* level);
    // Shows the menu at the screen point and runs the chosen command;
    // returns 0 (also when nothing was chosen).
    int32_t Show(POINT screenPoint, uint32_t queryFlags);

private:
    void FreeItems();
    static LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    Window* m_owner;
    ShellTools m_tools;
    DynPtrArray<ITEMIDLIST> m_items;
};

#endif
