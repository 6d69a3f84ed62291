// Angle and circle routines in degrees used by the NC transform, the NC
// generators and the island writer (sines and cosines are core's SinDeg and
// CosDeg).
#ifndef VOK_MANUFACTURE_NC_NCANGLE_H
#define VOK_MANUFACTURE_NC_NCANGLE_H

#include <cstdint>

double Hypotenuse(double a, double b);
// Brings a into [0, 360); an angle beyond +-10000 counts as 0.
double NormaliseDegrees(double a);
double Radians(double a);
double Degrees(double r);
// Direction of the vector (dx, dy) in [0, 360).
double DirectionAngle(double dy, double dx);
// The angle whose cosine is a / b; 0 when |a| >= |b|.
double ArcCosAngle(double a, double b);
void RotatePoint(double* x, double* y, double a);
// Directions from the first centre to the points where two circles meet;
// answers the number of angles (0 or 2).
int32_t CircleIntersectionAngles(double x1, double y1, double r1, double x2, double y2, double r2,
                                 double* a1, double* a2);
double Clamp(double v, double low, double high);

#endif
