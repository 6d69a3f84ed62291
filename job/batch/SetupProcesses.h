// SetupProcesses: the dialog in which batch processes are created, deleted
// and given their scripts and steps. It works on a copy of the caller's list;
// OK copies it back and saves the process file, Cancel leaves both alone.
#ifndef VOK_JOB_BATCH_SETUPPROCESSES_H
#define VOK_JOB_BATCH_SETUPPROCESSES_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"
#include "job/batch/BatchProcess.h"

class CheckBox;
class ProcessCombo;

class SetupProcesses : public FormDialog
{
public:
    enum : int32_t {
        IdProcess = 7228, IdNew = 7229, IdDelete = 7234, IdFirstScript = 8518,
        IdBrowseFirst = 8519, IdNesting = 7230, IdNestingOptions = 7231, IdNc = 7232,
        IdNcSetup = 7233, IdExports = 7272, IdExportSetup = 7273, IdPrint = 7235,
        IdPrintSetup = 7236, IdLastScript = 8520, IdBrowseLast = 8521, IdRun = 7246
    };

    SetupProcesses(Window* parent, BatchContext* context, int32_t jobKindFlags,
                   int32_t initialIndex, bool runAllowed);
    ~SetupProcesses() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    const BatchList& Processes() const { return m_processes; }
    int32_t Selected() const { return m_selected; }
    // Stays -1 until Accept, but is also -1 when an empty list was accepted, so WasAccepted tells
    // the two apart.
    int32_t Chosen() const { return m_chosen; }
    bool WasAccepted() const { return m_acceptedFlag != 0; }
    bool RunRequested() const { return m_runRequested != 0; }

private:
    // Callers test the result for null, which stands for no process selected.
    BatchConfig* Current() const { return m_processes.At(m_selected); }
    bool MayEdit() const;
    void Commit();
    void Refill();
    void Select(bool notified);
    void ScriptCheck(bool notified);
    void StepCheck(bool notified);
    void Browse(bool first);
    void NewProcess();
    void DeleteProcess();
    void BindCheck(CheckBox* box, int32_t* member, bool enable);

    // Borrowed from the caller and may be null, as may its members; code here tests before using
    // them.
    BatchContext* m_context;
    BatchList m_processes;
    // Index into m_processes, shared by address with the combo. Whoever changes it must call
    // Select(false) afterwards to bind the boxes to the new process.
    int32_t m_selected;
    int32_t m_jobKindFlags;
    int32_t m_runAllowed;
    // Nonzero while Refill runs; Select does nothing during that time.
    int32_t m_filling;
    int32_t m_acceptedFlag;
    int32_t m_chosen;
    int32_t m_runRequested;
    ProcessCombo* m_combo;
    // Nesting, NC, exports, print. kStepIds and the two arrays in Select rely on this order.
    CheckBox* m_steps[4];
    // Index 0 is the first script's box, 1 the last script's.
    CheckBox* m_scripts[2];
};

#endif
