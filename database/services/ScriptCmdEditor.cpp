/*
 * Runs the dialog that edits a button's script as rows of a list box. FillLines copies the script
 * into the right-hand list, where each row holds the shown text and, as item data, its command
 * code. Adding, removing and moving change these rows only; the button itself is written in
 * Accept, so until then its script stays as it was. Row order is script order.
 */
#include "database/services/ScriptCmdEditor.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServicingInfo.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

// Fills the static template on the first call, while it has no items, and returns the same object
// afterwards. Neither list box has LBS_SORT: rows must stay where they are inserted, because their
// order becomes the order of the script.
const DialogTemplate* ScriptEditorTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 300, 180, u"^5449");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 7, 120, 8, 8464, u"^5452");
        t.Item(DialogTemplate::ListBoxClass,
               LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 17, 120,
               134, ScriptCmdEditor::IdCommands, u"");
        const uint16_t buttons[5] = {ScriptCmdEditor::IdAdd, ScriptCmdEditor::IdRemove,
                                     ScriptCmdEditor::IdUp, ScriptCmdEditor::IdDown,
                                     ScriptCmdEditor::IdSpare};
        const char16_t* captions[5] = {u"^5450", u"^5451", u"^1942", u"^1943", u"^264"};
        // Ids and captions pair up by index. The buttons stand 18 units apart from y = 17, so i =
        // 3 lands at 17 + 54 = 71.
        for (int i = 0; i < 5; ++i)
            t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 132, int16_t(17 + i * 18),
                   36, 14, buttons[i], captions[i]);
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 173, 7, 120, 8, 8465, u"^5453");
        t.Item(DialogTemplate::ListBoxClass,
               LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 173, 17, 120,
               134, ScriptCmdEditor::IdLines, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 159, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 243, 159, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// Null when no database is open or it has no services; LineText then falls back to the built-in
// names.
const DynPtrArray<VokText>* ScriptEditorDatabaseNames()
{
    VokDatabase* database = VokDatabase::Get();
    return database && database->services ? &database->services->scripts.commandNames : nullptr;
}

VokText ScriptEditorListText(HWND list, int32_t index)
{
    VokText text;
    const LRESULT n = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (n == LB_ERR)
        return text;
    // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT also writes, hence the extra
    // character.
    text.Reserve(int32_t(n) + 1, false);
    SendMessageW(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.CStr()));
    // The list box wrote straight into the buffer, so the text has to work out its length again.
    text.UpdateLength();
    return text;
}

// A negative position appends, any other inserts before that row. The code travels as item data,
// so a row keeps its command whatever text it shows. Returns the new row, or a negative list box
// error.
int32_t ScriptEditorAddLine(HWND list, const VokText& text, int32_t code, int32_t at)
{
    const LRESULT index =
        at < 0 ? SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()))
               : SendMessageW(list, LB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(text.CStr()));
    if (index >= 0)
        SendMessageW(list, LB_SETITEMDATA, WPARAM(index), LPARAM(code));
    return int32_t(index);
}

} // namespace

ScriptCmdEditor::ScriptCmdEditor(Window* parent, ScriptCmds* button,
                                 const DynPtrArray<VokText>* commandNames)
    : FormDialog(parent, ScriptEditorTemplate(), true, true), m_button(button), m_names(commandNames)
{
    SetPlacementName(u"Script Command Editor");
}

ScriptCmdEditor::~ScriptCmdEditor() = default;

HWND ScriptCmdEditor::List(int32_t id) const
{
    return m_handle ? GetDlgItem(m_handle, id) : nullptr;
}

// Looks in the names given to the constructor, not in those of the database as LineText does. A
// null list, a code out of range and a null entry all give an empty text.
VokText ScriptCmdEditor::NameOf(int32_t code) const
{
    if (!m_names || code < 0 || code >= m_names->Count())
        return VokText();
    const VokText* name = const_cast<DynPtrArray<VokText>*>(m_names)->At(code);
    return name ? *name : VokText();
}

VokText ScriptCmdEditor::LineText(ScriptCmds& button, int32_t line)
{
    if (line < 0 || line >= button.GetLineCount())
        return VokText(UiText(UnknownText));
    if (line < button.scriptTexts.Count()) {
        const VokText* own = button.scriptTexts.At(line);
        if (own && !own->IsEmpty())
            return *own;
    }
    const int32_t code = button.GetCommand(line);
    if (code < 0 || code >= MaxCommands)
        return VokText(UiText(UnknownText));
    const DynPtrArray<VokText>* names = ScriptEditorDatabaseNames();
    // A name from the database wins over the built-in one; only a missing list, a code beyond its
    // end or a null entry gets past this step.
    if (names && code < names->Count()) {
        if (const VokText* name = const_cast<DynPtrArray<VokText>*>(names)->At(code))
            return *name;
    }
    const char16_t* builtIn = ButtonScript::CommandName(code);
    return VokText(builtIn ? builtIn : UiText(UnknownText));
}

LRESULT ScriptCmdEditor::SetUpControls(const WinMessage&)
{
    HWND commands = List(IdCommands);
    for (int32_t n = 0; n < MaxCommands; ++n) {
        const VokText name = NameOf(n);
        // The first code without a name ends the list, so with null names the left side stays
        // empty.
        if (name.IsEmpty())
            break;
        ScriptEditorAddLine(commands, name, n, -1);
    }
    FillLines();
    return 0;
}

void ScriptCmdEditor::FillLines()
{
    HWND lines = List(IdLines);
    if (!lines || !m_button)
        return;
    // Emptied first, so that a repeated call replaces the rows instead of doubling them.
    SendMessageW(lines, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < m_button->GetLineCount(); ++i)
        ScriptEditorAddLine(lines, LineText(*m_button, i), m_button->GetCommand(i), -1);
}

void ScriptCmdEditor::AddSelected()
{
    HWND commands = List(IdCommands);
    HWND lines = List(IdLines);
    const LRESULT selected = SendMessageW(commands, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    const int32_t code = int32_t(SendMessageW(commands, LB_GETITEMDATA, WPARAM(selected), 0));
    const int32_t at = ScriptEditorAddLine(lines, NameOf(code), code, -1);
    if (at >= 0)
        SendMessageW(lines, LB_SETCURSEL, WPARAM(at), 0);
}

void ScriptCmdEditor::RemoveSelected()
{
    HWND lines = List(IdLines);
    const LRESULT k = SendMessageW(lines, LB_GETCURSEL, 0, 0);
    if (k == LB_ERR)
        return;
    SendMessageW(lines, LB_DELETESTRING, WPARAM(k), 0);
    // The selection moves to the row above, or stays at the top: removing row 3 selects row 2,
    // removing row 0 selects the new row 0.
    if (SendMessageW(lines, LB_GETCOUNT, 0, 0) > 0)
        SendMessageW(lines, LB_SETCURSEL, k >= 2 ? WPARAM(k - 1) : 0, 0);
}

// Moves the selected row by step, -1 up or 1 down. Nothing happens without a selection or when the
// target lies outside the list.
void ScriptCmdEditor::MoveSelected(int32_t step)
{
    HWND lines = List(IdLines);
    const LRESULT k = SendMessageW(lines, LB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageW(lines, LB_GETCOUNT, 0, 0);
    if (k == LB_ERR || k + step < 0 || k + step >= count)
        return;
    // Text and code must be read before the row is deleted, as they live only in the list box.
    const VokText text = ScriptEditorListText(lines, int32_t(k));
    const int32_t code = int32_t(SendMessageW(lines, LB_GETITEMDATA, WPARAM(k), 0));
    SendMessageW(lines, LB_DELETESTRING, WPARAM(k), 0);
    // The target counts in the shortened list: moving row 1 of 3 down deletes it, leaving two
    // rows, and inserts at 2, which is the end.
    const int32_t at = ScriptEditorAddLine(lines, text, code, int32_t(k + step));
    SendMessageW(lines, LB_SETCURSEL, WPARAM(at), 0);
}

LRESULT ScriptCmdEditor::OnCommand(const WinMessage& message)
{
    // List box notifications such as LBN_SELCHANGE have other codes than BN_CLICKED and go on to
    // the base class.
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdAdd:
            AddSelected();
            return 1;
        case IdRemove:
            RemoveSelected();
            return 1;
        case IdUp:
            MoveSelected(-1);
            return 1;
        case IdDown:
            MoveSelected(1);
            return 1;
        case IdSpare:
            return 1;
        default:
            break;
        }
    }
    return FormDialog::OnCommand(message);
}

int32_t ScriptCmdEditor::Accept()
{
    // The base class decides first; when it refuses, the button's script has not been touched.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    HWND lines = List(IdLines);
    if (m_button && lines) {
        // Every line keeps the text it showed as its own.
        m_button->ClearScript();
        const int32_t count = int32_t(SendMessageW(lines, LB_GETCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i) {
            const VokText text = ScriptEditorListText(lines, i);
            const int32_t code = int32_t(SendMessageW(lines, LB_GETITEMDATA, WPARAM(i), 0));
            m_button->AddCommand(code, text.CStr());
        }
    }
    return 0;
}
