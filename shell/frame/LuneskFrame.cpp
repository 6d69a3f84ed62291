// LuneskFrame: construction, layout, pages and close.

#include "shell/frame/LuneskFrame.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "app/DictionaryFile.h"
#include "app/FindData.h"
#include "app/ProductKey.h"
#include "app/TextHolder.h"
#include "app/UserInfo.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/VokTextMore.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "gui/dialogs/DockingSite.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/menus/InformationBarWindow.h"
#include "gui/menus/Menu.h"
#include "gui/menus/TabBar.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"
#include "gui/window/WinMessage.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolderGui.h"
#include "job/batch/BatchRunner.h"
#include "job/jobviews/JobItemView.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "reports/layout/DataDictionary.h"
#include "reports/tasks/PrintSettings.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemTabs.h"
#include "shell/frame/FrameDesignInterface.h"
#include "shell/frame/JobViewPage.h"
#include "shell/frame/UserProtectedText.h"

namespace {

// The fields of the data dictionary the program offers, at start and after a
// change of language.
const uint32_t DictionaryWordAtStart = 0x7edef6ad;
// Differs from the word at start in one bit, 0x8, which is clear here.
const uint32_t DictionaryWordAfterLanguage = 0x7edef6a5;

// The main tool bar: large and small picture, text, command, shown by default.
struct ToolCommand
{
    int32_t large;
    int32_t small;
    int32_t text;
    int32_t command;
    bool shown;
};
const ToolCommand kToolCommands[] = {
    { 17, 16, 4407, 875, true },  { 8, 7, 1745, 805, true },   { 10, 9, 864, 807, true },
    { 11, 10, 3782, 822, true },  { 25, 23, 8109, 5958, true }, { 16, 15, 4136, 876, false },
    { 24, 19, 1740, 802, false }, { 1, 0, 1741, 803, false },  { 23, 22, 1742, 804, false },
    { 21, 20, 5206, 888, false },
};

// Menu pictures: command, cell of the program's 16 x 16 list; ended by -1.
const int32_t kMenuPictures[] = { 807, 12, 802, 16, 803, 1, 805, 2, 905, 2, 808, 23,
                                  809, 4,  876, 33, 847, 14, -1 };

const char16_t* const kOpenStyles[] = { u"ICON", u"DETAIL" };
const char16_t* const kOffOn[] = { u"OFF", u"ON" };
const char16_t* const kNoYes[] = { u"NO", u"YES" };

// Two integers separated by the separator; false unless both are there.
bool ParsePair(const VokText& text, char16_t separator, int32_t& a, int32_t& b)
{
    // Positions count from 1. In "120,45" the separator is at 4, so the parts are "120" and "45".
    // A separator that comes first or last leaves one part empty and is refused.
    const int32_t at = text.FindChar(separator);
    if (at <= 1 || at >= text.Length())
        return false;
    VokText first = text.Mid(1, at - 1);
    VokText second = text.Mid(at + 1, text.Length());
    first.Trim();
    second.Trim();
    // Blank parts fail as well, before a or b is written. On failure both keep the caller's
    // values, so callers set them to 0 first.
    if (first.IsEmpty() || second.IsEmpty())
        return false;
    a = iniInteger::TakeValue(first);
    b = iniInteger::TakeValue(second);
    return true;
}

} // namespace

// The order of the steps counts. The settings are read before the placement, number pad and
// folders that use them, and the log-in with the database comes before the pages, which take their
// first service from it. When the log-in fails, the constructor ends early with no pages built.
LuneskFrame::LuneskFrame(const char16_t* caption, const char16_t* helpFile,
                         const VokText& fileArgument)
    : AppFrame(caption, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN),
      m_helpFile(helpFile ? helpFile : u"")
{
    Application* app = *Application::Instance();
    if (!Handle() || !app)
        return;
    // The File menu lists five recent files.
    SetRecentFileLimit(5);
    AddHandler(Bind(this, &LuneskFrame::OnJobEvent), VokMsgJobEvent);
    AddMenuOpenHandler(Bind(this, &LuneskFrame::OnMenuOpening));

    app->CreateConsoleWindow(this, ConsoleKey, ConsoleModifiers, false);
    if (app->GetConsoleWindow()) {
        VokText banner;
        banner.Format(u"%s Console\n", GetCaption().CStr());
        app->GetConsoleWindow()->Print(banner.CStr());
    }

    // The printable fields, in the language loaded now.
    BuildDataDictionary(DictionaryWordAtStart);

    BuildMenu();
    BuildInformationBar();
    SetDockingSite(true);
    BuildToolBar();
    BindCommands();
    BindSettings();
    ApplyPlacement();

    // A position that cannot be parsed leaves x and y at 0, so the pad then opens at the origin.
    if (m_numPad) {
        int32_t x = 0;
        int32_t y = 0;
        ParsePair(m_numPadPosition, u' ', x, y);
        app->ShowNumPad(POINT{ x, y }, (app->ConfigFolder() + u"numpad.npl").CStr(),
                        ProgramFolderOf(34).CStr(), m_popupAtNumPad, m_numPadPage);
    }

    // Job folders: an empty project folder is the projects folder; stored
    // names are read against the main folder.
    if (m_projectDir.IsEmpty())
        m_projectDir = ProgramFolderOf(4);
    else
        m_projectDir = ResolvePath(m_projectDir.CStr(), ProgramFolderOf(3).CStr(), nullptr);
    // Runs from the last line to the first, so the first stored line is the one added most
    // recently.
    for (int32_t i = m_recentFileLines.Count() - 1; i >= 0; --i) {
        const VokText* line = m_recentFileLines.At(i);
        if (line && !line->IsEmpty())
            AddRecentFile(ResolvePath(line->CStr(), ProgramFolderOf(3).CStr(), nullptr).CStr());
    }

    // The close is posted, not carried out here, so it is handled only once messages are being
    // dispatched and the constructor has returned. The flag makes OnClose skip closing the job and
    // writing the settings.
    if (!LogInAndLoadDatabase()) {
        m_closeWithoutSaving = true;
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return;
    }
    m_job.workFolder = ProgramFolderOf(38);

    m_itemDirectories = new ItemDirectories();
    m_itemDirectories->Load();

    BeginRedrawLock();
    BuildPages();

    VokText file = fileArgument;
    // All three tests must pass in turn; a missing file or a job that does not open falls through
    // to the offer of backup jobs.
    if (!file.IsEmpty() && FileExists(file.CStr()) && OpenJob(OpenFile, file.CStr(), -1)) {
        CheckJobItems();
        AddRecentFile(file.CStr());
        // Writes the new recent file to the settings at once and not only when the frame closes.
        SaveFrameState();
        m_jobNamed = true;
    } else {
        OfferBackupJobs();
    }

    EndRedrawLock(true, true);
    ShowCurrentTab(WinMessage::MakeMessage(0));
    // Reached with no open job when neither the argument nor a backup gave one. Start mode 0 goes
    // straight to a new job; another mode asks first, and a new job follows if that opens nothing.
    if (!m_job.isOpen) {
        const int32_t style = VokDatabase::Get() ? VokDatabase::Get()->userOptions.startMode : 0;
        if (style == 0 || !OpenJob(OpenAsk, nullptr, style))
            OpenJob(OpenNew, nullptr, -1);
    }
    m_startingUp = false;
    // Drops are accepted only now, when the pages exist and a job has been opened or tried.
    DragAcceptFiles(Handle(), TRUE);
}

// The window goes first, while the objects its last messages may use still exist. After SaveState
// the view container and the settings are already null, and deleting null does nothing.
LuneskFrame::~LuneskFrame()
{
    DestroyLiveWindow();
    delete m_viewContainer;
    delete m_design;
    delete m_ini;
    delete m_itemDirectories;
    delete m_printSet;
}

void LuneskFrame::BuildMenu()
{
    Application* app = *Application::Instance();
    Menu* menu = new Menu(ResourceRef(800), app ? app->GetImageList() : nullptr, false);
    menu->ExpandTextRefs();
    menu->AssignMnemonics();
    menu->SetPartImages(kMenuPictures);
    SetMenu(menu, true);
}

void LuneskFrame::BuildInformationBar()
{
    m_infoBar = new InformationBarWindow(this, InformationBarId, 28);
    m_infoBar->SetText(GetCaption(), 0);
    m_infoBar->AddPart(200, u"");
    m_progress = new ProgressBar(m_infoBar, nullptr, WS_CHILD | WS_VISIBLE, 1);
    // Thirty dialog units wide.
    const int32_t width = MulDiv(30, LOWORD(GetDialogBaseUnits()), 4);
    // A horizontal dialog unit is a quarter of the base width: with a base of 8 the bar is 30 * 8
    // / 4 = 60 pixels wide.
    m_infoBar->AddChildPart(width, m_progress);
}

void LuneskFrame::BuildToolBar()
{
    const SIZE button = { 32, 32 };
    m_toolBar = new ToolBar(this, ToolBarId, &button);
    m_toolBar->SetCustomizeCommand(891);
    m_toolBar->SetText(UiText(5460));
    ImageList* large = new ImageList(SIZE{ 32, 32 }, ILC_COLOR24 | ILC_MASK, 0, 4);
    large->AddStrip(new wBitmap(ResourceRef(7093), false, false), SIZE{ 32, 32 }, 0, -1, true,
                   RGBColour(192, 192, 192));
    // The pictures have to be in place before RebuildToolBar, whose buttons name them by their
    // cell in this list.
    m_toolBar->SetImageList(large, true);
    RebuildToolBar();
    if (GetDockingSite())
        GetDockingSite()->DockBar(DockEdgeTop, m_toolBar, ToolBarId);
}

// Serves both the first build and a change of system colours. A visible bar is hidden while its
// buttons are replaced and shown again afterwards; a hidden one stays hidden.
void LuneskFrame::RebuildToolBar()
{
    if (!m_toolBar)
        return;
    const bool shown = m_toolBar->IsShown();
    if (shown)
        m_toolBar->Show(SW_HIDE);
    m_toolBar->RemoveAll(nullptr);
    for (const ToolCommand& tool : kToolCommands) {
        if (tool.shown)
            m_toolBar->AddButton(tool.command, tool.large, nullptr, 0, 0, nullptr, -1,
                                 UiText(tool.text));
    }
    if (shown)
        m_toolBar->Show(SW_SHOW);
}

// Ties each key to the address of a member: Read fills the members and a later Write takes their
// values from there. The members must therefore outlive m_ini, and a new setting needs only its
// own line before Read.
void LuneskFrame::BindSettings()
{
    Application* app = *Application::Instance();
    const VokText path = (app ? app->ConfigFolder() : VokText()) + u"VOK.INI";
    m_ini = new IniFile(path.CStr());
    m_ini->Add(new iniString(u"GENERAL", u"PROJECT DIR", &m_projectDir, u""));
    m_ini->Add(new iniStrOpt(u"GENERAL", u"OPEN JOB STYLE", kOpenStyles, &m_openJobStyle, 2, 0));
    m_ini->Add(new iniStringList(u"RECENT FILES", &m_recentFileLines));
    m_ini->Add(new iniStrOpt(u"GENERAL", u"NUMPAD", kOffOn, &m_numPad, 2, 0));
    m_ini->Add(new iniString(u"GENERAL", u"SUPPORT", &m_support, u""));
    m_ini->Add(new iniString(u"GENERAL", u"NUMPAD POSITION", &m_numPadPosition, u"0 0"));
    m_ini->Add(new iniInteger(u"GENERAL", u"NUMPADPAGE", &m_numPadPage, 0));
    m_ini->Add(new iniStrOpt(u"GENERAL", u"POPUPATNUMPAD", kNoYes, &m_popupAtNumPad, 2, 0));
    m_ini->Add(new iniString(u"GENERAL", u"APPSTARTPOS", &m_appStartPos, u""));
    m_ini->Add(new iniString(u"GENERAL", u"APPSTARTSIZE", &m_appStartSize, u""));
    m_ini->Add(new iniInteger(u"CADTOOLS", u"WORKSPACE_X", &m_workspaceX, 0));
    m_ini->Add(new iniInteger(u"CADTOOLS", u"WORKSPACE_Y", &m_workspaceY, 0));
    m_ini->Add(new iniReal(u"CADTOOLS", u"WORKSPACE_SPLIT", &m_workspaceSplit, 50.0));
    m_ini->Add(new iniStrOpt(u"CONTENT", u"INSTALLNOW", kNoYes, &m_installNow, 2, 0));
    m_ini->Add(new iniString(u"CONTENT", u"USER", &m_contentUser, u""));
    m_ini->Add(new iniString(u"CONTENT", u"PWD", &m_contentPassword, u""));
    m_ini->Read();
    // Kept in memory as entered; stored protected for the user.
    m_contentPassword = UnprotectForUser(m_contentPassword);
}

// Returns false when either text is empty, and then rect is not set. For example "120,80" with
// "800,600" gives the rectangle 120, 80, 920, 680 and maximised false. With the size "MAXIMIZE"
// the default size is used and maximised stays true.
bool LuneskFrame::ParsePlacement(const VokText& position, const VokText& size, SIZE defaultSize,
                                 RECT& rect, bool& maximised)
{
    maximised = true;
    if (position.IsEmpty() || size.IsEmpty())
        return false;
    int32_t x = 0;
    int32_t y = 0;
    ParsePair(position, u',', x, y);
    int32_t width = 0;
    int32_t height = 0;
    VokText trimmed = size;
    trimmed.Trim();
    const bool pair = !trimmed.EqualsNoCase(u"MAXIMIZE") && ParsePair(trimmed, u',', width, height);
    // A size that is unreadable or has a zero side counts as maximised too, with the default size
    // kept for the normal rectangle.
    if (!pair || width == 0 || height == 0) {
        width = defaultSize.cx;
        height = defaultSize.cy;
    } else {
        maximised = false;
    }
    rect = RECT{ x, y, x + width, y + height };
    return true;
}

void LuneskFrame::ApplyPlacement()
{
    // The default size: 310 x 200 dialog units.
    const LONG units = GetDialogBaseUnits();
    // With base units of 8 by 16 this is 310 * 8 / 4 = 620 by 200 * 16 / 8 = 400 pixels.
    const SIZE defaultSize = { MulDiv(310, LOWORD(units), 4), MulDiv(200, HIWORD(units), 8) };
    RECT rect;
    bool maximised = true;
    if (ParsePlacement(m_appStartPos, m_appStartSize, defaultSize, rect, maximised)) {
        const SIZE minimum = { 200, 150 };
        // The stored rectangle may come from another screen layout, so it is fitted before the
        // window takes it.
        Application::FitToMonitor(rect, minimum, 15, true, false);
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        // Set for a maximised window as well, since this is the rectangle it goes back to when
        // restored. It is in the same coordinates that GetWindowPlacement gives SaveFrameState.
        placement.rcNormalPosition = rect;
        placement.showCmd = maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        SetWindowPlacement(Handle(), &placement);
    } else {
        ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    }
    m_shown = 1;
}

// Answers 1 to go on and 0 when the user store's start-up did not succeed. Without the folder no
// log-in is asked for, and the current user gets all rights under the administrator's name.
int32_t LuneskFrame::LogIn()
{
    // The user system is in use only where the database folder has users.
    UserStore* users = UserStore::Instance();
    const VokText folder = users->Folder();
    WIN32_FIND_DATAW data;
    if (!GetFileInfo(data, folder.CStr()) || !FindDataIsFolder(data)) {
        CurrentUser().SetRights(UserInfo::AllRights, UserInfo::AllRights, users->Administrator());
        return 1;
    }
    UpdateCaption();
    VokText caption;
    caption.Format(u"%s %s", m_caption.CStr(), UiText(1870));
    return users->StartUp(CurrentUser(), Handle(), caption.CStr(), u"Kestrom") ? 1 : 0;
}

bool LuneskFrame::LogInAndLoadDatabase()
{
    // The database is loaded only after a log-in that succeeded. The constructor treats a failure
    // of either step alike and closes the frame.
    if (!LogIn())
        return false;
    return ProfileManager::Get().LoadAtStartup(this);
}

// Builds from the outside in: the design interface before the service tabs that take it, and the
// tab control before the three pages that are its children. Without a database or services the id
// is -1 and no current service is set.
void LuneskFrame::BuildPages()
{
    // The service buttons stand at the left of the pages.
    m_design = new FrameDesignInterface(this, &m_job);
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    const int32_t serviceId = services ? services->GetFirstServiceId() : -1;
    if (services)
        m_design->SetServiceFromType(services->GetService(serviceId));
    m_serviceTabs = new SystemTabs(this, new GravSizer(SizerSideLeft, ServiceTabsWidth),
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, ServiceTabsId,
                                   serviceId, m_design, 0, nullptr);
    m_serviceTabs->AddPressedHandler(Bind(this, &LuneskFrame::OnServiceButtonPressed));
    m_tabs = new TabBar(this, new SizeWithParent(0),
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, TabControlId);
    // The order of insertion fixes the tab numbers, which must match the page array in
    // ShowCurrentTab.
    m_tabs->InsertTab(TabBarItem(UiText(285)), -1);
    m_tabs->InsertTab(TabBarItem(UiText(791)), -1);
    m_tabs->InsertTab(TabBarItem(UiText(261)), -1);
    m_tabs->SetCurSel(m_tab);
    m_tabs->OnSelChange(this, &LuneskFrame::ShowCurrentTab);

    m_itemList = new JobItemView(m_tabs, JobItemViewId,
                                 WS_CHILD | WS_CLIPSIBLINGS | LVS_OWNERDATA | LVS_REPORT, this,
                                 &m_job, ItemListOptions, &ProgramBatchList());
    m_itemFolders = new ItemFolderGui(m_tabs, WS_CHILD, this, m_itemDirectories, &m_job,
                                      JobOptions);

    // The values go in by position, in the order of the members of JobViewPageSetup: JobOptions
    // lands in viewOptions and the word with all bits set in features. The two workspace settings
    // are passed by address.
    JobViewPageSetup setup = { this, m_tabs, &m_job, &m_workspaceX, &m_workspaceSplit,
                               u"clayout.vok", JobOptions, 0xFFFFFFFFu, m_progress,
                               GetCaption().CStr() };
    m_viewContainer = CreateJobViewPage(setup);
    // Without a container the first page stays an empty area of the tabs.
    m_viewSlot = m_viewContainer ? m_viewContainer->PageWindow() : nullptr;
    // Each page fills the tabs; a hidden one gives its area up to the shown.
    for (Window* page : { m_viewSlot, static_cast<Window*>(m_itemList),
                          static_cast<Window*>(m_itemFolders) })
        if (page && page->GetSizer())
            page->GetSizer()->SetCollapsible(true);
    GetSizer()->Relayout();
}

void LuneskFrame::ShowTab(int32_t tab)
{
    if (tab < Tab3DView || tab > TabItemFolders)
        return;
    if (m_tabs && m_tabs->GetCurSel() != tab)
        m_tabs->SetCurSel(tab);
    // Selecting a tab from code sends no selection notice, so the pages are switched by a direct
    // call.
    ShowCurrentTab(WinMessage::MakeMessage(0));
}

LRESULT LuneskFrame::ShowCurrentTab(const WinMessage&)
{
    if (!m_tabs)
        return 0;
    // Indexed by tab number. An entry can be null, as the first is when no view container was
    // made.
    Window* pages[] = { m_viewSlot, m_itemList, m_itemFolders };
    const int32_t selected = m_tabs->GetCurSel();
    // With no valid selection, such as -1, m_tab keeps the last good page, so the index below
    // stays between 0 and 2.
    if (selected >= Tab3DView && selected <= TabItemFolders)
        m_tab = selected;
    // The other pages are hidden before the chosen one is shown, so that the layout that follows
    // can give their area to it.
    for (int32_t i = 0; i < 3; ++i) {
        if (pages[i] && i != m_tab)
            pages[i]->Show(SW_HIDE);
    }
    if (Window* page = pages[m_tab]) {
        page->Show(SW_SHOW);
        m_tabs->GetSizer()->Relayout();
    }
    // Only the 3D view and the item list are brought up to date on being shown; the item folders
    // are not.
    if (m_tab == Tab3DView && m_viewContainer)
        m_viewContainer->RefreshView();
    else if (m_tab == TabItemList && m_itemList)
        m_itemList->Refresh();
    return 0;
}

void LuneskFrame::OnSysColorChange()
{
    RebuildToolBar();
}

LRESULT LuneskFrame::OnActivateApp(const WinMessage&)
{
    return 0;
}

// Returns 1 to keep the frame open and 0 to let it close. While the view is busy it posts job
// command 9 and refuses, leaving the job untouched.
LRESULT LuneskFrame::OnClose(const WinMessage&)
{
    if (m_viewContainer && m_viewContainer->IsBusy()) {
        PostJobCommand(9, -1);
        return 1;
    }
    // Set before CloseJob, so it already holds while the job is being closed, and taken back when
    // the job stays open.
    m_closing = true;
    if (m_closeWithoutSaving) {
        SaveState();
        return 0;
    }
    if (!CloseJob(true, false)) {
        m_closing = false;
        return 1;
    }
    UserStore::Instance()->LogOut(CurrentUser());
    // Has to come before SaveState, which deletes the container.
    if (m_viewContainer)
        m_viewContainer->SaveViewState();
    SaveState();
    return 0;
}

// Writes the settings unless the frame closes without saving, then takes down what depends on
// them. The pointers are set to null because the destructor and late messages still look at them.
void LuneskFrame::SaveState()
{
    if (!m_closeWithoutSaving)
        SaveFrameState();
    ShowWindow(Handle(), SW_HIDE);
    CloseDesignMode();
    delete m_viewContainer;
    m_viewContainer = nullptr;
    // This window belonged to the container just deleted; left set, ShowCurrentTab would use a
    // dead window.
    m_viewSlot = nullptr;
    delete m_ini;
    m_ini = nullptr;
    Application* app = *Application::Instance();
    if (app) {
        app->DestroyConsoleWindow();
        app->CloseNumPad();
    }
}

// Puts several members into their stored form, writes the file and then restores them. That
// matters because the constructor also calls this after opening a job, and the program goes on
// working with the same members.
void LuneskFrame::SaveFrameState()
{
    if (!m_ini)
        return;
    // Window placement: the normal rectangle, or MAXIMIZE.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (Handle() && GetWindowPlacement(Handle(), &placement)) {
        const RECT& r = placement.rcNormalPosition;
        // The normal rectangle is kept even while the window is maximised, so the position is
        // stored either way. A rectangle 120, 80, 920, 680 becomes "120,80" and "800,600", which
        // ParsePlacement turns back into the same one.
        m_appStartPos.Format(u"%i,%i", static_cast<int>(r.left), static_cast<int>(r.top));
        if (IsMaximized())
            m_appStartSize = u"MAXIMIZE";
        else
            m_appStartSize.Format(u"%i,%i", static_cast<int>(r.right - r.left),
                                  static_cast<int>(r.bottom - r.top));
    }
    // Job paths are kept relative to the main folder.
    const int kinds[] = { 3, -1 };
    m_projectDir = EncodePath(m_projectDir.CStr(), kinds);
    // The list is filled anew from the frame's recent files, because the lines read at start do
    // not follow later additions.
    m_recentFileLines.DeleteAll();
    for (int32_t i = 0; i < GetRecentFileCount(); ++i)
        m_recentFileLines.InsertAt(new VokText(EncodePath(GetRecentFile(i).CStr(), kinds)), -1);
    // The member holds the protected text only during Write, which reads it through its address;
    // the plain text goes back straight after.
    const VokText password = m_contentPassword;
    m_contentPassword = ProtectForUser(password);
    m_ini->Write();
    m_contentPassword = password;
    // Undoes the encoding above, so the running program has a full path again.
    m_projectDir = ResolvePath(m_projectDir.CStr(), ProgramFolderOf(3).CStr(), nullptr);
}

// The window can be destroyed without OnClose having run, so the console and the number pad are
// closed here too. After a normal close this is the second call of both.
void LuneskFrame::OnDestroy()
{
    Application* app = *Application::Instance();
    if (app) {
        app->DestroyConsoleWindow();
        app->CloseNumPad();
    }
    AppFrame::OnDestroy();
}

LRESULT LuneskFrame::OnMessage(const WinMessage& message)
{
    if (message.message == WM_DROPFILES)
        return OnDropFiles(message);
    return AppFrame::OnMessage(message);
}

VokText LuneskFrame::FileArgument(const VokText& commandLine)
{
    VokText line = commandLine;
    line.Trim();
    // A line without a leading quote is taken whole, spaces included.
    if (line.IsEmpty() || line.CStr()[0] != u'"')
        return line;
    VokText token;
    bool quoted = false;
    for (const char16_t* c = line.CStr(); *c; ++c) {
        if (*c == u'"') {
            quoted = !quoted;
            continue;
        }
        const bool plain = (*c >= u'a' && *c <= u'z') || (*c >= u'A' && *c <= u'Z') ||
                           (*c >= u'0' && *c <= u'9') || *c == u'_' || *c == u'\\';
        // Outside quotes the first character that is not a letter, digit, underscore or backslash
        // ends the name; inside them all are kept. So "C:\My Jobs"\plan 2 gives C:\My Jobs\plan,
        // and an unclosed quote takes the rest of the line.
        if (!quoted && !plain)
            break;
        token.AppendChar(*c);
    }
    return token;
}

// Returns 1 for the language command, even when the switch fails, and 0 for other text.
LRESULT LuneskFrame::OnTextCommand(TextCommandRecord* record)
{
    if (!record || !record->text)
        return 0;
    VokText line(record->text);
    line.Trim();
    VokText word = line;
    VokText argument;
    int32_t space = line.FindChar(u' ');
    // In "language 2" the space is at 9, so the word is the first 8 characters and the argument is
    // "2". Without a space the whole line is the word and the argument stays empty, which lists
    // the languages.
    if (space > 0) {
        word = line.Mid(1, space - 1);
        argument = line.Mid(space + 1, line.Length());
        argument.Trim();
    }
    if (!word.EqualsNoCase(u"language"))
        return 0;
    if (argument.IsEmpty())
        ListLanguages();
    else
        SwitchLanguage(argument);
    return 1;
}

void LuneskFrame::ListLanguages()
{
    Application* app = *Application::Instance();
    TextHolder* texts = TextHolder::Instance();
    if (!app || !texts)
        return;
    // The index runs from 0, while the printed numbers start at 1.
    for (int32_t i = 0; i < texts->LanguageCount(); ++i)
        app->ConsolePrintf(u"\n  #%2i = %s", i + 1, texts->LanguageName(i).CStr());
}

bool LuneskFrame::SwitchLanguage(const VokText& language)
{
    TextHolder* texts = TextHolder::Instance();
    if (!texts)
        return false;
    VokText commandLine;
    commandLine.Format(u"/l=%s", language.CStr());
    // The choice is passed as a command-line option, so "2" becomes "/l=2". If loading fails, the
    // data dictionary is not rebuilt.
    if (!texts->Load(DictionaryFileName, commandLine, nullptr))
        return false;
    // Field names and captions follow the language.
    BuildDataDictionary(DictionaryWordAfterLanguage);
    return true;
}

LRESULT LuneskFrame::OnDropFiles(const WinMessage& message)
{
    HDROP drop = reinterpret_cast<HDROP>(message.wParam);
    DynPtrArray<VokText> paths(true);
    // The index 0xFFFFFFFF asks for the number of dropped files and not for a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        WCHAR name[MAX_PATH];
        if (DragQueryFileW(drop, i, name, MAX_PATH))
            paths.InsertAt(new VokText(reinterpret_cast<const char16_t*>(name)), -1);
    }
    // Frees the memory behind the drop handle, so the names have to be copied out before this;
    // AddItemFiles works on the copies alone.
    DragFinish(drop);
    AddItemFiles(paths);
    return 1;
}
