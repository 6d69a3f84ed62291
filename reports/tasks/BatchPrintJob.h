// BatchPrintJob: prints the selected print tasks of a job one after another
// in their sort order, each through a preview pane of its kind, with itself
// as the progress dialog of every print run.
#ifndef VOK_REPORTS_TASKS_BATCHPRINTJOB_H
#define VOK_REPORTS_TASKS_BATCHPRINTJOB_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "reports/print/PrintJob.h"

class ItemStruct;
class JobPrintJob;
class PrintSettings;
class StaticText;

class BatchPrintJob : public PrintDialog
{
public:
    enum : int32_t { ModePreview = 0, ModePrint = 1, ModePrintFromPreview = 2 };

    // items: the job's items the reports run over; not owned, nor is the
    // settings object.
    BatchPrintJob(Window* owner, PrintSettings* settings, const DynPtrArray<ItemStruct>* items,
                  int32_t mode, const VokText& title, int32_t contextMask);
    ~BatchPrintJob() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // A modal print run prints its tasks once the window is there.
    void AfterInit() override;
    void ShowPage(int32_t first, int32_t last, int32_t current) override;
    void ShowCopy(int32_t copies, int32_t current) override;
    void ShowTitle(const VokText& title) override;
    // Asks whether the whole batch stops; the run in progress stops after
    // its current page either way.
    int32_t OnCancel() override;

    // The selected tasks by sort order; the number of panes made. Without
    // any, the user is told.
    int32_t RunTasks();
    // One task's pane, printed at once; 1 when a pane was made.
    int32_t MakePane(JobPrintJob* task);

    bool IsStopped() const { return m_stop != 0; }
    const VokText& CurrentPrintTitle() const { return m_printTitle; }

private:
    int32_t m_mode;
    int32_t m_stop = 0;
    int32_t m_contextMask;
    VokText m_printTitle;
    VokText m_title;
    PrintSettings* m_settings;
    const DynPtrArray<ItemStruct>* m_items;
    StaticText* m_texts[4] = {nullptr, nullptr, nullptr, nullptr};
};

#endif
