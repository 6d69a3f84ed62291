#include "patterns/elements/round/CircBranchReducerElement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

constexpr int32_t kCbrSteps = 400;
constexpr int32_t kCbrHalvings = 60;

} // namespace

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

double CircBranchReducerElement::RadiusAt(double x) const
{
    return length > 0 ? r1 - (r1 - r2) * x / length : r1;
}

double CircBranchReducerElement::SurfaceY(double x) const
{
    const double r = RadiusAt(x);
    return r * r - offset * offset >= 0 ? std::sqrt(r * r - offset * offset) : -1;
}

bool CircBranchReducerElement::LineMeetsSection(const Point3D& p, const Point3D& dir,
                                                double reach, Point3D& out) const
{
    // Below the section curve at p; the first step above it brackets the
    // crossing.
    auto below = [this](const Point3D& q) { return q.y < SurfaceY(q.x); };
    if (!below(p))
        return false;
    double lo = 0, hi = -1;
    for (int32_t i = 1; i <= kCbrSteps; ++i) {
        const double t = reach * i / kCbrSteps;
        if (!below(p + dir.Times(t))) {
            hi = t;
            break;
        }
        lo = t;
    }
    if (hi < 0)
        return false;
    for (int32_t i = 0; i < kCbrHalvings; ++i) {
        const double mid = (lo + hi) / 2;
        (below(p + dir.Times(mid)) ? lo : hi) = mid;
    }
    out = p + dir.Times(hi);
    return true;
}

bool CircBranchReducerElement::RayMeetsCone(const Point3D& from, const Point3D& back,
                                            double reach, Point3D& out) const
{
    auto inside = [this](const Point3D& q) {
        const double r = RadiusAt(q.x);
        return r > 0 && q.y * q.y + q.z * q.z <= r * r;
    };
    if (inside(from))
        return false;
    double lo = 0, hi = -1;
    for (int32_t i = 1; i <= kCbrSteps; ++i) {
        const double t = reach * i / kCbrSteps;
        if (inside(from + back.Times(t))) {
            hi = t;
            break;
        }
        lo = t;
    }
    if (hi < 0)
        return false;
    for (int32_t i = 0; i < kCbrHalvings; ++i) {
        const double mid = (lo + hi) / 2;
        (inside(from + back.Times(mid)) ? hi : lo) = mid;
    }
    out = from + back.Times(hi);
    return true;
}

void CircBranchReducerElement::Work(double branchLength, double position)
{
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
