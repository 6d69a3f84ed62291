// RectPlateElement: a flat rectangular plate developed as one part whose
// outline is one seam-edged run.
#ifndef VOK_PATTERNS_ELEMENTS_RECTPLATEELEMENT_H
#define VOK_PATTERNS_ELEMENTS_RECTPLATEELEMENT_H

#include <cstdint>

#include "patterns/elements/PatternElement.h"

class RectPlateElement : public PatternElement
{
public:
    RectPlateElement(Pattern* owner, double width, double height);
    ~RectPlateElement() override;

    // From (0, 0): the width along +x, the height down, back and up.
    void Develop() override;

    double width;
    double height;
};

#endif
