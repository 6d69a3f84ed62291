/*
 * Drives a real console window through its command line and reads back what it printed, which pins
 * down how commands are routed, remembered and shown. The fixture builds an application, an owner
 * frame that records the commands offered to it, and the console that joins them. A typed command
 * goes to the settings or to the owner, and the answer lands in the text pane. Two tests without
 * the fixture check folder arguments and the pane's line handling alone.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/draw/TextPane.h"

namespace {

// An owner that takes text commands beginning with "zoom".
struct ConsoleOwnerFrame : AppFrame
{
    ConsoleOwnerFrame() : AppFrame(u"owner") {}
    intptr_t OnTextCommand(TextCommandRecord* record) override
    {
        ConsoleCommand* command = static_cast<ConsoleCommand*>(record);
        received += VokTestNarrow(command->command.CStr()) + ";";
        // Find counts from 1, so 1 means that the command starts with the word. A taken command
        // sets the flag and returns 1; with 0 the console reports it as unknown.
        if (command->command.Find(u"zoom") == 1) {
            command->handled = 1;
            return 1;
        }
        return 0;
    }
    std::string received;
};

class ConsoleWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_owner = new ConsoleOwnerFrame;
        ASSERT_TRUE(m_owner->Create());
        m_app->CreateConsoleWindow(m_owner, 'C', HotKeyCtrl | HotKeyShift, false);
        m_console = m_app->GetConsoleWindow();
        ASSERT_NE(nullptr, m_console);
        ASSERT_NE(nullptr, m_console->GetTextArea());
    }
    void TearDown() override
    {
        // The console was created with the owner frame, so it goes first, then the frame, and the
        // application last because it is asked to destroy the console.
        m_app->DestroyConsoleWindow();
        delete m_owner;
        delete m_app;
    }

    void Type(const char16_t* command)
    {
        // Enter is passed straight to OnCommandKey, so the command runs before Type returns and
        // needs neither focus nor a message loop.
        m_console->SetCommandLineText(command);
        m_console->OnCommandKey(VK_RETURN);
    }
    std::string AllText()
    {
        std::string all;
        TextPane* pane = m_console->GetTextArea();
        for (int32_t i = 0; i < pane->LineCount(); ++i)
            all += VokTestNarrow(pane->Line(i).CStr()) + "|";
        return all;
    }

    Application* m_app = nullptr;
    ConsoleOwnerFrame* m_owner = nullptr;
    ConsoleWindow* m_console = nullptr;
};

TEST_F(ConsoleWindowTest, CommandsGoToSettingsThenTheOwnerElseAreUnknown)
{
    int32_t smooth = 0;
    m_app->AddConsoleSetting(u"View", u"Smooth", &smooth, ConsoleSetting::OnOff, nullptr);

    Type(u"Set View Smooth Enabled");
    Type(u"zoom all");
    Type(u"frobnicate");
    Type(u"shell now");

    EXPECT_EQ(1, smooth);
    // The setting's command never reaches the owner.
    EXPECT_EQ("zoom all;frobnicate;shell now;", m_owner->received);
    // The first bar is an empty line ahead of the setting's answer. The zoom command leaves no
    // line, since the owner handled it.
    EXPECT_EQ("|View Smooth Enabled|Unknown Command \"frobnicate\"|"
              "Unknown Command \"shell now\"|",
              AllText());
    EXPECT_FALSE(m_console->IsShellMode());
    EXPECT_TRUE(m_console->GetCommandLineText().IsEmpty());
}

TEST_F(ConsoleWindowTest, ShellModeIsEnteredAndLeftByItsWords)
{
    Type(u"exit");
    EXPECT_NE(std::string::npos, AllText().find("Not in Shell Mode!"));
    Type(u"  SHELL ");
    EXPECT_TRUE(m_console->IsShellMode());
    EXPECT_NE(std::string::npos, AllText().find("Entering Shell Mode"));
    Type(u"Exit");
    EXPECT_FALSE(m_console->IsShellMode());
    EXPECT_NE(std::string::npos, AllText().find("Exiting Shell Mode..."));
    EXPECT_EQ("", m_owner->received);
}

TEST_F(ConsoleWindowTest, HistoryKeepsThirtyTwoDifferentCommandsAndWalksWithArrows)
{
    // Makes 33 different commands, one more than the history holds: i = 1 gives "zoom B", 26 gives
    // "zoom A" and 27 gives "zoom Bx". Without the x, 27 would repeat the first command.
    for (int i = 1; i <= 33; ++i) {
        std::u16string command = u"zoom " + std::u16string(1, char16_t(u'A' + (i % 26))) +
                                 (i > 26 ? u"x" : u"");
        Type(command.c_str());
    }
    // Repeating the newest command adds no entry, so only "zoom B" has dropped out and entry 0 is
    // "zoom C". Position 32, one past the last entry, means that no entry is picked.
    Type(m_console->HistoryEntry(31)->CStr());
    ASSERT_EQ(32, m_console->HistoryCount());
    EXPECT_EQ(std::string("zoom C"), VokTestNarrow(m_console->HistoryEntry(0)->CStr()));
    EXPECT_EQ(32, m_console->HistoryPosition());

    m_console->OnCommandKey(VK_UP);
    EXPECT_EQ(31, m_console->HistoryPosition());
    EXPECT_EQ(VokTestNarrow(m_console->HistoryEntry(31)->CStr()),
              VokTestNarrow(m_console->GetCommandLineText().CStr()));
    m_console->OnCommandKey(VK_DOWN);
    EXPECT_EQ(32, m_console->HistoryPosition());
    EXPECT_TRUE(m_console->GetCommandLineText().IsEmpty());
    m_console->OnCommandKey(VK_DOWN);
    EXPECT_EQ(32, m_console->HistoryPosition());

    for (int i = 0; i < 40; ++i)
        m_console->OnCommandKey(VK_UP);
    EXPECT_EQ(0, m_console->HistoryPosition());
    m_console->OnCommandKey(VK_ESCAPE);
    EXPECT_EQ(32, m_console->HistoryPosition());
    EXPECT_TRUE(m_console->GetCommandLineText().IsEmpty());
    EXPECT_EQ(0, m_console->OnCommandKey('A'));
}

TEST_F(ConsoleWindowTest, ClosingHidesAndTheToggleKeyShowsItAgain)
{
    m_console->ToggleVisible();
    EXPECT_TRUE(m_console->IsShown());
    m_console->Print(u"kept");
    SendMessageW(m_console->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_console->IsShown());
    ASSERT_EQ(m_console, m_app->GetConsoleWindow());

    // A second creation keeps the first window and its key.
    m_app->CreateConsoleWindow(m_owner, 'K', HotKeyCtrl, true);
    EXPECT_EQ(m_console, m_app->GetConsoleWindow());
    EXPECT_EQ(uint32_t('C'), m_app->ConsoleToggleKey());

    WinMessage key = { m_owner->Handle(), 0, 'C', WM_KEYDOWN };
    BYTE state[256];
    GetKeyboardState(state);
    BYTE saved[256];
    memcpy(saved, state, sizeof(state));
    // The high bit, 0x80, marks a key as held down, so the shortcut sees Ctrl and Shift together
    // with C. The saved state is put back afterwards.
    state[VK_CONTROL] = state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    EXPECT_EQ(1, m_app->OnKeyDown(key));
    SetKeyboardState(saved);
    EXPECT_TRUE(m_console->IsShown());
    EXPECT_EQ("kept|", AllText());
}

TEST_F(ConsoleWindowTest, DestroyingTheConsoleClearsTheApplicationPointer)
{
    // TearDown still calls DestroyConsoleWindow after this, so that call has to accept a console
    // that is already gone.
    delete m_console;
    EXPECT_EQ(nullptr, m_app->GetConsoleWindow());
    // Output then goes to the debug log and nothing breaks.
    m_app->ConsolePrintf(u"after %i", 1);
}

TEST(ConsoleFolderTest, ChangeFolderArguments)
{
    struct Case
    {
        const char16_t* cur;
        const char16_t* arg;
        const char* expected;
    };
    // Two dots go up one folder and each further dot one more, so "..." from C:/work/a/b/ gives
    // C:/work/, and the climb stops at the drive. Relative results end with a slash; an absolute
    // argument replaces the folder and gets none.
    const Case cases[] = {
        {u"C:\\work\\a\\b", u"..", "C:/work/a/"},
        {u"C:/work/a/b/", u"...", "C:/work/"},
        {u"C:/work/a/b", u"../c", "C:/work/a/c/"},
        {u"C:/", u"....", "C:/"},
        {u"C:/work", u"sub\\dir", "C:/work/sub/dir/"},
        {u"C:/work", u"/tmp", "/tmp"},
        {u"C:/work", u"D:\\data", "D:/data"},
        {u"C:/work", u"", "C:/work/"},
    };
    for (const Case& c : cases) {
        VokText got = ConsoleWindow::ResolveChangeFolder(VokText(c.cur), VokText(c.arg));
        EXPECT_EQ(std::string(c.expected), VokTestNarrow(got.CStr())) << VokTestNarrow(c.arg);
    }
}

TEST(ConsoleTextPaneTest, LinesAreCappedAndTabsExpanded)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    AppFrame frame(u"pane");
    ASSERT_TRUE(frame.Create());
    RECT rect = { 0, 0, 100, 40 };
    TextPane* pane = new TextPane(&frame, rect, WS_CHILD, 4, false);
    ASSERT_NE(nullptr, pane->Handle());
    int32_t cap = pane->LineCap();
    ASSERT_GE(cap, 4);
    for (int32_t i = 0; i < cap + 2; ++i)
        pane->Printf(u"line %i\n", static_cast<int>(i));
    EXPECT_EQ(cap - 1, pane->LineCount());
    EXPECT_EQ(std::string("line 3"), VokTestNarrow(pane->Line(0).CStr()));

    pane->Clear();
    pane->Append(u"ab");
    pane->Append(u"c\td\n");
    EXPECT_EQ(1, pane->LineCount());
    // The tab at column 3 becomes 1 + 16 - 3 blanks.
    EXPECT_EQ(std::string("abc") + std::string(14, ' ') + "d", VokTestNarrow(pane->Line(0).CStr()));
}

}
