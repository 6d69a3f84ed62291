// TextGrid: cells in reading order, the column count as the stride.
#include "core/TextGrid.h"

TextGrid::TextGrid(const VokText& text, bool transposed, char16_t columnSeparator,
                   char16_t rowSeparator)
    : m_source(text), m_columnSeparator(columnSeparator), m_rowSeparator(rowSeparator),
      m_rows(0), m_columns(0), m_transposed(transposed ? 1 : 0)
{
    VokText rest(text);
    VokText row, cell;
    while (!rest.IsEmpty()) {
        rest.TakeUntil(row, m_rowSeparator, VokText::TakeQuoted, false);
        ++m_rows;
        uint32_t cells = 0;
        while (!row.IsEmpty()) {
            row.TakeUntil(cell, m_columnSeparator, VokText::TakeQuoted, false);
            // Cells are appended in reading order for both orientations; transposing changes only
            // how Rows, Columns and Cell look at them.
            Insert(cell.CStr(), -1);
            ++cells;
        }
        // Overwritten by each row, so the last one decides the stride.
        m_columns = cells;
    }
}

int32_t TextGrid::Rows() const
{
    return int32_t(m_transposed ? m_columns : m_rows);
}

int32_t TextGrid::Columns() const
{
    return int32_t(m_transposed ? m_rows : m_columns);
}

VokText TextGrid::Cell(int32_t row, int32_t column) const
{
    if (row < 0 || column < 0)
        return VokText();
    // With 3 stored columns, row 1, column 2 is index 2 + 1 x 3 = 5; transposed, row 2, column 1
    // reaches the same cell. The 64-bit sum keeps large arguments from overflowing.
    const int64_t index = m_transposed ? int64_t(row) + int64_t(column) * m_columns
                                       : int64_t(column) + int64_t(row) * m_columns;
    if (index >= Count())
        return VokText();
    return VokText(Get(int32_t(index)));
}
