// ToolBarPart and its kinds: the parts a ToolBar lays out and draws. A plain
// part is a separator; ToolBarText is a caption, ToolBarButton an image
// and/or caption button (optionally with a drop-down bar), ToolBarLink an
// underlined text that acts like a hyperlink.
#ifndef VOK_GUI_MENUS_TOOLBARPART_H
#define VOK_GUI_MENUS_TOOLBARPART_H

#include <windows.h>
#include <cstdint>

#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/window/EvtFul.h"

class Display;
class ToolBar;
class Window;

class ToolBarPart : public EvtFul
{
public:
    explicit ToolBarPart(ToolBar* owner);
    ~ToolBarPart() override;

    virtual const char16_t* GetText() const;
    // Null for no tip.
    virtual const char16_t* GetTipText() const;
    virtual int32_t GetImageIndex() const { return -1; }
    virtual int32_t GetCommand() const { return -1; }
    // The command a click sends.
    virtual int32_t GetClickCommand() const { return GetCommand(); }
    // 0 image only, 1 caption right of the image, 2 caption below it.
    virtual int32_t GetTextPlacement() const { return 0; }
    virtual int32_t IsPressed() const { return m_pressed; }
    // The setters return 1 when the value changed.
    virtual int32_t SetChecked(int32_t) { return 0; }
    virtual int32_t TakeFocus() { return 0; }
    virtual int32_t ShowPopup() { return 0; }
    virtual int32_t OnPopupCommand(int32_t) { return 0; }
    virtual void Stretch(int32_t, int32_t, int32_t) {}
    virtual ToolBar* GetPopupBar() const { return nullptr; }
    // 0 the arrow, 1 the bar's link cursor.
    virtual int32_t GetCursorIndex() const { return 0; }
    virtual int32_t IsSeparator() const { return GetCommand() < 0 ? 1 : 0; }
    virtual Window* GetWindow() const { return nullptr; }
    virtual SIZE GetSize() const;
    virtual IntRect GetRect() const { return m_rect; }
    virtual void SetRect(const IntRect& rect) { m_rect = rect; }
    virtual void Grow(int32_t dx, int32_t dy);
    virtual void Offset(int32_t dx, int32_t dy);
    virtual int32_t SetText(const char16_t*) { return 0; }
    virtual int32_t SetImageIndex(int32_t) { return 0; }
    virtual void SetOwner(ToolBar* owner) { m_owner = owner; }
    virtual int32_t SetEnabled(int32_t enabled);
    virtual int32_t IsClickable() const { return 0; }
    virtual void Draw(Display* display);

    ToolBar* GetOwner() const { return m_owner; }
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsHot() const { return m_hot != 0; }
    void SetHot(int32_t hot) { m_hot = hot; }
    int32_t GetPressedFlag() const { return m_pressed; }
    void SetPressed(int32_t pressed) { m_pressed = pressed; }
    // Left equals right and top equals bottom: not shown.
    bool HasEmptyRect() const { return m_rect.left == m_rect.right && m_rect.top == m_rect.bottom; }

protected:
    IntRect m_rect;
    ToolBar* m_owner;
    int32_t m_hot;
    int32_t m_pressed;
    int32_t m_enabled;
};

class ToolBarText : public ToolBarPart
{
public:
    // alignment: 0 centred, 1 right, other left.
    ToolBarText(ToolBar* owner, int32_t width, const char16_t* caption, int32_t alignment);
    ~ToolBarText() override;

    const char16_t* GetText() const override { return m_caption.CStr(); }
    int32_t IsSeparator() const override { return 0; }
    SIZE GetSize() const override;
    int32_t SetText(const char16_t* text) override;
    void Draw(Display* display) override;

private:
    VokText m_caption;
    int32_t m_alignment;
    int32_t m_width;
};

class ToolBarButton : public ToolBarPart
{
public:
    // size null: 12 x 12 dialog units. A drop-down command id of 0 or more
    // makes the button adopt the drop-down part with that id.
    ToolBarButton(ToolBar* owner, int32_t commandId, int32_t imageIndex, const char16_t* caption,
                  int32_t checked, const SIZE* size, int32_t textPlacement, ToolBar* popupBar,
                  int32_t popupCommandId, const char16_t* tipText);
    ~ToolBarButton() override;

    const char16_t* GetText() const override { return m_caption.CStr(); }
    const char16_t* GetTipText() const override;
    int32_t GetImageIndex() const override { return m_imageIndex; }
    int32_t GetCommand() const override { return m_commandId; }
    int32_t GetClickCommand() const override { return m_commandId; }
    int32_t GetTextPlacement() const override { return m_textPlacement; }
    int32_t IsPressed() const override { return (m_pressed || m_checked) ? 1 : 0; }
    int32_t SetChecked(int32_t checked) override;
    int32_t ShowPopup() override;
    int32_t OnPopupCommand(int32_t commandId) override;
    void Stretch(int32_t extent, int32_t vertical, int32_t horizontal) override;
    ToolBar* GetPopupBar() const override { return m_popupBar; }
    SIZE GetSize() const override;
    void SetRect(const IntRect& rect) override;
    void Grow(int32_t dx, int32_t dy) override;
    void Offset(int32_t dx, int32_t dy) override;
    int32_t SetText(const char16_t* text) override;
    int32_t SetImageIndex(int32_t index) override;
    int32_t IsClickable() const override { return 1; }
    void Draw(Display* display) override;

    // Takes command, size, image, caption, placement and enabled state of
    // the drop-down bar's part with the id.
    void AdoptPart(int32_t commandId);
    IntRect DrawFrame(Display* display, const IntRect& rect, int32_t active);
    int32_t IsChecked() const { return m_checked; }
    bool Adopts() const { return m_adopt != 0; }
    IntRect GetNaturalRect() const { return m_natural; }

private:
    void DrawMenuStyle(Display* display, int32_t active);

    ToolBar* m_popupBar;
    IntRect m_natural;
    int32_t m_imageIndex;
    SIZE m_size;
    VokText m_caption;
    VokText m_tipText;
    int32_t m_commandId;
    int32_t m_checked;
    int32_t m_textPlacement;
    int32_t m_adopt;
};

class ToolBarLink : public ToolBarPart
{
public:
    // secondText is the tip; size null: 12 x 12 dialog units.
    ToolBarLink(ToolBar* owner, int32_t commandId, const char16_t* caption,
                const char16_t* secondText, const SIZE* size);
    ~ToolBarLink() override;

    const char16_t* GetText() const override { return m_caption.CStr(); }
    const char16_t* GetTipText() const override;
    int32_t GetCommand() const override { return m_commandId; }
    int32_t GetClickCommand() const override { return m_commandId; }
    void Stretch(int32_t extent, int32_t vertical, int32_t horizontal) override;
    int32_t GetCursorIndex() const override;
    SIZE GetSize() const override;
    void SetRect(const IntRect& rect) override;
    void Grow(int32_t dx, int32_t dy) override;
    void Offset(int32_t dx, int32_t dy) override;
    int32_t SetText(const char16_t* text) override;
    int32_t IsClickable() const override { return 1; }
    void Draw(Display* display) override;

private:
    IntRect m_natural;
    SIZE m_size;
    VokText m_caption;
    VokText m_secondText;
    int32_t m_commandId;
};

// Draws a tool button's frame on the bar window; returns the rectangle left
// for image and caption.
IntRect DrawToolButtonFrame(Window* bar, Display* display, const IntRect& rect, int32_t pressed,
                            int32_t enabled, int32_t checked, int32_t active);

#endif
