/*
 * Builds the 3D outline of a branch where it meets a round body: a flat profile is made at the
 * mouth, then each of its points is moved back along the branch axis by its own height.
 */
#include "patterns/ductend/BranchEnds.h"

#include <memory>

#include "core/VokMath.h"
#include "patterns/elements/round/BranchDev.h"

BranchOnCircEnd::BranchOnCircEnd(Point3D mouth, double bodyDiameter, double width, double depth,
                                 double radius, double angle, double offset, int32_t nsc)
    : DuctEnd(nsc, 0)
{
    Type = width > depth ? 4 : width < depth ? 3 : 6;
    FreeForm = 0;
    const Point3D e(CosDeg(angle + 90), SinDeg(angle + 90), 0);
    std::unique_ptr<DuctEnd> profile(DuctEnd::MakeForSize(mouth.Plus(e.Times(width / 2)), width,
                                                          depth, radius, angle + 90, nsc, 0,
                                                          nullptr));
    if (!profile)
        return;
    NSC = profile->NSC;
    profile->CopySizesTo(*this);
    Angle = profile->Angle;
    Centre = profile->Centre;
    BranchOnRoundDev heights(bodyDiameter, width, depth, radius, angle, offset, NSC, 0, 90);
    // The heights are shifted so that index i means the same point as in the profile; an NSC of 16
    // shifts them by 6. Both sides use the profile's NSC for this.
    heights.RotateHeights(NSC / 4 + 2);
    const Point3D back(-CosDeg(angle), -SinDeg(angle), 0);
    for (int32_t i = 0; i < profile->Count(); ++i)
        AppendPoint(profile->GetPoint(i).Plus(back.Times(heights.Height(i))));
}

CircOnCircEnd::CircOnCircEnd(Point3D mouth, double bodyDiameter, double diameter, double angle,
                             double offset, int32_t nsc)
    : BranchOnCircEnd(mouth, bodyDiameter, diameter, diameter, -1, angle, offset, nsc)
{
    Type = 6;
}
