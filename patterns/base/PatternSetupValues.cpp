// The pattern's reads of the setup and of its insulation's materials entry.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "patterns/model/PatternFactory.h"

// Starts out null, so it has to be assigned before any call through it.
const MaterialDef* (*Pattern::insulationMaterialOf)(const Pattern* pattern) = nullptr;
// One static set of rules serves every Pattern. The functions below read it afresh on each call,
// so a changed rule shows in the next result without any refresh.
Pattern::SizeRules Pattern::sizeRules;

namespace {

// As a limit this number means that no size exceeds it, and as a corner value it reads as 0. It is
// compared exactly, so an entry has to hold precisely this number.
constexpr double NoValue = 1000000.0;
// As a limit this makes every size exceed it. It needs its own test, because a plain comparison
// with so large a number would say the opposite for ordinary sizes.
constexpr double Always = 1000001.0;

// The insulation fields of a materials entry, by their meaning here.
int32_t FactorSwitch(const MaterialDef& m) { return m.insDevMode; }
// The pattern's own setting while a development holds one, else the entry's.
int32_t FactorSwitchOf(const Pattern& p, const MaterialDef& m)
{
    // Here -1 means that the pattern holds no setting of its own, which is why
    // SetInsulationFactorSwitch refuses to store it.
    return p.insulationFactorSwitch != -1 ? p.insulationFactorSwitch : FactorSwitch(m);
}
double Factor(const MaterialDef& m) { return m.insDevFactor; }
int32_t Setting(const MaterialDef& m) { return m.insDevOption1; }
int32_t Kind(const MaterialDef& m) { return m.insDevOption2; }
double Limit(const MaterialDef& m, int32_t which) { return which ? m.insDevAngle2 : m.insDevAngle1; }
double Corner(const MaterialDef& m, int32_t i)
{
    const double corners[4] = {m.insDevValue1, m.insDevValue2, m.insDevValue3, m.insDevValue4};
    // The mask keeps the index within the four values, so 5 would read the second one.
    return corners[i & 3];
}

bool Exceeds(double limit, double size)
{
    // The comparison is strict: with a limit of 50, a size of 50 does not exceed it and 50.1 does.
    return limit != NoValue && (limit == Always || limit < size);
}

} // namespace

// Rounds n up to a multiple of both step and 4. With step 6 and n 20 the unit grows from 6 to 12,
// and 20 goes up to 24.
int32_t Pattern::RoundUpSegments(int32_t step, int32_t n)
{
    if (step <= 0)
        step = 1;
    int64_t unit = step;
    // Ends after at most three additions, since four times any step divides by 4. The 64-bit unit
    // leaves room for that even with the largest step.
    while (unit % 4)
        unit += step;
    // A count below step, zero and negative ones included, is treated as step, so the rounding
    // starts from at least one step.
    const int64_t wanted = n > step ? n : step;
    const int64_t result = (wanted + unit - 1) / unit * unit;
    // A multiple beyond the 32-bit range falls back by one unit, which brings it below the wanted
    // count and so back into range.
    return result > std::numeric_limits<int32_t>::max() ? int32_t(result - unit) : int32_t(result);
}

int32_t Pattern::AskedUnlessMultiplied(int32_t asked) const
{
    return segmentMultiplierFlag ? 0 : asked;
}

double Pattern::GetLengthTolerance()
{
    // A unit scale of 25 gives 0.1, or 0.01 for item kind 10.
    const double tolerance = GetUnitScale() / 250.0;
    return IsItemKind10() ? tolerance / 10.0 : tolerance;
}

// The member keeps the value as it was passed in; only the returned number is converted. Without a
// database the two are the same.
double Pattern::StoreVolume(double value)
{
    volume = value;
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.ConvertUnits(value, 2, 0x102) : value;
}

// Takes half-axes, not full widths, and a c of -1 stands for a circular section. With a = 2,
// length = 10 and c = -1 the result is 40 pi, about 125.66.
double Pattern::EllipticCylinderVolume(double a, double length, double c)
{
    if (c == -1)
        c = a;
    return a * c * 3.14159265358979323846 * length;
}

double Pattern::EllipsoidVolume(double a, double b, double c)
{
    // The constant is 4/3 pi, so a, b and c are half-axes and three ones give about 4.19.
    return 4.1887902047863905 * a * b * c;
}

bool Pattern::IsVolumeShown()
{
    return PatternShowVolumeSetting() != 0;
}

// Hands n back unchanged when the flag is off, when the multiplier is 0 or when the product would
// not fit 32 bits.
int32_t Pattern::ApplySegmentMultiplier(int32_t n) const
{
    const int64_t m = sizeRules.segmentMultiplier;
    if (!segmentMultiplierFlag || m == 0)
        return n;
    // Multiplying in 64 bits keeps the product exact, so the range test below sees the true value.
    const int64_t product = int64_t(n) * m;
    if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min())
        return n;
    return int32_t(product);
}

// While the multiplier flag is set, byDiameter plays no part: the count follows the diameter and
// is then multiplied. Otherwise a diameter of -1 means none is known, and a fixed count from the
// rules is used.
int32_t Pattern::GetSegmentCount(double diameter, int32_t byDiameter) const
{
    if (!segmentMultiplierFlag) {
        if (byDiameter && diameter != -1)
            return GetNSCForDiameter(diameter);
        return byDiameter ? sizeRules.segmentCount2 : sizeRules.segmentCount1;
    }
    return ApplySegmentMultiplier(GetNSCForDiameter(diameter));
}

int32_t Pattern::GetDevelopSegmentCount(double diameter) const
{
    if (!developRunActive)
        return sizeRules.segmentCount1;
    return diameter == -1 ? sizeRules.segmentCount2 : GetNSCForDiameter(diameter);
}

int32_t Pattern::GetSideSetupValue() const
{
    return markMode ? sizeRules.sideValueMarked : sizeRules.sideValue;
}

// Returns the seam entry for a throat, or -1 when the throat does not qualify. The compared length
// is both leads plus, for a nonzero radius, the throat itself, and such a radius also has its own
// limits and entry.
int32_t Pattern::GetThroatSeamEntry(double radius, double startAngle, double endAngle,
                                    double leadA, double leadB, int32_t byChord)
{
    const double sweep = AngleDifference(startAngle, endAngle, false);
    double length = leadA + leadB;
    double maxLength = sizeRules.throatMaxLength;
    double minAngle = sizeRules.throatMinAngle;
    int32_t entry = sizeRules.throatSeamEntry;
    if (radius != 0) {
        maxLength = sizeRules.throatMaxLengthRadius;
        minAngle = sizeRules.throatMinAngleRadius;
        entry = sizeRules.throatSeamEntryRadius;
        // For radius 100 and a sweep of 90 degrees the chord adds about 141.4 and the arc about
        // 157.1.
        length += byChord ? 2 * radius * std::sin(DegToRad(sweep) / 2)
                          : radius * 3.14159265358979323846 * sweep / 180.0;
    }
    // Both limits are strict, so a sweep equal to the minimum gives -1. Written as negations, the
    // tests also turn down a result that is not a number.
    if (!(sweep > minAngle) || !(length < maxLength))
        return -1;
    return entry;
}

bool Pattern::IsThroatSeamUsed(double leadA, double radius, double leadB, double startAngle,
                               double endAngle, int32_t byChord)
{
    // The argument order differs between the two methods: here the radius stands between the
    // leads, there it comes first.
    return GetThroatSeamEntry(radius, startAngle, endAngle, leadA, leadB, byChord) != -1;
}

double Pattern::ApplyMinimumAreaByCode(double area, int32_t code)
{
    // An area of zero stays zero instead of being lifted to a minimum.
    if (area == 0 || code == 0)
        return area;
    double minimum = 0;
    switch (code) {
    case 10:
    case 11:
        // At or above this limit the minimum stays 0, so a positive area passes unchanged.
        if (GetSize(9) < sizeRules.minimumArea1011Limit)
            minimum = sizeRules.minimumArea1011 * 1000000.0;
        break;
    case 40:
    case 41:
    case 50:
    case 51:
        // The rule is scaled by a million before it meets the area, so a minimum of 0.5 becomes
        // 500000.
        minimum = sizeRules.minimumArea4050 * 1000000.0;
        break;
    case 21: case 31: case 60: case 61: case 62: case 70: case 71: case 80:
        minimum = sizeRules.minimumArea * 1000000.0;
        break;
    default:
        if (sizeRules.areaSwitch)
            minimum = sizeRules.minimumArea * 1000000.0;
        break;
    }
    return area > minimum ? area : minimum;
}

double Pattern::AtLeastReportMinimum(double area)
{
    return area > sizeRules.reportMinimum1 ? area : sizeRules.reportMinimum1;
}

double Pattern::AtLeastReportMinimum2(double area)
{
    return area > sizeRules.reportMinimum2 ? area : sizeRules.reportMinimum2;
}

bool Pattern::UsesAlternateDimNames() { return sizeRules.alternateDimNames != 0; }

double Pattern::GetInsulationThicknessRaw() const
{
    return item ? GetItemInsulationThickness() : 0.0;
}

void Pattern::SetInsulationFactorSwitch(int32_t value, int32_t* old)
{
    const MaterialDef* m = GetInsulationMaterial();
    // Leaves *old untouched on this path, so a caller that reads it afterwards has to set it
    // beforehand.
    if (value == -1 || !m)
        return;
    // Reports the setting in force, which may be the entry's own, and not the -1 that marks an
    // unset pattern.
    if (old)
        *old = insulationFactorSwitch != -1 ? insulationFactorSwitch : FactorSwitch(*m);
    insulationFactorSwitch = value;
}

// Gives the neutral factor 1.0 unless there is a material, its switch is exactly 1, and either
// skin-piece mode is on or the caller asks for the factor outright.
double Pattern::GetInsulationFactor(int32_t asked) const
{
    const MaterialDef* m = GetInsulationMaterial();
    if (!m || !(skinPieceMode || asked) || FactorSwitchOf(*this, *m) != 1)
        return 1.0;
    return Factor(*m);
}

// Passing 1 makes the answer independent of skin-piece mode.
bool Pattern::IsInsulationFactorZero() const { return GetInsulationFactor(1) == 0.0; }
// Also true when the factor is not applied at all, because GetInsulationFactor then returns 1.0.
bool Pattern::IsInsulationFactorOne() const { return GetInsulationFactor(1) == 1.0; }

// Off means a switch of 0 and on means 1, so any other value is neither. A missing material counts
// as off.
bool Pattern::IsInsulationFactorOff() const
{
    const MaterialDef* m = GetInsulationMaterial();
    return !m || FactorSwitchOf(*this, *m) == 0;
}

bool Pattern::IsInsulationFactorOn() const
{
    const MaterialDef* m = GetInsulationMaterial();
    return m && FactorSwitchOf(*this, *m) == 1;
}

bool Pattern::ExceedsInsulationLimit1(double size) const
{
    const MaterialDef* m = GetInsulationMaterial();
    // Without a material no limit is exceeded.
    return m && Exceeds(Limit(*m, 0), size);
}

bool Pattern::ExceedsInsulationLimit2(double size) const
{
    const MaterialDef* m = GetInsulationMaterial();
    return m && Exceeds(Limit(*m, 1), size);
}

int32_t Pattern::GetInsulationSetting() const
{
    const MaterialDef* m = GetInsulationMaterial();
    return m ? Setting(*m) : 0;
}

// The four corner values are ordered inside with which, inside without, outside with which,
// outside without. Outside skin-piece mode the answer is 0.
double Pattern::GetInsulationCornerValue(int32_t which, int32_t inside, int32_t kindFlag,
                                         int32_t anyKind) const
{
    const MaterialDef* m = skinPieceMode ? GetInsulationMaterial() : nullptr;
    if (!m)
        return 0.0;
    // The entry is shared by every item of the material: read, never repair.
    const double value = Corner(*m, (inside ? 0 : 2) + (which ? 0 : 1));
    // Kind 3 suits both settings of kindFlag, kind 1 only a set flag and kind 2 only a clear one.
    // A nonzero anyKind skips the test.
    if (!anyKind && Kind(*m) != (kindFlag ? 1 : 2) && Kind(*m) != 3)
        return 0.0;
    return value == NoValue ? 0.0 : value;
}
