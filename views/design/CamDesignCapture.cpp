// Capturing the item changes of a tool as one undo step of the view.
#include "views/design/CamDesignInterface.h"

#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CapturedItemsStep.h"

namespace {

// A copy that undoing can put back as it was, its creation time included.
ItemStruct* KeptCopy(const ItemStruct* item)
{
    ItemStruct* copy = ItemStruct::Clone(item, false, true);
    if (copy)
        copy->created = item->created;
    return copy;
}

// Looks for a kept copy by handle, since the copies are other objects than the items in the job.
// Empty slots are skipped.
bool Holds(const DynPtrArray<ItemStruct>& list, uint64_t handle)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] && list.Items()[i]->handle == handle)
            return true;
    return false;
}

}  // namespace

// Starts a capture with empty lists and notes the handles of the job's items in their present
// order. Between this call and EndCapture, TrackItem, AddFillItem and DeleteJobItem fill the
// lists.
void CamDesignInterface::BeginCapture()
{
    capturing = 1;
    capturedChanged.DeleteAll();
    capturedChanged.Clear();
    capturedDeleted.DeleteAll();
    capturedDeleted.Clear();
    capturedAddedIds.RemoveAll();
    capturedOrder.RemoveAll();
    ManualNestJob* target = GetJob();
    for (int32_t i = 0; target && i < target->items.Count(); ++i)
        if (const ItemStruct* item = target->items.Items()[i])
            capturedOrder.InsertAt(int64_t(item->handle), -1);
}

// Turns the lists into one undo step, or into none when nothing was captured or there is no view.
// Either way the capture ends and the lists are emptied.
void CamDesignInterface::EndCapture(int32_t titleText)
{
    const bool any = capturedChanged.Count() + capturedDeleted.Count() + capturedAddedIds.Count() > 0;
    if (any && viewContainer && viewContainer->View()) {
        for (int32_t i = 0; i < capturedDeleted.Count(); ++i) {
            ItemStruct* copy = capturedDeleted.Items()[i];
            // The slot is cleared before the copy moves on, so one list at a time holds it. A copy
            // whose handle is already among the changed ones is deleted, because the step needs
            // one state per item.
            capturedDeleted.Items()[i] = nullptr;
            if (copy && !Holds(capturedChanged, copy->handle))
                capturedChanged.InsertAt(copy, -1);
            else
                delete copy;
        }
        capturedDeleted.Clear();
        CapturedItemsStep* step = new CapturedItemsStep(VokText(UiText(titleText)), GetJob(),
                                                        viewContainer, capturedChanged,
                                                        capturedAddedIds);
        step->order = capturedOrder;
        viewContainer->PushUndo(step);
    }
    capturing = 0;
    capturedChanged.DeleteAll();
    capturedChanged.Clear();
    capturedDeleted.DeleteAll();
    capturedDeleted.Clear();
    capturedAddedIds.RemoveAll();
    capturedOrder.RemoveAll();
}

// Has to be called before the item is changed, as it copies the item as it stands. Only the first
// call for an item keeps a copy and returns 1; later calls return 0, so the oldest state stays.
int32_t CamDesignInterface::TrackItem(int64_t id)
{
    ItemStruct* item = capturing && viewContainer && viewContainer->View() ? FindJobItem(id) : nullptr;
    if (!item || Holds(capturedChanged, item->handle))
        return 0;
    capturedChanged.InsertAt(KeptCopy(item), -1);
    return 1;
}

int32_t CamDesignInterface::AddFillItem(ItemStruct* item)
{
    JobDesignInterface::AddFillItem(item);
    // The handle is read after the base call, and an item whose handle is still 0 is not recorded.
    if (capturing && item && item->handle != 0)
        capturedAddedIds.InsertAt(int64_t(item->handle), -1);
    return 0;
}

// Takes the copy before the base call deletes the item. An item tracked earlier already has its
// older copy, so no second one is made.
int32_t CamDesignInterface::DeleteJobItem(int64_t id)
{
    ItemStruct* item = capturing ? FindJobItem(id) : nullptr;
    // An item added during the capture needs no copy: undoing removes it.
    bool added = false;
    for (int32_t i = 0; item && i < capturedAddedIds.Count(); ++i)
        added = added || capturedAddedIds.At(i) == id;
    if (item && !added && !Holds(capturedChanged, item->handle) &&
        !Holds(capturedDeleted, item->handle))
        capturedDeleted.InsertAt(KeptCopy(item), -1);
    return JobDesignInterface::DeleteJobItem(id);
}
