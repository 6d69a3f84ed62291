/*
 * Implements the full ellipse and the elliptical arc as contour elements. Both hand their geometry
 * to a temporary Shape, which works out points, directions, lengths, nearest parameters and bounds
 * from centre, radii and rotation. Scaling, mirroring and placing go through MapBy, which has
 * MapEllipse turn a linear map into new radii, a new rotation and a rule for the angles. Decompose
 * approximates the curve by circular arcs through points sampled on it. Changes of shape clear
 * boundsValid so that UpdateBounds builds the box again, and Recalculate derives the invalid flag
 * from the radii.
 */
#include "geometry/elements/EllipseDef.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "core/VokMath.h"
#include "database/DiameterInfo.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "persist/StoreArchive.h"

namespace {

const double Pi = 3.14159265358979323846;
const double MinVertexStep = 0.001; // degrees

double Rad(double degrees)
{
    return degrees * Pi / 180;
}

double Degrees(double dy, double dx)
{
    return NormaliseAngle(std::atan2(dy, dx) * 180 / Pi);
}

// The curve of either kind, with what both need of it.
struct Shape
{
    // Parameters are degrees on the ellipse's own axes, before rot is applied, and not angles seen
    // from the centre. With the centre at the origin, rx = 10, ry = 5 and rot = 0, the parameter
    // 45 gives about (7.07, 3.54), which is seen at about 26.6 degrees.
    double cx, cy, rx, ry, rot;

    Point2D At(double t) const
    {
        double x, y;
        EllipsePoint(x, y, cx, cy, rx, ry, t, rot);
        return Point2D(x, y);
    }
    // First derivative by the parameter in radians.
    void Derivative(double t, double& dx, double& dy) const
    {
        dx = -rx * SinDeg(t);
        dy = ry * CosDeg(t);
        RotateVector(dx, dy, rot);
    }
    double Speed(double t) const
    {
        double dx, dy;
        Derivative(t, dx, dy);
        return std::sqrt(dx * dx + dy * dy);
    }
    // Direction of travel at t, forward or backward along the parameter.
    double Direction(double t, bool backward) const
    {
        double dx, dy;
        Derivative(t, dx, dy);
        if (dx == 0 && dy == 0)
            return 0;
        return backward ? Degrees(-dy, -dx) : Degrees(dy, dx);
    }
    // Gauss-Legendre over pieces of at most 5 degrees: f is integrated by the
    // parameter in radians from a to b.
    template <class F>
    static double Integrate(double a, double b, F f)
    {
        static const double node[5] = { 0, -0.5384693101056831, 0.5384693101056831,
                                         -0.9061798459386640, 0.9061798459386640 };
        static const double weight[5] = { 0.5688888888888889, 0.4786286704993665,
                                          0.4786286704993665, 0.2369268850561891,
                                          0.2369268850561891 };
        // A zero span gives no pieces and the sum 0. With b below a, half is negative and so is
        // the direction of the sum; LengthBetween strips the sign and AreaTermBetween keeps it. A
        // full turn takes 72 pieces of five samples.
        const int32_t pieces = int32_t(std::ceil(std::fabs(b - a) / 5));
        double sum = 0;
        for (int32_t k = 0; k < pieces; ++k) {
            const double p0 = a + (b - a) * k / pieces;
            const double p1 = a + (b - a) * (k + 1) / pieces;
            const double mid = (p0 + p1) / 2, half = (p1 - p0) / 2;
            // half is in degrees; Rad brings it to the unit the derivative is taken by.
            for (int32_t i = 0; i < 5; ++i)
                sum += weight[i] * f(mid + half * node[i]) * Rad(half);
        }
        return sum;
    }
    double LengthBetween(double a, double b) const
    {
        return std::fabs(Integrate(a, b, [this](double t) { return Speed(t); }));
    }
    // The integral of y dx along the curve from parameter a to b.
    double AreaTermBetween(double a, double b) const
    {
        return Integrate(a, b, [this](double t) {
            double dx, dy;
            Derivative(t, dx, dy);
            return At(t).Y() * dx;
        });
    }
    // The parameter from + sense * u, u in [0, span], whose point lies
    // nearest p: the best of fine samples, refined by golden section.
    double Nearest(const Point2D& p, double from, double span, int32_t sense) const
    {
        auto distance = [&](double u) { return At(from + sense * u).DistanceSquared(p); };
        // A full turn gives 72 samples, 5 degrees apart. The refinement below works within one
        // sample step to either side of the best one, cut off at the ends of the span, so the
        // result does not leave the arc.
        const int32_t n = span > 40 ? int32_t(std::ceil(span / 5)) : 8;
        double best = 0, bestDistance = distance(0);
        for (int32_t i = 1; i <= n; ++i) {
            const double u = span * i / n;
            const double d = distance(u);
            if (d < bestDistance) {
                best = u;
                bestDistance = d;
            }
        }
        const double h = span / n;
        double lo = std::fmax(0.0, best - h), hi = std::fmin(span, best + h);
        const double g = 0.6180339887498949;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = distance(x1), f2 = distance(x2);
        for (int32_t i = 0; i < 80 && hi - lo > 1e-12; ++i) {
            // The shrunk bracket reuses one of its two inner points, so a step costs one new
            // distance.
            if (f1 < f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = distance(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = distance(x2);
            }
        }
        double u = (lo + hi) / 2;
        // The refinement may settle on a worse place than the sample it started from, for instance
        // when the bracket holds two dips; the sample wins then.
        if (distance(u) > bestDistance)
            u = best;
        return from + sense * u;
    }
    // Bounds of the part of the curve from parameter from over span along
    // sense: its ends and the extremes of x and y that it passes.
    void Bounds(Box2D& box, double from, double span, int32_t sense) const
    {
        const Point2D s = At(from);
        box.SetMin(s.X(), s.Y());
        box.SetMax(s.X(), s.Y());
        box.Include(At(from + sense * span));
        const double c = CosDeg(rot), sn = SinDeg(rot);
        // x is stationary where tan t = -ry sin(rot) / (rx cos(rot)), y where tan t = ry cos(rot)
        // / (rx sin(rot)); the opposite extremes lie 180 degrees on. With rot 0 these are 0 and
        // 180 for x, 90 and 270 for y.
        const double tx = Degrees(-ry * sn, rx * c);
        const double ty = Degrees(ry * c, rx * sn);
        for (double t : { tx, tx + 180, ty, ty + 180 }) {
            // u tells how far along the span the extreme comes. For a counter-clockwise arc from
            // 45 over 90 degrees the extreme at 90 has u = 45 and counts, while the one at 0 has u
            // = 315 and does not.
            const double u = NormaliseAngle(sense > 0 ? t - from : from - t);
            if (u <= span)
                box.Include(At(t));
        }
    }
};

// The circle through three points; false when they are (nearly) in line.
bool CircleThrough(const Point2D& p1, const Point2D& p2, const Point2D& p3, Point2D& centre,
                   double& radius, bool& clockwise)
{
    const double bx = p2.X() - p1.X(), by = p2.Y() - p1.Y();
    const double cx = p3.X() - p1.X(), cy = p3.Y() - p1.Y();
    // The sign of d tells which way the three points turn. (0,0), (1,1) and (2,0) give d = -4, the
    // centre (1,0), radius 1 and clockwise.
    const double d = 2 * (bx * cy - by * cx);
    const double scale = (bx * bx + by * by) + (cx * cx + cy * cy);
    // scale has the units of d, so the limit is relative; points that coincide give d = 0 and fail
    // here too.
    if (!(std::fabs(d) > 1e-12 * scale) || scale == 0)
        return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    radius = std::sqrt(ux * ux + uy * uy);
    if (!(radius >= 1e-10))
        return false;
    centre.Set(p1.X() + ux, p1.Y() + uy);
    clockwise = d < 0;
    return true;
}

// Inserts arcs through the points at m + 1 evenly spaced parameters from b
// to c (m even), three points to an arc.
int32_t InsertArcs(const Shape& shape, double b, double c, int32_t m, DynPtrArray<Def>& list,
                   int32_t* index)
{
    int32_t inserted = 0;
    for (int32_t k = 0; k + 2 <= m; k += 2) {
        // Neighbouring arcs evaluate the same parameter at their joint, so their ends meet there.
        // With b above c the points run backward and the arcs come out clockwise, because
        // CircleThrough reads the direction from them.
        auto param = [&](int32_t i) { return (i * c + (m - i) * b) / m; };
        const Point2D p1 = shape.At(param(k)), p2 = shape.At(param(k + 1));
        const Point2D p3 = shape.At(param(k + 2));
        Point2D centre;
        double radius = 0;
        bool clockwise = false;
        if (!CircleThrough(p1, p2, p3, centre, radius, clockwise))
            continue;
        const double a0 = Degrees(p1.Y() - centre.Y(), p1.X() - centre.X());
        const double a1 = Degrees(p3.Y() - centre.Y(), p3.X() - centre.X());
        ArcDef* arc = new (std::nothrow)
            ArcDef(centre.X(), centre.Y(), radius, a0, a1, clockwise ? 1 : 0);
        if (!arc)
            continue;
        // Arcs go in behind *index, which moves on with them and ends on the last one inserted;
        // without an index, or with one out of range, they are appended.
        int32_t at = index ? ++*index : -1;
        if (at < 0 || at > list.Count())
            at = -1;
        list.InsertAt(arc, at);
        ++inserted;
    }
    return inserted;
}

int32_t EvenCount(int32_t m)
{
    return m % 2 ? m + 1 : m;
}

bool InvalidRadii(double rx, double ry)
{
    // Negated comparisons, so that NaN counts as invalid.
    return !(rx > 0) || !(ry > 0);
}

} // namespace

void PlacementLinear(const DefPlacement& placement, double linear[4])
{
    const double c = CosDeg(placement.rotation), s = SinDeg(placement.rotation);
    // Scaling comes first, then the turn, stored row by row. 90 degrees with scales 2 and 3 gives
    // 0, -3, 2, 0, which takes (1,0) to (0,2).
    linear[0] = c * placement.scaleX;
    linear[1] = -s * placement.scaleY;
    linear[2] = s * placement.scaleX;
    linear[3] = c * placement.scaleY;
}

// Finds the ellipse that a linear map makes of a given one. A point at parameter t has the
// parameter shift + sense * t on the image, which the MapBy methods apply to their angles; sense
// is -1 when the map mirrors.
EllipseImage MapEllipse(double rx, double ry, double rotation, const double m[4])
{
    // Columns of the map applied to the turned semi-axes.
    const double c = CosDeg(rotation), s = SinDeg(rotation);
    const double ax = rx * (m[0] * c + m[1] * s), ay = rx * (m[2] * c + m[3] * s);
    const double bx = ry * (-m[0] * s + m[1] * c), by = ry * (-m[2] * s + m[3] * c);
    const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
    const double det = ax * by - ay * bx;
    EllipseImage image;
    // The general form below puts the longer axis first, which would swap the radii of a tall
    // ellipse. Mirroring x with radii 10 and 5 gives the axes (-10,0) and (0,5), hence rotation
    // 180 and sense -1; parameter 90 becomes -90, which on the turned ellipse is (0,5) again.
    if (std::fabs(ax * bx + ay * by) <= 1e-12 * la * lb || la == 0 || lb == 0) {
        // The axes stay perpendicular: they keep their roles.
        image.radiusX = la;
        image.radiusY = lb;
        image.rotation = la > 0 ? Degrees(ay, ax) : NormaliseAngle(rotation);
        image.shift = 0;
        image.sense = det < 0 ? -1 : 1;
        return image;
    }
    // B = R(theta) diag(s1, s2) R(phi), the closed form of a 2 x 2 SVD.
    const double e = (ax + by) / 2, f = (ax - by) / 2;
    const double g = (ay + bx) / 2, h = (ay - bx) / 2;
    const double q = std::sqrt(e * e + h * h), r = std::sqrt(f * f + g * g);
    const double a1 = std::atan2(g, f) * 180 / Pi, a2 = std::atan2(h, e) * 180 / Pi;
    const double theta = (a2 + a1) / 2, phi = (a2 - a1) / 2;
    // q + r is the longer semi-axis. The shear 1, 1, 0, 1 of a unit circle gives q = 1.118 and r =
    // 0.5, hence radii 1.618 and 0.618, whose product is the determinant 1.
    image.radiusX = q + r;
    image.radiusY = std::fabs(q - r);
    image.rotation = NormaliseAngle(theta);
    // A negative second value means the map mirrors. Its sign moves into the sine, since -sin(t +
    // phi) = sin(-phi - t), which yields the shift -phi and the sense -1.
    if (q - r >= 0) {
        image.shift = phi;
        image.sense = 1;
    } else {
        image.shift = -phi;
        image.sense = -1;
    }
    return image;
}

// ---- EllipseDef ------------------------------------------------------------------

EllipseDef::EllipseDef()
    : centreX(0), centreY(0), radiusX(0), radiusY(0), startAngle(0), rotation(0), clockwise(0)
{
    kind = KindEllipse;
}

EllipseDef::EllipseDef(double cx, double cy, double rx, double ry, double start, double turn,
                       int32_t cw)
    : centreX(cx), centreY(cy), radiusX(rx), radiusY(ry), startAngle(start), rotation(turn),
      clockwise(cw)
{
    Recalculate();
}

EllipseDef::~EllipseDef() {}

uint32_t EllipseDef::ClassId() const
{
    return ClassIdValue;
}

Storable* EllipseDef::Create()
{
    return new (std::nothrow) EllipseDef();
}

void EllipseDef::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored format, with the fields of Def after the ellipse's
    // own.
    archive.TransferDouble(centreX);
    archive.TransferDouble(centreY);
    archive.TransferDouble(radiusX);
    archive.TransferDouble(radiusY);
    archive.TransferDouble(startAngle);
    archive.TransferDouble(rotation);
    // The direction is not stored: a read ellipse runs counter-clockwise.
    if (archive.IsReading())
        clockwise = 0;
    archive.NextSection();
    Def::Serialise(archive);
}

Point2D EllipseDef::PointAt(double t) const
{
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.At(t);
}

double EllipseDef::DirectionAtParameter(double t) const
{
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.Direction(t, clockwise != 0);
}

double EllipseDef::DirectionAt(Point2D& p) const
{
    const Shape shape{ centreX, centreY, radiusX, radiusY, rotation };
    // p comes back moved onto the curve, and the direction belongs to that moved point.
    const double t = shape.Nearest(p, startAngle, 360, 1);
    p = shape.At(t);
    return shape.Direction(t, clockwise != 0);
}

int32_t EllipseDef::AppendVertices(DynArray<Point2D>& points, const double* step) const
{
    const double s = step ? *step : 9;
    // A step too small for a drawing would only fill memory.
    if (!(s >= MinVertexStep))
        return 0;
    int32_t n = 0;
    // The closing vertex repeats the start. With the default step of 9 and a start of 0 there are
    // 40 steps and 41 vertices.
    if (!clockwise) {
        for (double a = startAngle; a < startAngle + 360; a += s, ++n)
            points.InsertAt(PointAt(a), -1);
        points.InsertAt(PointAt(startAngle + 360), -1);
    } else {
        for (double a = startAngle + 360; a > startAngle; a -= s, ++n)
            points.InsertAt(PointAt(a), -1);
        points.InsertAt(PointAt(startAngle), -1);
    }
    return n + 1;
}

double EllipseDef::Length() const
{
    if (IsInvalid())
        return 0;
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.LengthBetween(0, 360);
}

void EllipseDef::UpdateBounds()
{
    if (boundsValid)
        return;
    Shape{ centreX, centreY, std::fabs(radiusX), std::fabs(radiusY), rotation }.Bounds(
        bounds, startAngle, 360, 1);
    boundsValid = 1;
}

void EllipseDef::MapBy(const double linear[4], double dx, double dy)
{
    const EllipseImage image = MapEllipse(radiusX, radiusY, rotation, linear);
    // Both coordinates are computed before either is stored, since both need the old pair.
    const double x = linear[0] * centreX + linear[1] * centreY + dx;
    const double y = linear[2] * centreX + linear[3] * centreY + dy;
    centreX = x;
    centreY = y;
    radiusX = image.radiusX;
    radiusY = image.radiusY;
    rotation = image.rotation;
    startAngle = NormaliseAngle(image.shift + image.sense * startAngle);
    // A mirroring map makes the parameter run the other way, so the flag flips to keep the
    // direction of travel along the image.
    if (image.sense < 0)
        clockwise = clockwise ? 0 : 1;
    boundsValid = 0;
}

void EllipseDef::Scale(double sx, double sy)
{
    const double linear[4] = { sx, 0, 0, sy };
    MapBy(linear, 0, 0);
}

Def* EllipseDef::TransformedCopy(const DefPlacement& placement) const
{
    EllipseDef* copy = new (std::nothrow)
        EllipseDef(centreX, centreY, radiusX, radiusY, startAngle, rotation, clockwise);
    if (!copy)
        return nullptr;
    double linear[4];
    PlacementLinear(placement, linear);
    copy->MapBy(linear, placement.targetX - placement.baseX, placement.targetY - placement.baseY);
    // A scale of zero can leave a zero radius, which this turns into the invalid flag.
    copy->Recalculate();
    return copy;
}

Def* EllipseDef::Clone() const
{
    EllipseDef* copy = new (std::nothrow)
        EllipseDef(centreX, centreY, radiusX, radiusY, startAngle, rotation, clockwise);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

Point2D EllipseDef::MidPoint() const
{
    return PointAt(NormaliseAngle(startAngle + 180));
}

void EllipseDef::Move(const Point2D& offset)
{
    centreX += offset.X();
    centreY += offset.Y();
    // A shift keeps the box's size, so a valid box stays valid; an invalid one is built again from
    // the centre anyway.
    bounds.Offset(offset);
}

void EllipseDef::Rotate(const Point2D& centre, double angle)
{
    // The parameter of the start point is measured on the ellipse's own axes
    // and does not change when the axes turn.
    RotateAbout(centreX, centreY, centre, angle);
    rotation = NormaliseAngle(rotation + angle);
    boundsValid = 0;
}

double EllipseDef::SignedArea()
{
    if (IsInvalid())
        return 0;
    // Counter-clockwise is negative, as with the integral of y dx that EllArcDef::SignedArea
    // returns: radii 10 and 5 give -157.08.
    const double area = Pi * radiusX * radiusY;
    return clockwise ? area : -area;
}

void EllipseDef::MirrorX(double x)
{
    const double linear[4] = { -1, 0, 0, 1 };
    // The map takes a coordinate p to 2 * x - p: with the axis at 10 a centre at 3 goes to 17.
    MapBy(linear, 2 * x, 0);
    Reverse();
}

void EllipseDef::MirrorY(double y)
{
    const double linear[4] = { 1, 0, 0, -1 };
    MapBy(linear, 0, 2 * y);
    Reverse();
}

Point2D EllipseDef::NearestPoint(const Point2D& p) const
{
    const Shape shape{ centreX, centreY, radiusX, radiusY, rotation };
    return shape.At(shape.Nearest(p, startAngle, 360, 1));
}

int32_t EllipseDef::Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n)
{
    if (IsInvalid())
        return 0;
    double b = startAngle, c = startAngle + 360;
    if (clockwise) {
        b = c;
        c = startAngle;
    }
    int32_t m = n > 0 ? n : DiameterInfo::SegmentCount(2 * radiusX);
    if (m < 16)
        m = 16;
    // Whole triples only: an odd count would run the last piece past the end.
    m = EvenCount(m);
    // m counts parameter steps and an arc takes two of them: n = 17 becomes 18 and is cut into
    // nine triples.
    return InsertArcs(Shape{ centreX, centreY, radiusX, radiusY, rotation }, b, c, m, list, index);
}

void EllipseDef::Recalculate()
{
    kind = KindEllipse;
    if (InvalidRadii(radiusX, radiusY))
        UseFlag |= FlagInvalid;
    else
        UseFlag &= ~uint32_t(FlagInvalid);
}

// ---- EllArcDef ------------------------------------------------------------------

EllArcDef::EllArcDef()
    : centreX(0), centreY(0), radiusX(0), radiusY(0), startAngle(0), endAngle(0), rotation(0),
      clockwise(0)
{
    kind = KindEllArc;
}

EllArcDef::EllArcDef(double cx, double cy, double rx, double ry, double start, double end,
                     double turn, int32_t cw)
    : centreX(cx), centreY(cy), radiusX(rx), radiusY(ry), startAngle(start), endAngle(end),
      rotation(turn), clockwise(cw)
{
    Recalculate();
}

EllArcDef::EllArcDef(const EllArcDef& other)
    : Def(other), centreX(other.centreX), centreY(other.centreY), radiusX(other.radiusX),
      radiusY(other.radiusY), startAngle(other.startAngle), endAngle(other.endAngle),
      rotation(other.rotation), clockwise(other.clockwise)
{
}

EllArcDef::~EllArcDef() {}

uint32_t EllArcDef::ClassId() const
{
    return ClassIdValue;
}

Storable* EllArcDef::Create()
{
    return new (std::nothrow) EllArcDef();
}

void EllArcDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(centreX);
    archive.TransferDouble(centreY);
    archive.TransferDouble(radiusX);
    archive.TransferDouble(radiusY);
    archive.TransferDouble(startAngle);
    archive.TransferDouble(endAngle);
    archive.TransferDouble(rotation);
    // The direction is stored here, since the two angles alone leave open which of two arcs is
    // meant.
    archive.TransferInt32(clockwise);
    archive.NextSection();
    Def::Serialise(archive);
}

Point2D EllArcDef::PointAt(double t) const
{
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.At(t);
}

double EllArcDef::DirectionAtParameter(double t) const
{
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.Direction(t, clockwise != 0);
}

double EllArcDef::Sweep() const
{
    return SweepBetween(startAngle, endAngle, clockwise != 0);
}

double EllArcDef::DirectionAt(Point2D& p) const
{
    const Shape shape{ centreX, centreY, radiusX, radiusY, rotation };
    // The search covers the sweep in the direction of travel, so a point beyond the arc gets a
    // place on the arc and not one on the rest of the ellipse.
    const double t = shape.Nearest(p, startAngle, Sweep(), clockwise ? -1 : 1);
    p = shape.At(t);
    return shape.Direction(t, clockwise != 0);
}

int32_t EllArcDef::AppendVertices(DynArray<Point2D>& points, const double* step) const
{
    const double s = step ? *step : 9;
    // A step too small for a drawing would only fill memory.
    if (!(s >= MinVertexStep))
        return 0;
    int32_t n = 0;
    if (!clockwise) {
        // Unwrapped past 360 so that the loop can compare: 350 to 20 runs to 380, giving vertices
        // at 350, 359, 368 and 377 and then the end itself, five in all.
        const double e = startAngle > endAngle ? endAngle + 360 : endAngle;
        for (double a = startAngle; a < e; a += s, ++n)
            points.InsertAt(PointAt(a), -1);
    } else {
        const double from = startAngle < endAngle ? startAngle + 360 : startAngle;
        for (double a = from; a > endAngle; a -= s, ++n)
            points.InsertAt(PointAt(a), -1);
    }
    points.InsertAt(PointAt(endAngle), -1);
    return n + 1;
}

double EllArcDef::Length() const
{
    if (IsInvalid())
        return 0;
    const double sweep = Sweep();
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.LengthBetween(
        startAngle, clockwise ? startAngle - sweep : startAngle + sweep);
}

void EllArcDef::UpdateBounds()
{
    if (boundsValid)
        return;
    Shape{ centreX, centreY, std::fabs(radiusX), std::fabs(radiusY), rotation }.Bounds(
        bounds, startAngle, Sweep(), clockwise ? -1 : 1);
    boundsValid = 1;
}

void EllArcDef::MapBy(const double linear[4], double dx, double dy)
{
    const EllipseImage image = MapEllipse(radiusX, radiusY, rotation, linear);
    const double x = linear[0] * centreX + linear[1] * centreY + dx;
    const double y = linear[2] * centreX + linear[3] * centreY + dy;
    centreX = x;
    centreY = y;
    radiusX = image.radiusX;
    radiusY = image.radiusY;
    rotation = image.rotation;
    // Both ends go through the same relation. With radii 10 and 5 and rotation 0, mirroring at x =
    // 0 turns the counter-clockwise arc 0 to 90 into 0 to 270 clockwise on axes turned by 180.
    startAngle = NormaliseAngle(image.shift + image.sense * startAngle);
    endAngle = NormaliseAngle(image.shift + image.sense * endAngle);
    if (image.sense < 0)
        clockwise = clockwise ? 0 : 1;
    boundsValid = 0;
}

void EllArcDef::Scale(double sx, double sy)
{
    const double linear[4] = { sx, 0, 0, sy };
    MapBy(linear, 0, 0);
}

Def* EllArcDef::TransformedCopy(const DefPlacement& placement) const
{
    EllArcDef* copy = new (std::nothrow) EllArcDef(centreX, centreY, radiusX, radiusY, startAngle,
                                                   endAngle, rotation, clockwise);
    if (!copy)
        return nullptr;
    double linear[4];
    PlacementLinear(placement, linear);
    copy->MapBy(linear, placement.targetX - placement.baseX, placement.targetY - placement.baseY);
    copy->Recalculate();
    return copy;
}

Def* EllArcDef::Clone() const
{
    EllArcDef* copy = new (std::nothrow) EllArcDef(centreX, centreY, radiusX, radiusY, startAngle,
                                                   endAngle, rotation, clockwise);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

Point2D EllArcDef::MidPoint() const
{
    const double half = Sweep() / 2;
    return PointAt(clockwise ? startAngle - half : startAngle + half);
}

void EllArcDef::Move(const Point2D& offset)
{
    centreX += offset.X();
    centreY += offset.Y();
    bounds.Offset(offset);
}

void EllArcDef::Rotate(const Point2D& centre, double angle)
{
    RotateAbout(centreX, centreY, centre, angle);
    rotation = NormaliseAngle(rotation + angle);
    boundsValid = 0;
}

double EllArcDef::SignedArea()
{
    if (IsInvalid())
        return 0;
    const double sweep = Sweep();
    // The value depends on where the arc lies relative to the x axis. It is the arc's share of a
    // closed contour's area, to be summed with those of the other elements, and not the area of a
    // sector.
    return Shape{ centreX, centreY, radiusX, radiusY, rotation }.AreaTermBetween(
        startAngle, clockwise ? startAngle - sweep : startAngle + sweep);
}

void EllArcDef::MirrorX(double x)
{
    const double linear[4] = { -1, 0, 0, 1 };
    MapBy(linear, 2 * x, 0);
    // The map has flipped the direction of travel and Reverse flips it back while swapping the
    // ends, so a counter-clockwise arc stays counter-clockwise: 0 to 270 clockwise becomes 270 to
    // 0.
    Reverse();
}

void EllArcDef::MirrorY(double y)
{
    const double linear[4] = { 1, 0, 0, -1 };
    MapBy(linear, 0, 2 * y);
    Reverse();
}

void EllArcDef::Reverse()
{
    const double t = startAngle;
    startAngle = endAngle;
    endAngle = t;
    clockwise = clockwise ? 0 : 1;
    boundsValid = 0;
}

Point2D EllArcDef::NearestPoint(const Point2D& p) const
{
    const Shape shape{ centreX, centreY, radiusX, radiusY, rotation };
    return shape.At(shape.Nearest(p, startAngle, Sweep(), clockwise ? -1 : 1));
}

int32_t EllArcDef::Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n)
{
    if (IsInvalid())
        return 0;
    double b, c;
    if (!clockwise) {
        b = startAngle;
        c = startAngle > endAngle ? endAngle + 360 : endAngle;
    } else {
        b = startAngle < endAngle ? startAngle + 360 : startAngle;
        c = endAngle;
    }
    const double sweep = std::fabs(c - b);
    int32_t m;
    if (n > 0) {
        m = n;
    } else {
        const int32_t g = DiameterInfo::SegmentCount(2 * radiusX);
        // The step is at most 45 degrees, also when g is 0. With g = 36 it is 10, and a sweep of
        // 95 gives 2 * 10 = 20 parameter steps, enough for ten arcs.
        const double step = std::fmin(g > 0 ? 360.0 / g : 45.0, 45.0);
        m = 2 * int32_t(std::ceil(sweep / step));
    }
    m = EvenCount(m);
    // A single triple is doubled, so a short arc is still cut into two.
    if (m == 2)
        m = 4;
    if (m <= 0)
        return 0;
    return InsertArcs(Shape{ centreX, centreY, radiusX, radiusY, rotation }, b, c, m, list, index);
}

void EllArcDef::Recalculate()
{
    kind = KindEllArc;
    if (InvalidRadii(radiusX, radiusY))
        UseFlag |= FlagInvalid;
    else
        UseFlag &= ~uint32_t(FlagInvalid);
}

int32_t EllArcDef::SplitEqual(int32_t n, DynPtrArray<Def>& list) const
{
    if (n <= 0)
        return 0;
    if (n == 1) {
        list.InsertAt(Clone(), -1);
        return 1;
    }
    // From 350 to 20 in three pieces the sweep is first -330, then 30, and the pieces run 350 to
    // 360, 360 to 10 and 10 to 20. An angle of exactly 360 is left as it is.
    double sweep = clockwise == 1 ? startAngle - endAngle : endAngle - startAngle;
    while (sweep < 0)
        sweep += 360;
    const double piece = sweep / n;
    // One copy serves as template: its angles are rewritten for each piece and a clone goes into
    // the list.
    EllArcDef templ(*this);
    for (int32_t i = 0; i < n; ++i) {
        if (!clockwise) {
            double s = startAngle + i * piece;
            if (s > 360)
                s -= 360;
            double e = s + piece;
            if (e > 360)
                e -= 360;
            templ.startAngle = s;
            templ.endAngle = e;
        } else {
            double s = startAngle - i * piece;
            if (s < 0)
                s += 360;
            double e = s - piece;
            if (e < 0)
                e += 360;
            templ.startAngle = s;
            templ.endAngle = e;
        }
        list.InsertAt(templ.Clone(), -1);
    }
    // The result is 1 for any n above 0 and does not count the pieces.
    return 1;
}
