// PanWindow: the small pane that a middle-button press over a panning window
// puts under the pointer; while the button is held, moving away from it
// scrolls the window's scroll bars. It deletes itself when the button goes up.
#ifndef VOK_REPORTS_PANWINDOW_H
#define VOK_REPORTS_PANWINDOW_H

#include "gui/window/Pane.h"

class PanWindow : public Pane
{
public:
    // point: client coordinates of the parent.
    PanWindow(Window* parent, POINT point);

    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;

    // The scroll step for a pointer this far from the anchor (pixels).
    static int32_t StepFor(int32_t distance);

private:
    void Finish();

    POINT m_anchor;
    int32_t m_finished;
};

#endif
