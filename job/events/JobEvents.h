// JobEventInfo and its derived events: requests that views and dialogs hand
// to the window owning the job, carried by VokMsgJobEvent (code, event) and
// deleted by the receiver once its handler has returned.
#ifndef VOK_JOB_EVENTS_JOBEVENTS_H
#define VOK_JOB_EVENTS_JOBEVENTS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ItemStruct;
class Window;

// Event codes; no event has 15, 18 or 26.
enum : int32_t {
    JobEventAddItemStructs = 1,
    JobEventAddItemFiles = 2,
    JobEventViewItemStruct = 3,
    JobEventEditItemStruct = 4,
    JobEventEditItemFile = 5,
    JobEventUserContext = 24,
    JobEventExecuteCommand = 31,
    JobEventServiceTakeoff = 33
};

class JobEventInfo
{
public:
    explicit JobEventInfo(int32_t eventCode) : code(eventCode) {}
    // The code reads 0 once the event is gone.
    virtual ~JobEventInfo() { code = 0; }
    JobEventInfo(const JobEventInfo&) = delete;
    JobEventInfo& operator=(const JobEventInfo&) = delete;

    int32_t code;
};

// A numbered command of the receiving window with its argument (-1: none).
class JobExecuteCommand : public JobEventInfo
{
public:
    JobExecuteCommand(int32_t commandNumber, int32_t commandArgument)
        : JobEventInfo(JobEventExecuteCommand), command(commandNumber), argument(commandArgument)
    {
    }

    int32_t command;
    int32_t argument;
};

// Items built elsewhere, handed to the job; the list does not own them.
class JobAddItemStructs : public JobEventInfo
{
public:
    JobAddItemStructs() : JobEventInfo(JobEventAddItemStructs), items(false) {}

    DynPtrArray<ItemStruct> items;
};

// Item files (".ITM", ".LNK", collections) to read into the job.
class JobAddItemFiles : public JobEventInfo
{
public:
    JobAddItemFiles() : JobEventInfo(JobEventAddItemFiles), paths(true) {}

    DynPtrArray<VokText> paths;
};

// Sent, not posted: the owner's say before a view runs its own context action.
class JobUserContext : public JobEventInfo
{
public:
    JobUserContext() : JobEventInfo(JobEventUserContext) {}
};

// Posts the event to the receiver, which owns it from then on. An event that
// cannot be posted is deleted here; false then. A null event still goes out
// with code 0, so the receiver runs nothing and deletes nothing.
bool PostJobEvent(Window* receiver, JobEventInfo* event);
// Sends it and returns the receiver's answer (0 without a receiver, the
// event then deleted here).
intptr_t SendJobEvent(Window* receiver, JobEventInfo* event);

#endif
