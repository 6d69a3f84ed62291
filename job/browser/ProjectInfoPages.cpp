/*
 * Edits a job's project information on a working copy and, for a project folder, loads and saves
 * the file around the dialog. The general page moves names between a list of available specs and a
 * list of chosen ones; each move changes the copy, rebuilds both list boxes from it and then
 * restores a selection. Accept is the one place where the page writes the copy back to the
 * caller's record. EditFolder locks before it loads and saves only while it holds the lock and
 * after the pages were accepted.
 */
#include "job/browser/ProjectInfoPages.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/UiText.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "job/browser/EditAddressBook.h"

namespace {

const DialogTemplate* ProjectGeneralTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 170, UiText(1083));
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 4, 268, 10,
               ProjectInfoGeneral::IdRestrict, UiText(4283));
        // Neither list box has LBS_SORT, so rows keep the order in which FillLists adds them.
        // LBS_NOTIFY is needed for the selection changes that OnCommand handles.
        t.Item(DialogTemplate::ListBoxClass,
               LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4, 18, 118, 80,
               ProjectInfoGeneral::IdAvailable, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 128, 40, 20, 14,
               ProjectInfoGeneral::IdAdd, u">");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 128, 60, 20, 14,
               ProjectInfoGeneral::IdRemove, u"<");
        t.Item(DialogTemplate::ListBoxClass,
               LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 154, 18, 118,
               80, ProjectInfoGeneral::IdChosen, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 104, 60, 8, 5547, UiText(1223));
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 66, 102, 206,
               12, ProjectInfoGeneral::IdNotes, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 120, 60, 8, 5548, UiText(1083));
        t.Item(DialogTemplate::EditClass,
               ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 66, 118, 206,
               48, ProjectInfoGeneral::IdText, u"");
    }
    return &t;
}

bool ProjectHasName(const DynPtrArray<VokText>& list, const VokText& name)
{
    // The cast is there only to call At on a const list; nothing is changed.
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const_cast<DynPtrArray<VokText>&>(list).At(i)->EqualsExact(name))
            return true;
    return false;
}

} // namespace

ProjectInfoGeneral::ProjectInfoGeneral(PropertyDialog* dialog, JobInfo* target, bool readOnly)
    : PropertyPage(dialog, ProjectGeneralTemplate(), UiText(1083), nullptr), m_target(target),
      m_readOnly(readOnly)
{
    // Changes are made to a copy, so a cancelled dialog leaves the record as it was. Without a
    // target the page starts from a default record.
    if (m_target)
        m_working.CopyProjectInfo(*m_target);
    if (VokDatabase* database = VokDatabase::Get()) {
        SpecDatabase& specs = database->specs;
        // Spec numbers run from 1 to Count inclusive, and a number without a spec is skipped.
        // Without a database the list of names stays empty.
        for (int32_t n = 1; n <= specs.Count(true); ++n) {
            SpecInfo* spec = specs.GetSpec(n, true);
            if (spec)
                m_names.InsertAt(new VokText(spec->name), m_names.Count());
        }
    }
}

ProjectInfoGeneral::~ProjectInfoGeneral() = default;

void ProjectInfoGeneral::SetSpecNames(const DynPtrArray<VokText>& names)
{
    m_names.DeleteAll(true);
    m_names.AssignClones(names);
    // Before the window exists there is nothing to fill; SetUpControls fills the lists from the
    // new names later.
    if (Handle())
        FillLists();
}

LRESULT ProjectInfoGeneral::SetUpControls(const WinMessage&)
{
    new CheckBox(this, IdRestrict, &m_working.restrictSpecs, 1);
    TextEdit* notes = new TextEdit(this, IdNotes, &m_working.notes);
    TextEdit* text = new TextEdit(this, IdText, &m_working.projectText);
    // Must come before OnRestrict below, which reads the check box and not the working copy.
    LoadControls();
    // OnRestrict and OnSelection return at once when read-only, so the controls are disabled here.
    // The text fields are made read-only instead, which still allows scrolling and copying.
    if (m_readOnly) {
        for (int32_t id : {int32_t(IdRestrict), int32_t(IdAvailable), int32_t(IdChosen),
                           int32_t(IdAdd), int32_t(IdRemove)})
            EnableWindow(GetDlgItem(Handle(), id), FALSE);
        notes->SetReadOnly(true);
        text->SetReadOnly(true);
    }
    FillLists();
    OnRestrict();
    OnSelection();
    return 0;
}

void ProjectInfoGeneral::FillLists()
{
    // While this is set, OnRestrict and OnSelection do nothing, so no button is updated from
    // half-filled lists.
    m_updating = true;
    HWND available = GetDlgItem(Handle(), IdAvailable);
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    SendMessageW(available, LB_RESETCONTENT, 0, 0);
    SendMessageW(chosen, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < m_names.Count(); ++i) {
        if (ProjectHasName(m_working.projectSpecs, *m_names.At(i)))
            continue;
        const LRESULT row = SendMessageW(available, LB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(m_names.At(i)->CStr()));
        // The data is the 1-based index into m_names, because chosen names are left out and rows
        // do not match indexes. With names A, B, C and B chosen, the rows are A with 1 and C with
        // 3.
        SendMessageW(available, LB_SETITEMDATA, WPARAM(row), LPARAM(i + 1));
    }
    for (int32_t i = 0; i < m_working.projectSpecs.Count(); ++i) {
        const LRESULT row = SendMessageW(chosen, LB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(m_working.projectSpecs.At(i)->CStr()));
        // Here the data is the 0-based position in projectSpecs, unlike the available list. A
        // chosen name that m_names lacks is still shown.
        SendMessageW(chosen, LB_SETITEMDATA, WPARAM(row), LPARAM(i));
    }
    m_updating = false;
}

void ProjectInfoGeneral::OnRestrict()
{
    if (m_readOnly || m_updating)
        return;
    const bool on = SendMessageW(GetDlgItem(Handle(), IdRestrict), BM_GETCHECK, 0, 0) == BST_CHECKED;
    // Switches all four controls together; when they come on, OnSelection then disables the arrow
    // buttons whose list has no selection.
    for (int32_t id : {int32_t(IdAvailable), int32_t(IdChosen), int32_t(IdAdd), int32_t(IdRemove)})
        EnableWindow(GetDlgItem(Handle(), id), on);
    if (on)
        OnSelection();
}

void ProjectInfoGeneral::OnSelection()
{
    if (m_readOnly || m_updating)
        return;
    const bool on = SendMessageW(GetDlgItem(Handle(), IdRestrict), BM_GETCHECK, 0, 0) == BST_CHECKED;
    // A button needs both the restriction and a selection in its own list. LB_GETSELCOUNT gives -1
    // on error, which the comparison also treats as none.
    EnableWindow(GetDlgItem(Handle(), IdAdd),
                 on && SendMessageW(GetDlgItem(Handle(), IdAvailable), LB_GETSELCOUNT, 0, 0) > 0);
    EnableWindow(GetDlgItem(Handle(), IdRemove),
                 on && SendMessageW(GetDlgItem(Handle(), IdChosen), LB_GETSELCOUNT, 0, 0) > 0);
}

void ProjectInfoGeneral::AddSelected()
{
    if (m_readOnly)
        return;
    HWND available = GetDlgItem(Handle(), IdAvailable);
    // New names go to the end, so after the rebuild each chosen row with a position of at least
    // this count is one just added. With 2 chosen before and 3 added, positions 2, 3 and 4 get
    // selected.
    const int32_t before = m_working.projectSpecs.Count();
    const int32_t rows = int32_t(SendMessageW(available, LB_GETCOUNT, 0, 0));
    for (int32_t row = 0; row < rows; ++row) {
        if (SendMessageW(available, LB_GETSEL, WPARAM(row), 0) <= 0)
            continue;
        const int32_t index = int32_t(SendMessageW(available, LB_GETITEMDATA, WPARAM(row), 0));
        // The 1-based row data is checked and reduced by one; the name is copied, so m_names keeps
        // its own.
        if (index >= 1 && index <= m_names.Count())
            m_working.projectSpecs.InsertAt(new VokText(*m_names.At(index - 1)),
                                            m_working.projectSpecs.Count());
    }
    FillLists();
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    for (int32_t row = 0; row < int32_t(SendMessageW(chosen, LB_GETCOUNT, 0, 0)); ++row)
        if (SendMessageW(chosen, LB_GETITEMDATA, WPARAM(row), 0) >= before)
            SendMessageW(chosen, LB_SETSEL, TRUE, LPARAM(row));
    // LB_SETSEL sends no LBN_SELCHANGE, so the buttons have to be updated by hand.
    OnSelection();
}

void ProjectInfoGeneral::RemoveSelected()
{
    if (m_readOnly)
        return;
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    // Positions are gathered before anything is removed, as they are valid only for the list the
    // rows were filled from. Taking 1 and 3 out of A, B, C, D removes D and then B, leaving A and
    // C.
    std::vector<int32_t> positions;
    for (int32_t row = 0; row < int32_t(SendMessageW(chosen, LB_GETCOUNT, 0, 0)); ++row)
        if (SendMessageW(chosen, LB_GETSEL, WPARAM(row), 0) > 0)
            positions.push_back(int32_t(SendMessageW(chosen, LB_GETITEMDATA, WPARAM(row), 0)));
    // The largest position first, so the others do not shift.
    std::sort(positions.begin(), positions.end(), [](int32_t a, int32_t b) { return a > b; });
    DynPtrArray<VokText> removed(true);
    for (int32_t position : positions) {
        if (position < 0 || position >= m_working.projectSpecs.Count())
            continue;
        // Copied before the removal, because the names are needed afterwards to select the same
        // specs in the available list.
        removed.InsertAt(new VokText(*m_working.projectSpecs.At(position)), removed.Count());
        m_working.projectSpecs.RemoveAt(position, true);
    }
    FillLists();
    HWND available = GetDlgItem(Handle(), IdAvailable);
    for (int32_t row = 0; row < int32_t(SendMessageW(available, LB_GETCOUNT, 0, 0)); ++row) {
        const int32_t index = int32_t(SendMessageW(available, LB_GETITEMDATA, WPARAM(row), 0));
        // A removed name that m_names does not hold appears in neither list any more, so there is
        // no row to select for it.
        if (index >= 1 && index <= m_names.Count() && ProjectHasName(removed, *m_names.At(index - 1)))
            SendMessageW(available, LB_SETSEL, TRUE, LPARAM(row));
    }
    OnSelection();
}

LRESULT ProjectInfoGeneral::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam), code = HIWORD(message.wParam);
    if (id == IdRestrict && code == BN_CLICKED) {
        // The base class handles the click first, then OnRestrict reads the box, which as an
        // automatic check box has already changed its state.
        LRESULT result = PropertyPage::OnCommand(message);
        OnRestrict();
        return result;
    }
    if ((id == IdAvailable || id == IdChosen) && code == LBN_SELCHANGE) {
        OnSelection();
        return 1;
    }
    if (id == IdAdd && code == BN_CLICKED) {
        AddSelected();
        return 1;
    }
    if (id == IdRemove && code == BN_CLICKED) {
        RemoveSelected();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

int32_t ProjectInfoGeneral::Accept()
{
    if (ValidateControls())
        return 1;
    // In read-only mode the record stays untouched, yet the page still counts as accepted.
    if (!m_readOnly && m_target)
        m_target->CopyProjectInfo(m_working);
    return 0;
}

// ---- the project dialog --------------------------------------------------------------

EditProjectInfo::EditProjectInfo(Window* owner, JobInfo* record, bool readOnly)
    : StandardPropertyDialog(owner, UiText(4282), PSH_NOAPPLYNOW, true, true,
                             u"Job Project Information")
{
    m_general = new ProjectInfoGeneral(this, record, readOnly);
    AddPage(m_general, 0);
    // The address page gets a pointer into the record, so the record must outlive the dialog;
    // without a record there is only the general page.
    if (record)
        AddPage(new EditAddressBook(this, &record->customerAddress, UiText(866), readOnly, 0), 1);
}

EditProjectInfo::~EditProjectInfo() = default;

bool EditProjectInfo::EditFolder(Window* owner, const char16_t* folder, bool readOnly)
{
    JobInfo record;
    record.SetProjectFolder(folder);
    // Without the lock the project opens read-only and is not written.
    const bool locked = !readOnly && record.LockProjectFile(owner ? owner->Handle() : nullptr);
    // Loaded after the lock attempt, so that what is edited and later written was read while the
    // lock was held.
    record.LoadProjectFile(false);
    // Set again so that the record points to the requested folder whatever the load put there.
    record.SetProjectFolder(folder);
    EditProjectInfo dialog(owner, &record, readOnly || !locked);
    dialog.Run(true);
    bool saved = false;
    // Saving needs the lock, acceptance by all pages and at least one opened page; otherwise the
    // result is false, as it also is when the save fails.
    if (locked && dialog.AllPagesAccepted() && dialog.HasOpenedPage())
        saved = record.SaveProjectFile();
    record.UnlockProjectFile();
    return saved;
}
