// IslandProcessor: offsetting a contour element by element, corner arcs,
// dropping flagged elements, rejoining neighbours and extending lines.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Offsets the current element: outer contours get the element's offset copy
// in its slot, the others are moved in place.
void OffsetCurrent(ElementCursor& cursor, int32_t cutSide, double distance)
{
    Def* element = cursor.Current();
    if (!element)
        return;
    // The copy replaces and deletes the old element, so pointers to it are stale afterwards. If no
    // copy comes back, the element is moved in place as for the other cut sides.
    if (cutSide == Island::Outer) {
        if (Def* copy = element->OffsetCopy(distance)) {
            cursor.ReplaceCurrent(copy, 1);
            return;
        }
    }
    element->Offset(distance);
}

// Turns a lead element into a there-and-back pair: a reversed copy goes in
// after the element (the cursor moves onto it) or before it. Returns whether
// the copy went after.
bool AddReversedLead(IslandProcessor& p, ElementCursor& cursor, Def* element, bool after)
{
    // If cloning fails, the lead is treated like an ordinary element, with one corner point and no
    // partner.
    Def* reversed = element->Clone();
    if (!reversed) {
        p.cornerPoints.InsertAt(element->EndPoint(), -1);
        return false;
    }
    reversed->Reverse();
    reversed->boundsValid = 0;
    // Corner points are the ends before offsetting, in path order. A lead from (0,0) to (5,0)
    // records (5,0), (0,0) with the copy after it, and (0,0), (5,0) with the copy before it.
    if (after) {
        p.cornerPoints.InsertAt(element->EndPoint(), -1);
        p.cornerPoints.InsertAt(reversed->EndPoint(), -1);
        cursor.InsertAt(reversed, 1);
        cursor.Next();
    } else {
        p.cornerPoints.InsertAt(reversed->EndPoint(), -1);
        p.cornerPoints.InsertAt(element->EndPoint(), -1);
        cursor.InsertAt(reversed, 0);
    }
    // Only the copy is offset here, after its end was recorded; the caller offsets the original.
    reversed->Offset(p.offsetDistance);
    return after;
}

} // namespace

// Stores island and offsetDistance for the methods that follow, removes the requested parts, then
// offsets what is left of the path. A distance of 0 stops after the removal and returns 1; a
// missing target or, with a distance set, an empty path gives 0.
int32_t IslandProcessor::SetIsland(Island* target, double distance, int32_t clearContour,
                                   int32_t dropLeadIns, int32_t dropLeadOutsAndOverburns,
                                   int32_t dropCorners)
{
    if (!target)
        return 0;
    offsetDistance = distance;
    island = target;
    if (dropLeadIns)
        island->RemoveLeadIns();
    if (dropLeadOutsAndOverburns) {
        island->RemoveLeadOuts();
        island->RemoveOverburns();
    }
    if (dropCorners)
        island->RemoveCorners();
    if (clearContour) {
        // Two cursors mark the first and last contour element, and the whole range between them is
        // removed in one go.
        ElementCursor first(ContourWithNotchesFilter, island);
        ElementCursor last(ContourWithNotchesFilter, island);
        last.ToLast();
        if (first.IsValid() && last.IsValid())
            island->RemoveRange(first, last, 1, 1);
    }
    if (distance == 0)
        return 1;

    cornerPoints.RemoveAll();
    ElementCursor cursor(PathFilter, island);
    if (!cursor.IsValid())
        return 0;
    // Decides on which side of a lead its reversed copy goes; lead-outs and overburns use the
    // opposite side to lead-ins.
    const bool reversedSide = island->IsKerfWrong();
    const int32_t cutSide = island->cutSide;
    for (;;) {
        Def* element = cursor.Current();
        Section* section = cursor.CurrentSection();
        const int32_t type = section ? section->type : Section::TypeContour;
        bool copyAfter = false;
        if (type == Section::TypeCorner) {
            // corner Sections turn round and move in place, element by element
            const int32_t s = cursor.sectionIndex;
            for (;;) {
                Def* d = cursor.Current();
                if (d) {
                    if (d->kind == Def::KindArc) {
                        d->Reverse();
                        d->boundsValid = 0;
                    }
                    cornerPoints.InsertAt(d->EndPoint(), -1);
                    d->Offset(distance);
                }
                // A second cursor looks ahead, so the real one stays on the last corner element
                // and the step after the loop enters the next Section.
                ElementCursor ahead(cursor);
                if (ahead.Next() || ahead.sectionIndex != s)
                    break;
                cursor = ahead;
            }
            if (cursor.Next())
                break;
            continue;
        }
        if (type == Section::TypeLeadIn)
            copyAfter = AddReversedLead(*this, cursor, element, reversedSide);
        else if (type == Section::TypeLeadOut || type == Section::TypeOverburn)
            copyAfter = AddReversedLead(*this, cursor, element, !reversedSide);
        else
            cornerPoints.InsertAt(element->EndPoint(), -1);

        // The cursor stands on the new copy, which is already offset. It steps back for the
        // original and forward again, so that the copy is not taken for another lead and doubled
        // in turn.
        if (copyAfter)
            cursor.Prev();
        OffsetCurrent(cursor, cutSide, distance);
        if (copyAfter)
            cursor.Next();
        if (cursor.Next())
            break;
    }
    island->ClearBoxCache(1);
    return 1;
}

// Returns a new arc, or null when the sweep exceeds half a turn. The sign of offsetDistance sets
// the sense: round (0,0) from (0,1) to (1,0), a positive distance gives a clockwise sweep of 90, a
// negative one 270 and so no arc.
ArcDef* IslandProcessor::CornerArc(const Point2D& from, const Point2D& to, const Point2D& centre,
                                   double radius)
{
    const double startAngle = AngleFromCentre(centre, from);
    const double endAngle = AngleFromCentre(centre, to);
    const bool clockwise = offsetDistance >= 0;
    const double sweep = SweepBetween(startAngle, endAngle, clockwise);
    if (sweep > 180 + Def::AngleTolerance())
        return nullptr;
    return new (std::nothrow)
        ArcDef(centre.X(), centre.Y(), std::fabs(radius), startAngle, endAngle, clockwise ? 1 : 0);
}

// Returns 0 when there is no island or no contour element to start from, and 1 otherwise, whether
// or not anything was deleted.
int32_t IslandProcessor::RemoveUnused()
{
    if (!island)
        return 0;
    ElementCursor cursor(ContourFilter, island);
    if (!cursor.IsValid())
        return 0;
    for (;;) {
        // A reference into the island, so that clearing it below empties the slot itself and
        // leaves no pointer to the deleted element.
        Def*& slot = cursor.Current();
        if (slot && slot->HasFlags(Def::FlagInvalid)) {
            // the emptied slot keeps the other positions; compacted below
            delete slot;
            slot = nullptr;
            island->ClearBoxCache(1);
            // The seek has already moved to an element not yet examined, so the loop goes round
            // without Next, which would skip it.
            if (!cursor.IsValid() && (cursor.SeekForwardInSection() || cursor.SeekNextSection()))
                continue;
            break;
        }
        if (cursor.Next())
            break;
    }
    island->RemoveEmptySlots(1);
    return 1;
}

// Where two neighbours do not meet but intersect, both are cut to the first intersection. A line
// ending at (6,0) and one running from (5,-1) up to (5,5) then meet at (5,0). Without an
// intersection the gap stays.
void IslandProcessor::JoinNeighbours()
{
    if (!island)
        return;
    ElementCursor cursor(PathFilter, island);
    if (!cursor.IsValid())
        return;
    const double t = Def::LengthTolerance();
    for (;;) {
        // Built anew from the cursor on each pass; at the last element it wraps to the first, so
        // the closing junction is covered too.
        ElementCursor next(cursor);
        next.Next();
        Def* a = cursor.Current();
        Def* b = next.Current();
        if (a && b && a != b) {
            Point2D end = a->EndPoint();
            end.SetTolerance(t);
            if (end.NotEquals(b->StartPoint())) {
                Point2D first = Def::NoPoint(), second = Def::NoPoint();
                if (a->Intersect(*b, &first, &second, true) > 0) {
                    a->SetEndPoint(first);
                    b->SetStartPoint(first);
                    // The ends have moved, so the cached boxes of both elements no longer hold.
                    a->boundsValid = 0;
                    b->boundsValid = 0;
                }
            }
        }
        if (cursor.Next())
            break;
    }
    island->ClearBoxCache(1);
}

void IslandProcessor::CloseGaps()
{
    // Flagged elements must go first, so that the neighbours being joined are the ones that
    // remain.
    if (RemoveUnused() == 1)
        JoinNeighbours();
}

// A distance of 0 succeeds before the slot is looked at, even for a null slot. Anything but a line
// is refused with 0. A negative distance shortens the line at the chosen end.
int32_t IslandProcessor::ExtendLine(Def** slot, double distance, int32_t atEnd)
{
    if (distance == 0)
        return 1;
    if (!slot || !*slot || (*slot)->kind != Def::KindLine)
        return 0;
    static_cast<LineDef*>(*slot)->Extend(distance, atEnd != 0);
    return 1;
}
