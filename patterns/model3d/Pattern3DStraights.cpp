// Straights of any section and round pieces of a Pattern3D: the general
// straight with its trimming, marker, alignment and end piece, the
// shortcuts fittings call it through, and round bodies closed by discs.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/DynArray.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/CADEndInfo3D.h"

namespace {

double StraightsTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Parameter of the first crossing of the segment a-b with the triangle
// (p, q, r), 0 at a; false when it misses.
bool StraightsSegmentHitsTriangle(const Point3D& a, const Point3D& b, const Point3D& p,
                                  const Point3D& q, const Point3D& r, double& t)
{
    // Solves a + t*d = p + u*e1 + v*e2 by cross products. For a = (0.2,0.2,1), b = (0.2,0.2,-1)
    // and the triangle (0,0,0), (1,0,0), (0,1,0), det is 2, u and v are 0.2 and t is 0.5.
    const Point3D d = b.Minus(a);
    const Point3D e1 = q.Minus(p), e2 = r.Minus(p);
    const Point3D h(d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x);
    const double det = e1.Dot(h);
    // A determinant near zero means the segment runs parallel to the triangle or the triangle has
    // no area. A segment lying in the plane therefore counts as a miss.
    if (std::fabs(det) < 1e-12)
        return false;
    const double inv = 1.0 / det;
    const Point3D s = a.Minus(p);
    const double u = s.Dot(h) * inv;
    // The small slack keeps a hit on the edge shared by two triangles from being lost by both
    // through rounding.
    if (u < -1e-9 || u > 1 + 1e-9)
        return false;
    const Point3D k(s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x);
    const double v = d.Dot(k) * inv;
    if (v < -1e-9 || u + v > 1 + 1e-9)
        return false;
    t = e2.Dot(k) * inv;
    return t >= 0 && t <= 1;
}

// The first point from a towards b where the segment meets a face of the
// model; false when it meets none.
bool StraightsFirstHit(const Pattern3D& model, const Point3D& a, const Point3D& b, Point3D& hit)
{
    // Accepted parameters end at 1, so 2 stands for no hit yet and is tested again after the loop.
    double best = 2;
    const DynPtrArray<Facet3D>& faces = model.Faces();
    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        const Point3D c0 = f->GetCorner(0), c1 = f->GetCorner(1), c2 = f->GetCorner(2),
                      c3 = f->GetCorner(3);
        double t = 0;
        if (StraightsSegmentHitsTriangle(a, b, c0, c1, c2, t) && t < best)
            best = t;
        // The facet is tested as two triangles along its 0-2 diagonal. When the fourth corner
        // repeats the first or third, the facet is a triangle and the second half has no area.
        if (!c3.IsNear(c0, 0.001) && !c3.IsNear(c2, 0.001) &&
            StraightsSegmentHitsTriangle(a, b, c0, c2, c3, t) && t < best)
            best = t;
    }
    if (best > 1)
        return false;
    hit = a.Interpolate(b, best);
    return true;
}

// Cuts end A back to where the surface from end B through A meets the
// model: every generator must meet it, else A stays as it was.
void StraightsTrimStart(DuctEnd& a, const DuctEnd& b, const Pattern3D& model, Point3D back)
{
    const int32_t n = a.Count();
    if (n == 0 || b.Count() != n)
        return;
    // Hits are collected apart and copied only after every point has found one. Writing them
    // straight into A would leave it half trimmed when a later point misses.
    std::unique_ptr<Point3D[]> hits(new (std::nothrow) Point3D[n]);
    if (!hits)
        return;
    for (int32_t i = 0; i < n; ++i) {
        const Point3D from = b.GetPoint(i);
        // The search starts at B and runs past A by the vector back, so A can be shortened or
        // lengthened to reach the model. The meeting point nearest B wins.
        const Point3D to = a.GetPoint(i).Plus(back);
        if (!StraightsFirstHit(model, from, to, hits[i]))
            return;
    }
    for (int32_t i = 0; i < n; ++i)
        if (Point3D* p = a.PointAt(i))
            *p = hits[i];
}

} // namespace

// The straight is built unrotated from its start, given its marker or end piece, and only then
// aligned or turned about the start. Steps that need the plain position must therefore stay ahead
// of the final turn. The far end is returned even when no body is built.
Point3D Pattern3D::AddStraight(const StraightArgs& s)
{
    // Cleared before the early returns, so the caller reads null whenever no end is handed over.
    if (s.endA)
        *s.endA = nullptr;
    if (s.endB)
        *s.endB = nullptr;
    // A negative length builds nothing and puts the far end at the start. Zero goes on, since
    // markers can be wanted without a body.
    if (s.length < 0) {
        if (s.result)
            *s.result = s.start;
        return s.start;
    }
    Point3D axis(s.length, 0, 0);
    // The run is square to the section's angle: at angle 0 a length of 10 lies along the Y axis.
    // The vector itself stays unrotated for building; only farEnd receives the three rotations
    // here.
    axis.RotateZ(s.angle + 90);
    Point3D farEnd = s.start.Plus(axis);
    const bool rotated = s.rotX != 0 || s.rotY != 0 || s.rotZ != 0;
    if (rotated)
        farEnd.RotateAbout(&s.start, s.rotX, s.rotY, s.rotZ);

    std::unique_ptr<Pattern3D> temporary;
    Pattern3D* target = s.target;
    // Without a target from the caller, a temporary model keeps the later turning and alignment
    // away from faces already in this one. A caller's target is turned as a whole, with everything
    // it holds.
    if (!target) {
        temporary.reset(new (std::nothrow) Pattern3D(pattern));
        if (!temporary) {
            if (s.result)
                *s.result = farEnd;
            return farEnd;
        }
        target = temporary.get();
    }

    bool endPieceAdded = false;
    Point3D dimFrom, dimTo;
    if (!s.noBody && IsStraightBuildable(pattern, s.width, s.depth, s.length, s.allowZeroLength)) {
        std::unique_ptr<DuctEnd> a(DuctEnd::MakeForSize(s.start, s.width, s.depth, s.cornerRadius,
                                                        s.angle, s.nsc, 0, s.connector));
        // Placed from the unrotated axis and not from farEnd, because the finished body is turned
        // later and would otherwise be turned twice.
        std::unique_ptr<DuctEnd> b(DuctEnd::MakeForSize(s.start.Plus(axis), s.width, s.depth,
                                                        s.cornerRadius, s.angle, s.nsc, 0,
                                                        s.connector));
        if (a && b) {
            // The ends are still unrotated here, so the trimming model is turned back to meet them
            // and turned forward again afterwards. It changes during the call even though the
            // trimming only reads it.
            if (s.trimModel) {
                Point3D back = axis;
                back.SetLength(1000000.0);
                back.Negate();
                if (rotated)
                    s.trimModel->RotateXYZ(-s.rotX, -s.rotY, -s.rotZ, s.start, !s.stepwise);
                StraightsTrimStart(*a, *b, *s.trimModel, back);
                if (rotated)
                    s.trimModel->RotateXYZ(s.rotX, s.rotY, s.rotZ, s.start, s.stepwise);
            }
            // Only the order given to the skin changes; a remains the start for the seams, the
            // dimension and the returned ends.
            if (s.swapEnds)
                target->AddSkinBetweenEndsPlain(b.get(), a.get(), s.style, s.surfaceNumber,
                                                s.surfaceTag, s.segments);
            else
                target->AddSkinBetweenEndsPlain(a.get(), b.get(), s.style, s.surfaceNumber,
                                                s.surfaceTag, s.segments);
            if (s.seamPositions)
                AddSeamLines(a.get(), b.get(), s.seamPositions, s.seamReverse, 0, 0, 0, 0);
            // Read before the releases below, which leave a and b null.
            if (s.dimIndex != -1) {
                dimFrom = a->GetPoint(0);
                dimTo = b->GetPoint(0);
            }
            // Ownership passes to the caller. The outlines are handed over in their unrotated
            // position and do not follow the final turn.
            if (s.endA)
                *s.endA = a.release();
            if (s.endB)
                *s.endB = b.release();
        }
        // Four values are read from the array: diameter, length, tilt and a flag for turning the
        // piece. A diameter of zero or less means no piece.
        if (s.endPiece && s.endPiece[0] > 0) {
            const double first = s.endPiece[0], second = s.endPiece[1], tilt = s.endPiece[2];
            const bool turned = static_cast<int32_t>(s.endPiece[3]) != 0;
            // The centre line lies beyond the far end by half the diameter, or by half the length
            // when turned: a piece of 40 by 100 on a straight of 500 gives 520 or 550.
            Point3D p = s.start.PolarXY((turned ? second / 2 : first / 2) + s.length,
                                        s.angle + 90);
            // The round piece is built along X from its start point, so moving back half its
            // length centres it before any turn.
            p.x -= second / 2;
            const double rz = turned ? s.angle + 270 : s.angle;
            const double ryx = turned ? 0 : tilt;
            target->AddRoundPiece(p, first, second, rz, ryx, 1, ryx, 3, 0, p, 0, -1, 0);
            endPieceAdded = true;
        }
    }

    // An end piece takes the marker's place. The marker goes into the target before the alignment,
    // which has to find it there, and before the turn, which carries it along.
    if (s.endNumber > 0 && !endPieceAdded)
        AddEndInfoAtEdge(target, s.length, s.markerAtFarEnd ? farEnd : s.start, s.angle,
                         s.endNumber, s.markerMode, s.markerReverse, s.markerAtPoint,
                         s.markerSkipSecondSkin);

    bool aligned = false;
    if (s.alignDirection) {
        // Markers are looked up from zero while endNumber counts from 1, so end 1 is sought as 0.
        // If none is found, aligned stays false and the ordinary rotations still apply.
        const int32_t k = target->FindEndMarkerIndex(s.endNumber - 1);
        if (k >= 0) {
            const CADEndInfo3D* marker = target->EndMarkers().Items()[k];
            Point3D from = marker->GetDirection();
            Point3D to = *s.alignDirection;
            from.Normalise();
            to.Normalise();
            // The cross product of the two unit directions is the axis of the turn between them.
            // It shrinks to nothing when they are parallel or opposite.
            const Point3D turnAxis(from.y * to.z - from.z * to.y, from.z * to.x - from.x * to.z,
                                   from.x * to.y - from.y * to.x);
            Matrix3D m;
            m.SetRotationFromTo(from, to, turnAxis, true, 0.001);
            target->RotateByMatrixAngles(m, s.start);
            aligned = true;
        }
    }

    if (pattern && s.dimIndex != -1 && pattern->IsDimAnnotated(s.dimIndex, false)) {
        const Point3D up(0, 0, 1);
        AddDimension(s.dimIndex, dimFrom, dimTo, 63, 1, &up);
    }

    // Alignment replaces the three rotations; doing both would turn the body away from the
    // direction just reached.
    if (rotated && !aligned)
        target->RotateXYZ(s.rotX, s.rotY, s.rotZ, s.start, s.stepwise);

    // Appended last, so the pieces arrive in their final position.
    if (temporary)
        Append(temporary.get(), 1);
    if (s.result)
        *s.result = farEnd;
    return farEnd;
}

Point3D Pattern3D::AddRectStraight(double length, Point3D start, double width, double depth,
                                   double angle, int32_t style, int32_t swap, double rotX,
                                   int32_t endNumber, int32_t markerReverse, int32_t noBody,
                                   double rotY, int32_t dimIndex, int32_t surfaceTag,
                                   SurfaceSegmentInfo* segments)
{
    // Arguments not set here keep the defaults of StraightArgs. A zero radius with zero segments
    // gives square corners, and a zero length is allowed.
    StraightArgs s;
    s.length = length;
    s.start = start;
    s.width = width;
    s.depth = depth;
    s.cornerRadius = 0;
    s.nsc = 0;
    s.angle = angle;
    s.style = style;
    s.swapEnds = swap;
    s.rotX = rotX;
    s.endNumber = endNumber;
    s.markerReverse = markerReverse;
    s.noBody = noBody;
    s.rotY = rotY;
    s.dimIndex = dimIndex;
    s.surfaceTag = surfaceTag;
    s.segments = segments;
    s.allowZeroLength = 1;
    s.markerSkipSecondSkin = 1;
    s.markerMode = 2;
    return AddStraight(s);
}

Point3D Pattern3D::AddRoundStraight(double length, Point3D start, double diameter, double angle,
                                    int32_t nsc, int32_t style, int32_t swap, double rotX,
                                    int32_t endNumber, int32_t markerReverse,
                                    const double* endPiece, int32_t allowZeroLength, double rotZ,
                                    double rotY, int32_t markerOption, int32_t markerMode,
                                    int32_t markerAtPoint, int32_t markerAtFarEnd,
                                    int32_t surfaceNumber, int32_t surfaceTag,
                                    SurfaceSegmentInfo* segments,
                                    DynArray<int32_t>* seamPositions, int32_t seamReverse)
{
    StraightArgs s;
    s.length = length;
    s.start = start;
    // A round section is a square one whose corner radius is half its side, so the four corners
    // meet in a full circle.
    s.width = s.depth = diameter;
    s.cornerRadius = diameter / 2;
    s.angle = angle;
    // Only -1 asks for the pattern's own segment count; other values are passed on as given.
    s.nsc = nsc == -1 ? Pattern::GetCircleSegments() : nsc;
    s.style = style;
    s.swapEnds = swap;
    s.rotX = rotX;
    s.endNumber = endNumber;
    s.markerReverse = markerReverse;
    s.endPiece = endPiece;
    s.allowZeroLength = allowZeroLength;
    s.rotZ = rotZ;
    s.rotY = rotY;
    s.markerSkipSecondSkin = markerOption;
    s.markerMode = markerMode;
    s.markerAtPoint = markerAtPoint;
    s.markerAtFarEnd = markerAtFarEnd;
    s.surfaceNumber = surfaceNumber;
    s.surfaceTag = surfaceTag;
    s.segments = segments;
    s.seamPositions = seamPositions;
    s.seamReverse = seamReverse;
    return AddStraight(s);
}

Point3D Pattern3D::AddRoundStraightToEnd(Point3D start, double diameter, double length,
                                         double rotX, double angle, int32_t endNumber,
                                         int32_t markerMode, int32_t nsc)
{
    // The fixed arguments choose style 3 with swapped ends, allow zero length and put the marker
    // at the far end. An nsc of -1 is resolved in the called method.
    return AddRoundStraight(length, start, diameter, angle, nsc, 3, 1, rotX, endNumber, 0,
                            nullptr, 1, 0, 0, 1, markerMode, 1, 1);
}

Point3D Pattern3D::AddOvalStraight(double length, Point3D start, double width, double depth,
                                   double angle, int32_t nsc, int32_t style, int32_t swap,
                                   int32_t endNumber)
{
    StraightArgs s;
    s.length = length;
    s.start = start;
    s.width = width;
    s.depth = depth;
    // Half the shorter side turns the two narrow ends into half circles: 600 by 200 gives a radius
    // of 100 and leaves flats of 400. Equal sides give a circle.
    s.cornerRadius = (width < depth ? width : depth) / 2;
    s.angle = angle;
    s.nsc = nsc == -1 ? Pattern::GetCircleSegments() : nsc;
    s.style = style;
    s.swapEnds = swap;
    s.endNumber = endNumber;
    s.allowZeroLength = 1;
    s.markerSkipSecondSkin = 1;
    s.markerMode = 2;
    return AddStraight(s);
}

Point3D Pattern3D::AddOvalStraightByAxes(double length, Point3D start, double major,
                                         double minor, int32_t majorAcross, double angle,
                                         int32_t nsc, int32_t style, int32_t swap,
                                         int32_t endNumber)
{
    StraightArgs s;
    s.length = length;
    s.start = start;
    // majorAcross lays the longer axis along the width. The radius is taken from minor without
    // comparing the two, so the caller must pass the shorter axis there.
    s.width = majorAcross ? major : minor;
    s.depth = majorAcross ? minor : major;
    s.cornerRadius = minor / 2;
    s.angle = angle;
    s.nsc = nsc == -1 ? Pattern::GetCircleSegments() : nsc;
    s.style = style;
    s.swapEnds = swap;
    s.endNumber = endNumber;
    s.allowZeroLength = 1;
    s.markerSkipSecondSkin = 1;
    s.markerMode = 2;
    return AddStraight(s);
}

// Builds the body along X from p in a temporary model, adds the collar, turns both about p and
// appends them. Different diameters give a cone. Returned ends belong to the caller and keep their
// unrotated outlines.
void Pattern3D::AddRoundBody(Point3D p, double diameter1, double diameter2, double length,
                             double rotZ, int32_t endNumber, double rotY, double collarLength,
                             double endAngle1, double endAngle2, int32_t markerReverse,
                             int32_t edgeOptions, int32_t nsc, DuctEnd** endA, DuctEnd** endB,
                             int32_t noStrips)
{
    if (endA)
        *endA = nullptr;
    if (endB)
        *endB = nullptr;
    Pattern3D temporary(pattern);
    // Strips are switched off in the temporary model only, so this model's own setting stays as it
    // was.
    if (noStrips)
        temporary.SetAllowStrips(0);
    if (nsc == -1)
        nsc = Pattern::GetCircleSegments();
    std::unique_ptr<DuctEnd> a(DuctEnd::MakeForSize(p, diameter1, diameter1, diameter1 / 2,
                                                    endAngle1, nsc, 0, nullptr));
    std::unique_ptr<DuctEnd> b(DuctEnd::MakeForSize(p.PlusX(length), diameter2, diameter2,
                                                    diameter2 / 2, endAngle2, nsc, 0, nullptr));
    if (a && b) {
        SkinOptions o;
        o.edgesOff = edgeOptions;
        o.outline = 0;
        o.sideMask = 15;
        temporary.AddSkinBetweenEnds(a.get(), b.get(), o);
    }
    // The collar shares the first end's diameter and angle. A length of zero still lets the end
    // marker through, while a negative one makes AddStraight return before adding either.
    temporary.AddRoundStraight(collarLength, p, diameter1, endAngle1, nsc, 3, 1, 0, endNumber,
                               markerReverse, nullptr, 1, 0, 0, 1, 2);
    if (rotZ != 0 || rotY != 0)
        temporary.Rotate(0, rotY, rotZ, &p);
    Append(&temporary, 1);
    if (endA)
        *endA = a.release();
    if (endB)
        *endB = b.release();
}

void Pattern3D::AddRoundTube(Point3D p, double diameter, double length, double rotZ,
                             double rotY, double endAngle1, double endAngle2,
                             int32_t edgeOptions, int32_t nsc)
{
    // A tube is the body with equal diameters, no collar length and end number -1, which adds no
    // marker.
    AddRoundBody(p, diameter, diameter, length, rotZ, -1, rotY, 0, endAngle1, endAngle2, 0,
                 edgeOptions, nsc, nullptr, nullptr, 0);
}

namespace {

// Closes a round piece's end at c: a full disc of triangles with the rim
// shown, or a ring when the wall is thicker than the tolerance. The
// circle lies square to X (turned by turnY about Y).
void StraightsAddDisc(Pattern3D& model, const Point3D& c, double radius, double wall,
                      double turnY, int32_t nsc)
{
    // Three is the fewest segments that enclose an area; it also keeps the division by nsc below
    // away from zero.
    if (nsc < 3)
        nsc = 3;
    // One point more than the segments: the last repeats the first, so the face loops close the
    // circle without wrapping the index.
    std::unique_ptr<Point3D[]> outer(new (std::nothrow) Point3D[nsc + 1]);
    std::unique_ptr<Point3D[]> inner(new (std::nothrow) Point3D[nsc + 1]);
    if (!outer || !inner)
        return;
    const bool ring = wall > StraightsTolerance();
    for (int32_t i = 0; i <= nsc; ++i) {
        const double a = 360.0 * i / nsc;
        Point3D o(radius * CosDeg(a), radius * SinDeg(a), 0);
        // The circle is drawn in the XY plane and a turn of 90 or -90 about Y stands it square to
        // X. The two signs run it round in opposite directions, so the discs at the two ends face
        // opposite ways.
        o.RotateY(turnY);
        outer[i] = c.Plus(o);
        Point3D n((radius - wall) * CosDeg(a), (radius - wall) * SinDeg(a), 0);
        n.RotateY(turnY);
        inner[i] = c.Plus(n);
    }
    for (int32_t i = 0; i < nsc; ++i) {
        // Edge value 10 shows the outer and inner rims and hides the joints between segments.
        if (ring)
            model.AddQuad(inner[i], outer[i], outer[i + 1], inner[i + 1], 10);
        else
            model.AddTriangle(c, outer[i], outer[i + 1], 2);
    }
}

} // namespace

Point3D Pattern3D::AddRoundPiece(Point3D p, double diameter, double length, double rotZ,
                                 double rotY, int32_t dial, double rotX, int32_t discs,
                                 double wallThickness, Point3D rotationCentre,
                                 int32_t edgeOptions, int32_t nsc, int32_t stepwise)
{
    // Follows the start point through the rotation below, so the caller gets it where the finished
    // piece has it.
    Point3D result = p;
    if (nsc == -1)
        nsc = Pattern::GetCircleSegments();
    Pattern3D temporary(pattern);
    // End angles of 90 set both ends square to the X axis. The zero rotations leave all turning to
    // this method, after the discs and dial are in.
    temporary.AddRoundBody(p, diameter, diameter, length, 0, -1, 0, 0, 90, 90, 0, edgeOptions,
                           nsc, nullptr, nullptr, 0);
    // Bit 1 closes the start and bit 2 the far end, so 3 closes both.
    if (discs & 1)
        StraightsAddDisc(temporary, p, diameter / 2, wallThickness, -90, nsc);
    if (discs & 2)
        StraightsAddDisc(temporary, p.PlusX(length), diameter / 2, wallThickness, 90, nsc);
    // Draws a dial on the start end: 27 ticks, 10 degrees apart, from -39 to 221. With a diameter
    // of 70 each tick runs from radius 20 to 23.5.
    if (dial) {
        const double d = diameter;
        for (int32_t i = 0; i <= 26; ++i) {
            const double a = 10.0 * i - 39;
            const Point3D t = p.PolarYZ(d / 3.5, a);
            temporary.AddLine(t, t.PolarYZ(d / 20, a), 63, 8);
        }
        // The pointer is a thin triangle with its tip at -25 degrees. The side at 155 degrees
        // heads straight back through the centre: with a diameter of 100 it starts 40 out and,
        // being 80 long, ends 40 out on the other side.
        const Point3D q1 = p.PolarYZ(d / 2.5, -25);
        const Point3D q2 = q1.PolarYZ(d / 1.25, 160), q3 = q1.PolarYZ(d / 1.25, 155);
        temporary.AddLine(q1, q2, 63, 8);
        temporary.AddLine(q1, q3, 63, 8);
        temporary.AddLine(q2, q3, 63, 8);
    }
    if (rotZ != 0 || rotY != 0 || rotX != 0) {
        // A centre of (0, 0, 0) stands for none given and selects the middle of the piece.
        const Point3D centre =
            rotationCentre == Point3D(0, 0, 0) ? p.PlusX(length / 2) : rotationCentre;
        if (stepwise)
            temporary.RotateXYZ(rotX, rotY, rotZ, centre, 1);
        else
            temporary.Rotate(rotX, rotY, rotZ, &centre);
        // Uses the same centre, angles and stepwise choice as the model, so the returned point
        // stays on the piece.
        result.RotateAbout(&centre, rotX, rotY, rotZ, stepwise != 0);
    }
    Append(&temporary, 1);
    return result;
}

void Pattern3D::AddCentredRoundPiece(Point3D m, double diameter, double length, double rotX,
                                     double rotY, double rotZ, int32_t discs, int32_t nsc,
                                     int32_t stepwise)
{
    // Starting half a length before m puts the middle on m: length 100 with m at x = 20 starts at
    // -30. Passing m as the centre keeps it fixed through the turn, and an m at the origin selects
    // the piece's middle, which is the same point.
    AddRoundPiece(m.MinusX(length / 2), diameter, length, rotZ, rotY, 0, rotX, discs, 0, m, 0,
                  nsc, stepwise);
}
