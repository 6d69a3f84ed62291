/*
 * Computes the plan geometry of a rectangular bend and keeps the settings that shape it.
 * ComputeCorners turns the widths, radii, extensions and angle into the corner array A and the two
 * curve centres; the polylines, the mitred heel length and the cheek area read those results, so
 * it has to run before them. FitEndAllowances changes the extensions that ComputeCorners uses, so
 * a fit made afterwards leaves the corners stale until they are computed again.
 */
#include "patterns/elements/rect/RectBendElement.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "patterns/elements/Airturn.h"
#include "patterns/elements/Splitter.h"

namespace {

constexpr double kRbPi = 3.14159265358979323846;

// The angle is in degrees, anticlockwise from +X, and z is carried over unchanged.
Point3D RbPolar(const Point3D& from, double length, double angle)
{
    const double a = angle * kRbPi / 180.0;
    return Point3D(from.x + length * std::cos(a), from.y + length * std::sin(a), from.z);
}

} // namespace

RectBendElement::RectBendElement(
    Pattern* ownerPattern, double outletWidthGiven, double depthGiven, double inletWidthGiven,
    double slantedGiven, double throatLengthGiven, double heelLengthGiven, double angleGiven,
    double throatRadiusGiven, double heelRadiusGiven, double throatOutletGiven,
    double throatInletGiven, double heelOutletGiven, double heelInletGiven, double stepGiven,
    double slantAngleGiven, double offsetAGiven, double offsetBGiven, int32_t slantedFlag,
    int32_t chordFlag, int32_t mitredFlag, int32_t symbolFlag, int32_t layoutGiven,
    int32_t outletEndGiven, int32_t inletEndGiven, int32_t seamGiven, int32_t splitterGiven)
    : PatternElement(ownerPattern, 0), outletWidth(outletWidthGiven), depth(depthGiven),
      inletWidth(inletWidthGiven), slantedOutletWidth(slantedGiven),
      throatLength(throatLengthGiven), heelLength(heelLengthGiven), angle(angleGiven),
      throatRadius(throatRadiusGiven), heelRadius(heelRadiusGiven),
      throatOutletExt(throatOutletGiven), throatInletExt(throatInletGiven),
      heelOutletExt(heelOutletGiven), heelInletExt(heelInletGiven), outletStep(stepGiven),
      slantAngle(slantAngleGiven), annotationOffsetA(offsetAGiven),
      annotationOffsetB(offsetBGiven), slantedOutlet(slantedFlag), chordThroat(chordFlag),
      mitredHeel(mitredFlag), outletSymbol(symbolFlag), annotationLayout(layoutGiven),
      outletEnd(outletEndGiven), inletEnd(inletEndGiven), seam(seamGiven),
      splitterOption(splitterGiven)
{
    // This snapshot lets FitEndAllowances start again from the given sizes; its order must match
    // the restore there.
    constructed[0] = throatRadius;
    constructed[1] = heelRadius;
    constructed[2] = throatOutletExt;
    constructed[3] = throatInletExt;
    constructed[4] = heelOutletExt;
    constructed[5] = heelInletExt;
    for (int32_t& d : annotationDims)
        d = -1;
    RefreshFromOwner();
}

RectBendElement::~RectBendElement()
{
    while (splitters.Count() > 0)
        splitters.RemoveAt(splitters.Count() - 1, true);
    delete airturn;
}

void RectBendElement::RefreshFromOwner()
{
    if (!owner)
        return;
    number = owner->number;
    secondSkinPass = owner->secondSkinPass;
    mirrorAboutOrigin = owner->mirrorAboutOrigin;
}

void RectBendElement::SetAnnotationDims(const int32_t* dims)
{
    // A non-null array must hold at least twelve values; null puts back the -1 of a new element.
    for (int32_t i = 0; i < 12; ++i)
        annotationDims[i] = dims ? dims[i] : -1;
}

void RectBendElement::SetSeamEdge(int32_t piece, int32_t endSelector, int32_t seamNumber,
                                  int32_t skin, int32_t centreNotch)
{
    seamEdgePiece = piece;
    seamEdgeSelector = endSelector;
    seamEdgeSeam = seamNumber;
    seamEdgeSkin = skin;
    seamEdgeCentreNotch = centreNotch;
}

// The spec may be null for a plain yes or no, and it is left untouched when the answer is false.
bool RectBendElement::GetSeamEdge(int32_t piece, int32_t end, SeamEdgeSpec* spec) const
{
    if (seamEdgePiece == PieceNone || piece != seamEdgePiece)
        return false;
    // The selector picks which end is marked, 1 for the outlet and 2 for the inlet, while the
    // argument is compared with that end's own number.
    const bool atEnd = (seamEdgeSelector == 1 && end == outletEnd) ||
                       (seamEdgeSelector == 2 && end == inletEnd);
    if (!atEnd)
        return false;
    if (spec) {
        spec->end = end;
        spec->seam = seamEdgeSeam;
        spec->skinValue = seamEdgeSkin;
        spec->centreNotch = seamEdgeCentreNotch;
    }
    return true;
}

void RectBendElement::SetHeelOptions(int32_t split, int32_t onePiece, int32_t mode)
{
    heelSplit = split;
    onePieceCheeks = onePiece;
    heelSplitMode = mode;
}

// An extension of 50 with an allowance of 10 becomes 60 with add set. Repeating the call changes
// nothing, and a later call without add brings it back to 50.
void RectBendElement::FitEndAllowances(int32_t add, int32_t /*concentric*/)
{
    if (fitted && fitMode == add)
        return;
    // A change of mode first goes back to the constructed sizes, otherwise the allowances of two
    // fits would pile up.
    if (fitted) {
        throatRadius = constructed[0];
        heelRadius = constructed[1];
        throatOutletExt = constructed[2];
        throatInletExt = constructed[3];
        heelOutletExt = constructed[4];
        heelInletExt = constructed[5];
    }
    fitMode = add;
    fitted = 1;
    // An end number of zero or less counts as no allowance, and the sign of an allowance is
    // dropped so that it can only lengthen.
    const double outletAllowance = outletEnd > 0 ? std::fabs(GetConnectorAllowance(outletEnd, 0)) : 0;
    const double inletAllowance = inletEnd > 0 ? std::fabs(GetConnectorAllowance(inletEnd, 0)) : 0;
    if (add) {
        throatOutletExt += outletAllowance;
        heelOutletExt += outletAllowance;
        throatInletExt += inletAllowance;
        heelInletExt += inletAllowance;
    }
    fitChanges[0] = throatOutletExt - constructed[2];
    fitChanges[1] = throatInletExt - constructed[3];
}

// With the origin at zero, inlet and outlet widths 200, angle 90, throat radius 100, heel radius
// 300, extensions 50 and no step, A[1] is (-100, 50), both centres are (-200, 50), A[2] is (-200,
// 150), A[3] is (-250, 150), A[4] is (-250, 350) and A[5] is (-200, 350).
void RectBendElement::ComputeCorners(const Point3D& origin, Point3D* throatCentreOut,
                                     Point3D* heelCentreOut)
{
    A[0] = origin + Point3D(-inletWidth / 2, 0, depth / 2);
    A[1] = A[0] + Point3D(0, throatInletExt, 0);
    throatCentre = A[1] - Point3D(throatRadius, 0, 0);
    A[2] = RbPolar(throatCentre, throatRadius, angle);
    A[3] = RbPolar(A[2], throatOutletExt, angle + 90);
    A[4] = RbPolar(RbPolar(A[3], outletWidth, angle), outletStep, angle + 90);
    // Going back by the step as well cancels the step in A[4], so A[5] depends on the heel
    // extension alone.
    A[5] = RbPolar(A[4], heelOutletExt + outletStep, angle - 90);
    A[7] = A[0] + Point3D(inletWidth, 0, 0);
    A[6] = A[7] + Point3D(0, heelInletExt, 0);
    heelCentre = A[6] - Point3D(heelRadius, 0, 0);
    for (int32_t i = 0; i < 8; ++i)
        A[8 + i] = A[i] - Point3D(0, 0, depth);
    if (throatCentreOut)
        *throatCentreOut = throatCentre;
    if (heelCentreOut)
        *heelCentreOut = heelCentre;
}

// For radius 100 and angle 90 the chord gives about 141.4 and the arc about 157.1. The divisor 360
// halves the angle while converting it to radians.
double RectBendElement::ThroatCurveLength() const
{
    if (!(throatRadius > 0))
        return 0;
    if (chordThroat)
        return 2 * throatRadius * std::sin(angle * kRbPi / 360.0);
    return throatRadius * angle * kRbPi / 180.0;
}

double RectBendElement::HeelCurveLength() const
{
    // A mitred heel without a radius is a straight line between corners, so this branch needs
    // ComputeCorners to have run.
    if (mitredHeel && !(heelRadius > 0))
        return std::hypot(A[5].x - A[6].x, A[5].y - A[6].y);
    if (!(heelRadius > 0))
        return 0;
    return heelRadius * angle * kRbPi / 180.0;
}

// Writes steps + 3 points for steps of 1 or more, so the buffer must have room for them. All
// points get the given z, whatever the height of the corners.
int32_t RectBendElement::ThroatPolyline(Point3D* out, int32_t steps, double z) const
{
    int32_t n = 0;
    auto put = [&](const Point3D& p) { out[n++] = Point3D(p.x, p.y, z); };
    put(A[0]);
    put(A[1]);
    for (int32_t i = 1; i < steps; ++i) {
        if (throatRadius > 0 && !chordThroat)
            put(RbPolar(throatCentre, throatRadius, angle * i / steps));
        else
            put(A[1] + (A[2] - A[1]) * (double(i) / steps));
    }
    put(A[2]);
    put(A[3]);
    return n;
}

int32_t RectBendElement::HeelPolyline(Point3D* out, int32_t steps, double z) const
{
    int32_t n = 0;
    auto put = [&](const Point3D& p) { out[n++] = Point3D(p.x, p.y, z); };
    put(A[7]);
    put(A[6]);
    for (int32_t i = 1; i < steps; ++i) {
        // Without a radius the heel is divided evenly along the straight line A[6] to A[5], which
        // keeps the point count equal to the throat's.
        if (heelRadius > 0)
            put(RbPolar(heelCentre, heelRadius, angle * i / steps));
        else
            put(A[6] + (A[5] - A[6]) * (double(i) / steps));
    }
    put(A[5]);
    put(A[4]);
    return n;
}

double RectBendElement::CheekArea() const
{
    // Twice the signed area by Green's theorem over the outline: lines
    // exactly, and the curves as arcs.
    double twice = 0;
    auto line = [&twice](const Point3D& p, const Point3D& q) { twice += p.x * q.y - q.x * p.y; };
    // Integrates x dy - y dx along the arc, with angles in degrees; running from the larger angle
    // to the smaller gives the opposite sign.
    auto arc = [&twice](const Point3D& c, double r, double from, double to) {
        const double a0 = from * kRbPi / 180.0, a1 = to * kRbPi / 180.0;
        twice += r * r * (a1 - a0) + c.x * r * (std::sin(a1) - std::sin(a0)) -
                 c.y * r * (std::cos(a1) - std::cos(a0));
    };
    line(A[7], A[0]);
    line(A[0], A[1]);
    if (throatRadius > 0 && !chordThroat)
        arc(throatCentre, throatRadius, 0, angle);
    else
        line(A[1], A[2]);
    line(A[2], A[3]);
    line(A[3], A[4]);
    line(A[4], A[5]);
    // The outline is walked in one direction, so the heel arc runs from the angle back to 0,
    // against the throat arc.
    if (heelRadius > 0)
        arc(heelCentre, heelRadius, angle, 0);
    else
        line(A[5], A[6]);
    line(A[6], A[7]);
    return std::fabs(twice) / 2;
}
