// The job events the view-bound design interface sends to its windows.
#include "views/design/CamDesignInterface.h"

#include "database/LocalSettings.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "job/events/JobEvents.h"
#include "views/container/JobOpenGL3DViewContainer.h"

// Takes the event over from the caller: without a window it is deleted here, so the caller must
// not use it after the call. A posted event returns 1 or 0, a sent one returns the answer of the
// send.
intptr_t CamDesignInterface::PostJobEvent(JobEventInfo* event, bool send)
{
    if (!eventWindow || !event) {
        delete event;
        return 0;
    }
    if (send)
        return ::SendJobEvent(eventWindow, event);
    return ::PostJobEvent(eventWindow, event) ? 1 : 0;
}

// Builds the event that suits the kind and posts it. Kind 1 needs a valid index into the button's
// items, and an index outside them sends nothing. The result is 0 in all cases, so it says nothing
// about delivery.
int32_t CamDesignInterface::SendJobEvent(int32_t kind, void* source, int32_t index)
{
    ScriptCmds* button = static_cast<ScriptCmds*>(source);
    if (!eventWindow || !button)
        return 0;
    JobEventInfo* event = nullptr;
    if (kind == 1) {
        CacheItem* entry =
            index >= 0 && index < button->items.Count() ? button->items.Items()[index] : nullptr;
        if (entry)
            event = new JobEditItemFile(entry->path);
    } else if (kind == 2 || kind == 4) {
        // The event keeps its own copy: the services may change before it runs.
        event = new JobServiceTakeoff(button->Clone(), index, kind);
    }
    if (event)
        PostJobEvent(event, false);
    return 0;
}

void CamDesignInterface::PrepareJobForFill()
{
    VokDatabase* database = VokDatabase::Get();
    if (!GetJob() || !database || !viewContainer || !viewContainer->owner)
        return;
    // The command is sent when both values exist, the first is not zero and the second is above
    // zero. A missing entry counts as switched off.
    const int32_t* on = database->localSettings.GetValuePtr(6, 0);
    const int32_t* count = database->localSettings.GetValuePtr(6, 1);
    if (!on || !*on || !count || *count <= 0)
        return;
    ::SendJobEvent(viewContainer->owner, new JobExecuteCommand(AutoSaveCommand, -1));
}
