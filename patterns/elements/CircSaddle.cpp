/*
 * Makes a flared outlet on a round body from two paired point profiles, the outlet end and the
 * foot on the body. The constructor derives the foot's extent and angles once and marks impossible
 * sizes as refused, which the later steps respect. MakeEnds builds a fresh pair for its caller,
 * and the hole, flat piece, unfolding, area and model all draw on it, so they agree point for
 * point. Flat work uses a zero origin, while the model build passes the real one and then turns
 * the result round the body axis.
 */
#include "patterns/elements/CircSaddle.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/ductend/SaddleEnds.h"
#include "patterns/elements/StraightElement.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// A whole number that a double holds exactly, so the plain != tests in the constructor are
// reliable.
constexpr double kNotGiven = 2147483647.0;

// The angle round the body (from +Y towards +Z) where the line from the
// outlet's edge at (y, z), leaning out by lean degrees towards side (+1 or
// -1), meets the body of radius r. A line that misses the body is held at
// the steepest flare that still reaches it: the line that touches it.
double FootAngle(double r, double y, double z, double lean, int32_t side)
{
    // The direction has unit length, so t squared has factor 1 and the half-b form of the
    // quadratic applies. With r 100, y 200, z 50 and lean 0: b = -200, c = 32500, disc = 7500, t =
    // 113.4, which lands at y 86.6 and an angle of 30 degrees.
    const double dz = side * SinDeg(lean), dy = -CosDeg(lean);
    // |(z, y) + t (dz, dy)|^2 = r^2, the first meeting going down.
    const double b = z * dz + y * dy, c = z * z + y * y - r * r;
    const double disc = b * b - c;
    double angle;
    if (disc >= 0) {
        const double t = -b - std::sqrt(disc);
        angle = RadToDeg(std::atan2(z + t * dz, y + t * dy));
    } else {
        const double d = std::sqrt(z * z + y * y);
        // Seen from the axis, the touching point lies acos(r / d) away from the outlet's edge: r
        // 100 and d 200 give 60 degrees. The cap at 1 keeps acos defined for an edge inside the
        // circle.
        angle = RadToDeg(std::atan2(z, y)) + side * RadToDeg(std::acos(std::fmin(1.0, r / d)));
    }
    // Keeps the foot on the half of the body that faces the outlet.
    return std::fmax(-90.0, std::fmin(90.0, angle));
}

// A half-width is measured square to the outlet's axis, so its sine is h / r: 50 on a radius of
// 100 gives 30 degrees. Anything wider than the body stops at 90, and the sign comes from side
// alone.
double HalfWidthAngle(double r, double h, int32_t side)
{
    return side * RadToDeg(std::asin(std::fmin(1.0, std::fabs(h) / r)));
}

} // namespace

CircSaddleElement::CircSaddleElement(Pattern* ownerPattern, double body, double outlet,
                                     double saddleLength, double along, double round,
                                     double at, double across, double turn, double collar,
                                     double halfWidth1, double halfWidth2, int32_t oneSide)
    : BranchOnCircBaseElement(ownerPattern), bodyDiameter(body), outletDiameter(outlet),
      flareAlong(along), flareRound(round), oneSided(oneSide)
{
    width = depth = outlet;
    cornerDiameter = outlet;
    cornerRadius = outlet / 2;
    length = saddleLength;
    angle = 90;
    position = at;
    offset = across;
    rotation = turn;
    collarLength = collar;
    kind = 2;
    const double r = body / 2;
    // Written as negated comparisons so that NaN is refused as well. The small tolerance admits an
    // outlet exactly as wide as the body despite rounding.
    if (!(r > 0) || !(outlet > 0) || !(saddleLength > 0) || !(along >= 0 && along < 90) ||
        !(round > -90 && round < 90) || !std::isfinite(at) || !std::isfinite(across) ||
        std::fabs(across) + outlet / 2 > r + 1e-9) {
        refused = 1;
        return;
    }
    // Position is the foot's low-x edge. Length 100, flare 45 and outlet 200 give a spread of 100
    // and a footprint of 400, or 300 when one-sided; outletX is position + 200 either way.
    // One-sided, the outlet covers 100 to 300 of the footprint, so its high-x edge has no flare.
    const double spread = saddleLength * TanDeg(along);
    footprint = oneSided ? outlet + spread : outlet + 2 * spread;
    outletX = oneSided ? at + spread + outlet / 2 : at + footprint / 2;
    const double top = r + saddleLength;
    footEnd = halfWidth1 != kNotGiven ? HalfWidthAngle(r, halfWidth1, 1)
                                      : FootAngle(r, top, across + outlet / 2, round, 1);
    footStart = halfWidth2 != kNotGiven ? HalfWidthAngle(r, halfWidth2, -1)
                                        : FootAngle(r, top, across - outlet / 2, round, -1);
    // The foot needs a positive opening round the body; the negated test also catches NaN angles.
    if (!(footEnd > footStart) || !std::isfinite(footprint))
        refused = 1;
    // Round the girth angles run from +Z towards +Y: the middle of the hole.
    aroundAngle = rotation - (footStart + footEnd) / 2;
}

CircSaddleElement::~CircSaddleElement() = default;

// Both outputs are nulled first and filled only once everything has succeeded, so a false return
// hands over nothing. A caller may pass null for an end it does not want, and that end is deleted
// here.
bool CircSaddleElement::MakeEnds(DuctEnd** footMade, DuctEnd** outletMade, Point3D from)
{
    if (footMade)
        *footMade = nullptr;
    if (outletMade)
        *outletMade = nullptr;
    if (refused)
        return false;
    const int32_t n = GetNSCForDiameter(outletDiameter);
    const Point3D centre = from.Plus(Point3D(outletX, bodyDiameter / 2 + length, offset));
    std::unique_ptr<DuctEnd> outlet(new (std::nothrow) CircEnd(centre, outletDiameter, 180, n));
    if (!outlet)
        return false;
    // The foot is built from the outlet's points before either is shifted, which pairs point k of
    // one with point k of the other.
    std::unique_ptr<DuctEnd> foot(new (std::nothrow) SaddleOnCircEnd(
        *outlet, bodyDiameter, from.x + FootMiddle(), footprint, footStart, footEnd,
        rectangularFoot));
    if (!foot || foot->Count() != outlet->Count())
        return false;
    // The x origin already went in through the foot's constructor, so only y and z remain to be
    // added.
    foot->Translate(Point3D(0, from.y, from.z), 1, 0);
    // Point 0 at the far end along the body, as the branches have it.
    const int32_t turn = -(outlet->NSC / 4 + 2);
    // Both profiles shift by the same amount or the pairing would break. With NSC 36 the shift is
    // -(9 + 2) = -11.
    outlet->ShiftStart(turn, 0);
    foot->ShiftStart(turn, 0);
    if (footMade)
        *footMade = foot.release();
    if (outletMade)
        *outletMade = outlet.release();
    return true;
}

// The hole is net: body and allowance are unused, and CutHoleInBody sets the allowance on the
// finished outline.
Island* CircSaddleElement::MakeHoleIsland(StraightElement*, double, int32_t)
{
    DuctEnd* footMade = nullptr;
    DuctEnd* outletMade = nullptr;
    if (!MakeEnds(&footMade, &outletMade, Point3D()))
        return nullptr;
    std::unique_ptr<DuctEnd> foot(footMade), outlet(outletMade);
    return DevelopHoleOfEnd(*foot, bodyDiameter, 1, 1);
}

void CircSaddleElement::CutHoleInBody(StraightElement* body, double allowance, int32_t)
{
    if (!body || refused)
        return;
    std::unique_ptr<Island> island(MakeHoleIsland(body, allowance, 0));
    if (!island)
        return;
    island->SetSectionValue(-allowance / 2, 0);
    // The outline starts at the foot's far end, at the middle of its angles.
    const double r = bodyDiameter / 2, middle = (footStart + footEnd) / 2;
    // The lateral offset stands for the middle angle: foot angles -20 and 40 have the middle 10,
    // and r 100 gives 17.4. The round body's CutHole turns that back into 10 degrees by arcsine.
    body->CutHole(island.get(), position + footprint, r * SinDeg(middle), rotation);
}

namespace {

// C from A and B by its distances, on the side of AB away from Q.
Point2D CsPlace(const Point2D& a, const Point2D& b, double toA, double toB, const Point2D& q)
{
    const Point2D ab = b - a;
    const double l = std::hypot(ab.X(), ab.Y());
    if (!(l > 0))
        return a;
    const Point2D e = ab.Times(1 / l), n(-e.Y(), e.X());
    // Foot of the height on AB, measured from A. Sides 3 and 4 over a base of 5 give x = 1.8 and h
    // = 2.4; the fmax below keeps a flat triangle from rooting a tiny negative.
    const double x = (toA * toA - toB * toB + l * l) / (2 * l);
    const double h = std::sqrt(std::fmax(0.0, toA * toA - x * x));
    const Point2D aq = q - a;
    const double side = e.X() * aq.Y() - e.Y() * aq.X();
    return a + e.Times(x) + n.Times(side > 0 ? -h : h);
}

double CsDistance(const Point3D& p, const Point3D& q)
{
    return p.Minus(q).Length();
}

} // namespace

// The three arrays are emptied before any check, so false leaves them empty. On success each holds
// last - first + 1 points, both ends included.
bool CircSaddleElement::UnfoldRange(int32_t first, int32_t last, DynArray<Point2D>& outlet2D,
                                    DynArray<Point2D>& foot2D, DynArray<Point3D>& foot3D)
{
    outlet2D.RemoveAll();
    foot2D.RemoveAll();
    foot3D.RemoveAll();
    DuctEnd* footMade = nullptr;
    DuctEnd* outletMade = nullptr;
    if (!MakeEnds(&footMade, &outletMade, Point3D()))
        return false;
    std::unique_ptr<DuctEnd> foot(footMade), outlet(outletMade);
    if (first < 0 || last >= outlet->Count() || first >= last)
        return false;
    Point2D o(0, 0), f(0, -CsDistance(outlet->GetPoint(first), foot->GetPoint(first)));
    outlet2D.InsertAt(o, -1);
    foot2D.InsertAt(f, -1);
    foot3D.InsertAt(foot->GetPoint(first), -1);
    // Each triangle unfolds away from the last point laid that stands off
    // its shared edge (repeated profile points lay none); the first strip
    // opens to +x, and the caller places the result.
    std::vector<Point2D> laid = {Point2D(-1, f.Y() / 2), o, f};
    auto away = [&laid](const Point2D& a, const Point2D& b) {
        const Point2D ab = b - a;
        const double l = std::hypot(ab.X(), ab.Y());
        // Searches from the newest point back. The cross product grows with the edge's length,
        // hence a tolerance scaled by its square.
        for (size_t k = laid.size(); k-- > 0;) {
            const Point2D ap = laid[k] - a;
            if (std::fabs(ab.X() * ap.Y() - ab.Y() * ap.X()) > 1e-9 * (1 + l * l))
                return laid[k];
        }
        return Point2D(a.X() - ab.Y(), a.Y() + ab.X());
    };
    for (int32_t j = first; j < last; ++j) {
        const Point3D oj = outlet->GetPoint(j), fj = foot->GetPoint(j);
        const Point3D on = outlet->GetPoint(j + 1), fn = foot->GetPoint(j + 1);
        // As the surface area counts them: (O j, O j+1, F j), (O j+1, F j+1, F j).
        const Point2D o2 = CsPlace(o, f, CsDistance(oj, on), CsDistance(fj, on), away(o, f));
        // The new outlet point is recorded before the second triangle, whose shared edge it
        // belongs to; the search passes over it and normally finds the previous outlet point.
        laid.push_back(o2);
        const Point2D f2 = CsPlace(o2, f, CsDistance(on, fn), CsDistance(fj, fn), away(o2, f));
        laid.push_back(f2);
        o = o2;
        f = f2;
        outlet2D.InsertAt(o, -1);
        foot2D.InsertAt(f, -1);
        foot3D.InsertAt(fn, -1);
    }
    return true;
}

// Returns 0 without ends. Indexing the foot by the outlet's count relies on MakeEnds having
// checked that the two are equal.
double CircSaddleElement::OutletSurfaceArea()
{
    DuctEnd* footMade = nullptr;
    DuctEnd* outletMade = nullptr;
    if (!MakeEnds(&footMade, &outletMade, Point3D()))
        return 0;
    std::unique_ptr<DuctEnd> foot(footMade), outlet(outletMade);
    double area = 0;
    for (int32_t k = 0; k + 1 < outlet->Count(); ++k) {
        const Point3D a = outlet->GetPoint(k), b = outlet->GetPoint(k + 1);
        const Point3D c = foot->GetPoint(k), d = foot->GetPoint(k + 1);
        area += a.TriangleArea(b, c) + b.TriangleArea(d, c);
    }
    return area;
}

void CircSaddleElement::DevelopBranch(const DevelopPasser* passer, Pattern* tagPattern)
{
    ResetParts(0, 1);
    if (refused)
        return;
    const int32_t n = GetNSCForDiameter(outletDiameter);
    DuctEnd* footMade = nullptr;
    DuctEnd* outletMade = nullptr;
    if (!MakeEnds(&footMade, &outletMade, Point3D()))
        return;
    std::unique_ptr<DuctEnd> foot(footMade), outlet(outletMade);
    // Without given seams the piece opens at point 0, which MakeEnds put at the far end along the
    // body. The seam count below is therefore at least 1.
    if (seamPoints.Count() == 0)
        seamPoints.InsertAt(0, -1);
    const int32_t firstEnd = passer ? passer->GetEndNumber(0) : 0;
    const int32_t seamCount = seamPoints.Count();
    std::unique_ptr<DevelopPasser> own(passer ? passer->Clone()
                                              : new (std::nothrow) DevelopPasser());
    if (!own)
        return;
    // Set on a copy, so the caller's passer keeps its own value; a negative collar counts as none.
    own->SetReal(2, std::fmax(collarLength, 0.0));
    outlet->SetDevelopValues(1, outletDiameter, 0);
    foot->SetDevelopValues(0, outletDiameter, 0);
    OwnedElement<EndDeveloper> developer(new (std::nothrow) EndDeveloper(
        this, outlet.get(), foot.get(), &seamPoints, own.get(), 0));
    if (!developer)
        return;
    developer->SegmentLength = outletDiameter * MathPi / n;
    developer->SegmentFlag = 1;
    developer->Develop(0, nullptr);
    developer.Output();
    if (tagPattern)
        tagPattern->TagLastSides(this, firstEnd, seamCount, 0);
}

void CircSaddleElement::BuildBranch(const BuildBranchArgs& args)
{
    if (args.freeEnd)
        *args.freeEnd = nullptr;
    if (args.rootEnd)
        *args.rootEnd = nullptr;
    if (refused)
        return;
    // Everything is built in a local model and appended last, so a failure on the way leaves the
    // target model untouched.
    std::unique_ptr<Pattern3D> local(new (std::nothrow) Pattern3D(owner));
    if (!local)
        return;
    // Rotation 90 is the position the ends are made in, so it needs no turn and no group.
    tilt = 90 - rotation;
    if (tilt != 0)
        local->BeginGroup();
    origin = args.origin;
    DuctEnd* footMade = nullptr;
    DuctEnd* outletMade = nullptr;
    if (!MakeEnds(&footMade, &outletMade, origin))
        return;
    std::unique_ptr<DuctEnd> foot(footMade), outlet(outletMade);
    work[2] = origin;
    rootCentre = foot->Centre;
    endCentre = outlet->Centre;
    tip = endCentre.PlusY(std::fmax(collarLength, 0.0));
    // Taken before the turn, which is about the body axis X and so leaves x unchanged.
    tipX = tip.x;
    axis = Point3D(1, 0, 0);
    if (!args.noModel) {
        Pattern3D::SkinOptions options;
        options.segments = args.faceTags;
        local->AddSkinBetweenEnds(foot.get(), outlet.get(), options);
        if (collarLength > 0) {
            std::unique_ptr<DuctEnd> top(outlet->Clone());
            if (top) {
                top->TranslateXYZ(0, collarLength, 0, 1);
                local->AddSkinBetweenEnds(outlet.get(), top.get(), Pattern3D::SkinOptions());
            }
        }
        if (args.connector > 0)
            local->AddEndInfo(tip, 0, args.connector);
        if (args.endLabel > 0 && !sizesAdjusted)
            local->AddEndNumberLabel(rootCentre, args.endLabel, 0);
    }
    if (tilt != 0) {
        local->RotateGroup(work[2], tilt, 0, 0, 0);
        local->EndGroup();
        rootCentre.RotateAbout(&work[2], tilt, 0, 0);
        endCentre.RotateAbout(&work[2], tilt, 0, 0);
        tip.RotateAbout(&work[2], tilt, 0, 0);
        // Without turnEnds the returned ends stay in the upright position, although rootCentre,
        // endCentre and tip have been turned.
        if (args.turnEnds) {
            foot->Rotate(work[2], tilt, 0, 0, 0, 0);
            outlet->Rotate(work[2], tilt, 0, 0, 0, 0);
        }
    }
    if (args.rootEnd)
        *args.rootEnd = foot.release();
    if (args.freeEnd)
        *args.freeEnd = outlet.release();
    if (!args.noModel) {
        Pattern3D* target = args.model ? args.model : owner->model3D;
        if (target)
            target->Append(local.get(), 1);
    }
}
