// The Application object: construction, destruction and the program-wide
// state that is not tied to the message loop.

#include "app/Application.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlwapi.h>

#include "app/HotKeys.h"
#include "app/ProductKey.h"
#include "app/TextHolder.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/VokHeap.h"
#include "gui/controls/ExtFileLink.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/dialogs/DockingLayout.h"
#include "gui/dialogs/IntroScreen.h"
#include "gui/dialogs/MessagePrompts.h"
#include "gui/dialogs/VokFont.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmapList.h"
#include "gui/resources/VokResources.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/menus/KeypadButton.h"
#include "gui/menus/KeypadLayout.h"
#include "gui/menus/Menu.h"
#include "gui/menus/NumpadInfo.h"
#include "gui/window/Window.h"
#include "job/itemprops/ItemEntryPageSource.h"
#include "patterns/model/EndChoosers.h"
#include "persist/REALRange.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "reports/print/ObjectProperties.h"
#include "reports/print/PrinterDisplaySettings.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/frame/ProgramClasses.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

Application* g_applicationInstance = nullptr;

// The heap's out-of-memory notice goes to the main frame's window.
void* ApplicationMainWindowSource()
{
    Application* app = *Application::Instance();
    if (!app || !app->MainFrame())
        return nullptr;
    return app->MainFrame()->Handle();
}

} // namespace

Application** Application::Instance()
{
    return &g_applicationInstance;
}

Application::Application(HINSTANCE moduleInstance, HINSTANCE resourceInstance)
    : m_threadTimer(0), m_classSerial(0), m_frameClassSerial(0),
      m_hotKeys(true), m_pressedHotKeys(false), m_appActive(1),
      m_idleHandlers(false), m_mouseHookClients(false), m_keyHooks(false),
      m_pendingKey(0), m_keyForwards(true), m_consoleToggleKey(0),
      m_consoleToggleModifiers(0), m_moduleInstance(moduleInstance),
      m_resourceInstance(resourceInstance ? resourceInstance : moduleInstance),
      m_currentDialog(nullptr), m_mdiChildFrame(nullptr), m_mdiFrame(nullptr),
      m_mainFrame(nullptr), m_scriptEditorFrame(nullptr), m_ownedMenu(nullptr)
{
    for (int i = 0; i < 16; ++i)
        m_customColours[i] = 0;

    ReadVersionInfo();
    if (GetPlatformId() != VER_PLATFORM_WIN32_NT)
        UiMessageBox(u"This Computer does not Support Unicode.\n\nThis program may not function "
                     u"fully, if at all.",
                     u"Unicode Program Error", MB_ICONERROR);

    CheckCommonControls();

    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_COOL_CLASSES;
    InitCommonControlsEx(&icc);
    CoInitialize(nullptr);
    ReadShellClickMode();

    InitialiseState();
}

// Reads the version of comctl32.dll; 5.80 or newer is required. A library
// without DllGetVersion counts as 4.0, a failed query as unknown.
void Application::CheckCommonControls()
{
    uint32_t major = 0;
    uint32_t minor = 0;
    ReadCommonControlsVersion(u"comctl32.dll", &major, &minor);
    if (major > 5 || (major == 5 && minor >= 80))
        return;
    VokText version;
    if (major == 0 && minor == 0)
        version = u"Unknown";
    else
        version.Format(u"%i.%i", static_cast<int>(major), static_cast<int>(minor));
    VokText text;
    text.Format(u"Incorrect Version: COMCTL32.DLL (%s)\n\nVersion 5.80 or above is required to "
                u"run this program, which can be obtained by upgrading internet explorer to "
                u"version 5 or above",
                version.CStr());
    UiMessageBox(text.CStr(), u"Problem", MB_ICONERROR);
}

void Application::ReadCommonControlsVersion(const char16_t* library, uint32_t* major,
                                            uint32_t* minor)
{
    *major = 0;
    *minor = 0;
    HMODULE module = LoadLibraryW(library);
    if (!module)
        return;
    typedef HRESULT(CALLBACK * DllGetVersionFn)(DLLVERSIONINFO*);
    DllGetVersionFn getVersion = reinterpret_cast<DllGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetVersion")));
    if (!getVersion) {
        *major = 4;
    } else {
        // The 20-byte record of the first version of the call.
        DLLVERSIONINFO info;
        static_assert(sizeof(info) == 20, "DLLVERSIONINFO is 20 bytes");
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        if (SUCCEEDED(getVersion(&info))) {
            *major = info.dwMajorVersion;
            *minor = info.dwMinorVersion;
        }
    }
    FreeLibrary(module);
}

void Application::InitialiseState()
{
    g_applicationInstance = this;
    VokHeap::SetMainWindowSource(ApplicationMainWindowSource);

    CreateThreadListLock();
    InitialiseFolders();
    m_hotKeys.SetOwns(true);
    m_keyForwards.SetOwns(true);
    LoadOptionalLibraries();
    // The start-up prompt (id 1, "WrongUnicode").
    MessagePrompts::Program();
    ReadLocale();
}

Application::~Application()
{
    CloseNumPad();
    FreeOptionalLibraries();
    CoUninitialize();
    if (m_ownedMenu) {
        delete m_ownedMenu;
        m_ownedMenu = nullptr;
    }
    m_mainFrame = nullptr;
    ShutDownTimersAndThreads();
    if (g_applicationInstance == this)
        VokHeap::SetMainWindowSource(nullptr);

    // Remaining records go last first; the non-owning lists are only emptied.
    while (m_keyForwards.Count() > 0)
        delete m_keyForwards.RemoveAt(m_keyForwards.Count() - 1, false);
    m_pressedHotKeys.Clear();
    while (m_hotKeys.Count() > 0)
        delete m_hotKeys.RemoveAt(m_hotKeys.Count() - 1, false);
    if (HasMouseHook()) {
        m_mouseHookClients.Clear();
        RemoveMouseHookClient(nullptr);
    }
    // No dangling instance pointer, whoever deletes the object.
    if (g_applicationInstance == this)
        g_applicationInstance = nullptr;
}

void Application::RegisterClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    RegisterUserInfoClass();
    TextHolder::RegisterClasses();
    VokFont::RegisterStoredClass();
    DockingLayout::RegisterClasses();
    wBitmapList::RegisterStoredClass();
    ExtFileLink::RegisterStoredClass();
    KeypadButton::RegisterStoredClass();
    KeypadLayout::RegisterStoredClass();
    NumpadInfo::RegisterStoredClass();
    ObjectProperties::RegisterStoredClass();
    PrinterDisplaySettings::RegisterStoredClass();
    if (!registry->HasClass(REALRange::ClassIdValue))
        RegisterStorableClass(registry, REALRange::Create, REALRange::ClassIdValue, u"REALRange");
}

int32_t Application::LoadStandardImages()
{
    SIZE cell = { 16, 16 };
    return m_imageLists.AddResourceImage(ResourceRef(IDB_STANDARD_IMAGES), cell, ILC_COLOR4,
                                         RGBColour(ImageListNoColour));
}

ImageList* Application::GetImageList(const SIZE* cell)
{
    SIZE size = cell ? *cell : SIZE{ 16, 16 };
    if (size.cx == 16 && size.cy == 16 && !m_imageLists.Find(size))
        LoadStandardImages();
    return m_imageLists.GetImageList(size);
}

int32_t Application::AdvanceSerial(int32_t& counter)
{
    int32_t value = counter;
    counter = value == INT32_MAX ? 0 : value + 1;
    return value;
}

int32_t Application::NextClassSerial()
{
    return AdvanceSerial(m_classSerial);
}

int32_t Application::NextFrameClassSerial()
{
    return AdvanceSerial(m_frameClassSerial);
}

bool Application::IsWindowClassRegistered(const char16_t* className) const
{
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    return className && GetClassInfoExW(m_moduleInstance, className, &wc) != 0;
}

bool Application::UnregisterWindowClass(const char16_t* className) const
{
    return className && UnregisterClassW(className, m_moduleInstance) != 0;
}

void Application::SetOwnedMenu(Menu* menu)
{
    if (m_ownedMenu && m_ownedMenu != menu)
        delete m_ownedMenu;
    m_ownedMenu = menu;
}

VokText Application::SetDocumentName(const char16_t* name)
{
    VokText previous = m_documentName;
    m_documentName = name ? name : u"";
    return previous;
}

HWND Application::GetMdiFrameHandle() const
{
    return m_mdiFrame ? m_mdiFrame->Handle() : nullptr;
}

void Application::AddPrintJob(void* job)
{
    if (job && m_printJobs.Find(job) < 0)
        m_printJobs.InsertAt(job, m_printJobs.Count());
}

void Application::RemovePrintJob(void* job)
{
    int32_t i = m_printJobs.Find(job);
    if (i >= 0)
        m_printJobs.RemoveAt(i);
}

// The start-up sequence, the main frame and the main loop.
int32_t Application::Run(const VokText& commandLine)
{
    // Questions and notices go through the program's own message box.
    MessageBoxCall::Install();
    // Adding an end to a fitting asks for its shape or side.
    InstallEndChoosers();

    VokText trimmed = commandLine;
    trimmed.Trim();
    const char16_t* program = m_editionName.IsEmpty() ? u"Kestrom" : m_editionName.CStr();
    SetUpUserFolders(m_editionName.CStr());
    LoadStandardImages();
    // The intro screen registers the stored classes while it shows; it
    // closes itself in the message loop once start-up allows it. A PNG of
    // the same name stands in for a missing bitmap.
    VokText introPicture = m_executableFolder + u"intro.bmp";
    if (!FileExists(introPicture.CStr())) {
        VokText png = m_executableFolder + u"intro.png";
        introPicture = FileExists(png.CStr()) ? png : VokText();
    }
    IntroScreen* intro = new IntroScreen(introPicture.IsEmpty() ? nullptr : introPicture.CStr(),
                                         3, &RegisterProgramClasses, program, true);
    intro->SetVersionText(VersionText);
    intro->SetStatusText(UiText(9800));
    // Start-up goes on whatever the dictionary's result.
    VokText rest = trimmed;
    LoadDictionary(rest, m_editionName.CStr());
    intro->SetStatusText(UiText(934));
    LoadConsoleSettings();
    intro->SetStatusText(UiText(9801));
    // Later starts from elsewhere find the program through "LastRun".
    VokText caption;
    VokText helpFile;
    {
        RegistryKey key(GetProductRegistryKey(m_editionName.CStr(), true).CStr(),
                        RegistryKey::ForWriting);
        key.SetString(u"LastRun", ProgramFolder().CStr());
        if (key.IsOpen()) {
            caption = key.GetString(u"Caption");
            helpFile = key.GetString(u"Help File");
        }
    }
    if (caption.IsEmpty())
        caption = DefaultCaption;
    if (helpFile.IsEmpty())
        helpFile = program;
    // Every view draws through OpenGL: without it the program does not go on
    // (the loader has said why).
    if (!LoadOpenGL()) {
        delete intro;
        return 1;
    }
    // The configuration that comes with the program, registered when the
    // user has none yet.
    intro->SetStatusText(UiText(9802));
    VokText defaultConfig = m_executableFolder + u"config/default/";
    if (!LoadProgramPaths(FileExists(defaultConfig.CStr()) ? defaultConfig.CStr() : nullptr)) {
        // No configuration: the program did not start.
        delete intro;
        return 1;
    }
    intro->SetStatusText(UiText(9803));
    intro->AllowClose();
    // The item property dialog's entry pages show the item's fields.
    ItemPropertyPages::SetPageSource(ItemEntryPageSource::Instance());
    // What is left of the command line once the language switch is cut out.
    LuneskFrame* frame =
        new LuneskFrame(caption.CStr(), helpFile.CStr(), LuneskFrame::FileArgument(rest));
    if (!frame->Handle()) {
        // No main window: the start failed, which the exit code must say.
        delete frame;
        delete intro;
        return 1;
    }

    int32_t exitCode = RunMessageLoop();

    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
    delete frame;
    OpenGLLib.UnloadOpenGL();
    delete intro;
    return exitCode;
}
