/*
 * Keeps pages of doubles over one shared set of row and column breakpoints, edits them, looks them
 * up exactly or by interpolation, and stores them. A page's block holds cell (row, column) at row
 * + column * rowCount, so a change of the row count means rebuilding the blocks; Resize does that,
 * and the insert, delete and old-format read paths go through it. Both lookups use the setup
 * tolerance of the database, which must exist by then, and Interpolate reads the first page.
 * Breakpoints are not sorted here: callers choose the places, and Interpolate relies on ascending
 * order.
 */
#include "database/BreakpointTable.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/VokHeap.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

double Tolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// A block of doubles on the program heap; null for none.
double* ReallocBlock(double* block, int64_t count)
{
    // A count of 0 or less is how the other methods release a block: they call this with 0 and get
    // null back.
    if (count <= 0) {
        VokHeap::Instance()->Free(block);
        return nullptr;
    }
    uint64_t bytes = uint64_t(count) * sizeof(double);
    return static_cast<double*>(block ? VokHeap::Instance()->Realloc(block, bytes)
                                      : VokHeap::Instance()->Alloc(bytes));
}

// The old indexes, in the order they take the places lo..hi-1 after the run
// [first, first + count) has moved by shift.
void MoveOrder(int32_t* order, int32_t lo, int32_t hi, int32_t first, int32_t count, int32_t shift)
{
    // Moving first = 3, count = 2 by shift = -2 covers places 1 to 4 and gives the order 3, 4, 1,
    // 2. Moving first = 1, count = 2 by 1 covers places 1 to 3 and gives 3, 1, 2.
    int32_t k = 0;
    if (shift < 0) {
        for (int32_t i = first; i < first + count; ++i)
            order[k++] = i;
    }
    for (int32_t i = lo; i < hi; ++i) {
        if (i < first || i >= first + count)
            order[k++] = i;
    }
    if (shift > 0) {
        for (int32_t i = first; i < first + count; ++i)
            order[k++] = i;
    }
}

// Both the run and its target must lie inside 0 to n - 1, which keeps the callers' lo and hi in
// range. With n = 5, moving 2 items from place 3 by 1 fails because 3 + 1 + 2 is 6.
bool MoveIsValid(int32_t shift, int32_t first, int32_t count, int32_t n)
{
    return first >= 0 && first < n && count > 0 && first + count <= n && first + shift >= 0 &&
           first + shift + count <= n && shift != 0;
}

// Permutes places lo..hi-1 of a list of n items of stride elements each.
void Permute(double* block, int32_t stride, int32_t lo, int32_t hi, const int32_t* order,
             int32_t lines, int32_t lineStride)
{
    // block holds `lines` lines; item i of line L is at L * lineStride + i * stride
    int32_t span = hi - lo;
    // Source and target places overlap, so a line is gathered here in its new order before
    // anything is written back. The entries of order are absolute indexes, while k counts from lo.
    double* copy = static_cast<double*>(VokHeap::Instance()->Alloc(uint64_t(span) * sizeof(double)));
    for (int32_t line = 0; line < lines; ++line) {
        double* base = block + int64_t(line) * lineStride;
        for (int32_t k = 0; k < span; ++k)
            copy[k] = base[int64_t(order[k]) * stride];
        for (int32_t k = 0; k < span; ++k)
            base[int64_t(lo + k) * stride] = copy[k];
    }
    VokHeap::Instance()->Free(copy);
}

} // namespace

BreakpointTable::BreakpointTable()
    : pages(false), rowValues(nullptr), columnValues(nullptr), rowCount(0), columnCount(0), scratch(0)
{
    // A new table already has one page, as yet without a block; the first Resize to a non-empty
    // size gives it one. An index of -1 appends.
    pages.InsertAt(nullptr, -1);
}

BreakpointTable::~BreakpointTable()
{
    FreePages();
    ReallocBlock(rowValues, 0);
    ReallocBlock(columnValues, 0);
}

uint32_t BreakpointTable::ClassId() const
{
    return ClassIdValue;
}

Storable* BreakpointTable::Create()
{
    return new (std::nothrow) BreakpointTable();
}

BreakpointTable* BreakpointTable::Clone(const BreakpointTable& source)
{
    BreakpointTable* table = new (std::nothrow) BreakpointTable();
    if (table)
        table->Assign(source);
    return table;
}

double* BreakpointTable::NewBlock(int64_t count) const
{
    return ReallocBlock(nullptr, count);
}

// Leaves no page at all, so the methods that go on using the table add pages again themselves.
void BreakpointTable::FreePages()
{
    for (int32_t p = 0; p < pages.Count(); ++p) {
        ReallocBlock(pages.At(p), 0);
        pages.At(p) = nullptr;
    }
    pages.Clear();
}

void BreakpointTable::Clear()
{
    FreePages();
    rowValues = ReallocBlock(rowValues, 0);
    columnValues = ReallocBlock(columnValues, 0);
    rowCount = 0;
    columnCount = 0;
    pages.InsertAt(nullptr, -1);
}

void BreakpointTable::Assign(const BreakpointTable& other)
{
    // Copying a table to itself must stop here, since FreePages would release the very blocks to
    // be read.
    if (&other == this)
        return;
    FreePages();
    rowCount = other.rowCount;
    columnCount = other.columnCount;
    rowValues = ReallocBlock(rowValues, rowCount);
    columnValues = ReallocBlock(columnValues, columnCount);
    if (rowCount > 0)
        std::memcpy(rowValues, other.rowValues, size_t(rowCount) * sizeof(double));
    if (columnCount > 0)
        std::memcpy(columnValues, other.columnValues, size_t(columnCount) * sizeof(double));
    int64_t cells = Cells();
    for (int32_t p = 0; p < other.pages.Count(); ++p) {
        // A source page without a block becomes a page of zeros when the table has cells; with no
        // cells NewBlock returns null and the page stays without a block.
        double* block = NewBlock(cells);
        const double* from = const_cast<BreakpointTable&>(other).pages.At(p);
        if (block && from)
            std::memcpy(block, from, size_t(cells) * sizeof(double));
        else if (block)
            std::memset(block, 0, size_t(cells) * sizeof(double));
        pages.InsertAt(block, -1);
    }
}

bool BreakpointTable::Equals(const BreakpointTable& other) const
{
    if (pages.Count() != other.pages.Count() || rowCount != other.rowCount ||
        columnCount != other.columnCount)
        return false;
    int64_t cells = Cells();
    for (int32_t p = 0; p < pages.Count(); ++p) {
        const double* a = pages.Items()[p];
        const double* b = other.pages.Items()[p];
        if (!a || !b)
            continue;
        for (int64_t k = 0; k < cells; ++k) {
            if (std::fabs(a[k] - b[k]) > 0.0001)
                return false;
        }
    }
    return true;
}

// An index out of range gives a reference to scratch, set to 0 first, so a read yields 0 and a
// write is lost. ColumnValue and Value share the same scratch, so such a reference must not be
// kept across calls.
double& BreakpointTable::RowValue(int32_t i)
{
    if (i >= 0 && i < rowCount && rowValues)
        return rowValues[i];
    scratch = 0;
    return scratch;
}

double& BreakpointTable::ColumnValue(int32_t j)
{
    if (j >= 0 && j < columnCount && columnValues)
        return columnValues[j];
    scratch = 0;
    return scratch;
}

double& BreakpointTable::Value(int32_t row, int32_t column, int32_t page)
{
    if (row >= 0 && row < rowCount && column >= 0 && column < columnCount && page >= 0 &&
        page < pages.Count()) {
        // Columns are stored one after another: with rowCount = 4, row 1 of column 2 is element 1
        // + 2 * 4 = 9.
        double* block = pages.At(page);
        if (block)
            return block[row + int64_t(column) * rowCount];
    }
    scratch = 0;
    return scratch;
}

double BreakpointTable::ValueAt(int32_t row, int32_t column) const
{
    if (pages.Count() == 0 || row < 0 || row >= rowCount || column < 0 || column >= columnCount)
        return 0;
    const double* block = pages.Items()[0];
    return block ? block[row + int64_t(column) * rowCount] : 0;
}

void BreakpointTable::Resize(int32_t rows, int32_t columns, bool keep)
{
    if (rows < 0)
        rows = 0;
    if (columns < 0)
        columns = 0;
    rowValues = ReallocBlock(rowValues, rows);
    columnValues = ReallocBlock(columnValues, columns);
    // Unkept contents are zeroed too, so that nothing undefined is ever read.
    for (int32_t i = keep ? rowCount : 0; i < rows; ++i)
        rowValues[i] = 0;
    for (int32_t j = keep ? columnCount : 0; j < columns; ++j)
        columnValues[j] = 0;
    // Each page gets a new block because the place of a cell depends on the row count: going from
    // 3 to 4 rows moves row 0 of column 1 from element 3 to element 4. With no cells the page is
    // left without a block.
    int64_t cells = int64_t(rows) * columns;
    for (int32_t p = 0; p < pages.Count(); ++p) {
        double* old = pages.At(p);
        double* block = NewBlock(cells);
        if (block) {
            for (int32_t c = 0; c < columns; ++c) {
                for (int32_t r = 0; r < rows; ++r) {
                    double v = 0;
                    if (keep && old && r < rowCount && c < columnCount)
                        v = old[r + int64_t(c) * rowCount];
                    block[r + int64_t(c) * rows] = v;
                }
            }
        }
        ReallocBlock(old, 0);
        pages.At(p) = block;
    }
    // Updated last, since the loops above read the old blocks with the old counts.
    rowCount = rows;
    columnCount = columns;
}

// A copyFrom outside the existing pages, such as -1, gives a page of zeros. The page is appended
// even without a block, so the returned index is valid.
int32_t BreakpointTable::AddPage(int32_t copyFrom)
{
    int32_t index = pages.Count();
    int64_t cells = Cells();
    double* block = NewBlock(cells);
    if (block) {
        double* from = (copyFrom >= 0 && copyFrom < index) ? pages.At(copyFrom) : nullptr;
        if (from)
            std::memcpy(block, from, size_t(cells) * sizeof(double));
        else
            std::memset(block, 0, size_t(cells) * sizeof(double));
    }
    pages.InsertAt(block, -1);
    return index;
}

bool BreakpointTable::RemovePage(int32_t index)
{
    if (index < 0 || index >= pages.Count())
        return false;
    // RemoveAt hands back the block, which is freed here. The only page may be removed too, after
    // which ValueAt returns 0.
    ReallocBlock(pages.RemoveAt(index, false), 0);
    return true;
}

template <class Fn>
void BreakpointTable::ForPages(int32_t page, Fn fn)
{
    // A negative page means every page, an index past the last one touches nothing, and pages
    // without a block are skipped.
    int64_t cells = Cells();
    for (int32_t p = 0; p < pages.Count(); ++p) {
        if (page >= 0 && p != page)
            continue;
        double* block = pages.At(p);
        for (int64_t k = 0; block && k < cells; ++k)
            fn(block[k]);
    }
}

void BreakpointTable::Fill(double value, int32_t page)
{
    ForPages(page, [value](double& v) { v = value; });
}

void BreakpointTable::Scale(double factor, int32_t page)
{
    ForPages(page, [factor](double& v) { v *= factor; });
}

void BreakpointTable::Offset(double amount, int32_t page)
{
    ForPages(page, [amount](double& v) { v += amount; });
}

bool BreakpointTable::IsZero(int32_t page) const
{
    int64_t cells = Cells();
    for (int32_t p = 0; p < pages.Count(); ++p) {
        if (page >= 0 && p != page)
            continue;
        const double* block = pages.Items()[p];
        for (int64_t k = 0; block && k < cells; ++k) {
            if (!(block[k] == 0.0))   // NaN counts as non-zero
                return false;
        }
    }
    return true;
}

bool BreakpointTable::InsertRow(int32_t index, double value)
{
    if (index < 0 || index > rowCount)
        index = rowCount;
    // Grown first, then shifted from the end down so that a row is read before it is overwritten.
    // Inserting 15 at index 1 of 10, 20, 30 goes through 10, 20, 30, 0 and 10, 20, 20, 30 to 10,
    // 15, 20, 30.
    Resize(rowCount + 1, columnCount, true);
    for (int32_t i = rowCount - 1; i > index; --i) {
        rowValues[i] = rowValues[i - 1];
        for (int32_t p = 0; p < pages.Count(); ++p) {
            for (int32_t c = 0; c < columnCount; ++c)
                Value(i, c, p) = Value(i - 1, c, p);
        }
    }
    rowValues[index] = value;
    for (int32_t p = 0; p < pages.Count(); ++p) {
        for (int32_t c = 0; c < columnCount; ++c)
            Value(index, c, p) = 0;
    }
    return true;
}

bool BreakpointTable::InsertColumn(int32_t index, double value)
{
    if (index < 0 || index > columnCount)
        index = columnCount;
    Resize(rowCount, columnCount + 1, true);
    for (int32_t j = columnCount - 1; j > index; --j) {
        columnValues[j] = columnValues[j - 1];
        for (int32_t p = 0; p < pages.Count(); ++p) {
            for (int32_t r = 0; r < rowCount; ++r)
                Value(r, j, p) = Value(r, j - 1, p);
        }
    }
    columnValues[index] = value;
    // The new place still holds the cells of the column that moved on, so they are cleared.
    for (int32_t p = 0; p < pages.Count(); ++p) {
        for (int32_t r = 0; r < rowCount; ++r)
            Value(r, index, p) = 0;
    }
    return true;
}

bool BreakpointTable::DeleteRows(int32_t first, int32_t count)
{
    if (first < 0 || first >= rowCount || count <= 0 || first + count > rowCount)
        return false;
    // Rows close the gap from the front, and the shrink comes last because Resize drops the tail.
    // Deleting 2 rows from place 1 of 5 copies 3 to 1 and 4 to 2, then keeps 3 rows.
    for (int32_t i = first; i + count < rowCount; ++i) {
        rowValues[i] = rowValues[i + count];
        for (int32_t p = 0; p < pages.Count(); ++p) {
            for (int32_t c = 0; c < columnCount; ++c)
                Value(i, c, p) = Value(i + count, c, p);
        }
    }
    Resize(rowCount - count, columnCount, true);
    return true;
}

bool BreakpointTable::DeleteColumns(int32_t first, int32_t count)
{
    if (first < 0 || first >= columnCount || count <= 0 || first + count > columnCount)
        return false;
    for (int32_t j = first; j + count < columnCount; ++j) {
        columnValues[j] = columnValues[j + count];
        for (int32_t p = 0; p < pages.Count(); ++p) {
            for (int32_t r = 0; r < rowCount; ++r)
                Value(r, j, p) = Value(r, j + count, p);
        }
    }
    // Deleting all columns is allowed: Resize then leaves the pages without blocks.
    Resize(rowCount, columnCount - count, true);
    return true;
}

bool BreakpointTable::MoveRows(int32_t shift, int32_t first, int32_t count)
{
    if (!MoveIsValid(shift, first, count, rowCount))
        return false;
    // Places lo to hi - 1 are all that change: two rows at 3 moved by -2 touch places 1 to 4.
    int32_t lo = shift < 0 ? first + shift : first;
    int32_t hi = shift < 0 ? first + count : first + shift + count;
    int32_t* order = static_cast<int32_t*>(VokHeap::Instance()->Alloc(uint64_t(hi - lo) * sizeof(int32_t)));
    MoveOrder(order, lo, hi, first, count, shift);
    for (int32_t p = 0; p < pages.Count(); ++p) {
        // The pages share the breakpoints, so these are reordered once, along with the first page,
        // to stay matched to their cells.
        if (p == 0)
            Permute(rowValues, 1, lo, hi, order, 1, 0);
        if (double* block = pages.At(p))
            Permute(block, 1, lo, hi, order, columnCount, rowCount);
    }
    VokHeap::Instance()->Free(order);
    return true;
}

bool BreakpointTable::MoveColumns(int32_t shift, int32_t first, int32_t count)
{
    if (!MoveIsValid(shift, first, count, columnCount))
        return false;
    int32_t lo = shift < 0 ? first + shift : first;
    int32_t hi = shift < 0 ? first + count : first + shift + count;
    int32_t* order = static_cast<int32_t*>(VokHeap::Instance()->Alloc(uint64_t(hi - lo) * sizeof(int32_t)));
    MoveOrder(order, lo, hi, first, count, shift);
    for (int32_t p = 0; p < pages.Count(); ++p) {
        if (p == 0)
            Permute(columnValues, 1, lo, hi, order, 1, 0);
        // A row is the line here: its cells lie rowCount apart and the rows start 1 apart.
        // MoveRows has it the other way, with columns as lines of adjacent cells.
        if (double* block = pages.At(p))
            Permute(block, rowCount, lo, hi, order, rowCount, 1);
    }
    VokHeap::Instance()->Free(order);
    return true;
}

// Mode 0 takes a breakpoint within the tolerance, the last one if several fit. Mode 1 takes the
// smallest breakpoint at or above the size, give or take the tolerance: 150 against 100, 200, 300
// gives index 1. Any other mode finds nothing. row and column stay -1 unless both searches
// succeed.
bool BreakpointTable::FindCell(int32_t& row, int32_t& column, double rowSize, double columnSize,
                               int32_t rowMode, int32_t columnMode) const
{
    row = -1;
    column = -1;
    double t = Tolerance();
    if (rowSize == NotGiven && columnSize == NotGiven)
        return false;

    // Rows accept a difference of exactly -t in mode 1, columns do not.
    auto search = [t](const double* values, int32_t n, double size, int32_t mode, bool inclusive) {
        int32_t found = -1;
        double best = 0;
        for (int32_t i = 0; i < n; ++i) {
            double d = values[i] - size;
            if (mode == 0) {
                if (std::fabs(d) < t)
                    found = i;
            } else if (mode == 1) {
                bool above = inclusive ? d >= -t : d > -t;
                if (above && (found < 0 || d < best)) {
                    found = i;
                    best = d;
                }
            }
        }
        return found;
    };

    // A size not given takes the last row or column; in an empty table that is -1 and fails below.
    int32_t r = rowSize == NotGiven ? rowCount - 1 : search(rowValues, rowCount, rowSize, rowMode, true);
    int32_t c = columnSize == NotGiven ? columnCount - 1
                                       : search(columnValues, columnCount, columnSize, columnMode, false);
    if (r < 0 || c < 0)
        return false;
    row = r;
    column = c;
    return true;
}

double BreakpointTable::Interpolate(double rowSize, double columnSize, bool nearest) const
{
    if (rowCount == 0 || columnCount == 0)
        return 0;
    double t = Tolerance();
    auto bracket = [t](const double* b, int32_t n, double size, int32_t& upper, int32_t& lower) {
        // upper becomes the first breakpoint above size - t and lower the last one below size + t;
        // w is the weight of lower. For 150 between 100 and 200, w = (150 - 200) / (100 - 200) =
        // 0.5. Beyond either end both are the same index and w is 0, so the end values are held
        // and nothing is extrapolated.
        upper = n - 1;
        for (int32_t i = 0; i < n; ++i) {
            if (b[i] + t > size) {
                upper = i;
                break;
            }
        }
        lower = 0;
        for (int32_t i = n - 1; i >= 0; --i) {
            if (b[i] - t < size) {
                lower = i;
                break;
            }
        }
        double w = b[upper] != b[lower] ? (size - b[upper]) / (b[lower] - b[upper]) : 0.0;
        return w;
    };
    int32_t u, l, uc, lc;
    double w = bracket(rowValues, rowCount, rowSize, u, l);
    double v = bracket(columnValues, columnCount, columnSize, uc, lc);
    if (nearest) {
        // A tie goes to the lower breakpoint: 150 between 100 and 200 reads the value at 100.
        w = w >= 0.5 ? 1.0 : 0.0;
        v = v >= 0.5 ? 1.0 : 0.0;
    }
    return ((1 - w) * ValueAt(u, uc) + w * ValueAt(l, uc)) * (1 - v) +
           ((1 - w) * ValueAt(u, lc) + w * ValueAt(l, lc)) * v;
}

// ---- stored form --------------------------------------------------------------

void BreakpointTable::Serialise(StoreArchive& archive)
{
    // Writing uses one layout, while the archive version picks the reader. The readers report
    // damage through the archive, so their results are not used here, and EndObject runs after a
    // failed read too.
    if (archive.IsWriting())
        WriteBlockLayout(archive);
    else if (archive.Version() >= BlockLayoutVersion)
        ReadBlockLayout(archive);
    else
        ReadOldLayout(archive);
    archive.EndObject();
}

void BreakpointTable::WriteBlockLayout(StoreArchive& archive)
{
    // The order is row count, column count, page count, row breakpoints, column breakpoints, then
    // the pages. ReadBlockLayout takes them in the same order, so the two must change together.
    int32_t pageCount = pages.Count();
    archive.Transfer(rowCount);
    archive.Transfer(columnCount);
    archive.Transfer(pageCount);
    if (rowCount > 0)
        archive.TransferBytes(rowValues, uint32_t(rowCount) * 8);
    if (columnCount > 0)
        archive.TransferBytes(columnValues, uint32_t(columnCount) * 8);
    int64_t cells = Cells();
    for (int32_t p = 0; p < pageCount && cells > 0; ++p) {
        double* block = pages.At(p);
        if (block)
            archive.TransferBytes(block, uint32_t(cells * 8));
    }
}

bool BreakpointTable::ReadBlockLayout(StoreArchive& archive)
{
    int32_t rows = 0, columns = 0, pageCount = 0;
    archive.Transfer(rows);
    archive.Transfer(columns);
    archive.Transfer(pageCount);
    int64_t cells = int64_t(rows) * columns;
    // Checked before anything is allocated. The limits come ahead of the sum so that cells *
    // pageCount is formed from bounded factors; 3 rows, 2 columns and 2 pages make 3 + 2 + 12 = 17
    // doubles.
    if (rows < 0 || columns < 0 || pageCount < 0 || rows > MaxStoredCount ||
        columns > MaxStoredCount || pageCount > MaxStoredCount ||
        !archive.CountFits(int64_t(rows) + columns + cells * pageCount, 8)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        Clear();
        return false;
    }
    FreePages();
    rowValues = ReallocBlock(rowValues, rows);
    columnValues = ReallocBlock(columnValues, columns);
    rowCount = rows;
    columnCount = columns;
    for (int32_t i = 0; i < rows; ++i)
        rowValues[i] = 0;
    for (int32_t j = 0; j < columns; ++j)
        columnValues[j] = 0;
    if (rows > 0)
        archive.TransferBytes(rowValues, uint32_t(rows) * 8);
    if (columns > 0)
        archive.TransferBytes(columnValues, uint32_t(columns) * 8);
    for (int32_t p = 0; p < pageCount; ++p) {
        double* block = NewBlock(cells);
        if (block) {
            std::memset(block, 0, size_t(cells) * sizeof(double));
            archive.TransferBytes(block, uint32_t(cells * 8));
        }
        pages.InsertAt(block, -1);
    }
    return true;
}

bool BreakpointTable::ReadOldLayout(StoreArchive& archive)
{
    int32_t rows = 0, columns = 0;
    archive.Transfer(rows);
    archive.Transfer(columns);
    int64_t cells = int64_t(rows) * columns;
    // Old files may hold 4-byte floats.
    if (rows < 0 || columns < 0 || rows > MaxStoredCount || columns > MaxStoredCount ||
        !archive.CountFits(int64_t(rows) + columns + cells, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        Clear();
        return false;
    }
    FreePages();
    // With the counts at 0 Resize has nothing to keep, so it zeroes all breakpoints and gives the
    // one page added here a zeroed block.
    rowCount = 0;
    columnCount = 0;
    pages.InsertAt(nullptr, -1);
    Resize(rows, columns, true);
    for (int32_t i = 0; i < rows; ++i)
        archive.TransferDouble(rowValues[i]);
    for (int32_t j = 0; j < columns; ++j)
        archive.TransferDouble(columnValues[j]);
    double* first = pages.At(0);
    for (int64_t k = 0; first && k < cells; ++k)
        archive.TransferDouble(first[k]);

    // The old form puts the page count after the first page, so that page is already read; a count
    // of 1 or less adds nothing.
    int32_t pageCount = 0;
    archive.Transfer(pageCount);
    if (pageCount <= 1)
        return true;
    if (pageCount > MaxStoredCount || !archive.CountFits(cells * (pageCount - 1), 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        Clear();
        return false;
    }
    for (int32_t p = 1; p < pageCount; ++p) {
        double* block = pages.At(AddPage(-1));
        for (int64_t k = 0; block && k < cells; ++k)
            archive.TransferDouble(block[k]);
    }
    return true;
}
