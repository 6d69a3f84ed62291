/*
 * Does the arithmetic of a 3D point that also serves as a vector: lengths, products, angles,
 * rotations, plane projections and triangle measures, plus text and archive input. Angles are in
 * degrees, and the rotations all go through Turn, which takes two coordinates at a time. Several
 * measuring methods build on Normalise and Dot, and some of them normalise the point they are
 * called on, so a caller that still needs the original length must work on a copy. Slope and Parse
 * read the current database's setup and need one to exist.
 */
#include "geometry/kernel/Point3D.h"

#include <windows.h>

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "core/VokMath.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "persist/DebugLog.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

const double DegreesPerRadian = 57.29577951308232;

inline double Point3DUnitTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

inline double Min2(double a, double b) { return a < b ? a : b; }
inline double Max2(double a, double b) { return a > b ? a : b; }

// Turns (u, v) by a degrees counter-clockwise.
inline void Turn(double& u, double& v, double a)
{
    double c = CosDeg(a);
    double s = SinDeg(a);
    // Both results are formed before either is stored, since each needs the two old values. The
    // order of the arguments sets the sense: (1, 0) at 90 degrees becomes (0, 1).
    double nu = u * c - v * s;
    double nv = v * c + u * s;
    u = nu;
    v = nv;
}

} // namespace

Point3D::~Point3D() {}

Point3D Point3D::Point3DFrom2D(const Point2D& p2, double pz)
{
    return Point3D(p2.X(), p2.Y(), pz);
}

Point3D Point3D::Point3DMidpoint(Point3D a, Point3D b)
{
    return Point3D((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
}

Point3D Point3D::Point3DDirection(Point3D from, Point3D to, bool normalise)
{
    Point3D d(to.x - from.x, to.y - from.y, to.z - from.z);
    if (normalise) {
        double len = d.Length();
        if (len != 0) {
            d.x /= len;
            d.y /= len;
            d.z /= len;
        }
    }
    return d;
}

Storable* Point3D::Create()
{
    return new (std::nothrow) Point3D();
}

void Point3D::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Point3D::Create, ClassIdValue, u"Point3D");
}

Point3D* Point3D::Clone() const
{
    return new (std::nothrow) Point3D(x, y, z);
}

void Point3D::SetFrom2D(const Point2D& p2, double pz)
{
    x = p2.X();
    y = p2.Y();
    z = pz;
}

Point3D Point3D::AssignFrom2D(const Point2D& p2, double pz)
{
    SetFrom2D(p2, pz);
    return *this;
}

void Point3D::SetRotatedZ(double px, double py, double pz, double a)
{
    x = px;
    y = py;
    z = pz;
    if (a != 0)
        Turn(x, y, a);
}

void Point3D::MirrorXAbout(const Point3D& p)
{
    x = 2 * p.x - x;
}

double Point3D::MirrorYAbout(const Point3D& p)
{
    double offset = y - p.y;
    y = 2 * p.y - y;
    return offset;
}

void Point3D::SnapToZero(double t)
{
    if (std::fabs(x) < t)
        x = 0;
    if (std::fabs(y) < t)
        y = 0;
    if (std::fabs(z) < t)
        z = 0;
}

// Snapping comes before measuring, so a vector whose components are all below 0.001 turns into
// zero. A zero vector is left as it is instead of being divided by 0.
void Point3D::Normalise(bool snap)
{
    if (snap)
        SnapToZero(0.001);
    double len = Length();
    if (len == 0)
        return;
    x /= len;
    y /= len;
    z /= len;
}

// Without normaliseFirst, len is a plain factor: (3, 4, 0) with 10 becomes (30, 40, 0), and (6, 8,
// 0) with it.
void Point3D::SetLength(double len, bool normaliseFirst)
{
    if (normaliseFirst)
        Normalise(false);
    x *= len;
    y *= len;
    z *= len;
}

Point3D Point3D::Unit(bool snap) const
{
    Point3D u(x, y, z);
    u.Normalise(snap);
    return u;
}

Point3D Point3D::PolarXY(double d, double a) const
{
    return Point3D(x + d * CosDeg(a), y + d * SinDeg(a), z);
}

// The angle starts at +Z and grows towards +Y, while PolarXZ starts at +X and grows towards -Z,
// the same sense as RotateY.
Point3D Point3D::PolarYZ(double d, double a) const
{
    return Point3D(x, y + d * SinDeg(a), z + d * CosDeg(a));
}

Point3D Point3D::PolarXZ(double d, double a) const
{
    return Point3D(x + d * CosDeg(a), y, z - d * SinDeg(a));
}

Point3D Point3D::Interpolate(const Point3D& p, double t) const
{
    return Point3D(x + (p.x - x) * t, y + (p.y - y) * t, z + (p.z - z) * t);
}

// Compares each coordinate on its own with the limit included, so two near points can be up to t
// times the square root of 3 apart.
bool Point3D::IsNear(const Point3D& p, double t) const
{
    return std::fabs(x - p.x) <= t && std::fabs(y - p.y) <= t && std::fabs(z - p.z) <= t;
}

bool Point3D::IsNearXY(const Point3D& p) const
{
    return std::fabs(x - p.x) <= 0.0001 && std::fabs(y - p.y) <= 0.0001;
}

bool Point3D::IsWithin(double t) const
{
    double m = std::fabs(t);
    return std::fabs(x) < m && std::fabs(y) < m && std::fabs(z) < m;
}

bool Point3D::IsXBetween(double a, double b) const
{
    return Min2(a, b) <= x && x <= Max2(a, b);
}

// Meaningful only for unit vectors, whose dot product is 1 or -1 when parallel; opposite
// directions count as parallel.
bool Point3D::IsParallel(const Point3D& v, double t) const
{
    return std::fabs(std::fabs(Dot(v)) - 1) < t;
}

bool Point3D::IsPerpendicular(const Point3D& v, double t) const
{
    return std::fabs(Dot(v)) < t;
}

int32_t Point3D::NaNMask() const
{
    int32_t mask = 0;
    if (std::isnan(x))
        mask |= 1;
    if (std::isnan(y))
        mask |= 2;
    if (std::isnan(z))
        mask |= 4;
    return mask;
}

double Point3D::Length() const
{
    return SafeSqrt(Square(x) + Square(y) + Square(z));
}

double Point3D::LengthRatio(const Point3D& a, const Point3D& b)
{
    return a.Length() / b.Length();
}

double Point3D::DistanceTo(const Point3D& p, int32_t plane) const
{
    switch (plane) {
    case 1:
        return SafeSqrt(Square(x - p.x) + Square(y - p.y));
    case 2:
        return SafeSqrt(Square(x - p.x) + Square(z - p.z));
    case 3:
        return SafeSqrt(Square(y - p.y) + Square(z - p.z));
    default:
        return SafeSqrt(Square(x - p.x) + Square(y - p.y) + Square(z - p.z));
    }
}

double Point3D::Dot(const Point3D& v, bool clamp) const
{
    double d = x * v.x + y * v.y + z * v.z;
    if (clamp) {
        if (d > 1)
            d = 1;
        else if (d < -1)
            d = -1;
    }
    return d;
}

// With normaliseInputs this point itself is normalised and stays so, while v is a copy. Without
// it, the 0.001 test below measures the product of both lengths and the sine, so short vectors can
// pass for parallel ones.
Point3D Point3D::UnitCross(Point3D v, bool normaliseInputs, bool normaliseResult)
{
    if (normaliseInputs) {
        Normalise(false);
        v.Normalise(false);
    }
    Point3D c(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    double g = c.Length();
    if (g < 0.001) {
        v.Normalise(false);
        // Nearly parallel inputs have no usable cross product, so a coordinate axis in which v has
        // almost no component stands in, tried in the order Y, X, Z. For v = (0, 0, 1) that is (0,
        // 1, 0). If v leans on all three axes, a small shift in x gives the product some length
        // for the division below.
        if (std::fabs(v.y) < 0.01) {
            c.Set(0, 1, 0);
        } else if (std::fabs(v.x) < 0.01) {
            c.Set(1, 0, 0);
        } else if (std::fabs(v.z) < 0.01) {
            c.Set(0, 0, 1);
        } else {
            v.x += 0.00001 * v.Length();
            c.Set(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
        }
        g = c.Length();
    }
    // A length within 0.001 of 1 is left alone, so the result is brought closer to unit length
    // only when normaliseResult is set.
    if (std::fabs(g - 1) > 0.001) {
        c.x /= g;
        c.y /= g;
        c.z /= g;
    }
    if (normaliseResult)
        c.Normalise(false);
    return c;
}

// Leaves the part perpendicular to d in this point and the parallel part in along. (0.6, 0.8, 0)
// split by (2, 0, 0) gives along (0.6, 0, 0) and keeps (0, 0.8, 0).
Point3D Point3D::SplitAlong(Point3D& along, Point3D d)
{
    d.Normalise(false);
    along = d.Times(Dot(d));
    Subtract(along);
    return along;
}

double Point3D::ComponentAlong(const Point3D& d) const
{
    Point3D copy(x, y, z);
    Point3D along;
    copy.SplitAlong(along, d);
    double len = along.Length();
    return along.Dot(d) < 0 ? -len : len;
}

// Normalises this point in place and returns 0 to 180. Rounding can push the dot product of
// parallel vectors just past 1, where acos gives NaN; clamp prevents that. A zero vector gives 90,
// because its dot product is 0.
double Point3D::AngleBetween(Point3D v, bool clamp)
{
    Normalise(false);
    v.Normalise(false);
    double d = Dot(v, clamp);
    return std::acos(d) * DegreesPerRadian;
}

double Point3D::AngleTo(Point3D v, bool reverse) const
{
    Point3D a = Unit(false);
    v.Normalise(false);
    double d = a.Dot(v);
    if (reverse)
        d = -d;
    return ArcCosDeg(d, 1, true, 0.00001);
}

// A negative y maps the angle to the upper half of the circle, so (0, -1, 0) gives 270. A tiny
// negative y can still measure as 0, which becomes 360 unless keepZero is set. The z component
// takes part in the angle.
double Point3D::AngleFromX(bool keepZero) const
{
    Point3D axis(1, 0, 0);
    double a = axis.AngleBetween(Point3D(x, y, z), false);
    if (y < 0 && !(keepZero && a == 0))
        a = 360 - a;
    return a;
}

double Point3D::DirectionAngles(double& azimuth, double& elevation) const
{
    if (std::fabs(x) < 0.001 && std::fabs(y) < 0.001) {
        azimuth = 0;
    } else {
        Point3D axis(1, 0, 0);
        azimuth = axis.AngleBetween(Point3D(x, y, 0), false);
        if (y < 0)
            azimuth = 360 - azimuth;
    }
    // Turning back by the azimuth brings the vector over the X axis, so its angle to X is the
    // elevation. (0, 1, -1) has azimuth 90 and turns to (1, 0, -1); the raw angle 45 is returned,
    // while elevation becomes 315 for the negative z.
    Point3D turned(x, y, z);
    Turn(turned.x, turned.y, -azimuth);
    Point3D axis(1, 0, 0);
    double raw = axis.AngleBetween(turned, false);
    elevation = raw;
    if (z < 0)
        elevation = 360 - elevation;
    return raw;
}

double Point3D::AngleXYTo(const Point2D& p2) const
{
    double dx = p2.X() - x;
    double dy = p2.Y() - y;
    if (std::fabs(dx) > 0.001 || std::fabs(dy) > 0.001)
        return AngleOf(dy, dx, false, 0.01);
    return 0;
}

// A run within the database tolerance counts as vertical and gives a huge signed number in place
// of a division by almost 0.
double Point3D::Slope() const
{
    double run = SafeSqrt(Square(x) + Square(y));
    if (run > Point3DUnitTolerance())
        return z / run;
    if (z > 0)
        return 2147483647.0;
    if (z < 0)
        return -2147483647.0;
    return 0;
}

// Sets z from the line through a and b at this point's x: x = 5 between (x 0, z 0) and (x 10, z
// 20) gives 10. The division needs a.x and b.x to differ; a returned run of 0 shows that they did
// not.
double Point3D::InterpolateZ(const Point3D& a, const Point3D& b)
{
    double run = b.x - a.x;
    z = a.z + (x - a.x) / run * (b.z - a.z);
    return run;
}

void Point3D::RotateX(double a)
{
    Turn(y, z, a);
}

void Point3D::RotateY(double a)
{
    // x' = x cos a + z sin a; z' = z cos a - x sin a
    Turn(z, x, a);
}

void Point3D::RotateZ(double a, const Point3D* centre)
{
    double cx = centre ? centre->x : 0;
    double cy = centre ? centre->y : 0;
    double u = x - cx;
    double v = y - cy;
    Turn(u, v, a);
    x = u + cx;
    y = v + cy;
}

// reverse swaps the order of the turns but not their signs, so undoing an earlier call takes
// reverse together with negated angles. The centre is copied first, so it may be this very point.
void Point3D::RotateAbout(const Point3D* centre, double ax, double ay, double az, bool reverse)
{
    Point3D c = centre ? *centre : Point3D();
    Subtract(c);
    if (reverse) {
        RotateZ(az);
        RotateY(ay);
        RotateX(ax);
    } else {
        RotateX(ax);
        RotateY(ay);
        RotateZ(az);
    }
    Add(c);
}

void Point3D::RotateAboutWithStretch(const Point3D* centre, double ax, double ay, double az,
                                     int32_t mode)
{
    Point3D c = centre ? *centre : Point3D();
    Subtract(c);
    // The division makes up for the shortening by the turn that follows: with only ay = 60, an x
    // of 1 at z = 0 becomes 2 and RotateY brings it back to 1. The angle must not be 90, where the
    // cosine vanishes.
    if (mode == 1)
        x /= CosDeg(ay);
    else if (mode == 2)
        y /= CosDeg(ax);
    RotateX(ax);
    RotateY(ay);
    RotateZ(az);
    Add(c);
}

void Point3D::OffsetAndRotate(const Point3D& offset, const Point3D*, double ax, double ay,
                              double az)
{
    // The turns are about the coordinate origin after the shift, and run X, Z, Y, unlike the X, Y,
    // Z of RotateAbout.
    Add(offset);
    if (ax != 0)
        RotateX(ax);
    if (az != 0)
        RotateZ(az);
    if (ay != 0)
        RotateY(ay);
}

Point2D Point3D::ToPoint2D() const
{
    return Point2D(x, y);
}

void Point3D::ToPoint2DInPlane(int32_t plane, Point2D& out) const
{
    switch (plane) {
    case 1:
        out.Set(x, y);
        break;
    case 2:
        out.Set(x, z);
        break;
    case 3:
        out.Set(y, z);
        break;
    default:
        break;
    }
}

// A null p leaves both corners equal, which gives a box of zero size at this point.
void Point3D::Box2DInPlane(const Point3D* p, int32_t plane, Box2D& out) const
{
    Point2D a;
    ToPoint2DInPlane(plane, a);
    Point2D b = a;
    if (p)
        p->ToPoint2DInPlane(plane, b);
    out.SetMin(Min2(a.X(), b.X()), Min2(a.Y(), b.Y()));
    out.SetMax(Max2(a.X(), b.X()), Max2(a.Y(), b.Y()));
}

void Point3D::ToPOINT(tagPOINT& out) const
{
    out.x = LONG(TruncInt32(x));
    out.y = LONG(TruncInt32(y));
}

void Point3D::Format(VokText& out) const
{
    // A zero is passed as +0 so that -0 prints without a sign.
    out.Format(u"(%.2f,%.2f,%.2f)", x == 0 ? 0.0 : x, y == 0 ? 0.0 : y, z == 0 ? 0.0 : z);
}

void Point3D::LogIfNaN() const
{
    if (NaNMask() != 0)
        DebugLog::Instance()->Printf(u"x=%7.2f y=%7.2f z=%7.2f", x, y, z);
}

void Point3D::Parse(const VokText& text)
{
    bool imperial = VokDatabase::Get()->setup.IsImperial();
    VokText rest(text);
    double* coords[3] = {&x, &y, &z};
    for (int32_t i = 0; i < 3; ++i) {
        rest.Trim();
        *coords[i] = rest.ParseLength(imperial, true, false);
        rest.Trim();
        if (rest.FirstChar() == u',')
            rest.Cut(1, 1);
    }
}

double Point3D::TriangleArea(const Point3D& b, const Point3D& e) const
{
    const double la = DistanceTo(b), lb = DistanceTo(e), lc = b.DistanceTo(e);
    const double h = (la + lb + lc) * 0.5;
    // Heron's formula needs each side below half the perimeter. A flat triangle fails this, and so
    // does a NaN side because the test is negated; both give 0. Sides 3, 4, 5 give h = 6 and an
    // area of 6.
    if (!(la < h && lb < h && lc < h))
        return 0;
    return SafeSqrt((h - la) * h * (h - lb) * (h - lc));
}

bool Point3D::Barycentric(const Point3D& b, const Point3D& e, const Point3D& p, Point3D& weights,
                          double tolerance) const
{
    const double total = TriangleArea(b, e);
    if (total == 0)
        return false;
    // Each weight is the area opposite its corner over the total: x for this point, y for b, z for
    // e. Areas carry no sign, so outside points show up as a sum above 1. For corners (0, 0), (4,
    // 0), (0, 4) the point (1, 1) gives 0.5, 0.25, 0.25, while (4, 4) gives 1, 1, 1 and fails.
    weights.Set(b.TriangleArea(e, p) / total, e.TriangleArea(*this, p) / total,
                TriangleArea(b, p) / total);
    return std::fabs(1 - (weights.x + weights.y + weights.z)) <= tolerance;
}

uint32_t Point3D::ClassId() const
{
    return ClassIdValue;
}

void Point3D::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferDouble(z);
    archive.EndObject();
}
