/*
 * Drives menus with posted mouse and keyboard messages and checks what opens, which entry is
 * current and what reaches the owner. The fixture puts a bar with two pop-ups on a recording
 * frame; other tests open a PopupMenu over a window of their own. Posted input acts only once it
 * is dispatched, so the tests post, call Pump and then look. A modal run dispatches messages
 * itself and blocks the test, so its input is queued beforehand as a message to a StepWindow.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>

#include "app/Application.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/PopupMenu.h"
#include "gui/tests/WindowFixture.h"

namespace {

// A frame that records the commands, activations and refreshes it gets.
class TrackingFrame : public AppFrame
{
public:
    TrackingFrame() : AppFrame(u"menu frame") {}
    LRESULT OnCommand(const WinMessage& message) override
    {
        ++commands;
        lastWParam = message.wParam;
        lastLParam = message.lParam;
        // Notes whether a pop-up was still open when the command arrived. The tests expect false,
        // because the menus must be closed before the owner acts on the choice.
        openWhenCommanded = bar && bar->GetOpenChild() != nullptr;
        return 1;
    }
    LRESULT OnMessage(const WinMessage& message) override
    {
        // Like the main frame: states are refreshed before a pop-up shows.
        if (message.message == MenuMsgCaptionButton)
            captionButtons += std::to_string(message.wParam) + ";";
        if (message.message == MenuMsgActivated) {
            ++activations;
            OnUpdateCommands(message);
        }
        // Recorded messages are passed on too, so the frame's own handling still takes place.
        return AppFrame::OnMessage(message);
    }
    LRESULT OnUpdateCommands(const WinMessage&) override
    {
        ++updates;
        // The bar is null until the fixture sets it, and messages can arrive while the frame is
        // being created.
        if (bar)
            bar->EnableItem(disabledId, false);
        return 1;
    }

    Menu* bar = nullptr;
    int32_t commands = 0;
    WPARAM lastWParam = 0;
    LPARAM lastLParam = 0;
    bool openWhenCommanded = false;
    int32_t activations = 0;
    int32_t updates = 0;
    int32_t disabledId = 0;
    // The wParam of each caption button message followed by a semicolon, so one message with 1
    // gives "1;".
    std::string captionButtons;
};

// Runs a step when its message is dispatched, so that input can be queued
// for a menu that opens later inside a modal loop.
class StepWindow : public TestWindow
{
public:
    explicit StepWindow(Window* parent) : TestWindow(parent, "steps") {}
    LRESULT OnMessage(const WinMessage& message) override
    {
        if (message.message != WM_APP + 50)
            return TestWindow::OnMessage(message);
        // Calling an empty std::function would throw.
        if (step)
            step();
        return 1;
    }
    std::function<void()> step;
};

// Counts the commands of a context menu's owner.
class OwnerWindow : public TestWindow
{
public:
    explicit OwnerWindow(Window* parent) : TestWindow(parent, "owner") {}
    LRESULT OnCommand(const WinMessage&) override
    {
        ++commands;
        return 1;
    }
    int32_t commands = 0;
};

// Dispatches what is queued, then keeps dispatching until the queue stays
// quiet for a moment: focus and activation changes reach Wine from the X
// server a little later, and on a loaded machine they arrived after a bare
// drain had returned, so a menu the test had opened closed behind its back.
void Pump()
{
    MSG msg;
    const ULONGLONG start = GetTickCount64();
    // With no handles to wait for, WAIT_OBJECT_0 means that new input has arrived and the queue is
    // drained again; 40 ms without input ends the loop. The limit of 2000 ms keeps a window that
    // goes on producing messages from holding the test forever.
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    } while (MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT) == WAIT_OBJECT_0
             && GetTickCount64() - start < 2000);
}

POINT Centre(const IntRect& r)
{
    return POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

void PostClick(HWND window, POINT at)
{
    // Mouse messages carry client coordinates of the window they go to, packed into 16 bits each.
    LPARAM where = MAKELPARAM(at.x, at.y);
    // The move comes first so that the menu knows the part under the pointer before the button
    // goes down.
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void PostKey(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 say that the key was down and is now being released; the low word is a repeat
    // count of 1.
    PostMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

class MenuTrackingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_frame = new TrackingFrame;
        ASSERT_TRUE(m_frame->Create());
        SetWindowPos(m_frame->Handle(), nullptr, 20, 20, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        // The tests address the entries by index: New is 0, Open 1, the separator 2 and Locked 3.
        m_bar = new Menu;
        m_file = new Menu;
        m_file->AddText(u"&New", 101);
        m_file->AddText(u"&Open", 102);
        m_file->AddSeparator();
        m_file->AddText(u"&Locked", 103);
        m_view = new Menu;
        m_view->AddText(u"&Grid", 201);
        m_bar->AddSubMenu(m_file, u"&File");
        m_bar->AddSubMenu(m_view, u"&View");
        // Set before the first Pump, so that a refresh dispatched there already finds the bar and
        // the id to disable.
        m_frame->bar = m_bar;
        m_frame->disabledId = 103;
        ASSERT_TRUE(m_frame->SetMenu(m_bar, true));
        Pump();
    }
    void TearDown() override
    {
        // A test can end with a menu still holding the mouse capture; it is given up before the
        // windows go.
        if (GetCapture())
            ReleaseCapture();
        delete m_frame;
        // Dispatches what deleting the frame has left in the queue while the Application still
        // exists.
        Pump();
        delete m_app;
    }

    POINT BarPartCentre(int32_t index) { return Centre(m_bar->GetPartRect(index)); }

    // Makes the frame the active window and waits for X to agree: on a loaded
    // display the focus events of popups shown and hidden before can arrive
    // late and take the activation away again.
    bool MakeFrameActive()
    {
        const ULONGLONG start = GetTickCount64();
        do {
            SetForegroundWindow(m_frame->Handle());
            SetActiveWindow(m_frame->Handle());
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            Pump();
        } while (GetActiveWindow() != m_frame->Handle() && GetTickCount64() - start < 3000);
        // Asked again because the loop also ends when its 3000 ms are over.
        return GetActiveWindow() == m_frame->Handle();
    }

    Application* m_app = nullptr;
    TrackingFrame* m_frame = nullptr;
    Menu* m_bar = nullptr;
    Menu* m_file = nullptr;
    Menu* m_view = nullptr;
};

} // namespace

TEST_F(MenuTrackingTest, ABarClickOpensThePopupBelowAndAnItemClickSendsItsCommand)
{
    ASSERT_TRUE(m_bar->IsBar());
    ASSERT_NE(nullptr, m_bar->Handle());
    EXPECT_EQ(m_frame->Handle(), GetParent(m_bar->Handle()));
    PostClick(m_bar->Handle(), BarPartCentre(0));
    Pump();
    ASSERT_EQ(m_file, m_bar->GetOpenChild());
    EXPECT_TRUE(m_file->IsOpen());
    EXPECT_TRUE(m_bar->IsActive());
    EXPECT_EQ(1, m_frame->activations);
    EXPECT_EQ(MenuOpenBelow, m_file->GetOpenSide());
    // Opening with the mouse makes no entry current, which is reported as -1.
    EXPECT_EQ(-1, m_file->GetCurrent());
    RECT popup = m_file->GetScreenRect();
    IntRect entry = m_bar->GetPartRect(0);
    // The part rectangle is in client coordinates of the bar, the pop-up's in screen coordinates,
    // so one must be converted before they are compared.
    POINT entryBottomLeft = m_bar->ClientToScreen(POINT{ entry.left, entry.bottom });
    EXPECT_EQ(entryBottomLeft.x, popup.left);
    EXPECT_LE(abs(popup.top - entryBottomLeft.y), 1);

    // The locked entry was disabled by the refresh on activation: no command.
    PostClick(m_file->Handle(), Centre(m_file->GetPartRect(3)));
    Pump();
    EXPECT_EQ(0, m_frame->commands);
    // A click on a disabled entry does not close the pop-up either.
    EXPECT_TRUE(m_file->IsOpen());

    PostClick(m_file->Handle(), Centre(m_file->GetPartRect(1)));
    Pump();
    EXPECT_EQ(1, m_frame->commands);
    // The low word is the id of Open and the high word is 1. The window in lParam is the bar,
    // although the click went to its pop-up.
    EXPECT_EQ(102u, LOWORD(m_frame->lastWParam));
    EXPECT_EQ(1u, HIWORD(m_frame->lastWParam));
    EXPECT_EQ(reinterpret_cast<LPARAM>(m_bar->Handle()), m_frame->lastLParam);
    EXPECT_FALSE(m_frame->openWhenCommanded);
    EXPECT_FALSE(m_file->IsOpen());
    EXPECT_FALSE(m_bar->IsActive());
    EXPECT_EQ(-1, m_bar->GetCurrent());
}

TEST_F(MenuTrackingTest, AltHighlightsTheFirstEntryDownOpensItAndEnterChoosesLater)
{
    m_frame->Show(SW_SHOW);
    ASSERT_TRUE(MakeFrameActive());

    // Alt pressed and released with no key between them activates the bar without opening
    // anything.
    PostMessageW(m_frame->Handle(), WM_KEYDOWN, VK_MENU, 1);
    PostMessageW(m_frame->Handle(), WM_KEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001u));
    Pump();
    EXPECT_TRUE(m_bar->IsActive());
    EXPECT_EQ(0, m_bar->GetCurrent());
    EXPECT_EQ(nullptr, m_bar->GetOpenChild());

    // Keys are posted to the frame throughout, even while a pop-up is open. The first Down only
    // opens the pop-up; the next one makes entry 0 current.
    PostKey(m_frame->Handle(), VK_DOWN);
    Pump();
    ASSERT_EQ(m_file, m_bar->GetOpenChild());
    EXPECT_EQ(-1, m_file->GetCurrent());
    PostKey(m_frame->Handle(), VK_DOWN);
    Pump();
    EXPECT_EQ(0, m_file->GetCurrent());
    PostKey(m_frame->Handle(), VK_DOWN);
    PostKey(m_frame->Handle(), VK_DOWN);
    PostKey(m_frame->Handle(), VK_DOWN);
    Pump();
    EXPECT_EQ(3, m_file->GetCurrent());   // stops on the disabled last entry
    PostKey(m_frame->Handle(), VK_RETURN);
    Pump();
    EXPECT_EQ(0, m_frame->commands);
    EXPECT_TRUE(m_file->IsOpen());

    // One Up from entry 3 passes over the separator at 2 and reaches Open at 1, so Enter sends
    // 102.
    PostKey(m_frame->Handle(), VK_UP);
    PostKey(m_frame->Handle(), VK_RETURN);
    Pump();
    EXPECT_EQ(1, m_frame->commands);
    EXPECT_EQ(102u, LOWORD(m_frame->lastWParam));
    EXPECT_FALSE(m_frame->openWhenCommanded);
    EXPECT_FALSE(m_bar->IsActive());

    // Alt with a mnemonic opens that entry at once; Escape closes it, Alt leaves.
    ASSERT_TRUE(MakeFrameActive());
    // V arrives while Alt is still down. The later release of Alt must not be taken for a lone Alt
    // and close the menu again.
    PostMessageW(m_frame->Handle(), WM_KEYDOWN, VK_MENU, 1);
    PostMessageW(m_frame->Handle(), WM_KEYDOWN, 'V', 1);
    PostMessageW(m_frame->Handle(), WM_KEYUP, 'V', static_cast<LPARAM>(0xC0000001u));
    PostMessageW(m_frame->Handle(), WM_KEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001u));
    Pump();
    EXPECT_EQ(m_view, m_bar->GetOpenChild());
    EXPECT_TRUE(m_bar->IsActive());
    // Escape goes back one level: the pop-up closes and the bar stays active.
    PostKey(m_frame->Handle(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, m_bar->GetOpenChild());
    EXPECT_TRUE(m_bar->IsActive());
    // The press alone leaves the bar, so no release is posted.
    PostMessageW(m_frame->Handle(), WM_KEYDOWN, VK_MENU, 1);
    Pump();
    EXPECT_FALSE(m_bar->IsActive());
    EXPECT_EQ(1, m_frame->commands);
}

TEST_F(MenuTrackingTest, TwoRefreshRequestsGiveOneUpdate)
{
    Window::RequestCommandUpdate(m_frame);
    // Requested before anything is dispatched, so the second request finds the first still pending
    // and adds nothing.
    Window::RequestCommandUpdate(m_frame);
    Pump();
    EXPECT_EQ(1, m_frame->updates);
    EXPECT_FALSE(m_file->GetPart(3)->IsEnabled());
}

TEST_F(MenuTrackingTest, ModalRunsReturnTheChoiceAndSendNothing)
{
    OwnerWindow* owner = new OwnerWindow(m_frame);
    StepWindow* steps = new StepWindow(m_frame);
    POINT at = m_frame->ClientToScreen(POINT{ 30, 40 });

    // The expected result is the id of the chosen entry, or 0 when the run ends without a choice.
    struct Case {
        const char* name;
        int32_t clickIndex;   // -1: none
        bool escape;
        int32_t result;
    } cases[] = {
        { "escape", -1, true, 0 },
        { "click", 1, false, 12 },
        { "disabled then escape", 2, true, 0 },
    };
    for (const Case& c : cases) {
        PopupMenu* menu = new PopupMenu(owner, &at, nullptr, false);
        menu->AddText(u"First", 11);
        menu->AddText(u"Second", 12);
        menu->AddText(u"Off", 13);
        menu->EnableItem(13, false);
        // Captures by reference, which holds because the step runs inside TrackModal, while the
        // menu and the case are still alive.
        steps->step = [&]() {
            if (c.clickIndex >= 0)
                PostClick(menu->Handle(), Centre(menu->GetPartRect(c.clickIndex)));
            if (c.escape)
                PostKey(owner->Handle(), VK_ESCAPE);
        };
        // Queued before the menu opens and dispatched by the modal loop, when the menu has a
        // window and part rectangles to click on.
        PostMessageW(steps->Handle(), WM_APP + 50, 0, 0);
        EXPECT_EQ(c.result, menu->TrackModal(true, 0, nullptr)) << c.name;
        EXPECT_FALSE(menu->IsOpen()) << c.name;
        EXPECT_FALSE(menu->IsModal()) << c.name;
        // Closing puts the open side back to its neutral value.
        EXPECT_EQ(MenuOpenCentre, menu->GetOpenSide()) << c.name;
        // Dispatches anything still queued, so the count of 0 also rules out a command that was
        // posted late.
        Pump();
        EXPECT_EQ(0, owner->commands) << c.name;
        delete menu;
    }
}

TEST_F(MenuTrackingTest, AModalRunHandsAQuitBackToTheOuterLoop)
{
    OwnerWindow* owner = new OwnerWindow(m_frame);
    PopupMenu* menu = new PopupMenu(owner, nullptr, nullptr, false);
    menu->AddText(u"Only", 21);
    // The quit is pending before the run starts, so the modal loop meets it without any choice and
    // returns 0.
    PostQuitMessage(5);
    EXPECT_EQ(0, menu->TrackModal(true, 0, nullptr));
    EXPECT_FALSE(menu->IsOpen());
    MSG msg;
    // Read directly, since Pump would remove the quit message and ignore it. The exit code 5 must
    // have survived the modal run.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(5u, msg.wParam);
    delete menu;
}

TEST_F(MenuTrackingTest, ANonModalPopupBelongsToTheApplicationUntilReplaced)
{
    OwnerWindow* owner = new OwnerWindow(m_frame);
    POINT at = m_frame->ClientToScreen(POINT{ 30, 40 });
    PopupMenu* first = new PopupMenu(owner, &at, nullptr, false);
    first->AddText(u"Go", 31);
    // A non-modal run returns 0 at once and leaves the menu open, so here 0 does not mean that it
    // was cancelled.
    EXPECT_EQ(0, first->TrackModal(false, 0, nullptr));
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(first, m_app->OwnedMenu());
    // Unlike in a modal run, the choice is sent to the owner as a command.
    PostClick(first->Handle(), Centre(first->GetPartRect(0)));
    Pump();
    EXPECT_EQ(1, owner->commands);
    EXPECT_FALSE(first->IsOpen());
    // Deleted by its creator: the application forgets it.
    delete first;
    EXPECT_EQ(nullptr, m_app->OwnedMenu());
}

TEST_F(MenuTrackingTest, APopupTallerThanTheScreenScrollsFromItsArrows)
{
    OwnerWindow* owner = new OwnerWindow(m_frame);
    POINT at = { 10, 10 };
    PopupMenu* menu = new PopupMenu(owner, &at, nullptr, false);
    // The entries have indexes 0 to 119 and ids 1000 to 1119.
    for (int32_t i = 0; i < 120; ++i)
        menu->AddText(u"Entry", 1000 + i);
    menu->TrackModal(false, 0, nullptr);
    ASSERT_TRUE(menu->IsOpen());
    RECT shown = menu->GetScreenRect();
    EXPECT_LE(shown.bottom - shown.top, GetSystemMetrics(SM_CYSCREEN));
    ASSERT_TRUE(menu->HasScrollArrows());
    // The list starts at its top, so there is nothing to scroll back to and only the lower arrow
    // is usable.
    EXPECT_EQ(HotStateDisabled, menu->GetRegionState(MenuRegionScrollFirst));
    EXPECT_EQ(HotStateNormal, menu->GetRegionState(MenuRegionScrollSecond));

    // Entering the lower arrow scrolls one entry at once; the upper one wakes.
    IntRect lower = menu->GetScrollArrowRect(2);
    PostMessageW(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((lower.left + lower.right) / 2,
                                                              (lower.top + lower.bottom) / 2));
    Pump();
    EXPECT_GE(menu->GetFirstVisible(), 1);
    EXPECT_NE(HotStateDisabled, menu->GetRegionState(MenuRegionScrollFirst));
    // Bringing the last entry into view reaches the end of the list, which disables the lower
    // arrow.
    EXPECT_GE(menu->EnsureVisible(119), 1);
    EXPECT_EQ(119, menu->LastFullyVisible());
    EXPECT_EQ(HotStateDisabled, menu->GetRegionState(MenuRegionScrollSecond));
    menu->Deactivate();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(menu->HasScrollArrows());
    delete menu;
}

TEST_F(MenuTrackingTest, CaptionButtonsOfTheBarReachTheOwner)
{
    // The tracker asks which window is under a held button: the frame shows.
    m_frame->Show(SW_SHOWNOACTIVATE);
    Pump();
    // In this mode the close button sends an ordinary command with the given id, 555, and no
    // caption button message.
    m_bar->SetCloseButtonOnly(true, 555);
    EXPECT_EQ(HotStateNormal, m_bar->GetRegionState(MenuRegionClose));
    PostClick(m_bar->Handle(), Centre(m_bar->GetCaptionButtonRect(0)));
    Pump();
    EXPECT_EQ(1, m_frame->commands);
    EXPECT_EQ(555u, LOWORD(m_frame->lastWParam));
    EXPECT_EQ(reinterpret_cast<LPARAM>(m_bar->Handle()), m_frame->lastLParam);
    EXPECT_EQ("", m_frame->captionButtons);
    // The press may have left the capture with the bar; it is released before the buttons are set
    // up anew.
    if (GetCapture())
        ReleaseCapture();

    m_bar->SetCloseButtonOnly(false, 0);
    m_bar->SetCaptionButtons(true, nullptr, 1);
    EXPECT_EQ(HotStateNormal, m_bar->GetRegionState(MenuRegionClose));
    EXPECT_EQ(HotStateDisabled, m_bar->GetRegionState(MenuRegionRestore));
    EXPECT_EQ(HotStateDisabled, m_bar->GetRegionState(MenuRegionNext));
    EXPECT_EQ(HotStateDisabled, m_bar->GetRegionState(MenuRegionPrevious));
    PostClick(m_bar->Handle(), Centre(m_bar->GetCaptionButtonRect(1)));   // disabled
    // Only this click is reported: the disabled button before it adds nothing, so the record is
    // exactly "1;".
    PostClick(m_bar->Handle(), Centre(m_bar->GetCaptionButtonRect(0)));
    Pump();
    EXPECT_EQ("1;", m_frame->captionButtons);
    // Still the one command from the close-only mode: these buttons report through their own
    // message instead.
    EXPECT_EQ(1, m_frame->commands);
}
