// The colour button: presets, choosing through the menu or the colour
// dialog (both stood in for), the change message, tips, the data cycle and
// the swatch it draws.
#include "gui/tests/ControlFixture.h"

#include <string>

#include "core/UiText.h"
#include "gui/controls/ColorSelButton.h"

namespace {

const RGBColour kColourRed(255, 0, 0);
const RGBColour kColourBlue(0, 0, 255);
const RGBColour kColourOdd(12, 34, 56);

// Keeps the low byte of each character, which suits the ASCII texts compared here. A null text
// gives an empty string.
std::string ColourSelNarrow(const VokText& t)
{
    std::string out;
    for (const char16_t* p = t.CStr(); p && *p; ++p)
        out += char(*p);
    return out;
}

// Texts 145 and 1413 by their numbers.
const char16_t* ColourSelTexts(int32_t id)
{
    // Showing the number itself lets a test tell which text was asked for; other ids give an empty
    // text.
    return id == 145 ? u"#145" : id == 1413 ? u"#1413" : u"";
}

class ColorSelButtonTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The text source is shared by the whole program, so the previous one is kept and put back
        // in TearDown.
        m_previousTexts = SetUiTextSource(&ColourSelTexts);
    }
    void TearDown() override
    {
        ControlFixture::TearDown();
        SetUiTextSource(m_previousTexts);
    }
    // Queues both windows before Open but wraps just 601; window 602 is left for tests that need a
    // second button. A variable passed here is loaded by the constructor.
    ColorSelButton* Make(const char16_t* caption, RGBColour* variable = nullptr)
    {
        m_template.Item(DialogTemplate::ButtonClass, BS_OWNERDRAW | WS_TABSTOP, 5, 5, 60, 30, 601,
                        u"");
        // The second is made with a push-button style; the button makes it own-drawn.
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 40, 60, 30, 602,
                        u"");
        Open();
        return new ColorSelButton(m_dialog, 601, variable, caption, nullptr);
    }

    UiTextSource m_previousTexts = nullptr;
};

} // namespace

TEST_F(ColorSelButtonTest, PresetsKeepTheDialogEntryLast)
{
    ColorSelButton* button = Make(nullptr);
    // The first preset brings the dialog entry with it, so the count goes from 0 to 2, and later
    // presets are placed before that entry.
    EXPECT_EQ(2, button->AddPresetColour(kColourRed, u"Red"));
    EXPECT_EQ(3, button->AddPresetColour(kColourBlue, u"Blue"));
    EXPECT_EQ(kColourRed, button->PresetColour(0));
    EXPECT_EQ(kColourBlue, button->PresetColour(1));
    EXPECT_EQ(RGBColour(0, 0, 0), button->PresetColour(2));
    // Returns the number of colours added, not the total: 3 + 8 = 11 entries. Index 9 is then the
    // last standard colour and index 10 the dialog entry.
    EXPECT_EQ(8, button->AddStandardColours());
    EXPECT_EQ(11, button->PresetCount());
    EXPECT_EQ(RGBColour(255, 255, 255), button->PresetColour(9));

    // The dialog entry is named "<text 145>..." and is the menu's last command.
    VokText tip;
    // This colour matches no preset, so what the dialog entry shows in the open menu must come
    // from the current colour.
    button->SetColour(kColourOdd, false);
    // Stands in for the menu and runs inside ChooseFromUser, so the checks in it see the button as
    // it is while the menu is open. Its answer 0 means dismissed, which makes ChooseFromUser
    // return false.
    button->runPresetMenu = [&](ColorSelButton& b) {
        // The entry for more colours shows the current colour while open.
        EXPECT_EQ(kColourOdd, b.PresetColour(b.PresetCount() - 1));
        // While the menu is open the dialog entry holds the current colour, so the tip takes that
        // entry's name.
        b.GetTipText(tip, POINT{0, 0});
        return 0;
    };
    EXPECT_FALSE(button->ChooseFromUser());
    EXPECT_EQ("#145...", ColourSelNarrow(tip));
}

TEST_F(ColorSelButtonTest, ChoosingSendsTheChangeOnlyWhenTheColourChanged)
{
    // With two presets, command offsets 0 and 1 pick a colour, offset 2 is the dialog entry and 7
    // matches nothing. Rows start from blue, so picking blue again sends no message. In the fourth
    // row offset 2 opens the dialog once, it returns the odd colour, and one message follows.
    const struct
    {
        bool presets;
        int32_t menuAnswer;       // command; 0 dismissed
        bool dialogOk;
        RGBColour expected;
        int messages;
        int dialogs;
    } cases[] = {
        {true, ColorSelButton::FirstPresetCommand + 0, false, kColourRed, 1, 0},
        {true, ColorSelButton::FirstPresetCommand + 1, false, kColourBlue, 0, 0},  // same again
        {true, 0, false, kColourBlue, 0, 0},
        {true, ColorSelButton::FirstPresetCommand + 2, true, kColourOdd, 1, 1},   // more colours
        {true, ColorSelButton::FirstPresetCommand + 2, false, kColourBlue, 0, 1},
        {true, ColorSelButton::FirstPresetCommand + 7, false, kColourBlue, 0, 0}, // unknown id
        {false, 0, true, kColourOdd, 1, 1},
        {false, 0, false, kColourBlue, 0, 1},
    };
    RGBColour bound = kColourBlue;
    ColorSelButton* button = Make(u"Colour", &bound);
    HandlerProbe changed;
    button->AddColourChangedHandler(Bind(&changed, &HandlerProbe::OnEvent));
    int dialogs = 0;
    int32_t answer = 0;
    bool ok = false;
    button->runPresetMenu = [&](ColorSelButton&) { return answer; };
    button->runColourDialog = [&](ColorSelButton&, RGBColour& colour) {
        ++dialogs;
        // The colour is written just when the dialog is confirmed, as with a real dialog that was
        // not cancelled.
        if (ok)
            colour = kColourOdd;
        return ok;
    };
    int i = 0;
    for (const auto& c : cases) {
        ColorSelButton* b = button;
        if (!c.presets) {
            // A second button without presets on the same dialog.
            b = new ColorSelButton(m_dialog, 602, nullptr, nullptr, nullptr);
            // Window 602 was created as a plain push button, so this type was set by the
            // constructor.
            EXPECT_EQ(BS_OWNERDRAW, GetWindowLongW(b->Handle(), GWL_STYLE) & BS_TYPEMASK);
            b->AddColourChangedHandler(Bind(&changed, &HandlerProbe::OnEvent));
            b->runColourDialog = button->runColourDialog;
        } else if (b->PresetCount() == 0) {
            // The first button is reused from row to row. Adding its presets again would shift the
            // dialog entry away from offset 2.
            b->AddPresetColour(kColourRed, u"Red");
            b->AddPresetColour(kColourBlue, u"Blue");
        }
        // The colour is reset before the counters are cleared, so what is counted comes from the
        // click alone.
        b->SetColour(kColourBlue, false);
        changed.calls = 0;
        dialogs = 0;
        answer = c.menuAnswer;
        ok = c.dialogOk;
        // A click runs the choice.
        SendMessageW(b->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(c.expected, b->GetColour()) << i;
        EXPECT_EQ(c.messages, changed.calls) << i;
        EXPECT_EQ(c.dialogs, dialogs) << i;
        // The second button is removed so that a later row can attach a new one to window 602.
        if (b != button)
            delete b;
        ++i;
    }
    EXPECT_EQ(kColourBlue, bound) << "the bound colour is written only by Save";
}

TEST_F(ColorSelButtonTest, TipNamesTheColour)
{
    // Caption and colour name are joined by ": ", and either may stand alone. A colour that is not
    // among the presets is named by text 1413. Without presets the colour is not named, so an
    // empty caption leaves nothing to show.
    const struct
    {
        const char16_t* caption;
        bool presets;
        RGBColour colour;
        const char* tip;  // null: no tip
    } cases[] = {
        {u"Line", true, kColourRed, "Line: Red"},
        {u"", true, kColourRed, "Red"},
        {u"Line", true, kColourOdd, "Line: #1413"},
        {u"", true, kColourOdd, "#1413"},
        {u"Line", false, kColourRed, "Line"},
        {u"", false, kColourRed, nullptr},
    };
    ColorSelButton* button = Make(nullptr);
    ColorSelButton* plain = new ColorSelButton(m_dialog, 602, nullptr, nullptr, nullptr);
    button->AddPresetColour(kColourRed, u"Red");
    for (const auto& c : cases) {
        ColorSelButton* b = c.presets ? button : plain;
        b->SetWindowText(c.caption);
        b->SetColour(c.colour, false);
        VokText tip;
        const bool shown = b->GetTipText(tip, POINT{0, 0});
        EXPECT_EQ(c.tip != nullptr, shown) << ColourSelNarrow(VokText(c.caption));
        // When no tip is offered the text must still be empty, which is why null is compared as
        // "".
        EXPECT_EQ(c.tip ? c.tip : "", ColourSelNarrow(tip));
    }
    delete plain;
}

TEST_F(ColorSelButtonTest, DataCycleNeedsABoundColour)
{
    RGBColour bound = kColourRed;
    ColorSelButton* button = Make(nullptr, &bound);
    // The bound colour is already loaded by the constructor, without a call to Load.
    EXPECT_EQ(kColourRed, button->GetColour());
    button->SetColour(kColourBlue, false);
    EXPECT_EQ(1, button->Save());
    EXPECT_EQ(kColourBlue, bound);
    bound = kColourOdd;
    EXPECT_EQ(1, button->Load());
    EXPECT_EQ(kColourOdd, button->GetColour());

    button->SetColourVariable(nullptr);
    // With no variable bound, Save and Load answer 0, and the button keeps the colour it had.
    EXPECT_EQ(0, button->Save());
    EXPECT_EQ(0, button->Load());
    EXPECT_EQ(kColourOdd, button->GetColour());
}

TEST_F(ColorSelButtonTest, DrawsTheSwatchInItsColour)
{
    ColorSelButton* button = Make(nullptr);
    button->SetColour(kColourOdd, false);
    const int w = 80, h = 30;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a fresh memory DC holds a monochrome bitmap, and one
    // compatible with that would lose the colours. The screen DC can be released once both objects
    // exist.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Builds the request by hand and draws into the bitmap, so the pixels can be read whether or
    // not the dialog is visible.
    auto draw = [&] {
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 601;
        item.hwndItem = button->Handle();
        item.hDC = dc;
        item.rcItem = RECT{0, 0, w, h};
        WinMessage message = {};
        message.message = WM_DRAWITEM;
        message.lParam = reinterpret_cast<LPARAM>(&item);
        return button->DrawItem(message);
    };
    ASSERT_EQ(1, draw());
    // The middle of the 80 by 30 area, at (40, 15), must have exactly the chosen colour.
    EXPECT_EQ(kColourOdd.Word(), uint32_t(GetPixel(dc, w / 2, h / 2)));

    // With presets the drop-down mark takes the right edge.
    button->AddPresetColour(kColourRed, u"Red");
    ASSERT_EQ(1, draw());
    EXPECT_EQ(kColourOdd.Word(), uint32_t(GetPixel(dc, w / 2, h / 2)));
    // x = 68 falls inside the drop-down mark, while the middle of the swatch is unchanged.
    EXPECT_NE(kColourOdd.Word(), uint32_t(GetPixel(dc, w - 12, h / 2)));

    // Not a button request: nothing drawn.
    DRAWITEMSTRUCT other = {};
    other.CtlType = ODT_MENU;
    WinMessage message = {};
    message.lParam = reinterpret_cast<LPARAM>(&other);
    EXPECT_EQ(0, button->DrawItem(message));

    // The old bitmap has to go back first, since a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
