/*
 * Checks a combo box that offers named values and, unless limited to them, a further custom entry
 * for a typed number. Load takes the bound variable and shows either an option's name or the
 * number; picks and typing change the value held, and Save writes it back. The user is imitated by
 * messages: Pick selects an entry and sends the notice, Type sends characters to the inner edit
 * field. Validity depends on the range or, in options-only mode, on a match with an option.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/draw/wBrush.h"
#include "gui/tests/ControlFixture.h"
#include "gui/window/VokMessages.h"

namespace {

const int ComboId = 100;

// Keeps the low byte of each character, so it suits ASCII text only.
std::string Narrow(const VokText& text)
{
    std::string out;
    for (const char16_t* s = text.CStr(); *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

class OptionRealEditTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The CBS_DROPDOWN style gives the combo box an inner edit field, which Type needs.
        m_template.Item(DialogTemplate::ComboBoxClass,
                        CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 5, 5, 100, 80,
                        ComboId, u"");
        Open();
    }

    // Sizes 10 "Small" and 20 "Large"; range 0 to 100.
    OptionRealEdit* Make(double* value)
    {
        OptionRealEdit* edit = new OptionRealEdit(m_dialog, ComboId, value, 0, 2, 0, 100, 0);
        edit->AddOption(u"Small", 10);
        edit->AddOption(u"Large", 20);
        return edit;
    }

    std::string Shown() const
    {
        WCHAR buffer[128] = {};
        GetWindowTextW(Item(ComboId), buffer, 128);
        std::string out;
        for (WCHAR* s = buffer; *s; ++s)
            out += static_cast<char>(*s);
        return out;
    }

    // The user picks an entry of the list.
    void Pick(int index)
    {
        // CB_SETCURSEL raises no notice by itself, so the CBN_SELCHANGE of a real pick is sent to
        // the dialog afterwards.
        SendMessageW(Item(ComboId), CB_SETCURSEL, index, 0);
        SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(ComboId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Item(ComboId)));
    }

    // The user types into the edit field (at its end).
    void Type(const char* keys)
    {
        // The first child window of a combo box of this style is its edit field, and that is where
        // a user's keys arrive.
        HWND field = GetWindow(Item(ComboId), GW_CHILD);
        SendMessageW(field, EM_SETSEL, 0x7FFF, 0x7FFF);
        for (const char* k = keys; *k; ++k)
            SendMessageW(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*k)), 1);
    }
};

} // namespace

TEST_F(OptionRealEditTest, LoadShowsTheOptionNameOrTheNumberInTheCustomEntry)
{
    double value = 20;
    OptionRealEdit* edit = Make(&value);
    EXPECT_EQ(1, edit->Load());
    EXPECT_EQ("Large", Shown());
    EXPECT_FALSE(edit->IsTypedMode());
    // Two options take indexes 0 and 1, so the custom entry follows at 2. It reads "Value" until a
    // number that matches no option is loaded, and then shows that number without adding a fourth
    // entry.
    ASSERT_EQ(2, edit->GetCustomEntry());
    EXPECT_EQ("Value", Narrow(edit->GetItemText(2)));

    value = 12.5;
    edit->Load();
    EXPECT_TRUE(edit->IsTypedMode());
    EXPECT_EQ("12.5", Shown());
    EXPECT_EQ("12.5", Narrow(edit->GetItemText(edit->GetCustomEntry())));
    EXPECT_EQ(3, edit->GetCount());

    // Exact comparison: a value next to an option is no option.
    value = 20.000001;
    edit->Load();
    EXPECT_TRUE(edit->IsTypedMode());
}

TEST_F(OptionRealEditTest, PickingAndTypingChangeTheValueAndNotify)
{
    double value = 10;
    OptionRealEdit* edit = Make(&value);
    edit->Load();
    HandlerProbe probe;
    probe.result = 0;
    edit->AddChangeHandler(Bind(&probe, &HandlerProbe::OnEvent));

    // Index 1 is "Large", so one pick raises one notice and Save stores 20.
    Pick(1);
    EXPECT_EQ(1, probe.calls);
    EXPECT_EQ(VokEvtValueChanged, probe.last.message);
    EXPECT_EQ(static_cast<WPARAM>(ComboId), probe.last.wParam);
    EXPECT_EQ(1, edit->Save());
    EXPECT_DOUBLE_EQ(20, value);

    // The custom entry while an option is shown means 0.
    Pick(edit->GetCustomEntry());
    EXPECT_TRUE(edit->IsTypedMode());
    edit->Save();
    EXPECT_DOUBLE_EQ(0, value);

    int before = probe.calls;
    Type("7");
    // At least one notice must follow the key; the exact number is left open.
    EXPECT_GT(probe.calls, before);
    edit->Save();
    EXPECT_DOUBLE_EQ(7, value);

    // Letters are refused by the number editor.
    Type("x");
    edit->Save();
    EXPECT_DOUBLE_EQ(7, value);
}

TEST_F(OptionRealEditTest, RangeOrOptionsDecideValidity)
{
    double value = 50;
    OptionRealEdit* edit = Make(&value);
    edit->Load();
    EXPECT_TRUE(edit->Validate());
    edit->SetShownValue(150);
    // The shown and the held value are set separately, and validity is asked of the held one
    // further down without touching the display.
    edit->SetHeldReal(150);
    EXPECT_FALSE(edit->Validate());
    EXPECT_FALSE(edit->GetRealEditor()->Validate());

    // Inside the range is no longer enough: 50 lies in 0 to 100 but is no option and fails, while
    // 20 is "Large" and passes.
    edit->SetOptionsOnly(1);
    edit->SetHeldReal(50);
    EXPECT_FALSE(edit->Validate());
    edit->SetHeldReal(20);
    EXPECT_TRUE(edit->Validate());
}

TEST_F(OptionRealEditTest, TypedValueOutOfRangeIsPaintedAsAnError)
{
    double value = 50;
    OptionRealEdit* edit = Make(&value);
    edit->Load();
    SendMessageW(GetWindow(Item(ComboId), GW_CHILD), EM_SETSEL, 0, -1);
    Type("150");
    ASSERT_TRUE(edit->IsTypedMode());
    // A memory device context is enough here. The message goes to the combo box as the field's
    // parent, just as when the field paints, and the colours can be read back from the context.
    HDC dc = CreateCompatibleDC(nullptr);
    HWND field = GetWindow(Item(ComboId), GW_CHILD);
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
        Item(ComboId), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(field)));
    // The brush comes from the inner number editor, so a typed value is marked the way that editor
    // marks its own errors.
    EXPECT_EQ(edit->GetRealEditor()->ErrorBrush()->Handle(), brush);
    EXPECT_EQ(RGB(255, 255, 0), GetTextColor(dc));
    DeleteDC(dc);
}

TEST_F(OptionRealEditTest, OptionsOnlyHasNoCustomEntry)
{
    double value = 33;
    OptionRealEdit* edit = Make(&value);
    edit->SetOptionsOnly(1);
    edit->Load();
    // 33 matches neither option. The field still shows the number, but no custom entry is added,
    // the count stays 2 and the value is invalid.
    EXPECT_EQ(-1, edit->GetCustomEntry());
    EXPECT_EQ(2, edit->GetCount());
    EXPECT_EQ("33", Shown());
    EXPECT_FALSE(edit->Validate());
}

TEST_F(OptionRealEditTest, IntVariableTruncatesAndComparesTruncatedOptions)
{
    int32_t value = 3;
    OptionRealEdit* edit = new OptionRealEdit(m_dialog, ComboId, &value, 0, 0);
    edit->SetOptionsOnly(1);
    edit->AddOption(u"Three and a half", 3.5);
    edit->Load();
    // Finding the entry to show compares exactly, and 3 is not 3.5, so the number counts as typed.
    // Validate compares truncated values for a whole-number variable: 3.5 becomes 3 and matches.
    // 7.9 becomes 7 and does not.
    EXPECT_TRUE(edit->IsTypedMode());
    EXPECT_TRUE(edit->Validate());
    edit->SetHeldReal(7.9);
    EXPECT_FALSE(edit->Validate());
    Pick(0);
    EXPECT_EQ(1, edit->Save());
    // The option picked is worth 3.5, and saving it to the whole-number variable cuts it to 3.
    EXPECT_EQ(3, value);
}

TEST_F(OptionRealEditTest, InsertedOptionsKeepTheirValues)
{
    double value = 0;
    OptionRealEdit* edit = Make(&value);
    EXPECT_EQ(1, edit->InsertOption(u"Medium", 15, 1));
    // Load has not been called here, so the custom entry has to be asked for. It lands at index 3,
    // after the three options.
    edit->EnsureCustomEntry();
    EXPECT_EQ(10, edit->GetOptionValue(0));
    EXPECT_EQ(15, edit->GetOptionValue(1));
    EXPECT_EQ(20, edit->GetOptionValue(2));
    EXPECT_EQ(0, edit->InsertOption(u"Tiny", 1, 0));
    // An option put in at the front moves everything down by one, the custom entry from 3 to 4 and
    // "Large" from 2 to 3, each keeping its value.
    EXPECT_EQ(4, edit->GetCustomEntry());
    EXPECT_EQ(1, edit->GetOptionValue(0));
    EXPECT_EQ(20, edit->GetOptionValue(3));
    EXPECT_EQ(OptionRealEdit::CustomMarker, edit->GetOptionValue(4));
    // Removes the custom entry along with the options, hence the count of 0 and the index -1.
    EXPECT_EQ(1, edit->ResetOptions());
    EXPECT_EQ(0, edit->GetCount());
    EXPECT_EQ(-1, edit->GetCustomEntry());
}
