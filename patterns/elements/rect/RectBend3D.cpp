// The 3D body of a rectangular bend element: both cheeks, the throat and
// the heel as faces between the corner polylines, and the end markers.
#include "patterns/elements/rect/RectBendElement.h"

#include <cmath>

#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kRb3dPi = 3.14159265358979323846;

// Curve steps of the 3D body: about one per 3.75 degrees, at least two.
int32_t Rb3dSteps(double angle)
{
    const int32_t n = int32_t(std::ceil(std::fabs(angle) / 3.75));
    return n < 2 ? 2 : n > 96 ? 96 : n;
}

void Rb3dStrip(Pattern3D* model, const Point3D* a, const Point3D* b, int32_t n, int32_t tag)
{
    for (int32_t i = 0; i + 1 < n; ++i)
        model->AddQuad(a[i], a[i + 1], b[i + 1], b[i], 15, -1, 1, 0, 0, -1, 0, 0, tag);
}

} // namespace

void RectBendElement::Build3D(Pattern3D* target, const Point3D& origin, int32_t faces)
{
    Pattern3D* model = target ? target : owner ? owner->model3D : model3D;
    if (!model)
        return;
    ComputeCorners(origin, nullptr, nullptr);
    const int32_t steps = Rb3dSteps(angle);
    Point3D throatTop[100], throatBottom[100], heelTop[100], heelBottom[100];
    const int32_t n = ThroatPolyline(throatTop, steps, A[0].z);
    ThroatPolyline(throatBottom, steps, A[8].z);
    HeelPolyline(heelTop, steps, A[0].z);
    HeelPolyline(heelBottom, steps, A[8].z);
    if (faces & 1)
        Rb3dStrip(model, throatTop, heelTop, n, 1 << SideFirstCheek);
    if (faces & 2)
        Rb3dStrip(model, throatTop, throatBottom, n, 1 << SideThroat);
    if (faces & 4)
        Rb3dStrip(model, heelBottom, throatBottom, n, 1 << SideSecondCheek);
    if (faces & 8)
        Rb3dStrip(model, heelBottom, heelTop, n, 1 << SideHeel);

    const double a = angle * kRb3dPi / 180.0;
    const Point3D outletCentre((A[3].x + A[4].x) / 2, (A[3].y + A[4].y) / 2, origin.z);
    // Markers count the item's ends from 0.
    model->AddEndMarker(new CADEndInfo3D(outletEnd - 1, outletCentre,
                                         Point3D(-std::sin(a), std::cos(a), 0)));
    model->AddEndMarker(new CADEndInfo3D(inletEnd - 1, origin, Point3D(0, -1, 0)));
}
