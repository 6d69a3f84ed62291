/*
 * Checks a scrolling text pane from input to pixels: appended pieces become lines, a cap drops old
 * lines from the front, and the view either follows the end or stays where the user put it. The
 * fixture creates panes under a host popup that is never shown, so keys and scroll commands are
 * sent straight to the pane's window. Painting is checked by sending an erase message with an
 * off-screen canvas and counting coloured pixels. Expected positions are computed from the pane's
 * measured cell height, not from a fixed font size.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "gui/draw/Display.h"
#include "gui/draw/TextPane.h"
#include "gui/tests/DisplayTestCanvas.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"

namespace {

class TextPaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application object is created before the windows and deleted after them, so it
        // exists for their whole life.
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_host = new Pane(nullptr, StdSize::FromRect({ 0, 0, 400, 400 }), WS_POPUP, 0);
    }
    void TearDown() override
    {
        delete m_host;
        delete m_app;
    }
    TextPane* Make(int width, int height, int32_t cap, bool keepTop = false)
    {
        TextPane* pane = new TextPane(m_host, RECT{ 0, 0, width, height }, WS_CHILD | WS_VISIBLE,
                                      cap, keepTop);
        EXPECT_NE(nullptr, pane->Handle());
        // Rows divides by this height, so it must be positive.
        EXPECT_GT(pane->CellSize().cy, 0);
        return pane;
    }
    static int32_t Rows(TextPane* pane)
    {
        RECT area = pane->GetClientArea();
        // Integer division counts whole rows only; a 120 pixel area with 16 pixel cells would give
        // 7.
        return (area.bottom - area.top) / pane->CellSize().cy;
    }
    static std::vector<std::string> Lines(TextPane* pane)
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < pane->LineCount(); ++i)
            lines.push_back(VokTestNarrow(pane->Line(i).CStr()));
        return lines;
    }
    static void Key(TextPane* pane, WPARAM key)
    {
        // Sent directly to the window, so the pane needs no focus and has handled the key on
        // return.
        SendMessageW(pane->Handle(), WM_KEYDOWN, key, 0);
    }

    Application* m_app = nullptr;
    Pane* m_host = nullptr;
};

TEST_F(TextPaneTest, PiecesContinueOpenLinesAndTabsStopEverySixteenColumns)
{
    struct Case
    {
        // Handed to Append one by one. A piece without a final newline leaves its line open for
        // the next, a final newline adds no empty line, and an empty or null piece adds nothing. A
        // tab pads the line to 17 characters: "abc" gets 14 spaces, and the next letter becomes
        // the 18th.
        std::vector<const char16_t*> pieces;
        std::vector<std::string> lines;
    } cases[] = {
        { { u"ab", u"c\nde" }, { "abc", "de" } },
        { { u"ab", u"c\nde", u"f\n", u"g" }, { "abc", "def", "g" } },
        { { u"\tx\n" }, { std::string(17, ' ') + "x" } },
        { { u"abc\tx" }, { "abc" + std::string(14, ' ') + "x" } },
        // The open part of the line counts towards the tab stop.
        { { u"ab", u"c\td" }, { "abc" + std::string(14, ' ') + "d" } },
        { { u"a\r\n\n", u"b" }, { "a", "", "b" } },
        { { u"", nullptr }, {} },
    };
    TextPane* pane = Make(300, 200, 100);
    for (const Case& c : cases) {
        // Without this, a line left open by one case would run into the next.
        pane->Clear();
        for (const char16_t* piece : c.pieces)
            EXPECT_EQ(1, pane->Append(piece));
        EXPECT_EQ(c.lines, Lines(pane));
    }
    pane->Clear();
    pane->Append(u"\tx");
    // The tab counts with its expanded width: 17 spaces and one letter.
    EXPECT_EQ(18, pane->Longest());
}

TEST_F(TextPaneTest, CapDropsTheFirstLineAndRisesToTheVisibleRows)
{
    TextPane* pane = Make(300, 34, 3);
    ASSERT_LE(Rows(pane), 3);
    EXPECT_EQ(3, pane->LineCap());
    // Three finished lines at a cap of 3 leave two, so the first line goes when the cap is
    // reached, not when it is exceeded.
    pane->Append(u"a\nb\nc\n");
    EXPECT_EQ((std::vector<std::string>{ "b", "c" }), Lines(pane));

    pane->SetRect(RECT{ 0, 0, 300, 300 });
    // At least 10 rows fit now, more than the cap of 3, so the cap has to rise for the pane to be
    // able to fill its area.
    ASSERT_GE(Rows(pane), 10);
    EXPECT_EQ(Rows(pane), pane->LineCap());
}

TEST_F(TextPaneTest, ViewFollowsTheEndOrKeepsTheTop)
{
    TextPane* pane = Make(300, 120, 1000);
    const int32_t rows = Rows(pane);
    ASSERT_GT(rows, 2);
    for (int i = 0; i < 30; ++i)
        pane->Printf(u"line %i\n", i);
    EXPECT_EQ(30, pane->LineCount());
    EXPECT_EQ(30 - rows, pane->FirstLine());
    EXPECT_TRUE(pane->FollowsEnd());

    TextPane* top = Make(300, 120, 1000, true);
    for (int i = 0; i < 30; ++i)
        top->Printf(u"line %i\n", i);
    EXPECT_EQ(0, top->FirstLine());
    EXPECT_TRUE(top->FollowsEnd());
}

TEST_F(TextPaneTest, KeysAndScrollBarsMoveTheViewAndSwitchFollowing)
{
    TextPane* pane = Make(300, 120, 1000);
    const int32_t rows = Rows(pane);
    for (int i = 0; i < 30; ++i)
        pane->Printf(u"line %i\n", i);

    Key(pane, VK_HOME);
    EXPECT_EQ(0, pane->FirstLine());
    EXPECT_FALSE(pane->FollowsEnd());
    // Appending no longer moves the view.
    pane->Append(u"more\n");
    EXPECT_EQ(0, pane->FirstLine());

    Key(pane, VK_NEXT);
    EXPECT_EQ(rows, pane->FirstLine());
    Key(pane, VK_DOWN);
    EXPECT_EQ(rows + 1, pane->FirstLine());
    Key(pane, VK_PRIOR);
    EXPECT_EQ(1, pane->FirstLine());
    Key(pane, VK_UP);
    EXPECT_EQ(0, pane->FirstLine());

    Key(pane, VK_END);
    // The 30 lines and "more" make 31, and reaching the end turns following back on, so the next
    // append scrolls again.
    EXPECT_EQ(31 - rows, pane->FirstLine());
    EXPECT_TRUE(pane->FollowsEnd());
    pane->Append(u"last\n");
    EXPECT_EQ(32 - rows, pane->FirstLine());

    SendMessageW(pane->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    // One line up from 32 - rows, which also leaves the end and stops the following.
    EXPECT_EQ(31 - rows, pane->FirstLine());
    EXPECT_FALSE(pane->FollowsEnd());
    SendMessageW(pane->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, pane->FirstLine());

    // Sideways scrolling needs a line wider than the pane.
    pane->Append(u"a long line that does not fit into three hundred pixels at all\n");
    Key(pane, VK_RIGHT);
    Key(pane, VK_RIGHT);
    EXPECT_EQ(2, pane->FirstColumn());
    Key(pane, VK_LEFT);
    EXPECT_EQ(1, pane->FirstColumn());

    // These flags tell the dialog manager to leave arrow keys, Tab and characters to the pane
    // instead of using them for navigation.
    EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS,
              SendMessageW(pane->Handle(), WM_GETDLGCODE, 0, 0));
}

TEST_F(TextPaneTest, PaintsTheVisibleLinesInItsColours)
{
    const COLORREF background = RGB(0, 0, 96);
    const COLORREF text = RGB(255, 255, 0);
    TextPane* pane = Make(300, 120, 1000);
    pane->SetBackgroundColour(background, false);
    pane->SetTextColour(text, false);
    // Line i holds i + 1 letters, so its width tells which line is drawn.
    for (int i = 0; i < 20; ++i)
        pane->Append((std::u16string(i + 1, u'M') + u"\n").c_str());
    Key(pane, VK_HOME);
    Key(pane, VK_DOWN);
    Key(pane, VK_DOWN);
    ASSERT_EQ(2, pane->FirstLine());

    DisplayTestCanvas canvas(300, 120, RGB(255, 255, 255));
    Display* display = pane->GetDisplay();
    // The display is bound to the canvas just long enough to measure the letters with the pane's
    // own drawing object.
    display->BeginPaint(canvas.Dc());
    const int32_t two = display->GetTextExtent(u"MM").cx;
    const int32_t three = display->GetTextExtent(u"MMM").cx;
    display->EndPaint();
    // The pane draws its lines while handling the erase message, with the device context passed in
    // wParam, so no WM_PAINT is needed.
    WinMessage erase = { pane->Handle(), 0, reinterpret_cast<WPARAM>(canvas.Dc()), WM_ERASEBKGND };
    EXPECT_EQ(1, DispatchMessageToWindow(pane, erase));

    const int32_t h = pane->CellSize().cy;
    const RECT area = pane->GetClientArea();
    // Row 0 shows line 2: three letters, background after them.
    EXPECT_GT(canvas.Count(text, two, 0, three, h), 0);
    EXPECT_EQ(0, canvas.Count(text, three, 0, area.right, h));
    // Counts a strip one pixel high from three + 1 to the right edge; a full count means
    // background throughout.
    EXPECT_EQ(area.right - three - 1, canvas.Count(background, three + 1, 1, area.right, 2));
    // Row 1 shows line 3: four letters.
    EXPECT_GT(canvas.Count(text, three, h, three + (three - two), 2 * h), 0);
    // Nothing of the canvas below the text area's rows stays white.
    EXPECT_EQ(0, canvas.Count(RGB(255, 255, 255), 0, 0, area.right, area.bottom));

    // A margin is filled in the background colour while the pane lacks the focus.
    pane->SetMargin(5, false);
    EXPECT_EQ(5, pane->GetClientArea().left);
    // Wiped so that the checks below see only the second painting.
    canvas.Clear(RGB(255, 255, 255));
    EXPECT_EQ(1, DispatchMessageToWindow(pane, erase));
    EXPECT_EQ(background, canvas.Pixel(2, 2));
    EXPECT_EQ(0, canvas.Count(text, 0, 0, 5, 100));
    // The margin shifts the text down as well as right, so the first row now starts at (5, 5).
    EXPECT_GT(canvas.Count(text, 5, 5, 5 + three, 5 + h), 0);
}

TEST_F(TextPaneTest, PrintfAndClear)
{
    TextPane* pane = Make(300, 120, 1000);
    EXPECT_EQ(0, pane->Printf(nullptr));
    // The result counts the characters written, newline included: 2 for "42", 1 for the dash, 5
    // for "abcde" and 1 for the newline.
    EXPECT_EQ(9, pane->Printf(u"%i-%s\n", 42, u"abcde"));
    EXPECT_EQ((std::vector<std::string>{ "42-abcde" }), Lines(pane));
    // Leaves a line open on purpose; if Clear did not close it, the later "y" would come out as
    // "xy".
    pane->Printf(u"x");
    pane->Clear();
    EXPECT_EQ(0, pane->LineCount());
    EXPECT_EQ(0, pane->Longest());
    // A cleared pane starts a new line, not the open one.
    pane->Append(u"y\n");
    EXPECT_EQ((std::vector<std::string>{ "y" }), Lines(pane));
}

} // namespace
