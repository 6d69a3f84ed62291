// The solid pieces of supports.
#include "patterns/elements/SupportPieces.h"

#include <cmath>

#include "patterns/model3d/Pattern3D.h"

namespace {

// Builds support solids out of boxes, triangles and oriented quads added straight to the caller's
// model. The box and bar helpers reduce to one centred box call, the nut is a rod with few facets
// and both caps, and the rod and band walk round a circle emitting faces segment by segment. Those
// curved faces go through SupQuad, which fixes the winding from an outward hint, so the loops need
// not track corner order. Each public piece except SupQuad first rejects a null model and sizes
// that are not finite and positive, adding nothing in that case.
constexpr double kSupPi = 3.14159265358979323846;

// Two unit vectors square to the direction and to each other.
void SupAxes(const Point3D& d, Point3D& u, Point3D& v)
{
    // Z serves as the helper unless the direction is within about 26 degrees of it; then X is
    // used. This keeps the cross product well away from zero length, so dividing by n is stable
    // for a unit direction.
    const Point3D helper = std::fabs(d.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(1, 0, 0);
    u = Point3D(d.y * helper.z - d.z * helper.y, d.z * helper.x - d.x * helper.z,
                d.x * helper.y - d.y * helper.x);
    const double n = u.Length();
    u = u * (1 / n);
    // This is d cross u, already of unit length when d is. Turning from u to v runs
    // counter-clockwise about d, which the cap triangles of SupRod depend on.
    v = Point3D(d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x);
}

bool SupUsable(double v)
{
    return std::isfinite(v) && v > 0;
}

} // namespace

void SupQuad(Pattern3D* model, Point3D a, Point3D b, Point3D c, Point3D d, const Point3D& want)
{
    // The cross product of the diagonals gives the face normal even if two neighbouring corners
    // coincide. For the square (0,0,0), (1,0,0), (1,1,0), (0,1,0) it is (0,0,2), so a want of
    // (0,0,-1) swaps b and d. The model is not checked here; callers do that.
    const Point3D e1 = c - a, e2 = d - b;
    const Point3D n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                    e1.x * e2.y - e1.y * e2.x);
    if (n.Dot(want) < 0)
        model->AddQuad(a, d, c, b, 0);
    else
        model->AddQuad(a, b, c, d, 0);
}

void SupBox(Pattern3D* model, const Point3D& centre, double a, double b, double c)
{
    if (!model || !SupUsable(a) || !SupUsable(b) || !SupUsable(c))
        return;
    model->AddCentredBox(centre, a, b, c);
}

void SupBar(Pattern3D* model, const Point3D& start, double a, double b, double length,
            double ax, double ay, double az)
{
    if (!model || !SupUsable(a) || !SupUsable(b) || !SupUsable(length))
        return;
    // The box is centred half a length ahead so the start lies in the middle of its end face, and
    // it is also the pivot. The Y angle goes before the pivot and Z and X after it, unlike this
    // function's own order.
    model->AddCentredBox(start + Point3D(length / 2, 0, 0), length, a, b, ay, &start, az, ax);
}

Point3D SupRod(Pattern3D* model, const Point3D& start, const Point3D& direction,
               double diameter, double length, int32_t caps, int32_t facets)
{
    // Computed before the checks so that a caller chaining pieces gets the far end even when
    // nothing is drawn.
    const Point3D end = start + direction * length;
    if (!model || !SupUsable(diameter) || !SupUsable(length))
        return end;
    // Fewer than 3 facets cannot enclose a volume, so such values select 24.
    const int32_t n = facets < 3 ? 24 : facets;
    Point3D u, v;
    SupAxes(direction, u, v);
    const double r = diameter / 2;
    for (int32_t i = 0; i < n; ++i) {
        const double t0 = 2 * kSupPi * i / n, t1 = 2 * kSupPi * (i + 1) / n;
        const Point3D d0 = u * std::cos(t0) + v * std::sin(t0);
        const Point3D d1 = u * std::cos(t1) + v * std::sin(t1);
        const Point3D a0 = start + d0 * r, a1 = start + d1 * r;
        const Point3D b0 = end + d0 * r, b1 = end + d1 * r;
        SupQuad(model, a0, b0, b1, a1, (d0 + d1) * 0.5);
        // The two caps wind in opposite senses, a1 to a0 here and b0 to b1 below, so each faces
        // away from the rod.
        if (caps & 1)
            model->AddTriangle(start, a1, a0, 0);
        if (caps & 2)
            model->AddTriangle(end, b0, b1, 0);
    }
    return end;
}

void SupNut(Pattern3D* model, const Point3D& point, const Point3D& direction, double height,
            double cornerDiameter, int32_t sides)
{
    // Sides below 3 must be stopped here, because SupRod would turn them into a 24-sided round.
    if (!model || !SupUsable(height) || !SupUsable(cornerDiameter) || sides < 3)
        return;
    SupRod(model, point, direction, cornerDiameter, height, 3, sides);
}

void SupBand(Pattern3D* model, const Point3D& centre, double r, double a, double b,
             double width, double c, int32_t k)
{
    // An inner radius of 0 is accepted; the negated comparison also rejects NaN.
    if (!model || !SupUsable(width) || !SupUsable(c) || !(r >= 0) || !std::isfinite(r))
        return;
    // The sweep ends up above 0 and at most 360. From 350 to 10 gives -340, then 20; from 0 to 360
    // gives 0, then the full circle.
    double sweep = std::fmod(b - a, 360.0);
    if (sweep < 0)
        sweep += 360;
    if (sweep == 0)
        sweep = 360;
    const int32_t n = k < 1 ? 1 : k;
    const Point3D wx(width, 0, 0);
    auto at = [&](double radius, double angle) {
        const double t = angle * kSupPi / 180;
        return centre + Point3D(0, radius * std::cos(t), radius * std::sin(t));
    };
    for (int32_t i = 0; i < n; ++i) {
        const double t0 = a + sweep * i / n, t1 = a + sweep * (i + 1) / n;
        const Point3D i0 = at(r, t0), i1 = at(r, t1), o0 = at(r + c, t0), o1 = at(r + c, t1);
        // Points outward at the middle of the segment; its negative orients the inner face.
        const Point3D mid = (at(1, t0) + at(1, t1)) * 0.5 - centre;
        SupQuad(model, i0, i1, i1 + wx, i0 + wx, mid * -1);
        SupQuad(model, o0, o1, o1 + wx, o0 + wx, mid);
        SupQuad(model, i0, o0, o1, i1, Point3D(-1, 0, 0));
        SupQuad(model, i0 + wx, o0 + wx, o1 + wx, i1 + wx, Point3D(1, 0, 0));
    }
    if (sweep < 360) {
        // The band's two cut ends.
        const double ends[2] = {a, a + sweep};
        for (int32_t e = 0; e < 2; ++e) {
            const Point3D p = at(r, ends[e]), q = at(r + c, ends[e]);
            const double t = ends[e] * kSupPi / 180;
            // Each end faces away from the material: against rising angle at a, along it at the
            // far end. For a = 0 the first is (0, 0, -1).
            const Point3D out = e == 0 ? Point3D(0, std::sin(t), -std::cos(t))
                                       : Point3D(0, -std::sin(t), std::cos(t));
            SupQuad(model, p, q, q + wx, p + wx, out);
        }
    }
}
