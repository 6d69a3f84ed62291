// The rectangular bend's sizes and areas by code, its surface for
// estimating, the thickness adjustment of its dims, the leg lengths of a
// changed extension mode and its small answers.
#include "patterns/rectbends/RectBend.h"

#include <cmath>

#include "app/TextHolder.h"
#include "core/VokMath.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/rect/RectBendElement.h"
#include "patterns/model/PatternDim.h"

namespace {

// Turns the bend's dims into sizes, areas and leg lengths, and rewrites dims when skin thickness,
// connector allowances or a new extension mode must show in them. Work on the solved shape begins
// with Calculate(0), after which the throat and heel radii and extensions are read as fields. The
// thickness step edits dims in place, in a fixed order, since later corrections build on earlier
// ones. A mode change solves the shape in mode 0 first and then writes dims 10 and 11 from the
// result.
constexpr double kRbmPi = 3.14159265358979323846;

// Values from ChoiceBase upwards are not lengths, so the code below tests a dim here before doing
// arithmetic on it.
bool RbmNumeric(double v)
{
    return v < PatternDim::ChoiceBase;
}

// The third side of a triangle with sides p and q enclosing angle c.
double RbmThirdSide(double p, double q, double c)
{
    // The clamp keeps rounding from putting a tiny negative under the root when p equals q and the
    // angle is near 0. Sides 3 and 4 at 90 degrees give 5.
    return std::sqrt(std::fmax(0.0, p * p + q * q - 2 * p * q * CosDeg(c)));
}

} // namespace

double RectBend::GetSize(int32_t code)
{
    // For these numbers the two legs also carry dim 6: an extension of 100 with a dim 6 of 50 is
    // reported as 150.
    const bool radiusOnExtensions = number == 526 || number == 20 || number == 952;
    switch (code) {
    case 1:
    case 3: return GetDimValue(1);
    case 2: return GetDimValue(0);
    case 4: return GetDimNumber(2);
    case 5: return GetDimValue(5) + (radiusOnExtensions ? GetDimNumber(6) : 0);
    case 6: return GetDimValue(4) + (radiusOnExtensions ? GetDimNumber(6) : 0);
    case 9: return GetDimValue(3);
    case 12: return GetDimNumber(6);
    default: return 0;
    }
}

// Area is run length times the girth 2 * (width + depth). In class 20 the run is the heel arc plus
// both legs: r 100, w1 200, 90 degrees, d 100 and legs of 50 give (471.24 + 100) * 600, about
// 342743.
double RectBend::GetArea()
{
    const double w1 = GetSize(2), d = GetSize(1), d2 = GetSize(3), w2 = GetSize(4);
    const double x1 = GetSize(6), x2 = GetSize(5), a = GetSize(9), r = GetSize(12);
    double area = 0;
    switch (areaClass) {
    case 20:
        area = ((r + w1) * a * kRbmPi / 180 + x2 + x1) * 2 * (w1 + d);
        break;
    case 21:
        // With unequal ends the wider one sets both the arc radius and the girth.
        area = w1 >= w2 ? ((r + w1) * a * kRbmPi / 180 + x2 + x1) * 2 * (w1 + d)
                        : ((r + w2) * a * kRbmPi / 180 + x2 + x1) * 2 * (w2 + d2);
        break;
    case 30:
        // A square bend has no arc; its run crosses the width once per leg, hence twice w1.
        area = (2 * w1 + x2 + x1) * 2 * (w1 + d);
        break;
    case 31:
        area = (w1 + w2 + x2 + x1) * 2 * (w1 >= w2 ? w1 + d : w2 + d2);
        break;
    default:
        // An unlisted class leaves here with 0, before the minimum area could raise it.
        return 0;
    }
    return ApplyMinimumAreaByCode(area, areaClass);
}

// A second code table, read by GetArea2. Number 250 keeps dim 6 apart from its legs, while the
// other numbers add it to both.
double RectBend::GetSize2(int32_t code)
{
    auto value = [this](int32_t i) { return GetDimNumber(i); };
    switch (code) {
    case 1: return value(0);
    case 2: return value(2);
    case 4: return value(1);
    case 11: return number == 250 ? value(4) : value(4) + value(6);
    case 12: return number == 250 ? value(5) : value(5) + value(6);
    case 13: return number == 250 ? value(3) : 0;
    case 14: return value(6);
    default: return 0;
    }
}

double RectBend::GetArea2()
{
    const double p = GetSize2(1), q = GetSize2(2), dd = GetSize2(4), m = std::fmax(p, q);
    if (number == 250)
        return (m * GetSize2(13) * kRbmPi / 180 + 2 * GetSize2(14) + GetSize2(11) +
                GetSize2(12)) *
               2 * (m + dd);
    return (p + q + GetSize2(11) + GetSize2(12)) * 2 * (m + dd);
}

// Multiplies the larger girth by a run along the heel taken to a sharp corner. At 90 degrees with
// widths 200 and 150, throat radius 50 and no extensions, b is 200 and the run 450.
double RectBend::GetSurfaceArea()
{
    Calculate(0);
    const double g = std::fmax(width1, width2) + depth;
    const double s = SinDeg(angle), c = CosDeg(angle);
    // A half turn has no sine to divide by: its run is the two legs.
    if (!(std::fabs(s) > 1e-12))
        return 2 * g * (throatExt1 + throatExt2 + throatRadius * kRbmPi);
    const double b = (width2 + throatRadius - c * (throatRadius + width1)) / s + throatExt1;
    const double run = s * (throatRadius + width1) - c * b + throatExt2 + b;
    return 2 * g * run;
}

void RectBend::AdjustSizesForThickness()
{
    // The solved radius and extensions are copied to locals below because the dims they come from
    // are about to be overwritten.
    Calculate(0);
    end2Shift = 0;
    const double t = GetSkinThickness();
    // Moving a face by t shifts its corner k * t along each leg: the full t at 90 degrees, about
    // 0.41 t at 45.
    const double k = TanDeg(angle / 2);
    const double rt = throatRadius, e1 = throatExt1, e2 = throatExt2;
    auto numeric = [this](int32_t i) {
        return IsDimUsed(i) && GetDimValue(i) > 0 && RbmNumeric(GetDimValue(i));
    };
    // The throat radius, or the extensions of a square throat.
    if (rt > 0) {
        double& radius = GetDim(6)->value;
        radius = rt - t;
        if (radius < 0) {
            // A radius thinner than the skin stops at 0 and the shortfall comes off the legs.
            // Radius 10 with t 25 at 90 degrees makes c -15.
            const double c = -k * (t - rt);
            radius = 0;
            if (number == 3) {
                GetDim(4)->value = e1;
                GetDim(5)->value = e2;
            }
            for (int32_t i : {4, 5})
                if (numeric(i))
                    GetDimValue(i) += c;
        }
    } else {
        // Only extensions that start out positive are shortened; number 3 judges this on the
        // solved values, the others on their dims.
        bool correct[2] = {false, false};
        if (number == 3) {
            if (e1 > 0)
                GetDim(4)->value = e1;
            if (e2 > 0)
                GetDim(5)->value = e2;
            GetDim(6)->value = rt;
            correct[0] = e1 > 0;
            correct[1] = e2 > 0;
        } else {
            correct[0] = GetDimValue(4) > 0;
            correct[1] = GetDimValue(5) > 0;
        }
        for (int32_t j = 0; j < 2; ++j)
            if (correct[j] && IsDimUsed(4 + j) && RbmNumeric(GetDimValue(4 + j)))
                GetDimValue(4 + j) -= k * t;
    }
    // A negative extension at one end narrows the width along that leg.
    double& ext1 = GetDim(4)->value;
    // The step above may have pushed an extension below zero. With -15 at the first end, dim 2
    // loses 15, end2Shift becomes 7.5 and the extension returns to 0.
    double& ext2 = GetDim(5)->value;
    if (ext1 == 0) {
        if (number == 3 && IsDimUsed(2) && RbmNumeric(GetDimValue(2))) {
            // The 2 * t added to the widths further down leaves this end a net gain of t.
            end2Shift = t / 2;
            GetDimValue(2) -= t;
        }
    } else if (ext1 < 0) {
        end2Shift = -ext1 / 2;
        if (numeric(2))
            GetDimValue(2) += ext1;
        ext1 = 0;
    }
    if (ext2 == 0) {
        if (number == 3)
            GetDimValue(0) -= t;
    } else if (ext2 < 0) {
        if (numeric(0))
            GetDimValue(0) += ext2;
        ext2 = 0;
    }
    // This follows the narrowing above, so both corrections add up: a plain width of 200 with t 25
    // ends at 250.
    for (int32_t i : {0, 2})
        if (IsDimUsed(i) && RbmNumeric(GetDimValue(i)))
            GetDimValue(i) += 2 * t;
    AdjustDimByDoubleThickness(1, false);
    if (heelRadius > 0 && IsDimUsed(7) && RbmNumeric(GetDimValue(7)))
        GetDimValue(7) += t;
    // Leg lengths measured on the adjusted sizes.
    switch (extensionMode) {
    case 1:
    case 2:
        // Mode 1 measures legs to the heel corner, which moves outwards, and mode 2 to the throat
        // corner, which moves inwards, hence the opposite signs.
        for (int32_t i : {10, 11})
            if (RbmNumeric(GetDimValue(i)))
                GetDimValue(i) += (extensionMode == 1 ? 1 : -1) * k * t;
        break;
    case 4: {
        // Dim 2 is used when it holds a length, otherwise the second end shares dim 0. Both are
        // already widened here, while e1 and e2 keep their values from before the rewrite.
        const double w = IsDimUsed(2) && RbmNumeric(GetDimValue(2)) ? GetDimValue(2)
                                                                    : GetDimValue(0);
        const double r = ComputeThroatRadius(), s = SinDeg(angle);
        auto measure = [&](double px, double h, double v) {
            // Q = (px, h) turned about (s e1, h) by the angle, plus V.
            const double qx = s * e1 + (px - s * e1) * CosDeg(angle);
            const double qy = h + (px - s * e1) * SinDeg(angle);
            const double vx = -v * SinDeg(angle), vy = v * CosDeg(angle);
            return std::hypot(qx + vx - px, qy + vy);
        };
        GetDimValue(10) = measure(s * e1 + r + w, heelExt2, s * heelExt1);
        GetDimValue(11) = measure(s * e1 + r, e2, s * e1);
        break;
    }
    default:
        break;
    }
    AdjustEndGroupSizesForThickness(endLayout, BranchCount(), 0);
}

void RectBend::AddConnectorAllowances()
{
    if (number == 430 || number == 431)
        return;
    const int32_t ends[2] = {end1, end2};
    // The absolute value means an allowance lengthens the leg whatever its sign.
    for (int32_t j = 0; j < 2; ++j)
        if (RbmNumeric(GetDimValue(4 + j)))
            GetDimValue(4 + j) += std::fabs(GetConnectorAllowance(ends[j], 0));
}

// Names the dim that holds an end's length: the leg dims 10 and 11 when an extension mode is set,
// otherwise extensions 4 and 5. Mode 4 stores straight distances between leg ends, so neither end
// has a dim of its own.
int32_t RectBend::GetEndCode(int32_t end)
{
    const int32_t mode = int32_t(GetOptionValue(21));
    if (mode == 4)
        return -1;
    if (end == 0)
        return mode != 0 ? 10 : 4;
    if (end == 1)
        return mode != 0 ? 11 : 5;
    return Pattern::GetEndCode(end);
}

bool RectBend::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (flag != 0 || mode != 1 || role < 0 || role > 2)
        return Pattern::SetSizeByRole(role, value, flag, mode);
    // Roles 0, 1 and 2 map to dims 0, 1 and 3; dim 2 is skipped.
    const int32_t dims[3] = {0, 1, 3};
    return SetInputDimValue(dims[role], value) == 1;
}

bool RectBend::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(2797);
    caption = text ? text : u"";
    return true;
}

void RectBend::CopyGeometryFrom(Pattern* other, int32_t /*mode*/)
{
    // A null or different kind of pattern fails the cast and leaves this bend unchanged.
    RectBendElement* from = dynamic_cast<RectBendElement*>(other);
    if (!from)
        return;
    throatRadius = from->throatRadius;
    heelRadius = from->heelRadius;
    throatExt1 = from->throatOutletExt;
    throatExt2 = from->throatInletExt;
    heelExt1 = from->heelOutletExt;
    heelExt2 = from->heelInletExt;
}

int32_t RectBend::OnOptionsEdited()
{
    // The old mode must be saved before it is overwritten, as ChangeExtensionMode compares the
    // two.
    previousExtensionMode = extensionMode;
    extensionMode = int32_t(GetOptionValue(21));
    ChangeExtensionMode();
    return 1;
}

void RectBend::ChangeExtensionMode()
{
    const int32_t from = previousExtensionMode, to = extensionMode;
    if (from == to || from < 0 || from > 4 || to < 0 || to > 4)
        return;
    // The hold stays on while the mode is temporarily 0 and is released only once the new legs are
    // written.
    extensionModeHeld = 1;
    extensionMode = 0;
    // Dims 4 and 5 show the extensions of the old mode.
    Calculate(0);
    extensionMode = to;
    ComputeLegLengths();
    extensionModeHeld = 0;
}

// Reads the solved radii and extensions, so Calculate must have run. Mode 0 leaves dims 10 and 11
// alone.
void RectBend::ComputeLegLengths()
{
    const double k = TanDeg(angle / 2);
    const double rt = throatRadius, rh = heelRadius;
    const double e1 = throatExt1, e2 = throatExt2, h1 = heelExt1, h2 = heelExt2;
    switch (extensionMode) {
    case 1:
        // Heel radius 300 and extension 50 at 90 degrees give a leg of 350.
        GetDimValue(10) = k * rh + h1;
        GetDimValue(11) = k * rh + h2;
        break;
    case 2:
        GetDimValue(10) = k * rt + e1;
        GetDimValue(11) = k * rt + e2;
        break;
    case 3: {
        // Mode 3 averages the throat and heel legs: radii 100 and 300 with extensions of 50 give
        // 250 at 90 degrees.
        const double m = (k * rt + k * rh) / 2;
        GetDimValue(10) = (h1 + e1) / 2 + m;
        GetDimValue(11) = (h2 + e2) / 2 + m;
        break;
    }
    case 4: {
        // The leg ends and the arc centre form a triangle, and each extension widens its angle at
        // the centre. With r, a1 and a2 all 100 at 90 degrees, both sides are 141.42, the angle is
        // 180 and the result 282.84.
        auto leg = [this](double a1, double a2, double r) {
            const double p1 = VectorLength3(a1, r, 0), p2 = VectorLength3(a2, r, 0);
            // A zero side would be a zero divisor for the arc sine; the plain triangle then
            // returns the other side.
            if (!(p1 > 0) || !(p2 > 0))
                return RbmThirdSide(p2, p1, angle);
            return RbmThirdSide(p2, p1,
                                angle + ArcSinDeg(a1, p1, false, 0.01) +
                                    ArcSinDeg(a2, p2, false, 0.01));
        };
        GetDimValue(11) = leg(e1, e2, rt);
        GetDimValue(10) = leg(h1, h2, rh);
        break;
    }
    default:
        break;
    }
}

void RectBend::SetWidthDepthSwap(int32_t value)
{
    GetOptionValue(23) = value;
    Calculate(0);
}
