// SupportPieces: the solid pieces supports are made of, added to a model:
// boxes, bars, round rods, nut prisms and curved bands.
#ifndef VOK_PATTERNS_ELEMENTS_SUPPORTPIECES_H
#define VOK_PATTERNS_ELEMENTS_SUPPORTPIECES_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class Pattern3D;

// A box centred on the point with extents a (X), b (Y), c (Z); nothing for
// an extent not above 0.
void SupBox(Pattern3D* model, const Point3D& centre, double a, double b, double c);
// A bar from the start along +X: a across (Y), b high (Z, centred on the
// start), the length long; then turned about the start by X, Y, Z.
void SupBar(Pattern3D* model, const Point3D& start, double a, double b, double length,
            double ax, double ay, double az);
// A round rod of the diameter from the start along the unit direction,
// capped at the start (1), the end (2) or both (3); returns the far end.
Point3D SupRod(Pattern3D* model, const Point3D& start, const Point3D& direction,
               double diameter, double length, int32_t caps, int32_t facets);
// A prism of the sides given whose corners lie on the corner circle, from
// the point along the unit direction by the height.
void SupNut(Pattern3D* model, const Point3D& point, const Point3D& direction, double height,
            double cornerDiameter, int32_t sides);
// A band about the centre in the YZ plane, angles from +Y towards +Z, from
// a to b (a sweep of 0: the full circle), inner radius r, thickness c, from
// x = centre.x to x = centre.x + width; k segments.
void SupBand(Pattern3D* model, const Point3D& centre, double r, double a, double b,
             double width, double c, int32_t k);
// The face with its corners ordered so that its normal runs along want.
void SupQuad(Pattern3D* model, Point3D a, Point3D b, Point3D c, Point3D d, const Point3D& want);

#endif
