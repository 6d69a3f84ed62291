/*
 * Shows message boxes through MessageBoxCall and compares the answer, the to-all flag, the
 * captions and the default and escape buttons with tables of expected values. The constructor of
 * MessageBoxCall runs the box until it ends, so a ModalSteps has to exist before it. Its step runs
 * on a timer tick inside that wait, finds the box by its text item, notes its look in a BoxSeen
 * and sends the command that ends it. The fixture gives each test its own Application; one test
 * deletes it to reach the system's box, another uses quiet mode, where no box may appear.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"

namespace {

// Text past 127 characters is cut. A null window leaves the zeroed buffer as it is, so a missing
// item reads as an empty string.
std::string WindowText(HWND window)
{
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

// What the shown box looked like.
struct BoxSeen
{
    std::vector<std::string> captions;
    // These start at values that no test expects, so a step that never found the box makes the
    // comparisons fail instead of passing on defaults.
    int defaultIndex = -2;
    int escapeIndex = -2;
    bool checkShown = true;
    std::string caption;
    std::string text;
};

// Returns null when no box is up or when the window found is not a CustomMessage. In the second
// case *window is still set, so callers test the return value and not the handle.
CustomMessage* OpenBox(HWND* window)
{
    *window = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT);
    return *window ? dynamic_cast<CustomMessage*>(Window::FromHandle(*window)) : nullptr;
}

// Must run before anything that ends the box, since it reads live windows. Without a box it leaves
// seen untouched.
void Look(BoxSeen& seen)
{
    HWND box = nullptr;
    CustomMessage* message = OpenBox(&box);
    if (!message)
        return;
    // Button i has the control id FirstButtonId + i, counted from the left of the expected lists.
    // The press column of the button table uses the same numbering.
    for (int i = 0; i < message->ButtonCount(); ++i)
        seen.captions.push_back(WindowText(GetDlgItem(box, CustomMessage::FirstButtonId + i)));
    seen.defaultIndex = message->DefaultIndex();
    seen.escapeIndex = message->EscapeIndex();
    // An item absent from the box would also count as not shown, because IsWindowVisible gives
    // FALSE for a null handle.
    seen.checkShown = IsWindowVisible(GetDlgItem(box, IDC_MSGBOX_NOTAGAIN)) != FALSE;
    seen.caption = WindowText(box);
    seen.text = WindowText(GetDlgItem(box, IDC_MSGBOX_TEXT));
}

class MessageBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // Loaded texts can replace the built-in captions, so the tests compare literal captions
        // only while this is true.
        m_builtInCaptions = !TextHolder::Instance()->IsLoaded();
    }
    void TearDown() override
    {
        // A capture set by a test is a local of the test body and is already destroyed here, so
        // the Application must let go of it before its own end. m_app must not be null at this
        // point.
        m_app->SetConsoleCapture(nullptr);
        delete m_app;
    }
    Application* m_app;
    bool m_builtInCaptions = true;
};

} // namespace

TEST_F(MessageBoxTest, QuietModeAnswersAndLogsWithoutShowing)
{
    // The answer expected for each button set, with its word as logged. The quiet answer need not
    // be a button of the set: abort, retry, ignore gives IDOK. Retry, cancel gives IDCANCEL.
    struct
    {
        uint32_t type;
        int32_t answer;
        const char* word;
    } const cases[] = {{MB_OK, IDOK, "Ok"},
                       {MB_OKCANCEL, IDOK, "Ok"},
                       {MB_ABORTRETRYIGNORE, IDOK, "Ok"},
                       {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES, "Yes"},
                       {MB_YESNO, IDYES, "Yes"},
                       {MB_RETRYCANCEL, IDCANCEL, "Cancel"}};
    VokText capture;
    m_app->SetConsoleCapture(&capture);
    m_app->BeginQuietMode();
    for (const auto& c : cases) {
        // The log is compared as a whole below, so the line of the previous case has to go first.
        capture.Clear();
        // A shown box would never end: the steps would have to rescue it.
        ModalSteps guard({});
        MessageBoxCall box(nullptr, u"Text", u"Cap", c.type);
        EXPECT_EQ(c.answer, box.Answer()) << c.type;
        EXPECT_FALSE(box.ToAll());
        // With no steps at all, each tick counts as idle. At the fortieth, about one second at 25
        // ms a tick, ModalSteps would end an open box and this would turn true.
        EXPECT_FALSE(guard.Rescued());
        if (m_builtInCaptions) {
            std::u16string word(c.word, c.word + strlen(c.word));
            // For MB_YESNO this gives a line break and then "Cap: Text (Yes)": caption, text and
            // the answer's word without its ampersand.
            std::u16string expected = u"\nCap: Text (" + word + u")";
            EXPECT_EQ(VokTestNarrow(expected.c_str()), VokTestNarrow(capture.CStr()));
        }
    }
    // The program's handler answers the same way.
    UiMessageRequest request = {nullptr, u"Q", u"C", MB_YESNO, 0};
    EXPECT_EQ(IDYES, MessageBoxCall::UiHandler(request));
    m_app->EndQuietMode();
}

TEST_F(MessageBoxTest, ButtonSetsByTypeAndToAllSwitch)
{
    // press is the index of the button clicked and escape the index of the one Escape takes. With
    // the to-all switch, MB_OKCANCEL has four buttons; pressing index 3, "Cancel All", answers
    // IDCANCEL with ToAll() true. The switch adds no button to abort, retry, ignore.
    struct
    {
        uint32_t type;
        bool toAll;
        std::vector<std::string> captions;
        int escape;
        int press;
        int32_t answer;
        bool answerToAll;
    } const cases[] = {
        {MB_OK, false, {"&Ok"}, 0, 0, IDOK, false},
        {MB_OK, true, {"&Ok", "Ok to &All"}, 1, 1, IDOK, true},
        {MB_OKCANCEL, true, {"&Ok", "Ok to &All", "&Cancel", "Cancel All"}, 2, 3, IDCANCEL, true},
        {MB_ABORTRETRYIGNORE, true, {"&Abort", "&Retry", "&Ignore"}, 2, 1, IDRETRY, false},
        {MB_YESNOCANCEL, true, {"&Yes", "Yes to &All", "&No", "&Cancel"}, 3, 2, IDNO, false},
        {MB_YESNO, true, {"&Yes", "Yes to &All", "&No", "No to All"}, 2, 3, IDNO, true},
        {MB_RETRYCANCEL | MB_ICONWARNING, false, {"&Retry", "&Cancel"}, 1, 0, IDRETRY, false},
    };
    for (const auto& c : cases) {
        BoxSeen seen;
        ModalSteps steps({[&] {
            Look(seen);
            HWND box = nullptr;
            // If the box is not found, nothing is clicked here and the idle ticks of ModalSteps
            // end it, which the Rescued() check then reports.
            if (OpenBox(&box))
                ModalSteps::Click(box, CustomMessage::FirstButtonId + c.press);
        }});
        MessageBoxCall box(nullptr, u"The message", u"Title", c.type, c.toAll);
        EXPECT_FALSE(steps.Rescued()) << c.type;
        if (m_builtInCaptions) {
            EXPECT_EQ(c.captions, seen.captions) << c.type;
        } else {
            // Loaded captions may be in another wording, but the number of buttons has to be the
            // same.
            EXPECT_EQ(c.captions.size(), seen.captions.size()) << c.type;
        }
        EXPECT_EQ(0, seen.defaultIndex) << c.type;
        EXPECT_EQ(c.escape, seen.escapeIndex) << c.type;
        EXPECT_FALSE(seen.checkShown);
        EXPECT_EQ("Title", seen.caption);
        EXPECT_EQ("The message", seen.text);
        EXPECT_EQ(c.answer, box.Answer()) << c.type;
        EXPECT_EQ(c.answerToAll, box.ToAll()) << c.type;
    }
}

// The ids sent here stand for a role, not for a button of the box. IDCANCEL takes the escape
// button, which for yes and no is No. IDOK takes the default button, so with MB_YESNOCANCEL and
// MB_DEFBUTTON2 it answers IDNO.
TEST_F(MessageBoxTest, EscapeCloseAndReturnTakeTheirButtons)
{
    struct
    {
        uint32_t type;
        bool toAll;
        UINT message;
        WPARAM wParam;
        int32_t answer;
        bool answerToAll;
    } const cases[] = {
        // Escape as the dialog manager sends it.
        {MB_YESNO, false, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), IDNO, false},
        // The caption bar's close command picks "Ok to All".
        {MB_OK, true, WM_CLOSE, 0, IDOK, true},
        // Return with MB_DEFBUTTON3 on two buttons: the first is the default.
        {MB_OKCANCEL | MB_DEFBUTTON3, false, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), IDOK, false},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, false, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), IDNO,
         false},
    };
    for (const auto& c : cases) {
        ModalSteps steps({[&] {
            HWND box = nullptr;
            if (OpenBox(&box))
                SendMessageW(box, c.message, c.wParam, 0);
        }});
        MessageBoxCall box(nullptr, u"Text", u"Cap", c.type, c.toAll);
        EXPECT_FALSE(steps.Rescued()) << c.type;
        EXPECT_EQ(c.answer, box.Answer()) << c.type;
        EXPECT_EQ(c.answerToAll, box.ToAll()) << c.type;
    }
}

TEST_F(MessageBoxTest, ReplacedCaptionsAndHotKeyLetters)
{
    // Entries are matched by answer id and the list ends at the null caption. Id 99 belongs to no
    // button and has no effect, while "Yes to &All" has no entry and keeps its built-in caption.
    // "Never" gains its ampersand because it contains the letter N of No.
    static const MessageButtonCaption captions[] = {
        {IDYES, u"Sure"}, {IDNO, u"Never"}, {MessageNoToAll, u"None of them"}, {99, u"x"},
        {0, nullptr}};
    BoxSeen seen;
    bool hotKeyTaken = false;
    ModalSteps steps({[&] {
        Look(seen);
        // 'Y' is not in "Sure": no underline, but the key still answers Yes.
        WinMessage key = {ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT), 1, 'Y', WM_KEYDOWN};
        // The key goes straight to the Application's key handling, as no real key press takes
        // place. It is also what ends the box: this step clicks nothing, yet Rescued() must stay
        // false.
        hotKeyTaken = m_app->OnKeyDown(key) != 0;
    }});
    MessageBoxCall box(nullptr, u"", u"Cap", MB_YESNO, true, captions);
    EXPECT_FALSE(steps.Rescued());
    std::vector<std::string> expected = {"Sure", "Yes to &All", "&Never", "None of them"};
    if (m_builtInCaptions) {
        EXPECT_EQ(expected, seen.captions);
    }
    EXPECT_TRUE(hotKeyTaken);
    EXPECT_EQ(IDYES, box.Answer());
    EXPECT_FALSE(box.ToAll());
}

TEST_F(MessageBoxTest, WithoutApplicationTheSystemBoxIsUsed)
{
    delete m_app;
    m_app = nullptr;
    // Deleting the Application must clear the shared instance pointer, as the box is chosen by
    // whether an instance exists.
    ASSERT_EQ(nullptr, *Application::Instance());
    bool systemBox = false;
    ModalSteps steps({[&] {
        // The system box has no item of the program's template.
        systemBox = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT) == nullptr;
        // The system box runs on this thread, so it is the thread's active window while it waits.
        // IDNO is the real id of its No button, and the command ends it.
        HWND box = GetActiveWindow();
        if (box)
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    }});
    MessageBoxCall box(nullptr, u"System", u"Cap", MB_YESNO, true, nullptr, 5);
    EXPECT_TRUE(systemBox);
    EXPECT_EQ(IDNO, box.Answer());
    // TearDown uses m_app without a null check, so the test has to leave a live Application
    // behind.
    m_app = new Application(GetModuleHandleW(nullptr), nullptr);
}
