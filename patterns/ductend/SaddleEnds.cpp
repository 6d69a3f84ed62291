/*
 * Builds the foot profile entirely in the constructor, in passes over the outlet's points. The
 * first pass notes each point's direction about the outlet centre, the rectangular case then picks
 * its four corners from those directions, and the last pass turns each point into a pair of
 * factors a, b and lays it on the body surface. The outlet's order is kept, so point i of the foot
 * belongs to point i of the outlet.
 */
#include "patterns/ductend/SaddleEnds.h"

#include <cmath>

#include "core/VokMath.h"

SaddleOnCircEnd::SaddleOnCircEnd(const DuctEnd& outlet, double bodyDiameter, double footMiddle,
                                 double footprint, double startAngle, double endAngle,
                                 int32_t rectangular)
    : DuctEnd(outlet.NSC, 0, &outlet)
{
    Type = 6;
    FreeForm = 1;
    const double r = bodyDiameter / 2, half = outlet.Width / 2;
    const double middle = (startAngle + endAngle) / 2, span = (endAngle - startAngle) / 2;
    Centre = Point3D(footMiddle, r * CosDeg(middle), r * SinDeg(middle));
    // The outlet's direction of each point, and for the rectangle the
    // directions nearest the four diagonals.
    DynArray<double> directions;
    for (int32_t i = 0; i < outlet.Count(); ++i) {
        const Point3D p = outlet.GetPoint(i);
        directions.InsertAt(RadToDeg(std::atan2(p.z - outlet.Centre.z, p.x - outlet.Centre.x)), -1);
    }
    double corners[4] = {45, 135, -135, -45};
    if (rectangular) {
        double best[4] = {1e300, 1e300, 1e300, 1e300};
        const double wanted[4] = {45, 135, -135, -45};
        for (int32_t i = 0; i < directions.Count(); ++i)
            for (int32_t k = 0; k < 4; ++k) {
                const double off = std::fabs(directions.At(i) - wanted[k]);
                // The limit of 44 keeps a corner strictly inside its own quadrant, so the tangents
                // divided by below are finite and above 0. With no point that near, the diagonal
                // itself stays the corner.
                if (off < best[k] && off < 44) {
                    best[k] = off;
                    corners[k] = directions.At(i);
                }
            }
    }
    for (int32_t i = 0; i < outlet.Count(); ++i) {
        const Point3D p = outlet.GetPoint(i);
        double a = half > 0 ? (p.x - outlet.Centre.x) / half : 0;
        double b = half > 0 ? (p.z - outlet.Centre.z) / half : 0;
        if (rectangular) {
            // The quadrant's corner direction c: below it the point lies on
            // the end (a = +-1), above it on the side (b = +-1).
            const double t = directions.At(i);
            const int32_t k = t >= 0 ? (t <= 90 ? 0 : 1) : (t < -90 ? 2 : 3);
            const double c = std::fabs(corners[k]), u = std::fabs(t);
            const double along = u > 90 ? 180 - u : u, corner = c > 90 ? 180 - c : c;
            const double sa = a < 0 ? -1 : 1, sb = b < 0 ? -1 : 1;
            if (along <= corner) {
                a = sa;
                // With the corner at 45, a point at 30 gets a = 1 and b = tan 30 / tan 45 = 0.577;
                // at the corner b reaches 1.
                b = sb * (corner > 0 ? TanDeg(along) / TanDeg(corner) : 0);
            } else {
                b = sb;
                a = sa * (corner < 90 ? TanDeg(90 - along) / TanDeg(90 - corner) : 0);
            }
        }
        // Foot angles -30 and 50 give middle 10 and span 40, so b = -1 lands on -30 and b = 1 on
        // 50.
        const double angle = middle + span * b;
        AppendPoint(Point3D(footMiddle + footprint / 2 * a, r * CosDeg(angle), r * SinDeg(angle)));
    }
}
