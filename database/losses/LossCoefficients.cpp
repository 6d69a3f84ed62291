/*
 * Chooses a table code from a fitting's geometry and reads that table at ratios of the dimensions,
 * at the angle or at a diameter key. Reads go through LookupFittingLoss, which stores the code
 * before it searches, so codeOut names the last table tried even when it is missing. The checks
 * for zero sizes come before the divisions and return with codeOut untouched. Where a table does
 * not cover the angle itself, the value is scaled by the "Angle Factor" variant or by angle / 90.
 */
#include "database/losses/LossCoefficients.h"

#include <cmath>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "database/AirturnInfo.h"
#include "database/SplitterInfo.h"
#include "database/VokDatabase.h"

namespace {

const char16_t* const kAngleFactor = u"Angle Factor";

double Lookup(VokText& codeOut, const char16_t* code, double x, double y)
{
    return LookupFittingLoss(codeOut, code, nullptr, x, y, NoLossValue);
}

// The code's "Angle Factor" variant, looked up by angle in its columns.
double AngleFactor(VokText& codeOut, const char16_t* code, double angle)
{
    // A missing variant gives 0, so the product a caller forms with this factor is then 0 too.
    return LookupFittingLoss(codeOut, code, kAngleFactor, 0, angle, NoLossValue);
}

bool IsMetric()
{
    return VokDatabase::Get()->setup.IsMetric();
}

// Round diameters are looked up in 25s when metric.
double DiameterKey(double diameter)
{
    // A metric diameter of 250 is looked up as 10; otherwise the diameter is the key as it stands.
    return IsMetric() ? diameter / 25 : diameter;
}

double LossTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

} // namespace

double GetRectTransitionLoss(VokText& codeOut, double area1, double area2, double angle,
                             int32_t secondForm, int32_t flowKind)
{
    if (area1 == 0 || area2 == 0)
        return NoLossValue;
    // Supply and extract differ only in the code here; both read the row area1 / area2.
    const char16_t* code = flowKind == FlowKindExtract ? (secondForm ? u"ER4-2" : u"ER4-1")
                                                       : (secondForm ? u"SR4-2" : u"SR4-1");
    return Lookup(codeOut, code, area1 / area2, angle);
}

double GetSquareToRoundLoss(VokText& codeOut, double rectArea, double roundArea, double angle,
                            int32_t flowKind)
{
    // Written as negated comparisons so that NaN is refused along with zero and negative areas.
    if (!(rectArea > 0) || !(roundArea > 0))
        return NoLossValue;
    if (flowKind == FlowKindExtract)
        return Lookup(codeOut, u"ER4-3", rectArea / roundArea, angle);
    return Lookup(codeOut, u"SR4-3", roundArea / rectArea, angle);
}

double GetRoundTransitionLoss(VokText& codeOut, double area1, double area2, double angle,
                              int32_t flowKind)
{
    if (area1 == 0 || area2 == 0)
        return NoLossValue;
    if (flowKind == FlowKindExtract)
        return Lookup(codeOut, u"ED4-1", area1 / area2, angle);
    // Supply reads the inverse ratio: areas 2 and 4 give row 2 here, but 0.5 for extract.
    return Lookup(codeOut, u"SD4-1", area2 / area1, angle);
}

double GetRectRadiusElbowLoss(VokText& codeOut, double width, double depth, double radius,
                              double angle, const SplitterInfo* splitter)
{
    if (width == 0 || depth == 0)
        return NoLossValue;
    const double x = radius / width;
    const double y = depth / width;
    if (!splitter) {
        // Below half the width the centre-line radius leaves no inner radius. This table is scaled
        // in proportion to the angle, so 45 degrees takes half its value.
        if (radius < width / 2)
            return Lookup(codeOut, u"CR3-2", x, y) * angle / 90;
        // Both factors write the same code into codeOut, so the order in which they are evaluated
        // does not matter.
        return Lookup(codeOut, u"CR3-1", x, y) * AngleFactor(codeOut, u"CR3-1", angle);
    }
    int32_t n = 0;
    const double inner = radius - width / 2;
    // Width 400 and radius 300 leave an inner radius of 100 and a ratio of 4. Without a positive
    // inner radius the ratio is set to 1, which avoids dividing by zero.
    const double ratio = inner > 0 ? width / inner : 1;
    // Unless both limits are met n stays 0, which selects CR3-1, the first code in the list.
    if (angle >= splitter->minAngle && ratio > splitter->minRatio) {
        DynArray<double> positions;
        n = splitter->SplitterPositions(width, positions);
    }
    static const char16_t* const kCodes[] = {u"CR3-1", u"CR3-3", u"CR3-4", u"CR3-5"};
    // n indexes kCodes, so a count outside 0 to 3 has to stop here.
    if (n < 0 || n > 3)
        return NoLossValue;
    const char16_t* code = kCodes[n];
    return Lookup(codeOut, code, x, y) * AngleFactor(codeOut, code, angle);
}

double GetRectSquareElbowLoss(VokText& codeOut, double width1, double width2, double depth,
                              double angle, const AirturnInfo* airturn, int32_t flowKind)
{
    if (width1 == 0 || width2 == 0 || depth == 0)
        return NoLossValue;
    // Unequal widths are settled before the vanes are looked at, so airturn has no effect on them.
    // Widths 300 and 600 with depth 300 read row 2, column 1.
    if (width1 != width2) {
        const char16_t* code = flowKind == FlowKindExtract ? u"ER3-1" : u"SR3-1";
        return Lookup(codeOut, code, width2 / width1, depth / width1) * angle / 90;
    }
    // This table has the angle in its rows and the depth ratio in its columns; the vane tables
    // below have them the other way round.
    if (!airturn)
        return Lookup(codeOut, u"CR3-6", angle, depth / width1);
    // Vane sizes that part the tables, in the set-up's units.
    const bool metric = IsMetric();
    const double small = metric ? 40 : 1.5;
    const double middle = metric ? 60 : 2.125;
    const double large = metric ? 80 : 3.25;
    // The limits are midpoints between two sizes: metric 50 and 70 for continuous vanes, 60 for
    // the others. A metric pitch of 55 therefore gives CR3-15 or CR3-9.
    const double s = airturn->vanePitch;
    const char16_t* code;
    if (airturn->continuousVanes == 1)
        code = s < (small + middle) / 2 ? u"CR3-14" : s < (large + middle) / 2 ? u"CR3-15" : u"CR3-16";
    else
        code = s < (large + small) / 2 ? u"CR3-9" : u"CR3-12";
    return Lookup(codeOut, code, depth / width1, angle);
}

double GetRoundElbowLoss(VokText& codeOut, double diameter, double radius, double angle)
{
    // A zero diameter has no ratio to choose a table by.
    if (diameter == 0)
        return NoLossValue;
    const double d = DiameterKey(diameter);
    // The ratio uses the plain diameter, not the key, and must equal 1.5 or 1.0 exactly to pick a
    // table.
    const double k = radius / diameter;
    double v = NoLossValue;
    if (angle == 45) {
        if (k == 1.5)
            v = Lookup(codeOut, u"CD3-3", 0, d);
        else if (k == 1.0)
            v = Lookup(codeOut, u"CD3-4", 0, d);
    } else if (angle == 90) {
        if (k == 1.5)
            v = Lookup(codeOut, u"CD3-1", 0, d);
        else if (k == 1.0)
            v = Lookup(codeOut, u"CD3-2", 0, d);
    }
    // A missing table gave 0, which is returned here and does not lead on to the scaled CD3-2
    // below.
    if (v != NoLossValue)
        return v;
    return Lookup(codeOut, u"CD3-2", 0, d) * angle / 90;
}

double GetRoundMitreElbowLoss(VokText& codeOut, double angle, double diameter)
{
    const double d = DiameterKey(diameter);
    if (angle == 90)
        return Lookup(codeOut, u"CD3-15", 0, d);
    if (angle == 22.5)
        return Lookup(codeOut, u"CD3-19", 0, d);
    if (angle == 30)
        return Lookup(codeOut, u"CD3-18", 0, d);
    if (angle == 45)
        return Lookup(codeOut, u"CD3-17", 0, d);
    if (angle == 60)
        return Lookup(codeOut, u"CD3-16", 0, d);
    // The angles are compared exactly; any other one leaves codeOut as it was.
    return NoLossValue;
}

double GetRoundBendLoss(VokText& codeOut, int32_t segments, double diameter, double radius,
                        double angle)
{
    if (diameter == 0)
        return NoLossValue;
    const double d = DiameterKey(diameter);
    const double k = radius / diameter;
    double v = NoLossValue;
    bool byRule = false;   // v holds a rule's value, or NoLossValue for none
    switch (segments) {
    case 2:
    case 3:
        // The mitre value is a first choice that the tests below may replace, together with
        // codeOut. At 90 degrees CD3-12 is read by the radius ratio, not by the diameter key.
        v = segments == 2 ? GetRoundMitreElbowLoss(codeOut, angle, diameter) : NoLossValue;
        if (angle == 45 && k == 1.5)
            v = Lookup(codeOut, u"CD3-14", 0, d);
        else if (angle == 60 && k == 1.5)
            v = Lookup(codeOut, u"CD3-13", 0, d);
        else if (angle == 90)
            return Lookup(codeOut, u"CD3-12", 0, k);
        // Three segments at 30 degrees still hold NoLossValue here and so go on to the last
        // lookup.
        byRule = true;
        break;
    case 5:
        if (angle == 90) {
            v = k == 1.0 ? Lookup(codeOut, u"CD3-21", 0, d) : NoLossValue;
            if (k == 1.5)
                return Lookup(codeOut, u"CD3-9", 0, d);
            byRule = true;
        }
        break;
    case 7:
        if (angle == 90 && k == 2.5)
            return Lookup(codeOut, u"CD3-10", 0, d);
        break;
    default:
        break;
    }
    if (byRule && v != NoLossValue)
        return v;
    // Taken by whatever no case settled, such as four or six segments.
    return Lookup(codeOut, u"CD3-9", 0, d);
}

double GetTeeStraightLoss(VokText& codeOut, double areaA, double areaB, double q1, double q2,
                          int32_t flowKind)
{
    const double s = q1 + q2;
    // Tested before the area, so a tee without flow gives 0 even when an area is zero. It also
    // keeps the flow shares below from dividing by zero.
    if (std::fabs(s) < LossTolerance())
        return 0;
    if (areaB == 0)
        return NoLossValue;
    const char16_t* code = flowKind == FlowKindExtract ? u"ED5-3" : u"SD5-9";
    // The column is the straight-through share of the flow: 300 straight and 100 branch give 0.75.
    return LookupFittingLoss(codeOut, code, u"Cs", areaA / areaB, q1 / s, NoLossValue);
}

double GetTeeBranchLoss(VokText& codeOut, double areaA, double areaB, double areaC, double q1,
                        double q2, int32_t flowKind)
{
    const double s = q1 + q2;
    if (std::fabs(s) < LossTolerance())
        return 0;
    if (areaC == 0)
        return NoLossValue;
    // Extract relates the common duct to the branch, supply the straight-through duct; the column
    // is the branch's share of the flow in both.
    if (flowKind == FlowKindExtract)
        return LookupFittingLoss(codeOut, u"ED5-3", u"Cb", areaA / areaC, q2 / s, NoLossValue);
    return LookupFittingLoss(codeOut, u"SD5-9", u"Cb", areaB / areaC, q2 / s, NoLossValue);
}
