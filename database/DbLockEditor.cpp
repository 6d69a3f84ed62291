/*
 * Builds and runs the owner and version dialog for one ownership record or a group. The
 * constructors reduce the records to one owner and one version, with Differs standing in where
 * they disagree; SetUpControls binds controls to those members and picks the version control that
 * fits. Accept compares the members with the values kept from opening and hands a real change to
 * ApplyToRecords, which goes through DbLocker::Change so that each altered record gains a history
 * entry. The history panel exists for a single record only and starts closed.
 */
#include "database/DbLockEditor.h"

#include <windows.h>

#include "app/ProductKey.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DbLocker.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

// Numbers of the interface texts fetched through UiText, not the texts themselves.
constexpr int32_t kLockDiffersText = 2463;
constexpr int32_t kLockNoOwnerText = 6504;
constexpr int32_t kLockVersionText = 717;
constexpr int32_t kLockOwnerText = 8620;
constexpr int32_t kLockNewVersionText = 8628;
constexpr int32_t kLockChangeText = 8629;
constexpr int32_t kLockUnchangedText = 8630;
constexpr int32_t kLockHistoryText = 3053;
constexpr int32_t kLockErrorCaption = 251;

// Filled on the first call and shared by later dialogs, as the item count is then no longer 0. The
// version edit and the version combo lie at the same spot (252, 4), so SetUpControls must hide one
// of them. The layout is that of the open history panel, which the height measurement relies on.
const DialogTemplate* LockEditorTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 316, 178, u"^8619");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 4, 84,
               30, DbLockEditor::IdOwner, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 4, 71, 8, 0xFFFF, u"^8620");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 168, 4, 79, 8, DbLockEditor::IdVersionLabel,
               u"^717");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 252, 4, 60, 14,
               DbLockEditor::IdVersion, u"");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               252, 4, 60, 30, DbLockEditor::IdVersionCombo, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 20, 308, 8, DbLockEditor::IdCommentLabel,
               u"^8621");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 28, 308, 14,
               DbLockEditor::IdComment, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 48, 308, 8, DbLockEditor::IdHistoryLabel,
               u"^3053");
        t.Item(DialogTemplate::EditClass,
               ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4,
               56, 308, 100, DbLockEditor::IdHistory, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 4, 162, 50, 14,
               DbLockEditor::IdHistoryButton, u">> History");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 205, 162, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 259, 162, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// The top-left corner of a dialog item in the dialog's client coordinates.
POINT LockItemTopLeft(HWND dialog, int32_t id)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT at = {r.left, r.top};
    ScreenToClient(dialog, &at);
    return at;
}

// Shifts an item vertically by dy pixels and keeps its size; an id that the dialog lacks is
// ignored.
void LockMoveItem(HWND dialog, int32_t id, int32_t dy)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return;
    RECT r = {0, 0, 0, 0};
    GetWindowRect(item, &r);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates, hence the conversion.
    const POINT at = LockItemTopLeft(dialog, id);
    MoveWindow(item, at.x, at.y + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

} // namespace

DbLockEditor::DbLockEditor(Window* parent, DbLocker* record, bool readOnly, int32_t versionIncrement)
    : FormDialog(parent, LockEditorTemplate(), true, true), m_versionIncrement(versionIncrement),
      m_owner(DbLocker::NoOwner), m_ownerAtOpen(DbLocker::NoOwner), m_version(0),
      m_versionAtOpen(0), m_readOnly(readOnly ? 1 : 0), m_record(record), m_records(false),
      m_historyShown(0), m_historyHeight(0)
{
    SetPlacementName(u"DbLockEditorSingle");
    // A null record leaves no owner and version 0, and the dialog then counts as multi with an
    // empty list.
    if (record) {
        m_owner = m_ownerAtOpen = record->GetOwner();
        m_version = m_versionAtOpen = record->GetVersion();
    }
}

DbLockEditor::DbLockEditor(Window* parent, const DynPtrArray<DbLocker>& records, bool readOnly,
                           int32_t versionIncrement)
    : FormDialog(parent, LockEditorTemplate(), true, true), m_versionIncrement(versionIncrement),
      m_owner(DbLocker::NoOwner), m_ownerAtOpen(DbLocker::NoOwner), m_version(0),
      m_versionAtOpen(0), m_readOnly(readOnly ? 1 : 0), m_record(nullptr), m_records(false),
      m_historyShown(0), m_historyHeight(0)
{
    for (int32_t i = 0; i < records.Count(); ++i)
        if (DbLocker* one = const_cast<DynPtrArray<DbLocker>&>(records).At(i))
            m_records.InsertAt(one, -1);
    // Null slots were skipped above, so a list with one usable record ends up here and gets the
    // history panel and placement name of the single case.
    if (m_records.Count() == 1) {
        m_record = m_records.At(0);
        m_records.Clear();
    }
    SetPlacementName(m_record ? u"DbLockEditorSingle" : u"DbLockEditorMulti");
    if (m_record) {
        m_owner = m_record->GetOwner();
        m_version = m_record->GetVersion();
    } else if (m_records.Count() > 0) {
        m_owner = m_records.At(0)->GetOwner();
        m_version = m_records.At(0)->GetVersion();
        // Once a value is Differs it stays so, because later records are compared with the marker.
        // Versions 3, 5, 3 give 3, then Differs at the second record, and the third, unequal to
        // -100000, sets Differs again.
        for (int32_t i = 1; i < m_records.Count(); ++i) {
            if (m_records.At(i)->GetOwner() != m_owner)
                m_owner = Differs;
            if (m_records.At(i)->GetVersion() != m_version)
                m_version = Differs;
        }
    }
    m_ownerAtOpen = m_owner;
    m_versionAtOpen = m_version;
}

DbLockEditor::~DbLockEditor() = default;

LRESULT DbLockEditor::SetUpControls(const WinMessage&)
{
    // Taken before the increment is added, so that accepting the proposed version counts as a
    // change. With version 4 and increment 1 the field shows 5 against 4 at opening, and OK
    // without further edits stores 5.
    m_ownerAtOpen = m_owner;
    m_versionAtOpen = m_version;
    // A version that differs between the records has nothing to step from.
    if (m_versionIncrement != 0 && m_version != Differs)
        m_version += m_versionIncrement;

    ComboBox* owners = new ComboBox(this, IdOwner, &m_owner);
    owners->SetItemDataBinding(1);
    for (int32_t n = 0; n < DbLocker::OwnerCount; ++n)
        owners->AddItem(ContentOwnerName(n).CStr(), n);
    // The list normally holds the known owners only. The marker is added just when the records
    // disagree, and an owner number outside the known range gets an item of its own, so that the
    // current value can be shown.
    if (m_owner == Differs)
        owners->AddItem(UiText(kLockDiffersText), Differs);
    else if ((m_owner < 0 || m_owner >= DbLocker::OwnerCount) && m_owner != DbLocker::NoOwner)
        owners->AddItem(ContentOwnerName(m_owner).CStr(), m_owner);
    // Inserted at position 0 after the others were added, which puts the no-owner choice at the
    // top. Load follows once the list is complete.
    owners->InsertItem(UiText(kLockNoOwnerText), DbLocker::NoOwner, 0);
    owners->Load();
    // While a new version is being made, an existing owner is fixed; only unowned records may
    // still be given one. Differs is not NoOwner, so mixed owners are locked as well.
    if (m_versionIncrement != 0 && m_owner != DbLocker::NoOwner)
        owners->Enable(false);

    if (m_versionIncrement != 0)
        SetDlgItemTextW(m_handle, IdVersionLabel,
                        reinterpret_cast<LPCWSTR>(UiText(kLockNewVersionText)));

    // Differs is negative and lies outside the 0 to 2147483647 range of the spin edit, so
    // disagreeing versions need the control that offers the marker as a named option.
    if (m_version == Differs) {
        ShowWindow(GetDlgItem(m_handle, IdVersion), SW_HIDE);
        OptionRealEdit* versions = new OptionRealEdit(this, IdVersionCombo, &m_version, 0, 2147483647.0);
        versions->AddOption(UiText(kLockDiffersText), Differs);
        versions->Load();
        if (m_readOnly)
            versions->Enable(false);
    } else {
        ShowWindow(GetDlgItem(m_handle, IdVersionCombo), SW_HIDE);
        IntSpinEdit* edit = new IntSpinEdit(this, IdVersion, &m_version, 0, 2147483647, 1);
        edit->Load();
        if (m_readOnly)
            edit->Enable(false);
    }

    TextEdit* comment = new TextEdit(this, IdComment, &m_info);
    comment->Load();
    if (m_readOnly)
        comment->Enable(false);

    // Several records have no common history, so the panel and its button are hidden, and the
    // button is disabled too.
    if (m_record) {
        m_historyText = BuildHistoryText(*m_record);
        SetDlgItemTextW(m_handle, IdHistory, reinterpret_cast<LPCWSTR>(m_historyText.CStr()));
        BindButton(this, &DbLockEditor::ToggleHistory, IdHistoryButton);
    } else {
        ShowWindow(GetDlgItem(m_handle, IdHistoryLabel), SW_HIDE);
        ShowWindow(GetDlgItem(m_handle, IdHistory), SW_HIDE);
        HWND button = GetDlgItem(m_handle, IdHistoryButton);
        EnableWindow(button, FALSE);
        ShowWindow(button, SW_HIDE);
    }

    // The distance from the history label to the OK button, measured while the controls still have
    // the template's open layout. Moving the buttons up by it puts them where the label was; after
    // the panel closes the same measurement would give a wrong height.
    m_historyHeight = LockItemTopLeft(m_handle, IDOK).y - LockItemTopLeft(m_handle, IdHistoryLabel).y;
    // Opens with the panel closed.
    m_historyShown = 1;
    // The flag was set to open to match the template, so this call flips it to 0 and takes the
    // closing path.
    ToggleHistory(WinMessage::MakeMessage(0));

    if (m_versionIncrement != 0) {
        // A new version needs a comment, so typing starts there. Returning 0 follows the dialog
        // convention that the focus has already been set.
        SetFocus(GetDlgItem(m_handle, IdComment));
        return 0;
    }
    return 1;
}

LRESULT DbLockEditor::ToggleHistory(const WinMessage&)
{
    if (!m_handle)
        return 0;
    m_historyShown = m_historyShown ? 0 : 1;
    // Opening and closing use the same distance with opposite signs, so repeated toggles bring
    // everything back to its place. With a height of 180 the buttons move by -180 on closing and
    // 180 on opening.
    const int32_t dy = m_historyShown ? m_historyHeight : -m_historyHeight;
    LockMoveItem(m_handle, IDOK, dy);
    LockMoveItem(m_handle, IDCANCEL, dy);
    LockMoveItem(m_handle, IdHistoryButton, dy);
    RECT frame = {0, 0, 0, 0};
    GetWindowRect(m_handle, &frame);
    // The frame changes by the same dy as the buttons, which keeps the bottom margin; the flags
    // leave position, stacking order and activation alone.
    SetWindowPos(m_handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int show = m_historyShown ? SW_SHOW : SW_HIDE;
    ShowWindow(GetDlgItem(m_handle, IdHistoryLabel), show);
    ShowWindow(GetDlgItem(m_handle, IdHistory), show);
    VokText caption(m_historyShown ? u">> " : u"<< ");
    caption += UiText(kLockHistoryText);
    SetDlgItemTextW(m_handle, IdHistoryButton, reinterpret_cast<LPCWSTR>(caption.CStr()));
    return 1;
}

// An entry stores the state before a change, so the state after it comes from the next newer
// entry, or from the record itself for the newest. A record at version 5 with entries 4 and 2 and
// one owner reads 4 -> 5, then 2 -> 4.
VokText DbLockEditor::BuildHistoryText(const DbLocker& record)
{
    VokText text;
    int32_t newerOwner = record.GetOwner();
    int32_t newerVersion = record.GetVersion();
    bool first = true;
    for (const DbLockHistory* entry = record.History(); entry; entry = entry->next) {
        // Each entry already ends with a line break, so this one adds a blank line between
        // entries.
        if (!first)
            text += u"\r\n";
        first = false;
        VokText line(UiText(kLockChangeText));
        const bool versionDiffers = entry->version != newerVersion;
        const bool ownerDiffers = int32_t(entry->owner) != newerOwner;
        if (versionDiffers && !ownerDiffers)
            line.AppendFormat(u" %s %i -> %i", UiText(kLockVersionText), entry->version, newerVersion);
        else if (!versionDiffers && ownerDiffers)
            line.AppendFormat(u" %s %s -> %s", UiText(kLockOwnerText),
                              ContentOwnerName(entry->owner).CStr(),
                              ContentOwnerName(newerOwner).CStr());
        else if (versionDiffers && ownerDiffers)
            line.AppendFormat(u" %s (%i) -> %s (%i)", ContentOwnerName(entry->owner).CStr(),
                              entry->version, ContentOwnerName(newerOwner).CStr(), newerVersion);
        else
            line += u"???";
        line += u" @ ";
        line += entry->ChangedText();
        text += line;
        text += u" :\r\n ";
        text += entry->info;
        text += u"\r\n";
        // This entry's old state is the result of the next older change.
        newerOwner = entry->owner;
        newerVersion = entry->version;
    }
    return text;
}

int32_t DbLockEditor::Accept()
{
    // A nonzero answer from the base is passed on before any record is touched.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (m_readOnly)
        return 0;
    // Only owner and version count: a comment typed without changing either brings the message and
    // is not stored.
    if (m_owner == m_ownerAtOpen && m_version == m_versionAtOpen) {
        UiMessageBox(UiText(kLockUnchangedText), UiText(kLockErrorCaption), MB_ICONERROR, 0, m_handle);
        return 0;
    }
    ApplyToRecords();
    return 0;
}

// Each record is judged by itself in Change. With version 7 chosen for records at 7 and 5 and the
// owner unchanged, only the second is altered and gains a history entry.
void DbLockEditor::ApplyToRecords()
{
    if (m_record) {
        m_record->Change(m_version, m_owner, m_info);
        return;
    }
    // A field left at Differs keeps each record's own value.
    for (int32_t i = 0; i < m_records.Count(); ++i)
        if (DbLocker* one = m_records.At(i))
            one->Change(m_version, m_owner, m_info);
}
