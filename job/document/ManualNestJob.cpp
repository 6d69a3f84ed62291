// The job document: construction, clearing and the set-up of a new job, the
// preparation for the lean file kinds, the refresh after loading and the
// spool outputs.
#include "job/document/ManualNestJob.h"

#include <new>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "estimating/CostVariation.h"
#include "estimating/ItemCostVariation.h"
#include "geometry/flat/StoredPart.h"
#include "gui/window/Window.h"
#include "item/CustomDataDef.h"
#include "item/ItemStruct.h"
#include "job/document/JobSupport.h"
#include "job/document/TimeLineJobInfo.h"
#include "patterns/base/Pattern.h"
#include "persist/FileLock.h"
#include "persist/KeptRecord.h"
#include "persist/VokFile.h"
#include "views/layout/ExtJobLink.h"
#include "views/layout/Layout3DObj.h"

// Clear does not itself assign lockEnabled, so that switch carries over when the same object is
// emptied for another job.
ManualNestJob::ManualNestJob()
    : defaultItem(nullptr), itemTemplate(nullptr), lockHandle(nullptr), lockCount(0),
      lockEnabled(1), lockSuppressed(0), nextObjectId(0), currentCostVariation(0),
      attachedFileOwned(0), isOpen(0), ratesSet(0), costFactor(1.0), layoutsStamp(0),
      referenceValue(0.0)
{
    info.itemRatios[0] = 0.0;
    info.itemRatios[1] = 0.0;
}

ManualNestJob::~ManualNestJob()
{
    // With 0, Clear returns before the new-job part, so destruction sets up no variation or
    // default item; a job still marked open also gives up its lock here.
    Clear(0);
}

Storable* ManualNestJob::Create()
{
    return new (std::nothrow) ManualNestJob();
}

// Works in two stages: the first empties the lists and resets the counters, the second runs only
// for a new job and fills in its starting values. The second relies on the first having emptied
// the variation list.
void ManualNestJob::Clear(int32_t newJob)
{
    items.DeleteAll();
    sheetArchives.DeleteAll();
    costedItems.DeleteAll();
    referenceItems.DeleteAll();
    costVariations.DeleteAll();
    sourceJobInfos.DeleteAll();
    designObjects.DeleteAll();
    schematicObjects.DeleteAll();
    dimensionObjects.DeleteAll();
    layouts3D.DeleteAll();
    shells.DeleteAll();
    zones.DeleteAll();
    frameLayouts.DeleteAll();
    multiServiceLines.DeleteAll();
    spoolOutputs.DeleteAll();

    savedByVersion.Clear();
    delete itemTemplate;
    // Nulled because the object lives on after clearing; a stale pointer would be deleted again by
    // the next Clear.
    itemTemplate = nullptr;
    delete defaultItem;
    defaultItem = nullptr;

    currentCostVariation = 0;
    nextObjectId = 0;
    attachedFileOwned = 0;
    attachedFile.Clear();

    info.RestartNumbering();
    info.itemRatios[0] = 0.0;
    info.itemRatios[1] = 0.0;
    info.companyAddress.Clear();
    info.customerAddress.Clear();
    costFactor = 1.0;

    timeLine.DeleteAll();
    extLinks.DeleteAll();
    selectionSets.DeleteAll();
    errorScans.DeleteAll();

    ratesSet = 0;
    // The flag limits Unlock to one call per opened job: a second Clear, such as the destructor's,
    // finds it 0 and skips the unlocking.
    if (isOpen) {
        isOpen = 0;
        Unlock();
    }
    referenceValue = 0.0;
    referencePoint = Point3D();
    lockSuppressed = 0;

    if (!newJob)
        return;
    // A new job: fresh information stamped with today and the user, the
    // base cost variation and the default item.
    const int32_t kind = info.fileKind;
    // The file kind is carried across the reset, so a job of kind 2 is still of kind 2 afterwards.
    info.ResetForNewJob();
    info.fileKind = kind;
    VokDatabase* db = VokDatabase::Get();
    SetupInfo* setup = db ? &db->setup : nullptr;
    if (setup) {
        // A kept record that is null or of another class fails the cast, and no address is copied.
        if (const AddressBookInfo* address =
                dynamic_cast<const AddressBookInfo*>(setup->keptRecords[SetupInfo::KeptAddressBook]))
            info.companyAddress = *address;
    }
    info.date = wSystemTime::Current(true);
    info.userText = CurrentUser().Name();
    info.secondDate.Clear();
    CostVariation* base = new CostVariation();
    base->name = UiText(3039);
    // Taken from the job's date, so the date must be stamped before this point.
    base->date = info.date.DateText(false, false);
    base->baseFlag = 1;
    // The list was emptied above, so the base variation lands at index 0, which is what
    // currentCostVariation was reset to.
    costVariations.InsertAt(base, -1);
    EnsureDefaultItem();
    if (setup) {
        if (const CustomDataDef* definitions =
                dynamic_cast<const CustomDataDef*>(setup->keptRecords[SetupInfo::KeptJobCustomData]))
            definitions->CreateValues(info.customData);
        // Emptied first so that statuses do not double up. The job gets its own copies, which it
        // can change without altering the database's entries.
        info.statuses.DeleteAll();
        for (int32_t i = 0; i < setup->keptJobStatuses.Count(); ++i)
            if (const JobInfoStatus* status =
                    dynamic_cast<const JobInfoStatus*>(setup->keptJobStatuses.Items()[i]))
                info.statuses.InsertAt(new JobInfoStatus(*status), -1);
    }
}

bool ClearJob(ManualNestJob& job)
{
    job.Clear(1);
    return true;
}

// Strips this job in memory, not a copy of it: the items stay, but their developed parts and
// costing are gone afterwards.
void ManualNestJob::StripForLean()
{
    sheetArchives.DeleteAll();
    costVariations.DeleteAll();
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.At(i);
        if (!item)
            continue;
        item->storedParts.DeleteAll();
        delete item->costVariation;
        item->costVariation = nullptr;
    }
    // The index must not outlive the variation list deleted above.
    currentCostVariation = 0;
    costedItems.DeleteAll();
    referenceItems.DeleteAll();
    info.itemRatios[0] = 0.0;
    info.itemRatios[1] = 0.0;
    costFactor = 1.0;
    sourceJobInfos.DeleteAll();
    attachedFile.Clear();
    attachedFileOwned = 0;
    info.RestartNumbering();
}

void ManualNestJob::Refresh()
{
    void* window = JobMainWindowHandle();
    const CustomDataDef* itemDefinitions = JobItemCustomDataDefinitions();
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.At(i);
        if (!item)
            continue;
        // Handle 0 means no identity yet: with the counter at 41 the item becomes 42. Existing
        // handles are kept and not compared with the counter, so it must already stand at or above
        // the highest of them.
        if (item->handle == 0)
            item->handle = uint64_t(NewObjectId());
        item->StampCreated(false);
        item->CheckSpecification(window);
        // Kind 2 also asks for stored parts, so an undeveloped item does not get the mark. Failing
        // the test does not remove a mark already set.
        if (JobItemIsComplete(*item, 2))
            item->SetCatalogue(true);
        if (itemDefinitions)
            item->InitCustomData(false, *itemDefinitions);
    }
    if (!defaultItem)
        defaultItem = new ItemStruct();
    // The last variation becomes the current one, index 2 of three. Without variations the index
    // stays as it was.
    if (costVariations.Count() > 0)
        SetCurrentCostVariation(costVariations.Count() - 1);
    // Reference items only have their pattern set up; they get no id, stamp or custom data here.
    for (int32_t i = 0; i < referenceItems.Count(); ++i) {
        ItemStruct* item = referenceItems.At(i);
        if (item && item->pattern)
            item->pattern->EnsureSetUp();
    }
}

// Names act as keys, so storing an output again replaces its entry instead of adding a second. The
// caller keeps its own object, since the list holds a copy.
int32_t ManualNestJob::SetSpoolOutput(const Storable* output)
{
    if (!output)
        return 0;
    const VokText name = JobObjectName(output);
    for (int32_t i = 0; i < spoolOutputs.Count(); ++i) {
        // A reference to the slot itself, so the replacement below keeps the entry's position in
        // the list.
        Storable*& entry = spoolOutputs.At(i);
        if (entry && JobObjectName(entry).EqualsNoCase(name.CStr())) {
            // Copied before the old entry is deleted: a failed copy then leaves the list
            // unchanged, and the output passed in may be the very entry being replaced.
            Storable* copy = CopyStoredObject(output);
            if (!copy)
                return 0;
            delete entry;
            entry = copy;
            return 1;
        }
    }
    Storable* copy = CopyStoredObject(output);
    if (!copy)
        return 0;
    spoolOutputs.InsertAt(copy, -1);
    return 1;
}

// The first match wins. The object still belongs to the list, so the pointer dies when
// SetSpoolOutput replaces that name or Clear runs.
Storable* ManualNestJob::FindSpoolOutput(const char16_t* name) const
{
    if (!name)
        return nullptr;
    for (int32_t i = 0; i < spoolOutputs.Count(); ++i) {
        Storable* entry = spoolOutputs.Items()[i];
        if (entry && JobObjectName(entry).EqualsNoCase(name))
            return entry;
    }
    return nullptr;
}

// The variation in use; handing its per-item values to the items belongs to
// the costing of the job.
void ManualNestJob::SetCurrentCostVariation(int32_t index)
{
    // With two variations only 0 and 1 are taken; -1 or 2 leaves the current one in place.
    if (index >= 0 && index < costVariations.Count())
        currentCostVariation = index;
}
