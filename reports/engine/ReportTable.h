// ReportTable: one table of a report definition: a named list of columns in
// print order and the sort keys (1-based column numbers, negative for
// descending order); during a run the block of rows it owns.
#ifndef VOK_REPORTS_ENGINE_REPORTTABLE_H
#define VOK_REPORTS_ENGINE_REPORTTABLE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ReportColumn;
class TextObject;
class Window;

class ReportTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1301982;
    static constexpr int32_t MaxStoredCount = 100000;

    ReportTable();
    ReportTable(const ReportTable& other);
    ~ReportTable() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t RenumberCalc(int32_t index, int32_t delta, bool move, Window* owner);
    TextObject* GetColumnDataObject(int32_t index);
    double GetTotalWidth() const;
    // Widths in percent of their sum, to 2 decimals, corrected towards 100.
    double NormaliseWidths();
    int32_t ColumnCount() const { return columns.Count(); }
    ReportColumn* Column(int32_t i) const
    {
        return i >= 0 && i < columns.Count() ? columns.Items()[i] : nullptr;
    }
    void AddColumn(ReportColumn* column) { columns.InsertAt(column, -1); }

    VokText name;
    DynPtrArray<ReportColumn> columns{true};
    DynArray<int32_t> sortKeys;
    int32_t firstRow = -1;
    int32_t endRow = -1;

private:
    ReportTable& operator=(const ReportTable&) = delete;
};

#endif
