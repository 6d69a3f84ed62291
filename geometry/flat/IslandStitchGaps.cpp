/*
 * Puts stitch markers on the cut contour and later turns such markers into gap Sections. The two
 * steps share stitchCut and the marker's value, which carries the stitch length from one to the
 * other. Cutting first has the markers merged and seated anew, then takes them one by one: it
 * splits the contour at both gap ends and moves the elements between them into a Section of their
 * own. Emptied slots stay in place as null until the gap is inserted, because the cursors address
 * elements by index.
 */
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/StitchCutInfo.h"

namespace {

// Stands for "not set" in a position's reserved value and for "nothing found" in the result of
// NearestElement.
const double NoValue = 2147483647.0;

double StitchGapTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

bool IsStitchMarker(const Def* d)
{
    return d && d->kind == Def::KindReferencePoint &&
           static_cast<const ReferencePointDef*>(d)->type == ReferencePointDef::TypeStitch;
}

// The cut-contour element whose start lies nearest the point (the first of equals).
bool StartingAt(Island& island, const Point2D& point, ElementCursor& out)
{
    // On an empty contour out is left untouched, so the caller's default stays in force.
    ElementCursor walk(ElementCursor::CutProfile, &island, 0);
    if (!walk.IsValid())
        return false;
    double best = -1;
    do {
        const double d = walk.Current()->StartPoint().DistanceTo(point);
        if (best < 0 || d < best) {
            best = d;
            out = walk;
        }
    } while (!walk.Next());
    return true;
}

// Slots shift with each gap that is cut, so a marker is looked up again by its pointer. The
// indexes mean something only when the result is true.
bool FindSlot(Island& island, const Def* def, int32_t& s, int32_t& e)
{
    for (s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (e = 0; section && e < section->Count(); ++e) {
            if (section->ElementAt(e) == def)
                return true;
        }
    }
    return false;
}

// Moves the elements of slots [s0, e0] up to, not including, [s1, e1] into
// the gap, emptying their slots.
void MoveSlots(Island& island, int32_t s0, int32_t e0, int32_t s1, int32_t e1, Section& gap)
{
    // From (1, 2) to (3, 1) this takes Section 1 from element 2 on, all of Section 2 and element 0
    // of Section 3. An end of (Count(), 0) means up to the end of the contour.
    for (int32_t s = s0; s < island.Count() && s <= s1; ++s) {
        Section* section = island.SectionAt(s);
        const int32_t from = s == s0 ? e0 : 0;
        const int32_t to = s == s1 ? e1 : (section ? section->Count() : 0);
        for (int32_t e = from; section && e < to && e < section->Count(); ++e) {
            Def*& slot = section->elements.At(e);
            if (slot)
                gap.InsertElement(slot);
            // The gap holds the element now; the slot is cleared but kept, so that indexes stay
            // valid.
            slot = nullptr;
        }
    }
}

} // namespace

int32_t Island::MarkStitches()
{
    if (!stitchCut)
        return 0;
    if (stitchCut->positions.Count() == 0)
        DistributeStitches();
    // Tested again because DistributeStitches may have changed stitchCut.
    if (!stitchCut || stitchCut->positions.Count() == 0)
        return 0;
    const double tol = StitchGapTolerance();
    Point2D start, end;
    GetStartPoint(start, 0x2EF);
    GetEndPoint(end, 0x2EF);
    ElementCursor walk(ElementCursor::CutProfile, this, 0);
    for (int32_t i = 0; i < stitchCut->positions.Count(); ++i) {
        StitchPos* position = stitchCut->positions.Items()[i];
        if (!position)
            continue;
        double l = 0;
        for (int32_t k = 0; k < position->bridge.Count(); ++k) {
            const Def* piece = position->bridge.Items()[k];
            if (!piece)
                continue;
            // KeepStitchLeads appends lead elements behind a reference point, so the sum stops
            // there and covers the stitch alone.
            if (piece->kind == Def::KindReferencePoint)
                break;
            l += piece->Length();
        }
        // Lifts a length just short of a whole number: with a tolerance of 0.01, 4.95 becomes 5
        // while 4.5 stays.
        if (l - std::floor(l) + 10 * tol > 1 - tol)
            l = std::floor(l + 10 * tol);
        Point2D mid(position->midPoint);
        // Widens the comparison with the contour's ends to a tenth of the length: a stitch 5 long
        // snaps to an end within 0.5.
        mid.SetTolerance(l / 10);
        Point2D at(position->midPoint);
        double value = l;
        if (mid.Equals(start)) {
            at = start;
            // The negative value fails the test on marker->value in CutStitchGaps, so the position
            // keeps its own length there.
            value = -l;
        } else if (mid.Equals(end)) {
            at = end;
            value = -l;
            walk.ToLast();
        }
        InsertReferencePoint(at, walk, ReferencePointDef::TypeStitch, value, u"");
    }
    return 0;
}

int32_t Island::CutStitchGaps()
{
    if (!stitchCut || stitchCut->positions.Count() == 0)
        return 0;
    const double tol = StitchGapTolerance();
    // Has to come before the markers are collected, since merging deletes some of them.
    PlaceStitchMarkers();
    MakeStitchLeads(stitchCut->positions.Items()[0] ? stitchCut->positions.Items()[0]->leads
                                                     : nullptr);
    Point2D start, end;
    // Taken once, before anything is cut, so that all markers are compared with the ends of the
    // uncut contour.
    GetStartPoint(start, 0x2EF);
    GetEndPoint(end, 0x2EF);
    const bool closed = IsClosed(0);

    // the markers, last first
    DynPtrArray<Def> markers(false);
    for (int32_t s = sections.Count() - 1; s >= 0; --s) {
        Section* section = SectionAt(s);
        for (int32_t e = section ? section->Count() - 1 : -1; e >= 0; --e) {
            if (IsStitchMarker(section->ElementAt(e)))
                markers.InsertAt(section->ElementAt(e), -1);
        }
    }

    for (int32_t m = 0; m < markers.Count(); ++m) {
        ReferencePointDef* marker = static_cast<ReferencePointDef*>(markers.Items()[m]);
        int32_t ms = -1, me = -1;
        if (!FindSlot(*this, marker, ms, me))
            continue;
        StitchPos* position = nullptr;
        double best = -1;
        // Merging may have moved a marker, so it is matched to the nearest midpoint rather than to
        // an equal one.
        for (int32_t i = 0; i < stitchCut->positions.Count(); ++i) {
            StitchPos* p = stitchCut->positions.Items()[i];
            const double d = p ? p->midPoint.DistanceTo(marker->position) : -1;
            if (p && (best < 0 || d < best)) {
                best = d;
                position = p;
            }
        }
        if (!position)
            break;
        // A marker can only shorten the stitch: with a length of 5, a value of 3 is taken over and
        // 8 is ignored.
        if (marker->value > tol && marker->value < position->length)
            position->length = marker->value;
        const double w = position->length;
        // the marker leaves the contour in every case
        delete marker;
        SectionAt(ms)->elements.At(me) = nullptr;
        if (w < tol) {
            RemoveEmptySlots(1);
            continue;
        }

        const Point2D mid(position->midPoint);
        ElementCursor g(ElementCursor::CutProfile, this, 0);
        if (NearestElement(mid, g, 0, ElementCursor::CutProfile) >= NoValue || !g.IsValid())
            break;
        const double off = g.Current()->NearestPoint(mid).DistanceTo(mid);
        // A reserved stitch gets no leads and is not merged with the contour's ends.
        const bool reserved = position->reserved < NoValue - tol;

        // gap start
        ElementCursor d(g);
        Point2D a(mid);
        d.MoveByDistance(-w / 2, a, closed ? 1 : 0);
        bool fromFirst = false;
        if ((a.DistanceTo(start) <= tol || (d.CurrentSection() && d.CurrentSection()->IsLeadIn())) &&
            !reserved) {
            fromFirst = true;
        } else {
            ElementCursor split(ElementCursor::CutProfile, this, 0);
            split.SplitAt(a);
        }

        // gap end
        ElementCursor f(ElementCursor::CutProfile, this, 0);
        NearestElement(mid, f, 0, ElementCursor::CutProfile);
        Point2D b(mid);
        f.MoveByDistance(w / 2, b, closed ? 1 : 0);
        // With the midpoint off the contour, a gap end that falls just short of the contour's end
        // is carried on to it.
        if (off > tol && b.DistanceTo(end) < off + tol)
            f.MoveByDistance(b.DistanceTo(end), b, closed ? 1 : 0);
        bool toEnd = false;
        Section* fs = f.CurrentSection();
        if ((b.DistanceTo(end) <= tol ||
             (fs && (fs->type == Section::TypeOverburn || fs->type == Section::TypeLeadOut))) &&
            !reserved) {
            toEnd = true;
        } else {
            ElementCursor split(ElementCursor::CutProfile, this, 0);
            split.SplitAt(b);
        }

        // where the gap starts and ends now that the pieces exist
        ElementCursor first(ElementCursor::CutProfile, this, 0);
        ElementCursor last(first);
        last.ToLast();
        ElementCursor gapStart(first), gapEnd(last);
        // Found by start point, because the splits have made the positions in d and f stale.
        if (!fromFirst)
            StartingAt(*this, a, gapStart);
        if (!toEnd)
            StartingAt(*this, b, gapEnd);
        // On a closed contour 100 long, a stitch 6 wide around 1 runs from 98 to 4, so its end
        // comes before its start.
        const bool wraps = !toEnd && gapEnd.IsBefore(gapStart);

        // Allocated before any element is moved, so a failure loses none of the contour.
        Section* gap = new (std::nothrow) Section(u"NT3", 0);
        if (!gap)
            break;
        gap->stitchValue = position->reserved;
        Section* leadOut = nullptr;
        Section* leadIn = nullptr;
        if (!reserved) {
            ElementCursor place(ElementCursor::CutProfile, this, 0);
            if (stitchLeadOut && !fromFirst)
                leadOut = PlaceStitchLead(place, a, 2);
            if (stitchLeadIn && !toEnd)
                leadIn = PlaceStitchLead(place, b, 1);
        }

        if (wraps) {
            // across the contour's start: the stretch before the end and the
            // one after the start form the gap, which now opens the contour
            MoveSlots(*this, gapStart.sectionIndex, gapStart.elementIndex, sections.Count(), 0,
                      *gap);
            MoveSlots(*this, 0, 0, gapEnd.sectionIndex, gapEnd.elementIndex, *gap);
        } else if (toEnd) {
            MoveSlots(*this, gapStart.sectionIndex, gapStart.elementIndex, sections.Count(), 0,
                      *gap);
        } else {
            MoveSlots(*this, gapStart.sectionIndex, gapStart.elementIndex, gapEnd.sectionIndex,
                      gapEnd.elementIndex, *gap);
        }

        // Nothing follows such a gap, so its elements go with it and the contour ends at the gap's
        // start, with the lead-out if there is one.
        if (toEnd) {
            delete gap;
            delete leadIn;
            if (leadOut && leadOut->Count() > 0)
                InsertSection(leadOut, -1);
            else
                delete leadOut;
        } else {
            // The contour now ends where the gap starts, so the lead-out goes to the very end.
            // Clearing the pointer keeps it out of the insertion below.
            if (wraps) {
                if (leadOut && leadOut->Count() > 0)
                    InsertSection(leadOut, -1);
                else
                    delete leadOut;
                leadOut = nullptr;
            }
            Section* inserts[3] = {leadOut, gap, leadIn};
            for (Section* section : inserts) {
                if (!section)
                    continue;
                // A Section that is empty or was not accepted has no other owner.
                if (section->Count() == 0 || !gapEnd.InsertSection(section, 0))
                    delete section;
            }
        }
        RemoveEmptySlots(1);
    }
    // Also clears the marker's slot after a break out of the loop.
    RemoveEmptySlots(1);
    ClearBoxCache(1);
    return 0;
}
