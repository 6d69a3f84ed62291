// The stadium plate's development.
#include "patterns/elements/OvalPlateElement.h"

// Folds may be zero. Their sum decides in DevelopOval whether the straight sides are plain or
// connector edges.
OvalPlateElement::OvalPlateElement(Pattern* ownerPattern, double plateLength, double plateWidth,
                                   double fold1, double fold2)
    : PatternElement(ownerPattern, 0), length(plateLength), width(plateWidth), firstFold(fold1),
      secondFold(fold2)
{
}

OvalPlateElement::~OvalPlateElement() = default;

// Goes out across the folds, along the straight and back in again, so the pen ends level with
// where it began.
void OvalPlateElement::DrawSide(double angle, bool plain, int32_t connector)
{
    // angle 0 runs along +x at the top, 180 along -x at the bottom.
    const double out = angle == 0 ? 90 : 270, back = angle == 0 ? 270 : 90;
    if (plain) {
        StartSection(1, 0);
    } else {
        UseConnector(connector, 0, 0, 0);
        StartConnectorSection(1, 0);
    }
    DrawLinePolar(firstFold, out);
    // Marks the line between the two folds; the second notch falls at the same height on the way
    // back.
    if (secondFold > 0)
        AddNotch(0, 0);
    DrawLinePolar(secondFold, out);
    DrawLinePolar(length - width, angle);
    DrawLinePolar(secondFold, back);
    if (secondFold > 0)
        AddNotch(0, 0);
    DrawLinePolar(firstFold, back);
    EndSection();
}

void OvalPlateElement::DevelopOval(int32_t connector)
{
    ResetParts(1, 1);
    const double r = width / 2;
    const bool plain = firstFold + secondFold > 0;
    StartPart();
    StartIsland(2, 1);
    // Length 500 and width 200 start at (-150, 100); the straight runs 300 to (150, 100), and the
    // last arc closes the contour here.
    MoveTo(-(length - width) / 2, r);
    DrawSide(0, plain, connector);
    UseConnector(connector, 0, 0, 0);
    StartConnectorSection(1, 0);
    DrawArc(r, 90, 270, 1);
    EndSection();
    DrawSide(180, plain, connector);
    UseConnector(connector, 0, 0, 0);
    StartConnectorSection(1, 0);
    DrawArc(r, 270, 90, 1);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}
