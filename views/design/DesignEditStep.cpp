/*
 * Records a design object and its fill items before an edit and brings them back on undo. The
 * constructor takes the copies and the job's item ids, the edit runs, and Seal compares the job
 * with those ids to learn what was added; HasChanges makes a similar comparison for the caller.
 * Undo removes the added items, returns the missing fill items and then swaps the design object in
 * its slot, in that order, because the restored object looks its items up in the job.
 */
#include "views/design/DesignEditStep.h"

#include "design/DesignObj.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/oglDesignObj.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

bool HasId(DynArray<int64_t>& ids, int64_t id)
{
    for (int32_t i = 0; i < ids.Count(); ++i)
        if (ids.At(i) == id)
            return true;
    return false;
}

// Gives the index in the job's list, or -1 for a null job, an id of 0 or an id not found. Entries
// of another type are passed over.
int32_t DesignSlot(ManualNestJob* job, int64_t id)
{
    for (int32_t i = 0; job && id != 0 && i < job->designObjects.Count(); ++i) {
        DesignObj* object = dynamic_cast<DesignObj*>(job->designObjects.Items()[i]);
        int64_t slot = 0;
        if (object && object->GetId(slot) == id)
            return i;
    }
    return -1;
}

// The expansion's item pointers again from its ids: the items it listed may
// have been replaced by their copies.
void Rebind(NodeExpansion& expansion, ManualNestJob* job)
{
    // An entry without an id, or whose id is no longer in the job, becomes null instead of keeping
    // an old pointer.
    for (int32_t i = 0; i < expansion.Items.Count(); ++i)
        expansion.Items.Items()[i] =
            i < expansion.ItemIds.Count() ? job->FindItemById(expansion.ItemIds.At(i), -1) : nullptr;
}

void Rebind(DesignObj* object, ManualNestJob* job)
{
    for (int32_t i = 0; i < object->nodes.Count(); ++i)
        if (LineNode* node = object->nodes.Items()[i])
            Rebind(node->Expansion, job);
    for (int32_t i = 0; i < object->fittings.Count(); ++i)
        if (LineNode* node = object->fittings.Items()[i])
            Rebind(node->Expansion, job);
    for (int32_t i = 0; i < object->sections.Count(); ++i)
        if (LineSection* line = object->sections.Items()[i])
            Rebind(line->Expansion, job);
}

}  // namespace

DesignObj* FindJobDesign(ManualNestJob* job, int64_t id)
{
    const int32_t at = DesignSlot(job, id);
    // The plain cast is enough here, as DesignSlot has already checked the entry's type.
    return at >= 0 ? static_cast<DesignObj*>(job->designObjects.Items()[at]) : nullptr;
}

DesignEditStep::DesignEditStep(const VokText& caption, ManualNestJob* owner,
                               JobOpenGL3DViewContainer* view, DesignObj* object, int64_t id)
    : oglCommand(KindPlainUndo), name(caption), job(owner), container(view), designId(id)
{
    if (object) {
        before = object->Clone(1);
        // The copy carries the id of the original, so that lookups by id find it once it is back
        // in the job.
        if (before)
            before->SetId(id);
        DynArray<int64_t> fill;
        object->CollectExpansionItemIds(fill);
        for (int32_t i = 0; job && i < fill.Count(); ++i)
            if (ItemStruct* item = job->FindItemById(fill.At(i), -1))
                fillItems.InsertAt(ItemStruct::Clone(item, false, true), -1);
    }
    // The ids are noted even when object is null, so the items added while creating a design
    // object can be told apart too.
    for (int32_t i = 0; job && i < job->items.Count(); ++i)
        if (ItemStruct* item = job->items.Items()[i])
            itemIds.InsertAt(int64_t(item->handle), -1);
}

DesignEditStep::~DesignEditStep()
{
    delete before;
}

// Compares item ids, not the contents of items; a change to the design object itself has to be
// reported through edited. Without a job the comparison gives false.
bool DesignEditStep::HasChanges() const
{
    if (edited)
        return true;
    if (!job || job->items.Count() != itemIds.Count())
        return job != nullptr;
    DynArray<int64_t>& ids = const_cast<DynArray<int64_t>&>(itemIds);
    for (int32_t i = 0; i < job->items.Count(); ++i) {
        ItemStruct* item = job->items.Items()[i];
        // Equal counts are not enough: if one of five items was removed and another added, there
        // are still five, but the new id is not among the old ones.
        if (!item || !HasId(ids, int64_t(item->handle)))
            return true;
    }
    return false;
}

void DesignEditStep::Seal()
{
    // A repeated call starts over. Without any call the list stays empty, and Undo leaves the
    // added items in the job.
    addedIds.RemoveAll();
    for (int32_t i = 0; job && i < job->items.Count(); ++i) {
        ItemStruct* item = job->items.Items()[i];
        if (item && !HasId(itemIds, int64_t(item->handle)))
            addedIds.InsertAt(int64_t(item->handle), -1);
    }
}

int32_t DesignEditStep::Undo(JobOpenGL3DView* view, ProgressBar* progress)
{
    // A step whose design object is no longer in the job (another job was
    // opened since) leaves the job alone.
    const int32_t slot = DesignSlot(job, designId);
    if (slot < 0)
        return 0;
    // Items the edit added go; the design object's earlier fill comes back.
    for (int32_t i = job->items.Count() - 1; i >= 0; --i) {
        ItemStruct* item = job->items.Items()[i];
        if (item && HasId(addedIds, int64_t(item->handle)))
            job->RemoveFromList(ListItems, i);
    }
    for (int32_t i = 0; i < fillItems.Count(); ++i) {
        ItemStruct* item = fillItems.Items()[i];
        // Only items that have gone from the job are restored; one still there under its id stays,
        // and its copy remains with the step.
        if (item && !job->FindItemById(int64_t(item->handle), -1)) {
            fillItems.Items()[i] = nullptr;
            job->AddItem(item, false, 1, nullptr);
        }
    }
    JobOpenGL3DView* shown = container ? container->View() : view;
    {
        DesignObj* current = static_cast<DesignObj*>(job->designObjects.Items()[slot]);
        // The drawing is found through the current object, so it is removed while that object
        // still exists.
        oglDrawable* drawing = shown ? shown->FindDrawableForObject(current, 0, -1) : nullptr;
        if (drawing)
            shown->RemoveDrawable(drawing, 1);
        if (before) {
            Rebind(before, job);
            job->designObjects.Items()[slot] = before;
            // The job holds the copy from here on; without this the destructor would delete an
            // object still in use.
            before = nullptr;
            if (shown) {
                oglDesignObj* made = new oglDesignObj(
                    static_cast<DesignObj*>(job->designObjects.Items()[slot]), nullptr);
                shown->AddDrawable(made, 1);
                made->Build(shown, 0);
            }
        } else {
            // The slot is emptied before it is removed, so that the object is deleted once, by the
            // delete below.
            job->designObjects.Items()[slot] = nullptr;
            job->designObjects.RemoveAt(slot, false);
        }
        delete current;
    }
    if (container)
        container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    if (shown)
        shown->Repaint();
    return 1;
}
