// The x-sorted index of element ends and its searches.
#include "geometry/profile/islands/EndPointIndex.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/VokHeap.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"

namespace {
// The index whose range the sort condition reads while it sorts.
EndPointIndex* g_sortingIndex = nullptr;
// Flag slot for entries without a flag of their own: reads 0, writes are lost.
int32_t g_spareFlag = 0;
}

EndPoint::~EndPoint()
{
    delete cursor;
}

EndPointIndex::EndPointIndex(double minimum, double maximum)
    : minimumDistance(0), maximumDistance(0), searchStep(0), entries(true), usedFlags(nullptr),
      usedFlagCount(0), usedFlagCapacity(0)
{
    SetRange(minimum, maximum);
}

EndPointIndex::~EndPointIndex()
{
    matches.RemoveAll();
    ClearUsedFlags();
    entries.DeleteAll();
}

void EndPointIndex::AppendUsedFlag(int32_t value)
{
    if (usedFlagCount == usedFlagCapacity) {
        const int32_t capacity = usedFlagCapacity < 64 ? 64 : usedFlagCapacity * 2;
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(int32_t);
        void* block = usedFlags ? VokHeap::Instance()->Realloc(usedFlags, bytes)
                                : VokHeap::Instance()->Alloc(bytes);
        if (!block)
            return;
        usedFlags = static_cast<int32_t*>(block);
        usedFlagCapacity = capacity;
    }
    usedFlags[usedFlagCount++] = value;
}

void EndPointIndex::ClearUsedFlags()
{
    VokHeap::Instance()->Free(usedFlags);
    usedFlags = nullptr;
    usedFlagCount = 0;
    usedFlagCapacity = 0;
}

bool EndPointIndex::SetRange(double minimum, double maximum)
{
    if (minimum > maximum)
        return false;
    minimumDistance = minimum;
    maximumDistance = maximum;
    return true;
}

bool EndPointIndex::Reset(double minimum, double maximum)
{
    for (int32_t i = entries.Count() - 1; i >= 0; --i)
        entries.RemoveAt(i, true);
    entries.Clear();
    ClearUsedFlags();
    matches.RemoveAll();
    return SetRange(minimum, maximum);
}

bool EndPointIndex::InRange(const Point2D& a, const Point2D& b) const
{
    double d = a.DistanceTo(b);
    return d >= minimumDistance && d < maximumDistance;
}

bool EndPointIndex::NearInX(const Point2D& a, const Point2D& b) const
{
    return std::fabs(a.X() - b.X()) < 2 * maximumDistance;
}

bool EndPointIndex::NearInY(const Point2D& a, const Point2D& b) const
{
    return std::fabs(a.Y() - b.Y()) < 2 * maximumDistance;
}

void EndPointIndex::Add(const Point2D& point, bool track, uint32_t endCode, ElementCursor* cursor)
{
    EndPoint* entry = new (std::nothrow) EndPoint(point, endCode, cursor, usedFlagCount);
    if (!entry) {
        delete cursor;
        return;
    }
    entries.InsertAt(entry, -1);
    if (track)
        AppendUsedFlag(FlagFree);
}

int EndPointIndex::SortCondition(const EndPoint* a, const EndPoint* b)
{
    const EndPointIndex* index = g_sortingIndex;
    if (index && index->InRange(a->point, b->point) && a->point.Y() != b->point.Y())
        return b->point.Y() > a->point.Y();
    return b->point.X() >= a->point.X();
}

void EndPointIndex::Sort()
{
    entries.SetCondition(&EndPointIndex::SortCondition);
    EndPointIndex* kept = g_sortingIndex;
    g_sortingIndex = this;
    entries.SortAll();
    g_sortingIndex = kept;
}

int32_t EndPointIndex::FindFirst(const Point2D& point) const
{
    const int32_t count = entries.Count();
    int32_t step = 1;
    while (step < count)
        step *= 2;
    int32_t base = 0;
    int32_t probe = 0;
    EndPoint* const* items = entries.Items();
    do {
        probe = step / 2 + base;
        if (probe < count) {
            const Point2D& p = items[probe]->point;
            if (std::fabs(p.X() - point.X()) < 2 * maximumDistance)
                return probe;
            if (point.X() > p.X())
                base += step / 2;
        }
        step /= 2;
    } while (step != 0);
    return probe;
}

void EndPointIndex::ReseatCircle(int32_t entry, const Point2D& point)
{
    EndPoint* e = entries.At(entry);
    if (!e || !e->cursor)
        return;
    Def* element = e->cursor->Current();
    if (element && element->kind == Def::KindCircle) {
        Point2D nearest = element->NearestPoint(point);
        if (!Def::IsNoPoint(nearest))
            element->SetStartPoint(nearest);
    }
}

int32_t EndPointIndex::CollectFree(const Point2D& point)
{
    matches.RemoveAll();
    const int32_t count = entries.Count();
    const int32_t first = FindFirst(point);
    EndPoint* const* items = entries.Items();
    for (int32_t i = first; i < count; ++i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (IsFree(i) && InRange(items[i]->point, point))
            matches.InsertAt(i, -1);
    }
    for (int32_t i = (first < count ? first : count) - 1; i >= 0; --i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (IsFree(i) && InRange(items[i]->point, point))
            matches.InsertAt(i, -1);
    }
    for (int32_t m = 0; m < matches.Count(); ++m)
        ReseatCircle(matches.At(m), point);
    return matches.Count();
}

int32_t EndPointIndex::CollectInBox(const Point2D& point, const Box2D& box)
{
    matches.RemoveAll();
    const int32_t count = entries.Count();
    const int32_t first = FindFirst(point);
    EndPoint* const* items = entries.Items();
    for (int32_t i = first; i < count; ++i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (box.ContainsPoint(items[i]->point, 0))
            matches.InsertAt(i, -1);
    }
    for (int32_t i = (first < count ? first : count) - 1; i >= 0; --i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (box.ContainsPoint(items[i]->point, 0))
            matches.InsertAt(i, -1);
    }
    for (int32_t m = 0; m < matches.Count(); ++m)
        ReseatCircle(matches.At(m), point);
    return matches.Count();
}

int32_t EndPointIndex::FindNearestFree(const Point2D& point)
{
    matches.RemoveAll();
    const int32_t count = entries.Count();
    int32_t i = FindFirst(point);
    int32_t j = i - 1;
    if (j >= count)
        j = count - 1;
    while (i < count || j >= 0) {
        if (i < count) {
            if (IsFree(i)) {
                matches.InsertAt(i, -1);
                break;
            }
            ++i;
        }
        if (j >= 0) {
            if (IsFree(j)) {
                matches.InsertAt(j, -1);
                break;
            }
            --j;
        }
    }
    if (matches.Count() == 0)
        return 0;
    ReseatCircle(matches.At(0), point);
    return 1;
}

int32_t& EndPointIndex::UsedFlag(int32_t entry)
{
    return UsedFlagOf(entries.At(entry));
}

int32_t& EndPointIndex::UsedFlagOf(const EndPoint* entry)
{
    if (!entry || entry->flagIndex < 0 || entry->flagIndex >= usedFlagCount) {
        g_spareFlag = 0;
        return g_spareFlag;
    }
    return usedFlags[entry->flagIndex];
}

bool EndPointIndex::IsFree(int32_t entry)
{
    return UsedFlag(entry) == FlagFree;
}

EndPoint* EndPointIndex::GetMatch(int32_t i)
{
    if (i < 0 || i >= matches.Count())
        return nullptr;
    return entries.At(matches.At(i));
}

int32_t EndPointIndex::PruneDuplicates(bool keepTwo)
{
    DynArray<int32_t> removed;
    for (int32_t i = 0; i < matches.Count(); ++i) {
        EndPoint* ei = entries.At(matches.At(i));
        Def* a = (ei && ei->cursor) ? ei->cursor->Current() : nullptr;
        int32_t j = i + 1;
        while (j < matches.Count()) {
            EndPoint* ej = entries.At(matches.At(j));
            Def* b = (ej && ej->cursor) ? ej->cursor->Current() : nullptr;
            bool same = false;
            if (a && b && a != b) {
                same = b->IsSame(*a);
                if (!same) {
                    b->Reverse();
                    same = b->IsSame(*a);
                    b->Reverse();
                }
            }
            if (!same) {
                ++j;
                continue;
            }
            const int32_t position = matches.At(j);
            matches.RemoveAt(j);
            UsedFlag(position) = FlagDiscarded;
            removed.InsertAt(position, -1);
        }
    }
    if (removed.Count() == 0)
        return 0;
    if (matches.Count() > (keepTwo ? 2 : 1)) {
        matches.RemoveAll();
        matches.InsertAt(removed.At(0), -1);
        for (int32_t k = 0; k < removed.Count(); ++k)
            UsedFlag(removed.At(k)) = FlagFree;
        return 0;
    }
    return removed.Count();
}
