// BendArc: a circular arc in space (start, end, centre, axis) walked from
// its start, as the bends of routed hoses use it.
#ifndef VOK_PATTERNS_ELEMENTS_BENDARC_H
#define VOK_PATTERNS_ELEMENTS_BENDARC_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class BendArc
{
public:
    // The arc from start to end about centre, turning about axis (a unit
    // vector); the radius is the start's distance from the centre.
    void Set(Point3D centre, Point3D start, Point3D end, Point3D axis);
    // Moves an end onto the circle's plane at the given point; the sweep
    // follows.
    void SetStart(Point3D p);
    void SetEnd(Point3D p);
    // Along the arc from its start; t in degrees.
    Point3D PointAt(double t) const;
    double Length() const;
    // Shortens the arc by a length at its start or its end (not beyond 0).
    void TrimStart(double length);
    void TrimEnd(double length);

    Point3D start;
    Point3D end;
    Point3D centre;
    Point3D axis;
    Point3D radial;          // unit, from the centre to the start
    Point3D perpendicular;   // unit, axis x radial
    int32_t tag = 0;
    double sweep = 0;        // degrees
    double radius = 0;
    bool degenerate = true;

private:
    void Orient();
    double AngleOf(Point3D p) const;
};

#endif
