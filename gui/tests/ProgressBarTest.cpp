#include "testing/VokTest.h"

#include <windows.h>

#include <atomic>

#include "app/Application.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

// Counts its paintings and remembers the thread they ran on.
class CountingBar : public ProgressBar
{
public:
    CountingBar(Window* parent, const RECT& rect, int32_t granularity)
        : ProgressBar(parent, StdSize::FromRect(rect), WS_VISIBLE, granularity)
    {
    }
    LRESULT OnPaint(const WinMessage& message) override
    {
        ++paints;
        paintThread = GetCurrentThreadId();
        return ProgressBar::OnPaint(message);
    }
    std::atomic<int> paints{0};
    std::atomic<DWORD> paintThread{0};
};

// Runs a posted message's action when it is dispatched.
class ActionPane : public Pane
{
public:
    explicit ActionPane(Window* parent)
        : Pane(parent, StdSize::FromRect({0, 0, 10, 10}), WS_CHILD, 0)
    {
    }
    LRESULT OnMessage(const WinMessage& message) override
    {
        if (message.message != WM_USER + 1)
            return 0;
        ++handled;
        if (sleepMs)
            Sleep(sleepMs);
        if (victim) {
            Window* doomed = victim;
            victim = nullptr;
            delete doomed;
        }
        return 1;
    }
    int handled = 0;
    DWORD sleepMs = 0;
    Window* victim = nullptr;
};

COLORREF PixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

void PumpAll()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class ProgressBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // Shown only where pixels are read: showing a top-level window is slow.
        m_root = new Pane(nullptr, StdSize::FromRect({100, 100, 500, 200}), WS_POPUP, 0);
        m_bar = new CountingBar(m_root, {10, 10, 310, 40}, 1);
        PumpAll();
    }
    void TearDown() override
    {
        m_app->SetMainFrame(nullptr);
        delete m_root;
        delete m_app;
    }

    Application* m_app = nullptr;
    Pane* m_root = nullptr;
    CountingBar* m_bar = nullptr;
};

} // namespace

TEST_F(ProgressBarTest, StartsWithOneEmptyStageAndTheMessageFont)
{
    EXPECT_EQ(1, m_bar->StageCount());
    EXPECT_EQ(0.0, m_bar->Percent());
    EXPECT_EQ(0.0, m_bar->GetStagePos());
    EXPECT_TRUE(GetWindowLongW(m_bar->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetWindowLongW(m_bar->Handle(), GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(0, m_bar->SetCrossThread(1));
    EXPECT_EQ(1, m_bar->SetCrossThread(0));
    EXPECT_EQ(0, m_bar->SetPump(1));
    EXPECT_EQ(1, m_bar->SetPump(0));
}

TEST_F(ProgressBarTest, NestedStagesCombineIntoOneOverallPercentage)
{
    m_bar->SetRangePos(4, 1);
    m_bar->BeginStage(10);
    m_bar->SetStagePos(5);
    EXPECT_DOUBLE_EQ(37.5, m_bar->Percent());

    // A third level: half of one inner step is 1/80 of the whole.
    m_bar->BeginStage(2);
    m_bar->Step();
    EXPECT_EQ(3, m_bar->StageCount());
    EXPECT_DOUBLE_EQ(37.5 + 100.0 / 80.0, m_bar->Percent());

    // Ending the innermost stage completes it, drops it and leaves the
    // stage below where it was until the caller steps it.
    m_bar->EndStage();
    EXPECT_EQ(2, m_bar->StageCount());
    EXPECT_DOUBLE_EQ(37.5, m_bar->Percent());
    m_bar->Step();
    EXPECT_DOUBLE_EQ(40.0, m_bar->Percent());
    m_bar->EndStage();
    EXPECT_EQ(1, m_bar->StageCount());
    EXPECT_DOUBLE_EQ(25.0, m_bar->Percent());
    m_bar->Step();
    EXPECT_DOUBLE_EQ(50.0, m_bar->Percent());

    // The outermost stage is completed but never removed.
    m_bar->EndStage();
    EXPECT_EQ(1, m_bar->StageCount());
    EXPECT_DOUBLE_EQ(100.0, m_bar->Percent());
    EXPECT_DOUBLE_EQ(4.0, m_bar->GetStagePos());
}

TEST_F(ProgressBarTest, OutOfRangeTotalsAndPositionsAreCorrected)
{
    struct Case
    {
        double total, position, percent, storedTotal, storedPosition;
    } cases[] = {
        {0, 0, 0, 1, 0},       // no steps counts as one
        {0, 0.5, 50, 1, 0.5},
        {-3, 1, 100, 1, 1},
        {10, 25, 100, 10, 10}, // beyond the end counts as the end
        {10, -5, 0, 10, -5},   // before the start shows 0 %
        {8, 2, 25, 8, 2},
    };
    for (const Case& c : cases) {
        m_bar->SetRangePos(c.total, c.position);
        EXPECT_DOUBLE_EQ(c.percent, m_bar->Percent()) << c.total << " " << c.position;
        EXPECT_DOUBLE_EQ(c.storedPosition, m_bar->GetStagePos()) << c.total << " " << c.position;
        m_bar->Step();
        EXPECT_DOUBLE_EQ(c.storedPosition + 1 > c.storedTotal ? c.storedTotal
                                                              : c.storedPosition + 1,
                         m_bar->GetStagePos());
    }
}

TEST_F(ProgressBarTest, RedrawsOnlyWhenAGranularityStepIsCrossed)
{
    m_bar->SetGranularity(10);
    int before = m_bar->paints;
    m_bar->SetRangePos(100, 12);
    EXPECT_EQ(before + 1, m_bar->paints);
    m_bar->SetRangePos(100, 19);
    EXPECT_EQ(before + 1, m_bar->paints);
    m_bar->SetRangePos(100, 20);
    EXPECT_EQ(before + 2, m_bar->paints);
    m_bar->SetRangePos(100, 3);
    EXPECT_EQ(before + 3, m_bar->paints);

    // The granularity is held within 1..100 when the percentage is recomputed.
    m_bar->SetGranularity(0);
    m_bar->SetRangePos(100, 4);
    EXPECT_EQ(1, m_bar->Granularity());
    EXPECT_EQ(before + 4, m_bar->paints);
    m_bar->SetGranularity(500);
    m_bar->SetRangePos(100, 90);
    EXPECT_EQ(100, m_bar->Granularity());
    EXPECT_EQ(before + 4, m_bar->paints);
    m_bar->SetRangePos(100, 100);
    EXPECT_EQ(before + 5, m_bar->paints);
}

TEST_F(ProgressBarTest, DrawsAtOnceWithoutWaitingForThePaintMessage)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    HWND bar = m_bar->Handle();
    ShowWindow(m_root->Handle(), SW_SHOWNOACTIVATE);
    PumpAll();
    // Left part inside the filled bar, right part in the empty one.
    COLORREF emptyLeft = PixelAt(bar, 20, 14);
    m_bar->SetRangePos(10, 9);
    COLORREF filledLeft = PixelAt(bar, 20, 14);
    EXPECT_NE(emptyLeft, filledLeft);
    EXPECT_NE(filledLeft, PixelAt(bar, 295, 14));

    // Blank when single: one stage paints plain button face whatever the
    // percentage; a second stage brings the bar back.
    m_bar->SetBlankWhenSingle(1);
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(face, PixelAt(bar, 20, 14));
    EXPECT_EQ(face, PixelAt(bar, 150, 14));
    m_bar->BeginStage(2);
    m_bar->SetStagePos(1);
    EXPECT_NE(face, PixelAt(bar, 20, 14));
}

TEST_F(ProgressBarTest, WorkerThreadUpdatesRunOnTheBarsThread)
{
    struct Work
    {
        ProgressBar* bar;
        std::atomic<int> done{0};
        double seenPositions = 0;
        static DWORD WINAPI Run(void* p)
        {
            Work* w = static_cast<Work*>(p);
            w->bar->SetRangePos(5, 0);
            for (int i = 0; i < 5; ++i) {
                w->bar->BeginStage(20);
                for (int j = 0; j < 20; ++j)
                    w->bar->Step();
                w->seenPositions += w->bar->GetStagePos();
                w->bar->EndStage();
                w->bar->Step();
            }
            w->done = 1;
            return 0;
        }
    };
    m_bar->SetCrossThread(1);
    int before = m_bar->paints;
    Work work;
    work.bar = m_bar;
    HANDLE thread = CreateThread(nullptr, 0, Work::Run, &work, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    DWORD start = GetTickCount();
    while (!work.done && GetTickCount() - start < 10000) {
        MSG msg;
        // Sent messages are delivered inside the peek.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(1);
    }
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    ASSERT_TRUE(work.done);

    EXPECT_DOUBLE_EQ(100.0, m_bar->Percent());
    EXPECT_EQ(1, m_bar->StageCount());
    EXPECT_DOUBLE_EQ(100.0, work.seenPositions);
    EXPECT_EQ(GetCurrentThreadId(), m_bar->paintThread);
    // Every percent once (100), and per inner stage the dip when it is
    // dropped before the outer stage steps, and the step itself (2 x 5).
    EXPECT_EQ(before + 110, m_bar->paints);
}

TEST_F(ProgressBarTest, PumpKeepsTheQueueMovingUntilItsMarker)
{
    ActionPane* target = new ActionPane(m_root);
    m_app->SetMainFrame(m_root);
    m_bar->SetPump(1);
    PostMessageW(target->Handle(), WM_USER + 1, 0, 0);
    PostMessageW(target->Handle(), WM_USER + 1, 0, 0);
    m_bar->SetRangePos(10, 1);
    EXPECT_EQ(2, target->handled);
    EXPECT_TRUE(m_bar->IsPumping());

    // Without a redraw there is no pumping.
    PostMessageW(target->Handle(), WM_USER + 1, 0, 0);
    m_bar->SetRangePos(1000, 101);
    EXPECT_EQ(2, target->handled);
    PumpAll();
    EXPECT_EQ(3, target->handled);

    // A loop that takes longer than half a second switches the pump off.
    target->sleepMs = 600;
    PostMessageW(target->Handle(), WM_USER + 1, 0, 0);
    m_bar->SetRangePos(10, 3);
    EXPECT_EQ(4, target->handled);
    EXPECT_FALSE(m_bar->IsPumping());
}

TEST_F(ProgressBarTest, PumpSurvivesAHandlerThatDeletesTheBar)
{
    m_app->SetMainFrame(m_root);
    for (int endStage = 0; endStage < 2; ++endStage) {
        CountingBar* bar = new CountingBar(m_root, {10, 10, 310, 40}, 1);
        ActionPane* target = new ActionPane(m_root);
        bar->BeginStage(4);
        bar->SetStagePos(1);
        bar->SetPump(1);
        target->victim = bar;
        PostMessageW(target->Handle(), WM_USER + 1, 0, 0);
        if (endStage)
            bar->EndStage();
        else
            bar->SetRangePos(4, 3);
        EXPECT_EQ(1, target->handled) << endStage;
        EXPECT_EQ(-1, m_root->FindChild(bar)) << endStage;
        delete target;
    }
}
