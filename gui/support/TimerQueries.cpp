// Timer restarts and untraced firing, the high-resolution clock and the
// processing message's text.
#include "gui/support/TimerQueries.h"

#include <windows.h>

#include "app/ProcessingMsg.h"
#include "app/Timer.h"
#include "gui/dataviews/DataStore.h"

uint32_t Timer::ResetTick()
{
    m_lastFire = GetTickCount();
    return m_lastFire;
}

int32_t Timer::FireUntraced()
{
    // Stamped before the callback runs, so m_lastFire holds the start of the firing. Without user
    // data the tick count itself, turned signed, is the result.
    m_lastFire = GetTickCount();
    if (!m_userData)
        return int32_t(m_lastFire);
    return CallBack();
}

double HighResolutionSeconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    // A frequency of 0 would break the division, so it leads to the tick count as a failed call
    // does: 1500 ticks give 1.5.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0 &&
        QueryPerformanceCounter(&counter))
        return double(counter.QuadPart) / double(frequency.QuadPart);
    return TickSeconds(GetTickCount());
}

void ProcessingMsg::SetText(const char16_t* text)
{
    m_text = text ? text : u"";
    if (m_textControl)
        m_textControl->Load();
}
