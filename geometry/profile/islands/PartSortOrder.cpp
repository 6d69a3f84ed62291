// Reading order of a list of Parts: one box corner per Part, sorted across
// the sorting direction, then band by band along it, bands alternating.
#include "geometry/profile/islands/IslandBuilder.h"

#include <cmath>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"

// The sort conditions are plain functions with no context argument, so the keys and the index
// reach them through these statics. A second sort running at the same time would change the order
// under the first.
int32_t PartSortOrder::primaryKey = PartSortOrder::XAscending;
int32_t PartSortOrder::secondaryKey = PartSortOrder::YAscending;
const EndPointIndex* PartSortOrder::bandIndex = nullptr;

namespace {

const int32_t BoundsWithLeads = 2220;

bool IsXKey(int32_t key)
{
    return key == PartSortOrder::XAscending || key == PartSortOrder::XDescending;
}

double AlongKey(int32_t key, const Point2D& p)
{
    return IsXKey(key) ? p.X() : p.Y();
}

// Sorts entries first..last of the list with the condition.
void SortSpan(DynPtrArray<EndPoint>& list, int32_t first, int32_t last,
              DynPtrArray<EndPoint>::ConditionFn condition)
{
    // The list's own condition is put back afterwards, so sorting one span leaves no trace in
    // later sorts.
    DynPtrArray<EndPoint>::ConditionFn kept = list.Condition();
    list.SetCondition(condition);
    list.Sort(first, last);
    list.SetCondition(kept);
}

}

// Tells whether a may stand before b. Equal coordinates give true both ways, and so does an
// unknown key, so this is no strict order of the kind std::sort demands.
bool PartSortOrder::KeyOrder(int32_t key, const EndPoint* a, const EndPoint* b)
{
    switch (key) {
    case YAscending: return b->point.Y() >= a->point.Y();
    case YDescending: return a->point.Y() >= b->point.Y();
    case XAscending: return b->point.X() >= a->point.X();
    case XDescending: return a->point.X() >= b->point.X();
    default: return true;
    }
}

// Swapping the arguments reverses the direction without needing a second key.
int PartSortOrder::PrimaryReversed(const EndPoint* a, const EndPoint* b)
{
    return KeyOrder(primaryKey, b, a);
}

int PartSortOrder::SecondaryOrder(const EndPoint* a, const EndPoint* b)
{
    return KeyOrder(secondaryKey, a, b);
}

// Within one band the primary key decides, between bands the secondary. Without a bandIndex
// everything counts as one band. Nearness is tested along the axis of the primary key, in
// BandOrderBySecondary along that of the secondary.
int PartSortOrder::BandOrder(const EndPoint* a, const EndPoint* b)
{
    bool sameBand = true;
    if (bandIndex)
        sameBand = IsXKey(primaryKey) ? bandIndex->NearInX(a->point, b->point)
                                  : bandIndex->NearInY(a->point, b->point);
    return KeyOrder(sameBand ? primaryKey : secondaryKey, a, b);
}

int PartSortOrder::BandOrderBySecondary(const EndPoint* a, const EndPoint* b)
{
    bool sameBand = true;
    if (bandIndex)
        sameBand = IsXKey(secondaryKey) ? bandIndex->NearInX(a->point, b->point)
                                    : bandIndex->NearInY(a->point, b->point);
    return KeyOrder(sameBand ? primaryKey : secondaryKey, a, b);
}

// Compares sizes only: the sign of the area depends on the direction of the contour and would
// otherwise put inner islands first.
int PartSortOrder::SmallerArea(const Island* a, const Island* b)
{
    const double da = std::fabs(const_cast<Island*>(a)->GetArea());
    const double db = std::fabs(const_cast<Island*>(b)->GetArea());
    return da <= db;
}

// The sorting happens during construction and rewrites the given list in place. A null list or
// fewer than two Parts is left as it is.
PartSortOrder::PartSortOrder(DynPtrArray<Part>* parts, int32_t corner_, int32_t direction_)
    : source(parts), corner(corner_), direction(direction_), count(parts ? parts->Count() : 0),
      band(0), index(0, 2147483647.0)
{
    if (count > 1) {
        SetSortKeys();
        CollectCorners();
        ArrangeBands();
    }
}

// The corner decides whether each axis ascends or descends, the direction which axis comes first.
// Corner 1 gives X ascending and Y descending: with direction 1 X is the primary key, with any
// other value Y.
void PartSortOrder::SetSortKeys()
{
    const bool columns = direction == 1;
    switch (corner) {
    case 1:
        primaryKey = columns ? XAscending : YDescending;
        secondaryKey = columns ? YDescending : XAscending;
        break;
    case 2:
        primaryKey = columns ? XDescending : YAscending;
        secondaryKey = columns ? YAscending : XDescending;
        break;
    case 3:
        primaryKey = columns ? XDescending : YDescending;
        secondaryKey = columns ? YDescending : XDescending;
        break;
    default:
        primaryKey = columns ? XAscending : YAscending;
        secondaryKey = columns ? YAscending : XAscending;
        break;
    }
}

// Takes from each box the corner at which both sort keys begin, so corner 1, with X ascending and
// Y descending, uses the smallest X and largest Y.
void PartSortOrder::CollectCorners()
{
    index.Reset(0, 2147483647.0);
    for (int32_t i = 0; i < count; ++i) {
        Part* part = source->Items()[i];
        Box2D box;
        if (part)
            part->GetBounds(box, BoundsWithLeads);
        Point2D at;
        switch (corner) {
        case 1: at = Point2D(box.MinX(), box.MaxY()); break;
        case 2: at = Point2D(box.MaxX(), box.MinY()); break;
        case 3: at = Point2D(box.MaxX(), box.MaxY()); break;
        default: at = Point2D(box.MinX(), box.MinY()); break;
        }
        // Every slot gets an entry, null Parts included, so that flagIndex equals the position in
        // source; ArrangeBands finds the Part again through it.
        index.Add(at, true, EndPoint::CodeBoxCorner, nullptr);
    }
    const EndPointIndex* kept = bandIndex;
    bandIndex = &index;
    index.entries.SetCondition(&PartSortOrder::SecondaryOrder);
    index.entries.SortAll();
    bandIndex = kept;
}

void PartSortOrder::ArrangeBands()
{
    DynPtrArray<EndPoint>& entries = index.entries;
    const int32_t n = entries.Count();
    EndPointIndex working(0, 2147483647.0);
    for (int32_t i = 0; i < n;) {
        EndPoint* first = entries.Items()[i];
        Part* part = (first->flagIndex >= 0 && first->flagIndex < count)
                         ? source->Items()[first->flagIndex] : nullptr;
        Box2D box;
        if (part)
            part->GetBounds(box, BoundsWithLeads);
        // The first Part sets the width of its band, half its extent along the secondary axis.
        // With a height of 100 the band is 50: corners at distance 30 and 50 join, one at 60 opens
        // the next band. An extent of 0 leaves the Part alone in its band.
        band = IsXKey(secondaryKey) ? (box.MaxX() - box.MinX()) / 2
                                    : (box.MaxY() - box.MinY()) / 2;
        int32_t end = i + 1;
        while (band > 0 && end < n) {
            const double d = std::fabs(AlongKey(secondaryKey, entries.Items()[end]->point) -
                                       AlongKey(secondaryKey, first->point));
            if (d < band) {
                ++end;
                continue;
            }
            // A corner exactly on the limit still belongs to the band but closes it.
            if (d == band)
                ++end;
            break;
        }
        if (end - i > 1) {
            const EndPointIndex* kept = bandIndex;
            bandIndex = &working;
            SortSpan(entries, i, end - 1, &PartSortOrder::BandOrder);
            if (i > 0) {
                // Earlier bands are not sorted again, so this corner is final. If the last entry
                // of the new band lies nearer to it than the first, the band is reversed: after a
                // row ending at X 100, a row from 0 to 100 starts at 100.
                const Point2D before = entries.Items()[i - 1]->point;
                if (entries.Items()[end - 1]->point.DistanceTo(before) <
                    entries.Items()[i]->point.DistanceTo(before))
                    SortSpan(entries, i, end - 1, &PartSortOrder::PrimaryReversed);
            }
            bandIndex = kept;
        }
        i = end;
    }
    // Collected in a separate list first, because writing straight into source would overwrite
    // Parts that are still to be read. It does not own them, so Clear drops only the pointers.
    DynPtrArray<Part> ordered(false);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t from = entries.Items()[i]->flagIndex;
        ordered.InsertAt((from >= 0 && from < count) ? source->Items()[from] : nullptr, -1);
    }
    for (int32_t i = 0; i < n && i < source->Count(); ++i)
        source->Items()[i] = ordered.Items()[i];
    ordered.Clear();
}
