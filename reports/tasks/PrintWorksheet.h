// PrintWorksheet: the preview pane of a worksheet task: one row per item
// (or per part of an item, or per unit) that passes the worksheet's filter,
// in the order of its sort fields; each row is the body layout drawn in a
// cell, one cell a page or several on a label sheet, under the page header
// and above the footer of the worksheet.
#ifndef VOK_REPORTS_TASKS_PRINTWORKSHEET_H
#define VOK_REPORTS_TASKS_PRINTWORKSHEET_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "reports/layout/ReportContext.h"
#include "reports/print/PreviewPane.h"
#include "reports/tasks/WorksheetInfo.h"

class BatchPrintJob;
class ItemStruct;
class PrintSettings;
class WorksheetPrintJob;

class PrintWorksheet : public PreviewPane
{
public:
    // The pane loads the task's worksheet and lays it out on the printer
    // the worksheet chooses; its last page is 0 when nothing is to print.
    // A drawable worksheet prints one row from the drawing source.
    PrintWorksheet(BatchPrintJob* parent, WorksheetPrintJob* task, PrintSettings* settings,
                   const DynPtrArray<ItemStruct>* items, void* drawingSource = nullptr);
    ~PrintWorksheet() override;

    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    void OnPrintDone() override;

    // The rows of the items; their number.
    int32_t BuildRows();
    int32_t RowCount() const { return m_rows; }
    int32_t CellsPerPage() const { return m_cellsPerPage; }
    int32_t RowItem(int32_t row) { return m_rowItems.At(row); }
    int32_t RowPart(int32_t row) { return m_rowParts.At(row); }
    const WorksheetInfo& Worksheet() const { return m_worksheet; }
    // The body cell of a page's cell in printer units.
    IntRect CellRect(int32_t cell);
    double ColumnWidth() const { return m_columnWidth; }

private:
    void DrawBand(ZoneLayout& band, const IntRect& rect, int32_t shownPage, int32_t shownTotal);

    BatchPrintJob* m_parent;
    const DynPtrArray<ItemStruct>* m_items;
    WorksheetPrintJob* m_task;
    WorksheetInfo m_worksheet;
    DynPtrArray<ReportContext> m_cellContexts{true};
    DynPtrArray<ZoneLayout> m_cellLayouts{true};
    ReportContext m_bandContext;
    DynArray<int32_t> m_rowItems;
    DynArray<int32_t> m_rowParts;
    double m_columnWidth = 0;
    double m_rowHeight = 0;
    void* m_drawingSource;
    int32_t m_rows = 0;
    int32_t m_boundPage = -1;
    int32_t m_cellsPerPage = 1;
    int32_t m_headerHeight = 0;
    int32_t m_footerHeight = 0;
    IntRect m_body;
    PrinterDisplay* m_ownPrinter = nullptr;
};

#endif
