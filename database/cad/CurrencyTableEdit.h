// CurrencyTableEdit: the working copy behind the currency page: the setup's
// currency records copied row for row, known codes filling in names and
// symbols, and OK writing the rows back.
#ifndef VOK_DATABASE_CAD_CURRENCYTABLEEDIT_H
#define VOK_DATABASE_CAD_CURRENCYTABLEEDIT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/CurrencyInfo.h"

class CurrencyTableEdit
{
public:
    // Grid columns.
    enum : int32_t { ColumnCode = 0, ColumnName, ColumnPrefix, ColumnSuffix, ColumnRate };
    static constexpr double MinRate = 0.0001;
    static constexpr double MaxRate = 2147483647.0;

    // table and baseIndex are the setup's (not owned; both may be null).
    CurrencyTableEdit(DynPtrArray<CurrencyInfo>* table, int32_t* baseIndex);
    CurrencyTableEdit(const CurrencyTableEdit&) = delete;
    CurrencyTableEdit& operator=(const CurrencyTableEdit&) = delete;
    ~CurrencyTableEdit();

    int32_t RowCount() const { return m_rows.Count(); }
    // The working record of a row; null for none.
    CurrencyInfo* Row(int32_t row);
    // The base row shows its fixed rate; the others edit theirs.
    static bool RateEditable(int32_t row) { return row != 0; }
    static bool RateInRange(double rate) { return rate >= MinRate && rate <= MaxRate; }
    // The known codes in table order, for the code drop-down.
    const DynPtrArray<VokText>& KnownCodes() const { return m_knownCodes; }

    // After a cell changed: a known code in column 0 fills the row's name
    // and symbols (the code keeps the user's letters). True when it did.
    bool OnCodeChanged(int32_t row, int32_t column);
    // False, and the setup untouched, while an editable rate is out of
    // range; else the setup's table becomes copies of the rows and the base
    // index is written back unchanged.
    bool Accept();

private:
    DynPtrArray<CurrencyInfo>* m_table;
    int32_t* m_baseIndex;
    int32_t m_base;
    DynPtrArray<CurrencyInfo> m_rows{true};
    DynPtrArray<VokText> m_knownCodes{true};
};

#endif
