// PopupInformation: a tool-tip-like pane of wrapped text at the mouse
// position, with a frame and a hatched shadow. It asks its owner to delete
// it when it loses the focus, on Escape or on a click.
#ifndef VOK_GUI_POPUPINFORMATION_H
#define VOK_GUI_POPUPINFORMATION_H

#include "gui/window/Pane.h"

class wFont;

class PopupInformation : public Pane
{
public:
    PopupInformation(Window* owner, const char16_t* text, bool show);
    ~PopupInformation() override;

    // Sizes the pane to the text at the anchor, kept on the work area.
    void Place();
    // Place, show and focus.
    void Popup();

    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;

    bool IsClosing() const { return m_closing != 0; }
    POINT Anchor() const { return m_anchor; }
    void SetAnchor(POINT anchor) { m_anchor = anchor; }

private:
    void AskToBeDeleted();

    VokText m_text;
    POINT m_anchor;
    int32_t m_closing;
    int32_t m_margin;
    int32_t m_border;
    wFont* m_textFont;
};

#endif
