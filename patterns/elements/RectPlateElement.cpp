// The rectangular plate's development.
#include "patterns/elements/RectPlateElement.h"

RectPlateElement::RectPlateElement(Pattern* ownerPattern, double plateWidth, double plateHeight)
    : PatternElement(ownerPattern, 0), width(plateWidth), height(plateHeight)
{
}

RectPlateElement::~RectPlateElement() = default;

void RectPlateElement::Develop()
{
    // The runs go right, down, left and up and must close on the start. A 300 by 200 plate passes
    // (300, 0), (300, -200) and (0, -200) before returning to (0, 0).
    ResetParts(1, 1);
    StartPart();
    StartIsland(2, 1);
    UseSeam(0, 0, 0, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(width, 0);
    DrawLinePolar(height, 270);
    DrawLinePolar(width, 180);
    DrawLinePolar(height, 90);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}
