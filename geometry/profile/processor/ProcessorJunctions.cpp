/*
 * Closes the gaps between consecutive elements of a contour, one junction at a time. JoinJunctions
 * walks round the island and tries one remedy after another at each open junction: the allowance
 * steps, a trim to the intersection, then BridgeJunction, which may move ends, insert tangents or
 * arcs, or drop elements flagged invalid. Several cursors work on the same island at once, so
 * after an edit through one of them the others are put back by element address. Slots emptied on
 * the way stay in place until the walk is over, when JoinJunctions compacts them. The members
 * kerfMode and allowanceMode decide which remedies apply.
 */
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "gui/dialogs/ProgressBar.h"

namespace {

const double DegToRad = 3.14159265358979323846 / 180.0;

// Angles are in degrees. A negative length goes backwards: Polar(j, -1, thetaB) is the point one
// unit before j on a path that arrives in direction thetaB.
Point2D Polar(const Point2D& from, double length, double angle)
{
    return Point2D(from.X() + length * std::cos(angle * DegToRad),
                   from.Y() + length * std::sin(angle * DegToRad));
}

bool JunctionIsLine(const Def* d) { return d && d->kind == Def::KindLine; }
bool IsArc(const Def* d) { return d && d->kind == Def::KindArc; }

// Empties the slot under the cursor and deletes its element.
void DropCurrent(ElementCursor& at)
{
    if (at.IsValid())
        at.ReplaceCurrent(nullptr, 1);
}

// Puts the cursor back on element d wherever edits through other cursors
// moved it; false when d is gone.
bool Relocate(ElementCursor& at, Def* d)
{
    // The element may already have been deleted, so this function compares d by address and does
    // not look inside it.
    if (!d || !at.island)
        return false;
    if (at.IsValid() && at.Current() == d)
        return true;
    // The search gets copies of the indices, and they are written back to the cursor once d has
    // been found.
    int32_t e = at.elementIndex;
    int32_t s = at.sectionIndex;
    if (!at.FindElement(d, e, s))
        return false;
    at.sectionIndex = s;
    at.elementIndex = e;
    return true;
}

// Difference of two directions in [0, 180].
double DirectionGap(double a, double b)
{
    // Directions on both sides of zero need the fold: 350 and 10 differ by 340, which becomes 20.
    double d = std::fabs(NormaliseAngle(a) - NormaliseAngle(b));
    return d > 180 ? 360 - d : d;
}

void MoveProgress(ProgressBar* progress, double position)
{
    if (progress)
        progress->SetStagePos(position);
}

} // namespace

// Returns 0 once a junction has resisted every remedy outside allowanceMode, even if fallbackLine
// then closed it with a straight line; otherwise 1, also for an empty contour. KerfRun relies on
// this to tell a proper join from a makeshift one.
int32_t IslandProcessor::JoinJunctions(ElementCursor& cursor, int32_t fallbackLine,
                                       ProgressBar* progress, double end, double start)
{
    if (!island)
        island = cursor.island;
    ElementCursor walk(cursor);
    const int32_t n = walk.Count();
    // The count above was taken with the caller's filter; it scales the progress step and has no
    // say in when the walk ends.
    walk.flags = ContourFilter;
    walk.ToFirst();
    chamferState = 0;
    int32_t result = 1;
    int32_t fixes = 0;
    const double t = Def::LengthTolerance();
    const double step = n > 0 ? (end - start) / n : 0;
    double position = start;

    if (walk.island && walk.IsValid()) {
        // Marks where the round began. Both the cursor and the element are kept, because a fix may
        // delete the start element.
        ElementCursor startPos(walk);
        Def* startDef = walk.Current();
        bool overshoot = false;
        // Every junction once, a few more after fixes; a hard bound besides.
        const int32_t limit = 4 * (walk.TotalElements() + 4);
        // With 10 elements the bound is 4 * 14 = 56 passes, so inserted elements cannot keep the
        // walk going for ever.
        for (int32_t guard = 0; guard < limit; ++guard) {
            ElementCursor before(walk);
            Def* a = walk.Current();
            Section* sa = walk.CurrentSection();
            // From here before stands on a and walk on b; wrapped tells that this is the junction
            // from the last element to the first.
            const bool wrapped = walk.Next();
            Def* b = walk.Current();
            Section* sb = walk.CurrentSection();
            bool needed = false;
            if (a && b && sa && sb) {
                const Point2D p = a->EndPoint();
                const Point2D q = b->StartPoint();
                if (p.DistanceTo(q) > t) {
                    needed = true;
                    const bool connector = sa->HasConnector() || sb->HasConnector();
                    // The step works on a copy, so that before still marks the place of a for the
                    // second attempt.
                    ElementCursor atA(before);
                    bool done = ChamferAllowanceStep(atA, walk) > 0;
                    Relocate(walk, b);
                    if (!done) {
                        ElementCursor atA2(before);
                        Relocate(atA2, a);
                        // Answer 1 means the new neighbours still need a line between them, -1
                        // that the junction is settled as it stands; with another answer the
                        // remedies below go on.
                        const int32_t answer = JoinAllowanceSections(atA2, walk);
                        if (!Relocate(walk, b) && !walk.IsValid())
                            walk.Next();
                        if (answer == 1) {
                            // Both neighbours are read afresh, since a or b may have been replaced
                            // or removed by the join.
                            ElementCursor prev(walk);
                            prev.Prev();
                            Def* pa = prev.Current();
                            Def* qb = walk.Current();
                            if (pa && qb) {
                                if (LineDef* line = new (std::nothrow)
                                        LineDef(pa->EndPoint(), qb->StartPoint()))
                                    walk.InsertAt(line, 0);
                            }
                            done = true;
                        } else if (answer == -1) {
                            done = true;
                        }
                    }
                    if (!done) {
                        Point2D x;
                        if (TrimToIntersection(a, b, x, 1) == 1)
                            done = true;
                    }
                    if (!done) {
                        // The first call allows tangents according to allowanceMode, the second
                        // allows them in any case. With allowanceMode set the second call would
                        // repeat the first, so it is skipped, and a junction left open then does
                        // not turn the result to 0.
                        if (connector || fallbackLine)
                            done = BridgeJunction(walk, allowanceMode) == 1;
                        if (!done && !allowanceMode)
                            done = BridgeJunction(walk, 1) == 1;
                        if (!done && !allowanceMode) {
                            result = 0;
                            ElementCursor prev(walk);
                            prev.Prev();
                            Def* pa = prev.Current();
                            Def* qb = walk.Current();
                            if (fallbackLine && pa && qb) {
                                if (LineDef* line = new (std::nothrow)
                                        LineDef(pa->EndPoint(), qb->StartPoint()))
                                    walk.InsertAt(line, 0);
                            }
                        }
                    }
                }
            }
            // Fixes add passes beyond the count behind step, so the position is held at end,
            // whether progress runs upwards or downwards.
            position += step;
            if ((step >= 0 && position > end) || (step < 0 && position < end))
                position = end;
            MoveProgress(progress, position);

            // A removed start element hands its place to the next one.
            if (!Relocate(startPos, startDef)) {
                if (!startPos.IsValid())
                    startPos.Next();
                startDef = startPos.Current();
            }
            if (!walk.IsValid())
                break;
            const bool stop = wrapped || walk.Current() == startDef;
            // After a fix the walk goes on even at the closing junction, because the fix may have
            // disturbed the next one. It then ends at the first junction that needs nothing, or
            // once four fixes have used up this allowance.
            if (needed && fixes < 4) {
                ++fixes;
                overshoot = overshoot || stop;
                continue;
            }
            if (stop || overshoot)
                break;
        }
    }
    // Compacting shifts slot positions, so it has to wait until the cursors of the walk are
    // finished with.
    if (walk.island)
        walk.island->RemoveEmptySlots(1);
    MoveProgress(progress, end);
    return result;
}

// Expects the cursor on b, the element after the gap, and takes a from the slot before it. Returns
// 1 when the junction is treated and 0 when it stays open. Both elements may be changed, replaced
// or deleted, so callers must read them again through the cursor, as JoinJunctions does.
int32_t IslandProcessor::BridgeJunction(ElementCursor& cursor, int32_t allowTangents)
{
    if (!cursor.IsValid())
        return 0;
    Def* b = cursor.Current();
    Section* sb = cursor.CurrentSection();
    ElementCursor atA(cursor);
    atA.Prev();
    Def* a = atA.Current();
    Section* sa = atA.CurrentSection();
    if (!a || !b || !sa || !sb || a == b)
        return 0;

    const double t = Def::LengthTolerance();
    Point2D i = a->EndPoint();
    Point2D j = b->StartPoint();
    const double o = i.DistanceTo(j);
    const double allowanceA = SectionOffset(*sa);
    const double allowanceB = SectionOffset(*sb);
    double thetaA = a->EndDirection();
    double thetaB = b->StartDirection();
    const bool outer = island && island->cutSide == Island::Outer;

    int32_t result = 0;
    bool farJoint = false;
    Point2D x = j;
    // Proxies belong to this function until they are inserted; each way out has to insert or
    // delete them.
    LineDef* proxyA = nullptr;
    LineDef* proxyB = nullptr;

    // An intersection more than twice the gap away from either end counts as far: with a gap of 1,
    // a point 2.5 from i qualifies and may be cut back below.
    if (kerfMode && TrimToIntersection(a, b, x, 0) == 1) {
        result = 1;
        farJoint = x.DistanceTo(i) > 2 * o || x.DistanceTo(j) > 2 * o;
    } else if (o < 10 * t) {
        // A line can absorb so small a gap by moving its end, whereas an arc would change its
        // shape. Two elements that are not lines get a short line between them.
        if (JunctionIsLine(a)) {
            a->SetEndPoint(j);
        } else if (JunctionIsLine(b)) {
            b->SetStartPoint(i);
        } else if (LineDef* line = new (std::nothrow) LineDef(i, j)) {
            cursor.InsertAt(line, 0);
        }
        x = j;
        result = 1;
    } else {
        // Arcs are carried on by unit tangents, so that the arcs keep their shape while the
        // tangents are trimmed to each other. Without allowTangents this needs an arc on both
        // sides.
        if (IsArc(a) && (allowTangents || IsArc(b)))
            proxyA = new (std::nothrow) LineDef(i, Polar(i, 1, thetaA));
        if (IsArc(b) && (allowTangents || IsArc(a)))
            proxyB = new (std::nothrow) LineDef(Polar(j, -1, thetaB), j);
        if (proxyA || proxyB) {
            result = TrimToIntersection(proxyA ? proxyA : a, proxyB ? proxyB : b, x, 0) == 1;
            farJoint = true;
        }
    }

    if (!result) {
        if (kerfMode) {
            // A spike arc round the outside of a sharp corner.
            const double d = allowanceA < allowanceB ? allowanceA : allowanceB;
            double turn = a->TurnAngleTo(b, outer);
            if (turn > 180)
                turn = 360 - turn;
            if (d > 0 && turn > 90) {
                // The centre lies at distance d to the right of a's end direction, which makes the
                // clockwise arc start at i. With i at (0,0), d = 2 and thetaA = 0 the centre is
                // (0,-2); for thetaB = 270 the arc runs from 90 to 0 degrees and ends at (2,-2),
                // heading down.
                const Point2D centre = Polar(i, d, thetaA + 270);
                ArcDef* arc = new (std::nothrow)
                    ArcDef(centre.X(), centre.Y(), d, NormaliseAngle(thetaA + 90),
                           NormaliseAngle(thetaB + 90), 1);
                if (arc) {
                    const Point2D e = arc->EndPoint();
                    // The trial below changes b itself, so a clone is kept to undo it.
                    Def* kept = b->Clone();
                    LineDef probe(e, b->EndPoint());
                    double into = probe.TurnAngleTo(b, outer);
                    if (into > 180)
                        into = 360 - into;
                    // If b would turn by 90 degrees or more when only its start moved, it is
                    // shifted as a whole and keeps its direction.
                    if (into >= 90)
                        b->Move(e - b->StartPoint());
                    else
                        b->SetStartPoint(e);
                    if (b->StartPoint().IsNear(e, 0.01) && e.IsNear(j, 0.01)) {
                        cursor.InsertAt(arc, 0);
                        result = 1;
                        farJoint = false;
                    } else {
                        delete arc;
                        if (kept) {
                            // The clone takes over the slot and the changed element is deleted;
                            // kept is cleared because the island now owns it.
                            cursor.ReplaceCurrent(kept, 1);
                            b = kept;
                            kept = nullptr;
                        }
                    }
                    delete kept;
                }
            }
        }
        if (!result) {
            // The tangents go before the real elements are trimmed, or a later success would
            // insert them as well.
            delete proxyA;
            delete proxyB;
            proxyA = proxyB = nullptr;
            // A failed trim may leave an element flagged invalid. It is then dropped and its
            // neighbour tried in its place, up to ten times.
            for (int32_t attempt = 0; attempt < 10 && !result; ++attempt) {
                if (TrimToIntersection(a, b, x, 0) == 1) {
                    result = 1;
                    break;
                }
                bool changed = false;
                if (a->HasFlags(Def::FlagInvalid)) {
                    ElementCursor prev(cursor);
                    prev.Prev();
                    if (prev.Current() == a) {
                        DropCurrent(prev);
                        prev.Prev();
                        a = prev.Current();
                        changed = true;
                    }
                }
                if (b->HasFlags(Def::FlagInvalid) && cursor.Current() == b) {
                    DropCurrent(cursor);
                    cursor.Next();
                    b = cursor.Current();
                    changed = true;
                }
                if (!a || !b || a == b)
                    return 0;
                if (!changed)
                    break;   // the same trim would fail again
            }
            if (!result) {
                // The loop may have put other elements in the places of a and b, so ends and
                // directions are taken again.
                i = a->EndPoint();
                j = b->StartPoint();
                thetaA = a->EndDirection();
                thetaB = b->StartDirection();
                // Nearly parallel elements have no usable intersection, so both ends go to the
                // midpoint: (10,0) and (10.4,0.2) meet at (10.2,0.1). If that turns either of them
                // by more than the tolerance, both ends go back and a line joins them.
                if (DirectionGap(thetaA, thetaB) < 1) {
                    const Point2D m((i.X() + j.X()) / 2, (i.Y() + j.Y()) / 2);
                    bool movedA = false;
                    bool met = false;
                    if (a->MoveEndPoint(m) && DirectionGap(a->EndDirection(), thetaA) <= t) {
                        movedA = true;
                        met = b->MoveStartPoint(m) &&
                              DirectionGap(b->StartDirection(), thetaB) <= t;
                    }
                    if (!met) {
                        a->SetEndPoint(i);
                        if (movedA)
                            b->SetStartPoint(j);
                        if (LineDef* line = new (std::nothrow) LineDef(i, j))
                            cursor.InsertAt(line, 0);
                    }
                    x = m;
                    result = 1;
                }
            }
        }
    }

    if (result && (proxyA || proxyB)) {
        // Both insertions go in front of b, giving a, proxyA, proxyB, b. The step back leaves the
        // cursor on proxyB, just after the new joint.
        if (proxyA)
            cursor.InsertAt(proxyA, 0);
        if (proxyB) {
            cursor.InsertAt(proxyB, 0);
            cursor.Prev();
        }
    } else {
        delete proxyA;
        delete proxyB;
        proxyA = proxyB = nullptr;
    }

    // A long spike at a far joint is cut back and its tip rounded.
    if (result && farJoint && !allowanceMode) {
        Def* pa = proxyA ? proxyA : a;
        Def* pb = proxyB ? proxyB : b;
        const double w = x.DistanceTo(i);
        const double y = x.DistanceTo(j);
        const double tau = pa->TurnAngleTo(pb, outer);
        // In kerfMode with allowances of 0.2, legs longer than 0.3 are enough; otherwise they must
        // exceed 2 and the turn 280 degrees.
        const bool spike =
            (tau > 280 && w > 10 * std::fabs(allowanceA) && y > 10 * std::fabs(allowanceB)) ||
            (kerfMode && w > 1.5 * std::fabs(allowanceA) && y > 1.5 * std::fabs(allowanceB));
        if (spike && JunctionIsLine(pa) && JunctionIsLine(pb)) {
            LineDef* la = static_cast<LineDef*>(pa);
            LineDef* lb = static_cast<LineDef*>(pb);
            const double shorter = la->Length() < lb->Length() ? la->Length() : lb->Length();
            // The cut is the shorter leg, limited so that both lines keep some length: legs 3 and
            // 4, a shorter line of 2.5 and t = 0.01 give 2.4.
            double s = w < y ? w : y;
            if (shorter - 10 * t < s)
                s = shorter - 10 * t;
            if (s > 0) {
                // Negative distances shorten: la loses length at its end, lb at its start.
                la->Extend(-s, true);
                lb->Extend(-s, false);
                ElementCursor atB(cursor);
                Relocate(atB, pb);
                const double d = allowanceA < allowanceB ? allowanceA : allowanceB;
                BridgeGap(atB, x, d);
                Relocate(cursor, pb);
            }
        }
    }
    return result;
}
