// The new job wizard's own pages: the choice of what to do, the new job's
// information and its customer.
#ifndef VOK_JOB_BROWSER_NEWJOBWIZARDPAGES_H
#define VOK_JOB_BROWSER_NEWJOBWIZARDPAGES_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "job/browser/NewJobWizard.h"

class ListView;

class SelectJobTypeSheet : public PropertyPage
{
public:
    enum : int32_t { IdList = 7281, IdTabs = 7282, IdAlways = 7291 };
    // The icons' spacing in dialog units.
    enum : int32_t { IconSpacingX = 44, IconSpacingY = 48 };

    explicit SelectJobTypeSheet(NewJobWizard* wizard);
    ~SelectJobTypeSheet() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;
    int32_t OnKillActive(int32_t direction) override;

    // Fills the list with the tab's rows and sets the wizard's buttons.
    void FillTab(int32_t tab);
    int32_t CurrentTab() const { return m_tab; }
    int32_t TabCount() const { return m_tabs.Count(); }
    // The codes the list shows, in order.
    int32_t ListedCodes(DynArray<int32_t>& codes);
    ListView* List() const { return m_list; }

private:
    LRESULT OnRowActivated(const WinMessage& message);
    void SetButtons();

    NewJobWizard* m_wizard;
    ListView* m_list = nullptr;
    DynArray<int32_t> m_tabs;   // tab indexes shown
    int32_t m_tab = 0;
    bool m_batch = false;
};

class SelectJobTypeInfo : public PropertyPage
{
public:
    enum : int32_t { IdName = 5220, IdFolder = 5221, IdReference = 5222, IdNotes = 5223,
                     IdArchive = 5226 };

    explicit SelectJobTypeInfo(NewJobWizard* wizard);
    ~SelectJobTypeInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;
    int32_t OnKillActive(int32_t direction) override;
    int32_t Accept() override;

private:
    // The typed name and folder stay inside the jobs folder; else a message.
    bool CheckPlace();

    NewJobWizard* m_wizard;
    int32_t m_archive = 0;
};

class SelectJobTypeDetails : public PropertyPage
{
public:
    enum : int32_t { IdName = 5240, IdAddress = 5241 };

    explicit SelectJobTypeDetails(NewJobWizard* wizard);
    ~SelectJobTypeDetails() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;

private:
    NewJobWizard* m_wizard;
};

#endif
