/*
 * Turns a pressed service button or a chosen product entry into a take-off event for the frame;
 * both ways meet in DoButtonAction, which does nothing without a frame or a button.
 */
#include "shell/frame/FrameDesignInterface.h"

#include "database/services/ScriptCmds.h"
#include "gui/window/Window.h"
#include "job/events/JobEvents.h"

FrameDesignInterface::FrameDesignInterface(Window* frame, ManualNestJob* job)
    : JobDesignInterface(job), m_frame(frame)
{
}

void FrameDesignInterface::DoButtonAction(int32_t, ScriptCmds* button, int32_t itemIndex)
{
    // The event gets its own clone, so it does not depend on how long the caller's button lives.
    if (m_frame && button)
        PostJobEvent(m_frame, new JobServiceTakeoff(button->Clone(), itemIndex, PlaceInView));
}

void FrameDesignInterface::DoProductEntryAction(ScriptCmds* button, int32_t entry)
{
    DoButtonAction(0, button, entry);
}

void* FrameDesignInterface::GetParentWindow()
{
    return m_frame ? m_frame->Handle() : nullptr;
}
