/*
 * Runs a combo box that offers named options, each standing for a number, and also takes a typed
 * number. Two editors take turns on the combo's one edit field: the text editor while an option is
 * shown, the real editor while a number is typed, with m_typedMode telling which is active. The
 * values lie in m_values, and each entry's item data holds its slot there. One extra entry, marked
 * by CustomMarker, shows the typed number. Typing and selecting update the held value or the
 * editor and end in NotifyChange, while m_updating silences messages the code causes itself.
 */
#include "gui/controls/OptionRealEdit.h"

#include "app/TextHolder.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RealEdit.h"
#include "gui/draw/Display.h"
#include "gui/window/VokMessages.h"

namespace {

const RGBColour ErrorText(255, 255, 0);
const RGBColour ErrorBackground(128, 0, 0);

// The text of a window read directly.
VokText WindowTextOf(HWND window)
{
    VokText text;
    int32_t length = window ? GetWindowTextLengthW(window) : 0;
    // One more character is reserved for the terminator. A null window, an empty text and a failed
    // reservation all give an empty text.
    if (length <= 0 || !text.Reserve(length + 1, false))
        return text;
    ::GetWindowTextW(window, reinterpret_cast<WCHAR*>(text.CStr()), length + 1);
    // The characters were written straight into the buffer, so the text has to count its length
    // anew.
    text.UpdateLength();
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

OptionRealEdit::OptionRealEdit(DialogFrame* dialog, int32_t controlId, double* variable,
                               int32_t minDecimals, int32_t maxDecimals, double minimum,
                               double maximum, int32_t imperial)
    : Control(dialog, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    InitOption(minDecimals, maxDecimals, minimum, maximum, imperial);
    BindDouble(variable);
}

OptionRealEdit::OptionRealEdit(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                               double minimum, double maximum)
    : Control(dialog, controlId, CBN_SETFOCUS, CBN_KILLFOCUS)
{
    InitOption(0, 0, minimum, maximum, 0);
    BindInt(variable);
}

OptionRealEdit::OptionRealEdit(Window* parent, StdSize* layout, uint32_t style,
                               int32_t controlId, double* variable, int32_t minDecimals,
                               int32_t maxDecimals, double minimum, double maximum,
                               int32_t imperial)
    : Control(parent, layout, style | CBS_DROPDOWN | CBS_AUTOHSCROLL, controlId, CBN_SETFOCUS,
              CBN_KILLFOCUS)
{
    m_className = u"COMBOBOX";
    m_exStyle = WS_EX_CLIENTEDGE;
    // The combo must exist before InitOption, which looks up its edit field and registers a
    // handler for its handle.
    Control::Create();
    InitOption(minDecimals, maxDecimals, minimum, maximum, imperial);
    BindDouble(variable);
}

OptionRealEdit::OptionRealEdit(Window* parent, StdSize* layout, uint32_t style,
                               int32_t controlId, int32_t* variable, double minimum,
                               double maximum, int32_t imperial)
    : Control(parent, layout, style | CBS_DROPDOWN | CBS_AUTOHSCROLL, controlId, CBN_SETFOCUS,
              CBN_KILLFOCUS)
{
    m_className = u"COMBOBOX";
    m_exStyle = WS_EX_CLIENTEDGE;
    Control::Create();
    InitOption(0, 0, minimum, maximum, imperial);
    BindInt(variable);
}

void OptionRealEdit::InitOption(int32_t minDecimals, int32_t maxDecimals, double minimum,
                                double maximum, int32_t imperial)
{
    m_className = u"COMBOBOX";
    m_customEntry = -1;
    m_updating = 0;
    m_optionsOnly = 0;
    m_typedMode = 0;
    m_attached = 0;
    // Both editors are made without a window of their own; AttachRealEditor and AttachTextEditor
    // later lend them the combo's edit field.
    m_realEditor = new RealEdit(this, nullptr, 0, -1, nullptr, minDecimals, maxDecimals, minimum,
                                maximum, imperial);
    m_textEditor = new TextEdit(this, nullptr, 0, -1);
    m_editChild = FindEditChild(m_handle);
    m_realEditor->SetErrorColours(ErrorBackground, ErrorText, 0);
    m_realEditor->SetValidator(this);

    SetRealFormat(minDecimals, maxDecimals);
    SetImperial(imperial);
    // Two zeros mean that no limits were given, so no range is set.
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    // The held value is a double even when an integer variable is bound, because options and typed
    // text are handled as real numbers.
    SetInternalKind(DataKindReal);
    AddCommandHandler(::Bind(this, &OptionRealEdit::OnSelChange), m_controlId, CBN_SELCHANGE,
                      m_handle);
}

OptionRealEdit::~OptionRealEdit()
{
    RemoveCommandHandler(::Bind(this, &OptionRealEdit::OnSelChange), m_controlId, CBN_SELCHANGE,
                         m_handle);
    // The update handler sits on whichever editor is attached, so m_attached decides where it is
    // removed.
    if (m_attached == 1)
        UnbindEditor(m_realEditor);
    else if (m_attached == 2)
        UnbindEditor(m_textEditor);
    m_attached = 0;
    m_realEditor->SetValidator(nullptr);
    // The edit field belongs to the combo box, so both editors let go of it before they are
    // deleted.
    m_realEditor->DetachHandle();
    m_textEditor->DetachHandle();
    delete m_realEditor;
    delete m_textEditor;
    m_realEditor = nullptr;
    m_textEditor = nullptr;
}

// ---------------------------------------------------------------------------
// Editors

void OptionRealEdit::BindEditor(TextEdit* editor)
{
    editor->AddCommandHandler(::Bind(this, &OptionRealEdit::ForwardEditUpdate),
                              GetDlgCtrlID(m_editChild), EN_UPDATE, m_editChild);
}

void OptionRealEdit::UnbindEditor(TextEdit* editor)
{
    // Handler, id, code and window are the same as in BindEditor, so that the removal names the
    // very registration made there.
    editor->RemoveCommandHandler(::Bind(this, &OptionRealEdit::ForwardEditUpdate),
                                 GetDlgCtrlID(m_editChild), EN_UPDATE, m_editChild);
}

void OptionRealEdit::AttachRealEditor()
{
    // The mode is set even when there is no edit field to attach to, so GetActiveEditor and Save
    // follow it in any case.
    m_typedMode = 1;
    // The field can serve only one editor at a time, so the text editor gives it up before the
    // real editor takes it.
    if (m_attached == 2) {
        UnbindEditor(m_textEditor);
        m_textEditor->DetachHandle();
        m_attached = 0;
    }
    if (m_attached != 1 && m_editChild) {
        // The editor shows its held text when it attaches: keep the field's text.
        m_realEditor->SetHeldText(WindowTextOf(m_editChild));
        m_realEditor->Attach(m_editChild);
        BindEditor(m_realEditor);
        m_attached = 1;
    }
    // The setting is passed on at each call, attached or not, so the editor follows a change made
    // on this control since the last time.
    m_realEditor->SetImperial(IsImperial());
    m_realEditor->Invalidate(nullptr, true);
}

void OptionRealEdit::AttachTextEditor()
{
    m_typedMode = 0;
    if (m_attached == 1) {
        UnbindEditor(m_realEditor);
        m_realEditor->DetachHandle();
        m_attached = 0;
    }
    if (m_attached != 2 && m_editChild) {
        m_textEditor->SetHeldText(WindowTextOf(m_editChild));
        m_textEditor->Attach(m_editChild);
        BindEditor(m_textEditor);
        m_attached = 2;
    }
    m_textEditor->Invalidate(nullptr, true);
}

LRESULT OptionRealEdit::ForwardEditUpdate(const WinMessage&)
{
    if (!m_realEditor || m_updating)
        return 0;
    // The combo showing its selected entry in the field is no typing.
    int32_t selection = GetCurSel();
    // With the option "Auto" selected, a field reading "Auto" is the combo's own doing, while
    // "Aut" means the user has typed. In typed mode this holds only for the custom entry; with any
    // other entry selected the update counts as typing.
    if (selection >= 0 && (!m_typedMode || selection == m_customEntry) &&
        WindowTextOf(m_editChild).Equals(GetItemText(selection)))
        return 0;
    OnEditUpdate();
    // The editor's own typing check still runs.
    return 0;
}

TextEdit* OptionRealEdit::GetActiveEditor()
{
    return m_typedMode ? static_cast<TextEdit*>(m_realEditor) : m_textEditor;
}

VokText OptionRealEdit::GetEditText()
{
    return GetActiveEditor()->GetWindowText();
}

double OptionRealEdit::GetTypedValue()
{
    VokText text = GetEditText();
    // Starts from the held value, which stays the result if TextToReal stores nothing.
    double value = HeldReal();
    TextToReal(&text, &value);
    return value;
}

bool OptionRealEdit::SetEditSel(int32_t start, int32_t end)
{
    TextEdit* editor = GetActiveEditor();
    // Before an editor has been attached there is no field to select in.
    if (!editor->Handle())
        return false;
    editor->SetSel(start, end);
    return true;
}

EditSel OptionRealEdit::GetEditSel()
{
    TextEdit* editor = GetActiveEditor();
    if (!editor->Handle())
        return EditSel{ 0, 0 };
    return editor->GetSel();
}

void OptionRealEdit::SetErrorColours(RGBColour background, RGBColour text)
{
    m_realEditor->SetErrorColours(background, text, 1);
}

int32_t OptionRealEdit::SetAlignment(int32_t alignment)
{
    if (!m_handle)
        return 0;
    // The alignment bits belong to the edit field; on the combo window the
    // same bits would name the combo's kind.
    if (!m_editChild)
        return 1;
    uint32_t bits = alignment == 0 ? ES_CENTER : alignment == 1 ? ES_RIGHT : ES_LEFT;
    LONG style = GetWindowLongW(m_editChild, GWL_STYLE);
    // Clears both alignment bits before setting the new ones, since ES_CENTER is 1, ES_RIGHT is 2
    // and ES_LEFT is 0: centre combined with right would give 3.
    style = (style & ~3) | static_cast<LONG>(bits);
    SetWindowLongW(m_editChild, GWL_STYLE, style);
    InvalidateRect(m_editChild, nullptr, TRUE);
    return 1;
}

// ---------------------------------------------------------------------------
// Options

int32_t OptionRealEdit::AddOption(const char16_t* text, double value)
{
    int32_t index = -1;
    if (m_handle) {
        LRESULT added = SendMessageW(m_handle, CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(text ? text : u""));
        if (added < 0)
            return -1;
        index = static_cast<int32_t>(added);
    }
    // Without a window the value is still stored, though the result is -1.
    m_values.InsertAt(value, -1);
    // The entry records the slot of its value. GetOptionValue goes through this number, so an
    // entry's position and its slot need not agree, for instance when the custom entry stands in
    // between.
    if (index >= 0)
        SendMessageW(m_handle, CB_SETITEMDATA, index, m_values.Count() - 1);
    return index;
}

int32_t OptionRealEdit::InsertOption(const char16_t* text, double value, int32_t index)
{
    // An index outside the stored values means append.
    if (index < 0 || index >= m_values.Count())
        return AddOption(text, value);
    if (!m_handle)
        return 0;
    LRESULT at = SendMessageW(m_handle, CB_INSERTSTRING, index,
                              reinterpret_cast<LPARAM>(text ? text : u""));
    if (at < 0)
        return static_cast<int32_t>(at);
    m_values.InsertAt(value, index);
    // An entry put at or before the custom entry moves it down by one.
    if (m_customEntry >= index)
        ++m_customEntry;
    int32_t marker = m_values.Find(CustomMarker, 0);
    int32_t count = GetCount();
    int32_t last = m_values.Count() - 1;
    // The entries from the insertion on need new slots. With options A and B and the custom entry
    // at 2, inserting N at 1 gives the values A, N, B, marker; entries 1 to 3 then get slots 1 to
    // 3, and the last is the custom entry.
    for (int32_t i = index; i <= last && i < count; ++i)
        SendMessageW(m_handle, CB_SETITEMDATA, i, i == m_customEntry ? marker : i);
    if (m_customEntry > last && m_customEntry < count && marker >= 0)
        SendMessageW(m_handle, CB_SETITEMDATA, m_customEntry, marker);
    return static_cast<int32_t>(at);
}

int32_t OptionRealEdit::ResetOptions()
{
    if (!m_handle)
        return 0;
    SendMessageW(m_handle, CB_RESETCONTENT, 0, 0);
    // The custom entry went with the list's contents. At -1, EnsureCustomEntry makes a new one
    // when it is next needed.
    m_customEntry = -1;
    m_values.RemoveAll();
    return 1;
}

double OptionRealEdit::GetOptionValue(int32_t index)
{
    if (!m_handle || index < 0)
        return 0;
    LRESULT data = SendMessageW(m_handle, CB_GETITEMDATA, index, 0);
    // A bad index or slot gives 0, which can also be a real option's value. The custom entry gives
    // CustomMarker, by which OnSelChange knows it.
    if (data == CB_ERR || data < 0 || data >= m_values.Count())
        return 0;
    return m_values.At(static_cast<int32_t>(data));
}

VokText OptionRealEdit::GetItemText(int32_t index)
{
    VokText text;
    if (!m_handle || index < 0)
        return text;
    LRESULT length = SendMessageW(m_handle, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || length <= 0 || !text.Reserve(static_cast<int32_t>(length) + 1, false))
        return text;
    if (SendMessageW(m_handle, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.CStr())) == CB_ERR)
        return VokText();
    text.UpdateLength();
    return text;
}

int32_t OptionRealEdit::GetCurSel()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_GETCURSEL, 0, 0)) : -1;
}

int32_t OptionRealEdit::GetCount()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_GETCOUNT, 0, 0)) : 0;
}

// ---------------------------------------------------------------------------
// The custom entry

VokText OptionRealEdit::CustomLabel() const
{
    TextHolder* texts = TextHolder::Instance();
    if (texts && texts->IsLoaded()) {
        const char16_t* label = TextHolder::GetText(135);
        if (label && *label)
            return VokText(label);
    }
    // Used when the texts are not loaded or the entry is missing or empty, so the custom entry has
    // a visible name in any case.
    return VokText(u"Value");
}

void OptionRealEdit::EnsureCustomEntry()
{
    if (m_customEntry >= 0 || m_optionsOnly || !m_handle)
        return;
    VokText label = CustomLabel();
    LRESULT index = SendMessageW(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.CStr()));
    if (index < 0)
        return;
    // A marker already among the values is used again, so it is not stored twice here.
    int32_t slot = m_values.Find(CustomMarker, 0);
    if (slot < 0) {
        m_values.InsertAt(CustomMarker, -1);
        slot = m_values.Count() - 1;
    }
    SendMessageW(m_handle, CB_SETITEMDATA, static_cast<WPARAM>(index), slot);
    m_customEntry = static_cast<int32_t>(index);
}

void OptionRealEdit::ShowCustomValue(double value)
{
    EnsureCustomEntry();
    VokText text;
    RealToText(&value, &text);
    // With no custom entry to carry the number, it goes into the edit field alone.
    if (m_customEntry < 0 || m_optionsOnly) {
        m_realEditor->SetWindowText(text);
        return;
    }
    // The earlier state is kept and put back at the end, so a call from SetShownValue, which has
    // already set the guard, does not lift it too soon.
    int32_t guard = m_updating;
    m_updating = 1;
    // Read before the deletion, because deleting the selected entry leaves the combo without a
    // selection.
    int32_t selection = GetCurSel();
    // A combo box has no message to change an entry's text, so the entry is deleted and added
    // again with the new number.
    SendMessageW(m_handle, CB_DELETESTRING, m_customEntry, 0);
    // The new entry is tied to the last slot. If an option was appended behind the marker, another
    // marker is added so that the last slot is not that option's value.
    if (m_values.Count() == 0 || m_values.At(m_values.Count() - 1) != CustomMarker)
        m_values.InsertAt(CustomMarker, -1);
    LRESULT index = SendMessageW(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
    if (index >= 0) {
        SendMessageW(m_handle, CB_SETITEMDATA, static_cast<WPARAM>(index), m_values.Count() - 1);
        if (selection == m_customEntry)
            SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        m_customEntry = static_cast<int32_t>(index);
    } else {
        // The old entry is gone and no new one was made; -1 lets EnsureCustomEntry try again on
        // the next call.
        m_customEntry = -1;
    }
    m_updating = guard;
}

void OptionRealEdit::SelectEditText()
{
    if (!m_handle)
        return;
    // The low word is the start and the high word the end: 0 and -1 select all the text, so typing
    // replaces it, while a start of -1 removes the selection when the focus is elsewhere.
    LPARAM range = HasFocus(true) ? MAKELPARAM(0, -1) : MAKELPARAM(-1, 0);
    SendMessageW(m_handle, CB_SETEDITSEL, 0, range);
}

int32_t OptionRealEdit::SetShownValue(double value)
{
    // A value the program shows is no change by the user.
    int32_t guard = m_updating;
    m_updating = 1;
    AttachRealEditor();
    ShowCustomValue(value);
    if (m_handle) {
        // Selecting -1 would clear the edit field, and with it the number that ShowCustomValue has
        // just written there.
        if (!(m_optionsOnly && m_customEntry < 0))
            SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(m_customEntry), 0);
        SelectEditText();
    }
    m_updating = guard;
    return 1;
}

int32_t OptionRealEdit::SelectEntry(int32_t index)
{
    int32_t guard = m_updating;
    m_updating = 1;
    // An option's text need not be a number, so the text editor takes the field before the combo
    // writes the text into it.
    AttachTextEditor();
    EnsureCustomEntry();
    int32_t result = 0;
    if (m_handle) {
        result = static_cast<int32_t>(SendMessageW(m_handle, CB_SETCURSEL, index, 0));
        SelectEditText();
    }
    m_updating = guard;
    return result;
}

// ---------------------------------------------------------------------------
// User actions

LRESULT OptionRealEdit::OnEditUpdate()
{
    VokText text;
    if (m_typedMode) {
        text = m_realEditor->GetWindowText();
    } else {
        text = m_textEditor->GetWindowText();
        // Text and selection are read before the switch, which detaches this editor. Carrying them
        // over lets the user go on typing at the same place after the first key pressed over an
        // option.
        EditSel selection = m_textEditor->GetSel();
        int32_t guard = m_updating;
        // Attaching and setting the text can raise further update messages, which
        // ForwardEditUpdate must not take for typing.
        m_updating = 1;
        AttachRealEditor();
        m_realEditor->SetWindowText(text);
        m_realEditor->SetSel(selection.start, selection.end);
        m_updating = guard;
    }
    double value = HeldReal();
    TextToReal(&text, &value);
    // Stored before the notification, so a handler that asks for the held value gets the typed
    // one.
    SetHeldReal(value);
    return NotifyChange();
}

LRESULT OptionRealEdit::OnSelChange(const WinMessage&)
{
    if (m_updating)
        return 0;
    int32_t selection = GetCurSel();
    // Value and text are fetched first, because ShowCustomValue below deletes and adds an entry,
    // which can shift the index.
    double value = GetOptionValue(selection);
    VokText text = GetItemText(selection);
    VokText label = CustomLabel();
    bool isOption = value != CustomMarker;
    // The typed number is about to leave the field, so it is saved in the custom entry. With 2.5
    // typed and an option of value -1 chosen, the custom entry shows 2.5 for a later return, and
    // the held value then becomes -1.
    if (m_typedMode && (isOption || text.Equals(label))) {
        VokText typed = m_realEditor->GetWindowText();
        double typedValue = HeldReal();
        TextToReal(&typed, &typedValue);
        SetHeldReal(typedValue);
        ShowCustomValue(typedValue);
    }
    if (isOption) {
        SetHeldReal(value);
        AttachTextEditor();
    } else {
        // An entry that still shows the label has never received a number, so it starts at 0.
        if (!m_typedMode && text.Equals(label)) {
            SetHeldReal(0);
            ShowCustomValue(0);
        }
        AttachRealEditor();
    }
    return NotifyChange();
}

LRESULT OptionRealEdit::OnCommand(const WinMessage& message)
{
    if (static_cast<int32_t>(LOWORD(message.wParam)) == (m_controlId & 0xFFFF) &&
        HIWORD(message.wParam) == CBN_DROPDOWN)
        FitDropWidth();
    return 0;
}

void OptionRealEdit::FitDropWidth()
{
    if (!m_handle)
        return;
    Display* display = CreateDisplay();
    RECT own;
    GetWindowRect(m_handle, &own);
    int32_t layoutWidth = own.right - own.left;
    // Each text gets room for a scroll bar and one more letter. With 17 for the bar, 7 for the X
    // and a text 100 wide, the list needs 124; if the combo is 150 wide, it stays at 150.
    int32_t extra = GetSystemMetrics(SM_CXVSCROLL);
    if (display)
        extra += display->MeasureText(u"X", DT_SINGLELINE | DT_NOPREFIX, nullptr).cx;
    int32_t width = layoutWidth;
    int32_t count = GetCount();
    for (int32_t i = 0; i < count && display; ++i) {
        VokText text = GetItemText(i);
        int32_t w = extra + (text.IsEmpty()
                                 ? 0
                                 : display->MeasureText(text.CStr(), DT_SINGLELINE | DT_NOPREFIX,
                                                        nullptr).cx);
        if (w > width)
            width = w;
    }
    ReleaseDisplay(display);
    ComboBox::ApplyDropWidth(m_handle, width);
}

// ---------------------------------------------------------------------------
// Values

int32_t OptionRealEdit::Load()
{
    int32_t result = DataStore::Load();
    if (!result)
        return result;
    // Made before the search, so m_customEntry is known and the loop can pass over it.
    EnsureCustomEntry();
    double value = HeldReal();
    int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // The comparison is exact and the first match wins. With options of 0 and 10, a value of
        // 10 selects the second entry, while 12 is shown as a typed number.
        if (i != m_customEntry && GetOptionValue(i) == value) {
            SelectEntry(i);
            return result;
        }
    }
    SetShownValue(value);
    return result;
}

int32_t OptionRealEdit::Save()
{
    if (m_handle) {
        if (m_typedMode) {
            SetHeldReal(GetTypedValue());
        } else {
            int32_t selection = GetCurSel();
            // With nothing selected the value becomes 0. Without a window this block is skipped
            // and the held value stays.
            SetHeldReal(selection >= 0 ? GetOptionValue(selection) : 0);
        }
    }
    return DataStore::Save();
}

bool OptionRealEdit::IsInRange(double value)
{
    // An option counts as valid even outside the limits: with a range of 1 to 100 and an option of
    // -1, the value -1 passes. With m_optionsOnly set the limits don't matter and only the options
    // do.
    if (!m_optionsOnly && DataStore::IsInRange(value))
        return true;
    for (int32_t i = 0; i < m_values.Count(); ++i) {
        double option = m_values.At(i);
        if (option != CustomMarker && option == value)
            return true;
    }
    return false;
}

bool OptionRealEdit::IsInRange(int32_t value)
{
    if (!m_optionsOnly && DataStore::IsInRange(value))
        return true;
    for (int32_t i = 0; i < m_values.Count(); ++i) {
        double option = m_values.At(i);
        // The cast drops the fraction, so an option of 2.5 matches the integer 2.
        if (option != CustomMarker && static_cast<int32_t>(option) == value)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Control operations and the change notification

uint32_t OptionRealEdit::SetDlgCode(uint32_t bits)
{
    uint32_t previous = Control::SetDlgCode(bits);
    // Both editors get the bits, whichever is attached, so a later switch keeps the same key
    // handling. The result is the combo's own previous value.
    m_realEditor->SetDlgCode(bits);
    m_textEditor->SetDlgCode(bits);
    return previous;
}

int32_t OptionRealEdit::SetRealValue(double value, int32_t relative)
{
    if (relative)
        value += GetTypedValue();
    // The number goes to the custom entry even if an option has the same value; only Load looks
    // for a matching option.
    SetShownValue(value);
    return 1;
}

int32_t OptionRealEdit::SetIntValue(int32_t value, int32_t relative)
{
    return SetRealValue(static_cast<double>(value), relative);
}

int32_t OptionRealEdit::AddMessageHandler(const EvtHandler& handler, uint32_t message)
{
    // The edit field's messages reach the attached editor and not this control, so the handler is
    // registered on all three. The result is the sum of their results.
    return Control::AddMessageHandler(handler, message) +
           m_realEditor->AddMessageHandler(handler, message) +
           m_textEditor->AddMessageHandler(handler, message);
}

int32_t OptionRealEdit::RemoveMessageHandler(const EvtHandler& handler, uint32_t message)
{
    return Control::RemoveMessageHandler(handler, message) +
           m_realEditor->RemoveMessageHandler(handler, message) +
           m_textEditor->RemoveMessageHandler(handler, message);
}

bool OptionRealEdit::AddChangeHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokEvtValueChanged, -1, 0, nullptr);
}

bool OptionRealEdit::RemoveChangeHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, VokEvtValueChanged, -1, 0, nullptr);
}

LRESULT OptionRealEdit::NotifyChange()
{
    // The control's id travels in wParam, so one handler serving several controls can tell them
    // apart.
    WinMessage message = { m_handle, 0, static_cast<WPARAM>(m_controlId), VokEvtValueChanged };
    return DispatchEvent(message);
}
