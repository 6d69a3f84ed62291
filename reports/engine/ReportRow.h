// ReportCell, ReportRow and ReportLine: what a report run leaves for
// printing and export: snapshots of a table's columns per kept row, and the
// lines laid out over them (column and group headings, data lines with
// combined rows, sub-totals, totals and table ends).
#ifndef VOK_REPORTS_ENGINE_REPORTROW_H
#define VOK_REPORTS_ENGINE_REPORTROW_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ReportColumn;
class ReportTable;

struct ReportCell
{
    double value = 0;
    VokText text;
    int32_t style = 0;
    ReportColumn* column = nullptr;   // not owned
};

class ReportRow
{
public:
    // A snapshot of the table's columns as they stand.
    explicit ReportRow(ReportTable* owner);
    int32_t CellCount() const { return cells.Count(); }
    ReportCell* Cell(int32_t i) const
    {
        return i >= 0 && i < cells.Count() ? cells.Items()[i] : nullptr;
    }

    ReportTable* table;   // not owned
    DynPtrArray<ReportCell> cells{true};
};

class ReportLine
{
public:
    enum : int32_t { GroupColumns = 1, ColumnHeadings = 2, Data = 3, GroupHeading = 4,
                     TableTotal = 5, EndTotal = 7, GroupTotal = 8, EndOfTable = 9 };

    ReportLine(int32_t lineKind, int32_t tableIndex) : kind(lineKind), table(tableIndex) {}

    int32_t kind;
    DynArray<int32_t> list;   // row or column indexes by kind
    int32_t table;
};

#endif
