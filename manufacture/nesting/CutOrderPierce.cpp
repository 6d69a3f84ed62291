/*
 * Picks the point at which a step's island starts and records it in the step as the automatic
 * pierce. The list functions pass over null entries and apply one rule to each remaining step:
 * current start, box corner, centre line or extreme point. A rule that moves the start changes the
 * island first and records the same point afterwards, so island and step agree. RelocatePierces
 * instead treats the steps together, pulling starts towards the ends of other steps until a pass
 * changes nothing or the pass limit is reached.
 */
#include "manufacture/nesting/CutOrderPierce.h"

#include <cmath>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/BandSorter.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

// Serves as the start value of the shortest-distance searches and as the limit from which a
// FindNearestStart result counts as nothing found.
const double kPierceFar = 2147483647.0;

void RecordPierce(CutOrderPos& step, const Point2D& point)
{
    // Only the automatic point is written. PierceExplicit and piercepoint stay, so a step with an
    // explicit point keeps that one in force. A step without ids gets link id 0.
    step.PierceLink.Id = step.Ids.Count() > 0 ? step.FirstId() : 0;
    step.autopiercepoint.Assign(point);
}

// Starts the island at the element nearest target when its start is
// strictly nearer reference than the island's current start.
void StartNearest(CutOrderPos& step, const Point2D& target, const Point2D& reference)
{
    Island& island = *step.AttachedIsle;
    ElementCursor cursor(0, nullptr, 0);
    if (nestisland::FindNearestStart(island, target, cursor) >= kPierceFar || !cursor.IsValid())
        return;
    const Point2D candidate = cursor.Current()->StartPoint();
    const Point2D current = nestisland::StartPoint(island, nestisland::FilterFirst);
    // Written as a negated less-than, so equal distances, and a NaN, keep the current start. The
    // step's record then stays as it was too.
    if (!(candidate.DistanceTo(reference) < current.DistanceTo(reference)))
        return;
    island.SetStartAtCursor(cursor, true);
    RecordPierce(step, candidate);
}

} // namespace

void PierceStepAtStart(CutOrderPos& step)
{
    Point2D start(0, 0);
    // Without an island, or without profile elements in it, (0, 0) is recorded and replaces any
    // earlier automatic point.
    if (step.AttachedIsle && step.AttachedIsle->HasElements(nestisland::FilterProfile))
        start = nestisland::StartPoint(*step.AttachedIsle, nestisland::FilterProfile);
    RecordPierce(step, start);
}

void PierceAtStart(CutOrderList& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (CutOrderPos* step = list.Positions.Items()[i])
            PierceStepAtStart(*step);
}

void PierceAtCorner(CutOrderList& list, MachineInfo* machine)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (CutOrderPos* step = list.Positions.Items()[i])
            PierceStepAtCorner(*step, machine);
}

void PierceStepAtCorner(CutOrderPos& step, MachineInfo* machine)
{
    if (!step.AttachedIsle)
        return;
    Box2D box;
    step.AttachedIsle->GetBounds(box, nestisland::FilterNoNotches);
    Point2D target(box.MaxX(), box.MaxY());
    // For a box from (0, 0) to (100, 50), corner 1 gives (100, 0), corner 2 gives (0, 50), corner
    // 3 and a null machine give (0, 0), and any other value keeps (100, 50).
    if (!machine)
        target.Set(box.MinX(), box.MinY());
    else if (machine->cutOrderCorner == 1)
        target.Set(box.MaxX(), box.MinY());
    else if (machine->cutOrderCorner == 2)
        target.Set(box.MinX(), box.MaxY());
    else if (machine->cutOrderCorner == 3)
        target.Set(box.MinX(), box.MinY());
    StartNearest(step, target, target);
}

void PierceTowardsCentre(CutOrderList& list, MachineInfo*)
{
    Box2D bounds;
    list.UpdateBounds(bounds);
    const Point2D centre = bounds.Centre();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        CutOrderPos* step = list.Positions.Items()[i];
        if (!step || !step->AttachedIsle)
            continue;
        Box2D box;
        step->AttachedIsle->GetBounds(box, nestisland::FilterNoNotches);
        // The candidate is the start nearest the sheet centre, but it is judged against the centre
        // line straight above or below the island. With the centre at (500, 250) and a box centred
        // on (100, 40), it must lie nearer to (100, 250) than the current start does.
        StartNearest(*step, centre, Point2D(box.Centre().X(), centre.Y()));
    }
}

void PierceAtExtreme(CutOrderList& list, int32_t mode)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (CutOrderPos* step = list.Positions.Items()[i])
            PierceStepAtExtreme(*step, mode);
}

void PierceStepAtExtreme(CutOrderPos& step, int32_t mode)
{
    if (!step.AttachedIsle)
        return;
    const double tolerance = Def::LengthTolerance();
    Island& island = *step.AttachedIsle;
    Box2D box;
    island.GetBounds(box, nestisland::FilterNoNotches);
    // Modes other than 4, 5 and 6 use the lower edge.
    const double limit = mode == 4 ? box.MinX() : mode == 5 ? box.MaxX()
                       : mode == 6 ? box.MaxY() : box.MinY();
    const bool alongX = mode == 4 || mode == 5;
    double best = kPierceFar;
    Point2D chosen;
    bool found = false;
    ElementCursor walk(nestisland::FilterProfile, &island, 0);
    if (!walk.IsValid())
        return;
    do {
        DynArray<Point2D> samples;
        const Def* element = walk.Current();
        samples.InsertAt(element->StartPoint(), -1);
        element->AppendVertices(samples, nullptr);
        for (int32_t k = 0; k < samples.Count(); ++k) {
            const Point2D& p = samples.At(k);
            // Only the distance to the edge counts, not the position along it. In mode 5 with a
            // limit of 100, a vertex at (98, 7) scores 2. The strict comparison below keeps the
            // first of several equal vertices.
            const double d = std::fabs((alongX ? p.X() : p.Y()) - limit);
            if (d < best) {
                best = d;
                chosen.Assign(p);
                found = true;
            }
        }
    } while (!walk.Next());
    if (!found)
        return;
    const Point2D start = nestisland::StartPoint(island, nestisland::FilterProfile);
    // An island that already starts there is left alone, and the step's pierce record is not
    // refreshed either.
    if (nestisland::SamePoint(start, chosen, tolerance))
        return;
    // The walk has run to its end, so a second cursor is needed. The chosen vertex may lie within
    // an element, hence the split; if it fails, nothing is recorded.
    ElementCursor cursor(nestisland::FilterProfile, &island, 0);
    if (!cursor.SplitAt(chosen) || !cursor.IsValid())
        return;
    island.SetStartAtCursor(cursor, true);
    island.ClearBoxCache(0);
    RecordPierce(step, chosen);
}

int32_t RelocatePierces(CutOrderList&, DynPtrArray<CutOrderPos>& representatives,
                        MachineInfo* machine)
{
    const int32_t n = representatives.Count();
    if (n == 0)
        return 0;
    // One entry per representative: the shortest distance found so far from its start to the end
    // of another one. Entries only shrink during the passes.
    DynArray<double> best;
    best.AppendCopies(n, kPierceFar);
    if (n >= 2 && machine)
        BandSorter sorter(machine, representatives, &best);
    int32_t changes = 0;
    for (int32_t pass = 0; pass < 100; ++pass) {
        changes = 0;
        for (int32_t e = 0; e < n; ++e) {
            CutOrderPos* from = representatives.Items()[e];
            if (!from || !from->AttachedIsle)
                continue;
            const Point2D end = nestisland::EndPoint(*from->AttachedIsle, nestisland::FilterFirst);
            // Visits the previous step, all later ones, the next one again, then the earlier ones
            // backwards. For n = 4 and e = 1 that is 0, 2, 3, 2, 0; e itself is left out.
            DynArray<int32_t> visits;
            if (e > 0)
                visits.InsertAt(e - 1, -1);
            for (int32_t j = e + 1; j < n; ++j)
                visits.InsertAt(j, -1);
            if (e + 1 < n)
                visits.InsertAt(e + 1, -1);
            for (int32_t j = e - 1; j >= 0; --j)
                visits.InsertAt(j, -1);
            for (int32_t v = 0; v < visits.Count(); ++v) {
                const int32_t j = visits.At(v);
                CutOrderPos* step = representatives.Items()[j];
                if (!step || !step->AttachedIsle)
                    continue;
                Island& island = *step->AttachedIsle;
                const double now =
                    nestisland::StartPoint(island, nestisland::FilterFirst).DistanceTo(end);
                // The current start counts as a result without being a change, so a candidate must
                // be strictly shorter than it to move the pierce.
                if (now < best.At(j))
                    best.At(j) = now;
                ElementCursor cursor(0, nullptr, 0);
                const double d = nestisland::FindNearestStart(island, end, cursor);
                if (d >= kPierceFar || !cursor.IsValid())
                    continue;
                const Point2D candidate = cursor.Current()->StartPoint();
                const double dc = candidate.DistanceTo(end);
                if (dc < best.At(j)) {
                    island.SetStartAtCursor(cursor, true);
                    RecordPierce(*step, candidate);
                    best.At(j) = dc;
                    ++changes;
                }
            }
        }
        if (changes == 0)
            break;
    }
    // 0 means the starts settled; another value means that the last of the 100 passes still moved
    // some.
    return changes;
}
