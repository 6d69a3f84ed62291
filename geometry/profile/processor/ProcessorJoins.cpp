// IslandProcessor: making neighbouring elements meet (trim, extend, choose
// between crossings), cutting self-crossings out of line Sections, and the
// small walking aids of the reshaping operations.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ElementIntersect.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Set by the two stepping methods on lines and arcs no longer than the length tolerance. Only arcs
// that carry it are taken out there.
const uint32_t JoinDroppedBit = Def::FlagInvalid;
// Elements with this flag are what DropMarkersAndRejoin removes.
const uint32_t JoinMarkerBit = Def::FlagConsumed;

bool IsLineOrArcDef(const Def* d)
{
    return d && (d->kind == Def::KindLine || d->kind == Def::KindArc);
}

bool JoinIsSet(const Point2D& p)
{
    return !Def::IsNoPoint(p);
}

// Moves an end with the direction check; a refused move leaves the element
// as it was.
bool MoveEndChecked(Def& element, const Point2D& p, bool atEnd)
{
    const Point2D before = atEnd ? element.EndPoint() : element.StartPoint();
    const bool done = atEnd ? element.MoveEndPoint(p) : element.MoveStartPoint(p);
    if (!done) {
        if (atEnd)
            element.SetEndPoint(before);
        else
            element.SetStartPoint(before);
    }
    return done;
}

// Cost of joining the clones at p: the product of their length changes, or
// 2147483647 when a clone would reverse or vanish. The clones are put back.
double JoinCost(Def& a, Def& b, const Def& originalA, const Def& originalB, const Point2D& p)
{
    const Point2D endA = a.EndPoint();
    const Point2D startB = b.StartPoint();
    const bool okA = MoveEndChecked(a, p, true);
    const bool okB = MoveEndChecked(b, p, false);
    double cost = Def::NoValue;
    // Shortening one clone by 2 and lengthening the other by 3 costs 6. A join that leaves either
    // length unchanged costs 0, however far the other end moves.
    if (okA && okB)
        cost = std::fabs(a.Length() - originalA.Length()) * std::fabs(b.Length() - originalB.Length());
    a.SetEndPoint(endA);
    b.SetStartPoint(startB);
    return cost;
}

// Null slots pass, and so does an empty Section. CutCrossings relies on this test for its casts to
// LineDef.
bool AllLinesOrEmpty(const Section& section)
{
    for (int32_t i = 0; i < section.Count(); ++i) {
        const Def* d = section.ElementAt(i);
        if (d && d->kind != Def::KindLine)
            return false;
    }
    return true;
}

} // namespace

// Leaves in p the point with the smaller sum of distances to a and b, and returns 1 if that took a
// swap; a tie keeps p. With a = (0,0) and b = (4,0), p = (10,0) sums to 16 and q = (2,0) to 4, so
// they change places.
int32_t IslandProcessor::PickNearerPoint(Point2D& p, Point2D& q, const Point2D& a,
                                         const Point2D& b)
{
    if (a.DistanceTo(p) + b.DistanceTo(p) > a.DistanceTo(q) + b.DistanceTo(q)) {
        const Point2D keep(p);
        p = q;
        q = keep;
        return 1;
    }
    return 0;
}

// Prefers a crossing within both elements and extends them only when there is none. Without any
// crossing both stay as they are. The ends are set directly, without the direction check of
// MoveEndChecked.
void IslandProcessor::JoinAtIntersection(Def* a, Def* b)
{
    if (!a || !b)
        return;
    Point2D p = Def::NoPoint(), q = Def::NoPoint();
    int32_t n = a->Intersect(*b, &p, &q, true);
    if (n == 0) {
        p = Def::NoPoint();
        q = Def::NoPoint();
        n = a->Intersect(*b, &p, &q, false);
        if (n == 0)
            return;
    }
    // Measured from the outer ends, a's start and b's end, whereas TrimToIntersection measures
    // from the two ends that face each other.
    if (n >= 2)
        PickNearerPoint(p, q, a->StartPoint(), b->EndPoint());
    a->SetEndPoint(p);
    b->SetStartPoint(p);
}

// Only reports what a join would do: the work is done on clones, and a and b keep their ends. On 1
// the caller gets the point and both length changes, and decides for itself whether they are small
// enough; on 0 the three outputs are left untouched.
int32_t IslandProcessor::TryJoin(Point2D& point, double& changeA, double& changeB, Def* a, Def* b)
{
    if (!a || !b)
        return 0;
    Def* cloneA = a->Clone();
    Def* cloneB = b->Clone();
    if (!cloneA || !cloneB) {
        delete cloneA;
        delete cloneB;
        return 0;
    }
    Point2D p = Def::NoPoint(), q = Def::NoPoint();
    cloneA->Intersect(*cloneB, &p, &q, false);
    const double costP = JoinIsSet(p) ? JoinCost(*cloneA, *cloneB, *a, *b, p) : Def::NoValue;
    const double costQ = JoinIsSet(q) ? JoinCost(*cloneA, *cloneB, *a, *b, q) : Def::NoValue;
    if (costP == Def::NoValue && costQ == Def::NoValue) {
        delete cloneA;
        delete cloneB;
        return 0;
    }
    // Costs of 6 for p and 2 for q choose q, and equal costs choose q too. A crossing that is
    // missing or unusable costs NoValue and so loses to the other.
    point = costP < costQ ? p : q;
    cloneA->SetEndPoint(point);
    cloneB->SetStartPoint(point);
    changeA = std::fabs(cloneA->Length() - a->Length());
    changeB = std::fabs(cloneB->Length() - b->Length());
    delete cloneA;
    delete cloneB;
    return 1;
}

// Moves both ends or neither. With bounded set, the elements must cross as they are; otherwise
// their extensions count as well.
int32_t IslandProcessor::TrimToIntersection(Def* a, Def* b, Point2D& point, int32_t bounded)
{
    point = Def::NoPoint();
    if (!a || !b)
        return 0;
    if (a->kind == Def::KindLine && b->kind == Def::KindLine) {
        const double sweep = NormaliseAngle(a->EndDirection() - b->StartDirection());
        const double limit = 10 * Def::AngleTolerance();
        // Nearly parallel lines cross far away or not at all. Three tests are needed because the
        // angle wraps: with a limit of 0.1, sweeps of 0.05, 180.05 and 359.95 are all refused.
        if (sweep < limit || std::fabs(sweep - 180) < limit || 360 - sweep < limit)
            return 0;
    }
    const Point2D endA = a->EndPoint();
    const Point2D startB = b->StartPoint();
    Point2D second = Def::NoPoint();
    if (a->Intersect(*b, &point, &second, bounded != 0) == 0) {
        point = Def::NoPoint();
        return 0;
    }
    // With an arc involved, bounded decides only whether to join. The point is then chosen among
    // the crossings of the extended elements.
    if (a->kind == Def::KindArc || b->kind == Def::KindArc) {
        point = Def::NoPoint();
        second = Def::NoPoint();
        a->Intersect(*b, &point, &second, false);
    }
    PickNearerPoint(point, second, endA, startB);
    if (MoveEndChecked(*a, point, true)) {
        if (MoveEndChecked(*b, point, false))
            return 1;
        // a has already moved by now, so b is put back here and a just below.
        b->SetStartPoint(startB);
    }
    a->SetEndPoint(endA);
    return 0;
}

// Starting at the cursor's element q, empties the slots of up to four flagged elements in the
// given direction, then extends or trims q and the next remaining element r to meet. Returns the
// number removed; if it is 0, no ends are moved.
int32_t IslandProcessor::DropMarkersAndRejoin(ElementCursor& cursor, int32_t forward)
{
    Def* q = cursor.Current();
    if (!q)
        return 0;
    // An anchor set by the caller must survive, so it is only looked up again at the end. One set
    // here is released.
    const bool pinned = cursor.anchor != nullptr;
    if (!pinned)
        cursor.SetAnchor();
    ElementCursor walk(cursor);
    int32_t removed = 0;
    Def* r = nullptr;
    for (;;) {
        if (forward)
            walk.Next();
        else
            walk.Prev();
        Def* e = walk.Current();
        // Back at q there is nothing left to join, and r stays null.
        if (!e || e == q)
            break;
        // A fifth flagged element is not removed; it becomes r and is joined like an ordinary one.
        if (removed < 4 && e->HasFlags(JoinMarkerBit)) {
            walk.ReplaceCurrent(nullptr, 1);
            ++removed;
            continue;
        }
        r = e;
        break;
    }
    if (removed > 0 && r) {
        Point2D p1 = Def::NoPoint(), p2 = Def::NoPoint();
        const int32_t n = r->Intersect(*q, &p1, &p2, false);
        if (n > 0) {
            // In both directions near1 is the end of the earlier element and near2 the start of
            // the later one, so the crossing closest to the opening wins.
            const Point2D near1 = forward ? q->EndPoint() : r->EndPoint();
            const Point2D near2 = forward ? r->StartPoint() : q->StartPoint();
            Point2D at = p1;
            if (n > 1 && JoinIsSet(p2) &&
                p2.DistanceTo(near1) + p2.DistanceTo(near2) < p1.DistanceTo(near1) + p1.DistanceTo(near2))
                at = p2;
            if (forward) {
                MoveEndChecked(*q, at, true);
                MoveEndChecked(*r, at, false);
            } else {
                MoveEndChecked(*r, at, true);
                MoveEndChecked(*q, at, false);
            }
        }
    }
    if (pinned)
        cursor.FindAnchor();
    else
        cursor.ReleaseAnchor();
    return removed;
}

// Handles only Sections made of lines and cuts each at the first crossing found, at most once in a
// call. The earlier line then ends and the later one starts at the crossing, and the elements
// between them are deleted.
void IslandProcessor::CutCrossings()
{
    if (!island)
        return;
    for (int32_t s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        if (!section || !AllLinesOrEmpty(*section))
            continue;
        bool cut = false;
        for (int32_t j = 0; j < section->Count() && !cut; ++j) {
            LineDef* a = static_cast<LineDef*>(section->ElementAt(j));
            if (!a)
                continue;
            for (int32_t k = j + 1; k < section->Count() && !cut; ++k) {
                LineDef* b = static_cast<LineDef*>(section->ElementAt(k));
                if (!b)
                    continue;
                Point2D at;
                if (SegmentIntersect(a->StartPoint(), a->EndPoint(), b->StartPoint(), b->EndPoint(),
                                     &at, nullptr, nullptr) != 1)
                    continue;
                a->SetEndPoint(at);
                b->SetStartPoint(at);
                // Runs backwards so that the indices still to come stay valid. With j = 2 and k =
                // 5, slots 4 and 3 go and b moves up to index 3.
                for (int32_t m = k - 1; m > j; --m)
                    delete section->elements.RemoveAt(m, false);
                cut = true;
            }
        }
    }
    island->ClearBoxCache(1);
}

// Returns 1 on the next line or arc, and 0 when the cursor already stands at stop or finds no
// element. Since stop is tested before the step, the element at stop can itself be returned.
int32_t IslandProcessor::StepToLineOrArc(ElementCursor& cursor, ElementCursor& stop, int32_t remove)
{
    const double tolerance = Def::LengthTolerance();
    for (;;) {
        if (cursor.IsSamePosition(stop))
            return 0;
        cursor.Next();
        Def* e = cursor.Current();
        if (!e)
            return 0;
        // Flagged before the test below, so a tiny arc can be dropped in the same step. A tiny
        // line is flagged too but still returned.
        if (IsLineOrArcDef(e) && e->Length() <= tolerance)
            e->SetFlags(JoinDroppedBit);
        if (remove && e->kind == Def::KindArc && e->HasFlags(JoinDroppedBit)) {
            // The empty slot keeps every other cursor's position; the next
            // step looks at the element that followed.
            cursor.ReplaceCurrent(nullptr, 1);
        } else if (IsLineOrArcDef(e)) {
            return 1;
        }
        // Removal is allowed on the first step only; StepBackToLineOrArc allows it on every step.
        remove = 0;
    }
}

// Mirrors StepToLineOrArc towards the start, except that remove stays in force, so several flagged
// arcs in a row are all taken out.
int32_t IslandProcessor::StepBackToLineOrArc(ElementCursor& cursor, ElementCursor& stop,
                                             int32_t remove)
{
    const double tolerance = Def::LengthTolerance();
    for (;;) {
        if (cursor.IsSamePosition(stop))
            return 0;
        cursor.Prev();
        Def* e = cursor.Current();
        if (!e)
            return 0;
        if (IsLineOrArcDef(e) && e->Length() <= tolerance)
            e->SetFlags(JoinDroppedBit);
        if (remove && e->kind == Def::KindArc && e->HasFlags(JoinDroppedBit))
            cursor.ReplaceCurrent(nullptr, 1);
        else if (IsLineOrArcDef(e))
            return 1;
    }
}

// Judges the turn at p2 on the way from p1 to p3. Inner measures the angle the other way round
// from the remaining kinds, so its test is reversed as well. An angle of exactly 180 counts as
// clockwise except for Inner.
int32_t IslandProcessor::IsClockwiseTurn(int32_t cutKind, const Point2D& p1, const Point2D& p2,
                                         const Point2D& p3)
{
    const LineDef first(p1, p2);
    const LineDef second(p2, p3);
    const double x = first.TurnAngleTo(&second, cutKind != Island::Inner);
    if (cutKind == Island::Inner)
        return x < 180 ? 1 : 0;
    return x >= 180 ? 1 : 0;
}

// Direction of travel at the point, square to the radius. With the centre at (0,0) and the point
// at (1,0) it is 90 counterclockwise and 270 clockwise. A line ignores the point. Null and other
// kinds give 0, which is also a valid direction.
double IslandProcessor::TangentAt(Def* element, const Point2D& point)
{
    if (!element)
        return 0;
    if (element->kind == Def::KindLine)
        return element->StartDirection();
    bool clockwise;
    if (element->kind == Def::KindArc)
        clockwise = static_cast<ArcDef*>(element)->clockwise != 0;
    else if (element->kind == Def::KindCircle)
        clockwise = static_cast<CircleDef*>(element)->clockwise != 0;
    else
        return 0;
    const double radial = AngleBetween(element->Centre(), point, true, 0.01);
    return NormaliseAngle(clockwise ? radial - 90 : radial + 90);
}

// Moves the start of the contour on by one element that passes ContourFilter. A null target means
// the current island; 0 means there was no contour or the new start was refused.
int32_t IslandProcessor::AdvanceStart(Island* target)
{
    if (!target)
        target = island;
    if (!target)
        return 0;
    ElementCursor cursor(ContourFilter, target);
    if (!cursor.IsValid())
        return 0;
    cursor.Next();
    return target->SetStartAtCursor(cursor, true) ? 1 : 0;
}

// The caller owns the line until it is inserted somewhere.
LineDef* IslandProcessor::NewLine(const Point2D& from, const Point2D& to)
{
    return new LineDef(from, to);
}

// Always returns 0. windows.h defines a macro of the same name, so a source that includes that
// header must undefine it first.
int32_t IslandProcessor::CopyCursor(ElementCursor& cursor, const ElementCursor& source)
{
    cursor.Assign(source);
    return 0;
}
