/*
 * Turns plane geometry into angles in degrees. DirectionAngle is the core: ArcCosAngle hands it
 * the two legs of a right triangle, and CircleIntersectionAngles swings that result to both sides
 * of the line between the centres. The functions keep no state, so they can be called in any
 * order.
 */
#include "manufacture/nc/NCAngle.h"

#include <cmath>

#include "core/VokMath.h"

namespace {
const double kNcPi = 3.14159265358979323846;
}

double Hypotenuse(double a, double b)
{
    double s = a * a + b * b;
    return s > 0.0 ? std::sqrt(s) : 0.0;
}

double NormaliseDegrees(double a)
{
    // NaN fails every ordered comparison, so only a != a catches it; the bound keeps the loops
    // below to 28 turns.
    if (std::fabs(a) > 10000.0 || a != a)
        return 0.0;
    while (a < 0.0)
        a += 360.0;
    while (a >= 360.0)
        a -= 360.0;
    return a;
}

double Radians(double a) { return NormaliseDegrees(a) * kNcPi / 180.0; }
double Degrees(double r) { return r * 180.0 / kNcPi; }

double DirectionAngle(double dy, double dx)
{
    if (std::fabs(dy) > std::fabs(dx * 1000000.0) || std::fabs(dx) < 0.00001)
        return dy < 0.0 ? 270.0 : (dy > 0.0 ? 90.0 : 0.0);
    // atan answers only -90 to 90, so the signs pick the quadrant: dy = 1, dx = -1 gives -45, then
    // 135.
    double c = Degrees(std::atan(dy / dx));
    if (dx < 0.0)
        c += 180.0;
    if (c < 0.0)
        c += 360.0;
    return c;
}

double ArcCosAngle(double a, double b)
{
    if (std::fabs(a) >= std::fabs(b))
        return 0.0;
    return DirectionAngle(std::sqrt(b * b - a * a), a);
}

void RotatePoint(double* x, double* y, double a)
{
    double c = CosDeg(a), s = SinDeg(a);
    double u = *x * c - *y * s;
    double v = *x * s + *y * c;
    *x = u;
    *y = v;
}

int32_t CircleIntersectionAngles(double x1, double y1, double r1, double x2, double y2, double r2,
                                 double* a1, double* a2)
{
    double dist = Hypotenuse(x2 - x1, y2 - y1);
    double d = DirectionAngle(y2 - y1, x2 - x1);
    int32_t count = 0;
    if (std::fabs(dist - (r1 + r2)) < 0.001) {
        *a1 = d;
        *a2 = d;
        count = 2;
    }
    if (std::fabs(r1 - r2) < dist && dist < r1 + r2) {
        // The cosine rule gives the angle at the first centre; d - m is not normalised and can be
        // negative.
        double m = ArcCosAngle(dist * dist + r1 * r1 - r2 * r2, 2.0 * dist * r1);
        *a1 = d - m;
        *a2 = d + m;
        count = 2;
    }
    return count;
}

double Clamp(double v, double low, double high)
{
    if (v < low)
        v = low;
    if (v > high)
        v = high;
    return v;
}
