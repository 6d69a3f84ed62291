/*
 * Draws a caption as an underlined link, follows the mouse over it and hands the link's target to
 * the shell. OnMouseMove asks HitText whether the pointer is on the caption, and SetHot switches
 * the lit state together with cursor and mouse capture. OnButtonDown acts only while the button is
 * lit and sends a click notification to an ancestor window. OnCommand recognises that click and
 * calls OpenLink, which picks a cached copy or the link's own target. OpenTarget then fills in
 * folder placeholders, checks the result with IsSafeTarget and calls the shell through
 * g_shellExecute, which the buttons share.
 */
#include "gui/controls/LinkButton.h"

#include "app/Application.h"
#include "app/ProductKey.h"
#include "app/ShellTools.h"
#include "core/IntRect.h"
#include "gui/controls/ExtFileLink.h"
#include "gui/draw/Display.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wFont.h"
#include "gui/resources/VokResources.h"
#include "persist/RegistryKey.h"

namespace {

// ShellExecuteExW uses the WINAPI calling convention, which differs from that of LinkShellExecute
// in 32-bit builds, so its address can't be stored in the pointer directly.
BOOL SystemShellExecute(SHELLEXECUTEINFOW* info)
{
    return ShellExecuteExW(info);
}

// Never null: SetShellExecute puts the default back when it is given null, so OpenTarget calls it
// without a test.
LinkShellExecute g_shellExecute = &SystemShellExecute;

// Longest target handed to the shell (the longest address browsers take).
constexpr int32_t MaxTargetLength = 2048;

// The pointer leads into the text's own buffer, so it is good only while that text lives
// unchanged.
const WCHAR* Wide(const VokText& text)
{
    return reinterpret_cast<const WCHAR*>(text.CStr());
}

// Length of a leading "scheme:" of two or more characters, else 0 (a
// drive letter is no scheme).
int32_t SchemeLength(const VokText& text)
{
    const char16_t* s = text.CStr();
    int32_t i = 0;
    for (; s[i]; ++i) {
        char16_t c = s[i];
        bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && !(i > 0 && other))
            break;
    }
    // "mailto:x" stops at the colon with i = 6 and gives 6. "C:\x" stops with i = 1 and gives 0,
    // and so does a word that no colon follows.
    return i >= 2 && s[i] == u':' ? i : 0;
}

bool IsPlainFile(const VokText& path)
{
    DWORD attributes = GetFileAttributesW(Wide(path));
    // A folder that bears the file's name does not count, so OpenLink falls back to the link's
    // target instead of opening that folder.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

VokText FullPath(const VokText& path)
{
    WCHAR buffer[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(Wide(path), MAX_PATH * 2, buffer, nullptr);
    // On success n leaves out the terminator, so it is at most 519 for this buffer of 520. A
    // larger n is the size that would have been needed, and the buffer then holds no usable path.
    if (n == 0 || n >= MAX_PATH * 2)
        return VokText();
    return VokText(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

// ------------------------------------------------------------- construction

LinkButton::LinkButton(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
                       int32_t controlId, const ExtFileLink* link)
    : Button(parent, layout, (style & ~uint32_t(BS_TYPEMASK)) | BS_OWNERDRAW, controlId),
      m_linkCursor(nullptr), m_hot(0), m_link(nullptr)
{
    // The window has to exist before the caption is set and before InitLink, which changes
    // m_dlgCode only when there is a handle.
    Control::Create();
    if (text)
        SetWindowText(text);
    InitLink(link, style);
}

LinkButton::LinkButton(DialogFrame* dialog, int32_t controlId, const ExtFileLink* link)
    : Button(dialog, controlId), m_linkCursor(nullptr), m_hot(0), m_link(nullptr)
{
    uint32_t style = m_handle ? GetStyle() : 0;
    // The button type is a number in the low four bits, not a set of flags, so the old type must
    // be cleared first: BS_3STATE (5) combined with BS_OWNERDRAW (11) would give 15, another type.
    if (m_handle && (style & BS_TYPEMASK) != BS_OWNERDRAW) {
        SetStyle((style & ~uint32_t(BS_TYPEMASK)) | BS_OWNERDRAW);
        Invalidate(nullptr, true);
    }
    // This is the style read before the change above. InitLink tests type bits that BS_OWNERDRAW
    // sets as well, so with the new style its test could never find them clear.
    InitLink(link, style);
}

LinkButton::~LinkButton()
{
    // SetHot takes the capture when the button lights up. It is given back here only if the button
    // is still lit and still holds it.
    if (m_hot && HasCapture())
        ReleaseMouse();
    delete m_linkCursor;
    delete m_link;
}

void LinkButton::InitLink(const ExtFileLink* link, uint32_t style)
{
    if (link)
        m_link = new ExtFileLink(link);
    if (m_handle) {
        m_dlgCode |= 0x81;
        if (!(style & 0x0B))
            m_dlgCode |= 0x10;
    }
    m_linkCursor = new wCursor(ResourceRef(IDC_LINK_CURSOR));
    // If the program's own cursor gives no handle, the system hand takes its place, so SetHot has
    // a cursor object to show in either case.
    if (!m_linkCursor->Handle()) {
        delete m_linkCursor;
        m_linkCursor = new wCursor(IDC_HAND);
    }
}

// ------------------------------------------------------------------- mouse

void LinkButton::SetHot(bool hot)
{
    // Mouse moves arrive in quick succession; without this test each one would repaint the button
    // and set cursor and capture again.
    if ((m_hot != 0) == hot)
        return;
    // The state changes before the repaint, because DrawItem picks the text colour from m_hot and
    // Update paints at once.
    m_hot = hot ? 1 : 0;
    if (m_handle) {
        Invalidate(nullptr, true);
        Update();
    }
    if (hot) {
        SetCursorHandle(m_linkCursor);
        // With the capture held, moves outside the window still arrive here, so OnMouseMove
        // notices that the pointer has left and can put the light out.
        CaptureMouse();
    } else {
        SetCursor(IDC_ARROW);
        ReleaseMouse();
    }
}

int32_t LinkButton::Alignment()
{
    uint32_t align = GetStyle() & BS_CENTER;
    // BS_CENTER is both alignment bits together. With neither bit set the result is 2 too, so a
    // button without an alignment style is centred.
    return align == BS_LEFT ? 0 : align == BS_RIGHT ? 1 : 2;
}

bool LinkButton::HitText(POINT point)
{
    if (!m_handle || !IsWindowEnabled(m_handle))
        return false;
    VokText text = GetWindowText();
    Display display(this);
    display.BeginPaint();
    display.PushFont(GetFont());
    // The caption is measured in the control's font, because only the text itself is sensitive,
    // not the whole client area.
    SIZE extent = display.GetTextExtent(text.CStr());
    display.PopFont();
    display.EndPaint();
    RECT client = GetClientRect();
    int32_t width = client.right - client.left;
    int32_t height = client.bottom - client.top;
    // Places the text as DrawItem aligns it. In a client area 100 wide, a caption 40 wide starts
    // at 0, 60 or 30 for left, right or centre; centred, it is hit from 30 up to and including 69.
    int32_t left = client.left;
    int32_t alignment = Alignment();
    if (alignment == 1)
        left = client.right - extent.cx;
    else if (alignment == 2)
        left = client.left + (width - extent.cx) / 2;
    int32_t top = client.top + (height - extent.cy) / 2;
    return point.x >= left && point.x < left + extent.cx && point.y >= top &&
           point.y < top + extent.cy;
}

LRESULT LinkButton::OnMouseMove(const WinMessage& message)
{
    if (m_handle && IsWindowEnabled(m_handle)) {
        // Under capture the pointer may be left of or above the window. The signed cast keeps such
        // coordinates negative; without it, -5 would be read as 65531.
        POINT point = {static_cast<int16_t>(LOWORD(message.lParam)), static_cast<int16_t>(HIWORD(message.lParam))};
        SetHot(HitText(point));
    } else if (m_hot) {
        SetHot(false);
    }
    return 0;
}

LRESULT LinkButton::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN || !m_hot || !m_handle || !IsWindowEnabled(m_handle))
        return 1;
    // The light goes out and the capture is released before the notification, since opening the
    // link may take long or bring another window to the front.
    SetHot(false);
    Window* target = FindLiveAncestor();
    if (target)
        SendMessageW(target->Handle(), WM_COMMAND, MAKEWPARAM(m_controlId & 0xFFFF, BN_CLICKED),
                     reinterpret_cast<LPARAM>(m_handle));
    return 1;
}

LRESULT LinkButton::OnCommand(const WinMessage& message)
{
    // Only a click of this very button opens; focus notifications pass.
    if (!m_link || !m_handle || reinterpret_cast<HWND>(message.lParam) != m_handle ||
        int32_t(LOWORD(message.wParam)) != (m_controlId & 0xFFFF) ||
        HIWORD(message.wParam) != BN_CLICKED)
        return 0;
    OpenLink();
    return 0;
}

bool LinkButton::GetTipText(VokText& text, POINT)
{
    if (!m_link)
        return false;
    VokText target = m_link->GetTarget();
    // A caption that already spells out the target needs no tip.
    if (ExtFileLink::SameText(target, GetWindowText()))
        return false;
    text = target;
    return true;
}

// ---------------------------------------------------------------- drawing

LRESULT LinkButton::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    if (!item || item->CtlType != ODT_BUTTON)
        return 0;
    // The message is for a button, so it counts as handled even when there is nothing to draw on.
    if (!item->hDC)
        return 1;
    Display display(this);
    display.BeginPaint(item->hDC);
    IntRect itemRect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
    wBrush face(RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE))));
    display.FillRect(itemRect, &face);

    // Disabled wins over lit, so a button that is disabled while the mouse is on it is drawn grey.
    int32_t colourIndex = (item->itemState & ODS_DISABLED) ? COLOR_BTNSHADOW
                          : m_hot                          ? COLOR_HIGHLIGHT
                                                           : COLOR_BTNTEXT;
    COLORREF previousColour = SetTextColor(item->hDC, GetSysColor(colourIndex));
    int32_t mode = display.SetBkMode(TRANSPARENT);
    wFont* underlined = nullptr;
    if (wFont* font = GetFont()) {
        LOGFONTW logFont;
        font->GetLogFont(logFont);
        logFont.lfUnderline = 1;
        underlined = new wFont(logFont);
        display.PushFont(underlined);
    }
    RECT client = GetClientRect();
    IntRect textRect(client.left, client.top, client.right, client.bottom);
    int32_t alignment = Alignment();
    display.DrawTextInRect(textRect, GetWindowText().CStr(),
                           alignment == 2 ? 0 : alignment == 1 ? 1 : 2, 0, DT_NOPREFIX);
    // The font is deselected before it is deleted, because GDI can't delete a font that a device
    // context still uses. Mode and colour are put back next, as the context belongs to the sender
    // of the message.
    if (underlined) {
        display.PopFont();
        delete underlined;
    }
    display.SetBkMode(mode);
    SetTextColor(item->hDC, previousColour);
    if (item->itemState & ODS_FOCUS) {
        IntRect focus(client.left + 2, client.top + 2, client.right - 3, client.bottom - 3);
        display.DrawFocusRect(focus);
    }
    display.EndPaint();
    return 1;
}

// ---------------------------------------------------------------- opening

bool LinkButton::OpenLink()
{
    if (!m_link)
        return false;
    BeginWaitCursor(this);
    const VokText& path = m_link->GetPath();
    const char16_t* chars = path.CStr();
    int32_t slash = path.Length();
    // Finds the last separator of either kind. For "C:\docs\a.txt" slash ends at 8, which gives
    // the folder "C:\docs\" with its separator and the name "a.txt". Without a separator the
    // folder is empty and no cache is looked up.
    while (slash > 0 && chars[slash - 1] != u'\\' && chars[slash - 1] != u'/')
        --slash;
    VokText folder = slash > 0 ? path.Mid(1, slash) : VokText();
    VokText fileName = slash < path.Length() ? path.Mid(slash + 1, path.Length()) : VokText();

    VokText target = m_link->GetTarget();
    bool wait = false;
    VokText cache = CacheFolderFor(folder);
    if (!cache.IsEmpty()) {
        VokText copy = CachedCopyPath(cache, fileName);
        if (!copy.IsEmpty() && IsPlainFile(copy)) {
            target = copy;
            // Only a cached copy is waited for; the link's own target is started and left to run.
            wait = true;
        }
    }
    bool opened = OpenTarget(this, target, wait);
    if (!opened)
        Flash(MB_ICONERROR);
    EndWaitCursor(this);
    return opened;
}

VokText LinkButton::CacheFolderFor(const VokText& linkFolder)
{
    if (linkFolder.IsEmpty())
        return VokText();
    RegistryKey key(GetProductRegistryKey(u"COMMON\\LINKCACHE", true).CStr(),
                    RegistryKey::ForReading);
    if (!key.IsOpen())
        return VokText();
    VokText name(linkFolder);
    name.ReplaceChar(u'/', u'\\');
    VokText value = key.GetString(name.CStr());
    // The folder may be recorded with either kind of slash, so a second lookup tries the other
    // spelling.
    if (value.IsEmpty()) {
        name.ReplaceChar(u'\\', u'/');
        value = key.GetString(name.CStr());
    }
    return value;
}

VokText LinkButton::CachedCopyPath(const VokText& cacheFolder, const VokText& fileName)
{
    if (cacheFolder.IsEmpty() || fileName.IsEmpty())
        return VokText();
    // A plain file name: no separators, streams or control characters, and
    // not only dots and blanks (".." would climb out).
    bool onlyDots = true;
    for (const char16_t* p = fileName.CStr(); *p; ++p) {
        if (*p < 0x20 || *p == u'\\' || *p == u'/' || *p == u':')
            return VokText();
        if (*p != u'.' && *p != u' ')
            onlyDots = false;
    }
    if (onlyDots)
        return VokText();

    VokText folder(cacheFolder);
    folder.ReplaceChar(u'/', u'\\');
    const char16_t* s = folder.CStr();
    // Accepts "C:\..." and "\\server\...". A relative folder would be resolved against the current
    // directory and so change its meaning during the run.
    bool absolute = (folder.Length() >= 3 && s[1] == u':' && s[2] == u'\\') ||
                    (s[0] == u'\\' && s[1] == u'\\');
    if (!absolute)
        return VokText();
    // The closing separator makes the comparison below end at a folder boundary: "C:\cache\" is no
    // prefix of "C:\cache2\a.txt", while "C:\cache" would be.
    folder.EnsureLast(u'\\', false);
    VokText fullFolder = FullPath(folder);
    VokText fullCopy = FullPath(folder + fileName);
    int32_t n = fullFolder.Length();
    if (n == 0 || fullFolder.LastChar() != u'\\' || fullCopy.Length() <= n)
        return VokText();
    if (CompareStringOrdinal(Wide(fullFolder), n, Wide(fullCopy), n, TRUE) != CSTR_EQUAL)
        return VokText();
    // What follows the folder must be a bare name, so the copy lies directly in the cache folder
    // and not in one below it.
    for (const char16_t* p = fullCopy.CStr() + n; *p; ++p)
        if (*p == u'\\')
            return VokText();
    return fullCopy;
}

bool LinkButton::IsSafeTarget(const VokText& target)
{
    int32_t length = target.Length();
    if (length == 0 || length > MaxTargetLength)
        return false;
    const char16_t* s = target.CStr();
    if (s[0] == u' ' || s[length - 1] == u' ')
        return false;
    for (int32_t i = 0; i < length; ++i)
        if (s[i] < 0x20 || s[i] == 0x7f || s[i] == u'"')
            return false;
    // Environment references would change the target behind the check.
    WCHAR expanded[MaxTargetLength + 2];
    DWORD n = ExpandEnvironmentStringsW(Wide(target), expanded, MaxTargetLength + 2);
    // The count includes the terminator, so the longest target of 2048 characters gives 2049. Text
    // that expansion alters, such as "%TEMP%\a.txt", is refused.
    if (n == 0 || n > MaxTargetLength + 1 ||
        !ExtFileLink::SameText(VokText(reinterpret_cast<const char16_t*>(expanded)), target))
        return false;

    int32_t scheme = SchemeLength(target);
    if (scheme > 0) {
        VokText name = target.Mid(1, scheme);
        name.MakeLower();
        static const char16_t* const allowed[] = {u"http", u"https", u"ftp", u"mailto", u"file"};
        bool known = false;
        for (const char16_t* a : allowed)
            known = known || name.Equals(VokText(a));
        if (!known)
            return false;
        // An address writes blanks in escaped form, so a raw one is refused here, while a path
        // such as "C:\My Docs\a.txt" may hold them.
        for (int32_t i = 0; i < length; ++i)
            if (s[i] == u' ' || s[i] == u'<' || s[i] == u'>' || s[i] == u'|' || s[i] == u'^' ||
                s[i] == u'`')
                return false;
        return true;
    }
    for (int32_t i = 0; i < length; ++i) {
        char16_t c = s[i];
        if (c == u'<' || c == u'>' || c == u'|' || c == u'*' || c == u'?')
            return false;
        // A colon only after a drive letter.
        if (c == u':' && i != 1)
            return false;
    }
    return true;
}

bool LinkButton::OpenTarget(Window* window, const VokText& target, bool wait)
{
    VokText file(target);
    VokText folder;
    Application* application = *Application::Instance();
    if (application) {
        // The placeholders are filled in before the check, so IsSafeTarget judges the path that is
        // really opened.
        file.ReplaceAll(u"%APPFOLDER%", application->ProgramFolder().CStr(), true);
        file.ReplaceAll(u"%DATAFOLDER%", application->UserDataFolder().CStr(), true);
        file.ReplaceAll(u"%CONFIGFOLDER%", application->ConfigFolder().CStr(), true);
        folder = application->ConfigFolder();
        folder.ReplaceChar(u'/', u'\\');
    }
    if (!IsSafeTarget(file))
        return false;
    // Slashes and quotes are changed only after the check, which refuses any quote. Addresses keep
    // their forward slashes.
    if (SchemeLength(file) == 0) {
        file.ReplaceChar(u'/', u'\\');
        // Quoted, the shell takes the whole path as one file name and never
        // splits parameters off at a blank.
        if (file.FindChar(u' ') > 0)
            file = VokText(u"\"") + file + u"\"";
    }
    SHELLEXECUTEINFOW info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    // The flag makes the shell return a process handle that must be closed here, so it is set only
    // when the handle is used.
    info.fMask = wait ? SEE_MASK_NOCLOSEPROCESS : 0;
    info.hwnd = OwnerWindowHandle(window);
    info.lpVerb = reinterpret_cast<const WCHAR*>(u"open");
    info.lpFile = Wide(file);
    info.lpParameters = nullptr;
    info.lpDirectory = folder.IsEmpty() ? nullptr : Wide(folder);
    info.nShow = SW_SHOWNORMAL;
    if (!g_shellExecute(&info))
        return false;
    // The shell can succeed without starting a process, for example when a running program takes
    // the document; there is then no handle and nothing to wait for.
    if (wait && info.hProcess) {
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
    }
    return true;
}

LinkShellExecute LinkButton::SetShellExecute(LinkShellExecute call)
{
    LinkShellExecute previous = g_shellExecute;
    g_shellExecute = call ? call : &SystemShellExecute;
    return previous;
}
