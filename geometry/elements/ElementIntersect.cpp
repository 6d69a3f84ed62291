/*
 * Solves three crossings in closed form: segment with segment, line with circle, and circle with
 * circle. The functions keep no state, and small margins against rounding decide when segments are
 * parallel or a line is tangent. Without a crossing the outputs stay unwritten, except for the two
 * parameters of SegmentIntersect.
 */
#include "geometry/elements/ElementIntersect.h"

#include <cmath>

#include "core/Point2D.h"
#include "core/VokMath.h"

int32_t SegmentIntersect(const Point2D& a1, const Point2D& a2, const Point2D& b1,
                         const Point2D& b2, Point2D* point, double* t, double* u)
{
    const double dax = a2.X() - a1.X(), day = a2.Y() - a1.Y();
    const double dbx = b2.X() - b1.X(), dby = b2.Y() - b1.Y();
    const double ex = b1.X() - a1.X(), ey = b1.Y() - a1.Y();
    const double denom = dax * dby - day * dbx;
    const double scale = std::fabs(dax) + std::fabs(day) + std::fabs(dbx) + std::fabs(dby);
    // Squaring the scale gives it the units of the cross product, so the test does not depend on
    // the size of the drawing.
    if (std::fabs(denom) <= 1e-12 * scale * scale) {
        // Parallel: on one line when b1 lies on a's carrier.
        double off = ex * day - ey * dax;
        double len = std::sqrt(dax * dax + day * day);
        if (len == 0)
            len = std::sqrt(dbx * dbx + dby * dby);
        return (len == 0 || std::fabs(off) / len < 1e-9) ? -1 : -2;
    }
    // For a from (0,0) to (10,0) and b from (5,-5) to (5,5) denom is 100 and both parameters come
    // to 0.5.
    const double tt = (ex * dby - ey * dbx) / denom;
    const double uu = (ex * day - ey * dax) / denom;
    if (t)
        *t = tt;
    if (u)
        *u = uu;
    if (tt < 0 || tt > 1 || uu < 0 || uu > 1)
        return 0;
    if (point)
        point->Set(a1.X() + tt * dax, a1.Y() + tt * day);
    return 1;
}

bool IntersectLineCircle(const Point2D& centre, double radius, const Point2D& a,
                         const Point2D& b, Point2D& p1, Point2D& p2, bool order)
{
    const double dx = b.X() - a.X(), dy = b.Y() - a.Y();
    const double qa = dx * dx + dy * dy;
    if (qa == 0)
        return false;
    const double fx = a.X() - centre.X(), fy = a.Y() - centre.Y();
    const double qb = 2 * (fx * dx + fy * dy);
    const double qc = fx * fx + fy * fy - radius * radius;
    double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) {
        // A line that touches within rounding counts as tangent.
        if (disc < -1e-9 * qb * qb - 1e-12)
            return false;
        disc = 0;
    }
    const double root = std::sqrt(disc);
    // The parameters are not limited to 0 to 1, so crossings beyond a and b count as well.
    const double tHigh = (-qb + root) / (2 * qa);
    const double tLow = (-qb - root) / (2 * qa);
    p1.Set(a.X() + tHigh * dx, a.Y() + tHigh * dy);
    p2.Set(a.X() + tLow * dx, a.Y() + tLow * dy);
    if (order && a.DistanceTo(p2) < a.DistanceTo(p1)) {
        Point2D keep(p1);
        p1.Assign(p2);
        p2.Assign(keep);
    }
    return true;
}

bool IntersectCircles(const Point2D& c1, double r1, const Point2D& c2, double r2,
                      double& angle1On1, double& angle1On2, double& angle2On1,
                      double& angle2On2)
{
    const double d = c1.DistanceTo(c2);
    if (!(std::fabs(r1 - r2) < d && d < r1 + r2))
        return false;
    const double base = AngleOf(c2.Y() - c1.Y(), c2.X() - c1.X(), true, 0.01);
    double ce = (r1 * r1 + d * d - r2 * r2) / (2 * r1 * d);
    double cf = (r2 * r2 + d * d - r1 * r1) / (2 * r2 * d);
    ce = ce > 1 ? 1 : (ce < -1 ? -1 : ce);
    cf = cf > 1 ? 1 : (cf < -1 ? -1 : cf);
    const double e = RadToDeg(std::acos(ce));
    const double f = RadToDeg(std::acos(cf));
    angle1On1 = base + e;
    // Seen from the second centre the first lies at base + 180. The angles are not normalised: r1
    // = r2 = 5, d = 6 and base 0 give e = 53.13, so angle2On1 is -53.13.
    angle1On2 = base + 180 - f;
    angle2On1 = base - e;
    angle2On2 = base + 180 + f;
    return true;
}
