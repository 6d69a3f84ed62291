// OvalPlateElement: a flat stadium-shaped plate (two half-round ends joined
// by straight sides) whose straight sides may carry one or two folded
// walls, developed as one part.
#ifndef VOK_PATTERNS_ELEMENTS_OVALPLATEELEMENT_H
#define VOK_PATTERNS_ELEMENTS_OVALPLATEELEMENT_H

#include <cstdint>

#include "patterns/elements/PatternElement.h"

class OvalPlateElement : public PatternElement
{
public:
    // The end radius is width / 2, the straight length length - width.
    OvalPlateElement(Pattern* owner, double length, double width, double firstFold,
                     double secondFold);
    ~OvalPlateElement() override;

    // One part of one island, clockwise from the top-left end of the
    // straight: the folds out and back along each side (a plain edge, or a
    // connector edge without folds), each end arc a connector edge.
    void DevelopOval(int32_t connector);

    double length;
    double width;
    double firstFold;
    double secondFold;

private:
    void DrawSide(double angle, bool plain, int32_t connector);
};

#endif
