// The drawable registry, the selection, the undo list, the running commands
// and the rebuild bracket of the 3D view.
#include "views/jobview/JobOpenGL3DView.h"

#include "views/scene/oglDrawFragment.h"

#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/commands/oglCommand.h"
#include "views/glshell/LayerManager.h"
#include "views/scene/oglDrawable.h"

// Holds what the view shows and changes it: drawables, clipping planes, selection, fragments,
// temporaries, undo list and running commands. Drawables live in allDrawables, and the working set
// refers to those that are drawn, picked and selected, while clipping planes have a list of their
// own. Most changes end in Rebuild or Repaint, which only invalidate the window, so the drawing
// happens later in the paint cycle. BeginRebuild and EndRebuild bracket larger changes and keep
// the context locked in between.
void JobOpenGL3DView::AddDrawable(oglDrawable* drawable, int32_t intoWorkingSet)
{
    if (!drawable)
        return;
    if (drawable->GetKind() == oglDrawable::KindClippingPlane) {
        clippingPlanes.InsertAt(drawable, -1);
        return;
    }
    allDrawables.InsertAt(drawable, -1);
    if (intoWorkingSet)
        workingSet.InsertAt(drawable, -1);
}

// Looks among the clipping planes first, then in allDrawables. Returns 0 for null, for a drawable
// not registered and for an attacher, which RemoveDrawableAt refuses. After a 1 the pointer must
// not be used again.
int32_t JobOpenGL3DView::RemoveDrawable(oglDrawable* drawable, int32_t flag)
{
    if (!drawable)
        return 0;
    for (int32_t i = 0; i < clippingPlanes.Count(); ++i)
        if (clippingPlanes.Items()[i] == drawable) {
            ReleaseDrawableGL(drawable);
            clippingPlanes.RemoveAt(i, true);
            return 1;
        }
    for (int32_t i = 0; i < allDrawables.Count(); ++i)
        if (allDrawables.Items()[i] == drawable)
            return RemoveDrawableAt(i, flag) ? 1 : 0;
    return 0;
}

oglDrawable* JobOpenGL3DView::GetDrawable(int32_t index, int32_t fromAll) const
{
    const DynPtrArray<oglDrawable>& list = fromAll ? allDrawables : workingSet;
    return index >= 0 && index < list.Count() ? list.Items()[index] : nullptr;
}

int32_t JobOpenGL3DView::GetDrawableCount(int32_t all) const
{
    return all ? allDrawables.Count() : workingSet.Count();
}

// Searches from up to but not including to, where a negative or too large end means the end of the
// list. With ten drawables, 8 and -1 check the entries 8 and 9. A null object matches the first
// drawable that has none.
oglDrawable* JobOpenGL3DView::FindDrawableForObject(const void* object, int32_t from,
                                                    int32_t to) const
{
    const int32_t count = allDrawables.Count();
    if (from < 0 || from > count)
        return nullptr;
    if (to < 0 || to > count)
        to = count;
    for (int32_t i = from; i < to; ++i)
        if (allDrawables.Items()[i] && allDrawables.Items()[i]->Object() == object)
            return allDrawables.Items()[i];
    return nullptr;
}

// The id 0 stands for no object and finds nothing. Clipping planes are searched last, whichever
// list was asked for.
oglDrawable* JobOpenGL3DView::FindDrawableById(int64_t id, int32_t inAll) const
{
    if (id == 0)
        return nullptr;
    const DynPtrArray<oglDrawable>& list = inAll ? allDrawables : workingSet;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] && list.Items()[i]->GetObjectId() == id)
            return list.Items()[i];
    for (int32_t i = 0; i < clippingPlanes.Count(); ++i)
        if (clippingPlanes.Items()[i]->GetObjectId() == id)
            return clippingPlanes.Items()[i];
    return nullptr;
}

// A drawable of kind 0 passes the filter whatever the mask. The layer check is left to IsHiddenIn.
int32_t JobOpenGL3DView::IsShown(const oglDrawable* drawable, int32_t checkLayers) const
{
    if (!drawable || (!(kindFilter & drawable->GetKind()) && drawable->GetKind() != 0))
        return 0;
    oglDrawable* d = const_cast<oglDrawable*>(drawable);
    return d->IsHiddenIn(const_cast<JobOpenGL3DView*>(this), checkLayers) ? 0 : 1;
}

int32_t JobOpenGL3DView::SetKindFilter(int32_t mask, int32_t refresh)
{
    const int32_t previous = kindFilter;
    // The bits of 0x300 are forced on, so a mask of 1 becomes 0x301 and those kinds can't be
    // filtered out.
    kindFilter = mask | 0x300;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        // What the filter now hides must not stay selected, or commands would act on objects the
        // user can't see. Layers play no part in this test.
        if (d->IsSelected() && !IsShown(d, 0))
            d->SetSelected(0);
    }
    if (refresh) {
        layers.MarkAllDirty();
        Rebuild();
    }
    return previous;
}

int32_t JobOpenGL3DView::AnySelected() const
{
    for (int32_t i = 0; i < workingSet.Count(); ++i)
        if (workingSet.Items()[i]->IsSelected())
            return 1;
    return 0;
}

int32_t JobOpenGL3DView::CountSelected() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i)
        n += workingSet.Items()[i]->IsSelected() ? 1 : 0;
    return n;
}

// Counts from 0 in working set order, and a negative n asks for the last one. With A, B and C
// selected, 1 gives B, -1 gives C and 3 gives null.
oglDrawable* JobOpenGL3DView::GetSelected(int32_t n) const
{
    oglDrawable* last = nullptr;
    int32_t seen = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        if (!d->IsSelected())
            continue;
        if (seen++ == n)
            return d;
        last = d;
    }
    return n < 0 ? last : nullptr;
}

// Appends to out without clearing it, and returns just the number added.
int32_t JobOpenGL3DView::CollectSelected(DynPtrArray<oglDrawable>& out) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i)
        if (workingSet.Items()[i]->IsSelected()) {
            out.InsertAt(workingSet.Items()[i], -1);
            ++n;
        }
    return n;
}

// Refuses objects that are hidden, already selected or of a kind outside pickKindMask, and then
// returns 0 without a repaint.
int32_t JobOpenGL3DView::Select(oglDrawable* drawable)
{
    if (!drawable || drawable->IsSelected() || !IsShown(drawable, 1) ||
        !(pickKindMask & drawable->GetKind()))
        return 0;
    // The layer is marked so that its lists are renewed with the changed highlight.
    if (LayerDef* layer = drawable->GetFirstLayer())
        layer->MarkDirty();
    drawable->SetSelected(1);
    Rebuild();
    return 1;
}

int32_t JobOpenGL3DView::Deselect(oglDrawable* drawable)
{
    if (!drawable || !drawable->IsSelected())
        return 0;
    if (LayerDef* layer = drawable->GetFirstLayer())
        layer->MarkDirty();
    drawable->SetSelected(0);
    Rebuild();
    return 1;
}

// The old selection goes even when Select then refuses the drawable, which leaves nothing selected
// and returns 0.
int32_t JobOpenGL3DView::SelectOnly(oglDrawable* drawable)
{
    SelectNone(1);
    return Select(drawable);
}

// Returns how many objects were deselected. One Rebuild at the end serves them all, and none is
// asked for when nothing changed.
int32_t JobOpenGL3DView::SelectNone(int32_t alsoClippingPlanes)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        if (d->IsSelected()) {
            if (LayerDef* layer = d->GetFirstLayer())
                layer->MarkDirty();
            d->SetSelected(0);
            ++changed;
        }
    }
    for (int32_t i = 0; alsoClippingPlanes && i < clippingPlanes.Count(); ++i)
        if (clippingPlanes.Items()[i]->IsSelected()) {
            clippingPlanes.Items()[i]->SetSelected(0);
            ++changed;
        }
    if (changed)
        Rebuild();
    return changed;
}

// Adds to the selection whatever is shown and allowed by pickKindMask. Objects selected before are
// not counted in the result.
int32_t JobOpenGL3DView::SelectAll()
{
    int32_t changed = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        if (!d->IsSelected() && IsShown(d, 1) && (pickKindMask & d->GetKind())) {
            d->SetSelected(1);
            ++changed;
        }
    }
    if (changed)
        Rebuild();
    return changed;
}

// A selected object is dropped even if it is hidden, but only shown, pickable objects other than
// attachers are added. The result counts both directions.
int32_t JobOpenGL3DView::InvertSelection()
{
    int32_t changed = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        if (d->IsSelected()) {
            d->SetSelected(0);
            ++changed;
        } else if (IsShown(d, 1) && d->GetKind() != oglDrawable::KindAttacher &&
                   (pickKindMask & d->GetKind())) {
            d->SetSelected(1);
            ++changed;
        }
    }
    if (changed)
        Rebuild();
    return changed;
}

oglDrawFragment* JobOpenGL3DView::AddDrawFragment(oglDrawFragment* fragment)
{
    if (fragment)
        fragments.InsertAt(fragment, -1);
    return fragment;
}

// Deletes the fragment and returns the index it had, so 0 is a success and -1 means not found.
// AddDrawFragment thus hands ownership to the view.
int32_t JobOpenGL3DView::RemoveDrawFragment(oglDrawFragment* fragment)
{
    for (int32_t i = 0; i < fragments.Count(); ++i)
        if (fragments.Items()[i] == fragment) {
            fragments.RemoveAt(i, false);
            delete fragment;
            return i;
        }
    return -1;
}

void JobOpenGL3DView::DrawFragments(bool overlay)
{
    // Stable order by draw order.
    DynPtrArray<oglDrawFragment> sorted(false);
    for (int32_t i = 0; i < fragments.Count(); ++i) {
        oglDrawFragment* f = fragments.Items()[i];
        int32_t at = sorted.Count();
        // The strict comparison keeps fragments of equal order in the sequence they were added:
        // orders 5, 1, 5 become 1, first 5, second 5.
        while (at > 0 && sorted.Items()[at - 1]->GetDrawOrder() > f->GetDrawOrder())
            --at;
        sorted.InsertAt(f, at);
    }
    // The sorted list only borrows the pointers, so a fragment must not be removed from within a
    // draw call.
    for (int32_t i = 0; i < sorted.Count(); ++i) {
        oglDrawFragment* f = sorted.Items()[i];
        if (!f->IsActive())
            continue;
        if (overlay)
            f->DrawOverlay(this);
        else
            f->DrawScene(this);
    }
}

// Picks the coordinate plane that faces the camera preset: X and Z for 2 and 3, Y and Z for 4 and
// 5, X and Y otherwise. In the last case right (1, 0, 0) and up (0, 1, 0) have the cross product
// (0, 0, 1), so the normal is (0, 0, -1).
void JobOpenGL3DView::ConstructionPlaneAxes(Point3D& normal, Point3D& up, Point3D& right)
{
    const int32_t preset = CurrentCamera().Preset();
    if (preset == 2 || preset == 3) {
        right = Point3D(1, 0, 0);
        up = Point3D(0, 0, 1);
    } else if (preset == 4 || preset == 5) {
        right = Point3D(0, 1, 0);
        up = Point3D(0, 0, 1);
    } else {
        right = Point3D(1, 0, 0);
        up = Point3D(0, 1, 0);
    }
    // The normal faces away from the right-handed frame's third axis.
    normal = Point3D(right.y * up.z - right.z * up.y, right.z * up.x - right.x * up.z,
                     right.x * up.y - right.y * up.x)
                 .Negated();
}

// With no picked point a default Point3D comes back, which the caller can't tell from a real one
// without checking the count.
Point3D JobOpenGL3DView::LastPickedPoint() const
{
    return pickedPoints.Count() > 0
               ? const_cast<DynArray<Point3D>&>(pickedPoints).At(pickedPoints.Count() - 1)
               : Point3D();
}

// Temporaries are drawn after the scene in pass 0 only, without culling, and picking does not see
// them.
void JobOpenGL3DView::AddTemporary(oglDrawable* drawable)
{
    if (drawable)
        temporaries.InsertAt(drawable, -1);
}

void JobOpenGL3DView::RemoveTemporary(oglDrawable* drawable)
{
    for (int32_t i = 0; i < temporaries.Count(); ++i)
        if (temporaries.Items()[i] == drawable) {
            ReleaseDrawableGL(drawable);
            temporaries.RemoveAt(i, true);
            return;
        }
}

// Unknown ids are skipped. An id listed twice removes a second drawable only if another one
// carries the same id.
int32_t JobOpenGL3DView::DeleteObjectsById(const DynArray<int64_t>& ids)
{
    int32_t removed = 0;
    DynArray<int64_t>& list = const_cast<DynArray<int64_t>&>(ids);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (oglDrawable* d = FindDrawableById(list.At(i), 1))
            removed += RemoveDrawable(d, 0);
    if (removed)
        Rebuild();
    return removed;
}

// Appends in the order of the ids, so a repeated id adds its drawable again. The cast to the
// signed type keeps the bits.
int32_t JobOpenGL3DView::ObjectsByIds(const DynArray<uint64_t>& ids,
                                      DynPtrArray<oglDrawable>& out) const
{
    int32_t found = 0;
    DynArray<uint64_t>& list = const_cast<DynArray<uint64_t>&>(ids);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (oglDrawable* d = FindDrawableById(int64_t(list.At(i)), 1)) {
            out.InsertAt(d, -1);
            ++found;
        }
    return found;
}

void JobOpenGL3DView::HideDrawables(const DynPtrArray<oglDrawable>& drawables)
{
    for (int32_t i = 0; i < drawables.Count(); ++i)
        if (oglDrawable* d = drawables.Items()[i])
            if (!d->IsHiddenInLayout(CurrentLayoutId()))
                d->AddHiddenLayout(CurrentLayoutId());
    Repaint();
}

void JobOpenGL3DView::ShowDrawables(const DynPtrArray<oglDrawable>& drawables)
{
    for (int32_t i = 0; i < drawables.Count(); ++i)
        if (oglDrawable* d = drawables.Items()[i])
            d->RemoveHiddenLayout(CurrentLayoutId());
    Repaint();
}

// Takes ownership of the replacement: it either joins the view, with a result of 1, or is deleted,
// with a result of 0. The listeners of the action see the old object in replacedObjects and the
// new one in pendingObject, and may change the latter to answer.
int32_t JobOpenGL3DView::ReplaceObjectById(int64_t id, oglDrawable* replacement)
{
    if (!replacement)
        return 0;
    const bool locked = LockContext();
    replacedObjects.Clear();
    Storable* shown = static_cast<Storable*>(replacement->Object());
    pendingObject = shown;
    int32_t inWorkingSet = 1;
    if (oglDrawable* old = FindDrawableById(id, 1)) {
        // The replacement enters the working set only if the old drawable was in it. With no old
        // drawable it does enter.
        inWorkingSet = 0;
        for (int32_t i = 0; i < workingSet.Count() && !inWorkingSet; ++i)
            inWorkingSet = workingSet.Items()[i] == old;
        // The object must be read before RemoveDrawable takes the drawable away.
        if (old->Object())
            replacedObjects.InsertAt(static_cast<Storable*>(old->Object()), -1);
        RemoveDrawable(old, 0);
    }
    bool keep = true;
    if (RaiseAction(ActionReplaceObject)) {
        // An object the document refused, or stood its own in for, goes
        // with the drawable. One the job took is the job's from now on, and
        // a drawable that the job's refresh made for it meanwhile stays.
        if (pendingObject != shown) {
            keep = false;
        } else if (job && shown && job->IndexOfObject(shown, -1, KindAll) >= 0) {
            // The job now owns the object, so the drawable must not free it as well.
            replacement->ownsObject = 0;
            // The replacement is not registered yet, so a match here is another drawable of the
            // same object. Keeping both would draw it twice.
            keep = !FindDrawableForObject(shown, 0, -1);
        }
    }
    replacedObjects.Clear();
    pendingObject = nullptr;
    if (keep) {
        // Marked fully dirty so that PrepareFrame builds its lists for the next frame.
        replacement->SetDirty(1, oglDrawable::DirtyAll);
        AddDrawable(replacement, inWorkingSet);
    } else {
        delete replacement;
    }
    // Unlocks only what was locked above, as the method also works without a context.
    if (locked)
        UnlockContext();
    Rebuild();
    return keep ? 1 : 0;
}

void JobOpenGL3DView::AddObject(oglDrawable* drawable)
{
    if (!drawable)
        return;
    drawable->SetDirty(1, oglDrawable::DirtyAll);
    AddDrawable(drawable, 1);
    Rebuild();
}

void JobOpenGL3DView::AddUndo(oglCommand* command)
{
    if (!command)
        return;
    // The camera is stored with the command as it is at this moment.
    command->KeepCamera(CurrentCamera());
    undoStack.InsertAt(command, -1);
    // The oldest commands go until the total fits, but the newest stays even if it exceeds the
    // limit alone. With a limit of 100 and three commands of 40, the first goes and 80 remain.
    while (undoStack.Count() >= 2 && TotalUndoMemory(undoStack) > UndoMemoryLimit)
        undoStack.RemoveAt(0, true);
}

oglCommand* JobOpenGL3DView::TopUndo() const
{
    return undoStack.Count() > 0 ? undoStack.Items()[undoStack.Count() - 1] : nullptr;
}

// Pointers from TopUndo to this command must not be used afterwards.
void JobOpenGL3DView::DropTopUndo()
{
    if (undoStack.Count() > 0)
        undoStack.RemoveAt(undoStack.Count() - 1, true);
}

void JobOpenGL3DView::StartCommand(oglCommand* command)
{
    if (!command)
        return;
    // Listed before Begin runs, so a command that ends itself at once is found by EndCommand.
    currentCommands.InsertAt(command, -1);
    command->Begin(this);
}

void JobOpenGL3DView::EndCommand(oglCommand* command)
{
    for (int32_t i = currentCommands.Count() - 1; i >= 0; --i)
        if (currentCommands.Items()[i] == command) {
            // End runs while the command is still listed, and the index is used again afterwards,
            // so End must not alter the list. The command is taken out but not deleted here.
            command->End(this);
            currentCommands.RemoveAt(i, false);
            return;
        }
}

// Returns 1 with the context locked, and EndRebuild releases that lock. Kind 1 frees the lists of
// all drawables and marks them and the layers dirty, while kind 2 notes a full reset for
// EndRebuild.
int32_t JobOpenGL3DView::BeginRebuild(int32_t kind, int32_t resetNow)
{
    paintSuspended = 1;
    if (!CreateContext() || !LockContext())
        return 0;
    lightingOn = -1;
    renderState.rebuilding = 1;
    if (kind == 2)
        fullResetPending = 1;
    if (kind == 1) {
        for (int32_t i = allDrawables.Count() - 1; i >= 0; --i) {
            allDrawables.Items()[i]->FreeLists(this);
            allDrawables.Items()[i]->SetDirty(1, oglDrawable::DirtyAll);
        }
        layers.MarkAllDirty();
    }
    // A full reset drops the selection, but only for the window itself and when asked to do so
    // now.
    if (fullResetPending && renderTarget == 0 && resetNow)
        SelectNone(1);
    return 1;
}

void JobOpenGL3DView::EndRebuild(int32_t updateExtents, int32_t clearDrawableFlags)
{
    paintSuspended = 0;
    renderState.rebuilding = 0;
    // A pending full reset takes precedence over updateExtents, and with neither a plain repaint
    // is enough.
    if (fullResetPending)
        UpdateExtents(1, 0);
    else if (updateExtents)
        UpdateExtents(1, 1);
    else
        Repaint();
    // Cleared flags spare these drawables a build in the next PrepareFrame, except for those that
    // have passes but no lists.
    if (clearDrawableFlags)
        for (int32_t i = 0; i < workingSet.Count(); ++i)
            workingSet.Items()[i]->SetDirty(0, 0x7FFFFFFFu);
    lightingOn = -1;
    if (glContext)
        UnlockContext();
    // Cleared last, since the choice of the extents update above still reads it.
    fullResetPending = 0;
}

// Draws nothing itself. Several calls before the next paint message merge into one frame.
void JobOpenGL3DView::Rebuild()
{
    redrawAll = 1;
    Repaint();
}

void JobOpenGL3DView::Repaint()
{
    if (m_handle)
        InvalidateRect(m_handle, nullptr, FALSE);
}
