// DialogThread: a worker thread behind a progress dialog (template 1007).

#include "app/DialogThread.h"

#include <windows.h>
#include <cstdarg>

#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "app/Timer.h"
#include "core/UiText.h"
#include "core/VokFormat.h"
#include "core/VokText.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/draw/wFont.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

// Values of wParam in VokMsgProgressText: they tell OnStatusMessage where the text that lParam
// points at belongs. SetStatus and SetCaption are the senders.
enum : WPARAM {
    ProgressTextStatus = 1,
    ProgressTextCaption = 2
};

// A missing holder counts as having no texts, so SetUpControls can fall back to its built-in
// English words in both cases.
bool DictionaryHasTexts()
{
    TextHolder* holder = TextHolder::Instance();
    return holder && holder->IdCount() > 0;
}

} // namespace

DialogThread::DialogThread(Window* parent, int32_t showDelay)
    : DialogFrame(parent, ResourceRef(IDD_THREAD_PROGRESS, GetGuiResourceModule().CStr()), false,
                  true),
      m_shownRect{0, 0, 0, 0}, m_showTimer(nullptr), m_worker(nullptr), m_progressBar(nullptr),
      m_status(nullptr), m_result(0)
{
    // With a delay of 0 or less no timer exists and m_showTimer stays null, which is why
    // SetUpControls tests the pointer before asking whether it runs.
    if (showDelay > 0)
        m_showTimer = new OneShotTimer(this, &DialogThread::DoShow,
                                       static_cast<uint32_t>(showDelay), u"DialogThread::DoShow",
                                       true);
}

DialogThread::DialogThread(Window* parent, WorkFunction work, int32_t showDelay, int32_t useCom)
    : DialogThread(parent, showDelay)
{
    MakeWorker(parent, work, useCom);
}

DialogThread::~DialogThread()
{
    // The timer goes first because its callback holds a plain pointer to this dialog.
    delete m_showTimer;
    m_showTimer = nullptr;
    // Stops a running work and waits for it; the dialog's window (and so the
    // bar the work may still drive) is still there meanwhile.
    delete m_worker;
    m_worker = nullptr;
}

// The constructor with work and SetWork both come through here, so each worker made for this
// dialog reports its end to OnThreadDone. The worker is not started here; Run or AfterInit does
// that.
void DialogThread::MakeWorker(void* context, WorkFunction work, int32_t useCom)
{
    m_worker = new wRemoteThread(context, work, this, useCom);
    m_worker->SetNotifyWindow(this, Bind(this, &DialogThread::OnThreadDone));
}

void DialogThread::SetWork(void* context, WorkFunction work, int32_t useCom)
{
    // The pointer is cleared before the new worker is made, so the null tests elsewhere do not
    // meet a deleted worker.
    delete m_worker;
    m_worker = nullptr;
    MakeWorker(context, work, useCom);
}

bool DialogThread::Run(bool modal)
{
    // A modal run has already started its worker in AfterInit by the time this call returns. The
    // !modal test below keeps the work from being started a second time.
    bool made = DialogFrame::Run(modal);
    if (made && !modal && m_worker)
        m_worker->Start();
    return made;
}

void DialogThread::AfterInit()
{
    if (m_modal && m_worker)
        m_worker->Start();
}

LRESULT DialogThread::SetUpControls(const WinMessage&)
{
    // Cleared for each run, since OnThreadDone stores -1 only while the result is still 0.
    m_result.store(0);
    AddHandler(Bind(this, &DialogThread::OnStatusMessage), VokMsgProgressText);

    Centre(true, 0);
    // Until the delay has passed the dialog is there without a size. A timer
    // that fired before the window existed leaves it at its size.
    if (m_showTimer && m_showTimer->IsRunning()) {
        // The rectangle is taken after Centre, so DoShow later brings the dialog back centred and
        // at full size.
        m_shownRect = GetScreenRect();
        SetPosition(RECT{0, 0, 0, 0}, false, false);
    }

    StaticText* place = new StaticText(this, IDC_THREAD_BAR);
    m_progressBar = new ProgressBar(place, new SizeWithParent(), WS_CHILD | WS_VISIBLE, 1);
    m_progressBar->SetCrossThread(1);

    m_status = new StaticText(this, IDC_THREAD_STATUS);
    LOGFONTW logFont;
    GetSystemLogFont(4, &logFont);
    m_status->SetFont(new wFont(logFont), true, true);

    SetFlags(NoPlacement);
    SetWindowPos(m_handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);

    if (!DictionaryHasTexts()) {
        SetText(u"Progress");
        if (m_cancelButton)
            m_cancelButton->SetWindowText(u"Cancel");
    }
    return 0;
}

int32_t DialogThread::DoShow(void* dialog)
{
    DialogThread* self = static_cast<DialogThread*>(dialog);
    if (!self || !self->m_handle)
        return 0;
    // The rectangle is still all zeros when SetUpControls did not collapse the dialog. The test
    // then fails and the present size stays.
    const RECT& r = self->m_shownRect;
    if (r.right > r.left && r.bottom > r.top)
        self->SetPosition(r, true, false);
    return 1;
}

int32_t DialogThread::OnCancel()
{
    if (!m_worker)
        return 1;
    // The button changes before RequestStop is called, so the click shows an effect even while a
    // stop window is open. A nonzero return means the stop was refused, and the button then gets
    // text 48.
    if (m_cancelButton) {
        VokText text;
        text.Format(u"%s...", UiText(2313));
        m_cancelButton->SetWindowText(text.CStr());
    }
    // The stop window may refuse; without one the flag is set at once.
    if (m_worker->RequestStop() != 0 && m_cancelButton)
        m_cancelButton->SetWindowText(UiText(48));
    // The dialog closes when the work has ended.
    return 1;
}

LRESULT DialogThread::OnThreadDone(const WinMessage& message)
{
    // Only the current worker counts: a message from one that SetWork has replaced carries another
    // pointer and is ignored.
    if (!m_worker || reinterpret_cast<wRemoteThread*>(message.lParam) != m_worker)
        return 0;
    // A result set by the work wins over the stop mark: if it stored 5 before ending, 5 stays even
    // after a stop request. OnWorkDone runs afterwards and so sees the final value.
    if (m_result.load() == 0 && m_worker->IsStopRequested())
        m_result.store(-1);
    OnWorkDone();
    SaveState();
    return 0;
}

LRESULT DialogThread::OnStatusMessage(const WinMessage& message)
{
    const char16_t* text = reinterpret_cast<const char16_t*>(message.lParam);
    switch (message.wParam) {
    case ProgressTextStatus:
        return m_status ? m_status->SetWindowText(text ? text : u"") : 0;
    case ProgressTextCaption:
        SetText(text ? text : u"");
        return 1;
    default:
        return 0;
    }
}

// SendMessageW returns only after the dialog's thread has handled the message, so the text has to
// live no longer than this call. The handle is read once, so the test and the send use the same
// value.
LRESULT DialogThread::SetStatus(const char16_t* text)
{
    HWND window = m_handle;
    if (!window)
        return 0;
    return SendMessageW(window, VokMsgProgressText, ProgressTextStatus,
                        reinterpret_cast<LPARAM>(text));
}

LRESULT DialogThread::SetStatusF(const char16_t* format, ...)
{
    // A buffer on the stack is enough because SetStatus waits for the handler. A null format
    // leaves it empty, which clears the status line.
    char16_t buffer[1024];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        VokFormatV(buffer, 1024, format, args);
        va_end(args);
    }
    return SetStatus(buffer);
}

LRESULT DialogThread::SetCaption(const char16_t* text)
{
    HWND window = m_handle;
    if (!window)
        return 0;
    return SendMessageW(window, VokMsgProgressText, ProgressTextCaption,
                        reinterpret_cast<LPARAM>(text));
}

// Lets a caller tell the present run from an earlier one by its serial; without a worker no serial
// matches.
bool DialogThread::IsCurrentRun(uint32_t serial) const
{
    return m_worker && m_worker->Serial() == serial;
}
