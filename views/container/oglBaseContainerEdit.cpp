// oglBaseContainer: deleting the selection, and the internal words through
// which the view's actions hand objects to the document behind the view.

#include "views/container/oglBaseContainer.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/commands/oglCommand.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"
#include "views/scene/oglItem.h"

namespace {

// Deletes drawables from the view and runs the words through which the view passes objects to the
// document. The view leaves its operands in replacedObjects and pendingObject; a registered word
// reaches its Run method through a static handler, which calls AcceptObjects, RemoveObjects or
// ReplaceObject. When adding or replacing, the resulting object goes back into pendingObject. User
// deletion takes another path: DeleteSelected filters and asks, then DeleteObjects widens the set,
// records the undo step and removes by id. Words must be registered before BindActionWords runs,
// because it skips those it cannot find.
oglBaseContainer* EditContainer(void* target)
{
    // A cast from void* adjusts nothing, so the registered target must have been an
    // oglBaseContainer pointer, as the `this` passed in this file is.
    return static_cast<oglBaseContainer*>(target);
}

// Stands behind words that only have to exist: FindCommandWord then finds them and BindActionWords
// can bind them, though running one does nothing here.
int32_t HandleInternalWord(void*, int32_t)
{
    return 0;
}

int32_t HandleRemoveObjects(void* target, int32_t)
{
    return EditContainer(target)->RunRemoveObjects();
}

int32_t HandleAddObject(void* target, int32_t)
{
    return EditContainer(target)->RunAddObject();
}

int32_t HandleReplaceObject(void* target, int32_t)
{
    return EditContainer(target)->RunReplaceObject();
}

constexpr int32_t kInternalFlags =
    CommandWordRecord::NotRepeatable | CommandWordRecord::HiddenFromHelp;

// A drawable whose object the user may delete here.
bool Deletable(const oglDrawable* d)
{
    // Only DeleteSelected applies this test. DeleteObjects takes what it is given, so a caller
    // that goes there directly has to choose the drawables itself.
    return d && d->Object() && !d->IsReadOnly() && !d->LinkedJob();
}

// Compares by pointer. WithSubItems relies on it to enter each drawable once, which is also what
// makes its growing loop end.
bool Listed(const DynPtrArray<oglDrawable>& list, const oglDrawable* d)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == d)
            return true;
    return false;
}

// The job's item a drawable shows; null for other drawables.
ItemStruct* JobItemOf(const oglDrawable* d, const ManualNestJob* job)
{
    // The kind must be checked before the cast to oglItem below. Drawables of a linked job are
    // turned away because their items are not this job's to delete.
    if (!d || !job || d->GetKind() != oglDrawable::KindItem || d->LinkedJob())
        return nullptr;
    ItemStruct* item = static_cast<const oglItem*>(d)->Item();
    return job->ListIndexOf(ListItems, item) >= 0 ? item : nullptr;
}

// What one deletion takes: the given drawables with those of the sub-items
// that the job's sub-assemblies among them refer to (the job deletes those
// with their sub-assembly). Items go in the order the job holds them, so
// that undoing the step puts each back at its place; other drawables
// follow in their order.
void WithSubItems(JobOpenGL3DView* view, const DynPtrArray<oglDrawable>& given,
                  DynPtrArray<oglDrawable>& out)
{
    // Nulls and repeats are dropped here, so the later loops may take each entry as present and
    // unique.
    for (int32_t i = 0; i < given.Count(); ++i)
        if (given.Items()[i] && !Listed(out, given.Items()[i]))
            out.InsertAt(given.Items()[i], -1);
    ManualNestJob* job = view->GetJob();
    // Without a job there are neither sub-assemblies to follow nor an order to restore, so the
    // drawables stay in the order given.
    if (!job)
        return;
    // The list grows as it is read: sub-assemblies among sub-items count too.
    for (int32_t i = 0; i < out.Count(); ++i) {
        ItemStruct* item = JobItemOf(out.Items()[i], job);
        SubAssemblyInfo* sub = item ? item->subAssembly : nullptr;
        // A sub-assembly that owns its sub-items is passed over; only members that stand in the
        // job's own item list are added. Sub-assemblies that refer to each other cannot loop for
        // ever, since Listed keeps a drawable from entering twice.
        for (int32_t k = 0; sub && !sub->ownsSubItems && k < sub->Count(); ++k) {
            ItemStruct* member = sub->GetSubItem(k);
            if (!member || job->ListIndexOf(ListItems, member) < 0)
                continue;
            oglDrawable* shown = view->FindDrawableForObject(member, 0, -1);
            if (shown && !Listed(out, shown))
                out.InsertAt(shown, -1);
        }
    }
    std::vector<std::pair<int32_t, oglDrawable*>> keyed;
    keyed.reserve(static_cast<size_t>(out.Count()));
    for (int32_t i = 0; i < out.Count(); ++i) {
        // Whatever has no place in the item list gets the largest key. Items at 5 and 2 with
        // another drawable between them get the keys 5, INT32_MAX and 2, and come out as 2, 5,
        // other.
        const int32_t at = job->ListIndexOf(ListItems, JobItemOf(out.Items()[i], job));
        keyed.emplace_back(at >= 0 ? at : INT32_MAX, out.Items()[i]);
    }
    // The sort has to be stable: all non-items share one key, and only stability keeps them in
    // their given order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<int32_t, oglDrawable*>& a,
                        const std::pair<int32_t, oglDrawable*>& b) { return a.first < b.first; });
    for (int32_t i = 0; i < out.Count(); ++i)
        out.Items()[i] = keyed[static_cast<size_t>(i)].second;
}

} // namespace

void oglBaseContainer::AddInternalWord(const char16_t* word)
{
    AddCommandWord(word, nullptr, u"INTERNAL", this, &HandleInternalWord, kInternalFlags);
}

// Without the editing feature none of the three words exists, and BindActionWords then leaves the
// matching view actions unbound.
void oglBaseContainer::AddToolCommands()
{
    if (!(featureFlags & FeatureEditing))
        return;
    AddCommandWord(u"REMOVEOBJS", nullptr, u"INTERNAL", this, &HandleRemoveObjects,
                   kInternalFlags);
    AddCommandWord(u"REPLACEOBJ", nullptr, u"INTERNAL", this, &HandleReplaceObject,
                   kInternalFlags);
    AddCommandWord(u"ADDOBJ", nullptr, u"INTERNAL", this, &HandleAddObject, kInternalFlags);
}

// Looks each word up once, at the time of the call. A word registered afterwards stays unbound
// until this runs again.
void oglBaseContainer::BindActionWords()
{
    if (!view)
        return;
    struct Binding
    {
        int32_t code;
        const char16_t* word;
    };
    static const Binding bindings[] = {
        {JobOpenGL3DView::ActionEdit, u"DBLCLKEDIT"},
        {JobOpenGL3DView::ActionDragGrips, u"DRAGGRIPS"},
        {JobOpenGL3DView::ActionRemoveObjects, u"REMOVEOBJS"},
        {JobOpenGL3DView::ActionReplaceObject, u"REPLACEOBJ"},
        {JobOpenGL3DView::ActionAddObject, u"ADDOBJ"},
        {JobOpenGL3DView::ActionDelete, u"DELETE"},
        {JobOpenGL3DView::ActionSelectWindow, u"SELWINDOW"},
        {JobOpenGL3DView::ActionGripWindow, u"GRIPWINDOW"}};
    for (const Binding& b : bindings)
        if (FindCommandWord(VokText(b.word)) >= 0)
            view->AddActionWord(b.code, VokText(b.word));
}

// Returns 1 only if something was really removed; a cancelled prompt, a selection with nothing
// deletable and a "No" all give 0.
int32_t oglBaseContainer::DeleteSelected()
{
    if (!view)
        return 0;
    // An existing selection is used as it stands. Otherwise the user is asked for one, and
    // GetSelection answers 1 only when the selection was finished with at least one unlocked
    // object in it.
    if (!view->HasSelection(0, 1) &&
        (GetSelection(UiText(5881), -1, 0, 0) != 1 || !view->HasSelection(0, 1)))
        return 0;
    DynPtrArray<oglDrawable> selected(false), doomed(false);
    view->CollectSelected(selected);
    for (int32_t i = 0; i < view->clippingPlanes.Count(); ++i)
        if (view->clippingPlanes.Items()[i]->IsSelected())
            selected.InsertAt(view->clippingPlanes.Items()[i], -1);
    // Objects that may not be deleted drop out without a message, so the question counts only the
    // rest: five selected with two read-only asks about three.
    for (int32_t i = 0; i < selected.Count(); ++i)
        if (Deletable(selected.Items()[i]))
            doomed.InsertAt(selected.Items()[i], -1);
    if (doomed.Count() == 0)
        return 0;
    VokText question;
    if (doomed.Count() == 1)
        question.Format(u"%s \"%s\"\n\n%s", UiText(6115), doomed.Items()[0]->GetName().CStr(),
                        UiText(267));
    else
        question.Format(u"%s %i %s\n\n%s", UiText(266), doomed.Count(), UiText(6116),
                        UiText(267));
    if (UiMessageBox(question.CStr(), UiText(274), MB_ICONWARNING | MB_YESNO, 0, m_handle) !=
        IDYES)
        return 0;
    return DeleteObjects(doomed, 1) > 0 ? 1 : 0;
}

// Returns the count reported by the view. The order matters: the undo step must record the
// drawables before they are removed, and the selection is cleared while they still exist.
int32_t oglBaseContainer::DeleteObjects(const DynPtrArray<oglDrawable>& given,
                                        int32_t withUndo)
{
    if (!view || given.Count() == 0)
        return 0;
    DynPtrArray<oglDrawable> objects(false);
    WithSubItems(view, given, objects);
    // The result is not looked at: the deletion goes on whether or not a step was kept.
    if (withUndo)
        PushUndoStep(VokText(UiText(266)), &objects);
    // Drawables without a document object of their own (id 0, or -1 for an
    // item that never joined a job) cannot be found again by their id.
    DynArray<int64_t> ids;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        const int64_t id = objects.Items()[i] ? objects.Items()[i]->GetObjectId() : 0;
        if (id > 0)
            ids.InsertAt(id, -1);
    }
    // Several drawables may carry the same object id, so each id is passed on once.
    RemoveDuplicateIds(ids);
    view->SelectNone(1);
    const int32_t removed = view->RemoveDrawablesByIds(ids);
    Window::RequestCommandUpdate(this);
    return removed;
}

// Returns 0 only when nothing was handed over. What RemoveObjects answers does not change the 1.
int32_t oglBaseContainer::RunRemoveObjects()
{
    if (!view || view->replacedObjects.Count() == 0)
        return 0;
    DynPtrArray<Storable> objects(false);
    // RemoveObjects may change the array it gets, so it works on a copy and the view's own list
    // stays as it was.
    for (int32_t i = 0; i < view->replacedObjects.Count(); ++i)
        objects.InsertAt(view->replacedObjects.Items()[i], -1);
    RemoveObjects(objects);
    return 1;
}

int32_t oglBaseContainer::RunAddObject()
{
    if (!view)
        return 0;
    Storable* object = view->pendingObject;
    // Cleared before the object is handed on, so that a pending object is consumed once and an
    // early return leaves nothing stale behind.
    view->pendingObject = nullptr;
    if (!object)
        return 1;
    DynPtrArray<Storable> objects(false);
    objects.InsertAt(object, -1);
    AcceptObjects(objects);
    // The document may stand its own object in for the one given.
    view->pendingObject = objects.Count() > 0 ? objects.Items()[0] : nullptr;
    return 1;
}

// Two operands decide the case: old and new replace, old alone removes, new alone adds, and
// neither does nothing but still answers 1.
int32_t oglBaseContainer::RunReplaceObject()
{
    if (!view)
        return 0;
    // Only a single listed object counts as the old one. With none or several, old is null and a
    // pending object is simply added.
    Storable* old = view->replacedObjects.Count() == 1 ? view->replacedObjects.Items()[0] : nullptr;
    Storable* fresh = view->pendingObject;
    view->pendingObject = nullptr;
    if (old && fresh) {
        view->pendingObject = ReplaceObject(old, fresh);
    } else if (old) {
        DynPtrArray<Storable> objects(false);
        objects.InsertAt(old, -1);
        RemoveObjects(objects);
    } else if (fresh) {
        DynPtrArray<Storable> objects(false);
        objects.InsertAt(fresh, -1);
        AcceptObjects(objects);
        view->pendingObject = objects.Count() > 0 ? objects.Items()[0] : nullptr;
    }
    return 1;
}

// The default takes nothing over and leaves the array alone, so RunAddObject hands the same object
// back to the view. An implementation that empties the array makes pendingObject null.
int32_t oglBaseContainer::AcceptObjects(DynPtrArray<Storable>&)
{
    return 0;
}

int32_t oglBaseContainer::RemoveObjects(DynPtrArray<Storable>&)
{
    return 0;
}

// The return value becomes the view's pendingObject, so it must be the object that now stands in
// the old one's place; by default that is the replacement itself.
Storable* oglBaseContainer::ReplaceObject(Storable*, Storable* replacement)
{
    return replacement;
}
