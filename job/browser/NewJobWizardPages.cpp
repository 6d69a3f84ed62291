/*
 * Implements three wizard pages that edit the wizard's fields and its job in place. The first page
 * lists the actions of the selected tab, keeps each action's code in the list item, and writes the
 * selected code to the wizard when it is left. The next two read that code on activation to decide
 * whether they apply and which buttons to show. Whether the job is archived travels through the
 * job itself from the first page to the check box on the information page, whose Accept brings the
 * type code back in line with it.
 */
#include "job/browser/NewJobWizardPages.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/views/ListView.h"
#include "gui/window/VokMessages.h"
#include "job/browser/JobKinds.h"
#include "job/document/ManualNestJob.h"

namespace {

const DialogTemplate* TypeSheetTemplate()
{
    // The template is built on the first call and then reused, so the captions stay those looked
    // up at that time. The item count serves as the mark that it has been built.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(3456));
        t.Item(u"SysTabControl32", WS_TABSTOP, 4, 4, 268, 14, SelectJobTypeSheet::IdTabs, u"");
        t.Item(u"SysListView32", LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER |
                                     WS_TABSTOP,
               4, 18, 268, 112, SelectJobTypeSheet::IdList, u"");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 134, 268, 12,
               SelectJobTypeSheet::IdAlways, UiText(3468));
    }
    return &t;
}

const DialogTemplate* TypeInfoTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(864));
        // The labels share the id 0xFFFF, as nothing here looks them up; the fields need ids of
        // their own for the controls bound to them.
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 6, 70, 8, 0xFFFF, UiText(1989));
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 78, 4, 194, 12,
               SelectJobTypeInfo::IdName, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 22, 70, 8, 0xFFFF, UiText(1083));
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 78, 20, 194, 12,
               SelectJobTypeInfo::IdFolder, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 38, 70, 8, 0xFFFF, UiText(1205));
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 78, 36, 194, 12,
               SelectJobTypeInfo::IdReference, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 54, 70, 8, 0xFFFF, UiText(1223));
        t.Item(DialogTemplate::EditClass,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
               78, 52, 194, 70, SelectJobTypeInfo::IdNotes, u"");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 78, 128, 194, 12,
               SelectJobTypeInfo::IdArchive, UiText(2954));
    }
    return &t;
}

const DialogTemplate* TypeDetailsTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(3467));
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 6, 70, 8, 0xFFFF, UiText(866));
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 78, 4, 194, 12,
               SelectJobTypeDetails::IdName, u"");
        t.Item(DialogTemplate::EditClass,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
               78, 20, 194, 60, SelectJobTypeDetails::IdAddress, u"");
    }
    return &t;
}

void NewJobWizardButtons(PropertyPage* page, uint32_t buttons)
{
    // A page whose dialog is not a StandardPropertyDialog leaves the buttons as they are.
    if (StandardPropertyDialog* sheet = dynamic_cast<StandardPropertyDialog*>(page->GetDialog()))
        sheet->SetWizardButtons(buttons);
}

} // namespace

// ---- what to do -------------------------------------------------------------------

SelectJobTypeSheet::SelectJobTypeSheet(NewJobWizard* wizard)
    : PropertyPage(wizard, TypeSheetTemplate(), UiText(3456), nullptr), m_wizard(wizard)
{
}

SelectJobTypeSheet::~SelectJobTypeSheet() = default;

LRESULT SelectJobTypeSheet::SetUpControls(const WinMessage&)
{
    // Looked up once and kept, so that the decision about the third tab and the rows FillTab later
    // puts there rest on the same answer.
    m_batch = m_wizard->BatchAvailable();
    HWND tabs = GetDlgItem(Handle(), IdTabs);
    static const int32_t captions[3] = {1740, 3457, 145};
    m_tabs.RemoveAll();
    for (int32_t tab = 0; tab < 3; ++tab) {
        if (tab == 2 && !NewJobWizard::HasActionTab(m_wizard->mask, m_wizard->flags, m_batch))
            continue;
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(UiText(captions[tab])));
        SendMessageW(tabs, TCM_INSERTITEMW, WPARAM(m_tabs.Count()), reinterpret_cast<LPARAM>(&item));
        // Records which tab index stands at each position of the control, because the third tab
        // may be left out; OnMessage and FillTab translate between the two through this array.
        m_tabs.InsertAt(tab, -1);
    }
    m_list = new ListView(this, IdList);
    SendMessageW(m_list->Handle(), LVM_SETBKCOLOR, 0, LPARAM(GetSysColor(COLOR_APPWORKSPACE)));
    SendMessageW(m_list->Handle(), LVM_SETTEXTBKCOLOR, 0, LPARAM(GetSysColor(COLOR_APPWORKSPACE)));
    // Room for the kinds' captions under their icons.
    RECT spacing = {0, 0, IconSpacingX, IconSpacingY};
    // LVM_SETICONSPACING wants pixels while the constants are dialog units. With base units of 8
    // by 16 pixels, 44 by 48 becomes 44*8/4 = 88 by 48*16/8 = 96.
    MapDialogRect(Handle(), &spacing);
    SendMessageW(m_list->Handle(), LVM_SETICONSPACING, 0, MAKELPARAM(spacing.right, spacing.bottom));
    m_list->AddHandler(Bind(this, &SelectJobTypeSheet::OnRowActivated), VokEvtRowActivated);
    // Without a flag from the caller there is nothing to store the answer in, so the check box is
    // hidden instead of bound.
    if (m_wizard->alwaysFlag)
        new CheckBox(this, IdAlways, m_wizard->alwaysFlag, 1);
    else
        ShowWindow(GetDlgItem(Handle(), IdAlways), SW_HIDE);
    LoadControls();
    // Comes last because FillTab needs both the list and the tab positions; without a list it
    // returns at once.
    FillTab(0);
    return 0;
}

LRESULT SelectJobTypeSheet::OnMessage(const WinMessage& message)
{
    if (message.message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header && header->idFrom == UINT_PTR(IdTabs) && header->code == TCN_SELCHANGE) {
            // The control reports a position, which m_tabs turns into the tab index that FillTab
            // expects.
            const LRESULT index = SendMessageW(GetDlgItem(Handle(), IdTabs), TCM_GETCURSEL, 0, 0);
            if (index >= 0 && index < m_tabs.Count())
                FillTab(m_tabs.At(int32_t(index)));
            return 0;
        }
    }
    // System colours set on a list view are fixed values, so the background has to be sent again
    // when they change. The message can arrive before SetUpControls has made the list.
    if (message.message == WM_SYSCOLORCHANGE && m_list)
        SendMessageW(m_list->Handle(), LVM_SETBKCOLOR, 0, LPARAM(GetSysColor(COLOR_APPWORKSPACE)));
    return PropertyPage::OnMessage(message);
}

void SelectJobTypeSheet::FillTab(int32_t tab)
{
    if (!m_list)
        return;
    m_tab = tab;
    // Keeps the tab control in step when FillTab is called from code. TCM_SETCURSEL sends no
    // TCN_SELCHANGE, so this does not lead back into FillTab through OnMessage.
    for (int32_t i = 0; i < m_tabs.Count(); ++i)
        if (m_tabs.At(i) == tab)
            SendMessageW(GetDlgItem(Handle(), IdTabs), TCM_SETCURSEL, WPARAM(i), 0);
    m_list->DeleteAllItems(false);
    DynArray<NewJobWizard::TypeRow> rows;
    NewJobWizard::RowsForTab(tab, m_wizard->mask, m_wizard->flags, m_batch, rows);
    int32_t chosen = 0;
    for (int32_t i = 0; i < rows.Count(); ++i) {
        const NewJobWizard::TypeRow& row = rows.At(i);
        // The item carries its code as a number in the user pointer; ListedCodes and OnKillActive
        // cast it back, so it must not be used as an address.
        m_list->InsertItem(new ListViewItem(m_list, VokText(UiText(row.captionId)), row.image,
                                            reinterpret_cast<void*>(intptr_t(row.code))),
                           -1);
        // Only the first tab preselects the wizard's current code; elsewhere, or without a match,
        // the first row is taken. With mask 3 and type code 257 the rows are 2, 258, 1 and 257, so
        // row 3 is selected.
        if (tab == 0 && row.code == m_wizard->typeCode)
            chosen = i;
    }
    if (m_list->GetItemCount() > 0)
        m_list->SelectOnly(chosen, true);
    SetButtons();
}

int32_t SelectJobTypeSheet::ListedCodes(DynArray<int32_t>& codes)
{
    codes.RemoveAll();
    // Before the list exists the loop does not run and the result is an empty array with count 0.
    for (int32_t row = 0; m_list && row < m_list->GetItemCount(); ++row)
        codes.InsertAt(int32_t(reinterpret_cast<intptr_t>(m_list->GetItem(row)->userData)), -1);
    return codes.Count();
}

void SelectJobTypeSheet::SetButtons()
{
    // The actions of the third tab end the wizard on this page; the other tabs lead on to further
    // pages.
    NewJobWizardButtons(this, m_tab == 2 ? PSWIZB_FINISH : PSWIZB_NEXT);
}

int32_t SelectJobTypeSheet::OnSetActive(int32_t)
{
    // The later pages set buttons of their own, so coming back here has to set them again.
    SetButtons();
    return -2;
}

int32_t SelectJobTypeSheet::OnKillActive(int32_t direction)
{
    // Direction 0 leaves the page without reading the selection or changing the wizard.
    if (direction == 0)
        return 1;
    m_wizard->keepArchive = 0;
    ListViewItem* item = m_list && m_list->GetSelectedCount() > 0
                             ? m_list->GetItem(m_list->GetSelectedIndex(0)) : nullptr;
    // No row carries code 0, so 0 can stand for nothing selected; it gives the message, and
    // returning 0 refuses to leave the page.
    m_wizard->typeCode = item ? int32_t(reinterpret_cast<intptr_t>(item->userData)) : 0;
    if (m_wizard->typeCode == 0) {
        UiMessageBox(UiText(3464), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
        return 0;
    }
    bool archive = (m_wizard->typeCode & NewJobWizard::ArchiveBit) != 0;
    if (m_wizard->IsNewJobCode()) {
        VokDatabase* database = VokDatabase::Get();
        if (database && database->IsArchived()) {
            VokText question;
            question.Format(u"%s\n\n%s?", UiText(2956), UiText(2957));
            if (UiMessageBox(question.CStr(), UiText(2958), MB_ICONQUESTION | MB_YESNO, 0,
                             Handle()) == IDYES) {
                // The answer Yes marks the job as archived but leaves typeCode alone;
                // SelectJobTypeInfo::Accept sets the archive bit later from its check box.
                m_wizard->keepArchive = 1;
                archive = true;
            }
        }
    }
    // Runs for every code, so going back and choosing an action without the archive bit also
    // clears an earlier archive choice, unless the question above was answered with Yes.
    if (m_wizard->job)
        m_wizard->job->SetArchived(archive ? 1 : 0);
    return 1;
}

LRESULT SelectJobTypeSheet::OnRowActivated(const WinMessage&)
{
    // Activating a row presses the button that SetButtons shows for the tab, so the two conditions
    // must stay the same.
    if (StandardPropertyDialog* sheet = dynamic_cast<StandardPropertyDialog*>(GetDialog()))
        sheet->PressButton(m_tab == 2 ? PSBTN_FINISH : PSBTN_NEXT);
    return 0;
}

// ---- the new job's information ------------------------------------------------------

SelectJobTypeInfo::SelectJobTypeInfo(NewJobWizard* wizard)
    : PropertyPage(wizard, TypeInfoTemplate(), UiText(864), nullptr), m_wizard(wizard)
{
}

SelectJobTypeInfo::~SelectJobTypeInfo() = default;

LRESULT SelectJobTypeInfo::SetUpControls(const WinMessage&)
{
    // The fields are bound by address to strings in the wizard and its job, so both must outlive
    // the controls. Without a job the reference and notes fields stay unbound.
    new TextEdit(this, IdName, &m_wizard->jobName);
    new TextEdit(this, IdFolder, &m_wizard->subFolder);
    if (m_wizard->job) {
        new TextEdit(this, IdReference, &m_wizard->job->info.reference);
        new TextEdit(this, IdNotes, &m_wizard->job->info.notes);
    }
    new CheckBox(this, IdArchive, &m_archive, 1);
    LoadControls();
    return 0;
}

int32_t SelectJobTypeInfo::OnSetActive(int32_t)
{
    const int32_t code = m_wizard->typeCode;
    const bool newJob = m_wizard->IsNewJobCode();
    // Only new jobs and combining need this page; for other codes it returns 0 before touching
    // title, box or buttons.
    if (!newJob && code != NewJobWizard::CodeCombine)
        return 0;
    SetWindowTextW(m_wizard->Handle(),
                   reinterpret_cast<const WCHAR*>(UiText(newJob ? 3465 : 3466)));
    // The first page may have changed the archive state since LoadControls ran, so value and box
    // are refreshed on each activation. The box can be changed only for a new job of the plain
    // kind, the same condition under which Accept uses it.
    m_archive = m_wizard->job && m_wizard->job->info.archive ? 1 : 0;
    HWND box = GetDlgItem(Handle(), IdArchive);
    EnableWindow(box, newJob && m_wizard->job && m_wizard->job->info.fileKind == JobKindJob);
    SendMessageW(box, BM_SETCHECK, m_archive ? BST_CHECKED : BST_UNCHECKED, 0);
    // Combining finishes here, since the customer page applies to new jobs only.
    NewJobWizardButtons(this, newJob ? (PSWIZB_BACK | PSWIZB_NEXT) : (PSWIZB_BACK | PSWIZB_FINISH));
    return -2;
}

bool SelectJobTypeInfo::CheckPlace()
{
    if (ValidateControls())
        return false;
    // Combining makes no new file from the typed name, so name and folder are not tested for it.
    if (!m_wizard->IsNewJobCode())
        return true;
    // Trimmed before the test, so that the name tested is also the one CreateJobFile uses.
    m_wizard->jobName.Trim(0, 0);
    if (IsSafeJobName(m_wizard->jobName.CStr()) && IsSafeSubPath(m_wizard->subFolder.CStr()))
        return true;
    UiMessageBox(UiText(3597), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
    // At least one of the two failed: if the name passes, the folder must be at fault and gets the
    // focus.
    SetFocus(GetDlgItem(Handle(), IsSafeJobName(m_wizard->jobName.CStr()) ? IdFolder : IdName));
    return false;
}

int32_t SelectJobTypeInfo::OnKillActive(int32_t direction)
{
    if (direction == 0)
        return 1;
    return CheckPlace() ? 1 : 0;
}

int32_t SelectJobTypeInfo::Accept()
{
    // Place and name are tested again here because finishing reaches a page through Accept;
    // nonzero refuses.
    if (!CheckPlace())
        return 1;
    m_archive = SendMessageW(GetDlgItem(Handle(), IdArchive), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (m_wizard->IsNewJobCode() && m_wizard->job &&
        m_wizard->job->info.fileKind == JobKindJob) {
        m_wizard->job->SetArchived(m_archive);
        // The box overrides the row picked on the first page: ticking it turns code 1 into 257,
        // clearing it turns 258 into 2. CreateJobFile reads this bit to choose the archived path.
        if (m_archive)
            m_wizard->typeCode |= NewJobWizard::ArchiveBit;
        else
            m_wizard->typeCode &= ~NewJobWizard::ArchiveBit;
    }
    return 0;
}

// ---- the customer -------------------------------------------------------------------

SelectJobTypeDetails::SelectJobTypeDetails(NewJobWizard* wizard)
    : PropertyPage(wizard, TypeDetailsTemplate(), UiText(3467), nullptr), m_wizard(wizard)
{
}

SelectJobTypeDetails::~SelectJobTypeDetails() = default;

LRESULT SelectJobTypeDetails::SetUpControls(const WinMessage&)
{
    if (m_wizard->job) {
        // The edits go straight into the job's own customer record; without a job the two fields
        // stay unbound.
        AddressBookInfo& customer = m_wizard->job->info.customerAddress;
        new TextEdit(this, IdName, &customer.texts[AddressBookInfo::FieldName]);
        new TextEdit(this, IdAddress, &customer.texts[AddressBookInfo::FieldAddress]);
    }
    LoadControls();
    return 0;
}

int32_t SelectJobTypeDetails::OnSetActive(int32_t)
{
    // The customer is asked for only with a new job, and as the last page it offers Finish.
    if (!m_wizard->IsNewJobCode())
        return 0;
    NewJobWizardButtons(this, PSWIZB_BACK | PSWIZB_FINISH);
    return -2;
}
