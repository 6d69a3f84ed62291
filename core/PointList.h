// PointList: a growable list of integer points that skips a point equal to
// the last one; PointListSet: several such polylines.
#ifndef VOK_CORE_POINTLIST_H
#define VOK_CORE_POINTLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"

class PointList
{
public:
    // A step <= 0 becomes 1.
    explicit PointList(int32_t step = 1);
    // A copy of n points; a step of 0 becomes n (at least 1).
    PointList(const IntPoint* points, int32_t n, int32_t step);
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;
    ~PointList();

    // Room for n points: the capacity becomes step x (n / step + 1) when n
    // points do not fit. 0 frees the block.
    void Reserve(int32_t n);
    // Appends the point unless it equals the last one; returns 1 when added.
    int32_t AddPoint(const IntPoint& p);
    PointList* Clone() const;
    void Offset(const IntPoint& d);
    void OffsetBack(const IntPoint& d);
    void Clear();

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    int32_t Step() const { return m_step; }
    const IntPoint* Points() const { return m_points; }
    // Point i, or a shared zero point (reset on every call) for a bad index.
    const IntPoint& At(int32_t i) const;

private:
    int32_t m_step;
    IntPoint* m_points;
    int32_t m_count;
    int32_t m_capacity;
};

class PointListSet
{
public:
    // Starts with one empty list.
    explicit PointListSet(int32_t step = 128);
    PointListSet(const PointListSet&) = delete;
    PointListSet& operator=(const PointListSet&) = delete;
    ~PointListSet();

    // Deletes all lists and starts one new empty list.
    void Reset();
    // Appends an empty list unless the last one exists and is empty.
    void NewList();
    // The last list, or null when there is none.
    PointList* LastList();
    // Appends the list itself (the set then owns it) or a clone of it.
    void AddList(PointList* list, bool takeOver);
    // Drops this set's last list when it is empty, then appends clones of
    // every list of the other set.
    void Append(const PointListSet& other);
    // A new set of step 128 holding clones of the other's lists.
    static PointListSet* Clone(const PointListSet& other);
    void Offset(const IntPoint& d);
    void OffsetBack(const IntPoint& d);

    int32_t Count() const { return m_lists.Count(); }
    // List i, or null for a bad index.
    PointList* List(int32_t i) const;
    int32_t Step() const { return m_step; }

private:
    int32_t m_step;
    DynPtrArray<PointList> m_lists;
};

#endif
