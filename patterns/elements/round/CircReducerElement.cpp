/*
 * Holds the body of a round reducer as two diameters, a length and the offsets of the far centre,
 * builds the end profiles from them, puts the body into a 3D model and answers queries on its
 * size. The constructor settles whether the body is coaxial, which later decides how it unfolds.
 * PositionEnds makes the pair of ends, which the element owns; building the 3D cone calls it anew,
 * so earlier ends are gone afterwards. A new body length leaves ends already built as they were
 * until PositionEnds runs again.
 */
#include "patterns/elements/round/CircReducerElement.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/elements/Def.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/model3d/Pattern3D.h"

CircReducerElement::CircReducerElement(Pattern* ownerPattern, double d1Given, double d2Given,
                                       double lengthGiven, double offset1Given,
                                       double offset2Given, double collar1Given,
                                       double collar2Given, int32_t concentric,
                                       int32_t forceTriangulation, double endBAngleGiven,
                                       int32_t centreOffsetsGiven)
    : PatternElement(ownerPattern, 0), d1(d1Given), d2(d2Given), length(lengthGiven),
      r1(d1Given / 2), r2(d2Given / 2), collar1(collar1Given), collar2(collar2Given),
      offset1(offset1Given), offset2(offset2Given), endBAngle(endBAngleGiven), yOffset(0),
      zOffset(0)
{
    // The centre of end B comes from centre offsets as given, from a concentric body, or from edge
    // offsets converted here. With r1 100, r2 50, endBAngle 90 and both edge offsets 50, yOffset
    // and zOffset come to 0 and the body is coaxial; an offset1 of 0 gives yOffset 50 and an
    // eccentric body.
    if (centreOffsetsGiven) {
        yOffset = offset1;
        zOffset = offset2;
        coaxial = 0;
    } else {
        if (concentric) {
            offset1 = offset2 = r1 - r2;
            coaxial = 1;
        } else {
            yOffset = r1 - SinDeg(endBAngle) * r2 - offset1;
            zOffset = r2 + offset2 - r1;
            coaxial = yOffset == 0 && zOffset == 0 ? 1 : 0;
        }
        if (forceTriangulation)
            coaxial = 0;
    }
    // A cylinder is always triangulated.
    if (d1 == d2)
        coaxial = 0;
}

CircReducerElement::~CircReducerElement()
{
    delete endA;
    delete endB;
}

int32_t CircReducerElement::SetBodyLength(double value)
{
    length = value;
    return 1;
}

double CircReducerElement::RadiusAt(double x) const
{
    // A body of no length has its two radii at its one plane.
    if (!(length != 0))
        return x > 0 ? r2 : r1;
    // Linear between the ends and carried on beyond them: radii 100 and 50 over length 200 give
    // 87.5 at x 50 and 110 at x -40.
    return r1 - (r1 - r2) * x / length;
}

// Gives a diameter: twice the largest r that passes the fits test, counted down in fixed steps
// from the body's radius at x. A beta of 0 or less gives two units, and an n of 0 or less gives 0.
double CircReducerElement::GetMaxBranchDiameter(double x, double beta, int32_t n)
{
    const double scale = GetUnitScale();
    if (beta <= 0)
        return 2 * scale;
    const double start = RadiusAt(x);
    if (!(start > 0) || n <= 0)
        return start > 0 ? 0 : 2 * start;
    const double step = scale / 25;
    const double c = CosDeg(360.0 / n), s = SinDeg(360.0 / n), sb = SinDeg(beta);
    auto fits = [&](double r) { return c * r <= RadiusAt(s * r / sb + x); };
    // The steps from the end radius down to the first that fits, counted at
    // once: the cone's radius is linear along it.
    const double k = length != 0 ? c + (r1 - r2) * s / (length * sb) : c;
    // With the linear radius put in, the fits test becomes k * r <= start. For radii 100 and 50
    // over length 200, x 0, beta 90, n 24 and a unit scale of 1, k is 1.0306 and start / k is
    // 97.03; 75 steps of 0.04 down from 100 give r 97 and a diameter of 194.
    double r = start;
    if (k > 0 && start / k < start)
        r = start - std::ceil((start - start / k) / step) * step;
    // Rounding can put the computed step count slightly off; these two loops, of at most four
    // steps each, settle r with the test itself.
    for (int32_t guard = 0; guard < 4 && r + step <= start && fits(r + step); ++guard)
        r += step;
    for (int32_t guard = 0; guard < 4 && r > 0 && !fits(r); ++guard)
        r -= step;
    return 2 * r;
}

// Bodies the question does not apply to, such as split, triangulated or pointed ones, pass with 1.
int32_t CircReducerElement::CheckDevelopmentFits(int32_t seam)
{
    const double rmax = std::fmax(r1, r2), rmin = std::fmin(r1, r2);
    if (splitAngles.Count() > 1 || !coaxial || rmin <= 0)
        return 1;
    const double alpha = AngleOf(rmax - rmin, length, false, 0.01);
    if (!(SinDeg(alpha) > 0) || !(CosDeg(alpha) > 0))
        return 1;
    const double s = length / CosDeg(alpha);
    const double rhoS = rmin / SinDeg(alpha);
    const double theta = rmax * 360 / (s + rhoS);
    if (theta <= 180)
        return 1;
    // Both seam allowances are measured as angles at the small slant radius, where the open wedge
    // is narrowest. Radii 100 and 50 over length 10 give a theta of 353, so 7 degrees stay free;
    // allowances of 5 on both edges take 5.6 degrees each, and the answer is 0.
    const double gap = AngleOf(GetSeamEdgeAllowance(seam, 0), rhoS, false, 0.01) +
                       AngleOf(GetSeamEdgeAllowance(seam, 1), rhoS, false, 0.01);
    return gap >= 360 - theta ? 0 : 1;
}

int32_t CircReducerElement::GetDevelopmentNSC(Pattern3D* /*model*/)
{
    return GetNSCForDiameter(std::fmax(d1, d2));
}

int32_t CircReducerElement::GetSplitNSC(int32_t pieces)
{
    if (coaxial)
        return 0;
    return RoundUpSegments(pieces, GetNSCForDiameter(std::fmax(d1, d2)));
}

// The start angle stays first and as given, since DevelopRadial takes the first split for the
// seam; later ones are normalised and exact repeats dropped. Start 90 with n 3 gives 90, 210 and
// 330.
void CircReducerElement::SetSplitAngles(double start, int32_t n)
{
    splitAngles.RemoveAll();
    splitAngles.InsertAt(start, -1);
    for (int32_t i = 1; i < n; ++i) {
        const double a = NormaliseAngle(360.0 / n * i + start);
        if (splitAngles.Find(a) < 0)
            splitAngles.InsertAt(a, -1);
    }
}

void CircReducerElement::PositionEnds(const Point3D& origin, int32_t nsc, double zAngle,
                                      double yAngle, double xAngle, double twist)
{
    if (nsc == -1)
        nsc = GetNSCForDiameter(std::fmax(d1, d2));
    const double tiny = GetUnitScale() / 25;
    // Both pointers are cleared before the new ends are made, so a failed allocation leaves null
    // and not a deleted end; callers test both.
    delete endA;
    delete endB;
    endA = endB = nullptr;
    const Point3D farCentre = origin + Point3D(length, yOffset, zOffset);
    // A pointed end has no circle of its own, so one of a tiny diameter takes its place.
    endA = new (std::nothrow) CircEnd(origin, d1 > 0 ? d1 : tiny, 90, nsc);
    endB = new (std::nothrow) CircEnd(farCentre, d2 > 0 ? d2 : tiny, endBAngle, nsc);
    if (!endA || !endB)
        return;
    for (DuctEnd* end : {endA, endB}) {
        if (zAngle != 0)
            end->Rotate(origin, 0, 0, zAngle, 0, 0);
        if (yAngle != 0)
            end->Rotate(origin, 0, yAngle, 0, 0, 0);
        if (xAngle != 0)
            end->Rotate(origin, xAngle, 0, 0, 0, 0);
    }
    // A twist turns both ends about the body's axis through the origin.
    if (twist != 0) {
        // Taken after the turns, so the twist follows the body where it now lies; with both
        // centres in one point there is no axis and no twist.
        Point3D axis = endB->Centre - endA->Centre;
        const double size = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (size > 0) {
            axis = axis * (1 / size);
            Matrix3D turn;
            turn.SetRotationAboutAxis(axis, -twist);
            for (DuctEnd* end : {endA, endB}) {
                end->Translate(origin, 1, 1);
                end->Transform(turn, 1, 0);
                end->Translate(origin, 1, 0);
            }
        }
    }
}

void CircReducerElement::BuildCone3D(const Point3D& origin, double zAngle, Pattern3D* target)
{
    Pattern3D* model = target ? target : owner ? owner->model3D : model3D;
    if (!model)
        return;
    PositionEnds(origin, GetNSCForDiameter(std::fmax(d1, d2)), zAngle, 0, 0, 0);
    if (!endA || !endB)
        return;
    Pattern3D::SkinOptions options;
    model->AddSkinBetweenEnds(endA, endB, options);
    // The collars: end A's back along the axis, end B's beyond its plane.
    if (collar1 > 0) {
        const Point3D back(-collar1 * CosDeg(zAngle), -collar1 * SinDeg(zAngle), 0);
        std::unique_ptr<DuctEnd> outer(endA->Clone(1, -1, &back, 1));
        if (outer)
            model->AddSkinBetweenEnds(outer.get(), endA, options);
    }
    if (collar2 > 0) {
        // An endBAngle of 90 makes a full turn with the 270, which leaves zAngle, the direction of
        // the body's axis.
        const double a = endBAngle + 270 + zAngle;
        const Point3D beyond(collar2 * CosDeg(a), collar2 * SinDeg(a), 0);
        std::unique_ptr<DuctEnd> outer(endB->Clone(1, -1, &beyond, 1));
        if (outer)
            model->AddSkinBetweenEnds(endB, outer.get(), options);
    }
    AddSeamsAndCentreLines3D(model, origin, zAngle);
}

void CircReducerElement::AddSeamsAndCentreLines3D(Pattern3D* target, const Point3D& origin,
                                                  double zAngle)
{
    Pattern3D* model = target ? target : owner ? owner->model3D : model3D;
    if (!model)
        return;
    // In the body's own frame (axis along X), then turned about Z.
    auto turned = [&origin, zAngle](const Point3D& p) {
        const double c = CosDeg(zAngle), s = SinDeg(zAngle);
        const Point3D d = p - origin;
        return origin + Point3D(d.x * c - d.y * s, d.x * s + d.y * c, d.z);
    };
    const Point3D farCentre = origin + Point3D(length, yOffset, zOffset);
    for (int32_t i = 0; i < splitAngles.Count(); ++i) {
        const double a = splitAngles.At(i);
        const Point3D onA = origin + Point3D(0, r1 * CosDeg(a), r1 * SinDeg(a));
        const Point3D onB = farCentre + Point3D(0, r2 * CosDeg(a), r2 * SinDeg(a));
        model->AddLine(turned(onA), turned(onB), 127, 32768);
    }
    model->AddLine(turned(farCentre), turned(origin), 63, 4);
    if (collar1 > 0)
        model->AddLine(turned(origin), turned(origin - Point3D(collar1, 0, 0)), 63, 4);
    if (collar2 > 0) {
        // zAngle is left out here, unlike in BuildCone3D, because turned adds it.
        const double a = endBAngle + 270;
        model->AddLine(turned(farCentre),
                       turned(farCentre + Point3D(collar2 * CosDeg(a), collar2 * SinDeg(a), 0)),
                       63, 4);
    }
}
