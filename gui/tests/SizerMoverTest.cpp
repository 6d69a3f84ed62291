/*
 * Moves boundaries between panes with synthetic mouse messages and reads the resulting window
 * positions back. In the first group a bar between a docked pane and a filling one changes a
 * percentage held in a double of the test, and the layout follows that value. The second group
 * ties edges of three panes into one boundary, and a listener may refuse its move. An Application
 * is created before the first window and deleted after the last one.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/window/EdgeSizer.h"
#include "gui/window/Pane.h"
#include "gui/window/SizerMover.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

RECT InParent(const Window* w)
{
    RECT r;
    GetWindowRect(w->Handle(), &r);
    // Source HWND_DESKTOP stands for screen coordinates; the count of 2 makes the call treat the
    // rectangle as two points, so both corners are converted.
    MapWindowPoints(HWND_DESKTOP, GetParent(w->Handle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Sends rather than posts, so the handler has finished when this returns and its effect can be
// checked at once. A move carries no MK_LBUTTON: a drag has to be followed from the press, not
// from the button flag.
void Mouse(Window* host, UINT message, int x, int y)
{
    SendMessageW(host->Handle(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                 MAKELPARAM(x, y));
}

// Full-window dragging is a session setting: each test sets it and puts it back.
class DragSetting
{
public:
    explicit DragSetting(bool full)
    {
        // The old value has to be read before the set overwrites it. The last argument 0 keeps the
        // change out of the user profile.
        SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &m_old, 0);
        SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, full ? TRUE : FALSE, nullptr, 0);
    }
    ~DragSetting() { SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, m_old, nullptr, 0); }

private:
    BOOL m_old = FALSE;
};

class SizerMoverTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override
    {
        // Only the host is deleted, as the panes and the mover were created with it as parent. A
        // test that deletes the host itself must build a new one or null the pointer, or it would
        // go twice.
        delete m_host;
        delete m_app;
    }

    // A host of the given client size with a pane docked to the side, the
    // mover next to it and a pane filling the rest.
    void Build(int width, int height, int32_t side, double* shared, double percent = 50)
    {
        m_host = new Pane(nullptr, StdSize::FromRect({ 0, 0, width, height }), WS_POPUP, 0);
        m_pane = new Pane(m_host, new PercentSizer(side, percent), WS_CHILD | WS_VISIBLE, 0);
        m_mover = new PercentMover(m_host, m_pane, shared, 6);
        m_rest = new Pane(m_host, new SizeWithParent(0), WS_CHILD | WS_VISIBLE, 0);
        m_host->GetSizer()->Relayout();
    }
    double Percent() const { return static_cast<PercentSizer*>(m_pane->GetSizer())->Percentage(); }

    Application* m_app = nullptr;
    Pane* m_host = nullptr;
    Pane* m_pane = nullptr;
    PercentMover* m_mover = nullptr;
    Pane* m_rest = nullptr;
};

// The shared value wins over the 50 that Build gives the pane's sizer. It is held to 1..99: 150
// gives 99 and 0.5 gives 1. The -1000000 is no percentage but hides: the pane gets 0, and the bar
// is disabled and has no width.
TEST_F(SizerMoverTest, SharedPercentageIsClampedOrHidesThePane)
{
    struct Case
    {
        double shared;
        double percent;
        bool enabled;
        int32_t barWidth;
    } cases[] = {
        { 150, 99, true, 6 },
        { 0.5, 1, true, 6 },
        { 40, 40, true, 6 },
        { -1000000, 0, false, 0 },
    };
    for (const Case& c : cases) {
        double shared = c.shared;
        Build(300, 200, SizerSideLeft, &shared);
        EXPECT_DOUBLE_EQ(c.percent, Percent()) << c.shared;
        EXPECT_EQ(c.enabled, m_mover->IsEnabled()) << c.shared;
        RECT bar = m_mover->GetSizer()->Rect();
        EXPECT_EQ(c.barWidth, bar.right - bar.left) << c.shared;
        EXPECT_TRUE(m_mover->IsVertical());
        delete m_host;
        m_host = nullptr;
    }
}

TEST_F(SizerMoverTest, DraggingTheBarMovesTheBoundaryAndRelaysBothSides)
{
    DragSetting setting(false);
    double shared = 50;
    Build(300, 200, SizerSideLeft, &shared);
    // A share's window reaches one pixel over its boundary.
    EXPECT_EQ(151, InParent(m_pane).right);
    // The boundary is 50% of 300 = 150; the bar is 6 wide, so the rest begins at 156.
    EXPECT_EQ(156, InParent(m_rest).left);

    Mouse(m_host, WM_LBUTTONDOWN, 152, 50);
    EXPECT_TRUE(m_mover->IsDragging());
    EXPECT_TRUE(m_host->HasCapture());
    Mouse(m_host, WM_MOUSEMOVE, 182, 60);
    // Without full-window dragging only the feedback moves.
    EXPECT_EQ(151, InParent(m_pane).right);
    Mouse(m_host, WM_LBUTTONUP, 182, 60);
    EXPECT_FALSE(m_mover->IsDragging());
    EXPECT_FALSE(m_host->HasCapture());

    // 30 pixels of 300 allotted: ten percent more.
    EXPECT_DOUBLE_EQ(60, Percent());
    EXPECT_DOUBLE_EQ(60, shared);
    EXPECT_EQ(181, InParent(m_pane).right);
    EXPECT_EQ(186, InParent(m_rest).left);
    EXPECT_EQ(300, InParent(m_rest).right);
}

// The move itself lays out and writes the shared value, before any release. From 152 to 122 is -30
// of 300, so 50 becomes 40 and the pane ends at 120 + 1. The next 30 pixels give 30 and 91.
TEST_F(SizerMoverTest, FullWindowDraggingRelaysOnEveryMove)
{
    DragSetting setting(true);
    double shared = 50;
    Build(300, 200, SizerSideLeft, &shared);
    Mouse(m_host, WM_LBUTTONDOWN, 152, 50);
    Mouse(m_host, WM_MOUSEMOVE, 122, 50);
    EXPECT_EQ(121, InParent(m_pane).right);
    EXPECT_DOUBLE_EQ(40, shared);
    Mouse(m_host, WM_MOUSEMOVE, 92, 50);
    EXPECT_EQ(91, InParent(m_pane).right);
    Mouse(m_host, WM_LBUTTONUP, 92, 50);
    EXPECT_DOUBLE_EQ(30, shared);
    EXPECT_EQ(96, InParent(m_rest).left);
}

// Here the pane lies beyond the boundary, so moving the bar towards it takes share away. Right:
// +30 of 300 turns 50 into 40, and the pane's left, one pixel over the boundary, goes from 149 to
// 179. Bottom: +20 of the height 200 is ten percent too, so the top goes from 99 to 119.
TEST_F(SizerMoverTest, RightAndBottomPanesShrinkWhenTheBarMovesTowardsThem)
{
    DragSetting setting(false);
    double shared = 50;
    Build(300, 200, SizerSideRight, &shared);
    EXPECT_EQ(149, InParent(m_pane).left);
    Mouse(m_host, WM_LBUTTONDOWN, 146, 20);
    Mouse(m_host, WM_MOUSEMOVE, 176, 20);
    Mouse(m_host, WM_LBUTTONUP, 176, 20);
    EXPECT_DOUBLE_EQ(40, shared);
    EXPECT_EQ(179, InParent(m_pane).left);
    delete m_host;

    shared = 50;
    Build(300, 200, SizerSideBottom, &shared);
    EXPECT_FALSE(m_mover->IsVertical());
    EXPECT_EQ(99, InParent(m_pane).top);
    Mouse(m_host, WM_LBUTTONDOWN, 40, 96);
    Mouse(m_host, WM_MOUSEMOVE, 40, 116);
    Mouse(m_host, WM_LBUTTONUP, 40, 116);
    EXPECT_DOUBLE_EQ(40, shared);
    EXPECT_EQ(119, InParent(m_pane).top);
}

TEST_F(SizerMoverTest, DragIsKeptInsideTheHostAndIgnoredWhenHiddenOrMissed)
{
    DragSetting setting(false);
    double shared = 50;
    Build(300, 200, SizerSideLeft, &shared);
    // A press beside the bar starts nothing.
    Mouse(m_host, WM_LBUTTONDOWN, 100, 50);
    EXPECT_FALSE(m_mover->IsDragging());
    Mouse(m_host, WM_LBUTTONUP, 100, 50);
    EXPECT_DOUBLE_EQ(50, shared);

    // Far past the left edge: the bar stops at half its thickness plus one.
    Mouse(m_host, WM_LBUTTONDOWN, 152, 50);
    Mouse(m_host, WM_MOUSEMOVE, -500, 50);
    Mouse(m_host, WM_LBUTTONUP, -500, 50);
    // That is 50 - 49.33, about 0.67 percent. It lies under the floor of 1 that the pane's
    // percentage has, so the drag writes the shared value unclamped.
    EXPECT_DOUBLE_EQ(50 + (4.0 - 152) / 300 * 100, shared);
    delete m_host;

    shared = -1000000;
    Build(300, 200, SizerSideLeft, &shared);
    // At 0 percent only the one pixel over the boundary remains, and the rest starts at 0 because
    // the hidden bar takes no width.
    EXPECT_EQ(1, InParent(m_pane).right);
    EXPECT_EQ(0, InParent(m_rest).left);
    Mouse(m_host, WM_LBUTTONDOWN, 0, 50);
    Mouse(m_host, WM_MOUSEMOVE, 60, 50);
    Mouse(m_host, WM_LBUTTONUP, 60, 50);
    EXPECT_DOUBLE_EQ(-1000000, shared);
    EXPECT_EQ(0, InParent(m_rest).left);
}

TEST_F(SizerMoverTest, RefreshRereadsTheSharedPercentage)
{
    double shared = 50;
    double other = 25;
    Build(400, 200, SizerSideLeft, &shared);
    // SetShared gives back the old address. After Refresh the layout follows the new value: 25% of
    // 400 is 100, so the pane ends at 101.
    EXPECT_EQ(&shared, m_mover->SetShared(&other));
    m_mover->Refresh();
    EXPECT_EQ(101, InParent(m_pane).right);
    EXPECT_EQ(106, InParent(m_rest).left);
}

// ----------------------------------------------------------- EdgeSizer

// Refuses moves when asked to and keeps the last request.
struct MoveListener
{
    // Copies the fields out instead of keeping the pointer from lParam. A nonzero answer refuses
    // the move.
    LRESULT OnMove(const WinMessage& message)
    {
        const EdgeSizerMove* move = reinterpret_cast<const EdgeSizerMove*>(message.lParam);
        ++calls;
        edge = move->edge;
        offset = move->offset;
        window = message.window;
        return refuse ? 1 : 0;
    }
    bool refuse = false;
    int calls = 0;
    int32_t edge = -1;
    int32_t offset = 0;
    HWND window = nullptr;
};

class EdgeSizerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_dialog = new Pane(nullptr, StdSize::FromRect({ 0, 0, 400, 300 }), WS_POPUP, 0);
        m_view = new Pane(m_dialog, RECT{ 100, 10, 390, 290 }, WS_CHILD | WS_VISIBLE, 0);
        m_first = new Pane(m_dialog, RECT{ 10, 10, 100, 50 }, WS_CHILD | WS_VISIBLE, 0);
        m_second = new Pane(m_dialog, RECT{ 10, 60, 100, 100 }, WS_CHILD | WS_VISIBLE, 0);
        m_sizer = new EdgeSizer(m_dialog);
        m_sizer->AddEdge(m_view, EdgeLeft);
        m_sizer->AddEdge(m_first, EdgeRight);
        EXPECT_EQ(3, m_sizer->AddEdge(m_second, EdgeRight));
        m_sizer->AddHandler(Bind(&m_listener, &MoveListener::OnMove), VokMsgEdgeSizerMove);
    }
    void TearDown() override
    {
        delete m_sizer;
        delete m_dialog;
        delete m_app;
    }
    POINT Screen(int x, int y) const { return m_dialog->ClientToScreen(POINT{ x, y }); }
    void Drag(int fromX, int toX, int y)
    {
        Mouse(m_dialog, WM_MOUSEMOVE, fromX, y);
        Mouse(m_dialog, WM_LBUTTONDOWN, fromX, y);
        Mouse(m_dialog, WM_MOUSEMOVE, toX, y);
        Mouse(m_dialog, WM_LBUTTONUP, toX, y);
    }

    Application* m_app = nullptr;
    Pane* m_dialog = nullptr;
    Pane* m_view = nullptr;
    Pane* m_first = nullptr;
    Pane* m_second = nullptr;
    EdgeSizer* m_sizer = nullptr;
    MoveListener m_listener;
};

// Hits are the distances 0 to 3: 97 and 103 find the edge at 100, 96 and 104 do not. The point
// must also lie beside a grouped control, so y = 5 misses. Where two edges match, as at (101, 70),
// the one added first wins.
TEST_F(EdgeSizerTest, HitTestFindsEdgesWithinFourPixels)
{
    struct Case
    {
        int x, y;
        int32_t edge;
    } cases[] = {
        { 100, 20, EdgeLeft },   // the view's left edge comes first
        { 97, 20, EdgeLeft },
        { 96, 20, -1 },
        { 103, 20, EdgeLeft },
        { 104, 150, -1 },
        { 101, 70, EdgeLeft },   // also the second control's right edge
        { 100, 5, -1 },          // above every control
        { 389, 20, -1 },         // the view's right edge is not grouped
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.edge, m_sizer->HitTest(Screen(c.x, c.y))) << c.x << "," << c.y;
    EXPECT_EQ(100, m_sizer->GetBoundaryPos(EdgeLeft));
}

TEST_F(EdgeSizerTest, DraggingTheBoundaryMovesEveryGroupedEdge)
{
    Drag(100, 130, 20);
    EXPECT_EQ(1, m_listener.calls);
    EXPECT_EQ(EdgeLeft, m_listener.edge);
    EXPECT_EQ(30, m_listener.offset);
    EXPECT_EQ(m_dialog->Handle(), m_listener.window);
    EXPECT_EQ(130, InParent(m_view).left);
    EXPECT_EQ(390, InParent(m_view).right);
    EXPECT_EQ(130, InParent(m_first).right);
    EXPECT_EQ(10, InParent(m_first).left);
    EXPECT_EQ(130, InParent(m_second).right);
    EXPECT_FALSE(m_sizer->IsDragging());
    EXPECT_EQ(-1, m_sizer->ActiveEdge());
    EXPECT_FALSE(m_dialog->HasCapture());
}

TEST_F(EdgeSizerTest, RefusedMoveChangesNothing)
{
    m_listener.refuse = true;
    Drag(100, 140, 20);
    EXPECT_EQ(1, m_listener.calls);
    EXPECT_EQ(40, m_listener.offset);
    EXPECT_EQ(100, InParent(m_view).left);
    EXPECT_EQ(100, InParent(m_first).right);
    EXPECT_EQ(100, InParent(m_second).right);
    EXPECT_FALSE(m_sizer->IsDragging());
}

TEST_F(EdgeSizerTest, HoverCapturesAndStrayButtonsAreIgnored)
{
    Mouse(m_dialog, WM_MOUSEMOVE, 101, 20);
    // Capture while hovering lets the sizer see the move that leaves the edge, even outside the
    // dialog.
    EXPECT_TRUE(m_sizer->HasCapture());
    Mouse(m_dialog, WM_MOUSEMOVE, 200, 150);
    EXPECT_FALSE(m_sizer->HasCapture());

    // A release without a drag, and a press off every edge.
    EXPECT_EQ(0, SendMessageW(m_dialog->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 20)));
    EXPECT_EQ(0, SendMessageW(m_dialog->Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(200, 150)));
    // The right button does not end a drag.
    Mouse(m_dialog, WM_LBUTTONDOWN, 100, 20);
    EXPECT_TRUE(m_sizer->IsDragging());
    WinMessage right = { m_dialog->Handle(), MAKELPARAM(120, 20), 0, WM_RBUTTONUP };
    EXPECT_EQ(0, m_sizer->OnButtonUp(right));
    EXPECT_TRUE(m_sizer->IsDragging());
    Mouse(m_dialog, WM_LBUTTONUP, 100, 20);
    EXPECT_FALSE(m_sizer->IsDragging());
    // Holds whether the listener was asked with 0 or not at all, since its offset starts at 0.
    EXPECT_EQ(0, m_listener.offset);
    EXPECT_EQ(100, InParent(m_view).left);
}

// The dialog is 400 wide, so 392 = 400 - 8 is already too far. Such a move is dropped, not
// clamped: LastPoint keeps the last accepted column. The release at 7 therefore counts from 8,
// giving 8 - 100 = -92.
TEST_F(EdgeSizerTest, BoundaryStaysEightPixelsInsideTheDialog)
{
    Mouse(m_dialog, WM_LBUTTONDOWN, 100, 20);
    Mouse(m_dialog, WM_MOUSEMOVE, 392, 20);   // too close to the right edge
    EXPECT_EQ(Screen(100, 20).x, m_sizer->LastPoint().x);
    Mouse(m_dialog, WM_MOUSEMOVE, 8, 20);     // the first allowed column
    EXPECT_EQ(Screen(8, 20).x, m_sizer->LastPoint().x);
    Mouse(m_dialog, WM_MOUSEMOVE, 7, 20);
    EXPECT_EQ(Screen(8, 20).x, m_sizer->LastPoint().x);
    Mouse(m_dialog, WM_LBUTTONUP, 7, 20);
    EXPECT_EQ(-92, m_listener.offset);
}

// 100 of 400 is 25 percent. Setting 50 means x = 200, an offset of 100, and asks the listener as a
// drag does.
TEST_F(EdgeSizerTest, BoundaryPercentOfTheClientArea)
{
    EXPECT_DOUBLE_EQ(25, m_sizer->GetBoundaryPercent(EdgeLeft));
    m_sizer->SetBoundaryPercent(EdgeLeft, 50);
    EXPECT_EQ(100, m_listener.offset);
    EXPECT_EQ(200, InParent(m_view).left);
    EXPECT_EQ(200, InParent(m_first).right);
    EXPECT_DOUBLE_EQ(50, m_sizer->GetBoundaryPercent(EdgeLeft));
    // Already there: nothing is asked.
    m_sizer->SetBoundaryPercent(EdgeLeft, 50);
    EXPECT_EQ(1, m_listener.calls);
}

} // namespace
