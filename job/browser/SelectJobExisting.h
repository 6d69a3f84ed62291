// SelectJobExisting: the new job wizard's page of existing job files: the
// job files of a folder, of which one is opened, or several are gathered in
// a batch list to be combined or run through a batch process.
// SetupBatchCombineOptions: the three options of combining jobs.
#ifndef VOK_JOB_BROWSER_SELECTJOBEXISTING_H
#define VOK_JOB_BROWSER_SELECTJOBEXISTING_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/dialogs/PropertyDialog.h"

class JobBrowserView;
class NewJobWizard;
class ProcessCombo;

class SelectJobExisting : public PropertyPage
{
public:
    enum : int32_t {
        IdUp = 7285, IdIcons = 7286, IdDetails = 7287, IdList = 7284, IdFolder = 7283,
        IdBatch = 7292, IdAdd = 7293, IdRemove = 7294, IdCombineOptions = 8819,
        IdProcessLabel = 7289, IdProcess = 7288, IdProcessSetup = 7290
    };

    SelectJobExisting(NewJobWizard* wizard);
    ~SelectJobExisting() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;
    int32_t OnKillActive(int32_t direction) override;

    // One file for opening, several for combining and processing.
    bool ChoosesOne() const;
    JobBrowserView* View() const { return m_view; }
    const DynPtrArray<VokText>& BatchPaths() const { return m_batch; }
    // The selected files into the batch list, each path once; how many.
    int32_t AddSelected();
    // The selected batch entries out of the list; how many.
    int32_t RemoveSelected();
    // Shows the folder (the list keeps its patterns).
    void ShowFolder(const VokText& folder);

private:
    LRESULT OnActivateRow(const WinMessage& message);
    bool Batching() const;
    void SetPatterns(int32_t action);
    void Layout();
    void Activate();
    void ProcessSetup();
    void UpdateExtent();
    bool Refuse(int32_t textId);

    NewJobWizard* m_wizard;
    JobBrowserView* m_view = nullptr;
    ProcessCombo* m_combo = nullptr;
    DynPtrArray<VokText> m_batch{true};
    int32_t m_browsing = 0;
    int32_t m_lastCode = -1;
};

class SetupBatchCombineOptions : public FormDialog
{
public:
    enum : int32_t { IdOptions = 8820, IdFirst = 8821 };

    // Options from the target (all off without one); OK copies them back.
    SetupBatchCombineOptions(Window* parent, int32_t* target);
    ~SetupBatchCombineOptions() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    const int32_t* Options() const { return m_options; }

private:
    // Options 2 and 3 only while option 1 is ticked.
    void Dependents();

    int32_t* m_target;
    int32_t m_options[3];
};

#endif
