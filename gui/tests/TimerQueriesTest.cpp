/*
 * Checks timers against a live application: whether a timer is in the running list, when it is due
 * after a restart and what a direct fire returns. The fixture makes the Application before each
 * timer test and deletes it after the test body has ended, so timers on the stack go first. Two
 * tests without the fixture check the conversion of ticks to seconds and that a bound control
 * follows a message's text.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "app/ProcessingMsg.h"
#include "app/Timer.h"
#include "gui/dataviews/DataStore.h"
#include "gui/support/TimerQueries.h"

namespace {

// Returns the new count, so the return value alone proves the call; data has to point to an
// int32_t.
int32_t CountCall(void* data)
{
    return ++*static_cast<int32_t*>(data);
}

class TimerQueriesTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    Application* m_app = nullptr;
};

} // namespace

TEST_F(TimerQueriesTest, IsRunningFindsEveryPositionOfTheList)
{
    int32_t calls = 0;
    Timer* timers[5];
    for (Timer*& t : timers)
        t = new Timer(&calls, CountCall, 100000, u"t", true);
    Timer idle(&calls, CountCall, 100000, u"idle", false);
    for (Timer* t : timers)
        EXPECT_TRUE(t->IsRunning());
    EXPECT_FALSE(idle.IsRunning());
    // Lists of even and odd length, down to empty.
    for (int i = 4; i >= 0; --i) {
        // Stopping runs from the newest timer back, so each round leaves timers 0 to i - 1, which
        // the inner loop checks.
        timers[i]->Stop();
        EXPECT_FALSE(timers[i]->IsRunning());
        for (int j = 0; j < i; ++j)
            EXPECT_TRUE(timers[j]->IsRunning()) << i << " " << j;
    }
    EXPECT_EQ(0, m_app->TimerCount());
    EXPECT_FALSE(idle.IsRunning());
    for (Timer* t : timers)
        delete t;
}

TEST_F(TimerQueriesTest, ResetTickPutsOffTheNextTick)
{
    int32_t calls = 0;
    // A period no stall of a loaded machine reaches: the timer never fires.
    const uint32_t period = 600000;
    Timer timer(&calls, CountCall, period, u"reset", true);
    Sleep(30);
    uint32_t due = timer.LastFire() + period;
    uint32_t now = timer.ResetTick();
    EXPECT_EQ(now, timer.LastFire());
    // due - period is the old start. 14 and not 30 allows for the coarse step of the tick count;
    // the signed difference holds across its wrap.
    EXPECT_GE(static_cast<int32_t>(now - (due - period)), 14);
    // At the old due time the restarted timer still waits a full period.
    EXPECT_FALSE(timer.IsDue(due));
    EXPECT_FALSE(timer.IsDue(now + period - 1));
    EXPECT_TRUE(timer.IsDue(now + period));
    EXPECT_EQ(0, calls);
}

TEST_F(TimerQueriesTest, FireUntracedCallsBackOrGivesTheTick)
{
    int32_t calls = 0;
    Timer withData(&calls, CountCall, 5000, u"data", false);
    EXPECT_EQ(1, withData.FireUntraced());
    EXPECT_EQ(2, withData.FireUntraced());
    EXPECT_EQ(2, calls);

    // With null data the callback must not run, since it would write through the pointer: calls
    // stays 2.
    Timer without(nullptr, CountCall, 5000, u"none", false);
    uint32_t before = GetTickCount();
    int32_t result = without.FireUntraced();
    EXPECT_EQ(uint32_t(result), without.LastFire());
    EXPECT_TRUE(static_cast<int32_t>(without.LastFire() - before) >= 0);
    EXPECT_EQ(2, calls);
}

TEST(HighResolutionClock, AdvancesAndFallsBackToMilliseconds)
{
    double a = HighResolutionSeconds();
    Sleep(20);
    double b = HighResolutionSeconds();
    EXPECT_GT(b - a, 0.010);
    EXPECT_LT(b - a, 5.0);
    // The tick fallback keeps the milliseconds as a fraction.
    EXPECT_DOUBLE_EQ(1.234, TickSeconds(1234));
    EXPECT_NEAR(0.001, TickSeconds(1235) - TickSeconds(1234), 1e-12);
    // The largest tick count, 4294967295 ms, has to be read as unsigned; as a signed value it
    // would give -0.001.
    EXPECT_DOUBLE_EQ(4294967.295, TickSeconds(0xFFFFFFFFu));
}

TEST(ProcessingMsgText, SetTextReloadsTheBoundControl)
{
    ProcessingMsg message;
    message.SetText(u"first");
    EXPECT_EQ("first", VokTestNarrow(message.Text().CStr()));

    DataStore control(DataKindText);
    control.BindText(message.TextVariable());
    message.SetTextControl(&control);
    message.SetText(u"second");
    EXPECT_EQ("second", VokTestNarrow(control.HeldText().CStr()));
    message.SetText(nullptr);
    EXPECT_TRUE(control.HeldText().IsEmpty());
}
