// RoundPointedHandleElement: a pattern element that adds a star-shaped knob
// on an optional round shaft to a 3D model, standing along +Y from its
// position.
#ifndef VOK_PATTERNS_MODEL3D_ROUNDPOINTEDHANDLEELEMENT_H
#define VOK_PATTERNS_MODEL3D_ROUNDPOINTEDHANDLEELEMENT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class RoundPointedHandleElement : public PatternElement
{
public:
    RoundPointedHandleElement(Pattern* owner, double knobDiameter, double shaftDiameter,
                              double knobHeight, double shaftLength, int32_t pointCount);
    ~RoundPointedHandleElement() override;

    using Pattern::Build3D;
    // The shaft (none for a diameter of 0) from the position, then the knob
    // with its top cap (and the bottom one when asked); turned about the
    // position by the angles. The position's y counts as its size.
    void Build3D(Pattern3D* model, Point3D position, double angleX, double angleY, double angleZ,
                 int32_t endFlag, int32_t bottomCap, int32_t cylinderShaft);

    double knobDiameter;
    double shaftDiameter;
    double knobHeight;
    double shaftLength;
    int32_t pointCount;
};

#endif
