// JobEventInfo and its derived events: requests that views and dialogs hand
// to the window owning the job, carried by VokMsgJobEvent (code, event) and
// deleted by the receiver once its handler has returned.
#ifndef VOK_JOB_EVENTS_JOBEVENTS_H
#define VOK_JOB_EVENTS_JOBEVENTS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "item/ItemStruct.h"
#include "manufacture/sheets/SheetArchive.h"

class Window;
class MachineInfo;
class ScriptCmds;

// Event codes; 6, 8, 10, 12, 15 to 18, 23, 26 and 27 are not used.
enum : int32_t {
    JobEventAddItemStructs = 1,
    JobEventAddItemFiles = 2,
    JobEventViewItemStruct = 3,
    JobEventEditItemStruct = 4,
    JobEventEditItemFile = 5,
    JobEventDeleteItems = 7,
    JobEventCreateItemFiles = 9,
    JobEventImportItem = 11,
    JobEventViewNC = 13,
    JobEventDXFExport = 14,
    JobEventAutoNest = 19,
    JobEventExportData = 20,
    JobEventReplaceItem = 21,
    JobEventPrint = 22,
    JobEventUserContext = 24,
    JobEventUpdateInfo = 25,
    JobEventNestLink = 28,
    JobEventBatchProcess = 29,
    JobEventExeScript = 30,
    JobEventExecuteCommand = 31,
    JobEventSync = 32,
    JobEventServiceTakeoff = 33,
    JobEventRefreshInfo = 34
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

// An item file to open for take-off: its sub-item (from 1; 0 the item
// itself), the kind of use and whether a new library item keeps its type.
// A given item is used instead of reading the file; the event owns it.
class JobEditItemFile : public JobEventInfo
{
public:
    explicit JobEditItemFile(const VokText& itemPath)
        : JobEventInfo(JobEventEditItemFile), path(itemPath)
    {
    }
    ~JobEditItemFile() override { delete item; }

    VokText path;
    int32_t subItem = 0;
    int32_t kind = 0;
    int32_t keepType = 0;
    ItemStruct* item = nullptr;
};

// A product taken off a service button: the entry at the index (-1: the
// button's choice) placed by the placing kind. The event owns its copy of
// the button, so a change of the services meanwhile leaves it valid.
class JobServiceTakeoff : public JobEventInfo
{
public:
    JobServiceTakeoff(ScriptCmds* ownedButton, int32_t index, int32_t placing)
        : JobEventInfo(JobEventServiceTakeoff), button(ownedButton), productIndex(index),
          placingKind(placing)
    {
    }
    ~JobServiceTakeoff() override;

    ScriptCmds* button;
    int32_t productIndex;
    int32_t placingKind;
};

// Sent, not posted: the owner's say before a view runs its own context action.
class JobUserContext : public JobEventInfo
{
public:
    JobUserContext() : JobEventInfo(JobEventUserContext) {}
};

// The lists of the events below point at the job's objects and do not own
// them; the senders fill them after construction.

// Items to show (select) in the job's views.
class JobViewItemStruct : public JobEventInfo
{
public:
    JobViewItemStruct() : JobEventInfo(JobEventViewItemStruct), items(false) {}

    DynPtrArray<ItemStruct> items;
};

// One item to open for editing; mode 0 or 1 tells the sender's two buttons apart.
class JobEditItemStruct : public JobEventInfo
{
public:
    JobEditItemStruct(ItemStruct* editItem, int32_t editMode)
        : JobEventInfo(JobEventEditItemStruct), item(editItem), mode(editMode)
    {
    }

    ItemStruct* item;
    int32_t mode;
};

// What to delete, by index into each of the job's lists.
class JobDeleteItems : public JobEventInfo
{
public:
    JobDeleteItems() : JobEventInfo(JobEventDeleteItems) {}

    DynArray<int32_t> items;
    DynArray<int32_t> designObjects;
    DynArray<int32_t> schematicObjects;
    DynArray<int32_t> dimensionObjects;
    DynArray<int32_t> shells;
    DynArray<int32_t> zoneObjects;
    DynArray<int32_t> frameLayoutObjects;
    DynArray<int32_t> serviceLineObjects;
    // 1: deleted from the job; 0: only left out of the current variation.
    int32_t outright = 0;
    // 1: the owner asks the user first.
    int32_t confirm = 1;
    // Handed to the 3D view's refresh afterwards.
    int32_t refresh = 1;
};

// Item files to write for the items into the target folder.
class JobCreateItemFiles : public JobEventInfo
{
public:
    JobCreateItemFiles() : JobEventInfo(JobEventCreateItemFiles), items(false) {}
    // An item made only to be written (a new sub-assembly) goes with the
    // event: the list then owns it.
    explicit JobCreateItemFiles(ItemStruct* made)
        : JobEventInfo(JobEventCreateItemFiles), items(true)
    {
        items.InsertAt(made, -1);
    }

    DynPtrArray<ItemStruct> items;
    VokText target;
    int32_t options[3] = {0, 0, 0};
};

// An NC program to show, with the machine it was written for.
class JobViewNC : public JobEventInfo
{
public:
    JobViewNC(const VokText& path, MachineInfo* forMachine)
        : JobEventInfo(JobEventViewNC), file(path), machine(forMachine)
    {
    }

    VokText file;
    MachineInfo* machine;
};

// Drawing export of items or item files; the file names are the event's own.
class JobDXFExport : public JobEventInfo
{
public:
    JobDXFExport() : JobEventInfo(JobEventDXFExport), itemFiles(true), items(false) {}

    DynPtrArray<VokText> itemFiles;
    DynPtrArray<ItemStruct> items;
    int32_t option = 1;
};

class JobAutoNest : public JobEventInfo
{
public:
    JobAutoNest() : JobEventInfo(JobEventAutoNest), items(false) {}

    DynPtrArray<ItemStruct> items;
};

// Export of the entries at the indexes, of the given kind.
class JobExportData : public JobEventInfo
{
public:
    explicit JobExportData(int32_t kind) : JobEventInfo(JobEventExportData), exportKind(kind) {}

    DynArray<int32_t> indexes;
    int32_t exportKind;
};

class JobReplaceItem : public JobEventInfo
{
public:
    JobReplaceItem(ItemStruct* oldOne, ItemStruct* newOne, int32_t flag)
        : JobEventInfo(JobEventReplaceItem), oldItem(oldOne), newItem(newOne), replace(flag)
    {
    }

    ItemStruct* oldItem;
    ItemStruct* newItem;
    int32_t replace;
};

// Printing of the entries at the indexes; the index list is copied.
class JobPrintEvent : public JobEventInfo
{
public:
    JobPrintEvent(int32_t kind, const DynArray<int32_t>& entries, int32_t directFlag,
                  int32_t optionWord)
        : JobEventInfo(JobEventPrint), printKind(kind), direct(directFlag), option(optionWord)
    {
        for (int32_t i = 0; i < entries.Count(); ++i)
            indexes.InsertAt(const_cast<DynArray<int32_t>&>(entries).At(i), -1);
    }

    int32_t printKind;
    int32_t direct;
    int32_t option;
    DynArray<int32_t> indexes;
};

// Items and sheets whose properties changed; the owner refreshes its views.
class JobUpdateInfo : public JobEventInfo
{
public:
    JobUpdateInfo() : JobEventInfo(JobEventUpdateInfo), items(false), sheets(false) {}
    explicit JobUpdateInfo(const DynPtrArray<ItemStruct>& changed) : JobUpdateInfo()
    {
        for (int32_t i = 0; i < changed.Count(); ++i)
            items.InsertAt(changed.Items()[i], -1);
    }
    explicit JobUpdateInfo(ItemStruct* changed) : JobUpdateInfo()
    {
        if (changed)
            items.InsertAt(changed, -1);
    }

    DynPtrArray<ItemStruct> items;
    DynPtrArray<SheetArchive> sheets;
    int32_t reserved = 0;
    int32_t refresh = 1;
};

class JobNestLink : public JobEventInfo
{
public:
    explicit JobNestLink(ItemStruct* linked) : JobEventInfo(JobEventNestLink), item(linked) {}

    ItemStruct* item;
};

// Runs the batch process of that index on the items.
class JobBatchProcess : public JobEventInfo
{
public:
    explicit JobBatchProcess(int32_t processIndex)
        : JobEventInfo(JobEventBatchProcess), process(processIndex), items(false)
    {
    }

    int32_t process;
    DynPtrArray<ItemStruct> items;
};

// Runs the script on the items, or opens it for editing when edit is 1.
class JobExeScript : public JobEventInfo
{
public:
    explicit JobExeScript(const VokText& path)
        : JobEventInfo(JobEventExeScript), script(path), items(false)
    {
    }

    VokText script;
    int32_t option = 0;
    int32_t edit = 0;
    DynPtrArray<ItemStruct> items;
};

// Requests of a synchronisation, carried out in their order.
enum : int32_t { JobSyncSelectItems = 1, JobSyncShowItemList = 2, JobSyncShow3DView = 3 };

class JobSyncEvent : public JobEventInfo
{
public:
    JobSyncEvent() : JobEventInfo(JobEventSync), items(false) {}

    DynPtrArray<ItemStruct> items;
    DynArray<int32_t> requests;
};

// Posts the event to the receiver, which owns it from then on. An event that
// cannot be posted is deleted here; false then. A null event still goes out
// with code 0, so the receiver runs nothing and deletes nothing.
bool PostJobEvent(Window* receiver, JobEventInfo* event);
// Sends it and returns the receiver's answer (0 without a receiver, the
// event then deleted here).
intptr_t SendJobEvent(Window* receiver, JobEventInfo* event);

#endif
