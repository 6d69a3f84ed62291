// ElementCrossing: one crossing of a contour with an element: a cursor on the
// crossed contour element, the crossing point and the crossing element.
#ifndef VOK_GEOMETRY_FLAT_ELEMENTCROSSING_H
#define VOK_GEOMETRY_FLAT_ELEMENTCROSSING_H

#include "core/Point2D.h"
#include "geometry/elements/ElementCursor.h"

class Def;

class ElementCrossing
{
public:
    ElementCrossing(const ElementCursor& at, const Point2D& where, Def* crossing)
        : cursor(at), point(where), other(crossing)
    {
    }

    ElementCursor cursor;
    Point2D point;
    Def* other;         // not owned
};

#endif
