// Point3D: the 3D point and vector value of the geometry kernel: arithmetic,
// comparisons, lengths, products, angles and axis rotations (degrees).
#ifndef VOK_GEOMETRY_POINT3D_H
#define VOK_GEOMETRY_POINT3D_H

#include <cstdint>

#include "persist/Storable.h"

class Box2D;
class Point2D;
class StoreArchive;
class VokText;
struct tagPOINT;

class Point3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1501;

    // ---- construction and copies ----------------------------------------
    Point3D() : x(0), y(0), z(0) {}
    Point3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
    Point3D(const Point3D& p) : Storable(), x(p.x), y(p.y), z(p.z) {}
    Point3D& operator=(const Point3D& p) { x = p.x; y = p.y; z = p.z; return *this; }
    ~Point3D() override;

    static Point3D Point3DZero() { return Point3D(); }
    static Point3D Point3DCopy(const Point3D& p) { return Point3D(p.x, p.y, p.z); }
    static Point3D Point3DFrom2D(const Point2D& p2, double z);
    static Point3D Point3DMidpoint(Point3D a, Point3D b);
    // to - from; made unit length when asked and the length is not 0.
    static Point3D Point3DDirection(Point3D from, Point3D to, bool normalise);

    // The class factory: (0, 0, 0) on the heap.
    static Storable* Create();
    // Enters the class in the program's registry once.
    static void RegisterStoredClass();

    // A heap copy owned by the caller; null when memory is short.
    Point3D* Clone() const;
    Point3D Copy() const { return *this; }

    void Set(double px, double py, double pz) { x = px; y = py; z = pz; }
    void SetZero() { x = y = z = 0; }
    void SetFrom2D(const Point2D& p2, double pz = 0);
    Point3D AssignFrom2D(const Point2D& p2, double pz);
    Point3D& Assign(const Point3D& p) { return *this = p; }
    void AssignXY(const Point3D& p) { x = p.x; y = p.y; }
    // Sets the coordinates, then turns x and y by a about the Z axis.
    void SetRotatedZ(double px, double py, double pz, double a);

    // ---- in-place arithmetic ----------------------------------------------
    void Offset(double dx, double dy, double dz) { x += dx; y += dy; z += dz; }
    Point3D& Add(const Point3D& p) { x += p.x; y += p.y; z += p.z; return *this; }
    Point3D& Subtract(const Point3D& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
    Point3D& Negate() { x = -x; y = -y; z = -z; return *this; }
    double NegateX() { return x = -x; }
    double NegateY() { return y = -y; }
    double NegateZ() { return z = -z; }
    void NegateZUnless(int32_t flag) { if (flag == 0) z = -z; }
    void MirrorXAbout(const Point3D& p);
    // Returns the offset y - p.y before the mirror.
    double MirrorYAbout(const Point3D& p);
    void SnapToZero(double t);
    // Unit length; a zero vector stays. With snap, coordinates below 0.001
    // become 0 first.
    void Normalise(bool snap = false);
    void SetLength(double len, bool normaliseFirst = true);

    // ---- arithmetic returning a new point -----------------------------------
    Point3D Plus(const Point3D& p) const { return Point3D(x + p.x, y + p.y, z + p.z); }
    Point3D Minus(const Point3D& p) const { return Point3D(x - p.x, y - p.y, z - p.z); }
    Point3D Times(double f) const { return Point3D(x * f, y * f, z * f); }
    Point3D TimesInt(int32_t n) const { return Times(double(n)); }
    Point3D DividedBy(double f) const { return Point3D(x / f, y / f, z / f); }
    Point3D Negated() const { return Point3D(-x, -y, -z); }
    Point3D Unit(bool snap = false) const;
    Point3D PlusX(double d) const { return Point3D(x + d, y, z); }
    Point3D MinusX(double d) const { return Point3D(x - d, y, z); }
    Point3D PlusY(double d) const { return Point3D(x, y + d, z); }
    Point3D MinusY(double d) const { return Point3D(x, y - d, z); }
    Point3D PlusZ(double d) const { return Point3D(x, y, z + d); }
    Point3D MinusZ(double d) const { return Point3D(x, y, z - d); }
    Point3D PlusYZ(double d) const { return Point3D(x, y + d, z + d); }
    Point3D PlusYMinusZ(double d) const { return Point3D(x, y + d, z - d); }
    Point3D MinusYPlusZ(double d) const { return Point3D(x, y - d, z + d); }
    Point3D MinusYZ(double d) const { return Point3D(x, y - d, z - d); }
    Point3D PlusXYZ(double dx, double dy, double dz) const { return Point3D(x + dx, y + dy, z + dz); }
    // (x + d cos a, y + d sin a, z)
    Point3D PolarXY(double d, double a) const;
    // (x, y + d sin a, z + d cos a)
    Point3D PolarYZ(double d, double a) const;
    // (x + d cos a, y, z - d sin a)
    Point3D PolarXZ(double d, double a) const;
    Point3D Interpolate(const Point3D& p, double t) const;
    double MidX(const Point3D& p) const { return (x + p.x) * 0.5; }
    double MidY(const Point3D& p) const { return (y + p.y) * 0.5; }
    double MidZ(const Point3D& p) const { return (z + p.z) * 0.5; }

    Point3D operator+(const Point3D& p) const { return Plus(p); }
    Point3D operator-(const Point3D& p) const { return Minus(p); }
    Point3D operator*(double f) const { return Times(f); }
    Point3D operator-() const { return Negated(); }
    Point3D& operator+=(const Point3D& p) { return Add(p); }
    Point3D& operator-=(const Point3D& p) { return Subtract(p); }

    // ---- comparisons and tests -----------------------------------------------
    bool IsEqual(const Point3D& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator==(const Point3D& p) const { return IsEqual(p); }
    bool operator!=(const Point3D& p) const { return !IsEqual(p); }
    // A box test: each coordinate differs by at most t.
    bool IsNear(const Point3D& p, double t) const;
    bool IsNearXY(const Point3D& p) const;
    // Each coordinate strictly below |t| in magnitude (a zero-vector test).
    bool IsWithin(double t) const;
    bool IsXBetween(double a, double b) const;
    // For unit vectors: ||this . v| - 1| < t.
    bool IsParallel(const Point3D& v, double t) const;
    bool IsPerpendicular(const Point3D& v, double t) const;
    // Bit 0, 1, 2 set when x, y, z is not a number.
    int32_t NaNMask() const;

    // ---- lengths, distances and angles -------------------------------------
    double Length() const;
    static double LengthRatio(const Point3D& a, const Point3D& b);
    // plane 1: in XY, 2: in XZ, 3: in YZ, other: in 3D.
    double DistanceTo(const Point3D& p, int32_t plane = 0) const;
    double Dot(const Point3D& v, bool clamp = false) const;
    // this x v as a unit vector, with fallback axes for parallel inputs.
    // normaliseInputs also normalises this point in place.
    Point3D UnitCross(Point3D v, bool normaliseInputs = false, bool normaliseResult = false);
    // Splits this vector along d: along gets the part along d, this keeps
    // the perpendicular part. Returns along.
    Point3D SplitAlong(Point3D& along, Point3D d);
    double ComponentAlong(const Point3D& d) const;
    // 0 to 180; normalises this point in place.
    double AngleBetween(Point3D v, bool clamp = false);
    // 0 to 180; this point is left alone.
    double AngleTo(Point3D v, bool reverse = false) const;
    // 0 to 360 from the X axis, measured through y.
    double AngleFromX(bool keepZero = false) const;
    // Azimuth about Z and elevation, each 0 to 360; returns the elevation
    // before its correction for z < 0.
    double DirectionAngles(double& azimuth, double& elevation) const;
    double AngleXYTo(const Point2D& p2) const;
    // z over the length of (x, y); +-2147483647 for a vertical vector.
    double Slope() const;
    // Sets z linearly in x between a and b; returns b.x - a.x.
    double InterpolateZ(const Point3D& a, const Point3D& b);

    // ---- rotations in place (degrees, right-handed) -------------------------
    void RotateX(double a);
    void RotateY(double a);
    // About the vertical line through the centre's x and y (origin: null).
    void RotateZ(double a, const Point3D* centre = nullptr);
    // X, then Y, then Z (reverse: Z, Y, X) about the centre (origin: null).
    void RotateAbout(const Point3D* centre, double ax, double ay, double az, bool reverse = false);
    // mode 1 divides x by cos ay, mode 2 divides y by cos ax, before turning.
    void RotateAboutWithStretch(const Point3D* centre, double ax, double ay, double az,
                                int32_t mode);
    // Adds the offset, then turns about X, Z and Y, each only when not 0.
    void OffsetAndRotate(const Point3D& offset, const Point3D* unused, double ax, double ay,
                         double az);

    // ---- flat geometry -------------------------------------------------------
    Point2D ToPoint2D() const;
    // plane 1: (x, y), 2: (x, z), 3: (y, z); other planes leave out alone.
    void ToPoint2DInPlane(int32_t plane, Point2D& out) const;
    // The box of this and p (null: this alone) projected by the plane rule.
    void Box2DInPlane(const Point3D* p, int32_t plane, Box2D& out) const;
    void ToPOINT(tagPOINT& out) const;

    // ---- triangles -----------------------------------------------------------
    // Area of the triangle (this, b, e) by Heron's formula; 0 when degenerate.
    double TriangleArea(const Point3D& b, const Point3D& e) const;
    // The area coordinates of p in the triangle (this, b, e) into weights
    // (x for this, y for b, z for e); false without writing for a triangle of
    // no area, else whether they sum to 1 within tolerance (the areas are
    // unsigned, so a point outside sums above 1).
    bool Barycentric(const Point3D& b, const Point3D& e, const Point3D& p, Point3D& weights,
                     double tolerance) const;

    // ---- text and diagnostics -------------------------------------------------
    // "(%.2f,%.2f,%.2f)"
    void Format(VokText& out) const;
    void LogIfNaN() const;
    // Three comma-separated lengths.
    void Parse(const VokText& text);

    // ---- Storable ----------------------------------------------------------------
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    double x;
    double y;
    double z;
};

#endif
