// SelectProductDlg: the choice among the item candidates a service button
// offers for the current size. The chosen candidate is moved to the front of
// the caller's list.
#ifndef VOK_DATABASE_SERVICES_SELECTPRODUCTDLG_H
#define VOK_DATABASE_SERVICES_SELECTPRODUCTDLG_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/dialogs/FormDialog.h"

class CacheItem;
class CustomOrderList;
class ListView;

class SelectProductDlg : public FormDialog
{
public:
    enum : int32_t { IdList = 7706, IdCustomise = 7707, IdSize = 7709 };

    // The candidates and the column layout stay the caller's; the dialog
    // reorders the candidates. Without a layout three standard columns show.
    SelectProductDlg(Window* parent, DynPtrArray<CacheItem>* candidates,
                     CustomOrderList* layout = nullptr);
    ~SelectProductDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The layout's editor; true when it was accepted and the list refilled.
    bool Customise();

    void FillList();
    // After OK the first candidate, which is the chosen one; else null.
    CacheItem* GetChosen() const;
    ListView* List() const { return m_list; }
    // The caller saves the column layout when set.
    bool IsCustomised() const { return m_customised; }

private:
    LRESULT OnRowActivated(const WinMessage& message);

    void FillLayoutRow(int32_t row, CacheItem* candidate);

    DynPtrArray<CacheItem>* m_candidates;
    CustomOrderList* m_layout;
    ListView* m_list = nullptr;
    bool m_customised = false;
};

#endif
