/*
 * Places one round branch on a cone and yields its end circle and foot curve as point profiles.
 * The constructor does the solving through Work, in a frame where the branch lies parallel to the
 * XY plane: it finds the footprint, the length and endCentre, then casts lines back from 32 points
 * of the end circle to decide FitsOn. MakeEnd and MakeFoot start again from endCentre with the
 * caller's point count and turn the result with ToModel. Work runs only at construction, so a
 * dimension changed later does not update the worked values.
 */
#include "patterns/elements/round/CircBranchReducerElement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "patterns/ductend/DuctEnd.h"

// Both s and t divide by a function of p, so p must not be 0 or 180. With r = 50 and p = 30, s is
// 100.
ConeBranchAngles::ConeBranchAngles(double d1, double d2, double l, double r, double beta)
{
    alpha = AngleOf((d1 - d2) / 2, l, false, 0.01);
    p = alpha + beta;
    s = r / SinDeg(p);
    t = r / TanDeg(p);
}

CircBranchReducerElement::CircBranchReducerElement(double largeDiameter, double smallDiameter,
                                                   double bodyLength, double branchDiameter,
                                                   double branchLength, double branchAngle,
                                                   double position, double lateralOffset,
                                                   double rollAngle, double branchExtension,
                                                   bool measuredToSurface)
    : d1(largeDiameter), d2(smallDiameter), length(bodyLength), r1(largeDiameter / 2),
      r2(smallDiameter / 2), diameter(branchDiameter), angle(branchAngle),
      offset(lateralOffset), roll(rollAngle), extension(branchExtension),
      toSurface(measuredToSurface)
{
    Work(branchLength, position);
}

// The line is not limited to the cone's ends; past the apex the radius turns negative, which
// FirstConeHit uses to refuse the mirrored nappe.
double CircBranchReducerElement::RadiusAt(double x) const
{
    return length > 0 ? r1 - (r1 - r2) * x / length : r1;
}

// A real height is not negative, so -1 can mark an x where the plane z = offset misses the cone.
// Radius 150 and offset 90 give 120.
double CircBranchReducerElement::SurfaceY(double x) const
{
    const double r = RadiusAt(x);
    return r * r - offset * offset >= 0 ? std::sqrt(r * r - offset * offset) : -1;
}

bool CircBranchReducerElement::FirstConeHit(const Point3D& p, const Point3D& v, bool upper,
                                            double reach, Point3D& out) const
{
    // (py + t vy)^2 + (pz + t vz)^2 = (r1 - k (px + t vx))^2, on the nappe
    // whose radius is not negative.
    const double k = (r1 - r2) / length, q = r1 - k * p.x;
    const double a = v.y * v.y + v.z * v.z - k * k * v.x * v.x;
    const double b = 2 * (p.y * v.y + p.z * v.z + k * v.x * q);
    const double c = p.y * p.y + p.z * p.z - q * q;
    double roots[2];
    int32_t count = 0;
    // A line at the cone's own slope loses the square term and has at most one root.
    if (std::fabs(a) < 1e-12) {
        if (b != 0)
            roots[count++] = -c / b;
    } else {
        const double d = b * b - 4 * a * c;
        if (d < 0)
            return false;
        const double e = std::sqrt(d);
        roots[count++] = (-b - e) / (2 * a);
        roots[count++] = (-b + e) / (2 * a);
        // A negative a puts the larger root first; sorting makes the loop below try the nearer hit
        // first.
        if (roots[0] > roots[1])
            std::swap(roots[0], roots[1]);
    }
    for (int32_t i = 0; i < count; ++i) {
        const double t = roots[i];
        if (!(t >= 0) || t > reach)
            continue;
        const Point3D at = p + v.Times(t);
        if (RadiusAt(at.x) < 0 || (upper && at.y < 0))
            continue;
        out = at;
        return true;
    }
    return false;
}

bool CircBranchReducerElement::LineMeetsSection(const Point3D& p, const Point3D& dir,
                                                double reach, Point3D& out) const
{
    // From below the section curve in the plane z = offset up through it.
    if (!(p.y < SurfaceY(p.x)))
        return false;
    return FirstConeHit(p, dir, true, reach, out);
}

// A start inside or on the cone is refused, because its line would not reach the surface from
// outside.
bool CircBranchReducerElement::RayMeetsCone(const Point3D& from, const Point3D& back,
                                            double reach, Point3D& out) const
{
    const double r = RadiusAt(from.x);
    if (r > 0 && from.y * from.y + from.z * from.z <= r * r)
        return false;
    return FirstConeHit(from, back, false, reach, out);
}

void CircBranchReducerElement::Work(double branchLength, double position)
{
    // Both flags are cleared first, so every early return leaves the branch invalid.
    valid = fits = false;
    const double r = diameter / 2;
    if (!(length > 0) || !(r1 > 0) || !(r2 >= 0) || !(r > 0) || !(angle > 0) || !(angle < 180) ||
        !std::isfinite(length + r1 + r2 + r + angle + offset + extension) ||
        std::fabs(offset) + r >= r1)
        return;
    alpha = AngleOf(r1 - r2, length, false, 0.01);
    const Point3D u(CosDeg(angle), SinDeg(angle), 0), n(-SinDeg(angle), CosDeg(angle), 0);
    direction = u;
    const double reach = 4 * (r1 + diameter) + length;
    const bool centred = !(position < WorkItOut) || !std::isfinite(position);
    const bool toSmallEnd = !(branchLength < WorkItOut) || !std::isfinite(branchLength);
    if (toSurface) {
        const double x = centred ? length / 2 : position;
        const double y = SurfaceY(x);
        if (y < 0)
            return;
        const Point3D m(x, y, offset);
        workedPosition = x;
        workedLength = toSmallEnd ? (length - x) / u.x : branchLength;
        if (!std::isfinite(workedLength))
            return;
        footprintNear = footprintFar = x;
        endCentre = m + u.Times(workedLength);
    } else {
        double x = centred ? length / 2 - r : position;
        Point3D farEdge;
        // Moving the near edge can change the footprint's width, so centring is repeated: with
        // length 500, edges at 200 and 280 give 210 for the next pass. The edges kept are a
        // matching pair, recorded before x moves again.
        for (int32_t pass = 0; pass < (centred ? 4 : 1); ++pass) {
            const double y = SurfaceY(x);
            if (y < 0)
                return;
            const Point3D nearEdge(x, y, offset);
            if (!LineMeetsSection(nearEdge - n.Times(diameter), u, reach, farEdge))
                return;
            footprintNear = x;
            footprintFar = farEdge.x;
            if (centred)
                x = length / 2 - (farEdge.x - x) / 2;
        }
        workedPosition = footprintNear;
        // The far side line runs on until the centre, which is r away along n, lies in the plane x
        // = length; SinDeg(angle) * r cancels the x part of n.Times(r).
        workedLength = toSmallEnd ? (length + SinDeg(angle) * r - farEdge.x) / u.x
                                  : branchLength;
        if (!std::isfinite(workedLength))
            return;
        endCentre = farEdge + u.Times(workedLength) + n.Times(r);
    }
    valid = std::isfinite(endCentre.x + endCentre.y + endCentre.z);
    if (!valid)
        return;
    // Every generator of the branch meets the cone between its ends.
    std::unique_ptr<DuctEnd> end(new (std::nothrow) CircEnd(endCentre, diameter, angle - 90, 32));
    if (!end)
        return;
    fits = true;
    const double back = workedLength + 2 * (diameter + r1);
    for (int32_t i = 0; i < end->Count() && fits; ++i) {
        Point3D at;
        fits = RayMeetsCone(end->GetPoint(i), u.Times(-1), back, at) && at.x >= 0 &&
               at.x <= length;
    }
}

// Roll 90 leaves a point where it is; roll 0 takes (0, 1, 0) to (0, 0, 1).
Point3D CircBranchReducerElement::ToModel(const Point3D& p) const
{
    // Roll angles run from +Z (0) to +Y (90).
    const double a = roll - 90, c = CosDeg(a), s = SinDeg(a);
    return Point3D(p.x, p.y * c + p.z * s, p.z * c - p.y * s);
}

DuctEnd* CircBranchReducerElement::MakeEnd(int32_t nsc) const
{
    if (!valid)
        return nullptr;
    DuctEnd* end = new (std::nothrow) CircEnd(endCentre, diameter, angle - 90, nsc);
    if (!end)
        return nullptr;
    for (int32_t i = 0; i < end->Count(); ++i)
        if (Point3D* p = end->PointAt(i))
            *p = ToModel(*p);
    end->Centre = ToModel(end->Centre);
    return end;
}

// Each point of the end circle slides back along the branch to the cone, so a foot and an end with
// the same nsc match point by point. The search comes before ToModel because direction is in the
// unturned frame. One miss gives up the whole foot. Hits need not lie between the cone's ends, as
// FitsOn demands, so a foot can exist when FitsOn is false.
DuctEnd* CircBranchReducerElement::MakeFoot(int32_t nsc) const
{
    if (!valid)
        return nullptr;
    std::unique_ptr<DuctEnd> foot(new (std::nothrow) CircEnd(endCentre, diameter, angle - 90, nsc));
    if (!foot)
        return nullptr;
    foot->FreeForm = 1;
    const double back = workedLength + 2 * (diameter + r1);
    for (int32_t i = 0; i < foot->Count(); ++i) {
        Point3D* p = foot->PointAt(i);
        Point3D at;
        if (!p || !RayMeetsCone(*p, direction.Times(-1), back, at))
            return nullptr;
        *p = ToModel(at);
    }
    foot->Centre = ToModel(foot->Centre);
    return foot.release();
}
