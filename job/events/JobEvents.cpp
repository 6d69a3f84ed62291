/*
 * Packs an event's address and code into one window message, then posts it or sends it directly;
 * both ways delete the event if the receiver has no window.
 */
#include "job/events/JobEvents.h"

#include <windows.h>

#include "database/services/ScriptCmds.h"
#include "gui/window/VokMessages.h"
#include "gui/window/Window.h"

namespace {

WinMessage JobEventMessage(Window* receiver, JobEventInfo* event)
{
    WinMessage message = { receiver->Handle(), reinterpret_cast<LPARAM>(event),
                           static_cast<WPARAM>(event ? event->code : 0), VokMsgJobEvent };
    return message;
}

} // namespace

JobServiceTakeoff::~JobServiceTakeoff()
{
    // Deleted here because the header only declares ScriptCmds, and its destructor needs the full
    // type.
    delete button;
}

bool PostJobEvent(Window* receiver, JobEventInfo* event)
{
    // Events differ by address: the duplicate check would never drop one.
    if (receiver && receiver->Handle() &&
        Window::PostCustomMessage(receiver, JobEventMessage(receiver, event), false))
        return true;
    delete event;
    return false;
}

intptr_t SendJobEvent(Window* receiver, JobEventInfo* event)
{
    if (!receiver || !receiver->Handle()) {
        delete event;
        return 0;
    }
    WinMessage message = JobEventMessage(receiver, event);
    // The receiver deletes the event, so the caller must not touch it after this returns.
    return SendMessageW(receiver->Handle(), message.message, message.wParam, message.lParam);
}
