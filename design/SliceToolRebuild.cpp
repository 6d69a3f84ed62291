// Rebuilding the runs the slice tool cut: the stretches between cut points
// are recorded before the cut, and a stretch left with several odd
// straights is laid again with catalogue straights from its first point.
#include "design/SliceToolModel.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignInterface.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/LineStraight.h"
#include "design/NodeExpansion.h"
#include "design/StraightFiller.h"
#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"

// The entry owns its filler, so dropping it frees the loaded catalogue too. Copying is deleted in
// the header because two copies would free the same filler twice.
SliceFiller::~SliceFiller()
{
    delete filler;
}

namespace {

// Compares the way from a to b through p with the direct way, so p counts when the detour stays
// under tol. The tolerance is therefore not a sideways offset: on a segment of 1000, a point 10
// beside the middle makes a detour of about 0.2, while a point 10 past an end makes one of 20.
bool RunOnSegment(const Point3D& p, const Point3D& a, const Point3D& b, double tol)
{
    return std::fabs(a.DistanceTo(b) - (p.DistanceTo(a) + p.DistanceTo(b))) < tol;
}

// Opposite directions do not match here, which is why FindRunNeighbours tries both ends of a
// neighbour. The components are compared as they are, so both vectors need the same length.
bool RunSameDirection(const Point3D& a, const Point3D& b)
{
    return std::fabs(a.x - b.x) < 0.0001 && std::fabs(a.y - b.y) < 0.0001 &&
           std::fabs(a.z - b.z) < 0.0001;
}

void RunMainEnds(ItemStruct* item, int32_t& start, int32_t& finish)
{
    start = 0;
    finish = 1;
    item->GetMainEnds(start, finish);
}

// The start end's shape and sizes as the filler cache compares them.
void RunEndProfile(ItemStruct* item, int32_t& shape, double& size1, double& size2)
{
    int32_t s = 0, f = 1;
    RunMainEnds(item, s, f);
    shape = item->GetEndShape(s);
    SliceEndSize(item, s, size1, size2);
    // A round end carries its diameter in both sizes, so GetFiller can compare two sizes whatever
    // the shape. The end table marks a round end with -1 instead, so sizes from the two must not
    // be compared with each other.
    if (shape == LineSection::ShapeRound)
        size2 = size1;
}

// A line of the item's profile, for the filler's catalogue.
void RunProfileLine(ItemStruct* item, LineSection& line)
{
    int32_t shape = 0;
    double a = 0, b = 0;
    RunEndProfile(item, shape, a, b);
    line.SetShape(shape);
    if (shape == LineSection::ShapeRound) {
        line.SetDiameter(a, 0xF0000);
    } else {
        line.SetWidth(a, 0xF0000);
        line.SetDepth(b, 0xF0000);
    }
}

bool RunContains(const DynPtrArray<ItemStruct>& list, const ItemStruct* item)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == item)
            return true;
    return false;
}

}  // namespace

// Writes one row per candidate, a null one included, so an index into candidates is also the index
// into the seven arrays beside it. The table is a snapshot: it has to be built again whenever
// candidates is refilled or its items move, before anything below reads it.
void SliceToolModel::BuildEndTable()
{
    endServices.RemoveAll();
    startPoints.RemoveAll();
    finishPoints.RemoveAll();
    startDirections.RemoveAll();
    finishDirections.RemoveAll();
    endSizes.RemoveAll();
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        ItemStruct* item = candidates.Items()[i];
        int32_t service = 0;
        Point3D s0, f0, sd, fd, size;
        if (item) {
            int32_t s = 0, f = 1;
            RunMainEnds(item, s, f);
            service = item->service;
            s0 = item->GetEndPoint(s);
            f0 = item->GetEndPoint(f);
            sd = ItemEndFacing(item, s);
            fd = ItemEndFacing(item, f);
            SliceEndSize(item, s, size.x, size.y);
            // The -1 keeps a round end apart from a rectangular one with the same first size: 300
            // round is (300, -1) and 300 by 300 is (300, 300), so the second sizes differ by 301
            // and FindRunNeighbours rejects the pair.
            if (item->GetEndShape(s) == LineSection::ShapeRound)
                size.y = -1;
        }
        endServices.InsertAt(service, -1);
        startPoints.InsertAt(s0, -1);
        finishPoints.InsertAt(f0, -1);
        startDirections.InsertAt(sd, -1);
        finishDirections.InsertAt(fd, -1);
        endSizes.InsertAt(size, -1);
    }
}

// Lists the candidates that could lie in one line with a: same service, same end sizes, a matching
// direction and a start point on a's axis. Contact is not tested, so straights beyond a gap are
// listed too; GatherRun finds out which ones touch. Candidate a passes its own tests and is in the
// list as well.
void SliceToolModel::FindRunNeighbours(int32_t a, DynArray<int32_t>& out) const
{
    SliceToolModel& m = const_cast<SliceToolModel&>(*this);
    if (a < 0 || a >= m.endServices.Count())
        return;
    const double tol = DesignLengthTolerance();
    const Point3D aStart = m.startPoints.At(a), aDir = m.startDirections.At(a);
    const Point3D aSize = m.endSizes.At(a);
    for (int32_t i = 0; i < m.endServices.Count(); ++i) {
        if (!m.candidates.Items()[i] || m.endServices.At(i) != m.endServices.At(a))
            continue;
        const Point3D size = m.endSizes.At(i);
        if (std::fabs(size.x - aSize.x) > 0.001 || std::fabs(size.y - aSize.y) > 0.001)
            continue;
        // A neighbour may be drawn the other way round, so its start or its finish may face as a's
        // start does.
        if (!RunSameDirection(aDir, m.startDirections.At(i)) &&
            !RunSameDirection(aDir, m.finishDirections.At(i)))
            continue;
        const Point3D iStart = m.startPoints.At(i);
        const double x = aStart.DistanceTo(iStart);
        if (x >= tol) {
            // The limit on the cosine shrinks with distance so that far items are not accepted at
            // a wide offset. With x = 1000 it is 0.000001, which allows an angle of about 0.0014
            // and so an offset of about 1.4 at that distance.
            const double limit = x > 1 ? 0.001 / x : 0.001;
            const Point3D u = iStart.Minus(aStart).Unit();
            const double c = std::fabs(u.Dot(aDir.Unit()));
            // Parallel either way along the start direction.
            if (std::fabs(1 - c) > limit)
                continue;
        }
        out.InsertAt(i, -1);
    }
}

// Walks from the item outwards through touching neighbours, first from its finish, then from its
// start, and sets x1 and x0 to the points where the two walks stop. Without neighbours these are
// the item's own finish and start. The items passed go to out in order from x0 to x1, without the
// starting item itself. An item that is not a candidate leaves out, x0 and x1 as they were.
void SliceToolModel::GatherRun(ItemStruct* item, DynPtrArray<ItemStruct>& out, Point3D& x0,
                               Point3D& x1) const
{
    SliceToolModel& m = const_cast<SliceToolModel&>(*this);
    int32_t a = -1;
    // Searches from both ends of the list at once and stops at the first hit.
    for (int32_t i = 0, j = m.candidates.Count() - 1; a < 0 && i <= j; ++i, --j)
        a = m.candidates.Items()[i] == item ? i : (m.candidates.Items()[j] == item ? j : -1);
    if (a < 0 || a >= m.startPoints.Count())
        return;
    const double tol = DesignLengthTolerance();
    DynArray<int32_t> neighbours;
    FindRunNeighbours(a, neighbours);
    DynArray<int32_t> visited;
    // The visited list serves both passes, so a run that closes on itself is not walked a second
    // time from the other side.
    visited.InsertAt(a, -1);
    for (int32_t pass = 0; pass < 2; ++pass) {
        Point3D p = pass == 0 ? m.finishPoints.At(a) : m.startPoints.At(a);
        // Each step visits one more neighbour, so the walk ends.
        for (int32_t step = 0; step <= neighbours.Count(); ++step) {
            int32_t next = -1;
            bool fromStart = false;
            for (int32_t k = 0; next < 0 && k < neighbours.Count(); ++k) {
                const int32_t j = neighbours.At(k);
                if (visited.Find(j) >= 0)
                    continue;
                if (m.startPoints.At(j).DistanceTo(p) < tol) {
                    next = j;
                    fromStart = true;
                } else if (m.finishPoints.At(j).DistanceTo(p) < tol) {
                    next = j;
                }
            }
            if (next < 0)
                break;
            // Entering a neighbour by one end means leaving by the other, whichever way it is
            // drawn.
            p = fromStart ? m.finishPoints.At(next) : m.startPoints.At(next);
            visited.InsertAt(next, -1);
            // The first pass appends and the second inserts at the front, which keeps out in run
            // order.
            out.InsertAt(m.candidates.Items()[next], pass == 0 ? -1 : 0);
        }
        (pass == 0 ? x1 : x0) = p;
    }
}

// Returns the cached filler for the item's service, shape and sizes, or makes one and loads its
// catalogue. The cache keeps ownership, so callers must not delete the result. It is null when the
// item, the service, its template or the interface is missing, and such a miss is not cached.
StraightFiller* SliceToolModel::GetFiller(ItemStruct* item)
{
    if (!item)
        return nullptr;
    const double tol = DesignLengthTolerance();
    int32_t shape = 0;
    double a = 0, b = 0;
    RunEndProfile(item, shape, a, b);
    for (int32_t i = 0; i < fillerCache.Count(); ++i) {
        SliceFiller* c = fillerCache.Items()[i];
        if (c->service == item->service && c->shape == shape && std::fabs(c->size1 - a) < tol &&
            std::fabs(c->size2 - b) < tol)
            return c->filler;
    }
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    ServiceType* service = services ? services->services.FindService(item->service) : nullptr;
    SystemDef* systemDef = service ? services->GetTemplate(service->templateId) : nullptr;
    if (!systemDef || !designInterface)
        return nullptr;
    SliceFiller* c = new SliceFiller();
    c->filler = new StraightFiller(systemDef, designInterface);
    c->service = item->service;
    c->shape = shape;
    c->size1 = a;
    c->size2 = b;
    // The catalogue items are created through the interface, so its service is switched to the
    // item's for the load. The index is put back afterwards, or later work would go on under the
    // wrong service.
    const int32_t saved = designInterface->serviceIndex;
    designInterface->SetServiceFromType(service);
    LineSection line;
    RunProfileLine(item, line);
    c->filler->LoadCatalogue(&line);
    designInterface->serviceIndex = saved;
    // An entry is kept even when its catalogue came out empty, so the load is not repeated for the
    // same profile.
    fillerCache.InsertAt(c, -1);
    return c->filler;
}

// Measures the length from the end table, which must match candidates. Without a filler the answer
// is false, so RebuildSegments counts such a straight as odd.
bool SliceToolModel::IsStandardLength(int32_t candidate)
{
    ItemStruct* item = candidate >= 0 && candidate < candidates.Count()
                           ? candidates.Items()[candidate]
                           : nullptr;
    StraightFiller* filler = GetFiller(item);
    if (!filler || candidate >= startPoints.Count())
        return false;
    return filler->FindCatalogueLength(
               startPoints.At(candidate).DistanceTo(finishPoints.At(candidate))) >= 0;
}

// Looks at both main ends of the straights in the list and skips other items. On a tie the first
// end found wins; with no straight in the list the result is null and end keeps its value.
ItemStruct* SliceToolModel::NearestMainEnd(const DynPtrArray<ItemStruct>& items,
                                           const Point3D& point, int32_t& end)
{
    ItemStruct* best = nullptr;
    double distance = 2147483647.0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        if (!DesignItemIsStraight(item, false))
            continue;
        int32_t s = 0, f = 1;
        RunMainEnds(item, s, f);
        const int32_t ends[2] = {s, f};
        for (int32_t e = 0; e < 2; ++e) {
            const double d = item->GetEndPoint(ends[e]).DistanceTo(point);
            if (d < distance) {
                distance = d;
                best = item;
                end = ends[e];
            }
        }
    }
    return best;
}

void SliceToolModel::BuildSegments()
{
    const double tol = DesignLengthTolerance();
    BuildEndTable();
    segments.DeleteAll();
    segments.Clear();
    DynArray<int32_t> done;
    // Pieces that are not to be processed start as done, so they neither open a run nor split one.
    for (int32_t i = 0; i < pieces.Count(); ++i)
        done.InsertAt(i < processFlags.Count() && processFlags.At(i) != 0 ? 0 : 1, -1);
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        if (done.At(i))
            continue;
        const Point3D p = cutPoints.At(i);
        for (int32_t c = 0; c < candidates.Count(); ++c) {
            // The first candidate whose axis holds the cut point stands for the whole run; the
            // break at the bottom keeps the same run from being recorded again through another
            // candidate.
            if (!candidates.Items()[c] || !RunOnSegment(p, startPoints.At(c), finishPoints.At(c), tol))
                continue;
            Point3D x0, x1;
            DynPtrArray<ItemStruct> run(false);
            GatherRun(candidates.Items()[c], run, x0, x1);
            DynArray<int32_t> list;
            DynArray<double> along;
            list.InsertAt(i, -1);
            along.InsertAt(x0.DistanceTo(p), -1);
            // Marked before the other pieces are searched, or this cut would be listed twice.
            done.At(i) = 1;
            for (int32_t k = 0; k < pieces.Count(); ++k) {
                if (done.At(k) || !RunOnSegment(cutPoints.At(k), x0, x1, tol))
                    continue;
                const double t = x0.DistanceTo(cutPoints.At(k));
                int32_t at = along.Count();
                // Keeps the cuts sorted by distance from x0, since the stretches below are made
                // from neighbours in this list.
                for (int32_t n = 0; n < along.Count(); ++n)
                    if (along.At(n) > t) {
                        at = n;
                        break;
                    }
                list.InsertAt(k, at);
                along.InsertAt(t, at);
                done.At(k) = 1;
            }
            // The stretches must add up to the run.
            double sum = x0.DistanceTo(cutPoints.At(list.At(0)));
            for (int32_t n = 1; n < list.Count(); ++n)
                sum += cutPoints.At(list.At(n - 1)).DistanceTo(cutPoints.At(list.At(n)));
            sum += cutPoints.At(list.At(list.Count() - 1)).DistanceTo(x1);
            if (std::fabs(x0.DistanceTo(x1) - sum) < tol) {
                // A run from 0 to 3000 cut at 1000 and 1800 gives the segments 0 to 1000, 1800 to
                // 1000 and 3000 to 1800. The direction matters, because RebuildSegments keeps the
                // straight nearest the first point and lays the rest from there.
                segments.InsertAt(new Line3D(x0, cutPoints.At(list.At(0)), 63, 1), -1);
                for (int32_t n = 1; n < list.Count(); ++n)
                    segments.InsertAt(new Line3D(cutPoints.At(list.At(n)),
                                                 cutPoints.At(list.At(n - 1)), 63, 1),
                                      -1);
                segments.InsertAt(new Line3D(x1, cutPoints.At(list.At(list.Count() - 1)), 63, 1),
                                  -1);
            }
            break;
        }
    }
}

// Relies on the segments BuildSegments recorded before the cut, and collects the visible items
// afresh because the cut has changed the straights. Deletions wait until all stretches are done,
// as the later ones still read the same candidates.
void SliceToolModel::RebuildSegments()
{
    if (!designInterface)
        return;
    const double tol = DesignLengthTolerance();
    candidates.Clear();
    designInterface->CollectVisibleItems(candidates, 1);
    BuildEndTable();
    deleteList.Clear();
    DynPtrArray<ItemStruct> kept(false);
    for (int32_t s = 0; s < segments.Count(); ++s) {
        const Point3D a = segments.Items()[s]->GetStart(), b = segments.Items()[s]->GetEnd();
        DynPtrArray<ItemStruct> list(false);
        DynArray<double> order;
        int32_t odd = 0;
        for (int32_t j = 0; j < candidates.Count(); ++j) {
            ItemStruct* u = candidates.Items()[j];
            if (!u || !RunOnSegment(startPoints.At(j), a, b, tol) ||
                !RunOnSegment(finishPoints.At(j), a, b, tol))
                continue;
            const double v = a.DistanceTo(startPoints.At(j)), w = a.DistanceTo(finishPoints.At(j));
            // A fixed inline item touching the first point is left out, so it is neither measured
            // nor deleted with the stretch.
            if ((v < tol || w < tol) && IsFixedInlineItem(u))
                continue;
            // Items are sorted by their nearer end, so the way they are drawn does not affect the
            // order.
            const double d = v < w ? v : w;
            if (DesignItemIsStraight(u, false) && !IsStandardLength(j))
                ++odd;
            int32_t at = order.Count();
            for (int32_t n = 0; n < order.Count(); ++n)
                if (order.At(n) > d) {
                    at = n;
                    break;
                }
            list.InsertAt(u, at);
            order.InsertAt(d, at);
        }
        // One odd straight is the normal remainder: with a catalogue length of 1200, a stretch of
        // 3000 is 1200, 1200 and 600. A second one means the stretch can be laid better.
        if (odd <= 1)
            continue;
        // Fixed inline items at either end stay in the job and bound the refill, so they leave the
        // list before the far end is measured. Those between straights remain listed and are
        // deleted.
        while (list.Count() > 0 && (!list.Items()[0] || IsFixedInlineItem(list.Items()[0])))
            list.RemoveAt(0, false);
        while (list.Count() > 0 && (!list.Items()[list.Count() - 1] ||
                                    IsFixedInlineItem(list.Items()[list.Count() - 1])))
            list.RemoveAt(list.Count() - 1, false);
        Point3D farEnd = a;
        DynPtrArray<ItemStruct> copy(false);
        // FarthestMainEnd empties the list it is given, and list is still needed below.
        copy.AppendAll(list);
        FarthestMainEnd(copy, a, farEnd);
        int32_t e = -1;
        ItemStruct* o = NearestMainEnd(list, a, e);
        if (!o)
            continue;
        designInterface->TrackItem(int64_t(o->handle));
        for (int32_t n = 0; n < list.Count(); ++n)
            if (list.Items()[n] == o)
                list.RemoveAt(n--, false);
        StraightFiller* filler = GetFiller(o);
        // An item can lie in the list of more than one stretch, so it is entered once.
        for (int32_t n = 0; n < list.Count(); ++n)
            if (!RunContains(deleteList, list.Items()[n]))
                deleteList.InsertAt(list.Items()[n], -1);
        kept.InsertAt(o, -1);
        const int32_t v = o->GetOtherMainEnd(e);
        NodeExpansion expansion;
        const Point3D from = o->GetEndPoint(e);
        const double total = from.DistanceTo(farEnd);
        if (filler && total > tol) {
            // The kept straight takes the first planned length, the filler the rest.
            filler->PlanLengths(total);
            // With a total of 2800 and a catalogue length of 1200 the plan is 1200, 1200, 400: the
            // kept straight becomes 1200 long and FillRun covers the remaining 1600. The first
            // length is read before FillRun, which replaces the plan with its own.
            const Point3D dir = farEnd.Minus(from).Unit();
            if (filler->plannedLengths.Count() > 0 &&
                o->MoveEndTo(v, from.Plus(dir.Times(filler->plannedLengths.At(0))))) {
                LineSection line;
                RunProfileLine(o, line);
                filler->FillRun(o->GetEndPoint(v), farEnd, &line, expansion);
            } else {
                // With no plan, or when the end cannot be moved to the planned length, the kept
                // straight is asked to span the whole stretch.
                o->MoveEndTo(v, farEnd);
            }
        } else {
            o->MoveEndTo(v, farEnd);
        }
        designInterface->RedrawItem(int64_t(o->handle), 1);
        for (int32_t n = 0; n < expansion.ItemCount(); ++n) {
            ItemStruct* item = expansion.GetItem(n);
            if (!item || item == o)
                continue;
            item->UpdateItem(false, 0);
            designInterface->AddFillItem(item);
        }
    }
    for (int32_t n = 0; n < deleteList.Count(); ++n) {
        ItemStruct* item = deleteList.Items()[n];
        // A straight kept for one stretch may have been listed for deletion by another; keeping
        // wins.
        if (item && !RunContains(kept, item))
            designInterface->DeleteJobItem(int64_t(item->handle));
    }
    deleteList.Clear();
}
