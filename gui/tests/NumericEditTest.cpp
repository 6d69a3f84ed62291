/*
 * Types into whole-number, real and spinner edits and checks which characters get in, what the
 * field shows, when the range refuses a value and when the bound variable changes. The fixture
 * opens a dialog with one plain edit field, and each test attaches an edit object to it by id.
 * SetText replaces the whole text, while TypeAtEnd sends single characters as the keyboard would,
 * so both ways of changing the field are covered. The variable changes only on Save. The last test
 * runs a whole form through its OK button, driven by ModalSteps.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/VokLocale.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/UnsignedLongEdit.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/tests/ControlFixture.h"
#include "gui/tests/ModalSteps.h"

namespace {

const int EditId = 100;

// Keeps the low byte of each character, so it suits ASCII text only. Null gives an empty string.
std::string Narrow(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

std::string Text(HWND window)
{
    WCHAR buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return Narrow(reinterpret_cast<const char16_t*>(buffer));
}

// Widens character by character, which is right for ASCII only. The edit object attached to the
// field sees this change too: setting an empty text makes it show a zero.
void SetText(HWND window, const char* text)
{
    std::u16string wide(text, text + strlen(text));
    SetWindowTextW(window, reinterpret_cast<const WCHAR*>(wide.c_str()));
}

// Types the keys at the end of the text.
void TypeAtEnd(HWND window, const char* keys)
{
    // A position past the end is cut back to the end of the text, so this puts the caret there and
    // drops any selection.
    SendMessageW(window, EM_SETSEL, 0x7FFF, 0x7FFF);
    for (const char* k = keys; *k; ++k)
        SendMessageW(window, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*k)), 1);
}

class NumericEditTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The field has to be in the template before Open, which makes the dialog from it.
        m_template.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5,
                        150, 12, EditId, u"");
        Open();
    }
    void TearDown() override
    {
        // The decimal separator is shared by the whole program. Without the reset, a comma set by
        // one test would change what later tests show.
        VokLocale::Reset();
        ControlFixture::TearDown();
    }
    HWND Edit() const { return Item(EditId); }
};

} // namespace

TEST_F(NumericEditTest, IntegerEditsLetOnlyNumberCharactersIn)
{
    struct Case
    {
        const char* start;
        const char* keys;
        const char* shown;
    };
    // Each case sets a text, types keys and compares the result. A sign may stand at the start,
    // but a minus after "1" is refused, as are letters, points and spaces. The case with an empty
    // text and no keys shows "0", because the edit fills in a zero by itself.
    const Case intCases[] = {
        {"12", "a", "12"},   {"12", "3", "123"}, {"", "", "0"},   {"1", "-", "1"},
        {"-", "7", "-7"},    {"+", "4", "+4"},   {"5", ".", "5"},  {"5", " ", "5"},
    };
    int32_t value = 0;
    IntEdit edit(m_dialog, EditId, &value, 0, 0);
    for (const Case& c : intCases) {
        SetText(Edit(), c.start);
        TypeAtEnd(Edit(), c.keys);
        EXPECT_EQ(c.shown, Text(Edit())) << c.start << " + " << c.keys;
    }
}

TEST_F(NumericEditTest, EmptyingAnIntEditLeavesZeroSelected)
{
    int32_t value = 42;
    IntEdit edit(m_dialog, EditId, &value, 0, 0);
    // Selects the whole "42", so that a single backspace empties the field.
    SendMessageW(Edit(), EM_SETSEL, 0, -1);
    SendMessageW(Edit(), WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("0", Text(Edit()));
    // Starts at values that cannot be right here, so a query that fills in nothing fails the
    // checks below.
    DWORD start = 9, end = 9;
    SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // The selection from 0 to 1 covers the "0" that was put in, which is why the next key replaces
    // it.
    EXPECT_EQ(0u, start);
    EXPECT_EQ(1u, end);
    // The next key replaces the zero; a minus is accepted.
    SendMessageW(Edit(), WM_CHAR, '-', 1);
    EXPECT_EQ("-", Text(Edit()));
}

TEST_F(NumericEditTest, UnsignedEditRefusesMinus)
{
    uint32_t value = 7;
    UnsignedLongEdit edit(m_dialog, EditId, &value, 0, 0);
    EXPECT_EQ("7", Text(Edit()));
    // The caret goes to the front, where a sign would belong, so the minus is refused for being a
    // minus and not for its place.
    SendMessageW(Edit(), EM_SETSEL, 0, 0);
    SendMessageW(Edit(), WM_CHAR, '-', 1);
    EXPECT_EQ("7", Text(Edit()));
    SendMessageW(Edit(), WM_CHAR, '+', 1);
    EXPECT_EQ("+7", Text(Edit()));
    // The plus sign is only part of the text: "+7" is stored as 7.
    EXPECT_EQ(1, edit.Save());
    EXPECT_EQ(7u, value);
}

TEST_F(NumericEditTest, RealEditFollowsTheDecimalSeparator)
{
    // Set before the edit is made, as the edit formats its first text, "2,5", with this separator.
    VokLocale::SetDecimal(u',');
    double value = 2.5;
    RealEdit edit(m_dialog, EditId, &value, 1, 6, 0, 0, 0);
    EXPECT_EQ("2,5", Text(Edit()));
    // With a comma already there, neither another comma nor a point gets in. Digits still do, so
    // "25" turns "2,5" into "2,525", which is saved as 2.525.
    TypeAtEnd(Edit(), ",");
    EXPECT_EQ("2,5", Text(Edit()));
    TypeAtEnd(Edit(), ".");
    EXPECT_EQ("2,5", Text(Edit()));
    TypeAtEnd(Edit(), "25");
    EXPECT_EQ("2,525", Text(Edit()));
    EXPECT_EQ(1, edit.Save());
    EXPECT_DOUBLE_EQ(2.525, value);

    // Emptied, it shows the formatted zero.
    SetText(Edit(), "");
    EXPECT_EQ("0,0", Text(Edit()));
}

TEST_F(NumericEditTest, ImperialTypingAcceptsFeetAndInchesInOrder)
{
    double value = 0;
    // The last argument is 1 here and 0 in the other tests; it switches the edit to feet and
    // inches.
    RealEdit edit(m_dialog, EditId, &value, 0, 4, 0, 0, 1);
    SetText(Edit(), "");
    SetText(Edit(), "5'-6 1/2\"");
    EXPECT_EQ("5'-6 1/2\"", Text(Edit()));
    // A foot mark is refused once inches have been typed, here and after a plain 6 inches below,
    // since feet must come first.
    TypeAtEnd(Edit(), "'");
    EXPECT_EQ("5'-6 1/2\"", Text(Edit()));
    SetText(Edit(), "6\"");
    TypeAtEnd(Edit(), "'");
    EXPECT_EQ("6\"", Text(Edit()));
    SetText(Edit(), "5'-6 1/2\"");
    EXPECT_EQ(1, edit.Save());
    // The variable holds inches: 5 feet are 60, and 6 1/2 more make 66.5.
    EXPECT_DOUBLE_EQ(66.5, value);
}

TEST_F(NumericEditTest, RangeIsCheckedOnValidateAndZeroZeroMeansNone)
{
    int32_t value = 5;
    IntEdit ranged(m_dialog, EditId, &value, 0, 10);
    SetText(Edit(), "11");
    // A field sends this message when it is painted. The test hands it over directly and so does
    // not have to wait for a paint.
    ranged.OnCtlColor(WinMessage{m_dialog->Handle(), 0, 0, WM_CTLCOLOREDIT});
    EXPECT_FALSE(ranged.Validate());
    // The upper bound belongs to the range: 10 passes where 11 did not.
    SetText(Edit(), "10");
    ranged.OnCtlColor(WinMessage{m_dialog->Handle(), 0, 0, WM_CTLCOLOREDIT});
    EXPECT_TRUE(ranged.Validate());

    // Id -1 matches no item of the template, so the text is given to the object and not to a
    // window. With both bounds 0 there is no range, and -99999 passes.
    IntEdit open(m_dialog, -1, &value, 0, 0);
    open.SetHeldText(VokText(u"-99999"));
    EXPECT_TRUE(open.Validate());
}

TEST_F(NumericEditTest, SetValueShowsWithoutStoring)
{
    int32_t number = 4;
    {
        // The inner scope ends this edit before a RealEdit is attached to the same field.
        IntEdit edit(m_dialog, EditId, &number, 0, 0);
        // A second argument of 1 adds to the current value, so 4 and 3 show as 7. With 0 the value
        // is replaced, as the "2.0" further down shows.
        edit.SetIntValue(3, 1);
        EXPECT_EQ("7", Text(Edit()));
        EXPECT_EQ(4, number);
    }

    double real = 2.5;
    RealEdit realEdit(m_dialog, EditId, &real, 1, 6, 0, 0, 0);
    realEdit.SetRealValue(1, 1);
    EXPECT_EQ("3.5", Text(Edit()));
    realEdit.SetIntValue(2, 0);
    EXPECT_EQ("2.0", Text(Edit()));
    EXPECT_DOUBLE_EQ(2.5, real);
}

TEST_F(NumericEditTest, SpinnerStepsWithinTheRangeAndBackTowardsIt)
{
    struct Case
    {
        int32_t start;
        int code;
        int32_t shown;
    };
    // Range 0 to 10, step 5. From 10 up or 0 down the step would leave the range and nothing
    // changes. From 12, already outside, steps are taken both ways: up to 17 and down to 7.
    const Case cases[] = {
        {10, SB_LINEUP, 10}, {10, SB_LINEDOWN, 5}, {12, SB_LINEUP, 17}, {12, SB_LINEDOWN, 7},
        {0, SB_LINEDOWN, 0},
    };
    for (const Case& c : cases) {
        int32_t value = c.start;
        IntSpinEdit spin(m_dialog, EditId, &value, 0, 10, 5);
        ScrollBar* bar = spin.PeekVerticalScrollBar();
        ASSERT_NE(nullptr, bar);
        // The bar reads 1 before and after the step. The number is kept in the edit's text and not
        // in the bar's position.
        EXPECT_EQ(1, bar->GetPos());
        SendMessageW(Edit(), WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(std::to_string(c.shown), Text(Edit())) << c.start << " code " << c.code;
        EXPECT_EQ(1, bar->GetPos());
        // Stepping changes the shown text only; the variable waits for Save.
        EXPECT_EQ(c.start, value);
    }
}

TEST_F(NumericEditTest, SpinnerOnADoubleShowsWholeNumbers)
{
    double value = 2.6;
    IntSpinEdit spin(m_dialog, EditId, &value, 0, 0, 1);
    // A spinner bound to a double rounds for display, so 2.6 shows as 3 and the next step counts
    // from there. Saving writes the whole number 4.0 back.
    EXPECT_EQ("3", Text(Edit()));
    SendMessageW(Edit(), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ("4", Text(Edit()));
    EXPECT_EQ(1, spin.Save());
    EXPECT_DOUBLE_EQ(4.0, value);

    // The read-only style has to stop the arrows as well as the keyboard.
    SendMessageW(Edit(), EM_SETREADONLY, TRUE, 0);
    SendMessageW(Edit(), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ("4", Text(Edit()));
}

namespace {

// A form with a whole number from 1 to 9 in item 100 and a real number without a range in item
// 101. It keeps only pointers to the variables, which have to outlive the form.
class NumberForm : public FormDialog
{
public:
    NumberForm(const DialogTemplate* t, int32_t* count, double* length)
        : FormDialog(nullptr, t, true, true), m_count(count), m_length(length)
    {
    }
    LRESULT SetUpControls(const WinMessage&) override
    {
        countEdit = new IntEdit(this, 100, m_count, 1, 9);
        lengthEdit = new RealEdit(this, 101, m_length, 1, 3, 0, 0, 0);
        // Loading comes after both edits exist, so that each shows its variable when the form
        // appears.
        LoadControls();
        return 1;
    }
    int32_t* m_count;
    double* m_length;
    IntEdit* countEdit = nullptr;
    RealEdit* lengthEdit = nullptr;
};

} // namespace

TEST_F(NumericEditTest, OkStoresOnlyWhenEveryEditIsInRange)
{
    DialogTemplate t;
    // The item ids 100 and 101 have to match those that NumberForm attaches its edits to.
    t.Begin(WS_POPUP | WS_CAPTION, 0, 160, 80, u"Numbers");
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP, 5, 5, 100, 12, 100, u"");
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP, 5, 20, 100, 12, 101, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 60, 50, 14, IDOK, u"OK");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 60, 60, 50, 14, IDCANCEL,
           u"Cancel");
    int32_t count = 3;
    double length = 1.25;
    NumberForm form(&t, &count, &length);
    bool openAfterBadOk = false;
    bool refusingEditFocused = false;
    // The first step enters 12, outside 1 to 9, and clicks OK, which must leave the form open. The
    // second runs on a later tick of the same modal loop, checks that, and enters 8.
    ModalSteps steps({[&] {
                          SetText(GetDlgItem(form.Handle(), 100), "12");
                          SetText(GetDlgItem(form.Handle(), 101), "7.5");
                          ModalSteps::Click(form.Handle(), IDOK);
                      },
                      [&] {
                          openAfterBadOk = IsWindow(form.Handle()) != 0;
                          // Refusing OK moves the focus to the edit that is out of range, so the
                          // user lands on the value to correct.
                          refusingEditFocused = GetFocus() == GetDlgItem(form.Handle(), 100);
                          SetText(GetDlgItem(form.Handle(), 100), "8");
                          ModalSteps::Click(form.Handle(), IDOK);
                      }});
    form.Run(true);
    // Had the first OK closed the form, the second step would not have run and this would fail.
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(openAfterBadOk);
    EXPECT_TRUE(refusingEditFocused);
    EXPECT_TRUE(form.IsAccepted());
    EXPECT_EQ(8, count);
    EXPECT_DOUBLE_EQ(7.5, length);
}
