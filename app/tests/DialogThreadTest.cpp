/*
 * Runs work on a second thread behind a progress dialog and checks what the dialog shows, how it
 * ends and which result it keeps. DriveBar is the work: it follows a WorkPlan, reports through the
 * dialog and watches the stop flag, while the test's thread pumps messages for the windows.
 * ProbeDialog copies the dialog's state when the work ends, so it can be checked later. Work, stop
 * window and notify window are set before Run, which starts the work.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "app/Application.h"
#include "app/DialogThread.h"
#include "app/Timer.h"
#include "core/UiMessage.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/window/VokMessages.h"

namespace {

std::u16string WindowTextOf(HWND window)
{
    char16_t buffer[256] = {};
    GetWindowTextW(window, reinterpret_cast<WCHAR*>(buffer), 256);
    return buffer;
}

// Remembers what the dialog showed when its work ended.
class ProbeDialog : public DialogThread
{
public:
    using DialogThread::DialogThread;
    // Called while the window still exists, so what it shows is copied here; by the time a test
    // looks, the window may be gone. Control 1226 holds the status text.
    void OnWorkDone() override
    {
        ++workDone;
        status = WindowTextOf(GetDlgItem(m_handle, 1226));
        caption = WindowTextOf(m_handle);
        percent = GetProgressBar() ? GetProgressBar()->Percent() : -1;
        RECT r;
        GetWindowRect(m_handle, &r);
        size = {r.right - r.left, r.bottom - r.top};
        visible = IsWindowVisible(m_handle) != 0;
    }
    int workDone = 0;
    std::u16string status;
    std::u16string caption;
    double percent = -1;
    // Starts at -1 so that a measured size of 0 can be told from no measurement.
    SIZE size = {-1, -1};
    bool visible = false;
};

// What the work functions are told and report.
struct WorkPlan
{
    int steps = 10;
    DWORD stepMs = 0;
    bool untilStopped = false;
    int32_t result = 0;
    // Atomic because the work's thread writes them while the test may read them; the other fields
    // are set before Run and then stay as they are.
    std::atomic<DWORD> thread{0};
    std::atomic<int> started{0};
};

// Runs on the worker's thread, with the plan as context and the dialog as data. The stop flag is
// read before each step, so a stop waits for the current step to end. It returns 0 either way: an
// outcome goes through SetResult, and only when the plan has one, which otherwise leaves the
// result to the dialog.
int32_t DriveBar(void* context, std::atomic<int32_t>* stop, void* data)
{
    WorkPlan* plan = static_cast<WorkPlan*>(context);
    DialogThread* dialog = static_cast<DialogThread*>(data);
    plan->thread = GetCurrentThreadId();
    plan->started = 1;
    dialog->SetCaption(u"Counting");
    for (int i = 0; plan->untilStopped || i < plan->steps; ++i) {
        if (stop->load())
            break;
        dialog->SetStatusF(u"Step %i of %i", i + 1, plan->steps);
        dialog->GetProgressBar()->SetRangePos(plan->steps, i + 1);
        if (plan->stepMs)
            Sleep(plan->stepMs);
    }
    if (plan->result)
        dialog->SetResult(plan->result);
    return 0;
}

// Runs this thread's message loop until done() holds or ms have passed. The dialog's window
// belongs to this thread, so messages sent to it from the work are answered only while it pumps.
// With a condition that stays false, it just pumps for that long and returns false.
template <class Done>
bool PumpUntil(Done done, DWORD ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    }
    return true;
}

// A stop window that refuses the first requests.
class StopGuard : public Window
{
public:
    LRESULT OnStopRequest(const WinMessage& message)
    {
        ++asked;
        lastThread = message.lParam;
        // 1 refuses the stop and 0 allows it. With refusals at 1, the first request gets 1 and the
        // second 0.
        return refusals-- > 0 ? 1 : 0;
    }
    int asked = 0;
    int refusals = 0;
    LPARAM lastThread = 0;
};

class DialogThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiQuiet(true);
        app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        delete app;
        SetUiQuiet(false);
    }
    Application* app = nullptr;
};

} // namespace

TEST_F(DialogThreadTest, ModelessWorkDrivesTheDialogFromItsThreadAndClosesIt)
{
    WorkPlan plan;
    ProbeDialog* dialog = new ProbeDialog(nullptr, &DriveBar, 0, 0);
    dialog->SetWork(&plan, &DriveBar, 0);
    ASSERT_TRUE(dialog->Run(false));
    HWND window = dialog->Handle();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PumpUntil([&] { return dialog->workDone > 0; }, 10000));
    // OnWorkDone comes before the window closes, so the closing needs a wait of its own. The
    // handle was saved earlier for this check.
    PumpUntil([&] { return !IsWindow(window); }, 2000);

    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1, dialog->workDone);
    EXPECT_EQ(0, dialog->Result());
    EXPECT_NE(GetCurrentThreadId(), plan.thread.load());
    EXPECT_EQ(u"Step 10 of 10", dialog->status);
    EXPECT_EQ(u"Counting", dialog->caption);
    EXPECT_DOUBLE_EQ(100.0, dialog->percent);
    EXPECT_TRUE(dialog->visible);
    EXPECT_TRUE(dialog->GetProgressBar()->IsCrossThread());
    delete dialog;
}

TEST_F(DialogThreadTest, ModalRunStartsTheWorkWhenReadyAndKeepsItsResult)
{
    WorkPlan plan;
    plan.result = 7;
    plan.stepMs = 5;
    ProbeDialog dialog(nullptr, 0);
    dialog.SetWork(&plan, &DriveBar, 1);
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_EQ(1, dialog.workDone);
    EXPECT_EQ(7, dialog.Result());
    EXPECT_DOUBLE_EQ(100.0, dialog.percent);
    EXPECT_FALSE(IsWindow(dialog.Handle()) && IsWindowVisible(dialog.Handle()));
}

TEST_F(DialogThreadTest, WithoutWorkCancelKeepsTheDialogAndTextsFallBack)
{
    DialogThread* dialog = new DialogThread(nullptr, 0);
    ASSERT_TRUE(dialog->Run(false));
    // The dictionary of the tests holds no texts.
    EXPECT_EQ(u"Progress", WindowTextOf(dialog->Handle()));
    EXPECT_EQ(u"Cancel", WindowTextOf(GetDlgItem(dialog->Handle(), IDCANCEL)));
    EXPECT_EQ(1, dialog->OnCancel());
    SendMessageW(dialog->Handle(), WM_COMMAND, IDCANCEL, 0);
    // Gives a posted close the time to arrive before the window is checked.
    PumpUntil([] { return false; }, 20);
    EXPECT_TRUE(IsWindow(dialog->Handle()));
    EXPECT_EQ(1, dialog->SetStatus(u"Still here"));
    EXPECT_EQ(u"Still here", WindowTextOf(GetDlgItem(dialog->Handle(), 1226)));
    EXPECT_EQ(1, dialog->SetCaption(u"Named"));
    EXPECT_EQ(u"Named", WindowTextOf(dialog->Handle()));
    EXPECT_EQ(0, SendMessageW(dialog->Handle(), VokMsgProgressText, 3, 0));
    EXPECT_FALSE(dialog->IsCurrentRun(0));
    delete dialog;
}

TEST_F(DialogThreadTest, CancelAsksTheWorkToStopAndTheDialogWaitsForIt)
{
    struct Case
    {
        int32_t workResult;
        // With workResult 0 the work sets no result and the cancelled dialog gives -1; a 5 set by
        // the work wins over the cancel.
        int32_t expected;
    } cases[] = {{0, -1}, {5, 5}};
    for (const Case& c : cases) {
        WorkPlan plan;
        plan.untilStopped = true;
        plan.stepMs = 2;
        plan.result = c.workResult;
        ProbeDialog* dialog = new ProbeDialog(nullptr, 0);
        dialog->SetWork(&plan, &DriveBar, 0);
        ASSERT_TRUE(dialog->Run(false));
        // Cancelling only after the work has begun makes sure that the stop reaches a running
        // loop.
        ASSERT_TRUE(PumpUntil([&] { return plan.started.load() != 0; }, 5000));

        EXPECT_EQ(1, dialog->OnCancel());
        EXPECT_TRUE(dialog->GetWorker()->IsStopRequested());
        // A second press asks again; the dialog still waits for the work.
        EXPECT_EQ(1, dialog->OnCancel());
        std::u16string cancel = WindowTextOf(GetDlgItem(dialog->Handle(), IDCANCEL));
        ASSERT_GE(cancel.size(), 3u);
        EXPECT_EQ(u"...", cancel.substr(cancel.size() - 3));
        ASSERT_TRUE(PumpUntil([&] { return dialog->workDone > 0; }, 5000));
        EXPECT_EQ(c.expected, dialog->Result()) << c.workResult;
        delete dialog;
    }
}

TEST_F(DialogThreadTest, StopWindowMayRefuseTheCancel)
{
    WorkPlan plan;
    plan.untilStopped = true;
    plan.stepMs = 2;
    StopGuard guard;
    guard.refusals = 1;
    ProbeDialog* dialog = new ProbeDialog(nullptr, 0);
    dialog->SetWork(&plan, &DriveBar, 0);
    HWND guardWindow = CreateWindowW(u"STATIC", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(guard.Attach(guardWindow));
    // Set before Run, so the first cancel already asks the guard. Its message-only window is there
    // to receive the request.
    ASSERT_TRUE(dialog->GetWorker()->SetStopWindow(&guard, Bind(&guard, &StopGuard::OnStopRequest)));
    ASSERT_TRUE(dialog->Run(false));
    ASSERT_TRUE(PumpUntil([&] { return plan.started.load() != 0; }, 5000));

    dialog->OnCancel();
    EXPECT_EQ(1, guard.asked);
    EXPECT_EQ(reinterpret_cast<LPARAM>(dialog->GetWorker()), guard.lastThread);
    EXPECT_FALSE(dialog->GetWorker()->IsStopRequested());
    // Leaves time for the work to end and report if it had been stopped; workDone staying 0 shows
    // that it goes on.
    Sleep(20);
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(0, dialog->workDone);

    dialog->OnCancel();
    EXPECT_EQ(2, guard.asked);
    ASSERT_TRUE(PumpUntil([&] { return dialog->workDone > 0; }, 5000));
    EXPECT_EQ(-1, dialog->Result());
    // The dialog goes first, since its worker was given the guard, and the handle is detached
    // before the window is destroyed.
    delete dialog;
    guard.DetachHandle();
    DestroyWindow(guardWindow);
}

TEST_F(DialogThreadTest, ShowDelayKeepsTheDialogWithoutSizeUntilItPasses)
{
    // Work that ends before the delay closes a dialog that was never seen
    // at its size; the pending timer goes with the dialog.
    WorkPlan quick;
    // The delay of 60000 ms is far longer than this work, so the size seen is 0 by 0 and the timer
    // is still running after Run.
    ProbeDialog* early = new ProbeDialog(nullptr, 60000);
    early->SetWork(&quick, &DriveBar, 0);
    ASSERT_TRUE(early->Run(true));
    EXPECT_EQ(1, early->workDone);
    EXPECT_EQ(0, early->size.cx);
    EXPECT_EQ(0, early->size.cy);
    ASSERT_NE(nullptr, early->GetShowTimer());
    EXPECT_TRUE(early->GetShowTimer()->IsRunning());
    delete early;

    // Work that outlasts the delay is seen at full size.
    WorkPlan slow;
    // 30 steps of 20 ms take about 600 ms, well past the delay of 100.
    slow.steps = 30;
    slow.stepMs = 20;
    ProbeDialog late(nullptr, 100);
    late.SetWork(&slow, &DriveBar, 0);
    ASSERT_TRUE(late.Run(true));
    EXPECT_GT(late.size.cx, 100);
    EXPECT_GT(late.size.cy, 50);
}

TEST_F(DialogThreadTest, AnOwnerCanTakeTheFinishedMessageAndCheckTheRun)
{
    struct Owner
    {
        LRESULT OnFinished(const WinMessage& message)
        {
            ++finished;
            // wParam carries the serial of the run that ended, so an owner can tell a late message
            // of an earlier run from the current one.
            current = dialog->IsCurrentRun(static_cast<uint32_t>(message.wParam));
            return 1;
        }
        DialogThread* dialog = nullptr;
        int finished = 0;
        bool current = false;
    } owner;
    WorkPlan plan;
    Window ownerWindow(nullptr);
    HWND ownerHandle = CreateWindowW(u"STATIC", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(ownerWindow.Attach(ownerHandle));

    ProbeDialog* dialog = new ProbeDialog(nullptr, 0);
    owner.dialog = dialog;
    dialog->SetWork(&plan, &DriveBar, 0);
    dialog->GetWorker()->SetNotifyWindow(&ownerWindow, Bind(&owner, &Owner::OnFinished));
    ASSERT_TRUE(dialog->Run(false));
    ASSERT_TRUE(PumpUntil([&] { return owner.finished > 0; }, 5000));
    EXPECT_TRUE(owner.current);
    EXPECT_FALSE(dialog->IsCurrentRun(dialog->GetWorker()->Serial() + 1));
    // The dialog itself was not told; the owner deletes it.
    EXPECT_EQ(0, dialog->workDone);
    EXPECT_TRUE(IsWindow(dialog->Handle()));
    delete dialog;
    ownerWindow.DetachHandle();
    DestroyWindow(ownerHandle);
}
