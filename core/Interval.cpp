/*
 * Moves, merges and measures closed intervals by their two ends.
 */
#include "core/Interval.h"

double Interval::Extend(double d, bool lowEnd)
{
    if (lowEnd)
        return m_low -= d;
    return m_high += d;
}

void Interval::Include(const Interval& other)
{
    if (other.m_low < m_low)
        m_low = other.m_low;
    if (other.m_high > m_high)
        m_high = other.m_high;
}

// The sum of both lengths less the span covering both: [0,4] and [3,6] give 4 + 3 - 6 = 1.
double Interval::Overlap(const Interval& a, const Interval& b)
{
    double high = a.m_high > b.m_high ? a.m_high : b.m_high;
    double low = a.m_low < b.m_low ? a.m_low : b.m_low;
    return (a.m_high - a.m_low) + (b.m_high - b.m_low) - (high - low);
}
