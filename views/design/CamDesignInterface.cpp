/*
 * Ties the design work of a job to one view: it asks for clicks, turns them into points on the
 * working level, nodes or lines, and changes the design objects through undo steps. An editing
 * method usually opens a step with BeginStep, alters the object, hands the step to CommitStep and
 * redraws. Design objects are passed by id and looked up again after a wait, since a pointer may
 * not outlive it. The points of a run being drawn are shared in picked, and pickedFor names the
 * object they are shown on.
 */
#include "views/design/CamDesignInterface.h"

#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/ServiceList.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/DesignSupport.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/DesignEditStep.h"
#include "views/design/DesignModePane.h"
#include "views/design/DesignObjSizing.h"
#include "views/design/FittingNodeDlg.h"
#include "database/services/ScriptCmds.h"
#include "item/ItemStruct.h"
#include "job/takeoff/TakeOffDialog.h"
#include "views/design/oglDesignObj.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

CamDesignInterface::CamDesignInterface(int32_t key, ManualNestJob* shownJob,
                                       JobOpenGL3DViewContainer* container, DesignModePane* pane,
                                       Window* events)
    : JobDesignInterface(shownJob, key), viewContainer(container), designPane(pane),
      eventWindow(events), job(shownJob)
{
}

// The two dialogs are the only members deleted by hand here. DropStep has to come before the
// deletion, because the dialog was given an open step by OpenFittingNodeDialog.
CamDesignInterface::~CamDesignInterface()
{
    delete sizingDialog;
    if (fittingNodeDialog)
        fittingNodeDialog->DropStep();
    delete fittingNodeDialog;
}

// Types 2 and 4 need a view container and a pane that is idle or absent, while 8 to 19 need a pane
// in a design mode, so the two groups are never available together. Type 1 asks only for the event
// window. Other types give 0.
int32_t CamDesignInterface::IsCommandAvailable(int32_t type)
{
    const bool designing = designPane && designPane->GetMode() != DesignModePane::ModeIdle;
    if (type == 1)
        return eventWindow ? 1 : 0;
    if (type == 2 || type == 4)
        return viewContainer && !designing ? 1 : 0;
    if (type >= 8 && type <= 19)
        return designing ? 1 : 0;
    return 0;
}

DesignModeGui* CamDesignInterface::GetDesignModeGui()
{
    return designPane;
}

void* CamDesignInterface::GetParentWindow()
{
    // The cast to Window has to come before the type is lost in the void pointer. The pane is also
    // a DesignModeGui, so the address of its Window part may differ from that of the pane.
    return static_cast<Window*>(designPane);
}

// The service shown in the pane wins over the one kept by the base class, which answers when there
// is no pane or no service data.
ServiceType* CamDesignInterface::GetSelectedService()
{
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    if (!services || !designPane)
        return JobDesignInterface::GetSelectedService();
    return services->services.FindService(designPane->GetServiceNumber());
}

void CamDesignInterface::SelectService(int32_t serviceId)
{
    JobDesignInterface::SelectService(serviceId);
    // A pane that already shows the service is left alone, so selecting it again does not set it a
    // second time.
    if (designPane && designPane->GetServiceNumber() != serviceId)
        designPane->SetServiceNumber(serviceId);
}

// ---- steps ---------------------------------------------------------------------------------------

DesignEditStep* CamDesignInterface::BeginStep(int32_t captionText, int64_t id)
{
    return new DesignEditStep(VokText(UiText(captionText)), GetJob(), viewContainer,
                              FindDesignObject(id), id);
}

// Ends the caller's ownership either way: a step with changes is sealed and goes to the undo list,
// one without changes or without a view is deleted. The caller must not touch the step afterwards,
// but may commit one that turned out to change nothing.
void CamDesignInterface::CommitStep(DesignEditStep* step)
{
    if (step && viewContainer && viewContainer->View() && step->HasChanges()) {
        step->Seal();
        viewContainer->PushUndo(step);
    }
    else
        delete step;
}

// ---- design objects ------------------------------------------------------------------------------

int64_t CamDesignInterface::NewDesignObject(int64_t templateId)
{
    ManualNestJob* target = GetJob();
    if (!target)
        return 0;
    DesignObj* object = CreateDesignObjectFor(templateId);
    if (!object)
        return 0;
    if (!AddDesignObjectToJob(object)) {
        // A failed add may still have left the object in the list. It is taken out without being
        // deleted there, so that the delete below is the only one.
        const int32_t at = target->ListIndexOf(ListDesignObjects, object);
        if (at >= 0)
            target->designObjects.RemoveAt(at, false);
        delete object;
        return 0;
    }
    int64_t id = 0;
    object->GetId(id);
    if (viewContainer && viewContainer->View()) {
        // Undoing the step takes the new design object out again.
        DesignEditStep* step = new DesignEditStep(VokText(UiText(6134)), target, viewContainer,
                                                  nullptr, id);
        step->edited = true;
        step->Seal();
        viewContainer->PushUndo(step);
        Redraw(id, -1);
    }
    return id;
}

// Removes a design object that holds nothing, but never the last entry of the list. It returns
// true only when the object was deleted, and pointers to it are invalid from then on.
bool CamDesignInterface::RemoveIfEmpty(int64_t id)
{
    ManualNestJob* target = GetJob();
    DesignObj* object = FindDesignObject(id);
    if (!target || !object || !object->IsEmpty() || target->designObjects.Count() < 2)
        return false;
    const int32_t at = target->ListIndexOf(ListDesignObjects, object);
    if (at < 0)
        return false;
    // The drawing was made from a pointer to the object, so it leaves the view before the object
    // is deleted. A drawing is found only when there is a view, which is why the view is not
    // tested again.
    if (oglDesignObj* drawing = DrawingOf(object, false))
        viewContainer->View()->RemoveDrawable(drawing, 1);
    // A sizing dialog showing it is left empty and hidden.
    if (sizingDialog && static_cast<DesignObjSizing*>(sizingDialog)->DesignId() == id) {
        static_cast<DesignObjSizing*>(sizingDialog)->SetDesignObject(0);
        sizingDialog->Show(SW_HIDE);
    }
    target->designObjects.RemoveAt(at, true);
    return true;
}

// Finds the drawing of the object in the view, and with make set adds one when there is none. The
// result is null without a view or object, and Redraw relies on that for ids that no longer exist.
oglDesignObj* CamDesignInterface::DrawingOf(DesignObj* object, bool make)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view || !object)
        return nullptr;
    oglDesignObj* drawing = dynamic_cast<oglDesignObj*>(view->FindDrawableForObject(object, 0, -1));
    if (!drawing && make) {
        drawing = new oglDesignObj(object, nullptr);
        view->AddDrawable(drawing, 1);
    }
    return drawing;
}

void CamDesignInterface::Redraw(int64_t id, int32_t flags)
{
    DesignObj* object = FindDesignObject(id);
    oglDesignObj* drawing = DrawingOf(object, true);
    if (!drawing)
        return;
    // The pending run is emptied on each redraw and filled again only for the object being drawn
    // on. Redrawing after picked was cleared therefore takes the old run off the picture.
    drawing->pendingRun.RemoveAll();
    if (id == pickedFor)
        drawing->pendingRun = picked;
    // The scene grows to take the design in (points picked on the working
    // level may lie beyond the depth the view shows), while the picture keeps
    // its place and scale under the cursor.
    drawing->Build(viewContainer->View(), 0);
    // An empty drawing has no bounds to offer, so it goes straight to the repaint. The repaint
    // also follows when the scene did not take the bounds in.
    if (drawing->IsEmpty() || !viewContainer->View()->TakeIntoScene(drawing->GetBoundsRef()))
        viewContainer->View()->Repaint();
}

// Returns the id of the last design object redrawn, or 0 when there is none. Entries of another
// type are skipped.
int64_t CamDesignInterface::RedrawAll(int32_t flags)
{
    ManualNestJob* target = GetJob();
    int64_t last = 0;
    for (int32_t i = 0; target && i < target->designObjects.Count(); ++i)
        if (DesignObj* object = dynamic_cast<DesignObj*>(target->designObjects.Items()[i])) {
            object->GetId(last);
            Redraw(last, flags);
        }
    return last;
}

void CamDesignInterface::RefreshView()
{
    if (!viewContainer)
        return;
    viewContainer->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    RedrawAll(-1);
}

int32_t CamDesignInterface::CancelPendingInput(int32_t allLevels)
{
    if (viewContainer) {
        if (allLevels)
            viewContainer->CancelInput();
        else
            viewContainer->EndInputWait(0);
    }
    return 1;
}

// ---- prompts -------------------------------------------------------------------------------------

bool CamDesignInterface::ClickPoint(Point3D& point, double level)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view || view->viewports.Count() == 0)
        return false;
    ViewportEntry* entry = view->viewports.Items()[view->activeViewport];
    const double x = view->inputClick[0];
    // Window coordinates count down from the top, OpenGL counts up from the bottom. In a client
    // area 600 high, a click at y 100 becomes 500.
    const double y = (view->clientRect[3] - view->clientRect[1]) - view->inputClick[1];
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    // The click is unprojected at depth 0 and depth 1, which gives two points on the line of
    // sight. The view's origin offset is added to both before they are compared with the level.
    OpenGLLib.WRAP_gluUnProject(x, y, 0.0, entry->modelView, entry->projection, entry->viewport,
                                &a[0], &a[1], &a[2]);
    OpenGLLib.WRAP_gluUnProject(x, y, 1.0, entry->modelView, entry->projection, entry->viewport,
                                &b[0], &b[1], &b[2]);
    const Point3D& o = view->OriginOffset();
    const Point3D nearPoint(a[0] + o.x, a[1] + o.y, a[2] + o.z);
    const Point3D farPoint(b[0] + o.x, b[1] + o.y, b[2] + o.z);
    const double dz = farPoint.z - nearPoint.z;
    if (std::fabs(dz) < 1e-9) {
        // Looking along the level: the point where the cursor is, at the level.
        point = view->UnprojectPoint(view->inputClick[0], view->inputClick[1], 1);
        point.z = level;
        return true;
    }
    // The fraction at which the line of sight crosses the level. With near z 100, far z -100 and
    // level 0 it is -100 / -200 = 0.5, the middle. It is not limited to 0 to 1, so a level beyond
    // the depth shown still gives a point.
    const double t = (level - nearPoint.z) / dz;
    point.Set(nearPoint.x + t * (farPoint.x - nearPoint.x), nearPoint.y + t * (farPoint.y - nearPoint.y), level);
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Shows the prompt, waits in the command loop and returns its code. The point is set only for
// InputPoint. Prompt and mode are put back before the click is worked out, so every way out leaves
// them as they were.
int32_t CamDesignInterface::PickPoint(Point3D& point, const char16_t* prompt, int32_t snap,
                                      const Point3D* basePoint)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return 0;
    const VokText previous = viewContainer->SetPrompt(prompt);
    const int32_t savedMode = view->mode;
    view->mode = JobOpenGL3DView::ModePickPoint;
    int32_t code = viewContainer->RunCommandLoop();
    view->mode = savedMode;
    viewContainer->SetPrompt(previous.CStr());
    // The level is read after the wait, because RiseOrDrop can change it while the prompt is open.
    // A click that gives no point turns the code into 0, which ends the callers' loops like a
    // cancelled input.
    const double level = designPane ? designPane->GetLevel() : 0.0;
    if (code == InputPoint && !ClickPoint(point, level))
        code = 0;
    return code;
}

int32_t CamDesignInterface::NodeAtWindowPoint(DesignObj* object, int32_t x, int32_t y)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view || !object)
        return -1;
    int32_t best = -1;
    // The limit is squared to match the squared gaps: a node 3 pixels across and 4 down has a gap
    // of 25. A node exactly at the limit still counts, and of equally near nodes the later one
    // wins.
    double bestGap = double(PickPixels) * PickPixels;
    for (int32_t i = 0; i < object->nodes.Count(); ++i) {
        const LineNode* node = object->nodes.Items()[i];
        double sx = 0, sy = 0;
        if (!node || !view->WorldToScreen(node->Position, sx, sy))
            continue;
        const double gap = (sx - x) * (sx - x) + (sy - y) * (sy - y);
        if (gap <= bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    return best;
}

void CamDesignInterface::SelectNodes(int64_t id)
{
    DesignObj* object = FindDesignObject(id);
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!object || !view)
        return;
    Point3D point;
    while (PickPoint(point, UiText(6497), int32_t(snapFlags), nullptr) == InputPoint) {
        object = FindDesignObject(id);
        // The lookup may give null after the wait. NodeAtWindowPoint answers -1 for a null object,
        // so the check below also keeps object from being used.
        const int32_t node = NodeAtWindowPoint(object, view->inputClick[0], view->inputClick[1]);
        if (node < 0)
            continue;
        LineNode* picked = object->nodes.Items()[node];
        picked->Selected = picked->Selected ? 0 : 1;
        // The list is built anew from the marks of the nodes, so it stays in node order and free
        // of duplicates. The sizing dialog is told only after list and picture agree.
        object->selectedNodes.RemoveAll();
        for (int32_t i = 0; i < object->nodes.Count(); ++i)
            if (object->nodes.Items()[i] && object->nodes.Items()[i]->Selected)
                object->selectedNodes.InsertAt(i, -1);
        Redraw(id, -1);
        if (sizingDialog)
            static_cast<DesignObjSizing*>(sizingDialog)->OnSelectionChanged();
    }
}

int32_t CamDesignInterface::SectionAtWindowPoint(DesignObj* object, int32_t x, int32_t y)
{
    double along = 0;
    return SectionAtWindowPoint(object, x, y, along);
}

// Finds the line nearest to the click on the screen. The variable along gets the fraction from its
// start node to its end node, and stays as it was when no line is near enough.
int32_t CamDesignInterface::SectionAtWindowPoint(DesignObj* object, int32_t x, int32_t y,
                                                 double& along)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view || !object)
        return -1;
    int32_t best = -1;
    double bestGap = double(PickPixels) * PickPixels;
    for (int32_t i = 0; i < object->sections.Count(); ++i) {
        const LineSection* s = object->sections.Items()[i];
        const LineNode* a = s ? object->GetNode(s->StartNodeNumber, 0) : nullptr;
        const LineNode* b = s ? object->GetNode(s->EndNodeNumber, 0) : nullptr;
        double ax = 0, ay = 0, bx = 0, by = 0;
        if (!a || !b || !view->WorldToScreen(a->Position, ax, ay) ||
            !view->WorldToScreen(b->Position, bx, by))
            continue;
        // Here length holds the squared length. For a line from (0,0) to (100,0) and a click at
        // (50,6), t is 5000 / 10000 = 0.5 and the gap is 36. A click at (130,0) gives 1.3, which
        // is cut to 1, so the gap is measured to the end point. A line seen end-on has length 0
        // and uses its start.
        const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
        double t = length > 0 ? ((x - ax) * dx + (y - ay) * dy) / length : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        const double gap = px * px + py * py;
        if (gap <= bestGap) {
            bestGap = gap;
            best = i;
            along = t;
        }
    }
    return best;
}

// Asks until a click hits a node or line of some design object, and returns 0 when the input ends
// first. Objects are tried in list order, so the first one hit wins even if a later one lies
// nearer. Within an object a node goes before a line.
int64_t CamDesignInterface::PickDesignObject(int32_t mode, const char16_t* prompt,
                                             Point3D* point)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    ManualNestJob* target = GetJob();
    Point3D clicked;
    while (view && target &&
           PickPoint(clicked, prompt ? prompt : UiText(6506), int32_t(snapFlags), nullptr) == InputPoint) {
        for (int32_t i = 0; i < target->designObjects.Count(); ++i) {
            DesignObj* object = dynamic_cast<DesignObj*>(target->designObjects.Items()[i]);
            const int32_t x = view->inputClick[0], y = view->inputClick[1];
            double along = 0;
            const int32_t node = object ? NodeAtWindowPoint(object, x, y) : -1;
            const int32_t line = object ? SectionAtWindowPoint(object, x, y, along) : -1;
            if (node < 0 && line < 0)
                continue;
            // The view draws the lines where their nodes stand; the point is
            // given in the object's world.
            if (point && node >= 0) {
                *point = object->nodes.Items()[node]->Position + object->origin;
            } else if (point) {
                // The nodes need no check, as SectionAtWindowPoint passes over lines that lack
                // one. With x from 0 to 2000, a fraction of 0.5 and an origin at 500, the point
                // gets x 1500.
                const LineSection* s = object->sections.Items()[line];
                const Point3D a = object->GetNode(s->StartNodeNumber, 0)->Position;
                const Point3D b = object->GetNode(s->EndNodeNumber, 0)->Position;
                *point = a + (b - a) * along + object->origin;
            }
            int64_t id = 0;
            return object->GetId(id);
        }
    }
    return 0;
}

// Each click switches a line in or out of the selection, and only finishing the input deletes the
// chosen lines. Another end just clears the selection.
int32_t CamDesignInterface::DeleteSelectedLines(int64_t id)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    DesignObj* object = FindDesignObject(id);
    if (!view || !object)
        return 1;
    object->selectedSections.RemoveAll();
    Point3D point;
    int32_t code = 0;
    while ((code = PickPoint(point, UiText(5846), int32_t(snapFlags), nullptr)) == InputPoint) {
        object = FindDesignObject(id);
        const int32_t line = SectionAtWindowPoint(object, view->inputClick[0], view->inputClick[1]);
        if (line < 0)
            continue;
        bool was = false;
        for (int32_t k = object->selectedSections.Count() - 1; k >= 0; --k)
            if (object->selectedSections.At(k) == line) {
                object->selectedSections.RemoveAt(k);
                was = true;
            }
        if (!was)
            object->selectedSections.InsertAt(line, -1);
        Redraw(id, 1);
    }
    object = FindDesignObject(id);
    if (code == InputFinished && object && object->selectedSections.Count() > 0) {
        DesignEditStep* step = BeginStep(6133, id);
        // Deleting works on a copy of the choice, because the list belongs to the object that is
        // being changed.
        DynArray<int32_t> chosen(object->selectedSections);
        step->edited = DeleteDesignLines(*object, chosen) > 0;
        // The fill of the lines and nodes taken out leaves the job with them.
        for (int32_t i = 0; i < object->removedSections.Count(); ++i)
            if (LineSection* line = object->removedSections.Items()[i])
                DeleteExpansionItems(line->Expansion);
        for (int32_t i = 0; i < object->removedNodes.Count(); ++i)
            if (LineNode* node = object->removedNodes.Items()[i])
                DeleteExpansionItems(node->Expansion);
        // The removed lines and nodes are freed only now, after their fill items have been deleted
        // through them.
        object->removedSections.DeleteAll();
        object->removedSections.Clear();
        object->removedNodes.DeleteAll();
        object->removedNodes.Clear();
        if (step->edited)
            RefreshDesignObject(id);
        CommitStep(step);
        RefreshView();
    }
    if (object)
        object->selectedSections.RemoveAll();
    Redraw(id, 1);
    return 1;
}

// ---- drawing lines -------------------------------------------------------------------------------

void CamDesignInterface::ShowPending(int64_t id)
{
    Redraw(id, 1);
}

void CamDesignInterface::GetPickedPoints(DynArray<Point3D>& points)
{
    points = picked;
}

// Collects clicks into picked and turns them into lines each time the finish key comes, so one
// call can draw several runs. The input ends on any other code. Code 0 drops the open run, while
// other codes still add it when it has two points or more.
int32_t CamDesignInterface::DrawDesignLine(int64_t id)
{
    if (!viewContainer || !viewContainer->View())
        return 0;
    picked.RemoveAll();
    if (!FindDesignObject(id))
        return 1;
    // Set before the first prompt so that redraws show the run on this object, and reset after the
    // last one, when the empty run has already been drawn.
    pickedFor = id;
    viewContainer->View()->SelectNone(0);
    Point3D point;
    int32_t code = PickPoint(point, UiText(6333), int32_t(snapFlags), nullptr);
    while (code == InputPoint || code == InputFinished) {
        if (code == InputFinished) {
            // The finish key ends the run; the next click starts a new one.
            if (picked.Count() >= 2)
                AddLineThroughPoints(id, 0);
            picked.RemoveAll();
        } else {
            picked.InsertAt(point, -1);
        }
        ShowPending(id);
        // The prompt depends on picked and not on the last code, since RiseOrDrop and
        // MoveCurrentPoint may add points during the wait.
        code = PickPoint(point, UiText(picked.Count() > 0 ? 4491 : 6333), int32_t(snapFlags),
                         nullptr);
    }
    if (code != 0 && picked.Count() >= 2)
        AddLineThroughPoints(id, 0);
    picked.RemoveAll();
    ShowPending(id);
    pickedFor = 0;
    return 1;
}

int32_t CamDesignInterface::AddLineThroughPoints(int64_t id, int32_t keep)
{
    DesignObj* object = FindDesignObject(id);
    if (!viewContainer || !object)
        return 0;
    // A copy is used because picked is emptied before the lines are made, and its last point may
    // be needed again below.
    DynArray<Point3D> run(picked);
    bool added = false;
    if (run.Count() >= 2) {
        picked.RemoveAll();
        DesignEditStep* step = BeginStep(6133, id);
        const DesignWorkingSize size = designPane ? designPane->GetWorkingSize() : DesignWorkingSize();
        // The pane is given the object itself, so this call belongs inside the step.
        const int32_t entry = designPane ? designPane->ApplyWorkingSize(object) : -1;
        const int32_t before = object->sections.Count();
        step->edited = AddDesignRun(*object, run, size) > 0;
        // The new lines take the working size's entry.
        for (int32_t i = before; entry >= 0 && i < object->sections.Count(); ++i)
            object->sections.Items()[i]->ConstraintIndex = entry;
        if (step->edited)
            RefreshDesignObject(id);
        CommitStep(step);
        added = true;
    }
    picked.RemoveAll();
    // With keep set, the last point stays as the start of the next run, so drawing can go on from
    // where the added lines end.
    if (keep && run.Count() > 0)
        picked.InsertAt(run.At(run.Count() - 1), -1);
    Redraw(id, 1);
    return added ? 1 : 0;
}

// Adds a point on another level to the run being drawn. It needs a point to start from and a level
// that differs by more than the length tolerance; otherwise it signals the refusal and returns 0.
int32_t CamDesignInterface::RiseOrDrop(int64_t id, double level, double angle)
{
    if (!FindDesignObject(id) || !viewContainer || !viewContainer->View())
        return 0;
    auto refuse = [&]() {
        MessageBeep(MB_ICONHAND);
        if (viewContainer->View()->Handle())
            FlashWindow(viewContainer->View()->Handle(), TRUE);
        return 0;
    };
    if (picked.Count() == 0 || level == -1000000.0)
        return refuse();
    // Copied by value, because the prompt below runs the command loop, in which picked may change.
    const Point3D last = picked.At(picked.Count() - 1);
    if (std::fabs(level - last.z) <= DesignLengthTolerance())
        return refuse();
    if (angle == 0)
        angle = 90;
    Point3D towards;
    const Point3D* direction = nullptr;
    // At 90 degrees no direction is needed and it stays null. For another angle the user shows it
    // with a click; an angle of 0 has already become 90.
    if (angle != 90) {
        if (PickPoint(towards, UiText(6686), int32_t(snapFlags), &last) != InputPoint)
            return refuse();
        direction = &towards;
    }
    Point3D out;
    if (!RiseOrDropPoint(last, level, angle, direction, out))
        return refuse();
    picked.InsertAt(out, -1);
    // The pane moves to the new level, so that the next clicks land there and not on the old one.
    if (designPane)
        designPane->SetLevel(level);
    Redraw(id, 1);
    return 1;
}

int32_t CamDesignInterface::MoveCurrentPoint(int64_t id, const Point3D& point)
{
    if (!FindDesignObject(id) || picked.Count() == 0)
        return 0;
    // The point is appended, so the points before it stay and the run gets one more segment.
    // Without a started run nothing is added.
    picked.InsertAt(point, -1);
    Redraw(id, 1);
    return 1;
}

// ---- sizing and filling --------------------------------------------------------------------------

int32_t CamDesignInterface::OpenSizingDialog(int64_t id)
{
    DesignObj* object = FindDesignObject(id);
    if (!object)
        return 1;
    DesignObjSizing* dialog = static_cast<DesignObjSizing*>(sizingDialog);
    if (!dialog) {
        dialog = new DesignObjSizing(this, designPane ? static_cast<Window*>(designPane) : nullptr);
        // The dialog is stored only after its window has opened. After a failure sizingDialog
        // stays null, and the next call tries again.
        if (!dialog->OpenWindow()) {
            delete dialog;
            return 1;
        }
        sizingDialog = dialog;
    }
    dialog->SetDesignObject(id);
    dialog->Show(SW_SHOW);
    return 1;
}

// Returns true when the node index is valid, even if no flow could be set there. In that case the
// step is not marked as edited.
bool CamDesignInterface::SetTerminalFlowAt(int64_t id, int32_t node, double flow)
{
    DesignObj* object = FindDesignObject(id);
    if (!object || node < 0 || node >= object->nodes.Count())
        return false;
    DesignEditStep* step = BeginStep(6133, id);
    step->edited = SetTerminalFlow(*object, node, flow) != nullptr;
    CommitStep(step);
    Redraw(id, -1);
    return true;
}

bool CamDesignInterface::SizeFromTerminals(int64_t id)
{
    return SizeWithFlows(id, DynArray<int32_t>(), DynArray<double>());
}

// The order matters: flows from connected designs come first, the given flows are set after them,
// then the flows are summed and the sizes calculated from the sums. Returns whether there was
// something to sum.
bool CamDesignInterface::SizeWithFlows(int64_t id, const DynArray<int32_t>& nodes,
                                       const DynArray<double>& flows)
{
    DesignObj* object = FindDesignObject(id);
    if (!object)
        return false;
    DesignEditStep* step = BeginStep(6133, id);
    bool edited = false;
    // Transfer terminals carry the flows of their source lines as they are now.
    edited = UpdateConnectedDesigns(id) > 0;
    object = FindDesignObject(id);
    DynArray<int32_t>& nodeList = const_cast<DynArray<int32_t>&>(nodes);
    DynArray<double>& flowList = const_cast<DynArray<double>&>(flows);
    // The lists are read in pairs up to the end of the shorter one, so 3 nodes with 2 flows set
    // two terminals. The call stands before the "or", because otherwise it would be skipped once
    // edited is true.
    for (int32_t i = 0; i < nodeList.Count() && i < flowList.Count(); ++i)
        edited = SetTerminalFlow(*object, nodeList.At(i), flowList.At(i)) != nullptr || edited;
    const bool summed = SumTerminalFlows(*object);
    if (summed) {
        object->RunCalculation(nullptr);
        object->ClassifyChangedNodes();
    }
    // Flows that were set belong to the step even when summing failed and no calculation ran.
    step->edited = summed || edited;
    CommitStep(step);
    Redraw(id, -1);
    return summed;
}

// Wraps the base fill in a step and a wait cursor. The step is not marked as edited here;
// CommitStep decides by HasChanges whether the fill is worth an undo entry.
void CamDesignInterface::FillDesignObject(DesignObj* object)
{
    if (!object)
        return;
    int64_t id = 0;
    object->GetId(id);
    DesignEditStep* step = BeginStep(6211, id);
    if (viewContainer)
        BeginWaitCursor(viewContainer);
    JobDesignInterface::FillDesignObject(object);
    if (viewContainer)
        EndWaitCursor(viewContainer);
    CommitStep(step);
    if (viewContainer)
        RefreshView();
}

void CamDesignInterface::RemoveFillItems(int64_t id)
{
    if (!FindDesignObject(id))
        return;
    DesignEditStep* step = BeginStep(6696, id);
    JobDesignInterface::RemoveFillItems(id);
    CommitStep(step);
    if (viewContainer)
        RefreshView();
}

// ---- support operations --------------------------------------------------------------------------

bool CamDesignInterface::CopyCarryOver(DesignObj* object, LineSection* section)
{
    return ::CopyCarryOver(carryOver, object, section);
}

bool CamDesignInterface::CopyCarryOverFromNode(DesignObj* object, LineNode* node)
{
    return ::CopyCarryOverFromNode(carryOver, object, node);
}

void CamDesignInterface::ResetCarryOver()
{
    ::ResetCarryOver(carryOver);
}

double CamDesignInterface::StraightLength(const ItemStruct* item)
{
    VokDatabase* database = VokDatabase::Get();
    // Without a database the length is worked out with metric default settings, so the call still
    // gives a result.
    SetupInfo fallback;
    fallback.unitSystem = SetupInfo::UnitsMetric;
    return DesignStraightLength(item, database ? database->setup : fallback);
}

void CamDesignInterface::SetWorkingSize(double width, double depth)
{
    if (VokDatabase* database = VokDatabase::Get())
        SetDesignWorkingSize(*database, width, depth);
}

// ---- fittings placed by hand -------------------------------------------------------------------

bool CamDesignInterface::OpenFittingNodeDialog(int64_t id, ScriptCmds* request, int32_t node)
{
    DesignObj* object = FindDesignObject(id);
    if (!object || !request || !object->GetNode(node, 0) ||
        request->buttonKind != LineNode::KindFittingComplexNode)
        return false;
    // Only one such dialog exists at a time. The old one is deleted before the new step is opened,
    // so two open steps never overlap.
    delete fittingNodeDialog;
    fittingNodeDialog = nullptr;
    DesignEditStep* step = BeginStep(6133, id);
    // The step goes to the dialog, which is why no CommitStep follows here.
    fittingNodeDialog = new FittingNodeDlg(viewContainer, id, request, node, this, step);
    if (!fittingNodeDialog->Run(false)) {
        delete fittingNodeDialog;
        fittingNodeDialog = nullptr;
        return false;
    }
    // The dialog may have closed itself while it was starting, and then it must not be shown
    // again.
    if (!fittingNodeDialog->IsClosed())
        fittingNodeDialog->Show(SW_SHOW);
    return true;
}

// Points the open dialogs at another design object. A null object becomes id 0, the same value
// RemoveIfEmpty uses to empty the sizing dialog.
void CamDesignInterface::SetDialogsObject(DesignObj* object)
{
    JobDesignInterface::SetDialogsObject(object);
    int64_t id = 0;
    if (object)
        object->GetId(id);
    // The sizing dialog keeps its node selection while its line stays.
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(sizingDialog);
    if (sizing && sizing->DesignId() != id)
        sizing->SetDesignObject(id);
    if (fittingNodeDialog)
        fittingNodeDialog->SetDesignObject(id);
}

bool CamDesignInterface::EditNodeItem(ItemStruct* item)
{
    if (!item)
        return false;
    // When an editor function is set it takes the place of the dialog, and its answer is returned
    // as it is. Otherwise the result is true only if the item was accepted in the dialog.
    if (nodeItemEditor)
        return nodeItemEditor(item);
    if (!viewContainer)
        return false;
    TakeOffDialog dialog(viewContainer, item, TakeOffDialog::ModeAddToJob, item->number, 1, 0);
    dialog.Run(true);
    return dialog.IsAcceptedItem();
}
