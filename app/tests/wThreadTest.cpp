/*
 * Runs real worker threads against a message-only window and checks how they start, stop, restart
 * and report their end, then covers serial numbers and the named mutex. The window procedure
 * stores each thread message in a global list that the tests count and inspect. A worker sends its
 * finished message and blocks until the window's thread takes it, so the tests have to pump
 * messages or wait before they look at the list. The fixture builds the Application and the window
 * afresh for each thread test, and the serial and mutex tests need neither.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/NamedMutex.h"
#include "app/wThread.h"
#include "core/UiMessage.h"
#include "gui/window/Window.h"

namespace {

// For a finished message wParam holds the serial of the run. In both kinds lParam holds the
// address of the thread object.
struct ThreadNote
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Needs no lock: Windows runs a window procedure on the thread that created the window, which is
// the test's own.
std::vector<ThreadNote> g_threadNotes;
// A nonzero value refuses a stop request, and zero lets it through.
LRESULT g_stopAnswer = 0;

LRESULT CALLBACK ThreadTestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ThreadFinishedMessage || message == ThreadStopRequestMessage) {
        g_threadNotes.push_back({ message, wParam, lParam });
        return message == ThreadStopRequestMessage ? g_stopAnswer : 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Loops until stopped; lingers a little after the stop flag when asked.
class LoopThread : public wThread
{
public:
    // Run is virtual and reads the members below, so the thread has to end here, before they are
    // destroyed. The base destructor would stop it too late.
    ~LoopThread() override { Stop(false); }
    int32_t Run() override
    {
        ranOn = GetCurrentThreadId();
        // Asked from inside Run, because ThreadMain registers the thread before calling Run and
        // removes it afterwards.
        registered = (*Application::Instance())->IsThreadRegistered(this);
        // With endAfter 0 only the stop flag ends the loop. With endAfter 5 it ends by itself once
        // rounds reaches 5.
        while (!IsStopRequested() && !(endAfter > 0 && rounds >= endAfter)) {
            ++rounds;
            Sleep(1);
        }
        if (linger)
            Sleep(linger);
        return 0;
    }
    // Atomic because the test reads these while the worker writes them. endAfter and linger are
    // plain, so set them before Start.
    std::atomic<int> rounds{ 0 };
    int endAfter = 0;
    DWORD linger = 0;
    std::atomic<DWORD> ranOn{ 0 };
    std::atomic<bool> registered{ false };
};

// Polls done while dispatching messages, and returns false once ms has passed. PeekMessageW also
// delivers messages sent from other threads, which is what releases a worker blocked in
// SendMessageW.
template <class Done>
bool ThreadPump(Done done, DWORD ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives
        // 32 ms.
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(1);
    }
    return true;
}

class wThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiQuiet(true);
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ThreadTestWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"VokThreadTestWindow";
        // From the second test on the class already exists and this call fails. The result is
        // ignored because the window can still be created from the first registration.
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowW(u"VokThreadTestWindow", u"", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        window = new Window(nullptr);
        window->Attach(hwnd);
        // The globals outlive a test, so notes and answer are reset for each one.
        g_threadNotes.clear();
        g_stopAnswer = 0;
    }
    void TearDown() override
    {
        // Threads declared in a test body are destroyed before TearDown runs, so none of them
        // still uses the window or the Application here. The handle is read first because
        // DetachHandle comes before DestroyWindow.
        HWND hwnd = window->Handle();
        window->DetachHandle();
        delete window;
        DestroyWindow(hwnd);
        delete app;
        SetUiQuiet(false);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const ThreadNote& note : g_threadNotes)
            n += note.message == message;
        return n;
    }
    Application* app = nullptr;
    Window* window = nullptr;
};

} // namespace

TEST_F(wThreadTest, RunReportsItsSerialToTheNotifyWindow)
{
    LoopThread thread;
    thread.endAfter = 5;
    EXPECT_FALSE(thread.SetNotifyWindow(nullptr));
    EXPECT_TRUE(thread.SetNotifyWindow(window));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsFinished());

    ASSERT_NE(thread.Start(), nullptr);
    uint32_t serial = thread.Serial();
    EXPECT_NE(serial, 0u);
    ASSERT_TRUE(ThreadPump([&] { return Count(ThreadFinishedMessage) == 1; }, 5000));
    EXPECT_EQ(g_threadNotes[0].wParam, serial);
    EXPECT_EQ(g_threadNotes[0].lParam, reinterpret_cast<LPARAM>(&thread));
    EXPECT_NE(thread.ranOn.load(), GetCurrentThreadId());
    EXPECT_TRUE(thread.registered.load());
    // ThreadMain takes the thread off the list before it sends the finished message.
    ASSERT_TRUE(ThreadPump([&] { return !app->IsThreadRegistered(&thread); }, 5000));
    EXPECT_FALSE(thread.IsRunning());

    // Each run takes a new serial.
    thread.Start();
    // The first run had already finished, so Start did not call Stop and the notify window is
    // still set.
    ASSERT_TRUE(ThreadPump([&] { return Count(ThreadFinishedMessage) == 2; }, 5000));
    EXPECT_NE(g_threadNotes[1].wParam, serial);
}

TEST_F(wThreadTest, StopThreadsAtCloseStopsSilently)
{
    LoopThread first, second;
    first.SetNotifyWindow(window);
    second.SetNotifyWindow(window);
    first.Start();
    second.Start();
    // StopThreads sees only threads on the list, so both must have registered first.
    ASSERT_TRUE(ThreadPump([&] { return first.registered && second.registered; }, 5000));

    app->StopThreads();
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(first.IsStopRequested());
    // The windows were cleared before the stop: no finished message.
    ThreadPump([] { return false; }, 50);
    EXPECT_EQ(Count(ThreadFinishedMessage), 0);
    EXPECT_EQ(first.NotifyWindow(), nullptr);
}

TEST_F(wThreadTest, StopRequestAsksTheStopWindowFirst)
{
    LoopThread thread;
    thread.SetNotifyWindow(window);
    EXPECT_TRUE(thread.SetStopWindow(window));
    thread.Start();

    g_stopAnswer = 7;
    // The nonzero answer comes back unchanged and the stop flag stays clear, so the thread runs
    // on.
    EXPECT_EQ(thread.RequestStop(), 7);
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_TRUE(thread.IsRunning());
    ASSERT_EQ(Count(ThreadStopRequestMessage), 1);
    EXPECT_EQ(g_threadNotes[0].lParam, reinterpret_cast<LPARAM>(&thread));

    g_stopAnswer = 0;
    EXPECT_EQ(thread.RequestStop(), 0);
    EXPECT_TRUE(thread.IsStopRequested());
    ASSERT_TRUE(ThreadPump([&] { return Count(ThreadFinishedMessage) == 1; }, 5000));

    // Without a stop window the flag is simply set.
    LoopThread plain;
    plain.Start();
    EXPECT_EQ(plain.RequestStop(), 0);
    plain.WaitForEnd();
    EXPECT_FALSE(plain.IsRunning());
}

TEST_F(wThreadTest, RestartStopsTheOldRunWithoutItsMessage)
{
    LoopThread thread;
    thread.SetNotifyWindow(window);
    thread.Start();
    uint32_t first = thread.Serial();
    // Has no lasting effect: Start finds the old run unfinished and calls Stop(false), which
    // clears the windows again.
    thread.SetNotifyWindow(window);
    thread.Start();
    EXPECT_NE(thread.Serial(), first);
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_TRUE(thread.IsRunning());
    // The old run's windows were cleared, and so the new run has none.
    EXPECT_EQ(thread.NotifyWindow(), nullptr);
    thread.Stop(true);
    EXPECT_EQ(Count(ThreadFinishedMessage), 0);

    // Stop keeping the windows lets the finished message through.
    thread.SetNotifyWindow(window);
    thread.Start();
    thread.Stop(true);
    // The worker sets its finished flag before it sends the message, so Stop may return first and
    // the message still has to be pumped.
    ASSERT_TRUE(ThreadPump([&] { return Count(ThreadFinishedMessage) == 1; }, 5000));
    EXPECT_EQ(g_threadNotes[0].wParam, thread.Serial());
}

TEST_F(wThreadTest, WaitForEndKeepsInputQueuedAndTakesSentMessages)
{
    LoopThread thread;
    // Keeps the worker alive for 100 ms after the stop flag, so that WaitForEnd really has to
    // wait.
    thread.linger = 100;
    thread.SetNotifyWindow(window);
    thread.Start();
    PostMessageW(window->Handle(), WM_KEYDOWN, 'A', 0);
    thread.RequestStop();
    thread.WaitForEnd();
    EXPECT_TRUE(thread.IsFinished());
    // The key press waits in the queue for the message loop.
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, window->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    // The finished message is sent: it arrived while waiting.
    ThreadPump([&] { return Count(ThreadFinishedMessage) == 1; }, 5000);
    EXPECT_EQ(Count(ThreadFinishedMessage), 1);
}

TEST_F(wThreadTest, RemoteThreadRunsItsWorkWithTheStopFlag)
{
    struct Work
    {
        static int32_t Run(void* context, std::atomic<int32_t>* stop, void* data)
        {
            *static_cast<int*>(data) = *static_cast<int*>(context);
            while (!stop->load())
                Sleep(1);
            return 0;
        }
    };
    // Declared before the thread, and so destroyed after it: the work uses both through pointers
    // until it ends.
    int context = 42, data = 0;
    wRemoteThread thread(&context, Work::Run, &data);
    thread.Start();
    ASSERT_TRUE(ThreadPump([&] { return data == 42; }, 5000));
    thread.Stop(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(wThreadSerial, SkipsZeroAfterTheLastSerial)
{
    // From 0xEFFFFFFE the next serial is 0xEFFFFFFF, the highest one. After that the count goes
    // back to 1, not 0.
    wThread::SetRunCounter(0xEFFFFFFEu);
    EXPECT_EQ(wThread::NextSerial(), 0xEFFFFFFFu);
    EXPECT_EQ(wThread::NextSerial(), 1u);
    EXPECT_EQ(wThread::NextSerial(), 2u);
}

TEST(NamedMutex, NameLengthProcessIdAndLifecycle)
{
    struct Case { int length; bool ok; };
    // The longest accepted name has 250 characters.
    for (Case c : { Case{ 250, true }, Case{ 251, false } }) {
        std::u16string name(c.length, u'n');
        NamedMutex mutex;
        EXPECT_EQ(mutex.Create(name.c_str(), false), c.ok) << c.length;
    }

    NamedMutex mutex;
    // Before Create, each of these calls reports failure.
    EXPECT_FALSE(mutex.Wait(0));
    EXPECT_FALSE(mutex.Release());
    EXPECT_FALSE(mutex.Close());
    ASSERT_TRUE(mutex.Create(u"VokTestMutex", true));
    char expected[64];
    // The process id follows as eight hex digits, so id 0x1a2c gives VokTestMutex_00001a2c.
    snprintf(expected, sizeof expected, "VokTestMutex_%08x",
             static_cast<unsigned>(GetCurrentProcessId()));
    EXPECT_EQ(VokTestNarrow(mutex.Name()), expected);
    // An open mutex refuses a second Create.
    EXPECT_FALSE(mutex.Create(u"Other", false));

    EXPECT_TRUE(mutex.Wait(0));
    // Another thread cannot take it while it is held here.
    struct Other
    {
        static DWORD WINAPI Try(void* m)
        {
            return static_cast<NamedMutex*>(m)->Wait(10) ? 1 : 0;
        }
    };
    // A Windows mutex can be taken again by the thread that owns it, so only a second thread can
    // show that it is held.
    HANDLE other = CreateThread(nullptr, 0, Other::Try, &mutex, 0, nullptr);
    WaitForSingleObject(other, 5000);
    // Neither of the thread's two answers, so a failed read of the exit code fails the test too.
    DWORD code = 9;
    GetExitCodeThread(other, &code);
    CloseHandle(other);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(mutex.Release());
    EXPECT_TRUE(mutex.Close());
    EXPECT_EQ(VokTestNarrow(mutex.Name()), "");
    EXPECT_EQ(mutex.Handle(), nullptr);
}
