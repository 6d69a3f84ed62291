// DxfReader: the geometric entities. The drawing is taken as flat; only the
// sign of an entity's extrusion direction is honoured (a downward one mirrors).
#include "exchange/dxf/DxfReader.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/SplineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"

namespace {
// Turns the groups of each geometric entity into elements and hands them to PlaceElement. A reader
// typically calls BeginEntity, sizes the coordinate lists, sets defaults, lets PairLoop feed a
// group handler, and then builds the element. Handlers and readers share the coordinate lists and
// members such as radius, angleA and extrusionZ, so defaults must be set before the loop or a
// missing group would keep the value of an earlier entity. ReadPolyline runs its own loop over the
// vertices, and ReadSpline fills its element while the groups arrive.
constexpr double DxfAngleTolerance = 0.01;
}

// NoGroup stores nothing, so the groups are read past and no element is made.
void DxfReader::SkipEntity()
{
    BeginEntity();
    PairLoop(&DxfReader::NoGroup);
}

bool DxfReader::AttribGroup(int32_t code)
{
    if (code == 1)
        attribValue = TextValue();
    else if (code == 2)
        attribTag = TextValue();
    else
        return false;
    return true;
}

bool DxfReader::LineGroup(int32_t code)
{
    switch (code) {
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 11: XAt(1) = RealValue(); return true;
    case 21: YAt(1) = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadLineEntity(Part* part)
{
    BeginEntity();
    ResetLists(2, 0);
    PairLoop(&DxfReader::LineGroup);
    PlaceElement(part, new (std::nothrow) LineDef(XAt(0), YAt(0), XAt(1), YAt(1), 0), ClassProfile);
}

// Serves circles and arcs alike; ReadCircle ignores the two angles.
bool DxfReader::CircleGroup(int32_t code)
{
    switch (code) {
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 40: radius = RealValue(); return true;
    case 50: angleA = RealValue(); return true;
    case 51: angleB = RealValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadCircle(Part* part)
{
    BeginEntity();
    ResetLists(1, 0);
    radius = 0;
    extrusionZ = 1;
    PairLoop(&DxfReader::CircleGroup);
    // The mirror runs about the y axis, so for a full circle only the x of the centre changes.
    if (IsMirrored())
        XAt(0) = -XAt(0);
    PlaceElement(part, new (std::nothrow) CircleDef(XAt(0), YAt(0), radius, 0, 0), ClassProfile);
}

void DxfReader::ReadArc(Part* part)
{
    BeginEntity();
    ResetLists(1, 0);
    angleA = angleB = radius = 0;
    extrusionZ = 1;
    PairLoop(&DxfReader::CircleGroup);
    double start = angleA, end = angleB;
    if (IsMirrored()) {
        XAt(0) = -XAt(0);
        // Mirroring turns an angle v into 180 - v and reverses the direction of travel, so start
        // and end also change places. An arc from 0 to 90 becomes one from 90 to 180.
        start = NormaliseAngle(180 - angleB);
        end = NormaliseAngle(180 - angleA);
    }
    PlaceElement(part, new (std::nothrow) ArcDef(XAt(0), YAt(0), radius, start, end, 0), ClassProfile);
}

bool DxfReader::EllipseGroup(int32_t code)
{
    switch (code) {
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 11: XAt(1) = RealValue(); return true;
    case 21: YAt(1) = RealValue(); return true;
    case 40: ratio = RealValue(); return true;
    case 41: angleA = RealValue(); return true;
    case 42: angleB = RealValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadEllipse(Part* part)
{
    BeginEntity();
    ResetLists(2, 0);
    angleA = angleB = ratio = radius = 0;
    extrusionZ = 1;
    PairLoop(&DxfReader::EllipseGroup);
    // The second point is the end of the major axis as seen from the centre, so its length is the
    // radius: (3, 4) with ratio 0.5 gives 5 and 2.5.
    const double major = VectorLength3(XAt(1), YAt(1), 0);
    const double minor = major * ratio;
    double start = RadToDeg(angleA);
    double end = RadToDeg(angleB);
    const double axis = AngleOf(YAt(1), XAt(1), true, DxfAngleTolerance);
    int32_t mirrored = 0;
    if (IsMirrored()) {
        // DXF gives the centre and axis of an ellipse in world coordinates, so these stay as read.
        // Only the direction of travel turns round: 30 to 90 becomes 330 to 270, with the mirrored
        // flag set.
        start = 360 - start;
        end = 360 - end;
        mirrored = 1;
    }
    PlaceElement(part, new (std::nothrow) EllArcDef(XAt(0), YAt(0), major, minor, start, end, axis, mirrored),
                 ClassProfile);
}

void DxfReader::ReadPoint(Part* part)
{
    BeginEntity();
    // LineGroup may also write a second point, so there are two slots although only the first is
    // used.
    ResetLists(2, 0);
    PairLoop(&DxfReader::LineGroup);
    PlaceElement(part, new (std::nothrow) PierceDef(XAt(0), YAt(0), 0), ClassPoint);
}

// The last digit of the code is the corner index: 12 is the x and 22 the y of corner 2.
bool DxfReader::SolidGroup(int32_t code)
{
    if (code >= 10 && code <= 13) {
        XAt(code - 10) = RealValue();
        return true;
    }
    if (code >= 20 && code <= 23) {
        YAt(code - 20) = RealValue();
        return true;
    }
    return false;
}

void DxfReader::ReadSolid(Part* part)
{
    BeginEntity();
    ResetLists(4, 0);
    PairLoop(&DxfReader::SolidGroup);
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t n = (k + 1) % 4;
        PlaceElement(part, new (std::nothrow) LineDef(XAt(k), YAt(k), XAt(n), YAt(n), 0), ClassProfile);
    }
}

// Builds the segment from vertex i to i + 1, so both must be in the lists. The bulge is the
// tangent of a quarter of the swept angle, positive for counterclockwise; c is that quarter and u
// half the sweep. From (0, 0) to (10, 0) with bulge 1, c = 45, u = 90 and r = 5. Then w = -180 and
// end = 0, which puts the centre at (5, 0) and the arc below the chord.
Def* DxfReader::BulgeSegment(double bulge, int32_t i)
{
    const double sx = XAt(i), sy = YAt(i), ex = XAt(i + 1), ey = YAt(i + 1);
    if (bulge == 0)
        return new (std::nothrow) LineDef(sx, sy, ex, ey, 0);
    const double c = AngleOf(std::fabs(bulge), 1, true, DxfAngleTolerance);
    const double chord = std::hypot(ex - sx, ey - sy);
    const double t = AngleOf(ey - sy, ex - sx, true, DxfAngleTolerance);
    const double u = 2 * c;
    const double sinU = SinDeg(u);
    // The radius divides by sinU, and a chord of zero would give a radius of zero, so both cases
    // become a line.
    if (chord == 0 || sinU == 0)
        return new (std::nothrow) LineDef(sx, sy, ex, ey, 0);
    const double r = chord / (2 * sinU);
    double w, end;
    if (bulge > 0) {
        w = t - 90 - u;
        end = w + 4 * c;
    } else {
        // For bulge -1 on the same chord, w = 180 and end = 0: the arc runs clockwise over the
        // top, and the last argument of ArcDef says so.
        w = t + 90 + u;
        end = w - 4 * c;
    }
    const double cx = sx - r * CosDeg(w);
    const double cy = sy - r * SinDeg(w);
    return new (std::nothrow) ArcDef(cx, cy, r, w, end, bulge < 0 ? 1 : 0);
}

bool DxfReader::LwPolylineGroup(int32_t code)
{
    switch (code) {
    case 90:
        vertexCount = IntValue();
        // A count out of range becomes 0, and ReadLwPolyline then places nothing.
        if (vertexCount < 0 || vertexCount > 10000000)
            vertexCount = 0;
        // This group has to come before the vertices, since it sizes the lists. The extra slot is
        // for the closing vertex, and the start of -1 lets the first group 10 fill index 0.
        ResetLists(vertexCount + 1, -1);
        return true;
    case 10:
        XAt(vertexIndex + 1) = RealValue();
        // Groups 20 and 42 belong to the vertex opened by the last group 10, so the index moves
        // here and stops at the last slot.
        if (vertexIndex + 1 < xs.Count())
            ++vertexIndex;
        return true;
    case 20: YAt(vertexIndex) = RealValue(); return true;
    case 42: BAt(vertexIndex) = RealValue(); return true;
    case 70: flags = IntValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::FitSegments(Part*, Island*, int32_t)
{
    // Runs of short lines are left as they were read: the polyline fitter
    // of the profile operations is not part of this program yet.
}

void DxfReader::ReadLwPolyline(Part* part)
{
    BeginEntity();
    vertexIndex = 0;
    vertexCount = 0;
    extrusionZ = 1;
    flags = 0;
    PairLoop(&DxfReader::LwPolylineGroup);
    const int32_t n = vertexCount < xs.Count() ? vertexCount : xs.Count();
    if (IsMirrored()) {
        for (int32_t k = 0; k < n; ++k)
            XAt(k) = -XAt(k);
    }
    if (n > 1) {
        // The bulge of a vertex shapes the segment that leaves it, so vertex k pairs with k + 1.
        for (int32_t k = 0; k + 1 < n; ++k)
            PlaceElement(part, BulgeSegment(BAt(k), k), ClassProfile);
        if (flags & 1) {
            // BulgeSegment reads neighbouring slots, so the first vertex is repeated behind the
            // last. With four vertices the closing segment runs from slot 3 to slot 4.
            XAt(n) = XAt(0);
            YAt(n) = YAt(0);
            PlaceElement(part, BulgeSegment(BAt(n - 1), n - 1), ClassProfile);
        }
    }
}

// Slot 1 takes the new vertex while slot 0 still holds the previous one, ready for the segment
// between them.
bool DxfReader::VertexGroup(int32_t code)
{
    switch (code) {
    case 10: XAt(1) = RealValue(); return true;
    case 20: YAt(1) = RealValue(); return true;
    case 42: BAt(0) = RealValue(); return true;
    case 70: flags = IntValue(); return true;
    case 230: extrusionZ = RealValue(); return true;
    case 100: subclass = TextValue(); return true;
    default: return false;
    }
}

// Keeps a window of two vertices instead of the whole list. A segment is placed when its end
// vertex arrives, with the bulge saved from its start vertex.
void DxfReader::ReadPolyline(Part* part)
{
    BeginEntity();
    ResetLists(2, 0);
    vertexCount = 0;
    double pendingBulge = 0;
    double firstX = 0, firstY = 0;
    double elevation = 0, ex = 0, ey = 0;
    int32_t closed = 0, splineFit = 0;
    bool haveFirst = false;
    // Groups pair up; after a group code 0 the next line is an entity type.
    bool typeNext = false;
    while (!stop && ReadLine(0)) {
        if (typeNext && !line.EqualsNoCase(u"VERTEX"))
            break;
        if (typeNext) {
            // Cleared for each vertex, or one without a bulge or flags would take over those of
            // the vertex before.
            flags = 0;
            BAt(0) = 0;
            XAt(1) = 0;
            YAt(1) = 0;
            extrusionZ = 1;
            PairLoop(&DxfReader::VertexGroup);
            const int32_t vertexFlags = flags;
            if (IsMirrored())
                XAt(1) = -XAt(1);
            // A vertex of a polyline standing upright: its extrusion lies in
            // the plane (an upward extrusion leaves the vertex as it is).
            if (subclass.Equals(VokText(u"AcDb2dVertex")) && VectorLength3(ex, ey, 0) > 0.1) {
                // The vertex's own y is its height and is dropped; x runs along the plane and the
                // elevation along the extrusion. With extrusion (0, -1), x = 5 and elevation 2,
                // turn is 180 and (-5, 2) becomes (5, -2).
                const double turn = NormaliseAngle(AngleOf(ey, ex, false, DxfAngleTolerance) - 90);
                const double px = -XAt(1), py = elevation;
                XAt(1) = px * CosDeg(turn) - py * SinDeg(turn);
                YAt(1) = px * SinDeg(turn) + py * CosDeg(turn);
            }
            // In a spline-fit polyline only the vertices with bit 16 count. The others leave the
            // window untouched, so the next segment joins the counted ones directly.
            if (!splineFit || (vertexFlags & 16)) {
                if (haveFirst) {
                    PlaceElement(part, BulgeSegment(pendingBulge, 0), ClassProfile);
                } else {
                    firstX = XAt(1);
                    firstY = YAt(1);
                    haveFirst = true;
                }
                XAt(0) = XAt(1);
                YAt(0) = YAt(1);
                ++vertexCount;
                // The bulge waits here because its segment can be built only once the next vertex
                // is known.
                pendingBulge = BAt(0);
            }
            // typeNext stays set, so the next line is again taken as an entity type.
            continue;
        }
        const int32_t code = GroupCodeOf(line);
        if (code == 0) {
            typeNext = true;
            continue;
        }
        if (code == 30 || code == 210 || code == 220 || code == 230) {
            const double value = RealValue();
            if (code == 30)
                elevation = value;
            else if (code == 210)
                ex = value;
            else if (code == 220)
                ey = value;
            // The z of the extrusion does not change a flat drawing.
            continue;
        }
        if (code == 70) {
            const int32_t polylineFlags = IntValue();
            closed = polylineFlags & 1;
            splineFit = (polylineFlags & 4) ? 1 : 0;
            continue;
        }
        // The layer must be registered before the first vertex, since PlaceElement files under the
        // current layer.
        if (code == 8 && layerName.IsEmpty()) {
            layerName = TextValue();
            RegisterLayer();
            continue;
        }
        // The value of an unused group is skipped, or a value of 0 would pass for the group code
        // that starts an entity. A line that is no group code skips nothing.
        if (code >= 0)
            ReadLine(0);
    }
    if (closed && haveFirst && vertexCount > 1) {
        // Slot 0 still holds the last counted vertex and pendingBulge its bulge, so only the end
        // point has to be set.
        XAt(1) = firstX;
        YAt(1) = firstY;
        PlaceElement(part, BulgeSegment(pendingBulge, 0), ClassProfile);
    }
    // The groups of the SEQEND entity.
    if (line.EqualsNoCase(u"SEQEND"))
        PairLoop(&DxfReader::NoGroup);
}

bool DxfReader::SplineGroup(int32_t code)
{
    switch (code) {
    case 10:
        XAt(0) = RealValue();
        // The y, z and weight of a point follow its group 10, so a point is complete only when the
        // next one begins.
        if (controlPoints > 0)
            AddPendingControlPoint();
        pendingPoint[0] = XAt(0);
        // A point without these groups lies at y = z = 0 and has weight 1.
        pendingPoint[1] = pendingPoint[2] = 0;
        pendingPoint[3] = 1;
        ++controlPoints;
        return true;
    case 20: pendingPoint[1] = RealValue(); return true;
    case 30: pendingPoint[2] = RealValue(); return true;
    case 41: pendingPoint[3] = RealValue(); return true;
    case 40:
        // The value is read even without a spline, so that the line is consumed and code and value
        // lines stay in step.
        pendingKnot = RealValue();
        if (spline)
            spline->AddKnot(pendingKnot);
        return true;
    case 71:
        if (spline)
            spline->degree = IntValue();
        else
            intScratch = IntValue();
        return true;
    default:
        return false;
    }
}

void DxfReader::AddPendingControlPoint()
{
    if (spline)
        spline->AddControlPoint(ControlPoint(pendingPoint[0], pendingPoint[1], pendingPoint[2], pendingPoint[3]));
}

void DxfReader::ReadSpline(Part* part)
{
    BeginEntity();
    ResetLists(1, 0);
    controlPoints = 0;
    pendingPoint[0] = pendingPoint[1] = pendingPoint[2] = 0;
    pendingPoint[3] = 1;
    spline = new (std::nothrow) SplineDef();
    PairLoop(&DxfReader::SplineGroup);
    // No further group 10 follows the last point, so it is added here: of three points, two are
    // added in the loop.
    AddPendingControlPoint();
    // A degree outside 1 to 25, such as 0 or 26, falls back to 1.
    if (spline && (spline->degree < 1 || spline->degree > 25))
        spline->degree = 1;
    SplineDef* made = spline;
    // The member is cleared before the element is handed over, so the reader keeps no second
    // pointer to it.
    spline = nullptr;
    PlaceElement(part, made, ClassProfile);
}
