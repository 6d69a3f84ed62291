/*
 * Edits an Island through a cursor: elements are replaced, inserted, removed, split or faceted,
 * Sections are inserted, and points are moved along the contour by length. A cursor is a pair of
 * indices, so an edit in front of it is followed by an index correction. Steps are counted over
 * elements that pass the cursor's filter, while the corrections work on positions in the arrays
 * themselves. The anchor is a plain pointer to an element and is cleared or redirected before that
 * element goes. Methods that add, replace or remove elements clear the Island's box cache
 * afterwards.
 */
#include "geometry/elements/ElementCursor.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Moves to the passing element at or after the position; true when that
// wrapped to the first element.
bool SettleForward(ElementCursor& c)
{
    if (c.IsValid() || c.SeekForwardInSection() || c.SeekNextSection())
        return false;
    c.ToFirst();
    return true;
}

// Index of the first (last) passing element of Section s, -1 when none.
int32_t EdgeOfSection(const ElementCursor& from, int32_t s, bool last)
{
    ElementCursor work(from);
    work.sectionIndex = s;
    Section* section = from.island ? from.island->SectionAt(s) : nullptr;
    if (!section)
        return -1;
    if (last) {
        work.elementIndex = section->Count();
        return work.SeekBackInSection() ? work.elementIndex : -1;
    }
    work.elementIndex = -1;
    return work.SeekForwardInSection() ? work.elementIndex : -1;
}

} // namespace

bool ElementCursor::ReplaceCurrent(Def* def, int32_t deleteOld)
{
    if (!IsValid())
        return false;
    Def*& slot = island->sections.At(sectionIndex)->elements.At(elementIndex);
    if (anchor == slot)
        anchor = def;
    if (deleteOld)
        delete slot;
    slot = def;
    island->ClearBoxCache(1);
    return true;
}

namespace {

// Where steps passing steps from the cursor lead without leaving its Section:
// the element index found, or past the Island's last element (forInsert).
int32_t StepWithinSection(ElementCursor& cursor, int32_t steps, bool forInsert)
{
    // Overshooting steps stop at the Section's edge. In a Section of five passing elements with
    // the cursor on 3, four steps forward give 5 for an insertion, meaning behind the last
    // element, and 4 for a removal.
    const int32_t s = cursor.sectionIndex;
    if (steps == 0)
        return cursor.elementIndex;
    ElementCursor first(cursor.flags, cursor.island, cursor.sectionMask);
    ElementCursor last(first);
    last.ToLast();
    ElementCursor p(cursor);
    if (steps > 0) {
        for (int32_t k = 0; k < steps; ++k) {
            if (p.IsSamePosition(last))
                return forInsert ? p.elementIndex + 1 : p.elementIndex;
            ElementCursor before(p);
            bool wrapped = p.Next();
            if (wrapped || p.sectionIndex != s) {
                int32_t edge = EdgeOfSection(cursor, s, true);
                if (edge < 0)
                    edge = before.elementIndex;
                return forInsert ? edge + 1 : edge;
            }
        }
        return p.elementIndex;
    }
    for (int32_t k = 0; k > steps; --k) {
        ElementCursor back(p);
        bool wrapped = back.Prev();
        if (p.IsSamePosition(first) || wrapped || back.sectionIndex != s) {
            int32_t edge = EdgeOfSection(cursor, s, false);
            return edge < 0 ? p.elementIndex : edge;
        }
        p = back;
    }
    return p.elementIndex;
}

} // namespace

bool ElementCursor::InsertAt(Def* def, int32_t steps)
{
    if (!IsValid())
        return false;
    Section* section = island->SectionAt(sectionIndex);
    int32_t index = StepWithinSection(*this, steps, true);
    if (index < 0 || index > section->Count())
        index = section->Count();
    section->elements.InsertAt(def, index);
    island->ClearBoxCache(1);
    // Elements from index on have moved up by one, so the cursor follows its own element: standing
    // on 3, an insertion at 3 or lower puts it on 4.
    if (index <= elementIndex) {
        ++elementIndex;
        if (!IsValid())
            SettleForward(*this);
    }
    return true;
}

bool ElementCursor::RemoveAt(int32_t steps)
{
    if (!IsValid())
        return false;
    Section* section = island->SectionAt(sectionIndex);
    int32_t index = StepWithinSection(*this, steps, false);
    if (index < 0 || index >= section->Count())
        index = section->Count() - 1;
    if (anchor && section->ElementAt(index) == anchor)
        anchor = nullptr;
    section->elements.RemoveAt(index, true);
    island->ClearBoxCache(1);
    // A removal in front of the cursor shifts its element down by one, so the index follows. When
    // the cursor's own element goes, the successor slides into the same index, and Next is needed
    // only if that place does not pass.
    if (index < elementIndex) {
        --elementIndex;
        if (!IsValid())
            Prev();
    } else if (index == elementIndex && !IsValid()) {
        Next();
    }
    return true;
}

// Unlike RemoveAt, the steps here run on across Sections, on a copy of the cursor. wrapped reports
// a passage over the Island's end or start; with allowWrap 0 such a passage ends the call before
// an element is removed.
void ElementCursor::Erase(int32_t steps, int32_t allowWrap, int32_t& wrapped)
{
    wrapped = 0;
    if (!IsValid())
        return;
    ElementCursor work(*this);
    for (int32_t k = 0; k < (steps < 0 ? -steps : steps); ++k) {
        if (steps > 0 ? work.Next() : work.Prev()) {
            wrapped = 1;
            if (!allowWrap)
                return;
        }
    }
    Section* section = island->SectionAt(work.sectionIndex);
    if (!section)
        return;
    if (anchor && section->ElementAt(work.elementIndex) == anchor)
        anchor = nullptr;
    section->elements.RemoveAt(work.elementIndex, true);
    // An emptied Section is dropped too. The following Section then takes over its index, so the
    // search goes on at element 0 there, or at Section 0, counted as a wrap, when the last Section
    // went.
    if (section->Count() == 0) {
        island->sections.RemoveAt(work.sectionIndex, true);
        work.elementIndex = 0;
        if (work.sectionIndex >= island->Count()) {
            work.sectionIndex = 0;
            wrapped = 1;
        }
    }
    island->ClearBoxCache(1);
    if (SettleForward(work))
        wrapped = 1;
    if (steps == 0) {
        sectionIndex = work.sectionIndex;
        elementIndex = work.elementIndex;
    }
}

// Places section in front of the element that lies steps ahead. Inside a Section this splits it:
// with element 2 of a five-element Section 1 as target, Section 1 keeps elements 0 and 1, the new
// one becomes Section 2, and the other three elements go to Section 3.
bool ElementCursor::InsertSection(Section* section, int32_t steps)
{
    if (!IsValid() || !section)
        return false;
    ElementCursor work(*this);
    for (int32_t k = 0; k < steps; ++k)
        work.Next();
    Section* target = island->SectionAt(work.sectionIndex);
    if (!target)
        return false;
    const int32_t e = work.elementIndex;
    bool split = false;
    if (e != 0) {
        Section* tail = new (std::nothrow) Section(*target);
        if (!tail)
            return false;
        tail->elements.MoveRange(target->elements, e, target->Count() - e, true);
        // Both insertions use the same index, so the tail goes first; the second one pushes it
        // back and lands between the two halves.
        island->InsertSection(tail, work.sectionIndex + 1);
        island->InsertSection(section, work.sectionIndex + 1);
        split = true;
    } else {
        island->InsertSection(section, work.sectionIndex);
    }
    // A cursor before the insertion point keeps its indices. Otherwise it moves on by the Sections
    // added, and within the split Section it counts from the tail's start: Section 1, element 3
    // with e = 2 becomes Section 3, element 1.
    const bool after = work.sectionIndex > sectionIndex ||
                       (work.sectionIndex == sectionIndex && elementIndex < e);
    if (!after) {
        sectionIndex += split ? 2 : 1;
        if (split && work.sectionIndex + 2 == sectionIndex)
            elementIndex -= e;
    }
    return true;
}

int32_t ElementCursor::FacetArc(double chordTolerance, ElementCursor& result)
{
    bool reanchor = false;
    // The anchored element is about to be replaced, so the anchor is dropped here and set again
    // once the cursor is back in place; the early exits set it again as well.
    if (anchor && FindAnchor()) {
        anchor = nullptr;
        reanchor = true;
    }
    Def* current = Current();
    if (!current || !current->IsCircular()) {
        if (reanchor)
            SetAnchor();
        return 0;
    }
    Point2D centre = current->Centre();
    double radius, start, sweep;
    int32_t clockwise;
    if (current->kind == Def::KindArc) {
        ArcDef* arc = static_cast<ArcDef*>(current);
        radius = arc->radius;
        start = arc->startAngle;
        clockwise = arc->clockwise;
        sweep = arc->Sweep();
    } else {
        CircleDef* circle = static_cast<CircleDef*>(current);
        radius = circle->radius;
        start = circle->startAngle;
        clockwise = circle->clockwise;
        sweep = 360;
    }
    if (!(radius > 0) || !(chordTolerance > 0) || chordTolerance >= 2 * radius || !(sweep > 0)) {
        if (reanchor)
            SetAnchor();
        return 0;
    }
    double a = ArcCosDeg(radius - chordTolerance, radius, false, 0);
    if (!(std::fabs(a) > 0)) {
        if (reanchor)
            SetAnchor();
        return 0;
    }
    // a is half the angle of a chord whose height under the arc equals the tolerance. With radius
    // 10 and tolerance 0.1 the cosine is 0.99 and a about 8.11 degrees, so a 90 degree arc gives
    // int(90 / 16.22) + 1 = 6 chords of 15 degrees.
    int32_t n = int32_t(sweep / std::fabs(2 * a)) + 1;
    const double sign = clockwise ? -1 : 1;
    auto pointAt = [&](int32_t k) {
        double t = k >= n ? sweep : sweep * k / n;
        double angle = start + sign * t;
        return Point2D(centre.X() + radius * CosDeg(angle), centre.Y() + radius * SinDeg(angle));
    };
    const int32_t s = sectionIndex;
    const int32_t e = elementIndex;
    Section* section = island->SectionAt(s);
    for (int32_t k = 0; k < n; ++k) {
        LineDef* chord = new (std::nothrow) LineDef(pointAt(k), pointAt(k + 1));
        if (!chord) {
            n = k;
            break;
        }
        current->CopyAttributesTo(chord);
        if (k == 0) {
            delete section->elements.At(e);
            section->elements.At(e) = chord;
        } else {
            section->elements.InsertAt(chord, e + k);
        }
    }
    island->ClearBoxCache(1);
    result = *this;
    result.sectionIndex = s;
    result.elementIndex = e + (n > 0 ? n - 1 : 0);
    result.Next();
    sectionIndex = s;
    elementIndex = e;
    if (reanchor)
        SetAnchor();
    return n;
}

bool ElementCursor::WalkAlong(double distance, Point2D& point, int32_t closedStart)
{
    if (!IsValid())
        return false;
    Def* current = Current();
    if (current->kind != Def::KindLine && current->kind != Def::KindCircle &&
        current->kind != Def::KindArc)
        return false;
    const double slack = 100 * VokDatabase::Get()->setup.GetTolerance();
    if (current->DistanceTo(point) > slack)
        return false;
    const bool forward = distance >= 0;
    double rest = std::fabs(distance);
    double len = current->Length();
    double h = 0;
    {
        // h is the length already behind the point in walking direction. On a line of length 10
        // with the point at 3, a distance of 4 gives h = 3 and ends at 7; a distance of -2 gives h
        // = 7 and ends at 10 - (2 + 7) = 1.
        Point2D at(point);
        Def* behind = current->PieceAt(at, forward);
        h = behind ? behind->Length() : 0;
        delete behind;
    }
    // A circle starts and ends at the same point, so the piece behind it could be the whole turn.
    // closedStart makes the point count as the start, with the full circle still ahead.
    if (closedStart && current->kind == Def::KindCircle &&
        current->EndPoint().DistanceTo(point) <= slack)
        h = 0;
    len -= h;
    // a contour of nothing but empty elements never gets anywhere
    int32_t idle = 0;
    const int32_t limit = TotalElements() + 1;
    while (rest >= len + slack) {
        rest -= len;
        if (forward)
            Next();
        else
            Prev();
        current = Current();
        if (!current)
            return false;
        len = current->Length();
        h = 0;
        idle = len > slack ? 0 : idle + 1;
        if (idle > limit)
            return false;
    }
    Def* piece;
    if (forward) {
        piece = current->PieceAtDistance(rest + h, true);
        point = piece ? piece->EndPoint() : current->EndPoint();
    } else {
        piece = current->PieceAtDistance(current->Length() - (rest + h), false);
        point = piece ? piece->StartPoint() : current->StartPoint();
    }
    delete piece;
    return true;
}

bool ElementCursor::SplitAt(const Point2D& point)
{
    if (!island)
        return false;
    anchor = nullptr;
    if (island->NearestElement(point, *this, 0, CutProfile) == Def::NoValue || !IsValid())
        return false;
    Def* current = Current();
    Point2D at(point);
    Def* before = current->PieceAt(at, true);
    if (!before)
        return true;
    Point2D from(point);
    Def* after = current->PieceAt(from, false);
    if (after) {
        // Both pieces are cut before the original goes. InsertAt leaves the cursor on the
        // original, now one place on, and ReplaceCurrent deletes it and puts the rear piece into
        // its slot.
        InsertAt(before, 0);
        ReplaceCurrent(after, 1);
        return true;
    }
    delete before;
    // The point is the element's end, so the cursor goes on to the element that starts there. On
    // an open contour a wrap would land at the far end, so it steps back.
    if (Next() && !island->IsClosed(0))
        Prev();
    return true;
}

bool ElementCursor::MoveByDistance(double distance, Point2D& point, int32_t wrap)
{
    const double tolerance = VokDatabase::Get()->setup.GetTolerance();
    if (!IsValid() || std::fabs(distance) < tolerance)
        return false;

    // where the point lies along the walk, and the walk's length
    ElementCursor walk(flags, island, sectionMask);
    if (!walk.IsValid())
        return false;
    double total = 0, along = 0, best = -1;
    do {
        Def* element = walk.Current();
        double d = element->DistanceTo(point);
        if (best < 0 || d < best) {
            best = d;
            Point2D at(point);
            Def* piece = element->PieceAt(at, true);
            along = total + (piece ? piece->Length() : 0);
            delete piece;
        }
        total += element->Length();
    } while (!walk.Next());
    if (total < tolerance)
        return false;

    double target = along + distance;
    // With a total of 100 and the point at 90, a distance of 20 gives 110 and wraps to 10, and -95
    // gives -5 and wraps to 95. Without wrap the same calls stop at 100 and 0.
    if (wrap) {
        target = std::fmod(target, total);
        if (target < 0)
            target += total;
    } else if (target < 0) {
        target = 0;
    } else if (target > total) {
        target = total;
    }

    // the element and point at that length
    ElementCursor place(flags, island, sectionMask);
    double start = 0;
    Def* element = place.Current();
    for (;;) {
        element = place.Current();
        double length = element->Length();
        if (target <= start + length) {
            break;
        }
        start += length;
        // Rounding can leave target a little beyond the summed lengths; the last element is then
        // used instead of a second round.
        if (place.Next()) {
            place.ToLast();
            element = place.Current();
            start = total - element->Length();
            break;
        }
    }
    Def* piece = element->PieceAtDistance(target - start, true);
    Point2D reached = piece ? piece->EndPoint() : element->StartPoint();
    delete piece;
    sectionIndex = place.sectionIndex;
    elementIndex = place.elementIndex;
    if (!IsValid())
        return false;
    point = reached;
    return true;
}
