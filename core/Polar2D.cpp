/*
 * Converts between x/y points and vectors of length and angle in degrees; the angle stays as given
 * until NormaliseAngle or AngleInRadians is called, and both store the normalised value.
 */
#include "core/Polar2D.h"
#include "core/Point2D.h"
#include "core/VokMath.h"

Polar2D Polar2D::FromPoint(const Point2D& p)
{
    return Polar2D(AngleOf(p.Y(), p.X(), true, 0.01), VectorLength3(p.X(), p.Y(), 0));
}

Point2D Polar2D::ToPoint() const
{
    return Point2D(m_length * CosDeg(m_angle), m_length * SinDeg(m_angle));
}

double Polar2D::XComponent(int32_t decimals) const
{
    double v = m_length * CosDeg(m_angle);
    return decimals < 0 ? v : RoundTo(v, decimals, 0);
}

double Polar2D::YComponent(int32_t decimals) const
{
    double v = m_length * SinDeg(m_angle);
    return decimals < 0 ? v : RoundTo(v, decimals, 0);
}

double Polar2D::NormaliseAngle()
{
    m_angle = ::NormaliseAngle(m_angle);
    return m_angle;
}

double Polar2D::AngleInRadians()
{
    return NormaliseAngle() / 180 * MathPi;
}

bool Polar2D::IsInQuadrant(int32_t n) const
{
    double a = ::NormaliseAngle(m_angle);
    // The remainder keeps the sign of n: -1 stays -1 and becomes 3, while 0 and 4 both become 4.
    int32_t quadrant = n % 4;
    if (quadrant <= 0)
        quadrant += 4;
    double q = quadrant * 90.0;
    return q - 90 <= a && a < q;
}
