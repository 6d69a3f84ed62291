// ResizingDockablePane: a pane meant to be docked, whose thickness across its
// dock edge the user changes by dragging a 4-pixel grip on its inner edge.
#ifndef VOK_GUI_DIALOGS_RESIZINGDOCKABLEPANE_H
#define VOK_GUI_DIALOGS_RESIZINGDOCKABLEPANE_H

#include "gui/window/Pane.h"

class GravSizer;

class ResizingDockablePane : public Pane
{
public:
    // A zero component of size means 130 x 48 dialog units.
    ResizingDockablePane(Window* parent, StdSize* sizer, uint32_t style, SIZE size,
                         bool fixedSize);

    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    SIZE FitDockSize(SIZE size) override;
    SIZE DefaultSpacing(int32_t dockSide) const override;
    bool IsResizableDock() const override { return true; }
    void SetDockSide(int32_t side) override;

    SIZE GetDockSize() const { return m_currentSize; }
    void SetDockSize(SIZE size);
    // The grip strip in client coordinates; empty when not docked.
    RECT GetGripRect() const;
    bool IsDragging() const { return m_dragging != 0; }

private:
    bool IsDocked() const;
    void SetResizeCursor();

    int32_t m_dragging;
    int32_t m_reentryGuard;
    int32_t m_fixedSize;
    POINT m_dragPoint;
    POINT m_lastPointer;
    SIZE m_currentSize;
    SIZE m_defaultSize;
    GravSizer* m_edgeSizers[4];
};

#endif
