// Point2D: a point or vector of the plane with its own comparison tolerance.
// Stored and exchanged raw as three doubles: x, y, tolerance.
#ifndef VOK_CORE_POINT2D_H
#define VOK_CORE_POINT2D_H

#include <cstdint>

struct tagPOINT;
template <class T> class DynPtrArray;

class Point2D
{
public:
    Point2D() : m_x(0), m_y(0), m_tolerance(0) {}
    explicit Point2D(double v) : m_x(v), m_y(v), m_tolerance(0) {}
    Point2D(double x, double y) : m_x(x), m_y(y), m_tolerance(0) {}
    explicit Point2D(const tagPOINT& p);
    // A copy takes the coordinates only; its tolerance starts at 0.
    Point2D(const Point2D& q) : m_x(q.m_x), m_y(q.m_y), m_tolerance(0) {}
    // Assigning keeps this point's tolerance.
    Point2D& operator=(const Point2D& q) { return Assign(q); }

    double& X() { return m_x; }
    double& Y() { return m_y; }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    void Set(double x, double y) { m_x = x; m_y = y; }
    Point2D& Assign(const Point2D& q) { m_x = q.m_x; m_y = q.m_y; return *this; }
    double Tolerance() const { return m_tolerance; }
    double SetTolerance(double t);

    Point2D operator+(const Point2D& q) const { return Point2D(m_x + q.m_x, m_y + q.m_y); }
    Point2D operator-(const Point2D& q) const { return Point2D(m_x - q.m_x, m_y - q.m_y); }
    Point2D Times(double k) const { return Point2D(m_x * k, m_y * k); }
    Point2D DividedBy(double k) const { return Point2D(m_x / k, m_y / k); }
    Point2D& operator+=(const Point2D& q) { m_x += q.m_x; m_y += q.m_y; return *this; }
    Point2D& operator-=(const Point2D& q) { m_x -= q.m_x; m_y -= q.m_y; return *this; }
    Point2D& Scale(double k) { m_x *= k; m_y *= k; return *this; }
    Point2D& Divide(double k) { m_x /= k; m_y /= k; return *this; }
    void AddX(double v) { m_x += v; }
    void AddY(double v) { m_y += v; }
    double SubX(double v) { return m_x -= v; }
    double SubY(double v) { return m_y -= v; }
    double Add(const Point2D& q) { m_x += q.m_x; m_y += q.m_y; return m_x; }

    // Within this point's tolerance on both axes; a tolerance of 0 becomes
    // 0.01 here and stays so.
    bool Equals(const Point2D& q) const;
    bool NotEquals(const Point2D& q) const { return !Equals(q); }
    bool IsNear(const Point2D& q, double d) const;
    bool IsZero() const { return m_x == 0 && m_y == 0; }

    double DistanceTo(const Point2D& q) const;
    double DistanceSquared(const Point2D& q) const;
    double Length() const;
    double Dot(const Point2D& q) const { return m_x * q.m_x + m_y * q.m_y; }
    double AngleTo(const Point2D& q) const;
    double Direction() const;
    // Normalises this vector and q in place, then gives the angle between them.
    double AngleBetween(Point2D& q, bool clamp);
    double SignedAngleTo(const Point2D& q);

    void Normalise();
    double ScaleTo(double k, bool normaliseFirst);
    double SetLength(double d);
    void Rotate(double angle);
    void RotateAbout(const Point2D& centre, double angle);
    double MirrorXAbout(const Point2D& q) { return m_x = 2 * q.m_x - m_x; }
    void SwapXY() { double t = m_x; m_x = m_y; m_y = t; }
    void Negate() { m_x = -m_x; m_y = -m_y; }

    Point2D PolarOffset(double d, double angle) const;
    Point2D PointAtFraction(const Point2D& q, double f) const;
    Point2D PointAtDistance(const Point2D& q, double d) const;
    Point2D MidpointWith(const Point2D& q) const;
    Point2D TrianglePoint(double d, const Point2D& q, double s, bool left) const;

    // Truncated toward zero and held to the 32-bit range.
    tagPOINT ToPOINT() const;

    // Copies the coordinates of the first n points of the list into xy as
    // packed (x, y) pairs (a missing point gives 0, 0); xy holds 2n doubles.
    // Returns the number of points copied.
    static int32_t CopyCoordinates(const DynPtrArray<Point2D>& points, int32_t n, double* xy);

private:
    double m_x;
    double m_y;
    mutable double m_tolerance;
};

static_assert(sizeof(Point2D) == 24, "Point2D is stored as three doubles");

#endif
