// Holes in flat developments: single holes, bolt circles, rows, grids and
// holes spaced along edges and arcs with the spacing carried between edges.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Places holes in the flat development from the current pen position. Circles, rows and grids step
// the pen from centre to centre and leave the cutting to AddRoundHole. The edge and arc functions
// walk a length instead and return the distance left before the next hole is due, which the caller
// hands on as startDistance of the following edge. Along edges and arcs AddSizedHole decides
// between a real diameter and the pierce codes.
const double kHolesPi = 3.14159265358979323846;

double HolesNormaliseSweep(double a)
{
    // fmod keeps the sign of its argument, so -90 stays -90 here and becomes 270 below; 360 comes
    // out as 0.
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// A hole ended with no Part open belongs to nobody: drop it.
void HolesDropStrayIsland(const Pattern& pattern, Island* island)
{
    if (island && !pattern.currentPart)
        delete island;
}

} // namespace

void Pattern::AddEllipseHole(double a, double b, int32_t segments, int32_t loose, Def* notch)
{
    if (a == b) {
        AddRoundHole(a, 0, loose, 0, notch);
        return;
    }
    if (!(a > 0) || !(b > 0))
        return;
    if (loose)
        StartIslandAtOrigin(Island::Inner);
    else
        StartIsland(Island::Inner, 1);
    StartSection(1, 0);
    // The pen stands at the centre and must first go out to the 0 degree point where the arc
    // starts.
    MovePolar(a, 0);
    if (notch) {
        DrawEllipseArc(a, b, segments, 0, 180, 0, 0);
        AddDef(notch, 1, VokText(), 0);
        DrawEllipseArc(a, b, segments, 180, 360, 0, 0);
        AddDef(notch, 1, VokText(), 0);
    } else {
        DrawEllipseArc(a, b, segments, 0, 360, 0, 0);
        // The full turn ends at the 0 degree point, so this brings the pen back to the centre.
        MovePolar(a, 180);
    }
    EndSection();
    if (loose)
        FinishIslandInPlace(1, 0);
    else
        HolesDropStrayIsland(*this, EndIsland(1, 0, 0));
}

void Pattern::AddHoleCircle(double circleRadius, double holeRadius, double startAngle,
                            int32_t count)
{
    if (count <= 0 || count > HoleCountLimit)
        return;
    double angle = startAngle;
    for (int32_t i = 0; i < count; ++i) {
        MovePolar(circleRadius, angle);
        if (holeRadius > 0)
            AddRoundHole(holeRadius, 0, 0, 0, nullptr);
        // Back to the centre, since the next angle is measured from there. With 6 holes the angle
        // then grows by 60.
        MovePolar(circleRadius, angle + 180);
        angle += 360.0 / count;
    }
}

void Pattern::AddHoleRow(double holeRadius, int32_t count, double endGap, double innerGap,
                         double angle, int32_t lastHole, int32_t returnPen)
{
    if (count > HoleCountLimit)
        return;
    const double x = penX, y = penY;
    // The loop makes all holes but the last, which is left to lastHole. With count 5 the gaps are
    // endGap, innerGap, innerGap, endGap.
    for (int32_t i = 1; i < count; ++i) {
        if (holeRadius > 0)
            AddRoundHole(holeRadius, 0, 0, 0, nullptr);
        MovePolar(i == 1 || i == count - 1 ? endGap : innerGap, angle);
    }
    if (lastHole && holeRadius > 0)
        AddRoundHole(holeRadius, 0, 0, 0, nullptr);
    if (returnPen)
        MoveTo(x, y);
}

void Pattern::AddHoleGrid(int32_t columns, int32_t perColumn, double columnPitch,
                          double rowPitch, double diameter)
{
    // Dividing the limit rather than multiplying the two counts keeps this test free of overflow.
    if (columns <= 0 || perColumn <= 0 || columns > HoleCountLimit ||
        perColumn > HoleCountLimit / columns)
        return;
    const double x = penX, y = penY;
    for (int32_t i = 0; i < columns; ++i) {
        // AddHoleRow leaves the pen at its last hole, so odd columns run back down from the end of
        // the previous one.
        AddHoleRow(diameter / 2, perColumn, rowPitch, rowPitch, i % 2 == 0 ? 90 : 270, 1, 0);
        MovePolar(columnPitch, 0);
    }
    MoveTo(x, y);
}

void Pattern::AddSizedHole(double size, int32_t codes, int32_t keepInside)
{
    // Without codes the size is taken as a plain diameter, even when it equals one of the special
    // values.
    if (codes && (size == HoleMarkPierce || size == HoleCutPierce)) {
        AddPierceIsland(size == HoleCutPierce);
        return;
    }
    if (codes && size == HoleNone)
        return;
    AddRoundHole(size / 2, 0, 0, keepInside, nullptr);
}

double Pattern::AddHolesAlongEdge(double length, double angle, double size1, double pitch,
                                  double startDistance, int32_t codes, int32_t keepInside,
                                  double size2)
{
    if (size2 == -1)
        size2 = size1;
    // A pitch of 0 would never reach the end of the edge.
    if (!(pitch > 0) || startDistance > length + GetLengthTolerance()) {
        MovePolar(length, angle);
        return startDistance - length;
    }
    MovePolar(startDistance, angle);
    AddSizedHole(size1, codes, keepInside);
    double remaining = length - startDistance;
    // A hole that rounding puts a hair past the end still counts as on the edge.
    const double slack = GetUnitScale() / 25.0;
    bool second = true;
    for (int32_t made = 1; pitch < remaining + slack && made < HoleCountLimit; ++made) {
        MovePolar(pitch, angle);
        AddSizedHole(second ? size2 : size1, codes, keepInside);
        second = !second;
        remaining -= pitch;
    }
    // Length 95, pitch 30 and start 10 give holes at 10, 40 and 70; 25 remain, so the next edge
    // starts its holes at 5.
    const double result = pitch - remaining;
    // Ends exactly at the edge's end; remaining can be slightly negative, which moves the pen
    // back.
    MovePolar(remaining, angle);
    return result;
}

double Pattern::AddHolesAlongArc(double radius, double startAngle, double endAngle,
                                 int32_t clockwise, double size, double pitch,
                                 double startDistance, int32_t codes, int32_t keepInside)
{
    if (!(radius > 0))
        return startDistance;
    const double sweep = HolesNormaliseSweep(clockwise ? startAngle - endAngle
                                                       : endAngle - startAngle);
    const double arcLength = radius * kHolesPi * sweep / 180.0;
    const double sign = clockwise ? -1.0 : 1.0;
    const double toAngle = 180.0 / (radius * kHolesPi);
    double at = startAngle;
    // Distances are along the arc; at must follow the pen, because each move is worked out from
    // the angle where the last one stopped.
    auto moveBy = [&](double distance) {
        const double next = at + sign * distance * toAngle;
        MoveAlongArc(radius, at, next, 0);
        at = next;
    };
    if (!(pitch > 0) || startDistance > arcLength + GetLengthTolerance()) {
        moveBy(arcLength);
        return startDistance - arcLength;
    }
    moveBy(startDistance);
    AddSizedHole(size, codes, keepInside);
    double remaining = arcLength - startDistance;
    const double slack = GetUnitScale() / 25.0;
    for (int32_t made = 1; pitch < remaining + slack && made < HoleCountLimit; ++made) {
        moveBy(pitch);
        AddSizedHole(size, codes, keepInside);
        remaining -= pitch;
    }
    moveBy(remaining);
    return pitch - remaining;
}
