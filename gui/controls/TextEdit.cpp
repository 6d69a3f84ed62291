/*
 * Binds a text to a Win32 "EDIT" control and vets each change as it is typed. Load converts line
 * ends to CR LF for the control, and Save converts them back to LF. On EN_UPDATE, CheckTyping
 * passes the shown text to CheckText; a refusal brings back m_lastAccepted, with the selection
 * that OnMessage noted before the change. OnCtlColor validates on painting and picks normal or
 * error colours. The update handler is tied to a window handle and id, so it must be bound again
 * when the window changes.
 */
#include "gui/controls/TextEdit.h"

#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"

namespace {

// Yellow on dark red, used until SetErrorColours replaces them.
const RGBColour EditErrorText(255, 255, 0);
const RGBColour EditErrorBackground(128, 0, 0);

} // namespace

TextEdit::TextEdit(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, EN_SETFOCUS, EN_KILLFOCUS), m_errorBrush(nullptr),
      m_typingGuard(0), m_updateBoundHandle(nullptr), m_updateBoundId(-1),
      m_updateBound(0), m_keySel{0, 0}, m_keySelValid(0)
{
    InitEdit();
}

TextEdit::TextEdit(DialogFrame* dialog, int32_t controlId, VokText* variable)
    : Control(dialog, controlId, EN_SETFOCUS, EN_KILLFOCUS), m_errorBrush(nullptr),
      m_typingGuard(0), m_updateBoundHandle(nullptr), m_updateBoundId(-1),
      m_updateBound(0), m_keySel{0, 0}, m_keySelValid(0)
{
    InitEdit();
    BindText(variable);
    TextEdit::Load();
}

TextEdit::TextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, EN_SETFOCUS, EN_KILLFOCUS),
      m_errorBrush(nullptr), m_typingGuard(0), m_updateBoundHandle(nullptr), m_updateBoundId(-1),
      m_updateBound(0), m_keySel{0, 0}, m_keySelValid(0)
{
    if (!(style & WS_BORDER))
        m_exStyle = WS_EX_CLIENTEDGE;
    InitEdit();
}

TextEdit::TextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   VokText* variable)
    : Control(parent, layout, style, controlId, EN_SETFOCUS, EN_KILLFOCUS),
      m_errorBrush(nullptr), m_typingGuard(0), m_updateBoundHandle(nullptr), m_updateBoundId(-1),
      m_updateBound(0), m_keySel{0, 0}, m_keySelValid(0)
{
    if (!(style & WS_BORDER))
        m_exStyle = WS_EX_CLIENTEDGE;
    InitEdit();
    Control::Create();
    // InitEdit bound the handler before the window existed; this moves it to the new handle.
    BindUpdate();
    BindText(variable);
    TextEdit::Load();
}

void TextEdit::InitEdit()
{
    m_className = u"EDIT";
    SetInternalKind(DataKindText);
    BindUpdate();
    m_textColour = EditErrorText;
    m_errorBrush = new wBrush(EditErrorBackground);
}

TextEdit::~TextEdit()
{
    // The handler refers to this object, so it must be removed before the object goes.
    UnbindUpdate();
    delete m_errorBrush;
    m_errorBrush = nullptr;
}

void TextEdit::BindUpdate()
{
    // Calling again with the same handle and id does nothing, so OnUpdate is not registered twice.
    if (m_updateBound && m_updateBoundHandle == m_handle && m_updateBoundId == m_controlId)
        return;
    UnbindUpdate();
    AddCommandHandler(Bind(this, &TextEdit::OnUpdate), m_controlId, EN_UPDATE, m_handle);
    m_updateBoundHandle = m_handle;
    m_updateBoundId = m_controlId;
    m_updateBound = 1;
}

void TextEdit::UnbindUpdate()
{
    if (!m_updateBound)
        return;
    // Removal uses the remembered handle and id, as m_handle may have changed since the handler
    // was added.
    RemoveCommandHandler(Bind(this, &TextEdit::OnUpdate), m_updateBoundId, EN_UPDATE,
                         m_updateBoundHandle);
    m_updateBoundHandle = nullptr;
    m_updateBound = 0;
}

bool TextEdit::IsReadOnly() const
{
    return m_handle && (GetWindowLongW(m_handle, GWL_STYLE) & ES_READONLY) != 0;
}

// Accepts any text unchanged. CheckTyping takes 0 as a refusal and applies whatever changes were
// made to the text and selection.
int32_t TextEdit::CheckText(VokText&, EditSel&)
{
    return 1;
}

int32_t TextEdit::Load()
{
    int32_t result = DataStore::Load();
    // An edit with nothing bound keeps what it shows.
    if (!result)
        return result;
    // An edit control breaks lines only at CR LF, so "a\nb" has to become "a\r\nb" before it is
    // shown.
    HeldTextRef().ToCrLf();
    SetWindowText(HeldText());
    // Read back from the control, so that the text to fall back on is what it really holds.
    m_lastAccepted = GetWindowText();
    if (HasFocus(false))
        OnFocusDefault();
    return result;
}

int32_t TextEdit::Save()
{
    // Without a window there is nothing newer than the held text.
    if (m_handle) {
        VokText text = GetWindowText();
        text.ToLf();
        SetHeldText(text);
    }
    return DataStore::Save();
}

bool TextEdit::Validate()
{
    // The base validates the held value, so the typed text is copied there first. A held value of
    // another kind is left alone.
    if (m_handle && InternalKind() == DataKindText)
        SetHeldText(GetWindowText());
    return DataStore::Validate();
}

bool TextEdit::AddChangeHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, EN_CHANGE, m_handle);
}

bool TextEdit::RemoveChangeHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, EN_CHANGE, m_handle);
}

bool TextEdit::AddUpdateHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, EN_UPDATE, m_handle);
}

bool TextEdit::RemoveUpdateHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, EN_UPDATE, m_handle);
}

// Makes the wrappers below return 0 when there is no window.
#define VOK_EDIT_SEND(msg, wp, lp) (m_handle ? SendMessageW(m_handle, (msg), (wp), (lp)) : 0)

LRESULT TextEdit::CanUndo() { return VOK_EDIT_SEND(EM_CANUNDO, 0, 0); }
LRESULT TextEdit::Undo() { return VOK_EDIT_SEND(EM_UNDO, 0, 0); }
LRESULT TextEdit::EmptyUndoBuffer() { return VOK_EDIT_SEND(EM_EMPTYUNDOBUFFER, 0, 0); }
LRESULT TextEdit::SetModify(bool modified) { return VOK_EDIT_SEND(EM_SETMODIFY, modified, 0); }
LRESULT TextEdit::GetModify() { return VOK_EDIT_SEND(EM_GETMODIFY, 0, 0); }
LRESULT TextEdit::SetReadOnly(bool readOnly) { return VOK_EDIT_SEND(EM_SETREADONLY, readOnly, 0); }
LRESULT TextEdit::LineScroll(int32_t columns, int32_t lines)
{
    return VOK_EDIT_SEND(EM_LINESCROLL, static_cast<WPARAM>(columns), lines);
}
LRESULT TextEdit::LimitText(int32_t count) { return VOK_EDIT_SEND(EM_LIMITTEXT, count, 0); }
LRESULT TextEdit::ReplaceSel(const char16_t* text)
{
    // The 0 means that the replacement cannot be undone; a null text deletes the selection.
    return VOK_EDIT_SEND(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text ? text : u""));
}
LRESULT TextEdit::SetSel(int32_t start, int32_t end)
{
    return VOK_EDIT_SEND(EM_SETSEL, static_cast<WPARAM>(start), end);
}
LRESULT TextEdit::Cut() { return VOK_EDIT_SEND(WM_CUT, 0, 0); }
LRESULT TextEdit::Copy() { return VOK_EDIT_SEND(WM_COPY, 0, 0); }
LRESULT TextEdit::Paste() { return VOK_EDIT_SEND(WM_PASTE, 0, 0); }
LRESULT TextEdit::SetRect(const RECT& rect)
{
    return VOK_EDIT_SEND(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rect));
}

#undef VOK_EDIT_SEND

RECT TextEdit::GetRect()
{
    RECT rect = { 0, 0, 0, 0 };
    if (m_handle)
        SendMessageW(m_handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

EditSel TextEdit::GetSel()
{
    EditSel sel = { 0, 0 };
    if (!m_handle)
        return sel;
    // The pointer form: the packed result cuts positions above 65535.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(m_handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    sel.start = static_cast<int32_t>(start);
    sel.end = static_cast<int32_t>(end);
    return sel;
}

VokText TextEdit::GetSelectedText()
{
    EditSel sel = GetSel();
    VokText text = GetWindowText();
    if (sel.end <= sel.start || sel.start >= text.Length())
        return VokText();
    if (sel.end > text.Length())
        sel.end = text.Length();
    // Turns a zero-based selection with an exclusive end into a one-based inclusive range: 2 to 5
    // becomes Range(3, 5), three characters.
    return text.Range(sel.start + 1, sel.end);
}

POINT TextEdit::PosFromChar(int32_t index)
{
    POINT point = { 0, 0 };
    if (!m_handle)
        return point;
    int32_t length = GetWindowTextLengthW(m_handle);
    if (length <= 0)
        return point;
    // The control gives no position for the end of the text, so the last character stands in: with
    // length 5, index 5 asks for 4. The point is where that character starts, not where it ends.
    if (index == length)
        index = length - 1;
    if (index < 0 || index >= length)
        return point;
    LRESULT result = SendMessageW(m_handle, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    if (result == -1)
        return point;
    // Signed, because characters scrolled out of view can have negative coordinates.
    point.x = static_cast<int16_t>(LOWORD(result));
    point.y = static_cast<int16_t>(HIWORD(result));
    return point;
}

void TextEdit::SetErrorColours(RGBColour background, RGBColour text, int32_t repaint)
{
    delete m_errorBrush;
    m_textColour = text;
    m_errorBrush = new wBrush(background);
    if (repaint)
        Invalidate(nullptr, true);
}

LRESULT TextEdit::OnUpdate(const WinMessage&)
{
    // CheckTyping may set the window text, which can raise EN_UPDATE again; the guard stops that
    // from recursing.
    if (m_typingGuard)
        return 0;
    m_typingGuard = 1;
    CheckTyping();
    m_typingGuard = 0;
    return 0;
}

// Returns 1 when the text was refused, otherwise 0. There are three outcomes: the text stands,
// CheckText's corrected version replaces it, or the last accepted text returns.
LRESULT TextEdit::CheckTyping()
{
    if (!m_handle)
        return 0;
    // By now the control has already changed, so its own selection is the one after the key. The
    // selection noted in OnMessage is preferred.
    EditSel before = GetSel();
    if (m_keySelValid)
        before = m_keySel;
    // Valid for one update only, so a later change from code does not reuse an old selection.
    m_keySelValid = 0;
    VokText shown = GetWindowText();
    VokText text = shown;
    EditSel sel = before;
    bool accepted = CheckText(text, sel) != 0;
    // The refused text is the one already in place, so there is nothing to go back to and no
    // reason to flash.
    if (!accepted && shown.Equals(m_lastAccepted))
        return 0;
    bool replaced = false;
    if (!text.Equals(shown)) {
        SetWindowText(text);
        SetSel(sel.start, sel.end);
        replaced = true;
    }
    if (accepted) {
        m_lastAccepted = text;
    } else {
        if (!replaced) {
            // If "12" was accepted and an x typed at position 1 gives a refused "1x2", then "12"
            // returns with the caret at 1.
            SetWindowText(m_lastAccepted);
            SetSel(before.start, before.end);
        }
        Flash(MB_ICONERROR);
    }
    // Repaints the whole control, so that OnCtlColor can choose colours for the new text.
    Invalidate(nullptr, true);
    return accepted ? 0 : 1;
}

HBRUSH TextEdit::OnCtlColor(const WinMessage& message)
{
    // Refreshes the held text even for disabled and read-only edits, for which the test below
    // skips Validate.
    if (m_handle && InternalKind() == DataKindText)
        SetHeldText(GetWindowText());
    HDC dc = reinterpret_cast<HDC>(message.wParam);
    bool readOnly = m_handle && (GetWindowLongW(m_handle, GWL_STYLE) & ES_READONLY) != 0;
    // Disabled and read-only edits do not get error colours, whatever they contain.
    if (!IsEnabled() || readOnly || Validate()) {
        HBRUSH brush = m_background ? m_background->Handle() : nullptr;
        if (brush && dc)
            SetBkColor(dc, m_background->Colour().Word());
        return brush;
    }
    if (dc) {
        SetBkColor(dc, m_errorBrush ? m_errorBrush->Colour().Word() : EditErrorBackground.Word());
        SetTextColor(dc, m_textColour.Word());
    }
    return m_errorBrush ? m_errorBrush->Handle() : nullptr;
}

LRESULT TextEdit::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_CHAR:
        // Tab (9), and Enter (13) in a single-line edit, are swallowed before they reach the
        // control.
        if (message.wParam == 9)
            return 1;
        if (message.wParam == 13 && !(GetStyle(false) & ES_MULTILINE))
            return 1;
        m_keySel = GetSel();
        m_keySelValid = 1;
        break;
    // These can change the text without a WM_CHAR, as the Delete key does. The selection has to be
    // noted before the base call, because EN_UPDATE arrives while the control handles the message.
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        m_keySel = GetSel();
        m_keySelValid = 1;
        break;
    default:
        break;
    }
    return Control::OnMessage(message);
}

void TextEdit::OnFocusDefault()
{
    EditSel sel = GetSel();
    // Selects everything when there is only a caret; an existing selection is kept.
    if (m_handle && sel.start == sel.end)
        SetSel(0, -1);
}

bool TextEdit::Recreate()
{
    // Text and selection live in the window, so they are read before it is replaced.
    VokText text = GetWindowText();
    EditSel sel = GetSel();
    UnbindUpdate();
    bool result = Control::Recreate();
    BindUpdate();
    // Keeps CheckTyping from judging the restored text, which could otherwise be altered or
    // refused.
    m_typingGuard = 1;
    SetWindowText(text);
    m_typingGuard = 0;
    m_lastAccepted = text;
    SetSel(sel.start, sel.end);
    return result;
}

bool TextEdit::Attach(HWND handle)
{
    bool subclassed = Control::Attach(handle);
    // Has to follow the base call, which may change the handle that the update handler is bound
    // to.
    BindUpdate();
    if (subclassed) {
        SetWindowText(HeldText());
        m_lastAccepted = GetWindowText();
    }
    return subclassed;
}

wFont* TextEdit::CreateDefaultFont()
{
    LOGFONTW logFont;
    GetSystemLogFont(5, &logFont);
    return new wFont(logFont);
}
