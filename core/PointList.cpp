// PointList and PointListSet: polylines without zero-length steps.
#include "core/PointList.h"

#include "core/VokHeap.h"

PointList::PointList(int32_t step)
    : m_step(step > 0 ? step : 1), m_points(nullptr), m_count(0), m_capacity(0)
{
}

// Copies the points as they are, equal neighbours included; the test against the last point is
// made in AddPoint alone.
PointList::PointList(const IntPoint* points, int32_t n, int32_t step)
    : m_step(step), m_points(nullptr), m_count(0), m_capacity(0)
{
    if (n < 0 || !points)
        n = 0;
    if (m_step == 0)
        m_step = n;
    // Reserve divides by the step, so it must be at least 1 before the call below. A step of 0
    // with no points is still 0 here and becomes 1.
    if (m_step < 1)
        m_step = 1;
    if (n > 0) {
        Reserve(n);
        for (int32_t i = 0; i < n; ++i)
            m_points[i] = points[i];
        m_count = n;
    }
}

PointList::~PointList()
{
    Clear();
}

void PointList::Reserve(int32_t n)
{
    if (n == 0) {
        Clear();
        return;
    }
    if (n <= m_capacity)
        return;
    // Step 4 and n = 3 give 4 x (0 + 1) = 4, n = 4 gives 8: an exact multiple gets one more step
    // of room. The product is formed in 64 bits because it can pass the 32-bit range.
    int64_t capacity = int64_t(m_step) * (n / m_step + 1);
    if (capacity > INT32_MAX)
        capacity = INT32_MAX;
    m_points = static_cast<IntPoint*>(
        VokHeap::Instance()->Realloc(m_points, uint64_t(capacity) * sizeof(IntPoint)));
    m_capacity = int32_t(capacity);
}

int32_t PointList::AddPoint(const IntPoint& p)
{
    if (m_count > 0 && m_points[m_count - 1] == p)
        return 0;
    // A full list refuses the point, since m_count + 1 would overflow.
    if (m_count == INT32_MAX)
        return 0;
    Reserve(m_count + 1);
    m_points[m_count++] = p;
    return 1;
}

// The copy has its own block and the same step; the caller owns it.
PointList* PointList::Clone() const
{
    PointList* copy = new PointList(m_step);
    if (m_count > 0) {
        copy->Reserve(m_count);
        for (int32_t i = 0; i < m_count; ++i)
            copy->m_points[i] = m_points[i];
        copy->m_count = m_count;
    }
    return copy;
}

// Every point moves by the same amount, so neighbours that differed still differ.
void PointList::Offset(const IntPoint& d)
{
    for (int32_t i = 0; i < m_count; ++i) {
        m_points[i].x += d.x;
        m_points[i].y += d.y;
    }
}

void PointList::OffsetBack(const IntPoint& d)
{
    for (int32_t i = 0; i < m_count; ++i) {
        m_points[i].x -= d.x;
        m_points[i].y -= d.y;
    }
}

void PointList::Clear()
{
    VokHeap::Instance()->Free(m_points);
    m_points = nullptr;
    m_count = 0;
    m_capacity = 0;
}

const IntPoint& PointList::At(int32_t i) const
{
    if (i >= 0 && i < m_count)
        return m_points[i];
    // One object per thread, so a bad index in one thread does not disturb a reference held in
    // another. Within a thread, all bad indices share it.
    static thread_local IntPoint none;
    none = IntPoint();
    return none;
}

// ---- PointListSet --------------------------------------------------------------

PointListSet::PointListSet(int32_t step) : m_step(step), m_lists(true)
{
    m_lists.InsertAt(new PointList(m_step), -1);
}

PointListSet::~PointListSet()
{
    m_lists.DeleteAll();
}

void PointListSet::Reset()
{
    m_lists.DeleteAll();
    m_lists.InsertAt(new PointList(m_step), -1);
}

void PointListSet::NewList()
{
    PointList* last = LastList();
    if (last && last->Count() == 0)
        return;
    m_lists.InsertAt(new PointList(m_step), -1);
}

PointList* PointListSet::LastList()
{
    return m_lists.Count() > 0 ? m_lists.At(m_lists.Count() - 1) : nullptr;
}

void PointListSet::AddList(PointList* list, bool takeOver)
{
    if (!list)
        return;
    m_lists.InsertAt(takeOver ? list : list->Clone(), -1);
}

// An empty last list goes even when the other set has nothing to add, so this set can end up
// without lists and LastList then gives null. Appending {A, empty} to itself first drops the empty
// list and ends as {A, copy of A}.
void PointListSet::Append(const PointListSet& other)
{
    PointList* last = LastList();
    if (last && last->Count() == 0)
        m_lists.RemoveAt(m_lists.Count() - 1, true);
    // Counted first: a set may append itself.
    const int32_t n = other.Count();
    for (int32_t i = 0; i < n; ++i)
        m_lists.InsertAt(other.List(i)->Clone(), -1);
}

PointListSet* PointListSet::Clone(const PointListSet& other)
{
    PointListSet* copy = new PointListSet(128);
    // Append drops the empty list the new set started with, so the copy holds exactly the other's
    // lists.
    copy->Append(other);
    return copy;
}

void PointListSet::Offset(const IntPoint& d)
{
    for (int32_t i = 0; i < m_lists.Count(); ++i)
        m_lists.At(i)->Offset(d);
}

void PointListSet::OffsetBack(const IntPoint& d)
{
    for (int32_t i = 0; i < m_lists.Count(); ++i)
        m_lists.At(i)->OffsetBack(d);
}

PointList* PointListSet::List(int32_t i) const
{
    if (i < 0 || i >= m_lists.Count())
        return nullptr;
    return m_lists.Items()[i];
}
