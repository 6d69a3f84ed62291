#include "patterns/ductend/SaddleEnds.h"

#include <cmath>

#include "core/VokMath.h"

SaddleOnCircEnd::SaddleOnCircEnd(const DuctEnd& outlet, double bodyDiameter, double footMiddle,
                                 double footprint, double startAngle, double endAngle)
    : DuctEnd(outlet.NSC, 0, &outlet)
{
    Type = 6;
    FreeForm = 1;
    const double r = bodyDiameter / 2, half = outlet.Width / 2;
    const double middle = (startAngle + endAngle) / 2, span = (endAngle - startAngle) / 2;
    Centre = Point3D(footMiddle, r * CosDeg(middle), r * SinDeg(middle));
    for (int32_t i = 0; i < outlet.Count(); ++i) {
        const Point3D p = outlet.GetPoint(i);
        const double a = half > 0 ? (p.x - outlet.Centre.x) / half : 0;
        const double b = half > 0 ? (p.z - outlet.Centre.z) / half : 0;
        const double angle = middle + span * b;
        AppendPoint(Point3D(footMiddle + footprint / 2 * a, r * CosDeg(angle), r * SinDeg(angle)));
    }
}
