// ItemOrgEditor: the item organiser dialog. Lists a job's items in an
// ItemOrgView grouped by the chosen attribute; the values the user gives
// stay in the items only when the dialog closes with OK, otherwise every
// item gets its old value back.
#ifndef VOK_JOB_JOBVIEWS_ITEMORGEDITOR_H
#define VOK_JOB_JOBVIEWS_ITEMORGEDITOR_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"
#include "job/jobviews/ItemOrgInfo.h"

class ItemOrgView;
class ItemStruct;
class ManualNestJob;

class ItemOrgEditor : public FormDialog
{
public:
    enum : int32_t {
        IdClose = 1, IdListFrame = 5716, IdGroupBy = 5717, IdColumns = 5718, IdView = 101
    };

    ItemOrgEditor(Window* parent, ManualNestJob* job);
    ~ItemOrgEditor() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    // Every way of closing ends here: without OK the items get their old
    // values back; the settings are saved either way.
    LRESULT OnClose(const WinMessage& message) override;

    // Fills the list with the changed items, in job order; their number.
    int32_t GetChangedItems(DynPtrArray<ItemStruct>& items) const;
    // The settings file; the user's "odetail.vok" unless set.
    void SetSettingsPath(const VokText& path) { m_settingsPath = path; }
    const VokText& SettingsPath() const { return m_settingsPath; }
    ItemOrgView* View() const { return m_view; }
    ItemOrgInfo& Settings() { return m_info; }

    LRESULT OnCustomiseColumns(const WinMessage& message);

private:
    void StoreSettings();
    void RestoreValues();
    void LayOut();
    void SelectGroupAttribute();

    DynPtrArray<ItemStruct> m_items;
    DynArray<int32_t> m_changed;
    DynArray<int32_t> m_oldScanCounts;
    DynArray<int32_t> m_oldStructureTypes;
    ItemOrgInfo m_info;
    ItemOrgView* m_view;
    VokText m_settingsPath;
    SIZE m_viewMargin;
    SIZE m_buttonOffset;
    int32_t m_laidOut;
    int32_t m_closed;
};

#endif
