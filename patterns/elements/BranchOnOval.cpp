/*
 * Finds where a straight branch meets a flat-oval body by casting rays in the body's
 * cross-section, which is taken to run on without end along X. SetGeometry must come first: it
 * fixes the branch's directions and surface point and sets usable, without which BuildEnds
 * refuses. BuildEnds places the free profile and drops each of its points back along the axis
 * through HitBody to get the foot. Development, hole, model skin and area all start from profiles
 * made afresh there, so a change to a size or angle needs SetGeometry again before any of them.
 */
#include "patterns/elements/BranchOnOval.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/StraightElement.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Entry of the ray p + t d (t >= 0) into the slab |v| <= h: narrows
// [lo, hi]; false when it misses.
bool BoSlab(double p, double d, double h, double& lo, double& hi)
{
    // A ray parallel to the faces never crosses them: it lies in the slab for its whole length,
    // leaving lo and hi as they were, or misses it. This also keeps the division below away from
    // zero.
    if (std::fabs(d) < 1e-15)
        return std::fabs(p) <= h;
    // With p 500, d -1 and h 100 the crossings come out as 600 and 400; swapped, they narrow the
    // range to 400 to 600. An empty range after both slabs means the ray passes the rectangle by.
    double a = (-h - p) / d, b = (h - p) / d;
    if (a > b)
        std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    return lo <= hi;
}

// Entry of the ray into the disc of radius r about (cy, cz).
bool BoDisc(double py, double pz, double dy, double dz, double cy, double cz, double r,
            double& t)
{
    const double qy = py - cy, qz = pz - cz;
    const double a = dy * dy + dz * dz, b = 2 * (qy * dy + qz * dz), c = qy * qy + qz * qz - r * r;
    // A direction along the body has no length in the cross-section, so the quadratic would divide
    // by zero.
    if (!(a > 0))
        return false;
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return false;
    const double s = std::sqrt(disc);
    // The later crossing lies behind the start, so the whole disc does.
    if ((-b + s) / (2 * a) < 0)
        return false;
    // Negative when the start is inside the disc; HitBody relies on that sign to reject such a
    // start.
    t = (-b - s) / (2 * a);
    return true;
}

} // namespace

BranchOnOvalBaseElement::BranchOnOvalBaseElement(Pattern* ownerPattern, StraightElement* onBody,
                                                 double bodyW, double bodyD, double w, double d,
                                                 double len, double at, double across,
                                                 double turn, double tilt, int32_t branchKind)
    : PatternElement(ownerPattern, 0),
      body(onBody),
      bodyWidth(bodyW),
      bodyDepth(bodyD),
      width(w),
      depth(d),
      length(len),
      position(at),
      offset(across),
      rotation(turn),
      angle(tilt),
      kind(branchKind)
{
    SetGeometry();
}

BranchOnOvalBaseElement::~BranchOnOvalBaseElement() = default;

void BranchOnOvalBaseElement::SetGeometry()
{
    // Cleared first, so that each early return below leaves the branch unusable.
    usable = false;
    const double values[] = {bodyWidth, bodyDepth, width, depth, length, position, offset,
                             rotation, angle};
    for (double v : values)
        if (!std::isfinite(v))
            return;
    if (!(bodyWidth > 0) || !(bodyDepth > 0) || !(width > 0) || !(depth > 0) ||
        !(angle > 0 && angle < 180))
        return;
    const double ca = CosDeg(angle), sa = SinDeg(angle);
    const double cr = CosDeg(rotation), sr = SinDeg(rotation);
    const Point3D toward(0, cr, sr);
    // axis, along and side are unit vectors at right angles to each other. For an upright branch
    // of rotation 0 they are +Y, -X and +Z.
    axis = Point3D(ca, sa * cr, sa * sr);
    along = Point3D(-sa, ca * cr, ca * sr);
    side = Point3D(0, -sr, cr);
    // A slanting branch covers more of the body's length: width 200 at 30 degrees gives 400, so
    // with position 100 the axis meets the body at X 300. The open range of the angle keeps sa
    // above zero.
    footprint = width / sa;
    // The axis meets the body half the footprint from its start, offset
    // round the body; the body's surface there from outside.
    const Point3D base = Point3D(position + footprint / 2, 0, 0).Plus(side.Times(offset));
    // Width plus depth exceeds the body's reach in any direction, so the ray starts outside
    // whatever the rotation. It fails when offset carries it past the body's side.
    const Point3D outside = base.Plus(toward.Times(bodyWidth + bodyDepth));
    if (!HitBody(outside, toward, &surfacePoint))
        return;
    freeEndCentre = surfacePoint.Plus(axis.Times(length));
    // One infinite or NaN coordinate makes the sum non-finite, so a single test covers all three.
    usable = std::isfinite(freeEndCentre.x + freeEndCentre.y + freeEndCentre.z);
}

bool BranchOnOvalBaseElement::HitBody(const Point3D& p, const Point3D& dir, Point3D* hit) const
{
    // The search runs against dir. Its X part plays no role in the crossing but still shifts the
    // hit along the body, because the distance is applied to the whole of dir.
    const double dy = -dir.y, dz = -dir.z;
    const bool wide = bodyWidth >= bodyDepth;
    const double r = std::min(bodyWidth, bodyDepth) / 2;
    const double c = std::fabs(bodyWidth - bodyDepth) / 2;
    double best = 1e300;
    bool found = false;
    // The cross-section is a rectangle between the flats plus a disc at each end, and the nearest
    // entry into the three is the entry into the body. A body of 600 by 200 has r 100 and c 200. A
    // round body has c 0, so the rectangle drops out and both discs coincide.
    if (c > 1e-12) {
        double lo = -1e300, hi = 1e300;
        if (BoSlab(p.y, dy, wide ? c : r, lo, hi) && BoSlab(p.z, dz, wide ? r : c, lo, hi) &&
            hi >= 0) {
            best = lo;
            found = true;
        }
    }
    for (int32_t s : {-1, 1}) {
        double t = 0;
        if (BoDisc(p.y, p.z, dy, dz, wide ? s * c : 0, wide ? 0 : s * c, r, t) && t < best) {
            best = t;
            found = true;
        }
    }
    // A start inside the body has no entry.
    if (!found || best < 0)
        return false;
    if (hit)
        *hit = p.Minus(dir.Times(best));
    return true;
}

double BranchOnOvalBaseElement::PerimeterPosition(double y, double z, double* perimeter) const
{
    // When the body is deeper than wide the roles of y and z swap: zero is then the middle of the
    // flat at +Y and distances grow towards +Z.
    const bool wide = bodyWidth >= bodyDepth;
    const double r = std::min(bodyWidth, bodyDepth) / 2;
    const double c = std::fabs(bodyWidth - bodyDepth) / 2;
    // m runs along the long flats, n across them.
    const double m = wide ? y : z, n = wide ? z : y;
    if (perimeter)
        *perimeter = 4 * c + 2 * MathPi * r;
    // For a body of 600 by 200 the perimeter is about 1428.3, and the point at y 300, z 0 gives
    // 200 + 157.1 = 357.1.
    if (m > c)
        return c + r * std::atan2(m - c, n);
    if (m < -c)
        return 3 * c + MathPi * r + r * std::atan2(-(m + c), -n);
    // Negative on the first flat's far half. Results thus run from -c to 3c + 2 pi r and jump by a
    // whole perimeter where the last round end meets this flat, which matters when neighbouring
    // points are subtracted.
    if (n > 0)
        return m;
    return c + MathPi * r + (c - m);
}

int32_t BranchOnOvalBaseElement::GetBranchSegments()
{
    return GetNSCForDiameter(std::max(width, depth));
}

bool BranchOnOvalBaseElement::BuildEnds(DuctEnd** footOut, DuctEnd** freeOut, int32_t segments)
{
    // Cleared before any test, so that a failure never leaves an old pointer with the caller.
    if (footOut)
        *footOut = nullptr;
    if (freeOut)
        *freeOut = nullptr;
    if (!usable)
        return false;
    const int32_t n = segments < 0 ? GetBranchSegments() : segments;
    // A hair smaller, so that a branch as deep as a round body still
    // meets it at its sides.
    std::unique_ptr<DuctEnd> free(
        DuctEnd::MakeForSize(Point3D(), width - 1e-6, depth - 1e-6, -1, 90, n, 0, nullptr));
    if (!free || free->Count() < 3)
        return false;
    // The profile is made about the zero point in its own y and z; here its width is laid in the
    // plane of the body axis and its depth across it.
    for (int32_t k = 0; k < free->Count(); ++k)
        if (Point3D* q = free->PointAt(k))
            *q = freeEndCentre.Plus(along.Times(q->y)).Plus(side.Times(q->z));
    free->Centre = freeEndCentre;
    // Cloned after the free end is placed, so both profiles have the same number of points, and
    // point k of the foot lies on the line through point k of the free end parallel to the axis.
    std::unique_ptr<DuctEnd> foot(free->Clone());
    if (!foot)
        return false;
    for (int32_t k = 0; k < foot->Count(); ++k) {
        Point3D* q = foot->PointAt(k);
        // Fails too when a free end point already lies inside the body, as with a branch too short
        // for its slant.
        if (!q || !HitBody(free->GetPoint(k), axis, q))
            return false;
    }
    foot->Centre = surfacePoint;
    // Ownership passes on only once both profiles are complete; one not asked for is deleted here.
    if (footOut)
        *footOut = foot.release();
    if (freeOut)
        *freeOut = free.release();
    return true;
}

void BranchOnOvalBaseElement::SetSeamPositions(double seamAngle, int32_t count, int32_t segments)
{
    seamPoints.RemoveAll();
    // The default count matches the profiles DevelopBranch makes, so the stored indices fit them.
    const int32_t n = segments > 0 ? segments : GetBranchSegments();
    count = std::max(1, std::min(count, 4));
    if (!std::isfinite(seamAngle))
        seamAngle = 0;
    // Only sizes that are exactly equal keep a plain angle.
    if (width != depth && seamAngle < 1000)
        seamAngle = 1000;
    const int32_t code = static_cast<int32_t>(std::trunc(seamAngle));
    if (code >= 1000 && code <= 1003) {
        // The profile starts in the middle of a long side: a flat when the
        // branch is wider than deep, a round end otherwise.
        SeamPointsForCode(code, count, seamPoints, n, depth > width ? 1 : 0, 0, 0, 0);
        return;
    }
    seamPoints.InsertAt(AngleToPointIndex(NormaliseAngle(seamAngle), n, 0), -1);
    for (int32_t i = 1; i < count; ++i) {
        const int32_t index = AngleToPointIndex(NormaliseAngle(seamAngle + i * 360.0 / count), n, 0);
        // With few segments two angles can round to the same point, which is kept once, so there
        // may be fewer seams than count. Three seams from 30 degrees aim at 30, 150 and 270.
        if (seamPoints.Find(index) < 0)
            seamPoints.InsertAt(index, -1);
    }
}

bool BranchOnOvalBaseElement::DevelopBranch(const DevelopPasser* passer)
{
    // Runs before the ends are built, so it takes effect even when the branch turns out not to
    // stand on the body.
    ResetParts(0, 1);
    DuctEnd* footMade = nullptr;
    DuctEnd* freeMade = nullptr;
    if (!BuildEnds(&footMade, &freeMade, GetBranchSegments()))
        return false;
    std::unique_ptr<DuctEnd> foot(footMade), free(freeMade);
    return DevelopBranchOn(passer, *foot, *free);
}

Island* BranchOnOvalBaseElement::MakeHoleIsland()
{
    DuctEnd* footMade = nullptr;
    // Uses the same segment count as DevelopBranch, so the hole's corners come from the same foot
    // points as the edge of the branch piece.
    if (!BuildEnds(&footMade, nullptr, GetBranchSegments()))
        return nullptr;
    std::unique_ptr<DuctEnd> foot(footMade);
    return HoleIslandFromFoot(*foot);
}

bool BranchOnOvalBaseElement::CutHoleInBody(double allowance)
{
    DuctEnd* footMade = nullptr;
    if (!body || !BuildEnds(&footMade, nullptr, GetBranchSegments()))
        return false;
    std::unique_ptr<DuctEnd> foot(footMade);
    return CutHoleFromFoot(*foot, allowance);
}

bool BranchOnOvalBaseElement::BuildBranch(Pattern3D* model, int32_t, SurfaceSegmentInfo* tags,
                                          DuctEnd** footOut, DuctEnd** freeOut)
{
    DuctEnd* footMade = nullptr;
    DuctEnd* freeMade = nullptr;
    // The model takes the general circle count instead of the one derived from the branch's size,
    // so point indices here need not match those of the developed piece. On failure footOut and
    // freeOut stay as the caller passed them.
    if (!BuildEnds(&footMade, &freeMade, GetCircleSegments()))
        return false;
    std::unique_ptr<DuctEnd> foot(footMade), free(freeMade);
    // Without a model the call still hands back the two profiles.
    if (model) {
        Pattern3D::SkinOptions options;
        options.segments = tags;
        model->AddSkinBetweenEnds(foot.get(), free.get(), options);
    }
    if (footOut)
        *footOut = foot.release();
    if (freeOut)
        *freeOut = free.release();
    return true;
}

double BranchOnOvalBaseElement::BranchSurfaceArea()
{
    DuctEnd* footMade = nullptr;
    DuctEnd* freeMade = nullptr;
    if (!BuildEnds(&footMade, &freeMade, GetBranchSegments()))
        return 0;
    std::unique_ptr<DuctEnd> foot(footMade), free(freeMade);
    return SurfaceBetween(*foot, *free);
}

StraightBranchOnOval::StraightBranchOnOval(Pattern* ownerPattern, StraightElement* onBody,
                                           double bodyW, double bodyD, double w, double d,
                                           double len, double at, double across, double turn,
                                           double tilt)
    : BranchOnOvalBaseElement(ownerPattern, onBody, bodyW, bodyD, w, d, len, at, across, turn,
                              tilt, 1)
{
}
