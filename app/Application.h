// Application: the one process-wide object that runs the GUI thread's message
// loop and holds the program-wide state reached through Application::Instance.
#ifndef VOK_APP_APPLICATION_H
#define VOK_APP_APPLICATION_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/draw/ImageList.h"

class Window;
class Menu;
class DialogFrame;
struct WinMessage;
struct HotKeyRecord;
struct KeyForwardRecord;

// Modifier bits of hot keys and key tests.
enum : uint32_t {
    HotKeyAlt = 1,
    HotKeyCtrl = 2,
    HotKeyShift = 4
};

// Hot keys of this command id stay active while all others are suspended.
enum : uint32_t { HotKeyUnsuspendableCommand = 1802 };

class Application
{
public:
    // A null resource instance means the module instance.
    Application(HINSTANCE moduleInstance, HINSTANCE resourceInstance);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Address of the instance pointer: null before the second half of the
    // constructor has begun and after the entry has deleted the object.
    static Application** Instance();

    // The version and the main frame's caption when the registry holds none.
    static constexpr const char16_t* VersionText = u"3.01.154 SP3";
    static constexpr const char16_t* DefaultCaption = u"Kestrom 2013";

    // The start-up sequence and the main loop; returns the exit code.
    int32_t Run(const VokText& commandLine);

    // Registers the application core's stored classes.
    static void RegisterClasses();

    // Serials for window-class names: the current value, then one more
    // (0 again after 2147483647).
    int32_t NextClassSerial();
    int32_t NextFrameClassSerial();
    // Returns the counter and advances it, wrapping to 0 after INT32_MAX.
    static int32_t AdvanceSerial(int32_t& counter);

    COLORREF* CustomColours() { return m_customColours; }

    bool IsWindowClassRegistered(const char16_t* className) const;
    bool UnregisterWindowClass(const char16_t* className) const;

    // Deletes the menu held so far and keeps the new one.
    void SetOwnedMenu(Menu* menu);
    Menu* OwnedMenu() const { return m_ownedMenu; }
    // Forgets the held menu without deleting it (the menu is being deleted).
    void ReleaseOwnedMenu() { m_ownedMenu = nullptr; }

    // Stores the name (null: empty) and returns the previous one.
    VokText SetDocumentName(const char16_t* name);
    VokText GetDocumentName() const { return m_documentName; }

    HWND GetMdiFrameHandle() const;

    // Version of a common-controls library: 4.0 without DllGetVersion, 0.0
    // when it does not load or the query fails.
    static void ReadCommonControlsVersion(const char16_t* library, uint32_t* major,
                                          uint32_t* minor);

    HINSTANCE ModuleInstance() const { return m_moduleInstance; }
    HINSTANCE ResourceInstance() const { return m_resourceInstance; }
    Window* MainFrame() const { return m_mainFrame; }
    void SetMainFrame(Window* frame) { m_mainFrame = frame; }
    Window* MdiFrame() const { return m_mdiFrame; }
    void SetMdiFrame(Window* frame) { m_mdiFrame = frame; }
    Window* MdiChildFrame() const { return m_mdiChildFrame; }
    void SetMdiChildFrame(Window* frame) { m_mdiChildFrame = frame; }
    DialogFrame* CurrentDialog() const { return m_currentDialog; }
    void SetCurrentDialog(DialogFrame* dialog) { m_currentDialog = dialog; }
    Window* ScriptEditorFrame() const { return m_scriptEditorFrame; }
    void SetScriptEditorFrame(Window* frame) { m_scriptEditorFrame = frame; }
    // The dialog or property page whose window is being created; the dialog
    // procedures find it here before its window holds the object.
    Window* ObjectBeingCreated() const { return m_objectBeingCreated; }
    void SetObjectBeingCreated(Window* object) { m_objectBeingCreated = object; }
    // The file a window capture was last saved to.
    const VokText& LastCapturePath() const { return m_lastCapturePath; }
    void SetLastCapturePath(const char16_t* path) { m_lastCapturePath = path ? path : u""; }
    const VokText& EditionName() const { return m_editionName; }
    void SetEditionName(const char16_t* name) { m_editionName = name; }

    // Print jobs that are running; the main frame does not close meanwhile.
    void AddPrintJob(void* job);
    void RemovePrintJob(void* job);
    int32_t PrintJobCount() const { return m_printJobs.Count(); }
    void* PrintJobAt(int32_t i) const
    {
        return i >= 0 && i < m_printJobs.Count() ? const_cast<DynArray<void*>&>(m_printJobs).At(i) : nullptr;
    }

    // Message loop, idle handlers and the application-active state.
    int32_t RunMessageLoop();
    int32_t AddIdleHandler(Window* window);
    int32_t RemoveIdleHandler(Window* window);
    void OnAppActivated();
    void OnAppDeactivated();
    bool IsAppActive() const { return m_appActive != 0; }
    Window* GetActiveProgramWindow() const;

    // Hot keys.
    int32_t AddHotKey(Window* window, uint32_t commandId, uint32_t virtualKey, uint32_t modifiers);
    bool RemoveHotKeysOf(Window* window);
    bool RemoveHotKey(Window* window, uint32_t commandId);
    void RemoveHotKeyAt(int32_t index);
    int32_t SuspendHotKeys(Window* window);
    int32_t ResumeHotKeys(Window* window);
    int32_t DetachHotKeysOf(Window* window);
    int32_t HotKeyCount() const { return m_hotKeys.Count(); }

    // Key hooks, the thread's mouse hook and key forwarding.
    void AddKeyHook(Window* window);
    int32_t RemoveKeyHook(Window* window);
    void AddMouseHookClient(Window* window);
    void RemoveMouseHookClient(Window* window);
    bool HasMouseHook() const;
    int32_t AddKeyForward(Window* owner, Window* target);
    int32_t RemoveKeyForwards(Window* owner);

    // Keyboard entry points of the pre-dispatch step; non-zero consumes.
    intptr_t ClearPendingKey(const WinMessage& message);
    intptr_t OnKeyDown(const WinMessage& message);
    intptr_t OnKeyUpOrChar(const WinMessage& message, bool isCharacter);
    intptr_t ForwardKeys(const WinMessage& message, bool isCharacter);
    uint32_t PendingKey() const { return m_pendingKey; }

    // The key that shows or hides the console window.
    void SetConsoleToggleKey(uint32_t key, uint32_t modifiers)
    {
        m_consoleToggleKey = key;
        m_consoleToggleModifiers = modifiers;
    }

    // Modifier bits (Alt 1, Ctrl 2, Shift 4) of a key message.
    static uint32_t KeyModifiers(const WinMessage& message);

    // ---- threads ----
    // Running timers (not owned); the thread timer ticks while any is listed.
    void AddTimer(class Timer* timer);
    void RemoveTimer(class Timer* timer);
    bool HasTimer(const class Timer* timer);
    int32_t TimerCount() const { return m_timers.Count(); }
    uint32_t ThreadTimerId() const { return m_threadTimer; }
    // Checks every running timer once; the thread timer calls it.
    void OnTimerTick();

    // The thread-list lock "VOK_SafeThreadArrayAccess_<pid>"; made on first
    // use when the constructor has not made it.
    bool CreateThreadListLock();
    class NamedMutex* ThreadListLock() const { return m_threadListLock; }
    // Running worker threads (not owned); each access waits at most 1000 ms
    // for the lock and does nothing without it.
    bool RegisterThread(class wThread* thread);
    bool UnregisterThread(class wThread* thread);
    bool IsThreadRegistered(class wThread* thread);
    // Stops the registered threads that run, last registered first.
    void StopThreads();
    // Shut-down: kills the thread timer, stops the running timers last first
    // and closes the thread-list lock.
    void ShutDownTimersAndThreads();

private:
    DynArray<class Timer*> m_timers;
    DynArray<class wThread*> m_threads;
    class NamedMutex* volatile m_threadListLock = nullptr;

public:

    // ---- system ----
    // Start-up folders, registry settings and locale formats. The folder
    // texts use '/' and end with '/'.
    void InitialiseFolders();
    void SetUpUserFolders(const char16_t* edition);
    VokText FindInstallFolder(const char16_t* edition);
    VokText GetLanguageFolder(bool trailingSlash);
    VokText GetLanguageCode();
    int32_t GetLanguageId();
    static int32_t UseRegionalCsv();
    static int32_t UseFancyToolbars();
    static VokText GetWindowsUserName();
    static VokText GetComputerName();
    // Reads the locale formats and hands them to the number and date texts.
    void ReadLocale();
    const VokText& ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const char16_t* folder);
    const VokText& ConfigFolder() const { return m_configFolder; }
    void SetConfigFolder(const char16_t* folder);
    const VokText& UserDataFolder() const { return m_userDataFolder; }
    const VokText& SharedDocumentsFolder() const { return m_sharedDocumentsFolder; }
    const VokText& ExecutableFolder() const { return m_executableFolder; }
    const VokText& ExecutableName() const { return m_executableName; }
    const VokText& TempFolder() const { return m_tempFolder; }
    char16_t DecimalSeparator() const { return m_decimalSeparator; }
    char16_t ThousandsSeparator() const { return m_thousandsSeparator; }
    char16_t TimeSeparator() const { return m_timeSeparator; }
    char16_t ListSeparator() const { return m_listSeparator; }
    const VokText& ShortDateFormat() const { return m_shortDateFormat; }
    const VokText& LongDateFormat() const { return m_longDateFormat; }

    // System information, optional libraries and screen geometry.
    void ReadVersionInfo();
    void ReadShellClickMode();
    void LoadOptionalLibraries();
    void FreeOptionalLibraries();
    uint32_t GetPlatformId() const { return m_platformId; }
    uint32_t GetSystemVersion() const { return m_systemVersion; }
    uint32_t GetServicePackVersion() const { return m_servicePackVersion; }
    VokText GetServicePackText() const { return m_servicePackText; }
    bool IsWindows2000OrLater() const { return m_systemVersion > 0x4FF; }
    bool IsVistaOrLater() const { return m_systemVersion > 0x5FF; }
    VokText GetSystemName() const;
    static VokText SystemNameOf(uint32_t platformId, uint32_t version, const char16_t* servicePack);
    int32_t GetCoordLimit() const;
    bool IsThemingActive() const;
    bool IsSingleClickShell() const { return m_singleClickShell != 0; }
    int32_t GetRichEditVersion() const { return m_richEditVersion; }
    HMODULE ImageLibrary() const { return m_imageLibrary; }
    FARPROC GradientFillEntry() const { return m_gradientFill; }
    FARPROC AlphaBlendEntry() const { return m_alphaBlend; }
    FARPROC GetComboBoxInfoEntry() const { return m_getComboBoxInfo; }
    FARPROC ThemeEntry(int32_t index) const;
    // Monitors; with single set the system's monitor functions are ignored
    // as if USER32 lacked them.
    static void UseSingleMonitor(bool single);
    static int32_t EnumerateMonitors(DynArray<HMONITOR>& list);
    static RECT GetMonitorRect(const RECT* rect, bool wholeMonitor);
    // Side codes: 1 right, 2 left, 4 below, 8 above.
    static POINT PlaceBeside(const RECT& anchor, SIZE popup, bool vertical, bool wholeMonitor,
                             int32_t* side, bool numberPad);
    // Move flags: 8 right, 4 left, 2 down, 1 up.
    static bool FitToMonitor(RECT& rect, SIZE minimum, uint32_t moveFlags, bool mayShrink,
                             bool wholeMonitor);

private:
    uint32_t m_platformId = 1;
    uint32_t m_systemVersion = 1024;
    uint32_t m_servicePackVersion = 0;
    VokText m_servicePackText;
    HMODULE m_themeLibrary = nullptr;
    FARPROC m_themeEntries[7] = {};
    HMODULE m_imageLibrary = nullptr;
    HMODULE m_userLibrary = nullptr;
    FARPROC m_gradientFill = nullptr;
    FARPROC m_alphaBlend = nullptr;
    FARPROC m_getComboBoxInfo = nullptr;
    int32_t m_richEditVersion = 0;
    int32_t m_singleClickShell = 0;
    VokText m_programFolder;
    VokText m_configFolder;
    VokText m_userDataFolder;
    VokText m_sharedDocumentsFolder;
    VokText m_executableFolder;
    VokText m_executableName;
    VokText m_tempFolder;
    char16_t m_decimalSeparator = u'.';
    char16_t m_thousandsSeparator = 0;
    char16_t m_timeSeparator = u':';
    char16_t m_listSeparator = u',';
    VokText m_shortDateFormat = u"dd/mm/yyyy";
    VokText m_longDateFormat = u"dd MMMM yyyy";

public:

    // ---- dictionary ----
    // Registers the dictionary's classes, loads "diction.ary" for the language
    // of the command line (the switch is cut out) or the registry, and makes
    // its texts the UI texts. False when the file could not be read.
    static bool LoadDictionary(VokText& commandLine, const char16_t* registrySubKey);

    // ---- paths ----
    // Lets path resolution know the program-path codes (the folders reach
    // the program paths through the host set at construction).
    void RegisterProgramPaths();
    // Registers the default configuration folder (null: none) when no
    // configuration exists, then chooses the configuration; false when none
    // could be set.
    bool LoadProgramPaths(const char16_t* defaultConfigFolder);

    // ---- users ----

    // ---- ipc ----

    // ---- console ----
    // Busy depth: the wait cursor is set on the window at the first level and
    // the arrow restored at the last; EndBusy returns the depth left.
    void BeginBusy(Window* window);
    int32_t EndBusy(Window* window);
    int32_t BusyDepth() const { return m_waitDepth; }
    // Around modal dialogs and message boxes while busy.
    void ShowArrowWhileBusy();
    void RestoreWaitCursor();
    // Quiet mode nests; while it is on, message boxes answer themselves.
    void BeginQuietMode();
    void EndQuietMode();
    bool IsQuietMode() const { return m_console.quietDepth > 0; }
    // What a message box answers in quiet mode: caption and text go to the
    // console capture, the answer is IDYES for boxes with the MB_YESNO bit.
    int32_t QuietAnswer(const char16_t* text, const char16_t* caption, uint32_t flags);
    // Console capture (not owned); returns the previous capture text.
    VokText* SetConsoleCapture(VokText* capture);
    VokText* ConsoleCapture() const { return m_consoleCapture; }
    void ConsolePrint(const char16_t* format, ...);
    // The console window.
    void CreateConsoleWindow(Window* parent, uint32_t toggleKey, uint32_t toggleModifiers,
                             bool show);
    void DestroyConsoleWindow();
    class ConsoleWindow* GetConsoleWindow() const { return m_consoleWindow; }
    void ClearConsoleWindow(class ConsoleWindow* console);
    void ConsoleShow(const char16_t* text);
    void ConsolePrintf(const char16_t* format, ...);
    // Console settings: named switches of the "Set" command.
    class ConsoleSetting* AddConsoleSetting(const char16_t* name, const char16_t* valueName,
                                            int32_t* target, int32_t kind,
                                            const char16_t* registrySection);
    void LoadConsoleSettings();
    bool HandleSetCommand(struct ConsoleCommand& command);
    int32_t ConsoleSettingCount() const { return m_console.settings.Count(); }
    uint32_t ConsoleToggleKey() const { return m_consoleToggleKey; }
    uint32_t ConsoleToggleModifiers() const { return m_consoleToggleModifiers; }
    // The popup number pad: made on the first show with the main frame as
    // parent (set file and picture folder), then moved, paged and put in mode.
    void ShowNumPad(POINT position, const char16_t* setFile, const char16_t* pictureFolder,
                    int32_t mode, int32_t page);
    void CloseNumPad();
    void RaiseNumPad();
    POINT GetNumPadPosition() const;
    int32_t GetNumPadPage() const;
    class PopupNumPad* GetNumPad() const { return m_numPad; }
    int32_t GetNumPadMode() const { return m_numPadMode; }

private:
    // Owns the console settings and ends quiet mode with the Application.
    struct ConsoleState
    {
        ConsoleState();
        ~ConsoleState();
        DynPtrArray<class ConsoleSetting> settings;
        int32_t quietDepth;
    };
    int32_t m_waitDepth = 0;
    VokText* m_consoleCapture = nullptr;
    class ConsoleWindow* m_consoleWindow = nullptr;
    ConsoleState m_console;
    class PopupNumPad* m_numPad = nullptr;
    int32_t m_numPadMode = 0;

public:

    // ---- gestures ----
    // Mouse gestures drawn with the right button held; the points are in the
    // gesture window's client coordinates. Begin: 1 when a gesture started.
    // Track: 1 when the gesture has more than its start point. End: non-zero
    // when the release was consumed here.
    int32_t BeginGesture(Window* window, POINT point);
    int32_t TrackGesture(Window* window, POINT point, bool noDraw);
    int32_t EndGesture(Window* window, bool cancel);
    Window* GetGestureWindow() const { return m_gestureWindow; }
    const VokText& GetGestureText() const { return m_gestureText; }
    int32_t GestureTrail() const { return m_gestureTrail; }
    // The letter of a move by (dx, dy) in screen directions (y grows
    // downwards): 'R', 'U', 'L' or 'D'.
    static char16_t GestureLetter(int32_t dx, int32_t dy);

private:
    void DrawGestureTrail(Window* window);

    Window* m_gestureWindow = nullptr;
    DynArray<POINT> m_gesturePoints;
    VokText m_gestureText;
    int32_t m_gestureTrail = 0;

public:

    // ---- menus ----
    // The program's image lists, one per cell size, deleted with the
    // Application. GetImageList gives the list of a cell size (16 x 16 when
    // none is given, the standard images loaded first) or null.
    ImageListRegistry& ImageLists() { return m_imageLists; }
    ImageList* GetImageList(const SIZE* cell = nullptr);
    // The standard bitmap strip (16 x 16 cells); its index or -1.
    int32_t LoadStandardImages();

private:
    ImageListRegistry m_imageLists;

private:
    void InitialiseState();
    void CheckCommonControls();
    bool IsHotKeyRegistered(const HotKeyRecord* record);
    void RemovePressedHotKey(HotKeyRecord* record);
    static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);

    uint32_t m_threadTimer;
    COLORREF m_customColours[16];
    int32_t m_classSerial;
    int32_t m_frameClassSerial;
    VokText m_editionName;
    DynPtrArray<HotKeyRecord> m_hotKeys;
    DynPtrArray<HotKeyRecord> m_pressedHotKeys;
    int32_t m_appActive;
    DynPtrArray<Window> m_idleHandlers;
    DynPtrArray<Window> m_mouseHookClients;
    DynPtrArray<Window> m_keyHooks;
    uint32_t m_pendingKey;
    DynPtrArray<KeyForwardRecord> m_keyForwards;
    uint32_t m_consoleToggleKey;
    uint32_t m_consoleToggleModifiers;
    HINSTANCE m_moduleInstance;
    HINSTANCE m_resourceInstance;
    DialogFrame* m_currentDialog;
    Window* m_mdiChildFrame;
    Window* m_mdiFrame;
    Window* m_mainFrame;
    Window* m_scriptEditorFrame;
    Menu* m_ownedMenu;
    DynArray<void*> m_printJobs;
    VokText m_documentName;
    Window* m_objectBeingCreated = nullptr;
    VokText m_lastCapturePath;
};

#endif
