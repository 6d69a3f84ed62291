/*
 * Checks timers that share one thread timer owned by the application. A running timer sits in the
 * application's list; each tick walks that list and fires the timers that are due, and the thread
 * timer exists while the list has entries. Most tests let real messages drive the ticks through a
 * small message pump, while others call the tick directly to fix the order. The callbacks record
 * what happened and can stop, restart or delete timers in the middle of a tick.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "app/Application.h"
#include "app/Timer.h"
#include "core/UiMessage.h"

namespace {

// Passed to the callback as user data: the first three fields record what happened, the others
// tell the callback what to do to the timers.
struct TimerProbe
{
    int fired = 0;
    DWORD thread = 0;
    bool runningInCallback = true;
    Timer* self = nullptr;
    Timer* toStop = nullptr;
    bool restart = false;
    bool deleteSelf = false;
};

int32_t TimerProbeCallback(void* data)
{
    TimerProbe* probe = static_cast<TimerProbe*>(data);
    ++probe->fired;
    probe->thread = GetCurrentThreadId();
    if (probe->self)
        probe->runningInCallback = probe->self->IsRunning();
    if (probe->toStop)
        probe->toStop->Stop();
    // Restarting on the first firing alone keeps a one-shot timer from running on for ever.
    if (probe->restart && probe->fired == 1)
        probe->self->Start(false);
    if (probe->deleteSelf) {
        // The pointer is copied and cleared first, so the probe does not keep the address of a
        // deleted timer.
        Timer* self = probe->self;
        probe->self = nullptr;
        delete self;
    }
    return 1;
}

// Runs the GUI thread's messages until done() or the time is up.
template <class Done>
bool TimerPump(Done done, DWORD ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Gives up the processor between polls so that the wait does not spin.
        Sleep(1);
    }
    return true;
}

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiQuiet(true);
        app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        // Timers declared in a test body are destroyed before this runs, while the application
        // they are listed in still exists.
        delete app;
        SetUiQuiet(false);
    }
    Application* app = nullptr;
};

} // namespace

TEST_F(TimerTest, PeriodicTimerFiresOnGuiThreadUntilStopped)
{
    TimerProbe probe;
    Timer timer(&probe, TimerProbeCallback, 20, u"TimerTest::Periodic", true);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_NE(app->ThreadTimerId(), 0u);

    ASSERT_TRUE(TimerPump([&] { return probe.fired >= 3; }, 3000));
    EXPECT_EQ(probe.thread, GetCurrentThreadId());
    EXPECT_TRUE(timer.IsRunning());

    // The last stop kills the thread timer; a new start makes another.
    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.Stop());
    EXPECT_EQ(app->ThreadTimerId(), 0u);
    int before = probe.fired;
    // The condition is never true, so this just pumps messages for 100 ms to show that nothing
    // more fires.
    TimerPump([] { return false; }, 100);
    EXPECT_EQ(probe.fired, before);

    EXPECT_TRUE(timer.Start(false));
    EXPECT_NE(app->ThreadTimerId(), 0u);
    ASSERT_TRUE(TimerPump([&] { return probe.fired > before; }, 3000));
}

TEST_F(TimerTest, OneShotFiresOnceAndLeavesTheListFirst)
{
    TimerProbe probe;
    OneShotTimer timer(&probe, TimerProbeCallback, 10, u"TimerTest::OneShot", false);
    probe.self = &timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(timer.Start(false));

    ASSERT_TRUE(TimerPump([&] { return probe.fired == 1; }, 3000));
    // A one-shot timer leaves the list before its callback runs, which is what lets the callback
    // start it again.
    EXPECT_FALSE(probe.runningInCallback);
    EXPECT_FALSE(timer.IsRunning());
    TimerPump([] { return false; }, 100);
    EXPECT_EQ(probe.fired, 1);
    EXPECT_EQ(app->ThreadTimerId(), 0u);

    // A callback may start its one-shot timer again.
    probe.restart = true;
    // The callback restarts the timer when the count is 1, so the count has to begin at zero
    // again.
    probe.fired = 0;
    timer.Start(false);
    ASSERT_TRUE(TimerPump([&] { return probe.fired == 2; }, 3000));
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, StartRestartsOrFiresWithoutAddingTwice)
{
    TimerProbe probe;
    // An interval of 100 seconds cannot run out during the test; a firing can come from
    // Start(true) and from nothing else.
    Timer timer(&probe, TimerProbeCallback, 100000, u"TimerTest::Start", true);
    EXPECT_FALSE(timer.Start(false));
    EXPECT_EQ(app->TimerCount(), 1);
    EXPECT_EQ(probe.fired, 0);

    EXPECT_FALSE(timer.Start(true));
    EXPECT_EQ(probe.fired, 1);
    EXPECT_EQ(app->TimerCount(), 1);

    // Null user data: no callback, yet the firing counts.
    Timer silent(nullptr, TimerProbeCallback, 0, u"TimerTest::Silent", false);
    DWORD before = GetTickCount();
    Sleep(60);
    EXPECT_EQ(silent.Fire(), 0);
    // The bound of 20 is well under the 60 ms slept, because the tick count advances in coarse
    // steps.
    EXPECT_GE(silent.LastFire() - before, 20u);

    // Destruction stops a running timer.
    {
        Timer scoped(&probe, TimerProbeCallback, 50, u"TimerTest::Scoped", true);
        EXPECT_EQ(app->TimerCount(), 2);
    }
    EXPECT_EQ(app->TimerCount(), 1);
}

TEST_F(TimerTest, CallbacksMayStopEarlierTimersAndDeleteThemselves)
{
    TimerProbe a, b, c;
    Timer ta(&a, TimerProbeCallback, 0, u"TimerTest::A", true);
    Timer tb(&b, TimerProbeCallback, 0, u"TimerTest::B", true);
    Timer tc(&c, TimerProbeCallback, 0, u"TimerTest::C", true);
    // B stops A while the tick stands at index 1. C slides from index 2 to 1, the walk goes on at
    // 2, and C is passed over once.
    b.toStop = &ta;

    // C moves into B's place and waits for the next tick.
    app->OnTimerTick();
    EXPECT_EQ(a.fired, 1);
    EXPECT_EQ(b.fired, 1);
    EXPECT_EQ(c.fired, 0);
    EXPECT_EQ(app->TimerCount(), 2);
    b.toStop = nullptr;
    app->OnTimerTick();
    EXPECT_EQ(c.fired, 1);

    TimerProbe d;
    d.deleteSelf = true;
    d.self = new Timer(&d, TimerProbeCallback, 0, u"TimerTest::D", true);
    app->OnTimerTick();
    EXPECT_EQ(d.fired, 1);
    // D has removed itself from the list on deletion, leaving B and C.
    EXPECT_EQ(app->TimerCount(), 2);
}

TEST(TimerDue, TickCountWrapAndRestartAfterNow)
{
    struct Case { uint32_t last, interval, now; bool due; };
    // 0xFFFFFFF0 + 0x20 wraps to 0x10. At 0x0F the elapsed time is 0x1F, one short. With a last
    // tick of 2000 and now at 1990 the difference is -10, which must not be taken for a huge
    // unsigned time.
    const Case cases[] = {
        { 1000, 50, 1049, false },
        { 1000, 50, 1050, true },
        { 0xFFFFFFF0u, 0x20, 0x0F, false },  // across the wrap, not yet
        { 0xFFFFFFF0u, 0x20, 0x10, true },   // across the wrap, due
        { 2000, 0, 1990, false },            // restarted after the tick began
        { 2000, 0, 2000, true },
    };
    for (const Case& c : cases) {
        // The cases need the last tick set exactly.
        struct Probe : Timer
        {
            using Timer::Timer;
            // The field cannot be set from outside, so a derived class gives access to it.
            void SetLast(uint32_t t) { m_lastFire = t; }
        } probe(nullptr, nullptr, c.interval, u"TimerDue", false);
        probe.SetLast(c.last);
        EXPECT_EQ(probe.IsDue(c.now), c.due) << c.last << " + " << c.interval << " at " << c.now;
    }
}
