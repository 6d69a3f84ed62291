// The high-resolution clock of timing measurements and timer tracing.
#ifndef VOK_GUI_SUPPORT_TIMERQUERIES_H
#define VOK_GUI_SUPPORT_TIMERQUERIES_H

#include <cstdint>

// Seconds of the performance counter; without one, the milliseconds since
// start-up as seconds (fraction kept).
double HighResolutionSeconds();
// The fallback's conversion of a tick count.
inline double TickSeconds(uint32_t ticks)
{
    return double(ticks) / 1000.0;
}

#endif
