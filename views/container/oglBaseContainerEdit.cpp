// oglBaseContainer: deleting the selection, and the internal words through
// which the view's actions hand objects to the document behind the view.

#include "views/container/oglBaseContainer.h"

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "views/commands/oglCommand.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"

namespace {

oglBaseContainer* EditContainer(void* target)
{
    return static_cast<oglBaseContainer*>(target);
}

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
    return d && d->Object() && !d->IsReadOnly() && !d->LinkedJob();
}

} // namespace

void oglBaseContainer::AddInternalWord(const char16_t* word)
{
    AddCommandWord(word, nullptr, u"INTERNAL", this, &HandleInternalWord, kInternalFlags);
}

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

int32_t oglBaseContainer::DeleteSelected()
{
    if (!view)
        return 0;
    if (!view->HasSelection(0, 1) &&
        (GetSelection(UiText(5881), -1, 0, 0) != 1 || !view->HasSelection(0, 1)))
        return 0;
    DynPtrArray<oglDrawable> selected(false), doomed(false);
    view->CollectSelected(selected);
    for (int32_t i = 0; i < view->clippingPlanes.Count(); ++i)
        if (view->clippingPlanes.Items()[i]->IsSelected())
            selected.InsertAt(view->clippingPlanes.Items()[i], -1);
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

int32_t oglBaseContainer::DeleteObjects(const DynPtrArray<oglDrawable>& objects,
                                        int32_t withUndo)
{
    if (!view || objects.Count() == 0)
        return 0;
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
    RemoveDuplicateIds(ids);
    view->SelectNone(1);
    const int32_t removed = view->RemoveDrawablesByIds(ids);
    Window::RequestCommandUpdate(this);
    return removed;
}

int32_t oglBaseContainer::RunRemoveObjects()
{
    if (!view || view->replacedObjects.Count() == 0)
        return 0;
    DynPtrArray<Storable> objects(false);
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

int32_t oglBaseContainer::RunReplaceObject()
{
    if (!view)
        return 0;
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

int32_t oglBaseContainer::AcceptObjects(DynPtrArray<Storable>&)
{
    return 0;
}

int32_t oglBaseContainer::RemoveObjects(DynPtrArray<Storable>&)
{
    return 0;
}

Storable* oglBaseContainer::ReplaceObject(Storable*, Storable* replacement)
{
    return replacement;
}
