// Raster pocketing and the pocket path: parallel strokes clipped by the
// offset contour, and all passes chained into one cutting path.
#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/PocketControl.h"

namespace {

// The bounds and both offset copies use this one filter, so the strokes are centred on the same
// contour that later clips them.
const int32_t CutProfileFilter = ElementCursor::CutProfile;

// Side of the line (-1, 0, 1) on which the contour element runs away from p.
int32_t FarSide(ElementCrossing* crossing, const LineDef& line, const Point2D& p)
{
    Def* element = crossing->cursor.IsValid() ? crossing->cursor.Current() : nullptr;
    if (!element)
        return 0;
    const Point2D s = element->StartPoint();
    const Point2D e = element->EndPoint();
    // The end nearer to p may be p itself and would give no side, so the farther end decides.
    const Point2D farEnd = s.DistanceTo(p) > e.DistanceTo(p) ? s : e;
    const Point2D a = line.StartPoint();
    const Point2D b = line.EndPoint();
    const double cross = (b.X() - a.X()) * (farEnd.Y() - a.Y()) - (b.Y() - a.Y()) * (farEnd.X() - a.X());
    const double tol = Def::LengthTolerance() * a.DistanceTo(b);
    return cross > tol ? 1 : (cross < -tol ? -1 : 0);
}

// Crossing points of the line with the contour, sorted by distance from
// origin. A pair at one point is dropped where the contour only touches the
// line there, and kept once where it passes through a vertex.
void StrokeCrossings(Island& contour, LineDef& line, const Point2D& origin,
                     DynArray<Point2D>& points)
{
    CrossingList crossings(true);
    contour.IntersectsElement(line, 0, &crossings, nullptr, nullptr, 1);
    DynArray<double> keys;
    // Borrows the crossings, which stay owned by the list above.
    DynPtrArray<ElementCrossing> sorted(false);
    for (int32_t i = 0; i < crossings.Count(); ++i) {
        ElementCrossing* c = crossings.Items()[i];
        const double k = c->point.DistanceTo(origin);
        // Insertion sort: keys and sorted are kept index for index, and equal distances stay in
        // the order found.
        int32_t at = keys.Count();
        while (at > 0 && keys.At(at - 1) > k)
            --at;
        keys.InsertAt(k, at);
        sorted.InsertAt(c, at);
    }
    const double tol = Def::LengthTolerance();
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int32_t i = sorted.Count() - 1; i > 0; --i) {
        ElementCrossing* a = sorted.Items()[i];
        ElementCrossing* b = sorted.Items()[i - 1];
        if (a->point.DistanceTo(b->point) > tol)
            continue;
        const int32_t sa = FarSide(a, line, a->point);
        const int32_t sb = FarSide(b, line, b->point);
        sorted.RemoveAt(i, false);
        // Where the contour only touches, both elements run off to one side and both crossings go;
        // on opposite sides it passes through and one crossing stays.
        if (sa == 0 || sa == sb)
            sorted.RemoveAt(i - 1, false);
        // Skips the partner just handled, so that a kept crossing is not paired again with its
        // other neighbour.
        --i;
    }
    for (int32_t i = 0; i < sorted.Count(); ++i)
        points.InsertAt(sorted.Items()[i]->point, -1);
}

// Takes over the stroke in every case: it is deleted if an allocation fails, otherwise it belongs
// to the returned Island.
Island* SingleStroke(Def* stroke, const VokText& tool)
{
    Island* island = new (std::nothrow) Island(Island::Central);
    Section* section = new (std::nothrow) Section(tool.CStr(), 0);
    if (!island || !section) {
        delete island;
        delete section;
        delete stroke;
        return nullptr;
    }
    section->InsertElement(stroke);
    island->InsertSection(section);
    return island;
}

// Nearest-neighbour order of all passes but the last, from the first.
void OrderByNearest(DynPtrArray<Island>& passes)
{
    // PocketByRaster puts the finishing contour last, and it has to stay there. With one pass or
    // none the loop does not run.
    const int32_t n = passes.Count() - 1;
    for (int32_t i = 1; i < n; ++i) {
        Point2D end;
        passes.Items()[i - 1]->GetEndPoint(end, ElementCursor::SkipNotches);
        int32_t best = i;
        double bestDistance = 0;
        for (int32_t j = i; j < n; ++j) {
            Point2D start;
            passes.Items()[j]->GetStartPoint(start, ElementCursor::SkipNotches);
            const double d = start.DistanceTo(end);
            // The first candidate sets the distance to beat. Starts at 8, 3 and 3 from the
            // previous end pick the first 3, as a tie replaces nothing.
            if (j == i || d < bestDistance) {
                best = j;
                bestDistance = d;
            }
        }
        if (best != i) {
            Island* t = passes.Items()[i];
            passes.Items()[i] = passes.Items()[best];
            passes.Items()[best] = t;
        }
    }
}

} // namespace

// Appends the strokes, then the roughing contour if there is one, then the finishing contour. The
// result tells whether out holds anything, also on an early return.
bool Island::PocketByRaster(DynPtrArray<Island>& out)
{
    if (!pocket)
        return false;
    Box2D bounds;
    GetBounds(bounds, CutProfileFilter);
    const Point2D centre = bounds.Centre();
    const double diagonal =
        std::sqrt(bounds.Width() * bounds.Width() + bounds.Height() * bounds.Height());
    const double angle = pocket->rasterAngle;
    const Point2D p1 = centre.PolarOffset(diagonal, angle);
    const Point2D p2 = centre.PolarOffset(diagonal, angle + 180);
    const double finish = pocket->finishDiameter;
    const double rough = pocket->roughDiameter;
    const double stepover = rough - pocket->overlap;
    // The negated tests turn NaN away as well, and they protect the division by stepover below.
    if (!(stepover > Def::LengthTolerance()) || !(finish > 0))
        return out.Count() > 0;

    Island* finishing = OffsetCopy(finish / 2, CutProfileFilter);
    if (!finishing)
        return out.Count() > 0;
    // Without a larger rough diameter, or if this copy fails, the finishing contour clips the
    // strokes itself.
    Island* roughing = finish < rough ? OffsetCopy(rough / 2, CutProfileFilter) : nullptr;
    Island* clip = roughing ? roughing : finishing;

    DynPtrArray<Def> strokes(true);
    // Each pass walks away from the centre line until a line misses the contour.
    const int32_t maxLines = int32_t(2 * diagonal / stepover) + 2;
    for (int32_t pass = 0; pass < 2; ++pass) {
        LineDef line(p1, p2);
        for (int32_t i = 0; i < maxLines; ++i) {
            // Measuring from alternate ends turns every other row round, so the strokes run to and
            // fro.
            const Point2D origin = i % 2 == 0 ? line.StartPoint() : line.EndPoint();
            DynArray<Point2D> points;
            StrokeCrossings(*clip, line, origin, points);
            // Points 0-1, 2-3 and so on enclose material; the stretch between 1 and 2 is outside,
            // and an odd last point is ignored.
            for (int32_t k = 0; k + 1 < points.Count(); k += 2) {
                const Point2D a = points.At(k);
                const Point2D b = points.At(k + 1);
                if (!(a.DistanceTo(b) > finish))
                    continue;
                // The second side is reversed and put in front, so the list runs from its
                // outermost row inwards and on to the outermost row of the first side.
                if (pass == 0)
                    strokes.InsertAt(new (std::nothrow) LineDef(a, b), -1);
                else
                    strokes.InsertAt(new (std::nothrow) LineDef(b, a), 0);
            }
            line.Offset(pass == 0 ? stepover : -stepover);
            if (points.Count() == 0)
                break;
        }
    }
    while (strokes.Count() > 0) {
        Def* stroke = strokes.RemoveAt(0, false);
        // A failed allocation was stored as null and is skipped here.
        if (!stroke)
            continue;
        if (Island* island = SingleStroke(stroke, pocket->roughTool))
            out.InsertAt(island, -1);
    }
    if (roughing) {
        roughing->SetOnlyTool(pocket->roughTool.CStr());
        out.InsertAt(roughing, -1);
    }
    finishing->SetOnlyTool(pocket->finishTool.CStr());
    out.InsertAt(finishing, -1);
    return out.Count() > 0;
}

bool Island::BuildPocketPasses(DynPtrArray<Island>& out)
{
    if (!IsPocket())
        return false;
    // Old passes must go first, since PocketByRaster reports success by what out contains.
    out.RemoveRange(0, out.Count(), out.Owns());
    switch (pocket->method) {
    case PocketControl::MethodRaster:
        return PocketByRaster(out);
    case PocketControl::MethodContour:
        return PocketByRings(*this, out, 0);
    default:
        return false;
    }
}

Island* Island::BuildPocketPath(MachineInfo* machine)
{
    if (!machine)
        machine = VokDatabase::Get()->GetMachine(0, false);
    if (!machine || !pocket)
        return nullptr;
    // Serves as the least finish diameter, the least stepover and the longest jump between passes
    // that needs no link.
    const double minSize = VokDatabase::Get()->setup.IsMetric() ? 1 : 0.05;
    pocket->RefreshFinishDiameter(*machine);
    if (pocket->finishDiameter < minSize)
        return nullptr;
    pocket->RefreshRoughDiameter(*machine);
    if (pocket->roughDiameter - pocket->overlap < minSize)
        return nullptr;
    DynPtrArray<Island> passes(true);
    if (!BuildPocketPasses(passes))
        return nullptr;
    OrderByNearest(passes);

    Island* path = new (std::nothrow) Island(Central);
    if (!path)
        return nullptr;
    Point2D previousEnd;
    for (int32_t i = 0; i < passes.Count(); ++i) {
        Island* pass = passes.Items()[i];
        Point2D start, end;
        // Both ends are read before the pass is emptied below.
        pass->GetStartPoint(start, ElementCursor::SkipNotches);
        pass->GetEndPoint(end, ElementCursor::SkipNotches);
        if (i > 0 && start.DistanceTo(previousEnd) > minSize) {
            Section* link = new (std::nothrow) Section(u"NT0", 0);
            LineDef* line = new (std::nothrow) LineDef(previousEnd, start);
            if (link && line) {
                link->InsertElement(line);
                path->InsertSection(link);
            } else {
                delete link;
                delete line;
            }
        }
        // Sections are moved, not copied: they are released here, and passes later deletes only
        // the emptied Islands. Links do not get the pocketValue.
        while (pass->sections.Count() > 0) {
            Section* section = pass->sections.RemoveAt(0, false);
            if (!section)
                continue;
            section->pocketValue = pocket->pocketValue;
            path->InsertSection(section);
        }
        pass->ClearBoxCache(1);
        previousEnd = end;
    }
    return path;
}
