/*
 * Turns an element's vertices into relative line moves on a pattern, scaled separately in x and y.
 */
#include "geometry/elements/Def.h"

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "patterns/base/Pattern.h"

void Def::TraceInto(Pattern& pattern, const double* step, double sx, double sy) const
{
    DynArray<Point2D> points;
    AppendVertices(points, step);
    // A lone vertex is paired with the start point to give one line.
    if (points.Count() < 2)
        points.InsertAt(StartPoint(), 0);
    for (int32_t i = 0; i + 1 < points.Count(); ++i) {
        const Point2D& a = points.At(i);
        const Point2D& b = points.At(i + 1);
        pattern.DrawLineBy((b.X() - a.X()) * sx, (b.Y() - a.Y()) * sy);
    }
}
