/*
 * Measures along an island's contour by walking its elements with an ElementCursor and summing
 * their lengths. Both functions pass the same kind of filter to the cursor, so a distance from the
 * first can be used as a length in the second.
 */
#include "geometry/flat/ProfileMeasure.h"

#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"

double ProfileDistanceTo(Island* island, const Point2D* point, int32_t filter)
{
    ElementCursor walk(uint32_t(filter), island, 0);
    if (!island || !walk.IsValid())
        return 0;
    double total = 0, along = 0, best = -1;
    do {
        Def* element = walk.Current();
        if (point) {
            const double d = element->DistanceTo(*point);
            // Only a strictly nearer element replaces the best, so the first of several equally
            // near ones decides.
            if (best < 0 || d < best) {
                best = d;
                Point2D at(*point);
                Def* piece = element->PieceAt(at, true);
                along = total + (piece ? piece->Length() : 0);
                delete piece;
            }
        }
        total += element->Length();
    } while (!walk.Next());
    return point ? along : total;
}

Point2D ProfilePointAt(Island* island, double length, int32_t filter)
{
    ElementCursor walk(uint32_t(filter), island, 0);
    if (!island || !walk.IsValid())
        return Point2D(0, 0);
    // On a contour of length 100, -30 becomes 70, while -130 becomes -30 and ends at the start
    // point below.
    if (length < 0)
        length += ProfileDistanceTo(island, nullptr, filter);
    if (length <= 0)
        return walk.Current()->StartPoint();
    double start = 0;
    Def* element = nullptr;
    do {
        element = walk.Current();
        const double l = element->Length();
        if (length <= start + l) {
            Def* piece = element->PieceAtDistance(length - start, true);
            Point2D at = piece ? piece->EndPoint() : element->StartPoint();
            delete piece;
            return at;
        }
        start += l;
    } while (!walk.Next());
    return element->EndPoint();
}
