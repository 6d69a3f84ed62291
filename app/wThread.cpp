// wThread and wRemoteThread, and the Application's list of running worker
// threads guarded by its named mutex.
#include "app/wThread.h"

#include <windows.h>
#include <objbase.h>

#include "app/Application.h"
#include "app/NamedMutex.h"
#include "app/Timer.h"
#include "gui/window/Window.h"

// Shared by all thread objects. It starts at 0, so the first serial is 1.
static std::atomic<uint32_t> g_threadRunCounter(0);

static Application* ThreadApplication()
{
    return *Application::Instance();
}

static HWND ThreadWindowHandle(Window* window)
{
    return window ? window->Handle() : nullptr;
}

// A new object counts as finished, so Stop and WaitForEnd return at once if it was never started.
wThread::wThread(int32_t useCom)
    : m_handle(nullptr), m_running(nullptr), m_notifyWindow(nullptr), m_stopWindow(nullptr),
      m_stopFlag(0), m_finished(1), m_useCom(useCom), m_serial(0)
{
}

// The derived part is already gone here, so a class that overrides Run must call Stop in its own
// destructor.
wThread::~wThread()
{
    Stop(false);
    CloseThreadHandle();
}

uint32_t wThread::NextSerial()
{
    uint32_t current = g_threadRunCounter.load();
    uint32_t next;
    // A failed exchange reloads current, so two threads starting together never take the same
    // value. From 0xEFFFFFFF the next serial is 1, which keeps 0 unused.
    do {
        next = current >= 0xEFFFFFFFu ? 1 : current + 1;
    } while (!g_threadRunCounter.compare_exchange_weak(current, next));
    return next;
}

void wThread::SetRunCounter(uint32_t value)
{
    g_threadRunCounter.store(value);
}

void wThread::CloseThreadHandle()
{
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
}

struct wThreadEntry
{
    static DWORD WINAPI Procedure(void* argument)
    {
        wThread* thread = static_cast<wThread*>(argument);
        if (thread)
            wThread::ThreadMain(thread);
        return 0;
    }
};

void* wThread::Start()
{
    // Restarting a running object stops the old run first and clears both windows, so they must be
    // set again after this call.
    if (!m_finished.load())
        Stop(false);
    CloseThreadHandle();

    Application* app = ThreadApplication();
    // The lock has to exist before the worker runs, because RegisterThread fails without it.
    if (app)
        app->CreateThreadListLock();

    m_stopFlag.store(0);
    m_finished.store(0);
    m_serial.store(NextSerial());

    // Started suspended, so that the handle is known before the thread can
    // end and clear it.
    DWORD id = 0;
    HANDLE handle =
        CreateThread(nullptr, 0, wThreadEntry::Procedure, this, CREATE_SUSPENDED, &id);
    if (!handle) {
        // Without this, a later Stop or WaitForEnd would wait for a thread that does not exist.
        m_finished.store(1);
        return nullptr;
    }
    m_handle = handle;
    m_running.store(handle);
    ResumeThread(handle);
    return handle;
}

void wThread::ThreadMain(wThread* thread)
{
    Application* app = ThreadApplication();
    if (app)
        app->RegisterThread(thread);
    // COM is set up per thread, so this has to happen on the worker and not in Start.
    bool com = thread->m_useCom != 0;
    if (com)
        CoInitialize(nullptr);
    thread->Run();
    if (com)
        CoUninitialize();

    // Unregistered before the run counts as finished: a new run of the same
    // object started at once must stay in the list.
    app = ThreadApplication();
    if (app)
        app->UnregisterThread(thread);

    // Once the finished flag is set the owner may delete the object: from
    // here on it is only an address.
    Window* notify = thread->m_notifyWindow.load();
    uint32_t serial = thread->m_serial.load();
    thread->m_running.store(nullptr);
    thread->m_finished.store(1);

    // After Stop(false) the notify window is null and the run ends without a message.
    HWND window = ThreadWindowHandle(notify);
    if (window)
        SendMessageW(window, ThreadFinishedMessage, serial, reinterpret_cast<LPARAM>(thread));
}

void wThread::Stop(bool keepWindows)
{
    if (m_finished.load())
        return;
    // A thread held by Suspend would never see the stop flag.
    if (m_handle)
        ResumeThread(m_handle);
    // Cleared before the flag is set, so that a worker ending because of the flag finds no window
    // to notify.
    if (!keepWindows) {
        m_notifyWindow.store(nullptr);
        m_stopWindow.store(nullptr);
    }
    m_stopFlag.store(1);
    WaitForEnd();
}

// Only asks and does not wait. A nonzero answer from the stop window refuses the stop and is
// returned, with the flag left alone.
intptr_t wThread::RequestStop()
{
    HWND window = ThreadWindowHandle(m_stopWindow.load());
    if (window) {
        intptr_t answer = SendMessageW(window, ThreadStopRequestMessage, 0,
                                       reinterpret_cast<LPARAM>(this));
        if (answer)
            return answer;
    }
    m_stopFlag.store(1);
    return 0;
}

void wThread::WaitForEnd()
{
    // Sent messages and paints are handled while waiting; every other message
    // of the GUI thread stays queued for the loop that runs after the wait.
    while (!m_finished.load()) {
        // Holding Ctrl and Pause abandons the wait while the thread may still be running.
        if (GetKeyState(VK_PAUSE) < 0 && GetKeyState(VK_CONTROL) < 0)
            return;
        // Waits on no handle. It wakes for a paint or a sent message, or after 10 ms at the
        // latest, to look at the finished flag again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_PAINT | QS_SENDMESSAGE);
        MSG msg;
        // Delivers messages sent from other threads without taking any posted one.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (m_finished.load())
            break;
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

bool wThread::SetNotifyWindow(Window* window)
{
    if (!window)
        return false;
    m_notifyWindow.store(window);
    return true;
}

bool wThread::SetStopWindow(Window* window)
{
    if (!window)
        return false;
    m_stopWindow.store(window);
    return true;
}

bool wThread::SetNotifyWindow(Window* window, const EvtHandler& handler)
{
    if (!SetNotifyWindow(window))
        return false;
    window->AddHandler(handler, ThreadFinishedMessage);
    return true;
}

bool wThread::SetStopWindow(Window* window, const EvtHandler& handler)
{
    if (!SetStopWindow(window))
        return false;
    window->AddHandler(handler, ThreadStopRequestMessage);
    return true;
}

void wThread::Suspend()
{
    if (!IsRunning() || !m_handle)
        return;
    // The heap lock is held across SuspendThread so that the thread cannot be frozen while it owns
    // that lock, which would block every later use of the process heap.
    HANDLE heap = GetProcessHeap();
    while (!HeapLock(heap)) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message == WM_PAINT)
            DispatchMessageW(&msg);
        Sleep(0);
    }
    SuspendThread(m_handle);
    HeapUnlock(heap);
}

void wThread::Resume()
{
    if (IsRunning() && m_handle)
        ResumeThread(m_handle);
}

// Ends the run in the same order as ThreadMain, but leaves the thread list alone. Returns true
// only if there was a window to send the message to.
bool wThread::MarkFinished()
{
    Window* notify = m_notifyWindow.load();
    uint32_t serial = m_serial.load();
    m_running.store(nullptr);
    m_finished.store(1);
    HWND window = ThreadWindowHandle(notify);
    if (!window)
        return false;
    SendMessageW(window, ThreadFinishedMessage, serial, reinterpret_cast<LPARAM>(this));
    return true;
}

// The pointers are kept but never freed here, so context and data must stay valid until the work
// has ended.
wRemoteThread::wRemoteThread(void* context, WorkFunction work, void* data, int32_t useCom)
    : wThread(useCom), m_context(context), m_work(work), m_data(data)
{
}

wRemoteThread::~wRemoteThread()
{
    // The work must end while this part of the object still exists.
    Stop(false);
}

int32_t wRemoteThread::Run()
{
    if (!m_work)
        return 0;
    // The work gets the address of the stop flag and has to poll it, since Stop waits until the
    // work returns.
    return m_work(m_context, StopFlag(), m_data);
}

// ---- the Application's thread list ----

bool Application::CreateThreadListLock()
{
    if (m_threadListLock)
        return true;
    NamedMutex* lock = new NamedMutex();
    if (!lock->Create(u"VOK_SafeThreadArrayAccess", true)) {
        delete lock;
        return false;
    }
    void* expected = nullptr;
    // If two threads get here together, only one lock is stored and the loser deletes its own.
    // Both return true, since a lock exists either way.
    if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&m_threadListLock),
                                          lock, expected) != expected)
        delete lock;
    return true;
}

bool Application::RegisterThread(wThread* thread)
{
    NamedMutex* lock = m_threadListLock;
    if (!thread || !lock || !lock->Wait(1000))
        return false;
    // A thread already on the list is not added twice, and the call still succeeds.
    if (m_threads.Find(thread) < 0)
        m_threads.InsertAt(thread, m_threads.Count());
    lock->Release();
    return true;
}

bool Application::UnregisterThread(wThread* thread)
{
    NamedMutex* lock = m_threadListLock;
    if (!lock || !lock->Wait(1000))
        return false;
    int32_t i = m_threads.Find(thread);
    if (i >= 0)
        m_threads.RemoveAt(i);
    lock->Release();
    return i >= 0;
}

bool Application::IsThreadRegistered(wThread* thread)
{
    NamedMutex* lock = m_threadListLock;
    // False can also mean that the lock was missing or not obtained within a second.
    if (!lock || !lock->Wait(1000))
        return false;
    bool found = m_threads.Find(thread) >= 0;
    lock->Release();
    return found;
}

void Application::StopThreads()
{
    NamedMutex* lock = m_threadListLock;
    if (!lock || !lock->Wait(1000))
        return;
    int32_t count = m_threads.Count();
    lock->Release();
    // The lock is never held while a thread stops: it unregisters itself.
    for (int32_t i = count - 1; i >= 0; --i) {
        if (!lock->Wait(1000))
            continue;
        // Other threads may have ended since the count was taken. If 3 were counted and 1 is left,
        // positions 2 and 1 give null and are skipped.
        wThread* thread = i < m_threads.Count() ? m_threads.At(i) : nullptr;
        lock->Release();
        if (thread && thread->IsRunning())
            thread->Stop(false);
    }
}

void Application::ShutDownTimersAndThreads()
{
    if (m_threadTimer != 0) {
        KillTimer(nullptr, m_threadTimer);
        m_threadTimer = 0;
    }
    while (m_timers.Count() > 0) {
        int32_t last = m_timers.Count() - 1;
        Timer* timer = m_timers.At(last);
        // A timer that is null or fails to stop is removed here. After a successful Stop the loop
        // relies on the timer having left the list.
        if (!timer || !timer->Stop())
            m_timers.RemoveAt(last);
    }
    NamedMutex* lock = m_threadListLock;
    // Cleared before the lock is closed, so later calls to the list functions find no lock and
    // return. No thread is stopped here, so StopThreads has to run earlier.
    m_threadListLock = nullptr;
    if (lock) {
        lock->Close();
        delete lock;
    }
    m_threads.RemoveAll();
}
