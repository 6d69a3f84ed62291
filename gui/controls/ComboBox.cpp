/*
 * Wraps the Windows COMBOBOX control and ties its selection or text to a program variable. Loading
 * moves the stored value into the control, and saving takes it back from the selected index, the
 * item's data or the text. Wrappers for the edit field and the drop list attach to windows the
 * control made itself, so they are detached before they are deleted. With editable items on, typed
 * text is written back to the remembered entry, and a flag holds off nested selection notices
 * meanwhile. The derived ComboBoxFull works with the field's free text instead of a list entry.
 */
#include "gui/controls/ComboBox.h"

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "gui/controls/ListBox.h"
#include "gui/controls/TextEdit.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"

namespace {

// lParam points to two handles: slot 0 receives the result and slot 1 is the combo itself, which
// is skipped. FALSE ends the enumeration at the first edit window, and the class name is compared
// without regard to case.
BOOL CALLBACK FindEditProc(HWND child, LPARAM lParam)
{
    HWND* found = reinterpret_cast<HWND*>(lParam);
    WCHAR name[256] = {};
    GetClassNameW(child, name, 256);
    if (child != found[1] && VokText::EqualsNoCase(u"EDIT", VokText(reinterpret_cast<char16_t*>(name)))) {
        found[0] = child;
        return FALSE;
    }
    return TRUE;
}

int32_t TextWidth(Display* display, const char16_t* text)
{
    if (!display || !text || !*text)
        return 0;
    // DT_NOPREFIX makes an ampersand count as a character instead of an underline mark.
    return display->MeasureText(text, DT_SINGLELINE | DT_NOPREFIX, nullptr).cx;
}

} // namespace

// Returns null for a CBS_DROPDOWNLIST combo, which has no edit window; OnKeyDown relies on this
// through m_edit.
HWND FindEditChild(HWND combo)
{
    if (!combo)
        return nullptr;
    HWND found[2] = { nullptr, combo };
    EnumChildWindows(combo, FindEditProc, reinterpret_cast<LPARAM>(found));
    return found[0];
}

// ---------------------------------------------------------------------------
// Construction

ComboBox::ComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    // This constructor does not call Create. ComboBoxFull does so in its own constructors and
    // attaches the edit field afterwards.
    InitCombo();
    SetInternalKind(DataKindInt);
    m_exStyle = WS_EX_CLIENTEDGE;
}

ComboBox::ComboBox(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    // Must precede AttachEdit, which first looks at m_edit to drop an earlier wrapper.
    InitCombo();
    SetInternalKind(DataKindInt);
    AttachEdit();
}

ComboBox::ComboBox(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : Control(dialog, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    InitCombo();
    SetInternalKind(DataKindInt);
    // Binding selects nothing by itself; Load does, once there are entries to select.
    BindInt(variable);
    AttachEdit();
}

ComboBox::ComboBox(DialogFrame* dialog, int32_t controlId, VokText* variable,
                   DynArray<VokText>* items)
    : Control(dialog, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    InitCombo();
    SetInternalKind(DataKindText);
    BindText(variable);
    AttachEdit();
    if (items) {
        // The entries must be in place before Load, because a text value is selected by searching
        // them.
        SetItems(items);
        ComboBox::Load();
    }
}

// CBS_DROPDOWNLIST is 3, so OR-ing it in overrides CBS_SIMPLE (1) or CBS_DROPDOWN (2) in the
// caller's style, and the combo has no edit field.
ComboBox::ComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   int32_t* variable)
    : Control(parent, layout, style | CBS_DROPDOWNLIST, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    InitCombo();
    SetInternalKind(DataKindInt);
    m_exStyle = WS_EX_CLIENTEDGE;
    // Comes after InitCombo and m_exStyle, which supply the window class and extended style.
    Control::Create();
    BindInt(variable);
    AttachEdit();
}

ComboBox::ComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   VokText* variable, DynArray<VokText>* items)
    : Control(parent, layout, style | CBS_DROPDOWNLIST, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    InitCombo();
    m_exStyle = WS_EX_CLIENTEDGE;
    SetInternalKind(DataKindText);
    Control::Create();
    BindText(variable);
    AttachEdit();
    if (items) {
        SetItems(items);
        ComboBox::Load();
    }
}

void ComboBox::InitCombo()
{
    m_className = u"COMBOBOX";
    // -1 stands for no remembered entry; the control then answers CB_ERR for its data and
    // CommitEditedItem does nothing.
    m_remembered = -1;
    m_editableItems = 0;
    m_updating = 0;
    m_itemDataBinding = 0;
    m_edit = nullptr;
    m_list = nullptr;
}

ComboBox::~ComboBox()
{
    DetachEdit();
    DetachList();
}

// ---------------------------------------------------------------------------
// Child windows

int32_t ComboBox::AttachEdit()
{
    DetachEdit();
    HWND child = FindEditChild(m_handle);
    if (!child)
        return 0;
    m_edit = new TextEdit(this, nullptr, 0, -1);
    // The wrapper shows its held text when it attaches: keep what the field shows.
    int32_t length = GetWindowTextLengthW(child);
    if (length > 0) {
        VokText shown;
        // One more than the length, for the terminating null. UpdateLength must follow because the
        // text was written straight into the buffer.
        shown.Reserve(length + 1, false);
        ::GetWindowTextW(child, reinterpret_cast<WCHAR*>(shown.CStr()), length + 1);
        shown.UpdateLength();
        m_edit->SetHeldText(shown);
    }
    m_edit->Attach(child);
    // Adds the combo's own key requests to those of the field, so both are honoured while the
    // field has the focus.
    m_edit->SetDlgCode(m_edit->DlgCode() | m_dlgCode);
    return 1;
}

void ComboBox::DetachEdit()
{
    if (!m_edit)
        return;
    // The window belongs to the combo, so the wrapper lets go of it before being deleted.
    m_edit->DetachHandle();
    delete m_edit;
    m_edit = nullptr;
}

int32_t ComboBox::AttachList()
{
    DetachList();
    if (!m_handle)
        return 0;
    // The drop list of a drop-down combo is not a child window of it, so it is fetched with
    // GetComboBoxInfo and not by enumeration. The call needs cbSize filled in.
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(m_handle, &info) || !info.hwndList)
        return 0;
    m_list = new ListBox(this, -1, nullptr);
    m_list->Attach(info.hwndList);
    return 1;
}

void ComboBox::DetachList()
{
    if (!m_list)
        return;
    m_list->DetachHandle();
    delete m_list;
    m_list = nullptr;
}

void ComboBox::SetEditReadOnly(bool readOnly)
{
    if (m_edit)
        m_edit->SetReadOnly(readOnly);
}

int32_t ComboBox::SetEditableItems(int32_t flag)
{
    int32_t previous = m_editableItems;
    m_editableItems = flag;
    // The current selection becomes the entry that typed text will replace. The old flag is
    // returned so a caller can restore it.
    m_remembered = GetCurSel();
    return previous;
}

// ---------------------------------------------------------------------------
// Window and Control operations

uint32_t ComboBox::SetDlgCode(uint32_t bits)
{
    uint32_t previous = Control::SetDlgCode(bits);
    if (m_edit)
        m_edit->SetDlgCode(bits);
    return previous;
}

int32_t ComboBox::AddMessageHandler(const EvtHandler& handler, uint32_t message)
{
    int32_t result = Control::AddMessageHandler(handler, message);
    // Keys typed in an editable combo go to its edit window, so the handler is registered there
    // too. The field gets it only if it is attached at this moment.
    if (m_edit)
        result += m_edit->AddMessageHandler(handler, message);
    return result;
}

int32_t ComboBox::RemoveMessageHandler(const EvtHandler& handler, uint32_t message)
{
    int32_t result = Control::RemoveMessageHandler(handler, message);
    if (m_edit)
        result += m_edit->RemoveMessageHandler(handler, message);
    return result;
}

wFont* ComboBox::CreateDefaultFont()
{
    LOGFONTW logFont;
    GetSystemLogFont(5, &logFont);
    return new wFont(logFont);
}

LRESULT ComboBox::OnKeyDown(const WinMessage& message)
{
    // Space opens the list only without an edit field; with one it has to remain a typed
    // character.
    if (!m_edit && (message.wParam & 0xFF) == VK_SPACE)
        ShowDropDown();
    return 0;
}

LRESULT ComboBox::OnCommand(const WinMessage& message)
{
    // Windows passes the id in 16 bits, so the stored id is masked as well: -1 becomes 0xFFFF and
    // still compares equal.
    if (static_cast<int32_t>(LOWORD(message.wParam)) != (m_controlId & 0xFFFF))
        return 0;
    switch (HIWORD(message.wParam)) {
    case CBN_SELCHANGE:
        if (!m_updating && m_editableItems) {
            m_updating = 1;
            // The selection has already moved while m_remembered still names the old entry. If
            // entry 1 was remembered and the user picks 3, the typed text goes to 1, then
            // SetCurSel(3) restores the choice and remembers 3.
            int32_t selection = GetCurSel();
            CommitEditedItem(false);
            SetCurSel(selection);
            m_updating = 0;
        }
        break;
    case CBN_DROPDOWN:
        if (m_editableItems) {
            // Committing deletes and reinserts the entry, which loses the selection, so the
            // remembered entry is selected again before the list opens.
            CommitEditedItem(false);
            SetCurSel(m_remembered);
        }
        // Measured at each opening, so entries changed since the last time are taken into account.
        FitDropWidth();
        break;
    default:
        break;
    }
    return 0;
}

// The new window starts empty, so texts, item data and selection are copied out first. Pointers
// held as item data are carried over as they are, not what they point to.
bool ComboBox::Recreate()
{
    int32_t selection = GetCurSel();
    int32_t count = GetCount();
    DynArray<VokText> texts;
    DynArray<int64_t> data;
    for (int32_t i = 0; i < count; ++i) {
        texts.InsertAt(GetItemText(i), -1);
        data.InsertAt(static_cast<int64_t>(GetItemData(i)), -1);
    }
    bool hadEdit = m_edit != nullptr;
    bool hadList = m_list != nullptr;
    // The wrappers refer to child windows that go away with the old control, so they are dropped
    // before it is recreated and attached afresh afterwards.
    DetachEdit();
    DetachList();
    bool result = Control::Recreate();
    if (hadEdit)
        AttachEdit();
    if (hadList)
        AttachList();
    for (int32_t i = 0; i < count; ++i)
        AddItem(texts.At(i).CStr(), static_cast<intptr_t>(data.At(i)));
    SetCurSel(selection);
    return result;
}

// ---------------------------------------------------------------------------
// Measuring

int32_t ComboBox::GetItemWidth(int32_t index, Display* display)
{
    // A display is created only when the caller gives none; FitDropWidth passes one to avoid
    // creating one for each entry.
    Display* own = display ? nullptr : CreateDisplay();
    int32_t width = GetItemTextWidth(index, display ? display : own);
    ReleaseDisplay(own);
    return width;
}

// Reads the item data as a text pointer, which fits entries from AddText and InsertText. Entries
// from AddString carry 0 and come back as null. Editable items therefore must not hold other kinds
// of data.
VokText* ComboBox::ItemTextOf(intptr_t itemData)
{
    return reinterpret_cast<VokText*>(itemData);
}

int32_t ComboBox::GetItemTextWidth(int32_t index, Display* display)
{
    // Must be tested here, because GetItemText would take a negative index as the current
    // selection.
    if (index < 0)
        return 0;
    VokText text = GetItemText(index);
    return TextWidth(display, text.CStr());
}

void ComboBox::FitDropWidth()
{
    if (!m_handle)
        return;
    Display* display = CreateDisplay();
    int32_t widest = 0;
    int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t w = GetItemWidth(i, display);
        if (w > widest)
            widest = w;
    }
    // Leaves room for a scroll bar and one character: a widest entry of 180 with a bar of 17 and
    // an X of 7 gives 204.
    int32_t width = TextWidth(display, u"X") + GetSystemMetrics(SM_CXVSCROLL) + widest;
    ReleaseDisplay(display);
    ApplyDropWidth(m_handle, width);
}

void ComboBox::ApplyDropWidth(HWND combo, int32_t width)
{
    if (!combo)
        return;
    RECT own;
    GetWindowRect(combo, &own);
    int32_t controlWidth = own.right - own.left;
    // The list is never made narrower than the control.
    if (width < controlWidth)
        width = controlWidth;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    // The primary screen's width serves as the limit if the monitor cannot be queried.
    int32_t right = GetSystemMetrics(SM_CXSCREEN);
    if (GetMonitorInfoW(MonitorFromRect(&own, MONITOR_DEFAULTTONEAREST), &monitor))
        right = monitor.rcWork.right;
    // For a control at 1700 that is 100 wide, a list of 300 would pass a work area edge at 1920.
    // The drop width becomes 219, and the full 300 is set as the horizontal extent for scrolling.
    if (own.left + width > right) {
        if (width > controlWidth)
            SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(right - own.left - 1), 0);
        SendMessageW(combo, CB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
    } else {
        SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
    }
}

// ---------------------------------------------------------------------------
// Values

int32_t ComboBox::CommitEditedItem(bool reselect)
{
    if (!m_editableItems)
        return 0;
    // CB_ERR is -1, so an entry whose data is -1 is treated like a missing one.
    LRESULT data = m_handle ? SendMessageW(m_handle, CB_GETITEMDATA, m_remembered, 0) : CB_ERR;
    if (data == CB_ERR)
        return 0;
    // The old value is restored at the end, not cleared, because OnCommand may already have set
    // the flag and still needs it.
    int32_t guard = m_updating;
    m_updating = 1;
    int32_t result = 0;
    VokText* text = ItemTextOf(static_cast<intptr_t>(data));
    if (text) {
        VokText typed = GetEditText();
        // An emptied field does not wipe the entry, and unchanged text causes no work.
        if (!typed.IsEmpty() && !typed.Equals(*text)) {
            *text = typed;
            int32_t index = m_remembered;
            // The control has no message to change an entry's text, so it is deleted and inserted
            // again at the same index with the same data pointer. The text object itself was
            // updated just before.
            DeleteString(index);
            InsertItem(text->CStr(), static_cast<intptr_t>(data), index);
            // Deleting the selected entry clears the selection. Save needs it back at once; the
            // callers that pass false set a selection themselves or may do so later.
            if (reselect)
                SetCurSel(index);
            result = 1;
        }
    }
    m_updating = guard;
    return result;
}

int32_t ComboBox::Load()
{
    // Typed text must be committed before the selection changes, since SetCurSel makes
    // m_remembered name another entry.
    if (m_editableItems)
        CommitEditedItem(false);
    int32_t result = DataStore::Load();
    // A combo with nothing bound keeps its selection.
    if (!result)
        return result;
    if (InternalKind() == DataKindInt) {
        // Item data that no entry carries gives -1, which clears the selection.
        int32_t index = m_itemDataBinding ? FindItemData(HeldInt()) : HeldInt();
        SetCurSel(index);
    } else if (InternalKind() == DataKindText) {
        // Unlike the integer case, a text found in no entry leaves the selection as it is.
        SelectString(HeldText().CStr());
    }
    return result;
}

int32_t ComboBox::Save()
{
    if (m_editableItems)
        CommitEditedItem(true);
    if (m_handle) {
        if (InternalKind() == DataKindInt) {
            int32_t selection = GetCurSel();
            if (m_itemDataBinding) {
                // With no selection the held value stays unchanged here, whereas the plain index
                // binding below stores -1.
                if (selection >= 0)
                    SetHeldInt(static_cast<int32_t>(GetItemData(selection)));
            } else {
                SetHeldInt(selection);
            }
        } else if (InternalKind() == DataKindText) {
            // -1 asks for the selected entry's text, which is empty when nothing is selected.
            SetHeldText(GetItemText(-1));
        }
    }
    return DataStore::Save();
}

// ---------------------------------------------------------------------------
// Entries

#define VOK_COMBO_SEND(msg, wp, lp) SendMessageW(m_handle, (msg), (WPARAM)(wp), (LPARAM)(lp))

int32_t ComboBox::AddString(const char16_t* text)
{
    if (!m_handle)
        return -1;
    LRESULT index = VOK_COMBO_SEND(CB_ADDSTRING, 0, text ? text : u"");
    if (index >= 0)
        VOK_COMBO_SEND(CB_SETITEMDATA, index, 0);
    return static_cast<int32_t>(index);
}

int32_t ComboBox::AddItem(const char16_t* text, intptr_t data)
{
    if (!m_handle)
        return -1;
    LRESULT index = VOK_COMBO_SEND(CB_ADDSTRING, 0, text ? text : u"");
    // A sorted list may place the entry anywhere, so the data goes to the index the control
    // returned. Negative values are errors.
    if (index >= 0)
        VOK_COMBO_SEND(CB_SETITEMDATA, index, data);
    return static_cast<int32_t>(index);
}

// The control copies the characters, but the item data keeps the pointer, so the text object must
// outlive the entry.
int32_t ComboBox::AddText(VokText* text)
{
    if (!text)
        return -1;
    return AddItem(text->CStr(), reinterpret_cast<intptr_t>(text));
}

int32_t ComboBox::InsertString(const char16_t* text, int32_t index)
{
    return InsertItem(text, 0, index);
}

int32_t ComboBox::InsertText(VokText* text, int32_t index)
{
    if (!text)
        return -1;
    return InsertItem(text->CStr(), reinterpret_cast<intptr_t>(text), index);
}

// An index of -1 appends. CB_INSERTSTRING keeps the given position even in a sorted list.
int32_t ComboBox::InsertItem(const char16_t* text, intptr_t data, int32_t index)
{
    if (!m_handle)
        return -1;
    LRESULT at = VOK_COMBO_SEND(CB_INSERTSTRING, index, text ? text : u"");
    if (at >= 0)
        VOK_COMBO_SEND(CB_SETITEMDATA, at, data);
    return static_cast<int32_t>(at);
}

// The list is cleared even when items is null. Empty texts are skipped, so indexes can shift:
// {"A", "", "B"} puts "B" at index 1 and returns 2.
int32_t ComboBox::SetItems(DynArray<VokText>* items)
{
    if (!m_handle)
        return 0;
    VOK_COMBO_SEND(CB_RESETCONTENT, 0, 0);
    int32_t added = 0;
    if (!items)
        return 0;
    int32_t count = items->Count();
    for (int32_t i = 0; i < count; ++i) {
        const VokText& text = items->At(i);
        if (!text.IsEmpty() && AddString(text.CStr()) >= 0)
            ++added;
    }
    return added;
}

// Appends without clearing and skips null texts. With indexData each entry keeps its array
// position: in {A, null, B}, B is the second entry but carries 2.
int32_t ComboBox::AddTexts(DynPtrArray<VokText>* texts, bool indexData)
{
    if (!texts)
        return 0;
    int32_t added = 0;
    for (int32_t i = 0; i < texts->Count(); ++i) {
        VokText* text = texts->At(i);
        if (!text)
            continue;
        AddItem(text->CStr(), indexData ? i : 0);
        ++added;
    }
    return added;
}

// On success the control returns the number of entries left, not the index deleted.
int32_t ComboBox::DeleteString(int32_t index)
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_DELETESTRING, index, 0)) : -1;
}

// Removes only the first entry that matches, ignoring case.
int32_t ComboBox::DeleteString(const char16_t* text)
{
    int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (GetItemText(i).EqualsNoCase(text))
            return DeleteString(i);
    }
    return -1;
}

int32_t ComboBox::ResetContent()
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_RESETCONTENT, 0, 0)) : 0;
}

int32_t ComboBox::GetCount()
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_GETCOUNT, 0, 0)) : 0;
}

int32_t ComboBox::GetCurSel()
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_GETCURSEL, 0, 0)) : -1;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so m_remembered is updated here. Clearing with -1 makes the
// control return CB_ERR, which is also -1.
int32_t ComboBox::SetCurSel(int32_t index)
{
    if (!m_handle)
        return -1;
    m_remembered = static_cast<int32_t>(VOK_COMBO_SEND(CB_SETCURSEL, index, 0));
    return m_remembered;
}

// Compares whole entries, unlike CB_SELECTSTRING, which accepts a prefix: "Red" does not select
// "Reddish".
int32_t ComboBox::SelectString(const char16_t* text)
{
    int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (GetItemText(i).EqualsNoCase(text))
            return SetCurSel(i);
    }
    return -1;
}

// A bad index gives -1 from the control, while a missing window gives 0.
intptr_t ComboBox::GetItemData(int32_t index)
{
    return m_handle ? static_cast<intptr_t>(VOK_COMBO_SEND(CB_GETITEMDATA, index, 0)) : 0;
}

int32_t ComboBox::SetItemData(int32_t index, intptr_t data)
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_SETITEMDATA, index, data)) : 0;
}

int32_t ComboBox::FindItemData(intptr_t data)
{
    int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (GetItemData(i) == data)
            return i;
    }
    return -1;
}

// 0 can mean either no selection or an entry whose data is 0.
intptr_t ComboBox::GetSelectedItemData()
{
    int32_t selection = GetCurSel();
    return selection >= 0 ? GetItemData(selection) : 0;
}

int32_t ComboBox::SelectItemData(intptr_t data)
{
    if (!m_handle)
        return -1;
    int32_t index = FindItemData(data);
    // If no entry carries the data, the index is -1 and the selection is cleared.
    SetCurSel(index);
    return index;
}

VokText ComboBox::GetItemText(int32_t index)
{
    VokText text;
    if (!m_handle)
        return text;
    if (index < 0)
        index = GetCurSel();
    if (index < 0)
        return text;
    // The length leaves out the terminating null, so one more character is reserved. An empty
    // entry and a failed query both return an empty text.
    LRESULT length = VOK_COMBO_SEND(CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || length <= 0)
        return text;
    if (!text.Reserve(static_cast<int32_t>(length) + 1, false))
        return text;
    if (VOK_COMBO_SEND(CB_GETLBTEXT, index, text.CStr()) == CB_ERR)
        return VokText();
    text.UpdateLength();
    return text;
}

VokText ComboBox::GetEditText()
{
    VokText text;
    if (!m_handle)
        return text;
    // Holds 199 characters and the terminating null; longer text is cut there, also when Save or
    // CommitEditedItem reads it.
    char16_t buffer[200] = {};
    ::GetWindowTextW(m_handle, reinterpret_cast<WCHAR*>(buffer), 200);
    text = buffer;
    return text;
}

int32_t ComboBox::ShowDropDown()
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_SHOWDROPDOWN, TRUE, 0)) : 0;
}

int32_t ComboBox::HideDropDown()
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_SHOWDROPDOWN, FALSE, 0)) : 0;
}

int32_t ComboBox::GetDroppedState()
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_GETDROPPEDSTATE, 0, 0)) : 0;
}

// Both positions are packed into 16-bit halves; 0 and -1 select the whole text.
int32_t ComboBox::SetEditSel(int32_t start, int32_t end)
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_SETEDITSEL, 0, MAKELPARAM(start, end)))
                    : 0;
}

int32_t ComboBox::InitStorage(int32_t entries, int32_t characters)
{
    // The control expects bytes: two for each UTF-16 unit, with one terminating null per entry.
    // 100 entries with 1000 characters in total ask for 2200.
    return m_handle ? static_cast<int32_t>(
                          VOK_COMBO_SEND(CB_INITSTORAGE, entries, 2 * (entries + characters)))
                    : 0;
}

int32_t ComboBox::Dir(uint32_t attributes, const char16_t* fileSpec)
{
    return m_handle ? static_cast<int32_t>(VOK_COMBO_SEND(CB_DIR, attributes, fileSpec)) : 0;
}

#undef VOK_COMBO_SEND

int32_t ComboBox::GetDropButtonWidth()
{
    return 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXHTHUMB);
}

// ---------------------------------------------------------------------------
// Notification bindings

bool ComboBox::AddSelChangeHandler(const EvtHandler& handler)
{
    // The adding and removing methods of each pair pass the same id, code and window, so those
    // should not change between the two calls.
    return AddCommandHandler(handler, m_controlId, CBN_SELCHANGE, m_handle);
}

bool ComboBox::RemoveSelChangeHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_SELCHANGE, m_handle);
}

bool ComboBox::AddDoubleClickHandler(const EvtHandler& handler)
{
    // Windows sends CBN_DBLCLK only for CBS_SIMPLE combos, whose list is always visible.
    return AddCommandHandler(handler, m_controlId, CBN_DBLCLK, m_handle);
}

bool ComboBox::RemoveDoubleClickHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_DBLCLK, m_handle);
}

bool ComboBox::AddEditChangeHandler(const EvtHandler& handler)
{
    // Sent after the changed text is on screen, while CBN_EDITUPDATE comes before it is shown. A
    // CBS_DROPDOWNLIST combo sends neither.
    return AddCommandHandler(handler, m_controlId, CBN_EDITCHANGE, m_handle);
}

bool ComboBox::RemoveEditChangeHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_EDITCHANGE, m_handle);
}

bool ComboBox::AddEditUpdateHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, CBN_EDITUPDATE, m_handle);
}

bool ComboBox::RemoveEditUpdateHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_EDITUPDATE, m_handle);
}

bool ComboBox::AddDropDownHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, CBN_DROPDOWN, m_handle);
}

bool ComboBox::RemoveDropDownHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_DROPDOWN, m_handle);
}

// ---------------------------------------------------------------------------
// ComboBoxFull

ComboBoxFull::ComboBoxFull(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           int32_t* variable)
    : ComboBox(parent, layout, style | CBS_DROPDOWN, controlId)
{
    Control::Create();
    SetInternalKind(DataKindInt);
    BindInt(variable);
    ComboBoxFull::Load();
    AttachEdit();
}

ComboBoxFull::ComboBoxFull(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           VokText* variable, DynArray<VokText>* items)
    : ComboBox(parent, layout, style | CBS_DROPDOWN, controlId)
{
    // The window must exist before SetItems and Load, which work by sending it messages.
    Control::Create();
    SetInternalKind(DataKindText);
    BindText(variable);
    SetItems(items);
    ComboBoxFull::Load();
    // Attached after Load, so the wrapper picks up the text the field already shows.
    AttachEdit();
}

ComboBoxFull::ComboBoxFull(DialogFrame* dialog, int32_t controlId, VokText* variable,
                           DynArray<VokText>* items)
    : ComboBox(dialog, controlId)
{
    // Replaces the integer kind set by the base constructor, which has also attached the edit
    // field already.
    SetInternalKind(DataKindText);
    BindText(variable);
    // Null items still empty the list here, whereas the ComboBox constructors skip the call.
    SetItems(items);
    ComboBoxFull::Load();
}

ComboBoxFull::ComboBoxFull(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : ComboBox(dialog, controlId)
{
    SetInternalKind(DataKindInt);
    BindInt(variable);
    ComboBoxFull::Load();
}

ComboBoxFull::~ComboBoxFull() = default;

// Text goes straight into the field, so a value that is in no entry is shown too. Integers are
// plain indexes; item data is not consulted.
int32_t ComboBoxFull::Load()
{
    int32_t result = DataStore::Load();
    if (!result)
        return result;
    if (InternalKind() == DataKindInt)
        SetCurSel(HeldInt());
    else
        SetWindowText(HeldText());
    return result;
}

int32_t ComboBoxFull::Save()
{
    if (m_handle) {
        // An integer binding stores -1 when no entry is selected, even if the field holds typed
        // text. A text binding stores what the field shows.
        if (InternalKind() == DataKindInt)
            SetHeldInt(GetCurSel());
        else
            SetHeldText(GetEditText());
    }
    return DataStore::Save();
}
