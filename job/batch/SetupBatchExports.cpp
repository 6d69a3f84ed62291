/*
 * Lets the user tick export templates and stores the ticked names in a BatchConfig. SetUpControls
 * calls FillChoices to gather the template files, then builds a tree whose tick boxes are bound to
 * the ticked fields of those choices. The process's lists stay unchanged until Accept, which saves
 * the tree into the choices and rebuilds the lists from them. The choices therefore have to stay
 * in place as long as the tree uses them.
 */
#include "job/batch/SetupBatchExports.h"

#include <windows.h>

#include "app/ProgramPaths.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/views/TickTreeView.h"
#include "job/batch/BatchProcess.h"
#include "persist/FolderList.h"

namespace {

constexpr int32_t kReportsFolder = 35;

// The kinds in tree order: kind, pattern, job-kind bit, root caption.
const struct { int32_t kind; const char16_t* pattern; int32_t bit; int32_t caption; const char16_t* fallback; }
    // The position in this table is not the kind: row 1 holds kind 2. A row is offered when its
    // bit is set in the job-kind flags, so 0x81 offers kinds 0, 1 and 4.
    kExportKinds[5] = {
        { 0, u"*.iex", 0x1, 1947, u"Item exports" },
        { 2, u"*.nex", 0x2, 3865, u"Nest exports" },
        { 1, u"*.jex", 0x80, 3355, u"Job exports" },
        { 4, u"*.aex", 0x1, 4437, u"Ancillary exports" },
        { 3, u"*.pex", 0x2, 4266, u"Part exports" },
};

const DialogTemplate* SetupBatchExportsTemplate()
{
    static DialogTemplate t;
    // The template is static: it is built on the first call and shared by later dialogs.
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 220, 200, u"^6280");
        t.Item(u"SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER |
                                     WS_TABSTOP,
               7, 7, 206, 164, SetupBatchExports::IdTree, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 179, 45, 14,
               SetupBatchExports::IdCheckAll, u"^2026");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 56, 179, 45, 14,
               SetupBatchExports::IdUncheckAll, u"^38");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 179, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 163, 179, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

SetupBatchExports::SetupBatchExports(Window* parent, BatchConfig* process, int32_t jobKindFlags)
    : FormDialog(parent, SetupBatchExportsTemplate(), true, true), m_process(process),
      m_jobKindFlags(jobKindFlags), m_tree(nullptr), m_choices(true), m_offered{ 0, 0, 0, 0, 0 }
{
    SetPlacementName(u"Setup Batch Exports");
}

SetupBatchExports::~SetupBatchExports()
{
    m_choices.DeleteAll();
}

// Gives null without a process or for an unknown kind. With a process and a kind from 0 to 4 the
// result can be used unchecked, as Accept does.
DynPtrArray<VokText>* SetupBatchExports::ListOfKind(int32_t kind)
{
    if (!m_process)
        return nullptr;
    switch (kind) {
    case 0: return &m_process->itemTemplates;
    case 1: return &m_process->jobTemplates;
    case 2: return &m_process->nestTemplates;
    case 3: return &m_process->partTemplates;
    case 4: return &m_process->ancillaryTemplates;
    default: return nullptr;
    }
}

// Throws away the old choices first. Tree rows point at their ticked fields, so this must not be
// called again once SetUpControls has built the tree.
void SetupBatchExports::FillChoices(const char16_t* folder)
{
    m_choices.DeleteAll();
    VokText where = folder ? VokText(folder) : VokText();
    if (where.IsEmpty())
        GetProgramPath(where, kReportsFolder);
    if (!where.IsEmpty() && where.CStr()[where.Length() - 1] != u'/' &&
        where.CStr()[where.Length() - 1] != u'\\')
        where += u"/";
    for (int32_t k = 0; k < 5; ++k) {
        m_offered[k] = (m_jobKindFlags & kExportKinds[k].bit) != 0;
        if (!m_offered[k])
            continue;
        DynPtrArray<WIN32_FIND_DATAW> files(true);
        ListFolder(files, where.CStr(), kExportKinds[k].pattern, 0, 0, false, false);
        DynPtrArray<VokText>* chosen = ListOfKind(kExportKinds[k].kind);
        for (int32_t i = 0; i < files.Count(); ++i) {
            // The template's name: its file name without the extension.
            VokText name(reinterpret_cast<const char16_t*>(files.Items()[i]->cFileName));
            // Positions count from 1 here: in "Report.iex" the last dot is at 7, so characters 1
            // to 6 are kept. A name with no dot, or whose only dot comes first, stays whole.
            const int32_t dot = name.FindCharBack(u'.');
            if (dot > 1)
                name.KeepRange(1, dot - 1);
            Choice* choice = new Choice{ kExportKinds[k].kind, name, 0 };
            // A template starts ticked when the process already lists its name. Without a process
            // the list is null and the template stays unticked.
            for (int32_t c = 0; chosen && c < chosen->Count(); ++c)
                if (chosen->Items()[c] && *chosen->Items()[c] == name) {
                    choice->ticked = 1;
                    break;
                }
            m_choices.InsertAt(choice, -1);
        }
        files.DeleteAll();
    }
}

LRESULT SetupBatchExports::SetUpControls(const WinMessage&)
{
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_tree = new TickTreeView(this, IdTree);
    FillChoices(templateFolder.CStr());
    for (int32_t k = 0; k < 5; ++k) {
        TreeViewItem* root = nullptr;
        for (int32_t i = 0; i < m_choices.Count(); ++i) {
            Choice* choice = m_choices.Items()[i];
            if (choice->kind != kExportKinds[k].kind)
                continue;
            // The root is made with the first template of its kind, so a kind without templates
            // leaves no empty branch.
            if (!root) {
                const char16_t* caption = UiText(kExportKinds[k].caption);
                // The tree reads a node's user data as its tick variable: the
                // kind stays with the choices.
                root = m_tree->AddItem(nullptr,
                                       caption && *caption ? caption : kExportKinds[k].fallback,
                                       -1, true, nullptr, false);
            }
            m_tree->AddTickItem(choice->name.CStr(), &choice->ticked, -1, root, false);
        }
        if (root)
            m_tree->Expand(root);
    }
    m_tree->Load();
    ::SetCursor(before);
    SetFlags(Flags() | 4);
    return 0;
}

// Two levels are enough, as the roots are kinds and their children are the templates. The roots
// themselves are not set here.
void SetupBatchExports::TickAll(bool on)
{
    if (!m_tree)
        return;
    for (TreeViewItem* root = m_tree->GetRootItem(); root; root = root->GetNextSibling())
        for (TreeViewItem* child = root->GetFirstChild(); child; child = child->GetNextSibling())
            child->SetTick(on, false);
}

LRESULT SetupBatchExports::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (HIWORD(message.wParam) == BN_CLICKED && (id == IdCheckAll || id == IdUncheckAll)) {
        TickAll(id == IdCheckAll);
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t SetupBatchExports::Accept()
{
    // A nonzero result from the base class means the dialog refused, and the process's lists stay
    // as they were.
    const int32_t refused = FormDialog::Accept();
    if (refused || !m_process)
        return refused;
    if (m_tree)
        m_tree->Save();
    for (int32_t kind : { 0, 1, 2, 4, 3 }) {
        DynPtrArray<VokText>* list = ListOfKind(kind);
        // The list is emptied before it is filled, so accepting twice adds no duplicates. The
        // ticked names keep the order in which the files were found.
        list->DeleteAll();
        for (int32_t i = 0; i < m_choices.Count(); ++i) {
            Choice* choice = m_choices.Items()[i];
            if (choice->kind == kind && choice->ticked)
                list->InsertAt(new VokText(choice->name), -1);
        }
    }
    return 0;
}
