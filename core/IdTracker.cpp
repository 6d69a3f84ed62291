// IdTracker: runs of used ids in a singly linked list, in ascending order.
#include "core/IdTracker.h"

IdTracker::IdTracker(int32_t minimum, int32_t maximum)
    : m_minimum(minimum), m_maximum(maximum), m_first(nullptr)
{
}

IdTracker::~IdTracker()
{
    Clear();
}

void IdTracker::Reset(int32_t minimum, int32_t maximum)
{
    Clear();
    m_minimum = minimum;
    m_maximum = maximum;
}

void IdTracker::Clear()
{
    // The list owns its runs. next is read before the delete, and m_first ends up null, so the
    // tracker can be used again at once.
    while (m_first) {
        Run* next = m_first->next;
        delete m_first;
        m_first = next;
    }
}

int64_t IdTracker::Limit() const
{
    // Without a maximum the ids still end where 32 bits do.
    return m_maximum ? int64_t(m_maximum) : int64_t(INT32_MAX) + 1;
}

// Merges only upwards: a caller whose range touches prev must lengthen prev itself, or two
// touching runs would stay apart.
int32_t IdTracker::InsertRun(Run* prev, int32_t start, int32_t count)
{
    Run* next = prev ? prev->next : m_first;
    if (next && int64_t(start) + count == next->start) {
        next->start = start;
        next->count += count;
        return start;
    }
    Run* run = new Run{ start, count, next };
    if (prev)
        prev->next = run;
    else
        m_first = run;
    return start;
}

int32_t IdTracker::Allocate(int32_t n)
{
    if (n <= 0)
        return 0;
    const int64_t limit = Limit();
    const int64_t lowest = m_minimum;

    // Below the first run (or anywhere, when there is none): the n ids
    // directly below it, so that the run grows downwards.
    const int64_t top = m_first ? (m_first->start < limit ? m_first->start : limit) : limit;
    if (top - lowest >= n) {
        // The first run starts at the minimum, not under the limit: with minimum 1, Allocate(3) on
        // an empty tracker gives 1.
        if (!m_first)
            return InsertRun(nullptr, m_minimum, n);
        // With minimum 0 and a first run at 10, a request for three ids gives 7 and the next one
        // 4.
        return InsertRun(nullptr, int32_t(top - n), n);
    }

    // First fit: the lowest gap behind a run that holds all n ids is taken. The gap behind the
    // last run reaches to the limit.
    for (Run* run = m_first; run; run = run->next) {
        const int64_t end = int64_t(run->start) + run->count;
        int64_t gapEnd = run->next ? run->next->start : limit;
        if (gapEnd > limit)
            gapEnd = limit;
        // Ids below the minimum are never handed out, even behind a run
        // that was marked there.
        const int64_t from = end > lowest ? end : lowest;
        if (gapEnd - from < n)
            continue;
        if (from == end) {
            run->count += n;
            Run* next = run->next;
            // The gap was filled exactly, so both runs become one and no two runs in the list
            // touch.
            if (next && end + n == next->start) {
                run->count += next->count;
                run->next = next->next;
                delete next;
            }
            return int32_t(end);
        }
        return InsertRun(run, int32_t(from), n);
    }
    // This is -1 for minimum 0, but 0 for minimum 1, the same value as for n <= 0.
    return m_minimum - 1;
}

int32_t IdTracker::Free(int32_t id)
{
    return FreeRange(id, 1) ? 1 : 0;
}

// The bounds are not tested here, so runs may lie outside them; Allocate allows for that.
int32_t IdTracker::MarkUsed(int32_t first, int32_t n)
{
    if (n <= 0)
        return 0;
    const int64_t end = int64_t(first) + n;
    if (end - 1 > INT32_MAX)
        return 0;
    Run* prev = nullptr;
    Run* next = m_first;
    // Stops with prev as the last run starting at or before first, and next as the one after it.
    // As the runs are sorted and apart, testing these two for overlap is enough.
    while (next && next->start <= first) {
        prev = next;
        next = next->next;
    }
    if (prev && int64_t(prev->start) + prev->count > first)
        return 0;
    if (next && next->start < end)
        return 0;
    if (prev && int64_t(prev->start) + prev->count == first) {
        prev->count += n;
        if (next && end == next->start) {
            prev->count += next->count;
            prev->next = next->next;
            delete next;
        }
        return n;
    }
    InsertRun(prev, first, n);
    return n;
}

// All or nothing: a range that reaches past the end of its run changes nothing.
int32_t IdTracker::FreeRange(int32_t first, int32_t n)
{
    if (n <= 0)
        return 0;
    const int64_t end = int64_t(first) + n;
    Run* prev = nullptr;
    Run* run = m_first;
    while (run && int64_t(run->start) + run->count <= first) {
        prev = run;
        run = run->next;
    }
    if (!run || run->start > first)
        return 0;
    const int64_t runEnd = int64_t(run->start) + run->count;
    if (end > runEnd)
        return 0;
    if (run->start == first && runEnd == end) {
        if (prev)
            prev->next = run->next;
        else
            m_first = run->next;
        delete run;
    } else if (run->start == first) {
        run->start += n;
        run->count -= n;
    } else if (runEnd == end) {
        run->count -= n;
    } else {
        // Freeing from the middle splits the run: from 1..10, FreeRange(4, 3) leaves 1..3 and
        // 7..10. The upper run takes over run->next before that link is replaced.
        Run* upper = new Run{ int32_t(end), int32_t(runEnd - end), run->next };
        run->count = first - run->start;
        run->next = upper;
    }
    return n;
}

void IdTracker::UsedSpan(int32_t& first, int32_t& last) const
{
    // Id 0 alone in use gives the same two zeros; RunCount tells the cases apart.
    first = 0;
    last = 0;
    if (!m_first)
        return;
    const Run* run = m_first;
    while (run->next)
        run = run->next;
    first = m_first->start;
    last = run->start + run->count - 1;
}

int32_t IdTracker::RunCount() const
{
    int32_t n = 0;
    for (const Run* run = m_first; run; run = run->next)
        ++n;
    return n;
}
