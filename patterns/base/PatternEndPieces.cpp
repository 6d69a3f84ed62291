// End profiles of a fitting: pairing and deleting profile lists, choosing
// points of a round or oval end by angle or seam code, the volume between
// two profiles, and small end-record setters.
#include <cmath>

#include "core/VokMath.h"
#include "geometry/flat/Part.h"
#include "item/CollarDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/StripCell.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model/PatternDim.h"

namespace {

// Handles the profiles at a fitting's ends, passed around as DuctEnd pointers. Loose ends are
// matched by EndId into neighbouring pairs, and ownership moves from the source lists to the pair
// list. SelectEndPoints turns a start angle or a seam code into point indexes; its angle path
// compares the wanted angles with those of GetEndSegmentAngles, which keeps one entry per point so
// that positions serve as indexes. VolumeBetweenEnds adds up the strips that MakeEndStripCell
// builds between two profiles with equal point counts, and a state value passed between them fixes
// which profile comes first.
constexpr double kEndPieceTolerance = 0.001;

// The end in list with pairing number k, taken out of the list; null when
// there is none.
DuctEnd* TakeEndByPairing(DynPtrArray<DuctEnd>& list, int32_t k)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        DuctEnd* end = list.Items()[i];
        if (end && end->EndId == k) {
            // The false leaves the object alive, since the caller goes on using the returned
            // pointer and now owns it.
            list.RemoveAt(i, false);
            return end;
        }
    }
    return nullptr;
}

bool HasEndWithPairing(const DynPtrArray<DuctEnd>& list, int32_t k)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] && list.Items()[i]->EndId == k)
            return true;
    return false;
}

// Flat oval: not sharp, not round, and one radius half the smaller side.
bool IsFlatOvalEnd(const DuctEnd& end)
{
    if (end.Type == 11)
        return false;
    // A 600 by 300 end with a radius of 150 passes, while 300 by 300 with 150 counts as round and
    // fails.
    const double half = std::fmin(end.Width, end.Depth) / 2;
    const bool sharp = end.RadW <= 0 && end.RadD <= 0;
    const bool round = std::fabs(end.Width - end.Depth) < kEndPieceTolerance &&
                       std::fabs(end.RadW - half) < kEndPieceTolerance;
    if (sharp || round)
        return false;
    return std::fabs(end.RadW - half) < kEndPieceTolerance ||
           std::fabs(end.RadD - half) < kEndPieceTolerance;
}

StripCell* BuildEndStripCell(void* owner, const DuctEnd& a, const DuctEnd& b, int32_t i,
                             int32_t j)
{
    // Corner 4 is the centre of a, which MakeEndStripCell tests to settle the order of the two
    // profiles.
    const Point3D corners[6] = {*a.PointAt(j), *a.PointAt(i), *b.PointAt(i),
                                *b.PointAt(j), a.Centre,      b.Centre};
    return new StripCell(owner, corners);
}

int EndIndexCompare(const int32_t* a, const int32_t* b)
{
    // Not a three-way result: 1 means the first is smaller, and equal values give 0.
    return *a < *b ? 1 : 0;
}

}  // namespace

// ---- profile lists ---------------------------------------------------------------------

void Pattern::PairDuctEnds(DynPtrArray<DuctEnd>& first, DynPtrArray<DuctEnd>& second,
                           int32_t count, DynPtrArray<DuctEnd>& pairs, int32_t keepEmpty)
{
    for (int32_t i = 0; i < count; ++i) {
        // Pair i consists of EndId 2i and 2i + 1, so pair 1 needs 2 and 3, both taken from the
        // list that holds the even one.
        DynPtrArray<DuctEnd>& list = HasEndWithPairing(first, 2 * i) ? first : second;
        DuctEnd* a = TakeEndByPairing(list, 2 * i);
        DuctEnd* b = a ? TakeEndByPairing(list, 2 * i + 1) : nullptr;
        if (a && b) {
            pairs.InsertAt(a, -1);
            pairs.InsertAt(b, -1);
            continue;
        }
        // Two nulls hold the place of a missing pair, so that later pairs do not move up.
        if (keepEmpty) {
            pairs.InsertAt(nullptr, -1);
            pairs.InsertAt(nullptr, -1);
        }
        // A lone even end has already left its list and would leak here; b is null whenever this
        // line is reached.
        delete a;
    }
}

void Pattern::JoinAndPairDuctEnds(DynPtrArray<DuctEnd>& l1, DynPtrArray<DuctEnd>& l2,
                                  DynPtrArray<DuctEnd>& l3, DynPtrArray<DuctEnd>& l4,
                                  int32_t count, DynPtrArray<DuctEnd>& pairs, int32_t keepEmpty)
{
    l1.AppendAll(l2);
    // The ends now belong to l1, so l2 must let go of them or they would have two owners.
    l2.SetSize(0);
    l3.AppendAll(l4);
    l4.SetSize(0);
    PairDuctEnds(l1, l3, count, pairs, keepEmpty);
}

void Pattern::DeleteDuctEndArray(DynPtrArray<DuctEnd>& list)
{
    list.DeleteAll(false);
    list.SetSize(0);
}

// ---- end records -------------------------------------------------------------------------

void Pattern::TrimItemCollars(int32_t keep)
{
    if (!item)
        return;
    DynPtrArray<CollarDef>& list = item->collars;
    if (keep < 0)
        keep = 0;
    // Going from the back keeps the lower indexes valid: with 5 collars and keep 3, index 4 goes
    // first, then 3.
    for (int32_t k = list.Count() - 1; k >= keep; --k)
        delete list.RemoveAt(k, false);
}

void Pattern::SetRunEndDimPairs(const EndLayout& rec, int32_t count)
{
    if (rec.endBase == -1)
        return;
    for (int32_t i = 0; i < count; ++i) {
        // With endBase 1, firstDim 10 and 7 dims per end, i = 1 gives end 2 dim 17 for both width
        // and depth.
        const int32_t e = rec.endBase + i - 1;
        const int32_t d = rec.firstDim + i * rec.dimsPerEnd;
        if (rec.endBase + i > endDimPairs.Count() || e < 0 || d == -1)
            continue;
        SetEndDims(e + 1, d, d);
    }
}

int32_t Pattern::SetEndShapeBySizes(int32_t n, int32_t widthDim, int32_t depthDim,
                                    double size1, double size2, int32_t sameDim)
{
    const int32_t shape = size1 == size2 ? 2 : 3;
    if (shape == 2 && sameDim)
        depthDim = widthDim;
    // As forceLists is 0, the dims change only if the item reports a changed connector; the shape
    // is returned either way.
    SetEnd(n, widthDim, depthDim, shape, -1, nullptr, 0, 0);
    return shape;
}

// ---- end points ------------------------------------------------------------------------

int32_t Pattern::SelectEndPoints(const DuctEnd& end, double start, int32_t n,
                                 int32_t alternate, DynArray<int32_t>& out, int32_t codeFlag,
                                 int32_t sort, int32_t variant, int32_t ovalFlag)
{
    out.RemoveAll();
    if (n <= 0)
        return 0;
    const int32_t m = end.NSC;
    const bool oval = IsFlatOvalEnd(end);
    double x = start;
    bool done = false;
    // QuarterCode gets x by address, so with codeFlag set the value it leaves decides between
    // angle and seam code below.
    if (oval && ovalFlag) {
        if (codeFlag) {
            QuarterCode(&x, 1, m);
        } else if (QuarterCode(&x, 0, m)) {
            SplitPointsBesideSeam(static_cast<int32_t>(x), n, m, out);
            done = true;
        }
    }
    // Below 1000 x is an angle, otherwise a seam code. Four points from 45 ask for 45, 135, 225
    // and 315.
    if (!done && x < 1000) {
        DynArray<double> wanted;
        for (int32_t k = 0; k < n; ++k)
            wanted.InsertAt(NormaliseAngle(x + k * 360.0 / n), -1);
        DynArray<double> segments;
        GetEndSegmentAngles(end, segments);
        NearestIndexes(wanted, segments, out);
        // This returns ahead of the sort, so the sort argument has no effect on points chosen by
        // angle.
        return out.Count() == n ? 1 : 0;
    }
    if (!done) {
        const int32_t mirrored = oval && end.Depth > end.Width ? 1 : 0;
        SeamPointsForCode(static_cast<int32_t>(x), n, out, m, mirrored, alternate, 0, variant);
    }
    if (sort)
        SortIndexList(out);
    return out.Count() == n ? 1 : 0;
}

void Pattern::SelectEvenEndPoints(DynArray<double>* angles, double start, int32_t n, int32_t nsc,
                                  int32_t mirror, DynArray<int32_t>* out)
{
    if (n == 0 || !angles)
        return;
    angles->RemoveAll();
    angles->InsertAt(start, -1);
    for (int32_t i = 1; i < n; ++i) {
        const double a = NormaliseAngle(360.0 / n * i + start);
        // The start goes in as given and the others normalised; an angle already in the list is
        // left out, so there can be fewer than n.
        if (angles->Find(a) < 0)
            angles->InsertAt(a, -1);
    }
    if (out)
        AnglesToEndPointIndexes(*angles, nsc, *out, mirror);
}

void Pattern::AnglesToEndPointIndexes(DynArray<double>& angles, int32_t nsc,
                                      DynArray<int32_t>& out, int32_t mirrorAndSort)
{
    out.RemoveAll();
    for (int32_t i = 0; i < angles.Count(); ++i) {
        double a = angles.At(i);
        if (mirrorAndSort && a != 0)
            a = 360 - a;
        const int32_t index = AngleToPointIndex(a, nsc, 0);
        // Several angles may fall on one point, so out can be shorter than angles and its
        // positions need not match theirs.
        if (out.Find(index) < 0)
            out.InsertAt(index, -1);
    }
    if (mirrorAndSort)
        SortIndexList(out);
}

DynArray<int32_t>& Pattern::SortIndexList(DynArray<int32_t>& list)
{
    // The list's own comparison is put back after the sort, so later searches or sorts by the
    // caller are not affected.
    auto* saved = list.Compare();
    list.SetCompare(EndIndexCompare);
    list.QuickSort(0, list.Count() - 1);
    list.SetCompare(saved);
    return list;
}

void Pattern::GetEndSegmentAngles(const DuctEnd& end, DynArray<double>& out)
{
    out.RemoveAll();
    const int32_t count = end.Count();
    for (int32_t k = 0; k < count; ++k) {
        const Point3D* p = end.PointAt(k);
        const Point3D* q = end.PointAt(k + 1 < count ? k + 1 : 0);
        // The last point is measured to point 0. A single point would be measured to itself, hence
        // the count test.
        const bool empty = p && q && p->DistanceTo(*q) < kEndPieceTolerance && count > 1;
        // An empty segment gets a marker instead of being dropped, which keeps entry k in step
        // with point k.
        out.InsertAt(empty ? NoSegmentAngle : PointIndexToAngle(k, end.NSC, 0), -1);
    }
}

int32_t Pattern::MatchEndSegmentAngles(const DuctEnd& end, DynArray<double>& angles,
                                       DynArray<int32_t>& out)
{
    DynArray<double> segments;
    GetEndSegmentAngles(end, segments);
    NearestIndexes(angles, segments, out);
    return out.Count() == angles.Count() ? 1 : 0;
}

// ---- dims and parts ----------------------------------------------------------------------

int32_t Pattern::HasUnlockedDisplayDim()
{
    for (int32_t i = 0; i < dims.Count(); ++i) {
        const PatternDim* dim = dims.Items()[i];
        if (dim && !dim->IsLocked() && dim->status == PatternDim::Display)
            return 1;
    }
    return 0;
}

void Pattern::DeleteLastPart()
{
    if (!parts || parts->Count() == 0)
        return;
    delete parts->RemoveAt(parts->Count() - 1, false);
}

// ---- volume between two profiles ------------------------------------------------------------

StripCell* Pattern::MakeEndStripCell(void* owner, DuctEnd*& first, DuctEnd*& second, int32_t i,
                                     int32_t& state)
{
    if (!first || !second)
        return nullptr;
    const int32_t m = first->Count();
    if (m <= 0 || second->Count() != m || i < 0 || i >= m)
        return nullptr;
    const int32_t j = (i + 1) % m;
    // A skipped strip leaves state as it was, so the first strip with length on both profiles
    // settles the order.
    if (first->PointAt(j)->DistanceTo(*first->PointAt(i)) < kEndPieceTolerance ||
        second->PointAt(i)->DistanceTo(*second->PointAt(j)) < kEndPieceTolerance)
        return nullptr;
    StripCell* cell = BuildEndStripCell(owner, *first, *second, i, j);
    if (state != 0)
        return cell;
    // The test runs on a copy because ToLocalFrame changes the corners, and the caller needs the
    // cell as built.
    StripCell probe = *cell;
    probe.ToLocalFrame();
    if (probe.corners[4].y >= 0) {
        state = -1;
        return cell;
    }
    delete cell;
    // first and second are references, so the swap also reorders the caller's pointers, and the
    // later strips follow it with state at 1.
    DuctEnd* swap = first;
    first = second;
    second = swap;
    state = 1;
    return BuildEndStripCell(owner, *first, *second, i, j);
}

double Pattern::VolumeBetweenEnds(void* owner, DuctEnd* first, DuctEnd* second, int32_t copies)
{
    if (!first || !second || first->Count() != second->Count())
        return 0;
    DuctEnd* a = copies ? first->Clone() : first;
    DuctEnd* b = copies ? second->Clone() : second;
    // Set only for clones, so the deletes at the end do nothing to profiles the caller passed in
    // without copies.
    DuctEnd* copyA = copies ? a : nullptr;
    DuctEnd* copyB = copies ? b : nullptr;
    const int32_t m = first->Count();
    int32_t state = 0;
    double volume = 0;
    for (int32_t i = 0; i < m; ++i) {
        StripCell* cell = MakeEndStripCell(owner, a, b, i, state);
        if (!cell)
            continue;
        volume += cell->Volume();
        delete cell;
    }
    delete copyA;
    delete copyB;
    return volume;
}
