// Help display through the HTML Help library, loaded at run time.

#include "app/HelpPane.h"

#include <windows.h>
#include <htmlhelp.h>
#include <cstring>

#include "app/Application.h"
#include "core/VokPath.h"

// The structures go to the library as raw memory with their size in cbStruct, so a different
// packing or pointer size has to fail at build time. Both sizes are those of a build with 8-byte
// pointers.
static_assert(sizeof(HH_WINTYPEW) == 280, "HH_WINTYPE layout");
static_assert(sizeof(HH_FTS_QUERYW) == 40, "HH_FTS_QUERY layout");

namespace {

HtmlHelpEntry g_helpEntry = nullptr;
HtmlHelpEntry g_helpLibraryEntry = nullptr;
HMODULE g_helpLibrary = nullptr;

// An entry set through SetHtmlHelpEntry wins over the library. The library is loaded on first use
// and then stays loaded. A failed load is tried again on the next call, while an export missing
// from a loaded library is not looked up again.
HtmlHelpEntry HelpEntry()
{
    if (g_helpEntry)
        return g_helpEntry;
    if (!g_helpLibrary) {
        g_helpLibrary = LoadLibraryW(u"hhctrl.ocx");
        if (g_helpLibrary)
            g_helpLibraryEntry = reinterpret_cast<HtmlHelpEntry>(
                reinterpret_cast<void*>(GetProcAddress(g_helpLibrary, "HtmlHelpW")));
    }
    return g_helpLibraryEntry;
}

HWND HelpCall(HWND window, const char16_t* file, UINT command, DWORD_PTR data)
{
    HtmlHelpEntry entry = HelpEntry();
    // Without an entry the call gives null, the same result as a viewer that did not open, so
    // callers need no separate test for a missing library.
    return entry ? entry(window, file, command, data) : nullptr;
}

} // namespace

HtmlHelpEntry SetHtmlHelpEntry(HtmlHelpEntry entry)
{
    HtmlHelpEntry previous = g_helpEntry;
    g_helpEntry = entry;
    return previous;
}

VokText HelpAddress(const char16_t* file, const char16_t* topic)
{
    // "guide.chm" with the topic "a.htm" gives "guide.chm::/a.htm"; a null or empty topic leaves
    // the bare file path.
    VokText address(file ? file : u"");
    if (topic && *topic)
        address.AppendFormat(u"::/%s", topic);
    return address;
}

bool ShowHelp(Window* frame, const char16_t* file, const char16_t* topic, uint32_t command)
{
    if (!file || !*file)
        return false;
    HWND owner = frame ? frame->Handle() : nullptr;
    // Without a frame window the viewer is owned by the application's main frame, if there is one.
    if (!owner) {
        Application* app = *Application::Instance();
        if (app && app->MainFrame())
            owner = app->MainFrame()->Handle();
    }
    VokText address = HelpAddress(file, topic);
    // The search command takes a query structure where the others are given 0. Zeroed apart from
    // its size, it carries no search text.
    if (command == HH_DISPLAY_SEARCH) {
        HH_FTS_QUERYW query;
        memset(&query, 0, sizeof(query));
        query.cbStruct = sizeof(query);
        return HelpCall(owner, address.CStr(), HH_DISPLAY_SEARCH,
                        reinterpret_cast<DWORD_PTR>(&query)) != nullptr;
    }
    return HelpCall(owner, address.CStr(), command, 0) != nullptr;
}

bool HelpInitialize(DWORD_PTR* cookie)
{
    // The value stays 0 when the library cannot be reached, which then serves as the failure
    // result. The cookie is written in either case and is what HelpUninitialize takes.
    DWORD_PTR value = 0;
    HelpCall(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&value));
    if (cookie)
        *cookie = value;
    return value != 0;
}

void HelpUninitialize(DWORD_PTR cookie)
{
    HelpCall(nullptr, nullptr, HH_UNINITIALIZE, cookie);
}

HTMLHelpPane::HTMLHelpPane(Window* parent, uint32_t style, const char16_t* helpFile,
                           const char16_t* topic)
    : Window(parent), m_viewer(nullptr), m_helpFile(helpFile ? helpFile : u""),
      m_topic(topic ? topic : u""), m_style(style)
{
}

HTMLHelpPane::~HTMLHelpPane()
{
    CloseTopic();
}

bool HTMLHelpPane::Create()
{
    if (m_handle)
        return true;
    Application* app = *Application::Instance();
    if (!app || !m_parent || !m_parent->Handle())
        return false;
    HINSTANCE instance = app->ModuleInstance();
    if (!RegisterOwnClass(2, 0, COLOR_WINDOW))
        return false;
    RECT area;
    ::GetClientRect(m_parent->Handle(), &area);
    HWND handle = CreateWindowExW(0, m_className.CStr(), u"", m_style | WS_CHILD, 0, 0,
                                  area.right, area.bottom, m_parent->Handle(), nullptr,
                                  instance, nullptr);
    if (!handle)
        return false;
    // The pointer is stored only once CreateWindowExW has returned, so messages sent during
    // creation do not find it there.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    return true;
}

intptr_t HTMLHelpPane::OnSize(const WinMessage&)
{
    // The link may exist without a viewer window, when the help file was missing or the viewer did
    // not open. A client rectangle starts at 0, 0, so right and bottom are its width and height.
    if (m_viewer && m_viewer->m_viewer && m_handle) {
        RECT area;
        ::GetClientRect(m_handle, &area);
        MoveWindow(m_viewer->m_viewer, 0, 0, area.right, area.bottom, TRUE);
    }
    return 0;
}

HelpViewerLink* HTMLHelpPane::ShowTopic()
{
    // An empty link counts as existing too: after a missing help file, CloseTopic must be called
    // before another attempt can succeed.
    if (m_viewer)
        return m_viewer;
    m_viewer = new HelpViewerLink;
    if (!FileExists(m_helpFile.CStr()))
        return m_viewer;
    RECT area = { 0, 0, 0, 0 };
    if (m_handle)
        ::GetClientRect(m_handle, &area);
    HH_WINTYPEW type;
    memset(&type, 0, sizeof(type));
    type.cbStruct = sizeof(type);
    type.fUniCodeStrings = TRUE;
    type.pszType = u"New";
    // The library heeds only the members flagged here, so setting a further field also needs its
    // flag.
    type.fsValidMembers = HHWIN_PARAM_PROPERTIES | HHWIN_PARAM_STYLES | HHWIN_PARAM_EXSTYLES
                          | HHWIN_PARAM_RECT | HHWIN_PARAM_SHOWSTATE | HHWIN_PARAM_TB_FLAGS
                          | HHWIN_PARAM_EXPANSION | HHWIN_PARAM_TABPOS;
    type.fsWinProperties = HHWIN_PROP_NOTITLEBAR | HHWIN_PROP_NODEF_STYLES
                           | HHWIN_PROP_NODEF_EXSTYLES;
    type.pszCaption = u"";
    type.dwStyles = WS_CHILD;
    type.dwExStyles = 0;
    type.rcWindowPos = area;
    type.nShowState = SW_SHOW;
    type.fNotExpanded = TRUE;
    type.tabpos = 0;
    m_viewer->m_pane = m_handle;
    // The window type has to be defined before the topic is displayed, because the address below
    // refers to it by name.
    HelpCall(m_handle, m_helpFile.CStr(), HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type));
    m_viewer->m_address = m_helpFile;
    m_viewer->m_address.AppendStr(u"::/");
    // The part after ">" must equal pszType. For "guide.chm" and "a.htm" the address is
    // "guide.chm::/a.htm>New".
    m_viewer->m_address.AppendFormat(u"%s>New", m_topic.CStr());
    m_viewer->m_viewer = HelpCall(m_handle, m_viewer->m_address.CStr(), HH_DISPLAY_TOPIC, 0);
    return m_viewer;
}

void HTMLHelpPane::CloseTopic()
{
    // Pointers handed out by ShowTopic or Viewer are invalid from here on. Calling this without a
    // link is harmless.
    delete m_viewer;
    m_viewer = nullptr;
}
