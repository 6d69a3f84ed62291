// Menu: the program's own-drawn menu and menu bar.
#ifndef VOK_GUI_MENU_H
#define VOK_GUI_MENU_H

#include "gui/window/Window.h"

class MenuBarPart;
class MenuBarText;
class MenuBarSeparator;
class Timer;

class Menu : public Window
{
public:
    explicit Menu(Window* parent = nullptr);
    ~Menu() override;

    // Items, owned by the menu. AddPart makes the menu the part's owner.
    int32_t AddPart(MenuBarPart* part);
    MenuBarText* AddText(const char16_t* caption, int32_t commandId, uint32_t flags);
    MenuBarSeparator* AddSeparator();
    int32_t PartCount() const { return m_parts.Count(); }
    MenuBarPart* Part(int32_t i) { return m_parts.At(i); }
    int32_t FindPart(const MenuBarPart* part) const;

    int32_t Highlighted() const { return m_highlighted; }
    Menu* OpenSubmenuNow() const { return m_openSubmenu; }
    bool IsPopup() const { return m_popup != 0; }
    bool IsDocked() const { return m_docked != 0; }
    Window* OwnerWindow() const { return m_owner; }
    void SetOwnerWindow(Window* owner) { m_owner = owner; }
    intptr_t StoredValue() const { return m_value; }
    Timer* CloseTimer() { return m_closeTimer; }
    // The top of the chain of open menus.
    Menu* Root();

    // A new menu (child of parent) with the same settings and a clone of
    // every item.
    virtual Menu* Copy(Window* parent) const;
    // Creates the window when needed and shows it without activating it.
    virtual void Show(bool animate);
    // Stops the timers, closes the open sub-menu and hides the window.
    virtual void Hide();
    // Moves the sub-menu next to the item; nothing for an index below 0.
    virtual void PlaceAtItem(Menu* subMenu, int32_t index);
    // Starts keyboard and mouse tracking of a bar.
    virtual void BeginTracking();

    void OpenSubmenuForItem(Menu* subMenu, MenuBarPart* item);
    void OpenSubmenu(Menu* subMenu, int32_t index);
    // Docks the menu as a bar in the window; nothing when the menu has a
    // live window already.
    void AttachTo(Window* window, intptr_t value, bool toFront);
    // Makes the menu the owner's menu bar: the owner receives its commands
    // (and VokMsgMenuOpened when it starts tracking); on first attachment it
    // gets a top-gravity sizer and its window; toFront puts it first in the
    // owner's child list. The owner is laid out again.
    void AttachToFrame(Window* owner, bool commandTarget, bool toFront);
    // The item with the command id, also in sub-menus; false when none.
    bool EnableItem(int32_t commandId, bool enable);
    bool CheckItem(int32_t commandId, bool check);
    // Sends (or, deferred, posts to the root) the chosen command; closes the
    // chain. The owner's answer when sent directly, else 0.
    intptr_t SendCommand(int32_t commandId, bool deferred);

    bool Create() override;
    intptr_t OnMessage(const WinMessage& message) override;

    // Makes the sub-menu a child window of this menu, so that it is deleted
    // with it.
    void AdoptSubmenu(Menu* subMenu);

protected:
    DynPtrArray<MenuBarPart> m_parts;
    int32_t m_highlighted;
    Menu* m_openSubmenu;
    Timer* m_closeTimer;
    int32_t m_popup;
    int32_t m_docked;
    int32_t m_tracking;
    Window* m_owner;
    Window* m_auxWindow;
    intptr_t m_value;
    uint32_t m_style;
    POINT m_position;
};

// The menu command entry for items: sends through the menu's root.
intptr_t SendMenuCommand(Menu* menu, int32_t commandId, bool deferred);

#endif
