// MenuBarPart and its kinds: the entries of a Menu (plain part, separator,
// text entry with caption, image and mnemonic, colour entry). Each measures
// itself and draws into the rectangle its menu gives it.
#ifndef VOK_GUI_MENUITEM_H
#define VOK_GUI_MENUITEM_H

#include <windows.h>
#include <cstdint>

#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "core/VokText.h"

class Display;
class Menu;

// Draw flags of MenuBarPart::Draw.
enum : uint32_t {
    MenuDrawHot = 1,
    MenuDrawSelected = 2,
    MenuDrawDefault = 4,
    MenuDrawCues = 8
};

// Fixed images of the default image list.
enum : int32_t { MenuCheckImage = 34, MenuArrowImage = 35 };

class MenuBarPart
{
public:
    MenuBarPart(Menu* owner, int32_t commandId);
    virtual ~MenuBarPart();
    MenuBarPart(const MenuBarPart&) = delete;
    MenuBarPart& operator=(const MenuBarPart&) = delete;

    virtual VokText GetLabel() const { return VokText(); }
    virtual void Draw(Display* display, const IntRect& rect, uint32_t flags);
    virtual SIZE GetSize();
    // Opens the sub-menu or sends the command; the flag defers the command.
    virtual void Invoke(bool deferred);
    virtual void ResetSize() {}
    virtual VokText GetText() const { return VokText(); }
    virtual void SetText(const char16_t* text, bool remeasure);
    virtual char16_t GetMnemonic() const { return 0; }
    virtual void SetMnemonic(char16_t character);
    // A copy with the same owner; a sub-menu is cloned as a whole.
    virtual MenuBarPart* Clone() const;

    Display* GetDisplay() const;
    Menu* Owner() const { return m_owner; }
    void SetOwner(Menu* owner) { m_owner = owner; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    int32_t Checked() const { return m_checked; }
    void SetChecked(int32_t checked) { m_checked = checked; }
    int32_t CommandId() const { return m_commandId; }
    void SetCommandId(int32_t id) { m_commandId = id; }
    Menu* SubMenu() const { return m_subMenu; }
    // Not owned: a sub-menu is a child window of the menu it hangs from.
    void SetSubMenu(Menu* subMenu) { m_subMenu = subMenu; }
    virtual bool IsSeparator() const { return false; }

protected:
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

    void Draw(Display* display, const IntRect& rect, uint32_t flags) override;
    SIZE GetSize() override;
    MenuBarPart* Clone() const override;
    bool IsSeparator() const override { return true; }
};

class MenuBarText : public MenuBarPart
{
public:
    MenuBarText(Menu* owner, const char16_t* caption, int32_t commandId, int32_t imageIndex,
                Menu* subMenu);
    ~MenuBarText() override;

    VokText GetLabel() const override { return m_caption; }
    void Draw(Display* display, const IntRect& rect, uint32_t flags) override;
    SIZE GetSize() override;
    void ResetSize() override { m_size.cx = 0; m_size.cy = 0; }
    VokText GetText() const override { return m_caption; }
    void SetText(const char16_t* text, bool remeasure) override;
    char16_t GetMnemonic() const override { return m_mnemonic; }
    void SetMnemonic(char16_t character) override;
    MenuBarPart* Clone() const override;

    const VokText& Caption() const { return m_caption; }
    int32_t ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int32_t index) { m_imageIndex = index; }
    bool IsMeasured() const { return m_size.cx != 0; }

protected:
    SIZE m_size;
    VokText m_caption;
    int32_t m_imageIndex;
    char16_t m_mnemonic;
};

// A text entry that shows a colour swatch in the image column.
class ColorMenuItem : public MenuBarText
{
public:
    ColorMenuItem(RGBColour colour, const char16_t* caption);

    void Draw(Display* display, const IntRect& rect, uint32_t flags) override;
    RGBColour Colour() const { return m_colour; }

private:
    RGBColour m_colour;
};

// 1-based position of the caption's mnemonic marker (the first '&' that is
// not part of "&&" and not last), 0 when none.
int32_t FindMnemonicMarker(const VokText& text);
// Deletes the marker '&'; true when there was one.
bool RemoveMnemonicMarker(VokText& text);
// Puts a marker before the first occurrence of the character (its upper-case
// form first, then the lower-case letter); removeOld drops the old marker.
bool PlaceMnemonicMarker(VokText& text, char16_t character, bool removeOld);
// A caption from plain text; without keepMarkers every single '&' is doubled
// so that it shows literally.
VokText MenuCaptionFromText(const char16_t* text, bool keepMarkers);

#endif
