#include "reports/tasks/BatchPrintJob.h"

#include <windows.h>

#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "gui/controls/StaticText.h"
#include "gui/resources/VokResources.h"
#include "reports/engine/ReportMaker.h"
#include "reports/print/PrintJobReport.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"

namespace {

// Smaller sort orders first; equal ones keep no particular order.
int BatchTaskBefore(const JobPrintJob* a, const JobPrintJob* b)
{
    return !(a->sortOrder > b->sortOrder);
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
}

LRESULT BatchPrintJob::SetUpControls(const WinMessage&)
{
    const int32_t ids[4] = {IDC_BATCH_HEADING, IDC_BATCH_TITLE, IDC_BATCH_PAGE, IDC_BATCH_COPY};
    for (int32_t i = 0; i < 4; ++i)
        m_texts[i] = new StaticText(this, ids[i]);
    if (m_mode != ModePreview) {
        SetFlags(Flags() | 0x14);
        SetText(m_title.CStr());
    } else {
        VokText caption;
        caption.Format(u"%s - %s", m_title.CStr(), TextHolder::GetText(513));
        SetText(caption.CStr());
    }
    return 0;
}

void BatchPrintJob::AfterInit()
{
    if (m_mode == ModePrint && !m_stop) {
        RunTasks();
        Close();
    }
}

void BatchPrintJob::ShowPage(int32_t first, int32_t last, int32_t current)
{
    if (!m_texts[2])
        return;
    VokText text;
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
    if (m_mode != ModePrintFromPreview &&
        UiMessageBox(TextHolder::GetText(2688), m_printTitle.CStr(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_stop = 1;
    cancelled = 1;
    return 1;
}

int32_t BatchPrintJob::RunTasks()
{
    if (!m_settings)
        return 0;
    DynPtrArray<JobPrintJob> order(false);
    for (int32_t i = 0; i < m_settings->Tasks().Count(); ++i)
        order.InsertAt(m_settings->Tasks().At(i), -1);
    if (order.Count() > 1) {
        order.SetCondition(&BatchTaskBefore);
        order.SortAll();
    }
    int32_t made = 0;
    for (int32_t i = 0; i < order.Count() && !m_stop; ++i)
        if (order.At(i)->selected)
            made += MakePane(order.At(i));
    if (made == 0)
        UiMessageBox(TextHolder::GetText(1628), TextHolder::GetText(290),
                     MB_OK | MB_ICONWARNING);
    return made;
}

int32_t BatchPrintJob::MakePane(JobPrintJob* task)
{
    if (!task || !m_items || !task->IsAvailableFor(m_contextMask))
        return 0;
    // Reports are printed here; nests, labels and worksheets have no pane yet.
    if (!IsReportKind(task->kind))
        return 0;
    ReportPrintJob* report = static_cast<ReportPrintJob*>(task);
    BasePrintJobReport pane(this, report->GetPrinterDefinition().CStr(), nullptr,
                            report->title.CStr(), report->layoutFile.CStr(), report->kind);
    pane.SetItems(m_items);
    pane.Maker()->AskFilterPrompts(this, &report->filterAnswers, nullptr);
    if (!pane.BuildRows(0, -1))
        return 0;
    pane.ConvertRows(true);
    const int32_t pages = pane.lastPage;
    pane.firstPage = task->firstPage > 0 ? task->firstPage : 1;
    pane.lastPage = task->lastPage > 0 && task->lastPage < pages ? task->lastPage : pages;
    pane.copies = task->copies > 0 ? task->copies : 1;
    if (m_mode != ModePreview && pane.firstPage <= pane.lastPage) {
        cancelled = 0;
        pane.Print(report->title.CStr(), true, this);
    }
    return 1;
}
