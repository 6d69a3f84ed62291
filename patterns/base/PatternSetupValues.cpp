// The pattern's reads of the setup and of its insulation's materials entry.
#include "patterns/base/Pattern.h"

#include <cstdint>
#include <limits>

#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "patterns/model/PatternFactory.h"

const MaterialDef* (*Pattern::insulationMaterialOf)(const Pattern* pattern) = nullptr;

namespace {

constexpr double NoValue = 1000000.0;
constexpr double Always = 1000001.0;

// The insulation fields of a materials entry, by their meaning here.
int32_t FactorSwitch(const MaterialDef& m) { return m.insDevMode; }
double Factor(const MaterialDef& m) { return m.insDevFactor; }
int32_t Setting(const MaterialDef& m) { return m.insDevOption1; }
int32_t Kind(const MaterialDef& m) { return m.insDevOption2; }
double Limit(const MaterialDef& m, int32_t which) { return which ? m.insDevAngle2 : m.insDevAngle1; }
double Corner(const MaterialDef& m, int32_t i)
{
    const double corners[4] = {m.insDevValue1, m.insDevValue2, m.insDevValue3, m.insDevValue4};
    return corners[i & 3];
}

bool Exceeds(double limit, double size)
{
    return limit != NoValue && (limit == Always || limit < size);
}

} // namespace

int32_t Pattern::RoundUpSegments(int32_t step, int32_t n)
{
    if (step <= 0)
        step = 1;
    int64_t unit = step;
    while (unit % 4)
        unit += step;
    const int64_t wanted = n > step ? n : step;
    const int64_t result = (wanted + unit - 1) / unit * unit;
    return result > std::numeric_limits<int32_t>::max() ? int32_t(result - unit) : int32_t(result);
}

int32_t Pattern::AskedUnlessMultiplied(int32_t asked) const
{
    return segmentMultiplierFlag ? 0 : asked;
}

double Pattern::GetLengthTolerance()
{
    const double tolerance = GetUnitScale() / 250.0;
    return IsItemKind10() ? tolerance / 10.0 : tolerance;
}

double Pattern::StoreVolume(double value)
{
    volume = value;
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.ConvertUnits(value, 2, 0x102) : value;
}

double Pattern::EllipticCylinderVolume(double a, double length, double c)
{
    if (c == -1)
        c = a;
    return a * c * 3.14159265358979323846 * length;
}

double Pattern::EllipsoidVolume(double a, double b, double c)
{
    return 4.1887902047863905 * a * b * c;
}

bool Pattern::IsVolumeShown()
{
    return PatternShowVolumeSetting() != 0;
}

const MaterialDef* Pattern::GetInsulationMaterial() const
{
    return item && insulationMaterialOf ? insulationMaterialOf(this) : nullptr;
}

double Pattern::GetInsulationFactor(int32_t asked) const
{
    const MaterialDef* m = GetInsulationMaterial();
    if (!m || !(skinPieceMode || asked) || FactorSwitch(*m) != 1)
        return 1.0;
    return Factor(*m);
}

bool Pattern::IsInsulationFactorZero() const { return GetInsulationFactor(1) == 0.0; }
bool Pattern::IsInsulationFactorOne() const { return GetInsulationFactor(1) == 1.0; }

bool Pattern::IsInsulationFactorOff() const
{
    const MaterialDef* m = GetInsulationMaterial();
    return !m || FactorSwitch(*m) == 0;
}

bool Pattern::IsInsulationFactorOn() const
{
    const MaterialDef* m = GetInsulationMaterial();
    return m && FactorSwitch(*m) == 1;
}

bool Pattern::ExceedsInsulationLimit1(double size) const
{
    const MaterialDef* m = GetInsulationMaterial();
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

double Pattern::GetInsulationCornerValue(int32_t which, int32_t inside, int32_t kindFlag,
                                         int32_t anyKind) const
{
    const MaterialDef* m = skinPieceMode ? GetInsulationMaterial() : nullptr;
    if (!m)
        return 0.0;
    // The entry is shared by every item of the material: read, never repair.
    const double value = Corner(*m, (inside ? 0 : 2) + (which ? 0 : 1));
    if (!anyKind && Kind(*m) != (kindFlag ? 1 : 2) && Kind(*m) != 3)
        return 0.0;
    return value == NoValue ? 0.0 : value;
}
