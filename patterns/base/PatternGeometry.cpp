// Pattern: circle point numbering, side numbering, offset conventions and the
// small angle and length computations that fittings of several families share.
#include <cmath>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/elements/CircleDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternEndRecords.h"

// ---- circle and side numbering ---------------------------------------------------------------

int32_t Pattern::AngleToPointIndex(double angle, int32_t n, int32_t closeAt360)
{
    // The raw angle is tested before it is normalised, so a full turn can close the circle with
    // its own last number, 24 for n 16.
    if (closeAt360 && angle == 360)
        return n + 8;
    // Quarter angles have numbers of their own and must match exactly. With n 16, 89.9 gives 5, 90
    // gives 6 and 90.1 gives 7, so an angle that carries rounding error lands beside the quarter.
    const double a = NormaliseAngle(angle);
    if (a == 0)
        return 0;
    if (a == 90)
        return (n + 8) / 4;
    if (a == 180)
        return (n + 8) / 2;
    if (a == 270)
        return (3 * n + 24) / 4;
    // Adding 0.5 before truncating rounds to the nearest division. Each quarter passed adds 2 for
    // its extra numbers: with n 16, 202.5 gives 9 + 1 + 2 + 2 = 14.
    int32_t k = TruncInt32(a / 360.0 * n + 0.5) + 1;
    if (a > 90)
        k += 2;
    if (a > 180)
        k += 2;
    if (a > 270)
        k += 2;
    return k;
}

// The numbers that lie on the start angle can mean either end of the circle, and closeAt360
// decides which end is reported.
double Pattern::PointIndexToAngle(int32_t index, int32_t n, int32_t closeAt360)
{
    if (index == n + 7 || index == 0 || index == 1)
        return closeAt360 ? 360.0 : 0.0;
    const int32_t quarter = (n + 8) / 4, half = (n + 8) / 2, threeQuarters = (3 * n + 24) / 4;
    if (index == quarter)
        return 90;
    if (index == half)
        return 180;
    if (index == threeQuarters)
        return 270;
    if (n <= 0)
        return 0;
    int32_t e = index - 1;
    if (e > threeQuarters)
        e -= 2;
    if (e > half)
        e -= 2;
    if (e > quarter)
        e -= 2;
    return e * 360.0 / n;
}

// Rewrites the angle in place, and only for exact quarters; other values stay as they are. True
// means a point number was written, so the toCode branch returns false even after it has stored a
// code.
bool Pattern::QuarterCode(double* angle, int32_t toCode, int32_t n)
{
    if (!angle)
        return false;
    const double a = *angle;
    if (toCode) {
        if (a == 0)
            *angle = 1002;
        else if (a == 90)
            *angle = 1005;
        else if (a == 180)
            *angle = 1004;
        else if (a == 270)
            *angle = 1001;
        return false;
    }
    // These are numbers beside the quarter's own: with n 16 the results are 1, 7, 11 and 17, where
    // AngleToPointIndex gives 0, 6, 12 and 18.
    if (a == 0)
        *angle = 1;
    else if (a == 90)
        *angle = (n + 8) / 4 + 1;
    else if (a == 180)
        *angle = (n + 8) / 2 - 1;
    else if (a == 270)
        *angle = (3 * n + 24) / 4 - 1;
    else
        return false;
    return true;
}

// Reads a different set of codes from the one QuarterCode writes: 1002 becomes 90 here, while
// QuarterCode stores it for 0. The two can't be chained as a round trip.
void Pattern::QuarterCodeToAngle(double* value, int32_t flag, int32_t* wasZeroCode)
{
    if (wasZeroCode)
        *wasZeroCode = 0;
    if (!value)
        return;
    if (*value == 1001) {
        *value = flag ? 180 : 0;
    } else if (*value == 1002) {
        *value = 90;
    } else if (*value == 1000) {
        *value = 0;
        // The flag lets the caller tell code 1000 from a value that was already 0 or became 0
        // through 1001.
        if (wasZeroCode)
            *wasZeroCode = 1;
    }
}

// Stretches the numbering by q for each quarter reached and again for each one passed. With n 16
// (q 4, big 6) and allFour set, 5 stays 5, 6 becomes 10 and 7 becomes 15. Without allFour the
// first q applies from index 1 and the next steps come at 12, which becomes 20, and 13, which
// becomes 25.
int32_t Pattern::ConvertQuarterIndex(int32_t index, int32_t n, int32_t allFour)
{
    const int32_t q = n / 4, big = (n + 8) / 4;
    if (allFour) {
        if (index >= 3 * big + 1)
            return index + 4 * q;
        if (index == 3 * big)
            return index + 3 * q;
        if (index >= big + 1)
            return index + 2 * q;
        if (index == big)
            return index + q;
        return index;
    }
    if (index >= 2 * big + 1)
        return index + 3 * q;
    if (index == 2 * big)
        return index + 2 * q;
    if (index > 0)
        return index + q;
    return index;
}

int32_t Pattern::NextSide(int32_t side) { return side >= 3 ? 0 : side + 1; }

int32_t Pattern::PreviousSide(int32_t side) { return side <= 0 ? 3 : side - 1; }

// Pairs 0 with 2 and 1 with 3. There is no wrapping, so side must already be 0 to 3.
int32_t Pattern::OppositeSide(int32_t side) { return side > 1 ? side - 2 : side + 2; }

int32_t Pattern::SideTextId(int32_t side)
{
    // The ids are not in ascending order, so they can't be computed from the side. The double
    // remainder below keeps a negative side inside the table: -1 reads entry 3.
    static const int32_t ids[4] = {1112, 1115, 1113, 1114};
    return ids[((side % 4) + 4) % 4];
}

// ---- conventions and small tests -------------------------------------------------------------

double Pattern::OffsetToAlternate(double a, double b, double c, int32_t type)
{
    // Values from 1000000 up are passed through unconverted, here and in OffsetFromAlternate, so
    // they survive a round trip.
    if (a >= 1000000)
        return a;
    const double h = b / 2, k = c / 2;
    switch (type) {
    case 0: return h + a - k;
    case 1: return k - h - a;
    case 2: return h - a - k;
    case 3: return k + a - h;
    default: return a;
    }
}

// Undoes OffsetToAlternate for the same b, c and type. With b 20, c 10 and type 0, an offset of 3
// becomes 10 + 3 - 5 = 8, and 5 + 8 - 10 gives 3 again. Type 2 is its own inverse, so a change to
// one switch needs its match in the other.
double Pattern::OffsetFromAlternate(double a, double b, double c, int32_t type)
{
    if (a >= 1000000)
        return a;
    const double h = b / 2, k = c / 2;
    switch (type) {
    case 0: return k + a - h;
    case 1: return k - a - h;
    case 2: return h - a - k;
    case 3: return h + a - k;
    default: return a;
    }
}

// Zeros count as not set and are skipped. 0, 5, 0, 5 gives true with 5, four zeros give true with
// 0, and 5, 0, 7, 0 gives false with common holding 7, the last non-zero value.
bool Pattern::CommonNonZeroValue(double a, double b, double c, double d, double* common)
{
    const double values[4] = {a, b, c, d};
    double last = 0;
    bool same = true, any = false;
    for (double v : values) {
        if (v == 0)
            continue;
        if (any && v != last)
            same = false;
        last = v;
        any = true;
    }
    if (common)
        *common = last;
    return same;
}

// ---- angles of transitions and offsets -------------------------------------------------------

double Pattern::TangentAngle(double radius, double dy, double dx, double extra)
{
    // The extra is added before both the direction and the distance are taken, so the two angles
    // belong to the same point.
    const double y = dy + extra;
    return 90 - AngleOf(y, dx, false, 0) - ArcCosDeg(radius, VectorLength3(dx, y, 0), false, 0);
}

bool Pattern::SolveOffsetAngle(double radius, double offset, double length, double* tangent,
                               double* angle)
{
    *tangent = 0;
    *angle = 0;
    // No offset means a straight run, which counts as solved with both outputs 0.
    if (!(offset > 0))
        return true;
    const double rest = radius - std::fabs(offset);
    const double d = VectorLength3(length, rest, 0);
    // The point (length, rest) lies inside the circle, so no tangent can be drawn from it.
    if (radius > d || length < 0)
        return false;
    // The angle is half the turn, which is why the tangent length is simply TanDeg(angle) *
    // radius. Radius, offset and length all 10 give rest 0, d 10 and e 0, so the angle is 45 and
    // the tangent 10. The second branch is the same formula for a negative rest, written so that
    // AngleOf gets no negative argument.
    const double e = ArcCosDeg(radius, d, false, 0);
    if (rest >= 0)
        *angle = (90 - e - AngleOf(rest, length, false, 0)) / 2;
    else
        *angle = (180 - AngleOf(length, std::fabs(rest), false, 0) - e) / 2;
    *tangent = TanDeg(*angle) * radius;
    return true;
}

// Searches by trial because the length available depends on the answer: each pass gives up e of
// the length, solves for the joined radii, and accepts when the share of radius2 comes within one
// step of e. On failure result is left untouched.
bool Pattern::FindOffsetTangent(double radius, double offset, double length, double* tangent,
                                double* angle, double radius2, double* result)
{
    double step = GetUnitScale() / 25.0;
    if (IsItemKind10())
        step /= 10.0;
    // The loop ends in failure once e has used up the length, which an infinite or NaN length or a
    // zero step would never reach.
    if (!std::isfinite(length) || !(step > 0))
        return false;
    for (double e = step;; e += step) {
        if (!SolveOffsetAngle(radius + radius2, offset, length - e, tangent, angle))
            return false;
        const bool last = *tangent == 0 && *angle == 0;
        const double found = TanDeg(*angle) * radius2;
        if (std::fabs(e - found) < step) {
            *result = found;
            return true;
        }
        if (last)
            return false;
    }
}

// For a height of c, x is the sloping length and y the run along the base: c 10 at 30 degrees
// gives 20 and about 17.32. The final angle must not be a multiple of 180, where the sine is 0.
void Pattern::ReducerTapAngles(double a, double b, double c, double angleOffset, double* angle,
                               double* angle2, double* x, double* y)
{
    *angle = AngleOf(a, b, false, 0);
    *angle2 = *angle + angleOffset;
    *x = c / SinDeg(*angle2);
    *y = c / TanDeg(*angle2);
}

void Pattern::ReducerBranchAngles(double a, double b, double c, double d, double angleOffset,
                                  double* angle, double* angle2, double* x, double* y)
{
    *angle = AngleOf((a - b) / 2, c, false, 0);
    *angle2 = *angle + angleOffset;
    *x = d / SinDeg(*angle2);
    *y = d / TanDeg(*angle2);
}

double Pattern::BoardFoldAllowance(double angle, double b)
{
    if (!IsKD())
        return 0;
    const double t = GetItemMaterialThickness();
    double r = 0;
    // TanDeg(45) * t is t, so 90 degrees takes the thickness directly and avoids rounding.
    if (angle == 90)
        r = t;
    else if (angle > 0)
        r = TanDeg(angle / 2) * t;
    if (b != 0)
        return r + TanDeg(std::fabs(angle)) * t / SinDeg(b);
    return r;
}

bool Pattern::CrossPoint(double a, double b, double c, double d, double e, double f,
                         Point2D* out)
{
    // Line 1 through ((a - e) / 2, d) turned -f from the vertical; line 2
    // through (0, b) turned -c from the horizontal.
    const double px = (a - e) / 2, py = d;
    const double ux = SinDeg(f), uy = CosDeg(f);
    const double vx = CosDeg(c), vy = -SinDeg(c);
    // Both directions are unit vectors, so this is the sine of the angle between them up to sign,
    // and the limit for parallel lines doesn't depend on the pattern's size.
    const double denom = ux * vy - uy * vx;
    if (std::fabs(denom) < 1e-12)
        return false;
    const double wx = 0 - px, wy = b - py;
    const double t = (wx * vy - wy * vx) / denom;
    if (out)
        out->Set(px + t * ux, py + t * uy);
    return true;
}

double Pattern::CamberArc(double chord, double offset, double rise, int32_t exact, double* radius,
                          double* arcLength, double* angle, double* outerRadius,
                          double* outerLength, double* outerAngle)
{
    *radius = *arcLength = *angle = *outerRadius = *outerLength = *outerAngle = 0;
    if (rise == 0)
        return 0;
    // Radius from half the chord and the rise: chord 8 and rise 2 give (16 + 4) / 4 = 5, and the
    // angle is twice acos(3 / 5), about 106.26. A rise of 0 has no radius and has already returned
    // with all outputs 0.
    const double r = ((chord / 2) * (chord / 2) + rise * rise) / (2 * rise);
    const double a = 2 * RadToDeg(std::acos((r - rise) / r));
    *radius = r;
    *angle = a;
    *arcLength = a / 360 * 2 * MathPi * r;
    *outerRadius = offset + r;
    // Exact keeps the inner angle, as for concentric arcs. Otherwise the angle is measured again
    // to the shifted end, so with the figures above and offset 1 it becomes 2 * atan2(4, 4) = 90.
    if (exact) {
        *outerAngle = a;
    } else {
        // The arc's end, moved by offset along the axis of symmetry.
        const double x = r * SinDeg(a / 2), y = r * CosDeg(a / 2) + offset;
        *outerAngle = 2 * RadToDeg(std::atan2(x, y));
    }
    *outerLength = *outerAngle / 360 * 2 * MathPi * (offset + r);
    return *outerLength;
}

void Pattern::ProjectToCamber(double a, double b, double c, double d, double e, double f,
                              double g, Point2D& point)
{
    if (f == 0 || e == 0)
        return;
    const double h = point.X();
    // The share of the height f picks a radius between a and b and an arc angle between c and d.
    // The x coordinate, from -e / 2 to e / 2, is then spread over that arc: x 0 turns by 90, and
    // the ends by 90 plus or minus half the arc.
    const double l1 = point.Y() / f;
    const double l2 = l1 * (d - c) + c;
    Point2D p(l1 * (b - a) + a, 0);
    p.Rotate(l2 / 2 + 90 - (e / 2 + h) / e * l2);
    point.Set(p.X(), p.Y() + g - a);
}

// ---- drop junctions and cones ----------------------------------------------------------------

double Pattern::DropLegGeometry(double a, double b, double c, double p, double d, double e,
                                int32_t halves, double* q, double* angle, double* rest, double f)
{
    *q = c + p;
    *angle = ArcCosDeg((halves ? a / 2 + f : a) + p - (halves ? b / 2 : b - f), *q, false, 0);
    // With q 10 and an offset of 5 between the centre and the leg, the angle is 60 and reach about
    // 8.66. What is left of d - e goes to rest.
    const double reach = SinDeg(*angle) * *q;
    *rest = d - e - reach;
    return reach;
}

bool Pattern::DropLegGeometryByCircle(double a, double b, double c, double p, double d, double e,
                                      int32_t halves, double* q, double* angle, double* length,
                                      double f, double g)
{
    const double l = halves ? a / 2 + f : a;
    const double h = halves ? b / 2 : b - f;
    *q = c + p;
    // Draws the leg as a tangent from the upper point to the circle of radius q, then keeps the
    // touching point that lies between 0 and 90 degrees as seen from the centre. Staying below 90
    // also keeps the cosine divisor from being 0.
    CircleDef circle(-p, e, *q, 0, 0);
    const Point2D from(l - h + g, d);
    Point2D first, second;
    if (*q > 0 && circle.TangentPoints(from, first, second)) {
        const double u = AngleOf(first.Y() - e, first.X() + p, false, 0.01);
        const double w = AngleOf(second.Y() - e, second.X() + p, false, 0.01);
        const double chosen = u > 0 && u < 90 ? u : w;
        if (chosen >= 0 && chosen < 90) {
            *angle = chosen;
            *length = (d - e - SinDeg(chosen) * *q) / CosDeg(chosen);
            return true;
        }
    }
    // False still leaves usable outputs: they come from the plain geometry, where length receives
    // the rest and g plays no part.
    DropLegGeometry(a, b, c, p, d, e, halves, q, angle, length, f);
    return false;
}

double Pattern::DropThroatGeometry(double a, double b, double c, double p, double d, double e,
                                   int32_t halves, double f, double g, double* out, double* q,
                                   double* r, double* angle)
{
    const double a1 = halves ? a / 2 + f : a;
    const double b1 = halves ? b / 2 : b - f;
    // Follows the tangent at angle g from the arc of radius c + p until it reaches the side at a1
    // - b1; q is that straight length and r the height where it arrives. With g 90, c + p 10 and
    // a1 - b1 + p 12, q is 12 and r is e + 10. A sine of 0 would never reach the side, so q stays
    // 0.
    const double s = SinDeg(g);
    *q = s != 0 ? (a1 - b1 + p - CosDeg(g) * (c + p)) / s : 0;
    *r = s * (c + p) - CosDeg(g) * *q + e;
    *out = d - *r;
    *angle = AngleOf(*r - e, a1 + p - b1, false, 0);
    return *angle;
}

// p is read and reduced in place, so calling twice subtracts twice. With a 10, b 90 and c 0, s is
// about 14.14, out is 10 and p loses 10. c must not be 90, where its cosine is 0.
void Pattern::ConeSlantGeometry(double a, double b, double c, double* p, double* out)
{
    const double s = a / CosDeg(b - AngleOf(1 / CosDeg(c) - CosDeg(b), SinDeg(b), false, 0));
    *out = SafeSqrt(s * s - a * a);
    const double ca = CosDeg(c) * a;
    *p -= SafeSqrt(s * s - ca * ca) - SinDeg(c) * a;
}

double Pattern::DropCheekAngle(double a, double b, double c, double d, double e, double f,
                               double* length, double* angle)
{
    const double h = c + e;
    const double mx = h * CosDeg(d) - (b + c), my = h * SinDeg(d) - (a - f);
    const double m = SafeSqrt(mx * mx + my * my);
    const double r = SafeSqrt(a * a + b * b);
    const double u = SafeSqrt(c * c + f * f);
    const double w = AngleOf(c, f, false, 0.01) + 90 - ArcSinDeg(a, r, false, 0.01);
    // Law of cosines: v is the side facing w in the triangle with sides r and u.
    const double v = SafeSqrt(u * u + r * r - 2 * r * u * CosDeg(w));
    const double turn = TriangleAngle(v, h, m, 0);
    *length = (m / 2) / CosDeg(turn);
    *angle = d - 2 * (90 - turn);
    return *angle;
}

// ---- records and outlines --------------------------------------------------------------------

void Pattern::ClearCapInfo(CapInfo& out)
{
    out = CapInfo();
}

// The counts and roles are filled even when n is past the last end; only the start positions are
// then left at their defaults. With 6 dims per end starting at 4, end 1 begins at 10.
bool Pattern::InitCapInfo(CapInfo& out, const EndLayout& layout, int32_t n, int32_t count)
{
    ClearCapInfo(out);
    out.dimsPerEnd = layout.dimsPerEnd;
    out.optionsPerEnd = layout.optionsPerEnd;
    for (int32_t i = 0; i < 4; ++i)
        out.roles[i] = i;
    out.moreRoles[0] = 4;
    out.moreRoles[1] = 5;
    if (n >= count)
        return false;
    out.firstDim = n * out.dimsPerEnd + layout.firstDim;
    out.firstOption = n * out.optionsPerEnd + layout.firstOption;
    return true;
}

EndShapeInfo& Pattern::InitEndShape(EndShapeInfo& out, double width, double depth, double third,
                                    double radius, int32_t given)
{
    out = EndShapeInfo();
    out.width = width;
    out.depth = depth;
    out.third = third;
    out.radius = radius;
    out.given = given;
    // A given shape gets none of the three flags. Round is tested first because it has a radius
    // too: 10 by 10 is round with radius 5, radiused with 2 and rectangular with 0.
    if (!given) {
        if (width == depth && std::fabs(width - 2 * radius) < 0.001)
            out.round = 1;
        else if (radius != 0)
            out.radiused = 1;
        else
            out.rectangular = 1;
    }
    return out;
}

// Moves the points in the array it is handed, so repeated calls add up.
void Pattern::OffsetOutlinePoints(Point3D by)
{
    Point3D* points = nullptr;
    int32_t count = 0;
    if (!GetOutlinePoints(&points, &count) || !points)
        return;
    for (int32_t i = 0; i < count; ++i)
        points[i].Add(by);
}

void Pattern::RotateOutlinePoints(double ax, double ay, double az)
{
    Point3D* points = nullptr;
    int32_t count = 0;
    if (!GetOutlinePoints(&points, &count) || !points)
        return;
    for (int32_t i = 0; i < count; ++i)
        points[i].RotateAbout(nullptr, ax, ay, az);
}
