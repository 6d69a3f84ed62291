// BatchPrintJob: prints or previews the selected print tasks of a job in
// their sort order, each through a preview pane of its kind. Printing, it is
// the progress dialog of every print run; previewing, it holds the panes as
// its children and shows one at a time beside a floating page control.
#ifndef VOK_REPORTS_TASKS_BATCHPRINTJOB_H
#define VOK_REPORTS_TASKS_BATCHPRINTJOB_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "reports/labels/PartLabels.h"
#include "reports/print/PrintJob.h"

class ItemStruct;
class JobPrintJob;
class ManualNestJob;
class PopupMsg;
class PreviewPane;
class PrintPageControl;
class PrintSettings;
class StaticText;

class BatchPrintJob : public PrintDialog
{
public:
    enum : int32_t { ModePreview = 0, ModePrint = 1, ModePrintFromPreview = 2 };

    // items: the job's items the tasks print; not owned, nor is the
    // settings object.
    BatchPrintJob(Window* owner, PrintSettings* settings, const DynPtrArray<ItemStruct>* items,
                  int32_t mode, const VokText& title, int32_t contextMask);
    ~BatchPrintJob() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // The tasks run once the window is there.
    void AfterInit() override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnClose(const WinMessage& message) override;
    void OnDestroy() override;
    void ShowPage(int32_t first, int32_t last, int32_t current) override;
    void ShowCopy(int32_t copies, int32_t current) override;
    void ShowTitle(const VokText& title) override;
    // Printing: asks whether the whole batch stops; the run in progress
    // stops after its current page either way. Previewing: closes.
    int32_t OnCancel() override;

    // The selected tasks by sort order; the number of panes made. Without
    // any, the user is told and the dialog closes.
    int32_t RunTasks();
    // One task's pane: printed at once in the print modes, kept hidden in
    // preview; 1 when a pane was made.
    int32_t MakePane(JobPrintJob* task, PopupMsg* popup);
    // Steps (or, with step 0, jumps to index) among the live panes,
    // wrapping round; the pane now shown.
    PreviewPane* SelectPane(int32_t step, int32_t index);
    PreviewPane* GetCurrentPane() const;
    JobPrintJob* GetCurrentTask() const;
    void RemovePane(PreviewPane* pane);
    // The page control's print buttons: the current task, or only the page
    // the control shows; the preview stays as it was.
    void PrintCurrentTask();
    void PrintCurrentPage();

    // The job whose sheets the nest and label tasks print; its items become
    // the items of the batch.
#pragma push_macro("SetJob")
#undef SetJob
    void SetJob(ManualNestJob* job);
    // The printer headers turn SetJob into SetJobW; this keeps calls
    // compiled after them working.
    void SetJobW(ManualNestJob* job) { SetJob(job); }
#pragma pop_macro("SetJob")
    // Handed on, untouched, to drawable worksheets; not owned.
    void SetDrawingSource(void* source) { m_drawingSource = source; }

    // The set-up switches of labels: sheet and item labels among the part
    // labels, and how part labels are laid out.
    int32_t sheetLabelsWithParts = 0;
    int32_t itemLabelsWithParts = 0;
    PartLabelOptions partLabelOptions;

    bool IsStopped() const { return m_stop != 0; }
    void SetStopped() { m_stop = 1; }
    void EmptyLivePanes() { m_livePanes.Clear(); }
    int32_t Mode() const { return m_mode; }
    int32_t LivePaneCount() const { return m_livePanes.Count(); }
    PrintPageControl* PageControl() const { return m_pageControl; }
    const VokText& CurrentPrintTitle() const { return m_printTitle; }

private:
    // The pane of a task's kind, laid out; null when the kind has none or
    // the job lacks what it prints.
    PreviewPane* NewPane(JobPrintJob* task);
    void PrintFromPreview(bool pageOnly);
    void ShowProgressControls(bool show);
    void FitPane(PreviewPane* pane);

    int32_t m_mode;
    int32_t m_current = -1;
    int32_t m_stop = 0;
    int32_t m_ran = 0;
    PrintPageControl* m_pageControl = nullptr;   // owned
    int32_t m_contextMask;
    DynPtrArray<PreviewPane> m_livePanes{false};
    DynPtrArray<PreviewPane> m_previewPanes{true};
    DynPtrArray<JobPrintJob> m_paneTasks{false};
    StaticText* m_texts[4] = {nullptr, nullptr, nullptr, nullptr};
    VokText m_printTitle;
    VokText m_title;
    PrintSettings* m_settings;
    const DynPtrArray<ItemStruct>* m_items;
    ManualNestJob* m_job = nullptr;
    void* m_drawingSource = nullptr;
};

#endif
