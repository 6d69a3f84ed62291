// RectWindowElement: the opening sash of a window pane or merged group: a
// frame as big as the pane's clear opening with bevelled members and a lip
// that rests on the frame, turned open about its hinge.
#ifndef VOK_PATTERNS_ELEMENTS_RECTWINDOWELEMENT_H
#define VOK_PATTERNS_ELEMENTS_RECTWINDOWELEMENT_H

#include <cstdint>

#include "geometry/kernel/CornerBox3D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Pattern3D;

class RectWindowElement : public PatternElement
{
public:
    // kind: 1 about the top, 2 about the right side, 3 about the left side.
    RectWindowElement(Pattern* window, const CornerBox3D& box, double s, double t, int32_t kind,
                      bool toFront, double angle, double frameWidth, double frameBevel);

    void ComputeProfile();
    // dim: the window's dim annotated across the members (-1 none).
    void BuildModel(Pattern3D* model, int32_t dim);

    CornerBox3D opening;
    Point3D profile[32];
    Point3D centre;
    double sashWidth, sashBevel, openAngle, frameWidth, bevel;
    int32_t sashKind;
    int32_t opensToFront;
};

#endif
