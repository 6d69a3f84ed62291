/*
 * Drives a keypad window with mouse messages and checks its size, key output, paging, dragging and
 * docking. The fixture replaces the function that keypad buttons call for key events with a
 * recorder, so a pressed button shows up as a letter in one list shared by the tests. Pages have a
 * single row whose letters follow the columns, so a recorded key tells which button was hit. Key
 * repeat is driven by hand: a test sleeps past an interval and then calls the application's timer
 * tick.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "gui/menus/KeypadButton.h"
#include "gui/menus/KeypadLayout.h"
#include "gui/menus/PopupNumPad.h"
#include "gui/window/StdSize.h"

namespace {

// Global because the recorder is a plain function pointer and has no object to write to. SetUp
// empties it, so each test counts from zero.
std::vector<std::string> g_padKeys;

void PadTestRecordKey(uint8_t virtualKey, uint8_t, uint32_t flags)
{
    // A keystroke has a down and an up event; counting only the down one makes a press of 'A' add
    // exactly one "A".
    if (!(flags & KEYEVENTF_KEYUP))
        g_padKeys.push_back(std::string(1, char(virtualKey)));
}

// Returns a heap button that the caller hands on to a page. A key of 0 leaves the keystroke list
// empty.
KeypadButton* PadTestButton(const char16_t* caption, int32_t column, int32_t row, uint32_t key)
{
    KeypadButton* button = new KeypadButton;
    button->SetCaption(caption);
    button->SetCell(column, row);
    if (key)
        button->Keystrokes().InsertAt(key, -1);
    return button;
}

// Columns x 1 row of buttons of the size, no gaps, keys 'A', 'B', ...
void PadTestPage(KeypadLayout& page, int32_t columns, int32_t width, int32_t height)
{
    page.Reset();
    page.SetName(u"Test page");
    page.SetGrid(columns, 1);
    page.SetButtonSize(width, height);
    char16_t caption[2] = { u'A', 0 };
    for (int32_t i = 0; i < columns; ++i) {
        caption[0] = char16_t(u'A' + i);
        // Caption and key code come from the same index: column 2 gets caption "C" and key 'C'.
        page.AddButton(PadTestButton(caption, i, 0, uint32_t('A' + i)));
    }
    page.RebuildImages();
}

// Packs a point the way mouse messages carry it, x in the low word and y in the high word, in
// client coordinates of the window.
LPARAM At(int32_t x, int32_t y)
{
    return MAKELPARAM(x, y);
}

class PopupNumPadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        g_padKeys.clear();
        // The previous function is kept so that TearDown can put it back and later tests do not
        // write into this list.
        m_previous = KeypadButton::SetKeyEventFunction(&PadTestRecordKey);
    }
    // Pads held by a test body are destroyed when that body ends, before this runs, so the
    // application outlives them.
    void TearDown() override
    {
        KeypadButton::SetKeyEventFunction(m_previous);
        delete m_app;
    }
    // A floating pad showing the page.
    PopupNumPad* Floating(int32_t columns, int32_t width, int32_t height, int32_t pages = 1)
    {
        // Without a parent the pad floats; the docked test passes a host window instead. The
        // caller owns the result.
        PopupNumPad* pad = new PopupNumPad(nullptr, nullptr, nullptr, nullptr);
        NumpadInfo& set = pad->GetSet();
        // The set already has a current page, which is filled in place; only further pages need
        // AddLayout, whose result is the index for GetPage.
        PadTestPage(*set.CurrentLayout(), columns, width, height);
        // Each further page is one column wider, so a page change can be read from the window
        // width: 2 columns and 3 pages give 2, 3 and 4 columns.
        for (int32_t i = 1; i < pages; ++i)
            PadTestPage(*set.GetPage(set.AddLayout()), columns + i, width, height);
        pad->ShowPad();
        return pad;
    }
    LRESULT Send(PopupNumPad* pad, uint32_t message, WPARAM wParam, LPARAM lParam)
    {
        // Sending within the same thread returns after the message was handled, so a test can
        // check the pad's state on its next line.
        return SendMessageW(pad->Handle(), message, wParam, lParam);
    }

    Application* m_app = nullptr;
    KeyEventFunction m_previous = nullptr;
};

} // namespace

TEST_F(PopupNumPadTest, FloatingPadHasItsOwnClassAndCaptionBand)
{
    std::unique_ptr<PopupNumPad> pad(Floating(4, 40, 40));
    ASSERT_NE(nullptr, pad->Handle());
    // A result of 0 means that the class name begins with this text; finding it further along
    // would fail.
    EXPECT_EQ(0u, VokTestNarrow(pad->ClassName().CStr()).find("VOK:t6:n"));
    EXPECT_EQ(WindowKindPane, pad->Kind());
    EXPECT_TRUE(GetWindowLongW(pad->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongW(pad->Handle(), GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(pad->Handle()));
    // This answer lets a click through without activating the pad, so the window that is to
    // receive the keys keeps the focus.
    EXPECT_EQ(LRESULT(MA_NOACTIVATE), Send(pad.get(), WM_MOUSEACTIVATE, 0, 0));

    // 40-pixel buttons make a 40-pixel band; one page shows no arrows.
    const int32_t band = GetSystemMetrics(SM_CYSMCAPTION) > 40 ? GetSystemMetrics(SM_CYSMCAPTION) : 40;
    EXPECT_EQ(band, pad->CaptionBand());
    RECT client = pad->GetClientRect();
    // Four columns of 40 pixels give 160; the height is the band plus the single row of 40.
    EXPECT_EQ(160, client.right);
    EXPECT_EQ(band + 40, client.bottom);
    EXPECT_EQ(band, pad->GetClientArea().top);
    // The close box is a square with the side of the band at the right end: a band of 40 gives x
    // from 120 to 160.
    EXPECT_EQ(IntRect(160 - band, 0, 160, band), pad->CloseBoxRect());
    EXPECT_EQ(0, pad->PreviousArrowRect().Width());
    EXPECT_EQ(0, pad->TitleRect().left);

    // With two pages the arrows take the left of the band.
    std::unique_ptr<PopupNumPad> two(Floating(3, 40, 40, 2));
    EXPECT_EQ(IntRect(0, 0, band, band), two->PreviousArrowRect());
    EXPECT_EQ(IntRect(band, 0, 2 * band, band), two->NextArrowRect());
    EXPECT_EQ(2 * band, two->TitleRect().left);
}

TEST_F(PopupNumPadTest, NarrowPageKeepsRoomForTheCaptionButtons)
{
    std::unique_ptr<PopupNumPad> pad(Floating(1, 16, 16));
    const int32_t band = pad->CaptionBand();
    EXPECT_EQ(GetSystemMetrics(SM_CYSMCAPTION) > 16 ? GetSystemMetrics(SM_CYSMCAPTION) : 16, band);
    RECT window;
    GetWindowRect(pad->Handle(), &window);
    RECT client = pad->GetClientRect();
    // The difference between outer and client width is the frame, so the expected value below
    // holds for any border thickness.
    int32_t frame = (window.right - window.left) - client.right;
    // The window is never narrower than three caption squares with 2 pixels extra each: a band of
    // 23 gives 75, far more than one 16-pixel button needs.
    int32_t least = 3 * (band + 2);
    EXPECT_EQ(16 + frame > least ? 16 + frame : least, window.right - window.left);
    EXPECT_EQ(pad->RememberedRect(), IntRect(window.left, window.top, window.right, window.bottom));
}

TEST_F(PopupNumPadTest, CaptionFontIsTheLargestThatFits)
{
    std::unique_ptr<PopupNumPad> pad(Floating(2, 60, 60));
    // One-letter captions on 60-pixel buttons reach 22 points, the largest size seen here; the
    // long caption below drives it down to 8.
    EXPECT_EQ(22, pad->CaptionFontPoints());

    KeypadLayout* page = pad->GetSet().CurrentLayout();
    page->GetButton(0)->SetCaption(u"A caption far too long for any font size at all");
    pad->FitToLayout();
    // 8 points is the floor: it is used even though the caption does not fit at that size either.
    EXPECT_EQ(8, pad->CaptionFontPoints());

    // Switching the buttons to images must not make the size jump back up to 22.
    for (int32_t i = 0; i < page->ButtonCount(); ++i)
        page->GetButton(i)->SetShowImage(true);
    pad->FitToLayout();
    EXPECT_EQ(8, pad->CaptionFontPoints());
}

TEST_F(PopupNumPadTest, HoldingAButtonRepeatsItsKeystrokes)
{
    std::unique_ptr<PopupNumPad> pad(Floating(2, 30, 30));
    const int32_t top = pad->GetClientArea().top;
    // Buttons begin below the caption band, hence the offset by top. With 30-pixel buttons x = 5
    // falls on button 0, and x = 35 further down on button 1.
    Send(pad.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, top + 5));
    EXPECT_EQ(0, pad->PressedButton());
    EXPECT_EQ(pad->Handle(), GetCapture());
    // The first keystroke is sent by the press itself, before any timer tick.
    EXPECT_EQ(std::vector<std::string>{ "A" }, g_padKeys);

    // Nothing before the delay, again after it, then at every repeat tick.
    m_app->OnTimerTick();
    EXPECT_EQ(1u, g_padKeys.size());
    // The extra 20 ms put the tick clearly past the delay, as Windows clocks can advance in steps
    // of about 16 ms.
    Sleep(PopupNumPad::InitialDelay + 20);
    m_app->OnTimerTick();
    EXPECT_EQ(2u, g_padKeys.size());
    Sleep(PopupNumPad::RepeatInterval + 20);
    m_app->OnTimerTick();
    EXPECT_EQ(3u, g_padKeys.size());

    // Sliding onto the neighbour presses it at once.
    Send(pad.get(), WM_MOUSEMOVE, MK_LBUTTON, At(35, top + 5));
    EXPECT_EQ(1, pad->PressedButton());
    EXPECT_EQ("B", g_padKeys.back());
    EXPECT_EQ(4u, g_padKeys.size());

    Send(pad.get(), WM_LBUTTONUP, 0, At(35, top + 5));
    EXPECT_EQ(-1, pad->PressedButton());
    EXPECT_NE(pad->Handle(), GetCapture());
    // Waits a full delay after the release to show that a later tick no longer repeats the key.
    Sleep(PopupNumPad::InitialDelay + 20);
    m_app->OnTimerTick();
    EXPECT_EQ(4u, g_padKeys.size());
}

TEST_F(PopupNumPadTest, CaptionButtonsTrackUntilTheButtonComesUp)
{
    std::unique_ptr<PopupNumPad> pad(Floating(2, 30, 30, 3));
    const IntRect previous = pad->PreviousArrowRect();
    const IntRect next = pad->NextArrowRect();

    // The first page has no previous page: nothing happens, nothing captured.
    Send(pad.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(previous.left + 2, previous.top + 2));
    EXPECT_NE(pad->Handle(), GetCapture());
    Send(pad.get(), WM_LBUTTONUP, 0, At(previous.left + 2, previous.top + 2));
    EXPECT_EQ(0, pad->GetSet().GetCurrent());

    // Released away from the arrow: no change.
    Send(pad.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(next.left + 2, next.top + 2));
    // y = 200 is far below the band and the single row of 30-pixel buttons.
    Send(pad.get(), WM_MOUSEMOVE, MK_LBUTTON, At(next.left + 2, 200));
    Send(pad.get(), WM_LBUTTONUP, 0, At(next.left + 2, 200));
    EXPECT_EQ(0, pad->GetSet().GetCurrent());

    Send(pad.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(next.left + 2, next.top + 2));
    Send(pad.get(), WM_LBUTTONUP, 0, At(next.left + 2, next.top + 2));
    EXPECT_EQ(1, pad->GetSet().GetCurrent());
    // The second page has three columns: the window follows it.
    EXPECT_EQ(90, pad->GetClientRect().right);

    // Three pages have the indices 0 to 2, so 3 is refused and the current page stays.
    EXPECT_FALSE(pad->SetPage(3));
    EXPECT_TRUE(pad->SetPage(2));
    EXPECT_EQ(2, pad->GetSet().GetCurrent());

    pad->ShowPad();
    EXPECT_TRUE(IsWindowVisible(pad->Handle()));

    // Read only now because the box sits at the right end of the band, and page 2 with its four
    // columns is wider than the first page.
    const IntRect close = pad->CloseBoxRect();
    Send(pad.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(close.left + 2, close.top + 2));
    Send(pad.get(), WM_LBUTTONUP, 0, At(close.left + 2, close.top + 2));
    EXPECT_FALSE(pad->IsPadShown());
    EXPECT_FALSE(IsWindowVisible(pad->Handle()));
}

TEST_F(PopupNumPadTest, TheApplicationsPadIsMadeOnceHiddenOnDeactivationAndClosed)
{
    POINT at = { 40, 50 };
    m_app->ShowNumPad(at, nullptr, nullptr, 2, 0);
    PopupNumPad* pad = m_app->GetNumPad();
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(2, m_app->GetNumPadMode());
    EXPECT_EQ(40, m_app->GetNumPadPosition().x);
    EXPECT_EQ(50, m_app->GetNumPadPosition().y);
    // A second show keeps the pad and takes the new mode only.
    POINT elsewhere = { 300, 300 };
    m_app->ShowNumPad(elsewhere, nullptr, nullptr, 0, 0);
    EXPECT_EQ(pad, m_app->GetNumPad());
    EXPECT_EQ(0, m_app->GetNumPadMode());
    EXPECT_EQ(40, m_app->GetNumPadPosition().x);

    m_app->RaiseNumPad();
    EXPECT_TRUE(IsWindowVisible(pad->Handle()));
    m_app->OnAppActivated();
    m_app->OnAppDeactivated();
    EXPECT_FALSE(pad->IsPadShown());

    m_app->CloseNumPad();
    // The application has let go of the pad here, so the local pointer must not be used any more.
    EXPECT_EQ(nullptr, m_app->GetNumPad());
    EXPECT_EQ(0, m_app->GetNumPadPage());
}

TEST_F(PopupNumPadTest, DraggingMovesTheFloatingPadAndMoveToStaysOnScreen)
{
    std::unique_ptr<PopupNumPad> pad(Floating(2, 30, 30));
    pad->MoveTo(POINT{ 100, 120 });
    EXPECT_EQ(100, pad->GetPosition().x);
    EXPECT_EQ(120, pad->GetPosition().y);
    RECT window;
    GetWindowRect(pad->Handle(), &window);
    EXPECT_EQ(100, window.left);

    // A target beyond the right edge and above the top: the window is pulled back until its right
    // edge is within the primary screen and its top is not negative.
    pad->MoveTo(POINT{ 5000, -300 });
    GetWindowRect(pad->Handle(), &window);
    EXPECT_LE(window.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(window.top, 0);

    // Pressing off the buttons starts a drag; the button-up ends it.
    const int32_t band = pad->CaptionBand();
    const IntRect title = pad->TitleRect();
    // With one page there are no arrows, so the title starts at the left edge and this point hits
    // neither a button nor the close box.
    Send(pad.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(title.left + 1, band / 2));
    // The send has returned while the drag is still on, so dragging is followed through later
    // messages and not in a modal move loop.
    EXPECT_TRUE(pad->IsDragging());
    EXPECT_EQ(-1, pad->PressedButton());
    EXPECT_TRUE(g_padKeys.empty());
    Send(pad.get(), WM_LBUTTONUP, 0, At(title.left + 1, band / 2));
    EXPECT_FALSE(pad->IsDragging());
}

TEST_F(PopupNumPadTest, DockedPadHasNoCaptionAndIgnoresEmptySpace)
{
    std::unique_ptr<Pane> host(new Pane(nullptr, RECT{ 0, 0, 300, 200 }, WS_POPUP | WS_VISIBLE, 0));
    KeypadLayout page;
    PadTestPage(page, 2, 30, 30);
    // Enlarging the grid after the two buttons were added leaves six of the eight cells empty.
    page.SetGrid(4, 2);
    PopupNumPad* pad =
        new PopupNumPad(host.get(), StdSize::FromRect(RECT{ 10, 10, 200, 100 }),
                        WS_CLIPSIBLINGS | WS_VISIBLE,
                        page, nullptr, nullptr);
    ASSERT_NE(nullptr, pad->Handle());
    // The pad stays hidden until ShowPad although WS_VISIBLE was passed.
    EXPECT_FALSE(IsWindowVisible(pad->Handle()));
    EXPECT_EQ(host->Handle(), GetParent(pad->Handle()));
    EXPECT_TRUE(GetWindowLongW(pad->Handle(), GWL_STYLE) & WS_CHILD);
    pad->ShowPad();
    EXPECT_TRUE(IsWindowVisible(pad->Handle()));
    EXPECT_EQ(0, pad->CaptionBand());
    EXPECT_EQ(0, pad->GetClientArea().top);
    EXPECT_EQ(0, pad->CloseBoxRect().Width());
    // Without a band the buttons start at y = 0, and x = 45 lies in the second 30-pixel column.
    EXPECT_EQ(1, pad->ButtonAt(POINT{ 45, 5 }));

    // The point is inside the 190 x 90 pad but right of its 4 x 30 = 120 pixels of cells. On a
    // floating pad such a press would start a drag.
    Send(pad, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 50));
    EXPECT_FALSE(pad->IsDragging());
    EXPECT_EQ(-1, pad->PressedButton());
    EXPECT_NE(pad->Handle(), GetCapture());
    EXPECT_TRUE(g_padKeys.empty());

    // A button that does not exist only stops the repeat.
    pad->PressButton(7);
    EXPECT_EQ(-1, pad->PressedButton());
    pad->HidePad();
    EXPECT_FALSE(IsWindowVisible(pad->Handle()));
}
