// BreakpointTable: a grid of values keyed by a row size and a column size,
// with one or more pages of values over the same grid. Owners store it inside
// their records and look values up from an item's sizes.
#ifndef VOK_DATABASE_BREAKPOINTTABLE_H
#define VOK_DATABASE_BREAKPOINTTABLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class BreakpointTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3090299;
    // A size that is not given, and the answer of a lookup that found nothing.
    static constexpr double NotGiven = -1000000.0;
    // Largest row, column or page count read from a stream.
    static constexpr int32_t MaxStoredCount = 1000000;
    // Archive data version from which the block layout is read.
    static constexpr int32_t BlockLayoutVersion = 4;

    BreakpointTable();
    ~BreakpointTable() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static BreakpointTable* Clone(const BreakpointTable& source);

    // Back to 0 x 0 with one page.
    void Clear();
    void Assign(const BreakpointTable& other);
    // Values equal within 0.0001 on every page; breakpoints are not compared.
    bool Equals(const BreakpointTable& other) const;

    int32_t RowCount() const { return rowCount; }
    int32_t ColumnCount() const { return columnCount; }
    int32_t PageCount() const { return pages.Count(); }

    // Out of range these give a scratch cell that reads 0; writes are lost.
    double& RowValue(int32_t i);
    double& ColumnValue(int32_t j);
    double& Value(int32_t row, int32_t column, int32_t page);

    void Resize(int32_t rows, int32_t columns, bool keep);
    // Appends a page, a copy of page copyFrom when that exists; returns its index.
    int32_t AddPage(int32_t copyFrom);
    bool RemovePage(int32_t index);

    // page < 0: every page.
    void Fill(double value, int32_t page);
    void Scale(double factor, int32_t page);
    void Offset(double amount, int32_t page);
    bool IsZero(int32_t page) const;

    // index < 0 or beyond the end appends.
    bool InsertRow(int32_t index, double value);
    bool DeleteRows(int32_t first, int32_t count);
    // Moves a run of rows by shift places; the rows passed over close up.
    bool MoveRows(int32_t shift, int32_t first, int32_t count);
    bool InsertColumn(int32_t index, double value);
    bool DeleteColumns(int32_t first, int32_t count);
    bool MoveColumns(int32_t shift, int32_t first, int32_t count);

    // Mode 0: the breakpoint equal to the size; mode 1: the smallest
    // breakpoint not below it. A size of NotGiven takes the last row or column.
    bool FindCell(int32_t& row, int32_t& column, double rowSize, double columnSize,
                  int32_t rowMode, int32_t columnMode) const;
    // Bilinear on page 0 over ascending breakpoints, clamped at the ends;
    // nearest snaps to the closer breakpoint (halfway takes the lower).
    double Interpolate(double rowSize, double columnSize, bool nearest) const;

private:
    BreakpointTable(const BreakpointTable&) = delete;
    BreakpointTable& operator=(const BreakpointTable&) = delete;

    int64_t Cells() const { return int64_t(rowCount) * columnCount; }
    double* NewBlock(int64_t count) const;
    void FreePages();
    double ValueAt(int32_t row, int32_t column) const;
    template <class Fn> void ForPages(int32_t page, Fn fn);
    bool ReadBlockLayout(StoreArchive& archive);
    bool ReadOldLayout(StoreArchive& archive);
    void WriteBlockLayout(StoreArchive& archive);

    DynPtrArray<double> pages;   // blocks on VokHeap, freed here
    double* rowValues;
    double* columnValues;
    int32_t rowCount;
    int32_t columnCount;
    double scratch;
};

#endif
