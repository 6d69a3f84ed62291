// The configuration picker's dialog (template 1067 of the program's
// resources) and its name prompt, built from a template held in memory.
#include "app/Configurations.h"

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/resources/VokResources.h"
#include "persist/VokFile.h"

#include <windows.h>
#include <windowsx.h>
#include <shlobj.h>

namespace {

// The last two are menu commands. TrackPopupMenu returns them directly, so they do not arrive as
// WM_COMMAND.
enum {
    kPickerLabel = IDC_PICKER_LABEL,
    kPickerAdd = IDC_PICKER_ADD,
    kPickerList = IDC_PICKER_LIST,
    kPickerStartIn = IDC_PICKER_START_IN,
    kPickerPromptEdit = 1001,
    kPickerPromptLabel = 1002,
    kPickerRename = 101,
    kPickerDelete = 102
};

// A dialog template assembled word by word.
class PickerTemplate
{
public:
    PickerTemplate() : m_count(0) {}

    // Must be called first and once, followed by exactly as many Item calls as the count given
    // here. The items' order is also the tab order.
    void Dialog(uint32_t style, int16_t cx, int16_t cy, int16_t items)
    {
        Align();
        // DS_SETFONT announces the point size and face name written at the end of this header; the
        // two have to go together.
        DWord(style | DS_SETFONT);
        DWord(0);
        Word(uint16_t(items));
        Word(0);
        Word(0);
        Word(uint16_t(cx));
        Word(uint16_t(cy));
        Word(0);            // no menu
        Word(0);            // standard class
        Word(0);            // caption set later
        Word(8);
        Text(u"MS Shell Dlg");
    }

    void Item(uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, uint16_t id,
              uint16_t atom)
    {
        // Windows expects each item to begin on a four-byte boundary.
        Align();
        DWord(style | WS_CHILD | WS_VISIBLE);
        DWord(0);
        Word(uint16_t(x));
        Word(uint16_t(y));
        Word(uint16_t(cx));
        Word(uint16_t(cy));
        Word(id);
        // Says that the next word is the atom of a predefined control class and not the start of a
        // class name.
        Word(0xFFFF);
        Word(atom);
        Word(0);            // text set later
        Word(0);
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words); }

private:
    void Word(uint16_t w)
    {
        // Words beyond the capacity are dropped, so an oversized template would come out cut
        // short.
        if (m_count < kWords)
            m_words[m_count++] = w;
    }
    void DWord(uint32_t d)
    {
        // The low half goes first, as a 32-bit value lies in memory: 0x12345678 is stored as
        // 0x5678, 0x1234.
        Word(uint16_t(d & 0xFFFF));
        Word(uint16_t(d >> 16));
    }
    void Text(const char16_t* s)
    {
        for (; *s; ++s)
            Word(*s);
        Word(0);
    }
    void Align()
    {
        // An odd count of 16-bit words is off the boundary. The header takes 26 words and an item
        // 13, so the first item ends at 39 and one zero word moves the next to 40.
        if (m_count & 1)
            Word(0);
    }

    // The name prompt with its four items takes 81 of these words.
    static constexpr int kWords = 512;
    // Align only counts words from the start of the array, so the array itself must lie on a
    // four-byte boundary.
    alignas(4) uint16_t m_words[kWords];
    int m_count;
};

// The atoms Windows defines for its button, edit and static classes.
const uint16_t kAtomButton = 0x0080;
const uint16_t kAtomEdit = 0x0081;
const uint16_t kAtomStatic = 0x0082;

LPCWSTR PickerW(const char16_t* s)
{
    // Both types are 16-bit code units on Windows, so only the pointer type changes.
    return reinterpret_cast<LPCWSTR>(s);
}

void PickerSetText(HWND dialog, int id, int32_t textId)
{
    SetDlgItemTextW(dialog, id, PickerW(UiText(textId)));
}

// ---- the name prompt ---------------------------------------------------------

struct PickerPrompt
{
    // The caption and label are UiText numbers. The text is the caller's: it fills the edit box at
    // the start and takes the entry on OK.
    int32_t caption;
    int32_t label;
    VokText* text;
};

INT_PTR CALLBACK PickerPromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, which is why that case takes it from
    // lParam.
    PickerPrompt* prompt = reinterpret_cast<PickerPrompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        prompt = reinterpret_cast<PickerPrompt*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetWindowTextW(dialog, PickerW(UiText(prompt->caption)));
        PickerSetText(dialog, kPickerPromptLabel, prompt->label);
        PickerSetText(dialog, IDOK, 47);
        PickerSetText(dialog, IDCANCEL, 48);
        SetDlgItemTextW(dialog, kPickerPromptEdit, PickerW(prompt->text->CStr()));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            HWND edit = GetDlgItem(dialog, kPickerPromptEdit);
            int n = GetWindowTextLengthW(edit);
            VokText text;
            text.Reserve(n + 1, false);
            GetWindowTextW(edit, reinterpret_cast<LPWSTR>(text.CStr()), n + 1);
            // The window text was written straight into the buffer, so the length must be worked
            // out again before trimming.
            text.UpdateLength();
            text.Trim(0, 0);
            *prompt->text = text;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Edits the text; false when cancelled or left empty.
bool PickerAskName(HWND parent, int32_t caption, int32_t label, VokText& text)
{
    PickerTemplate t;
    t.Dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 200, 62, 4);
    t.Item(SS_LEFT, 7, 7, 186, 10, kPickerPromptLabel, kAtomStatic);
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 19, 186, 14, kPickerPromptEdit, kAtomEdit);
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 41, 50, 14, IDOK, kAtomButton);
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 143, 41, 50, 14, IDCANCEL, kAtomButton);
    PickerPrompt prompt = {caption, label, &text};
    // OK writes the entry into the caller's text even when it is empty, so the old name is kept
    // here and put back on the false path.
    VokText before(text);
    INT_PTR rc = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), parent,
                                         PickerPromptProc, reinterpret_cast<LPARAM>(&prompt));
    if (rc != IDOK || text.IsEmpty()) {
        text = before;
        return false;
    }
    return true;
}

// ---- the picker --------------------------------------------------------------

struct PickerAnchor
{
    int id;
    int left, top, right, bottom;   // 1: keep the distance to the left or top, 2: to the right or bottom
    // The control's place when the dialog opened, in client coordinates; PickerLayout works from
    // it and does not change it.
    RECT start;
};

struct PickerState
{
    PickMultiConfig* picker;
    RECT startClient;
    PickerAnchor anchors[6];
};

// Rebuilds the list and then marks the picker's selection, so callers set the selection first. If
// no row carries that index, none is marked.
void PickerFillList(HWND dialog, PickMultiConfig& picker)
{
    HWND list = GetDlgItem(dialog, kPickerList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < picker.Count(); ++i) {
        const VokText* name = picker.Names().At(i);
        if (!name)
            continue;
        VokText row(*name);
        row.AppendStr(u"  (");
        row.Append(picker.Folders().At(i));
        row.AppendChar(u')');
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.CStr()));
        // The row keeps its configuration index, because the two can differ: null names are
        // skipped, so with names at 0 and 2 only, two rows must stand for 0 and 2.
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < n; ++row) {
        if (SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0) == picker.Selection()) {
            SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
            break;
        }
    }
}

// The configuration index of the list's current row, or -1.
int32_t PickerListSelection(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kPickerList);
    LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR)
        return -1;
    return int32_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0));
}

int CALLBACK PickerBrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data)
{
    // The folder can be preselected only once the browser reports that it is ready. TRUE says the
    // data is a path and not an item list.
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// Picks a folder, makes sure it has the ini file, refuses a folder already listed, then asks for a
// free name. Leaving early keeps the list as it was, though an ini file created on the way
// remains.
void PickerAdd(HWND dialog, PickMultiConfig& picker)
{
    VokText title;
    if (!picker.SubKey().IsEmpty()) {
        title = picker.SubKey();
        title.AppendStr(u" - ");
    }
    title.AppendStr(UiText(picker.Count() > 0 ? 9700 : 9716));

    VokText start = ProgramPaths::Instance()->SharedDocumentsFolder();
    if (!start.IsEmpty()) {
        VokFile folder(start.CStr());
        if (!FileExists(start.CStr()))
            folder.CreateFolder(false);
    }
    VokText prompt(title);
    prompt.AppendStr(u"\n");
    prompt.AppendStr(UiText(9699));
    VokText startSystem(start);
    // The shell expects backslashes. This copy must live until the browser returns, since lParam
    // points into it.
    startSystem.ReplaceChar(u'/', u'\\');
    BROWSEINFOW info = {};
    info.hwndOwner = dialog;
    info.lpszTitle = PickerW(prompt.CStr());
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = PickerBrowseCallback;
    info.lParam = startSystem.IsEmpty() ? 0 : reinterpret_cast<LPARAM>(startSystem.CStr());
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    if (!chosen)
        return;
    char16_t path[MAX_PATH + 1] = {};
    BOOL got = SHGetPathFromIDListW(chosen, reinterpret_cast<LPWSTR>(path));
    // The item list is the caller's to free, so it is released before the result is tested.
    CoTaskMemFree(chosen);
    if (!got)
        return;

    VokText folder = ConfigFolderText(path);
    VokText ini = folder + picker.IniName();
    if (!FileExists(ini.CStr())) {
        VokText question;
        question.Format(u"%s\n\n%s", UiText(9703), UiText(9791));
        if (UiMessageBox(question.CStr(), UiText(274), MB_ICONWARNING | MB_YESNO, 0, dialog)
            == IDYES)
            picker.CreateIniFile(folder.CStr());
    }
    // Looks at the file again and not at the answer, which covers both a refusal and a failed
    // creation.
    if (!FileExists(ini.CStr()))
        return;
    if (picker.HasFolder(folder.CStr())) {
        UiMessageBox(UiText(9702), UiText(290), MB_ICONERROR, 0, dialog);
        return;
    }
    VokText name = picker.ProposeName(folder.CStr());
    // Repeats until the name is free or the prompt is cancelled. The rejected name stays in the
    // edit box for correction.
    for (;;) {
        if (!PickerAskName(dialog, 9700, 3000, name))
            return;
        if (picker.IsNameFree(name.CStr()))
            break;
        UiMessageBox(UiText(9701), UiText(251), MB_ICONWARNING, 0, dialog);
    }
    int32_t index = picker.AddConfig(name.CStr(), folder.CStr());
    if (index >= 0) {
        // Set before the refill, which marks the row of the current selection.
        picker.SetSelection(index);
        PickerFillList(dialog, picker);
    }
}

void PickerContextMenu(HWND dialog, PickMultiConfig& picker, LPARAM position)
{
    HWND list = GetDlgItem(dialog, kPickerList);
    POINT screen = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    POINT client = screen;
    ScreenToClient(list, &client);
    LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    // The high word is zero when the point lies inside the list, and the low word is then the
    // nearest row. Otherwise the current row stays and the menu applies to that.
    if (HIWORD(hit) == 0)
        SendMessageW(list, LB_SETCURSEL, LOWORD(hit), 0);
    int32_t index = PickerListSelection(dialog);
    // Covers a list with no current row, where the index is -1, as well as an entry without a
    // name.
    if (index < 0 || index >= picker.Count() || !picker.Names().At(index))
        return;
    picker.SetSelection(index);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kPickerRename, PickerW(UiText(279)));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kPickerDelete, PickerW(UiText(1946)));
    // With TPM_RETURNCMD the chosen command is the result; a dismissed menu gives 0, and neither
    // branch below runs.
    int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                 dialog, nullptr);
    DestroyMenu(menu);
    if (command == kPickerRename) {
        // A copy, so the edit does not touch the picker's own name before RenameConfig is called.
        VokText name(*picker.Names().At(index));
        if (PickerAskName(dialog, 9784, 3994, name))
            picker.RenameConfig(index, name.CStr());
        PickerFillList(dialog, picker);
    } else if (command == kPickerDelete) {
        VokText question;
        question.Format(u"%s \"%s\"\n\n%s", UiText(9785), picker.Names().At(index)->CStr(),
                        UiText(9786));
        if (UiMessageBox(question.CStr(), UiText(274), MB_ICONWARNING | MB_YESNO, 0, dialog)
            == IDYES) {
            picker.DeleteConfig(index);
            PickerFillList(dialog, picker);
        }
    }
}

// Places each control from its opening rectangle and the total change in size, so repeated
// resizing does not add up errors. When the dialog grows 50 pixels wider, the list's right edge
// moves by 50 and it widens, while both sides of the Add button move and its width stays.
void PickerLayout(HWND dialog, PickerState& state)
{
    RECT now;
    GetClientRect(dialog, &now);
    int dx = (now.right - now.left) - (state.startClient.right - state.startClient.left);
    int dy = (now.bottom - now.top) - (state.startClient.bottom - state.startClient.top);
    for (PickerAnchor& a : state.anchors) {
        RECT r = a.start;
        r.left += a.left == 2 ? dx : 0;
        r.top += a.top == 2 ? dy : 0;
        r.right += a.right == 2 ? dx : 0;
        r.bottom += a.bottom == 2 ? dy : 0;
        SetWindowPos(GetDlgItem(dialog, a.id), nullptr, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

// Hands the dialog's choices to the picker before Accept, which takes no arguments and relies on
// them. The row may be -1 here when nothing is selected.
bool PickerEnd(HWND dialog, PickMultiConfig& picker)
{
    picker.SetSelection(PickerListSelection(dialog));
    picker.SetStartIn(IsDlgButtonChecked(dialog, kPickerStartIn) == BST_CHECKED);
    // Zero means accepted. Any other result flashes the window and keeps the dialog open for
    // another try.
    if (picker.Accept() != 0) {
        FlashWindow(dialog, TRUE);
        return false;
    }
    EndDialog(dialog, IDOK);
    return true;
}

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has run. WM_SIZE can arrive earlier, so the cases below test the
    // pointer first.
    PickerState* state = reinterpret_cast<PickerState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<PickerState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        PickMultiConfig& picker = *state->picker;
        VokText caption;
        if (!picker.SubKey().IsEmpty()) {
            caption = picker.SubKey();
            caption.AppendChar(u' ');
        }
        caption.AppendStr(UiText(9604));
        SetWindowTextW(dialog, PickerW(caption.CStr()));
        PickerSetText(dialog, kPickerLabel, 9606);
        VokText add(UiText(744));
        add.AppendStr(u"...");
        SetDlgItemTextW(dialog, kPickerAdd, PickerW(add.CStr()));
        PickerSetText(dialog, kPickerStartIn, 9605);
        PickerSetText(dialog, IDOK, 47);
        PickerSetText(dialog, IDCANCEL, 48);
        CheckDlgButton(dialog, kPickerStartIn, picker.StartIn() ? BST_CHECKED : BST_UNCHECKED);
        // The start-in choice is offered only with a sub key. It is disabled as well as hidden, so
        // the keyboard cannot reach it either; PickerEnd still reads its check mark.
        if (picker.SubKey().IsEmpty()) {
            EnableWindow(GetDlgItem(dialog, kPickerStartIn), FALSE);
            ShowWindow(GetDlgItem(dialog, kPickerStartIn), SW_HIDE);
        }
        PickerFillList(dialog, picker);
        // Reference size for PickerLayout; it must be taken together with the rectangles below,
        // before any resize.
        GetClientRect(dialog, &state->startClient);
        for (PickerAnchor& a : state->anchors) {
            GetWindowRect(GetDlgItem(dialog, a.id), &a.start);
            // Converts the rectangle from screen to client coordinates as two points, its top left
            // and bottom right corners.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&a.start), 2);
        }
        // With nothing to pick, the add step starts by itself. It is posted, not called, so that
        // the dialog finishes its setup before the folder browser opens.
        if (picker.Count() == 0)
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kPickerAdd, BN_CLICKED), 0);
        return TRUE;
    }
    case WM_SIZE:
        if (state)
            PickerLayout(dialog, *state);
        return TRUE;
    case WM_CONTEXTMENU:
        if (state && HWND(wParam) == GetDlgItem(dialog, kPickerList)) {
            PickerContextMenu(dialog, *state->picker, lParam);
            return TRUE;
        }
        break;
    case WM_COMMAND:
        if (!state)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
            PickerEnd(dialog, *state->picker);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kPickerAdd:
            PickerAdd(dialog, *state->picker);
            return TRUE;
        case kPickerList:
            // A double click on a row acts like OK.
            if (HIWORD(wParam) == LBN_DBLCLK)
                PickerEnd(dialog, *state->picker);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

bool PickMultiConfig::Run()
{
    // The dialog gets a pointer to this local. That works because the dialog is modal, so this
    // function does not return before the dialog has ended.
    PickerState state = {};
    state.picker = this;
    // The numbers are the left, top, right and bottom modes. The list with 1, 1, 2, 2 grows both
    // ways, while OK and Cancel with 2 throughout move with the bottom right corner.
    const PickerAnchor anchors[6] = {
        {kPickerLabel, 1, 1, 2, 1, {}},  {kPickerAdd, 2, 1, 2, 1, {}},
        {kPickerList, 1, 1, 2, 2, {}},   {kPickerStartIn, 1, 2, 2, 2, {}},
        {IDOK, 2, 2, 2, 2, {}},          {IDCANCEL, 2, 2, 2, 2, {}},
    };
    for (int i = 0; i < 6; ++i)
        state.anchors[i] = anchors[i];
    // Cleared so that a value from an earlier run cannot satisfy the test at the end.
    m_accepted = 0;
    INT_PTR rc = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CONFIG_PICKER),
                                 static_cast<HWND>(m_parent), PickerProc,
                                 reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be created returns -1, which counts as not accepted, just like a
    // cancel.
    return rc == IDOK && m_accepted;
}
