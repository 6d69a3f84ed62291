/*
 * Drives real tool bar windows inside a host window and checks part state, layout, mouse handling,
 * commands, drop-down bars, painting and tips. The fixture makes the application and then a host
 * whose command handler fills a probe. A typical test builds a bar, adds parts, lays them out with
 * Relayout or Realize, and then reads rectangles, pixels or the recorded commands. Mouse input
 * moves the real pointer, posts a message and pumps the queue, so the order of move, press and
 * release matters and other use of the pointer disturbs a run.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Timer.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/tests/ModalSteps.h"
#include "gui/tests/WindowFixture.h"
#include "gui/window/StdSize.h"

// Failure messages show rectangles as (left, top, right, bottom).
static void PrintTo(const IntRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Records the commands that reach the host; may delete a bar on a command.
struct CommandProbe
{
    // A command message carries the id in the low word of wParam, the notification code in the
    // high word and the sending window in lParam. The three vectors grow together, so one index
    // describes one command.
    LRESULT OnCommand(const WinMessage& message)
    {
        ids.push_back(LOWORD(message.wParam));
        codes.push_back(HIWORD(message.wParam));
        senders.push_back(reinterpret_cast<HWND>(message.lParam));
        if (doomed) {
            ToolBar* bar = doomed;
            // Cleared before the delete, so that a command arriving while the bar is being
            // destroyed cannot delete it a second time.
            doomed = nullptr;
            delete bar;
        }
        return 1;
    }

    std::vector<int> ids;
    std::vector<int> codes;
    std::vector<HWND> senders;
    // The bar to delete at the next command, once; while null, commands are only recorded.
    ToolBar* doomed = nullptr;
};

// Wraps a system colour in the program's own type, whose Word() the painting tests compare with
// what GetPixel returns.
RGBColour Sys(int index)
{
    return RGBColour(static_cast<uint32_t>(GetSysColor(index)));
}

class ToolBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_host = new TestWindow(nullptr, "host");
        // Topmost, so that other windows neither cover the pixels the tests read nor lie under the
        // pointer; SWP_NOACTIVATE leaves the focus where it is.
        SetWindowPos(m_host->Handle(), HWND_TOPMOST, 100, 100, 420, 220,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        m_host->AddCommandHandler(Bind(&m_probe, &CommandProbe::OnCommand));
    }

    void TearDown() override
    {
        // Reverse order of creation: the host window goes while the application still exists.
        delete m_host;
        delete m_app;
    }

    // A child bar at (0, 0) of the given size with 20 x 20 buttons.
    ToolBar* MakeBar(int width, int height)
    {
        const SIZE button = { 20, 20 };
        ToolBar* bar = new ToolBar(m_host, StdSize::FromRect(RECT{ 0, 0, width, height }),
                                   WS_VISIBLE, 7, &button);
        // A flat face, so that pixels can be compared with one system colour; the test of shaded
        // rows turns the gradient on again.
        bar->SetGradient(0);
        if (!bar->Handle())
            ADD_FAILURE() << "no bar window, error " << GetLastError();
        return bar;
    }

    // Handles what is queued. With 0 the loop body runs exactly once, because an unsigned
    // difference is never below 0; with a time it keeps pumping, sleeping 5 ms between passes, so
    // that timers can fire.
    static void Pump(DWORD milliseconds = 0)
    {
        DWORD start = GetTickCount();
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (milliseconds)
                Sleep(5);
        } while (GetTickCount() - start < milliseconds);
    }

    // Pumps until the window shows, for up to three seconds: the hold timer
    // fires late on a loaded machine.
    static bool PumpUntilVisible(HWND window)
    {
        DWORD start = GetTickCount();
        while (!IsWindowVisible(window) && GetTickCount() - start < 3000)
            Pump(20);
        return IsWindowVisible(window) != 0;
    }

    // Puts the pointer there and posts the mouse message to the bar's window.
    static void Mouse(Window* bar, UINT message, POINT client, WPARAM keys = 0)
    {
        POINT screen = bar->ClientToScreen(client);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(bar->Handle(), message, keys, MAKELPARAM(client.x, client.y));
        Pump();
    }

    // Reads the current layout, so call it after Relayout or Realize; a button from 2 to 22 gives
    // 12.
    static POINT Centre(ToolBar* bar, int index)
    {
        IntRect r = bar->GetPartRect(index);
        return POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }

    // Moves first, as a real mouse would, so the part is already hot when the press comes. The
    // release is last and nothing touches the bar once it has been pumped, because its command may
    // delete the bar.
    void Click(ToolBar* bar, int index)
    {
        POINT p = Centre(bar, index);
        Mouse(bar, WM_MOUSEMOVE, p);
        Mouse(bar, WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(bar, WM_LBUTTONUP, p);
    }

    Application* m_app = nullptr;
    TestWindow* m_host = nullptr;
    CommandProbe m_probe;
};

// ------------------------------------------------------------------ parts

TEST_F(ToolBarTest, PartKindsAnswerTheirOwnWay)
{
    ToolBar* bar = MakeBar(300, 30);
    // A plain part without command or size counts as a separator; the other kinds tested here do
    // not.
    ToolBarPart plain(bar);
    ToolBarText text(bar, 40, u"label", -1);
    SIZE size = { 30, 20 };
    ToolBarLink link(bar, 9, u"more", u"opens more", &size);
    ToolBarButton button(bar, 5, -1, u"cap", 0, &size, 1, nullptr, -1, nullptr);

    EXPECT_EQ(0, plain.GetSize().cx);
    EXPECT_EQ(-1, plain.GetCommand());
    EXPECT_EQ(1, plain.IsSeparator());
    EXPECT_EQ(-1, text.GetCommand());
    EXPECT_EQ(0, text.IsSeparator());
    EXPECT_EQ(0, button.IsSeparator());
    // The caption is the button's tip when it has none of its own.
    EXPECT_EQ("cap", VokTestNarrow(button.GetTipText()));
    EXPECT_EQ("opens more", VokTestNarrow(link.GetTipText()));
    link.SetEnabled(0);
    EXPECT_EQ(nullptr, link.GetTipText());
    EXPECT_EQ(0, link.GetCursorIndex());
    // The link is still disabled here: its cursor depends on the hot state alone, while its tip
    // depends on being enabled.
    link.SetHot(1);
    EXPECT_EQ(1, link.GetCursorIndex());
    // A checked button draws pressed.
    EXPECT_EQ(0, button.IsPressed());
    EXPECT_EQ(1, button.SetChecked(1));
    EXPECT_EQ(1, button.IsPressed());
}

TEST_F(ToolBarTest, SettersReportOnlyRealChangesAndCompareTextsExactly)
{
    ToolBar* bar = MakeBar(300, 30);
    SIZE size = { 30, 20 };
    ToolBarButton button(bar, 5, 2, u"01", 0, &size, 1, nullptr, -1, nullptr);
    ToolBarText text(bar, 40, u"abc", -1);
    struct Case
    {
        const char* what;
        int32_t result;
        const char16_t* caption;
    };
    // The setters run in order while the array is filled, each against the text the one before it
    // left: 01, 01, 1, A. A numeric comparison would take 01 and 1 as equal, and one that ignores
    // case would take A and a as equal; the expected 1s rule out both.
    const Case cases[] = {
        { "same text", button.SetText(u"01"), u"01" },
        { "leading zero dropped", button.SetText(u"1"), u"1" },
        { "case changed", button.SetText(u"A"), u"A" },
        { "other case", button.SetText(u"a"), u"a" },
    };
    const int32_t expected[] = { 0, 1, 1, 1 };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(expected[i], cases[i].result) << cases[i].what;
    EXPECT_EQ("a", VokTestNarrow(button.GetText()));
    EXPECT_EQ(1, text.SetText(u"ABC"));
    EXPECT_EQ("ABC", VokTestNarrow(text.GetText()));

    // The constructor already set image 2, so only the step to 3 is a change. The same holds below
    // for a button that starts unchecked and enabled.
    EXPECT_EQ(0, button.SetImageIndex(2));
    EXPECT_EQ(1, button.SetImageIndex(3));
    EXPECT_EQ(0, button.SetChecked(0));
    EXPECT_EQ(0, button.SetEnabled(1));
    EXPECT_EQ(1, button.SetEnabled(0));
    EXPECT_EQ(0, button.SetEnabled(0));

    // Through the bar, a changed text reaches the part.
    bar->AddButton(40, -1, u"01", 0, 1);
    // Index 0 is the button just added: the two parts built directly above are not in the bar's
    // list.
    bar->SetPartText(0, u"1");
    EXPECT_EQ("1", VokTestNarrow(bar->GetPart(0)->GetText()));
}

TEST_F(ToolBarTest, StretchFillsTheLineButNeverShrinks)
{
    ToolBar* bar = MakeBar(300, 30);
    SIZE size = { 20, 20 };
    ToolBarButton button(bar, 5, -1, u"", 0, &size, 0, nullptr, -1, nullptr);
    button.SetRect(IntRect(2, 2, 22, 22));
    button.Stretch(30, 0, 1);
    EXPECT_EQ(30, button.GetRect().bottom);
    EXPECT_EQ(22, button.GetNaturalRect().bottom);
    // 10 lies above the present bottom edge of 30, so nothing moves.
    button.Stretch(10, 0, 1);
    EXPECT_EQ(30, button.GetRect().bottom);
    // With the two flags swapped the right edge goes to 40 instead, and the bottom falls back from
    // 30 to its natural 22.
    button.Stretch(40, 1, 0);
    EXPECT_EQ(40, button.GetRect().right);
    EXPECT_EQ(22, button.GetRect().bottom);
}

// ----------------------------------------------------------------- layout

TEST_F(ToolBarTest, PartsWrapAtTheBarsWidthAndSeparatorsBecomeLines)
{
    // Room for three 20-pixel buttons a row: 2 + 3 * 22 = 68.
    ToolBar* bar = MakeBar(70, 60);
    // Separators count as parts. The final order is 0 leading, 1 button, 2 between, 3 and 4
    // buttons, 5 row break, 6 and 7 buttons, 8 trailing, which gives the indices used below.
    ToolBarPart* leading = bar->AddSeparator(true);
    ASSERT_NE(nullptr, leading);
    bar->AddButton(1, -1, u"");
    ToolBarPart* between = bar->AddSeparator(true);
    bar->AddButton(2, -1, u"");
    bar->AddButton(3, -1, u"");
    ToolBarPart* rowBreak = bar->AddSeparator(true);
    ASSERT_NE(nullptr, rowBreak);
    EXPECT_EQ(nullptr, bar->AddSeparator(true)) << "no second separator in a row";
    ASSERT_NE(nullptr, bar->AddText(u"t", 20, -1));
    EXPECT_NE(nullptr, bar->AddSeparator(true)) << "a text is no separator";
    // Takes off the second separator and then the text, so that the row break is the last part
    // again and the fourth button follows it directly.
    bar->RemovePart(bar->PartCount() - 1, false);
    bar->RemovePart(bar->PartCount() - 1, false);
    bar->AddButton(4, -1, u"");
    bar->AddButton(5, -1, u"");
    ToolBarPart* trailing = bar->AddSeparator(false);
    bar->Relayout(true);

    // Separators take no room: buttons lie 2 pixels apart.
    EXPECT_EQ(IntRect(2, 2, 22, 22), bar->GetPartRect(1));
    EXPECT_EQ(IntRect(24, 2, 44, 22), bar->GetPartRect(3));
    EXPECT_EQ(IntRect(46, 2, 66, 22), bar->GetPartRect(4));
    // The fourth button starts a new row at the left.
    EXPECT_EQ(IntRect(2, 24, 22, 44), bar->GetPartRect(6));
    EXPECT_EQ(IntRect(24, 24, 44, 44), bar->GetPartRect(7));
    ASSERT_EQ(2, bar->LineCount());
    // The first row counts the 2-pixel top margin, the button and the gap after it: 2 + 20 + 2 =
    // 24. The second has no margin of its own, 20 + 2 = 22, and the two add up to the total height
    // of 46.
    EXPECT_EQ(24, bar->LineExtent(0));
    EXPECT_EQ(22, bar->LineExtent(1));
    EXPECT_EQ(68, bar->GetExtentSize().cx);
    EXPECT_EQ(46, bar->GetExtentSize().cy);

    // Between two buttons a vertical line at the first one's right edge; at
    // the row break a horizontal line across the bar; a leading one lies
    // above the bar; none at the end.
    EXPECT_EQ(IntRect(22, 2, 22, 22), between->GetRect());
    EXPECT_EQ(IntRect(2, 22, 68, 22), rowBreak->GetRect());
    EXPECT_EQ(IntRect(2, -1, 68, -1), leading->GetRect());
    EXPECT_TRUE(trailing->HasEmptyRect());

    // No room: the parts stay where they were.
    IntRect extent;
    // A width of 0 alone is enough to give up the layout, although a height is given; the extent
    // comes back empty.
    SIZE none = { 0, 40 };
    bar->Layout(extent, &none, false);
    EXPECT_EQ(0, extent.Width());
    EXPECT_EQ(IntRect(2, 24, 22, 44), bar->GetPartRect(6));

    // Standing, the same parts run down in columns.
    bar->SetDockSide(0x81);
    // A height of 70 holds three buttons, 2 + 3 * 22 = 68, so the fourth starts a second column at
    // 2 + 22 = 24.
    SIZE tall = { 60, 70 };
    bar->Layout(extent, &tall, false);
    EXPECT_EQ(IntRect(2, 2, 22, 22), bar->GetPartRect(1));
    EXPECT_EQ(IntRect(2, 46, 22, 66), bar->GetPartRect(4));
    EXPECT_EQ(IntRect(24, 2, 44, 22), bar->GetPartRect(6));
    // The line ends at 58, the given width of 60 less the margin of 2, and not at the right edge
    // of the last column, 44.
    EXPECT_EQ(IntRect(2, 22, 58, 22), between->GetRect()) << "across the column";
}

TEST_F(ToolBarTest, ResizingAPartMovesTheLaterOnesAndNeighboursFollowTheRows)
{
    ToolBar* bar = MakeBar(70, 60);
    for (int32_t id = 1; id <= 5; ++id)
        bar->AddButton(id, -1, u"");
    bar->Relayout(true);
    // Row one: 0 1 2; row two: 3 4.
    struct Case
    {
        int32_t from, dx, dy, to;
    };
    // Sideways steps stay in their row, so right of 2 there is nothing. Down from 1 gives 3, the
    // first part of the next row, and up from 4 gives 2, the last part of the row before. A
    // diagonal step, no step at all and an index past the end give -1.
    const Case cases[] = {
        { 0, 1, 0, 1 }, { 1, -1, 0, 0 }, { 1, 0, 1, 3 }, { 4, 0, -1, 2 },
        { 2, 1, 0, -1 }, { 0, 1, 1, -1 }, { 0, 0, 0, -1 }, { 9, 1, 0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.to, bar->FindNeighbour(c.from, c.dx, c.dy))
            << c.from << " by (" << c.dx << ", " << c.dy << ")";

    // Part 3 now reaches from 2 to 32, so part 4 moves to 32 + 2 = 34.
    bar->ResizePart(3, 30);
    EXPECT_EQ(IntRect(2, 24, 32, 44), bar->GetPartRect(3));
    EXPECT_EQ(IntRect(34, 24, 54, 44), bar->GetPartRect(4));
    EXPECT_EQ(IntRect(46, 2, 66, 22), bar->GetPartRect(2)) << "earlier parts stay";
    // There is no part 7; the call must leave the layout as it is.
    bar->ResizePart(7, 30);
    // The offset is added to the positions: 2 - 10 = -8, with the size unchanged.
    bar->SetScrollOffset(-10);
    EXPECT_EQ(IntRect(-8, 2, 12, 22), bar->GetPartRect(0));
}

TEST_F(ToolBarTest, TextsAreMeasuredAndButtonsMakeRoomForImageAndCaption)
{
    ToolBar* bar = MakeBar(400, 40);
    ToolBarText* text = bar->AddText(u"Width", -1, -1);
    ASSERT_NE(nullptr, text);
    Display* display = bar->GetDisplay();
    // Measures with the bar's own font, as any other would give a different width. The font is
    // pushed after BeginPaint and popped before EndPaint.
    display->BeginPaint();
    display->PushFont(bar->GetFont());
    SIZE caption = display->GetTextExtent(u"Width");
    display->PopFont();
    display->EndPaint();
    // A width of -1 asks for the measured text plus 8 horizontal dialog units. These are converted
    // to pixels here, because their size depends on the font.
    EXPECT_EQ(caption.cx + DlgSize(8, 0).ToPixels().x, text->GetSize().cx);

    bar->AddStandardImages();
    EXPECT_EQ(46, bar->GetImageCount());
    ToolBarButton* right = bar->AddButton(1, 0, u"Width", 0, 1);
    // 16-pixel image, 6-pixel margins (unthemed) and 4 pixels before the caption.
    SIZE margins = bar->GetButtonMargins();
    EXPECT_EQ(16 + margins.cx + 4 + caption.cx, right->GetSize().cx);
    ToolBarButton* plain = bar->AddButton(2, 0, u"");
    // Without a caption the 4-pixel gap goes too, and the bar's button width of 20 is the minimum:
    // margins of 6 give 22, while margins of 3 would give 20 and not 19.
    EXPECT_EQ(16 + margins.cx > 20 ? 16 + margins.cx : 20, plain->GetSize().cx);
}

// ------------------------------------------------------------------ mouse

TEST_F(ToolBarTest, AShortClickSendsTheCommandToTheTarget)
{
    ToolBar* bar = MakeBar(300, 30);
    bar->AddButton(41, -1, u"");
    bar->AddSeparator(false);
    bar->AddButton(42, -1, u"");
    bar->Realize();
    Pump();

    // Index 2, because the separator takes index 1; the expected id 42 shows that the hit test
    // counts parts in the same way.
    Click(bar, 2);
    ASSERT_EQ(1u, m_probe.ids.size());
    EXPECT_EQ(42, m_probe.ids[0]);
    EXPECT_EQ(1, m_probe.codes[0]);
    EXPECT_EQ(bar->Handle(), m_probe.senders[0]);
    EXPECT_FALSE(bar->IsTracking());

    // A press dragged off the button and released on empty space is no
    // click; nor is a press on empty space.
    Mouse(bar, WM_LBUTTONDOWN, Centre(bar, 0), MK_LBUTTON);
    Mouse(bar, WM_MOUSEMOVE, POINT{ 250, 10 }, MK_LBUTTON);
    Mouse(bar, WM_LBUTTONUP, POINT{ 250, 10 });
    Mouse(bar, WM_LBUTTONDOWN, POINT{ 250, 10 }, MK_LBUTTON);
    Mouse(bar, WM_LBUTTONUP, POINT{ 250, 10 });
    EXPECT_EQ(1u, m_probe.ids.size());
    // Command 0 is never sent.
    EXPECT_EQ(0, bar->SendCommand(0));
    EXPECT_EQ(1u, m_probe.ids.size());
}

TEST_F(ToolBarTest, DisabledPartsNeverFire)
{
    ToolBar* bar = MakeBar(300, 30);
    ToolBar* palette = new ToolBar(m_host, nullptr);
    palette->AddButton(51, -1, u"");
    bar->AddButton(50, -1, u"");
    bar->AddButton(52, -1, u"", 0, 0, palette, -1);
    bar->EnableCommand(50, 0);
    bar->EnableCommand(52, 0);
    bar->Realize();

    Click(bar, 0);
    EXPECT_EQ(-1, bar->GetHotIndex()) << "a disabled part is not tracked";
    // Held past the drop-down delay, a disabled button opens nothing.
    POINT p = Centre(bar, 1);
    Mouse(bar, WM_MOUSEMOVE, p);
    Mouse(bar, WM_LBUTTONDOWN, p, MK_LBUTTON);
    // A fixed wait, since there is no event to wait for when nothing is supposed to open.
    Pump(250);
    EXPECT_FALSE(IsWindowVisible(palette->Handle()));
    Mouse(bar, WM_LBUTTONUP, p);
    EXPECT_TRUE(m_probe.ids.empty());

    // The same click now sends the command, so the silence before came from the disabled state and
    // not from a missed click.
    bar->EnableCommand(50, 1);
    Click(bar, 0);
    ASSERT_EQ(1u, m_probe.ids.size());
    EXPECT_EQ(50, m_probe.ids[0]);
}

TEST_F(ToolBarTest, ACommandThatDeletesTheBarEndsTheClickSafely)
{
    ToolBar* bar = MakeBar(300, 30);
    bar->AddButton(60, -1, u"");
    bar->Realize();
    // Counted while the bar still exists, for the comparison after its deletion.
    int32_t children = m_host->ChildCount();
    // The probe deletes the bar from inside the command, while the bar is still handling the
    // button release. After sending, the bar must not use its own members again.
    m_probe.doomed = bar;
    Click(bar, 0);
    Pump();
    ASSERT_EQ(1u, m_probe.ids.size());
    EXPECT_EQ(60, m_probe.ids[0]);
    EXPECT_EQ(children - 1, m_host->ChildCount());
    EXPECT_EQ(nullptr, m_probe.doomed);
}

TEST_F(ToolBarTest, DropDownBarsOpenOnHoldAndTheirChoiceIsAdopted)
{
    ToolBar* bar = MakeBar(300, 40);
    bar->AddStandardImages();
    ToolBar* palette = new ToolBar(m_host, nullptr);
    // Both bars use one image list, so an image index adopted from the palette shows the same
    // picture on the button.
    palette->SetImageList(bar->GetImageList(), false);
    palette->AddButton(71, 3, u"three");
    palette->AddButton(72, 4, u"four");
    ToolBarButton* tool = bar->AddPopupButton(70, palette, 71);
    ASSERT_NE(nullptr, tool);
    // The button starts out as palette entry 71 and takes its command and image 3 from there; 70
    // is not the command it sends.
    EXPECT_EQ(71, tool->GetCommand());
    EXPECT_EQ(3, tool->GetImageIndex());
    bar->Realize();

    // A quick click sends the button's own command.
    Click(bar, 0);
    ASSERT_EQ(1u, m_probe.ids.size());
    EXPECT_EQ(71, m_probe.ids[0]);
    EXPECT_FALSE(IsWindowVisible(palette->Handle()));

    // Held, the palette opens below the button and tracks the press.
    POINT p = Centre(bar, 0);
    Mouse(bar, WM_MOUSEMOVE, p);
    Mouse(bar, WM_LBUTTONDOWN, p, MK_LBUTTON);
    ASSERT_TRUE(PumpUntilVisible(palette->Handle()));
    EXPECT_EQ(tool, palette->GetPopupOwner());
    EXPECT_EQ(0x81, palette->GetDockCode()) << "a lying bar opens a standing one";
    // The two windows have different client origins, so their positions are compared in screen
    // coordinates.
    RECT opened = palette->GetScreenRect();
    RECT button = bar->RectToScreen(RECT{ tool->GetRect().left, tool->GetRect().top,
                                          tool->GetRect().right, tool->GetRect().bottom });
    EXPECT_EQ(button.left, opened.left);
    EXPECT_EQ(button.bottom, opened.top);

    // Released over the second part: its command, and the button adopts it.
    Mouse(palette, WM_MOUSEMOVE, Centre(palette, 1), MK_LBUTTON);
    Mouse(palette, WM_LBUTTONUP, Centre(palette, 1));
    ASSERT_EQ(2u, m_probe.ids.size());
    EXPECT_EQ(72, m_probe.ids[1]);
    // The command names the main bar as its sender, so the host need not know the palette.
    EXPECT_EQ(bar->Handle(), m_probe.senders[1]);
    EXPECT_FALSE(IsWindowVisible(palette->Handle()));
    EXPECT_EQ(72, tool->GetCommand());
    EXPECT_EQ(4, tool->GetImageIndex());
    EXPECT_EQ("four", VokTestNarrow(tool->GetText()));

    // Released outside both bars: closed, nothing sent.
    Mouse(bar, WM_LBUTTONDOWN, p, MK_LBUTTON);
    ASSERT_TRUE(PumpUntilVisible(palette->Handle()));
    // Client coordinates of the palette: left of it and, at y = 300, far below the bar.
    Mouse(palette, WM_LBUTTONUP, POINT{ -150, 300 });
    EXPECT_FALSE(IsWindowVisible(palette->Handle()));
    EXPECT_EQ(2u, m_probe.ids.size());
    EXPECT_EQ(nullptr, palette->GetPopupOwner());

    // Released over the button itself: the button's command.
    Mouse(bar, WM_LBUTTONDOWN, p, MK_LBUTTON);
    ASSERT_TRUE(PumpUntilVisible(palette->Handle()));
    // The release still goes to the palette, so the button's centre is taken through screen
    // coordinates into the palette's own.
    POINT back = palette->ScreenToClient(bar->ClientToScreen(p));
    Mouse(palette, WM_LBUTTONUP, back);
    ASSERT_EQ(3u, m_probe.ids.size());
    // 72 and not 71, because the button has kept the choice adopted above.
    EXPECT_EQ(72, m_probe.ids[2]);
}

TEST_F(ToolBarTest, CommandStatesReachDropDownBarsAndRepaintOnlyOnChange)
{
    ToolBar* bar = MakeBar(300, 30);
    ToolBar* inner = new ToolBar(m_host, nullptr);
    // Command 80 is on the bar itself and again two levels down: bar, outer, inner. A state set on
    // the bar has to pass through outer, which has no part with that command, to reach it.
    inner->AddButton(80, -1, u"");
    ToolBar* outer = new ToolBar(m_host, nullptr);
    outer->AddButton(81, -1, u"", 0, 0, inner, -1);
    bar->AddButton(80, -1, u"");
    bar->AddButton(82, -1, u"", 0, 0, outer, -1);
    bar->Realize();
    // Painting clears the stale mark. Without it the mark could be left from the setup, and the
    // checks below would prove nothing.
    UpdateWindow(bar->Handle());
    ASSERT_FALSE(bar->IsBackgroundStale());

    bar->EnableCommand(80, 1);
    bar->CheckCommand(80, 0);
    EXPECT_FALSE(bar->IsBackgroundStale()) << "no change, no repaint";

    bar->EnableCommand(80, 0);
    bar->CheckCommand(80, 1);
    EXPECT_TRUE(bar->IsBackgroundStale());
    EXPECT_FALSE(bar->GetPart(0)->IsEnabled());
    EXPECT_FALSE(inner->GetPart(0)->IsEnabled());
    EXPECT_EQ(1, static_cast<ToolBarButton*>(inner->GetPart(0))->IsChecked());
    // Only parts with the matching command change; 81 lies on the way to the inner bar and stays
    // enabled.
    EXPECT_TRUE(outer->GetPart(0)->IsEnabled());
}

TEST_F(ToolBarTest, ALinkShowsTheHandCursorWhileHot)
{
    ToolBar* bar = MakeBar(300, 30);
    ToolBarLink* link = bar->AddLink(85, u"Read more", u"opens the manual");
    ASSERT_NE(nullptr, link);
    EXPECT_GE(link->GetSize().cx, 20);
    bar->Realize();
    Mouse(bar, WM_MOUSEMOVE, Centre(bar, 0));
    EXPECT_EQ(1, bar->GetCursorIndex());
    EXPECT_EQ(bar->Handle(), GetCapture()) << "to notice the mouse leaving";
    // Still inside the 300-pixel bar but past the link: leaving the part is enough to give up the
    // capture.
    Mouse(bar, WM_MOUSEMOVE, POINT{ 250, 10 });
    EXPECT_EQ(0, bar->GetCursorIndex());
    EXPECT_NE(bar->Handle(), GetCapture());
    Click(bar, 0);
    ASSERT_EQ(1u, m_probe.ids.size());
    EXPECT_EQ(85, m_probe.ids[0]);
}

TEST_F(ToolBarTest, TheContextMenuOpensOnlyWithACustomiseCommandAndSendsIt)
{
    ToolBar* bar = MakeBar(300, 30);
    bar->AddButton(1, -1, u"");
    bar->Realize();
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages.
    POINT at = bar->ClientToScreen(POINT{ 250, 10 });
    EXPECT_EQ(0, SendMessageW(bar->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y)));
    EXPECT_TRUE(m_probe.ids.empty());

    // Returns the command set before; -1 means there was none, which is why the first request
    // opened no menu.
    EXPECT_EQ(-1, bar->SetCustomizeCommand(891));
    bool opened = false;
    // Set up before the menu is asked for, because SendMessageW below does not return until the
    // menu has closed; the step has to run while it is open.
    ModalSteps steps({ [&]() {
        HWND menu = FindWindowW(u"VokCustomMenuClass", nullptr);
        opened = menu && IsWindowVisible(menu);
        // Posting to a null window would put the messages into the thread's own queue, so the step
        // ends here and the check of opened reports it.
        if (!opened)
            return;
        RECT client;
        GetClientRect(menu, &client);
        LPARAM where = MAKELPARAM(client.right / 2, client.bottom / 2);
        // Posted and not sent, so the menu's own loop takes them in order once this step has
        // returned.
        PostMessageW(menu, WM_MOUSEMOVE, 0, where);
        PostMessageW(menu, WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(menu, WM_LBUTTONUP, 0, where);
    } });
    EXPECT_EQ(1, SendMessageW(bar->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y)));
    EXPECT_TRUE(opened);
    ASSERT_EQ(1u, m_probe.ids.size());
    EXPECT_EQ(891, m_probe.ids[0]);
}

// --------------------------------------------------------------- painting

TEST_F(ToolBarTest, TheBarPaintsItsFaceSeparatorsAndTheHotButton)
{
    ToolBar* bar = MakeBar(300, 30);
    bar->AddButton(90, -1, u"");
    bar->AddSeparator(false);
    bar->AddButton(91, -1, u"");
    bar->Realize();
    Mouse(bar, WM_MOUSEMOVE, Centre(bar, 2));
    ASSERT_EQ(2, bar->GetHotIndex());
    // Forces the pending paint now; the pixels read below would otherwise still show the state
    // before the button became hot.
    UpdateWindow(bar->Handle());

    HDC dc = GetDC(bar->Handle());
    IntRect resting = bar->GetPartRect(0);
    IntRect hot = bar->GetPartRect(2);
    IntRect line = bar->GetPartRect(1);
    // Three pixels in from the corner, clear of an outline along the edge.
    COLORREF face = GetPixel(dc, resting.left + 3, resting.top + 3);
    COLORREF shadow = GetPixel(dc, line.left, line.top + 5);
    // The separator is two pixels wide on screen, dark and then light, although its rectangle has
    // no width.
    COLORREF light = GetPixel(dc, line.left + 1, line.top + 5);
    COLORREF outline = GetPixel(dc, hot.left, hot.top + 5);
    COLORREF inside = GetPixel(dc, hot.left + 3, hot.top + 3);
    COLORREF beyond = GetPixel(dc, 200, 10);
    ReleaseDC(bar->Handle(), dc);

    EXPECT_EQ(Sys(COLOR_BTNFACE).Word(), face);
    EXPECT_EQ(face, beyond);
    EXPECT_EQ(Sys(COLOR_BTNSHADOW).Word(), shadow);
    EXPECT_EQ(Sys(COLOR_BTNHIGHLIGHT).Word(), light);
    EXPECT_NE(face, inside);
    Display* display = bar->GetDisplay();
    // With a theme the colours come from the system and are not known here, so only the difference
    // from the face, checked above, is required.
    if (!display->OpenTheme(bar->Handle(), u"BUTTON")) {
        // Unthemed: the highlight outline around the highlight blended 60 %
        // towards the window colour.
        RGBColour h = Sys(COLOR_HIGHLIGHT);
        RGBColour w = Sys(COLOR_WINDOW);
        // Cuts off the fraction, so the drawn colour has to be rounded the same way to match
        // exactly. A channel going from 0 to 100 gives 60.
        RGBColour blend(int32_t(h.Red() + (w.Red() - h.Red()) * 0.6),
                        int32_t(h.Green() + (w.Green() - h.Green()) * 0.6),
                        int32_t(h.Blue() + (w.Blue() - h.Blue()) * 0.6));
        EXPECT_EQ(h.Word(), outline);
        EXPECT_EQ(blend.Word(), inside);
    } else {
        display->CloseTheme();
    }

    // The mouse leaves: the button rests again and the capture is given up.
    Mouse(bar, WM_MOUSEMOVE, POINT{ 250, 10 });
    EXPECT_EQ(-1, bar->GetHotIndex());
    EXPECT_NE(bar->Handle(), GetCapture());
    UpdateWindow(bar->Handle());
    dc = GetDC(bar->Handle());
    // The old button rectangle must show the face again, which proves a repaint and not just a
    // cleared index.
    EXPECT_EQ(face, GetPixel(dc, hot.left + 3, hot.top + 3));
    ReleaseDC(bar->Handle(), dc);
}

TEST_F(ToolBarTest, FancyBarsShadeEachRowAsABand)
{
    // Two buttons need 2 + 2 * 22 = 46 pixels, so the third starts a second row.
    ToolBar* bar = MakeBar(46, 60);
    bar->SetGradient(1);
    bar->AddButton(1, -1, u"");
    bar->AddButton(2, -1, u"");
    bar->AddButton(3, -1, u"");
    bar->Relayout(true);
    ASSERT_EQ(2, bar->LineCount());
    bar->Realize();
    UpdateWindow(bar->Handle());
    HDC dc = GetDC(bar->Handle());
    // Each band starts light at its top edge; the band below starts light again.
    COLORREF firstTop = GetPixel(dc, 45, 0);
    // The band of the first row ends at 23 and the next begins at 24, the extent of the first row.
    // If one gradient ran over the whole bar, the colour at 24 would not be back at that of the
    // top.
    COLORREF firstBottom = GetPixel(dc, 45, bar->LineExtent(0) - 1);
    COLORREF secondTop = GetPixel(dc, 45, bar->LineExtent(0));
    ReleaseDC(bar->Handle(), dc);
    if (Application::UseFancyToolbars()) {
        EXPECT_NE(firstTop, firstBottom);
        EXPECT_EQ(firstTop, secondTop);
    } else {
        EXPECT_EQ(Sys(COLOR_BTNFACE).Word(), firstTop);
    }
}

// -------------------------------------------------------------- tool tips

TEST_F(ToolBarTest, ATipShowsForThePartUnderTheMouseAndHidesOnLeave)
{
    ToolBar* bar = MakeBar(300, 30);
    bar->AddButton(95, -1, u"", 0, 0, nullptr, -1, u"Open a job");
    bar->AddText(u"label", 40, -1);
    bar->Realize();
    ToolTipCtrl* tip = bar->GetToolTip();
    ASSERT_NE(nullptr, tip);
    ASSERT_NE(nullptr, tip->Handle());
    // Shortens the wait before a tip shows to 100 ms, so the check after 30 ms and the wait that
    // follows both stay quick.
    SendMessageW(tip->Handle(), TTM_SETDELAYTIME, TTDT_INITIAL, 100);

    // A text part has no tip.
    VokText text;
    EXPECT_FALSE(bar->GetTipText(text, Centre(bar, 1)));

    Mouse(bar, WM_MOUSEMOVE, Centre(bar, 0));
    POINT p = Centre(bar, 0);
    p.x += 1;
    Mouse(bar, WM_MOUSEMOVE, p);
    Pump(30);
    EXPECT_FALSE(IsWindowVisible(tip->Handle())) << "not before its delay";
    DWORD start = GetTickCount();
    // Polls for up to three seconds and stops as soon as the tip shows, so a slow machine only
    // lengthens the test.
    while (!IsWindowVisible(tip->Handle()) && GetTickCount() - start < 3000)
        Pump(20);
    ASSERT_TRUE(IsWindowVisible(tip->Handle()));
    EXPECT_TRUE(tip->IsShowing());
    EXPECT_EQ("Open a job", VokTestNarrow(tip->GetTipText().CStr()));

    // Leaving the bar takes the tip down.
    Mouse(bar, WM_MOUSEMOVE, POINT{ 350, 100 });
    start = GetTickCount();
    while (IsWindowVisible(tip->Handle()) && GetTickCount() - start < 3000)
        Pump(20);
    EXPECT_FALSE(IsWindowVisible(tip->Handle()));
}

TEST_F(ToolBarTest, MultiLineTipsGetCarriageReturnsAndAWidthThatKeepsTheLines)
{
    ToolTipCtrl tip(m_host);
    // A lone line feed becomes CR LF, so the text read back is one character longer than the text
    // set.
    tip.SetTipText(VokText(u"short\nthe longer line"));
    EXPECT_EQ(std::u16string(u"short\r\nthe longer line"),
              std::u16string(tip.GetTipText().CStr()));
    HDC dc = GetDC(tip.Handle());
    // The text has to be measured in the tip window's own font; a null result means the system
    // font, which a fresh device context already holds.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(tip.Handle(), WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE x, line;
    GetTextExtentPoint32W(dc, u"X", 1, &x);
    GetTextExtentPoint32W(dc, u"the longer line", 15, &line);
    // The tip's font is taken out of the device context again before the context is released.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(tip.Handle(), dc);
    // The widest line plus the width of two X: a limit below the widest line would make the
    // control break that line again. The short first line plays no part.
    EXPECT_EQ(2 * x.cx + line.cx, SendMessageW(tip.Handle(), TTM_GETMAXTIPWIDTH, 0, 0));

    // One line is kept as it is; CR LF stays CR LF.
    tip.SetTipText(VokText(u"a\r\nb"));
    EXPECT_EQ(std::u16string(u"a\r\nb"), std::u16string(tip.GetTipText().CStr()));
}

} // namespace
