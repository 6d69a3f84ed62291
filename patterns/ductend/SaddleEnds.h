// SaddleOnCircEnd: the foot of a saddle outlet on a round body, point for
// point under the outlet's round end: each outlet point (x, z about the
// outlet centre, over its radius) goes to the body surface at the foot's
// along-body middle plus x times half the footprint, and round the body at
// the middle of the foot angles plus z times half their span. Standard
// layout of the outlet profile, NSC + 9 points. The rectangular foot (for a
// foot over the body's whole length) runs instead round the rectangle of
// the footprint and the foot angles, its corners at the outlet points
// nearest the diagonals.
//
// Frame: the body axis is X; angles round the body run from +Y towards +Z,
// so that a point at angle a is (x, R cos a, R sin a).
#ifndef VOK_PATTERNS_DUCTEND_SADDLEENDS_H
#define VOK_PATTERNS_DUCTEND_SADDLEENDS_H

#include <cstdint>

#include "patterns/ductend/DuctEnd.h"

class SaddleOnCircEnd : public DuctEnd
{
public:
    // outlet: the outlet's end profile (its centre and radius give the
    // mapping); footMiddle: x of the foot's middle; the angles in degrees
    // within -90 to 90.
    SaddleOnCircEnd(const DuctEnd& outlet, double bodyDiameter, double footMiddle,
                    double footprint, double startAngle, double endAngle,
                    int32_t rectangular = 0);
};

#endif
