// Part queries and operations over the Islands: nearest elements and
// corners, first and last elements, reference points, merged Sections,
// stitches and the walks that hand every Island the same job.
#include "geometry/flat/Part.h"

#include <new>

#include "database/DatabaseConverter.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/IslandPrefetch.h"
#include "geometry/flat/StitchCutInfo.h"

namespace {

// Start value for the nearest searches, which any real hit must undercut. NearestElement and
// NearestElementBySection return it when nothing is found, whereas NearestCorner turns that case
// into -1.
const double NotFoundDistance = 2147483647.0;

// Every filter bit but reference points and marks.
const uint32_t ReferencePointWalk = 0xFFFFFFFFu & ~0x0180u;

// Frees the elements but keeps the section itself. Each slot is cleared before its element is
// deleted, so the array holds no dangling pointer at any moment, and the null slots are dropped at
// the end.
void DeleteElements(Section& section)
{
    for (int32_t i = section.elements.Count() - 1; i >= 0; --i) {
        Def* d = section.elements.Items()[i];
        section.elements.Items()[i] = nullptr;
        delete d;
    }
    section.elements.SetSize(0);
}

// Index of the Section in the array, searched from both ends at once.
int32_t FindFromBothEnds(DynPtrArray<Section>& sections, const Section* wanted)
{
    // The two indices close in on each other: with five sections the order is 0, 4, 1, 3, 2. An
    // empty array starts with hi at -1, so the loop is skipped and the result is -1.
    for (int32_t lo = 0, hi = sections.Count() - 1; lo <= hi; ++lo, --hi) {
        if (sections.Items()[lo] == wanted)
            return lo;
        if (sections.Items()[hi] == wanted)
            return hi;
    }
    return -1;
}

} // namespace

// A failing island does not stop the walk; the others are still remapped and the failure shows in
// the result.
bool Part::RemapReferences(DatabaseConverter& converter)
{
    bool ok = true;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && !island->RemapReferences(converter))
            ok = false;
    }
    return ok;
}

void Part::DrawAnnotations(DefDrawContext& context, int32_t value)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->DrawAnnotations(context, value);
    }
}

// The bits select reference points by type. With a list the caller receives the removed points,
// and with null they are deleted.
void Part::TakeReferencePoints(int32_t bits, DynPtrArray<Def>* taken)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        islandprefetch::Ahead(islands.Items(), islands.Count(), i);
        if (Island* island = islands.Items()[i])
            TakeReferencePoints(*island, bits, taken);
    }
    Invalidate(true, true, false);
}

void Part::TakeReferencePoints(Island& island, int32_t bits, DynPtrArray<Def>* taken)
{
    bool any = false;
    ElementCursor walk(ReferencePointWalk, &island, 0);
    if (walk.IsValid()) {
        do {
            Def* d = walk.Current();
            // In a do-while loop, continue jumps to the condition, so the cursor still moves on to
            // the next element.
            if (d->kind != Def::KindReferencePoint || (static_cast<ReferencePointDef*>(d)->type & bits) == 0)
                continue;
            // The slot is emptied before the element is handed over or deleted, so the section no
            // longer refers to it. The slot itself stays until the walk is over, which keeps the
            // cursor's indices valid.
            walk.ReplaceCurrent(nullptr, 0);
            if (taken)
                taken->InsertAt(d, -1);
            else
                delete d;
            any = true;
        } while (!walk.Next());
    }
    // Empty slots and the cached box need attention just when a point was taken from this island.
    if (any) {
        island.RemoveEmptySlots(1);
        island.ClearBoxCache(1);
    }
}

// The elements go to the first island with an element on its cut profile. On success the list is
// emptied because ownership has moved; on false it is untouched and still belongs to the caller.
bool Part::InsertElementsAtStart(DynPtrArray<Def>& list)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        ElementCursor at(ElementCursor::CutProfile, island, 0);
        if (!island || !at.IsValid())
            continue;
        for (int32_t k = 0; k < list.Count(); ++k) {
            if (Def* d = list.Items()[k])
                at.InsertAt(d, 0);
        }
        // The Island owns them now.
        list.SetSize(0);
        island->ClearBoxCache(1);
        Invalidate(true, true, false);
        return true;
    }
    return false;
}

// Replaces a section and the marked sections after it by a single line. With A followed by marked
// B and C and unmarked D, B and C are removed, A becomes one line from A's start to C's end, and
// done stays false. Done is true when no section follows or the walk has come round to the
// starting section.
void Part::MergeJoinedSections(Island& island, Section* section, ElementCursor& cursor,
                               bool& done)
{
    cursor.PushFlags(0);
    // Both ends are read now because the elements that define them are deleted further down.
    const Point2D start = section->GetStartPoint();
    Point2D end = section->GetEndPoint();
    done = cursor.NextSection();
    while (!done) {
        Section* next = cursor.CurrentSection();
        if (!next || next == section) {
            done = true;
            break;
        }
        // An unmarked section ends the run but not the caller's walk, so done stays false and the
        // cursor rests on that section.
        if ((next->marks & Section::MarkMerge) == 0)
            break;
        end = next->GetEndPoint();
        DeleteElements(*next);
        // Removing the section moves the following one into its index, which is why the loop asks
        // for the current section again instead of stepping the cursor.
        const int32_t at = FindFromBothEnds(island.sections, next);
        if (at >= 0)
            island.sections.RemoveAt(at, island.sections.Owns());
    }
    DeleteElements(*section);
    // If either end is missing there is no line to draw, and the section stays in the island
    // without elements.
    if (!Def::IsNoPoint(start) && !Def::IsNoPoint(end))
        section->InsertElement(new (std::nothrow) LineDef(start, end));
    // The loop is left by break, never by return, so the flags pushed at the top are restored on
    // each path.
    cursor.PopFlags();
    island.ClearBoxCache(1);
    Invalidate(true, true, false);
}

int32_t Part::CountCornerElements()
{
    int32_t n = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && island->IsActive())
            n += island->CountCornerElements();
    }
    return n;
}

// Looks at active islands only and returns -1 with a detached cursor when none has a corner. On
// equal distances the earlier island wins, since a later one must be strictly nearer.
double Part::NearestCorner(const Point2D& point, int32_t* islandIndex, ElementCursor& cursor)
{
    double best = NotFoundDistance;
    int32_t bestIndex = -1;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        // Each island searches with a copy, so a candidate that loses does not disturb the best
        // position found so far.
        ElementCursor candidate(cursor);
        const double d = island->NearestCorner(point, candidate);
        if (d != NotFoundDistance && d < best) {
            best = d;
            bestIndex = i;
            cursor.Assign(candidate);
        }
    }
    if (islandIndex)
        *islandIndex = bestIndex;
    if (bestIndex < 0) {
        cursor.Detach();
        return -1;
    }
    return best;
}

// Unlike NearestCorner this also covers inactive islands, and when nothing is found it leaves the
// caller's cursor as it was.
double Part::NearestElement(const Point2D& point, ElementCursor& cursor)
{
    double best = NotFoundDistance;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        ElementCursor work(cursor);
        work.SetIsland(island, 0);
        ElementCursor walk(ElementCursor::CutProfile, island, 0);
        if (!walk.IsValid())
            continue;
        double nearest = NotFoundDistance;
        do {
            const double d = walk.Current()->DistanceTo(point);
            if (d < nearest) {
                nearest = d;
                // Just the position is taken over from the walk, so its cut profile filter does
                // not reach the caller's cursor.
                work.sectionIndex = walk.sectionIndex;
                work.elementIndex = walk.elementIndex;
            }
        } while (nearest != 0 && !walk.Next());
        if (nearest < best) {
            best = nearest;
            cursor.Assign(work);
        }
    }
    return best;
}

// The three indices belong together and change together; they are all -1 when no section offers an
// element. Ties keep the first hit.
double Part::NearestElementBySection(const Point2D& point, int32_t& islandIndex,
                                     int32_t& sectionIndex, int32_t& elementIndex)
{
    double best = NotFoundDistance;
    islandIndex = sectionIndex = elementIndex = -1;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section)
                continue;
            int32_t e = -1;
            const double d = section->FindNearestElement(point, e);
            if (e >= 0 && d < best) {
                best = d;
                islandIndex = i;
                sectionIndex = s;
                elementIndex = e;
            }
        }
    }
    return best;
}

// Islands without a matching element are passed over, so the result may come from a later island
// than the first active one.
Def* Part::FirstElement(bool skipSpecialSections)
{
    uint32_t filter = ElementCursor::SkipNotches;
    if (skipSpecialSections)
        filter |= ElementCursor::SkipSpecialSections;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        ElementCursor walk(filter, island, 0);
        if (walk.IsValid())
            return walk.Current();
    }
    return nullptr;
}

// Gives the last element of the first active island that has a match, not that of the last island.
Def* Part::LastElement(bool skipSpecialSections)
{
    uint32_t filter = ElementCursor::SkipNotches;
    if (skipSpecialSections)
        filter |= ElementCursor::SkipSpecialSections;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        ElementCursor walk(filter, island, 0);
        if (!walk.IsValid())
            continue;
        walk.ToLast();
        return walk.Current();
    }
    return nullptr;
}

// The caller's cursor is bound to one island after another, so its former position is lost either
// way. It ends on the element when found and detached otherwise.
bool Part::FindElementCursor(const Def* element, ElementCursor& cursor)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        cursor.SetIsland(island, 0);
        if (!island || !cursor.IsValid() || !island->IsActive())
            continue;
        int32_t e = cursor.elementIndex, s = cursor.sectionIndex;
        if (cursor.FindElement(element, e, s)) {
            cursor.sectionIndex = s;
            cursor.elementIndex = e;
            return true;
        }
    }
    cursor.Detach();
    return false;
}

// Returns a new object holding clones, so the islands keep their own stitches. The result is null
// when no active island has stitch positions, and also when the object cannot be allocated.
StitchCutInfo* Part::CollectStitches()
{
    StitchCutInfo* all = nullptr;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive() || !island->stitchCut ||
            island->stitchCut->positions.Count() == 0)
            continue;
        if (!all) {
            all = static_cast<StitchCutInfo*>(StitchCutInfo::Create());
            if (!all)
                return nullptr;
        }
        DynPtrArray<StitchPos>& from = island->stitchCut->positions;
        for (int32_t k = 0; k < from.Count(); ++k) {
            if (!from.Items()[k])
                continue;
            if (StitchPos* copy = from.Items()[k]->Clone())
                all->positions.InsertAt(copy, -1);
        }
    }
    return all;
}

// ---- searches over a plain element list -----------------------------------

namespace {

// State value of a search that is still open. A hit replaces it with the caller's result code, so
// several searches can be called in a row on the same state and those after the first hit do
// nothing.
const int32_t Searching = 4;

bool Found(int32_t at, int32_t& index, int32_t& state, int32_t result)
{
    index = at;
    state = result;
    return true;
}

// First element whose nearer end has exactly the point's coordinate on
// the axis (0 x, 1 y); -1 when none.
int32_t FindByAxis(const DynPtrArray<Def>& list, const Point2D& point, int32_t axis)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        const Def* d = list.Items()[i];
        if (!d)
            continue;
        const Point2D end = d->NearerEnd(point);
        // The coordinates are compared exactly, without a tolerance, and just the end nearer to
        // the point is considered.
        if (axis == 0 ? end.X() == point.X() : end.Y() == point.Y())
            return i;
    }
    return -1;
}

// The whole list is tried on the first axis before the other one gets a turn. For the point (10,
// 5) and nearer ends (3, 5) and (10, 8), axis 0 first finds index 1, while axis 1 first finds
// index 0.
bool FindByAxes(const DynPtrArray<Def>& list, const Point2D& point, int32_t firstAxis,
                int32_t& index, int32_t& state, int32_t result)
{
    if (state != Searching)
        return false;
    int32_t at = FindByAxis(list, point, firstAxis);
    if (at < 0)
        at = FindByAxis(list, point, 1 - firstAxis);
    return at >= 0 && Found(at, index, state, result);
}

} // namespace

// Requires both coordinates to match, unlike the two axis searches. On a miss index and state are
// left alone, so a looser search can follow.
bool Part::FindElementByEnd(const DynPtrArray<Def>& list, const Point2D& point,
                            int32_t& index, int32_t& state, int32_t result)
{
    if (state != Searching)
        return false;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const Def* d = list.Items()[i];
        if (d && point.Equals(d->NearerEnd(point)))
            return Found(i, index, state, result);
    }
    return false;
}

bool Part::FindElementByEndX(const DynPtrArray<Def>& list, const Point2D& point,
                             int32_t& index, int32_t& state, int32_t result)
{
    return FindByAxes(list, point, 0, index, state, result);
}

bool Part::FindElementByEndY(const DynPtrArray<Def>& list, const Point2D& point,
                             int32_t& index, int32_t& state, int32_t result)
{
    return FindByAxes(list, point, 1, index, state, result);
}
