// JobOpenGL3DViewContainer: the job's side of the view's remove, add and
// replace actions.

#include "views/container/JobOpenGL3DViewContainer.h"

#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/events/JobEvents.h"
#include "patterns/base/Pattern.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

ItemStruct* AsItem(Storable* object)
{
    return object && object->ClassId() == ItemStruct::ClassIdValue
               ? static_cast<ItemStruct*>(object)
               : nullptr;
}

} // namespace

int32_t JobOpenGL3DViewContainer::RemoveObjects(DynPtrArray<Storable>& objects)
{
    if (!job || objects.Count() == 0)
        return 0;
    JobDeleteItems* event = new JobDeleteItems();
    DynArray<int32_t>* lists[JobObjectListCount] = {
        &event->items,  &event->designObjects, &event->schematicObjects,
        &event->dimensionObjects, &event->shells, &event->zoneObjects,
        &event->frameLayoutObjects, &event->serviceLineObjects};
    // Objects the job does not hold (any longer) are passed over.
    DynPtrArray<Storable> held(false);
    for (int32_t i = 0; i < objects.Count(); ++i)
        if (objects.Items()[i] && job->IndexOfObject(objects.Items()[i], -1, KindAll) >= 0)
            held.InsertAt(objects.Items()[i], -1);
    if (job->SplitByKind(held, lists) == 0) {
        delete event;
        return 0;
    }
    for (int32_t i = 0; i < held.Count(); ++i)
        if (ItemStruct* item = AsItem(held.Items()[i])) {
            removedIds.InsertAt(int64_t(item->handle), -1);
            removedIndexes.InsertAt(job->ListIndexOf(ListItems, item), -1);
        }
    int32_t before = 0;
    for (int32_t list = 0; list < JobObjectListCount; ++list)
        before += job->ListCount(list);
    // The DELETE word asked already; this view deletes outright.
    event->confirm = 0;
    event->outright = 1;
    if (owner) {
        SendJobEvent(owner, event);
    } else {
        for (int32_t list = 0; list < JobObjectListCount; ++list)
            if (lists[list]->Count() > 0)
                job->RemoveFromList(list, *lists[list]);
        delete event;
    }
    int32_t after = 0;
    for (int32_t list = 0; list < JobObjectListCount; ++list)
        after += job->ListCount(list);
    return before - after;
}

int32_t JobOpenGL3DViewContainer::AcceptObjects(DynPtrArray<Storable>& objects)
{
    if (!job)
        return 0;
    int32_t taken = 0;
    DynPtrArray<ItemStruct> items(false);
    for (int32_t i = 0; i < objects.Count(); ++i) {
        Storable* object = objects.Items()[i];
        if (!object)
            continue;
        ItemStruct* item = AsItem(object);
        int32_t place = -1;
        for (int32_t k = removedIds.Count() - 1; item && item->handle != 0 && k >= 0; --k)
            if (removedIds.At(k) == int64_t(item->handle)) {
                place = removedIndexes.At(k);
                removedIds.RemoveAt(k);
                removedIndexes.RemoveAt(k);
                break;
            }
        Storable* standing = nullptr;
        if (place >= 0) {
            if (job->RestoreItem(item, place) >= 0)
                standing = item;
        } else {
            // A kept copy names its sub-items and parent by handle; what the
            // copy's pointers named may be gone.
            if (item)
                job->LinkSubAssemblyItems(item);
            const int32_t at = job->AddObject(object);
            standing = at >= 0 ? job->GetObject(at, -1) : nullptr;
        }
        objects.Items()[i] = standing;
        if (!standing)
            continue;
        ++taken;
        // A copy kept for undo may come without a model of its own.
        if (ItemStruct* shown = AsItem(standing)) {
            if (!shown->GetEndModel() && shown->pattern)
                shown->pattern->MakeModel3D();
            items.InsertAt(shown, -1);
        }
    }
    if (owner && items.Count() > 0)
        SendJobEvent(owner, new JobUpdateInfo(items));
    return taken;
}

Storable* JobOpenGL3DViewContainer::ReplaceObject(Storable* old, Storable* replacement)
{
    if (!job || !old || !replacement || job->IndexOfObject(old, -1, KindAll) < 0)
        return nullptr;
    ItemStruct* oldItem = AsItem(old);
    ItemStruct* newItem = AsItem(replacement);
    Storable* standing = nullptr;
    if (oldItem && newItem) {
        // The job updates the old item (which it holds) from the new one and
        // deletes what it is given: it gets a copy, the view keeps its own.
        ItemStruct* copy = ItemStruct::Clone(newItem, false, false);
        if (!copy)
            return nullptr;
        if (owner)
            SendJobEvent(owner, new JobReplaceItem(oldItem, copy, 1));
        else
            job->ReplaceObject(old, copy);
        standing = job->ListIndexOf(ListItems, oldItem) >= 0 ? old : nullptr;
    } else {
        const int32_t at = job->ReplaceObject(old, replacement);
        standing = at >= 0 ? job->GetObject(at, -1) : nullptr;
    }
    // The old object's drawable went before the action; the one that stands
    // is shown from the job.
    if (standing && standing != replacement) {
        DynPtrArray<Storable> shown(false);
        shown.InsertAt(standing, -1);
        RefreshObjects(RefreshUpdate, &shown);
    }
    return standing;
}
