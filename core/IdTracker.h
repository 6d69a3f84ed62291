// IdTracker: hands out integer ids from a range and takes them back, keeping
// the ids in use as a sorted list of runs of consecutive ids.
#ifndef VOK_CORE_IDTRACKER_H
#define VOK_CORE_IDTRACKER_H

#include <cstdint>

class IdTracker
{
public:
    // Ids are handed out from minimum up to below maximum; a maximum of 0
    // means no upper bound.
    explicit IdTracker(int32_t minimum = 0, int32_t maximum = 0);
    IdTracker(const IdTracker&) = delete;
    IdTracker& operator=(const IdTracker&) = delete;
    ~IdTracker();

    // Deletes all runs and sets the bounds.
    void Reset(int32_t minimum, int32_t maximum);
    // Deletes all runs; the bounds stay.
    void Clear();
    // Reserves n consecutive free ids and returns the first; minimum - 1 when
    // there is no room, 0 for n <= 0.
    int32_t Allocate(int32_t n);
    // Releases one id; 1, or 0 when it was not in use.
    int32_t Free(int32_t id);
    // Records first .. first + n - 1 as used; n, or 0 when any is in use.
    int32_t MarkUsed(int32_t first, int32_t n);
    // Releases first .. first + n - 1 when one run holds them all; n, or 0.
    int32_t FreeRange(int32_t first, int32_t n);
    // The first and the last used id; both 0 when nothing is in use.
    void UsedSpan(int32_t& first, int32_t& last) const;

    int32_t Minimum() const { return m_minimum; }
    int32_t Maximum() const { return m_maximum; }
    // Number of runs (stretches of consecutive used ids) held.
    int32_t RunCount() const;

private:
    struct Run
    {
        int32_t start;
        int32_t count;
        Run* next;
    };

    // One past the highest id that may be handed out.
    int64_t Limit() const;
    // Inserts a run behind prev (at the front when prev is null), merging it
    // into next when they touch. Returns start.
    int32_t InsertRun(Run* prev, int32_t start, int32_t count);

    int32_t m_minimum;
    int32_t m_maximum;
    Run* m_first;
};

#endif
