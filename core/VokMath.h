// VokMath: plane geometry helpers of the program: angles in degrees, rounding,
// comparisons with tolerance, arcs and triangles, and the shared math error flag.
#ifndef VOK_CORE_VOKMATH_H
#define VOK_CORE_VOKMATH_H

#include <cstdint>

class Point2D;
template <class T> class DynArray;

const double MathPi = 3.141592653589793;

// Ends the value list of IsOneOf; it can therefore never be matched.
const int32_t MathListEnd = 0x7FFFFFFF;

// ---- error flag ------------------------------------------------------------

// Set to 1 by the functions below whose input has no real answer. One flag for
// the whole program, shared by every thread.
extern int32_t MathErrorFlag;

void RaiseMathError();
int32_t TakeMathError();
void SetMathError(int32_t value);
double MathErrorZero();

// ---- basic arithmetic ------------------------------------------------------

double SafeSqrt(double x);
int32_t SignWithin(double a, double tol);
double TrackMinMax(double x, double& min, double& max);
double RadToDeg(double r);
double Cross2(double a, double b, double c, double d);
void Delta2(double x1, double y1, double x2, double y2, double& dx, double& dy);
double Square(double x);
double ArcLength(double angle, double radius);
double QuadraticRoot(double a, double b, double c, bool plus);
bool QuadraticRoots(double a, double b, double c, double& root1, double& root2);
double SafePow(double base, double power);
double VectorLength3(double x, double y, double z);
bool IsNaN(double x);
int32_t LeastCommonMultiple(int32_t a, int32_t b);
uint32_t FloorPowerOfTwo(uint32_t n);
int32_t Interpolate(int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t x);
int32_t ShiftBits31(int32_t& value, int32_t n, bool rotate);

// True when value is one of the following integers. The list may end with
// MathListEnd; values after it are not looked at.
template <typename... Values>
inline bool IsOneOf(int32_t value, Values... list)
{
    const int32_t items[] = {static_cast<int32_t>(list)..., MathListEnd};
    for (int32_t item : items) {
        if (item == MathListEnd)
            return false;
        if (item == value)
            return true;
    }
    return false;
}

// ---- comparisons with tolerance --------------------------------------------

bool NearlyEqual(double a, double b, double tol);
int32_t CompareWithin(double a, double b, double tol);
int32_t CompareNear(double a, double b, double tol);
bool InRange(double x, double low, double high);
bool StrictlyBetween(double x, double a, double b);
bool IsEven(int32_t n);
bool IsOdd(int32_t n);
double Max3(double a, double b, double c, int32_t& index);
double Max4(double a, double b, double c, double d, int32_t& index);
// False when the list holds a value within tol of value; otherwise true, and
// with add the value is appended.
bool AddIfDistinct(DynArray<double>& list, double value, double tol, bool add);

// ---- rounding (magnitudes are rounded, the sign is kept) -------------------

double RoundHalfUp(double x);
// Whole part of x held to the 32-bit range; 0 for NaN.
int32_t TruncInt32(double x);
int32_t RoundInt(double x, int32_t mode);
double RoundTo(double x, int32_t decimals, int32_t mode);
double RoundToFraction(double x, int32_t n, int32_t mode);
void SplitSixteenths(double x, int32_t& whole, int32_t& sixteenths);

// ---- angles in degrees -----------------------------------------------------

double NormaliseAngle(double x);
double AngleDifference(double a, double b, bool reverse);
double SweepBetween(double start, double end, bool reverse);
bool AngleInSweep(double x, double start, double end, bool reverse, bool normalise);
double MirrorAngle180(double x);
double ReflectAngle(double x);
double MirrorAngle90(double x);
double DegToRad(double x);
double SinDeg(double x);
double CosDeg(double x);
double TanDeg(double x);
double TanDegLimited(double x);
double AngleOf(double dy, double dx, bool snap, double tol);
double AngleOfSigned(double dy, double dx, bool snap, double tol);
double AngleBetween(const Point2D& p1, const Point2D& p2, bool snap, double tol);
double ArcSinDeg(double opposite, double hypotenuse, bool snap, double tol);
double ArcCosDeg(double adjacent, double hypotenuse, bool snap, double tol);
double ArcSinBetween(const Point2D& p1, const Point2D& p2, bool snap, double tol);
double ArcCosBetween(const Point2D& p1, const Point2D& p2, bool snap, double tol);

// ---- arcs, chords and triangles --------------------------------------------

double ArcAngle(double r, double length);
double ArcLengthBetween(double r, double a1, double a2, bool reverse);
double ChordSweep(double r, double chord);
double ChordBetween(double r, double a1, double a2, bool reverse);
double ArcLengthFromChord(double r, double chord);
double ArcFromSagitta(double sagitta, double chord, double& radius, double& sweep);
double SweepFromSagitta(double r, double sagitta);
double ChordFromSagitta(double r, double sagitta);
double SegmentedArcLength(double r, double sweep, double segment, double tol);
double TriangleAngle(double a, double b, double c, double fallback);
double TriangleSide(double angle, double b, double c);
double EquivalentDiameter(double a, double b);
double EquivalentDiameter3(double a, double b, double c);

// ---- points and shapes -----------------------------------------------------

void PolarPoint(double& x, double& y, double cx, double cy, double r, double angle);
void EllipsePoint(double& x, double& y, double cx, double cy, double rx, double ry,
                  double angle, double rotation);
void RotateVector(double& x, double& y, double angle);
void RotateAbout(double& x, double& y, const Point2D& centre, double angle);
Point2D Midpoint(const Point2D& p1, const Point2D& p2);
double DistanceSnapped(const Point2D& p1, const Point2D& p2, double tol);
// Area enclosed by the points taken in order, the closing edge included.
double PolygonArea(const DynArray<Point2D>& points);
double PolygonArea(const Point2D* points, int32_t count);
bool CircleThrough3Points(const Point2D& p1, const Point2D& p2, const Point2D& p3,
                          Point2D& centre, double& radius, double& startAngle,
                          double& endAngle, bool& clockwise);
bool ArcFromChordAndLength(const Point2D& start, const Point2D& end, double length,
                           bool rightSide, Point2D& centre, double& radius,
                           double& startAngle, double& endAngle, bool& clockwise);
bool TangentBetweenCircles(double x1, double y1, double r1, double x2, double y2, double r2,
                           double wanted, Point2D& onCircle1, Point2D& onCircle2);

#endif
