/*
 * Checks the application's message loop and its key routing: idle handlers, hot keys, key hooks,
 * key forwards and the mouse hook. Small window classes append a short mark to one shared log when
 * a handler runs, so a single string comparison shows both who was called and in which order. The
 * fixture empties the log and makes a new Application for each test. Some tests post real messages
 * and run the loop until the quit message; others hand a prepared message straight to the key
 * functions, which bypasses the queue and TranslateMessage.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/window/Window.h"

namespace {

std::string g_loopLog;

// Logs its idle calls and asks for more while it has turns left; the last
// handler to run out posts the quit message.
struct IdleWindow : Window
{
    IdleWindow(char name, int turns) : m_name(name), m_turns(turns) {}
    intptr_t OnIdle(bool) override
    {
        g_loopLog += m_name;
        // A window with no turns left can be called again while another handler keeps the rounds
        // going, so the count must stop at 0.
        if (m_turns > 0)
            --m_turns;
        if (m_turns == 0 && m_quitCode >= 0)
            PostQuitMessage(m_quitCode);
        return m_turns > 0 ? 1 : 0;
    }
    char m_name;
    int m_turns;
    // A negative code means this window never ends the loop.
    int m_quitCode = -1;
};

// A frame that logs what reaches its handlers.
struct KeyFrame : AppFrame
{
    KeyFrame() : AppFrame(u"keys") {}
    intptr_t OnCommand(const WinMessage& m) override
    {
        // The low word of wParam carries the command id, so hot key 100 logs "C100;".
        g_loopLog += "C" + std::to_string(m.wParam & 0xFFFF) + ";";
        return m_handles;
    }
    intptr_t OnKeyDown(const WinMessage&) override { g_loopLog += "down;"; return 0; }
    intptr_t OnChar(const WinMessage&) override { g_loopLog += "char;"; return 0; }
    intptr_t OnKeyUp(const WinMessage&) override { g_loopLog += "up;"; return 0; }
    // The result of OnCommand: 1 takes the key, 0 lets the next matching hot key try.
    intptr_t m_handles = 1;
};

class MessageLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_loopLog.clear();
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    // Runs after the test body has returned, so windows that are local to a test are destroyed
    // while the application still exists.
    void TearDown() override { delete m_app; }

    // Fills window, lParam, wParam and message in that order; the 1 in lParam is the repeat count
    // of a single key press.
    static WinMessage KeyDown(uint32_t key)
    {
        WinMessage m = { nullptr, 1, key, WM_KEYDOWN };
        return m;
    }

    Application* m_app;
};

} // namespace

TEST_F(MessageLoopTest, IdleHandlersLastRegisteredFirstWhileAnyAsksForMore)
{
    IdleWindow a('a', 3);
    IdleWindow b('b', 1);
    a.m_quitCode = 7;
    EXPECT_EQ(1, m_app->AddIdleHandler(&a));
    EXPECT_EQ(2, m_app->AddIdleHandler(&b));
    // Adding a handler again does not enter it twice; the count stays at 2.
    EXPECT_EQ(2, m_app->AddIdleHandler(&a));

    // The quit message ends the loop with its exit code.
    EXPECT_EQ(7, m_app->RunMessageLoop());
    // Three rounds run, b before a in each. The turns of a go 3, 2, 1, 0, and on reaching 0 it
    // posts code 7. b has nothing left after the first round but is still called, because a asked
    // for more.
    EXPECT_EQ("baba" "ba", g_loopLog);
    EXPECT_EQ(1, m_app->RemoveIdleHandler(&b));
    EXPECT_EQ(0, m_app->RemoveIdleHandler(&a));
}

TEST_F(MessageLoopTest, WithoutIdleHandlersTheLoopWaitsForTheQuitMessage)
{
    PostQuitMessage(3);
    EXPECT_EQ(3, m_app->RunMessageLoop());
}

TEST_F(MessageLoopTest, HotKeyIsConsumedBeforeDispatchWithItsCharacterAndKeyUp)
{
    KeyFrame* frame = new KeyFrame;
    ASSERT_TRUE(frame->Create());
    EXPECT_EQ(1, m_app->AddHotKey(frame, 100, 'K', 0));
    HWND hwnd = frame->Handle();
    // The loop's TranslateMessage makes the character of each key-down.
    PostMessageW(hwnd, WM_KEYDOWN, 'K', 1);
    // Windows delivers the quit message only once the posted messages are used up, so the key and
    // the character made from it are handled first.
    PostQuitMessage(0);
    EXPECT_EQ(0, m_app->RunMessageLoop());
    EXPECT_EQ("C100;", g_loopLog);
    // The key-up ends the pressed state; an unbound key reaches the window.
    PostMessageW(hwnd, WM_KEYUP, 'K', static_cast<LPARAM>(0xC0000001u));
    PostMessageW(hwnd, WM_CHAR, 'k', 1);
    PostMessageW(hwnd, WM_KEYDOWN, 'J', 1);
    PostQuitMessage(5);
    EXPECT_EQ(5, m_app->RunMessageLoop());
    // The key-up of 'K' is swallowed, so no "up;" appears. With the pressed state over, the posted
    // 'k' gives "char;". Then 'J' gives "down;", and its translated character gives the last
    // "char;".
    EXPECT_EQ("C100;char;down;char;", g_loopLog);
    delete frame;
    // Deleting the frame took its hot key along, without a call to RemoveHotKeysOf.
    EXPECT_EQ(0, m_app->HotKeyCount());
}

TEST_F(MessageLoopTest, HotKeyMatchingAndOrder)
{
    KeyFrame older;
    KeyFrame newer;
    m_app->AddHotKey(&older, 1, 'A', HotKeyCtrl);
    m_app->AddHotKey(&newer, 2, 'A', HotKeyCtrl);
    // A hot key without a window is refused with 0 and not counted.
    EXPECT_EQ(0, m_app->AddHotKey(nullptr, 3, 'A', 0));

    // Ctrl is not down, so a Ctrl hot key does not match a plain key.
    EXPECT_EQ(0, m_app->OnKeyDown(KeyDown('A')));
    EXPECT_EQ("", g_loopLog);

    m_app->AddHotKey(&older, 4, 'B', 0);
    m_app->AddHotKey(&newer, 5, 'B', 0);
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('B')));
    // The latest registration is asked first, and its 1 stops the search before the older window
    // is reached.
    EXPECT_EQ("C5;", g_loopLog);

    g_loopLog.clear();
    // When the newer window declines, the older one gets its turn. The key still counts as
    // handled, because the older window returns 1.
    newer.m_handles = 0;
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('B')));
    EXPECT_EQ("C5;C4;", g_loopLog);

    // A modifier key alone never fires.
    m_app->AddHotKey(&newer, 6, VK_SHIFT, 0);
    g_loopLog.clear();
    EXPECT_EQ(0, m_app->OnKeyDown(KeyDown(VK_SHIFT)));
    EXPECT_EQ("", g_loopLog);

    // Removing a window's keys leaves the others.
    EXPECT_TRUE(m_app->RemoveHotKey(&newer, 5));
    EXPECT_FALSE(m_app->RemoveHotKey(&newer, 5));
    g_loopLog.clear();
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('B')));
    EXPECT_EQ("C4;", g_loopLog);
    // Null stands for all windows: the remaining keys 1, 2, 4 and 6 go in one call.
    EXPECT_TRUE(m_app->RemoveHotKeysOf(nullptr));
    EXPECT_EQ(0, m_app->HotKeyCount());
}

TEST_F(MessageLoopTest, SuspensionNestsAndSparesCommand1802)
{
    KeyFrame frame;
    m_app->AddHotKey(&frame, 10, 'S', 0);
    m_app->AddHotKey(&frame, 1802, 'T', 0);
    // The results mark only real changes of state. The first suspension returns 1 and the nested
    // one 0; the first resume returns 0 because one suspension is still open, and the second
    // returns 1. Command 1802 keeps firing in between.
    EXPECT_EQ(1, m_app->SuspendHotKeys(nullptr));
    EXPECT_EQ(0, m_app->SuspendHotKeys(&frame));
    EXPECT_EQ(0, m_app->ResumeHotKeys(nullptr));

    EXPECT_EQ(0, m_app->OnKeyDown(KeyDown('S')));
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('T')));
    EXPECT_EQ("C1802;", g_loopLog);

    EXPECT_EQ(1, m_app->ResumeHotKeys(&frame));
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('S')));
    EXPECT_EQ(0, m_app->ResumeHotKeys(nullptr));
}

TEST_F(MessageLoopTest, CommandThatRemovesItsHotKeyAndDestroyedWindows)
{
    // The command removes the very entry that is being dispatched, so OnKeyDown must not depend on
    // that entry after the call. The removal also ends the pressed state, which is why the key-up
    // below is not consumed.
    struct Remover : KeyFrame
    {
        intptr_t OnCommand(const WinMessage& m) override
        {
            (*Application::Instance())->RemoveHotKeysOf(this);
            return KeyFrame::OnCommand(m);
        }
    } remover;
    m_app->AddHotKey(&remover, 20, 'R', 0);
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('R')));
    EXPECT_EQ(0, m_app->HotKeyCount());
    WinMessage up = { nullptr, static_cast<LPARAM>(0xC0000001u), 'R', WM_KEYUP };
    EXPECT_EQ(0, m_app->OnKeyUpOrChar(up, false));

    // A destroyed window's hot key still swallows its key.
    struct Plain : Window
    {
        intptr_t OnCommand(const WinMessage&) override { g_loopLog += "X"; return 1; }
    };
    Plain* gone = new Plain;
    m_app->AddHotKey(gone, 21, 'G', 0);
    delete gone;
    // Unlike the frame above, a plain window leaves its hot key registered when it is deleted.
    EXPECT_EQ(1, m_app->HotKeyCount());
    g_loopLog.clear();
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('G')));
    EXPECT_EQ("", g_loopLog);
}

TEST_F(MessageLoopTest, KeyHooksTakeTheKeyAndItsKeyUp)
{
    // Takes the key-down but declines the key-up. The key-up is consumed all the same, because the
    // key was noted as pending when the hook took it. The hot key on 'H' never fires, so hooks
    // come first.
    struct Hook : Window
    {
        intptr_t OnKeyHook(const WinMessage& m) override
        {
            g_loopLog += "hook;";
            return m.message == WM_KEYDOWN ? 1 : 0;
        }
    } hook;
    KeyFrame frame;
    m_app->AddHotKey(&frame, 30, 'H', 0);
    m_app->AddKeyHook(&hook);
    EXPECT_EQ(1, m_app->OnKeyDown(KeyDown('H')));
    EXPECT_EQ('H', static_cast<int>(m_app->PendingKey()));
    WinMessage up = { nullptr, static_cast<LPARAM>(0xC0000001u), 'H', WM_KEYUP };
    EXPECT_EQ(1, m_app->OnKeyUpOrChar(up, false));
    EXPECT_EQ(0u, m_app->PendingKey());
    EXPECT_EQ("hook;hook;", g_loopLog);
    EXPECT_EQ(0, m_app->RemoveKeyHook(&hook));
    // -1 reports a hook that is not registered, as opposed to 0 for a successful removal that
    // leaves none.
    EXPECT_EQ(-1, m_app->RemoveKeyHook(&hook));
}

TEST_F(MessageLoopTest, MouseHookLivesWhileItHasClients)
{
    Window a;
    Window b;
    EXPECT_FALSE(m_app->HasMouseHook());
    m_app->AddMouseHookClient(&a);
    m_app->AddMouseHookClient(&b);
    // Adding a client twice counts once: a single removal of a and one of b are enough to end the
    // hook.
    m_app->AddMouseHookClient(&a);
    EXPECT_TRUE(m_app->HasMouseHook());
    m_app->RemoveMouseHookClient(&a);
    EXPECT_TRUE(m_app->HasMouseHook());
    m_app->RemoveMouseHookClient(&b);
    EXPECT_FALSE(m_app->HasMouseHook());
}

TEST_F(MessageLoopTest, KeyForwardsSkipTheirOwnWindowAndSuspension)
{
    KeyFrame owner;
    KeyFrame* target = new KeyFrame;
    ASSERT_TRUE(target->Create());
    EXPECT_EQ(1, m_app->AddKeyForward(&owner, target));
    WinMessage down = KeyDown('F');
    // SendMessageW reaches the target's window procedure at once.
    EXPECT_EQ(0, m_app->ForwardKeys(down, false));
    EXPECT_EQ("down;", g_loopLog);

    g_loopLog.clear();
    // A key already addressed to the target must not be forwarded to it, or the target would see
    // it twice.
    down.window = target->Handle();
    m_app->ForwardKeys(down, false);
    down.window = nullptr;
    m_app->SuspendHotKeys(&owner);
    m_app->ForwardKeys(down, false);
    EXPECT_EQ("", g_loopLog);
    m_app->ResumeHotKeys(&owner);
    m_app->ForwardKeys(down, false);
    EXPECT_EQ("down;", g_loopLog);
    EXPECT_EQ(1, m_app->RemoveKeyForwards(&owner));
    delete target;
}
