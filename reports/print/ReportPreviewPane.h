// ReportPreviewPane: a preview pane holding a report as a stream of print
// objects, cut into pages for the printer surface (repeated headers and
// footers, break points, tables and texts split at the page end), painted
// one page at a time and printed through the print job.
#ifndef VOK_REPORTS_PRINT_REPORTPREVIEWPANE_H
#define VOK_REPORTS_PRINT_REPORTPREVIEWPANE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "reports/print/PreviewPane.h"
#include "reports/print/PrintObject.h"
#include "reports/print/ReportFont.h"

class ProgressPane;
class wFont;

// The objects of one page, first and last index inclusive.
struct ReportPage
{
    int32_t first;
    int32_t last;
};

class ReportPreviewPane : public PreviewPane
{
public:
    // The message a pane posts its parent when a print run ended.
    static constexpr uint32_t PrintFinishedMessage = WM_APP + 96;

    ReportPreviewPane(Window* parent, StdSize* layout, uint32_t style, PrinterDisplay* printer,
                      bool withControl);
    ~ReportPreviewPane() override;

    LRESULT OnPaint(const WinMessage& message) override;
    void OnPrintDone() override;

    int32_t AddText(const char16_t* text);
    // The pane owns the object.
    int32_t AddObject(PrintObject* object);
    int32_t Printf(const char16_t* format, ...);
    int32_t PrintfCell(int32_t column, int32_t cellFlags, const char16_t* format, ...);
    void Clear(bool invalidate);
    void UpdateFont();
    // Cuts the stream into pages; the number of pages. The flags word of the
    // last pagination tells what was cut or lost.
    int32_t Paginate(ProgressPane* progress, bool showErrors);
    int32_t PageCount() const { return pages.Count(); }
    int32_t PaginationFlags() const { return m_flags; }

    DynPtrArray<PrintObject> objects{true};
    DynPtrArray<ReportPage> pages{true};
    ReportFont reportFont;

protected:
    wFont* paneFont = nullptr;   // owned

private:
    int32_t m_flags = 0;
};

#endif
