// TextGrid: a delimited text (cells split by one character, rows by another)
// held in a TextTable and read by row and column.
#ifndef VOK_CORE_TEXTGRID_H
#define VOK_CORE_TEXTGRID_H

#include <cstdint>

#include "core/TextTable.h"
#include "core/VokText.h"

class TextGrid : public TextTable
{
public:
    // Separators inside double quotes do not split; cells keep their quotes.
    // The cell count of the last row is the stride of every row.
    TextGrid(const VokText& text, bool transposed, char16_t columnSeparator = u';',
             char16_t rowSeparator = u'\n');

    int32_t Rows() const;
    int32_t Columns() const;
    // The cell's text; empty outside the table.
    VokText Cell(int32_t row, int32_t column) const;
    const VokText& Source() const { return m_source; }

private:
    VokText m_source;
    char16_t m_columnSeparator;
    char16_t m_rowSeparator;
    uint32_t m_rows;
    uint32_t m_columns;
    int32_t m_transposed;
};

#endif
