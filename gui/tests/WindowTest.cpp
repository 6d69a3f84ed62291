/*
 * Checks the window classes against real Win32 windows: class names and their registration,
 * closing and activating the main frame, the object tree, layout and recreation. The fixture makes
 * a fresh Application for each of its tests and swaps in a message handler that counts boxes
 * without showing them, so nothing waits for a user. Tests send messages or call methods
 * synchronously, then compare the objects with what Windows reports through IsWindow, GetParent or
 * GetWindowRect. Where a window is about to go, its HWND is saved first, because the object can't
 * supply it afterwards.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/tests/WindowFixture.h"

namespace {

int32_t g_windowBoxes = 0;

int32_t WindowTestBox(const UiMessageRequest&)
{
    ++g_windowBoxes;
    return IDOK;
}

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the application is built and taken out after it is deleted, so a
        // message raised during either is counted and not shown.
        m_oldBox = SetUiMessageHandler(WindowTestBox);
        g_windowBoxes = 0;
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        delete m_app;
        SetUiMessageHandler(m_oldBox);
    }

    Application* m_app;
    UiMessageHandler m_oldBox;
};

} // namespace

TEST_F(WindowTest, FrameClassNamesComeFromTheFrameSerial)
{
    // Uses up one serial of the application's general counter. The frames below still begin at n0,
    // which shows that they are numbered separately.
    m_app->NextClassSerial();
    AppFrame* first = new AppFrame(u"one");
    AppFrame* second = new AppFrame(u"two");
    EXPECT_EQ(first, m_app->MainFrame());
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(second->Create());
    EXPECT_EQ(std::string("VOK:t1:n0"), VokTestNarrow(first->ClassName().CStr()));
    EXPECT_EQ(std::string("VOK:t1:n1"), VokTestNarrow(second->ClassName().CStr()));
    EXPECT_TRUE(m_app->IsWindowClassRegistered(u"VOK:t1:n1"));
    EXPECT_EQ(first, Window::FromHandle(first->Handle()));

    delete second;
    EXPECT_FALSE(m_app->IsWindowClassRegistered(u"VOK:t1:n1"));
    delete first;
    EXPECT_EQ(nullptr, m_app->MainFrame());
}

TEST_F(WindowTest, MainFrameCloseEndsTheLoopUnlessPrintJobsRun)
{
    AppFrame* frame = new AppFrame(u"main");
    ASSERT_TRUE(frame->Create());
    int job = 0;
    m_app->AddPrintJob(&job);
    // SendMessageW returns after the frame has handled the message, so the result can be checked
    // on the next line. With a job running, the close brings one message box and the window stays.
    SendMessageW(frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(1, g_windowBoxes);
    EXPECT_TRUE(IsWindow(frame->Handle()));

    m_app->RemovePrintJob(&job);
    HWND hwnd = frame->Handle();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, frame->Handle());
    // The close must already have asked the loop to end, or this call would sit waiting for
    // messages.
    EXPECT_EQ(0, m_app->RunMessageLoop());
    delete frame;
}

TEST_F(WindowTest, ActivateAppOfTheMainFrameSetsTheActiveState)
{
    AppFrame* frame = new AppFrame(u"main");
    ASSERT_TRUE(frame->Create());
    SendMessageW(frame->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(m_app->IsAppActive());
    EXPECT_EQ(nullptr, m_app->GetActiveProgramWindow());
    SendMessageW(frame->Handle(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(m_app->IsAppActive());
    delete frame;
}

#include "gui/tests/WindowFixture.h"
#include "gui/window/StdSize.h"

namespace {

// Logs its OnDestroy; with early it destroys its window in its destructor.
class DestroyLogger : public TestWindow
{
public:
    DestroyLogger(bool early, std::string* log) : TestWindow(nullptr, "d", 0, log), m_early(early) {}
    ~DestroyLogger() override
    {
        // Done here, the virtual call still reaches OnDestroy below. Once the base destructor
        // runs, the object no longer counts as a DestroyLogger and its override is out of reach.
        if (m_early)
            DestroyLiveWindow();
    }
    void OnDestroy() override
    {
        *m_log += "OnDestroy;";
        Window::OnDestroy();
    }
    bool m_early;
};

} // namespace

TEST(WinMessageTest, ButtonsDoubleClicksAndActivation)
{
    struct { uint32_t message; int32_t button; bool doubleClick; } cases[] = {
        {WM_LBUTTONDOWN, 1, false}, {WM_LBUTTONUP, 1, false}, {WM_LBUTTONDBLCLK, 1, true},
        {WM_RBUTTONDOWN, 2, false}, {WM_RBUTTONDBLCLK, 2, true}, {WM_MBUTTONUP, 3, false},
        {WM_MBUTTONDBLCLK, 3, true}, {WM_MOUSEMOVE, 0, false}, {WM_KEYDOWN, 0, false},
    };
    for (auto& c : cases) {
        WinMessage m = WinMessage::MakeMessage(c.message);
        EXPECT_EQ(c.button, m.ButtonOf()) << c.message;
        EXPECT_EQ(c.doubleClick, m.IsDoubleClick()) << c.message;
        EXPECT_EQ(c.button != 0, m.IsButton(c.button)) << c.message;
        EXPECT_FALSE(m.IsButton(c.button == 1 ? 2 : 1)) << c.message;
    }

    WinMessage command = WinMessage::MakeCommand(reinterpret_cast<HWND>(0x10), 42, BN_DBLCLK);
    EXPECT_EQ(static_cast<uint32_t>(WM_COMMAND), command.message);
    // Notification code in the high word, control id in the low word: 5 * 65536 + 42 = 327722.
    EXPECT_EQ(static_cast<WPARAM>(BN_DBLCLK * 65536 + 42), command.wParam);
    EXPECT_EQ(0x10, command.lParam);
    EXPECT_EQ(nullptr, command.window);

    HWND self = reinterpret_cast<HWND>(0x100);
    HWND other = reinterpret_cast<HWND>(0x200);
    // In WM_ACTIVATE lParam is the other window, so one message tells about two: when self gains
    // activation, other loses it. The initialisers follow the member order of WinMessage.
    WinMessage on = {self, reinterpret_cast<LPARAM>(other), WA_ACTIVE, WM_ACTIVATE};
    WinMessage off = {self, reinterpret_cast<LPARAM>(other), WA_INACTIVE, WM_ACTIVATE};
    EXPECT_TRUE(on.IsActivating(self));
    EXPECT_TRUE(on.IsDeactivating(other));
    EXPECT_FALSE(on.IsDeactivating(self));
    EXPECT_TRUE(off.IsDeactivating(self));
    EXPECT_TRUE(off.IsActivating(other));
    EXPECT_FALSE(off.IsActivating(self));
    EXPECT_FALSE(on.IsActivating(nullptr));
    EXPECT_FALSE(off.IsDeactivating(nullptr));
}

TEST_F(WindowTest, DestroyStepInTheDerivedDestructorLetsOnDestroyRun)
{
    std::string log;
    DestroyLogger* early = new DestroyLogger(true, &log);
    HWND earlyHandle = early->Handle();
    delete early;
    EXPECT_EQ("OnDestroy;~d;", log);
    EXPECT_FALSE(IsWindow(earlyHandle));

    // Without it only the base clean-up runs; the window still goes.
    log.clear();
    DestroyLogger* late = new DestroyLogger(false, &log);
    HWND lateHandle = late->Handle();
    delete late;
    EXPECT_EQ("~d;", log);
    EXPECT_FALSE(IsWindow(lateHandle));
}

TEST_F(WindowTest, ObjectTreeAndLiveWindowBasics)
{
    TestWindow top(nullptr, "top");
    TestWindow other(nullptr, "other");
    // A plain Window has no Win32 window here, so child's HWND hangs directly under top although
    // spacer lies between them in the object tree.
    Window* spacer = new Window(&top);
    TestWindow* child = new TestWindow(spacer, "child");
    EXPECT_EQ(&top, child->FindLiveAncestor());
    EXPECT_EQ(top.Handle(), GetParent(child->Handle()));
    EXPECT_EQ(&top, child->GetTopLevel());
    EXPECT_EQ(nullptr, top.GetTopLevel());

    // Refused: the present parent again, and no parent at all. A real move changes the object tree
    // and the Win32 parent together.
    EXPECT_FALSE(child->SetParentWindow(spacer, false, true));
    EXPECT_FALSE(child->SetParentWindow(nullptr, false, true));
    EXPECT_TRUE(child->SetParentWindow(&other, false, true));
    EXPECT_EQ(0, spacer->ChildCount());
    EXPECT_EQ(child, other.Child(0));
    EXPECT_EQ(other.Handle(), GetParent(child->Handle()));

    // Tab groups and command targets are searched upward.
    top.SetTabGroup(true);
    other.SetCommandTarget(true);
    EXPECT_EQ(&other, child->FindCommandTarget(true));
    EXPECT_EQ(nullptr, child->FindTabGroup(true));
    EXPECT_EQ(&top, spacer->FindTabGroup(false));
    // A disabled window does not count as a tab group, even with the flag set.
    EnableWindow(top.Handle(), FALSE);
    EXPECT_EQ(nullptr, spacer->FindTabGroup(false));
    EnableWindow(top.Handle(), TRUE);

    // Styles go through the cache.
    EXPECT_TRUE(top.AddStyle(WS_CLIPCHILDREN));
    EXPECT_TRUE(top.HasStyle(WS_CLIPCHILDREN | WS_CAPTION));
    EXPECT_TRUE(top.RemoveStyle(WS_CLIPCHILDREN));
    EXPECT_FALSE(top.HasStyle(WS_CLIPCHILDREN));
    Window windowless;
    EXPECT_FALSE(windowless.SetStyle(0));
    EXPECT_EQ(0u, windowless.GetStyle());
    RECT none = windowless.GetScreenRect();
    EXPECT_TRUE(IsRectEmpty(&none));
    EXPECT_EQ(0, windowless.Show(SW_SHOW));
}

TEST_F(WindowTest, HidingACollapsibleChildGivesItsSpaceBack)
{
    TestWindow top(nullptr, "top");
    SetWindowPos(top.Handle(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    TestWindow* bar = new TestWindow(&top, "bar");
    TestWindow* rest = new TestWindow(&top, "rest");
    bar->SetSizer(new GravSizer(SizerSideTop, 30, 1), false, false);
    rest->SetSizer(new SizeWithParent(0), false, true);
    RECT rect;
    GetWindowRect(rest->Handle(), &rect);
    // GetWindowRect gives screen coordinates. Mapping the rectangle as two points into top's
    // client area makes rect.top the distance below its upper edge: 30 under the bar, 0 once the
    // bar is hidden.
    MapWindowPoints(nullptr, top.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(30, rect.top);
    bar->Show(SW_HIDE);
    EXPECT_FALSE(bar->IsShown());
    GetWindowRect(rest->Handle(), &rect);
    MapWindowPoints(nullptr, top.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(0, rect.top);
}

namespace {

// Makes a new live window of its class on every Create.
class RecreatedWindow : public TestWindow
{
public:
    RecreatedWindow() : TestWindow(nullptr, "re") {}
    // The first window is made while the base constructor runs, when this override is not yet in
    // effect, so m_creates counts later calls alone.
    bool Create() override
    {
        HWND handle = CreateWindowExW(0, m_className.CStr(), u"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!handle)
            return false;
        // CreateWindowExW is given no creation parameter, so the link from the HWND back to the
        // object is stored by hand.
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_handle = handle;
        ++m_creates;
        return true;
    }
    int m_creates = 0;
};

} // namespace

TEST_F(WindowTest, RecreateMovesTheChildrenToTheNewWindow)
{
    RecreatedWindow window;
    TestWindow* child = new TestWindow(&window, "child");
    HWND old = window.Handle();
    // 200 by 150, unlike the 50 by 50 that Create asks for, so the size found at the end must have
    // come from the sizer.
    RECT rect = {20, 30, 220, 180};
    window.GetSizer()->SetRect(rect);
    ASSERT_TRUE(window.Recreate());
    EXPECT_EQ(1, window.m_creates);
    EXPECT_NE(old, window.Handle());
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(&window, Window::FromHandle(window.Handle()));
    EXPECT_EQ(window.Handle(), GetParent(child->Handle()));
    RECT now = window.GetScreenRect();
    EXPECT_EQ(200, now.right - now.left);
    EXPECT_EQ(150, now.bottom - now.top);
}

// A class name still held (by a window class an earlier application object
// left registered) is passed over: the window takes the next serial's name.
TEST_F(WindowTest, AClassNameStillHeldIsPassedOverForTheNextSerial)
{
    WNDCLASSEXW held;
    memset(&held, 0, sizeof(held));
    held.cbSize = sizeof(held);
    held.lpfnWndProc = DefWindowProcW;
    held.hInstance = m_app->ModuleInstance();
    held.lpszClassName = reinterpret_cast<LPCWSTR>(u"VOK:t8:n0");
    ASSERT_NE(0, RegisterClassExW(&held));
    {
        TestWindow window(nullptr, "w");
        ASSERT_NE(nullptr, window.Handle());
        EXPECT_EQ(std::string("VOK:t8:n1"), VokTestNarrow(window.ClassName().CStr()));
    }
    EXPECT_TRUE(m_app->IsWindowClassRegistered(u"VOK:t8:n0"));
    EXPECT_FALSE(m_app->IsWindowClassRegistered(u"VOK:t8:n1"));
    // The application did not register this class, so the test removes it; left in place it would
    // occupy n0 for later tests in the process.
    UnregisterClassW(reinterpret_cast<LPCWSTR>(u"VOK:t8:n0"), m_app->ModuleInstance());
}
