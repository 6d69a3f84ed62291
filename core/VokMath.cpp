/*
 * Numeric helpers for plane geometry: rounding, tolerant comparison, angles, arcs, triangles and
 * polygons. Angles are taken and returned in degrees; NormaliseAngle brings them into 0 up to but
 * not including 360, and DegToRad runs it before the sine, cosine and tangent helpers reach the C
 * library. The inverse functions build a right triangle and let AngleOf find the quadrant, and the
 * arc and tangent code rests on them. Some impossible inputs set the shared MathErrorFlag, others
 * return false or a plain fallback, so a caller must know which kind it is calling.
 */
#include "core/VokMath.h"
#include "core/Point2D.h"
#include "core/DynArray.h"

#include <cmath>

// Later successful calls leave the flag set, so one check after a chain of calculations covers the
// whole chain.
int32_t MathErrorFlag = 0;

int32_t TruncInt32(double x)
{
    // NaN and out-of-range values are settled before the cast, because converting them to an
    // integer is undefined in C++.
    if (x != x)
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(x);
}

namespace {

// Rounds a magnitude a >= 0 to multiples of 1 / scale by the rule of mode:
// 1 up when the rest exceeds 1e-7, 2 cut, anything else up from one half.
double MathRoundMagnitude(double a, double scale, int32_t mode)
{
    double whole = std::trunc(a);
    // Only the fraction is scaled, which keeps precision for large numbers. For 2.125 and scale
    // 100 the fraction gives 12.5, so the result is 2.13, or 2.12 when mode is 2. A carry needs no
    // special case: kept may reach scale and then adds a full 1.
    double scaled = (a - whole) * scale;
    double kept = std::trunc(scaled);
    double rest = scaled - kept;
    if (mode == 1) {
        if (rest > 0.0000001)
            kept += 1;
    } else if (mode != 2) {
        if (rest >= 0.5)
            kept += 1;
    }
    return whole + kept / scale;
}

Point2D MathPolarFrom(double cx, double cy, double r, double angle)
{
    return Point2D(cx + r * CosDeg(angle), cy + r * SinDeg(angle));
}

} // namespace

// ---- error flag ------------------------------------------------------------

void RaiseMathError()
{
    MathErrorFlag = 1;
}

// Reading also clears, so an error is reported once and does not leak into the next calculation.
int32_t TakeMathError()
{
    int32_t value = MathErrorFlag;
    MathErrorFlag = 0;
    return value;
}

void SetMathError(int32_t value)
{
    MathErrorFlag = value;
}

double MathErrorZero()
{
    RaiseMathError();
    return 0.0;
}

// ---- basic arithmetic ------------------------------------------------------

double SafeSqrt(double x)
{
    // Slightly negative input counts as rounding noise: -0.05 gives 0 quietly, while -0.2 gives 0
    // and raises the flag.
    if (x < -0.1) {
        RaiseMathError();
        return 0;
    }
    if (x <= 0)
        return 0;
    return std::sqrt(x);
}

int32_t SignWithin(double a, double tol)
{
    // The comparison is strict, so a value exactly tol away from 0 still has a sign.
    if (tol > std::fabs(a))
        return 0;
    return a > 0 ? 1 : -1;
}

double TrackMinMax(double x, double& min, double& max)
{
    // Both tests run for each value, so a first value can set both limits when min starts very
    // high and max very low.
    if (x < min)
        min = x;
    if (x > max)
        max = x;
    return x;
}

double RadToDeg(double r)
{
    return r / MathPi * 180;
}

double Cross2(double a, double b, double c, double d)
{
    return a * d - b * c;
}

void Delta2(double x1, double y1, double x2, double y2, double& dx, double& dy)
{
    dx = x2 - x1;
    dy = y2 - y1;
}

double Square(double x)
{
    return x * x;
}

double ArcLength(double angle, double radius)
{
    return angle * MathPi * radius / 180;
}

double QuadraticRoot(double a, double b, double c, bool plus)
{
    // Not a quadratic: no root to give.
    if (a == 0)
        return MathErrorZero();
    double d = b * b - 4 * a * c;
    double root;
    if (d < -0.1) {
        // The flag is raised, but the call still returns -b / (2a), the point midway between the
        // two roots.
        RaiseMathError();
        root = 0;
    } else if (d <= 0) {
        root = 0;
    } else {
        root = std::sqrt(d);
    }
    return ((plus ? root : -root) - b) / (2 * a);
}

// Unlike QuadraticRoot this leaves the error flag alone and reports failure by false, with both
// outputs untouched. For 1, -5, 6 the discriminant is 1, giving 3 and 2; root1 is the larger one
// only when a is positive.
bool QuadraticRoots(double a, double b, double c, double& root1, double& root2)
{
    if (a == 0 || a != a)
        return false;
    double d = b * b - 4 * a * c;
    if (d < 0) {
        if (std::fabs(d) < 0.000001)
            d = 0;
        else
            return false;
    }
    double root = std::sqrt(d);
    root1 = (-b + root) / (2 * a);
    root2 = (-b - root) / (2 * a);
    return true;
}

double SafePow(double base, double power)
{
    // An exponent of magnitude 128 or more, or NaN, gives 0 without raising the flag.
    if (std::fabs(power) < 128)
        return std::pow(base, power);
    return 0;
}

double VectorLength3(double x, double y, double z)
{
    return SafeSqrt(x * x + y * y + z * z);
}

bool IsNaN(double x)
{
    return x != x;
}

int32_t LeastCommonMultiple(int32_t a, int32_t b)
{
    if (a <= 0 || b <= 0)
        return 0;
    // Euclid's algorithm leaves the greatest common divisor in x: 4 and 6 leave 2, and 4 / 2 * 6
    // is 12. The 64-bit product cannot overflow, and a multiple too large for 32 bits returns 0.
    int64_t x = a, y = b;
    while (y != 0) {
        int64_t r = x % y;
        x = y;
        y = r;
    }
    int64_t lcm = int64_t(a) / x * b;
    if (lcm > 2147483647)
        return 0;
    return static_cast<int32_t>(lcm);
}

uint32_t FloorPowerOfTwo(uint32_t n)
{
    // Zero needs its own answer, since the loop below would shift p down to 0. Other values stop
    // at the highest power not above n, so 100 gives 64.
    if (n == 0)
        return 1;
    uint32_t p = 0x80000000u;
    while (p > n)
        p >>= 1;
    return p;
}

int32_t Interpolate(int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t x)
{
    if (x1 == x0)
        return y0;
    // Doubles avoid overflow in the 32-bit differences and product. The step is cut towards zero
    // before y0 is added: from 10 at 0 to 0 at 3, x = 1 gives a step of -3.33, cut to -3, and the
    // result 7. An x outside the two ends extrapolates.
    double step = (double(y1) - y0) * (double(x) - x0) / (double(x1) - x0);
    return TruncInt32(double(y0) + std::trunc(step));
}

// Treats value as a 31-bit pattern and drops the sign bit. The two directions return different
// things: a left shift (n of 0 or more) returns the new value, a right shift returns the last bit
// that left. Rotating 1 by -1 stores 1073741824 and returns 1.
int32_t ShiftBits31(int32_t& value, int32_t n, bool rotate)
{
    const uint32_t mask = 0x7FFFFFFF;
    uint32_t v = uint32_t(value) & mask;
    if (n >= 0) {
        int64_t steps = n;
        if (rotate)
            steps %= 31;
        else if (steps > 31)
            steps = 31;
        for (int64_t i = 0; i < steps; ++i) {
            uint32_t out = (v >> 30) & 1;
            v = (v << 1) & mask;
            if (rotate)
                v |= out;
        }
        value = int32_t(v);
        return value;
    }
    // Widened before negating, because the lowest 32-bit integer has no positive counterpart. The
    // reduction below keeps at least one step, so a rotation by -31 still reports the bit that
    // left last.
    int64_t steps = -int64_t(n);
    // The pattern repeats every 31 turns; past 32 plain shifts only zeros leave.
    if (rotate)
        steps = (steps - 1) % 31 + 1;
    else if (steps > 32)
        steps = 32;
    uint32_t last = 0;
    for (int64_t i = 0; i < steps; ++i) {
        last = v & 1;
        v >>= 1;
        if (rotate)
            v |= last << 30;
    }
    value = int32_t(v);
    return int32_t(last);
}

// ---- comparisons with tolerance --------------------------------------------

bool NearlyEqual(double a, double b, double tol)
{
    return tol > std::fabs(a - b);
}

int32_t CompareWithin(double a, double b, double tol)
{
    // The tolerance is inclusive here: 1 and 2 with tol 1 compare equal.
    if (a < b - tol)
        return -1;
    if (a > b + tol)
        return 1;
    return 0;
}

int32_t CompareNear(double a, double b, double tol)
{
    // The tolerance is strict here and its sign is ignored: 1 and 2 with tol 1 give -1, where
    // CompareWithin gives 0.
    if (std::fabs(tol) > std::fabs(a - b))
        return 0;
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

bool InRange(double x, double low, double high)
{
    return low <= x && x <= high;
}

bool StrictlyBetween(double x, double a, double b)
{
    double low = a < b ? a : b;
    double high = a < b ? b : a;
    return low < x && x < high;
}

bool IsEven(int32_t n)
{
    return (n & 1) == 0;
}

bool IsOdd(int32_t n)
{
    // Testing the low bit also works for negative numbers, where n % 2 would give -1.
    return (n & 1) != 0;
}

double Max3(double a, double b, double c, int32_t& index)
{
    double best = a;
    index = 0;
    // Strict comparisons keep the earliest index when values tie.
    if (b > best) {
        best = b;
        index = 1;
    }
    if (c > best) {
        best = c;
        index = 2;
    }
    return best;
}

double Max4(double a, double b, double c, double d, int32_t& index)
{
    double best = Max3(a, b, c, index);
    if (d > best) {
        best = d;
        index = 3;
    }
    return best;
}

// The result tells whether value is distinct, not whether it was stored; with add false this is a
// pure test. An empty list always counts as distinct.
bool AddIfDistinct(DynArray<double>& list, double value, double tol, bool add)
{
    int32_t n = list.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (tol > std::fabs(list.At(i) - value))
            return false;
    }
    if (add)
        list.InsertAt(value, -1);
    return true;
}

// ---- rounding --------------------------------------------------------------

double RoundHalfUp(double x)
{
    double whole = std::trunc(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

int32_t RoundInt(double x, int32_t mode)
{
    double whole = std::trunc(x);
    // The small threshold keeps rounding noise from pushing a value up: 5.00000001 stays 5, while
    // 5.1 becomes 6.
    if (mode == 1)
        return TruncInt32(x - whole > 0.0000001 ? whole + 1 : whole);
    if (mode == 2)
        return TruncInt32(whole);
    return TruncInt32(RoundHalfUp(x));
}

// Works on the magnitude and puts the sign back, so halves move away from zero: -1.25 to one
// decimal gives -1.3. Decimals above 10 count as 10, and a negative count rounds to whole numbers.
double RoundTo(double x, int32_t decimals, int32_t mode)
{
    double scale = 1;
    if (decimals > 10)
        decimals = 10;
    for (int32_t i = 0; i < decimals; ++i)
        scale *= 10;
    double r = MathRoundMagnitude(std::fabs(x), scale, mode);
    return x < 0 ? -r : r;
}

// Here n is a power of two: 4 means sixteenths, so 0.3 scales to 4.8, rounds to 5 and gives
// 0.3125. Zero, negative values and multiples of 32 round to whole numbers.
double RoundToFraction(double x, int32_t n, int32_t mode)
{
    n %= 32;
    double scale = n > 0 ? std::ldexp(1.0, n) : 1.0;
    double r = MathRoundMagnitude(std::fabs(x), scale, mode);
    return x < 0 ? -r : r;
}

void SplitSixteenths(double x, int32_t& whole, int32_t& sixteenths)
{
    double w = std::trunc(x);
    whole = TruncInt32(w);
    // For 2.3 the remainder scales to 4.8, giving 2 and 5.
    sixteenths = TruncInt32(RoundHalfUp((x - w) * 16));
}

// ---- angles in degrees -----------------------------------------------------

double NormaliseAngle(double x)
{
    if (x < 0 && x > -360) {
        x += 360;
    } else if (std::fabs(x) >= 360) {
        // The fraction is set aside while fmod reduces the whole part, which keeps the sign of its
        // input. For -725.5 the parts are -5 and -0.5, and adding 360 gives 354.5.
        double whole = std::trunc(x);
        x = (x - whole) + std::fmod(whole, 360.0);
        if (x < 0)
            x += 360;
    }
    // A negative angle within rounding of 0 comes out as 360.
    if (x >= 360)
        x = 0;
    return x;
}

// Gives the turn from a to b in the increasing direction, so 350 to 10 is 20, or 340 when
// reversed. Equal angles give 0, never 360.
double AngleDifference(double a, double b, bool reverse)
{
    return NormaliseAngle(reverse ? a - b : b - a);
}

// Reversing swaps the ends, and an end below the start is taken one turn further on. A full circle
// from 0 to 360 therefore measures 0.
double SweepBetween(double start, double end, bool reverse)
{
    start = NormaliseAngle(start);
    end = NormaliseAngle(end);
    if (reverse) {
        double t = start;
        start = end;
        end = t;
    }
    return (end < start ? end + 360 : end) - start;
}

bool AngleInSweep(double x, double start, double end, bool reverse, bool normalise)
{
    // Without normalise the caller must pass all three angles already reduced to one turn.
    if (normalise) {
        x = NormaliseAngle(x);
        start = NormaliseAngle(start);
        end = NormaliseAngle(end);
    }
    if (reverse) {
        double t = start;
        start = end;
        end = t;
    }
    if (end < start) {
        // The sweep runs through 0; the end itself belongs to it.
        if (x <= end)
            x += 360;
        // With start 350 and end 10, an x of 5 becomes 365 and the end 370, so the plain range
        // test below accepts it.
        end += 360;
    }
    // Equal ends mean a single direction, not a full circle; the small widening lets an angle
    // within rounding of it match.
    if (start == end) {
        start -= 0.01;
        end += 0.01;
    }
    return start <= x && x <= end;
}

double MirrorAngle180(double x)
{
    // Mirrors left and right, but does not reduce the result: 30 gives 150 and 270 gives -90.
    return 180 - NormaliseAngle(x);
}

double ReflectAngle(double x)
{
    // The same mirror as MirrorAngle180 for input from 0 to 360, but with results that stay at 0
    // or above.
    if (x <= 180)
        return 180 - x;
    return 360 - (x - 180);
}

double MirrorAngle90(double x)
{
    // Works out to the negated angle, a mirror in the x axis: 30 becomes 120, then -30, then 330.
    return NormaliseAngle(180 - NormaliseAngle(x + 90) - 90);
}

// More than a unit conversion: the angle is first reduced to one turn, so -90 gives three quarters
// of a turn, not a negative value.
double DegToRad(double x)
{
    return NormaliseAngle(x) / 180 * MathPi;
}

double SinDeg(double x)
{
    return std::sin(DegToRad(x));
}

double CosDeg(double x)
{
    return std::cos(DegToRad(x));
}

double TanDeg(double x)
{
    double r = DegToRad(x);
    if (std::cos(r) == 0)
        return MathErrorZero();
    return std::tan(r);
}

double TanDegLimited(double x)
{
    double r = DegToRad(x);
    double c = std::cos(r);
    // Within about 0.57 degrees of vertical the tangent is given as 0 instead of a huge number,
    // without raising the flag.
    if (c >= -0.01 && c <= 0.01)
        return 0;
    return std::tan(r);
}

double AngleOf(double dy, double dx, bool snap, double tol)
{
    // Stretch a nearly vertical vector so that it is never taken as vertical.
    if (snap && dx != 0 && tol > std::fabs(dx)) {
        // Both parts grow by the same factor, so the direction is kept; dy goes first because the
        // factor needs the old dx. With tol 0.01, dx 0.001 and dy 0.005 become 0.01 and 0.05,
        // giving 78.69 degrees; without snap the answer would be 90.
        dy *= tol / std::fabs(dx);
        dx = dx < 0 ? -tol : tol;
    }
    if (tol > std::fabs(dx) || dx == 0) {
        if (dy < 0)
            return 270;
        return dy > 0 ? 90 : 0;
    }
    // The arctangent covers only the right half-plane, so the steps below restore the quadrant: dy
    // 1 and dx -1 give -45, then 135, while dy -1 and dx 1 give -45, then 315.
    double a = dy == 0 ? 0 : RadToDeg(std::atan(dy / dx));
    if (dx < 0)
        a += 180;
    if (a < 0)
        a += 360;
    if (a >= 360)
        a = 0;
    return a;
}

double AngleOfSigned(double dy, double dx, bool snap, double tol)
{
    double a = AngleOf(dy, dx, snap, tol);
    // The result lies above -180 and up to 180.
    return a > 180 ? a - 360 : a;
}

double AngleBetween(const Point2D& p1, const Point2D& p2, bool snap, double tol)
{
    return AngleOf(p2.Y() - p1.Y(), p2.X() - p1.X(), snap, tol);
}

double ArcSinDeg(double opposite, double hypotenuse, bool snap, double tol)
{
    if (std::fabs(opposite) > std::fabs(hypotenuse))
        return MathErrorZero();
    // The third side comes from Pythagoras and is never negative, so the angle stays in the right
    // half-plane: 3 and 5 give 4 and 36.87 degrees.
    double adjacent = SafeSqrt(std::fabs(hypotenuse * hypotenuse - opposite * opposite));
    return AngleOf(opposite, adjacent, snap, tol);
}

double ArcCosDeg(double adjacent, double hypotenuse, bool snap, double tol)
{
    // Unlike ArcSinDeg, an impossible triangle gives 0 here without raising the flag, and so does
    // a negative hypotenuse. Otherwise the opposite side is never negative, so results run from 0
    // to 180: -3 and 5 give 126.87.
    if (hypotenuse < std::fabs(adjacent))
        return 0;
    double opposite = SafeSqrt(std::fabs(hypotenuse * hypotenuse - adjacent * adjacent));
    return AngleOf(opposite, adjacent, snap, tol);
}

double ArcSinBetween(const Point2D& p1, const Point2D& p2, bool snap, double tol)
{
    // The sign of the x difference is lost: going from (0,0) to (-3,4) gives 53.13, just as (3,4)
    // does.
    return ArcSinDeg(p2.Y() - p1.Y(), DistanceSnapped(p1, p2, 0), snap, tol);
}

double ArcCosBetween(const Point2D& p1, const Point2D& p2, bool snap, double tol)
{
    return ArcCosDeg(p2.X() - p1.X(), DistanceSnapped(p1, p2, 0), snap, tol);
}

// ---- arcs, chords and triangles --------------------------------------------

double ArcAngle(double r, double length)
{
    if (r == 0)
        return MathErrorZero();
    // The inverse of ArcLength. The result is not reduced, so a length beyond the circumference
    // gives more than 360.
    return length * 180 / (r * MathPi);
}

double ArcLengthBetween(double r, double a1, double a2, bool reverse)
{
    return r * MathPi * AngleDifference(a1, a2, reverse) / 180;
}

double ChordSweep(double r, double chord)
{
    // Half the chord and the radius form a right triangle holding half the sweep: radius 5 and
    // chord 6 give 2 * 36.87 = 73.74. A chord longer than the diameter raises the flag and gives
    // 0.
    return 2 * ArcSinDeg(chord / 2, r, true, 0.01);
}

double ChordBetween(double r, double a1, double a2, bool reverse)
{
    return 2 * r * SinDeg(NormaliseAngle(AngleDifference(a1, a2, reverse) / 2));
}

double ArcLengthFromChord(double r, double chord)
{
    return ChordSweep(r, chord) * MathPi * r / 180;
}

double ArcFromSagitta(double sagitta, double chord, double& radius, double& sweep)
{
    // A flat arc has no finite radius.
    if (sagitta == 0) {
        radius = 0;
        sweep = 0;
        return 0;
    }
    double half = chord / 2;
    // Follows from the right triangle of radius, half chord and radius less sagitta: chord 8 and
    // sagitta 2 give (16 + 4) / 4 = 5, and a sweep of 106.26.
    radius = (half * half + sagitta * sagitta) / (2 * sagitta);
    sweep = 2 * ArcSinDeg(half, radius, false, 0.01);
    return sweep;
}

double SweepFromSagitta(double r, double sagitta)
{
    // The first argument is the distance from centre to chord. It turns negative once the sagitta
    // passes the radius, which carries the sweep past 180: radius 5 gives 106.26 for sagitta 2 and
    // 253.74 for sagitta 8.
    return 2 * ArcCosDeg(r - sagitta, r, true, 0.01);
}

double ChordFromSagitta(double r, double sagitta)
{
    return 2 * r * SinDeg(SweepFromSagitta(r, sagitta) / 2);
}

double SegmentedArcLength(double r, double sweep, double segment, double tol)
{
    // Too small a radius or segment falls back to the true arc length, which also avoids dividing
    // by zero below.
    if (r < tol || segment < tol || r <= 0 || segment <= 0)
        return r * MathPi * sweep / 180;
    double a = RadToDeg(segment / r);
    // The length of one straight piece times the number of pieces, which may be fractional. Radius
    // 10, segment 10 and sweep 180 give 9.589 * 3.142 = 30.12, against 31.42 along the true arc.
    return 2 * r * SinDeg(a / 2) * sweep / a;
}

double TriangleAngle(double a, double b, double c, double fallback)
{
    // Written as a negated test so that NaN sides also take the fallback.
    if (!(a > 0 && b > 0 && c > 0))
        return fallback;
    // Enlarging all sides together keeps the angles, and keeps the fixed 0.01 tolerance below
    // small against the sides. The loop ends because every side is above 0.
    while (a < 1 || b < 1 || c < 1) {
        a *= 10;
        b *= 10;
        c *= 10;
    }
    // The law of cosines for the angle opposite a: sides 3, 4, 5 give 32 / 40 and so 36.87
    // degrees. Sides that cannot close a triangle give 0.
    return ArcCosDeg(b * b - a * a + c * c, 2 * b * c, true, 0.01);
}

double TriangleSide(double angle, double b, double c)
{
    return SafeSqrt(b * b + c * c - 2 * b * c * CosDeg(angle));
}

double EquivalentDiameter(double a, double b)
{
    double high = a > b ? a : b;
    double low = a > b ? b : a;
    // Takes the outline of two half circles of diameter low joined by straight sides, and finds
    // the circle with the same perimeter: 20 and 10 give (20 + 31.42) / 3.1416 = 16.37.
    double d = (2 * (high - low) + MathPi * low) / MathPi;
    return d > 0 ? d : 0;
}

double EquivalentDiameter3(double a, double b, double c)
{
    // Starts from the circumference for a; b and c add straight lengths only where they exceed a.
    // For 10, 20 and 15 that is (31.42 + 20 + 10) / 3.1416 = 19.55.
    double d = (MathPi * a + 2 * (b > a ? b - a : 0) + 2 * (c > a ? c - a : 0)) / MathPi;
    return d > 0 ? d : 0;
}

// ---- points and shapes -----------------------------------------------------

void PolarPoint(double& x, double& y, double cx, double cy, double r, double angle)
{
    x = cx + r * CosDeg(angle);
    y = cy + r * SinDeg(angle);
}

void EllipsePoint(double& x, double& y, double cx, double cy, double rx, double ry,
                  double angle, double rotation)
{
    // The angle is the ellipse's parameter, not the direction seen from the centre: radii 20 and
    // 10 at 45 give (14.14, 7.07), which lies at 26.57 degrees. Rotation comes before the centre
    // is added, so the ellipse turns about its own centre.
    double px = rx * CosDeg(angle);
    double py = ry * SinDeg(angle);
    RotateVector(px, py, rotation);
    x = cx + px;
    y = cy + py;
}

void RotateVector(double& x, double& y, double angle)
{
    double r = DegToRad(angle);
    double c = std::cos(r);
    double s = std::sin(r);
    // Both results are computed before either is stored, because each needs the old x and y. A
    // positive angle turns the x axis towards the y axis.
    double nx = x * c - y * s;
    double ny = y * c + x * s;
    x = nx;
    y = ny;
}

void RotateAbout(double& x, double& y, const Point2D& centre, double angle)
{
    double dx = x - centre.X();
    double dy = y - centre.Y();
    RotateVector(dx, dy, angle);
    x = centre.X() + dx;
    y = centre.Y() + dy;
}

Point2D Midpoint(const Point2D& p1, const Point2D& p2)
{
    return Point2D((p1.X() + p2.X()) / 2, (p1.Y() + p2.Y()) / 2);
}

double DistanceSnapped(const Point2D& p1, const Point2D& p2, double tol)
{
    double dx = std::fabs(p1.X() - p2.X());
    double dy = std::fabs(p1.Y() - p2.Y());
    // A difference within tol, inclusive, is treated as none, so the points count as aligned:
    // (0,0) and (0.05,10) with tol 0.1 are 10 apart. With tol 0 the result is the plain distance.
    if (tol >= dx)
        return dy;
    if (tol >= dy)
        return dx;
    return SafeSqrt(dx * dx + dy * dy);
}

double PolygonArea(const DynArray<Point2D>& points)
{
    const DynArray<Point2D>::Node* first = points.FirstNode();
    if (points.Count() < 3 || !first)
        return 0;
    double forward = 0, backward = 0;
    for (const DynArray<Point2D>::Node* node = first; node; node = node->next) {
        const Point2D& p = node->value;
        // The last point joins back to the first, so the caller need not repeat it.
        const Point2D& q = node->next ? node->next->value : first->value;
        forward += p.X() * q.Y();
        backward += q.X() * p.Y();
    }
    // Taking the absolute value makes the winding direction irrelevant. The square (0,0), (2,0),
    // (2,2), (0,2) sums to 8 forward and 0 backward, giving 4.
    return std::fabs(forward - backward) / 2;
}

double PolygonArea(const Point2D* points, int32_t count)
{
    if (!points || count < 3)
        return 0;
    double forward = 0, backward = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Point2D& p = points[i];
        const Point2D& q = points[i + 1 < count ? i + 1 : 0];
        forward += p.X() * q.Y();
        backward += q.X() * p.Y();
    }
    return std::fabs(forward - backward) / 2;
}

bool CircleThrough3Points(const Point2D& p1, const Point2D& p2, const Point2D& p3,
                          Point2D& centre, double& radius, double& startAngle,
                          double& endAngle, bool& clockwise)
{
    double a = p1.X(), d = p1.Y();
    double b = p2.X(), e = p2.Y();
    double c = p3.X(), f = p3.Y();
    // Works on the slopes of the perpendicular bisectors: no level chord.
    if (std::fabs(e - d) < 1e-10 || std::fabs(f - e) < 1e-10)
        return false;
    // g is the slope of the bisector between p2 and p3, h of the one between p1 and p2. Equal
    // slopes mean parallel bisectors, so the points lie on one line.
    double g = (b - c) / (f - e);
    double h = (a - b) / (e - d);
    if (std::fabs(g - h) < 1e-10)
        return false;
    // l is where the first bisector crosses x = 0; the next line intersects the two. For (5,0),
    // (3,4), (-4,3) the slopes are 0.5 and -7 and both intercepts are 0, which puts the centre at
    // (0,0) with radius 5.
    double l = (e + d) / 2 - h * (b + a) / 2;
    double cx = (l - ((f + e) / 2 - g * (c + b) / 2)) / (g - h);
    double cy = h * cx + l;
    double r = std::sqrt((a - cx) * (a - cx) + (d - cy) * (d - cy));
    if (!(r >= 1e-10))
        return false;
    // The change of direction from the first chord to the second, whose sign decides clockwise. It
    // is brought within half a turn below, so headings 350 then 10 give 20, not -340. The factor
    // 100 makes the 0.01 tolerance finer relative to the coordinates.
    double turn = AngleOf((f - e) * 100, (c - b) * 100, true, 0.01)
                  - AngleOf((e - d) * 100, (b - a) * 100, true, 0.01);
    if (turn > 180)
        turn -= 360;
    else if (turn <= -180)
        turn += 360;
    if (std::fabs(turn) < 1e-10)
        return false;
    // Outputs are written only after the last check, so a false return leaves them untouched.
    centre.Set(cx, cy);
    radius = r;
    startAngle = AngleOf((d - cy) * 100, (a - cx) * 100, true, 0.01);
    endAngle = AngleOf((f - cy) * 100, (c - cx) * 100, true, 0.01);
    clockwise = turn < 0;
    return true;
}

bool ArcFromChordAndLength(const Point2D& start, const Point2D& end, double length,
                           bool rightSide, Point2D& centre, double& radius,
                           double& startAngle, double& endAngle, bool& clockwise)
{
    double ratio = DistanceSnapped(start, end, 0) / length;
    if (!(ratio >= 0.01 && ratio <= MathPi / 2))
        return false;
    double a = 1 - ratio;
    // Estimates half the arc's angle in radians from sin(half) / half = ratio, as the mean of two
    // approximations. A ratio of 0.9 gives 0.7746 and 0.8007, so half is 0.7876.
    double half = (SafeSqrt(6 * a) + SafeSqrt(QuadraticRoot(1, -10, 60 * a, false))) / 2;
    // A chord as long as the arc leaves no bulge to build a circle on.
    if (!(half > 0))
        return false;
    double arcRadius = length / (2 * half);
    double sagitta = (1 - std::cos(half)) * arcRadius;
    // At right angles to the chord, on the side asked for; the value may leave 0 to 360 because
    // CosDeg and SinDeg reduce it.
    double direction = AngleBetween(start, end, true, 0.01) + (rightSide ? -90 : 90);
    Point2D mid = Midpoint(start, end);
    Point2D middle(mid.X() + sagitta * CosDeg(direction), mid.Y() + sagitta * SinDeg(direction));
    // Passing the real end points keeps them on the circle even though half is an estimate; only
    // the bulge carries its error.
    return CircleThrough3Points(start, middle, end, centre, radius, startAngle, endAngle, clockwise);
}

bool TangentBetweenCircles(double x1, double y1, double r1, double x2, double y2, double r2,
                           double wanted, Point2D& onCircle1, Point2D& onCircle2)
{
    double h = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Concentric circles have no tangent between them.
    if (h < std::fabs(r1 - r2) || !(h >= 1e-10))
        return false;
    double m = AngleOf(y2 - y1, x2 - x1, false, 0.01);
    // Outer tangents touch both circles at the same angle, since the two radii are parallel. Equal
    // radii give 90 degrees either side of the line of centres.
    double l = ArcCosDeg(r1 - r2, h, false, 0.01);
    double angles1[4] = {m - l, m + l, 0, 0};
    double angles2[4] = {m - l, m + l, 0, 0};
    int32_t n = 2;
    // Inner tangents cross between the circles and exist only when these lie apart; their radii
    // point opposite ways, hence the 180. Two radii of 5 with centres 20 apart give k = 60.
    if (h > r1 + r2) {
        double k = ArcCosDeg(r1 + r2, h, false, 0.01);
        angles1[2] = m + k;
        angles2[2] = m + k + 180;
        angles1[3] = m - k;
        angles2[3] = m - k + 180;
        n = 4;
    }
    int32_t best = -1;
    double bestGap = 0;
    for (int32_t i = 0; i < n; ++i) {
        Point2D p = MathPolarFrom(x1, y1, r1, angles1[i]);
        Point2D q = MathPolarFrom(x2, y2, r2, angles2[i]);
        double gap = std::fabs(AngleBetween(p, q, false, 0.01) - wanted);
        // The first candidate is always taken, so best is a valid index after the loop; on a tie
        // the earlier one stays, which puts outer tangents before inner ones.
        if (best < 0 || gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    onCircle1 = MathPolarFrom(x1, y1, r1, angles1[best]);
    onCircle2 = MathPolarFrom(x2, y2, r2, angles2[best]);
    return true;
}
