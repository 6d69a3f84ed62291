/*
 * Lets the user tick print tasks and set their copies, either for a PrintSettings target or for a
 * BatchConfig; the constructor used decides which, and a null m_process marks the target mode.
 * Both modes edit a working copy of the tasks. The tree shows that copy, TaskChange ties the
 * single copies field to the selected ticked task, and Accept writes the results to the target's
 * tasks or to the process's lists.
 */
#include "job/batch/SetupBatchPrint.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiText.h"
#include "database/EditPrintOptions.h"
#include "gui/controls/IntEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "job/batch/BatchProcess.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskSetup.h"

namespace {

const DialogTemplate* SetupBatchPrintTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 220, 200, u"^3425");
        t.Item(WC_TREEVIEWW,
               TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER |
                   WS_TABSTOP,
               7, 7, 206, 146, SetupBatchPrint::IdTree, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 158, 45, 14,
               SetupBatchPrint::IdCheckAll, u"^2026");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 56, 158, 45, 14,
               SetupBatchPrint::IdUncheckAll, u"^38");
        t.Item(DialogTemplate::StaticClass, SS_RIGHT, 105, 161, 50, 8, -1, u"^2028");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 159, 158, 54,
               13, SetupBatchPrint::IdCopies, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 179, 70, 14,
               SetupBatchPrint::IdOptions, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 179, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 163, 179, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

SetupBatchPrint::SetupBatchPrint(Window* parent, PrintSettings* target, int32_t jobKindFlags)
    : FormDialog(parent, SetupBatchPrintTemplate(), true, true), m_process(nullptr),
      m_target(target), m_working(new PrintSettings(target, true)),
      m_jobKindFlags(jobKindFlags), m_tree(nullptr), m_copies(nullptr), m_shown(nullptr)
{
    SetPlacementName(u"Setup Batch Print");
}

SetupBatchPrint::SetupBatchPrint(Window* parent, BatchConfig* process, PrintSettings* tasks,
                                 int32_t jobKindFlags)
    : FormDialog(parent, SetupBatchPrintTemplate(), true, true), m_process(process),
      m_target(nullptr), m_working(nullptr), m_jobKindFlags(jobKindFlags), m_tree(nullptr),
      m_copies(nullptr), m_shown(nullptr)
{
    SetPlacementName(u"Setup Batch Print");
    // The tasks are refreshed before they are copied, so the copy starts from the refreshed list.
    // MarkFromProcess then replaces its ticks and copies with the process's.
    if (tasks)
        tasks->Refresh(true);
    m_working = new PrintSettings(tasks, true);
    MarkFromProcess();
}

SetupBatchPrint::~SetupBatchPrint()
{
    delete m_working;
}

void SetupBatchPrint::MarkFromProcess()
{
    if (!m_process || !m_working)
        return;
    DynPtrArray<JobPrintJob>& tasks = m_working->Tasks();
    for (int32_t i = 0; i < tasks.Count(); ++i) {
        JobPrintJob* task = tasks.At(i);
        if (!task)
            continue;
        // Ticks and copies that came with the copied settings are dropped: a task the process does
        // not name starts unticked with 1 copy.
        task->selected = 0;
        task->copies = 1;
        for (int32_t n = 0; n < m_process->printTasks.Count(); ++n) {
            const VokText* name = m_process->printTasks.Items()[n];
            if (name && name->EqualsExact(task->title)) {
                task->selected = 1;
                // printTasks and printCopies run in parallel: with names A, B and the single count
                // 3, A gets 3 and B, having no entry, gets 0. The first matching name counts.
                task->copies = n < m_process->printCopies.Count() ? m_process->printCopies.At(n) : 0;
                break;
            }
        }
    }
}

LRESULT SetupBatchPrint::SetUpControls(const WinMessage&)
{
    if (!m_process)
        SetText(UiText(3427));
    m_tree = new PrintTaskTree(this, IdTree, &m_working->Tasks(), m_jobKindFlags);
    m_tree->SetSelectOnTick(true);
    // Both events are needed, as the copies field depends on which row is selected and on whether
    // it is ticked.
    m_tree->AddSelChangedHandler(Bind(this, &SetupBatchPrint::OnTaskChange));
    m_tree->AddTickHandler(Bind(this, &SetupBatchPrint::OnTaskChange));
    m_copies = new IntSpinEdit(this, IdCopies, static_cast<int32_t*>(nullptr), 1, 2147483647, 1);
    HWND options = GetDlgItem(Handle(), IdOptions);
    if (m_process) {
        VokText caption(UiText(146));
        caption += u"...";
        SetWindowTextW(options, reinterpret_cast<LPCWSTR>(caption.CStr()));
    } else {
        EnableWindow(options, FALSE);
        ShowWindow(options, SW_HIDE);
    }
    // Passes false because no task has been shown yet, so there is no typed value to store.
    TaskChange(false);
    SetFlags(Flags() | 4);
    return 0;
}

LRESULT SetupBatchPrint::OnTaskChange(const WinMessage&)
{
    TaskChange(true);
    return 0;
}

void SetupBatchPrint::TaskChange(bool notified)
{
    // The handlers are attached before m_copies is made, so an early event from the tree ends
    // here.
    if (!m_copies || !m_tree || !Handle())
        return;
    // The typed value is stored first, while the field is still bound to the task shown before:
    // with 5 typed for A and B then selected, A gets 5 before B's copies are loaded.
    HWND edit = m_copies->Handle();
    // A value outside the range is not stored; the task keeps its copies.
    if (notified && m_shown && IsWindowEnabled(edit) && m_copies->Validate())
        m_copies->Save();
    TreeViewItem* item = m_tree->GetSelectedItem();
    JobPrintJob* task = item && item->IsTicked() ? m_tree->TaskOf(item) : nullptr;
    m_shown = task;
    // An unticked row counts as no task. The field is unbound before it is blanked and disabled,
    // so the blank belongs to no task.
    m_copies->BindInt(task ? &task->copies : nullptr);
    if (task) {
        m_copies->Load();
    } else {
        SetWindowTextW(edit, u"");
    }
    EnableWindow(edit, task ? TRUE : FALSE);
}

// The print options are kept in the process apart from its task list, so MarkFromProcess and
// Accept do not touch them. Without a process there is nothing to edit.
void SetupBatchPrint::PrintOptions()
{
    if (!m_process)
        return;
    // The page stores into the process's own print options when accepted.
    StandardPropertyDialog dialog(this, UiText(3425), 0, true, true, u"Process Print Tasks");
    dialog.AddPage(new EditPrintOptions(&dialog, &m_process->printSettings), 0);
    dialog.Run(true);
}

LRESULT SetupBatchPrint::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (HIWORD(message.wParam) == BN_CLICKED) {
        if ((id == IdCheckAll || id == IdUncheckAll) && m_tree) {
            m_tree->CheckAll(id == IdCheckAll);
            // CheckAll may have changed the selected row's tick, so the copies field is brought up
            // to date here.
            TaskChange(true);
            return 1;
        }
        if (id == IdOptions) {
            PrintOptions();
            return 1;
        }
    }
    return FormDialog::OnCommand(message);
}

int32_t SetupBatchPrint::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (m_tree)
        m_tree->SaveSelection();
    if (m_target) {
        // The working list is a copy of the target's, task for task: the
        // ticks and copies go back into the target's own tasks, which keep
        // their bindings to the settings file (a wholesale assign would
        // leave clones that write nothing).
        DynPtrArray<JobPrintJob>& from = m_working->Tasks();
        DynPtrArray<JobPrintJob>& into = m_target->Tasks();
        // Tasks are paired by position, and stopping at the shorter list keeps the index in range
        // for both.
        for (int32_t i = 0; i < from.Count() && i < into.Count(); ++i) {
            if (!from.At(i) || !into.At(i))
                continue;
            into.At(i)->selected = from.At(i)->selected;
            into.At(i)->copies = from.At(i)->copies;
        }
        return 0;
    }
    if (!m_process)
        return 0;
    // Both lists are rebuilt together so that equal indexes belong together: A ticked with 2
    // copies, B unticked and C ticked with 1 give names A, C and copies 2, 1.
    m_process->printTasks.DeleteAll();
    m_process->printCopies.RemoveAll();
    DynPtrArray<JobPrintJob>& tasks = m_working->Tasks();
    for (int32_t i = 0; i < tasks.Count(); ++i) {
        JobPrintJob* task = tasks.At(i);
        if (!task || !task->selected)
            continue;
        m_process->printTasks.InsertAt(new VokText(task->title), -1);
        m_process->printCopies.InsertAt(task->copies, -1);
    }
    return 0;
}
