// C-notch expansion of IslandProcessor: markers become the notch entry's
// profile, a corner bridge, a relief line or a V-notch.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/DynPtrArray.h"
#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// The flag InsertShapedNotchProfile clears on the element before the marker when a pair's profile
// turns out to have no extent.
const uint32_t DroppedBit = Def::FlagInvalid;

bool CNotchIsLineOrArc(const Def* e)
{
    return e && (e->kind == Def::KindLine || e->kind == Def::KindArc);
}

// Sized by the two marker notch values of the take-off options. ExpandCNotchPair puts it at the
// first marker when neither profile went in, or for a turn below 180 with markerNotchSide 1.
VNotchDef* DefaultVNotch()
{
    const TakeOffInfo& options = VokDatabase::Get()->takeOff;
    return new (std::nothrow) VNotchDef(options.markerNotch1a, options.markerNotch1b, 1, 1, 0);
}

// A null Section and one without a connector both read as 0, so callers can take the larger of two
// values without special cases.
double ConnectorValue(const Section* section)
{
    return section && section->HasConnector() ? section->GetConnectorFirstAllowance() : 0;
}

// Any sex other than 0 or 1 gives 0. InsertShapedNotchProfile acts on 1 (profile taken to the
// Section's offset) and on 2 (offset plus the notch's own value).
int32_t SexSwitch(const CNotchInfo& entry, int32_t sex)
{
    return sex == 0 ? entry.optionSide0 : sex == 1 ? entry.optionSide1 : 0;
}

// Active for a sex: a profile entry with points for it, or its switch set.
bool FormTest(const CNotchInfo& entry, int32_t sex)
{
    // The facing is asked for with the opposite index: sex 0 tests facing 1 and sex 1 tests facing
    // 0.
    return entry.HasCutFacing(1 - sex);
}

// Needs no profile for a sex: type 1, type 3 for a female notch, or its switch set.
bool NeedsNoProfile(const CNotchInfo& entry, int32_t sex)
{
    return entry.IsCutFacing(1 - sex);
}

// X is used as the depth of the profile across the contour, Y as the length it takes up along it.
Point2D ProfileExtent(CNotchInfo& entry, int32_t sex)
{
    Point2D end;
    entry.ProfileEnd(end, nullptr, sex);
    return end;
}

// Looks the element up by its pointer, so it works after insertions have shifted the indexes. Both
// indexes are set only once the element is found; a null or missing element gives false.
bool PlaceOn(ElementCursor& cursor, const Def* element)
{
    int32_t e = 0, s = 0;
    if (!element || !cursor.FindElement(element, e, s))
        return false;
    cursor.sectionIndex = s;
    cursor.elementIndex = e;
    return cursor.IsValid();
}

// A contour cursor on the contour element before (direction < 0) or after the cursor's.
ElementCursor ContourNeighbour(const ElementCursor& at, int32_t direction, uint32_t filter)
{
    // The step is taken on a copy with its own filter, so the caller's cursor neither moves nor
    // changes its flags.
    ElementCursor walk(at);
    walk.flags = filter;
    if (direction < 0)
        walk.Prev();
    else
        walk.Next();
    return walk;
}

// The Section before (direction < 0) or after the one of the given index, wrapping.
Section* SectionBeside(Island* island, int32_t index, int32_t direction)
{
    const int32_t n = island ? island->Count() : 0;
    if (n == 0)
        return nullptr;
    // The second modulo keeps the index from going negative: index 0 with direction -1 in an
    // Island of 4 gives (-1 + 4) % 4 = 3.
    return island->SectionAt(((index + (direction < 0 ? -1 : 1)) % n + n) % n);
}

double AngleGap(double a, double b)
{
    // The shorter way round: 350 against 10 normalises to 340, which is returned as 20.
    const double d = NormaliseAngle(a - b);
    return d > 180 ? 360 - d : d;
}

// Shortens an element by d at its start (atStart) or end; lines in place,
// others through a piece put in the slot. The element now in the slot.
Def* Shorten(ElementCursor& cursor, double d, bool atStart)
{
    Def* e = cursor.Current();
    if (!e || d <= 0)
        return e;
    if (e->kind == Def::KindLine) {
        // A negative extension shortens the line; the second argument is true for the end and
        // false for the start.
        static_cast<LineDef*>(e)->Extend(-d, !atStart);
        return e;
    }
    const double length = e->PathLength();
    // The distance is measured from the element's start: taking 3 off the end of a length of 10
    // cuts at 7 and keeps the part before it, while taking 3 off the start cuts at 3 and keeps the
    // rest.
    Def* piece = atStart ? e->PieceAtDistance(d, false) : e->PieceAtDistance(length - d, true);
    if (!piece)
        return e;
    // The slot now holds the piece, so callers must go on with the returned pointer and not with
    // the one they had.
    cursor.ReplaceCurrent(piece, 1);
    return piece;
}

} // namespace

// Measures the corner around the marker, tries bridges or a profile, and falls back to a relief
// line or a single corner line depending on that result. It returns 0 on every path, so the result
// says nothing about what was inserted. Where the marker was found, the cursor is put back on it
// before returning.
int32_t IslandProcessor::ExpandCNotch(CNotchDef* notch, ElementCursor& cursor,
                                      double squareTolerance)
{
    if (!notch)
        return 0;
    notch->active = 0;
    // Works on a copy without a filter, so that the cursor can stand on the marker itself.
    ElementCursor marker(cursor);
    marker.flags = 0;
    if (!PlaceOn(marker, notch))
        return 0;
    Island* held = marker.island;

    ElementCursor forward(marker), backward(marker);
    forward.flags = ContourWithNotchesFilter;
    backward.flags = ContourWithNotchesFilter;
    // Each search gets the element on the far side of the marker as its stop, so it ends after one
    // round of a closed contour.
    ElementCursor stopForward(forward), stopBackward(backward);
    stopForward.Prev();
    stopBackward.Next();
    if (!StepToLineOrArc(forward, stopForward, 0) ||
        !StepBackToLineOrArc(backward, stopBackward, 0)) {
        PlaceOn(cursor, notch);
        return 0;
    }
    Def* s = forward.Current();
    Def* p = backward.Current();
    Section* sSection = forward.CurrentSection();
    Section* pSection = backward.CurrentSection();
    double aS = SectionOffset(*sSection);
    double aP = SectionOffset(*pSection);

    // Both connectors count only at a square corner; otherwise the flag is dropped again below and
    // the entry alone decides.
    bool bothConnectors = pSection->HasConnector() && sSection->HasConnector();
    Section* k = pSection->HasConnector() ? pSection : sSection;
    const double tau = p->TurnAngleTo(s, true);
    // With the 0.01 that ExpandCNotchPair passes, a turn from 269.99 to 270.01 counts as square.
    const bool square = tau >= 270 - squareTolerance && tau <= 270 + squareTolerance;
    if (!square)
        bothConnectors = false;

    // Side 1 takes the element after the marker as its reference, any other side the one before.
    // Anchor, direction and both offsets are read now, because the insertions below may replace
    // the neighbours and the next step may overwrite aP and aS.
    const int32_t sense = notch->side;
    const Point2D anchor = sense == 1 ? s->StartPoint() : p->EndPoint();
    const double delta = sense == 1 ? s->StartDirection() : p->EndDirection();
    const double fLength = sense == 1 ? aS : aP;
    const double eOffset = sense == 1 ? aP : aS;

    CNotchInfo* entry = notch->NotchDefinition(&marker);
    if (!entry) {
        PlaceOn(cursor, notch);
        return 0;
    }
    const int32_t sex = notch->sex;
    // Without a form for this sex, both sides take the connector allowance of the Section before
    // the corner. fLength and eOffset keep the Section offsets read earlier.
    if (bothConnectors && !FormTest(*entry, sex))
        aP = aS = ConnectorValue(k);

    // Stays -1 when no insertion is tried. Further down, a negative result can lead to the relief
    // line, and the corner line needs a result of 0 or less.
    int32_t r = -1;
    if (!bothConnectors && (entry->IsBothSides() || (entry->IsSideOne() && sex == 1))) {
        // Bridges go first: a profile is tried only when the entry does not ask for bridges or the
        // corner has connectors on both sides.
        r = InsertNotchBridges(marker, aP, aS, p, s);
    } else if ((entry->IsProfile() || bothConnectors) && PlaceOn(marker, notch)) {
        if (entry->useSeam)
            r = InsertShapedNotchProfile(marker, entry, sense, sex, 0, 0, aP <= 0 || aS <= 0);
        else
            r = InsertNotchProfile(marker, entry, sense, sex);
    }
    // The neighbours may have been replaced: look again.
    PlaceOn(marker, notch);
    forward = ContourNeighbour(marker, 1, ContourFilter);
    backward = ContourNeighbour(marker, -1, ContourFilter);
    s = forward.Current();
    p = backward.Current();
    if (!s || !p) {
        PlaceOn(cursor, notch);
        return 0;
    }
    // Where the contour runs straight on through the marker there is no corner to relieve, so both
    // fallbacks below are left out.
    const bool runOn = AngleGap(p->EndDirection(), s->StartDirection()) < Def::AngleTolerance();

    // Once this branch is entered the corner line is no longer considered, even if nothing is
    // inserted here. That line is therefore left to square corners and to a result of exactly 0.
    if (r < 0 && !square && !runOn) {
        if (sense == 1) {
            if (s->kind == Def::KindLine && aS > 0) {
                LineDef* line = static_cast<LineDef*>(s);
                if (aP != 0)
                    line->Extend(aP, false);
                // The relief is a copy of the line turned square about its new start, cut to
                // length aS and reversed so that it runs into that start. With aP = 5, aS = 3 and
                // a line of 100, the line grows to 105 and the copy is shortened by 102 to 3.
                LineDef* relief = static_cast<LineDef*>(line->Clone());
                relief->Rotate(line->StartPoint(), -90);
                relief->Extend(aS - relief->PathLength(), true);
                relief->Reverse();
                // Goes to the end of the Section before the marker's, so the path runs through the
                // relief and then into the line.
                if (Section* before = SectionBeside(held, marker.sectionIndex, -1))
                    before->InsertElement(relief, -1);
                else
                    delete relief;
            }
        } else if (p->kind == Def::KindLine && aP > 0) {
            LineDef* line = static_cast<LineDef*>(p);
            if (aS != 0)
                line->Extend(aS, true);
            // The mirror image: the copy turns about the line's new end, is cut at its start to
            // length aP, and after reversing leads away from that end into the next Section.
            LineDef* relief = static_cast<LineDef*>(line->Clone());
            relief->Rotate(line->EndPoint(), 90);
            relief->Extend(aP - relief->PathLength(), false);
            relief->Reverse();
            if (Section* after = SectionBeside(held, marker.sectionIndex, 1))
                after->InsertElement(relief, 0);
            else
                delete relief;
        }
    } else if (r <= 0 && !notch->HasValue() && !runOn) {
        // A line of length fLength square to the reference element, moved sideways by the other
        // side's offset. It is reversed for side 1, where it must arrive at the corner instead of
        // leaving it.
        LineDef* line = new LineDef(anchor, anchor.PolarOffset(fLength, delta - 90));
        if (sense == 1)
            line->Reverse();
        line->Offset(eOffset);
        Section* target = SectionBeside(held, marker.sectionIndex, sense == 1 ? -1 : 1);
        // The line is kept only where the target has a seam, fLength is positive and FirstVNotch
        // gives less than 1; otherwise it is deleted here, as no Section has taken it over.
        if (target && FirstVNotch(target) < 1 && target->HasSeam() && fLength > 0)
            target->InsertElement(line, sense == 1 ? -1 : 0);
        else
            delete line;
    }
    PlaceOn(cursor, notch);
    return 0;
}

// Handles two C-notches standing next to each other. A turn of 180 expands both with a common
// depth; other turns get a V-notch or only the first marker's expansion. A marker without a
// partner goes to ExpandCNotch, and a cursor that is not on a C-notch returns 0.
int32_t IslandProcessor::ExpandCNotchPair(ElementCursor& cursor)
{
    ElementCursor first(cursor);
    first.flags = 0;
    Def* firstDef = first.Current();
    if (!firstDef || firstDef->kind != Def::KindCNotch)
        return 0;
    ElementCursor second(first);
    second.flags = ContourWithNotchesFilter;
    second.Next();
    Def* secondDef = second.Current();
    // The identity test covers a walk that comes round to the same marker.
    if (!secondDef || secondDef->kind != Def::KindCNotch || secondDef == firstDef)
        return ExpandCNotch(static_cast<CNotchDef*>(firstDef), cursor, 0.01);
    CNotchDef* notches[2] = {static_cast<CNotchDef*>(firstDef), static_cast<CNotchDef*>(secondDef)};

    // The neighbours are looked for outside the pair: before the first marker and after the
    // second.
    ElementCursor before = ContourNeighbour(first, -1, PathFilter);
    ElementCursor after = ContourNeighbour(second, 1, PathFilter);
    Def* p = before.Current();
    Def* s = after.Current();
    if (!p || !s)
        return 0;
    const bool outer = first.island && first.island->cutSide == Island::Outer;
    const double tau = p->TurnAngleTo(s, outer);
    CNotchInfo* entries[2] = {notches[0]->NotchDefinition(&first),
                              notches[1]->NotchDefinition(&second)};

    if (std::fabs(tau - 180) < 1e-7) {
        // The common depth is the largest of both connector allowances and both profile depths.
        // With connectors 3 and 0 and profiles 5 and 8 it is 8, so a shaped profile of 5 is
        // lengthened by 3 and one of 8 stays as it is.
        double d = ConnectorValue(before.CurrentSection());
        const double other = ConnectorValue(after.CurrentSection());
        d = other > d ? other : d;
        for (int32_t i = 0; i < 2; ++i) {
            if (entries[i]) {
                const double x = ProfileExtent(*entries[i], notches[i]->sex).X();
                d = x > d ? x : d;
            }
        }
        int32_t inserted = 0;
        for (int32_t i = 0; i < 2; ++i) {
            CNotchDef* notch = notches[i];
            CNotchInfo* entry = entries[i];
            notch->active = 0;
            // With a common depth of 0, a notch that needs no profile has nothing to draw.
            if (!entry || (d == 0 && NeedsNoProfile(*entry, notch->sex)))
                continue;
            ElementCursor at(cursor);
            at.flags = 0;
            // Looked up anew for each notch, since inserting the first profile may have moved the
            // second marker.
            if (!PlaceOn(at, notch))
                continue;
            const int32_t r = entry->useSeam
                ? InsertShapedNotchProfile(at, entry, notch->side, notch->sex, 1, d, 0)
                : InsertNotchProfile(at, entry, notch->side, notch->sex);
            if (r >= 0)
                ++inserted;
        }
        if (!inserted) {
            PlaceOn(first, notches[0]);
            first.InsertAt(DefaultVNotch(), 0);
        }
        PlaceOn(cursor, notches[0]);
        return 0;
    }

    const bool profileEntry = (entries[0] && entries[0]->IsProfile()) ||
                              (entries[1] && entries[1]->IsProfile());
    // The V-notch stands in only if neither entry is a profile; one profile among the two is
    // enough to go on to the normal expansion.
    if (tau < 180 && VokDatabase::Get()->takeOff.markerNotchSide == 1 && !profileEntry) {
        first.InsertAt(DefaultVNotch(), 0);
        PlaceOn(cursor, notches[0]);
        return 0;
    }
    return ExpandCNotch(notches[0], cursor, 0.01);
}

// Picks the insertion by the entry's useSeam. The last three arguments reach only the shaped
// variant; the plain one does without them. An invalid cursor or a missing entry gives -1.
int32_t IslandProcessor::InsertNotch(ElementCursor& cursor, CNotchInfo* entry, int32_t sense,
                                     int32_t sex, int32_t keepNeighbours, double depthFloor,
                                     int32_t zeroAllowance)
{
    if (!cursor.IsValid() || !cursor.Current() || !entry)
        return -1;
    if (entry->useSeam)
        return InsertShapedNotchProfile(cursor, entry, sense, sex, keepNeighbours, depthFloor,
                                        zeroAllowance);
    return InsertNotchProfile(cursor, entry, sense, sex);
}

// Builds the steps as lines from the origin, turns them to a neighbour's direction, cuts the
// contour back on both sides of the marker and moves the lines into the gap. Returns 1 once they
// are inserted, otherwise 0.
int32_t IslandProcessor::InsertNotchProfile(ElementCursor& cursor, CNotchInfo* entry,
                                            int32_t mirror, int32_t sex)
{
    Def* marker = cursor.Current();
    if (!entry || !marker)
        return 0;
    const double t = Def::LengthTolerance();
    DynPtrArray<Def> profile;
    Point2D at(0, 0);
    double sumX = 0, sumY = 0;
    for (int32_t i = 0; i < entry->StepCount(sex); ++i) {
        const Point2D& step = entry->StepAt(i, sex);
        // Steps are relative and mirroring flips only Y: (5,0) and (0,3) lead to (5,0) and (5,3),
        // or mirrored to (5,0) and (5,-3).
        const Point2D to(at.X() + step.X(), at.Y() + (mirror ? -step.Y() : step.Y()));
        if (to.DistanceTo(at) >= t)
            profile.InsertAt(new LineDef(at, to), -1);
        // Absolute values are added, so steps that go out and come back both count towards the
        // length cut from the contour.
        sumX += std::fabs(step.X());
        sumY += std::fabs(step.Y());
        at.Assign(to);
    }
    // The lines belong to this method until a Section takes them, so every exit before that has to
    // delete them.
    auto discard = [&profile]() {
        for (int32_t i = 0; i < profile.Count(); ++i)
            delete profile.At(i);
        profile.Clear();
    };
    if ((sumX < t && sumY < t) || profile.Count() == 0) {
        discard();
        return 0;
    }

    ElementCursor aCursor = ContourNeighbour(cursor, -1, ContourFilter);
    ElementCursor bCursor = ContourNeighbour(cursor, 1, ContourFilter);
    Def* a = aCursor.Current();
    Def* b = bCursor.Current();
    // The same element on both sides is refused too, because the two cuts need separate elements
    // to start from.
    if (!CNotchIsLineOrArc(a) || !CNotchIsLineOrArc(b) || a == b) {
        discard();
        return 0;
    }
    // Mirrored, the profile follows the direction in which the contour arrives. Otherwise it is
    // laid out against the direction in which the contour leaves, and its order is turned round
    // further down.
    const double phi = mirror ? a->EndDirection() : NormaliseAngle(b->StartDirection() + 180);
    for (int32_t i = 0; i < profile.Count(); ++i)
        profile.At(i)->Rotate(Point2D(0, 0), phi);

    // Brings both neighbours to a common corner first, as both cut distances are measured from the
    // one point taken next.
    if (a->EndPoint().DistanceTo(b->StartPoint()) >= t)
        Section::JoinAtIntersection(a, b, Def::NoValue);
    const Point2D x = a->EndPoint();
    Point2D back(x), ahead(x);
    // With sums X = 5 and Y = 3, the mirrored case cuts 5 back and 3 ahead, the other case 3 back
    // and 5 ahead.
    const double backDistance = mirror ? sumX : sumY;
    const double aheadDistance = mirror ? sumY : sumX;
    if (backDistance >= t)
        aCursor.WalkAlong(-backDistance, back, 0);
    if (aheadDistance >= t)
        bCursor.WalkAlong(aheadDistance, ahead, 0);

    if (mirror) {
        // Mirrored, the last line's end is pinned to the cut ahead; the join at the other end
        // takes up what is left.
        const Point2D shift = ahead - profile.At(profile.Count() - 1)->EndPoint();
        for (int32_t i = 0; i < profile.Count(); ++i)
            profile.At(i)->Move(shift);
    } else {
        // The lines were built against the contour's direction. Reversing both the list and each
        // line turns A-B, B-C into C-B, B-A, which then starts at the cut behind the marker.
        const int32_t n = profile.Count();
        for (int32_t i = 0; i < n / 2; ++i) {
            Def* swap = profile.At(i);
            profile.At(i) = profile.At(n - 1 - i);
            profile.At(n - 1 - i) = swap;
        }
        for (int32_t i = 0; i < n; ++i)
            profile.At(i)->Reverse();
        const Point2D shift = back - profile.At(0)->StartPoint();
        for (int32_t i = 0; i < n; ++i)
            profile.At(i)->Move(shift);
    }

    Def* atBack = aCursor.Current();
    Def* atAhead = bCursor.Current();
    if (atBack)
        atBack->SetEndPoint(back);
    if (atAhead)
        atAhead->SetStartPoint(ahead);
    Section::JoinAtIntersection(atBack, profile.At(0), Def::NoValue);
    Section::JoinAtIntersection(profile.At(profile.Count() - 1), atAhead, Def::NoValue);

    // Everything strictly between the two cut points goes, the markers stay.
    if (atBack != atAhead) {
        ElementCursor walk(aCursor);
        walk.flags = uint32_t(ContourWithNotchesFilter) | ElementCursor::SkipCNotches;
        // Bounds the walk to one round, in case neither cut element is met again.
        const int32_t limit = walk.TotalElements() + 1;
        for (int32_t i = 0; i < limit; ++i) {
            walk.Next();
            if (!walk.IsValid() || walk.Current() == atAhead || walk.Current() == atBack)
                break;
            walk.ReplaceCurrent(nullptr, 1);
        }
    }

    // The removals and cuts may have changed positions, so the marker is found again by pointer
    // before its Section index is used.
    ElementCursor markerAt(cursor);
    markerAt.flags = 0;
    PlaceOn(markerAt, marker);
    Island* held = markerAt.island;
    Section* target = nullptr;
    // Mirrored, the profile is added at the end of the Section holding the rear cut; otherwise it
    // goes to the front of the one holding the cut ahead.
    if (mirror) {
        target = aCursor.CurrentSection();
        if (!target)
            target = SectionBeside(held, markerAt.sectionIndex, -1);
    } else {
        target = bCursor.CurrentSection();
        if (!target)
            target = SectionBeside(held, markerAt.sectionIndex, 1);
    }
    if (!target) {
        discard();
        return 0;
    }
    if (mirror) {
        // Removes remnants shorter than the tolerance, but keeps the element the profile joins on
        // to. Slots are set to null instead of being taken out, so the indexes of the running loop
        // stay right.
        for (int32_t i = 0; i < target->Count(); ++i) {
            Def* e = target->ElementAt(i);
            if (CNotchIsLineOrArc(e) && e->PathLength() < t && e != atBack) {
                delete e;
                target->elements.At(i) = nullptr;
            }
        }
        // Only the last element present is looked at: a V-notch there would stand where the
        // profile begins, while those further in stay.
        for (int32_t i = target->Count() - 1; i >= 0; --i) {
            Def* e = target->ElementAt(i);
            if (!e)
                continue;
            if (e->kind == Def::KindVNotch) {
                delete e;
                target->elements.At(i) = nullptr;
            }
            break;
        }
        for (int32_t i = 0; i < profile.Count(); ++i)
            target->InsertElement(profile.At(i), -1);
    } else {
        for (int32_t i = 0; i < target->Count(); ++i) {
            Def* e = target->ElementAt(i);
            if (!e)
                continue;
            if (e->kind == Def::KindVNotch) {
                delete e;
                target->elements.At(i) = nullptr;
            }
            break;
        }
        for (int32_t i = 0; i < profile.Count(); ++i)
            target->InsertElement(profile.At(i), i);
    }
    // The Section holds the lines now; the list must let go of them without deleting.
    profile.Clear();
    held->ClearBoxCache(1);
    return 1;
}

// Works out the depth, adapts the steps, trims the seam side, shortens the profile side and then
// draws the lines from there back to the corner, with the seam wedge last. Returns -1 if nothing
// is to be inserted; otherwise 0 when a seam is present and the offset exceeds the profile's
// depth, else 1.
int32_t IslandProcessor::InsertShapedNotchProfile(ElementCursor& cursor, CNotchInfo* entry,
                                                  int32_t sense, int32_t sex,
                                                  int32_t keepNeighbours, double depthFloor,
                                                  int32_t zeroAllowance)
{
    Def* markerDef = cursor.Current();
    if (!entry || !markerDef)
        return -1;
    CNotchDef* notch = markerDef->kind == Def::KindCNotch ? static_cast<CNotchDef*>(markerDef)
                                                         : nullptr;
    const double t = Def::LengthTolerance();
    ElementCursor marker(cursor);
    marker.flags = 0;
    PlaceOn(marker, markerDef);
    Island* held = marker.island;

    ElementCursor pCursor = ContourNeighbour(marker, -1, ContourFilter);
    ElementCursor sCursor = ContourNeighbour(marker, 1, ContourFilter);
    Def* p = pCursor.Current();
    Def* s = sCursor.Current();
    if (!p || !s)
        return -1;
    Section* profileSide = sense == 1 ? sCursor.CurrentSection() : pCursor.CurrentSection();
    Section* seamSideSection = sense == 1 ? pCursor.CurrentSection() : sCursor.CurrentSection();
    double f = sense == 1 ? s->StartDirection() : p->EndDirection();
    double v = SectionOffset(*profileSide);
    Section* q = seamSideSection->HasSeam() ? seamSideSection : nullptr;

    // Seam wedge.
    double wedgeAngle = 90, wedgeDepth = 0;
    if (q) {
        wedgeAngle = entry->AngleOf(sex);
        // Kept within 1 to 179 so that the sine used as divisor cannot reach 0. An allowance of 10
        // at 30 degrees gives a wedge of 10 / 0.5 = 20.
        wedgeAngle = wedgeAngle < 1 ? 1 : wedgeAngle > 179 ? 179 : wedgeAngle;
        const double sine = SinDeg(wedgeAngle);
        wedgeDepth = q->GetSeamInfo()->GetAllowance(sex) / sine;
        if (wedgeDepth < t)
            wedgeDepth = q->GetAllowance(0, false) / sine;
    }
    const Point2D extent = ProfileExtent(*entry, sex);
    const int32_t sexSwitch = SexSwitch(*entry, sex);
    const bool switchInForce =
        (sexSwitch == 1 || (sex == 0 ? maleNotchSwitch : femaleNotchSwitch)) && !zeroAllowance;
    const double extension = notch && notch->HasValue() ? notch->value : 0;

    if (sexSwitch == 2) {
        const double e = v + extension;
        // A negative sum of offset and notch value is taken off the seam-side neighbour instead:
        // offset 2 with value -5 removes 3 and leaves an offset of 0.
        if (e < 0 && !keepNeighbours) {
            if (sense == 1) {
                p = Shorten(pCursor, -e, false);
            } else {
                s = Shorten(sCursor, -e, true);
            }
            v = 0;
        }
    }

    // Extra depth added to the profile's first step. The assignments below override one another,
    // so the last one that applies decides.
    double x0 = 0;
    if (keepNeighbours) {
        if (depthFloor > extent.X())
            x0 = depthFloor - extent.X();
    } else {
        if (!q && v > extent.X() && seamSideSection->HasConnector() && notch &&
            notch->value == 0)
            x0 = v - extent.X();
        // The unset mark must become 0 after the test above, which asks for a real 0, and before
        // the value is added below.
        if (notch && notch->value == CNotchDef::ValueUnset)
            notch->value = 0;
        // With offset 8, depth 5 and value 2 this gives 5, so the profile ends at 10, which is
        // offset plus value.
        if (sexSwitch == 2)
            x0 = v - extent.X() + (notch ? notch->value : 0);
        if (switchInForce)
            x0 = v - extent.X();
    }

    DynArray<Point2D> steps;
    const int32_t count = entry->StepCount(sex);
    int32_t from = 0;
    // A first step straight across the contour absorbs the extra depth: (5,0) with 3 becomes
    // (8,0). Otherwise the extra depth becomes a step of its own.
    if (count > 0 && entry->StepAt(0, sex).Y() == 0) {
        steps.InsertAt(Point2D(entry->StepAt(0, sex).X() + x0, 0), -1);
        from = 1;
    } else {
        steps.InsertAt(Point2D(x0, 0), -1);
    }
    for (int32_t i = from; i < count; ++i) {
        const Point2D& step = entry->StepAt(i, sex);
        if (keepNeighbours && steps.Count() > 0) {
            Point2D& last = steps.At(steps.Count() - 1);
            // For a pair, successive steps across the contour in the same direction merge into one
            // line.
            if (std::fabs(last.Y()) < t && std::fabs(step.Y()) < t &&
                (last.X() > 0) == (step.X() > 0)) {
                last.Set(last.X() + step.X(), last.Y() + step.Y());
                continue;
            }
        }
        steps.InsertAt(Point2D(step.X(), step.Y()), -1);
    }

    const Point2D reach(extent.X() + x0, extent.Y());
    if (keepNeighbours && std::fabs(reach.X()) < t && std::fabs(reach.Y()) < t) {
        p->ClearFlags(DroppedBit);
        return -1;
    }
    const int32_t result = q ? (v <= reach.X() ? 1 : 0) : 1;

    const bool acuteWedge = q && wedgeAngle < 90 && wedgeDepth > t;
    if (reach.X() - v > 0 || acuteWedge) {
        // With reach 8 and offset 5 the clearance is 3; an acute wedge of 60 degrees and length 10
        // adds 5, and the fixed margin makes it 8.1.
        double clearance = reach.X() - v > 0 ? reach.X() - v : 0;
        if (acuteWedge)
            clearance += CosDeg(wedgeAngle) * wedgeDepth;
        clearance += 0.1;
        TrimAlongSeam(marker, clearance, sense == 1 ? 1 : 0);
        PlaceOn(marker, markerDef);
    }

    // Start point on the profile side.
    pCursor = ContourNeighbour(marker, -1, ContourFilter);
    sCursor = ContourNeighbour(marker, 1, ContourFilter);
    if (!pCursor.Current() || !sCursor.Current())
        return result;
    // The wedge is measured from the seam side's direction after trimming, or from a square to the
    // profile side when the offset lies beyond the profile's depth.
    if (result == 1)
        f = sense == 1 ? pCursor.Current()->EndDirection() : sCursor.Current()->StartDirection();
    else
        f += sense == 1 ? 90 : -90;
    ElementCursor along = sense == 1 ? sCursor : pCursor;
    Point2D k;
    double h = 0;
    double walked = 0;
    const int32_t limit = along.TotalElements() + 1;
    for (int32_t i = 0; i < limit; ++i) {
        Def* e = along.Current();
        if (!e)
            return result;
        const double length = e->PathLength();
        // Uses up the profile's length along the contour, moving away from the marker: for a
        // length of 12 and a first element of 8, the second is shortened by 4. Its new end is
        // where drawing starts.
        if (walked + length >= reach.Y() || i + 1 == limit) {
            double cut = reach.Y() - walked;
            if (cut > length)
                cut = length;
            e = Shorten(along, cut, sense == 1);
            k = sense == 1 ? e->StartPoint() : e->EndPoint();
            h = sense == 1 ? e->StartDirection() : e->EndDirection();
            break;
        }
        walked += length;
        if (sense == 1)
            along.Next();
        else
            along.Prev();
    }

    PlaceOn(marker, markerDef);
    // The lines go right before the marker (s = 1, each ahead of the last)
    // or right after it in order, which is the start or the end of its
    // Section for a marker standing at a Section's end.
    Section* home = marker.CurrentSection();
    const int32_t front = marker.elementIndex;
    int32_t behind = marker.elementIndex + 1;
    // Drawing goes from the contour back to the corner. For side 1 that is against the contour, so
    // each line is created from the new point to the old one.
    auto place = [&](const Point2D& to) {
        if (sense == 1)
            home->InsertElement(new LineDef(to, k), front);
        else
            home->InsertElement(new LineDef(k, to), behind++);
        k.Assign(to);
    };
    double alongSum = 0;
    // Taken last to first, because drawing starts at the far end of the profile.
    for (int32_t i = steps.Count() - 1; i >= 0; --i) {
        double x = steps.At(i).X(), y = steps.At(i).Y();
        if (x == 0 && y == 0)
            continue;
        alongSum += y;
        // Without a seam the steps may not run further along the contour than the length cut from
        // it; a step beyond that keeps only its part across.
        if (!q && alongSum > reach.Y()) {
            alongSum -= y;
            y = 0;
            if (!(std::fabs(x) > t))
                continue;
        }
        // Turns the step into the contour's frame: for side 1, a step (5,3) moves 3 back along the
        // element towards the corner and 5 across it.
        Point2D step(-x, sense == 1 ? y : -y);
        step.Rotate(h + 90);
        place(k + step);
    }
    if (q && wedgeDepth > 0) {
        const double direction = sense == 1 ? f + 180 - wedgeAngle : f + wedgeAngle;
        place(k.PolarOffset(wedgeDepth, direction));
    }
    held->ClearBoxCache(1);
    return result;
}
