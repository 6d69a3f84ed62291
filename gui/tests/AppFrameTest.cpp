/*
 * Exercises AppFrame on real windows: their classes, the recent file list, stored placements,
 * notification icons, command states and hot keys. The fixture first redirects the current user's
 * registry key to a scratch key and then creates the Application, whose main frame and hot key
 * count the tests read; teardown takes these down again in a fixed order. Placements are checked
 * both through the frame and as the raw text in the registry. Notification messages are sent
 * straight to the window, so their handlers have finished when the result is compared.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ProductKey.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/dialogs/DockingSite.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/FloatingBar.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/ReBar.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"
#include "persist/RegistryKey.h"

namespace {

// This key is deleted with all its subkeys before and after each test, so it must not name a key
// that holds anything else.
const char16_t kFrameTestRoot[] = u"Software\\VokFrameTestUser";

// Joins the entries in list order, so that one comparison checks content, order and count
// together. The separator cannot occur in a Windows file name.
std::string Recent(const AppFrame& frame)
{
    std::string all;
    for (int32_t i = 0; i < frame.GetRecentFileCount(); ++i) {
        if (i)
            all += "|";
        all += VokTestNarrow(frame.GetRecentFile(i).CStr());
    }
    return all;
}

// Windows refuses to unregister a class while a window of it exists, so a false result after a
// delete also shows that the frame's window is gone.
bool ClassExists(const VokText& name)
{
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    return GetClassInfoExW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(name.CStr()),
                           &wc) != 0;
}

// The current user's key is redirected to a key of the test's own, so that
// placements written here touch nothing else.
class AppFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes what an interrupted run may have left. The result is ignored, because the key is
        // normally absent.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kFrameTestRoot));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kFrameTestRoot), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
                  ERROR_SUCCESS);
        // The redirection has to be in force before the Application is built, so that its use of
        // the current user's key from the constructor on lands in the test's key.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_app->SetEditionName(u"FrameTest");
    }

    void TearDown() override
    {
        // The application goes while the redirection still holds, so that anything it writes on
        // its way out stays in the test's key.
        delete m_app;
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_user)
            RegCloseKey(m_user);
        // This must follow the end of the redirection: until then the path would be looked up
        // below the test's key instead of in the real one.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kFrameTestRoot));
    }

    // The last part of the path is the same text that SetUp passes to SetEditionName.
    static VokText PlacementKey()
    {
        VokText key = GetProductRegistryKey(nullptr, true);
        key.AppendStr(u"COMMON\\DIALOGUE\\FrameTest");
        return key;
    }

    // Reads the value without going through AppFrame, so the tests pin down the stored format
    // itself and not just a round trip.
    static std::string StoredPlacement(const char16_t* name)
    {
        RegistryKey key(PlacementKey().CStr(), RegistryKey::ForReading);
        return VokTestNarrow(key.GetString(name).CStr());
    }

    // Returns nothing because ASSERT_TRUE leaves the function by a plain return, which a function
    // with a result could not use.
    static void StorePlacement(const char16_t* name, const char16_t* value)
    {
        RegistryKey key(PlacementKey().CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetString(name, value));
    }

    // Both start as null because TearDown also runs after a failed assertion in SetUp, when one or
    // both were not set.
    Application* m_app = nullptr;
    HKEY m_user = nullptr;
};

// Records what reaches the notification-area operations.
class TrayFrame : public AppFrame
{
public:
    TrayFrame() : AppFrame(u"tray") {}
    LRESULT OnNotifyIcon(int32_t id, const WinMessage& mouse) override
    {
        calls.push_back("icon");
        last = mouse;
        lastId = id;
        // With the initial 0 the frame goes on to the menu or double-click operation; another
        // value ends the handling and becomes the message's result.
        return takes;
    }
    LRESULT OnNotifyIconMenu(int32_t id, const WinMessage& mouse) override
    {
        calls.push_back("menu");
        last = mouse;
        lastId = id;
        // This 5 and the 6 of the double click differ, so the result of SendMessageW tells which
        // operation answered.
        return 5;
    }
    LRESULT OnNotifyIconDoubleClick(int32_t id) override
    {
        calls.push_back("double");
        lastId = id;
        return 6;
    }
    LRESULT MenuOpened(const WinMessage&)
    {
        ++menuOpened;
        return 0;
    }

    std::vector<std::string> calls;
    WinMessage last = {};
    int32_t lastId = 0;
    LRESULT takes = 0;
    int32_t menuOpened = 0;
};

} // namespace

TEST_F(AppFrameTest, SuccessiveFramesGetConsecutiveClassesOfTheirOwn)
{
    AppFrame* first = new AppFrame(u"one");
    AppFrame* second = new AppFrame(u"two");
    AppFrame* child = new AppFrame(first, nullptr, WS_OVERLAPPEDWINDOW, u"three", true);
    EXPECT_EQ(std::string("VOK:t1:n0"), VokTestNarrow(first->ClassName().CStr()));
    EXPECT_EQ(std::string("VOK:t1:n1"), VokTestNarrow(second->ClassName().CStr()));
    // The serial is given out at construction and not with the window: this frame is already n2
    // although its window is created only further down.
    EXPECT_EQ(std::string("VOK:t1:n2"), VokTestNarrow(child->ClassName().CStr()));
    EXPECT_EQ(WindowKindFrame, first->Kind());
    EXPECT_TRUE(first->IsCommandTarget());

    // The first constructor creates the window at once; the second leaves it
    // to the derived class.
    ASSERT_NE(nullptr, first->Handle());
    EXPECT_EQ(nullptr, child->Handle());
    WCHAR name[64];
    GetClassNameW(second->Handle(), name, 64);
    EXPECT_EQ(std::string("VOK:t1:n1"), VokTestNarrow(reinterpret_cast<char16_t*>(name)));
    // The first frame built became the main one, and the later two did not replace it.
    EXPECT_EQ(first, m_app->MainFrame());
    ASSERT_TRUE(child->Create());
    EXPECT_EQ(first->Handle(), GetWindow(child->Handle(), GW_OWNER));

    // The names are copied now because they are needed after the frames that supply them have been
    // deleted.
    VokText firstClass = first->ClassName();
    VokText secondClass = second->ClassName();
    EXPECT_TRUE(ClassExists(secondClass));
    delete second;
    EXPECT_FALSE(ClassExists(secondClass));
    EXPECT_TRUE(ClassExists(firstClass));
    delete first;
    EXPECT_FALSE(ClassExists(firstClass));
    EXPECT_EQ(nullptr, m_app->MainFrame());

    // The serial goes on; a frame that may not become main does not.
    AppFrame* next = new AppFrame(nullptr, nullptr, WS_OVERLAPPEDWINDOW, u"four", false);
    EXPECT_EQ(std::string("VOK:t1:n3"), VokTestNarrow(next->ClassName().CStr()));
    EXPECT_EQ(nullptr, m_app->MainFrame());
    delete next;
}

TEST_F(AppFrameTest, RecentFilesKeepTheNewestFirstWithinTheLimit)
{
    AppFrame frame(u"recent");
    EXPECT_EQ(4, frame.GetRecentFileLimit());
    frame.AddRecentFile(u"C:\\jobs\\a.job");
    frame.AddRecentFile(u"C:/jobs/b.job");
    frame.AddRecentFile(u"C:/jobs/c.job");
    frame.AddRecentFile(u"C:/jobs/d.job");
    // The first path went in with backslashes and is listed with forward slashes, which is the
    // form entries are kept in.
    EXPECT_EQ("C:/jobs/d.job|C:/jobs/c.job|C:/jobs/b.job|C:/jobs/a.job", Recent(frame));
    // A fifth drops the oldest.
    frame.AddRecentFile(u"C:/jobs/e.job");
    EXPECT_EQ("C:/jobs/e.job|C:/jobs/d.job|C:/jobs/c.job|C:/jobs/b.job", Recent(frame));
    // The same path written with backslashes moves its entry to the top.
    frame.AddRecentFile(u"C:\\jobs\\c.job");
    EXPECT_EQ("C:/jobs/c.job|C:/jobs/e.job|C:/jobs/d.job|C:/jobs/b.job", Recent(frame));
    // Entries compare as texts do, ASCII case folded: the entry found keeps
    // its text.
    frame.AddRecentFile(u"C:/JOBS/b.job");
    EXPECT_EQ("C:/jobs/b.job|C:/jobs/c.job|C:/jobs/e.job|C:/jobs/d.job", Recent(frame));
    frame.RemoveRecentFile(u"c:\\jobs\\e.job");
    EXPECT_EQ("C:/jobs/b.job|C:/jobs/c.job|C:/jobs/d.job", Recent(frame));
    // Removing a path that is not listed changes nothing; the three entries occupy indexes 0 to 2,
    // and an index outside them gives an empty text.
    frame.RemoveRecentFile(u"C:/jobs/none.job");
    EXPECT_EQ(3, frame.GetRecentFileCount());
    EXPECT_TRUE(frame.GetRecentFile(3).IsEmpty());
    EXPECT_TRUE(frame.GetRecentFile(-1).IsEmpty());

    // A larger limit keeps more.
    frame.SetRecentFileLimit(10);
    for (int i = 0; i < 12; ++i) {
        std::u16string path = u"f" + std::u16string(1, char16_t(u'a' + i));
        frame.AddRecentFile(path.c_str());
    }
    // The loop adds fa to fl to the three entries left, 15 in all. The limit of 10 keeps fl down
    // to fc, so fa, fb and the three older jobs drop out.
    EXPECT_EQ(10, frame.GetRecentFileCount());
    EXPECT_EQ(std::string("fl"), VokTestNarrow(frame.GetRecentFile(0).CStr()));
}

TEST_F(AppFrameTest, RenamingARecentFileKeepsOrMovesItsEntry)
{
    AppFrame frame(u"rename");
    frame.AddRecentFile(u"a.job");
    frame.AddRecentFile(u"b.job");
    frame.AddRecentFile(u"c.job");
    EXPECT_FALSE(frame.RenameRecentFile(u"x.job", u"y.job"));
    EXPECT_EQ("c.job|b.job|a.job", Recent(frame));
    // A new name not in the list: the entry changes in place, case ignored
    // when it is found.
    EXPECT_TRUE(frame.RenameRecentFile(u"B.JOB", u"bb.job"));
    EXPECT_EQ("c.job|bb.job|a.job", Recent(frame));
    // A name in the list already: that entry goes to the top with the new
    // text; the old one stays.
    EXPECT_TRUE(frame.RenameRecentFile(u"c.job", u"A.job"));
    // The listed a.job is found with case ignored but takes the new spelling, unlike in
    // AddRecentFile, where the entry found keeps its own.
    EXPECT_EQ("A.job|c.job|bb.job", Recent(frame));
}

TEST_F(AppFrameTest, PlacementIsSavedAndRestoredAndRefittedWhenOffScreen)
{
    // RECT goes left, top, right, bottom, while the stored text puts both horizontal edges first:
    // 100,120,500,420 is saved as 100,500,120,420.
    AppFrame frame(u"placed", StdSize::FromRect(RECT{ 100, 120, 500, 420 }),
                   WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, frame.Handle());
    EXPECT_FALSE(frame.SavePlacement(nullptr));
    ASSERT_TRUE(frame.SavePlacement(u"Frame Test"));
    // Left, right, top, bottom, minimized, maximized.
    EXPECT_EQ("100,500,120,420,0,0", StoredPlacement(u"Frame Test"));

    // Restored elsewhere, the window comes back to the saved rectangle.
    MoveWindow(frame.Handle(), 10, 10, 200, 150, FALSE);
    ASSERT_TRUE(frame.RestorePlacement(u"Frame Test", false));
    RECT r = frame.GetScreenRect();
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(120, r.top);
    EXPECT_EQ(500, r.right);
    EXPECT_EQ(420, r.bottom);
    // Restored hidden, it stays hidden.
    EXPECT_FALSE(IsWindowVisible(frame.Handle()));
    EXPECT_FALSE(frame.RestorePlacement(u"Never Saved", true));
    EXPECT_FALSE(frame.RestorePlacement(nullptr, true));

    // A rectangle on a monitor that is gone is moved onto the screen.
    StorePlacement(u"Frame Test", u"3000,3300,2500,2700,0,0");
    ASSERT_TRUE(frame.RestorePlacement(u"Frame Test", false));
    // The stored rectangle is 300 wide and 200 high, starting at 3000,2500. Screens differ between
    // machines, so the result is held against the monitor's bounds instead of fixed numbers.
    RECT screen = Application::GetMonitorRect(nullptr, false);
    r = frame.GetScreenRect();
    EXPECT_GE(r.left, screen.left);
    EXPECT_GE(r.top, screen.top);
    EXPECT_LE(r.right, screen.right);
    EXPECT_LE(r.bottom, screen.bottom);
    // A rectangle squeezed to no width would pass the four bounds above, hence this check.
    EXPECT_LT(r.left, r.right);

    // A value of an older layout with fewer numbers reads the rest as 0.
    StorePlacement(u"Short", u"150,450,160");
    // The three numbers are left, right and top. The bottom then reads as 0, which lies above the
    // top of 160, and the check is confined to the left edge.
    ASSERT_TRUE(frame.RestorePlacement(u"Short", false));
    r = frame.GetScreenRect();
    EXPECT_EQ(150, r.left);
}

TEST_F(AppFrameTest, SavingAMaximizedFrameKeepsItsNormalRectangle)
{
    AppFrame frame(u"maximized", StdSize::FromRect(RECT{ 60, 70, 460, 370 }),
                   WS_OVERLAPPEDWINDOW);
    ShowWindow(frame.Handle(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(frame.SavePlacement(u"Max"));
    // The window fills the monitor at this moment, yet the numbers are its rectangle from before;
    // only the final 1 records the maximized state.
    EXPECT_EQ("60,460,70,370,0,1", StoredPlacement(u"Max"));
    ShowWindow(frame.Handle(), SW_RESTORE);

    AppFrame other(u"other", StdSize::FromRect(RECT{ 0, 0, 100, 100 }), WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(other.RestorePlacement(u"Max", true));
    EXPECT_TRUE(IsZoomed(other.Handle()));
    // While the window is maximized its screen rectangle says nothing about the restored size, so
    // that is read from the placement record. GetWindowPlacement needs the length filled in first.
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    GetWindowPlacement(other.Handle(), &placement);
    EXPECT_EQ(60, placement.rcNormalPosition.left);
    EXPECT_EQ(370, placement.rcNormalPosition.bottom);
    // Without a window manager a maximized window is restored before it goes.
    ShowWindow(other.Handle(), SW_RESTORE);
    ShowWindow(other.Handle(), SW_HIDE);
    ShowWindow(frame.Handle(), SW_HIDE);
}

TEST_F(AppFrameTest, ASinglePointPlacementIsNotWrittenAndSaysSo)
{
    // A popup without a sizing border can shrink to nothing, whereas Windows holds overlapped
    // windows to a minimum size.
    AppFrame frame(u"point", StdSize::FromRect(RECT{ 10, 10, 210, 110 }), WS_POPUP);
    ASSERT_TRUE(frame.SavePlacement(u"Point"));
    EXPECT_EQ("10,210,10,110,0,0", StoredPlacement(u"Point"));
    MoveWindow(frame.Handle(), 50, 60, 0, 0, FALSE);
    // Saved, this window would have read 50,50,60,60,0,0. The refusal leaves the earlier value
    // under the name untouched.
    EXPECT_FALSE(frame.SavePlacement(u"Point"));
    EXPECT_EQ("10,210,10,110,0,0", StoredPlacement(u"Point"));
}

TEST_F(AppFrameTest, NotifyIconMessagesReachTheFramesOperations)
{
    TrayFrame frame;
    // Right button released, OnNotifyIcon declining: the menu operation gets
    // the record with Ctrl and Shift as bits 8 and 4.
    BYTE keys[256];
    // SetKeyboardState changes the key table of the calling thread, and a message sent to a window
    // of the same thread is handled there before the call returns. The handler therefore sees both
    // keys as down, and the old table goes back before any check can leave the test.
    GetKeyboardState(keys);
    BYTE pressed[256];
    memcpy(pressed, keys, sizeof(keys));
    pressed[VK_CONTROL] = 0x80;
    pressed[VK_SHIFT] = 0x80;
    SetKeyboardState(pressed);
    // The first parameter carries the icon's id and the second the mouse message.
    LRESULT result = SendMessageW(frame.Handle(), VokMsgNotifyIcon, 9, WM_RBUTTONUP);
    SetKeyboardState(keys);
    EXPECT_EQ(5, result);
    ASSERT_EQ(2u, frame.calls.size());
    EXPECT_EQ("icon", frame.calls[0]);
    EXPECT_EQ("menu", frame.calls[1]);
    EXPECT_EQ(9, frame.lastId);
    EXPECT_EQ(12u, frame.last.wParam);
    EXPECT_EQ(uint32_t(WM_RBUTTONUP), frame.last.message);
    EXPECT_EQ(frame.Handle(), frame.last.window);
    POINT cursor = GetCursorPosition();
    // The position is packed with x in the low word and y in the high one. Masking keeps a
    // negative x, as on a monitor left of the main one, from spilling into y. The pointer has to
    // stay still between the message and this comparison.
    EXPECT_EQ(LPARAM((cursor.x & 0xFFFF) | ((cursor.y & 0xFFFF) << 16)), frame.last.lParam);

    frame.calls.clear();
    EXPECT_EQ(6, SendMessageW(frame.Handle(), VokMsgNotifyIcon, 3, WM_LBUTTONDBLCLK));
    EXPECT_EQ("double", frame.calls.back());
    frame.calls.clear();
    EXPECT_EQ(0, SendMessageW(frame.Handle(), VokMsgNotifyIcon, 3, WM_MOUSEMOVE));
    // A plain move has no operation of its own, so only OnNotifyIcon is called and its 0 is the
    // result.
    EXPECT_EQ(1u, frame.calls.size());
    // A handled notification goes no further.
    frame.takes = 7;
    frame.calls.clear();
    EXPECT_EQ(7, SendMessageW(frame.Handle(), VokMsgNotifyIcon, 3, WM_RBUTTONUP));
    EXPECT_EQ(1u, frame.calls.size());
}

TEST_F(AppFrameTest, NotifyIconsAreListedAndAllRemoved)
{
    // This frame is built by the constructor that leaves the window to be created later, so there
    // is no handle to register an icon with and both calls report 0.
    AppFrame windowless(nullptr, nullptr, WS_OVERLAPPEDWINDOW, u"none", false);
    EXPECT_EQ(0, windowless.AddNotifyIcon(1, nullptr, u"tip", false));
    EXPECT_EQ(0, windowless.RemoveNotifyIcon(1));

    AppFrame frame(u"icons");
    // An icon loaded from the system this way is shared and must not be destroyed; the three wIcon
    // objects below wrap the same handle.
    HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    int32_t added = 0;
    for (int32_t id = 1; id <= 3; ++id)
        added += frame.AddNotifyIcon(id, new wIcon(icon, false), u"tip", true);
    // Each icon added counts 1. A total of 0 is taken as a session without a notification area and
    // skips the test, while 1 or 2 fails the next check.
    if (added == 0)
        GTEST_SKIP() << "no notification area here";
    EXPECT_EQ(3, added);
    EXPECT_EQ(3, frame.GetNotifyIconCount());
    // The argument is a position counted from 0, so position 1 holds the second icon, whose id is
    // 2.
    EXPECT_EQ(2, frame.GetNotifyIconId(1));
    EXPECT_EQ(1, frame.SetNotifyIconTip(2, u"another tip"));
    EXPECT_EQ(1, frame.RemoveNotifyIcon(2));
    EXPECT_EQ(2, frame.GetNotifyIconCount());
    // The result is the number of icons removed: three were added and one is already gone.
    EXPECT_EQ(2, frame.RemoveAllNotifyIcons());
    EXPECT_EQ(0, frame.GetNotifyIconCount());
}

TEST_F(AppFrameTest, CommandStatesReachTheMenuBarAndTheBarsAmongTheChildren)
{
    TrayFrame frame;
    Menu* menu = new Menu(nullptr);
    menu->AddText(u"&Open", 200, 0);
    EXPECT_TRUE(frame.SetMenu(menu, true));
    EXPECT_EQ(menu, frame.GetMenu());
    ASSERT_NE(nullptr, frame.GetDockingSite());
    EXPECT_EQ(menu, frame.Child(0));
    EXPECT_EQ(&frame, menu->GetOwner());

    // A menu that starts tracking tells its frame.
    EXPECT_TRUE(frame.AddMenuOpenHandler(Bind(&frame, &TrayFrame::MenuOpened)));
    // Activating the menu is what calls the handler just added; deactivating it afterwards ends
    // the tracking before the bars are built.
    menu->Activate();
    EXPECT_EQ(1, frame.menuOpened);
    menu->Deactivate();

    // Command 200 goes on five bars: a direct child of the frame, a docked one, a floating one,
    // one inside a spacer and one inside a plain pane. The first four must follow the frame's
    // command state, the last must not.
    ToolBar* direct = new ToolBar(&frame, nullptr, WS_VISIBLE);
    direct->AddButton(200, 0, u"open");
    ToolBar* docked = new ToolBar(&frame, nullptr, 0);
    docked->AddButton(200, 0, u"open");
    frame.GetDockingSite()->DockBar(DockEdgeTop, docked, 1);
    ToolBar* floating = new ToolBar(&frame, nullptr, 0);
    floating->AddButton(200, 0, u"open");
    frame.GetDockingSite()->FloatBar(RECT{ 300, 300, 300, 300 }, floating, 2);
    SpacerWindow* spacer = new SpacerWindow(&frame, new StdSize(0));
    ToolBar* inSpacer = new ToolBar(spacer, nullptr, 0);
    inSpacer->AddButton(200, 0, u"open");
    Pane* pane = new Pane(&frame, new StdSize(0), WS_CHILD, 0);
    ToolBar* deeper = new ToolBar(pane, nullptr, 0);
    deeper->AddButton(200, 0, u"open");

    frame.EnableCommand(200, false);
    frame.CheckCommand(200, true);
    EXPECT_FALSE(menu->GetPart(0)->IsEnabled());
    EXPECT_EQ(1, menu->GetPart(0)->Checked());
    // The checked state shows as a pressed button on a tool bar, where the menu shows a tick.
    for (ToolBar* bar : { direct, docked, floating, inSpacer }) {
        EXPECT_FALSE(bar->GetPart(0)->IsEnabled());
        EXPECT_EQ(1, bar->GetPart(0)->IsPressed());
    }
    // Only the listed kinds are visited.
    EXPECT_TRUE(deeper->GetPart(0)->IsEnabled());
    frame.EnableCommand(200, true);
    EXPECT_TRUE(menu->GetPart(0)->IsEnabled());
    EXPECT_TRUE(docked->GetPart(0)->IsEnabled());
}

TEST_F(AppFrameTest, DestroyingAFrameTakesItsHotKeysWithIt)
{
    AppFrame main(u"main");
    AppFrame tool(u"tool");
    AppFrame other(u"other");
    // The frame built first is the main one, so the order of the three declarations matters here.
    ASSERT_EQ(&main, m_app->MainFrame());
    main.AddHotKey(300, 'A', HotKeyCtrl);
    tool.AddHotKey(301, 'B', HotKeyCtrl);
    tool.AddHotKey(302, 'C', HotKeyCtrl);
    other.AddHotKey(303, 'D', HotKeyCtrl);
    // One key belongs to main, two to tool and one to other. Destroying tool's window takes its
    // two and leaves 2; destroying main's also takes the key of other, whose window still exists.
    EXPECT_EQ(4, m_app->HotKeyCount());
    // Only the window is destroyed here. The frame objects live until the end of the test, so
    // their destructors run after the windows of tool and main have gone.
    DestroyWindow(tool.Handle());
    EXPECT_EQ(2, m_app->HotKeyCount());
    // The main frame takes every window's hot keys.
    DestroyWindow(main.Handle());
    EXPECT_EQ(0, m_app->HotKeyCount());
}
