// Island: closure, signed area and direction against the cut side, reversal,
// and the small repairs of the element chain that go with them.
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"

namespace {

// IsClosed and Close share this filter, so the end points that are tested are also the ones that
// get joined.
const int32_t ContourFilter = 0x2EF;

// Read from the setup at each use. A changed join gap therefore does not touch a closedState
// already known; IsClosed(1) applies it.
double GapTolerance()
{
    return VokDatabase::Get()->setup.GetJoinGap();
}

// Swaps the pointers in place, null slots included; no element is copied or deleted. With an odd
// count the middle slot stays where it is.
template <class T>
void ReverseSlots(DynPtrArray<T>& array)
{
    T** items = array.Items();
    for (int32_t i = 0, j = array.Count() - 1; i < j; ++i, --j) {
        T* t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

} // namespace

// Answers from closedState unless recheck is set or the state is unknown. The walk is cyclic: the
// element after the last is the first, so the closing gap is tested like the others. Without a
// passing element the result is false and the state stays unknown, so the next call walks again.
bool Island::IsClosed(int32_t recheck)
{
    if (!recheck && closedState != ClosedUnknown)
        return closedState == ClosedClosed;
    closedState = ClosedUnknown;
    ElementCursor walk(ContourFilter, this, 0);
    if (!walk.IsValid())
        return false;
    const double gap = GapTolerance();
    bool open = false;
    do {
        Point2D end = walk.Current()->EndPoint();
        ElementCursor next(walk);
        next.Next();
        Point2D start = next.Current()->StartPoint();
        start.SetTolerance(gap);
        if (start.NotEquals(end)) {
            open = true;
            break;
        }
    } while (!walk.Next());
    closedState = open ? ClosedOpen : ClosedClosed;
    return closedState == ClosedClosed;
}

// Overrides the cached state without looking at the geometry, until IsClosed(1) measures again.
// The result is the former state, where unknown counts as not closed.
bool Island::SetClosed(int32_t closed)
{
    const bool was = closedState == ClosedClosed;
    closedState = closed ? ClosedClosed : ClosedOpen;
    return was;
}

void Island::Close()
{
    // Measures again instead of using the cache, which SetClosed may have set by hand.
    if (IsClosed(1))
        return;
    ElementCursor first(ContourFilter, this, 0);
    if (first.IsValid()) {
        ElementCursor last(first);
        last.ToLast();
        const Point2D from = last.Current()->EndPoint();
        const Point2D to = first.Current()->StartPoint();
        LineDef* line = new (std::nothrow) LineDef(from.X(), from.Y(), to.X(), to.Y(), 0);
        // The chain owns the line only once InsertAt succeeds; otherwise it has to be deleted
        // here.
        if (line && !last.InsertAt(line, 1))
            delete line;
    }
    closedState = ClosedClosed;
}

// The sign of the measured area gives the direction: negative is wrong for Outer, positive is
// wrong for Inner. A Central or open contour has no wrong direction, and its cached area is left
// alone.
bool Island::IsWrongDirection()
{
    if (cutSide == Central || !IsClosed(0))
        return false;
    // The cached area carries the sign of the cut side, not of the real direction, so it must be
    // invalidated before GetArea is asked for a direction.
    areaValid = 0;
    const double a = GetArea();
    const bool wrong = (a < 0 && cutSide == Outer) || (a > 0 && cutSide == Inner);
    // Stored by convention as negative for Inner and positive otherwise. An Outer contour measured
    // as -50 is reported wrong, yet 50 is cached.
    area = cutSide == Inner ? -std::fabs(a) : std::fabs(a);
    areaValid = 1;
    return wrong;
}

// Compares the kerf side with the direction of travel. An Outer contour with positive area, or an
// Inner one with negative area, needs the kerf on side 1; in the opposite direction it needs side
// 2. The cached area is renewed on the way, as in IsWrongDirection.
bool Island::IsKerfWrong()
{
    if (cutSide == Central || !IsClosed(0))
        return false;
    const int32_t k = GetKerfSide();
    areaValid = 0;
    const double a = GetArea();
    const bool natural = (a < 0 && cutSide == Inner) || (a > 0 && cutSide == Outer);
    area = cutSide == Inner ? -std::fabs(a) : std::fabs(a);
    areaValid = 1;
    // kerf side 1 is Left, 2 Right
    return natural ? k == 2 : k == 1;
}

// Reverses on three levels: each element, the elements within a Section, and the Sections.
// Sections [1 2][3] become [3'][2' 1']. With withLeads the leads are taken off first and rebuilt
// afterwards, since a merely reversed lead-in would lie at the end of the cut. SetLeads itself
// calls Reverse(0), so the two do not recurse without end.
int32_t Island::Reverse(int32_t withLeads)
{
    LeadsInfo kept;
    // Must come before ResetLeads, which overwrites leads.
    kept.Copy(leads);
    if (withLeads)
        ResetLeads();
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section)
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            if (Def* d = section->ElementAt(e)) {
                d->Reverse();
                d->boundsValid = 0;
            }
        }
        ReverseSlots(section->elements);
    }
    ReverseSlots(sections);
    if (withLeads) {
        areaValid = 0;
        SetLeads(kept, 0, nullptr);
    }
    return 1;
}

// Returns whether the contour was reversed; force reverses one that already runs correctly. Leads
// are rebuilt for the new direction, and the area is measured again and stored with the sign of
// the cut side.
bool Island::CorrectDirection(int32_t force)
{
    const bool wrong = IsWrongDirection();
    if (!wrong && !force) {
        reversed = 0;
        return false;
    }
    Reverse(1);
    areaValid = 0;
    const double a = GetArea();
    area = cutSide == Inner ? -std::fabs(a) : std::fabs(a);
    areaValid = 1;
    reversed = 0;
    return true;
}

// The order matters: a kerf on the wrong side may reverse the contour, and the flag has to
// describe the direction after that. The leads are reversed along with the contour, not rebuilt.
void Island::UpdateDirectionFlag()
{
    if (IsKerfWrong())
        Reverse(0);
    reversed = IsWrongDirection() ? 1 : 0;
}

// Both limits are exclusive: with 0.01 and 1, a gap of 0.5 gets a line and a gap of exactly 1 does
// not. The gap from the last element to the first is tested too.
bool Island::AddGapLines(double minGap, double maxGap, int32_t filter)
{
    ElementCursor walk(uint32_t(filter), this, 0);
    if (!walk.IsValid())
        return false;
    bool added = false;
    for (;;) {
        const Point2D end = walk.Current()->EndPoint();
        ElementCursor next(walk);
        const bool wrapped = next.Next();
        const Point2D start = next.Current()->StartPoint();
        const double d = end.DistanceTo(start);
        if (d > minGap && d < maxGap) {
            LineDef* line = new (std::nothrow) LineDef(end.X(), end.Y(), start.X(), start.Y(), 0);
            if (line) {
                // the line goes in front of the following element
                if (next.InsertAt(line, 0)) {
                    added = true;
                    ClearBoxCache(1);
                    // This line filled the closing gap in front of the first element, so the turn
                    // is complete.
                    if (wrapped)
                        break;
                    // The insertion moved the following element up one place; from the new line,
                    // Next reaches it.
                    walk = next;        // stands on the new line now
                } else {
                    delete line;
                }
            }
        }
        if (walk.Next())
            break;
    }
    return added;
}

// First rotates the Section until its seam no longer lies between two touching lines, then, for a
// nonzero length, resets the outer ends of the first and last line. Their inner ends stay fixed.
// The count n stays valid throughout because rotating only reorders.
void Island::JoinFirstSectionEnds(double length)
{
    Section* section = SectionAt(0);
    if (!section || section->Count() == 0)
        return;
    const int32_t n = section->Count();
    auto isLine = [](Def* d) { return d && d->kind == Def::KindLine; };
    // a closed loop of lines would turn for ever: at most one full turn
    for (int32_t turns = 0; turns < n; ++turns) {
        Def* first = section->ElementAt(0);
        Def* last = section->ElementAt(n - 1);
        if (!isLine(first) || !isLine(last))
            break;
        if (last->EndPoint().DistanceTo(first->StartPoint()) > 0.001)
            break;
        section->elements.Rotate(1);
    }
    Def* first = section->ElementAt(0);
    Def* last = section->ElementAt(n - 1);
    if (length != 0 && isLine(first) && isLine(last)) {
        const Point2D fe = first->EndPoint();
        const Point2D fs = first->StartPoint();
        // A line without extent gives no direction to measure along, so it is left unchanged.
        if (fe.DistanceTo(fs) > 0)
            first->SetStartPoint(fe.PointAtDistance(fs, length));
        const Point2D ls = last->StartPoint();
        const Point2D le = last->EndPoint();
        if (ls.DistanceTo(le) > 0)
            last->SetEndPoint(ls.PointAtDistance(le, length));
        first->boundsValid = 0;
        last->boundsValid = 0;
    }
    ClearBoxCache(1);
}

// Runs backwards so that a removal does not shift slots still to be visited. A Section goes only
// if this call emptied it; one that was empty before stays. The result counts slots, not Sections.
int32_t Island::RemoveEmptySlots(int32_t deleteEmptySections)
{
    int32_t removed = 0;
    for (int32_t s = sections.Count() - 1; s >= 0; --s) {
        Section* section = sections.Items()[s];
        if (!section)
            continue;
        int32_t here = 0;
        for (int32_t e = section->Count() - 1; e >= 0; --e) {
            if (!section->ElementAt(e)) {
                section->elements.RemoveAt(e, false);
                ++here;
            }
        }
        removed += here;
        if (deleteEmptySections && here > 0 && section->Count() == 0)
            sections.RemoveAt(s, true);
    }
    if (removed)
        ClearBoxCache(1);
    return removed;
}

// Deletes the elements from one cursor through the other, both included, and returns their number.
// Slots are only nulled during the walk, so positions stay comparable with the end cursor;
// compacting waits until the walk is over. After compacting, the indexes held by the caller's
// cursors may denote other elements.
int32_t Island::RemoveRange(ElementCursor& from, ElementCursor& to, int32_t compact,
                            int32_t deleteEmptySections)
{
    if (from.island != this || to.island != this || !from.IsValid() || !to.IsValid())
        return 0;
    ElementCursor walk(from);
    int32_t deleted = 0;
    while (walk.IsAtOrBefore(to)) {
        const bool atEnd = walk.IsSamePosition(to);
        Def*& slot = sections.Items()[walk.sectionIndex]->elements.At(walk.elementIndex);
        delete slot;
        slot = nullptr;
        ++deleted;
        if (atEnd)
            break;
        // the emptied slot no longer passes: settle on the next element
        if (walk.Next())
            break;
    }
    if (deleted) {
        ClearBoxCache(1);
        if (compact)
            RemoveEmptySlots(deleteEmptySections);
    }
    return deleted;
}
