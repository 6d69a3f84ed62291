// The folder browser dialog.

#include "app/FolderBrowser.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <cstring>

#include "app/Application.h"
#include "app/ShellTools.h"
#include "app/TextHolder.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "gui/controls/Button.h"
#include "gui/controls/EditTextPrompt.h"
#include "gui/controls/TextEdit.h"
#include "gui/dataviews/ShellTreeView.h"
#include "gui/window/StdSize.h"
#include "persist/VokFile.h"

namespace {

// Levels a missing start path may climb to find an existing folder.
const int32_t kBrowserClimbLimit = 10;

// True only when the dictionary exists and holds at least one id; otherwise the dialog uses its
// built-in wording.
bool BrowserHasTexts()
{
    TextHolder* holder = TextHolder::Instance();
    return holder && holder->IdCount() > 0;
}

// The dictionary's text when it has one, else the built-in text.
const char16_t* BrowserText(int32_t id, const char16_t* builtIn)
{
    // An empty entry counts as missing, so a gap in the dictionary falls back to the built-in
    // text.
    const char16_t* text = BrowserHasTexts() ? UiText(id) : nullptr;
    return text && *text ? text : builtIn;
}

bool BrowserIsDirectory(const VokText& path)
{
    DWORD attributes = GetFileAttributesW(path.CStr());
    // The failure value has every bit set, the directory bit included, so it must be ruled out
    // before the bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A typed path must name its drive or share: a relative one would be read
// against whatever the current folder happens to be.
bool BrowserIsAbsolute(const VokText& path)
{
    // The length is tested before the units are indexed. "C:/" and "//srv" pass; "C:work", "/work"
    // and "work" fail.
    const char16_t* s = path.CStr();
    if (path.Length() >= 3 && s[1] == u':' && (s[2] == u'/' || s[2] == u'\\'))
        return true;
    return path.Length() >= 3 && (s[0] == u'/' || s[0] == u'\\') && (s[1] == u'/' || s[1] == u'\\');
}

bool BrowserSameText(const VokText& a, const VokText& b)
{
    // Equal lengths come first, so memcmp stays inside both texts. Case counts: a path retyped in
    // other case is a changed path to Accept.
    return a.Length() == b.Length()
           && memcmp(a.CStr(), b.CStr(), size_t(a.Length()) * sizeof(char16_t)) == 0;
}

// A new folder's name must stay below the selected folder.
bool BrowserIsPlainName(const VokText& name)
{
    // "." and ".." would name the selected folder itself or its parent.
    if (name.IsEmpty() || name.EqualsNoCase(u".") || name.EqualsNoCase(u".."))
        return false;
    // Separators and the colon could lead out of the selected folder, and Windows refuses the
    // other characters in names. "a/b" fails at its slash.
    for (const char16_t* s = name.CStr(); *s; ++s) {
        if (*s == u'/' || *s == u'\\' || *s == u':' || *s == u'*' || *s == u'?' || *s == u'"'
            || *s == u'<' || *s == u'>' || *s == u'|' || *s < 32)
            return false;
    }
    return true;
}

VokText BrowserFolderPath(const VokText& path)
{
    VokFile folder(path.CStr());
    folder.AsFolder();
    return folder.Path();
}

void BrowserBuildTemplate(DialogTemplate& t)
{
    // Positions are in dialog units: the rows end at 233 (7 + 226, 181 + 52, 183 + 50), leaving a
    // margin of 7 in the width of 240. The order of the items is also the tab order: path, New
    // Folder, tree, OK, Cancel.
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 240, 232,
            u"Browse For Folder");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 7, 226, 20, ShellBrowser::PromptId, u"");
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 31, 170, 12,
           ShellBrowser::PathEditId, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 181, 30, 52, 14,
           ShellBrowser::NewFolderId, u"New Folder...");
    t.Item(WC_TREEVIEWW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS
           | WS_BORDER | WS_TABSTOP, 7, 49, 226, 155, ShellBrowser::TreeId, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 211, 50, 14, IDOK,
           u"OK");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 183, 211, 50, 14, IDCANCEL,
           u"Cancel");
}

} // namespace

ShellBrowser::ShellBrowser(Window* parent, const char16_t* prompt, const char16_t* startPath,
                           const char16_t* title)
    : DialogFrame(parent, &m_dialogTemplate, true, true), m_title(title ? title : u""),
      m_prompt(prompt ? prompt : u""), m_locationNames(true), m_locationPaths(true),
      m_accepted(0), m_tree(nullptr), m_pathEdit(nullptr), m_newFolderButton(nullptr),
      m_madeButtons{ nullptr, nullptr }
{
    // The base class was given this template's address before it was filled, so it must be built
    // here, before the dialog is created from it.
    BrowserBuildTemplate(m_dialogTemplate);
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_TREEVIEW_CLASSES };
    // Registers the tree view's window class; without it, creating a dialog that contains the tree
    // would fail.
    InitCommonControlsEx(&controls);
    if (startPath && *startPath) {
        VokText path(startPath);
        path.ReplaceChar(u'\\', u'/');
        // Climbs from a missing path towards its parents, stopping at the first that exists or
        // when nothing is left. The trailing slash goes first so that FolderOf takes off a whole
        // level. As the loop can also end at its limit, existence is tested again below.
        for (int32_t level = 0; level < kBrowserClimbLimit; ++level) {
            if (path.IsEmpty() || FileExists(path.CStr()))
                break;
            path.DropLastIf(u'/');
            path = FolderOf(path.CStr(), false);
        }
        if (!path.IsEmpty() && GetFileAttributesW(path.CStr()) != INVALID_FILE_ATTRIBUTES) {
            // A folder gets a final slash so that FolderOf keeps the folder itself; a file's path
            // is cut back to the folder holding it.
            if (BrowserIsDirectory(path))
                path.EnsureLast(u'/', false);
            m_startFolder = FolderOf(path.CStr(), false);
        }
    }
    // UpdateFromTree uses this path while there is no tree window.
    m_treePath = m_startFolder;
    SetPlacementName(u"Shell Browser");
}

ShellBrowser::~ShellBrowser()
{
    // Close while this part's handlers still exist.
    if (Handle())
        SaveState();
    DeleteControls();
}

void ShellBrowser::DeleteControls()
{
    // Each pointer is cleared after its delete, so this can run repeatedly: before the controls
    // are made, when the window is destroyed and from the destructor.
    delete m_tree;
    m_tree = nullptr;
    delete m_pathEdit;
    m_pathEdit = nullptr;
    delete m_newFolderButton;
    m_newFolderButton = nullptr;
    for (Control*& button : m_madeButtons) {
        delete button;
        button = nullptr;
    }
}

void ShellBrowser::AddLocation(const char16_t* name, const char16_t* path)
{
    // Names and paths are parallel lists: both grow on every call, with empty text for null, so
    // that one index fits both. OnInitDialog reads them once, so add locations before the dialog
    // opens.
    m_locationNames.InsertAt(new VokText(name ? name : u""), -1);
    m_locationPaths.InsertAt(new VokText(path ? path : u""), -1);
}

intptr_t ShellBrowser::OnInitDialog(const WinMessage&)
{
    bool texts = BrowserHasTexts();
    // The caller's title wins, then the dictionary's. Only with neither is the template's "OK"
    // replaced by "Select".
    if (!m_title.IsEmpty()) {
        SetWindowTextW(m_handle, m_title.CStr());
    } else if (texts) {
        SetWindowTextW(m_handle, BrowserText(3819, u"Browse For Folder"));
    } else {
        SetWindowTextW(m_handle, u"Browse For Folder");
        SetDlgItemTextW(m_handle, IDOK, u"Select");
        SetDlgItemTextW(m_handle, IDCANCEL, u"Cancel");
    }
    SetDlgItemTextW(m_handle, PromptId, m_prompt.CStr());
    Application* app = *Application::Instance();
    if (app)
        app->AddHotKey(this, RefreshCommand, VK_F5, 0);
    DeleteControls();
    m_tree = new ShellTreeView(this, TreeId, nullptr, nullptr, false);
    for (int32_t i = 0; i < m_locationPaths.Count(); ++i) {
        VokText path(*m_locationPaths.At(i));
        ITEMIDLIST* list = m_tree->Shell()->ParsePath(this, &path);
        // A location that cannot be parsed is left out and the rest are still added.
        if (list)
            m_tree->AddFolderItem(list, m_locationNames.At(i)->CStr());
    }
    if (!m_startFolder.IsEmpty()) {
        m_tree->SelectPath(m_startFolder.CStr());
    } else {
        LPITEMIDLIST computer = nullptr;
        // With no start folder the selection begins at the computer's drives. The shell allocates
        // this id list, and the caller must free it.
        if (SUCCEEDED(SHGetSpecialFolderLocation(m_handle, CSIDL_DRIVES, &computer)) && computer) {
            m_tree->SelectIdList(computer);
            CoTaskMemFree(computer);
        }
    }
    if (!texts)
        SetDlgItemTextW(m_handle, NewFolderId, u"New Folder...");
    if (m_tree->Handle())
        ::SetFocus(m_tree->Handle());
    m_pathEdit = new TextEdit(this, PathEditId);
    m_newFolderButton = new Button(this, NewFolderId);
    // Needs the tree and its first selection in place; it fills the path box by control id, so it
    // takes the text from what is now selected.
    EnableSelectButtons(UpdateFromTree());
    // The edit and the tree stretch with the dialog; the buttons keep to
    // their corners.
    SizerEntry rules[6] = {};
    // Three fixed rules, up to two buttons and the closing null entry fill the six places exactly;
    // another control needs a larger array.
    int32_t n = 0;
    rules[n++] = SizerEntry{ m_pathEdit, EdgeNear, EdgeNear, EdgeFar, EdgeNear };
    rules[n++] = SizerEntry{ m_newFolderButton, EdgeFar, EdgeNear, EdgeFar, EdgeNear };
    rules[n++] = SizerEntry{ m_tree, EdgeNear, EdgeNear, EdgeFar, EdgeFar };
    const int buttons[] = { IDOK, IDCANCEL };
    for (int i = 0; i < 2; ++i) {
        Window* button = Window::FromHandle(GetDlgItem(m_handle, buttons[i]));
        // Only a button that exists but has no Window object gets one here. It is kept in
        // m_madeButtons so that DeleteControls frees just the objects made here.
        if (!button && GetDlgItem(m_handle, buttons[i]))
            button = m_madeButtons[i] = new Button(this, buttons[i]);
        if (button)
            rules[n++] = SizerEntry{ button, EdgeFar, EdgeFar, EdgeFar, EdgeFar };
    }
    rules[n] = SizerEntry{ nullptr, 0, 0, 0, 0 };
    ApplySizers(rules);
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

bool ShellBrowser::UpdateFromTree()
{
    // Copies the selection into m_selectedPath and the path box, with backslashes in both. Accept
    // relies on the two being equal to tell that nothing was typed. Returns false for an empty
    // path, which disables OK and New Folder.
    m_selectedPath = m_tree && m_tree->Handle() ? m_tree->GetSelectedPath() : m_treePath;
    m_selectedPath.ReplaceChar(u'/', u'\\');
    if (m_handle)
        SetDlgItemTextW(m_handle, PathEditId, m_selectedPath.CStr());
    return !m_selectedPath.IsEmpty();
}

void ShellBrowser::EnableSelectButtons(bool enable)
{
    if (!m_handle)
        return;
    EnableWindow(GetDlgItem(m_handle, IDOK), enable ? TRUE : FALSE);
    EnableWindow(GetDlgItem(m_handle, NewFolderId), enable ? TRUE : FALSE);
}

void ShellBrowser::OnSelectionChanged()
{
    EnableSelectButtons(UpdateFromTree());
}

intptr_t ShellBrowser::OnMessage(const WinMessage& message)
{
    if (message.message == WM_NOTIFY && message.lParam) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header->idFrom == TreeId && header->code == TVN_SELCHANGEDW)
            OnSelectionChanged();
    }
    // The base class handles the message first, so on WM_DESTROY it still finds the controls. The
    // window test keeps the destruction of any other window from deleting them.
    intptr_t result = DialogFrame::OnMessage(message);
    // The tree goes with the dialog's window.
    if (message.message == WM_DESTROY && message.window == m_handle)
        DeleteControls();
    return result;
}

intptr_t ShellBrowser::OnCommand(const WinMessage& message)
{
    uint32_t id = LOWORD(message.wParam);
    // Other notifications from this button are ignored; only a click opens the prompt.
    if (id == NewFolderId && HIWORD(message.wParam) == BN_CLICKED) {
        OnNewFolder();
        return 0;
    }
    if (id == RefreshCommand) {
        BeginWaitCursor(this);
        if (m_tree)
            m_tree->Refresh();
        EndWaitCursor(this);
        // Refreshing may change the selection, so the path box and the buttons are brought up to
        // date afterwards.
        OnSelectionChanged();
        return 0;
    }
    return 0;
}

void ShellBrowser::OnNewFolder()
{
    // Without a selected folder there is nowhere to create one, so the prompt is not shown.
    if (!UpdateFromTree())
        return;
    VokText name(BrowserText(136, u""));
    EditTextPrompt* prompt =
        new EditTextPrompt(this, BrowserText(964, u"New Folder..."),
                           BrowserText(5527, u"Enter New Folder Name"), &name, nullptr, 0, 0, 0);
    prompt->Run(true);
    // The answer is read before the prompt is deleted. The prompt was given the address of name,
    // so name must outlive it.
    bool confirmed = prompt->IsAccepted();
    delete prompt;
    if (confirmed)
        CreateSubFolder(name.CStr());
}

bool ShellBrowser::CreateSubFolder(const char16_t* name)
{
    VokText folderName(name ? name : u"");
    folderName.Trim();
    // UpdateFromTree runs first so that m_selectedPath is current when the new path is built from
    // it.
    if (!UpdateFromTree() || !BrowserIsPlainName(folderName))
        return false;
    VokText path(m_selectedPath);
    // With "C:\work" selected and " new " entered, the name is trimmed and the path becomes
    // "C:/work/new/".
    path.ReplaceChar(u'\\', u'/');
    path.EnsureLast(u'/', false);
    path.Append(folderName);
    path.EnsureLast(u'/', false);
    VokFile folder(path.CStr());
    // A folder that already exists is simply selected and counts as success; the tree is refreshed
    // only after a real creation.
    if (!folder.Exists()) {
        if (!folder.CreateFolder(true, m_handle))
            return false;
        if (m_tree)
            m_tree->Refresh();
    }
    // Kept as the fallback, so that OnSelectionChanged finds the new folder even when there is no
    // tree window.
    m_treePath = path;
    if (m_tree && m_tree->Handle())
        m_tree->SelectPath(path.CStr());
    OnSelectionChanged();
    return true;
}

void ShellBrowser::RefuseTypedPath()
{
    if (!m_handle)
        return;
    FLASHWINFO flash = { sizeof(flash), m_handle, FLASHW_CAPTION, 2, 500 };
    FlashWindowEx(&flash);
    MessageBeep(MB_ICONERROR);
    HWND edit = GetDlgItem(m_handle, PathEditId);
    // Selects the whole text, so that the next typing replaces the refused path.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

int32_t ShellBrowser::Accept()
{
    VokText text;
    if (m_handle) {
        HWND edit = GetDlgItem(m_handle, PathEditId);
        int32_t length = GetWindowTextLengthW(edit);
        if (length > 0) {
            // One unit more than the reported length, for the terminator.
            void* block = VokHeap::Instance()->Alloc(uint64_t(length + 1) * sizeof(char16_t));
            if (block) {
                char16_t* chars = static_cast<char16_t*>(block);
                int32_t got = GetWindowTextW(edit, chars, length + 1);
                // A failed or out-of-range count ends the text at once, leaving it empty.
                chars[got > 0 && got <= length ? got : 0] = 0;
                text = chars;
                VokHeap::Instance()->Free(block);
            }
        }
    }
    // Only text that differs from the selection counts as typed. It must name an existing folder
    // by drive or share, or it is refused and m_selectedPath stays as it was. Empty text falls
    // through to the tree's selection.
    if (!text.IsEmpty() && !BrowserSameText(text, m_selectedPath)) {
        VokText folder = BrowserFolderPath(text);
        if (BrowserIsAbsolute(folder) && BrowserIsDirectory(folder)) {
            m_selectedPath = folder;
            m_accepted = 1;
        } else {
            RefuseTypedPath();
        }
    } else if (!m_selectedPath.IsEmpty()) {
        VokFile folder(m_selectedPath.CStr());
        folder.AsFolder();
        // The selected folder may have vanished since it was chosen, so it is checked again before
        // being accepted.
        if (folder.Exists()) {
            m_selectedPath = folder.Path();
            m_accepted = 1;
        }
    }
    // 0 means a folder was accepted and m_selectedPath holds it; 1 means none has been.
    return m_accepted ? 0 : 1;
}
