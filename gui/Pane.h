// Pane: a child window that draws itself, with a window class of its own.
#ifndef VOK_GUI_PANE_H
#define VOK_GUI_PANE_H

#include "gui/Window.h"

class Pane : public Window
{
public:
    // The window is created at once at the rectangle (parent coordinates)
    // inside the nearest ancestor that has a live window.
    Pane(Window* parent, const RECT& rect, uint32_t style, uint32_t extendedStyle);
    ~Pane() override;

    bool Create() override;
    // Registers the pane's class unless the module has it; 0 on failure.
    virtual uint16_t RegisterWindowClass();

    // The nearest ancestor (or this window) with a live window handle.
    HWND FindAncestorHandle() const;
    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return m_rect; }

protected:
    RECT m_rect;
    uint32_t m_style;
    uint32_t m_extendedStyle;
};

#endif
