/*
 * Feeds hand-made mouse messages straight to a HotTracker and checks the callbacks it makes, the
 * region states it keeps and the capture it takes on its window. The fixture builds an
 * application, a top window and a pane, then gives the tracker two overlapping regions and
 * attaches it to the pane. LoggingTracker turns the callbacks into one string, so their order can
 * be compared as well as their values. Hot, pressed and capture state carries over from call to
 * call within a test, so the steps of a test depend on their order.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/menus/HotTracker.h"
#include "gui/tests/WindowFixture.h"

namespace {

// Records every callback as "name id[,value];".
class LoggingTracker : public HotTracker
{
public:
    int32_t OnRegionState(int32_t id, const IntRect&, int32_t state) override
    {
        log += "state " + std::to_string(id) + "," + std::to_string(state) + ";";
        return 1;
    }
    // The 7 here and the 9 of OnRegionReleased differ so that a test can see OnButtonDown and
    // OnButtonUp hand back the callback's own result.
    int32_t OnRegionPressed(int32_t id, int32_t button) override
    {
        log += "pressed " + std::to_string(id) + "," + std::to_string(button) + ";";
        return 7;
    }
    int32_t OnRegionReleased(int32_t id, int32_t button) override
    {
        log += "released " + std::to_string(id) + "," + std::to_string(button) + ";";
        return 9;
    }
    void OnRegionEnter(int32_t id) override { log += "enter " + std::to_string(id) + ";"; }
    void OnRegionLeave(int32_t id) override { log += "leave " + std::to_string(id) + ";"; }

    std::string log;
};

// Packs the position as a mouse message does, x in the low word and y in the high word.
WinMessage Mouse(uint32_t message, int x, int y)
{
    WinMessage m = { nullptr, MAKELPARAM(x, y), 0, message };
    return m;
}

class HotTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application exists before the first window and is deleted after the top window.
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_top = new TestWindow(nullptr, "top");
        m_pane = new TestWindow(m_top, "pane");
        // The tracker asks which window is under a captured point.
        m_top->Show(SW_SHOWNOACTIVATE);
        // A topmost place at the screen's corner keeps ordinary windows from covering the points
        // the tests use.
        SetWindowPos(m_top->Handle(), HWND_TOPMOST, 0, 0, 300, 220, SWP_NOACTIVATE);
        // The regions share x from 40 to 50; the first test uses x 45 to see which one wins.
        m_tracker.AddRegion(1, IntRect(0, 0, 50, 20), nullptr, HotStateNormal);
        m_tracker.AddRegion(2, IntRect(40, 0, 90, 20), nullptr, HotStateNormal);
        // The first flag turns tracking on, the second lets the tracker capture the mouse. The
        // last test varies both.
        m_tracker.Attach(m_pane, true, true);
    }
    void TearDown() override
    {
        // A test may end with the mouse still captured, so capture is given up before the windows
        // go. m_tracker is a fixture member and is destroyed only after this method.
        if (GetCapture())
            ReleaseCapture();
        delete m_top;
        delete m_app;
    }

    Application* m_app = nullptr;
    TestWindow* m_top = nullptr;
    TestWindow* m_pane = nullptr;
    LoggingTracker m_tracker;
};

} // namespace

TEST_F(HotTrackerTest, LaterRegionsLieOnTopAndLeavingComesBeforeEntering)
{
    ASSERT_TRUE(m_pane->IsShown());
    // Both regions contain x 45, and region 2 was added later.
    EXPECT_EQ(2, m_tracker.RegionAtPoint(IntPoint(45, 5))->id);
    EXPECT_EQ(1, m_tracker.RegionAtPoint(IntPoint(10, 5))->id);
    EXPECT_EQ(nullptr, m_tracker.RegionAtPoint(IntPoint(95, 5)));

    EXPECT_EQ(1, m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 10, 5)));
    EXPECT_EQ(1, m_pane->CaptureDepth());
    EXPECT_EQ(1, m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 60, 5)));
    // Entering sets the hot state before the enter call, while leaving makes the leave call before
    // the state returns to 0. Going straight from one region to the other keeps the capture at
    // depth 1 instead of nesting it.
    EXPECT_EQ("state 1,1;enter 1;leave 1;state 1,0;state 2,1;enter 2;", m_tracker.log);
    EXPECT_EQ(1, m_pane->CaptureDepth());
    EXPECT_TRUE(m_tracker.IsRegionActive(2));

    m_tracker.log.clear();
    // Over no region the move counts as unhandled and the capture is given back.
    EXPECT_EQ(0, m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 200, 5)));
    EXPECT_EQ("leave 2;state 2,0;", m_tracker.log);
    EXPECT_EQ(0, m_pane->CaptureDepth());
}

TEST_F(HotTrackerTest, DisablingAHotRegionLeavesItFirstAndHidesItFromTheMouse)
{
    m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 10, 5));
    m_tracker.log.clear();
    EXPECT_EQ(1, m_tracker.EnableRegion(1, false));
    // The hot region first returns to normal, state 0, and only then becomes disabled, state 2.
    // The result is 1 only for a real change, so a repeated call and an unknown id give 0.
    EXPECT_EQ("leave 1;state 1,0;state 1,2;", m_tracker.log);
    EXPECT_EQ(0, m_tracker.EnableRegion(1, false));
    EXPECT_EQ(0, m_tracker.EnableRegion(99, true));
    EXPECT_EQ(nullptr, m_tracker.RegionAtPoint(IntPoint(10, 5)));
    EXPECT_EQ(0, m_tracker.OnButtonDown(Mouse(WM_LBUTTONDOWN, 10, 5)));

    m_tracker.log.clear();
    EXPECT_EQ(1, m_tracker.EnableRegion(1, true));
    // Enabling gives the normal state, not the hot one, although the last mouse move was over this
    // region.
    EXPECT_EQ("state 1,0;", m_tracker.log);
    EXPECT_EQ(1, m_tracker.RemoveRegion(1));
    EXPECT_EQ(0, m_tracker.RemoveRegion(1));
    // A removed id reads as state 0 and an empty rectangle.
    EXPECT_EQ(0, m_tracker.GetRegionState(1));
    EXPECT_EQ(IntRect(), m_tracker.GetRegionRect(1));
}

TEST_F(HotTrackerTest, OnlyAReleaseOverThePressedRegionClicks)
{
    // The press needs no mouse move before it: it marks the region pressed and takes the capture
    // by itself.
    EXPECT_EQ(7, m_tracker.OnButtonDown(Mouse(WM_RBUTTONDOWN, 10, 5)));
    EXPECT_EQ(HotStatePressed, m_tracker.GetRegionState(1));
    EXPECT_EQ(1, m_pane->CaptureDepth());
    // Held outside every region the capture stays.
    EXPECT_EQ(1, m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 200, 5)));
    EXPECT_EQ(HotStateNormal, m_tracker.GetRegionState(1));
    EXPECT_TRUE(m_tracker.IsTrackerCapturing());
    // Back over the region it shows pressed again.
    m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 12, 5));
    EXPECT_EQ(HotStatePressed, m_tracker.GetRegionState(1));
    m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 200, 5));

    m_tracker.log.clear();
    // The release ends the press and the capture, but outside the region it makes no released call
    // and returns 0.
    EXPECT_EQ(0, m_tracker.OnButtonUp(Mouse(WM_RBUTTONUP, 200, 5)));
    EXPECT_EQ(std::string::npos, m_tracker.log.find("released"));
    EXPECT_FALSE(m_tracker.IsTrackerCapturing());
    EXPECT_EQ(0, m_pane->CaptureDepth());
    EXPECT_EQ(HotStateNormal, m_tracker.GetRegionState(1));

    m_tracker.OnButtonDown(Mouse(WM_MBUTTONDOWN, 10, 5));
    m_tracker.log.clear();
    EXPECT_EQ(9, m_tracker.OnButtonUp(Mouse(WM_MBUTTONUP, 10, 5)));
    // The region goes back to hot before the released call is made. The middle button is reported
    // as 3.
    EXPECT_EQ("state 1,1;released 1,3;", m_tracker.log);
    EXPECT_EQ(HotStateHot, m_tracker.PressState());
}

TEST_F(HotTrackerTest, WithoutCaptureTheFlagStillFollowsAndHiddenWindowsFindNothing)
{
    // Attaching again to the same pane changes only the flags; the regions added in SetUp still
    // respond. Without capture the window's depth stays 0 while the tracker's own flag follows the
    // mouse.
    m_tracker.Attach(m_pane, true, false);
    m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 10, 5));
    EXPECT_TRUE(m_tracker.IsTrackerCapturing());
    EXPECT_EQ(0, m_pane->CaptureDepth());
    m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 200, 5));
    EXPECT_FALSE(m_tracker.IsTrackerCapturing());

    // Disabled tracking leaves the hot region and handles nothing.
    m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 10, 5));
    m_tracker.Attach(m_pane, false, false);
    EXPECT_EQ(0, m_tracker.OnMouseMove(Mouse(WM_MOUSEMOVE, 10, 5)));
    EXPECT_EQ(HotStateNormal, m_tracker.GetRegionState(1));

    m_pane->Show(SW_HIDE);
    // The point lies in region 1, but a hidden pane yields no region, and below neither does a
    // tracker without a window.
    EXPECT_EQ(nullptr, m_tracker.RegionAtPoint(IntPoint(10, 5)));
    HotTracker unattached;
    unattached.AddRegion(5, IntRect(0, 0, 10, 10), nullptr, HotStateNormal);
    EXPECT_EQ(nullptr, unattached.RegionAtPoint(IntPoint(1, 1)));
}
