// Branch ends on round bodies: the branch's own profile pushed along the
// branch axis point by point onto the body surface, by the heights of the
// branch development of the same profile, so that the 3D outline and the
// flat pattern agree point for point. Standard layout, NSC + 9 points.
//
// Frame: the branch axis runs along (cos a, sin a, 0) for the branch angle
// a; the profile lies in the plane of (cos(a + 90), sin(a + 90), 0) and +Z
// with its centre half a width from the mouth point M.
#ifndef VOK_PATTERNS_DUCTEND_BRANCHENDS_H
#define VOK_PATTERNS_DUCTEND_BRANCHENDS_H

#include <cstdint>

#include "patterns/ductend/DuctEnd.h"

class BranchOnCircEnd : public DuctEnd
{
public:
    // Type 4 when wider than deep, 3 when deeper, 6 when equal; radius -1
    // is half the smaller size.
    BranchOnCircEnd(Point3D mouth, double bodyDiameter, double width, double depth,
                    double radius, double angle, double offset, int32_t nsc);
};

class CircOnCircEnd : public BranchOnCircEnd
{
public:
    CircOnCircEnd(Point3D mouth, double bodyDiameter, double diameter, double angle,
                  double offset, int32_t nsc);
};

#endif
