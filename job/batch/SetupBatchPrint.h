// SetupBatchPrint: the dialog that chooses the print tasks a batch process
// prints and the copies of each, or edits a print task list's ticks and
// copies directly. It works on a copy; nothing reaches the caller before OK.
#ifndef VOK_JOB_BATCH_SETUPBATCHPRINT_H
#define VOK_JOB_BATCH_SETUPBATCHPRINT_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class BatchConfig;
class IntSpinEdit;
class JobPrintJob;
class PrintSettings;
class PrintTaskTree;

class SetupBatchPrint : public FormDialog
{
public:
    enum : int32_t {
        IdTree = 7240, IdCheckAll = 7241, IdUncheckAll = 7242, IdCopies = 8081, IdOptions = 7389
    };

    // Edits the target list's ticks and copies.
    SetupBatchPrint(Window* parent, PrintSettings* target, int32_t jobKindFlags);
    // Chooses the process's print tasks among the list's (refreshed from the
    // reports folder first).
    SetupBatchPrint(Window* parent, BatchConfig* process, PrintSettings* tasks,
                    int32_t jobKindFlags);
    ~SetupBatchPrint() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    PrintSettings* Working() const { return m_working; }
    PrintTaskTree* Tree() const { return m_tree; }

private:
    LRESULT OnTaskChange(const WinMessage& message);
    // With notified, the shown copies go into their task first; then the
    // edit follows the selected task when it is ticked.
    void TaskChange(bool notified);
    void MarkFromProcess();
    void PrintOptions();

    BatchConfig* m_process;
    PrintSettings* m_target;
    PrintSettings* m_working;
    int32_t m_jobKindFlags;
    PrintTaskTree* m_tree;
    IntSpinEdit* m_copies;
    JobPrintJob* m_shown;
};

#endif
