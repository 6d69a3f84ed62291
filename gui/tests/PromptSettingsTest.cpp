/*
 * Checks the "do not ask again" setting of message boxes, from the stored registry value to the
 * answer a caller receives. A box blocks until it is answered, so a ModalSteps object is set up
 * before it and works the box while it is open. The setting lives in the registry, and two tests
 * also use the program-wide prompt list, so the fixture removes the stored values around each
 * test.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/dialogs/MessagePrompts.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "persist/RegistryKey.h"

namespace {

// Every test starts from a fresh installation: no COMMON\PROMPTS values of
// the prompts used here.
class PromptSettingsTest : public testing::Test
{
protected:
    // Clears before the test as well as after it, so values left by an aborted run do not count.
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        Clear();
    }
    void TearDown() override
    {
        Clear();
        delete m_app;
    }

    static void Clear()
    {
        RegistryKey key(MessagePrompt::KeyPath().CStr(), RegistryKey::ForWriting);
        // A key that cannot be opened is taken as having nothing to remove.
        if (!key.IsOpen())
            return;
        // A new test that stores under another name has to add it here. Deleting a value that does
        // not exist only returns an error, which is ignored.
        for (const char16_t* name : {u"BadCostTables", u"BadSpec", u"TestPrompt"})
            RegDeleteValueW(key.Handle(), reinterpret_cast<const WCHAR*>(name));
    }

    // The stored value: -1 missing, -2 not a DWORD.
    static int StoredValue(const char16_t* name)
    {
        // Reads the registry directly and not through MessagePrompts, so the tests compare against
        // what was really written.
        RegistryKey key(MessagePrompt::KeyPath().CStr(), RegistryKey::ForReading);
        // The size tells the query that 4 bytes fit. The string "1" with its terminator takes just
        // 4, so it gets as far as the type check and gives -2; a longer string would fail the
        // query and give -1.
        DWORD type = 0, value = 0, size = sizeof(value);
        if (!key.IsOpen() ||
            RegQueryValueExW(key.Handle(), reinterpret_cast<const WCHAR*>(name), nullptr, &type,
                             reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
            return -1;
        return type == REG_DWORD ? int(value) : -2;
    }

    Application* m_app;
};

} // namespace

TEST_F(PromptSettingsTest, StatesLiveInTheRegistryAndUnknownIdsAreOn)
{
    // A list of its own, so what is registered here stays out of the program-wide one.
    MessagePrompts prompts;
    EXPECT_TRUE(prompts.Register(5, u"Cost tables", u"BadCostTables"));
    // The second registration of an id is refused, and the first description stays.
    EXPECT_FALSE(prompts.Register(5, u"Again", u"BadSpec"));
    EXPECT_EQ("Cost tables", VokTestNarrow(prompts.Find(5)->Description().CStr()));
    EXPECT_EQ(nullptr, prompts.Find(6));

    // Fresh: on, with nothing stored.
    EXPECT_TRUE(prompts.IsEnabled(5));
    EXPECT_TRUE(prompts.SetEnabled(5, false));
    EXPECT_EQ(0, StoredValue(u"BadCostTables"));
    EXPECT_FALSE(prompts.IsEnabled(5));
    // Switching on again writes a 1; it does not delete the value, so "on" can be stored or simply
    // missing.
    EXPECT_TRUE(prompts.SetEnabled(5, true));
    EXPECT_EQ(1, StoredValue(u"BadCostTables"));
    EXPECT_TRUE(prompts.IsEnabled(5));

    // An id never registered is on, and switching it writes nothing.
    EXPECT_TRUE(prompts.IsEnabled(6));
    EXPECT_FALSE(prompts.SetEnabled(6, false));

    // A value of another type counts as switched off.
    prompts.Register(4, u"Spec", u"BadSpec");
    {
        RegistryKey key(MessagePrompt::KeyPath().CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetString(u"BadSpec", u"1"));
    }
    EXPECT_EQ(-2, StoredValue(u"BadSpec"));
    EXPECT_FALSE(prompts.IsEnabled(4));
}

TEST_F(PromptSettingsTest, TickingTheBoxSwitchesTheQuestionOffForGood)
{
    // The box is given only the id 5 and no list, so the prompt has to be in the program-wide one.
    MessagePrompts& prompts = MessagePrompts::Program();
    prompts.Register(5, u"Cost tables", u"BadCostTables");
    ASSERT_TRUE(prompts.IsEnabled(5));

    // Alt+F4 with the box ticked: the choice is not kept.
    bool checkShown = false;
    // Has to exist before the box: the constructor of MessageBoxCall returns only when the box has
    // been answered.
    ModalSteps closeSteps({[&] {
        HWND box = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT);
        HWND check = GetDlgItem(box, IDC_MSGBOX_NOTAGAIN);
        checkShown = IsWindowVisible(check) != FALSE;
        SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(box, WM_CLOSE, 0, 0);
    }});
    MessageBoxCall closed(nullptr, u"Costs?", u"Cap", MB_YESNO, false, nullptr, 5);
    EXPECT_FALSE(closeSteps.Rescued());
    EXPECT_TRUE(checkShown);
    EXPECT_EQ(IDNO, closed.Answer());
    EXPECT_TRUE(prompts.IsEnabled(5));

    // Escape with the box ticked keeps it.
    ModalSteps escapeSteps({[&] {
        HWND box = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT);
        SendMessageW(GetDlgItem(box, IDC_MSGBOX_NOTAGAIN), BM_SETCHECK, BST_CHECKED, 0);
        // Escape reaches a dialog as an IDCANCEL command. A Yes/No box has no such button, and the
        // caller gets IDNO.
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    MessageBoxCall escaped(nullptr, u"Costs?", u"Cap", MB_YESNO, false, nullptr, 5);
    EXPECT_FALSE(escapeSteps.Rescued());
    EXPECT_EQ(IDNO, escaped.Answer());
    EXPECT_FALSE(prompts.IsEnabled(5));
    EXPECT_EQ(0, StoredValue(u"BadCostTables"));
}

TEST_F(PromptSettingsTest, ASwitchedOffQuestionIsAnsweredWithoutShowingOrLogging)
{
    MessagePrompts& prompts = MessagePrompts::Program();
    prompts.Register(5, u"Cost tables", u"BadCostTables");
    ASSERT_TRUE(prompts.SetEnabled(5, false));
    VokText capture;
    m_app->SetConsoleCapture(&capture);
    // The answer follows from the button set alone. It need not be a button of the box:
    // Abort/Retry/Ignore yields IDOK.
    struct
    {
        uint32_t type;
        int32_t answer;
    } const cases[] = {{MB_YESNO, IDYES}, {MB_RETRYCANCEL, IDCANCEL}, {MB_OKCANCEL, IDOK},
                       {MB_ABORTRETRYIGNORE, IDOK}};
    for (bool quiet : {false, true}) {
        if (quiet)
            m_app->BeginQuietMode();
        for (const auto& c : cases) {
            // A shown box would stay until the steps rescued it.
            ModalSteps guard({});
            MessageBoxCall box(nullptr, u"Costs?", u"Cap", c.type, false, nullptr, 5);
            EXPECT_FALSE(guard.Rescued());
            EXPECT_EQ(c.answer, box.Answer()) << c.type << " " << quiet;
        }
        if (quiet)
            m_app->EndQuietMode();
    }
    // Checked after both passes, so output from any of the eight calls would show up here.
    EXPECT_TRUE(capture.IsEmpty());
    // The capture text is a local variable, so the application has to let go of it before the test
    // ends.
    m_app->SetConsoleCapture(nullptr);

    // Without a message id the same question is shown.
    ModalSteps steps({[&] {
        HWND box = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT);
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    MessageBoxCall shown(nullptr, u"Costs?", u"Cap", MB_YESNO);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(IDNO, shown.Answer());
}
