/*
 * Carries the state that interactive commands share: temporary ghosts of the selection, a kept
 * camera, and undo records made of cloned drawables. CreateGhosts turns the selected drawables
 * into ghosts and gives them to the view, and ClearGhosts takes them out again before the command
 * is destroyed. An undo record is filled with RecordObject before a change and AddCreatedIds after
 * new objects exist; Undo then deletes the created objects and puts clones of the snapshots back.
 * The free functions move, turn and look up lists of drawables and skip null entries or unknown
 * ids.
 */
#include "views/commands/oglCommand.h"

#include "views/glshell/Camera3D.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglCube.h"
#include "views/scene/oglDrawable.h"

namespace {

int32_t g_ghostLimit = 10;

} // namespace

int32_t GhostLimit()
{
    return g_ghostLimit;
}

void SetGhostLimit(int32_t limit)
{
    g_ghostLimit = limit;
}

oglCommand::oglCommand(int32_t kind) : keptCamera(nullptr), commandKind(kind) {}

oglCommand::~oglCommand()
{
    delete keptCamera;
    ghosts.Clear();
}

void oglCommand::CreateGhosts(JobOpenGL3DView* view)
{
    if (!view)
        return;
    // The list first receives the selected drawables themselves, and the loop below overwrites
    // each slot with its ghost. The sources are read without a null test, so CollectSelected must
    // not deliver empty entries.
    ghosts.Clear();
    view->CollectSelected(ghosts);
    // With a limit of 10, ten selected objects are cloned and eleven become boxes. A limit of 0
    // means that clones are used for any number.
    const bool boxes = g_ghostLimit != 0 && ghosts.Count() > g_ghostLimit;
    for (int32_t i = 0; i < ghosts.Count(); ++i) {
        oglDrawable* source = ghosts.Items()[i];
        oglDrawable* ghost = boxes ? new oglCube(source->GetBoundsRef(), nullptr)
                                   : source->Clone(view, 1);
        ghosts.Items()[i] = ghost;
    }
    for (int32_t i = 0; i < ghosts.Count(); ++i) {
        oglDrawable* ghost = ghosts.Items()[i];
        // Clone can give null, and such a slot stays in the list; the other loops over ghosts make
        // the same test.
        if (!ghost)
            continue;
        ghost->Build(view, 1);
        view->AddTemporary(ghost);
    }
}

void oglCommand::KeepCamera(const Camera3D& camera)
{
    // The camera object is made on first use and overwritten by later calls, so one earlier camera
    // can be restored at a time.
    if (!keptCamera)
        keptCamera = new Camera3D();
    keptCamera->Assign(camera, true);
}

int32_t oglCommand::RestoreCamera(Camera3D& camera) const
{
    if (!keptCamera)
        return 0;
    camera.Assign(*keptCamera, true);
    return 1;
}

void oglCommand::ClearGhosts(JobOpenGL3DView* view)
{
    for (int32_t i = 0; i < ghosts.Count(); ++i)
        if (ghosts.Items()[i] && view)
            view->RemoveTemporary(ghosts.Items()[i]);
    ghosts.Clear();
}

int32_t oglCommand::HasClippingPlaneGhost() const
{
    for (int32_t i = 0; i < ghosts.Count(); ++i)
        if (ghosts.Items()[i] && ghosts.Items()[i]->GetKind() == oglDrawable::KindClippingPlane)
            return 1;
    return 0;
}

oglUndoCommand::oglUndoCommand(const VokText& caption, int32_t kind)
    : oglCommand(kind), name(caption)
{
}

oglUndoCommand::~oglUndoCommand() {}

void oglUndoCommand::GetChangedIds(DynArray<int64_t>& ids)
{
    for (int32_t i = 0; i < snapshots.Count(); ++i)
        ids.InsertAt(snapshots.Items()[i]->GetObjectId(), -1);
}

int32_t oglUndoCommand::AddCreatedIds(DynArray<int64_t>& ids)
{
    // This shortens the caller's own list. Its ids are then unique, so comparing with the first
    // "before" entries is enough: with 5 and 7 known, the list 7, 9, 9 becomes 7, 9 and adds just
    // 9.
    RemoveDuplicateIds(ids);
    const int32_t before = createdIds.Count();
    for (int32_t i = 0; i < ids.Count(); ++i) {
        const int64_t id = ids.At(i);
        bool known = false;
        for (int32_t k = 0; k < before && !known; ++k)
            known = createdIds.At(k) == id;
        if (!known)
            createdIds.InsertAt(id, -1);
    }
    return 0;
}

int32_t oglUndoCommand::GetCreatedIds(DynArray<int64_t>& ids)
{
    for (int32_t i = 0; i < createdIds.Count(); ++i)
        ids.InsertAt(createdIds.At(i), -1);
    return createdIds.Count();
}

int64_t oglUndoCommand::GetMemoryUsage() const
{
    // The second term is the same figure that oglCommand::GetMemoryUsage gives; the snapshots come
    // on top.
    return TotalMemoryUsage(snapshots) + (keptCamera ? 800 : 56);
}

void oglUndoCommand::RecordObject(JobOpenGL3DView* view, oglDrawable* drawable)
{
    if (!drawable)
        return;
    if (oglDrawable* copy = drawable->Clone(view, 1))
        snapshots.InsertAt(copy, -1);
}

int32_t oglUndoCommand::Undo(JobOpenGL3DView* view, ProgressBar* progress)
{
    if (!view)
        return 0;
    // Created objects go first, then the old ones return. The view receives a clone of each
    // snapshot, so the record keeps its own copies.
    if (createdIds.Count() > 0)
        view->DeleteObjectsById(createdIds);
    int32_t restored = 0;
    for (int32_t i = 0; i < snapshots.Count(); ++i) {
        oglDrawable* clone = snapshots.Items()[i]->Clone(view, 1);
        if (!clone)
            continue;
        const int64_t id = snapshots.Items()[i]->GetObjectId();
        // An id of 0 names no object to replace, so the clone is added as a new one.
        if (id != 0)
            view->ReplaceObjectById(id, clone);
        else
            view->AddObject(clone);
        ++restored;
    }
    return restored > 0 ? 1 : 0;
}

void TranslateDrawables(JobOpenGL3DView* view, DynPtrArray<oglDrawable>& drawables,
                        const Point3D& vector)
{
    Matrix3D move;
    move.SetOrigin(vector);
    for (int32_t i = 0; i < drawables.Count(); ++i)
        if (drawables.Items()[i])
            drawables.Items()[i]->Transform(view, move);
}

void RotateDrawablesAbout(JobOpenGL3DView* view, DynPtrArray<oglDrawable>& drawables,
                          const Matrix3D& matrix)
{
    Matrix3D rotation(matrix);
    // The matrix origin is taken as the centre of the turn, not as a shift. For a quarter turn
    // about Z with centre (10, 0, 0), the point (12, 0, 0) goes to (2, 0, 0), then (0, 2, 0), then
    // (10, 2, 0).
    const Point3D centre = matrix.GetOrigin();
    rotation.SetOrigin(Point3D());
    Matrix3D toOrigin, back;
    toOrigin.SetOrigin(centre.Negated());
    back.SetOrigin(centre);
    for (int32_t i = 0; i < drawables.Count(); ++i) {
        oglDrawable* d = drawables.Items()[i];
        if (!d)
            continue;
        d->Transform(view, toOrigin);
        d->Transform(view, rotation);
        d->Transform(view, back);
    }
}

int32_t ResolveIds(const DynArray<int64_t>& ids, DynPtrArray<oglDrawable>& out,
                   JobOpenGL3DView* view)
{
    int32_t found = 0;
    DynArray<int64_t>& list = const_cast<DynArray<int64_t>&>(ids);
    // Ids the view does not know are skipped, so out can grow by fewer entries than ids has and
    // positions in the two lists need not match.
    for (int32_t i = 0; view && i < list.Count(); ++i)
        if (oglDrawable* d = view->FindDrawableById(list.At(i), 1)) {
            out.InsertAt(d, -1);
            ++found;
        }
    return found;
}

int32_t RemoveDuplicateIds(DynArray<int64_t>& list)
{
    int32_t removed = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const int64_t id = list.At(i);
        // Running backwards keeps RemoveAt from shifting entries still to be tested. The list 4,
        // 7, 4, 4 becomes 4, 7 and the result is 2.
        for (int32_t j = list.Count() - 1; j > i; --j)
            if (list.At(j) == id) {
                list.RemoveAt(j);
                ++removed;
            }
    }
    return removed;
}

int64_t TotalUndoMemory(const DynPtrArray<oglCommand>& list)
{
    int64_t total = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i])
            total += list.Items()[i]->GetMemoryUsage();
    return total;
}
