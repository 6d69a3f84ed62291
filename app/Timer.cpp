// Timer and OneShotTimer, and the Application's timer list with the one
// thread timer that drives them.
#include "app/Timer.h"

#include <windows.h>

#include "app/Application.h"

static Application* TimerApplication()
{
    return *Application::Instance();
}

Timer::Timer(void* userData, Callback callback, uint32_t interval, const char16_t* name,
             bool start)
    : m_userData(userData), m_callback(callback), m_interval(interval),
      m_lastFire(GetTickCount()), m_name(name)
{
    if (start) {
        Application* app = TimerApplication();
        if (app && !app->HasTimer(this))
            app->AddTimer(this);
        m_lastFire = GetTickCount();
    }
}

Timer::~Timer()
{
    Stop();
}

int32_t Timer::CallBack()
{
    // The callback may delete this timer: nothing of it is used afterwards.
    if (!m_userData || !m_callback)
        return 0;
    return m_callback(m_userData);
}

int32_t Timer::Fire()
{
    m_lastFire = GetTickCount();
    return CallBack();
}

bool Timer::Start(bool fireNow)
{
    bool added = false;
    Application* app = TimerApplication();
    if (app && !app->HasTimer(this)) {
        app->AddTimer(this);
        added = true;
    }
    if (fireNow)
        Fire();
    else
        m_lastFire = GetTickCount();
    return added;
}

bool Timer::Stop()
{
    Application* app = TimerApplication();
    if (!app || !app->HasTimer(this))
        return false;
    app->RemoveTimer(this);
    return true;
}

bool Timer::IsRunning() const
{
    Application* app = TimerApplication();
    return app && app->HasTimer(this);
}

OneShotTimer::OneShotTimer(void* userData, Callback callback, uint32_t interval,
                           const char16_t* name, bool start)
    : Timer(userData, callback, interval, name, start)
{
}

int32_t OneShotTimer::Fire()
{
    Stop();
    m_lastFire = GetTickCount();
    return CallBack();
}

// ---- the Application's timer list ----

static void CALLBACK TimerThreadTick(HWND, UINT, UINT_PTR, DWORD)
{
    Application* app = TimerApplication();
    if (app)
        app->OnTimerTick();
}

void Application::AddTimer(Timer* timer)
{
    m_timers.InsertAt(timer, m_timers.Count());
    if (m_threadTimer == 0)
        m_threadTimer = static_cast<uint32_t>(SetTimer(nullptr, 1, 10, TimerThreadTick));
}

void Application::RemoveTimer(Timer* timer)
{
    int32_t i = m_timers.Find(timer);
    if (i >= 0)
        m_timers.RemoveAt(i);
    if (m_timers.Count() == 0 && m_threadTimer != 0) {
        KillTimer(nullptr, m_threadTimer);
        m_threadTimer = 0;
    }
}

bool Application::HasTimer(const Timer* timer)
{
    // From both ends at once: timers near the end are found as fast as
    // those near the start.
    for (int32_t low = 0, high = m_timers.Count() - 1; low <= high; ++low, --high) {
        if (m_timers.At(low) == timer || m_timers.At(high) == timer)
            return true;
    }
    return false;
}

void Application::OnTimerTick()
{
    uint32_t now = GetTickCount();
    // Callbacks may start and stop timers: the count is read for every step.
    for (int32_t i = 0; i < m_timers.Count(); ++i) {
        Timer* timer = m_timers.At(i);
        if (timer && timer->IsDue(now))
            timer->Fire();
    }
}
