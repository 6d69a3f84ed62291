/*
 * Finds fitting and model classes by class id or pattern number and keeps the creators bound to
 * each fitting row. The constructor expands the number texts of the embedded rows into one sorted
 * array, and Instance then lets the families bind. Test rows continue the row indexes after the
 * embedded ones, so one index serves both kinds, but their number texts are parsed at each lookup
 * instead of joining the sorted array. Bind and Restore reach a binding through the row that
 * FindById gives.
 */
#include "patterns/model/PatternClassTable.h"

#include <algorithm>
#include <cstring>

namespace {

// Largest pattern number a row may name; a range wider than this is taken
// for a typing error.
constexpr int32_t MaxPatternNumber = 99999;

// Moves p past the digits it reads and sets out only on success. The limit is tested after each
// digit, so a long run of digits stops early and cannot overflow v.
bool ReadPatternNumber(const char*& p, int32_t& out)
{
    if (*p < '0' || *p > '9')
        return false;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        if (v > MaxPatternNumber)
            return false;
        ++p;
    }
    out = int32_t(v);
    return true;
}

} // namespace

PatternClassTable& PatternClassTable::Instance()
{
    static PatternClassTable table;
    static bool bound = false;
    if (!bound) {
        // Set before the families bind, so a call to Instance from inside a registration returns
        // the table instead of starting the binding again.
        bound = true;
        BindPatternFamilies(table);
    }
    return table;
}

PatternClassTable::PatternClassTable()
    : m_rows(kPatternClassRows), m_count(kPatternClassRowCount), m_bindings(nullptr),
      m_numbers(nullptr), m_numberCount(0), m_malformed(0), m_bindingFamily(nullptr),
      m_testRows(), m_testCount(0)
{
    m_bindings = new PatternClassBinding[m_count > 0 ? m_count : 1];
    int32_t total = 0;
    for (int32_t i = 0; i < m_count; ++i) {
        int32_t n = 0;
        // The first pass has no output and only counts, to size both arrays. A malformed row adds
        // nothing to the total and is skipped again in the second pass.
        if (ParseNumbers(m_rows[i].numbers, nullptr, 0, n))
            total += n;
        else
            ++m_malformed;
    }
    m_numbers = new NumberEntry[total > 0 ? total : 1];
    int32_t* scratch = new int32_t[total > 0 ? total : 1];
    for (int32_t i = 0; i < m_count; ++i) {
        int32_t n = 0;
        if (!ParseNumbers(m_rows[i].numbers, scratch, total - m_numberCount, n))
            continue;
        for (int32_t k = 0; k < n; ++k)
            m_numbers[m_numberCount++] = {scratch[k], i};
    }
    delete[] scratch;
    // Stable: a number written twice is found in its first row.
    std::stable_sort(m_numbers, m_numbers + m_numberCount,
                     [](const NumberEntry& a, const NumberEntry& b) { return a.number < b.number; });
}

PatternClassTable::~PatternClassTable()
{
    delete[] m_bindings;
    delete[] m_numbers;
}

bool PatternClassTable::ParseNumbers(const char* text, int32_t* out, int32_t capacity,
                                     int32_t& count)
{
    count = 0;
    if (!text)
        return false;
    // A lone "-" is a valid row without numbers, while an empty text fails at its first digit.
    if (std::strcmp(text, "-") == 0)
        return true;
    const char* p = text;
    for (;;) {
        int32_t first = 0, last = 0;
        if (!ReadPatternNumber(p, first))
            return false;
        last = first;
        if (*p == '-') {
            ++p;
            if (!ReadPatternNumber(p, last) || last < first)
                return false;
        }
        if (first < 1)
            return false;
        // "3,7-9" gives 3, 7, 8, 9 and a count of 4. After a failure count and out may hold the
        // part read so far, so callers must drop them.
        for (int32_t n = first; n <= last; ++n) {
            if (out) {
                if (count >= capacity)
                    return false;
                out[count] = n;
            }
            ++count;
        }
        if (*p == 0)
            return true;
        if (*p != ',')
            return false;
        ++p;
    }
}

bool PatternClassTable::IsModelClass(int32_t row) const
{
    return row >= 0 && row < AllRowCount() && std::strcmp(Row(row).family, "-") == 0;
}

int32_t PatternClassTable::FindById(uint32_t classId) const
{
    for (int32_t i = 0; i < AllRowCount(); ++i) {
        if (Row(i).classId == classId)
            return i;
    }
    return -1;
}

int32_t PatternClassTable::FindByNumber(int32_t patternNumber) const
{
    const NumberEntry* first = m_numbers;
    const NumberEntry* end = m_numbers + m_numberCount;
    const NumberEntry* at = std::lower_bound(
        first, end, patternNumber,
        [](const NumberEntry& e, int32_t n) { return e.number < n; });
    if (at != end && at->number == patternNumber)
        return at->row;
    for (int32_t i = 0; i < m_testCount; ++i) {
        // AddTestRows refuses a row with more than 64 numbers, so this buffer is large enough.
        int32_t numbers[64];
        int32_t n = 0;
        if (!ParseNumbers(m_testRows[i]->numbers, numbers, 64, n))
            continue;
        for (int32_t k = 0; k < n; ++k) {
            if (numbers[k] == patternNumber)
                return m_count + i;
        }
    }
    return -1;
}

bool PatternClassTable::AddTestRows(const PatternClassRow* rows, int32_t count)
{
    // The count is compared with the room left, not added to m_testCount first, so a huge count
    // cannot overflow.
    if (!rows || count < 1 || count > MaxTestRows - m_testCount)
        return false;
    const int32_t before = m_testCount;
    for (int32_t i = 0; i < count; ++i) {
        const PatternClassRow& row = rows[i];
        int32_t numbers[64];
        int32_t n = 0;
        bool ok = row.name && row.family && std::strcmp(row.family, "-") != 0
                  && FindById(row.classId) < 0 && ParseNumbers(row.numbers, numbers, 64, n);
        // Earlier rows of this call are already in the table, so a number shared by two new rows
        // is found too.
        for (int32_t k = 0; ok && k < n; ++k)
            ok = FindByNumber(numbers[k]) < 0;
        if (!ok) {
            for (int32_t k = before; k < m_testCount; ++k)
                m_testBindings[k] = PatternClassBinding();
            m_testCount = before;
            return false;
        }
        m_testRows[m_testCount] = &row;
        m_testBindings[m_testCount] = PatternClassBinding();
        ++m_testCount;
    }
    return true;
}

bool PatternClassTable::Bind(uint32_t classId, PatternCreator make, StorableFactory makeEmpty,
                             PatternClassBinding* previous)
{
    int32_t row = FindById(classId);
    if (row < 0 || IsModelClass(row) || !make || !makeEmpty)
        return false;
    if (m_bindingFamily && std::strcmp(m_bindingFamily, Row(row).family) != 0)
        return false;
    PatternClassBinding& binding = BindingAt(row);
    if (previous)
        *previous = binding;
    binding.make = make;
    binding.makeEmpty = makeEmpty;
    return true;
}

// Unlike Bind, this takes null creators and ignores the binding family, so a class that had
// nothing bound can return to that state.
void PatternClassTable::Restore(uint32_t classId, const PatternClassBinding& binding)
{
    int32_t row = FindById(classId);
    if (row >= 0 && !IsModelClass(row))
        BindingAt(row) = binding;
}
