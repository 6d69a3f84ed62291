// Classification of islands as outer, inner or central with their cut
// direction; the layer, crossing, nesting and order checks; slits; start
// points.
#include "geometry/profile/islands/IslandBuilder.h"

#include <initializer_list>
#include <new>

#include "app/TextHolder.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/islands/IslandContainment.h"

namespace {

const int32_t ClassifyTextId = 853;
const int32_t CrossingTextId = 2303;

// The Section of the first profile element, or the first Section.
Section* FirstProfileSection(Island* island)
{
    ElementCursor walk(IslandBuilder::ProfileWalk, island);
    if (walk.IsValid() && walk.Current())
        return walk.CurrentSection();
    // When the profile walk finds no element, the island still answers by its first Section;
    // StartsWith takes a null result as no match.
    return island->SectionAt(0);
}

// Compares only the first two characters of the first tool name with those of the code. A shorter
// code matches nothing, and a one-character name fails at its terminator.
bool StartsWith(Section* section, const VokText& code)
{
    if (!section || section->toolNames.Count() < 1 || code.Length() < 2)
        return false;
    const char16_t* name = section->ToolName(0).CStr();
    const char16_t* c = code.CStr();
    return name && name[0] == c[0] && name[1] == c[1];
}

// The first profile Section lies on the cutting layer.
bool OnCuttingLayer(Island* island)
{
    VokText code;
    VokDatabase::Get()->GetCutTypeCode(code, 0, 0);
    return StartsWith(FirstProfileSection(island), code);
}

bool IsClosedOuter(Island* island)
{
    return island->cutSide == Island::Outer && island->IsClosed(0);
}

}

// One Section whose first tool name begins with CT or BT is enough, wherever it stands in the
// island; OnCuttingLayer looks at a single Section and takes its code from the database.
bool IslandBuilder::HasCutLayer(Island* island)
{
    if (!island)
        return false;
    for (int32_t s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        if (!section || section->toolNames.Count() < 1)
            continue;
        const char16_t* name = section->ToolName(0).CStr();
        if (!name || !name[0] || !name[1])
            continue;
        if ((name[0] == u'C' || name[0] == u'B') && name[1] == u'T')
            return true;
    }
    return false;
}

bool IslandBuilder::IsOuterCutIsland(Island* island)
{
    return island && island->cutSide == Island::Outer && HasCutLayer(island);
}

bool IslandBuilder::Contains(Island* outer, Island* inner)
{
    if (!outer || !inner || outer == inner)
        return false;
    // The containment test reads a hole's own inside as outside; ask it as
    // an outline.
    const int32_t side = outer->cutSide;
    if (side == Island::Inner)
        outer->cutSide = Island::Outer;
    const bool inside = outer->Encloses(*inner, true, TestedProfileWalk, false);
    outer->cutSide = side;
    return inside;
}

// Takes the elements shorter than the gap tolerance out of the marked islands and returns how many
// went. With a tolerance of 0.1, a length of 0.08 goes and one of exactly 0.1 stays.
int32_t IslandBuilder::RemoveShortElements(int32_t removeIslands)
{
    if (!part)
        return 0;
    RefreshTolerances();
    int32_t removed = 0;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        ElementCursor walk(TrimWalk, island);
        bool any = false;
        if (walk.IsValid()) {
            do {
                Def* element = walk.Current();
                if (element && element->PathLength() < gapTolerance) {
                    // The element gives way to an empty slot, since closing up the list here would
                    // shift the positions the cursor still has to visit; RemoveEmptySlots does
                    // that once the walk is over.
                    walk.ReplaceCurrent(nullptr, 1);
                    any = true;
                    ++removed;
                }
            } while (!walk.Next());
        }
        if (any) {
            island->RemoveEmptySlots(1);
            island->ClearBoxCache(1);
        }
    }
    if (removed)
        part->Invalidate(true, true, false);
    if (removeIslands)
        RemoveEmptyIslands();
    return removed;
}

// Works in three passes: contours are first set to Central or provisionally to Outer, then each
// island's depth is counted as the number of outer cut islands around it, and an odd depth turns
// it to Inner. For an outline holding a hole that holds a further contour, the depths are 0, 1 and
// 2, giving Outer, Inner, Outer.
int32_t IslandBuilder::ClassifyIslands()
{
    if (!part)
        return 1;
    SetStatusAndStage(VokText(TextHolder::GetText(ClassifyTextId)), part->islands.Count());
    // The loop header has no increment: where an entry is removed, the next one slides into place
    // i and must be looked at too.
    for (int32_t i = 0; i < part->islands.Count();) {
        Island* island = part->islands.Items()[i];
        if (!island) {
            part->islands.RemoveAt(i, false);
            continue;
        }
        if (island->affectsRepair) {
            island->RemoveEmptySlots(1);
            if (OnCuttingLayer(island)) {
                ElementCursor walk(ProfileWalk, island);
                if (!walk.IsValid() || walk.Count() == 0) {
                    // An island on the cutting layer without a profile element has nothing to
                    // classify and leaves the part; ForgetIsland runs before the list lets it go.
                    ForgetIsland(island);
                    part->islands.RemoveAt(i, true);
                    continue;
                }
                if (!island->IsClosed(1)) {
                    island->cutSide = Island::Central;
                } else if (HasCutLayer(island)) {
                    // Outer is provisional. It also resets an island that an earlier run made
                    // Inner, which matters because the depth count below takes in only islands
                    // that are Outer at that moment.
                    island->cutSide = Island::Outer;
                    FixDirection(island);
                }
            }
        }
        ++i;
    }
    const int32_t n = part->islands.Count();
    DynArray<int32_t> depth;
    IslandContainment containment(part->islands, PlainSearches());
    for (int32_t i = 0; i < n; ++i) {
        Island* island = part->islands.Items()[i];
        int32_t count = 0;
        if (island && island->affectsRepair && island->cutSide != Island::Central) {
            for (int32_t k = 0, holders = containment.Holders(i); k < holders; ++k) {
                const int32_t j = containment.Found(k);
                Island* other = part->islands.Items()[j];
                if (other && other != island && other->affectsRepair && IsOuterCutIsland(other) &&
                    containment.Contains(j, i))
                    ++count;
            }
        }
        // A count is stored for every place, 0 for skipped and Central islands, so that depth and
        // the island list share their indexes.
        depth.InsertAt(count, -1);
        StepProgress();
    }
    // Sides change only after the depths are complete. Were the hole in the example made Inner
    // during the count, it would no longer count as a holder, and the contour inside it would get
    // depth 1 instead of 2.
    for (int32_t i = 0; i < n; ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || (depth.At(i) & 1) == 0 || !HasCutLayer(island))
            continue;
        island->cutSide = Island::Inner;
        if (island->IsClosed(0))
            FixDirection(island);
    }
    part->Invalidate(true, true, false);
    ClearStatus();
    return 1;
}

// Returns 0 as soon as the profile walk of a marked island meets a Section of cut type 9, and 1
// otherwise, also without a part.
int32_t IslandBuilder::CheckCutLayers()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        ElementCursor walk(ProfileWalk, island);
        if (!walk.IsValid())
            continue;
        do {
            Section* section = walk.CurrentSection();
            const char16_t* name =
                (section && section->toolNames.Count() > 0) ? section->ToolName(0).CStr() : u"";
            if (VokDatabase::Get()->CutTypeFromCode(name, true, 0) == 9)
                return 0;
        } while (!walk.NextSection());
    }
    return 1;
}

// Tests pairs of marked, non-central islands, each pair once, and turns the crossing points found
// into groups in Crossings. A pair where one island contains the other is not intersected.
int32_t IslandBuilder::CheckCrossings()
{
    crossingCount = 0;
    if (!part)
        return 0;
    const int32_t n = part->islands.Count();
    SetStatusAndStage(VokText(TextHolder::GetText(CrossingTextId)), n);
    CrossingList found(true);
    IslandContainment containment(part->islands, PlainSearches());
    for (int32_t i = 0; i < n; ++i) {
        Island* a = part->islands.Items()[i];
        if (a && a->affectsRepair && a->cutSide != Island::Central) {
            // Islands whose boxes stay apart neither cross nor need the
            // containment tests.
            for (int32_t k = 0, later = containment.LaterOverlapping(i); k < later; ++k) {
                const int32_t j = containment.Found(k);
                Island* b = part->islands.Items()[j];
                if (!b || !b->affectsRepair || b->cutSide == Island::Central ||
                    containment.Contains(i, j) || containment.Contains(j, i))
                    continue;
                a->IntersectsIsland(*b, 0, &found, L"CT,BT", nullptr, nullptr, 1);
            }
        }
        StepProgress();
    }
    ClearStatus();
    for (int32_t k = 0; k < found.Count(); ++k) {
        ElementCrossing* c = found.Items()[k];
        if (!c)
            continue;
        DefGroup* group = new (std::nothrow) DefGroup(c->point);
        if (!group)
            continue;
        // An entry at the point, so that distances to the group are measured
        // from the crossing.
        if (EndPoint* at = new (std::nothrow) EndPoint(c->point, EndPoint::CodeBoxCorner, nullptr, 0))
            group->entries.InsertAt(at, -1);
        Crossings.InsertAt(group, -1);
    }
    if (found.Count() > 0)
        crossingCount = Crossings.Count();
    return crossingCount;
}

// Returns 1 when the marked islands that are not closed outer ones each lie inside a closed outer
// one; islands with HasToolNT0 are exempt, and a part without islands passes. With collect at 0
// the first stray island ends the search; otherwise they are gathered in strayIslands, which only
// borrows the pointers, as the islands stay in the part.
int32_t IslandBuilder::CheckNesting(int32_t collect)
{
    if (!part || part->islands.Count() == 0)
        return 1;
    strayIslands.Clear();
    const int32_t n = part->islands.Count();
    for (int32_t i = 0; i < n; ++i) {
        // CheckIsland renews the closed state that IsClosedOuter reads below. It can also move
        // element ends and drop empty slots, so IslandContainment, which keeps boxes of the
        // islands, may only be built once this loop is done.
        if (Island* island = part->islands.Items()[i])
            CheckIsland(island, 0, 0);
    }
    IslandContainment containment(part->islands, PlainSearches());
    for (int32_t i = 0; i < n; ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair || island->HasToolNT0() || IsClosedOuter(island))
            continue;
        bool inside = false;
        for (int32_t k = 0, holders = containment.Holders(i); k < holders && !inside; ++k) {
            const int32_t j = containment.Found(k);
            Island* outer = part->islands.Items()[j];
            inside = outer && outer != island && outer->affectsRepair && IsClosedOuter(outer) &&
                     containment.Contains(j, i);
        }
        if (inside)
            continue;
        if (!collect)
            return 0;
        strayIslands.InsertAt(island, -1);
    }
    return collect ? (strayIslands.Count() == 0 ? 1 : 0) : 1;
}

// An island inside closed islands must have at least one of them after it in the list. Island 2
// with holders 0 and 5 passes because 5 > 2; with holders 0 and 1 the answer is 0. Islands inside
// nothing pass, closed outer ones are not examined, and a part without islands gives 0, unlike in
// CheckNesting.
int32_t IslandBuilder::CheckCutOrder()
{
    if (!part || part->islands.Count() == 0)
        return 0;
    const int32_t n = part->islands.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (Island* island = part->islands.Items()[i])
            CheckIsland(island, 0, 0);
    }
    IslandContainment containment(part->islands, PlainSearches());
    for (int32_t i = 0; i < n; ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair || IsClosedOuter(island))
            continue;
        bool contained = false, laterContainer = false;
        for (int32_t k = 0, holders = containment.Holders(i); k < holders; ++k) {
            const int32_t j = containment.Found(k);
            Island* outer = part->islands.Items()[j];
            if (!outer || outer == island || !outer->IsClosed(0) || !containment.Contains(j, i))
                continue;
            contained = true;
            laterContainer = laterContainer || j > i;
        }
        if (contained && !laterContainer)
            return 0;
    }
    return 1;
}

// Finds neighbouring elements where the second retraces the first backwards, and moves each such
// pair into a Section of its own of SlitType. Returns 1 when at least one pair was moved.
int32_t IslandBuilder::MakeSlits(Island* island)
{
    if (!island)
        return 0;
    // Pairs first, then the moves, so the walk never sees a half-made edit.
    DynArray<Def*> firsts, seconds;
    ElementCursor x(ProfileWalk, island);
    x.ToFirst();
    while (x.IsValid() && !IsCancelled()) {
        ElementCursor y(x);
        // Next answers true when no element follows, so the last element is not paired with the
        // first.
        if (y.Next())
            break;
        Def* a = x.Current();
        Def* b = y.Current();
        Section* section = x.CurrentSection();
        bool pair = false;
        if (a && b && a != b && section && section->joinKind != Section::SlitType) {
            // A line from (0,0) to (10,0) followed by one from (10,0) to (0,0) compares equal once
            // the second is reversed; the second reversal restores it.
            b->Reverse();
            pair = a->IsSame(*b);
            b->Reverse();
        }
        if (pair) {
            firsts.InsertAt(a, -1);
            seconds.InsertAt(b, -1);
            // Skips the partner, so an element belongs to one pair at most: of three coinciding
            // elements in a row, only the first two are paired.
            x = y;
        }
        if (x.Next())
            break;
    }
    int32_t moved = 0;
    for (int32_t k = 0; k < firsts.Count(); ++k) {
        ElementCursor at(0, island);
        int32_t e = -1, s = -1;
        // Positions are looked up again for each pair, because Sections inserted for earlier pairs
        // may have shifted the indexes.
        if (!at.FindElement(firsts.At(k), e, s))
            continue;
        at.sectionIndex = s;
        at.elementIndex = e;
        Section* from = island->SectionAt(s);
        Section* slit = from ? new (std::nothrow) Section(*from) : nullptr;
        if (!slit)
            continue;
        slit->kerf = 0;
        slit->joinKind = Section::SlitType;
        if (!at.InsertSection(slit, 0)) {
            delete slit;
            continue;
        }
        for (Def* d : {firsts.At(k), seconds.At(k)}) {
            ElementCursor find(0, island);
            if (!find.FindElement(d, e, s))
                continue;
            // The old slot is emptied before the slit takes the pointer, so that two Sections do
            // not hold the same element.
            island->SectionAt(s)->elements.At(e) = nullptr;
            slit->InsertElement(d, -1);
        }
        ++moved;
    }
    if (!moved)
        return 0;
    island->RemoveEmptySlots(1);
    island->ClearBoxCache(1);
    // The box itself is not used here: GetBounds also sets the island's own box member, which
    // BoundsOf in IslandContainment.cpp saves and restores for that reason.
    Box2D box;
    island->GetBounds(box, OutlineWalk);
    return 1;
}

int32_t IslandBuilder::MakeMarkedSlits()
{
    int32_t any = 0;
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (island && island->affectsRepair)
            any |= MakeSlits(island);
    }
    return any;
}

// An inner contour starts at its point nearest to the centre of its box, and an element is split
// there if need be. Other contours start at the existing element start nearest to the chosen box
// corner, the first of equals winning. For a box from (0,0) to (100,50), corner 2 gives the target
// (100,0).
int32_t IslandBuilder::SetStartPoint(Island* island, int32_t corner)
{
    if (!island || !island->IsClosed(0) || !OnCuttingLayer(island))
        return 0;
    Box2D box;
    island->GetBounds(box, OutlineWalk);
    if (island->cutSide == Island::Inner) {
        const Point2D centre((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2);
        Point2D onContour;
        ElementCursor closest(ProfileWalk, island);
        island->NearestPoint(onContour, closest, centre);
        ElementCursor at(ProfileWalk, island);
        if (island->NearestElement(onContour, at, 0, ProfileWalk) == NoValue || !at.Current())
            return 0;
        if (at.Current()->kind != Def::KindCircle)
            at.SplitAt(onContour);
        if (at.IsFirst())
            return 0;
        return island->SetStartAtCursor(at, false) ? 1 : 0;
    }
    Point2D target;
    switch (corner) {
    case 1: target = Point2D(box.MinX(), box.MaxY()); break;
    case 2: target = Point2D(box.MaxX(), box.MinY()); break;
    case 3: target = Point2D(box.MaxX(), box.MaxY()); break;
    default: target = Point2D(box.MinX(), box.MinY()); break;
    }
    ElementCursor walk(ProfileWalk, island);
    ElementCursor best(walk);
    double nearest = NoValue;
    if (walk.IsValid()) {
        do {
            if (Def* d = walk.Current()) {
                const double distance = d->StartPoint().DistanceTo(target);
                if (distance < nearest) {
                    nearest = distance;
                    best = walk;
                }
            }
        } while (!walk.Next());
    }
    if (nearest == NoValue)
        return 0;
    return island->SetStartAtCursor(best, false) ? 1 : 0;
}

// leadFlags may be null or shorter than the island list; only a non-zero flag at the island's
// index holds it back. Leads of the islands handled are reset even where the start stayed put.
int32_t IslandBuilder::SetStartPoints(const DynArray<int32_t>* leadFlags, int32_t corner)
{
    int32_t any = 0;
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        if (leadFlags && i < leadFlags->Count() && const_cast<DynArray<int32_t>*>(leadFlags)->At(i) != 0)
            continue;
        any |= SetStartPoint(island, corner);
        island->ResetLeads();
    }
    return any;
}

// NoValue serves as the starting best, so an island must give a smaller distance to be taken. When
// no visible island does, out and islandIndex keep what the caller put in; with a null part, out
// is detached.
double IslandBuilder::NearestElement(Part* part, const Point2D& point, ElementCursor& out,
                                     int32_t& islandIndex)
{
    if (!part) {
        out.Detach();
        return NoValue;
    }
    double best = NoValue;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->IsVisible())
            continue;
        ElementCursor at(ProfileWalk, island);
        const double d = island->NearestElement(point, at, 0, ProfileWalk);
        if (d < best) {
            best = d;
            out = at;
            islandIndex = i;
        }
    }
    return best;
}
