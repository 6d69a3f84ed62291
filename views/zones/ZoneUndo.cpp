/*
 * Reverses zone commands from the state each step has kept. The steps hold zone and item ids and
 * look the objects up in the job when Undo runs, so an object that has gone since is found missing
 * instead of being reached through an old pointer. Undo returns 1 when it put something back and 0
 * when it found nothing to work on. Where view objects and job entries both go, the view's go
 * first.
 */
#include "views/zones/ZoneUndo.h"

#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneObjBrowserDlg.h"
#include "views/zones/oglZone.h"

ZoneObj* FindJobZone(JobOpenGL3DViewContainer* container, uint64_t id)
{
    ManualNestJob* job = container ? container->Job() : nullptr;
    if (!job || id == 0)
        return nullptr;
    // The list holds objects of the base type, so the class id is tested before the cast that
    // reads the zone's id.
    for (int32_t i = 0; i < job->ListCount(ListZones); ++i) {
        Storable* object = job->ListAt(ListZones, i);
        if (object && object->ClassId() == ZoneObj::ClassIdValue &&
            static_cast<ZoneObj*>(object)->GetId() == id)
            return static_cast<ZoneObj*>(object);
    }
    return nullptr;
}

// The clone is taken at construction, so the step has to be made before the command changes the
// zone.
ZoneChangeUndo::ZoneChangeUndo(const VokText& caption, JobOpenGL3DViewContainer* owner,
                               const ZoneObj& zone)
    : oglUndoCommand(caption, oglCommand::KindPlainUndo), container(owner), zoneId(zone.GetId()),
      kept(zone.Clone(0))
{
}

ZoneChangeUndo::~ZoneChangeUndo()
{
    delete kept;
}

int32_t ZoneChangeUndo::Undo(JobOpenGL3DView*, ProgressBar*)
{
    ZoneObj* zone = FindJobZone(container, zoneId);
    if (!zone || !kept)
        return 0;
    // A second clone is swapped in so that the kept one stays whole. The zone object itself keeps
    // its address and takes over the old contents, while the changed contents end up in the copy
    // and are deleted with it.
    ZoneObj* copy = kept->Clone(0);
    zone->SwapContents(*copy);
    delete copy;
    if (oglZone* item = FindZoneDrawable(container, zone))
        RefreshZone(container, item, 0);
    return 1;
}

// The kept clone is counted as a flat 4096 bytes and not measured.
int64_t ZoneChangeUndo::GetMemoryUsage() const
{
    return oglUndoCommand::GetMemoryUsage() + 4096;
}

ZoneAddedUndo::ZoneAddedUndo(const VokText& caption, JobOpenGL3DViewContainer* owner,
                             uint64_t id)
    : oglUndoCommand(caption, oglCommand::KindPlainUndo), container(owner), zoneId(id)
{
}

int32_t ZoneAddedUndo::Undo(JobOpenGL3DView* view, ProgressBar*)
{
    ZoneObj* zone = FindJobZone(container, zoneId);
    ManualNestJob* job = container ? container->Job() : nullptr;
    if (!zone || !job)
        return 0;
    // The browser is told while the zone and its drawable can still be found; the view's object
    // goes next and the job's entry last. Without a view only the job's list changes.
    if (view) {
        if (ZoneObjBrowserDlg* browser = ZoneObjBrowserOf(container))
            browser->ObjectRemoved(FindZoneDrawable(container, zone));
        DynArray<int64_t> ids;
        ids.InsertAt(int64_t(zoneId), -1);
        view->DeleteObjectsById(ids);
    }
    job->RemoveFromList(ListZones, job->ListIndexOf(ListZones, zone));
    return 1;
}

CeilingFillUndo::CeilingFillUndo(const VokText& caption, JobOpenGL3DViewContainer* owner,
                                 const ZoneObj& zone)
    : oglUndoCommand(caption, oglCommand::KindPlainUndo), container(owner), zoneId(zone.GetId())
{
    // The links are copied before the fill alters them; a zone without a grid system leaves the
    // copy empty.
    if (zone.definition && zone.definition->gridSystem)
        linkedIds = zone.definition->gridSystem->linkedObjectIds;
}

CeilingFillUndo::~CeilingFillUndo() = default;

int32_t CeilingFillUndo::Undo(JobOpenGL3DView* view, ProgressBar*)
{
    ManualNestJob* job = container ? container->Job() : nullptr;
    ZoneObj* zone = FindJobZone(container, zoneId);
    // Everything needed is checked before the first change, so a missing zone or grid system
    // leaves job and view as they are.
    if (!job || !zone || !zone->definition || !zone->definition->gridSystem)
        return 0;
    if (view && newIds.Count() > 0)
        view->DeleteObjectsById(newIds);
    for (int32_t i = 0; i < newIds.Count(); ++i) {
        const int32_t index = job->ListIndexOfId(ListItems, newIds.At(i));
        if (index >= 0)
            job->RemoveFromList(ListItems, index);
    }
    // The items come back as the job's again.
    while (removed.Count() > 0) {
        // Taking from the front and appending keeps the items in order among themselves, but they
        // land at the end of the job's list and not in their former places.
        ItemStruct* item = removed.RemoveAt(0, false);
        job->items.InsertAt(item, -1);
    }
    zone->definition->gridSystem->linkedObjectIds = linkedIds;
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    return 1;
}

ZoneItemsAddedUndo::ZoneItemsAddedUndo(const VokText& caption, JobOpenGL3DViewContainer* owner)
    : oglUndoCommand(caption, oglCommand::KindPlainUndo), container(owner)
{
}

int32_t ZoneItemsAddedUndo::Undo(JobOpenGL3DView* view, ProgressBar*)
{
    ManualNestJob* job = container ? container->Job() : nullptr;
    if (!job)
        return 0;
    if (view)
        view->DeleteObjectsById(createdIds);
    // Ids no longer in the job are skipped, and the step counts as done if at least one item was
    // removed.
    int32_t removed = 0;
    for (int32_t i = 0; i < createdIds.Count(); ++i) {
        const int32_t index = job->ListIndexOfId(ListItems, createdIds.At(i));
        if (index >= 0) {
            job->RemoveFromList(ListItems, index);
            ++removed;
        }
    }
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    return removed > 0 ? 1 : 0;
}

ZoneAnglesUndo::ZoneAnglesUndo(const VokText& caption, JobOpenGL3DViewContainer* owner)
    : oglUndoCommand(caption, oglCommand::KindPlainUndo), container(owner)
{
}

void ZoneAnglesUndo::Keep(const ZoneObj& zone)
{
    if (!zone.definition || !zone.definition->gridInfo)
        return;
    // The two arrays run in parallel: entry i of one belongs to entry i of the other, so they must
    // grow together.
    zoneIds.InsertAt(zone.GetId(), -1);
    angles.InsertAt(zone.definition->gridInfo->angle, -1);
}

int32_t ZoneAnglesUndo::Undo(JobOpenGL3DView*, ProgressBar*)
{
    int32_t restored = 0;
    for (int32_t i = 0; i < zoneIds.Count(); ++i) {
        ZoneObj* zone = FindJobZone(container, zoneIds.At(i));
        // A zone that has gone or lost its grid info is passed over and the rest are still
        // restored: with three kept and one gone, two are set and the result is 1.
        if (!zone || !zone->definition || !zone->definition->gridInfo)
            continue;
        zone->definition->gridInfo->angle = angles.At(i);
        if (oglZone* item = FindZoneDrawable(container, zone))
            RefreshZone(container, item, 2);
        ++restored;
    }
    return restored > 0 ? 1 : 0;
}
