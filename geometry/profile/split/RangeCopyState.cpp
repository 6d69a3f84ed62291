/*
 * Copies stretches of a contour into another one element at a time, and builds contour splitting,
 * element lookup and path measuring beside it. A stretch is given by two cursors; for each element
 * a RangeCopyState tells which target Section receives the copy, a new Section is opened when the
 * settings change, and the copy is merged with its predecessor when the two form one line or arc.
 * Use a fresh state for each target, since it holds borrowed pointers into both contours.
 * Throughout, Next returning true means that the walk has passed the last element.
 */
#include "geometry/profile/split/RangeCopyState.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

const uint32_t FilterAll = 0;
const uint32_t RangeFilterContour = 751;
const uint32_t RangeFilterContourWithNotches = 579;

double RangeGapTolerance()
{
    const SetupInfo& setup = VokDatabase::Get()->setup;
    // The larger of the gap tolerance and ten length tolerances. With a length tolerance of 0.001
    // and a gap tolerance of 0.005 the result is 0.01.
    const double gap = setup.GetGapTolerance();
    const double least = 10 * setup.GetTolerance();
    return gap > least ? gap : least;
}

// Difference of two directions in degrees, folded into [0, 180].
double DirectionDifference(double a, double b)
{
    // Without the fold, 359.9 and 0.1 would differ by 359.8; they come out as 0.2, so directions
    // on either side of zero still match.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// The Section is chosen before the insert and the merge runs after it. The merge may delete the
// copy, so it must not be used after that call.
void CopyOne(RangeCopyState& state, Island& target, ElementCursor& walk)
{
    Def* element = walk.Current();
    Section* source = walk.CurrentSection();
    if (!element || !source)
        return;
    Def* copy = element->Clone();
    if (!copy)
        return;
    UseTargetSection(state, *source, target);
    if (!state.targetSection) {
        delete copy;
        return;
    }
    copy->boundsValid = 0;
    copy->UpdateBounds();
    state.targetSection->InsertElement(copy);
    MergeWithPrevious(state, *state.targetSection);
}

Section* LastSection(Island& island)
{
    for (int32_t i = island.Count() - 1; i >= 0; --i) {
        if (Section* s = island.SectionAt(i))
            return s;
    }
    return nullptr;
}

} // namespace

int32_t CopyRange(RangeCopyState& state, Island& target, const ElementCursor& fromIn,
                  const ElementCursor& to)
{
    ElementCursor from(fromIn);
    if (!from.IsValid()) {
        if (from.Next() || !from.IsValid())
            return 0;
    }
    ElementCursor walk(from);
    // The walk sees every element, whatever filter the caller's cursors carry, so elements which
    // that filter skips are copied too.
    walk.SetFlags(FilterAll);
    if (!walk.IsValid())
        return 0;
    state.targetSection = LastSection(target);
    // With no source Section recorded, the first element asks for a new Section and is not put
    // into one the target already had.
    state.sourceSection = nullptr;

    bool finished = false;
    // A V notch on which the range starts is stepped over and not copied.
    if (walk.Current()->kind == Def::KindVNotch)
        finished = walk.Next();

    // The test uses the start of the range and not the walk, which may have moved past a notch.
    // With elements 0 to 4, from 3 to 1 takes the wrapping path and copies 3, 4, 0; from 2 to 2
    // copies 2, 3, 4, 0, 1.
    if (from.IsBefore(to)) {
        while (!finished && walk.IsBefore(to)) {
            CopyOne(state, target, walk);
            finished = walk.Next();
        }
        return 1;
    }
    // The range runs past the last element: copy to the end, then from the
    // first element up to `to`.
    while (!finished) {
        CopyOne(state, target, walk);
        finished = walk.Next();
    }
    while (walk.IsValid() && walk.IsBefore(to)) {
        CopyOne(state, target, walk);
        if (walk.Next())
            break;
    }
    return 1;
}

int32_t UseTargetSection(RangeCopyState& state, Section& source, Island& target)
{
    // A Section is reused for further elements of the same source Section, or for another one when
    // both are Standard and have the same settings. In the second case sourceSection keeps
    // pointing to the earlier Section, so the settings are compared again for each element.
    if (state.targetSection && state.sourceSection) {
        if (&source == state.sourceSection)
            return 0;
        if (state.targetSection->joinKind == Section::Standard &&
            source.joinKind == Section::Standard && state.targetSection->SameSettings(source))
            return 0;
    }
    Section* made = new (std::nothrow) Section(source);
    if (!made)
        return 0;
    target.InsertSection(made);
    state.targetSection = made;
    state.sourceSection = &source;
    return 1;
}

int32_t MergeWithPrevious(RangeCopyState&, Section& section)
{
    const int32_t n = section.Count();
    if (n < 2)
        return 0;
    Def* a = section.ElementAt(n - 2);
    Def* b = section.ElementAt(n - 1);
    // Only two lines or two arcs can join. A line from (0,0) to (10,0) followed by one to (25,0)
    // becomes a single line from (0,0) to (25,0).
    if (!a || !b || a->kind != b->kind ||
        (a->kind != Def::KindLine && a->kind != Def::KindArc))
        return 0;
    const SetupInfo& setup = VokDatabase::Get()->setup;
    if (!NearlyEqual(DirectionDifference(a->EndDirection(), b->StartDirection()), 0.0,
                     setup.GetAngleTolerance()))
        return 0;
    if (a->kind == Def::KindArc) {
        const double t = setup.GetTolerance();
        const ArcDef* arcA = static_cast<const ArcDef*>(a);
        const ArcDef* arcB = static_cast<const ArcDef*>(b);
        // Arcs must also share centre, radius and turning sense. The flags are compared as zero or
        // not zero, so different nonzero values count as the same sense.
        if (a->Centre().DistanceTo(b->Centre()) > t || !NearlyEqual(arcA->radius, arcB->radius, t) ||
            (arcA->clockwise != 0) != (arcB->clockwise != 0))
            return 0;
        // the merged arc would close on itself
        if (b->EndPoint().DistanceTo(a->StartPoint()) <= t)
            return 0;
    }
    a->SetEndPoint(b->EndPoint());
    a->boundsValid = 0;
    // The element is taken out without being deleted and then freed once below. The earlier
    // element survives with a new end point, so its bounds no longer hold.
    section.elements.RemoveAt(n - 1, false);
    delete b;
    return 1;
}

void CopyWholeIsland(Island& target, Island& source)
{
    ElementCursor from(RangeFilterContourWithNotches, &source);
    from.ToFirst();
    // Equal cursors make CopyRange wrap, which yields the whole contour.
    ElementCursor to(from);
    RangeCopyState state;
    CopyRange(state, target, from, to);
}

int32_t SplitAtGaps(Island& source, DynPtrArray<Island>& list)
{
    ElementCursor runStart(RangeFilterContour, &source);
    runStart.ToFirst();
    if (!runStart.IsValid())
        return 0;
    const double gap = RangeGapTolerance();
    ElementCursor previous(runStart);
    ElementCursor next(runStart);
    int32_t appended = 0;
    for (;;) {
        // Ends the scan before the last element is compared with the first, so the closing point
        // of the contour is not tested for a gap.
        if (next.Next())
            break;
        const Point2D end = previous.Current()->EndPoint();
        const Point2D start = next.Current()->StartPoint();
        // The offset is tested per axis. With a gap of 0.01, an offset of 0.008 in both X and Y
        // still counts as joined.
        if (std::fabs(start.X() - end.X()) > gap || std::fabs(start.Y() - end.Y()) > gap) {
            Island* piece = new (std::nothrow) Island(source.cutSide);
            if (piece) {
                RangeCopyState state;
                CopyRange(state, *piece, runStart, next);
                list.InsertAt(piece, -1);
                ++appended;
            }
            runStart = next;
        }
        previous = next;
    }
    Island* last = new (std::nothrow) Island(source.cutSide);
    if (last) {
        // the rest: from the run start through the last element
        ElementCursor walk(runStart);
        walk.SetFlags(FilterAll);
        RangeCopyState state;
        state.targetSection = nullptr;
        bool finished = false;
        while (!finished && walk.IsAtOrBefore(previous)) {
            CopyOne(state, *last, walk);
            finished = walk.Next();
        }
        list.InsertAt(last, -1);
        ++appended;
    }
    return appended;
}

int32_t FindElementIsland(const Def* element, Part& part, ElementCursor& out, uint32_t filter)
{
    // The cursor given by the caller is changed only on a match. An element that the filter hides
    // is not found.
    if (!element)
        return 0;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island)
            continue;
        ElementCursor walk(filter, island);
        walk.ToFirst();
        while (walk.IsValid()) {
            if (walk.Current() == element) {
                out = walk;
                return 1;
            }
            if (walk.Next())
                break;
        }
    }
    return 0;
}

double DistanceAlongSection(Section& section, const Point2D& point, uint32_t filter)
{
    Island temporary(Island::Central);
    // The copy is measured as an open path, so its ends are not taken as joined. A failed copy
    // gives 0, the same as a point at the start.
    temporary.closedState = Island::ClosedOpen;
    Section* copy = Section::Clone(section);
    if (!copy)
        return 0;
    temporary.InsertSection(copy, -1);
    return temporary.PathLengthTo(&point, int32_t(filter));
}
