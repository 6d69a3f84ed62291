// Joining element ends: appending elements to the chain being built.
#include "geometry/profile/islands/IslandBuilder.h"

#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "app/ProgressMonitor.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/profile/islands/SettingsClasses.h"
#include "geometry/profile/split/RangeCopyState.h"
#include "manufacture/leads/LeadsInfo.h"

namespace {

// Refits an arc between new start p and end e, keeping its sweep and direction.
int32_t RefitArc(ArcDef& arc, const Point2D& p, const Point2D& e)
{
    // The sweep and the chord fix the arc. A counter-clockwise quarter from (1,0) to (0,1) has
    // chord direction 135, so its start angle is 135 - 90 - 45 = 0 and its end angle 90; the
    // radius is 1.414 / (2 * 0.707) = 1, and going back from the start point by that radius gives
    // the centre (0,0).
    const double sweep = arc.Sweep();
    const double half = sweep / 2;
    const double chord = p.DistanceTo(e);
    const double c = AngleOf(e.Y() - p.Y(), e.X() - p.X(), true, 0.01);
    double start, end;
    if (arc.clockwise) {
        start = NormaliseAngle(c + 90 + half);
        end = NormaliseAngle(start - sweep);
    } else {
        start = NormaliseAngle(c - 90 - half);
        end = NormaliseAngle(start + sweep);
    }
    const double s = SinDeg(half);
    // A half sweep with sine 0 cannot give a radius from the chord, so the old radius is kept.
    const double radius = s != 0 ? chord / (2 * s) : arc.radius;
    double cx = 0, cy = 0;
    PolarPoint(cx, cy, p.X(), p.Y(), radius, start + 180);
    arc.centreX = cx;
    arc.centreY = cy;
    arc.radius = radius;
    arc.startAngle = start;
    arc.endAngle = end;
    arc.boundsValid = 0;
    return 1;
}

bool JoiningSamePoint(Point2D a, const Point2D& b, double tolerance)
{
    a.SetTolerance(tolerance);
    return a.Equals(b);
}

}

// Brings the first element's end and the second's start together at one junction: the given point,
// else their intersection, of two the one nearer the middle of the gap, else that middle. Ends at
// (9,0) and (10,1) without an intersection meet at (9.5,0.5). Elements facing the wrong way are
// reversed before Join.
EndJoin::EndJoin(Def* first, Def* second, const Point2D* at)
    : joined(0), junction(2147483647.0, 2147483647.0), group(nullptr)
{
    if (!first || !second || first == second)
        return;
    if (at) {
        junction = *at;
    } else {
        const Point2D a = first->EndPoint(), b = second->StartPoint();
        const Point2D mid((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2);
        Point2D p1, p2;
        const int32_t n = first->Intersect(*second, &p1, &p2, false);
        if (n == 1)
            junction = p1;
        else if (n >= 2)
            junction = p1.DistanceTo(mid) < p2.DistanceTo(mid) ? p1 : p2;
        else
            junction = mid;
    }
    if (!JoiningSamePoint(first->NearerEnd(junction), first->EndPoint(), 0.01))
        first->Reverse();
    if (!JoiningSamePoint(second->NearerEnd(junction), second->StartPoint(), 0.01))
        second->Reverse();
    Join(first, second);
}

// Handles lines and arcs in their four combinations. With another kind, joined stays 0 and the
// geometry is left as it is, which CloseChain takes as a break in the chain.
void EndJoin::Join(Def* first, Def* second)
{
    if (!first || !second)
        return;
    const bool line1 = first->kind == Def::KindLine, arc1 = first->kind == Def::KindArc;
    const bool line2 = second->kind == Def::KindLine, arc2 = second->kind == Def::KindArc;
    if (line1 && line2) {
        first->SetEndPoint(junction);
        second->SetStartPoint(junction);
        joined = 1;
    } else if (line1 && arc2) {
        ArcDef* arc = static_cast<ArcDef*>(second);
        joined = RefitArc(*arc, junction, arc->EndPoint()) ? 1 : 0;
        // The line takes the refitted arc's own start point rather than the junction, so rounding
        // in the refit leaves no gap between them.
        first->SetEndPoint(arc->StartPoint());
    } else if (arc1 && line2) {
        ArcDef* arc = static_cast<ArcDef*>(first);
        joined = RefitArc(*arc, arc->StartPoint(), junction) ? 1 : 0;
        second->SetStartPoint(arc->EndPoint());
    } else if (arc1 && arc2) {
        ArcDef* a = static_cast<ArcDef*>(first);
        ArcDef* b = static_cast<ArcDef*>(second);
        const int32_t ra = RefitArc(*a, a->StartPoint(), junction);
        const int32_t rb = RefitArc(*b, junction, b->EndPoint());
        joined = (ra && rb) ? 1 : 0;
    }
    first->boundsValid = 0;
    second->boundsValid = 0;
}

// Joins the two ends recorded in a group, which needs exactly two entries with cursors. The first
// end is made the end of its contour and the second the start of its contour, by reversing islands
// where the codes say otherwise, and then the two elements are joined. When they come from
// different islands, the second island's contents go over to the first.
EndJoin::EndJoin(DefGroup* gapGroup, const Point2D* at)
    : joined(0), junction(2147483647.0, 2147483647.0), group(gapGroup)
{
    if (!group || group->Count() != 2)
        return;
    EndPoint* e0 = group->entries.At(0);
    EndPoint* e1 = group->entries.At(1);
    if (!e0 || !e1 || !e0->cursor || !e1->cursor)
        return;
    ElementCursor ca(*e0->cursor), cb(*e1->cursor);
    ca.SetFlags(IslandBuilder::ProfileWalk);
    cb.SetFlags(IslandBuilder::ProfileWalk);
    Def* a = ca.Current();
    Def* b = cb.Current();
    if (!a || !b)
        return;
    // Both ends belong to one element, so there is no neighbour to join; the arc is completed to a
    // full circle or ellipse instead.
    if (a == b) {
        if (a->kind == Def::KindEllArc)
            CloseEllArcToEllipse();
        else
            CloseArcToCircle();
        return;
    }
    Island* ia = ca.island;
    Island* ib = cb.island;
    const bool same = ia == ib;
    if (!same) {
        // Islands can be strung together only at their outermost elements; within one island the
        // two elements must be neighbours. Otherwise joined stays 0.
        if (!(ca.IsFirst() || ca.IsLast()) || !(cb.IsFirst() || cb.IsLast()))
            return;
    } else if (!ca.IsNextOf(cb) && !cb.IsNextOf(ca)) {
        return;
    }
    // Reversing the island turns this start into an end. In the same island the other entry swaps
    // its code along with it; in a separate island the element at the join is afterwards the last
    // one, so a is fetched again.
    if (e0->endCode == EndPoint::CodeStart) {
        ia->Reverse(1);
        e0->endCode = EndPoint::CodeEnd;
        if (same) {
            if (e1->endCode == EndPoint::CodeEnd)
                e1->endCode = EndPoint::CodeStart;
        } else {
            ElementCursor last(IslandBuilder::ProfileWalk, ia);
            last.ToLast();
            a = last.Current();
        }
    }
    if (e1->endCode == EndPoint::CodeEnd) {
        // Within one island a reversal would turn the first end round again, so this combination
        // is given up.
        if (same)
            return;
        ib->Reverse(1);
        e1->endCode = EndPoint::CodeStart;
        ElementCursor first(IslandBuilder::ProfileWalk, ib);
        first.ToFirst();
        b = first.Current();
    }
    if (!a || !b)
        return;
    if (at) {
        junction = *at;
    } else {
        const Point2D p = a->EndPoint(), q = b->StartPoint();
        junction = Point2D((p.X() + q.X()) / 2, (p.Y() + q.Y()) / 2);
    }
    Join(a, b);
    if (!same) {
        CopyWholeIsland(*ia, *ib);
        // The second island itself stays where it is listed, now without Sections.
        ib->sections.DeleteAll();
    }
}

// Replaces an arc of at least 180 degrees by a circle with the same centre, radius, start angle
// and direction, so the contour still begins at the same point. A smaller arc is refused and
// joined stays 0. The cursor's island takes over the circle only if the replacement succeeds.
int32_t EndJoin::CloseArcToCircle()
{
    if (!group || group->Count() < 1 || !group->entries.At(0)->cursor)
        return 0;
    ElementCursor& cursor = *group->entries.At(0)->cursor;
    Def* element = cursor.Current();
    if (!element || element->kind != Def::KindArc)
        return 0;
    ArcDef* arc = static_cast<ArcDef*>(element);
    if (arc->Sweep() < 180)
        return 0;
    CircleDef* circle = new (std::nothrow)
        CircleDef(arc->centreX, arc->centreY, arc->radius, arc->startAngle, arc->clockwise);
    if (!circle)
        return 0;
    if (!cursor.ReplaceCurrent(circle, 1)) {
        delete circle;
        return 0;
    }
    joined = 1;
    return 1;
}

int32_t EndJoin::CloseEllArcToEllipse()
{
    if (!group || group->Count() < 1 || !group->entries.At(0)->cursor)
        return 0;
    ElementCursor& cursor = *group->entries.At(0)->cursor;
    Def* element = cursor.Current();
    if (!element || element->kind != Def::KindEllArc)
        return 0;
    EllArcDef* arc = static_cast<EllArcDef*>(element);
    if (arc->Sweep() < 180)
        return 0;
    EllipseDef* ellipse = new (std::nothrow) EllipseDef(
        arc->centreX, arc->centreY, arc->radiusX, arc->radiusY, arc->startAngle, arc->rotation,
        arc->clockwise);
    if (!ellipse)
        return 0;
    if (!cursor.ReplaceCurrent(ellipse, 1)) {
        delete ellipse;
        return 0;
    }
    joined = 1;
    return 1;
}

namespace {

// Same kind, and start, end and middle points within tolerance.
bool SameElement(const Def& a, const Def& b, double tolerance)
{
    // The middle point tells apart arcs that share both ends, such as the two halves of a circle
    // over one diameter.
    return a.kind == b.kind && JoiningSamePoint(a.StartPoint(), b.StartPoint(), tolerance) &&
           JoiningSamePoint(a.EndPoint(), b.EndPoint(), tolerance) &&
           JoiningSamePoint(a.MidPoint(), b.MidPoint(), tolerance);
}

// Whether the overlap lies inside the element, touching neither end.
bool StrictlyInside(const Def& element, const Def& overlap, double tolerance)
{
    return !JoiningSamePoint(overlap.StartPoint(), element.StartPoint(), tolerance) &&
           !JoiningSamePoint(overlap.EndPoint(), element.EndPoint(), tolerance);
}

// Replaces the cursor's element by its piece outside the overlap: from its
// start to the overlap's start, or else from the overlap's end to its end.
// A piece shorter than the length tolerance leaves an empty slot.
void TrimAgainst(ElementCursor& cursor, const Def& overlap, double tolerance)
{
    Def* element = cursor.Current();
    if (!element)
        return;
    Def* piece = nullptr;
    // For a line from 0 to 10, an overlap from 6 to 10 leaves the piece 0 to 6, while an overlap
    // from 0 to 4 leaves 4 to 10.
    if (!JoiningSamePoint(element->StartPoint(), overlap.StartPoint(), tolerance)) {
        Point2D at = overlap.StartPoint();
        piece = element->PieceAt(at, true);
    } else {
        Point2D at = overlap.EndPoint();
        piece = element->PieceAt(at, false);
    }
    if (piece && piece->PathLength() < Def::LengthTolerance()) {
        delete piece;
        piece = nullptr;
    }
    if (!cursor.ReplaceCurrent(piece, 1))
        delete piece;
}

void DeleteAt(ElementCursor& cursor)
{
    if (cursor.Current())
        cursor.ReplaceCurrent(nullptr, 1);
}

// The entry's element, found again where an anchored cursor's element has
// moved since the group was made; null when it is gone.
Def* AnchoredElement(EndPoint* entry)
{
    if (!entry || !entry->cursor)
        return nullptr;
    ElementCursor& cursor = *entry->cursor;
    if (cursor.anchor && !cursor.FindAnchor())
        return nullptr;
    return cursor.Current();
}

}

int32_t IslandBuilder::ResolveOverlay(OverlayGroup* group)
{
    if (!group || group->Count() < 2)
        return 1;
    EndPoint* ea = group->entries.At(0);
    EndPoint* eb = group->entries.At(1);
    Def* a = AnchoredElement(ea);
    Def* b = AnchoredElement(eb);
    if (!a || !b)
        return 1;
    const double lengthTolerance = Def::LengthTolerance();
    // The common stretch is taken once from each side, so that each element is compared and
    // trimmed with its own version of it. Both pieces belong to this method and are deleted here.
    Def* oa = a->CommonPart(*b, lengthTolerance);
    Def* ob = oa ? b->CommonPart(*a, lengthTolerance) : nullptr;
    if (!oa || !ob) {
        delete oa;
        delete ob;
        return 1;
    }
    const double t = gapTolerance;
    const bool coveredA = SameElement(*oa, *a, t);
    const bool coveredB = SameElement(*ob, *b, t);
    const bool sameKind = a->kind == b->kind;
    ElementCursor& ca = *ea->cursor;
    ElementCursor& cb = *eb->cursor;
    int32_t result = 1;
    bool join = false;
    if (coveredA && coveredB) {
        DeleteAt(cb);
    } else if (coveredA) {
        const bool inside = StrictlyInside(*b, *ob, t);
        DeleteAt(ca);
        if (!inside) {
            if (!sameKind)
                TrimAgainst(cb, *ob, t);
            join = true;
        }
    } else if (coveredB) {
        DeleteAt(cb);
        if (!StrictlyInside(*a, *oa, t)) {
            if (!sameKind)
                TrimAgainst(ca, *oa, t);
            join = true;
        }
    } else {
        if (!sameKind)
            TrimAgainst(ca, *oa, t);
        TrimAgainst(cb, *ob, t);
        join = true;
    }
    delete oa;
    delete ob;
    if (join) {
        EndJoin joinRecord(group, nullptr);
        result = joinRecord.joined;
    }
    return result;
}

// Walks from first towards last and checks that each element starts where the one before it ends.
// Returns 1 when last is reached. At a break it returns 0 and moves last back to the final element
// still connected, which CheckGaps uses to find the next run. A chain of one element is whole at
// once.
int32_t IslandBuilder::CloseChain(ElementCursor& first, ElementCursor& last, int32_t closeGaps,
                                  double largestGap)
{
    if (IsCancelled() || first.island != last.island)
        return 0;
    ElementCursor walk(first);
    walk.SetFlags(ProfileWalk);
    if (!walk.Current())
        return 0;
    if (walk.IsSamePosition(last))
        return 1;
    // The closing distance is the lower limit here, so callers that pass 0 get exactly that
    // distance.
    if (largestGap < closingDistance)
        largestGap = closingDistance;
    const double lengthTolerance = Def::LengthTolerance();
    for (;;) {
        Def* x = walk.Current();
        ElementCursor next(walk);
        if (next.Next() || !next.Current()) {
            last = walk;
            return 0;
        }
        Def* y = next.Current();
        const Point2D end = x->EndPoint();
        const double gap = end.DistanceTo(y->StartPoint());
        if (gap < gapTolerance) {
            // A gap within the tolerance is accepted even with closeGaps at 0. With a gap
            // tolerance of 0.1 and a length tolerance of 0.001, a gap of 0.05 is pulled shut, one
            // of 0.0005 is left alone, and one of 0.3 goes on to the test below.
            if (gap > lengthTolerance) {
                y->SetStartPoint(end);
                // Reads the point back from y, so the two ends agree even if y could not take the
                // requested start exactly.
                x->SetEndPoint(y->StartPoint());
                x->boundsValid = y->boundsValid = 0;
            }
        } else if (!closeGaps || gap >= largestGap) {
            last = walk;
            return 0;
        } else {
            // The junction is where x ends now, so the following element is the one that has to
            // reach across the gap.
            EndJoin join(x, y, &end);
            if (!join.IsJoined()) {
                last = walk;
                return 0;
            }
        }
        walk = next;
        if (walk.IsSamePosition(last))
            return 1;
    }
}

// Covers the joints from the first profile element to the last; whether the last meets the first
// again is left to CheckIsland.
int32_t IslandBuilder::CloseIsland(Island* island, int32_t closeGaps, double largestGap)
{
    if (!island || IsCancelled())
        return 0;
    ElementCursor first(ProfileWalk, island);
    ElementCursor last(ProfileWalk, island);
    first.ToFirst();
    last.ToLast();
    return CloseChain(first, last, closeGaps, largestGap);
}

// Decides whether the island is closed and stores the answer in it: the chain must hold
// throughout, and its end must lie within the gap tolerance of its start. An end at (0,0.05)
// closes on a start at (0,0) with tolerance 0.1. The leads are copied first and put back after the
// closed state and the slots have been settled.
int32_t IslandBuilder::CheckIsland(Island* island, int32_t closeGaps, double largestGap)
{
    if (!island)
        return 0;
    LeadsInfo kept;
    kept.Copy(island->leads);
    int32_t result = CloseIsland(island, closeGaps, largestGap);
    if (result == 1) {
        Point2D s, e;
        island->GetStartPoint(s, ProfileWalk);
        island->GetEndPoint(e, ProfileWalk);
        result = s.DistanceTo(e) < gapTolerance ? 1 : 0;
    }
    island->SetClosed(result);
    island->RemoveEmptySlots(1);
    island->SetLeads(kept, 0, nullptr);
    return result;
}

// Returns 1 for a closed island and 0 for an open one, whose leads are reset. The shortcut for a
// single element is tried first, unless plain searches are asked for; a negative answer from it
// means the full check has to run.
int32_t IslandBuilder::SettleForChaining(Island* island)
{
    if (!island)
        return 0;
    if (!PlainSearches()) {
        const int32_t settled = SettleLooseElement(island);
        if (settled >= 0)
            return settled;
    }
    ElementCursor walk(ProfileWalk, island);
    if (walk.IsValid() && CheckIsland(island, 0, 0) == 1)
        return 1;
    island->ResetLeads();
    return 0;
}

// Gives the result of CheckIsland for an island of one element from its two end points alone.
// Returns -1, with nothing changed, when the island does not qualify.
int32_t IslandBuilder::SettleLooseElement(Island* island)
{
    // One Section of the contour, one element the profile walk takes, and
    // leads of no kind: CheckIsland then walks nothing, and putting the
    // leads back removes no Section and leaves them as they were.
    if (island->sections.Count() != 1)
        return -1;
    Section* section = island->sections.Items()[0];
    if (!section || section->IsLeadOrCorner() || section->Count() != 1)
        return -1;
    LeadsInfo& leads = island->leads;
    if (leads.leadInKind != 0 || leads.leadOutKind != 0 || leads.overcut == LeadsInfo::ValueFromTool)
        return -1;
    ElementCursor walk(ProfileWalk, island);
    if (!walk.IsValid() || walk.sectionIndex != 0 || walk.elementIndex != 0)
        return -1;
    Def* element = section->elements.Items()[0];
    // CloseIsland and CloseChain each ask once.
    const bool cancelled = IsCancelled() || IsCancelled();
    int32_t closed = 0;
    if (!cancelled) {
        Point2D s, e;
        s.Assign(element->StartPoint());
        e.Assign(element->EndPoint());
        closed = s.DistanceTo(e) < gapTolerance ? 1 : 0;
    }
    island->SetClosed(closed);
    island->ClearBoxCache(0);
    // An open island loses its lead settings here, as it does through ResetLeads on the full path.
    if (!closed) {
        const LeadsInfo none;
        leads.Copy(none);
    }
    return closed;
}

// Moves the chain on by one element: opens an island or Section where needed, turns the element to
// start at chainPoint, appends it, and advances chainPoint to its other end. Returns the direction
// at that end, or 0 when the entry is out of range, already used or cannot be placed.
double IslandBuilder::AppendToChain(int32_t entryPosition, Point2D& chainPoint)
{
    if (entryPosition < 0 || entryPosition >= index.Count() || !index.IsFree(entryPosition))
        return 0;
    Def* element = index.ElementOf(entryPosition);
    Section* source = index.SectionOf(entryPosition);
    Island* sourceIsland = index.IslandOf(entryPosition);
    if (!element || !source || !sourceIsland)
        return 0;

    // A circle is a whole contour by itself, so it neither continues the current island nor shares
    // its Section.
    if (element->kind == Def::KindCircle) {
        currentIsland = nullptr;
        currentSection = nullptr;
    }
    if (!currentIsland) {
        // The pin knows the source island's side when that is all it gives.
        const int32_t side = index.PlainCutSideOf(entryPosition);
        Island* island = new (std::nothrow) Island(side >= 0 ? side : sourceIsland->cutSide);
        if (!island)
            return 0;
        if (side < 0 && sourceIsland->stitchCut)
            island->stitchCut = sourceIsland->stitchCut->Clone();
        island->affectsRepair = 1;
        part->InsertIsland(island, -1);
        currentIsland = island;
        currentSection = nullptr;
    }
    const Section* from = ChainCopySource(entryPosition, source);
    // A Section holds elements of equal settings, so a change of settings along the chain opens a
    // new Section within the same island.
    if (!currentSection || !ChainSectionTakes(entryPosition, *from)) {
        Section* section = new (std::nothrow) Section(*from);
        if (!section)
            return 0;
        currentIsland->InsertSection(section, -1);
        currentSection = section;
        // The copy against its source while the source is at hand.
        const int32_t settings = index.SettingsOf(entryPosition);
        if (settings >= 0)
            KeepChainAnswer(section, settings, section->SameSettings(*from));
    }

    Point2D start = element->StartPoint();
    // With the chain at (5,0), an element from (9,0) to (5,0) is reversed, so that it runs on from
    // (5,0) to (9,0).
    Point2D nearer = element->NearerEnd(chainPoint);
    nearer.SetTolerance(0.01);
    if (!nearer.Equals(start))
        element->Reverse();
    if (VokDatabase::Get()->setup.joinLoose && element->kind != Def::KindCircle &&
        element->StartPoint().DistanceTo(chainPoint) < gapTolerance) {
        // Closes the small remaining offset exactly; a circle has no free start to move and is
        // excluded.
        element->SetStartPoint(chainPoint);
        element->boundsValid = 0;
    }

    currentSection->InsertElement(element, -1);
    chainPoint = element->EndPoint();
    index.AskAhead(chainPoint);   // where the next search looks
    index.SetUsedFlag(entryPosition, EndPointIndex::FlagUsed);
    --remainingCount;

    Point2D first;
    currentIsland->GetStartPoint(first, OutlineWalk);
    // The chain has come back to where its island began, so the contour is complete and the next
    // element opens a new island. This also ends the island of a circle at once.
    if (!Def::IsNoPoint(first) && first.DistanceTo(chainPoint) < gapTolerance) {
        currentIsland = nullptr;
        currentSection = nullptr;
    }
    return element->EndDirection();
}

// Uses the first of the entry's known copies where there is one, and the entry's own Section when
// chainCopies is absent or gives none.
const Section* IslandBuilder::ChainCopySource(int32_t entry, const Section* source) const
{
    const Section* first = chainCopies ? chainCopies->FirstOf(index.CopiesOf(entry)) : nullptr;
    return first ? first : source;
}

// Remembers the last comparison, so a run of entries with the same settings number compares the
// Section only once. A negative number identifies no settings and forces a comparison each time.
// currentSection must not be null, which AppendToChain tests first.
bool IslandBuilder::ChainSectionTakes(int32_t entry, const Section& source)
{
    const int32_t settings = index.SettingsOf(entry);
    if (settings >= 0 && answeredSection == currentSection && answeredSettings == settings)
        return answeredSame;
    const bool same = currentSection->SameSettings(source);
    if (settings >= 0)
        KeepChainAnswer(currentSection, settings, same);
    return same;
}

void IslandBuilder::KeepChainAnswer(Section* section, int32_t settings, bool same)
{
    answeredSection = section;
    answeredSettings = settings;
    answeredSame = same;
}

// Joins marked open islands whose ends lie closer than the gap tolerance, pass after pass until
// one joins nothing. smallestJoin can only raise that tolerance, and the raised value stays in the
// member after the return. The pairwise loop below is the plain way; JoinOpenIslandEnds does the
// work otherwise.
void IslandBuilder::ChainOpenIslands(double smallestJoin)
{
    if (!part)
        return;
    RefreshTolerances();
    if (smallestJoin > gapTolerance)
        gapTolerance = smallestJoin;
    if (!PlainSearches()) {
        JoinOpenIslandEnds();
        return;
    }
    const double join = gapTolerance;
    bool joinedAny = true;
    while (joinedAny && !IsCancelled()) {
        joinedAny = false;
        for (int32_t bi = 0; bi < part->islands.Count() && !IsCancelled(); ++bi) {
            Island* b = part->islands.Items()[bi];
            if (!b || !b->affectsRepair || CheckIsland(b, 1, closingDistance) != 0)
                continue;
            for (int32_t ki = 0; ki < part->islands.Count() && !IsCancelled(); ++ki) {
                Island* k = part->islands.Items()[ki];
                if (!k || k == b || !k->affectsRepair || CheckIsland(k, 0, 0) != 0)
                    continue;
                Point2D bs, be, ks, ke;
                b->GetStartPoint(bs, ProfileWalk);
                b->GetEndPoint(be, ProfileWalk);
                k->GetStartPoint(ks, ProfileWalk);
                k->GetEndPoint(ke, ProfileWalk);
                // The four cases turn the islands so that b ends where k starts, since k is put
                // behind b. For b from (0,0) to (10,0) and k from (0,0) to (0,5), the starts meet,
                // so b is reversed and the result runs from (10,0) over (0,0) to (0,5).
                if (ks.DistanceTo(bs) < join) {
                    b->Reverse(1);
                } else if (ke.DistanceTo(bs) < join) {
                    b->Reverse(1);
                    k->Reverse(1);
                } else if (ks.DistanceTo(be) < join) {
                } else if (ke.DistanceTo(be) < join) {
                    k->Reverse(1);
                } else {
                    continue;
                }
                CopyWholeIsland(*b, *k);
                ForgetIsland(k);
                delete k;
                // The slot is only emptied, as removing it would shift the indexes both loops are
                // using; the list is tidied after the pass.
                part->islands.At(ki) = nullptr;
                b->ClearBoxCache(1);
                Box2D box;
                b->GetBounds(box, OutlineWalk);
                if (Box2D* kept = new (std::nothrow) Box2D(box))
                    repairBoxes.InsertAt(kept, -1);
                joinedAny = true;
            }
        }
        RemoveEmptyIslands();
    }
}

void IslandBuilder::JoinOpenIslandEnds()
{
    // One record per place in the list, for one pass: whether the island
    // there was found open by its check and its ends then. The check of an
    // island nothing has changed since gives the same answer, so an island
    // is checked again only after its own turn has changed it, and then by
    // the next island that looks for islands to join, as the pairwise loop
    // would. Open islands' ends stand in a grid of cells one join distance
    // wide, so each island finds the first one in list order whose ends
    // come near its own without measuring to the others; the islands
    // joined on are let go together at the end of the pass.
    struct OpenRecord
    {
        int8_t state;       // 0 not checked, 1 open, 2 closed or gone
        int32_t version;    // grid entries of older versions are stale
        Point2D start;
        Point2D end;
    };
    struct GridEntry
    {
        int32_t place;
        int32_t version;
    };
    const double join = gapTolerance;
    // Coordinates are divided by the join distance, so a width of 0 or infinity rules the grid
    // out.
    const bool gridded = join > 0 && std::isfinite(join);
    auto cellOf = [join](const Point2D& p, int64_t& cx, int64_t& cy) {
        // Rounds down rather than towards zero, so that -0.5 and 0.5 widths fall into cells -1 and
        // 0. The negated comparisons also turn away coordinates that are not numbers, and the
        // limit keeps the conversion to 64 bits in range.
        const double fx = std::floor(p.X() / join), fy = std::floor(p.Y() / join);
        if (!(std::fabs(fx) < 1e15) || !(std::fabs(fy) < 1e15))
            return false;
        cx = static_cast<int64_t>(fx);
        cy = static_cast<int64_t>(fy);
        return true;
    };
    auto keyOf = [](int64_t cx, int64_t cy) {
        // Two cells may share a key; that only adds entries to look at, since consider measures
        // the real distances.
        return static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy);
    };
    bool joinedAny = true;
    while (joinedAny && !IsCancelled()) {
        joinedAny = false;
        const int32_t count = part->islands.Count();
        std::vector<OpenRecord> records(static_cast<size_t>(count), OpenRecord{0, 0, Point2D(), Point2D()});
        std::unordered_map<uint64_t, std::vector<GridEntry>> cells;
        std::vector<GridEntry> offGrid;   // ends no cell can hold: tried by every island
        std::vector<int32_t> pending;     // places to check before the next search
        for (int32_t i = 0; i < count; ++i) {
            Island* island = part->islands.Items()[i];
            if (island && island->affectsRepair)
                pending.push_back(i);
        }
        auto enter = [&](int32_t place) {
            const OpenRecord& record = records[static_cast<size_t>(place)];
            int64_t sx = 0, sy = 0, ex = 0, ey = 0;
            if (!gridded)
                return;
            if (!cellOf(record.start, sx, sy) || !cellOf(record.end, ex, ey)) {
                offGrid.push_back(GridEntry{place, record.version});
                return;
            }
            // An island is entered under both ends, or once when they share a cell.
            cells[keyOf(sx, sy)].push_back(GridEntry{place, record.version});
            if (ex != sx || ey != sy)
                cells[keyOf(ex, ey)].push_back(GridEntry{place, record.version});
        };
        // The first open island after place whose ends come near a or b.
        auto firstNear = [&](const Point2D& a, const Point2D& b, int32_t after, const Island* self) {
            int32_t best = -1;
            auto consider = [&](const GridEntry& entry) {
                const OpenRecord& record = records[static_cast<size_t>(entry.place)];
                // Stale entries stay in the cells and are weeded out here by version, which is
                // cheaper than finding and removing them. Only a place before the best so far can
                // replace it, so the result does not depend on the order of the cells.
                if (entry.place <= after || (best >= 0 && entry.place >= best) || record.state != 1 ||
                    record.version != entry.version || part->islands.Items()[entry.place] == self)
                    return;
                if (record.start.DistanceTo(a) < join || record.end.DistanceTo(a) < join ||
                    record.start.DistanceTo(b) < join || record.end.DistanceTo(b) < join)
                    best = entry.place;
            };
            // Without a cell to look in, every open island is measured to.
            auto considerAll = [&]() {
                for (int32_t k = after + 1; k < count; ++k)
                    consider(GridEntry{k, records[static_cast<size_t>(k)].version});
            };
            if (!gridded) {
                considerAll();
                return best;
            }
            for (const Point2D* p : {&a, &b}) {
                int64_t cx = 0, cy = 0;
                if (!cellOf(*p, cx, cy)) {
                    considerAll();
                    continue;
                }
                // Points less than one cell width apart lie in the same or in adjoining cells, so
                // these nine cells hold every gridded end that can be near.
                for (int64_t x = cx - 1; x <= cx + 1; ++x) {
                    for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                        const auto at = cells.find(keyOf(x, y));
                        if (at == cells.end())
                            continue;
                        for (const GridEntry& entry : at->second)
                            consider(entry);
                    }
                }
            }
            for (const GridEntry& entry : offGrid)
                consider(entry);
            return best;
        };
        DynPtrArray<Island> joined(true);
        for (int32_t bi = 0; bi < count && !IsCancelled(); ++bi) {
            Island* b = part->islands.Items()[bi];
            if (!b || !b->affectsRepair)
                continue;
            OpenRecord& own = records[static_cast<size_t>(bi)];
            // With the state at 0 and a new version, grid entries for this island no longer match,
            // so it is not offered with ends from before its check.
            own.state = 0;   // its check may change it
            ++own.version;
            const bool closed = CheckIsland(b, 1, closingDistance) != 0;
            // Checked again once its turn is over, by the next search.
            std::vector<int32_t> waiting;
            if (closed) {
                pending.push_back(bi);
                continue;
            }
            // On the first open island's turn this covers the marked islands of the whole list;
            // later, only those whose turn has passed since. The island's own place is put off,
            // because it is not checked as a partner of itself.
            for (int32_t place : pending) {
                if (place == bi) {
                    waiting.push_back(place);
                    continue;
                }
                Island* k = part->islands.Items()[place];
                OpenRecord& record = records[static_cast<size_t>(place)];
                // A place can stand in pending twice; the second time its state is no longer 0 and
                // it is skipped.
                if (!k || record.state != 0)
                    continue;
                record.state = CheckIsland(k, 0, 0) != 0 ? 2 : 1;
                if (record.state != 1)
                    continue;
                k->GetStartPoint(record.start, ProfileWalk);
                k->GetEndPoint(record.end, ProfileWalk);
                enter(place);
            }
            pending.swap(waiting);
            Point2D bs, be;
            b->GetStartPoint(bs, ProfileWalk);
            b->GetEndPoint(be, ProfileWalk);
            int32_t after = -1;
            while (!IsCancelled()) {
                const int32_t ki = firstNear(bs, be, after, b);
                if (ki < 0)
                    break;
                Island* k = part->islands.Items()[ki];
                OpenRecord& record = records[static_cast<size_t>(ki)];
                const Point2D& ks = record.start;
                const Point2D& ke = record.end;
                if (ks.DistanceTo(bs) < join) {
                    b->Reverse(1);
                } else if (ke.DistanceTo(bs) < join) {
                    b->Reverse(1);
                    k->Reverse(1);
                } else if (ke.DistanceTo(be) < join && !(ks.DistanceTo(be) < join)) {
                    k->Reverse(1);
                }
                CopyWholeIsland(*b, *k);
                part->islands.At(ki) = nullptr;
                // Marked as gone, so a later search does not offer the emptied place.
                record.state = 2;
                joined.InsertAt(k, -1);
                b->ClearBoxCache(1);
                Box2D box;
                b->GetBounds(box, OutlineWalk);
                if (Box2D* kept = new (std::nothrow) Box2D(box))
                    repairBoxes.InsertAt(kept, -1);
                // The island has grown, so the next search must start from its new ends.
                b->GetStartPoint(bs, ProfileWalk);
                b->GetEndPoint(be, ProfileWalk);
                joinedAny = true;
                // The search goes on only further down the list, as the pairwise loop does. After
                // a join at place 4, an island at place 2 that meets the new end is left to the
                // next turn or pass, which joinedAny ensures.
                after = ki;
            }
            own.state = 0;
            ++own.version;
            pending.push_back(bi);
        }
        // The joined islands are still alive at this point, so that ForgetIslands can deal with
        // them in one go before they are deleted.
        ForgetIslands(joined);
        joined.DeleteAll();
        RemoveEmptyIslands();
    }
}
