// SelectJobExisting: the new job wizard's page of existing job files: the
// job files of the jobs folder, of which one (open) or several (combine,
// process) are chosen.
#ifndef VOK_JOB_BROWSER_SELECTJOBEXISTING_H
#define VOK_JOB_BROWSER_SELECTJOBEXISTING_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class JobBrowserView;
class NewJobWizard;

class SelectJobExisting : public PropertyPage
{
public:
    enum : int32_t { IdList = 7290, IdFolder = 7289 };

    SelectJobExisting(NewJobWizard* wizard);
    ~SelectJobExisting() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;
    int32_t OnKillActive(int32_t direction) override;

    // One file for opening, several for combining and processing.
    bool ChoosesOne() const;
    JobBrowserView* View() const { return m_view; }

private:
    NewJobWizard* m_wizard;
    JobBrowserView* m_view = nullptr;
};

#endif
