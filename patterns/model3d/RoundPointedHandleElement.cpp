/*
 * Builds a star-shaped knob on an optional round shaft in a temporary model, which is appended to
 * the caller's model as the last step. Two circles are dented alike, joined by a loft and capped,
 * and the whole is turned about the base point as one group.
 */
#include "patterns/model3d/RoundPointedHandleElement.h"

#include <cmath>
#include <memory>
#include <new>

#include "geometry/model3d/Def3D.h"
#include "patterns/model3d/Pattern3D.h"

RoundPointedHandleElement::RoundPointedHandleElement(Pattern* owner, double knobDiameter,
                                                     double shaftDiameter, double knobHeight,
                                                     double shaftLength, int32_t pointCount)
    : PatternElement(owner, 0), knobDiameter(knobDiameter), shaftDiameter(shaftDiameter),
      knobHeight(knobHeight), shaftLength(shaftLength), pointCount(pointCount)
{
}

RoundPointedHandleElement::~RoundPointedHandleElement() = default;

void RoundPointedHandleElement::Build3D(Pattern3D* model, Point3D position, double angleX,
                                        double angleY, double angleZ, int32_t, int32_t bottomCap,
                                        int32_t cylinderShaft)
{
    if (!model)
        return;
    Pattern3D knob(owner);
    const Point3D p(position.x, std::fabs(position.y), position.z);
    int32_t n = Pattern::GetCircleSegments();
    const bool grouped = angleX != 0 || angleY != 0 || angleZ != 0;
    if (grouped)
        knob.BeginGroup();
    // The shaft along +Y; its rounded end form is drawn as the cylinder too.
    (void)cylinderShaft;
    if (shaftDiameter != 0)
        knob.AddCentredRoundPiece(p.PlusY(shaftLength / 2), shaftDiameter, shaftLength, 0, 0, 90,
                                  3, n, 0);
    const int32_t points = pointCount > 0 ? pointCount : 1;
    // The segment count is rounded up to a multiple of the points, so that each point gets equally
    // many: 32 segments and 5 points give 35, 7 to a point.
    if (n < points)
        n = points;
    else if (n % points)
        n += points - n % points;
    // The knob starts at the shaft's length even when no shaft is drawn.
    const Point3D c1 = p.PlusY(shaftLength);
    const Point3D c2 = c1.PlusY(knobHeight);
    const double r = knobDiameter / 2;
    std::unique_ptr<Arc3D> first(new (std::nothrow) Arc3D(c1, r, 0, 360, 63, n, 1, 1));
    std::unique_ptr<Arc3D> second(new (std::nothrow) Arc3D(c2, r, 0, 360, 63, n, 1, 1));
    // Nothing has been appended yet, so the caller's model stays unchanged on this return.
    if (!first || !second)
        return;
    for (Arc3D* circle : {first.get(), second.get()}) {
        const Point3D centre = circle->GetCentre();
        circle->RotateAbout(&centre, 90, 0, 0);
        // In each group of segments the third vertex to the last but one
        // move a quarter of the way in: the knob's points.
        const int32_t k = circle->SegmentCount() / points;
        // With k of 7, vertices 0 and 1 of a group keep the full radius and 2 to 6 come in to
        // three quarters of it; with k of 2 or less none move.
        for (int32_t g = 0; k > 0 && g < points; ++g)
            for (int32_t j = 2; j < k; ++j) {
                Point3D& v = circle->PointAt(g * k + j);
                v = v + (centre - v) * 0.25;
            }
    }
    Pattern3D::LoftOptions loft;
    loft.edges = 10;
    knob.AddLoft(first.get(), second.get(), loft);
    // The loft is built first, while both circles still run the same way.
    second->Reverse();
    knob.AddCap(second.get(), c2, 0, 0, 0, 0, nullptr, -1, 0, 0);
    if (bottomCap) {
        second->Translate(Point3D(0, -knobHeight, 0));
        knob.AddCap(second.get(), c2.MinusY(knobHeight), 0, 0, 0, 0, nullptr, -1, 0, 0);
    }
    if (grouped) {
        knob.RotateGroup(p, angleX, angleY, angleZ, 0);
        knob.EndGroup();
    }
    model->Append(&knob, 0);
}
