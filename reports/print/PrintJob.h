// PrintJob: one run of the spooler over a range of pages, copy by copy: it
// opens a document on a printer surface, lets its owner pane draw each page
// on it, shows progress in a PrintDialog whose Cancel stops the run after the
// current page, and ends or aborts the document. PrintDialog is the base of
// the progress dialogs; DefPrintDlg shows the title, page and copy.
#ifndef VOK_REPORTS_PRINT_PRINTJOB_H
#define VOK_REPORTS_PRINT_PRINTJOB_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/window/EvtFul.h"

class Display;
class Pane;
class StaticText;
class TextEdit;

class PrintDialog : public DialogFrame
{
public:
    PrintDialog(Window* owner, const ResourceRef& dialogTemplate);
    ~PrintDialog() override;

    virtual void ShowPage(int32_t first, int32_t last, int32_t current) {}
    virtual void ShowCopy(int32_t copies, int32_t current) {}
    virtual void ShowTitle(const VokText& title) {}
    // The Cancel button: the run stops after the current page.
    int32_t OnCancel() override;

    int32_t cancelled = 0;
    void* reference1 = nullptr;
    void* reference2 = nullptr;
};

class DefPrintDlg : public PrintDialog
{
public:
    explicit DefPrintDlg(Window* owner);
    ~DefPrintDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    void ShowPage(int32_t first, int32_t last, int32_t current) override;
    void ShowCopy(int32_t copies, int32_t current) override;
    void ShowTitle(const VokText& title) override;

private:
    StaticText* m_page = nullptr;
    StaticText* m_copy = nullptr;
    TextEdit* m_title = nullptr;
};

class PrintJob : public EvtFul
{
public:
    // Disables the owner and registers the job with the application; the
    // abort procedure goes on the printer's device context.
    PrintJob(Pane* owner, Display* printer, const char16_t* title, PrintDialog* dialog);
    ~PrintJob() override;

    // True when every page and copy reached the spooler; a cancelled or
    // refused document is aborted and answers false.
    bool Run();
    // False without a dialog.
    bool Cancel();
    bool IsCancelled() const { return m_dialog && m_dialog->cancelled != 0; }
    PrintDialog* GetDialog() const { return m_dialog; }
    HDC GetPrinterDC() const;
    // Hands the owner its screen display back while a page is drawn.
    void EndPageDrawing();
    const VokText& Title() const { return m_title; }

    // The job of the application's list printing on a device context.
    static PrintJob* FindByDC(HDC dc);
    static BOOL CALLBACK AbortProc(HDC dc, int error);

    int32_t firstPage = 1;
    int32_t lastPage = 1;
    int32_t copies = 1;

private:
    Pane* m_owner;
    PrintDialog* m_dialog;
    Display* m_printer;
    DOCINFOW m_docInfo;
    int32_t m_running = 0;
    int32_t m_drawing = 0;
    VokText m_title;
};

#endif
