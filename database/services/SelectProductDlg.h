// SelectProductDlg: the choice among the item candidates a service button
// offers for the current size. The chosen candidate is moved to the front of
// the caller's list.
#ifndef VOK_DATABASE_SERVICES_SELECTPRODUCTDLG_H
#define VOK_DATABASE_SERVICES_SELECTPRODUCTDLG_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/dialogs/FormDialog.h"

class CacheItem;
class ListView;

class SelectProductDlg : public FormDialog
{
public:
    enum : int32_t { IdList = 7706, IdCustomise = 7707, IdSize = 7709 };

    // The candidates stay the caller's; the dialog reorders them.
    SelectProductDlg(Window* parent, DynPtrArray<CacheItem>* candidates);
    ~SelectProductDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    void FillList();
    // After OK the first candidate, which is the chosen one; else null.
    CacheItem* GetChosen() const;
    ListView* List() const { return m_list; }
    // The caller saves the column layout when set.
    bool IsCustomised() const { return m_customised; }

private:
    LRESULT OnRowActivated(const WinMessage& message);

    DynPtrArray<CacheItem>* m_candidates;
    ListView* m_list = nullptr;
    bool m_customised = false;
};

#endif
