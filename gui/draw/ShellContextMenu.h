// wShellContextMenu: the shell's own context menu for items of one folder,
// shown for files of the program's shell list view; the shell draws its
// owner-drawn entries and runs the chosen command.
#ifndef VOK_GUI_SHELLCONTEXTMENU_H
#define VOK_GUI_SHELLCONTEXTMENU_H

#include <windows.h>
#include <cstdint>

#include "app/ShellTools.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Window;
struct IContextMenu;
struct IContextMenu2;
struct IContextMenu3;

class wShellContextMenu
{
public:
    // QueryContextMenu flags of the shell list view: CMF_EXPLORE |
    // CMF_CANRENAME | CMF_NODEFAULT.
    static constexpr uint32_t ListViewFlags = 52;

    // The folder list (null: the desktop) becomes the root of the helper;
    // ownership passes.
    wShellContextMenu(Window* owner, ITEMIDLIST* folder);
    wShellContextMenu(const wShellContextMenu&) = delete;
    wShellContextMenu& operator=(const wShellContextMenu&) = delete;
    // Frees the items, then the helper with its root.
    virtual ~wShellContextMenu();

    // A copy of the list (relative to the folder) becomes the only item.
    void SetItem(const ITEMIDLIST* idList);
    // The parts below the folder of absolute lists (not taken over); lists
    // outside the folder are skipped.
    void SetItems(DynPtrArray<ITEMIDLIST>& idLists);
    void SetItemsBelowRoot(DynPtrArray<ITEMIDLIST>& idLists) { SetItems(idLists); }
    // The same for paths; paths that do not parse are skipped.
    void SetItemsFromPaths(DynPtrArray<VokText>& paths);
    void SetItemFromPath(const char16_t* path);

    int32_t ItemCount() const { return m_items.Count(); }
    ITEMIDLIST* Item(int32_t i) { return m_items.At(i); }
    ShellTools& Tools() { return m_tools; }

    // The items' menu object, upgraded to version 3 or 2 where offered
    // (else version 1); false without owner or menu. The caller releases it.
    bool GetMenu(IContextMenu** menu, int32_t* version);
    bool GetMenuObject(IContextMenu** menu, int32_t* version) { return GetMenu(menu, version); }
    // Shows the menu at the screen point and runs the chosen command;
    // returns 0 (also when nothing was chosen).
    int32_t Show(POINT screenPoint, uint32_t flags);
    // Runs the command at the offset from the menu's first id.
    static bool InvokeCommand(IContextMenu* menu, int32_t offset);

    // While a version 2 or 3 menu is tracked, the owner window runs this
    // procedure, which hands the menu's drawing and keyboard messages to the
    // menu object. BeginTracking is false (and changes nothing) for version
    // 1, without a window, or while another menu is tracked.
    static bool BeginTracking(HWND owner, IContextMenu* menu, int32_t version);
    static void EndTracking(HWND owner);
    static LRESULT CALLBACK MenuMessageProc(HWND hwnd, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    void FreeItems();

    Window* m_owner;
    ShellTools m_tools;
    DynPtrArray<ITEMIDLIST> m_items;
};

#endif
