/*
 * Cuts a zone outline down to one grid cell and measures the result. CutTileOutline takes each
 * island's corners, clips them to the cell's box, moves them by the offset and adds them to a new
 * Part, which the caller owns. Island 0 counts as the outer contour and later islands as
 * exclusions. Corners are the start points of the elements, so the stretch between two of them is
 * treated as straight.
 */
#include "views/zones/CutTileOutline.h"

#include <cmath>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/ZoneShape.h"

namespace {

// One side of the box: keeps the points with inside(p) true.
template <class Inside, class Cross>
DynArray<Point2D> ClipSide(DynArray<Point2D>& in, Inside inside, Cross cross)
{
    // Each edge a to b yields a if it is inside, then the crossing if the ends lie on different
    // sides; the modulo closes the polygon. Clipping the square (0,0), (10,0), (10,10), (0,10) to
    // x >= 4 gives (4,0), (10,0), (10,10), (4,10).
    DynArray<Point2D> out;
    const int32_t n = in.Count();
    for (int32_t i = 0; i < n; ++i) {
        const Point2D& a = in.At(i);
        const Point2D& b = in.At((i + 1) % n);
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn)
            out.InsertAt(a, -1);
        if (aIn != bIn)
            out.InsertAt(cross(a, b), -1);
    }
    return out;
}

Point2D AtX(const Point2D& a, const Point2D& b, double x)
{
    // ClipSide asks for a crossing only when the ends lie on different sides of x, so the divisor
    // is not zero. From (0,0) to (10,5) with x 4, t is 0.4 and the point (4,2).
    const double t = (x - a.X()) / (b.X() - a.X());
    return Point2D(x, a.Y() + (b.Y() - a.Y()) * t);
}

Point2D AtY(const Point2D& a, const Point2D& b, double y)
{
    const double t = (y - a.Y()) / (b.Y() - a.Y());
    return Point2D(a.X() + (b.X() - a.X()) * t, y);
}

} // namespace

DynArray<Point2D> IslandCorners(const Part& part, int32_t index)
{
    DynArray<Point2D> corners;
    // An index out of range gives no corners rather than an error.
    Island* island = index >= 0 && index < part.Count() ? part.IslandAt(index) : nullptr;
    for (int32_t s = 0; island && s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e)
            if (Def* element = section->ElementAt(e))
                corners.InsertAt(element->StartPoint(), -1);
    }
    return corners;
}

DynArray<Point2D> ClipToBox(DynArray<Point2D>& polygon, const Box2D& box)
{
    const double x0 = box.MinX(), x1 = box.MaxX(), y0 = box.MinY(), y1 = box.MaxY();
    DynArray<Point2D> p = ClipSide(
        polygon, [x0](const Point2D& q) { return q.X() >= x0; },
        [x0](const Point2D& a, const Point2D& b) { return AtX(a, b, x0); });
    p = ClipSide(
        p, [x1](const Point2D& q) { return q.X() <= x1; },
        [x1](const Point2D& a, const Point2D& b) { return AtX(a, b, x1); });
    p = ClipSide(
        p, [y0](const Point2D& q) { return q.Y() >= y0; },
        [y0](const Point2D& a, const Point2D& b) { return AtY(a, b, y0); });
    p = ClipSide(
        p, [y1](const Point2D& q) { return q.Y() <= y1; },
        [y1](const Point2D& a, const Point2D& b) { return AtY(a, b, y1); });
    // A polygon that only touches the box along a side or at a corner leaves points without area.
    // Emptying it lets callers test for fewer than 3 points.
    if (std::fabs(PolygonArea(p)) < 1e-9)
        p.RemoveAll();
    return p;
}

double PolygonArea(DynArray<Point2D>& polygon)
{
    // Shoelace sum, positive for anticlockwise corners: (0,0), (4,0), (4,3) adds up to 12 and
    // gives 6. Callers that want a size take the absolute value.
    double twice = 0;
    const int32_t n = polygon.Count();
    for (int32_t i = 0; i < n; ++i) {
        const Point2D& a = polygon.At(i);
        const Point2D& b = polygon.At((i + 1) % n);
        twice += a.X() * b.Y() - b.X() * a.Y();
    }
    return twice / 2;
}

Part* CutTileOutline(const Part& outline, const Box2D& box, const Point2D& offset)
{
    Part* cut = nullptr;
    for (int32_t i = 0; i < outline.Count(); ++i) {
        DynArray<Point2D> corners = IslandCorners(outline, i);
        DynArray<Point2D> clipped = ClipToBox(corners, box);
        if (clipped.Count() < 3)
            continue;
        // The shift comes after clipping because the box is in the outline's own coordinates.
        for (int32_t k = 0; k < clipped.Count(); ++k)
            clipped.At(k) = clipped.At(k) + offset;
        // The part is created with the first contour that survives, so null means the cell holds
        // nothing.
        if (!cut)
            cut = new Part();
        AddContourFromPoints(cut, clipped, i == 0 ? 0 : 1, true);
    }
    // An exclusion alone in the box leaves no tile.
    if (cut && IslandCorners(outline, 0).Count() > 0) {
        // Island 0 is clipped once more because the part may have been started by a later island.
        DynArray<Point2D> first = IslandCorners(outline, 0);
        if (ClipToBox(first, box).Count() < 3) {
            delete cut;
            cut = nullptr;
        }
    }
    return cut;
}

double CutTileArea(const Part& part)
{
    double area = 0;
    for (int32_t i = 0; i < part.Count(); ++i) {
        DynArray<Point2D> corners = IslandCorners(part, i);
        const double a = std::fabs(PolygonArea(corners));
        // Inner islands are subtracted, whatever way their corners run: a 600 by 600 tile with a
        // 100 by 100 hole gives 350000.
        area += part.IslandAt(i)->cutSide == Island::Inner ? -a : a;
    }
    return area;
}
