// StarterTable: one text table of the starter configuration, read from a
// UTF-8 file of tab-separated columns. Lines starting with '#' and blank
// lines are skipped; the first other line names the columns, so a column may
// be added or moved without touching the code that reads the table.
#ifndef VOK_CONFIG_STARTERTABLE_H
#define VOK_CONFIG_STARTERTABLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class StarterTable
{
public:
    // The file's name goes into every error text.
    explicit StarterTable(const char16_t* name);

    // Reads the file; false with the reason in errors (one line each) when it
    // cannot be read, is not UTF-8, has no header, or a row has more fields
    // than the header. Missing trailing fields read as empty.
    bool Load(const char16_t* path, VokText& errors);
    // Reads the table from text (the same rules); for tests and Load.
    bool Parse(const VokText& text, VokText& errors);

    int32_t RowCount() const { return m_rows.Count(); }
    // The column's index, -1 when the header does not name it (case ignored).
    int32_t Column(const char16_t* name) const;
    // True when every named column is there; the missing ones go to errors.
    bool Require(const char16_t* const* names, int32_t n, VokText& errors) const;

    // The field of a row; empty for an unknown column.
    const VokText& Text(int32_t row, const char16_t* column) const;
    // A number field; false (and an error naming the line) when the field is
    // not a whole number. An empty field gives fallback.
    bool Number(int32_t row, const char16_t* column, double fallback, double& out,
                VokText& errors) const;
    bool Integer(int32_t row, const char16_t* column, int32_t fallback, int32_t& out,
                 VokText& errors) const;
    // Appends "<table>:<line>: <message>" to errors.
    void Fail(int32_t row, const VokText& message, VokText& errors) const;

    const VokText& Name() const { return m_name; }

private:
    struct Row
    {
        int32_t line = 0;       // in the source file, from 1
        DynPtrArray<VokText> fields{true};
    };

    VokText m_name;
    DynPtrArray<VokText> m_columns{true};
    DynPtrArray<Row> m_rows{true};
    VokText m_empty;
};

#endif
