/*
 * Maintains an Island's stitch data: straight gaps at the contour's ends, markers along it, and
 * the bridge pieces kept with each position. End gaps are made by splitting the contour, deleting
 * what lies beyond the split and putting a line in its place. Markers are reference points stored
 * among the contour's elements, just ahead of the element they belong to, with the stitch length
 * as their value; overlapping ones are merged by their distance along the profile. Edits address
 * elements by Section and element index, which insertions and removals shift, so slots are deleted
 * last first and cursors are opened anew after a change.
 */
#include "geometry/flat/Island.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/ProfileMeasure.h"
#include "geometry/flat/StitchCutInfo.h"

namespace {

const int32_t StitchMarker = ReferencePointDef::TypeStitch;

double MarkTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

bool IsStitchMarkPoint(const Def* d)
{
    return d && d->kind == Def::KindReferencePoint &&
           static_cast<const ReferencePointDef*>(d)->type == StitchMarker;
}

bool IsReferencePoint(const Def* d)
{
    return d && d->kind == Def::KindReferencePoint;
}

// Section index and element index of one element, good only until something ahead of it is
// inserted or removed.
struct Slot {
    int32_t s, e;
};

// Removes and deletes the listed elements, last first; Sections left empty
// by it go too.
void DeleteSlots(Island& island, DynArray<Slot>& slots)
{
    // Needs the slots in contour order. Deleting (1, 0) before (0, 3) leaves the earlier slot
    // valid even if Section 1 disappears.
    for (int32_t i = slots.Count() - 1; i >= 0; --i) {
        const Slot slot = slots.At(i);
        Section* section = island.SectionAt(slot.s);
        if (!section)
            continue;
        section->elements.RemoveAt(slot.e, true);
        if (section->Count() == 0)
            island.sections.RemoveAt(slot.s, true);
    }
    island.ClearBoxCache(1);
}

// Puts section right after the element (s, e), splitting its Section when
// more elements follow there.
void InsertSectionAfter(Island& island, Section* section, int32_t s, int32_t e)
{
    Section* target = island.SectionAt(s);
    if (!target) {
        island.InsertSection(section, -1);
        return;
    }
    // The elements behind e move to a copy of the Section. With five elements and e = 1, three
    // move; the tail goes in at s + 1 and is pushed to s + 2 by the new Section.
    if (e + 1 < target->Count()) {
        Section* tail = new (std::nothrow) Section(*target);
        if (tail) {
            tail->elements.MoveRange(target->elements, e + 1, target->Count() - e - 1, true);
            island.InsertSection(tail, s + 1);
        }
    }
    island.InsertSection(section, s + 1);
}

// Yields either a complete Section or null, so callers have one pointer to test.
Section* GapSection(const Point2D& from, const Point2D& to)
{
    Section* gap = new (std::nothrow) Section(u"NT0", 0);
    LineDef* line = new (std::nothrow) LineDef(from, to);
    if (!gap || !line) {
        delete gap;
        delete line;
        return nullptr;
    }
    gap->InsertElement(line);
    return gap;
}

} // namespace

bool Island::HasStitchCut()
{
    if (!stitchCut || std::fabs(stitchCut->stitchLength) <= MarkTolerance())
        return false;
    if (stitchCut->atEnds)
        return true;
    // Placing by count needs at least one stitch, placing by spacing a contour longer than the
    // spacing.
    if (!stitchCut->bySpacing)
        return stitchCut->count > 0;
    return stitchCut->spacing < GetLength(0x2EF);
}

// Works on a cursor of its own; cursors the caller already holds are not adjusted to the split.
bool Island::SplitAtPoint(const Point2D& point)
{
    ElementCursor cursor(ElementCursor::CutProfile, this, 0);
    return cursor.SplitAt(point);
}

// Returns the number of gaps made: 1 on a closed contour, where both halves meet, 2 on an open
// one, and 0 if the end gap could not be made.
int32_t Island::ApplyStitchGaps()
{
    if (!stitchCut || !stitchCut->atEnds || stitchCut->stitchLength <= 0 || stitchCut->count == 0)
        return 0;
    const double tol = MarkTolerance();
    ResetLeads();
    const bool closed = IsClosed(0);
    // A length of 10 takes 5 from each side of a closed contour's joint, but 10 from each end of
    // an open one, which must then be longer than 20.
    const double c = closed ? stitchCut->stitchLength / 2 : stitchCut->stitchLength;
    const double total = ProfileDistanceTo(this, nullptr, 0x2EF);
    // both gaps must leave something of the contour between them
    if (2 * c >= total - tol)
        return 0;

    // end gap
    ElementCursor walk(ElementCursor::CutProfile, this, 0);
    walk.ToLast();
    const Point2D q = walk.Current()->EndPoint();
    Point2D p(q);
    if (!walk.WalkAlong(-c, p, 0))
        return 0;
    // The split makes an element start exactly at p; the loop below relies on that to tell what
    // belongs to the gap.
    SplitAtPoint(p);
    Section* endGap = GapSection(p, q);
    if (!endGap)
        return 0;
    {
        DynArray<Slot> after;
        ElementCursor w(ElementCursor::CutProfile, this, 0);
        double start = 0;
        do {
            // With a total of 100 and c = 5, elements starting at 95 or later go. They are only
            // listed here, as deleting would upset the cursor.
            if (start >= total - c - tol)
                after.InsertAt(Slot{w.sectionIndex, w.elementIndex}, -1);
            start += w.Current()->Length();
        } while (!w.Next());
        DeleteSlots(*this, after);
        // Opened after the deletion, so it finds the last element that is left.
        ElementCursor last(ElementCursor::CutProfile, this, 0);
        last.ToLast();
        if (last.IsValid())
            InsertSectionAfter(*this, endGap, last.sectionIndex, last.elementIndex);
        else
            InsertSection(endGap, -1);
    }

    // start gap
    ElementCursor first(ElementCursor::CutProfile, this, 0);
    const Point2D s = first.Current()->StartPoint();
    Point2D r(s);
    if (first.WalkAlong(c, r, 0))
        SplitAtPoint(r);
    Section* startGap = GapSection(s, r);
    if (startGap) {
        DynArray<Slot> before;
        ElementCursor w(ElementCursor::CutProfile, this, 0);
        double end = 0;
        do {
            end += w.Current()->Length();
            // Mirror of the end gap: only elements lying wholly within the first c go, which again
            // needs the split at r.
            if (end <= c + tol)
                before.InsertAt(Slot{w.sectionIndex, w.elementIndex}, -1);
        } while (!w.Next());
        DeleteSlots(*this, before);
        InsertSection(startGap, 0);
    }
    ClearBoxCache(1);
    return closed ? 1 : 2;
}

// Undoes the applied state but keeps the positions, so the stitches can be applied again.
void Island::ClearStitchCut()
{
    if (stitchCut) {
        for (int32_t i = 0; i < stitchCut->positions.Count(); ++i) {
            StitchPos* position = stitchCut->positions.Items()[i];
            if (!position)
                continue;
            position->bridge.DeleteAll(true);
            position->applied = 0;
        }
    }
    delete stitchLeadIn;
    // CutStitchGaps tests these pointers, so they must not be left dangling.
    stitchLeadIn = nullptr;
    delete stitchLeadOut;
    stitchLeadOut = nullptr;
}

bool Island::RemoveStitchPiece(int32_t index)
{
    if (index < 0 || !stitchCut || index >= stitchCut->positions.Count())
        return false;
    delete stitchCut->positions.RemoveAt(index, false);
    // Removing the last position drops stitchCut altogether; callers must not hold on to that
    // pointer after the call.
    if (stitchCut->positions.Count() == 0) {
        ClearStitchCut();
        delete stitchCut;
        stitchCut = nullptr;
    }
    return true;
}

// Gives the first position with a piece closer than distance, not the nearest: with a limit of 5,
// a piece at 4 wins over a later one at 1. Positions without bridge pieces are not found.
int32_t Island::FindStitchPiece(const Point2D& point, double distance) const
{
    if (!stitchCut)
        return -1;
    for (int32_t i = 0; i < stitchCut->positions.Count(); ++i) {
        const StitchPos* position = stitchCut->positions.Items()[i];
        for (int32_t k = 0; position && k < position->bridge.Count(); ++k) {
            const Def* piece = position->bridge.Items()[k];
            if (piece && piece->DistanceTo(point) < distance)
                return i;
        }
    }
    return -1;
}

void Island::InsertReferencePoint(const Point2D& point, ElementCursor& cursor, int32_t markerKind,
                                  double size, const char16_t* label)
{
    // A cursor not yet tied to an Island is accepted and set to this one.
    if (!cursor.island)
        cursor.SetIsland(this, 0);
    cursor.SplitAt(point);
    if (!cursor.IsValid())
        return;
    ReferencePointDef* marker = new (std::nothrow) ReferencePointDef(point, label, markerKind, 0);
    if (!marker)
        return;
    marker->value = size;

    // the slot before the cursor's element, reference points included
    Section* section = SectionAt(cursor.sectionIndex);
    // Looks at the raw slots, going back over empty Sections: from (2, 0) with four elements in
    // Section 1 it reaches (1, 3).
    int32_t s = cursor.sectionIndex, e = cursor.elementIndex - 1;
    while (e < 0 && s > 0) {
        --s;
        Section* previous = SectionAt(s);
        e = previous ? previous->Count() - 1 : -1;
    }
    Section* beforeSection = SectionAt(s);
    Def* before = (beforeSection && e >= 0) ? beforeSection->ElementAt(e) : nullptr;
    // A reference point of any kind beside the insertion point is replaced, so markers do not pile
    // up at one place.
    if (IsReferencePoint(before)) {
        delete before;
        beforeSection->elements.At(e) = marker;
    } else if (IsReferencePoint(cursor.Current())) {
        cursor.ReplaceCurrent(marker, 1);
    } else {
        section->InsertElement(marker, cursor.elementIndex);
        // The marker pushed the element up by one; the cursor follows to stay on it.
        ++cursor.elementIndex;
    }
    ClearBoxCache(1);
}

// Compares neighbours in the list only, so the markers must come in contour order. Returns how
// many were merged away.
int32_t Island::MergeStitchMarkers(DynPtrArray<Def>& markers)
{
    const double tol = MarkTolerance();
    int32_t merged = 0;
    int32_t i = 1;
    while (i < markers.Count()) {
        ReferencePointDef* q = static_cast<ReferencePointDef*>(markers.Items()[i - 1]);
        ReferencePointDef* r = static_cast<ReferencePointDef*>(markers.Items()[i]);
        if (!IsReferencePoint(q) || !IsReferencePoint(r)) {
            ++i;
            continue;
        }
        const double c = ProfileDistanceTo(this, &q->position, 0x2EF);
        const double d = ProfileDistanceTo(this, &r->position, 0x2EF);
        const double g = q->value, f = r->value;
        const double diff = d - c;
        // Merges when one centre lies within the longer stitch's half length. Lengths 6 at 10 and
        // 4 at 12 differ by 2, less than 3; h is 2 + 3 + 2 = 7, from 7 to 14, and the new centre
        // is 10.5.
        if (diff + tol < std::max(f, g) / 2) {
            const double h = diff + g / 2 + f / 2;
            q->position.Assign(ProfilePointAt(this, h / 2 + (c - g / 2), 0x2EF));
            q->value = h;
            // The marker has moved, so its stored bounds no longer hold.
            q->boundsValid = 0;
            // The index stays, so the merged marker is also compared with the next one.
            markers.RemoveAt(i, false);
            delete r;
            ++merged;
        } else {
            ++i;
        }
    }
    return merged;
}

void Island::PlaceStitchMarkers()
{
    DynPtrArray<Def> markers(false);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = SectionAt(s);
        for (int32_t e = 0; section && e < section->Count();) {
            Def* d = section->ElementAt(e);
            if (IsStitchMarkPoint(d)) {
                // Taken out without deleting; the next element slides into this slot, so e must
                // not advance.
                section->elements.RemoveAt(e, false);
                markers.InsertAt(d, -1);
            } else {
                ++e;
            }
        }
    }
    MergeStitchMarkers(markers);
    for (int32_t i = 0; i < markers.Count(); ++i) {
        ReferencePointDef* marker = static_cast<ReferencePointDef*>(markers.Items()[i]);
        ElementCursor walk(ElementCursor::CutProfile, this, 0);
        if (!walk.IsValid()) {
            // The marker is in no Section at this point, so it would be lost otherwise.
            delete marker;
            continue;
        }
        double best = -1;
        int32_t bs = -1, be = -1;
        do {
            const double d = walk.Current()->StartPoint().DistanceTo(marker->position);
            if (best < 0 || d < best) {
                best = d;
                bs = walk.sectionIndex;
                be = walk.elementIndex;
            }
        } while (!walk.Next());
        // Goes in ahead of the nearest start. This shifts the indexes behind it, which is why each
        // marker gets a new cursor.
        SectionAt(bs)->InsertElement(marker, be);
    }
    ClearBoxCache(1);
}

// Takes over both lead Sections and stores their elements at the end of the position's bridge. The
// result is 0 in every case.
int32_t Island::KeepStitchLeads(StitchPos* position, Section* leadOut, Section* leadIn)
{
    if (position && position->leads) {
        const double tol = MarkTolerance();
        const bool pieces = position->applied && position->bridge.Count() > 1;
        const Point2D s = pieces && position->bridge.Items()[0]
                              ? position->bridge.Items()[0]->StartPoint()
                              : Point2D(position->midPoint);
        const Def* lastPiece = pieces ? position->bridge.Items()[position->bridge.Count() - 1]
                                      : nullptr;
        const Point2D e = lastPiece ? lastPiece->StartPoint() : Point2D(position->midPoint);
        Point2D start, end;
        GetStartPoint(start, 0x2EF);
        GetEndPoint(end, 0x2EF);
        const bool atStart = s.DistanceTo(start) <= tol;
        const bool atEnd = e.DistanceTo(end) <= tol;
        // Separates the stitch from its leads; MarkStitches stops adding up lengths here.
        if (ReferencePointDef* separator = new (std::nothrow) ReferencePointDef())
            position->bridge.InsertAt(separator, -1);
        // A gap reaching the contour's end needs no lead-in after it, and one at the start no
        // lead-out before it, as in CutStitchGaps.
        Section* taken[2] = {atEnd ? nullptr : leadIn, atStart ? nullptr : leadOut};
        for (Section* lead : taken) {
            for (int32_t k = lead ? lead->Count() - 1 : -1; k >= 0; --k) {
                Def*& slot = lead->elements.At(k);
                if (slot)
                    position->bridge.InsertAt(slot, -1);
                // Cleared so that deleting the Section below does not take the element along.
                slot = nullptr;
            }
        }
    }
    // the lead Sections are handed over in every case
    delete leadIn;
    delete leadOut;
    return 0;
}

// The distance counts back from the contour's end. On failure the caller's cursor keeps its
// position.
bool Island::SplitAtDistance(ElementCursor& cursor, double distance)
{
    ElementCursor first(cursor.GetFlags(), this, cursor.sectionMask);
    if (!first.IsValid())
        return false;
    ElementCursor walk(first);
    walk.ToLast();
    double sum = 0;
    for (;;) {
        Def* element = walk.Current();
        sum += element->Length();
        if (sum >= distance) {
            // With elements of 10, 20 and 5 and a distance of 12, the sum reaches 25 in the middle
            // one; it is cut at 13, leaving 7 + 5 = 12 behind the cut.
            const double at = sum - distance;
            Def* before = element->PieceAtDistance(at, true);
            Def* after = element->PieceAtDistance(at, false);
            // Either piece may be null; the one that exists then replaces the whole element.
            if (before) {
                walk.ReplaceCurrent(before, 1);
                if (after)
                    SectionAt(walk.sectionIndex)->InsertElement(after, walk.elementIndex + 1);
            } else if (after) {
                walk.ReplaceCurrent(after, 1);
            }
            ClearBoxCache(1);
            cursor.sectionIndex = walk.sectionIndex;
            cursor.elementIndex = walk.elementIndex;
            // past the pieces
            cursor.Next();
            // With two pieces, the first step only reached the second one.
            if (before && after)
                cursor.Next();
            return true;
        }
        if (walk.Prev() || walk.IsSamePosition(first))
            return false;
    }
}
