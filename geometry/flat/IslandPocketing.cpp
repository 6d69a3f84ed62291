// Contour-parallel pocketing: rings offset inward by the stepover until the
// offset collapses, pinched rings split into loops that are cleared alike.
#include <cmath>
#include <new>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/PocketControl.h"

namespace {

// Turns a pocket outline into nested cutting paths by recursion. PocketByRings reads the settings,
// and Rings offsets each contour from the ring before it; when a ring crosses itself, its loops go
// back into Rings one level deeper. One out list gathers the rings and accepted loops. Arcs are
// split before a contour is offset, while corner spikes wait until offsetting is done, since a
// spiked ring would be offset spikes and all.
const int32_t CutProfile = ElementCursor::CutProfile;

// The pieces of an arc between the multiples of 90 degrees it passes;
// false when it passes none.
bool SplitAtQuadrants(const ArcDef& arc, DynPtrArray<Def>& pieces)
{
    const double sweep = arc.Sweep();
    const double step = arc.clockwise ? -1 : 1;
    const double eps = 1e-7;
    double from = arc.startAngle;
    double done = 0;
    while (done < sweep - eps) {
        // Next quadrant angle strictly ahead of from.
        double next = arc.clockwise ? std::floor((from - eps) / 90) * 90
                                    : std::ceil((from + eps) / 90) * 90;
        double span = std::fabs(next - from);
        // An arc from 30 sweeping 100 counter-clockwise gives 30 to 90 and 90 to 130: the second
        // step would bring the total to 150, so it is cut to the 40 degrees left.
        if (done + span > sweep - eps)
            span = sweep - done;
        const double to = from + step * span;
        ArcDef* piece = new (std::nothrow) ArcDef(arc.centreX, arc.centreY, arc.radius, from, to,
                                                  arc.clockwise);
        if (!piece)
            break;
        arc.CopyAttributesTo(piece);
        pieces.InsertAt(piece, -1);
        done += span;
        from = to;
    }
    return pieces.Count() > 1;
}

void SplitArcs(Island& island)
{
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d || d->kind != Def::KindArc)
                continue;
            DynPtrArray<Def> pieces(true);
            if (!SplitAtQuadrants(*static_cast<ArcDef*>(d), pieces))
                continue;
            section->elements.RemoveAt(e, section->elements.Owns());
            const int32_t n = pieces.Count();
            // The pieces leave their owning list undeleted, since the section holds them from here
            // on.
            for (int32_t k = 0; k < n; ++k)
                section->elements.InsertAt(pieces.RemoveAt(0, false), e + k);
            e += n - 1;
        }
    }
    island.ClearBoxCache(1);
}

// Spikes into the corners that the round tool leaves uncut.
void ClearCorners(Island& ring, double stepover)
{
    const double tol = Def::LengthTolerance();
    DynArray<int32_t> ss, es;
    for (int32_t s = 0; s < ring.Count(); ++s) {
        Section* section = ring.SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (section->ElementAt(e) && ring.Passes(s, e, CutProfile)) {
                ss.InsertAt(s, -1);
                es.InsertAt(e, -1);
            }
        }
    }
    const int32_t n = ss.Count();
    // Goes backwards so that an insertion after one element leaves the stored indices of those
    // still to be visited valid.
    for (int32_t i = n - 1; n > 1 && i >= 0; --i) {
        const int32_t j = (i + 1) % n;
        Section* section = ring.SectionAt(ss.At(i));
        Def* e = section->ElementAt(es.At(i));
        Def* next = ring.SectionAt(ss.At(j))->ElementAt(es.At(j));
        const double u = e->TurnAngleTo(next, true);
        const double half = std::sin(u * M_PI / 360);
        if (!(u < 180) || half < 1e-6)
            continue;
        // At a 90 degree corner with stepover 10, (1 / 0.7071 - 1) * 5 gives a spike of about
        // 2.07; sharper corners get longer ones.
        const double b = (1 / half - 1) * stepover / 2;
        if (!(b > tol))
            continue;
        const Point2D p = e->EndPoint();
        const Point2D q = p.PolarOffset(b, e->EndDirection() - u / 2);
        LineDef* out = new (std::nothrow) LineDef(p, q);
        LineDef* back = new (std::nothrow) LineDef(q, p);
        if (!out || !back) {
            delete out;
            delete back;
            continue;
        }
        // With back inserted first at the same index, out ends up before it and the path returns
        // to p.
        section->elements.InsertAt(back, es.At(i) + 1);
        section->elements.InsertAt(out, es.At(i) + 1);
    }
    ring.ClearBoxCache(1);
}

bool Rings(Island& island, const PocketControl& pocket, DynPtrArray<Island>& out, int32_t level)
{
    island.ClearBoxCache(1);
    Box2D box;
    island.GetBounds(box, CutProfile);
    const double diagonal = std::sqrt(box.Width() * box.Width() + box.Height() * box.Height());
    const double finish = pocket.finishDiameter;
    const double stepover = pocket.roughDiameter - pocket.overlap;
    if (!(stepover > Def::LengthTolerance()) || !(finish > 0))
        return out.Count() > 0;
    const double limit = std::floor(diagonal / stepover + 1);

    // A loop from the level above must itself be free of crossings. Once in out it is no longer
    // the caller's to delete; the level 0 island is not added.
    if (level > 0) {
        if (island.FindSelfIntersections(CutProfile, nullptr))
            return false;
        out.InsertAt(&island, -1);
    }
    SplitArcs(island);

    DynPtrArray<Island> loops(true);
    Island* contour = &island;
    int32_t rings = 0;
    for (;;) {
        const bool first = level == 0 && rings == 0;
        // With finish 6, rough 10 and overlap 2 the rings lie 3, 11 and 19 inside the outline,
        // each later offset starting from the previous ring.
        Island* ring = contour->OffsetCopy(first ? finish / 2 : stepover, CutProfile);
        if (!ring)
            break;
        CrossingList crossings(true);
        const char16_t* tool = first ? pocket.finishTool.CStr() : pocket.roughTool.CStr();
        if (ring->FindSelfIntersections(CutProfile, &crossings)) {
            BuildIslandsFromCrossings(*ring, crossings, 1, loops);
            for (int32_t k = 0; k < loops.Count(); ++k)
                loops.Items()[k]->SetOnlyTool(tool);
            // The crossings were built from this ring's elements and the list outlives it, so they
            // go first.
            crossings.DeleteAll();
            delete ring;
            break;
        }
        ring->SetOnlyTool(tool);
        out.InsertAt(ring, -1);
        if (++rings >= limit)
            break;
        contour = ring;
    }

    while (loops.Count() > 0) {
        Island* loop = loops.RemoveAt(0, false);
        const int32_t before = out.Count();
        Rings(*loop, pocket, out, level + 1);
        // The loop sits at index before only if Rings took it; a rejected one is still owned here.
        if (out.Count() == before || out.Items()[before] != loop)
            delete loop;
    }
    if (level > 0)
        return out.Count() > 0;

    // Reached only at level 0, after the deeper levels have added their rings; the last entry in
    // out gets no spikes.
    for (int32_t i = 0; i + 1 < out.Count(); ++i)
        ClearCorners(*out.Items()[i], stepover);
    return out.Count() > 0;
}

} // namespace

void Island::SetOnlyTool(const char16_t* name)
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        // Sections that carry NT0 keep their tools; elsewhere names and allowances are emptied
        // together before the single new entry.
        if (!section || section->FindToolName(u"NT0", true) >= 0)
            continue;
        section->toolNames.RemoveAll();
        section->allowances.RemoveAll();
        section->AddTool(name, 0, -1);
    }
}

// The given island is altered even at level 0, as its arcs are split in place. The result tells
// whether out holds anything, earlier entries included.
bool PocketByRings(Island& island, DynPtrArray<Island>& out, int32_t level)
{
    if (!island.pocket)
        return false;
    PocketControl pocket(0, nullptr, 0, 0, 0);
    pocket.Assign(*island.pocket);
    return Rings(island, pocket, out, level);
}
