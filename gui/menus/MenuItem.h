// MenuBarPart and its kinds: the entries of a Menu (plain part, separator,
// text entry with caption and mnemonic, colour entry).
#ifndef VOK_GUI_MENUITEM_H
#define VOK_GUI_MENUITEM_H

#include <cstdint>

#include "core/VokText.h"

class Menu;

class MenuBarPart
{
public:
    MenuBarPart(Menu* owner, int32_t commandId);
    virtual ~MenuBarPart();
    MenuBarPart(const MenuBarPart&) = delete;
    MenuBarPart& operator=(const MenuBarPart&) = delete;

    virtual VokText GetLabel() const { return VokText(); }
    // Opens the sub-menu or sends the command; the flag defers the command.
    virtual void Activate(bool deferred);
    // A copy with the same owner; a sub-menu is copied as a whole.
    virtual MenuBarPart* Clone() const;
    virtual char16_t GetMnemonic() const { return 0; }

    Menu* Owner() const { return m_owner; }
    void SetOwner(Menu* owner) { m_owner = owner; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    int32_t Checked() const { return m_checked; }
    void SetChecked(int32_t checked) { m_checked = checked; }
    int32_t CommandId() const { return m_commandId; }
    Menu* SubMenu() const { return m_subMenu; }
    // The sub-menu (not owned: it is a child window of the owner menu).
    void SetSubMenu(Menu* subMenu);

protected:
    // Copies the command id, the state words and a copy of the sub-menu.
    void CopyStateTo(MenuBarPart* target) const;

    Menu* m_owner;
    int32_t m_enabled;
    int32_t m_checked;
    int32_t m_commandId;
    Menu* m_subMenu;
};

class MenuBarSeparator : public MenuBarPart
{
public:
    explicit MenuBarSeparator(Menu* owner);

    MenuBarPart* Clone() const override;
};

class MenuBarText : public MenuBarPart
{
public:
    MenuBarText(Menu* owner, const char16_t* caption, int32_t commandId, int32_t imageIndex,
                Menu* subMenu);

    VokText GetLabel() const override { return m_caption; }
    void Activate(bool deferred) override;
    MenuBarPart* Clone() const override;
    char16_t GetMnemonic() const override { return m_mnemonic; }

    const VokText& Caption() const { return m_caption; }
    int32_t ImageIndex() const { return m_imageIndex; }

protected:
    VokText m_caption;
    int32_t m_imageIndex;
    char16_t m_mnemonic;
};

// A text entry showing a colour swatch.
class ColorMenuItem : public MenuBarText
{
public:
    ColorMenuItem(uint32_t colour, const char16_t* caption);

    uint32_t Colour() const { return m_colour; }

private:
    uint32_t m_colour;
};

// 1-based position of the caption's mnemonic marker (the first '&' that is
// not part of "&&" and not last), 0 when none.
int32_t FindMnemonicMarker(const VokText& text);

#endif
