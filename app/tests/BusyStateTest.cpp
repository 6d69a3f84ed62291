/*
 * Checks the nested states of the application: the busy cursor, quiet mode and the console
 * capture, and then the console settings with their "Set" command. The fixture gives each of its
 * tests a new Application and a message handler that counts boxes, so a test can tell an answer
 * given quietly from a box that would have been shown. Begin and end calls work as counted pairs,
 * while captures nest by handing back the previous target for the caller to restore. The last test
 * works on settings alone and needs no application.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "core/UiMessage.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/window/Window.h"

namespace {

int g_boxesShown = 0;

// Answers IDCANCEL, so an IDYES or IDOK in the tests below must have come from quiet mode.
int32_t BusyStateCountingBox(const UiMessageRequest&)
{
    ++g_boxesShown;
    return IDCANCEL;
}

class BusyStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_boxesShown = 0;
        // The handler goes in before the application is made and comes out after it is deleted, so
        // it covers boxes raised at either end.
        m_previousHandler = SetUiMessageHandler(BusyStateCountingBox);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        // The pointer may be null here: a test that deletes the application itself sets it so, and
        // deleting null does nothing.
        delete m_app;
        SetUiMessageHandler(m_previousHandler);
    }

    Application* m_app = nullptr;
    UiMessageHandler m_previousHandler = nullptr;
};

// System cursors are shared, so the same id gives the same handle; the tests can compare handles
// and must not destroy them.
HCURSOR BusyStateSystemCursor(const char16_t* id)
{
    return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id));
}

TEST_F(BusyStateTest, NestedBusyShowsWaitOnceAndArrowOnlyAtTheOutermostEnd)
{
    AppFrame frame(u"busy");
    ASSERT_TRUE(frame.Create());
    HCURSOR wait = BusyStateSystemCursor(reinterpret_cast<const char16_t*>(IDC_WAIT));
    HCURSOR arrow = BusyStateSystemCursor(reinterpret_cast<const char16_t*>(IDC_ARROW));

    SetCursor(arrow);
    BeginWaitCursor(&frame);
    EXPECT_EQ(wait, GetCursor());
    // An inner level leaves the cursor alone, whatever it shows.
    SetCursor(arrow);
    BeginWaitCursor(&frame);
    EXPECT_EQ(arrow, GetCursor());
    // The wait cursor is set by hand so that a change by the inner end would show. Ending goes
    // from depth 2 to 1 without touching the cursor, then from 1 to 0, which puts up the arrow.
    SetCursor(wait);
    EXPECT_EQ(1, EndWaitCursor(&frame));
    EXPECT_EQ(wait, GetCursor());
    EXPECT_EQ(0, EndWaitCursor(&frame));
    EXPECT_EQ(arrow, GetCursor());

    // An unmatched end stays at 0.
    EXPECT_EQ(0, m_app->EndBusy(nullptr));
    EXPECT_EQ(0, m_app->BusyDepth());
}

TEST_F(BusyStateTest, ModalBoxesShowTheArrowOnlyWhileBusy)
{
    AppFrame frame(u"main");
    ASSERT_TRUE(frame.Create());
    ASSERT_EQ(&frame, m_app->MainFrame());
    HCURSOR wait = BusyStateSystemCursor(reinterpret_cast<const char16_t*>(IDC_WAIT));
    HCURSOR arrow = BusyStateSystemCursor(reinterpret_cast<const char16_t*>(IDC_ARROW));

    // At depth 0 the call must leave the cursor as it is, even when that happens to be the wait
    // cursor.
    SetCursor(wait);
    m_app->ShowArrowWhileBusy();
    EXPECT_EQ(wait, GetCursor());

    m_app->BeginBusy(&frame);
    m_app->ShowArrowWhileBusy();
    EXPECT_EQ(arrow, GetCursor());
    m_app->RestoreWaitCursor();
    EXPECT_EQ(wait, GetCursor());
    m_app->EndBusy(&frame);
}

TEST_F(BusyStateTest, QuietModeNestsAndAnswersBoxesWithoutShowingThem)
{
    m_app->BeginQuietMode();
    m_app->BeginQuietMode();
    EXPECT_TRUE(m_app->IsQuietMode());
    // The quiet answer follows the buttons of the box: Yes for yes/no, Cancel for retry/cancel so
    // that no retry loop runs on, and OK for OK/cancel.
    EXPECT_EQ(IDYES, UiMessageBox(u"Overwrite?", u"Save", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDCANCEL, UiMessageBox(u"Again?", u"Load", MB_RETRYCANCEL));
    EXPECT_EQ(IDOK, UiMessageBox(u"Done", u"Save", MB_OKCANCEL));

    m_app->EndQuietMode();
    EXPECT_TRUE(m_app->IsQuietMode());
    EXPECT_TRUE(IsUiQuiet());
    EXPECT_EQ(0, g_boxesShown);

    m_app->EndQuietMode();
    // Two begins are followed by three ends; the surplus one must not upset the state.
    m_app->EndQuietMode();
    EXPECT_FALSE(m_app->IsQuietMode());
    EXPECT_FALSE(IsUiQuiet());
    EXPECT_EQ(IDCANCEL, UiMessageBox(u"Shown", u"Box", MB_YESNOCANCEL));
    EXPECT_EQ(1, g_boxesShown);
}

TEST_F(BusyStateTest, QuietModeEndsWithTheApplication)
{
    // The level is left open on purpose: deleting the application has to end the quiet state that
    // message boxes look at.
    m_app->BeginQuietMode();
    delete m_app;
    m_app = nullptr;
    EXPECT_FALSE(IsUiQuiet());
}

TEST_F(BusyStateTest, CaptureCollectsQuietAnswersAndNests)
{
    VokText outer, inner;
    // No capture is set yet, so this text must not turn up in either buffer.
    m_app->ConsolePrint(u"dropped %i", 1);
    EXPECT_EQ(nullptr, m_app->SetConsoleCapture(&outer));
    EXPECT_EQ(IDYES, m_app->QuietAnswer(u"Replace file?", u"Copy", MB_YESNOCANCEL));
    // The previous target comes back from each change. The inner capture takes only "n=7", and
    // once the outer one is restored its text continues where it stopped.
    EXPECT_EQ(&outer, m_app->SetConsoleCapture(&inner));
    m_app->ConsolePrint(u"%s=%i", u"n", 7);
    EXPECT_EQ(&inner, m_app->SetConsoleCapture(&outer));
    EXPECT_EQ(IDOK, m_app->QuietAnswer(u"Finished", u"Copy", MB_OK));
    m_app->SetConsoleCapture(nullptr);

    // Each quiet answer starts with a line feed and then gives caption and text, which is why the
    // capture begins with an empty line.
    EXPECT_EQ(VokTestNarrow(u"\nCopy: Replace file?\nCopy: Finished"),
              VokTestNarrow(outer.CStr()));
    EXPECT_EQ(std::string("n=7"), VokTestNarrow(inner.CStr()));
}

TEST_F(BusyStateTest, LongConsoleTextIsCutNotFatal)
{
    VokText capture;
    // The capture is a pointer to a local text, so it has to be taken off before the text goes out
    // of scope; the application lives on until TearDown.
    m_app->SetConsoleCapture(&capture);
    VokText big;
    big.AppendChars(u'x', 40000);
    m_app->ConsolePrint(u"%s", big.CStr());
    m_app->SetConsoleCapture(nullptr);
    // Of the 40000 units printed the first 32767 are kept.
    EXPECT_EQ(32767, capture.Length());
}

TEST_F(BusyStateTest, DuplicateSettingsIgnoringCaseAreRefused)
{
    int32_t a = 0, b = 0;
    EXPECT_NE(nullptr, m_app->AddConsoleSetting(u"View", u"Smooth", &a, ConsoleSetting::OnOff,
                                                nullptr));
    EXPECT_EQ(nullptr, m_app->AddConsoleSetting(u"VIEW", u"smooth", &b, ConsoleSetting::OnOff,
                                                nullptr));
    // Group and name together make the key, so a second name under "View" is accepted. With the
    // refused one left out the count is 2.
    EXPECT_NE(nullptr, m_app->AddConsoleSetting(u"View", u"Fast", &b, ConsoleSetting::OnOff,
                                                nullptr));
    EXPECT_EQ(2, m_app->ConsoleSettingCount());
}

TEST_F(BusyStateTest, SetCommandShowsAndChangesOnlyExactNames)
{
    int32_t smooth = 1;
    int32_t mode = 2;
    m_app->AddConsoleSetting(u"View", u"Smooth", &smooth, ConsoleSetting::OnOff, nullptr);
    ConsoleSetting* choice =
        m_app->AddConsoleSetting(u"Pattern", u"Mode", &mode, ConsoleSetting::Choice, nullptr);
    choice->AddChoice(u"Fine", 1);
    choice->AddChoice(u"Coarse", 2);

    struct Case
    {
        const char16_t* command;
        bool taken;
        int32_t smooth;
        int32_t mode;
    };
    // The rows run in order on the same two variables, so each expects what the rows before it
    // left. Row 2 turns Smooth to 0, the refused rows keep it there, and "7" makes it 1, not 7. An
    // unknown choice still counts as taken, since the setting itself was found.
    const Case cases[] = {
        {u"set View Smooth", true, 1, 2},          // shows, changes nothing
        {u"SET View Smooth Disabled", true, 0, 2},
        {u"Set view Smooth 1", false, 0, 2},       // names are case-sensitive
        {u"Set View smooth 1", false, 0, 2},
        {u"Set View Other 1", false, 0, 2},
        {u"Settle View Smooth 1", false, 0, 2},
        {u"Set View Smooth 7", true, 1, 2},
        {u"Set Pattern Mode Fine", true, 1, 1},
        {u"Set Pattern Mode fine", true, 1, 1},    // no such choice: unchanged
    };
    for (const Case& c : cases) {
        ConsoleCommand record{nullptr, VokText(c.command), 0};
        EXPECT_EQ(c.taken, m_app->HandleSetCommand(record)) << VokTestNarrow(c.command);
        // The handled mark in the record has to agree with the returned value.
        EXPECT_EQ(c.taken ? 1 : 0, record.handled) << VokTestNarrow(c.command);
        EXPECT_EQ(c.smooth, smooth) << VokTestNarrow(c.command);
        EXPECT_EQ(c.mode, mode) << VokTestNarrow(c.command);
    }
}

TEST(ConsoleSettingTest, TextsOfOnOffAndChoiceSettings)
{
    int32_t on = 0;
    ConsoleSetting flag(u"View", u"Smooth", &on, ConsoleSetting::OnOff, nullptr);
    struct Case
    {
        const char16_t* text;
        int32_t value;
    };
    // Numbers other than 0 count as on, also negative ones, and a word that is not known reads as
    // 0.
    const Case cases[] = {
        {u"enabled", 1}, {u"DISABLED", 0}, {u"7", 1}, {u"0", 0}, {u"-3", 1}, {u"yes", 0},
    };
    for (const Case& c : cases) {
        // 5 is no valid result, so a text that left the value untouched would be noticed.
        on = 5;
        flag.SetFromText(VokText(c.text));
        EXPECT_EQ(c.value, on) << VokTestNarrow(c.text);
    }
    EXPECT_EQ(std::string("Disabled"), VokTestNarrow(flag.AsText().CStr()));

    int32_t value = 0;
    ConsoleSetting pick(u"Pattern", u"Mode", &value, ConsoleSetting::Choice, nullptr);
    pick.AddChoice(u"Fine", 1);
    pick.AddChoice(u"Coarse", 2);
    // "Fine" now stands for both 1 and 3. Reading the text takes the later entry, 3, while showing
    // goes by value, so 1 still gives "Fine" and 9, which has no entry, gives an empty text.
    pick.AddChoice(u"Fine", 3);
    pick.SetFromText(VokText(u"Fine"));
    EXPECT_EQ(3, value);        // the last match
    value = 1;
    EXPECT_EQ(std::string("Fine"), VokTestNarrow(pick.AsText().CStr()));
    value = 9;
    EXPECT_TRUE(pick.AsText().IsEmpty());
}

}
