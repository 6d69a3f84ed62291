// wThread: the base of every worker thread, stopped cooperatively through a
// stop flag and reporting the end of each run to a window; wRemoteThread runs
// a plain work function.
#ifndef VOK_APP_WTHREAD_H
#define VOK_APP_WTHREAD_H

#include <atomic>
#include <cstdint>

#include "gui/window/EvtFul.h"

class Window;

// Messages of the worker threads (WM_APP + 3 and + 4).
enum : uint32_t {
    ThreadFinishedMessage = 0x8003,   // wParam run serial, lParam the wThread
    ThreadStopRequestMessage = 0x8004 // lParam the wThread; non-zero refuses
};

class wThread : public EvtFul
{
public:
    explicit wThread(int32_t useCom = 0);
    // Stops a running thread (windows cleared) and waits for its end.
    virtual ~wThread();

    // The thread's work; it polls the stop flag.
    virtual int32_t Run() = 0;

    // Starts a new run (a running one is stopped first) with a new serial.
    // Returns the thread handle, or null when no thread could be made.
    void* Start();
    // Stops a running thread and waits for its end; unless keepWindows is
    // set no finished message is sent for this run.
    void Stop(bool keepWindows);
    // Asks the stop window; its non-zero answer refuses and is returned.
    // Otherwise the stop flag is set and 0 returned. Does not wait.
    intptr_t RequestStop();
    // Returns when the run has ended, keeping paint messages flowing and
    // discarding other input; Ctrl+Pause leaves at once.
    void WaitForEnd();
    bool IsRunning() const { return m_running.load() != nullptr; }

    // The window told of the end of each run (WM_APP+3) and the one asked
    // before a stop (WM_APP+4); false for a null window.
    bool SetNotifyWindow(Window* window);
    bool SetStopWindow(Window* window);
    // The same, binding the handler to the message on the window's own list
    // (an equal binding is kept); the handler gets the serial and the thread.
    bool SetNotifyWindow(Window* window, const EvtHandler& handler);
    bool SetStopWindow(Window* window, const EvtHandler& handler);
    Window* NotifyWindow() const { return m_notifyWindow.load(); }
    Window* StopWindow() const { return m_stopWindow.load(); }

    // The worker is never suspended while it holds the process heap lock.
    void Suspend();
    void Resume();
    // Ends the run's bookkeeping as the thread does; true when a finished
    // message was sent.
    bool MarkFinished();

    std::atomic<int32_t>* StopFlag() { return &m_stopFlag; }
    bool IsStopRequested() const { return m_stopFlag.load() != 0; }
    bool IsFinished() const { return m_finished.load() != 0; }
    uint32_t Serial() const { return m_serial.load(); }

    // The program-wide run counter: serials run 1 .. 0xEFFFFFFF, then 1.
    static uint32_t NextSerial();
    static void SetRunCounter(uint32_t value);

protected:
    void SetSerial(uint32_t serial) { m_serial.store(serial); }

private:
    friend struct wThreadEntry;
    // The body of the thread procedure, run on the new thread.
    static void ThreadMain(wThread* thread);
    void CloseThreadHandle();

    void* m_handle;                      // owned by this object, closed on the owner's side
    std::atomic<void*> m_running;        // the handle while the thread runs
    std::atomic<Window*> m_notifyWindow;
    std::atomic<Window*> m_stopWindow;
    std::atomic<int32_t> m_stopFlag;
    std::atomic<int32_t> m_finished;
    int32_t m_useCom;
    std::atomic<uint32_t> m_serial;
};

// Runs work(context, stop flag, data) on the thread; its result is ignored.
class wRemoteThread : public wThread
{
public:
    typedef int32_t (*WorkFunction)(void* context, std::atomic<int32_t>* stopFlag, void* data);

    wRemoteThread(void* context, WorkFunction work, void* data, int32_t useCom = 0);
    ~wRemoteThread() override;

    int32_t Run() override;

private:
    void* m_context;
    WorkFunction m_work;
    void* m_data;
};

#endif
