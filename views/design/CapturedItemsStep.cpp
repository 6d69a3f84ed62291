/*
 * Puts a job's item list back to what it was before a tool ran. The constructor moves the copies
 * of the old items into the step; Undo then removes the added items, swaps each copy in for the
 * item with the same handle and sorts the list by the recorded order. Items are matched by id
 * throughout, since pointers may have changed in between. Undo hands the copies to the job, so a
 * step can restore them only once.
 */
#include "views/design/CapturedItemsStep.h"

#include <unordered_map>

#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"

CapturedItemsStep::CapturedItemsStep(const VokText& caption, ManualNestJob* owner,
                                     JobOpenGL3DViewContainer* view,
                                     DynPtrArray<ItemStruct>& copies, const DynArray<int64_t>& added)
    : oglCommand(KindPlainUndo), name(caption), job(owner), container(view), addedIds(added)
{
    for (int32_t i = 0; i < copies.Count(); ++i) {
        before.InsertAt(copies.Items()[i], -1);
        // The slot is nulled before the list is cleared, so that the copy belongs to this step
        // alone.
        copies.Items()[i] = nullptr;
    }
    copies.Clear();
}

int32_t CapturedItemsStep::Undo(JobOpenGL3DView* view, ProgressBar*)
{
    if (!job)
        return 0;
    DynArray<int64_t>& added = addedIds;
    for (int32_t i = 0; i < added.Count(); ++i) {
        const int32_t at = job->FindItemIndexById(added.At(i), -1);
        if (at >= 0)
            job->RemoveFromList(ListItems, at);
    }
    for (int32_t i = 0; i < before.Count(); ++i) {
        ItemStruct* copy = before.Items()[i];
        if (!copy)
            continue;
        const int32_t at = job->FindItemIndexById(int64_t(copy->handle), -1);
        if (at >= 0)
            job->RemoveFromList(ListItems, at);
        // The step lets go of the copy before the job takes it, so that the two never hold it
        // together.
        before.Items()[i] = nullptr;
        job->AddItem(copy, false, 1, nullptr);
    }
    // The restored copies went to the end: every item back to its place.
    if (order.Count() > 0) {
        std::unordered_map<int64_t, int32_t> place;
        // With a duplicate id emplace keeps the first place.
        for (int32_t i = 0; i < order.Count(); ++i)
            place.emplace(order.At(i), i);
        const int32_t n = job->items.Count();
        DynPtrArray<ItemStruct> sorted(false);
        for (int32_t i = 0; i < n; ++i)
            sorted.InsertAt(job->items.Items()[i], -1);
        auto rank = [&](const ItemStruct* item) {
            auto found = item ? place.find(int64_t(item->handle)) : place.end();
            // An item without a recorded place, or a null entry, ranks behind all the others. With
            // order 7, 8, 9 and the job holding 7, 9, 8, 5 after the swap, the ranks 0, 2, 1, 3
            // give 7, 8, 9, 5.
            return found == place.end() ? order.Count() : found->second;
        };
        // A stable insertion by place keeps items without one in their order.
        for (int32_t i = 1; i < n; ++i) {
            ItemStruct* item = sorted.Items()[i];
            const int32_t r = rank(item);
            int32_t j = i;
            // The comparison is strict, so items of equal rank do not pass each other.
            for (; j > 0 && rank(sorted.Items()[j - 1]) > r; --j)
                sorted.Items()[j] = sorted.Items()[j - 1];
            sorted.Items()[j] = item;
        }
        for (int32_t i = 0; i < n; ++i)
            job->items.Items()[i] = sorted.Items()[i];
    }
    if (container)
        container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    JobOpenGL3DView* shown = container ? container->View() : view;
    if (shown)
        shown->Repaint();
    return 1;
}
