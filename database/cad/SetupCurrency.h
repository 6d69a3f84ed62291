// SetupCurrency: the database editor's page of the setup's currency table: a
// grid of code, name, symbols and rate over working copies of the records;
// OK writes them back to the setup.
#ifndef VOK_DATABASE_CAD_SETUPCURRENCY_H
#define VOK_DATABASE_CAD_SETUPCURRENCY_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "database/cad/CurrencyTableEdit.h"
#include "gui/dialogs/PropertyDialog.h"

class CurrencyInfo;
class MultiBox;
class StaticText;

class SetupCurrency : public PropertyPage
{
public:
    enum : int32_t { PageValue = 2, IdLabel = 3342, IdGrid = 3338 };

    // The table and base index are the setup's (not owned).
    SetupCurrency(PropertyDialog* editor, DynPtrArray<CurrencyInfo>* table, int32_t* baseIndex);
    ~SetupCurrency() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    // The grid while one of its cells refuses its value.
    Window* FindInvalidField() override;
    // Refused while a cell refuses its value; else the setup takes the rows.
    int32_t Accept() override;
    // A known code typed in column 0 fills the row's name and symbols.
    void OnCodeChanged(int32_t column, int32_t row);

    MultiBox* Grid() const { return m_grid; }
    CurrencyTableEdit& Rows() { return m_rows; }

private:
    void PlaceControls();

    CurrencyTableEdit m_rows;
    StaticText* m_label = nullptr;
    MultiBox* m_grid = nullptr;
};

#endif
