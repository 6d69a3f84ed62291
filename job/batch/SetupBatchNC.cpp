/*
 * Edits the NC options of a BatchConfig, with the machine held as an index while the dialog is
 * open and as a name in the process. The constructor turns the stored name into an index into the
 * machines of VokDatabase::Get, SetUpControls binds the controls, and Accept turns the index back
 * into a name. The index has meaning for that list alone, so its machines must not be reordered or
 * removed in between.
 */
#include "job/batch/SetupBatchNC.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RadioGroup.h"
#include "gui/dialogs/DialogTemplate.h"
#include "job/batch/BatchProcess.h"
#include "manufacture/machines/MachineInfo.h"

namespace {

const DialogTemplate* SetupBatchNcTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        const uint32_t check = BS_AUTOCHECKBOX | WS_TABSTOP;
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 220, 170, u"^3423");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 50, 8, -1, u"^37");
        t.Item(u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 60, 7, 153, 120,
               SetupBatchNC::IdMachine, u"");
        t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, 24, 206, 38, SetupBatchNC::IdModeGroup,
               u"^3939");
        t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 35, 190,
               10, SetupBatchNC::IdModeFirst, u"^3940");
        t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON, 14, 47, 190, 10,
               SetupBatchNC::IdModeSecond, u"^3941");
        t.Item(DialogTemplate::ButtonClass, check | WS_GROUP, 7, 68, 206, 10,
               SetupBatchNC::IdWriteForGroup, u"^3944");
        t.Item(DialogTemplate::ButtonClass, check, 7, 81, 206, 10, SetupBatchNC::IdCheck4, u"^8088");
        t.Item(DialogTemplate::ButtonClass, check, 7, 94, 206, 10, SetupBatchNC::IdCheck1, u"^3424");
        t.Item(DialogTemplate::ButtonClass, check, 19, 107, 194, 10, SetupBatchNC::IdCheck2,
               u"^2481");
        t.Item(DialogTemplate::ButtonClass, check, 7, 120, 206, 10, SetupBatchNC::IdCheck3, u"^3841");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 149, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 163, 149, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// Compares pointers, not names, so it finds the very object this database holds. The result is -1
// when it is absent or either argument is null.
int32_t IndexOfMachine(VokDatabase* database, const MachineInfo* machine)
{
    if (!database || !machine)
        return -1;
    for (int32_t i = 0; i < database->machines.Count(); ++i)
        if (database->machines.Items()[i] == machine)
            return i;
    return -1;
}

} // namespace

SetupBatchNC::SetupBatchNC(Window* parent, BatchConfig* process, VokDatabase* database)
    : FormDialog(parent, SetupBatchNcTemplate(), true, true), m_process(process),
      m_database(database), m_machineIndex(-1), m_machines(nullptr), m_first(nullptr),
      m_second(nullptr)
{
    SetPlacementName(u"Setup Batch NC");
    VokDatabase* inUse = VokDatabase::Get();
    if (inUse && m_process && !m_process->machineName.IsEmpty())
        m_machineIndex = inUse->FindMachineByName(m_process->machineName.CStr(), -1);
    // An empty or unknown machine name falls back to the machine GetMachine returns; if there is
    // none, the index stays -1.
    if (m_machineIndex < 0 && inUse)
        m_machineIndex = IndexOfMachine(inUse, inUse->GetMachine(0, false));
}

SetupBatchNC::~SetupBatchNC() = default;

LRESULT SetupBatchNC::SetUpControls(const WinMessage&)
{
    if (!m_process)
        return 0;
    m_machines = new ComboBox(this, IdMachine, &m_machineIndex);
    // The bound int takes a row's item data, not its position, because the list is sorted and
    // filtered: with machines of kinds 1, 0, 0 the rows carry 1 and 2.
    m_machines->SetItemDataBinding(1);
    if (VokDatabase* inUse = VokDatabase::Get())
        for (int32_t i = 0; i < inUse->machines.Count(); ++i) {
            MachineInfo* machine = inUse->machines.Items()[i];
            if (machine && machine->kind == 0)
                m_machines->AddItem(machine->name.CStr(), i);
        }
    m_machines->Load();
    new RadioGroup(this, IdModeGroup, IdModeFirst, IdModeSecond, &m_process->ncMode);
    new CheckBox(this, IdWriteForGroup, &m_process->writeNcForGroup, 1);
    new CheckBox(this, IdCheck4, &m_process->ncCheck4, 1);
    m_first = new CheckBox(this, IdCheck1, &m_process->ncCheck1, 1);
    m_second = new CheckBox(this, IdCheck2, &m_process->ncCheck2, 1);
    new CheckBox(this, IdCheck3, &m_process->ncCheck3, 1);
    // Both boxes have to exist by now, since Dependent reads the first and changes the second.
    Dependent();
    SetFlags(Flags() | 4);
    return 0;
}

void SetupBatchNC::Dependent()
{
    // Without a process SetUpControls makes no boxes, and this return keeps the null process from
    // being used below.
    if (!m_second || !m_second->Handle())
        return;
    const bool on = IsDlgButtonChecked(Handle(), IdCheck1) == BST_CHECKED;
    if (on) {
        m_second->BindInt(&m_process->ncCheck2);
        m_second->Load();
    } else {
        // The box is unbound before it is cleared, so the cleared state is not stored: an ncCheck2
        // of 1 stays 1 in the process and shows again when the first box is ticked.
        m_second->BindInt(nullptr);
        CheckDlgButton(Handle(), IdCheck2, BST_UNCHECKED);
    }
    EnableWindow(m_second->Handle(), on ? TRUE : FALSE);
}

LRESULT SetupBatchNC::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdCheck1 && HIWORD(message.wParam) == BN_CLICKED) {
        Dependent();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t SetupBatchNC::Accept()
{
    const int32_t refused = FormDialog::Accept();
    // A refusal leaves the machine name as it was.
    if (refused || !m_process)
        return refused;
    VokDatabase* inUse = VokDatabase::Get();
    MachineInfo* machine = nullptr;
    if (inUse && m_machineIndex >= 0 && m_machineIndex < inUse->machines.Count())
        machine = inUse->machines.Items()[m_machineIndex];
    // Covers an index of -1 or one past the end. If there is still no machine the name is emptied,
    // and BatchRunner then keeps the current machine.
    if (!machine && inUse)
        machine = inUse->GetMachine(0, true);
    m_process->machineName = machine ? machine->name : VokText();
    return 0;
}
