// The cutting half of a split: crossings of the cutter with each contour,
// the pieces between them and the side each piece lies on.
#include "geometry/profile/split/SplitPart.h"

#include <new>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/profile/split/RangeCopyState.h"
#include "manufacture/leads/LeadsInfo.h"

namespace {

// Point at the path distance d from the element's start.
Point2D PointAtDistance(Def& element, double d)
{
    // Distances at or beyond either end return the stored end point, so PieceAtDistance is asked
    // only for lengths strictly inside the element.
    if (d <= Def::LengthTolerance())
        return element.StartPoint();
    if (d >= element.Length())
        return element.EndPoint();
    // The leading piece of length d ends at the wanted point. It is a new object that belongs to
    // this function, hence the delete.
    Def* piece = element.PieceAtDistance(d, true);
    Point2D p = piece ? piece->EndPoint() : element.StartPoint();
    delete piece;
    return p;
}

// Measures the path from the element's start to p as the length of the leading piece cut at p.
// When there is no such piece the distance is 0, so p counts as the start.
double DistanceOnElement(Def& element, const Point2D& p)
{
    Point2D q(p);
    Def* piece = element.PieceAt(q, true);
    const double d = piece ? piece->Length() : 0;
    delete piece;
    return d;
}

// Moves a point on the cursor's element by a signed path distance along the
// walk; the cursor follows onto the element that holds it. An open walk holds
// the point at its ends.
bool MoveAlong(ElementCursor& cursor, double distance, Point2D& point, bool wrap)
{
    // On a false return the point keeps its old value, though the cursor may already have moved
    // on.
    if (!cursor.IsValid())
        return false;
    Def* element = cursor.Current();
    double at = DistanceOnElement(*element, point);
    double rest = distance;
    // The guard ends a wrapping walk whose elements have no length, where the rest would never
    // shrink.
    for (int32_t guard = 0; guard < 100000; ++guard) {
        const double length = element->Length();
        // Example: elements of length 3 and 4, starting 1 along the first with distance 5. 1 + 5
        // exceeds 3, so 2 is used up, 3 remains, and the point lands 3 along the second element.
        if (rest >= 0 && at + rest <= length) {
            point = PointAtDistance(*element, at + rest);
            return true;
        }
        if (rest < 0 && at + rest >= 0) {
            point = PointAtDistance(*element, at + rest);
            return true;
        }
        ElementCursor before(cursor);
        if (rest >= 0) {
            rest -= length - at;
            // Next() returns true when it passes the last element. On an open walk the cursor is
            // put back, so that it and the point both stay on the last element.
            if (cursor.Next() && !wrap) {
                cursor = before;
                point = element->EndPoint();
                return true;
            }
            element = cursor.Current();
            at = 0;
        } else {
            // Backwards the rest is negative, so adding the distance already covered shrinks it.
            // From 1 along an element with -5, -4 remains; on a previous element of length 6 the
            // point lands at 2.
            rest += at;
            if (cursor.Prev() && !wrap) {
                cursor = before;
                point = element->StartPoint();
                return true;
            }
            element = cursor.Current();
            at = element->Length();
        }
        if (!element)
            return false;
    }
    return false;
}

// Stable insertion sort with a "may stand before" condition.
template <class T>
void SortBy(DynPtrArray<T>& list, int (*before)(const T*, const T*))
{
    T** items = list.Items();
    for (int32_t i = 1; i < list.Count(); ++i) {
        // The condition must return nonzero for equal entries. Returning 0 on a tie would swap
        // them and lose the stable order.
        for (int32_t j = i; j > 0 && !before(items[j - 1], items[j]); --j) {
            T* t = items[j];
            items[j] = items[j - 1];
            items[j - 1] = t;
        }
    }
}

// Compares slot indexes, not anchors, so the answer is valid only while both positions match the
// current layout of the island.
bool SameElement(const CutPoint& a, const CutPoint& b)
{
    return a.position.sectionIndex == b.position.sectionIndex &&
           a.position.elementIndex == b.position.elementIndex;
}

bool SamePoint(const Point2D& a, const Point2D& b)
{
    Point2D p(a);
    return p.Equals(b);
}

// Touching boxes count as overlapping. A horizontal cutter has a box of zero height, and a contour
// edge lying exactly on it must still pass.
bool Overlap(const Box2D& a, const Box2D& b)
{
    return a.MinX() <= b.MaxX() && b.MinX() <= a.MaxX() && a.MinY() <= b.MaxY() &&
           b.MinY() <= a.MaxY();
}

} // namespace

void SplitPart::SortCutPoints(DynPtrArray<CutPoint>& list,
                              int (*before)(const CutPoint*, const CutPoint*))
{
    SortBy(list, before);
}

void SplitPart::SortIslands(DynPtrArray<Island>& list, int (*before)(const Island*, const Island*))
{
    SortBy(list, before);
}

// Path length from the first element of the record's island to its point: the full lengths of all
// elements before it plus the part on its own. With 10 and 4 before it and 3 on its own element
// the result is 17.
double SplitPart::DistanceAlongCut(const CutPoint& record)
{
    ElementCursor walk(record.position);
    walk.anchor = nullptr;
    walk.ToFirst();
    double sum = 0;
    while (walk.IsValid() && walk.IsBefore(record.position)) {
        sum += walk.Current()->Length();
        if (walk.Next())
            break;
    }
    ElementCursor at(record.position);
    Def* element = at.IsValid() ? at.Current() : nullptr;
    return element ? sum + DistanceOnElement(*element, record.point) : sum;
}

int SplitPart::CutPointOrder(const CutPoint* a, const CutPoint* b)
{
    // Element order decides first, and the costlier distance is computed only for two records on
    // one element. Ties return 1, as the stable sort needs.
    if (b->position.IsBefore(a->position))
        return 0;
    if (SameElement(*a, *b))
        return DistanceAlongCut(*a) <= DistanceAlongCut(*b) ? 1 : 0;
    return 1;
}

// ---- removing the stretches that lie on the cutter -----------------------------------------

int32_t SplitPart::RemoveCutterOverlaps()
{
    if (!source || !cutter || !cutter->HasElements(FilterAll))
        return 0;
    const double tolerance = Def::LengthTolerance();
    Box2D cutterBox;
    cutter->GetBounds(cutterBox, FilterPath);
    int32_t changed = 0;
    for (int32_t i = 0; i < source->islands.Count();) {
        Island* contour = source->islands.Items()[i];
        if (!contour) {
            ++i;
            continue;
        }
        Box2D box;
        // Box check that spares distant contours the test of every cutter element against every
        // contour element.
        if (contour->HasElements(FilterAll) &&
            Overlap(contour->GetBounds(box, FilterPath), cutterBox)) {
            ElementCursor cut(FilterAll, cutter);
            while (cut.IsValid()) {
                Def* c = cut.Current();
                ElementCursor walk(FilterAll, contour);
                while (walk.IsValid()) {
                    Def* d = walk.Current();
                    Def* shared = d->CommonPart(*c, tolerance);
                    if (shared) {
                        Point2D s = shared->StartPoint(), e = shared->EndPoint();
                        // The common part may run against d. Its ends are put in d's direction,
                        // because the pieces below are the stretch before s and the stretch after
                        // e.
                        if (DistanceOnElement(*d, e) < DistanceOnElement(*d, s)) {
                            const Point2D t(s);
                            s = e;
                            e = t;
                        }
                        Def* before = d->PieceAt(s, true);
                        Def* after = d->PieceAt(e, false);
                        // Example: d runs from 0 to 10 and shares 4 to 6, so 0 to 4 replaces it
                        // and 6 to 10 is inserted behind. If the shared stretch reaches one end of
                        // d, a single piece remains.
                        if (before && after) {
                            walk.ReplaceCurrent(before, 1);
                            walk.InsertAt(after, 1);
                        } else if (before || after) {
                            walk.ReplaceCurrent(before ? before : after, 1);
                        } else {
                            // The whole element lies on the cutter. Its slot is only emptied here
                            // and is closed up after the walks, so indexes do not shift under the
                            // cursor.
                            walk.ReplaceCurrent(nullptr, 1);
                        }
                        delete shared;
                        changed = 1;
                    }
                    if (walk.Next() || !walk.IsValid())
                        break;
                }
                if (cut.Next())
                    break;
            }
            contour->RemoveEmptySlots(1);
        }
        if (!contour->HasElements(FilterAll)) {
            // The next island moves into slot i, so the index must not advance.
            source->islands.RemoveAt(i, true);
            continue;
        }
        ++i;
    }
    if (changed)
        source->Invalidate(true, true, false);
    return changed;
}

// ---- crossings --------------------------------------------------------------------------------

int32_t SplitPart::CollectCrossings(Island& contour, Def& cutterElement,
                                    DynPtrArray<CutPoint>& list)
{
    // Clearing the flag first forces the bounds to be computed afresh before they are used for
    // intersecting.
    cutterElement.boundsValid = 0;
    cutterElement.UpdateBounds();
    const double tolerance = Def::LengthTolerance();
    ElementCursor walk(FilterAll, &contour);
    while (walk.IsValid()) {
        Def* d = walk.Current();
        if (d != &cutterElement) {
            Point2D found[2];
            const int32_t n = d->Intersect(cutterElement, &found[0], &found[1], false);
            for (int32_t k = 0; k < n && k < 2; ++k) {
                Point2D p(found[k]);
                p.SetTolerance(tolerance);
                // A found point counts only if it lies on both elements themselves; one that is
                // off either of them is dropped.
                if (p.Equals(cutterElement.NearestPoint(p)) && p.Equals(d->NearestPoint(p))) {
                    if (CutPoint* record = new (std::nothrow) CutPoint(walk, p, &cutterElement))
                        list.InsertAt(record, -1);
                }
            }
        }
        if (walk.Next())
            break;
    }
    // The list is not cleared here, so the count includes crossings gathered from earlier cutter
    // elements.
    return list.Count();
}

// Keeps the opposite of CollectCrossings: points on the piece but off the cutter element, such as
// on its extension. For a straight cutter element from 0 to 10, a meeting at 14 is recorded and
// one at 7 is not. The piece's own ends are left out.
int32_t SplitPart::CollectLineCrossings(Island& piece, Def& cutterElement,
                                        DynPtrArray<CutPoint>& list)
{
    cutterElement.boundsValid = 0;
    cutterElement.UpdateBounds();
    const double tolerance = Def::LengthTolerance();
    Point2D start, end;
    piece.GetStartPoint(start, FilterPath);
    piece.GetEndPoint(end, FilterPath);
    ElementCursor walk(FilterAll, &piece);
    while (walk.IsValid()) {
        Def* d = walk.Current();
        if (d != &cutterElement) {
            Point2D found[2];
            const int32_t n = d->Intersect(cutterElement, &found[0], &found[1], false);
            for (int32_t k = 0; k < n && k < 2; ++k) {
                Point2D p(found[k]);
                p.SetTolerance(tolerance);
                if (!p.Equals(cutterElement.NearestPoint(p)) && p.Equals(d->NearestPoint(p)) &&
                    !p.Equals(start) && !p.Equals(end)) {
                    if (CutPoint* record = new (std::nothrow) CutPoint(walk, p, nullptr))
                        list.InsertAt(record, -1);
                }
            }
        }
        if (walk.Next())
            break;
    }
    return list.Count();
}

// ---- cutting the source -----------------------------------------------------------------------

namespace {

// Splits the record's element at its point; the record ends on the element
// that starts at the crossing. Anchors of other records on a deleted element
// are dropped so that they fall back to the nearest element.
void CutAtRecord(Island& contour, CutPoint& record, DynPtrArray<CutPoint>& all)
{
    ElementCursor& c = record.position;
    // Earlier cuts may have shifted the indexes, so the anchor is used to find the element again.
    // Without one, the element nearest to the point is taken, and if none is found the record
    // stays uncut.
    if (c.anchor && c.FindAnchor()) {
        c.anchor = nullptr;
    } else {
        c.anchor = nullptr;
        if (contour.NearestElement(record.point, c, 0, SplitPart::FilterContour) >=
            Def::NoValue)
            return;
        c.SetFlags(SplitPart::FilterAll);
    }
    if (!c.IsValid())
        return;
    Def* element = c.Current();
    Point2D a(record.point), b(record.point);
    Def* first = element->PieceAt(a, true);
    // With no leading piece the element already starts at the crossing, which is where the record
    // has to stand.
    if (!first)
        return;
    Def* second = element->PieceAt(b, false);
    // Must run before ReplaceCurrent below. With crossings at 3 and 7 on an element of length 10,
    // the first cut leaves 0 to 3 and 3 to 10; the second record then finds 3 to 10 by nearness.
    for (int32_t i = 0; i < all.Count(); ++i) {
        CutPoint* other = all.Items()[i];
        if (other != &record && other->position.anchor == element)
            other->position.anchor = nullptr;
    }
    if (second) {
        // The leading part goes in front and the trailing part takes the element's place, so the
        // cursor ends on the part that starts at the crossing.
        c.InsertAt(first, 0);
        c.ReplaceCurrent(second, 1);
    } else {
        // The crossing is at the element's end, so nothing is split and the record moves to the
        // following element.
        delete first;
        c.Next();
    }
}

} // namespace

void SplitPart::CutSource()
{
    firstOpen.DeleteAll(true);
    secondOpen.DeleteAll(true);
    if (!source || !cutter)
        return;
    // The contours are cut in a clone, so the source keeps its islands.
    Part* work = source->Clone(0);
    if (!work)
        return;
    for (int32_t i = 0; i < work->islands.Count(); ++i) {
        Island* contour = work->islands.Items()[i];
        if (!contour)
            continue;
        // Leads are taken off before cutting and given back only to a contour that turns out to
        // have no crossings.
        LeadsInfo leads;
        leads.Copy(contour->leads);
        contour->ResetLeads();
        cutPoints.DeleteAll(true);

        ElementCursor cut(FilterAll, cutter);
        while (cut.IsValid()) {
            CollectCrossings(*contour, *cut.Current(), cutPoints);
            if (cut.Next())
                break;
        }
        // CutAtRecord relies on this order: each cut falls behind the earlier ones, so the indexes
        // of records already handled stay correct.
        if (cutPoints.Count() > 1)
            SortCutPoints(cutPoints, &SplitPart::CutPointOrder);
        // All anchors must be set before the first cut, while every index still matches its
        // element.
        for (int32_t k = 0; k < cutPoints.Count(); ++k)
            cutPoints.Items()[k]->position.SetAnchor();
        for (int32_t k = 0; k < cutPoints.Count(); ++k)
            CutAtRecord(*contour, *cutPoints.Items()[k], cutPoints);

        // A crossing at a corner is found on both elements that meet there. After cutting, both
        // records stand on the same element, and the duplicate would produce an empty or false
        // range.
        for (int32_t k = 1; k < cutPoints.Count();) {
            CutPoint* a = cutPoints.Items()[k - 1];
            CutPoint* b = cutPoints.Items()[k];
            if (SamePoint(b->point, a->point) || SameElement(*a, *b))
                cutPoints.RemoveAt(k, true);
            else
                ++k;
        }
        // The order is cyclic on a closed contour, so a crossing at its seam can appear as both
        // the first and the last record.
        if (cutPoints.Count() >= 2) {
            CutPoint* a = cutPoints.Items()[0];
            CutPoint* b = cutPoints.Items()[cutPoints.Count() - 1];
            if (SamePoint(b->point, a->point) || SameElement(*a, *b))
                cutPoints.RemoveAt(cutPoints.Count() - 1, true);
        }

        if (cutPoints.Count() > 0) {
            CutIsland(*contour);
        } else {
            contour->SetLeads(leads, 0, nullptr);
            uncutIslands.InsertAt(contour, -1);
            // The island now belongs to uncutIslands. Emptying the slot keeps the delete of the
            // clone from freeing it.
            work->islands.At(i) = nullptr;
        }
    }
    cutPoints.DeleteAll(true);
    delete work;
}

// Expects cutPoints to be sorted, cut and free of duplicates, as CutSource leaves them. Each
// record opens one piece that runs to the next record.
int32_t SplitPart::CutIsland(Island& contour)
{
    if (!contour.HasElements(FilterAll) || !cutter)
        return 1;
    // An open contour has a stretch before its first crossing. A record at its start gives that
    // stretch a range of its own.
    if (!contour.IsClosed(1)) {
        ElementCursor first(FilterAll, &contour);
        if (first.IsValid()) {
            CutPoint* start = new (std::nothrow) CutPoint(first, first.Current()->StartPoint(),
                                                          nullptr);
            if (start)
                cutPoints.InsertAt(start, 0);
        }
        contour.cutSide = Island::Central;
    }
    const double limit = TestStepLimit();
    const int32_t n = cutPoints.Count();
    for (int32_t i = 0; i < n; ++i) {
        // The last range wraps to the first record: three records give 0 to 1, 1 to 2 and 2 to 0.
        // A single record pairs with itself.
        const int32_t j = i + 1 < n ? i + 1 : 0;
        Island* piece = new (std::nothrow) Island(contour.cutSide);
        if (!piece)
            continue;
        if (contour.cutSide != Island::Inner && contour.stitchCut)
            piece->AdoptStitchCut(contour.stitchCut->Clone());
        RangeCopyState state;
        const int32_t copied = CopyRange(state, *piece, cutPoints.Items()[i]->position,
                                         cutPoints.Items()[j]->position);
        if (copied) {
            // The cached box and closed state do not fit the copied elements, so they are reset
            // and the bounds are computed again.
            piece->RemoveEmptySlots(1);
            piece->ClearBoxCache(1);
            piece->closedState = Island::ClosedUnknown;
            piece->cutSide = contour.cutSide;
            Box2D box;
            piece->GetBounds(box, FilterPath);
        }
        if (!copied || piece->Count() == 0) {
            delete piece;
            continue;
        }

        DynPtrArray<CutPoint> line(true);
        ElementCursor cut(FilterAll, cutter);
        while (cut.IsValid()) {
            CollectLineCrossings(*piece, *cut.Current(), line);
            if (cut.Next())
                break;
        }
        // The side is tested a little way along the piece, because its start normally lies on the
        // cutter, where no side can be told. The step is a tenth of the length, capped by the
        // limit.
        double h = piece->GetLength(FilterPath) / 10;
        if (h > limit)
            h = limit;
        if (line.Count() > 0) {
            // Sorting puts the crossing nearest the piece's start first. The test point must stay
            // before it, since the side can change there: with a length of 50 and that crossing at
            // 20, the step drops from 5 to 2.
            SortCutPoints(line, &SplitPart::CutPointOrder);
            for (int32_t k = 1; k < line.Count();) {
                if (SamePoint(line.Items()[k]->point, line.Items()[k - 1]->point))
                    line.RemoveAt(k, true);
                else
                    ++k;
            }
            h = piece->PathLengthTo(&line.Items()[0]->point, FilterPath) / 10;
            if (h > limit)
                h = limit;
        }
        Point2D t;
        piece->GetStartPoint(t, FilterPath);
        ElementCursor along(FilterPath, piece);
        if (along.IsValid() && h > 0) {
            Point2D start(along.Current()->StartPoint());
            if (MoveAlong(along, h, start, false))
                t = start;
        }

        ElementCursor closest(FilterContour, cutter);
        // Without a nearest cutter element no side can be determined, and the piece is discarded.
        if (cutter->NearestElement(t, closest, 0, FilterContour) >= Def::NoValue || !closest.IsValid()) {
            delete piece;
            continue;
        }
        Def* k = closest.Current();
        const Point2D onK = k->NearestPoint(t);
        const Point2D end = k->NearerEnd(t);
        // When the nearest point is an end of the cutter element, its neighbour at that corner may
        // be the better judge. A short step is taken both ways from the corner, and the element
        // whose point is closer to t decides; a tie goes to the forward one.
        if (SamePoint(onK, end)) {
            const bool wrap = cutter->IsClosed(0);
            ElementCursor forward(closest), back(closest);
            Point2D a(end), b(end);
            MoveAlong(forward, limit, a, wrap);
            MoveAlong(back, -limit, b, wrap);
            Def* ka = forward.IsValid() ? forward.Current() : k;
            Def* kb = back.IsValid() ? back.Current() : k;
            k = b.DistanceTo(t) < a.DistanceTo(t) ? kb : ka;
        }
        // A negative side goes to secondOpen; zero and positive go to firstOpen. The list takes
        // over the piece.
        if (k->SideOf(t) < 0)
            secondOpen.InsertAt(piece, -1);
        else
            firstOpen.InsertAt(piece, -1);
    }
    return 1;
}
