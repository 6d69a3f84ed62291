// Polar2D: a vector of the plane given by its length and its direction in
// degrees.
#ifndef VOK_CORE_POLAR2D_H
#define VOK_CORE_POLAR2D_H

#include <cstdint>

class Point2D;

class Polar2D
{
public:
    Polar2D() : m_length(0), m_angle(0) {}
    Polar2D(double angle, double length) : m_length(length), m_angle(angle) {}

    static Polar2D FromPoint(const Point2D& p);
    Point2D ToPoint() const;

    double& Length() { return m_length; }
    double& Angle() { return m_angle; }
    double Length() const { return m_length; }
    double Angle() const { return m_angle; }

    // The components, rounded to the decimals unless they are negative.
    double XComponent(int32_t decimals) const;
    double YComponent(int32_t decimals) const;

    Polar2D Times(double k) const { return Polar2D(m_angle, m_length * k); }
    Polar2D DividedBy(double k) const { return Polar2D(m_angle, m_length / k); }
    Polar2D& Scale(double k) { m_length *= k; return *this; }
    Polar2D& Divide(double k) { m_length /= k; return *this; }

    // Bring the angle into [0, 360); the second gives it in radians.
    double NormaliseAngle();
    double AngleInRadians();
    // Quadrant n (taken modulo 4; 4 and 0 are the fourth) holds the angles
    // from (n - 1) x 90 up to below n x 90.
    bool IsInQuadrant(int32_t n) const;

    bool operator==(const Polar2D& other) const
    {
        return m_length == other.m_length && m_angle == other.m_angle;
    }
    bool operator!=(const Polar2D& other) const { return !(*this == other); }

private:
    double m_length;
    double m_angle;
};

#endif
