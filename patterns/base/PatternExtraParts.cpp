// Extra flat Parts that item records add to a fitting's development:
// collar strips and the half collar strips of branch fittings.
#include "patterns/base/Pattern.h"

#include <algorithm>

#include "geometry/flat/Section.h"
#include "item/CollarDef.h"
#include "patterns/base/PatternArgs.h"

namespace {

const double kExtraPartsPi = 3.14159265358979323846;

} // namespace

void Pattern::DevelopCollar(int32_t n)
{
    CollarDef* collar = GetItemCollar(n);
    if (!collar || !(collar->length > 0))
        return;
    // Top-edge segments: the four sides, the half rounds and flats of an
    // oval, else one perimeter.
    double top[4] = {0, 0, 0, 0};
    int32_t count = 4;
    const double s1 = collar->size1, s2 = collar->size2;
    if (collar->IsRectangular()) {
        top[0] = top[2] = s1;
        top[1] = top[3] = s2;
    } else if (collar->IsOval() && s1 != s2 && !collar->shapeSwitch) {
        top[0] = top[2] = kExtraPartsPi * s1 / 2;
        top[1] = top[3] = s2 - s1;
    } else {
        top[0] = collar->Perimeter(false);
        count = 1;
    }
    for (int32_t i = 0; i < count; ++i)
        if (!(top[i] > 0))
            return;

    SetPieceNameText(collar->name);
    StartPart();
    SetPartDirection(0);
    StartIsland(2, 1);
    auto seamEdge = [&](int32_t side, double angle) {
        seamSide = side;
        seamAllowanceOn = 1;
        seamFourth = 0;
        if (collar->seam > 0)
            StartSeamSection(1, 0, collar->seam);
        else
            StartSection(1, 0);
        DrawLinePolar(collar->length, angle);
        EndSection();
    };
    seamEdge(0, 90);
    StartSection(1, 0);
    for (int32_t i = 0; i < count; ++i)
        DrawLinePolar(top[i], 0);
    EndSection();
    seamEdge(1, 270);
    StartSection(1, 0);
    if (currentSection && collar->connector > 0)
        currentSection->SetConnector(collar->connector, 1, 1, 0, -1, 0);
    for (int32_t i = count - 1; i >= 0; --i)
        DrawLinePolar(top[i], 180);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart();
}

void Pattern::DevelopHalfCollarStrips(double diameter1, double diameter2, double width,
                                      int32_t connector, double shortValue, double closingValue)
{
    (void)shortValue;
    (void)closingValue;
    const double length = std::min(diameter1, diameter2) * kExtraPartsPi / 2;
    if (!(length > 0) || !(width > 0))
        return;
    for (int32_t i = 0; i < 2; ++i) {
        SetPieceName(6589);
        StartPart();
        StartIsland(2, 1);
        DrawSingleLineSection(width, 90);
        ConnectorEdgeArgs args;
        args.length = length;
        args.angle = 0;
        args.end = connector;
        DrawConnectorEdge(args);
        DrawSingleLineSection(width, 270);
        DrawSingleLineSection(length, 180);
        EndIsland(1, 0, 0);
        EndPart();
    }
}
