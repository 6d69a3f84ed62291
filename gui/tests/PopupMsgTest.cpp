/*
 * Tests the popup message pane and the information popup on an AppFrame that acts as their owner.
 * They cover disabling the owner, delayed showing and hiding, dragging, placement on the work
 * area, and the drawn frame and shadow. Mouse and key messages are sent directly to the popup's
 * window, while effects that come later, such as timed changes and the deletion by the owner, are
 * awaited with PumpUntil, which keeps dispatching messages.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>

#include "app/Application.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/dialogs/PopupInformation.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/draw/Display.h"
#include "gui/tests/DisplayTestCanvas.h"

namespace {

// Pumps messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right even when the tick counter wraps around between the
        // two readings.
        if (GetTickCount() - start > milliseconds)
            return false;
        MSG msg;
        // Timer and posted messages take effect only when dispatched, so a plain wait would never
        // see the condition change. The null window takes messages for all windows of this thread.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    return true;
}

class PopupMsgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_frame = new AppFrame(u"Owner");
    }
    void TearDown() override
    {
        delete m_frame;
        delete m_app;
    }
    Application* m_app;
    AppFrame* m_frame;
};

} // namespace

TEST_F(PopupMsgTest, ShownAtOnceDisablesTheOwnerUntilClosed)
{
    ASSERT_NE(nullptr, m_frame->Handle());
    // With a delay of 0 the popup is visible as soon as the constructor returns, and with -1 as
    // the last argument it stays until it is closed.
    PopupMsg* popup = new PopupMsg(m_frame, u"Working", SIZE{200, 60}, 0, -1);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_FALSE(IsWindowEnabled(m_frame->Handle()));
    popup->SetTextF(u"Item %i of %i", 3, 7);
    EXPECT_EQ("Item 3 of 7", VokTestNarrow(popup->GetTextControl()->GetWindowText().CStr()));
    EXPECT_EQ(nullptr, popup->GetProgressBar());
    // The first call creates the bar as a child of the text control. The second one reuses it,
    // which is why the child count below is still 1.
    popup->SetProgress(10, 4, false);
    ASSERT_NE(nullptr, popup->GetProgressBar());
    EXPECT_EQ(popup->GetTextControl(), popup->GetProgressBar()->Parent());
    popup->SetProgress(10, 5, false);
    EXPECT_EQ(1, popup->GetTextControl()->ChildCount());
    popup->Close();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(IsWindowEnabled(m_frame->Handle()));
    delete popup;

    // An owner disabled before stays disabled.
    EnableWindow(m_frame->Handle(), FALSE);
    popup = new PopupMsg(m_frame, nullptr, SIZE{200, 60}, 0, -1);
    // Deleted without Close: the destructor must also put the owner back into the state it had
    // before the popup, here disabled.
    delete popup;
    EXPECT_FALSE(IsWindowEnabled(m_frame->Handle()));
    EnableWindow(m_frame->Handle(), TRUE);
}

TEST_F(PopupMsgTest, AppearsAfterTheDelayAndGoesAfterItsTime)
{
    // The last two numbers are tenths of a second: shown after 300 ms, gone 400 ms later. The
    // lower limits of 250 and 650 allow 50 ms for coarse timers, and both count from the start.
    PopupMsg popup(m_frame, u"Wait", SIZE{200, 60}, 3, 4);
    EXPECT_FALSE(popup.IsShown());
    DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return popup.IsShown(); }, 3000));
    EXPECT_GE(GetTickCount() - start, 250u);
    ASSERT_TRUE(PumpUntil([&] { return !popup.IsShown(); }, 3000));
    EXPECT_GE(GetTickCount() - start, 650u);
    EXPECT_TRUE(IsWindowEnabled(m_frame->Handle()));
}

TEST_F(PopupMsgTest, InformationStaysOnTheWorkAreaAndGoesOnAClick)
{
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    PopupInformation* info = new PopupInformation(m_frame, u"Some help text", false);
    // The anchor lies 5 pixels from the right edge, so the popup would stick out. Place moves it
    // left until its right edge meets that of the work area.
    info->SetAnchor(POINT{work.right - 5, work.top + 50});
    info->Place();
    RECT r = info->GetScreenRect();
    EXPECT_EQ(work.right, r.right);
    EXPECT_GT(r.right - r.left, 26);
    // Counted before the click, because info may be deleted as soon as messages are pumped and
    // must not be used after that.
    int32_t children = m_frame->ChildCount();
    SendMessageW(info->Handle(), WM_LBUTTONDOWN, 0, 0);
    // The owner deletes it when it handles the request.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->ChildCount() == children - 1; }, 2000));
}

TEST_F(PopupMsgTest, DraggingMovesThePaneWithTheMouse)
{
    PopupMsg popup(m_frame, u"Drag me", SIZE{200, 60}, 0, -1);
    RECT before = popup.GetScreenRect();
    HWND h = popup.Handle();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(popup.IsCapturing());
    // Positions are client coordinates, so moving from the grip (10, 10) to (30, 25) shifts the
    // window by 20 and 15.
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
    RECT moved = popup.GetScreenRect();
    EXPECT_EQ(before.left + 20, moved.left);
    EXPECT_EQ(before.top + 15, moved.top);
    // The grip stays at the same client point: a move there changes nothing.
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(moved.left, popup.GetScreenRect().left);
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(popup.IsCapturing());
    // Once the button is up and the capture released, moves no longer shift the popup.
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(moved.left, popup.GetScreenRect().left);
}

TEST_F(PopupMsgTest, InformationDrawsFrameAndShadowAndGoesOnEscape)
{
    PopupInformation* info = new PopupInformation(m_frame, u"Help", false);
    info->SetPosition(RECT{0, 0, 120, 80}, false, false);
    RECT c = info->GetClientRect();
    // The canvas starts in a colour that the popup does not draw, so pixels left untouched can be
    // recognised.
    DisplayTestCanvas canvas(c.right, c.bottom, RGB(1, 2, 3));
    Display* display = new Display();
    display->BeginPaint(canvas.Dc());
    // Makes the erase handler draw on the canvas instead of the screen. The display must be popped
    // again before it is deleted, or the popup would keep a dangling pointer.
    info->PushDisplay(display);
    WinMessage erase = {info->Handle(), 0, reinterpret_cast<WPARAM>(canvas.Dc()), WM_ERASEBKGND};
    EXPECT_EQ(1, info->OnEraseBkgndDisplay(erase));
    info->PopDisplay();
    display->EndPaint();
    delete display;
    // Frame of 2 pixels, the window colour inside, a shadow of 8 at the
    // right and bottom that leaves the corners free.
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), canvas.Pixel(1, 20));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), canvas.Pixel(20, 20));
    // With a shadow of 8 pixels, c.right - 9 is the outermost column of the frame on the right.
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), canvas.Pixel(c.right - 9, 20));
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(c.right - 2, 2));
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(2, c.bottom - 2));
    // Only the presence of black is tested, not every pixel of the shadow strip.
    EXPECT_GT(canvas.Count(RGB(0, 0, 0), c.right - 8, 8, c.right, c.bottom), 0);
    EXPECT_GT(canvas.Count(RGB(0, 0, 0), 8, c.bottom - 8, c.right, c.bottom), 0);

    int32_t children = m_frame->ChildCount();
    // Escape ends the popup in the same way as a click: the owner deletes it while messages are
    // pumped.
    SendMessageW(info->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->ChildCount() == children - 1; }, 2000));
}
