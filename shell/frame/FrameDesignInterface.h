// FrameDesignInterface: the main frame's design interface. It keeps the
// service the frame's button pane shows as its current service, makes
// items in the frame's job, and turns a pressed service button or a chosen
// product entry into a service take-off event for the frame.
#ifndef VOK_SHELL_FRAME_FRAMEDESIGNINTERFACE_H
#define VOK_SHELL_FRAME_FRAMEDESIGNINTERFACE_H

#include "design/JobDesignInterface.h"

class Window;

class FrameDesignInterface : public JobDesignInterface
{
public:
    // Placing kind of a plain take-off: the item is placed in the 3D view.
    static constexpr int32_t PlaceInView = 2;

    // The frame receives the events; the job is the frame's.
    FrameDesignInterface(Window* frame, ManualNestJob* job);

    int32_t CanAct() override { return 1; }
    // itemIndex -1: the button chooses.
    void DoButtonAction(int32_t kind, ScriptCmds* button, int32_t itemIndex) override;
    void DoProductEntryAction(ScriptCmds* button, int32_t entry) override;
    void* GetParentWindow() override;

private:
    Window* m_frame;
};

#endif
