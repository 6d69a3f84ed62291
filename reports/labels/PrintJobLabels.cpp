/*
 * Lays a label task out on paper and paints it one page at a time, reusing one layout and one
 * context per label position. The constructor sets up the printer and the label grid; Prepare then
 * builds the list, the page count and the slots, and has to run before painting has anything to
 * draw. On a page change the paint clears the old records, lets the kind of label choose the
 * layouts and fills the contexts, while a repaint of the same page just draws them again. The
 * virtual steps have empty defaults that derived classes replace.
 */
#include "reports/labels/PrintJobLabels.h"

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/draw/Display.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/JobPrintJob.h"

PrintJobLabels::PrintJobLabels(BatchPrintJob* owner, LabelPrintJob* settings, ManualNestJob* job)
    : PreviewPane(owner, nullptr, owner ? WS_CHILD : WS_POPUP, 0, nullptr), m_owner(owner),
      m_settings(settings), m_job(job)
{
    if (settings) {
        m_layoutPath = settings->zoneLayout;
        if (!settings->zoneExtension.IsEmpty())
            ChangeExtension(settings->zoneExtension.CStr(), m_layoutPath);
    }
    m_ownPrinter = new PrinterDisplay(settings ? settings->GetPrinterDefinition().CStr() : u"");
    SetPrinter(m_ownPrinter);
    // A missing file is only reported; the set-up goes on, and LoadLayout gives null for as long
    // as the file is missing.
    if (!FileExists(m_layoutPath.CStr())) {
        if (Handle())
            ShowWindow(Handle(), SW_HIDE);
        VokText text;
        text.Format(u"%s\n\n%s", UiText(465), m_layoutPath.CStr());
        UiMessageBox(text.CStr(), UiText(466), MB_OK | MB_ICONINFORMATION);
    }
    if (settings) {
        // The grid and the label rectangles come from this computation, so it has to precede
        // Prepare and painting; it needs the printer made above.
        settings->labelLayout.Compute(m_ownPrinter, this, nullptr);
        if (settings->autoSize)
            settings->labelLayout.FitPaper(m_ownPrinter, nullptr);
        firstPage = settings->firstPage > 0 ? settings->firstPage : 1;
        lastPage = settings->lastPage;
        copies = settings->copies > 0 ? settings->copies : 1;
    }
}

PrintJobLabels::~PrintJobLabels()
{
    m_slotContexts.DeleteAll();
    m_slotLayouts.DeleteAll();
    // Takes the printer away from the pane before it is deleted, so the base destructor finds no
    // dead pointer.
    SetPrinter(nullptr);
    delete m_ownPrinter;
}

ZoneLayout* PrintJobLabels::LoadLayout(const VokText& path) const
{
    if (path.IsEmpty() || !FileExists(path.CStr()))
        return nullptr;
    ZoneLayout* layout = new (std::nothrow) ZoneLayout();
    if (!layout)
        return nullptr;
    if (!layout->Load(path.CStr())) {
        delete layout;
        return nullptr;
    }
    layout->BuildZoneObjects();
    return layout;
}

void PrintJobLabels::Prepare(ProgressBar* progress)
{
    if (progress)
        progress->BeginStage(2);
    if (m_settings) {
        // Set before BuildLabelList, since a list that pads its pages asks LabelsPerPage.
        m_columns = m_settings->labelLayout.Columns();
        m_rows = m_settings->labelLayout.Rows();
    }
    m_labelCount = BuildLabelList();
    if (progress)
        progress->Step();
    const int32_t perPage = LabelsPerPage();
    int32_t pages = 1;
    // Rounds up: 17 labels at 8 a page give (17 + 7) / 8 = 3 pages, and no labels give 0.
    if (perPage == 0)
        UiMessageBox(UiText(467), UiText(290), MB_OK | MB_ICONINFORMATION);
    else
        pages = (m_labelCount + perPage - 1) / perPage;
    // A last page of 0 means up to the end.
    if (lastPage == 0 || lastPage > pages)
        lastPage = pages;
    // 70 character cells across a label, three widths high.
    const IntRect label = PositionRect(0);
    const double ppmX = m_ownPrinter->PixelsPerMmX();
    const double ppmY = m_ownPrinter->PixelsPerMmY();
    const double width = label.Width() / 70.0;
    // A label 700 pixels wide gives cells 10 wide and 30 high; a printer with twice the vertical
    // resolution makes them 60 high.
    m_cell = Point2D(width, width * 3 * (ppmX != 0 ? ppmY / ppmX : 1.0));
    if (progress) {
        progress->Step();
        progress->BeginStage(perPage);
    }
    for (int32_t p = 0; p < perPage; ++p) {
        ZoneLayout* layout = LoadLayout(m_layoutPath);
        if (layout && m_settings)
            layout->SetObjectReal(m_settings->sortOrder);
        // A layout that failed to load is stored as null, which keeps slot p and context p on the
        // same position.
        m_slotLayouts.InsertAt(layout, -1);
        m_slotContexts.InsertAt(new ReportContext(m_job), -1);
        if (progress)
            progress->Step();
    }
    if (progress) {
        progress->EndStage();
        progress->EndStage();
    }
}

int32_t PrintJobLabels::BuildLabelList()
{
    return 0;
}

void PrintJobLabels::AssignPageLayouts(int32_t, int32_t)
{
}

void PrintJobLabels::ReleasePage(int32_t, int32_t)
{
}

bool PrintJobLabels::SetLabelContext(ReportContext*, int32_t)
{
    return false;
}

IntRect PrintJobLabels::PositionRect(int32_t position)
{
    return m_settings ? m_settings->labelLayout.GetLabelPixelRect(position) : IntRect();
}

LRESULT PrintJobLabels::OnPaint(const WinMessage&)
{
    PageDrawing drawing(*this);
    Display* display = drawing.display();
    if (!display)
        return 0;
    const int32_t perPage = LabelsPerPage();
    const int32_t n = currentPage;
    const int32_t first = perPage * (n - 1);
    // With 8 a page and 11 labels, page 2 runs from label 8 to label 10.
    const int32_t last = m_labelCount - 1 < perPage * n - 1 ? m_labelCount - 1 : perPage * n - 1;
    const bool newPage = n != m_preparedPage;
    if (newPage) {
        if (m_preparedPage > 0) {
            for (int32_t p = 0; p < m_slotContexts.Count(); ++p)
                if (ZoneLayout* layout = m_slotLayouts.At(p)) {
                    // Done while the slots still hold the old page's layouts; AssignPageLayouts
                    // below may replace them, and they would then stay bound to the old records.
                    m_slotContexts.At(p)->Reset();
                    layout->BindZoneObjects(m_slotContexts.At(p));
                }
            const int32_t previousFirst = perPage * (m_preparedPage - 1);
            const int32_t previousLast = m_labelCount - 1 < perPage * m_preparedPage - 1
                                             ? m_labelCount - 1
                                             : perPage * m_preparedPage - 1;
            ReleasePage(previousFirst, previousLast);
        }
        AssignPageLayouts(first, last);
    }
    for (int32_t i = first; i <= last; ++i) {
        const int32_t p = i - first;
        ZoneLayout* layout = p < m_slotLayouts.Count() ? m_slotLayouts.At(p) : nullptr;
        if (!layout)
            continue;
        layout->SetArea(PositionRect(p));
        ReportContext* context = m_slotContexts.At(p);
        if (newPage) {
            context->ResetForJob(m_job);
            SetLabelContext(context, i);
            layout->BindZoneObjects(context);
        }
        layout->Draw(display, nullptr, &m_cell, m_printer);
    }
    m_preparedPage = n;
    return 1;
}

LRESULT PrintJobLabels::OnEraseBkgndDisplay(const WinMessage& message)
{
    // Every label position white on the grey paper, with a label or not.
    const int32_t count = LabelsPerPage();
    IntRect* rects = new IntRect[size_t(count > 0 ? count : 1)];
    for (int32_t p = 0; p < count; ++p)
        rects[p] = PositionRect(p);
    const LRESULT result = EraseWithWhiteRects(message, rects, count);
    delete[] rects;
    return result;
}

void PrintJobLabels::OnPrintDone()
{
    if (m_owner)
        m_owner->RemovePane(this);
}
