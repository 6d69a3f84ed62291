// SizerMover: an invisible splitter bar docked next to a pane; dragging it
// with the mouse changes the pane's share and lays the host out again.
// PercentMover is the splitter for panes laid out by a percentage.
#ifndef VOK_GUI_WINDOW_SIZERMOVER_H
#define VOK_GUI_WINDOW_SIZERMOVER_H

#include "gui/window/Pane.h"

class SizerMover : public SpacerWindow
{
public:
    // The bar watches the mouse of the nearest live ancestor (the host).
    SizerMover(Window* parent, Window* controlledPane, int32_t thickness);
    ~SizerMover() override;

    // Off: the bar takes no room and ignores the mouse.
    void Enable(bool enable) override;
    bool IsEnabled() const override;

    // Moves the pane's boundary by offset pixels within the allotted area.
    virtual void ApplyDelta(int32_t offset, const RECT& allotted) = 0;
    // Takes side and share from the controlled pane.
    virtual void Configure() = 0;

    // Applies the distance dragged since the last update and relays out the host.
    void ApplyDrag();

    LRESULT OnHostMouseMove(const WinMessage& message);
    LRESULT OnHostButtonDown(const WinMessage& message);
    LRESULT OnHostButtonUp(const WinMessage& message);

    Window* GetHost() const { return m_host; }
    Window* GetControlledPane() const { return m_pane; }
    bool IsDragging() const { return m_dragging != 0; }
    bool IsVertical() const { return m_vertical != 0; }
    int32_t GetThickness() const { return m_thickness; }

protected:
    // The bar's rectangle in the host's client coordinates.
    RECT BarRect() const;
    // XOR feedback: erases the old rectangle and draws the new one.
    static void DrawDragRect(const RECT* oldRect, const RECT* newRect);
    void SetSizingCursor();

    int32_t m_enabled;
    Window* m_host;
    Window* m_pane;
    int32_t m_dragging;
    int32_t m_vertical;
    RECT m_dragRect;
    POINT m_current;
    POINT m_start;
    int32_t m_thickness;
};

class PercentMover : public SizerMover
{
public:
    // shared: the caller's percentage (may be null); -1000000 hides the pane.
    PercentMover(Window* parent, Window* controlledPane, double* shared, int32_t thickness);

    void Configure() override;
    void ApplyDelta(int32_t offset, const RECT& allotted) override;

    // Returns the previous address.
    double* SetShared(double* shared);
    // Re-reads the shared percentage and relays out the host.
    void Refresh();
    bool IsActive() const { return m_active != 0; }

private:
    double* m_shared;
    int32_t m_active;
};

#endif
