// Path length of an Island from its start to a point on it.
#include "geometry/flat/Island.h"

#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"

// Sums element lengths from the start of the contour up to a point, or over the whole contour if
// no point is given. The element nearest to the point counts only up to it: with elements of
// length 10, a point 4 along the second gives 14.
double Island::PathLengthTo(const Point2D* point, int32_t filter)
{
    ElementCursor walk(uint32_t(filter), this, 0);
    if (!walk.IsValid())
        return 0;
    double sum = 0;
    if (!point || Def::IsNoPoint(*point)) {
        do {
            if (Def* d = walk.Current())
                sum += d->PathLength();
        } while (!walk.Next());
        return sum;
    }
    ElementCursor nearest(uint32_t(filter), this, 0);
    // This value means that no nearest element was found.
    if (NearestElement(*point, nearest, 1, filter) == 2147483647.0)
        return 0;
    do {
        Def* d = walk.Current();
        // In a do-while, continue still evaluates walk.Next(), so the walk moves on.
        if (!d)
            continue;
        if (walk.IsSamePosition(nearest)) {
            Point2D at(*point);
            Def* piece = d->PieceAt(at, true);
            if (piece)
                sum += piece->PathLength();
            delete piece;
            break;
        }
        sum += d->PathLength();
    } while (!walk.Next());
    return sum;
}
