// DialogThread: runs a work function on a worker thread behind a small
// dialog with a progress bar, a status line and a Cancel button. The work
// touches the dialog only through SetStatus, SetStatusF, SetCaption and the
// (cross-thread) progress bar; the dialog closes itself when the work ends.
#ifndef VOK_APP_DIALOGTHREAD_H
#define VOK_APP_DIALOGTHREAD_H

#include <windows.h>
#include <atomic>
#include <cstdint>

#include "app/wThread.h"
#include "gui/dialogs/DialogFrame.h"

class OneShotTimer;
class ProgressBar;
class StaticText;

class DialogThread : public DialogFrame
{
public:
    typedef wRemoteThread::WorkFunction WorkFunction;

    // Without work (SetWork gives it). A show delay above 0 (ms) keeps the
    // dialog without size until the delay has passed.
    DialogThread(Window* parent, int32_t showDelay);
    // The work is called with (parent, stop flag, this dialog).
    DialogThread(Window* parent, WorkFunction work, int32_t showDelay, int32_t useCom);
    // Deletes the show timer, then the worker (stopping it and waiting).
    ~DialogThread() override;

    // Modeless: the work starts at once. Modal: it starts when the window is
    // ready, before the modal loop runs.
    bool Run(bool modal) override;
    LRESULT SetUpControls(const WinMessage& message) override;
    void AfterInit() override;
    // Asks the work to stop; the dialog stays until the work has ended.
    int32_t OnCancel() override;
    // Called after the work has ended, before the dialog closes.
    virtual void OnWorkDone() {}

    // Replaces the worker (the old one is stopped).
    void SetWork(void* context, WorkFunction work, int32_t useCom);

    // From the work, on any thread; 0 when the dialog has no window.
    LRESULT SetStatus(const char16_t* text);
    LRESULT SetStatusF(const char16_t* format, ...);
    LRESULT SetCaption(const char16_t* text);
    LRESULT SetMessage(const char16_t* text) { return SetStatus(text); }

    // The worker exists and its current run has this serial.
    bool IsCurrentRun(uint32_t serial) const;

    ProgressBar* GetProgressBar() const { return m_progressBar; }
    StaticText* GetStatusLine() const { return m_status; }
    wRemoteThread* GetWorker() const { return m_worker; }
    OneShotTimer* GetShowTimer() const { return m_showTimer; }
    // 0 at the start; -1 when the work ended after a stop request and
    // nobody set another value.
    int32_t Result() const { return m_result.load(); }
    void SetResult(int32_t result) { m_result.store(result); }

    LRESULT OnThreadDone(const WinMessage& message);
    LRESULT OnStatusMessage(const WinMessage& message);
    // The show timer's callback: the dialog gets its real rectangle.
    static int32_t DoShow(void* dialog);

private:
    void MakeWorker(void* context, WorkFunction work, int32_t useCom);

    RECT m_shownRect;
    OneShotTimer* m_showTimer;
    wRemoteThread* m_worker;
    ProgressBar* m_progressBar;
    StaticText* m_status;
    std::atomic<int32_t> m_result;
};

#endif
