/*
 * Runs the system font and colour dialogs with scripted button presses and checks the request
 * record, the results and the colour table. Such a dialog is modal, so its CommonDialogDriver has
 * to exist before the call that opens it; the driver's steps then act from inside the open dialog.
 * The fixture registers a hot key, and the tests check that hot keys are suspended while a dialog
 * is open and active again after it closes. Suspension is counted, so a helper that alters the
 * count has to put it back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <functional>

#include "app/Application.h"
#include "gui/dialogs/ColourChoice.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "gui/tests/CommonDialogDriver.h"
#include "gui/window/Window.h"

namespace {

class ChooserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_owner = new Window();
        m_app->AddHotKey(m_owner, 4712, 'W', HotKeyCtrl);
    }
    void TearDown() override
    {
        // Teardown reverses the setup: the hot keys go while their owner window still exists, then
        // the window, then the Application.
        m_app->RemoveHotKeysOf(m_owner);
        delete m_owner;
        delete m_app;
    }

    // Records the hot-key suspension level (1 expected), then presses.
    std::pair<int, CommonDialogDriver::Action> LevelAndPress(int id)
    {
        // Reading the level takes a Resume, so a Suspend must follow at once; without it the count
        // would be one too low when the dialog itself resumes. The step runs inside the modal
        // call, so m_level is valid after that call returns.
        return {id, [this, id](HWND dialog) {
            m_level = m_app->ResumeHotKeys(nullptr);
            m_app->SuspendHotKeys(nullptr);
            ModalSteps::Click(dialog, id);
        }};
    }
    static std::pair<int, CommonDialogDriver::Action> Press(int id)
    {
        return {id, CommonDialogDriver::Press(id)};
    }
    bool HotKeysActive()
    {
        // Suspending answers 1 when no other suspension is in force. The Resume undoes this probe,
        // which lets a test ask repeatedly.
        bool active = m_app->SuspendHotKeys(nullptr) == 1;
        m_app->ResumeHotKeys(nullptr);
        return active;
    }

    Application* m_app = nullptr;
    Window* m_owner = nullptr;
    // Stays at -1 if the recording step did not run.
    int m_level = -1;
};

} // namespace

TEST_F(ChooserTest, FontChooserOptionsSetTheRecord)
{
    wFont initial(u"Arial", SIZE{0, -20}, FW_BOLD);
    // The last argument, false, keeps the dialog closed, so the record can be inspected and
    // changed first.
    FontChooser chooser(nullptr, &initial, RGB(1, 2, 3), false);
    // Held by reference, so the effect of the setters called further down shows up in r without
    // fetching it again.
    const CHOOSEFONTW& r = chooser.Record();
    EXPECT_EQ(DWORD(CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_EFFECTS), r.Flags);
    EXPECT_EQ(-20, chooser.GetLogFont().lfHeight);
    EXPECT_EQ(FW_BOLD, chooser.GetLogFont().lfWeight);
    EXPECT_EQ(RGB(1, 2, 3), chooser.GetColour());
    EXPECT_EQ(&chooser.GetLogFont(), r.lpLogFont);
    EXPECT_EQ(nullptr, chooser.GetFont());

    chooser.SetEffects(false);
    chooser.TrueTypeOnly();
    chooser.LimitSize(8, 72);
    // SetEffects(false) has removed CF_EFFECTS, and the two calls after it have each added a flag
    // of their own.
    EXPECT_EQ(DWORD(CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_TTONLY | CF_LIMITSIZE), r.Flags);
    EXPECT_EQ(8, r.nSizeMin);
    EXPECT_EQ(72, r.nSizeMax);

    Display printer;
    HDC dc = CreateCompatibleDC(nullptr);
    printer.BeginPaint(dc);
    // Choosing a printer swaps the screen flag for the printer flag and takes over the DC the
    // Display is painting on. BeginPaint must therefore come first, and the DC is deleted after
    // EndPaint.
    chooser.UsePrinter(&printer, false);
    EXPECT_EQ(DWORD(CF_PRINTERFONTS), r.Flags & (CF_PRINTERFONTS | CF_SCREENFONTS));
    EXPECT_EQ(dc, r.hDC);
    printer.EndPaint();
    DeleteDC(dc);

    // Without an initial font the flag that tells the dialog to start from the LOGFONT is left
    // out.
    FontChooser plain(nullptr, nullptr, 0, false);
    EXPECT_EQ(DWORD(CF_SCREENFONTS | CF_EFFECTS), plain.Record().Flags);
}

TEST_F(ChooserTest, FontDialogCancelAndConfirm)
{
    wFont initial(u"Arial", SIZE{0, -24}, FW_NORMAL);
    {
        CommonDialogDriver steps({LevelAndPress(IDCANCEL)});
        FontChooser chooser(nullptr, &initial, RGB(9, 9, 9), true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(0, chooser.Result());
        // Cancelling yields no font and leaves the LOGFONT and colour as they were passed in.
        EXPECT_EQ(nullptr, chooser.GetFont());
        EXPECT_EQ(-24, chooser.GetLogFont().lfHeight);
        EXPECT_EQ(RGB(9, 9, 9), chooser.GetColour());
    }
    EXPECT_EQ(1, m_level);
    EXPECT_TRUE(HotKeysActive());
    {
        CommonDialogDriver steps({Press(IDOK)});
        FontChooser chooser(nullptr, &initial, 0, true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        ASSERT_NE(0, chooser.Result());
        // GetFont hands over a new object that the caller must delete.
        wFont* font = chooser.GetFont();
        ASSERT_NE(nullptr, font);
        EXPECT_NE(nullptr, font->Handle());
        delete font;
        // The point size is reported as a height; the width stays 0.
        EXPECT_GT(chooser.GetPointSize().cy, 0);
        EXPECT_EQ(0, chooser.GetPointSize().cx);
    }
    EXPECT_TRUE(HotKeysActive());
}

TEST_F(ChooserTest, ColourTableKeptInStep)
{
    COLORREF table[16];
    // Red values from 1 to 16 leave no black entry, and black is what marks an entry as free.
    for (int i = 0; i < 16; ++i)
        table[i] = RGB(i + 1, 0, 0);
    COLORREF before[16];
    memcpy(before, table, sizeof(table));
    const COLORREF initial = RGB(10, 200, 30);

    {
        // Cancel: the table is as it was, the colour the initial one.
        CommonDialogDriver steps({LevelAndPress(IDCANCEL)});
        ColourChoice choice = ChooseColour(nullptr, initial, true, table);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_EQ(0, choice.chosen);
        EXPECT_EQ(initial, choice.GetColour());
        EXPECT_EQ(0, memcmp(before, table, sizeof(table)));
    }
    EXPECT_EQ(1, m_level);
    EXPECT_TRUE(HotKeysActive());
    {
        // No black entry: entry 15 takes the initial colour and keeps the
        // chosen one.
        CommonDialogDriver steps({Press(IDOK)});
        ColourChoice choice = ChooseColour(nullptr, initial, false, table);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_EQ(1, choice.chosen);
        EXPECT_EQ(initial, choice.GetColour());
        EXPECT_EQ(initial, table[15]);
        // Entries 0 to 14 must be untouched; entry 15 is left out because it has just been
        // overwritten.
        EXPECT_EQ(0, memcmp(before, table, 15 * sizeof(COLORREF)));
    }
    {
        // From black nothing is written; the last black entry is the one used.
        table[3] = 0;
        // Entries 3 and 7 are now the black ones. The copy is renewed because entry 15 changed in
        // the block before.
        table[7] = 0;
        memcpy(before, table, sizeof(table));
        CommonDialogDriver steps({Press(IDOK)});
        ColourChoice black = ChooseColour(nullptr, 0, false, table);
        EXPECT_EQ(1, black.chosen);
        EXPECT_EQ(0, memcmp(before, table, sizeof(table)));
    }
    {
        CommonDialogDriver steps({Press(IDOK)});
        ChooseColour(nullptr, RGB(1, 1, 99), false, table);
        // Of the two free entries the later one is used, so 7 takes the colour and 3 stays black.
        EXPECT_EQ(RGB(1, 1, 99), table[7]);
        EXPECT_EQ(COLORREF(0), table[3]);
    }
    {
        // Without a table of its own the Application's is used.
        memset(m_app->CustomColours(), 0, 16 * sizeof(COLORREF));
        // With sixteen black entries the last free one is 15, which is where the colour is
        // expected.
        CommonDialogDriver steps({Press(IDOK)});
        ChooseColour(nullptr, RGB(5, 6, 7), false, nullptr);
        EXPECT_EQ(RGB(5, 6, 7), m_app->CustomColours()[15]);
    }
}
