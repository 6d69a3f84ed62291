/*
 * Edits the separator and the ordered components of a CAD layer scheme on a property page with two
 * list boxes, one for unused components and one for the chosen ones. SetUpControls obtains the
 * edit lock, copies the scheme into m_working and fills the lists. Buttons then change the chosen
 * list box and m_working.components together, and both must keep the same order because a list box
 * index is used directly as an array index. The scheme itself is written only in Accept, so
 * leaving the page otherwise drops the edits.
 */
#include "database/services/EditCadLayerScheme.h"

#include <windows.h>

#include <initializer_list>

#include "core/UiText.h"
#include "gui/controls/TextEdit.h"
#include "persist/StorableContainer.h"

CadLayerSchemeTemplate::CadLayerSchemeTemplate()
{
    DialogTemplate& t = pageTemplate;
    const char16_t* caption = UiText(4791);
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 260, 170, caption);
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 8, 60, 10, 0xFFFF, UiText(3624));
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 6, 60, 12,
           EditCadLayerScheme::IdSeparator, u"");
    // Only this list has LBS_SORT. The chosen list must not have it, since its order is the order
    // of the components in the scheme.
    t.Item(DialogTemplate::ListBoxClass,
           WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 6, 26, 100, 136,
           EditCadLayerScheme::IdAvailable, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 112, 40, 36, 14,
           EditCadLayerScheme::IdAdd, UiText(2846));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 112, 58, 36, 14,
           EditCadLayerScheme::IdRemove, UiText(2847));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 112, 86, 36, 14,
           EditCadLayerScheme::IdUp, UiText(1942));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 112, 104, 36, 14,
           EditCadLayerScheme::IdDown, UiText(1943));
    t.Item(DialogTemplate::ListBoxClass, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 154,
           26, 100, 136, EditCadLayerScheme::IdChosen, u"");
}

EditCadLayerScheme::EditCadLayerScheme(PropertyDialog* editor, DynArray<int32_t>* changedSections,
                                       CadLayerInfo* scheme, StorableContainer* services,
                                       bool readOnly)
    : PropertyPage(editor, &pageTemplate, UiText(4791), nullptr),
      m_scheme(scheme), m_services(services), m_changed(changedSections), m_readOnly(readOnly)
{
}

// Gives back only a lock this page took itself. A state of 0 marks that, the same test that keeps
// SetUpControls from locking again; when the container was already locked, the page takes no lock
// of its own.
EditCadLayerScheme::~EditCadLayerScheme()
{
    if (m_services && m_lockState == 0)
        m_services->Unlock(m_lockState);
}

LRESULT EditCadLayerScheme::SetUpControls(const WinMessage&)
{
    // A lock the page cannot have makes it read-only.
    if (!m_readOnly && m_services && m_lockState != 0 && !m_services->HoldsLock()) {
        int32_t state = 0;
        if (m_services->LockForEdit(Handle(), state, true))
            m_lockState = state;
        else
            m_readOnly = true;
    }
    // Copied after the lock attempt and before the controls are filled, as they show the working
    // copy. Running the setup again discards edits not yet accepted.
    if (m_scheme)
        m_working.CopyFrom(*m_scheme);

    // Replaces the edit object of an earlier run; on the first run, deleting null does nothing.
    // The new one is given the separator of the working copy, not that of the scheme.
    delete m_separator;
    m_separator = new TextEdit(this, IdSeparator, &m_working.separator);
    FillLists();
    if (m_readOnly) {
        // RefreshButtons returns at once on a read-only page, so the buttons stay disabled. The
        // list boxes are left enabled for looking through.
        for (int32_t id : {IdAdd, IdRemove, IdUp, IdDown, IdSeparator})
            EnableWindow(GetDlgItem(Handle(), id), FALSE);
    }
    RefreshButtons();
    return 0;
}

// Splits the known components: those missing from the working copy go to the available list, the
// others are added in stored order, which makes chosen index and array index equal.
void EditCadLayerScheme::FillLists()
{
    HWND available = GetDlgItem(Handle(), IdAvailable);
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    SendMessageW(available, LB_RESETCONTENT, 0, 0);
    SendMessageW(chosen, LB_RESETCONTENT, 0, 0);
    for (int32_t code : CadLayerInfo::Components) {
        if (m_working.components.Find(code) < 0)
            InsertEntry(IdAvailable, code, -1);
    }
    for (int32_t i = 0; i < m_working.components.Count(); ++i)
        InsertEntry(IdChosen, m_working.components.At(i), -1);
    if (SendMessageW(available, LB_GETCOUNT, 0, 0) > 0)
        SendMessageW(available, LB_SETCURSEL, 0, 0);
    if (SendMessageW(chosen, LB_GETCOUNT, 0, 0) > 0)
        SendMessageW(chosen, LB_SETCURSEL, 0, 0);
}

// Returns the index where the entry really landed, which in the sorted list follows from its name
// and not from the argument. Callers select by this index. A negative result means the list box
// refused the entry, and no code is attached.
int32_t EditCadLayerScheme::InsertEntry(int32_t listId, int32_t code, int32_t at)
{
    HWND list = GetDlgItem(Handle(), listId);
    const VokText name = CadLayerInfo::GetComponentName(code);
    const LPARAM text = reinterpret_cast<LPARAM>(name.CStr());
    // The available list sorts itself; the chosen list keeps the order.
    const LRESULT index = at < 0 || listId == IdAvailable
                              ? SendMessageW(list, LB_ADDSTRING, 0, text)
                              : SendMessageW(list, LB_INSERTSTRING, WPARAM(at), text);
    // The code travels as item data because the position in a sorted list says nothing about the
    // component.
    if (index >= 0)
        SendMessageW(list, LB_SETITEMDATA, WPARAM(index), LPARAM(code));
    return int32_t(index);
}

// Needs a valid index: for a bad one the list box answers LB_ERR, which would come back as code
// -1. The callers check the selection first.
int32_t EditCadLayerScheme::ListCode(int32_t listId, int32_t index) const
{
    return int32_t(SendMessageW(GetDlgItem(Handle(), listId), LB_GETITEMDATA, WPARAM(index), 0));
}

void EditCadLayerScheme::AddSelected()
{
    if (m_readOnly)
        return;
    HWND available = GetDlgItem(Handle(), IdAvailable);
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    const int32_t from = int32_t(SendMessageW(available, LB_GETCURSEL, 0, 0));
    if (from < 0)
        return;
    // Must be read before the deletion, which removes the item data along with the entry.
    const int32_t code = ListCode(IdAvailable, from);
    SendMessageW(available, LB_DELETESTRING, WPARAM(from), 0);
    const int32_t count = int32_t(SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    int32_t at = int32_t(SendMessageW(chosen, LB_GETCURSEL, 0, 0));
    // Before the selected entry; appended without one or after the last.
    if (at < 0 || at == count - 1)
        at = -1;
    // The same position goes to the list box and the array. With three entries and index 1
    // selected, the new one takes index 1 and the old one moves to 2; with index 2 selected it is
    // appended as index 3.
    const int32_t placed = InsertEntry(IdChosen, code, at);
    m_working.components.InsertAt(code, at);
    SendMessageW(chosen, LB_SETCURSEL, WPARAM(placed), 0);
    const int32_t left = int32_t(SendMessageW(available, LB_GETCOUNT, 0, 0));
    // Deleting leaves the list without a selection, so the entry that moved up is selected, or the
    // last one if the end was removed. Removing index 3 of four leaves three and selects 2.
    if (left > 0)
        SendMessageW(available, LB_SETCURSEL, WPARAM(from < left ? from : left - 1), 0);
    RefreshButtons();
}

void EditCadLayerScheme::RemoveSelected()
{
    if (m_readOnly)
        return;
    HWND available = GetDlgItem(Handle(), IdAvailable);
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    const int32_t from = int32_t(SendMessageW(chosen, LB_GETCURSEL, 0, 0));
    if (from < 0)
        return;
    const int32_t code = ListCode(IdChosen, from);
    SendMessageW(chosen, LB_DELETESTRING, WPARAM(from), 0);
    // Relies on the chosen list and the array having the same order.
    m_working.components.RemoveAt(from);
    const int32_t back = InsertEntry(IdAvailable, code, -1);
    SendMessageW(available, LB_SETCURSEL, WPARAM(back), 0);
    const int32_t left = int32_t(SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    if (left > 0)
        SendMessageW(chosen, LB_SETCURSEL, WPARAM(from < left ? from : left - 1), 0);
    RefreshButtons();
}

// The step is -1 for up and 1 for down. A move past either end does nothing.
void EditCadLayerScheme::MoveSelected(int32_t step)
{
    if (m_readOnly)
        return;
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    const int32_t from = int32_t(SendMessageW(chosen, LB_GETCURSEL, 0, 0));
    const int32_t count = int32_t(SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    const int32_t to = from + step;
    if (from < 0 || to < 0 || to >= count)
        return;
    const int32_t code = ListCode(IdChosen, from);
    SendMessageW(chosen, LB_DELETESTRING, WPARAM(from), 0);
    m_working.components.RemoveAt(from);
    // The count is from before the deletion, so a target of count - 1 is one past the remaining
    // entries and has to be appended. With four entries, moving index 2 down gives target 3 while
    // only 0 to 2 remain; moving index 1 down inserts at 2 as usual.
    const int32_t placed = InsertEntry(IdChosen, code, to == count - 1 ? -1 : to);
    m_working.components.InsertAt(code, to == count - 1 ? -1 : to);
    SendMessageW(chosen, LB_SETCURSEL, WPARAM(placed), 0);
    RefreshButtons();
}

// Called after each change made by code as well, because LB_SETCURSEL sends no LBN_SELCHANGE.
void EditCadLayerScheme::RefreshButtons()
{
    if (m_readOnly)
        return;
    HWND available = GetDlgItem(Handle(), IdAvailable);
    HWND chosen = GetDlgItem(Handle(), IdChosen);
    const int32_t pick = int32_t(SendMessageW(available, LB_GETCURSEL, 0, 0));
    const int32_t sel = int32_t(SendMessageW(chosen, LB_GETCURSEL, 0, 0));
    const int32_t count = int32_t(SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    EnableWindow(GetDlgItem(Handle(), IdAdd), pick >= 0);
    EnableWindow(GetDlgItem(Handle(), IdRemove), sel >= 0);
    EnableWindow(GetDlgItem(Handle(), IdUp), sel > 0);
    // The first test is needed because no selection reads as -1, which is also below count - 1 in
    // a filled list.
    EnableWindow(GetDlgItem(Handle(), IdDown), sel >= 0 && sel < count - 1);
}

LRESULT EditCadLayerScheme::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IdAdd: AddSelected(); return 1;
        case IdRemove: RemoveSelected(); return 1;
        case IdUp: MoveSelected(-1); return 1;
        case IdDown: MoveSelected(1); return 1;
        default: break;
        }
    }
    // The id is checked too, since notification numbers are shared between control classes.
    // Anything not handled here goes to the base page.
    if (code == LBN_SELCHANGE && (id == IdAvailable || id == IdChosen)) {
        RefreshButtons();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

// The base page accepts first, and a nonzero result from it stops everything before the scheme is
// touched. A read-only page returns 0 without writing.
int32_t EditCadLayerScheme::Accept()
{
    const int32_t refused = PropertyPage::Accept();
    if (refused || m_readOnly)
        return refused;
    if (m_scheme)
        m_scheme->CopyFrom(m_working);
    // The section is listed once however many pages report it. There is no comparison with the old
    // scheme, so accepting an unedited page reports it as well.
    if (m_changed && m_changed->Find(ServicesSection) < 0)
        m_changed->InsertAt(ServicesSection, -1);
    return 0;
}
