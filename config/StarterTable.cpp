/*
 * Turns a UTF-8 text file into rows of trimmed fields and answers lookups by row number and column
 * name. Load passes the file's text to Parse, which takes the columns from the first line that
 * counts and a row from each later one. Number and Integer go through Text, so an unknown column
 * or a row out of range gives the fallback just as an empty field does. Parse pads short rows to
 * the header's width, which lets Text use a column's index on a row's fields without checking it
 * again.
 */
#include "config/StarterTable.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/VokHeap.h"
#include "persist/Utf8TextFile.h"
#include "persist/VokFile.h"

namespace {

// Tables are small; a file larger than this is not a table.
constexpr uint64_t kStarterTableMaxBytes = 4 * 1024 * 1024;

// A decimal number, or a whole number written in hex ("0x8001"); false for
// anything else, trailing text included.
bool ParseStarterNumber(const VokText& field, double& out)
{
    char narrow[64];
    const char16_t* s = field.CStr();
    int32_t i = 0;
    for (; s[i]; ++i) {
        // Keeps room for the closing zero: a field of 63 characters fits, while at the 64th i is
        // 63 and 64 >= 64 refuses it.
        if (s[i] > 0x7F || i + 1 >= int32_t(sizeof narrow))
            return false;
        narrow[i] = char(s[i]);
    }
    narrow[i] = 0;
    char* end = nullptr;
    out = strtod(narrow, &end);
    // An empty field leaves end at the start and "12mm" leaves it on the first m. The isfinite
    // test refuses "inf", "nan" and overflow such as 1e999, which strtod itself accepts.
    return end != narrow && *end == 0 && std::isfinite(out);
}

} // namespace

StarterTable::StarterTable(const char16_t* name) : m_name(name ? name : u"") {}

bool StarterTable::Load(const char16_t* path, VokText& errors)
{
    VokText text;
    switch (ReadUtf8TextFile(path, kStarterTableMaxBytes, text)) {
    case Utf8TextRead:
        break;
    case Utf8TextTooLarge:
        errors.AppendFormat(u"%s: too large for a table\n", m_name.CStr());
        return false;
    case Utf8TextNotUtf8:
        errors.AppendFormat(u"%s: not UTF-8 text\n", m_name.CStr());
        return false;
    default:
        errors.AppendFormat(u"%s: cannot be read\n", m_name.CStr());
        return false;
    }
    return Parse(text, errors);
}

bool StarterTable::Parse(const VokText& text, VokText& errors)
{
    // Without this a second Parse would keep the old header and take the new header line for a
    // row.
    m_columns.DeleteAll();
    m_rows.DeleteAll();
    const char16_t* s = text.CStr();
    const int32_t length = text.Length();
    int32_t line = 0;
    bool ok = true;
    for (int32_t pos = 0; pos < length;) {
        int32_t end = pos;
        while (end < length && s[end] != u'\n')
            ++end;
        int32_t lineEnd = end;
        // An empty line ending in CR LF would otherwise hold a CR, not count as blank, and could
        // become the header.
        if (lineEnd > pos && s[lineEnd - 1] == u'\r')
            --lineEnd;
        // Skipped lines are counted too, so the number in an error is the one an editor shows.
        ++line;
        const int32_t lineStart = pos;
        pos = end + 1;
        bool blank = true;
        for (int32_t i = lineStart; i < lineEnd && blank; ++i)
            blank = s[i] == u' ' || s[i] == u'\t';
        // A line of nothing but tabs is blank as well. The '#' counts in the first position alone;
        // after a space it is ordinary text.
        if (blank || s[lineStart] == u'#')
            continue;

        Row* row = new (std::nothrow) Row;
        if (!row)
            return false;
        row->line = line;
        // The field after the last tab is kept even when empty, so "a" followed by a tab gives two
        // fields.
        for (int32_t f = lineStart;;) {
            int32_t g = f;
            while (g < lineEnd && s[g] != u'\t')
                ++g;
            VokText* field = new (std::nothrow) VokText();
            if (field) {
                for (int32_t i = f; i < g; ++i)
                    field->AppendChar(s[i]);
                field->Trim();
            }
            row->fields.InsertAt(field, -1);
            if (g >= lineEnd)
                break;
            f = g + 1;
        }
        if (m_columns.Count() == 0) {
            for (int32_t i = 0; i < row->fields.Count(); ++i) {
                m_columns.InsertAt(row->fields.At(i), -1);
                // The column list has taken the field over; the null keeps the row's deletion from
                // taking the field with it.
                row->fields.At(i) = nullptr;
            }
            delete row;
            continue;
        }
        // A row that is too wide is reported but kept, so one pass names all such rows before the
        // result comes out false.
        if (row->fields.Count() > m_columns.Count()) {
            errors.AppendFormat(u"%s:%i: %i fields where the header names %i\n", m_name.CStr(),
                                int(line), int(row->fields.Count()), int(m_columns.Count()));
            ok = false;
        }
        while (row->fields.Count() < m_columns.Count())
            row->fields.InsertAt(new (std::nothrow) VokText(), -1);
        m_rows.InsertAt(row, -1);
    }
    if (m_columns.Count() == 0) {
        errors.AppendFormat(u"%s: no header line naming the columns\n", m_name.CStr());
        return false;
    }
    return ok;
}

int32_t StarterTable::Column(const char16_t* name) const
{
    // When the header names a column twice, the leftmost one is found.
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        VokText* column = m_columns.Items()[i];
        if (column && column->EqualsNoCase(name))
            return i;
    }
    return -1;
}

bool StarterTable::Require(const char16_t* const* names, int32_t n, VokText& errors) const
{
    bool ok = true;
    for (int32_t i = 0; i < n; ++i) {
        if (Column(names[i]) < 0) {
            errors.AppendFormat(u"%s: no column \"%s\"\n", m_name.CStr(), names[i]);
            ok = false;
        }
    }
    return ok;
}

const VokText& StarterTable::Text(int32_t row, const char16_t* column) const
{
    const int32_t c = Column(column);
    if (row < 0 || row >= m_rows.Count() || c < 0)
        return m_empty;
    const VokText* field = m_rows.Items()[row]->fields.Items()[c];
    return field ? *field : m_empty;
}

bool StarterTable::Number(int32_t row, const char16_t* column, double fallback, double& out,
                          VokText& errors) const
{
    const VokText& field = Text(row, column);
    if (field.IsEmpty()) {
        out = fallback;
        return true;
    }
    // out may already be overwritten when this fails ("wide" leaves 0 in it), so callers go by the
    // result.
    if (ParseStarterNumber(field, out))
        return true;
    VokText message;
    message.Format(u"\"%s\" is not a number (column \"%s\")", field.CStr(), column);
    Fail(row, message, errors);
    return false;
}

bool StarterTable::Integer(int32_t row, const char16_t* column, int32_t fallback, int32_t& out,
                           VokText& errors) const
{
    const VokText& field = Text(row, column);
    if (field.IsEmpty()) {
        out = fallback;
        return true;
    }
    double value = 0;
    // The range test comes before the cast, which is undefined for a value int32_t cannot hold;
    // trunc refuses 2.5.
    if (ParseStarterNumber(field, value) && value == std::trunc(value) && value >= INT32_MIN &&
        value <= INT32_MAX) {
        out = int32_t(value);
        return true;
    }
    VokText message;
    message.Format(u"\"%s\" is not a whole number (column \"%s\")", field.CStr(), column);
    Fail(row, message, errors);
    return false;
}

void StarterTable::Fail(int32_t row, const VokText& message, VokText& errors) const
{
    const int32_t line = row >= 0 && row < m_rows.Count() ? m_rows.Items()[row]->line : 0;
    errors.AppendFormat(u"%s:%i: %s\n", m_name.CStr(), int(line), message.CStr());
}
