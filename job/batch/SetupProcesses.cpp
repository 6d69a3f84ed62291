/*
 * Runs the dialog on a private copy of the caller's batch process list. The constructor takes the
 * copy, SetUpControls builds the combo and check boxes, and Select binds the boxes to the integer
 * fields of the process at m_selected. The boxes then write straight into that process, so
 * handlers that switch process, change the list or open a step's setup dialog call Commit first to
 * store what the controls show. Accept copies the list back to the caller and writes the file if
 * the user has edit rights.
 */
#include "job/batch/SetupProcesses.h"

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/RelativePath.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"
#include "job/batch/ProcessCombo.h"
#include "job/batch/SetupBatchExports.h"
#include "job/batch/SetupBatchNC.h"
#include "job/batch/SetupBatchPrint.h"

namespace {

constexpr uint32_t kEditRights = 2;
constexpr int32_t kSetupScriptsFolder = 37;

// The step boxes in the order of m_steps: nesting, NC, exports, print.
const int32_t kStepIds[4] = { SetupProcesses::IdNesting, SetupProcesses::IdNc,
                              SetupProcesses::IdExports, SetupProcesses::IdPrint };

// A missing and an empty text both give the fallback, so text 136 without a translation names a
// new process "New process".
VokText SetupText(int32_t id, const char16_t* fallback)
{
    const char16_t* text = UiText(id);
    return VokText(text && *text ? text : fallback);
}

const DialogTemplate* SetupProcessesTemplate()
{
    static DialogTemplate t;
    // The template is static and is filled on the first call; a nonzero item count marks it as
    // built, so later calls don't append the items a second time.
    if (t.ItemCount() == 0) {
        const uint32_t check = BS_AUTOCHECKBOX | WS_TABSTOP;
        const uint32_t push = BS_PUSHBUTTON | WS_TABSTOP;
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 230, 196, u"^3434");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 50, 8, -1, u"^3426");
        t.Item(u"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 60, 7, 100, 120,
               SetupProcesses::IdProcess, u"");
        t.Item(DialogTemplate::ButtonClass, push, 164, 6, 28, 14, SetupProcesses::IdNew, u"^3433");
        t.Item(DialogTemplate::ButtonClass, push, 195, 6, 28, 14, SetupProcesses::IdDelete,
               u"^3432");
        const struct { int32_t box; const char16_t* boxText; int32_t button; const char16_t* buttonText; } rows[] = {
            { SetupProcesses::IdFirstScript, u"^7338", SetupProcesses::IdBrowseFirst, u"..." },
            { SetupProcesses::IdNesting, u"^3431", SetupProcesses::IdNestingOptions, u"^3430" },
            { SetupProcesses::IdNc, u"^399", SetupProcesses::IdNcSetup, u"^3429" },
            { SetupProcesses::IdExports, u"^3983", SetupProcesses::IdExportSetup, u"^3984" },
            { SetupProcesses::IdPrint, u"^3428", SetupProcesses::IdPrintSetup, u"^3427" },
            { SetupProcesses::IdLastScript, u"^7339", SetupProcesses::IdBrowseLast, u"..." },
        };
        // Six rows, 20 units apart, start at 28, 48, 68, 88, 108 and 128. The last button ends at
        // 142, clear of the bottom buttons at 175; a further row would start at 148 and end at
        // 162. Check boxes sit 2 units lower than their buttons to line up with the button text.
        int16_t y = 28;
        for (const auto& row : rows) {
            t.Item(DialogTemplate::ButtonClass, check, 7, y + 2, 140, 10, row.box, row.boxText);
            t.Item(DialogTemplate::ButtonClass, push, 150, y, 73, 14, row.button, row.buttonText);
            y += 20;
        }
        t.Item(DialogTemplate::ButtonClass, push, 7, 175, 60, 14, SetupProcesses::IdRun, u"^3426");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 119, 175, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, push, 173, 175, 50, 14, IDCANCEL, u"^48");
    }
    return &t;
}

} // namespace

SetupProcesses::SetupProcesses(Window* parent, BatchContext* context, int32_t jobKindFlags,
                               int32_t initialIndex, bool runAllowed)
    : FormDialog(parent, SetupProcessesTemplate(), true, true), m_context(context),
      m_selected(initialIndex), m_jobKindFlags(jobKindFlags), m_runAllowed(runAllowed ? 1 : 0),
      m_filling(0), m_acceptedFlag(0), m_chosen(-1), m_runRequested(0), m_combo(nullptr),
      m_steps{ nullptr, nullptr, nullptr, nullptr }, m_scripts{ nullptr, nullptr }
{
    SetPlacementName(u"Setup Processes");
    if (m_context && m_context->processes)
        m_processes.CopyFrom(*m_context->processes);
    if (m_selected < 0 && m_processes.Count() > 0)
        m_selected = 0;
    // An index past the end falls back to the last process: 5 with three processes becomes 2. With
    // an empty list it becomes -1, which stands for no process.
    if (m_selected >= m_processes.Count())
        m_selected = m_processes.Count() - 1;
}

SetupProcesses::~SetupProcesses() = default;

// Asks for the right afresh on each call. It governs renaming, the step boxes and their setup
// buttons, New, Delete and the file write, but not the script boxes.
bool SetupProcesses::MayEdit() const
{
    return CurrentUser().HasRights(kEditRights);
}

LRESULT SetupProcesses::SetUpControls(const WinMessage&)
{
    // The combo is given m_selected itself. On a selection change nothing else in this class
    // writes that index, so the combo's Save inside Commit is what moves it to the picked row.
    m_combo = new ProcessCombo(this, IdProcess, &m_selected, &m_processes, false);
    // Renaming in place is for users who may edit.
    if (MayEdit())
        m_combo->SetEditableItems(1);
    for (int32_t i = 0; i < 4; ++i)
        m_steps[i] = new CheckBox(this, kStepIds[i], nullptr, 1);
    m_scripts[0] = new CheckBox(this, IdFirstScript, nullptr, 1);
    m_scripts[1] = new CheckBox(this, IdLastScript, nullptr, 1);
    Refill();
    // Steps this build or this caller cannot set up stay off.
    const bool nesting = m_context && m_context->nestingMethods;
    const bool nc = m_context && m_context->ncSettings;
    if (!nesting) {
        EnableWindow(GetDlgItem(Handle(), IdNesting), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdNestingOptions), FALSE);
    }
    if (!nc) {
        EnableWindow(GetDlgItem(Handle(), IdNc), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdNcSetup), FALSE);
    }
    if (!(m_context && m_context->printTasks)) {
        EnableWindow(GetDlgItem(Handle(), IdPrint), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdPrintSetup), FALSE);
    }
    Select(false);
    SetFlags(Flags() | 4);
    return 0;
}

void SetupProcesses::Refill()
{
    if (!m_combo)
        return;
    // A selection message arriving while Fill rebuilds the list must not reach the body of Select,
    // which would commit half-filled controls. After a deletion the boxes also still point into
    // the removed process at this moment.
    m_filling = 1;
    m_combo->Fill(&m_processes, false);
    m_filling = 0;
}

// Stores the step boxes and the combo. The boxes hold pointers to the fields they were last bound
// to, so on a selection change their values still go to the process being left, although the
// combo's Save moves the index. Unbound boxes are skipped. Script boxes are not covered:
// ScriptCheck saves them on each click and Accept once more.
void SetupProcesses::Commit()
{
    for (CheckBox* box : m_steps)
        if (box && box->GetVariable())
            box->Save();
    if (m_combo)
        m_combo->Save();
}

// Ties a box to a field and shows its value. A null member leaves the box unbound, so Commit
// passes over it, and clears its tick, which would otherwise still show the previous process.
void SetupProcesses::BindCheck(CheckBox* box, int32_t* member, bool enable)
{
    if (!box)
        return;
    box->BindInt(member);
    if (member)
        box->Load();
    else
        SendMessageW(box->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    EnableWindow(box->Handle(), enable ? TRUE : FALSE);
}

// Makes the controls follow the current process. Pass notified only when the user changed the
// selection and the boxes are still bound to a live process; after an insertion or deletion it
// must be false.
void SetupProcesses::Select(bool notified)
{
    if (m_filling)
        return;
    if (notified)
        Commit();
    BatchConfig* p = Current();
    const bool edit = MayEdit();
    if (p) {
        // Both arrays follow the order of m_steps. Exports need nothing from the context. A step
        // that is not available is shown unticked, but the process keeps its stored flag: without
        // ncSettings, an ncOn of 1 stays 1.
        const bool available[4] = { m_context && m_context->nestingMethods,
                                    m_context && m_context->ncSettings, true,
                                    m_context && m_context->printTasks };
        int32_t* members[4] = { &p->nestingOn, &p->ncOn, &p->exportsOn, &p->printOn };
        for (int32_t i = 0; i < 4; ++i)
            if (available[i])
                BindCheck(m_steps[i], members[i], edit);
            else
                BindCheck(m_steps[i], nullptr, false);
        // The script boxes stay enabled whatever the user's rights.
        BindCheck(m_scripts[0], &p->firstScriptOn, true);
        BindCheck(m_scripts[1], &p->lastScriptOn, true);
    } else {
        for (CheckBox* box : m_steps)
            BindCheck(box, nullptr, false);
        for (CheckBox* box : m_scripts)
            BindCheck(box, nullptr, false);
        // ScriptCheck returns early without a process, so the browse buttons have to be switched
        // off here.
        EnableWindow(GetDlgItem(Handle(), IdBrowseFirst), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdBrowseLast), FALSE);
    }
    EnableWindow(GetDlgItem(Handle(), IdDelete), p && edit ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdRun), p && m_runAllowed ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdNew), edit ? TRUE : FALSE);
    // These two read the process's flags to enable the buttons, so they come after the binding.
    ScriptCheck(false);
    StepCheck(false);
}

void SetupProcesses::ScriptCheck(bool notified)
{
    BatchConfig* p = Current();
    if (!p)
        return;
    if (notified)
        for (CheckBox* box : m_scripts)
            if (box)
                box->Save();
    EnableWindow(GetDlgItem(Handle(), IdBrowseFirst), p->firstScriptOn ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdBrowseLast), p->lastScriptOn ? TRUE : FALSE);
}

void SetupProcesses::StepCheck(bool notified)
{
    if (notified)
        Commit();
    BatchConfig* p = Current();
    // Covers the null test for the conditions below: p is read only when this holds. Without a
    // process all four setup buttons go off.
    const bool on = p && MayEdit();
    EnableWindow(GetDlgItem(Handle(), IdNestingOptions),
                 on && p->nestingOn && m_context && m_context->nestingMethods ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdNcSetup),
                 on && p->ncOn && m_context && m_context->ncSettings ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdPrintSetup),
                 on && p->printOn && m_context && m_context->printTasks ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdExportSetup), on && p->exportsOn ? TRUE : FALSE);
}

void SetupProcesses::Browse(bool first)
{
    BatchConfig* p = Current();
    if (!p)
        return;
    VokText scripts;
    GetProgramPath(scripts, kSetupScriptsFolder);
    // A reference into the process, so the assignment at the end stores the choice directly;
    // leaving early keeps the old script.
    VokText& script = first ? p->firstScript : p->lastScript;
    // With a script stored, the file dialog starts at its resolved path; otherwise it starts in
    // the scripts folder with the *.COD pattern.
    VokText start = script.IsEmpty() ? scripts + u"\\*.COD"
                                     : ResolvePath(script.CStr(), scripts.CStr(), scripts.CStr());
    const VokText description = SetupText(5314, u"Scripts");
    const char16_t* const filters[] = { description.CStr(), u"*.COD", nullptr };
    FileOpenForm form(this, UiText(5315), start.CStr(), filters, 0, false);
    if (form.result != 1)
        return;
    VokText chosen = form.GetFileName();
    if (chosen.IsEmpty())
        return;
    VokText inside = RelativeToFolder(scripts.CStr(), chosen.CStr());
    VokText stored = inside.IsEmpty() ? MakeRelativePath(chosen.CStr(), scripts.CStr(), nullptr, true)
                                      : inside;
    ChangeExtension(u".COD", stored);
    script = stored;
}

void SetupProcesses::NewProcess()
{
    Commit();
    BatchConfig* made = new BatchConfig(SetupText(136, u"New process").CStr());
    // The database and NC settings are lent to the new process for the two resets and taken away
    // again before it joins the list.
    made->database = m_context ? m_context->database : nullptr;
    made->ncSettings = m_context ? m_context->ncSettings : nullptr;
    if (made->database && made->database->nesting)
        CopyNestingOptions(made->nesting.options, *made->database->nesting);
    made->ResetNcSettings();
    made->ResetPrintSettings();
    made->database = nullptr;
    made->ncSettings = nullptr;
    if (BatchConfig* p = Current()) {
        VokText question;
        question.Format(u"%s \"%s\"", SetupText(1135, u"Copy the settings of").CStr(),
                        p->name.CStr());
        const int32_t answer = UiMessageBox(question.CStr(), SetupText(3433, u"New").CStr(),
                                            MB_YESNOCANCEL | MB_ICONQUESTION, 0, Handle());
        // Until InsertAt the new process belongs to this method, so cancelling has to delete it.
        // No leaves it with the default settings.
        if (answer == IDCANCEL) {
            delete made;
            return;
        }
        if (answer == IDYES) {
            made->CopyFrom(*p);
            // Set after CopyFrom, so that the new name stands whatever the copy brought over.
            made->name.Format(u"%s %s", SetupText(1136, u"Copy of").CStr(), p->name.CStr());
        }
    }
    m_processes.processes.InsertAt(made, -1);
    m_selected = m_processes.Count() - 1;
    Refill();
    Select(false);
}

void SetupProcesses::DeleteProcess()
{
    Commit();
    BatchConfig* p = Current();
    if (!p)
        return;
    VokText question;
    question.Format(u"%s \"%s\" ?", SetupText(3432, u"Delete").CStr(), p->name.CStr());
    if (UiMessageBox(question.CStr(), SetupText(268, u"Delete").CStr(), MB_YESNO | MB_ICONWARNING,
                     0, Handle()) != IDYES)
        return;
    m_processes.processes.RemoveAt(m_selected, true);
    // The last process becomes the current one: deleting one of four selects index 2, and deleting
    // the only one gives -1, for which Select turns the controls off.
    m_selected = m_processes.Count() - 1;
    Refill();
    // Must be called without notified. The boxes are still bound to fields of the removed process,
    // and a commit would write through those pointers before they are bound anew.
    Select(false);
}

LRESULT SetupProcesses::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (id == IdProcess && code == CBN_SELCHANGE) {
        Select(true);
        return 1;
    }
    if (code != BN_CLICKED)
        return FormDialog::OnCommand(message);
    switch (id) {
    case IdNew:
        NewProcess();
        return 1;
    case IdDelete:
        DeleteProcess();
        return 1;
    case IdFirstScript:
    case IdLastScript:
        ScriptCheck(true);
        return 1;
    case IdNesting:
    case IdNc:
    case IdExports:
    case IdPrint:
        StepCheck(true);
        return 1;
    case IdBrowseFirst:
    case IdBrowseLast:
        Browse(id == IdBrowseFirst);
        return 1;
    case IdNcSetup:
        // The setup dialogs edit the process directly, so pending ticks are stored and the index
        // brought up to date before Current is asked.
        Commit();
        if (BatchConfig* p = Current()) {
            SetupBatchNC nc(this, p, m_context ? m_context->database : nullptr);
            nc.Run(true);
        }
        return 1;
    case IdExportSetup:
        Commit();
        if (BatchConfig* p = Current()) {
            SetupBatchExports exports(this, p, m_jobKindFlags);
            exports.Run(true);
        }
        return 1;
    case IdPrintSetup:
        Commit();
        if (BatchConfig* p = Current()) {
            SetupBatchPrint print(this, p, m_context ? m_context->printTasks : nullptr,
                                  m_jobKindFlags);
            print.Run(true);
        }
        return 1;
    case IdRun:
        // Accepted as by OK, and the caller is asked to run.
        m_runRequested = 1;
        SendMessageW(Handle(), WM_COMMAND, IDOK, 0);
        return 1;
    default:
        break;
    }
    return FormDialog::OnCommand(message);
}

int32_t SetupProcesses::Accept()
{
    Commit();
    for (CheckBox* box : m_scripts)
        if (box && box->GetVariable())
            box->Save();
    m_acceptedFlag = 1;
    // Read after Commit, since saving the combo can still move the index.
    m_chosen = m_selected;
    if (m_context && m_context->processes) {
        // The caller's list is updated for any user; without edit rights the changes, such as
        // script ticks, last in memory but are not written to the file.
        m_context->processes->CopyFrom(m_processes);
        if (MayEdit())
            SaveBatchList(*m_context->processes);
    }
    return 0;
}
