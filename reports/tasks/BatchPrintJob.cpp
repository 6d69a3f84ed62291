/*
 * Runs a set of print tasks from one dialog, either printing each pane as soon as it is made or
 * collecting the panes for preview. AfterInit starts RunTasks, which sorts the tasks and hands the
 * selected ones to MakePane, and NewPane builds the pane for a task's kind. m_livePanes lists the
 * panes in use without owning them; in preview, m_previewPanes owns them and m_paneTasks holds
 * their tasks at the same positions. m_mode chooses between the two ways, and m_stop ends the
 * batch and makes GetCurrentPane return null.
 */
#include "reports/tasks/BatchPrintJob.h"

#include <windows.h>

#include <new>

#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/resources/VokResources.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/sheets/SheetArchive.h"
#include "reports/engine/ReportMaker.h"
#include "reports/print/PrintJobReport.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintPageControl.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/PrintWorksheet.h"

namespace {

// Smaller sort orders first; equal ones keep no particular order.
int BatchTaskBefore(const JobPrintJob* a, const JobPrintJob* b)
{
    return !(a->sortOrder > b->sortOrder);
}

// Whether a sheet of the job holds parts, a nest or texts; with any set,
// whether the job has sheets at all.
bool JobHasSheetContent(ManualNestJob* job, bool any)
{
    if (!job)
        return false;
    for (int32_t s = 0; s < job->sheetArchives.Count(); ++s) {
        Storable* object = job->sheetArchives.Items()[s];
        if (!object || object->ClassId() != SheetArchive::ClassIdValue)
            continue;
        if (any || static_cast<SheetArchive*>(object)->HasContent())
            return true;
    }
    return false;
}

LabelPrintJob* FirstLabelTask(PrintSettings* settings, int32_t kind)
{
    // The loop condition tests settings, so null settings give null. The cast relies on tasks of
    // the kinds asked for being LabelPrintJob objects.
    for (int32_t i = 0; settings && i < settings->Tasks().Count(); ++i)
        if (settings->Tasks().At(i)->kind == kind)
            return static_cast<LabelPrintJob*>(settings->Tasks().At(i));
    return nullptr;
}

} // namespace

BatchPrintJob::BatchPrintJob(Window* owner, PrintSettings* settings,
                             const DynPtrArray<ItemStruct>* items, int32_t mode,
                             const VokText& title, int32_t contextMask)
    : PrintDialog(owner, ResourceRef(IDD_BATCH_PRINT, GetGuiResourceModule().CStr())),
      m_mode(mode), m_contextMask(contextMask), m_title(title), m_settings(settings),
      m_items(items)
{
    SetPlacementName(u"Batch Print Job");
}

BatchPrintJob::~BatchPrintJob()
{
    // The page control goes while the panes still exist. m_livePanes is emptied before DeleteAll
    // because it points at the same panes and does not own them.
    delete m_pageControl;
    m_pageControl = nullptr;
    m_livePanes.Clear();
    m_previewPanes.DeleteAll();
}

LRESULT BatchPrintJob::SetUpControls(const WinMessage&)
{
    const int32_t ids[4] = {IDC_BATCH_HEADING, IDC_BATCH_TITLE, IDC_BATCH_PAGE, IDC_BATCH_COPY};
    // The order of the ids fixes the indexes used later: ShowTitle writes to 1, ShowPage to 2 and
    // ShowCopy to 3.
    for (int32_t i = 0; i < 4; ++i)
        m_texts[i] = new StaticText(this, ids[i]);
    if (m_mode != ModePreview) {
        SetFlags(Flags() | 0x14);
        SetText(m_title.CStr());
        if (Handle())
            SetFocus(Handle());
        return 0;
    }
    VokText caption;
    caption.Format(u"%s - %s", m_title.CStr(), TextHolder::GetText(513));
    SetText(caption.CStr());
    ShowProgressControls(false);
    // The client area is left to the panes: the window becomes resizable
    // and takes most of the work area.
    if (HWND window = Handle()) {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, style | WS_THICKFRAME | WS_MAXIMIZEBOX);
        // The preset rectangle counts only if the system call fails. A work area of 1920 by 1040
        // gives a window of 1440 by 780, set 8 pixels in from the top left corner.
        RECT work = {0, 0, 1024, 768};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const int32_t w = (work.right - work.left) * 3 / 4;
        const int32_t h = (work.bottom - work.top) * 3 / 4;
        // Windows applies the changed style bits to the frame only once SWP_FRAMECHANGED makes it
        // recalculate.
        SetWindowPos(window, nullptr, work.left + 8, work.top + 8, w, h,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return 0;
}

#pragma push_macro("SetJob")
#undef SetJob
void BatchPrintJob::SetJob(ManualNestJob* job)
{
    m_job = job;
    // A null job leaves m_items as it was, so tasks that need only items can still run.
    if (job)
        m_items = &job->items;
}
#pragma pop_macro("SetJob")

void BatchPrintJob::ShowProgressControls(bool show)
{
    for (StaticText* text : m_texts)
        if (text && text->Handle())
            ShowWindow(text->Handle(), show ? SW_SHOW : SW_HIDE);
    if (Handle())
        if (HWND cancel = GetDlgItem(Handle(), IDCANCEL))
            ShowWindow(cancel, show ? SW_SHOW : SW_HIDE);
}

void BatchPrintJob::AfterInit()
{
    // The flag is set before the tasks run, so a second call, even one arriving during RunTasks,
    // does not start them again.
    if (m_ran)
        return;
    m_ran = 1;
    RunTasks();
}

void BatchPrintJob::FitPane(PreviewPane* pane)
{
    if (!pane || !pane->Handle() || !Handle())
        return;
    RECT client;
    ::GetClientRect(Handle(), &client);
    MoveWindow(pane->Handle(), 0, 0, client.right, client.bottom, TRUE);
}

LRESULT BatchPrintJob::OnSize(const WinMessage& message)
{
    PrintDialog::OnSize(message);
    // Only the pane on view is fitted; SelectPane fits the others when it brings them up.
    if (m_mode == ModePreview)
        FitPane(GetCurrentPane());
    return 0;
}

LRESULT BatchPrintJob::OnClose(const WinMessage& message)
{
    // While printing, closing counts as cancelling, but only as long as a pane is live; otherwise
    // the request is dropped.
    if (m_mode != ModePreview)
        return m_livePanes.Count() > 0 ? OnCancel() : 0;
    m_stop = 1;
    if (m_pageControl)
        m_pageControl->Close(false);
    return 0;
}

void BatchPrintJob::OnDestroy()
{
    if (Window* owner = GetOwner())
        if (owner->Handle())
            SetFocus(owner->Handle());
    PrintDialog::OnDestroy();
}

void BatchPrintJob::ShowPage(int32_t first, int32_t last, int32_t current)
{
    if (!m_texts[2])
        return;
    VokText text;
    // The count is relative to the printed range: pages 3 to 7 with page 5 current show as 3/5.
    text.Format(u"%s %i/%i", TextHolder::GetText(665), int(current - first + 1),
                int(last - first + 1));
    m_texts[2]->SetText(text.CStr());
}

void BatchPrintJob::ShowCopy(int32_t copyCount, int32_t current)
{
    if (!m_texts[3])
        return;
    VokText text;
    text.Format(u"%s %i/%i", TextHolder::GetText(2687), int(current), int(copyCount));
    m_texts[3]->SetText(text.CStr());
}

void BatchPrintJob::ShowTitle(const VokText& title)
{
    m_printTitle = title;
    if (m_texts[1])
        m_texts[1]->SetText(title.CStr());
}

int32_t BatchPrintJob::OnCancel()
{
    if (m_mode == ModePreview)
        return 0;
    // A task printed out of the preview is cancelled without a question and leaves m_stop alone.
    // In ModePrint, Yes sets m_stop, which RunTasks checks before it takes the next task.
    if (m_mode != ModePrintFromPreview &&
        UiMessageBox(TextHolder::GetText(2688), m_printTitle.CStr(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_stop = 1;
    cancelled = 1;
    return 1;
}

int32_t BatchPrintJob::RunTasks()
{
    int32_t made = 0;
    if (m_settings) {
        SIZE size = {148, 64};
        RECT units = {0, 0, size.cx, size.cy};
        if (Handle())
            MapDialogRect(Handle(), &units);
        size.cx = units.right;
        size.cy = units.bottom;
        PopupMsg* popup = Handle() ? new (std::nothrow) PopupMsg(this, TextHolder::GetText(1658),
                                                                 size, 0, -1)
                                   : nullptr;
        BeginWaitCursor(this);
        // The bar needs its number of steps up front. A selected task that yields no pane still
        // takes a step below, so the count holds.
        int32_t selectedCount = 0;
        for (int32_t i = 0; i < m_settings->Tasks().Count(); ++i)
            if (m_settings->Tasks().At(i)->selected)
                ++selectedCount;
        ProgressBar* bar = nullptr;
        if (popup) {
            popup->SetProgress(1.0, 0.0, true);
            bar = popup->GetProgressBar();
            if (bar)
                bar->BeginStage(selectedCount);
        }
        // This list does not own the tasks, and sorting it leaves the order in the settings alone.
        // NestPrintJob::listingTask is an index into that order and would otherwise point at
        // another task.
        DynPtrArray<JobPrintJob> order(false);
        for (int32_t i = 0; i < m_settings->Tasks().Count(); ++i)
            order.InsertAt(m_settings->Tasks().At(i), -1);
        if (order.Count() > 1) {
            order.SetCondition(&BatchTaskBefore);
            order.SortAll();
        }
        for (int32_t i = 0; i < order.Count() && !m_stop; ++i) {
            if (!order.At(i)->selected)
                continue;
            made += MakePane(order.At(i), popup);
            if (bar)
                bar->Step();
        }
        EndWaitCursor(this);
        if (bar)
            bar->EndStage();
        delete popup;
    }
    // A preview with at least one pane keeps the dialog open and returns from here. The first pane
    // is selected before the page control runs, so there is a current pane by then.
    if (m_mode == ModePreview && made > 0) {
        if (Handle() && !IsWindowVisible(Handle()))
            ShowWindow(Handle(), SW_SHOW);
        SelectPane(0, 0);
        if (!m_pageControl)
            m_pageControl = new PrintPageControl(this);
        m_pageControl->SetOwner(this);
        if (m_pageControl->Run(false) && m_pageControl->Handle()) {
            ShowWindow(m_pageControl->Handle(), SW_SHOW);
            SetFocus(m_pageControl->Handle());
        }
        return made;
    }
    if (made == 0)
        UiMessageBox(TextHolder::GetText(1628), TextHolder::GetText(290),
                     MB_OK | MB_ICONWARNING);
    // Reached after printing, or when a preview has no pane. With the live list empty, OnClose in
    // a print mode finds nothing to cancel and asks no question.
    m_stop = 1;
    m_livePanes.Clear();
    if (m_pageControl && m_mode == ModePreview)
        m_pageControl->Close();
    if (Handle())
        Close();
    return made;
}

// Null stands for a kind without a pane, missing data or a failed allocation alike. The caller
// owns the result.
PreviewPane* BatchPrintJob::NewPane(JobPrintJob* task)
{
    const bool hasItems = m_items && m_items->Count() > 0;
    switch (task->kind) {
    case PrintKindItemReport:
    case PrintKindAncillaryReport:
    case PrintKindNestReport:
    case PrintKindPartReport:
    case PrintKindToolReport: {
        // Nest, part and tool reports need a job with at least one sheet, even an empty one; item
        // and ancillary reports need a non-empty item list.
        const bool overSheets = task->kind == PrintKindNestReport ||
                                task->kind == PrintKindPartReport || task->kind == PrintKindToolReport;
        if (overSheets ? !JobHasSheetContent(m_job, true) : !hasItems)
            return nullptr;
        ReportPrintJob* report = static_cast<ReportPrintJob*>(task);
        BasePrintJobReport* pane = new (std::nothrow) BasePrintJobReport(
            this, report->GetPrinterDefinition().CStr(), m_job, report->title.CStr(),
            report->layoutFile.CStr(), report->kind);
        if (!pane)
            return nullptr;
        pane->SetItems(m_items);
        pane->AddPageLayoutObjects(task->firstPageNumber, task->sortOrder);
        pane->Maker()->AskFilterPrompts(this, &report->filterAnswers, nullptr);
        if (pane->BuildRows(0, -1))
            pane->ConvertRows(true);
        pane->firstPage = 1;
        return pane;
    }
    case PrintKindItemWorksheet:
    case PrintKindPartWorksheet:
        if (!hasItems)
            return nullptr;
        return new (std::nothrow)
            PrintWorksheet(this, static_cast<WorksheetPrintJob*>(task), m_settings, m_items);
    case PrintKindPartLabels: {
        if (!JobHasSheetContent(m_job, false))
            return nullptr;
        // Null is passed on when the switch is off or the settings hold no such task. Whether that
        // task is selected plays no part.
        LabelPrintJob* sheets = sheetLabelsWithParts ? FirstLabelTask(m_settings, PrintKindNestLabels)
                                                     : nullptr;
        LabelPrintJob* itemLabels =
            itemLabelsWithParts ? FirstLabelTask(m_settings, PrintKindItemLabels) : nullptr;
        PrintJobLabels* pane = new (std::nothrow)
            PrintPartLabels(this, static_cast<LabelPrintJob*>(task), sheets, itemLabels, m_job,
                            partLabelOptions);
        if (pane)
            pane->Prepare(nullptr);
        return pane;
    }
    case PrintKindNestLabels: {
        if (!JobHasSheetContent(m_job, true))
            return nullptr;
        PrintJobLabels* pane =
            new (std::nothrow) PrintSheetLabels(this, static_cast<LabelPrintJob*>(task), m_job);
        if (pane)
            pane->Prepare(nullptr);
        return pane;
    }
    default:
        // Nests and item-based labels print from their own views.
        return nullptr;
    }
}

int32_t BatchPrintJob::MakePane(JobPrintJob* task, PopupMsg* popup)
{
    // The item list must exist but may be empty; NewPane decides by kind whether that matters.
    if (!task || !m_items || !task->IsAvailableFor(m_contextMask))
        return 0;
    ProgressBar* bar = popup ? popup->GetProgressBar() : nullptr;
    if (bar)
        bar->BeginStage(1);
    PreviewPane* pane = NewPane(task);
    if (bar)
        bar->EndStage();
    if (!pane)
        return 0;
    if (pane->lastPage <= 0) {
        delete pane;
        return 0;
    }
    // The task's page range and copies, within the pane's pages.
    const int32_t pages = pane->lastPage;
    // With 5 pages, a task asking for 2 to 9 gets 2 to 5, and a first page of 7 falls back to 1. A
    // reversed range such as 4 to 2 gives page 4 alone. Values of 0 or less set no limit.
    pane->firstPage = task->firstPage > 0 && task->firstPage <= pages ? task->firstPage : 1;
    pane->lastPage = task->lastPage > 0 && task->lastPage < pages ? task->lastPage : pages;
    if (pane->lastPage < pane->firstPage)
        pane->lastPage = pane->firstPage;
    pane->copies = task->copies > 0 ? task->copies : 1;
    pane->currentPage = pane->firstPage;
    m_livePanes.InsertAt(pane, -1);
    // The pane is live while it prints, which lets OnClose lead to OnCancel. It must leave
    // m_livePanes before the delete, or the list would keep a dangling pointer. The return value 1
    // says that a pane was made, not that printing succeeded.
    if (m_mode != ModePreview) {
        if (popup)
            popup->Hide();
        pane->Print(task->title.CStr(), true, this);
        RemovePane(pane);
        if (popup)
            popup->Show();
        delete pane;
        return 1;
    }
    // Both lists grow together because GetCurrentTask pairs them by index. From here on
    // m_previewPanes owns the pane.
    m_previewPanes.InsertAt(pane, -1);
    m_paneTasks.InsertAt(task, -1);
    return 1;
}

PreviewPane* BatchPrintJob::SelectPane(int32_t step, int32_t index)
{
    // The page reached is stored in the pane being left, since all panes share one page control.
    if (PreviewPane* shown = GetCurrentPane()) {
        if (m_pageControl)
            shown->currentPage = m_pageControl->PageNumber();
        if (shown->Handle())
            ShowWindow(shown->Handle(), SW_HIDE);
    } else if (m_current < 0) {
        m_current = 0;
    }
    if (step == 0)
        m_current = index;
    // With three panes, a step of 1 from index 2 gives 3 and wraps to 0, and a step of -1 from 0
    // wraps to 2. A larger overshoot also lands on the first or last pane instead of counting on.
    // Without panes the result is null.
    m_current += step;
    if (m_current < 0)
        m_current = m_livePanes.Count() - 1;
    if (m_current >= m_livePanes.Count())
        m_current = 0;
    PreviewPane* pane = GetCurrentPane();
    if (pane && pane->Handle()) {
        FitPane(pane);
        ShowWindow(pane->Handle(), SW_SHOW);
        UpdateWindow(pane->Handle());
    }
    return pane;
}

PreviewPane* BatchPrintJob::GetCurrentPane() const
{
    if (m_stop || m_current < 0 || m_current >= m_livePanes.Count())
        return nullptr;
    return m_livePanes.Items()[m_current];
}

JobPrintJob* BatchPrintJob::GetCurrentTask() const
{
    PreviewPane* pane = GetCurrentPane();
    if (!pane)
        return nullptr;
    // The search goes by pointer because m_current is an index into m_livePanes, which can lose
    // entries that the other two lists keep.
    for (int32_t i = 0; i < m_previewPanes.Count() && i < m_paneTasks.Count(); ++i)
        if (m_previewPanes.Items()[i] == pane)
            return m_paneTasks.Items()[i];
    return nullptr;
}

void BatchPrintJob::RemovePane(PreviewPane* pane)
{
    for (int32_t i = 0; i < m_livePanes.Count(); ++i)
        if (m_livePanes.Items()[i] == pane) {
            // The pane is taken off the list, not deleted. Removing index 1 while index 3 is
            // current moves m_current to 2, so the same pane stays current.
            m_livePanes.RemoveAt(i, false);
            if (m_current > i)
                --m_current;
            return;
        }
}

void BatchPrintJob::PrintCurrentTask()
{
    PrintFromPreview(false);
}

void BatchPrintJob::PrintCurrentPage()
{
    PrintFromPreview(true);
}

// Prints a fresh pane made from a clone of the task, so the page range of the task in the settings
// is not altered. The mode is switched for the length of the run, which makes MakePane print at
// once instead of keeping the pane.
void BatchPrintJob::PrintFromPreview(bool pageOnly)
{
    BeginWaitCursor(this);
    PreviewPane* shown = GetCurrentPane();
    JobPrintJob* task = GetCurrentTask();
    const int32_t page = m_pageControl ? m_pageControl->PageNumber()
                                       : (shown ? shown->currentPage : 1);
    m_mode = ModePrintFromPreview;
    if (m_pageControl && m_pageControl->Handle())
        ShowWindow(m_pageControl->Handle(), SW_HIDE);
    if (shown && shown->Handle())
        ShowWindow(shown->Handle(), SW_HIDE);
    ShowProgressControls(true);
    JobPrintJob* clone = task ? task->Clone() : nullptr;
    if (clone) {
        if (pageOnly) {
            clone->firstPage = page;
            clone->lastPage = page;
        }
        // The printed pane must not take the preview's place among the
        // live panes.
        const int32_t current = m_current;
        MakePane(clone, nullptr);
        m_current = current;
    }
    // A cancel or stop during this run must not carry over: with m_stop left set, GetCurrentPane
    // would return null and the preview could no longer step or print.
    cancelled = 0;
    m_stop = 0;
    m_mode = ModePreview;
    ShowProgressControls(false);
    if (shown && shown->Handle()) {
        FitPane(shown);
        ShowWindow(shown->Handle(), SW_SHOW);
    }
    if (m_pageControl && m_pageControl->Handle())
        ShowWindow(m_pageControl->Handle(), SW_SHOW);
    delete clone;
    EndWaitCursor(this);
}
