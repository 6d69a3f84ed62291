// Menu entries: copies, activation and mnemonics.

#include "gui/menus/MenuItem.h"

#include "gui/menus/Menu.h"

int32_t FindMnemonicMarker(const VokText& text)
{
    const char16_t* s = text.CStr();
    int32_t n = text.Length();
    for (int32_t i = 0; i < n; ++i) {
        if (s[i] != u'&')
            continue;
        if (i + 1 >= n)
            return 0;
        if (s[i + 1] == u'&') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return 0;
}

MenuBarPart::MenuBarPart(Menu* owner, int32_t commandId)
    : m_owner(owner), m_enabled(1), m_checked(0), m_commandId(commandId), m_subMenu(nullptr)
{
}

MenuBarPart::~MenuBarPart()
{
    m_owner = nullptr;
}

void MenuBarPart::SetSubMenu(Menu* subMenu)
{
    m_subMenu = subMenu;
    if (subMenu && m_owner)
        m_owner->AdoptSubmenu(subMenu);
}

void MenuBarPart::Activate(bool deferred)
{
    if (m_subMenu) {
        if (m_owner)
            m_owner->OpenSubmenuForItem(m_subMenu, this);
        return;
    }
    if (m_enabled && m_commandId >= 0 && m_owner)
        SendMenuCommand(m_owner, m_commandId, deferred);
}

void MenuBarPart::CopyStateTo(MenuBarPart* target) const
{
    target->m_commandId = m_commandId;
    target->m_enabled = m_enabled;
    target->m_checked = m_checked;
    if (m_subMenu)
        target->SetSubMenu(m_subMenu->Copy(m_owner));
}

MenuBarPart* MenuBarPart::Clone() const
{
    MenuBarPart* copy = new MenuBarPart(m_owner, m_commandId);
    CopyStateTo(copy);
    return copy;
}

MenuBarSeparator::MenuBarSeparator(Menu* owner) : MenuBarPart(owner, -1)
{
    m_enabled = 0;
}

MenuBarPart* MenuBarSeparator::Clone() const
{
    MenuBarSeparator* copy = new MenuBarSeparator(m_owner);
    CopyStateTo(copy);
    return copy;
}

MenuBarText::MenuBarText(Menu* owner, const char16_t* caption, int32_t commandId,
                         int32_t imageIndex, Menu* subMenu)
    : MenuBarPart(owner, commandId), m_caption(caption ? caption : u""),
      m_imageIndex(imageIndex), m_mnemonic(0)
{
    int32_t marker = FindMnemonicMarker(m_caption);
    if (marker > 0)
        m_mnemonic = m_caption.CStr()[marker];
    SetSubMenu(subMenu);
}

// A text entry with a sub-menu opens it, whatever its state; otherwise an
// enabled entry with a command sends it.
void MenuBarText::Activate(bool deferred)
{
    MenuBarPart::Activate(deferred);
}

MenuBarPart* MenuBarText::Clone() const
{
    MenuBarText* copy = new MenuBarText(m_owner, m_caption.CStr(), m_commandId, m_imageIndex,
                                        nullptr);
    copy->m_mnemonic = m_mnemonic;
    CopyStateTo(copy);
    return copy;
}

ColorMenuItem::ColorMenuItem(uint32_t colour, const char16_t* caption)
    : MenuBarText(nullptr, caption, -1, -1, nullptr), m_colour(colour)
{
}
