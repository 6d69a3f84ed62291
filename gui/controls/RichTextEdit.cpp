/*
 * Wraps a rich edit window whose content has two routes in and out. Load and Save carry plain text
 * to and from the bound variable, converting between LF there and CRLF in the window. LoadRtf and
 * SaveRtf stream formatted content straight between window and file, past the variable. The small
 * message wrappers return 0 when there is no window.
 */
#include "gui/controls/RichTextEdit.h"

#include <richedit.h>

#include "gui/draw/wFont.h"
#include "persist/VokFile.h"

namespace {

// The control calls this until it reports 0 bytes, which marks the end of the file; a nonzero
// result stops the stream and ends up in dwError.
DWORD CALLBACK ReadCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    DWORD read = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(count), &read,
                  nullptr)) {
        *done = 0;
        return static_cast<DWORD>(-1);
    }
    *done = static_cast<LONG>(read);
    return 0;
}

DWORD CALLBACK WriteCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    DWORD written = 0;
    // A write of fewer bytes than asked, as on a full disk, counts as a failure too, so a cut-off
    // file is not taken as complete.
    if (!WriteFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(count),
                   &written, nullptr) ||
        written != static_cast<DWORD>(count)) {
        *done = static_cast<LONG>(written);
        return static_cast<DWORD>(-1);
    }
    *done = static_cast<LONG>(written);
    return 0;
}

} // namespace

RichTextEdit::RichTextEdit(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, EN_SETFOCUS, EN_KILLFOCUS)
{
    InitRich();
}

RichTextEdit::RichTextEdit(DialogFrame* dialog, int32_t controlId, VokText* variable)
    : Control(dialog, controlId, EN_SETFOCUS, EN_KILLFOCUS)
{
    InitRich();
    BindText(variable);
    RichTextEdit::Load();
}

RichTextEdit::RichTextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, EN_SETFOCUS, EN_KILLFOCUS)
{
    // Without a border asked for, the control gets the sunken client edge.
    if (!(style & WS_BORDER))
        m_exStyle = WS_EX_CLIENTEDGE;
    InitRich();
}

RichTextEdit::RichTextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           VokText* variable)
    : Control(parent, layout, style, controlId, EN_SETFOCUS, EN_KILLFOCUS)
{
    if (!(style & WS_BORDER))
        m_exStyle = WS_EX_CLIENTEDGE;
    InitRich();
    // The window is made first so that the load can show its text at once.
    Control::Create();
    BindText(variable);
    RichTextEdit::Load();
}

RichTextEdit::~RichTextEdit() = default;

void RichTextEdit::InitRich()
{
    // This class name is registered by riched20.dll, which has to be loaded before the window is
    // created.
    m_className = u"RichEdit20W";
    SetInternalKind(DataKindText);
}

bool RichTextEdit::IsReadOnly() const
{
    return m_handle && (GetWindowLongW(m_handle, GWL_STYLE) & ES_READONLY) != 0;
}

int32_t RichTextEdit::Load()
{
    int32_t result = DataStore::Load();
    if (!result)
        return result;
    // Line ends are converted in the held text itself, so it contains CRLF until Save reads the
    // window and puts back LF.
    HeldTextRef().ToCrLf();
    SetWindowText(HeldText());
    if (HasFocus(false))
        OnFocusDefault();
    return result;
}

int32_t RichTextEdit::Save()
{
    if (m_handle) {
        VokText text = GetWindowText();
        text.ToLf();
        SetHeldText(text);
    }
    return DataStore::Save();
}

LRESULT RichTextEdit::OnMessage(const WinMessage& message)
{
    // Tab is swallowed, and Enter too when the control has a single line, so neither puts a
    // character in the text.
    if (message.message == WM_CHAR) {
        if (message.wParam == 9)
            return 1;
        if (message.wParam == 13 && !(GetStyle(false) & ES_MULTILINE))
            return 1;
    }
    return Control::OnMessage(message);
}

bool RichTextEdit::Recreate()
{
    // Read before the old window is destroyed, since its text goes with it.
    VokText text = GetWindowText();
    bool result = Control::Recreate();
    SetWindowText(text);
    return result;
}

bool RichTextEdit::Attach(HWND handle)
{
    bool subclassed = Control::Attach(handle);
    // Text loaded while there was no window is only held; it becomes visible here.
    if (subclassed)
        SetWindowText(HeldText());
    return subclassed;
}

wFont* RichTextEdit::CreateDefaultFont()
{
    LOGFONTW logFont;
    GetSystemLogFont(5, &logFont);
    return new wFont(logFont);
}

bool RichTextEdit::AddChangeHandler(const EvtHandler& handler)
{
    // A rich edit sends EN_CHANGE only while its event mask includes ENM_CHANGE.
    return AddCommandHandler(handler, m_controlId, EN_CHANGE, m_handle);
}

bool RichTextEdit::RemoveChangeHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, EN_CHANGE, m_handle);
}

bool RichTextEdit::AddUpdateHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, EN_UPDATE, m_handle);
}

bool RichTextEdit::RemoveUpdateHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, EN_UPDATE, m_handle);
}

LRESULT RichTextEdit::SetModify(bool modified)
{
    return m_handle ? SendMessageW(m_handle, EM_SETMODIFY, modified, 0) : 0;
}

LRESULT RichTextEdit::GetModify()
{
    return m_handle ? SendMessageW(m_handle, EM_GETMODIFY, 0, 0) : 0;
}

LRESULT RichTextEdit::SetReadOnly(bool readOnly)
{
    return m_handle ? SendMessageW(m_handle, EM_SETREADONLY, readOnly, 0) : 0;
}

LRESULT RichTextEdit::Cut()
{
    return m_handle ? SendMessageW(m_handle, WM_CUT, 0, 0) : 0;
}

LRESULT RichTextEdit::Copy()
{
    return m_handle ? SendMessageW(m_handle, WM_COPY, 0, 0) : 0;
}

LRESULT RichTextEdit::Paste()
{
    return m_handle ? SendMessageW(m_handle, WM_PASTE, 0, 0) : 0;
}

int32_t RichTextEdit::LoadRtf(const char16_t* fileName)
{
    if (!m_handle || !fileName)
        return 0;
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(fileName), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    stream.dwError = 0;
    stream.pfnCallback = ReadCallback;
    LRESULT taken = SendMessageW(m_handle, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    CloseHandle(file);
    // Success needs at least one character taken, so an empty file returns 0 even though reading
    // it did not fail.
    return taken > 0 && stream.dwError == 0 ? 1 : 0;
}

int32_t RichTextEdit::SaveRtf(const char16_t* fileName)
{
    if (!m_handle || !fileName)
        return 0;
    // Written beside the target first, so a failed write leaves the old file.
    VokText temporary(fileName);
    // Saving to a.rtf writes a.rtf.tmp~ first, and an existing file of that name is overwritten.
    temporary += u".tmp~";
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(temporary.CStr()), GENERIC_WRITE,
                              FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    stream.dwError = 0;
    stream.pfnCallback = WriteCallback;
    LRESULT result =
        SendMessageW(m_handle, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    // CloseHandle comes first in the condition, so the file is closed even after a failed stream,
    // and before it replaces the target or is deleted. The handle was opened without delete
    // sharing, so leaving it open would block both.
    bool ok = CloseHandle(file) && result != 0 && stream.dwError == 0;
    if (ok)
        ok = VokFile::ReplaceWithFile(temporary.CStr(), fileName);
    if (!ok)
        DeleteFileW(reinterpret_cast<const WCHAR*>(temporary.CStr()));
    return ok ? 1 : 0;
}
