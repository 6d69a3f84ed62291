// The view's actions bound to command words, and the removal of drawables
// whose objects then leave the document through the remove action.
#include "views/jobview/JobOpenGL3DView.h"

#include "persist/Storable.h"
#include "views/glshell/LayerManager.h"
#include "views/scene/oglDrawable.h"

void JobOpenGL3DView::AddActionWord(int32_t code, const VokText& word)
{
    if (code >= 0 && code < ActionCodeCount)
        actionWords[code] = word;
}

const VokText& JobOpenGL3DView::ActionWord(int32_t code) const
{
    static const VokText none;
    return code >= 0 && code < ActionCodeCount ? actionWords[code] : none;
}

int32_t JobOpenGL3DView::RaiseAction(int32_t code, int32_t queued)
{
    const VokText& bound = ActionWord(code);
    if (bound.IsEmpty())
        return 0;
    // Request kind 1 runs the word's handler now, kind 2 executes the line.
    VokText word(bound);
    return NotifyContainer(queued ? 2 : 1, reinterpret_cast<LPARAM>(&word)) != 0 ? 1 : 0;
}

int32_t JobOpenGL3DView::HasSelection(int32_t includeLocked, int32_t withClippingPlanes) const
{
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        const oglDrawable* d = workingSet.Items()[i];
        if (d->IsSelected() && (includeLocked || !d->IsReadOnly()))
            return 1;
    }
    for (int32_t i = 0; withClippingPlanes && i < clippingPlanes.Count(); ++i)
        if (clippingPlanes.Items()[i]->IsSelected())
            return 1;
    return 0;
}

int32_t JobOpenGL3DView::RemoveDrawablesByIds(const DynArray<int64_t>& ids)
{
    const bool locked = LockContext();
    replacedObjects.Clear();
    int32_t removed = 0;
    DynArray<int64_t>& list = const_cast<DynArray<int64_t>&>(ids);
    for (int32_t i = 0; i < list.Count(); ++i) {
        oglDrawable* d = FindDrawableById(list.At(i), 1);
        if (!d)
            continue;
        // The object outlives its drawable: the document owns it.
        if (d->Object())
            replacedObjects.InsertAt(static_cast<Storable*>(d->Object()), -1);
        if (LayerDef* layer = d->GetFirstLayer())
            layer->MarkDirty();
        removed += RemoveDrawable(d, 0);
    }
    pendingObject = nullptr;
    if (replacedObjects.Count() > 0)
        RaiseAction(ActionRemoveObjects);
    replacedObjects.Clear();
    if (locked)
        UnlockContext();
    if (removed)
        Rebuild();
    return removed;
}
