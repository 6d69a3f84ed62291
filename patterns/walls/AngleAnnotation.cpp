/*
 * Draws an angular dimension into a model as straight lines and one value text, working in the
 * plane that the two directions span. The arc is 16 chords.
 */
#include "patterns/walls/AngleAnnotation.h"

#include <cmath>

#include "patterns/model3d/Pattern3D.h"

void AddAngleAnnotation(Pattern3D* model, int32_t dim, const Point3D& centre, Point3D u, Point3D v,
                        double radius, int32_t colour)
{
    const double lu = u.Length(), lv = v.Length();
    // Written as negated comparisons so that a NaN radius or length also returns here.
    if (!model || !(radius > 0) || !(lu > 0) || !(lv > 0))
        return;
    u = u * (1 / lu);
    v = v * (1 / lv);
    double c = u.x * v.x + u.y * v.y + u.z * v.z;
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    const double sweep = std::acos(c);
    if (!(sweep > 1e-9) || !(sweep < 3.14159265358979 - 1e-9))
        return;
    // The unit direction square to u in the plane of u and v.
    Point3D w = v - u * c;
    // The sweep test above has ruled out parallel directions, so w has a length to divide by.
    w = w * (1 / w.Length());
    const int32_t steps = 16;
    Point3D last = centre + u * radius;
    model->AddLine(centre, last, colour, 0);
    for (int32_t i = 1; i <= steps; ++i) {
        const double t = sweep * i / steps;
        const Point3D p = centre + (u * std::cos(t) + w * std::sin(t)) * radius;
        model->AddLine(last, p, colour, 0);
        last = p;
    }
    model->AddLine(centre, last, colour, 0);
    const Point3D middle = centre + (u * std::cos(sweep / 2) + w * std::sin(sweep / 2)) * radius;
    model->AddDimValueText(dim, middle, colour, 0, 0, 0, Pattern3D::DimValueAngle, centre, middle);
}
