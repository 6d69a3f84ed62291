// The rectangular bend's geometry record: widths, radii, extensions and leg
// lengths from the dims and options, the element built from it, and the
// dim check.
#include "patterns/rectbends/RectBend.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectBendElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr double kRbcPi = 3.14159265358979323846;

double RbcSin(double a) { return std::sin(a * kRbcPi / 180.0); }
double RbcCos(double a) { return std::cos(a * kRbcPi / 180.0); }
double RbcTan(double a) { return std::tan(a * kRbcPi / 180.0); }

bool RbcIsNumber(double v)
{
    return v < PatternDim::ChoiceBase;
}

// Rounds to five decimals, halves away from zero. SolveOverallLegs rounds both sides of its
// comparison, so 100.0000001 less 100.0000004 counts as 0 and not as a negative length.
double RbcRound5(double v)
{
    const double f = 100000.0;
    return v < 0 ? -std::floor(-v * f + 0.5) / f : std::floor(v * f + 0.5) / f;
}

// Both bounds count as inside. NaN fails both comparisons and so comes out as outside.
bool RbcWithin(double v, double low, double high)
{
    return low <= v && v <= high;
}

} // namespace

// Widths of 500 and 300 round a throat radius of 100 give 600 - 200 = 400 at 90 degrees, but 600 -
// 400 = 200 at 60. A small angle with unequal widths can take the result below zero. Equal widths
// return early, which keeps the division away from an angle of 0.
double RectBend::BendHeelRadius(double w1, double w2, double rt, double angle)
{
    const double wmax = std::fmax(w1, w2), wmin = std::fmin(w1, w2);
    if (wmax == wmin)
        return wmax + rt;
    // sin(a) tan(a / 2) written as 2 sin^2(a / 2): finite up to 180 degrees.
    const double s = RbcSin(angle / 2);
    return wmax + rt - (wmax - wmin) / (2 * s * s);
}

// c is the change in tangent length when the heel radius is rh instead of rn; the narrower end
// also gets the width difference times the cotangent. With rh equal to rn, widths 500 and 300 at
// 90 degrees give h1 = e1 and h2 = 200 + e2. Passing rh = 0 measures out to a sharp heel corner.
void RectBend::BendHeelExtensions(double w1, double w2, double angle, double rh, double rn,
                                  double e1, double e2, double* h1, double* h2)
{
    const double c = rn == rh ? 0 : RbcTan(angle / 2) * (rn - rh);
    // (cos(a) + 1) / sin(a) is the cotangent of a / 2.
    const double spread = std::fabs(w1 - w2);
    const double d = c + (spread == 0 ? 0 : spread * RbcCos(angle / 2) / RbcSin(angle / 2));
    if (w1 > w2) {
        *h1 = c + e1;
        *h2 = d + e2;
    } else {
        *h1 = d + e1;
        *h2 = c + e2;
    }
}

int32_t RectBend::ThroatKind()
{
    static const int32_t radius[] = {4, 17, 22, 23, 250, 251, 420, 421, 430, 431, 526, 761};
    if (number == 20)
        return 3;
    for (int32_t n : radius)
        if (n == number)
            return IsOptionUsed(3) && GetOptionValue(3) == 1 ? 0 : 2;
    return 1;
}

int32_t RectBend::HeelKind() const
{
    static const int32_t arc[] = {4, 17, 22, 23, 250, 420, 421, 761};
    if (number == 20)
        return 3;
    if (number == 354 || number == 526)
        return 0;
    for (int32_t n : arc)
        if (n == number)
            return 2;
    return 1;
}

double RectBend::ThroatLengthFor(double r)
{
    if (r == -1)
        r = throatRadius;
    const double a = NormaliseAngle(angle);
    switch (ThroatKind()) {
    case 2: return r * a * kRbcPi / 180.0;
    case 0: return 2 * r * RbcSin(a / 2);
    default: return 0;
    }
}

double RectBend::HeelLengthFor(double r)
{
    if (r == -1)
        r = heelRadius;
    const int32_t kind = HeelKind();
    if (kind == 2)
        return r * NormaliseAngle(angle) * kRbcPi / 180.0;
    if (kind == 0)
        return heelLength;
    return 0;
}

double RectBend::ComputeThroatRadius()
{
    const double larger = std::fmax(width1, width2);
    switch (GetDimChoice(6)) {
    case 0: return larger;
    case 1: return larger / 2;
    default: return GetDimValue(6);
    }
}

// A number in dim 7 wins over the mitre and the computed radius, and comes back without the skin
// even when addSkin is set. The computed case needs throatRadius resolved first.
double RectBend::ComputeHeelRadius(int32_t addSkin)
{
    double r;
    if (IsDimUsed(7) && RbcIsNumber(GetDimValue(7)))
        return GetDimValue(7);
    if (isMitredHeel)
        r = 0;
    else
        r = BendHeelRadius(width1, width2, throatRadius, angle);
    if (addSkin)
        r += GetSkinThickness();
    return r;
}

void RectBend::ComputeHeelExtensions(double& e1, double& e2, double& h1, double& h2)
{
    // Adjusted for the sheet, a heel keeps the extensions it had, but for
    // the square heels of the radius form.
    if (sizesAdjusted && (isMitredHeel || heelRadius != 0)) {
        h1 = storedHeelExt1;
        h2 = storedHeelExt2;
        return;
    }
    // 2 cos 45 - 1 is 0.4142, so a width of 500 adds 207.1. The 45 is fixed and does not follow
    // the angle field.
    if (number == 354) {
        h1 = (2 * RbcCos(45) - 1) * width1 + e1;
        h2 = (2 * RbcCos(45) - 1) * width2 + e2;
        return;
    }
    if (number == 526) {
        const double d8 = GetDimValue(8), d9 = GetDimValue(9);
        h1 = RbcIsNumber(d8) ? d8 : RbcTan(22.5) * (throatRadius + width2) + e1;
        h2 = RbcIsNumber(d9) ? d9 : RbcTan(22.5) * (throatRadius + width1) + e2;
        return;
    }
    // rn is the computed radius even when dim 7 sets another, so the extensions make up the
    // difference. At 90 degrees, with both widths 300 and a throat radius of 100, heelRadius 0
    // adds 400 to both.
    const double rn = BendHeelRadius(width1, width2, throatRadius, angle);
    BendHeelExtensions(width1, width2, angle, heelRadius, rn, e1, e2, &h1, &h2);
}

// Turns the overall lengths in l1 and l2 into legs up to the sharp heel corner, and sets t1 and t2
// so that leg less t is the throat extension. The arguments are rewritten on success alone; a
// false return leaves the caller's values as they were.
bool RectBend::SolveOverallLegs(double& l1, double& l2, double& t1, double& t2)
{
    const double s = RbcSin(angle), c = RbcCos(angle);
    const double w1 = width1, w2 = width2;
    const double b = w2 - c * w1, a = s * w1;
    if (!(l2 != 0) || !(std::fabs(RbcSin(180 - angle)) > 1e-12))
        return false;
    // The two lengths are tied by a * sin + b * cos = f for an unknown angle. Isolating the sine
    // term and squaring gives a quadratic in the cosine x.
    const double f = (l1 * l1 - b * b - a * a - l2 * l2) / (2 * l2);
    const double qa = a * a + b * b, qb = -2 * b * f, qc = f * f - a * a;
    if (!(qa > 0))
        return false;
    double disc = qb * qb - 4 * qa * qc;
    if (disc < -0.1)
        MathErrorFlag = 1;
    if (disc < 0)
        disc = 0;
    const double roots[2] = {(-qb - std::sqrt(disc)) / (2 * qa), (-qb + std::sqrt(disc)) / (2 * qa)};
    const double rn = BendHeelRadius(w1, w2, throatRadius, angle);
    // The smaller root is tried first, and the first to give two non-negative extensions wins. The
    // range tests are negated so that NaN, or the division by an l1 of 0, skips the root.
    for (double x : roots) {
        if (!(x >= -1 && x <= 1))
            continue;
        const double v = std::sqrt(std::fmax(0.0, 1 - x * x));
        const double sw = (v * l2 + a) / l1;
        if (!(sw >= -1 && sw <= 1))
            continue;
        const double w = std::asin(sw) * 180.0 / kRbcPi;
        const double d = RbcSin(180 - angle);
        double s1 = RbcRound5(l1 * RbcCos(w) / d);
        double s2 = RbcRound5(l1 * RbcSin(angle - (90 - w)) / d);
        double c1, c2;
        BendHeelExtensions(w1, w2, angle, 0, rn, 0, 0, &c1, &c2);
        c1 = RbcRound5(c1);
        c2 = RbcRound5(c2);
        if (s1 - c1 >= 0 && s2 - c2 >= 0) {
            l1 = s1;
            l2 = s2;
            t1 = c1;
            t2 = c2;
            // Calculate takes throatRadius off the extensions again in this setting, so smaller t1
            // and t2 put it in beforehand.
            if (extensionsIncludeRadius) {
                t1 -= throatRadius;
                t2 -= throatRadius;
            }
            return true;
        }
    }
    return false;
}

// Mode 0 takes the extensions from dims 4 and 5; modes 1 to 4 derive them from dims 10 and 11. At
// 90 degrees, with both widths 300, a throat radius of 100 and a leg of 1000, mode 1 takes off 400
// to the sharp heel and leaves 600, mode 2 takes off the throat tangent of 100 and leaves 900,
// mode 3 takes their mean of 250 and leaves 750.
void RectBend::ExtensionsFromLegs()
{
    if (extensionMode == 0) {
        SetDimFixed(10, false);
        SetDimFixed(11, false);
        SetDimInput(4);
        SetDimInput(5);
        return;
    }
    SetDimInput(10);
    SetDimInput(11);
    double l1 = GetDimValue(10), l2 = GetDimValue(11), t1 = 0, t2 = 0;
    const double k = RbcTan(angle / 2) * throatRadius;
    const double rn = BendHeelRadius(width1, width2, throatRadius, angle);
    switch (extensionMode) {
    case 2:
        t1 = t2 = k;
        break;
    case 1:
    case 3:
        BendHeelExtensions(width1, width2, angle, 0, rn, 0, 0, &t1, &t2);
        if (extensionMode == 3) {
            t1 = (t1 + k) / 2;
            t2 = (t2 + k) / 2;
        }
        break;
    case 4:
        // Without a solution the extensions read from dims 4 and 5 stand, and the leg and corner
        // lengths stay at 0.
        if (sizesAdjusted || !SolveOverallLegs(l1, l2, t1, t2)) {
            SetDimDisplayValue(4, throatExt1);
            SetDimDisplayValue(5, throatExt2);
            return;
        }
        break;
    default:
        break;
    }
    legLength1 = l1;
    legLength2 = l2;
    cornerLength1 = t1;
    cornerLength2 = t2;
    throatExt1 = l1 - t1;
    throatExt2 = l2 - t2;
    SetDimDisplayValue(4, throatExt1);
    SetDimDisplayValue(5, throatExt2);
}

// With forget set the element is not deleted, so something else must own it by then.
void RectBend::ReleaseGeometry(int32_t forget)
{
    if (!forget) {
        delete element;
        branches.DeleteAll();
    } else {
        branches.Clear();
    }
    element = nullptr;
}

// Rebuilds the record in order of dependency: widths, angle, throat radius, throat extensions,
// heel radius, heel extensions, then element and branches. Later steps read fields set by earlier
// ones, so a step moved up would work on values from the previous run. The old element is deleted
// first, so a pointer to it taken before the call is dead afterwards. With fewer than 13 dims this
// stops with element null, which callers have to test.
void RectBend::Calculate(int32_t /*mode*/)
{
    EnsureSetUp();
    ReleaseGeometry(0);
    if (GetDimCount() < 13)
        return;
    if (!extensionModeHeld) {
        const double mode = GetOptionValue(21);
        extensionMode = mode >= 0 && mode <= 4 ? int32_t(mode) : 0;
    }
    const bool swap = GetOptionValue(23) != 0;
    width1 = GetDimValue(swap ? 1 : 0);
    depth = GetDimValue(swap ? 0 : 1);
    SetEndDims(1, swap ? 1 : 0, swap ? 0 : 1);
    SetEndDims(2, IsDimUsed(2) ? 2 : swap ? 1 : 0, swap ? 0 : 1);
    width2 = IsDimUsed(2) && RbcIsNumber(GetDimValue(2)) ? GetDimValue(2) : width1;
    SetDimResolvedValue(2, width2);
    angle = GetDimValue(3);
    throatRadius = ComputeThroatRadius();
    SetDimResolvedValue(6, throatRadius);
    throatExt1 = GetDimValue(4);
    throatExt2 = GetDimValue(5);
    legLength1 = legLength2 = cornerLength1 = cornerLength2 = 0;
    ExtensionsFromLegs();
    if (extensionsIncludeRadius) {
        throatExt1 -= throatRadius;
        throatExt2 -= throatRadius;
    }
    heelRadius = ComputeHeelRadius(0);
    ComputeHeelExtensions(throatExt1, throatExt2, heelExt1, heelExt2);
    // Stored before the override for number 4 below, these are the values ComputeHeelExtensions
    // hands back once sizesAdjusted is set.
    if (!sizesAdjusted) {
        storedHeelExt1 = heelExt1;
        storedHeelExt2 = heelExt2;
    }
    segmentedThroat = IsOptionUsed(3) && GetOptionValue(3) == 1 ? 1 : 0;
    foldedHeel = IsOptionUsed(13) && GetOptionValue(13) == 1 && heelRadius == 0 ? 1 : 0;
    endOffset = 0;
    endEdgeLength = width1;
    endSlope = 0;
    // The end edge is the hypotenuse over width1 and the offset: 300 and 400 give an edge of 500
    // and a slope of 53.13 degrees.
    if (hasEndOffset && RbcIsNumber(GetDimValue(8))) {
        endOffset = GetDimValue(8) - throatExt1;
        endEdgeLength = std::sqrt(width1 * width1 + endOffset * endOffset);
        endSlope = endEdgeLength > 0 ? std::asin(endOffset / endEdgeLength) * 180.0 / kRbcPi : 0;
    }
    if (number == 4 && !sizesAdjusted) {
        heelExt1 = throatExt1;
        heelExt2 = throatExt2;
    }
    heelAllowance = GetOptionValue(4);
    throatAllowance = GetOptionValue(5);
    heelPiecesValue = IsOptionUsed(19) ? int32_t(GetOptionValue(19)) : 0;
    heelInPieces = heelPiecesValue == 1 ? 1 : 0;
    ShowOrHideOptions(26, 28, CanDevelopInsulation());
    FixOption(27, true);
    FixOption(28, true);
    if (number == 943 || number == 953)
        ShowOption(29, PatternOption::KindPlain);
    else
        HideOption(29, PatternOption::KindPlain);
    BuildElement(0);
    throatLength = segmentedThroat ? 2 * throatRadius * RbcSin(angle / 2)
                                   : throatRadius * angle * kRbcPi / 180.0;
    heelLength = isMitredHeel ? std::hypot(throatRadius + width2 + throatExt1 - heelExt1,
                                           throatRadius + width1 + throatExt2 - heelExt2)
                              : heelRadius * angle * kRbcPi / 180.0;
    BuildBranches();
}

void RectBend::BuildElement(int32_t recalculate)
{
    if (recalculate) {
        Calculate(0);
        return;
    }
    delete element;
    element = new (std::nothrow) RectBendElement(
        this, width1, depth, width2, endEdgeLength, throatLength, heelLength, angle,
        throatRadius, heelRadius, throatExt1, throatExt2, heelExt1, heelExt2, endOffset, endSlope,
        legLength1, legLength2, hasEndOffset, segmentedThroat, isMitredHeel,
        IsOptionUsed(20) && GetOptionValue(20) == 1 ? 1 : 0, extensionMode, end1, end2, seamEnd,
        int32_t(GetOptionValue(25)));
    if (!element)
        return;
    int32_t dims[12];
    for (int32_t i = 0; i < 12; ++i)
        dims[i] = i;
    element->SetAnnotationDims(dims);
    element->ComputeCorners(origin, nullptr, nullptr);
}

// Returns -1 when the dims pass, otherwise the index of the failing dim, or -2, -6 or -8 when the
// resulting shape fails. The tests after Calculate read the element's own values, not the
// record's.
int32_t RectBend::CheckDims(int32_t /*mode*/)
{
    const double scale = GetUnitScale();
    const double most = GetMaxDimValue();
    for (int32_t i = 0; i < 10; ++i) {
        double low = 0, high = most;
        if (i <= 2)
            low = scale / 5;
        else if (i == 3)
            low = 1, high = 180;
        if (!IsDimInRange(i, low, high))
            return i;
    }
    Calculate(0);
    if (!element)
        return -2;
    if (number != 3)
        element->FitEndAllowances(1, 0);
    const double rt = element->throatRadius, e1 = element->throatOutletExt,
                 e2 = element->throatInletExt, h1 = element->heelOutletExt,
                 h2 = element->heelInletExt;
    // This comes before the range test on e1, which would catch the same negative value but return
    // 4 without a message id.
    if (e1 < 0 && GetConnectorLength(end1) > 0) {
        checkMessageId = 9412;
        return -8;
    }
    if (e2 < 0 && GetConnectorLength(end2) > 0) {
        checkMessageId = 9413;
        return -6;
    }
    // Calculate falls back on dims 4 and 5 when the overall lengths have no solution, so the solve
    // is repeated on local copies to find that out.
    if (!sizesAdjusted && extensionMode == 4) {
        double l1 = GetDimValue(10), l2 = GetDimValue(11), t1 = 0, t2 = 0;
        if (!SolveOverallLegs(l1, l2, t1, t2))
            return -2;
    }
    if (!RbcWithin(element->heelRadius, 0, most) || !RbcWithin(h1, 0, most) ||
        !RbcWithin(h2, 0, most))
        return -2;
    if (!RbcWithin(e1, 0, most))
        return 4;
    if (!RbcWithin(e2, 0, most))
        return 5;
    if (!RbcWithin(rt, 0, most))
        return 6;
    // The body must close: every corner a finite point.
    for (const Point3D& p : element->A)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return -2;
    return -1;
}

// The arc runs at the mean radius: 100 and 400 at 90 degrees give 250 * pi / 2 = 392.7.
double RectBend::GetCentreLineLength()
{
    Calculate(0);
    return (heelExt2 + throatExt2) / 2 + (heelExt1 + throatExt1) / 2 +
           (heelRadius + throatRadius) * kRbcPi / 2 * angle / 180;
}

// The corner term for the holes makes a 100 by 100 hole with corner radius 50 take off 7854, a
// full circle. Without an element the area is 0.
double RectBend::BendSurfaceArea()
{
    Calculate(0);
    if (!element)
        return 0;
    const double throat = throatExt1 + element->ThroatCurveLength() + throatExt2;
    const double heel = heelExt1 + endOffset + element->HeelCurveLength() + heelExt2;
    double area = 2 * element->CheekArea() + depth * (throat + heel);
    // Less the branch holes: rectangles with quarter-circle corners.
    for (int32_t k = 0; k < branches.Count(); ++k)
        if (const HoleOnFlat* hole = branches.At(k))
            area -= hole->width * hole->depth -
                    (4 - kRbcPi) * hole->cornerRadius * hole->cornerRadius;
    return area;
}
