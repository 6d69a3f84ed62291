/*
 * Runs a document through the spooler while the interface stays responsive. The constructor
 * disables the owner pane and lists the job with the application, which is how AbortProc, given
 * only a device context, gets back to the job and its dialog. AbortProc pumps messages, so a click
 * on Cancel can set the dialog's flag in the middle of Run, whose loops test it before each page
 * and copy. m_drawing records whether the printer display is still pushed on the owner, so that
 * Run, EndPageDrawing and the destructor don't pop it twice.
 */
#include "reports/print/PrintJob.h"

#include <new>

#include "app/Application.h"
#include "app/ResourceTexts.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TextEdit.h"
#include "gui/draw/Display.h"
#include "gui/resources/VokResources.h"
#include "gui/window/Pane.h"

// ---- progress dialogs ----------------------------------------------------------------

PrintDialog::PrintDialog(Window* owner, const ResourceRef& dialogTemplate)
    : DialogFrame(owner, dialogTemplate, false, true)
{
}

PrintDialog::~PrintDialog() = default;

int32_t PrintDialog::OnCancel()
{
    cancelled = 1;
    return 0;
}

DefPrintDlg::DefPrintDlg(Window* owner)
    : PrintDialog(owner, ResourceRef(IDD_DEF_PRINT, GetGuiResourceModule().CStr()))
{
    SetPlacementName(u"Def Print");
}

DefPrintDlg::~DefPrintDlg() = default;

LRESULT DefPrintDlg::SetUpControls(const WinMessage&)
{
    m_page = new StaticText(this, IDC_PRINT_PAGE);
    m_copy = new StaticText(this, IDC_PRINT_COPY);
    m_title = new TextEdit(this, IDC_PRINT_TITLE);
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

// Counts within the printed range, not from page 1 of the document: for pages 5 to 8 with page 6
// current it shows "Page 2 of 4". Until SetUpControls has made the controls, the call does
// nothing.
void DefPrintDlg::ShowPage(int32_t first, int32_t last, int32_t current)
{
    if (!m_page)
        return;
    VokText text;
    text.Format(u"Page %i of %i", int(current - first + 1), int(last - first + 1));
    m_page->SetText(text.CStr());
}

void DefPrintDlg::ShowCopy(int32_t copyCount, int32_t current)
{
    if (!m_copy)
        return;
    VokText text;
    text.Format(u"Copy %i of %i", int(current), int(copyCount));
    m_copy->SetText(text.CStr());
}

void DefPrintDlg::ShowTitle(const VokText& title)
{
    if (m_title)
        m_title->SetText(title.CStr());
}

// ---- the job ------------------------------------------------------------------------------

namespace {

Application* RunningApplication()
{
    Application** app = Application::Instance();
    return app ? *app : nullptr;
}

}  // namespace

// Registration comes before SetAbortProc because AbortProc finds the job through the application's
// list. m_docInfo keeps a pointer into m_title, so the title must not change before Run has
// started the document.
PrintJob::PrintJob(Pane* owner, Display* printer, const char16_t* title, PrintDialog* dialog)
    : m_owner(owner), m_dialog(dialog), m_printer(printer), m_docInfo{},
      m_title(title && *title ? title : u"Printing...")
{
    if (m_owner && m_owner->Handle())
        EnableWindow(m_owner->Handle(), FALSE);
    if (Application* app = RunningApplication())
        app->AddPrintJob(this);
    m_docInfo.cbSize = sizeof(DOCINFOW);
    m_docInfo.lpszDocName = reinterpret_cast<LPCWSTR>(m_title.CStr());
    HDC dc = GetPrinterDC();
    if (dc && SetAbortProc(dc, &PrintJob::AbortProc) == SP_ERROR)
        UiMessageBox(u"Error Setting up Print Abort Proc", u"Print Problem", MB_ICONINFORMATION);
}

PrintJob::~PrintJob()
{
    if (m_drawing && m_owner) {
        m_owner->PopDisplay();
        m_drawing = 0;
    }
    if (m_owner)
        m_owner->Invalidate(nullptr, true);
    if (Application* app = RunningApplication())
        app->RemovePrintJob(this);
    if (m_owner && m_owner->Handle())
        EnableWindow(m_owner->Handle(), TRUE);
}

HDC PrintJob::GetPrinterDC() const
{
    return m_printer ? m_printer->GetDC() : nullptr;
}

bool PrintJob::Cancel()
{
    if (!m_dialog)
        return false;
    m_dialog->cancelled = 1;
    return true;
}

// Clearing m_drawing tells Run, which tests it after PrintPage returns, that the display is
// already popped; a second pop would take off one this job did not push.
void PrintJob::EndPageDrawing()
{
    if (m_drawing && m_owner) {
        m_owner->PopDisplay();
        m_drawing = 0;
        m_owner->Invalidate(nullptr, true);
    }
}

PrintJob* PrintJob::FindByDC(HDC dc)
{
    Application* app = RunningApplication();
    if (!app)
        return nullptr;
    for (int32_t i = 0; i < app->PrintJobCount(); ++i) {
        PrintJob* job = static_cast<PrintJob*>(app->PrintJobAt(i));
        if (job && job->GetPrinterDC() == dc)
            return job;
    }
    return nullptr;
}

BOOL CALLBACK PrintJob::AbortProc(HDC dc, int)
{
    PrintJob* job = FindByDC(dc);
    PrintDialog* dialog = job ? job->m_dialog : nullptr;
    MSG message;
    // Keeps the message queue moving during spooling, or a click on Cancel would wait until the
    // run was over. The dialog is offered messages first so that its keyboard handling works.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && dialog->Handle() && IsDialogMessageW(dialog->Handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return !(dialog && dialog->cancelled) ? TRUE : FALSE;
}

bool PrintJob::Run()
{
    // A flag left from an earlier run with the same dialog would stop the loops before the first
    // page.
    if (m_dialog)
        m_dialog->cancelled = 0;
    HDC dc = GetPrinterDC();
    if (!dc || StartDocW(dc, &m_docInfo) <= 0) {
        if (m_owner)
            m_owner->OnPrintDone();
        return false;
    }
    m_running = 1;
    bool pagesOk = true;
    if (lastPage < firstPage)
        lastPage = firstPage;
    if (m_dialog)
        m_dialog->ShowTitle(m_title);
    // Copies are the outer loop, so they come out collated: 2 copies of pages 1 to 3 print as 1,
    // 2, 3, 1, 2, 3. When EndPage fails, m_running drops to 0 and the remaining copies print no
    // page.
    for (int32_t copy = 1; !IsCancelled() && copy <= copies; ++copy) {
        if (m_dialog)
            m_dialog->ShowCopy(copies, copy);
        for (int32_t page = firstPage; m_running && !IsCancelled() && page <= lastPage; ++page) {
            StartPage(dc);
            if (m_dialog)
                m_dialog->ShowPage(firstPage, lastPage, page);
            if (m_owner) {
                m_owner->PushDisplay(m_printer);
                m_drawing = 1;
                m_owner->PrintPage(page);
                if (m_drawing) {
                    m_owner->PopDisplay();
                    m_drawing = 0;
                }
            }
            if (EndPage(dc) < 0) {
                m_running = 0;
                pagesOk = false;
            }
        }
    }
    const bool cancelled = IsCancelled();
    if (cancelled || !pagesOk)
        AbortDoc(dc);
    else if (EndDoc(dc) <= 0)
        pagesOk = false;
    m_running = 0;
    if (m_owner)
        m_owner->OnPrintDone();
    return !cancelled && pagesOk;
}
