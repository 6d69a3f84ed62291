// Pane: a child window that draws itself, with a window class of its own, a
// stack of displays (a print job pushes its printer's) and an optional
// off-screen copy of its background. SpacerWindow: a windowless Window that
// takes part in the layout; its children live in the nearest live ancestor.
#ifndef VOK_GUI_PANE_H
#define VOK_GUI_PANE_H

#include "core/DynPtrArray.h"
#include "gui/window/Window.h"

class Display;
class wBitmap;

class Pane : public Window
{
public:
    // No window yet; Create makes it later.
    explicit Pane(Window* parent);
    // Creates the window at once, at the sizer's rectangle.
    Pane(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle);
    // The same with a fixed rectangle in the parent's client coordinates.
    Pane(Window* parent, const RECT& rect, uint32_t style, uint32_t extendedStyle);
    // Takes over an item of the nearest live ancestor (a dialog); without
    // the item the pane has no window and no display.
    Pane(Window* parent, int32_t dialogItemId);
    ~Pane() override;

    bool Create() override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;

    // Registers the pane's class unless the module has it; 0 on failure.
    virtual uint16_t RegisterWindowClass();
    // Registers the pane's class with the given class style; a shared class
    // stays registered when the pane goes.
    uint16_t RegisterPaneClass(uint32_t classStyle, bool shared = false);
    virtual int32_t PrintPage(int32_t page) { return 0; }
    virtual void OnPrintDone() {}
    // Draws the background into the current display (the bitmap's when buffered).
    virtual void DrawBackground() {}
    virtual RECT GetBackgroundArea() const { return GetClientArea(); }

    // Returns the previous flag; off frees the bitmap.
    bool SetDoubleBuffered(bool on);
    bool IsDoubleBuffered() const { return m_buffered != 0; }
    bool IsBackgroundStale() const { return m_backgroundStale != 0; }
    wBitmap* GetBackgroundBitmap() const { return m_backgroundBitmap; }

    void Refresh(bool updateNow, bool redrawBackground);
    // An empty rectangle (right = left, bottom = top) means the whole pane.
    void RefreshRect(const RECT& rect, bool updateNow, bool redrawBackground);

    // The caller keeps pushed displays. Push returns the former top (null
    // when the stack was empty); pop returns the removed one, null when empty.
    Display* PushDisplay(Display* display);
    Display* PopDisplay();
    int32_t DisplayCount() const { return m_displays.Count(); }

    // Moves the window to the rectangle and lays out its children.
    void SetRect(const RECT& rect) { SetPosition(rect, true, false); }

protected:
    wBitmap* m_backgroundBitmap;
    int32_t m_buffered;
    int32_t m_backgroundStale;
    DynPtrArray<Display> m_displays;
    uint32_t m_extendedStyle;

private:
    void InitialiseFields(uint32_t extendedStyle);
    void TakeClassName();
    // The display the pane made itself; deleted with the pane while it is
    // still on the stack.
    Display* m_ownDisplay;
};

class SpacerWindow : public Window
{
public:
    SpacerWindow(Window* parent, StdSize* sizer);
    ~SpacerWindow() override;

    bool Create() override { return false; }
    RECT GetScreenRect() const override;
    POINT ScreenToClient(POINT point) const override;
    POINT ClientToScreen(POINT point) const override;
    // The sizer's rectangle, in the nearest live ancestor's client coordinates.
    RECT GetClientArea() const override;
    RECT GetLayoutArea() const override;
};

#endif
