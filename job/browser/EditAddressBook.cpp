/*
 * Shows one address record at a time in a table-driven set of edit controls and moves its texts
 * between the controls and a copy in memory. CurrentRecord picks that copy: a record of m_working
 * in mode 0, m_local in mode 1. Browsing, adding and accepting first call StoreFields, then change
 * what is current and refresh with ShowFields and UpdateButtons. The caller's book or record is
 * written in Accept alone, the book under its lock and with a way back if saving fails.
 */
#include "job/browser/EditAddressBook.h"

#include <windows.h>

#include <vector>

#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

// Ties a text index of the record to its edit control and its label text. The template, ShowFields
// and StoreFields all walk the same table, so a field added there is drawn, filled and read back
// together.
struct AddressField
{
    int32_t index;
    int32_t control;
    int32_t label;
};

// The fields in page order: left column, then right column.
const AddressField kAddressFields[] = {
    {0, EditAddressBook::IdName, 15}, {1, EditAddressBook::IdAddress, 1993}, {2, 3321, 4147},
    {3, 3318, 4144}, {5, 3320, 4146}, {4, 3319, 4145}, {13, 3411, 1844}, {14, 3412, 3625},
    {9, 3365, 1470}, {10, 3354, 4414}, {6, 3315, 4142}, {7, 3317, 4143}, {8, 3324, 4148},
    {12, 3058, 4362},
};

const DialogTemplate* AddressBookTemplate()
{
    // Built on the first call and shared by later pages; a template that already has items is
    // returned as it is.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 272, 177, UiText(4136));
        // Next free height in each column. The name box starts at 4 and is 12 high, so the address
        // box starts at 19; that one is 30 high, so the next starts at 52.
        int16_t y[2] = {4, 4};
        for (const AddressField& f : kAddressFields) {
            // Indices 0 to 5, 13 and 14 go left. An index added to the table lands on the right
            // unless it is named here.
            const int column = f.index == 0 || f.index == 1 || (f.index >= 2 && f.index <= 5) ||
                                       f.index == 13 || f.index == 14 ? 0 : 1;
            const int16_t x = int16_t(column == 0 ? 4 : 140);
            const int16_t height = f.index == 1 ? 30 : 12;
            t.Item(DialogTemplate::StaticClass, SS_LEFT, x, int16_t(y[column] + 2), 44, 8, 0xFFFF,
                   UiText(f.label));
            uint32_t style = WS_BORDER | WS_TABSTOP |
                             (f.index == 1 ? (ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL)
                                           : ES_AUTOHSCROLL);
            t.Item(DialogTemplate::EditClass, style, int16_t(x + 46), y[column], 82, height,
                   uint16_t(f.control), u"");
            y[column] = int16_t(y[column] + height + 3);
        }
        t.Item(DialogTemplate::StaticClass, SS_RIGHT, 200, 146, 68, 8, EditAddressBook::IdId, u"");
        const struct { int32_t id; const char16_t* text; } buttons[] = {
            {EditAddressBook::IdPrevious, u"<"}, {EditAddressBook::IdNext, u">"},
            {EditAddressBook::IdNew, u"+"}, {EditAddressBook::IdDelete, u"x"}};
        int16_t x = 4;
        for (const auto& b : buttons) {
            t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, x, 159, 20, 14,
                   uint16_t(b.id), b.text);
            x = int16_t(x + 24);
        }
    }
    return &t;
}

VokText AddressControlText(HWND window)
{
    const int32_t n = GetWindowTextLengthW(window);
    // One place more than the text, filled with zeros, so an empty control still yields a
    // terminated string.
    std::vector<char16_t> buffer(size_t(n) + 1, 0);
    GetWindowTextW(window, reinterpret_cast<WCHAR*>(buffer.data()), n + 1);
    return VokText(buffer.data());
}

} // namespace

int32_t EditAddressBook::ControlOfField(int32_t index)
{
    for (const AddressField& f : kAddressFields)
        if (f.index == index)
            return f.control;
    return 0;
}

// Without a book the working copy stays empty and the current id stays 0.
EditAddressBook::EditAddressBook(PropertyDialog* dialog, AddressBookDatabase* book)
    : PropertyPage(dialog, AddressBookTemplate(), UiText(4136), nullptr), m_mode(ModeEditBook),
      m_readOnly(!CurrentUser().HasRights(AddressBookDatabase::RightEditAddressBook)),
      m_source(book)
{
    if (m_source) {
        m_working.Assign(*m_source);
        m_currentId = m_working.FirstId();
    }
}

EditAddressBook::EditAddressBook(PropertyDialog* dialog, AddressBookInfo* target,
                                 const char16_t* caption, bool readOnly, int32_t sectionId)
    : PropertyPage(dialog, AddressBookTemplate(), caption, nullptr), m_mode(ModeEnterRecord),
      m_readOnly(readOnly), m_sectionId(sectionId), m_target(target)
{
    if (m_target)
        m_local = *m_target;
    m_currentId = m_local.id;
}

EditAddressBook::~EditAddressBook() = default;

// Null in mode 0 when no record has the current id, as after the last one is deleted; ShowFields
// and StoreFields both accept null.
AddressBookInfo* EditAddressBook::CurrentRecord()
{
    if (m_mode == ModeEnterRecord)
        return &m_local;
    return m_working.FindById(m_currentId);
}

// A null record empties the fields and makes them read-only, so nothing can be typed that has no
// record to go to.
void EditAddressBook::ShowFields(const AddressBookInfo* record)
{
    for (const AddressField& f : kAddressFields) {
        const VokText text = record ? record->GetText(f.index) : VokText();
        SetDlgItemTextW(Handle(), f.control, reinterpret_cast<const WCHAR*>(text.CStr()));
        SendDlgItemMessageW(Handle(), f.control, EM_SETREADONLY,
                            m_readOnly || !record ? TRUE : FALSE, 0);
    }
    VokText id;
    if (record && m_mode == ModeEditBook)
        id.SetInteger(record->id);
    SetDlgItemTextW(Handle(), IdId, reinterpret_cast<const WCHAR*>(id.CStr()));
}

// Without a window nothing is read, so accepting a page that was never opened leaves the texts as
// they were instead of blanking them.
void EditAddressBook::StoreFields(AddressBookInfo* record)
{
    if (!record || m_readOnly || !Handle())
        return;
    for (const AddressField& f : kAddressFields)
        if (VokText* text = record->TextAt(f.index))
            *text = AddressControlText(GetDlgItem(Handle(), f.control));
}

void EditAddressBook::UpdateButtons()
{
    const bool book = m_mode == ModeEditBook;
    for (int32_t id : {int32_t(IdPrevious), int32_t(IdNext), int32_t(IdNew), int32_t(IdDelete)})
        ShowWindow(GetDlgItem(Handle(), id), book ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(Handle(), IdId), book ? SW_SHOW : SW_HIDE);
    if (!book)
        return;
    // An id of 0 means no record on that side, which disables the button at that end of the id
    // order.
    EnableWindow(GetDlgItem(Handle(), IdPrevious), m_working.PreviousId(m_currentId) != 0);
    EnableWindow(GetDlgItem(Handle(), IdNext), m_working.NextId(m_currentId) != 0);
    EnableWindow(GetDlgItem(Handle(), IdNew), !m_readOnly);
    EnableWindow(GetDlgItem(Handle(), IdDelete), !m_readOnly && CurrentRecord() != nullptr);
}

LRESULT EditAddressBook::SetUpControls(const WinMessage&)
{
    ShowFields(CurrentRecord());
    UpdateButtons();
    return 0;
}

// The id is checked before anything is stored, so a failed move changes nothing. The fields must
// be stored before m_currentId changes; afterwards CurrentRecord would be the new record and would
// receive the old one's texts.
bool EditAddressBook::ShowRecord(int32_t id)
{
    if (m_mode != ModeEditBook || !m_working.FindById(id))
        return false;
    StoreFields(CurrentRecord());
    m_currentId = id;
    ShowFields(CurrentRecord());
    UpdateButtons();
    return true;
}

bool EditAddressBook::Previous()
{
    return ShowRecord(m_working.PreviousId(m_currentId));
}

bool EditAddressBook::Next()
{
    return ShowRecord(m_working.NextId(m_currentId));
}

AddressBookInfo* EditAddressBook::NewRecord()
{
    if (m_mode != ModeEditBook || m_readOnly)
        return nullptr;
    // Stored while m_currentId still names the record on show, for the same reason as in
    // ShowRecord.
    StoreFields(CurrentRecord());
    AddressBookInfo* record = m_working.AddNew();
    if (!record)
        return nullptr;
    m_currentId = record->id;
    ShowFields(record);
    UpdateButtons();
    SetFocus(GetDlgItem(Handle(), IdName));
    return record;
}

// The fields are not stored first, since their record is about to go.
bool EditAddressBook::DeleteRecord()
{
    AddressBookInfo* record = m_mode == ModeEditBook && !m_readOnly ? CurrentRecord() : nullptr;
    if (!record)
        return false;
    // The neighbour is looked up while the record is still in the book. With ids 3, 5 and 9,
    // deleting 5 shows 9 and deleting 9 shows 5; deleting the only record leaves 0 and a blank
    // page.
    int32_t next = m_working.NextId(m_currentId);
    if (next == 0)
        next = m_working.PreviousId(m_currentId);
    m_working.Remove(record);
    // A deleted last id is given again; ids below it never are.
    m_working.RecomputeNextId();
    m_currentId = next;
    ShowFields(CurrentRecord());
    UpdateButtons();
    return true;
}

LRESULT EditAddressBook::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdPrevious: Previous(); return 1;
        case IdNext: Next(); return 1;
        case IdNew: NewRecord(); return 1;
        case IdDelete: DeleteRecord(); return 1;
        default: break;
        }
    }
    return PropertyPage::OnCommand(message);
}

int32_t EditAddressBook::Accept()
{
    if (m_readOnly)
        return 0;
    StoreFields(CurrentRecord());
    if (m_mode == ModeEnterRecord) {
        // The caller's record is written only if something differs.
        if (m_target && m_target->Differs(m_local))
            *m_target = m_local;
        return 0;
    }
    if (!m_source)
        return 0;
    // The book is written back under its lock; a refused lock or save keeps
    // the page open and the book as it was on disk.
    int32_t state = 0;
    // The state filled in here goes back to Unlock on each path, after a refusal as well.
    if (!m_source->LockForEdit(Handle(), state, true)) {
        m_source->Unlock(state);
        return 1;
    }
    // Taken before the working copy goes in, so a failed save can put the book in memory back;
    // otherwise it would hold changes that were not saved.
    AddressBookDatabase before;
    before.Assign(*m_source);
    m_source->Assign(m_working);
    const bool saved = m_source->Save(Handle(), false, true);
    if (!saved)
        m_source->Assign(before);
    m_source->Unlock(state);
    // The message comes after Unlock, so the lock is not held while the user reads it.
    if (!saved) {
        UiMessageBox(UiText(290), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
        return 1;
    }
    return 0;
}
