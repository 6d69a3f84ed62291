// Interval: a closed interval of real numbers, kept with low <= high.
#ifndef VOK_CORE_INTERVAL_H
#define VOK_CORE_INTERVAL_H

class Interval
{
public:
    Interval() : m_low(0), m_high(0) {}
    Interval(double a, double b) : m_low(a < b ? a : b), m_high(a < b ? b : a) {}

    double& Low() { return m_low; }
    double& High() { return m_high; }
    double Low() const { return m_low; }
    double High() const { return m_high; }

    bool Contains(double x) const { return m_low <= x && x <= m_high; }
    bool ContainsInterval(const Interval& other) const
    {
        return Contains(other.m_low) && Contains(other.m_high);
    }
    double Length() const { return m_high - m_low; }
    // Moves the low end down or the high end up by d; returns that end.
    double Extend(double d, bool lowEnd);
    void Include(const Interval& other);

    // The length both share; negative by the gap when they are apart.
    static double Overlap(const Interval& a, const Interval& b);
    static bool OverlapsBy(const Interval& a, const Interval& b, double d) { return d < Overlap(a, b); }

private:
    double m_low;
    double m_high;
};

#endif
