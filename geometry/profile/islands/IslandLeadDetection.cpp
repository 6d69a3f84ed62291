// Lead detection: drawn lead-in and lead-out tails are cut off the contour
// and become the island's lead settings.
#include "geometry/profile/islands/IslandBuilder.h"

#include <new>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/leads/LeadsInfo.h"

namespace {

// Every element but notches and reference points.
const uint32_t LeadProfile = ElementCursor::SkipNotches;

// These values go straight into leadInKind and leadOutKind; NoLead must stay 0, because nonzero
// kinds there mean the island already has leads.
enum : int32_t { NoLead = 0, HalfAngleLead = 1, StraightLead = 3, WideArcLead = 4, ArcLead = 5 };

// One cut-off tail, held as copies so it can still be measured against the outline after the
// island's own elements have been deleted.
struct Tail
{
    Tail() : elements(true), length(0), style(NoLead) {}
    DynPtrArray<Def> elements;   // copies
    double length;
    int32_t style;

    // Null pieces are skipped, which lets Measure dereference the entries without a check.
    void Add(Def* element)
    {
        if (element)
            elements.InsertAt(element, -1);
    }
    // An arc anywhere in the tail decides the style, and the last arc wins over earlier ones. A 5
    // long line followed by a 90 degree arc of length 8 gives length 13 and ArcLead; a sweep of
    // exactly 135 gives WideArcLead.
    void Measure()
    {
        length = 0;
        style = elements.Count() > 0 ? StraightLead : NoLead;
        for (int32_t i = 0; i < elements.Count(); ++i) {
            Def* e = elements.Items()[i];
            length += e->Length();
            if (e->kind == Def::KindArc)
                style = static_cast<ArcDef*>(e)->Sweep() < 135 ? ArcLead : WideArcLead;
        }
    }
};

// Just the first tool name is tested, and the cut type code must match at position 1. An empty
// code counts as no match.
bool IsOnCuttingLayer(Section* section)
{
    if (!section || section->toolNames.Count() < 1)
        return false;
    VokText code;
    VokDatabase::Get()->GetCutTypeCode(code, 0, 0);
    return !code.IsEmpty() && section->ToolName(0).Find(code, 1, false) == 1;
}

void DropEmptySections(Island& island)
{
    island.RemoveEmptySlots(1);
    // Walks backwards so that a removal does not shift the sections still to be visited.
    for (int32_t s = island.sections.Count() - 1; s >= 0; --s) {
        Section* section = island.sections.Items()[s];
        if (!section || section->Count() == 0)
            island.sections.RemoveAt(s, true);
    }
    island.ClearBoxCache(1);
}

// Returns NoValue when the outline has no elements, so callers comparing against a tolerance see
// it as far away.
double DistanceToOutline(Island& island, const Point2D& point)
{
    double best = IslandBuilder::NoValue;
    ElementCursor c(IslandBuilder::OutlineWalk, &island);
    if (!c.IsValid())
        return best;
    do {
        if (Def* e = c.Current()) {
            const double d = e->DistanceTo(point);
            if (d < best)
                best = d;
        }
    } while (!c.Next());
    return best;
}

// An island without elements returns false, so being empty is not mistaken for being pierce-only.
bool HasOnlyPierces(Island& island)
{
    ElementCursor c(LeadProfile, &island);
    if (!c.IsValid())
        return false;
    do {
        Def* e = c.Current();
        if (e && e->kind != Def::KindPierce)
            return false;
    } while (!c.Next());
    return true;
}

// Deletes the element under the cursor, or puts replacement in its place.
void Replace(ElementCursor& at, Def* replacement)
{
    // Current() yields the slot itself, so the write lands in the island. A nullptr leaves an
    // empty slot for DropEmptySections to remove later, and a replacement then belongs to the
    // island, so the caller must drop its pointer.
    Def*& slot = at.Current();
    delete slot;
    slot = replacement;
}

}

// Fills flags with one entry per island visited, in island order, and returns 1 if at least one
// island had tails converted. After a cancel, flags is shorter than the island list.
int32_t IslandBuilder::DetectLeads(DynArray<int32_t>& flags, int32_t insist)
{
    flags.RemoveAll();
    if (!part)
        return 0;
    SetStatusAndStage(u"Detecting Leads", part->islands.Count());
    int32_t result = 0;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        if (IsCancelled())
            break;
        int32_t settled = 0;
        if (Island* island = part->islands.Items()[i])
            result |= DetectIslandLeads(island, settled, insist);
        // Null islands still add a 0, keeping the indices of flags and islands aligned.
        flags.InsertAt(settled, -1);
        StepProgress();
    }
    ClearStatus();
    return result;
}

// Returns 1 when tails were accepted as leads. settled is separate: it also becomes 1 where there
// is nothing to do, and after a failed search or rejected tails unless insist is set.
int32_t IslandBuilder::DetectIslandLeads(Island* island, int32_t& settled, int32_t insist)
{
    settled = 0;
    if (!island)
        return 0;
    RefreshTolerances();
    island->ClearBoxCache(1);
    Box2D box;
    island->GetBounds(box, LeadProfile);
    DropEmptySections(*island);
    ElementCursor first(LeadProfile, island);
    if (!first.IsValid())
        return 0;
    if (HasOnlyPierces(*island)) {
        settled = 1;
        return 0;
    }
    if (!IsOnCuttingLayer(first.CurrentSection()))
        return 0;
    if (island->leads.leadInKind != 0 || island->leads.leadOutKind != 0) {
        settled = 1;
        return 0;
    }

    Point2D junction;
    ElementCursor p(OutlineWalk, island), q(OutlineWalk, island);
    if (!FindLeadCrossing(island, junction, p, q)) {
        // The search is repeated on the reversed contour with fresh cursors, since the old ones
        // belong to the former order. If that fails too, the second Reverse restores the drawn
        // direction.
        island->Reverse(1);
        p = ElementCursor(OutlineWalk, island);
        q = p;
        if (!FindLeadCrossing(island, junction, p, q)) {
            island->Reverse(1);
            if (!insist)
                settled = 1;
            return 0;
        }
    }
    p.SetFlags(OutlineWalk);
    q.SetFlags(OutlineWalk);
    Def* leadInElement = p.Current();
    Def* leadOutElement = q.Current();
    // Both cursors on one element leave no separate lead-in and lead-out element to split.
    if (!leadInElement || !leadOutElement || p.IsSamePosition(q)) {
        if (!insist)
            settled = 1;
        return 0;
    }

    // Read before any cutting, because the outer ends of the tails disappear with them.
    Point2D pierce, exit;
    island->GetStartPoint(pierce, OutlineWalk);
    island->GetEndPoint(exit, OutlineWalk);

    // The tails are copies; the island keeps its elements until they are
    // accepted as leads.
    Tail in, out;
    // Both remainders are owned here until Replace hands them to the island; the pointer is then
    // cleared so the deletes further down do not free it.
    Def* inRest = nullptr;    // the lead-in element from the junction on
    Def* outRest = nullptr;   // the lead-out element up to the junction
    ElementCursor w(OutlineWalk, island);
    while (w.IsValid() && !w.IsSamePosition(p)) {
        in.Add(w.Current()->Clone());
        if (w.Next())
            break;
    }
    // A circle is not split at the junction: it stays whole in the contour, and the tail consists
    // of the elements before it.
    const bool inWhole = leadInElement->kind == Def::KindCircle;
    if (!inWhole) {
        Point2D at(junction);
        in.Add(leadInElement->PieceAt(at, true));
        // The point is reset so that both pieces are split at the original junction, whatever the
        // first call did to its argument.
        at = junction;
        inRest = leadInElement->PieceAt(at, false);
    }
    const bool outWhole = leadOutElement->kind == Def::KindCircle;
    if (!outWhole) {
        Point2D at(junction);
        out.Add(leadOutElement->PieceAt(at, false));
        at = junction;
        outRest = leadOutElement->PieceAt(at, true);
    }
    w = q;
    while (!w.Next() && w.IsValid())
        out.Add(w.Current()->Clone());
    in.Measure();
    out.Measure();
    // What remains once both tails are gone: a total of 120 with tails of 10 and 5 leaves 105.
    const double profile = island->GetLength(OutlineWalk) - in.length - out.length;

    double limit = VokDatabase::Get()->setup.joinLimit;
    if (limit < 0)
        limit = 0;
    // Both tails must fit the limit, and at least one must be no longer than the remaining
    // profile. At least one must also reach the gap tolerance, otherwise the ends merely miss each
    // other slightly.
    const bool accepted = in.length <= limit && out.length <= limit &&
                          !(in.length > profile && out.length > profile) &&
                          !(in.length < gapTolerance && out.length < gapTolerance);
    bool cutIn = accepted, cutOut = accepted;
    // A single tail longer than the remaining profile is treated as contour and stays. With a
    // total of 100, a lead-in of 60 and a lead-out of 5, the profile is 35, so just the lead-out
    // is cut.
    if (accepted && in.length > profile) {
        cutIn = false;
        in.length = 0;
        in.style = NoLead;
    } else if (accepted && out.length > profile) {
        cutOut = false;
        out.length = 0;
        out.style = NoLead;
    }

    if (cutIn) {
        ElementCursor e(OutlineWalk, island);
        while (e.IsValid() && !e.IsSamePosition(p)) {
            // Keeps the position to empty while e has already moved on.
            ElementCursor here(e);
            const bool wrapped = e.Next();
            Replace(here, nullptr);
            if (wrapped)
                break;
        }
        if (!inWhole) {
            Replace(p, inRest);
            inRest = nullptr;
        }
    }
    if (cutOut) {
        ElementCursor e(q);
        if (!outWhole) {
            Replace(e, outRest);
            outRest = nullptr;
        }
        // q's own slot now holds the part up to the junction, or the whole circle, so clearing
        // starts behind it.
        ElementCursor after(q);
        while (!after.Next() && after.IsValid())
            Replace(after, nullptr);
    }
    delete inRest;
    delete outRest;
    island->ClearBoxCache(1);

    // Leading lead-out pieces whose midpoints lie on the remaining outline become overcut instead
    // of lead length. Pieces of 3 on the outline and 7 off it give overcut 3 and lead-out 7. This
    // must follow the cut, or the tail would be measured against itself.
    double overlap = 0;
    if (cutOut) {
        for (int32_t i = 0; i < out.elements.Count(); ++i) {
            Def* e = out.elements.Items()[i];
            if (DistanceToOutline(*island, e->MidPoint()) >= gapTolerance / 2)
                break;
            overlap += e->Length();
        }
        out.length -= overlap;
        if (out.length <= 0) {
            out.length = 0;
            out.style = NoLead;
        }
    }

    DropEmptySections(*island);
    const int32_t closed = CheckIsland(island, 0, 0);
    if (!accepted) {
        if (!insist)
            settled = 1;
        return 0;
    }

    if (ElementCursor(ProfileWalk, island).IsValid()) {
        // Outer is assumed first; a pierce point inside the contour switches to Inner, and the
        // direction is fixed again for the new side.
        island->cutSide = Island::Outer;
        FixDirection(island);
        if (island->ContainsPoint(pierce, nullptr)) {
            island->cutSide = Island::Inner;
            FixDirection(island);
        }
        LeadsInfo leads;
        leads.leadInKind = in.style;
        leads.leadInLength = in.length;
        leads.leadOutKind = out.style;
        leads.leadOutLength = out.length;
        leads.overcut = overlap;
        island->SetLeads(leads, 0, nullptr);

        bool refined = false;
        // The longer tail becomes the lead-in when there is no overcut: 4 in and 10 out turn into
        // 10 in and 4 out. The pierce point moves along, as the angle test below measures from it.
        if (leads.leadOutLength > leads.leadInLength && overlap == 0) {
            leads.SwapInOut();
            const Point2D kept = pierce;
            pierce = exit;
            exit = kept;
            refined = true;
        }
        if (closed == 1 && leads.leadInKind == StraightLead && leads.leadOutKind == NoLead) {
            // Both angles on the scrap side, left of a correctly turned contour.
            ElementCursor c(ProfileWalk, island);
            Def* firstElement = c.Current();
            c.ToLast();
            Def* lastElement = c.Current();
            if (firstElement && lastElement) {
                const double half = lastElement->TurnAngleTo(firstElement, true) / 2;
                LineDef lead(pierce, firstElement->StartPoint());
                const double angle = lead.TurnAngleTo(firstElement, true);
                // The lead must split the corner between last and first element evenly, within 10
                // percent. For a turn of 90, half is 45 and angles between 40.5 and 49.5 pass; a
                // half of 0 lets none through.
                if (angle > 0.9 * half && angle < 1.1 * half) {
                    leads.leadInKind = HalfAngleLead;
                    refined = true;
                }
            }
        }
        if (refined)
            island->SetLeads(leads, 0, nullptr);
    }
    settled = 1;
    return 1;
}
