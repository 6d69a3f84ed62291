// BasePrintJobReport: the preview pane of a printed report: it runs the
// report definition over the job's objects and turns its report lines into
// print objects (a table per group with its title, heading row, detail rows
// and totals), which the pane cuts into pages.
#ifndef VOK_REPORTS_PRINT_PRINTJOBREPORT_H
#define VOK_REPORTS_PRINT_PRINTJOBREPORT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "reports/print/ReportPreviewPane.h"

class ItemStruct;
class ReportMaker;
class ReportRow;
class TablePrintObject;

class BasePrintJobReport : public ReportPreviewPane
{
public:
    // Frame styles of the cells, by the table-rule option.
    struct Styles
    {
        int32_t heading;
        int32_t total;
        int32_t detail;
    };

    // The printer comes from the report file when it keeps one, else from
    // the printer definition; the pane owns the definition and the printer.
    BasePrintJobReport(Window* owner, const char16_t* printerDefinition, void* reportJob,
                       const char16_t* reportTitle, const char16_t* reportFile, int32_t kind);
    // The same with a definition made by the caller (the pane takes it).
    BasePrintJobReport(Window* owner, PrinterDisplay* printer, void* reportJob,
                       const char16_t* reportTitle, ReportMaker* definition, int32_t kind);
    ~BasePrintJobReport() override;

    // The items the report visits (the job's list); not owned.
    void SetItems(const DynPtrArray<ItemStruct>* list);
    // Runs the report of its kind over the records first to end - 1 (-1:
    // all); true when it made any row.
    bool BuildRows(int32_t first, int32_t end);
    // The report lines as print objects; paginated when asked.
    void ConvertRows(bool paginate);
    // The header and footer of the definition's page layout, when their
    // heights are above 0, at the start of the stream; firstNumber is the
    // number printed on the first page of the print range.
    void AddPageLayoutObjects(int32_t firstNumber, double sortOrder);
    ReportMaker* Maker() const { return maker; }
    const VokText& Title() const { return title; }

    ReportMaker* maker = nullptr;   // owned
    int32_t reportKind;
    VokText title;
    int32_t pageCount = 0;

private:
    Styles StylesNow() const;
    TablePrintObject* NewTable(int32_t tableIndex);
    void AddHeadingRow(TablePrintObject*& table, int32_t tableIndex, int32_t style);
    void AddGroupTitle(TablePrintObject*& table, int32_t tableIndex, int32_t row);
    void AddDetailRow(TablePrintObject*& table, int32_t tableIndex, const DynArray<int32_t>& rows,
                      int32_t style, DynArray<double>& groupTotals);
    void AddTotalsRow(TablePrintObject*& table, int32_t tableIndex, int32_t style,
                      const DynArray<double>* totals);
    void FinishTable(TablePrintObject*& table);

    PrinterDisplay* m_ownPrinter = nullptr;
};

#endif
