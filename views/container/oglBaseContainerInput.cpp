// oglBaseContainer: the command loop that interactive commands wait in, and
// the container's own interactive operations built on it: selecting, undo,
// placing a new object and the centre of gravity of a selection.

#include "views/container/oglBaseContainer.h"

#include "app/Application.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/commands/oglCommand.h"
#include "views/commands/oglPlacementCommand.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"
#include "views/scene/oglItem.h"

// Lets a command wait for user input while messages, frames and idle work go on, and builds the
// container's interactive operations on that wait. Each running loop owns one record in
// inputWaits, where -1 means unanswered; code run from dispatched messages writes the answer, and
// nested loops end from the inside out. GetSelection turns the loop's codes into its own result,
// and Undo refuses to run while input is awaited. Undo steps have to be recorded before the change
// they cover, because they snapshot drawables as they are.
int32_t oglBaseContainer::FrameIntervalMs(int32_t framesPerSecond)
{
    // Zero means no frame rate; besides avoiding the division, it sends RunCommandLoop down its
    // idle branch.
    if (framesPerSecond == 0)
        return 0;
    // The sign is ignored and the division truncates: 30 and -30 both give 33 ms. Above 1000
    // frames the result is 0, which counts as no frame rate.
    return 1000 / (framesPerSecond < 0 ? -framesPerSecond : framesPerSecond);
}

// Returns the code written into this wait's record, or 3 if the wait was stopped or its record was
// removed.
int32_t oglBaseContainer::RunCommandLoop(int32_t framesPerSecond)
{
    inputWaits.InsertAt(-1, -1);
    // The depth identifies this wait: its record sits at depth - 1. If an outer wait at depth 1 is
    // answered while one at depth 2 runs, it ends only after the inner one has removed its record.
    const int32_t depth = inputWaits.Count();
    const int32_t interval = FrameIntervalMs(framesPerSecond);
    DWORD lastFrame = GetTickCount();
    bool firstRound = true;
    MSG msg;
    for (;;) {
        // A wait that was given its result ends once the waits inside it
        // have ended; a wait whose record went ends at once.
        if (inputWaits.Count() < depth)
            break;
        if (inputWaits.Count() == depth && inputWaits.At(depth - 1) != -1)
            break;
        if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) && (GetAsyncKeyState(VK_PAUSE) & 0x8000))
            break;
        // The null window takes messages for all windows of this thread, so a handler may answer
        // this wait or start another one inside it.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit request ends the wait as stopped and still reaches the
            // main loop; so does Ctrl+Pause, which ends only this wait.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                break;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_PAUSE &&
                (GetKeyState(VK_CONTROL) & 0x8000))
                break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Back to the top after every message, so that an answer given by a handler is seen
            // before the next message is taken.
            continue;
        }
        if (interval > 0) {
            const DWORD now = GetTickCount();
            // The first frame is drawn at once. Unsigned subtraction keeps the elapsed time right
            // when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
            if (firstRound || int32_t(now - lastFrame) >= interval) {
                firstRound = false;
                lastFrame = now;
                // The value returned is held against half the interval: at 33 ms, a result of 16.5
                // or more skips the sleep below. Without a view window it is 0.
                const double took = view && view->Handle() ? view->RenderFrame(1, 0) : 0.0;
                ++animationFrames;
                // A slow frame leaves no time to give away.
                if (took >= interval / 2.0)
                    continue;
            }
            Sleep(0);
        } else {
            Application* app = *Application::Instance();
            Window* frame = app ? app->MainFrame() : nullptr;
            // While idle work remains, the loop goes round without sleeping, but looks for
            // messages between two pieces of it. The sleep below keeps an idle wait from using a
            // whole processor core.
            if (frame && frame->OnIdle(true))
                continue;
            Sleep(1);
        }
    }
    int32_t code = 3;
    if (inputWaits.Count() >= depth) {
        if (inputWaits.At(depth - 1) == -1)
            inputWaits.At(depth - 1) = 3;
        code = inputWaits.At(depth - 1);
    }
    // Removes this wait's record and whatever still lies above it, so that the enclosing wait
    // finds the count equal to its own depth again and can end.
    while (inputWaits.Count() >= depth)
        inputWaits.RemoveAt(inputWaits.Count() - 1);
    return code;
}

// Overwrites answers already given, too. Each loop still ends in turn, the innermost first; a code
// of -1 would leave them all waiting.
void oglBaseContainer::CancelAllInput(int32_t code)
{
    for (int32_t i = 0; i < inputWaits.Count(); ++i)
        inputWaits.At(i) = code;
    cancelDefault = 1;
}

// Returns 1 when the selection was finished with at least one countable object, 0 when it was
// given up, which also clears it, and 3 when the wait was stopped or nothing countable is
// selected.
int32_t oglBaseContainer::GetSelection(const char16_t* newPrompt, int32_t kindMask, int32_t keep,
                                       int32_t includeLocked)
{
    if (!view)
        return 3;
    if (!keep)
        view->SelectNone(0);
    // Mode, pick mask and prompt are saved here and put back at the end. Any new exit in between
    // has to restore them as well.
    const int32_t oldMode = view->SetMode(JobOpenGL3DView::ModeSelect);
    const int32_t oldMask = view->pickKindMask;
    view->pickKindMask = kindMask;
    const VokText previous = SetPrompt(newPrompt && newPrompt[0] ? newPrompt : UiText(4876));
    int32_t result = 1;
    // Each change of the selection answers 1 and the wait goes on.
    while (result == 1)
        result = RunCommandLoop(0);
    int32_t counted = 0;
    DynPtrArray<oglDrawable> selected(false);
    view->CollectSelected(selected);
    for (int32_t i = 0; i < selected.Count(); ++i)
        if (includeLocked || !selected.Items()[i]->IsReadOnly())
            ++counted;
    // The empty case comes first and overrides the loop's code. After that 2, the code for
    // finished, becomes 1: with two locked objects and includeLocked 0 the result is 3, with one
    // unlocked object among them it is 1.
    if (counted == 0)
        result = 3;
    else if (result == 2)
        result = 1;
    else if (result == 0)
        view->SelectNone(0);
    view->pickKindMask = oldMask;
    view->SetMode(oldMode);
    SetPrompt(previous.CStr());
    return result;
}

// Does nothing during an update or while a command waits, since either could still be using the
// drawables that the step changes.
int32_t oglBaseContainer::Undo()
{
    if (!view || view->IsUpdating() || IsWaitingForInput())
        return 0;
    oglCommand* top = view->TopUndo();
    if (!top)
        return 0;
    const VokText previous = SetPrompt(UiText(6113));
    HCURSOR cursor = ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    // The step must stay on the stack until its camera has been restored, as both calls use it. It
    // is dropped afterwards even when it answers 0, so a step is tried only once.
    int32_t answer = top->Undo(view, nullptr);
    // The camera the command kept comes back with it.
    if (top->RestoreCamera(view->CurrentCamera())) {
        view->Rebuild();
        answer = 1;
    }
    view->DropTopUndo();
    ::SetCursor(cursor);
    SetPrompt(previous.CStr());
    Window::RequestCommandUpdate(this);
    return answer;
}

// Returns 1 only if a step was pushed. Call it before the objects change.
int32_t oglBaseContainer::PushUndoStep(const VokText& caption,
                                       const DynPtrArray<oglDrawable>* objects)
{
    if (!view || !objects || objects->Count() == 0)
        return 0;
    // Asks only above a quarter of the undo limit; exactly a quarter passes without a question.
    // Any answer but Yes records nothing.
    if (TotalMemoryUsage(*objects) > JobOpenGL3DView::UndoMemoryLimit / 4) {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(6111), UiText(6112));
        if (UiMessageBox(text.CStr(), UiText(274), MB_ICONWARNING | MB_YESNO, 0, m_handle) != IDYES)
            return 0;
    }
    oglUndoCommand* step = new oglUndoCommand(caption, oglCommand::KindPlainUndo);
    for (int32_t i = 0; i < objects->Count(); ++i)
        step->RecordObject(view, objects->Items()[i]);
    // If no object left a snapshot, the step would undo nothing, so it is deleted here. Once
    // pushed, it is no longer this method's to delete.
    if (step->snapshots.Count() == 0) {
        delete step;
        return 0;
    }
    PushUndo(step);
    return 1;
}

int32_t oglBaseContainer::PushUndoForObject(const VokText& caption, const void* object)
{
    oglDrawable* d = view && object ? view->FindDrawableForObject(object, 0, -1) : nullptr;
    if (!d)
        return 0;
    DynPtrArray<oglDrawable> one(false);
    one.InsertAt(d, -1);
    return PushUndoStep(caption, &one);
}

// Returns 1 only when the user placed the object and the job took it in. The job gets the object
// first, and AddObjects then announces it.
int32_t oglBaseContainer::PlaceObject(Storable* object)
{
    if (!view || !object)
        return 0;
    oglDrawable* drawable = CreateDrawable(object, nullptr);
    if (!drawable)
        return 0;
    ItemStruct* item =
        object->ClassId() == ItemStruct::ClassIdValue ? static_cast<ItemStruct*>(object) : nullptr;
    // Remembered so that a cancelled placement removes only a transform that was set here, never
    // one the item brought along.
    const bool hadTransform = item && item->transform;
    int32_t first = 0, second = 1;
    if (item) {
        if (!hadTransform)
            item->SetTransform(Matrix3D());
        item->GetMainEnds(first, second);
    }
    oglPlacementCommand* command = new oglPlacementCommand(drawable, item, first);
    view->StartCommand(command);
    VokText text;
    text.Format(u"%s ([T]:%s [X]:%s [Y]:%s [Z]:%s)", UiText(5901), UiText(7776), UiText(7777),
                UiText(7778), UiText(7779));
    Point3D point;
    // Only the answer counts here; the point itself is not read afterwards. The command must be
    // ended in the view before it is deleted.
    const int32_t result = GetPoint(text.CStr(), 64, 2, point);
    view->EndCommand(command);
    delete command;
    ManualNestJob* job = view->GetJob();
    // An object that the job already holds counts as not placed, which keeps it from being added
    // twice.
    if (result != 1 || !job || job->IndexOfObject(object, -1, KindAll) >= 0) {
        // Not placed: the object is as it was.
        if (item && !hadTransform) {
            delete item->transform;
            item->transform = nullptr;
        }
        return 0;
    }
    if (job->AddObject(object) < 0)
        return 0;
    DynPtrArray<Storable> added(false);
    added.InsertAt(object, -1);
    AddObjects(added, nullptr);
    return 1;
}

double oglBaseContainer::ItemWeight(ItemStruct* item)
{
    return item ? item->CalculateWeight() : 0.0;
}

// Weighted mean of the items' centroids: weight 2 at x = 0 and weight 6 at x = 4 give 24 / 8 = 3.
// The point is written only when 1 is returned.
int32_t oglBaseContainer::CentreOfGravity(HWND window, const DynPtrArray<oglDrawable>& objects,
                                          Point3D& point)
{
    double total = 0.0;
    Point3D sum;
    bool unweighted = false;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        oglDrawable* d = objects.Items()[i];
        if (!d || d->GetKind() != oglDrawable::KindItem)
            continue;
        ItemStruct* item = static_cast<oglItem*>(d)->Item();
        Pattern3D* model = item ? item->GetModel3D() : nullptr;
        if (!model)
            continue;
        const double weight = ItemWeight(item);
        // Written as a negation so that a weight that is not a number is also caught. Such items
        // are left out and only cause the warning.
        if (!(weight > 0.0)) {
            unweighted = true;
            continue;
        }
        Point3D centroid;
        // Without a centroid the item must stay out of both sum and total; adding its weight alone
        // would pull the result towards the origin.
        if (!model->GetCentroid(centroid))
            continue;
        Matrix3D placement;
        // The centroid comes from the item's model and is moved to where the item is placed;
        // without a transform it is used unchanged.
        if (item->GetTransform(placement))
            centroid = placement.Transformed(centroid);
        sum = sum.Plus(centroid.Times(weight));
        total += weight;
    }
    if (total > 0.0) {
        point = sum.Times(1.0 / total);
        if (unweighted)
            UiMessageBox(u"Warning: Some Items in the Selection do not have a Weight\n\n"
                         u"Centre Of Gravity will not be Accurate",
                         u"Warning", MB_ICONWARNING | MB_OK, 0, window);
        return 1;
    }
    UiMessageBox(u"Error: Selection does not have a Weight\n\nCentre Of Gravity cannot be "
                 u"calculated",
                 u"Error", MB_ICONERROR | MB_OK, 0, window);
    return 0;
}
