/*
 * Edits currency records on private copies, so that the caller's table changes only when Accept
 * succeeds. The constructor copies the records, and OnCodeChanged fills a row from the list of
 * known currencies. Accept checks the rates first, then replaces the table with fresh copies.
 */
#include "database/cad/CurrencyTableEdit.h"

#include <new>

namespace {

CurrencyInfo* CopyOf(const CurrencyInfo* record)
{
    // A null record gives a null row, which keeps row and table positions equal.
    if (!record)
        return nullptr;
    CurrencyInfo* copy = new (std::nothrow) CurrencyInfo();
    if (copy)
        copy->Assign(*record);
    return copy;
}

} // namespace

CurrencyTableEdit::CurrencyTableEdit(DynPtrArray<CurrencyInfo>* table, int32_t* baseIndex)
    : m_table(table), m_baseIndex(baseIndex), m_base(baseIndex ? *baseIndex : 0)
{
    if (m_table) {
        for (int32_t i = 0; i < m_table->Count(); ++i)
            m_rows.InsertAt(CopyOf(m_table->At(i)), -1);
    }
    for (const KnownCurrency* known = KnownCurrencies; known->code; ++known)
        m_knownCodes.InsertAt(new (std::nothrow) VokText(known->code), -1);
}

CurrencyTableEdit::~CurrencyTableEdit() {}

CurrencyInfo* CurrencyTableEdit::Row(int32_t row)
{
    return row >= 0 && row < m_rows.Count() ? m_rows.At(row) : nullptr;
}

bool CurrencyTableEdit::OnCodeChanged(int32_t row, int32_t column)
{
    CurrencyInfo* record = Row(row);
    if (column != ColumnCode || !record)
        return false;
    const KnownCurrency* known = FindKnownCurrency(record->code);
    if (!known)
        return false;
    record->name = known->name;
    record->prefix = known->prefix;
    record->suffix = known->suffix;
    return true;
}

bool CurrencyTableEdit::Accept()
{
    // The rates are checked before the table is touched: a rate of 0 in row 1 is below 0.0001 and
    // refuses the whole edit, while row 0 is skipped.
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        const CurrencyInfo* record = m_rows.At(i);
        if (record && RateEditable(i) && !RateInRange(record->rate))
            return false;
    }
    if (m_table) {
        m_table->DeleteAll(true);
        for (int32_t i = 0; i < m_rows.Count(); ++i)
            m_table->InsertAt(CopyOf(m_rows.At(i)), -1);
    }
    if (m_baseIndex)
        *m_baseIndex = m_base;
    return true;
}
