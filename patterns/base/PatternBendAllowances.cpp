// Pattern: shortening the legs of bends, offsets and junctions by their
// connectors' allowances, shrinking the throat radius where a leg is too
// short for its connector.
#include <algorithm>
#include <cmath>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "patterns/base/Pattern.h"

namespace {

// Below this 1 - cos c (or sin c) the bend has no throat to shrink.
constexpr double BendFlatLimit = 1e-12;

// Where segments p1-p2 and q1-q2 cross, ends included; false when they
// are parallel, of no length or do not meet.
bool BendLegSegmentsCross(const Point2D& p1, const Point2D& p2, const Point2D& q1,
                          const Point2D& q2, Point2D* at)
{
    const double rx = p2.X() - p1.X(), ry = p2.Y() - p1.Y();
    const double sx = q2.X() - q1.X(), sy = q2.Y() - q1.Y();
    const double denom = rx * sy - ry * sx;
    if (std::fabs(denom) < 1e-12)
        return false;
    const double wx = q1.X() - p1.X(), wy = q1.Y() - p1.Y();
    // t and u are the fractions of the way along p1-p2 and q1-q2 at which the lines cross. For
    // (0,0)-(2,0) and (1,-1)-(1,1), denom is 4 and both come out as 0.5, giving the point (1,0).
    const double t = (wx * sy - wy * sx) / denom;
    const double u = (wx * ry - wy * rx) / denom;
    const double eps = 1e-9;
    // The slack is a fraction of each segment, not a length; it lets a crossing exactly at an end
    // survive rounding.
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps)
        return false;
    at->Set(p1.X() + t * rx, p1.Y() + t * ry);
    return true;
}

// b moved 1000000 further from a along a-b; b itself when they coincide.
Point2D BendLegExtended(const Point2D& a, const Point2D& b)
{
    const double length = a.DistanceTo(b);
    if (!(length > 0))
        return b;
    // The segment grows beyond b only, so a crossing test on it acts like a ray from a.
    return Point2D(b.X() + (b.X() - a.X()) / length * 1000000,
                   b.Y() + (b.Y() - a.Y()) / length * 1000000);
}

}  // namespace

// Looks up the two allowances and leaves the fitting to FitLegsToAllowances. An end number of 0 or
// less stands for a leg without a connector and takes nothing off.
double Pattern::FitLegsToConnectors(int32_t a, int32_t b, double* la, double* lb, double c,
                                    double* r, double minStraight, int32_t keepPositive)
{
    const double ca = a > 0 ? GetConnectorSecondAllowance(a) : 0;
    const double cb = b > 0 ? GetConnectorSecondAllowance(b) : 0;
    // The scale only sets how small a radius counts as zero; the legs and allowances are not
    // converted by it.
    double scale = GetUnitScale();
    if (IsItemKind10())
        scale /= 10;
    return FitLegsToAllowances(ca, cb, la, lb, c, r, minStraight, keepPositive, scale);
}

// Takes each allowance off its leg, stops the leg at 0 and makes up the larger shortage by
// shrinking the radius. With ca 5, cb 3, la 2, lb 10, c 90 and r 20, leg a is 3 short: r becomes
// 17, la 0 and lb 7 + 3 = 10. Returns how far the tangent points were to move, the larger of
// shortage and minStraight.
double Pattern::FitLegsToAllowances(double ca, double cb, double* la, double* lb, double c,
                                    double* r, double minStraight, int32_t keepPositive,
                                    double scale)
{
    double sa = 0, sb = 0;
    if (*lb >= cb) {
        *lb -= cb;
    } else {
        sb = cb - *lb;
        *lb = 0;
    }
    if (*la >= ca) {
        *la -= ca;
    } else {
        sa = ca - *la;
        *la = 0;
    }
    const double o = std::max(sa, sb);
    if (!(o > 0) && !(minStraight > 0))
        return o;
    const double flat = 1 - CosDeg(c);
    // The tangent length is r * tan(c / 2), and sin c / (1 - cos c) is 1 / tan(c / 2), so this
    // drop in radius gives both legs the same extra length. At c = 0 the divisor would be 0.
    if (flat > BendFlatLimit) {
        // Each tangent point moves out along its leg by the shrink.
        *r -= SinDeg(c) * std::max(o, minStraight) / flat;
        // Clears the rounding remainder of a radius that was used up exactly, before the sign is
        // looked at.
        if (std::fabs(*r) < scale / 25000)
            *r = 0;
        if (keepPositive && *r < 0)
            *r = 0;
    }
    // Both legs gain the larger shortage, so the leg that lacked less keeps the difference. With
    // shortages of 3 and 1, leg b gets 2.
    if (sa - sb > 0)
        *lb += sa - sb;
    else
        *la += std::fabs(sa - sb);
    // The radius was already shrunk by minStraight, so both legs gain what the shortage did not
    // use: 2 each for a minimum of 5 and a shortage of 3.
    if (minStraight > o) {
        *la += minStraight - o;
        *lb += minStraight - o;
        return minStraight;
    }
    return o;
}

double Pattern::FitLegsToConnectorsKeepEqual(int32_t a, int32_t b, double* la, double* lb,
                                             double c, double* r)
{
    const double ca = a > 0 ? GetConnectorSecondAllowance(a) : 0;
    const double cb = b > 0 ? GetConnectorSecondAllowance(b) : 0;
    return FitLegsToAllowancesKeepEqual(ca, cb, la, lb, c, r);
}

// Unlike FitLegsToAllowances, this adds the shortages first and takes the allowances off last,
// does not pass surplus to a leg that was long enough, and holds a shrunk radius at 0 or above.
// Returns the remaining first leg.
double Pattern::FitLegsToAllowancesKeepEqual(double ca, double cb, double* la, double* lb,
                                             double c, double* r)
{
    const double sa = std::max(ca - *la, 0.0), sb = std::max(cb - *lb, 0.0);
    const double m = std::max(sa, sb);
    if (m > 0) {
        if (*r != 0) {
            const double flat = 1 - CosDeg(c);
            if (flat > BendFlatLimit)
                *r = std::max(*r - SinDeg(c) * m / flat, 0.0);
            if (*la != *lb) {
                *la += sa;
                *lb += sb;
            } else {
                // Legs that were equal and both short grow by the same amount, so they stay equal
                // until the allowances come off: 2 and 2 with allowances 5 and 3 become 5 and 5,
                // then 0 and 2.
                if (sa != 0)
                    *la += m;
                if (sb != 0)
                    *lb += m;
            }
        } else {
            *la += sa;
            *lb += sb;
        }
    }
    *la -= ca;
    *lb -= cb;
    return *la;
}

// Symmetric in a and b, since only the larger and smaller count. For 20 and 10 with e 5 and c 90
// the result is 20 + 5 - 10 = 15.
double Pattern::ThroatExtension(double a, double b, double e, double c)
{
    const double hi = std::max(a, b), lo = std::min(a, b);
    const double s = SinDeg(c);
    // A straight or folded-back bend has no throat step to take off.
    if (hi == lo || std::fabs(s) < BendFlatLimit || std::fabs(CosDeg(c / 2)) < BendFlatLimit)
        return hi + e;
    const double t = TanDeg(c / 2);
    if (std::fabs(t) < BendFlatLimit)
        return hi + e;
    return hi + e - (hi - lo) / s / t;
}

// The side with the larger size gets k alone, the other also gets the size difference times (1 +
// cos c) / sin c, which is 1 / tan(c / 2). With e equal to d, sizes 20 and 10 and c 90, leg a is
// baseA and leg b is baseB + 10. Equal sizes make h and k the same, so the tie may fall to either
// branch.
void Pattern::ThroatLegLengths(double a, double b, double c, double d, double* legA,
                               double* legB, double e, double baseA, double baseB)
{
    const double k = e != d && std::fabs(CosDeg(c / 2)) >= BendFlatLimit ? TanDeg(c / 2) * (e - d)
                                                                          : 0.0;
    const double s = SinDeg(c);
    const double h = k + (std::fabs(s) >= BendFlatLimit
                              ? (CosDeg(c) + 1) * std::fabs(a - b) / s : 0.0);
    if (a > b) {
        *legA = k + baseA;
        *legB = h + baseB;
    } else {
        *legA = h + baseA;
        *legB = k + baseB;
    }
}

double Pattern::FitReducingThroat(int32_t endA, int32_t endB, double a, double b, double baseA,
                                  double baseB, double e, double c, int32_t keepLegs,
                                  double* legA, double* legB, double* extension)
{
    const double ca = endA > 0 ? GetConnectorSecondAllowance(endA) : 0;
    const double cb = endB > 0 ? GetConnectorSecondAllowance(endB) : 0;
    *extension = ThroatExtension(a, b, e, c);
    // The extension is passed as both d and e, which makes k 0 in ThroatLegLengths; it must
    // therefore be set before this call.
    ThroatLegLengths(a, b, c, *extension, legA, legB, *extension,
                     keepLegs ? baseA : baseA + ca, keepLegs ? baseB : baseB + cb);
    if (!keepLegs) {
        *legA -= ca;
        *legB -= cb;
    }
    return *legA;
}

void Pattern::FitLegsByIntersection(int32_t a, int32_t b, double c, int32_t keepLegs, double* la,
                                    double* lb, double* r)
{
    const double ca = a > 0 ? GetConnectorSecondAllowance(a) : 0;
    const double cb = b > 0 ? GetConnectorSecondAllowance(b) : 0;
    const VokDatabase* db = VokDatabase::Get();
    // A tenth of the setup's length tolerance, or 0.0001 without a database.
    const double tolerance = (db ? db->setup.GetTolerance() : 0.001) / 10;
    // The take-off settings' minimum length is 0 until they are set.
    FitLegsByIntersectionOf(ca, cb, c, keepLegs, la, lb, r, tolerance, 0);
}

// Builds the ends of both legs as points and looks for where the lengthened legs meet. If they
// cross, the radius goes to 0; otherwise the gap between them decides the new radius. When neither
// case applies, radius and legs stay as passed and only the allowances come off.
void Pattern::FitLegsByIntersectionOf(double ca, double cb, double c, int32_t keepLegs,
                                      double* la, double* lb, double* r, double tolerance,
                                      double minimumLength)
{
    if (ca == 0 && cb == 0)
        return;
    const Point2D m(0, *lb);
    const Point2D t(*r * CosDeg(c), *r * SinDeg(c));
    Point2D u(0, *la);
    u.Rotate(c);
    // Each end moves only when its allowance is longer than its leg, and then by exactly the
    // shortage.
    Point2D m1 = cb > *lb ? Point2D(0, cb) : m;
    Point2D t1 = ca > *la ? Point2D(t.X() + (ca - *la) * SinDeg(c), t.Y() - (ca - *la) * CosDeg(c))
                          : t;
    double d1 = m1.X() - t1.X();
    const double d2 = t1.Y() - m1.Y();
    Point2D at;
    bool crossed = BendLegSegmentsCross(u, t1, m, m1, &at);
    // A leg is extended only when the gap has closed to within the tolerance. A leg whose two
    // points coincide has no direction, so it is not extended and cannot cross.
    if (!crossed && d1 <= tolerance)
        crossed = BendLegSegmentsCross(u, t1, m, BendLegExtended(m, m1), &at);
    else if (!crossed && d2 <= tolerance)
        crossed = BendLegSegmentsCross(u, BendLegExtended(u, t1), m, m1, &at);
    if (crossed) {
        *r = 0;
        *la = u.DistanceTo(at);
        *lb = m.DistanceTo(at);
    } else if (d1 > tolerance && d2 > tolerance) {
        const double s = SinDeg(c);
        // The shift is turned by c just as u was, so t1 slides parallel to that leg's direction.
        // m1 is then set d1 * sin c below t1, the rise of an arc of radius d1 through c.
        if (d1 - d2 < tolerance && std::fabs(s) >= BendFlatLimit) {
            const Point2D p(d1 * CosDeg(c), d1 * SinDeg(c));
            Point2D shift(0, -p.X() / s);
            shift.Rotate(c);
            t1 += shift;
            m1.Y() = t1.Y() - p.Y();
        }
        // d1 and d2 still hold the gaps from before the shift, so a gap wider than it is high
        // skips the block above and ends here as a sharp corner of radius 0.
        if (d1 < minimumLength || d1 - d2 >= tolerance) {
            // The two leg lines meet at the corner of the bend, the origin.
            const Point2D origin(0, 0);
            if (BendLegSegmentsCross(u, BendLegExtended(u, origin), m, BendLegExtended(m, origin),
                                     &at)) {
                m1 = at;
                t1 = at;
            }
            d1 = 0;
        }
        *r = d1;
        *la = u.DistanceTo(t1);
        *lb = m.DistanceTo(m1);
    }
    if (!keepLegs) {
        *la -= ca;
        *lb -= cb;
    }
}
