/*
 * Measures, searches, edits and offsets the chain of elements in a section. Small kind tests
 * decide which elements take part: lengths along the path use lines, circles and arcs, corner
 * joining uses lines and arcs, and crossing searches use lines only. Offsetting moves each element
 * by itself and then repairs the corners between neighbours. The crossing methods share a mark bit
 * on the elements, which MarkCrossings clears and sets anew and the marked-element searches then
 * read.
 */
#include "geometry/flat/Section.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementIntersect.h"
#include "geometry/elements/LineDef.h"
#include "gui/dialogs/ProgressBar.h"

namespace {

// This serves as the distance when there is no element and as a gap limit that in practice accepts
// every join.
constexpr double SectionNotFound = 2147483647.0;
constexpr int32_t CrossMark = 1;

bool IsPath(const Def* d)
{
    // Null fails this and the next two tests, so callers can pass empty slots directly.
    return d && (d->kind == Def::KindLine || d->kind == Def::KindCircle || d->kind == Def::KindArc);
}

bool IsLineOrArc(const Def* d)
{
    return d && (d->kind == Def::KindLine || d->kind == Def::KindArc);
}

bool SectionIsLine(const Def* d)
{
    return d && d->kind == Def::KindLine;
}

bool SegmentsCross(const Def& a, const Def& b, Point2D* at)
{
    Point2D p;
    double t = 0, u = 0;
    // Only a result of 1 counts as a crossing; otherwise at is left unchanged. The test uses the
    // straight connection between start and end, so it suits lines only.
    if (SegmentIntersect(a.StartPoint(), a.EndPoint(), b.StartPoint(), b.EndPoint(), &p, &t, &u) != 1)
        return false;
    if (at)
        at->Assign(p);
    return true;
}

bool Coincide(const Point2D& a, const Point2D& b)
{
    return a.DistanceTo(b) < Def::LengthTolerance();
}

} // namespace

double Section::GetCutLength() const
{
    double total = 0;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        // Elements of other kinds add nothing to the length.
        if (IsPath(d))
            total += d->Length();
    }
    return total;
}

double Section::GetLineLength() const
{
    double total = 0;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        if (SectionIsLine(d))
            total += d->StartPoint().DistanceTo(d->EndPoint());
    }
    return total;
}

Point2D Section::GetStartPoint() const
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        // A text can supply the start point, but GetEndPoint does not accept one as the end.
        if (IsPath(d) || (d && d->kind == Def::KindText))
            return d->StartPoint();
    }
    return Def::NoPoint();
}

Point2D Section::GetEndPoint() const
{
    for (int32_t i = elements.Count() - 1; i >= 0; --i) {
        const Def* d = elements.Items()[i];
        if (IsPath(d))
            return d->EndPoint();
    }
    return Def::NoPoint();
}

bool Section::PointAtDistance(double distance, Point2D& point, double* direction) const
{
    if (distance < 0)
        return false;
    double sum = 0;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        Def* d = elements.Items()[i];
        if (!IsPath(d))
            continue;
        const double length = d->Length();
        sum += length;
        // A distance that falls exactly on a joint stops at the earlier element and gives its end
        // point.
        if (sum < distance)
            continue;
        // With elements of length 10 and 20 and a distance of 15, the sum is 30 at the second one,
        // leaving 15 - (30 - 20) = 5 to go along it.
        const double remaining = distance - (sum - length);
        // A remainder of 0 uses the start point directly, without cutting a piece. The piece
        // belongs to this method and is deleted once its end point has been copied.
        Def* piece = remaining > 0 ? d->PieceAtDistance(remaining, true) : nullptr;
        point.Assign(piece ? piece->EndPoint() : d->StartPoint());
        delete piece;
        if (direction)
            *direction = d->DirectionAt(point);
        return true;
    }
    // The distance lies beyond the end, or there is no path element; point and direction are
    // unchanged.
    return false;
}

bool Section::PointAlongLines(double fraction, double total, Point2D& point) const
{
    // A total of 0 means the length of the section's own lines; another value lets the fraction
    // refer to a length the caller chose.
    if (total == 0)
        total = GetLineLength();
    if (!(total > 0))
        return false;
    // The full fraction takes the end of the last line directly, so rounding in the subtractions
    // below cannot push the target past it.
    if (fraction == 1) {
        for (int32_t i = elements.Count() - 1; i >= 0; --i) {
            const Def* d = elements.Items()[i];
            if (SectionIsLine(d)) {
                point.Assign(d->EndPoint());
                return true;
            }
        }
        return false;
    }
    double target = fraction * total;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        if (!SectionIsLine(d))
            continue;
        const Point2D a = d->StartPoint();
        const Point2D b = d->EndPoint();
        const double chord = a.DistanceTo(b);
        // For lines of 4 and 6 and a fraction of 0.7, the target is 7; the first line leaves 3,
        // which is half way along the second.
        if (chord < target) {
            target -= chord;
            continue;
        }
        // A line without length gives its start point, which avoids a division by zero.
        point.Assign(chord > 0 ? a.PointAtFraction(b, target / chord) : a);
        return true;
    }
    return false;
}

int32_t Section::FindLineOrArc(int32_t from, int32_t step) const
{
    // Other steps are refused; a step of 0 would never leave the loop.
    if (step != 1 && step != -1)
        return -1;
    for (int32_t i = from; i >= 0 && i < elements.Count(); i += step) {
        if (IsLineOrArc(elements.Items()[i]))
            return i;
    }
    return -1;
}

double Section::FindNearestElement(const Point2D& point, int32_t& index) const
{
    double best = SectionNotFound;
    index = -1;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        if (!d)
            continue;
        const double distance = d->DistanceTo(point);
        // The first element is taken whatever its distance, and ties keep the lower index. With no
        // elements the index stays -1.
        if (index < 0 || distance < best) {
            best = distance;
            index = i;
        }
    }
    return best;
}

bool Section::AllLines() const
{
    // An empty section passes, but an empty slot in the list fails.
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (!SectionIsLine(elements.Items()[i]))
            return false;
    }
    return true;
}

void Section::Move(const Point2D& offset)
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->Move(offset);
    }
}

namespace {

void ReverseOrder(DynPtrArray<Def>& list, int32_t first, int32_t last)
{
    // Only the pointers are swapped in place, so no element is freed or copied.
    Def** items = list.Items();
    while (first < last) {
        Def* t = items[first];
        items[first] = items[last];
        items[last] = t;
        ++first;
        --last;
    }
}

} // namespace

bool Section::MirrorX(const Point2D& at)
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->MirrorX(at.X());
    }
    // The order is reversed along with the mirroring, so what was the last element now comes
    // first.
    ReverseOrder(elements, 0, elements.Count() - 1);
    // The flag is toggled, so a second mirroring sets it back to 0.
    mirrored = mirrored ? 0 : 1;
    return true;
}

bool Section::MirrorY(const Point2D& at)
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->MirrorY(at.Y());
    }
    ReverseOrder(elements, 0, elements.Count() - 1);
    return true;
}

bool Section::ReverseRange(int32_t first, int32_t last)
{
    // The range is cut to the list; if nothing is left, as in an empty section, the method reports
    // false.
    if (last > elements.Count() - 1)
        last = elements.Count() - 1;
    if (first < 0)
        first = 0;
    if (last < first)
        return false;
    // Turning each element and then the order keeps the chain connected: A, B, C becomes C, B, A
    // with each one running backwards.
    for (int32_t i = first; i <= last; ++i) {
        if (Def* d = elements.Items()[i])
            d->Reverse();
    }
    ReverseOrder(elements, first, last);
    return true;
}

int32_t Section::RemoveShortElements(ProgressBar* progress)
{
    if (progress)
        progress->BeginStage(elements.Count());
    const double tolerance = Def::LengthTolerance();
    int32_t removed = 0;
    for (int32_t i = 0; i < elements.Count();) {
        if (progress)
            progress->Step();
        Def* d = elements.Items()[i];
        // Pierce elements are kept whatever their length. After a removal the index stays where it
        // is, because the next element has moved into that place.
        if (d && d->kind != Def::KindPierce && d->Length() < tolerance) {
            elements.RemoveAt(i, true);
            ++removed;
        } else {
            ++i;
        }
    }
    if (progress)
        progress->EndStage();
    return removed;
}

void Section::RemoveRange(int32_t first, int32_t last)
{
    const int32_t top = elements.Count() - 1;
    if (top < 0)
        return;
    if (last > top)
        last = top;
    if (first > top)
        first = top;
    if (first < 0)
        first = 0;
    // Going from the top down keeps the remaining indexes valid. The false argument leaves the
    // elements alive for the caller.
    for (int32_t i = last; i >= first; --i)
        elements.RemoveAt(i, false);
}

void Section::RemoveFirst(int32_t n)
{
    if (n > elements.Count())
        n = elements.Count();
    // Unlike RemoveRange, this frees the elements when the list owns them.
    for (int32_t i = n - 1; i >= 0; --i)
        elements.RemoveAt(i, elements.Owns());
}

int32_t Section::TruncateTo(int32_t n)
{
    if (n < 0)
        n = 0;
    while (elements.Count() > n)
        elements.RemoveAt(elements.Count() - 1, elements.Owns());
    return elements.Count();
}

int32_t Section::RemoveTrailingVNotch()
{
    const int32_t last = elements.Count() - 1;
    if (last >= 0) {
        Def* d = elements.Items()[last];
        if (d && d->kind == Def::KindVNotch)
            elements.RemoveAt(last, elements.Owns());
    }
    // The result is the last index from before the removal: 4 for five elements, whether or not
    // the notch was taken out, and -1 for an empty section.
    return last;
}

bool Section::JoinAtIntersection(Def* first, Def* second, double maxGap)
{
    if (!IsLineOrArc(first) || !IsLineOrArc(second))
        return false;
    // Ends that already meet count as joined, and neither element is changed.
    if (Coincide(first->EndPoint(), second->StartPoint()))
        return true;
    Point2D p[2];
    // False lets the curves meet outside the elements themselves, so a gap left by an offset can
    // be closed by lengthening them.
    const int32_t found = first->Intersect(*second, &p[0], &p[1], false);
    if (found <= 0)
        return false;
    double bestGap = 0;
    int32_t best = -1;
    for (int32_t k = 0; k < (found > 1 ? 2 : 1); ++k) {
        const double a = p[k].DistanceTo(first->NearestPoint(p[k]));
        const double b = p[k].DistanceTo(second->NearestPoint(p[k]));
        // The gap combines the distances to both elements: 3 from the first and 4 from the second
        // gives 5. A point lying on both gives 0 and is preferred.
        const double gap = std::sqrt(a * a + b * b);
        if (best < 0 || gap < bestGap) {
            bestGap = gap;
            best = k;
        }
    }
    // This check comes before either end is moved, so a refused join changes nothing.
    if (bestGap > maxGap)
        return false;
    first->SetEndPoint(p[best]);
    second->SetStartPoint(p[best]);
    return true;
}

int32_t Section::Offset(double distance, bool join)
{
    const double tolerance = Def::LengthTolerance();
    // An offset within the tolerance does nothing and returns 0. Otherwise the result is 1 without
    // joining, or the number of corners joined.
    if (!(std::fabs(distance) > tolerance))
        return 0;
    // Whether the contour is closed has to be found before offsetting, because that moves the ends
    // apart.
    const int32_t head = FindLineOrArc(0, 1);
    const int32_t tail = FindLineOrArc(elements.Count() - 1, -1);
    const bool closed = head >= 0 && tail >= 0 && head != tail &&
                        elements.Items()[head]->StartPoint().DistanceTo(
                            elements.Items()[tail]->EndPoint()) < tolerance;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->Offset(distance);
    }
    if (!join)
        return 1;
    int32_t joins = 0;
    for (int32_t i = head; i >= 0;) {
        // Elements of other kinds are passed over, so the line or arc before one is joined to the
        // line or arc after it.
        const int32_t next = FindLineOrArc(i + 1, 1);
        if (next < 0)
            break;
        if (JoinAtIntersection(elements.Items()[i], elements.Items()[next], SectionNotFound))
            ++joins;
        i = next;
    }
    // On a closed contour the end of the last element also meets the start of the first.
    if (closed && JoinAtIntersection(elements.Items()[tail], elements.Items()[head], SectionNotFound))
        ++joins;
    return joins;
}

namespace {

// Both intersections of the pair, within the elements first, else as curves.
int32_t CornerPoint(Def* previous, Def* next, Point2D& out)
{
    Point2D p[2];
    int32_t found = previous->Intersect(*next, &p[0], &p[1], true);
    if (found <= 0)
        found = previous->Intersect(*next, &p[0], &p[1], false);
    if (found <= 0)
        return 0;
    int32_t pick = 0;
    // Of two points, the one with the smaller summed distance to the pair's outer ends is taken,
    // which is the corner on the shorter way between them.
    if (found > 1) {
        const Point2D a = previous->StartPoint();
        const Point2D b = next->EndPoint();
        const double d0 = p[0].DistanceTo(a) + p[0].DistanceTo(b);
        const double d1 = p[1].DistanceTo(a) + p[1].DistanceTo(b);
        if (d1 < d0)
            pick = 1;
    }
    out.Assign(p[pick]);
    return found;
}

} // namespace

int32_t Section::OffsetWithCorners(double distance, bool join)
{
    if (std::fabs(distance) > 0) {
        for (int32_t i = 0; i < elements.Count(); ++i) {
            if (Def* d = elements.Items()[i])
                d->Offset(distance);
        }
    }
    if (!join)
        return 0;
    const double tolerance = Def::LengthTolerance();
    const double angleTolerance = Def::AngleTolerance();
    Def* previous = elements.Count() > 0 ? elements.Items()[0] : nullptr;
    for (int32_t i = 1; i < elements.Count(); ++i) {
        Def* next = elements.Items()[i];
        // Only direct neighbours in the list are joined here; an element of another kind between
        // two lines interrupts the chain. The last element is not joined to the first.
        if (!IsLineOrArc(previous) || !IsLineOrArc(next)) {
            previous = next;
            continue;
        }
        const Point2D end = previous->EndPoint();
        const Point2D start = next->StartPoint();
        if (end.DistanceTo(start) < tolerance) {
            previous = next;
            continue;
        }
        // The difference is taken both ways and the smaller one used, so left and right turns are
        // judged alike.
        const double a = NormaliseAngle(next->StartDirection() - previous->EndDirection());
        const double b = NormaliseAngle(previous->EndDirection() - next->StartDirection());
        const double turn = a < b ? a : b;
        if (turn >= angleTolerance) {
            Point2D corner;
            // If the two curves do not meet at all, both elements keep their ends and the gap
            // remains.
            if (CornerPoint(previous, next, corner) > 0) {
                previous->SetEndPoint(corner);
                next->SetStartPoint(corner);
            }
        } else {
            // For a nearly straight transition an intersection would be unreliable, so the
            // previous end is moved to the next start, unless that start already lies on the
            // previous element.
            if (previous->NearestPoint(start).DistanceTo(start) >= tolerance)
                previous->SetEndPoint(start);
            // The end point is read again because it may just have moved; a line bridges whatever
            // gap is left.
            const Point2D from = previous->EndPoint();
            if (from.DistanceTo(start) >= tolerance) {
                LineDef* bridge = new (std::nothrow) LineDef(from, start);
                if (bridge) {
                    elements.InsertAt(bridge, i);
                    // The bridge takes index i and pushes next to i + 1, so the index follows it;
                    // otherwise next would be handled twice.
                    ++i;
                }
            }
        }
        previous = next;
    }
    return 0;
}

void Section::ClearCrossMarks()
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->ClearMark(CrossMark);
    }
}

void Section::MarkCrossings(Section& other)
{
    // Both sections are cleared first, so marks from an earlier comparison cannot be taken for new
    // ones.
    ClearCrossMarks();
    other.ClearCrossMarks();
    for (int32_t i = 0; i < elements.Count(); ++i) {
        Def* a = elements.Items()[i];
        if (!SectionIsLine(a) || a->TestMark(CrossMark))
            continue;
        for (int32_t j = 0; j < other.elements.Count(); ++j) {
            Def* b = other.elements.Items()[j];
            // A line of the other section that is already marked is not tested again. The a == b
            // test keeps a line from being compared with itself when both sections are the same.
            if (!SectionIsLine(b) || b->TestMark(CrossMark) || a == b)
                continue;
            if (SegmentsCross(*a, *b, nullptr)) {
                a->SetMark(CrossMark);
                b->SetMark(CrossMark);
            }
        }
    }
}

int32_t Section::FindCrossingLine(const Def& line, Point2D& at, Def** found) const
{
    if (found)
        *found = nullptr;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        Def* d = elements.Items()[i];
        // The hit with the lowest index is returned, not the one nearest to the start of the given
        // line. The point is written only on a hit.
        if (SectionIsLine(d) && SegmentsCross(*d, line, &at)) {
            if (found)
                *found = d;
            return i;
        }
    }
    return -1;
}

int32_t Section::FindMarked(int32_t from, int32_t step) const
{
    // As in FindLineOrArc, only single steps forwards or backwards are accepted.
    if (step != 1 && step != -1)
        return -1;
    for (int32_t i = from; i >= 0 && i < elements.Count(); i += step) {
        const Def* d = elements.Items()[i];
        if (d && d->TestMark(CrossMark))
            return i;
    }
    return -1;
}

int32_t Section::FirstMarkedOfKind(int32_t kind) const
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        if (d && d->kind == kind && d->TestMark(CrossMark))
            return i;
    }
    return -1;
}

int32_t Section::LastMarkedOfKind(int32_t kind) const
{
    for (int32_t i = elements.Count() - 1; i >= 0; --i) {
        const Def* d = elements.Items()[i];
        if (d && d->kind == kind && d->TestMark(CrossMark))
            return i;
    }
    return -1;
}

int32_t Section::FirstCrossing(Section& other, int32_t& mine, int32_t& theirs)
{
    MarkCrossings(other);
    // Each index is the first marked line in its own section, so the two lines need not cross each
    // other. Both are -1 without a crossing.
    mine = FirstMarkedOfKind(Def::KindLine);
    theirs = other.FirstMarkedOfKind(Def::KindLine);
    return theirs;
}

void Section::LastCrossing(Section& other, int32_t& mine, int32_t& theirs)
{
    // The marks are made anew here, so this needs no earlier call to FirstCrossing.
    MarkCrossings(other);
    mine = LastMarkedOfKind(Def::KindLine);
    theirs = other.LastMarkedOfKind(Def::KindLine);
}

void Section::BeforeFirstCrossing(Section& other, int32_t& mine, int32_t& theirs)
{
    FirstCrossing(other, mine, theirs);
    // A first crossing at index 3 gives 2, and one at index 0 gives -1. No crossing gives -2, so
    // the two cases can still be told apart.
    --mine;
    --theirs;
}

int32_t Section::FindLineNearestY(double y) const
{
    int32_t best = -1;
    double bestDistance = 0;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Def* d = elements.Items()[i];
        if (!SectionIsLine(d))
            continue;
        // The height of a line is that of its midpoint: one running from y 0 to y 10 counts as 5,
        // even if y itself lies at one of its ends. Ties keep the earlier line.
        const double mid = (d->StartPoint().Y() + d->EndPoint().Y()) / 2;
        const double distance = std::fabs(mid - y);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
