// The shop user's road: the user system turned on and logged into, a new job
// made with the wizard, a run of fittings taken off the service buttons with
// a dim changed in the take-off dialog, the parts developed and looked at,
// the job saved under its name, and the same items found again after the
// program was closed, started again and logged into.
#include "testing/VokTest.h"
#include "testing/road/RoadProgram.h"

#include "exchange/tests/EzdxfProbe.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Menu commands of the main frame.
const int kNewJob = 802, kOpenJobFile = 803, kSaveJobAs = 806;
// Buttons of the system's wizard and file dialogs.
const int kWizardNext = 0x3024, kWizardFinish = 0x3025, kFileName = 1148;
// The contents page's Select All and DXF Export, and the folder dialog's path.
const int kSelectAll = 1806, kDxfExport = 7521, kFolderPath = 1234;
// The OK button of the program's message boxes.
const int kMessageOk = 1330, kMessageText = 1241;
// The login dialog's name and password, the password dialog's two entries.
const int kLoginName = 1201, kLoginPassword = 1200, kNewPassword = 1244, kConfirmPassword = 1245;
// The Administrator's password the shop chooses on its first start.
const char16_t kShopPassword[] = u"Road-Shop-7";
// The contents page's Auto Nest and its first batch process.
const int kAutoNest = 7551, kFirstProcess = 7900;
// The service buttons stand one above the other, this far apart.
const int kButtonPitch = 96;
enum RectangularButton { RectStraight, RectBend, RectTaper, RectOffset, RectSquareToRound };
enum RoundButton { RoundStraight };
// The round fittings' tab beside the rectangular ones.
const int kRoundTabX = 104;

// The main window with its pages and a job, and nothing else showing.
bool FrameReady(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") && !program.HasOtherWindows() &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

bool CaptionNamesTheJob(RoadProgram& program)
{
    return program.MainCaption().find(u"(Road Job)") != std::u16string::npos;
}

RECT ScreenRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

std::u16string ClassOf(HWND window)
{
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    return reinterpret_cast<const char16_t*>(name);
}

std::u16string TextOf(HWND window)
{
    WCHAR text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return reinterpret_cast<const char16_t*>(text);
}

std::string Narrow(const std::u16string& text)
{
    return VokTestNarrow(text.c_str());
}

// The first descendant of the class, at any depth.
HWND DescendantOfClass(HWND parent, const char16_t* className)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == className)
            return child;
        if (HWND found = DescendantOfClass(child, className))
            return found;
    }
    return nullptr;
}

// The service buttons' pane: the page of the service tabs beside the views.
HWND ServicePane(HWND main)
{
    HWND tabs = RoadProgram::FindDescendant(main, nullptr, 7238);
    for (HWND child = tabs ? GetWindow(tabs, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != u"msctls_updown32")
            return child;
    }
    return nullptr;
}

void PressServiceButton(RoadProgram& program, HWND main, int index)
{
    const RECT pane = ScreenRect(ServicePane(main));
    program.ClickAt(pane.left + 50, pane.top + 40 + index * kButtonPitch);
}

// The pages of the job: 3D view, contents and item folders.
HWND JobPages(HWND main)
{
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == u"SysTabControl32" && GetDlgCtrlID(child) == 101)
            return child;
    return nullptr;
}

struct TopSearch
{
    DWORD process;
    int childId;
    HWND found;
};

BOOL CALLBACK FindTopWithChild(HWND window, LPARAM param)
{
    TopSearch* search = reinterpret_cast<TopSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) &&
        RoadProgram::FindDescendant(window, nullptr, search->childId)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A window of the program that shows the control, waited for up to timeoutMs.
HWND WaitForWindowWith(RoadProgram& program, int childId, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    do {
        TopSearch search = { program.ProcessId(), childId, nullptr };
        EnumWindows(FindTopWithChild, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        program.Settle(50);
    } while (GetTickCount64() - start < timeoutMs && program.ExitCode() == STILL_ACTIVE);
    return nullptr;
}

// A control of the window, once it stands in it: a wizard page is made
// before it is put into its wizard.
HWND WaitForChild(RoadProgram& program, HWND window, int childId, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    do {
        if (HWND child = RoadProgram::FindDescendant(window, nullptr, childId))
            return child;
        program.Settle(50);
    } while (GetTickCount64() - start < timeoutMs && program.ExitCode() == STILL_ACTIVE);
    return nullptr;
}

// The contents page's rows as "number|name|size" for the columns of those
// captions.
std::vector<std::string> ContentsRows(RoadProgram& program, HWND list)
{
    std::vector<std::string> rows;
    const int number = program.ListColumnOf(list, u"Item Number");
    const int name = program.ListColumnOf(list, u"Item Name");
    const int size = program.ListColumnOf(list, u"Item Size Text");
    for (int row = 0; row < program.ListRowCount(list); ++row)
        rows.push_back(Narrow(program.ListCellText(list, row, number)) + "|" +
                       Narrow(program.ListCellText(list, row, name)) + "|" +
                       Narrow(program.ListCellText(list, row, size)));
    return rows;
}

std::string FileDialogPath(const std::u16string& path)
{
    std::string out = Narrow(path);
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

std::string ListFolder(const std::u16string& folder)
{
    std::string out = "\n" + Narrow(folder) + ":";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>((folder + u"*").c_str()), &data);
    if (find == INVALID_HANDLE_VALUE)
        return out;
    do
        out += " '" + Narrow(reinterpret_cast<const char16_t*>(data.cFileName)) + "'";
    while (FindNextFileW(find, &data));
    FindClose(find);
    return out;
}

// The text of an edit control, asked of its program.
std::u16string EditText(HWND edit)
{
    WCHAR text[512] = {};
    SendMessageW(edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return reinterpret_cast<const char16_t*>(text);
}

// Types the text into the edit and waits until the edit shows it. A page
// that is still being set up may fill its edit after the typing: the user
// then types again.
bool TypeAndWait(RoadProgram& program, HWND edit, const std::u16string& text)
{
    if (!edit)
        return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        RoadProgram::TypeInto(edit, text);
        for (int i = 0; i < 40; ++i) {
            program.Settle(50);
            if (EditText(edit) == text)
                return true;
        }
    }
    return false;
}

int FilesLike(const std::u16string& folder, const std::u16string& pattern)
{
    int count = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>((folder + pattern).c_str()), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        ++count;
    while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

// Enter typed into the file dialog's name box.
void PressEnter(HWND edit)
{
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(edit, WM_CHAR, VK_RETURN, 1);
    PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
}

// Logs in through the login dialog the program shows at its start.
bool LogIn(RoadProgram& program, const std::u16string& password, const char* picture)
{
    HWND login = WaitForWindowWith(program, kLoginPassword, 60000);
    if (!login || !TypeAndWait(program, RoadProgram::FindDescendant(login, nullptr, kLoginName),
                               u"Administrator"))
        return false;
    RoadProgram::TypeInto(RoadProgram::FindDescendant(login, nullptr, kLoginPassword), password);
    program.Settle(300);
    if (picture)
        program.Picture(picture, login);
    RoadProgram::Click(RoadProgram::FindDescendant(login, nullptr, IDOK));
    for (int i = 0; i < 600 && IsWindow(login); ++i)
        program.Settle(50);
    return !IsWindow(login);
}

// Starts the installed program, logs in when a password is given, and
// waits for its main window with a job.
HWND StartProgram(RoadProgram& program, const std::u16string& password = std::u16string())
{
    if (!program.Start())
        return nullptr;
    if (!password.empty() && !LogIn(program, password, nullptr))
        return nullptr;
    HWND main = program.WaitForMainWindow(60000);
    if (!main || !program.WaitFor(FrameReady, 60000))
        return nullptr;
    return main;
}

// Shows the contents page and waits until it lists rows items.
// Waits for the program's message box of the caption, gives its text and
// answers it with its first button; empty when none showed.
std::u16string AnswerMessage(RoadProgram& program, const char16_t* caption, const char* picture)
{
    HWND box = program.WaitForTopWindow(caption, 60000);
    if (!box)
        return std::u16string();
    program.Settle(300);
    const std::u16string text = TextOf(RoadProgram::FindDescendant(box, nullptr, kMessageText));
    if (picture)
        program.Picture(picture, box);
    RoadProgram::Click(RoadProgram::FindDescendant(box, nullptr, kMessageOk));
    program.WaitForTopWindowGone(caption, 30000);
    return text;
}

// The NC programs of the configuration's CNC folder.
std::vector<std::u16string> NcPrograms(RoadProgram& program)
{
    const std::u16string cnc = program.Folder() + u"config/default/CNC/";
    std::vector<std::u16string> found;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>((cnc + u"*.ngc").c_str()), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do
            found.push_back(cnc + reinterpret_cast<const char16_t*>(entry.cFileName));
        while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    return found;
}

HWND ShowContents(RoadProgram& program, HWND main, int rows)
{
    const RECT pages = ScreenRect(JobPages(main));
    program.ClickAt(pages.left + 94, pages.top + 12);
    HWND list = nullptr;
    for (int i = 0; i < 100; ++i) {
        program.Settle(50);
        list = program.FindChild(u"SysListView32");
        if (list && IsWindowVisible(list) && program.ListRowCount(list) == rows)
            break;
    }
    return list;
}

} // namespace

TEST(ShopRoad, ANewJobsFittingsAreTakenOffDevelopedSavedAndFoundAgain)
{
    RoadProgram program;
    ASSERT_EQ("", program.Install());
    // ---- log in ------------------------------------------------------------
    // The shop turns its user system on with a users folder beside its
    // database; the first start asks for the Administrator's password.
    ASSERT_TRUE(CreateDirectoryW(
        reinterpret_cast<LPCWSTR>((program.Folder() + u"config/default/DATABASE/users").c_str()),
        nullptr));
    ASSERT_TRUE(program.Start());
    HWND password = WaitForWindowWith(program, kNewPassword, 60000);
    ASSERT_NE(nullptr, password) << "a new user system asked for no Administrator password\n"
                                 << program.VisibleWindows();
    RoadProgram::TypeInto(RoadProgram::FindDescendant(password, nullptr, kNewPassword), kShopPassword);
    RoadProgram::TypeInto(RoadProgram::FindDescendant(password, nullptr, kConfirmPassword),
                          kShopPassword);
    program.Settle(300);
    EXPECT_TRUE(program.Picture("road-shop-password.png", password));
    RoadProgram::Click(RoadProgram::FindDescendant(password, nullptr, IDOK));
    // A wrong password is refused, the right one lets the user in.
    ASSERT_TRUE(LogIn(program, u"not-the-password", "road-shop-login.png")) << program.VisibleWindows();
    EXPECT_EQ("The name or password is not correct.",
              Narrow(AnswerMessage(program, u"Login Problem", nullptr)));
    ASSERT_TRUE(LogIn(program, kShopPassword, nullptr)) << program.VisibleWindows();
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_TRUE(main && program.WaitFor(FrameReady, 60000))
        << "the program ended with " << program.ExitCode() << "\n" << program.VisibleWindows();

    // ---- a new job with the wizard ----------------------------------------
    program.MenuCommand(kNewJob);
    HWND wizard = program.WaitForTopWindow(u"New Job", 30000);
    ASSERT_NE(nullptr, wizard) << "File, New Job showed no wizard\n" << program.VisibleWindows();
    HWND kinds = RoadProgram::FindDescendant(wizard, nullptr, 7281);
    ASSERT_NE(nullptr, kinds);
    ASSERT_LT(0, program.ListRowCount(kinds));
    EXPECT_EQ("New Job", Narrow(program.ListCellText(kinds, 0, 0)));
    EXPECT_TRUE(program.Picture("road-shop-wizard.png", wizard));
    RoadProgram::Click(RoadProgram::FindDescendant(wizard, nullptr, kWizardNext));
    ASSERT_NE(nullptr, WaitForChild(program, wizard, 5220, 30000)) << program.VisibleWindows();
    ASSERT_TRUE(TypeAndWait(program, RoadProgram::FindDescendant(wizard, nullptr, 5220), u"Road Job"));
    // The pages passed over leave nothing of theirs showing.
    HWND existingJobs = RoadProgram::FindDescendant(wizard, nullptr, 7284);
    EXPECT_FALSE(existingJobs && IsWindowVisible(existingJobs));
    RoadProgram::Click(RoadProgram::FindDescendant(wizard, nullptr, kWizardNext));
    ASSERT_NE(nullptr, WaitForChild(program, wizard, 5240, 30000)) << program.VisibleWindows();
    ASSERT_TRUE(TypeAndWait(program, RoadProgram::FindDescendant(wizard, nullptr, 5240), u"Road Works Ltd"));
    program.Picture("road-shop-customer.png", wizard);
    RoadProgram::Click(RoadProgram::FindDescendant(wizard, nullptr, kWizardFinish));
    ASSERT_TRUE(program.WaitFor(FrameReady, 30000)) << program.VisibleWindows();
    EXPECT_TRUE(program.WaitFor(CaptionNamesTheJob, 10000)) << Narrow(program.MainCaption());
    EXPECT_TRUE(program.Picture("road-shop-newjob.png"));

    // ---- a bend off its button, its depth changed in the take-off dialog ---
    PressServiceButton(program, main, RectBend);
    // The take-off dialog is captioned with the item's name, its button's.
    HWND takeOff = program.WaitForTopWindow(u"Bend", 30000);
    ASSERT_NE(nullptr, takeOff) << "pressing the bend's button opened no take-off dialog\n"
                                << program.VisibleWindows();
    HWND depth = RoadProgram::FindDescendant(takeOff, nullptr, 5001);
    ASSERT_NE(nullptr, depth) << "the take-off dialog shows no second dim";
    ASSERT_TRUE(TypeAndWait(program, depth, u"300"));
    RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 2517));
    program.Settle(500);
    EXPECT_TRUE(program.Picture("road-shop-takeoff.png", takeOff));

    // Its developed parts, one at a time, with their size and area.
    RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 2518));
    HWND parts = WaitForWindowWith(program, 2537, 30000);
    ASSERT_NE(nullptr, parts) << "the take-off dialog's parts button showed no parts\n"
                              << program.VisibleWindows();
    program.Settle(300);
    const std::string counter = Narrow(TextOf(RoadProgram::FindDescendant(parts, nullptr, 2537)));
    const size_t slash = counter.find('/');
    ASSERT_NE(std::string::npos, slash) << counter;
    EXPECT_LE(1, std::atoi(counter.c_str() + slash + 1)) << counter;
    EXPECT_LT(0.0, std::atof(Narrow(TextOf(RoadProgram::FindDescendant(parts, nullptr, 2536))).c_str()));
    EXPECT_TRUE(program.Picture("road-shop-parts.png", parts));
    RoadProgram::Click(RoadProgram::FindDescendant(parts, nullptr, IDOK));
    ASSERT_NE(nullptr, WaitForWindowWith(program, 2517, 30000));
    program.Settle(300);
    RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 3456));
    ASSERT_TRUE(program.WaitForTopWindowGone(u"Bend", 30000)) << program.VisibleWindows();

    // The new bend follows the cursor until a click sets it down.
    const RECT viewRect = ScreenRect(JobPages(main));
    const int cx = (viewRect.left + viewRect.right) / 2;
    const int cy = (viewRect.top + viewRect.bottom) / 2;
    program.ClickAt(cx, cy);
    program.Settle(500);
    program.ClickAt(cx, cy);
    program.Settle(1000);

    // The square-to-round joins the run at the bend's open end, and a round
    // straight from the next tab at the square-to-round's round end.
    PressServiceButton(program, main, RectSquareToRound);
    program.Settle(2000);
    EXPECT_FALSE(program.HasOtherWindows()) << program.VisibleWindows();
    const RECT serviceTabs = ScreenRect(RoadProgram::FindDescendant(main, nullptr, 7238));
    program.ClickAt(serviceTabs.left + kRoundTabX, serviceTabs.top + 10);
    program.Settle(1000);
    PressServiceButton(program, main, RoundStraight);
    program.Settle(2000);
    EXPECT_FALSE(program.HasOtherWindows()) << program.VisibleWindows();
    EXPECT_TRUE(program.Picture("road-shop-run.png"));

    // ---- the contents page lists the three ---------------------------------
    HWND list = ShowContents(program, main, 3);
    ASSERT_NE(nullptr, list) << "the contents page shows no item list";
    const std::vector<std::string> rows = ContentsRows(program, list);
    ASSERT_EQ(3u, rows.size()) << program.ListRowCount(list);
    // Numbered through the job in the order they were added, each named
    // after its button.
    EXPECT_EQ("1|1 (Bend)|600.00 x 300.00", rows[0]);
    EXPECT_EQ(0u, rows[1].find("2|2 (Square to Round)|")) << rows[1];
    EXPECT_EQ(0u, rows[2].find("3|3 (Straight)|")) << rows[2];
    EXPECT_TRUE(program.Picture("road-shop-contents.png"));

    // ---- the developed parts written as DXF, one file a piece ---------------
    // All rows chosen, then DXF Export from the rows' menu.
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kSelectAll, 0), 0);
    program.Settle(300);
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kDxfExport, 0), 0);
    HWND browser = WaitForWindowWith(program, kFolderPath, 30000);
    ASSERT_NE(nullptr, browser) << "DXF Export asked for no folder (an item without parts?)\n"
                                << program.VisibleWindows();
    const std::u16string dxfFolder = program.Folder() + u"config/default/DXFS/";
    HWND folderEdit = RoadProgram::FindDescendant(browser, nullptr, kFolderPath);
    const std::string folderTyped = FileDialogPath(dxfFolder);
    ASSERT_TRUE(TypeAndWait(program, folderEdit, std::u16string(folderTyped.begin(), folderTyped.end())));
    EXPECT_TRUE(program.Picture("road-shop-dxf-folder.png", browser));
    RoadProgram::Click(RoadProgram::FindDescendant(browser, nullptr, IDOK));
    HWND written = program.WaitForTopWindow(u"DXF Files Written", 30000);
    ASSERT_NE(nullptr, written) << program.VisibleWindows();
    RoadProgram::Click(RoadProgram::FindDescendant(written, nullptr, kMessageOk));
    ASSERT_TRUE(program.WaitForTopWindowGone(u"DXF Files Written", 30000));
    // Every item has developed parts: each has its files, named by its number.
    for (const char16_t* item : {u"1", u"2", u"3"})
        EXPECT_LE(1, FilesLike(dxfFolder, std::u16string(item) + u"*.DXF")) << Narrow(item)
            << ListFolder(dxfFolder);
    const std::u16string bendPart = dxfFolder + u"1-1.DXF";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(reinterpret_cast<LPCWSTR>(bendPart.c_str())))
        << ListFolder(dxfFolder);
    // The DXF reader of another program reads the part without complaint.
    const std::u16string listing = program.Folder() + u"bend-part.txt";
    ASSERT_TRUE(ezdxf_probe::Run(program.Folder(), {u"read", bendPart, listing}))
        << ezdxf_probe::LoadBytes(listing + u".failed");
    const ezdxf_probe::Listing read = ezdxf_probe::Parse(ezdxf_probe::LoadBytes(listing));
    EXPECT_EQ(0, read.errors);
    EXPECT_FALSE(read.entities.empty());

    // ---- nested on sheets and cut: the NC programs through the plug-in ------
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kSelectAll, 0), 0);
    program.Settle(300);
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kAutoNest, 0), 0);
    const std::u16string nested = AnswerMessage(program, u"Auto Nest", "road-shop-nested.png");
    ASSERT_NE(std::u16string::npos, nested.find(u"parts nested"))
        << Narrow(nested) << program.VisibleWindows();
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kSelectAll, 0), 0);
    program.Settle(300);
    // The batch processes stand sorted by name: "Nest and write NC", "Write NC".
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kFirstProcess + 1, 0), 0);
    const std::u16string cut = AnswerMessage(program, u"Run", "road-shop-nc.png");
    EXPECT_NE(std::u16string::npos, cut.find(u"NC programs written")) << Narrow(cut);
    const std::vector<std::u16string> programs = NcPrograms(program);
    ASSERT_FALSE(programs.empty()) << ListFolder(program.Folder() + u"config/default/CNC/");
    // For the G-code interpreter of the platform (test road_rs274).
    DeleteFileW(reinterpret_cast<LPCWSTR>(u"road_shop_sheet.ngc"));
    EXPECT_TRUE(CopyFileW(reinterpret_cast<LPCWSTR>(programs.front().c_str()),
                          reinterpret_cast<LPCWSTR>(u"road_shop_sheet.ngc"), FALSE));

    // ---- saved under its name, closed, started again and opened ------------
    program.MenuCommand(kSaveJobAs);
    HWND saveAs = program.WaitForTopWindow(u"Save As", 30000);
    ASSERT_NE(nullptr, saveAs) << program.VisibleWindows();
    const std::u16string jobPath = program.Folder() + u"Road Job.KVJ";
    HWND name = DescendantOfClass(RoadProgram::FindDescendant(saveAs, nullptr, kFileName), u"Edit");
    ASSERT_NE(nullptr, name);
    const std::string typed = FileDialogPath(jobPath);
    ASSERT_TRUE(TypeAndWait(program, name, std::u16string(typed.begin(), typed.end())));
    PressEnter(name);
    ASSERT_TRUE(program.WaitForTopWindowGone(u"Save As", 30000)) << program.VisibleWindows();
    // The job is written while a pane says so; it is done when the file is there.
    for (int i = 0; i < 300 && GetFileAttributesW(reinterpret_cast<LPCWSTR>(jobPath.c_str())) ==
                                   INVALID_FILE_ATTRIBUTES; ++i)
        program.Settle(100);
    ASSERT_TRUE(program.WaitFor(FrameReady, 30000)) << program.VisibleWindows();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW(reinterpret_cast<LPCWSTR>(jobPath.c_str())))
        << Narrow(jobPath) << ListFolder(program.Folder()) << ListFolder(program.Folder() + u"config/default/PROJECTS/");
    ASSERT_TRUE(program.CloseAndWait(30000)) << "the saved job did not let the program close\n"
                                             << program.VisibleWindows();
    EXPECT_EQ(0u, program.ExitCode());

    main = StartProgram(program, kShopPassword);
    ASSERT_NE(nullptr, main) << program.VisibleWindows();
    program.MenuCommand(kOpenJobFile);
    HWND open = program.WaitForTopWindow(u"Open Job File", 30000);
    ASSERT_NE(nullptr, open) << program.VisibleWindows();
    name = DescendantOfClass(RoadProgram::FindDescendant(open, nullptr, kFileName), u"Edit");
    ASSERT_NE(nullptr, name);
    ASSERT_TRUE(TypeAndWait(program, name, std::u16string(typed.begin(), typed.end())));
    PressEnter(name);
    ASSERT_TRUE(program.WaitForTopWindowGone(u"Open Job File", 30000)) << program.VisibleWindows();
    ASSERT_TRUE(program.WaitFor(FrameReady, 30000)) << program.VisibleWindows();
    EXPECT_TRUE(program.WaitFor(CaptionNamesTheJob, 10000)) << Narrow(program.MainCaption());
    list = ShowContents(program, main, 3);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(rows, ContentsRows(program, list));
    // The sheets came back with the job: its parts are nested already, and
    // the programs are still there.
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kSelectAll, 0), 0);
    program.Settle(300);
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(kAutoNest, 0), 0);
    const std::u16string again = AnswerMessage(program, u"Auto Nest", nullptr);
    EXPECT_NE(std::u16string::npos, again.find(u"nested already")) << Narrow(again);
    EXPECT_EQ(programs.size(), NcPrograms(program).size());
    EXPECT_TRUE(program.Picture("road-shop-reopened.png"));
    ASSERT_TRUE(program.CloseAndWait(30000)) << program.VisibleWindows();
}
