/*
 * Keeps the point counts of round profiles divisible into quarters, and measures or draws the
 * surface between two profiles by pairing points of equal index.
 */
#include "patterns/roundmultiways/MultiwayProfiles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Pattern3D.h"

int32_t MultiwayNSC(int32_t nsc)
{
    if (nsc <= 0)
        return 32;
    const int32_t bounded = std::min(1440, std::max(8, nsc));
    // Rounds up to quarters, so 33 becomes 36; the bound of 1440 is itself a multiple of 4 and
    // cannot be passed.
    return (bounded + 3) / 4 * 4;
}

double AreaBetweenEnds(const DuctEnd& a, const DuctEnd& b)
{
    const int32_t n = a.Count();
    if (n != b.Count())
        return 0;
    double area = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const Point3D a0 = a.GetPoint(i), a1 = a.GetPoint(i + 1);
        const Point3D b0 = b.GetPoint(i), b1 = b.GetPoint(i + 1);
        // Splits the four-sided strip along a1 to b0 into two triangles, as its corners need not
        // lie in one plane.
        area += a0.TriangleArea(a1, b0) + a1.TriangleArea(b1, b0);
    }
    return area;
}

void AddRoundExtension3D(Pattern3D& model, const Point3D& centre, double diameter, double angle,
                         double length, int32_t nsc, int32_t n)
{
    const double along = std::isfinite(length) && length > 0 ? length : 0;
    const Point3D tip = centre.PolarXY(along, angle + 90);
    if (along > 0 && diameter > 0) {
        std::unique_ptr<DuctEnd> a(new (std::nothrow) CircEnd(centre, diameter, angle, nsc));
        std::unique_ptr<DuctEnd> b(new (std::nothrow) CircEnd(tip, diameter, angle, nsc));
        if (a && b)
            model.AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
    }
    if (n > 0)
        model.AddEndInfo(tip, angle, n);
}
