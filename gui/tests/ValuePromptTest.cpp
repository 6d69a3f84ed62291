/*
 * Runs the value prompt modally, answers it by script and checks the variable it is bound to. A
 * test passes that variable to the prompt, gives ModalSteps the lambdas that act on the open
 * dialog, and calls Run, which returns once the dialog is closed. So the steps object must exist
 * before Run, and whatever a test wants to know of the controls is copied into locals by a step.
 * The variable's type and the other constructor arguments decide which input control is shown: a
 * plain or multi-line edit, a list or an editable combo.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "core/DynPtrArray.h"
#include "gui/controls/EditTextPrompt.h"
#include "gui/controls/RealEdit.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"

namespace {

// Takes null as an empty text. Characters are cut to eight bits, which suits the ASCII texts used
// here.
std::string Narrow(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

std::string ItemText(HWND dialog, int id)
{
    WCHAR buffer[256] = {};
    GetDlgItemTextW(dialog, id, buffer, 256);
    return Narrow(reinterpret_cast<const char16_t*>(buffer));
}

void SetItem(HWND dialog, int id, const char* text)
{
    std::u16string wide(text, text + strlen(text));
    SetDlgItemTextW(dialog, id, reinterpret_cast<const WCHAR*>(wide.c_str()));
}

// CB_GETLBTEXT is given no buffer size, so an entry has to fit 255 characters and the terminating
// zero.
std::string ListEntry(HWND combo, int index)
{
    WCHAR buffer[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
    return Narrow(reinterpret_cast<const char16_t*>(buffer));
}

// Reads the control's own style bit; IsWindowVisible would depend on the dialog's visibility as
// well.
bool Shown(HWND dialog, int id)
{
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

class ValuePromptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_choices = new DynPtrArray<VokText>(true);
    }
    void TearDown() override
    {
        delete m_choices;
        delete m_app;
    }
    // Index -1 appends, so the choices keep the order of the call.
    void Choices(std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* t : texts)
            m_choices->InsertAt(new VokText(t), -1);
    }

    Application* m_app = nullptr;
    DynPtrArray<VokText>* m_choices = nullptr;
};

} // namespace

// The bound variable supplies the first text, "before". The step enters "after" in both rounds,
// and the variable takes it just when OK closes the dialog.
TEST_F(ValuePromptTest, TextIsStoredOnOkOnlyAndCancelLeavesIt)
{
    for (int button : {IDOK, IDCANCEL}) {
        VokText answer(u"before");
        EditTextPrompt prompt(nullptr, u"Name", u"Enter a name:", &answer, nullptr, 0, 0, 0);
        std::string shownFirst, caption;
        bool onlyEditShown = false;
        ModalSteps steps({[&] {
            HWND d = prompt.Handle();
            shownFirst = ItemText(d, IDC_VALUEPROMPT_EDIT);
            WCHAR title[64] = {};
            GetWindowTextW(d, title, 64);
            caption = Narrow(reinterpret_cast<const char16_t*>(title));
            onlyEditShown = Shown(d, IDC_VALUEPROMPT_EDIT) && !Shown(d, IDC_VALUEPROMPT_MULTI) &&
                            !Shown(d, IDC_VALUEPROMPT_COMBO) && !Shown(d, IDC_VALUEPROMPT_LIST);
            SetItem(d, IDC_VALUEPROMPT_EDIT, "after");
            ModalSteps::Click(d, button);
        }});
        prompt.Run(true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ("before", shownFirst);
        EXPECT_EQ("Name", caption);
        EXPECT_TRUE(onlyEditShown);
        EXPECT_EQ(button == IDOK ? "after" : "before", Narrow(answer.CStr()));
        EXPECT_EQ(button == IDOK, prompt.IsAccepted());
        EXPECT_EQ(nullptr, prompt.InputControl());
    }
}

// Without typing the choices are in a sorted list, which starts with "apple"; with typing they are
// in an editable combo that keeps the given order, starting with "pear".
TEST_F(ValuePromptTest, TextChoicesAreSortedUnlessTypingIsAllowed)
{
    Choices({u"pear", u"apple", u"fig"});
    for (int typing : {0, 1}) {
        VokText answer(u"fig");
        EditTextPrompt prompt(nullptr, u"Fruit", u"Pick:", &answer, m_choices, typing, 0, 0);
        std::string first, selected;
        ModalSteps steps({[&] {
            HWND d = prompt.Handle();
            int id = typing ? IDC_VALUEPROMPT_COMBO : IDC_VALUEPROMPT_LIST;
            HWND combo = GetDlgItem(d, id);
            EXPECT_TRUE(Shown(d, id));
            first = ListEntry(combo, 0);
            selected = ItemText(d, id);
            // Row 0 of the sorted list is "apple" while m_choices has "pear" at 0, so the answer
            // has to come from the row's text and not its index.
            if (typing)
                SetItem(d, id, "kiwi");
            else
                SendMessageW(combo, CB_SETCURSEL, 0, 0);
            ModalSteps::Click(d, IDOK);
        }});
        prompt.Run(true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_EQ(typing ? "pear" : "apple", first);
        EXPECT_EQ("fig", selected);
        EXPECT_EQ(typing ? "kiwi" : "apple", Narrow(answer.CStr()));
    }
}

// The answer is the index of a choice: 2 preselects the third entry, and picking row 1 stores 1.
// Sorting the list would break this match of row and index.
TEST_F(ValuePromptTest, IntegerByListKeepsTheOrderOfItsChoices)
{
    Choices({u"zeta", u"alpha", u"a rather long choice that needs a much wider list than this small one, really"});
    int32_t answer = 2;
    EditTextPrompt prompt(nullptr, u"Pick", u"Which one?", &answer, m_choices);
    std::string entries;
    int32_t loaded = -1;
    LONG listWidth = 0, dialogWidth = 0, textWidth = 0;
    ModalSteps steps({[&] {
        HWND d = prompt.Handle();
        HWND list = GetDlgItem(d, IDC_VALUEPROMPT_LIST);
        for (int i = 0; i < 3; ++i)
            entries += ListEntry(list, i) + "|";
        loaded = static_cast<int32_t>(SendMessageW(list, CB_GETCURSEL, 0, 0));
        RECT r;
        GetWindowRect(list, &r);
        listWidth = r.right - r.left;
        HDC dc = GetDC(list);
        // Text width depends on the font, so the list's own font is selected for measuring. The
        // old one goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
        const char16_t* longest = m_choices->At(2)->CStr();
        SIZE size = {};
        GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(longest), m_choices->At(2)->Length(),
                              &size);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        textWidth = size.cx;
        GetWindowRect(d, &r);
        dialogWidth = r.right - r.left;
        SendMessageW(list, CB_SETCURSEL, 1, 0);
        ModalSteps::Click(d, IDOK);
    }});
    prompt.Run(true);
    EXPECT_EQ("zeta|alpha|a rather long choice that needs a much wider list than this small one, really|", entries);
    EXPECT_EQ(2, loaded);
    EXPECT_EQ(1, answer);
    // The list grew to show the long choice whole.
    EXPECT_GT(listWidth, textWidth);
    EXPECT_GT(dialogWidth, listWidth);
}

// 50 lies above the limit of 10, so the first OK neither stores it nor closes the dialog. The
// second step can run because the dialog is still there, and its 7 is accepted.
TEST_F(ValuePromptTest, IntegerOutOfRangeKeepsTheDialogOpen)
{
    int32_t answer = 5;
    EditTextPrompt prompt(nullptr, u"Count", u"How many?", &answer, 1, 10, 0);
    bool stillOpen = false;
    ModalSteps steps({[&] {
                          SetItem(prompt.Handle(), IDC_VALUEPROMPT_EDIT, "50");
                          ModalSteps::Click(prompt.Handle(), IDOK);
                      },
                      [&] {
                          stillOpen = IsWindow(prompt.Handle()) && prompt.Handle();
                          SetItem(prompt.Handle(), IDC_VALUEPROMPT_EDIT, "7");
                          ModalSteps::Click(prompt.Handle(), IDOK);
                      }});
    prompt.Run(true);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(7, answer);
}

TEST_F(ValuePromptTest, SpinnerAndRealEditAnswer)
{
    int32_t count = 4;
    EditTextPrompt spin(nullptr, u"Count", u"How many?", &count, 0, 20, 2);
    ModalSteps spinSteps({[&] {
        HWND edit = GetDlgItem(spin.Handle(), IDC_VALUEPROMPT_EDIT);
        EXPECT_NE(0, GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL);
        // One press of the upper arrow adds the step: 4 + 2 = 6, within the limits 0 and 20.
        SendMessageW(edit, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
        ModalSteps::Click(spin.Handle(), IDOK);
    }});
    spin.Run(true);
    EXPECT_EQ(6, count);

    double length = 1.5;
    EditTextPrompt real(nullptr, u"Length", u"How long?", &length, 1, 3, 0, 0);
    std::string shown;
    ModalSteps realSteps({[&] {
        shown = ItemText(real.Handle(), IDC_VALUEPROMPT_EDIT);
        SetItem(real.Handle(), IDC_VALUEPROMPT_EDIT, "2.125");
        ModalSteps::Click(real.Handle(), IDOK);
    }});
    real.Run(true);
    // The value is shown without padding zeros, and the three decimals of 2.125 come back
    // unchanged.
    EXPECT_EQ("1.5", shown);
    EXPECT_DOUBLE_EQ(2.125, length);
}

// RealMixedValue is shown as the text "Mixed Value" instead of a number, placed behind the named
// options and preselected. Cancel leaves the variable at that value although Half was picked.
TEST_F(ValuePromptTest, MixedRealValueIsOfferedAsAnOption)
{
    for (int button : {IDOK, IDCANCEL}) {
        double value = RealMixedValue;
        EditTextPrompt prompt(nullptr, u"Width", u"Width:", &value, 0, 2, 0, 0);
        prompt.AddOption(u"Half", 0.5);
        prompt.AddOption(u"", 9); // no name: not offered
        std::string shown, last;
        int count = 0;
        ModalSteps steps({[&] {
            HWND d = prompt.Handle();
            HWND combo = GetDlgItem(d, IDC_VALUEPROMPT_COMBO);
            shown = ItemText(d, IDC_VALUEPROMPT_COMBO);
            count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
            last = ListEntry(combo, 1);
            SendMessageW(combo, CB_SETCURSEL, 0, 0);
            // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the test sends it as a user's
            // choice would.
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_VALUEPROMPT_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            ModalSteps::Click(d, button);
        }});
        prompt.Run(true);
        EXPECT_EQ("Mixed Value", shown);
        EXPECT_EQ("Mixed Value", last);
        EXPECT_EQ(3, count); // Half, Mixed Value, the custom entry
        EXPECT_DOUBLE_EQ(button == IDOK ? 0.5 : RealMixedValue, value);
    }
}

// Both prompts ask for a password field with the last argument. The height of 120 turns the second
// one into a multi-line edit, which shows its text in the clear.
TEST_F(ValuePromptTest, PasswordAndMultiLineQuestions)
{
    VokText secret(u"pw");
    EditTextPrompt password(nullptr, u"Login", u"Password:", &secret, nullptr, 0, 0, 1);
    LRESULT passwordChar = 0;
    std::string ok, cancel;
    ModalSteps steps({[&] {
        HWND d = password.Handle();
        passwordChar = SendMessageW(GetDlgItem(d, IDC_VALUEPROMPT_EDIT), EM_GETPASSWORDCHAR, 0, 0);
        ok = ItemText(d, IDOK);
        cancel = ItemText(d, IDCANCEL);
        ModalSteps::Click(d, IDOK);
    }});
    password.Run(true);
    EXPECT_NE(0, passwordChar);
    EXPECT_EQ("pw", Narrow(secret.CStr()));
    EXPECT_EQ("Ok", ok);
    EXPECT_EQ("Cancel", cancel);

    VokText notes(u"one\ntwo");
    EditTextPrompt multi(nullptr, u"Notes", u"Notes:", &notes, nullptr, 0, 120, 1);
    // Starts at 1 so that the 0 expected below can come from the control alone.
    LRESULT multiPassword = 1;
    LONG editHeight = 0;
    ModalSteps multiSteps({[&] {
        HWND d = multi.Handle();
        HWND edit = GetDlgItem(d, IDC_VALUEPROMPT_MULTI);
        EXPECT_TRUE(Shown(d, IDC_VALUEPROMPT_MULTI));
        EXPECT_FALSE(Shown(d, IDC_VALUEPROMPT_EDIT));
        multiPassword = SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0);
        RECT client;
        GetClientRect(edit, &client);
        // A client rectangle starts at 0, so bottom is the height.
        editHeight = client.bottom;
        SetItem(d, IDC_VALUEPROMPT_MULTI, "three\r\nfour");
        ModalSteps::Click(d, IDOK);
    }});
    multi.Run(true);
    EXPECT_EQ(0, multiPassword);
    EXPECT_NEAR(120, editHeight, 2);
    // The edit separates lines by a carriage return and a line feed; the stored answer has the
    // line feed alone.
    EXPECT_EQ("three\nfour", Narrow(notes.CStr()));
}

// Line breaks in the prompt count and its length does not: the overlong single line leaves the
// height as it is for "Short:", while two breaks raise it.
TEST_F(ValuePromptTest, OnlyAMultiLinePromptMakesTheDialogTaller)
{
    auto heightFor = [](const char16_t* text) {
        VokText answer;
        EditTextPrompt prompt(nullptr, u"Q", text, &answer, nullptr, 0, 0, 0);
        LONG height = 0;
        ModalSteps steps({[&] {
            RECT r;
            GetWindowRect(prompt.Handle(), &r);
            height = r.bottom - r.top;
            ModalSteps::Click(prompt.Handle(), IDCANCEL);
        }});
        prompt.Run(true);
        return height;
    };
    LONG plain = heightFor(u"Short:");
    LONG longLine = heightFor(u"A prompt of a single line that is far too long to fit into the "
                              u"width of this small dialog at all:");
    LONG threeLines = heightFor(u"First line\nSecond line\nThird line:");
    EXPECT_GT(plain, 0);
    EXPECT_EQ(plain, longLine);
    EXPECT_GT(threeLines, plain);
}
