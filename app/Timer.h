// Timer and OneShotTimer: callbacks run on the GUI thread after an interval,
// all driven by the Application's one thread timer.
#ifndef VOK_APP_TIMER_H
#define VOK_APP_TIMER_H

#include <cstdint>

#include "core/VokText.h"

class Timer
{
public:
    // The action; user data is the owner object as a rule.
    typedef int32_t (*Callback)(void* userData);

    Timer(void* userData, Callback callback, uint32_t interval, const char16_t* name, bool start);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    virtual ~Timer();

    // One firing: the callback's result (0 when it is not called).
    virtual int32_t Fire();

    // True when the timer was not running and has been added. fireNow fires
    // at once; otherwise the full interval starts now.
    bool Start(bool fireNow);
    // True when the timer was running and has been removed.
    bool Stop();
    bool IsRunning() const;
    // Restarts the countdown: the last tick becomes now, which is returned.
    uint32_t ResetTick();
    // Fires without tracing: the callback's result, or the tick time when
    // the timer has no user data.
    int32_t FireUntraced();

    // True when the interval has passed since the last firing or start; a
    // start after now (a callback restarting a timer) is not due yet.
    bool IsDue(uint32_t now) const
    {
        int32_t elapsed = static_cast<int32_t>(now - m_lastFire);
        return elapsed >= 0 && static_cast<uint32_t>(elapsed) >= m_interval;
    }

    void* UserData() const { return m_userData; }
    uint32_t Interval() const { return m_interval; }
    void SetInterval(uint32_t interval) { m_interval = interval; }
    uint32_t LastFire() const { return m_lastFire; }
    const VokText& Name() const { return m_name; }

protected:
    int32_t CallBack();

    void* m_userData;
    Callback m_callback;
    uint32_t m_interval;
    uint32_t m_lastFire;
    VokText m_name;
};

// Fires once per start: it leaves the running timers before its callback.
class OneShotTimer : public Timer
{
public:
    OneShotTimer(void* userData, Callback callback, uint32_t interval, const char16_t* name,
                 bool start);

    int32_t Fire() override;
};

#endif
