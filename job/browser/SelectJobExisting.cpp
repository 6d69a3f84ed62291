/*
 * Serves one wizard page in two shapes, chosen by the low byte of the wizard's typeCode. For
 * opening, the file list fills the page and takes a single selection; for combining and
 * processing, a batch list with its buttons appears beside it. The batch paths live in m_batch,
 * whose entries match the list box rows by index. OnSetActive prepares the list and layout, and
 * OnKillActive hands the result to the wizard in chosenPaths. A dialog for the combine options
 * follows at the end.
 */
#include "job/browser/SelectJobExisting.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/ProcessCombo.h"
#include "job/batch/SetupProcesses.h"
#include "job/browser/JobBrowserView.h"
#include "job/browser/JobKinds.h"
#include "job/browser/NewJobWizard.h"

namespace {

const DialogTemplate* ExistingTemplate()
{
    // Filled on the first call only, since a nonzero item count skips the block. Controls placed
    // at 0, 0 get their real position from Layout.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        const uint32_t push = BS_PUSHBUTTON | WS_TABSTOP;
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(1741));
        t.Item(DialogTemplate::StaticClass, SS_LEFT | SS_PATHELLIPSIS, 4, 6, 210, 8,
               SelectJobExisting::IdFolder, u"");
        t.Item(DialogTemplate::ButtonClass, push, 218, 4, 16, 12, SelectJobExisting::IdUp,
               u"..");
        t.Item(DialogTemplate::ButtonClass, push, 237, 4, 16, 12, SelectJobExisting::IdIcons,
               u"::");
        t.Item(DialogTemplate::ButtonClass, push, 256, 4, 16, 12, SelectJobExisting::IdDetails,
               u"=");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 4, 20,
               268, 126, SelectJobExisting::IdList, u"");
        t.Item(DialogTemplate::ButtonClass, push, 0, 0, 16, 14, SelectJobExisting::IdAdd, u">");
        t.Item(DialogTemplate::ButtonClass, push, 0, 0, 16, 14, SelectJobExisting::IdRemove, u"<");
        t.Item(u"LISTBOX", LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL |
                               WS_HSCROLL | WS_TABSTOP,
               0, 0, 80, 60, SelectJobExisting::IdBatch, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 0, 0, 80, 8, SelectJobExisting::IdProcessLabel,
               u"^3929");
        t.Item(u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 62, 100,
               SelectJobExisting::IdProcess, u"");
        t.Item(DialogTemplate::ButtonClass, push, 0, 0, 16, 13, SelectJobExisting::IdProcessSetup,
               u"...");
        t.Item(DialogTemplate::ButtonClass, push, 0, 0, 80, 14,
               SelectJobExisting::IdCombineOptions, u"^9078");
    }
    return &t;
}

bool FolderExists(const VokText& path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Paths compare without letter case, a slash equal to a backslash.
bool SamePath(const VokText& a, const VokText& b)
{
    // Only letter case and slash direction are evened out: C:\Jobs\A.KVJ equals c:/jobs/a.kvj, but
    // a relative and an absolute path to one file count as different.
    VokText x(a), y(b);
    x.ReplaceChar(u'\\', u'/');
    y.ReplaceChar(u'\\', u'/');
    return x.EqualsNoCase(y.CStr());
}

// IdCombineOptions is left out because Layout shows it for combining only.
const int32_t kBatchControls[] = {
    SelectJobExisting::IdBatch, SelectJobExisting::IdAdd, SelectJobExisting::IdRemove,
    SelectJobExisting::IdProcessLabel, SelectJobExisting::IdProcess,
    SelectJobExisting::IdProcessSetup };

} // namespace

SelectJobExisting::SelectJobExisting(NewJobWizard* wizard)
    : PropertyPage(wizard, ExistingTemplate(), UiText(1741), nullptr), m_wizard(wizard)
{
}

SelectJobExisting::~SelectJobExisting() = default;

bool SelectJobExisting::ChoosesOne() const
{
    const int32_t action = m_wizard->typeCode & 0xFF;
    return action == NewJobWizard::CodeOpenJob || action == NewJobWizard::CodeOpenJobB;
}

bool SelectJobExisting::Batching() const
{
    const int32_t action = m_wizard->typeCode & 0xFF;
    return action == NewJobWizard::CodeCombine || action == NewJobWizard::CodeProcess;
}

LRESULT SelectJobExisting::SetUpControls(const WinMessage&)
{
    // ShowFolder, Layout and AddSelected return early while m_view is null, so the view is made
    // first.
    m_view = new JobBrowserView(this, IdList, m_wizard->flags);
    m_view->SetViewStyle(m_wizard->viewMode == 0 ? LVS_ICON : LVS_REPORT);
    m_view->AddActivateHandler(Bind(this, &SelectJobExisting::OnActivateRow));
    m_combo = new ProcessCombo(this, IdProcess, &m_wizard->processIndex, m_wizard->processList,
                               true);
    return 0;
}

LRESULT SelectJobExisting::OnActivateRow(const WinMessage&)
{
    Activate();
    return 1;
}

void SelectJobExisting::SetPatterns(int32_t action)
{
    // Jobs, archive jobs and templates to open; jobs alone to combine; jobs
    // and archive jobs to process; lean jobs too where they are in use.
    DynPtrArray<VokText> patterns(true), locks(true);
    // The order matters, because count takes entries from the front: 1 keeps .KVJ, 2 adds .TQJ, 3
    // adds .JOT.
    const char16_t* kinds[3] = { u".KVJ", u".TQJ", u".JOT" };
    const int32_t count = action == NewJobWizard::CodeCombine ? 1
                          : action == NewJobWizard::CodeProcess ? 2 : 3;
    DynPtrArray<VokText> all(true), allLocks(true);
    // Jobs and lean jobs are asked for whatever the wizard's flags say; the loop then narrows the
    // result, and *.QLJ stays only if the wizard itself has JobFlagLean.
    JobBrowserFilters(m_wizard->flags | JobFlagJobs | JobFlagLean, all, allLocks);
    for (int32_t i = 0; i < all.Count(); ++i) {
        const VokText& pattern = *all.At(i);
        bool wanted = false;
        for (int32_t k = 0; k < count; ++k)
            if (pattern.EqualsNoCase((VokText(u"*") + kinds[k]).CStr()))
                wanted = true;
        if (pattern.EqualsNoCase(u"*.QLJ") && (m_wizard->flags & JobFlagLean))
            wanted = true;
        if (!wanted)
            continue;
        // Both lists grow together, so a pattern and its entry in locks share an index.
        patterns.InsertAt(new VokText(pattern), -1);
        locks.InsertAt(new VokText(*allLocks.At(i)), -1);
    }
    m_view->SetPatterns(patterns, locks);
}

void SelectJobExisting::ShowFolder(const VokText& folder)
{
    if (!m_view)
        return;
    m_view->LoadFolder(folder.CStr(), -1);
    SetDlgItemTextW(Handle(), IdFolder, reinterpret_cast<const WCHAR*>(m_view->Folder().CStr()));
}

int32_t SelectJobExisting::OnSetActive(int32_t)
{
    const int32_t action = m_wizard->typeCode & 0xFF;
    if (!ChoosesOne() && !Batching())
        return 0;
    StandardPropertyDialog* sheet = dynamic_cast<StandardPropertyDialog*>(GetDialog());
    if (m_view) {
        const bool wasOne = m_lastCode == NewJobWizard::CodeOpenJob ||
                            m_lastCode == NewJobWizard::CodeOpenJobB;
        // Going from one open code to the other is not a change, whereas combining and processing
        // differ in their file types. m_lastCode starts at -1, which no masked action can equal,
        // so the first activation sets style and patterns.
        if (ChoosesOne() ? !wasOne : action != m_lastCode) {
            const LONG_PTR style = GetWindowLongPtrW(m_view->Handle(), GWL_STYLE);
            SetWindowLongPtrW(m_view->Handle(), GWL_STYLE,
                              ChoosesOne() ? (style | LVS_SINGLESEL) : (style & ~LVS_SINGLESEL));
            if (action == NewJobWizard::CodeCombine) {
                // Archive jobs cannot be combined.
                HWND box = GetDlgItem(Handle(), IdBatch);
                // Backwards, so a removal does not shift the entries still to be checked. Path and
                // row go together to keep their indices equal.
                for (int32_t i = m_batch.Count() - 1; i >= 0; --i)
                    if (ExtensionOf(m_batch.At(i)->CStr()).EqualsNoCase(u".TQJ")) {
                        m_batch.RemoveAt(i, true);
                        SendMessageW(box, LB_DELETESTRING, WPARAM(i), 0);
                    }
            }
            SetPatterns(action);
        }
        if (m_browsing)
            ShowFolder(m_view->Folder());
    }
    if (sheet)
        sheet->SetWizardButtons(action == NewJobWizard::CodeCombine
                                    ? (PSWIZB_BACK | PSWIZB_NEXT)
                                    : (PSWIZB_BACK | PSWIZB_FINISH));
    if (StandardPropertyDialog* wizard = sheet) {
        const char16_t* title = UiText(ChoosesOne() ? 3468 : 3469);
        if (title && *title)
            wizard->SetText(title);
    }
    // The projects folder is tried once. m_browsing is set even if that folder is missing, so
    // later visits keep the folder the list has.
    if (!m_browsing && m_view) {
        VokText start(m_wizard->projectsFolder);
        if (!start.IsEmpty() && FolderExists(start))
            ShowFolder(start);
        m_browsing = 1;
    }
    Layout();
    // Stored last, because the comparison above needs the code of the previous visit.
    m_lastCode = action;
    return -2;
}

void SelectJobExisting::Layout()
{
    if (!Handle() || !m_view)
        return;
    RECT page;
    ::GetClientRect(Handle(), &page);
    const DlgSize margin = DlgSize(4, 4).ToPixels();
    const DlgSize top = DlgSize(0, 20).ToPixels();
    const bool batch = Batching();
    for (int32_t id : kBatchControls)
        ShowWindow(GetDlgItem(Handle(), id), batch ? SW_SHOW : SW_HIDE);
    const bool combine = (m_wizard->typeCode & 0xFF) == NewJobWizard::CodeCombine;
    ShowWindow(GetDlgItem(Handle(), IdCombineOptions), combine ? SW_SHOW : SW_HIDE);
    const int32_t width = page.right - 2 * margin.x;
    const int32_t height = page.bottom - top.y - margin.y;
    if (!batch) {
        MoveWindow(m_view->Handle(), margin.x, top.y, width, height, TRUE);
        m_view->SetFocus();
        return;
    }
    // The file list on the left, the add and remove buttons, then the batch
    // list with the process choice below it.
    const DlgSize button = DlgSize(16, 14).ToPixels();
    const DlgSize row = DlgSize(80, 14).ToPixels();
    const int32_t side = row.x;
    // In dialog units on a page 276 wide: width is 268, the list gets 268 - 80 - 16 - 8 = 164, the
    // buttons start at 172 and the batch list at 192, ending at 272 with a margin of 4 left.
    const int32_t listWidth = width - side - button.x - 2 * margin.x;
    MoveWindow(m_view->Handle(), margin.x, top.y, listWidth, height, TRUE);
    const int32_t middle = margin.x + listWidth + margin.x;
    MoveWindow(GetDlgItem(Handle(), IdAdd), middle, top.y + height / 3, button.x, button.y, TRUE);
    MoveWindow(GetDlgItem(Handle(), IdRemove), middle, top.y + height / 3 + button.y + margin.y,
               button.x, button.y, TRUE);
    const int32_t right = middle + button.x + margin.x;
    // Room for the label, the combo row and the options button. The label needs only 8 units and 2
    // pixels of its row of 14. The space stays reserved for processing too, where the options
    // button is hidden.
    const int32_t below = 3 * row.y + 2 * margin.y;
    MoveWindow(GetDlgItem(Handle(), IdBatch), right, top.y, side, height - below, TRUE);
    int32_t y = top.y + height - below + margin.y;
    const DlgSize label = DlgSize(80, 8).ToPixels();
    MoveWindow(GetDlgItem(Handle(), IdProcessLabel), right, y, side, label.y, TRUE);
    y += label.y + 2;
    // For a drop-down combo box the height includes the opened list, hence six rows although the
    // closed box takes one.
    MoveWindow(GetDlgItem(Handle(), IdProcess), right, y, side - button.x - 2, row.y * 6, TRUE);
    MoveWindow(GetDlgItem(Handle(), IdProcessSetup), right + side - button.x, y, button.x,
               button.y, TRUE);
    y += row.y + margin.y;
    MoveWindow(GetDlgItem(Handle(), IdCombineOptions), right, y, side, row.y, TRUE);
    m_view->SetFocus();
}

LRESULT SelectJobExisting::OnSize(const WinMessage& message)
{
    Layout();
    return PropertyPage::OnSize(message);
}

void SelectJobExisting::Activate()
{
    if (!m_view || m_view->GetSelectedCount() != 1)
        return;
    if (Batching()) {
        AddSelected();
        return;
    }
    // Posted rather than sent, so the button press is handled after the list's activation handler
    // has returned.
    if (StandardPropertyDialog* sheet = dynamic_cast<StandardPropertyDialog*>(GetDialog()))
        PostMessageW(sheet->Handle(), PSM_PRESSBUTTON, PSBTN_FINISH, 0);
}

void SelectJobExisting::UpdateExtent()
{
    // A list box does not work out its own scroll width, so the widest shown name is measured.
    // Starting from 0 lets the width shrink after removals; an empty batch gives 0 + 8 = 8.
    HWND box = GetDlgItem(Handle(), IdBatch);
    HDC dc = GetDC(box);
    // A fresh DC carries the system font, so the list box's own font is selected for measuring,
    // and the old one put back before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    int32_t widest = 0;
    for (int32_t i = 0; i < m_batch.Count(); ++i) {
        const VokText name = FileNameOf(m_batch.At(i)->CStr(), true);
        SIZE size = {};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(name.CStr()), name.Length(), &size);
        if (size.cx > widest)
            widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    SendMessageW(box, LB_SETHORIZONTALEXTENT, WPARAM(widest + 8), 0);
}

int32_t SelectJobExisting::AddSelected()
{
    if (!m_view)
        return 0;
    HWND box = GetDlgItem(Handle(), IdBatch);
    int32_t added = 0;
    for (int32_t i = 0; i < m_view->GetSelectedCount(); ++i) {
        const VokText path = m_view->SelectedPath(i);
        if (path.IsEmpty() || FolderExists(path))
            continue;
        bool known = false;
        // Paths added earlier in this same call are compared too, since they are already in
        // m_batch.
        for (int32_t b = 0; b < m_batch.Count() && !known; ++b)
            known = SamePath(*m_batch.At(b), path);
        if (known)
            continue;
        const VokText name = FileNameOf(path.CStr(), true);
        // The list box has no LBS_SORT, so the row goes to the end, just as InsertAt with -1
        // appends to m_batch. A sort style would break the shared index.
        const LRESULT at = SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.CStr()));
        SendMessageW(box, LB_SETSEL, TRUE, at);
        m_batch.InsertAt(new VokText(path), -1);
        ++added;
    }
    if (added)
        UpdateExtent();
    return added;
}

int32_t SelectJobExisting::RemoveSelected()
{
    HWND box = GetDlgItem(Handle(), IdBatch);
    int32_t removed = 0;
    // From the last row up, so a deletion leaves the remaining indices valid: with rows 1 and 3
    // selected, 3 goes first and 1 still means the same entry. A negative LB_GETSEL result is an
    // error and counts as not selected.
    for (int32_t i = int32_t(SendMessageW(box, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
        if (SendMessageW(box, LB_GETSEL, WPARAM(i), 0) <= 0)
            continue;
        SendMessageW(box, LB_DELETESTRING, WPARAM(i), 0);
        if (i < m_batch.Count())
            m_batch.RemoveAt(i, true);
        ++removed;
    }
    if (removed)
        UpdateExtent();
    return removed;
}

void SelectJobExisting::ProcessSetup()
{
    // The combo was given the address of processIndex, so Save comes before that index is passed
    // to the setup dialog.
    if (m_combo)
        m_combo->Save();
    if (!m_wizard->processList)
        return;
    BatchContext context;
    context.processes = m_wizard->processList;
    SetupProcesses setup(this, &context, m_wizard->flags, m_wizard->processIndex, false);
    setup.Run(true);
    if (!setup.WasAccepted())
        return;
    // Stored before the combo is filled again; a cancelled dialog leaves the index alone.
    m_wizard->processIndex = setup.Chosen();
    if (m_combo)
        m_combo->Fill(m_wizard->processList, true);
}

LRESULT SelectJobExisting::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) != BN_CLICKED)
        return PropertyPage::OnCommand(message);
    switch (LOWORD(message.wParam)) {
    case IdUp:
        if (m_view && !m_view->Folder().IsEmpty()) {
            VokText folder(m_view->Folder());
            folder.KeepRange(1, folder.Length() - 1);
            const VokText parent = FolderOf(folder.CStr(), false);
            if (!parent.IsEmpty())
                ShowFolder(parent);
        }
        return 1;
    case IdIcons:
    case IdDetails:
        m_wizard->viewMode = LOWORD(message.wParam) == IdDetails ? 1 : 0;
        if (m_view)
            m_view->SetViewStyle(m_wizard->viewMode ? LVS_REPORT : LVS_ICON);
        return 1;
    case IdAdd:
        AddSelected();
        return 1;
    case IdRemove:
        RemoveSelected();
        return 1;
    case IdCombineOptions: {
        // The dialog writes to the wizard's options itself on OK, so its result needs no handling
        // here.
        SetupBatchCombineOptions options(this, m_wizard->combineOptions);
        options.Run(true);
        return 1;
    }
    case IdProcessSetup:
        ProcessSetup();
        return 1;
    default:
        return PropertyPage::OnCommand(message);
    }
}

// The result is false in every case, so the conditional returns in OnKillActive show the message
// and yield 0.
bool SelectJobExisting::Refuse(int32_t textId)
{
    UiMessageBox(UiText(textId), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
    return false;
}

int32_t SelectJobExisting::OnKillActive(int32_t direction)
{
    // Emptied on every call, so paths from an earlier attempt cannot pile up. A direction of 0 or
    // a missing view returns 1 with the list empty and nothing checked.
    m_wizard->chosenPaths.DeleteAll(true);
    if (direction == 0 || !m_view)
        return 1;
    if (Batching()) {
        // Every batch entry is handed over, selected in the list box or not, as a copy, so m_batch
        // stays intact for a later visit.
        for (int32_t i = 0; i < m_batch.Count(); ++i)
            m_wizard->chosenPaths.InsertAt(new VokText(*m_batch.At(i)), -1);
        if (m_wizard->chosenPaths.Count() == 0)
            return Refuse(682) ? 1 : 0;
        if ((m_wizard->typeCode & 0xFF) == NewJobWizard::CodeProcess) {
            if (m_combo)
                m_combo->Save();
            // A negative index means no process is chosen; combining does not need one and skips
            // this check.
            if (m_wizard->processIndex < 0)
                return Refuse(3930) ? 1 : 0;
        }
        return 1;
    }
    for (int32_t i = 0; i < m_view->GetSelectedCount(); ++i) {
        const VokText path = m_view->SelectedPath(i);
        if (!path.IsEmpty() && !FolderExists(path))
            m_wizard->chosenPaths.InsertAt(new VokText(path), -1);
    }
    if (m_wizard->chosenPaths.Count() == 0)
        return Refuse(682) ? 1 : 0;
    return 1;
}

// ---- combine options ------------------------------------------------------------------

namespace {

const DialogTemplate* CombineOptionsTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 200, 74, u"^9078");
        const char16_t* captions[3] = { u"^9079", u"^9080", u"^9081" };
        // Each box starts 10 units further in and is 10 narrower, so all end at 193 (7 + 186, 17 +
        // 176, 27 + 166), level with the Cancel button. The ids run on from IdFirst, which
        // SetUpControls relies on.
        for (int16_t i = 0; i < 3; ++i)
            t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, int16_t(7 + 10 * i),
                   int16_t(7 + 13 * i), int16_t(186 - 10 * i), 10,
                   uint16_t(SetupBatchCombineOptions::IdFirst + i), captions[i]);
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 53, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 143, 53, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

// Works on its own copy of the values, so the target, which must have room for three, stays
// untouched until Accept.
SetupBatchCombineOptions::SetupBatchCombineOptions(Window* parent, int32_t* target)
    : FormDialog(parent, CombineOptionsTemplate(), true, true), m_target(target),
      m_options{ target ? target[0] : 0, target ? target[1] : 0, target ? target[2] : 0 }
{
    SetPlacementName(u"Setup Batch Combine Options");
}

SetupBatchCombineOptions::~SetupBatchCombineOptions() = default;

LRESULT SetupBatchCombineOptions::SetUpControls(const WinMessage&)
{
    for (int32_t i = 0; i < 3; ++i)
        new CheckBox(this, IdFirst + i, &m_options[i], 1);
    // Reads the first box's state from its window, so it must follow the loop that sets up the
    // boxes.
    Dependents();
    return 0;
}

// Only enables or greys the two boxes; their ticks are left as they are.
void SetupBatchCombineOptions::Dependents()
{
    const BOOL on = IsDlgButtonChecked(Handle(), IdFirst) == BST_CHECKED ? TRUE : FALSE;
    EnableWindow(GetDlgItem(Handle(), IdFirst + 1), on);
    EnableWindow(GetDlgItem(Handle(), IdFirst + 2), on);
}

LRESULT SetupBatchCombineOptions::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) == BN_CLICKED && LOWORD(message.wParam) == IdFirst) {
        Dependents();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t SetupBatchCombineOptions::Accept()
{
    const int32_t refused = FormDialog::Accept();
    // A nonzero result from the base class is passed on with the target unchanged. Without a
    // target the choice can still be read through Options.
    if (refused || !m_target)
        return refused;
    for (int32_t i = 0; i < 3; ++i)
        m_target[i] = m_options[i];
    return 0;
}
