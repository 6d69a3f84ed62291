/*
 * Answers questions about a packed unit code by masking its bit fields and, where the code leaves
 * its system open, asking the setup of the open database. Top bits of zero therefore mean
 * "whatever the setup uses now", so the same stored value can change meaning with the setup.
 * ResolveSystem pins such a code down, while the comparisons resolve it on the fly and leave it
 * unchanged.
 */
#include "database/UnitCode.h"

#include "core/VokText.h"
#include "database/VokDatabase.h"

namespace {

uint32_t CurrentSystemCode()
{
    return uint32_t(VokDatabase::Get()->setup.GetUnitSystemCode());
}

// The system bits, with a system-dependent code lacking them given the
// setup's current system.
uint32_t EffectiveTopBits(int32_t code)
{
    uint32_t top = UnitCode::SystemOf(code);
    // Only system-dependent quantities are filled in; a currency code with slot 0 keeps 0 here.
    if (top == 0 && UnitCode::IsSystemDependentQuantity(UnitCode::QuantityOf(code)))
        top = CurrentSystemCode();
    return top;
}

} // namespace

bool UnitCode::IsSystemDependentQuantity(int32_t quantity)
{
    switch (quantity) {
    case 0: case 1: case 6: case 7: case 8: case 9: case 10: case 11:
        return true;
    default:
        return false;
    }
}

bool UnitCode::IsConvertibleQuantity(int32_t quantity)
{
    return quantity == Currency || IsSystemDependentQuantity(quantity);
}

void UnitCode::SetNone()
{
    // Only the quantity field changes, so 0x20010203 becomes 0x200f0203; test the result with
    // HasUnit, not by comparing it with None.
    m_value = int32_t((uint32_t(m_value) & ~QuantityMask) | 0x0f0000u);
}

void UnitCode::ResolveSystem()
{
    if (IsSystemDependent() && !HasSystem())
        m_value = int32_t(uint32_t(m_value) | CurrentSystemCode());
}

void UnitCode::SetCurrentSystem()
{
    if (!IsSystemDependent())
        return;
    // Old system bits must go first, because ResolveSystem leaves a code that already has some
    // untouched.
    ClearSystem();
    ResolveSystem();
}

bool UnitCode::IsCurrentSystem() const
{
    if (!IsSystemDependent())
        return false;
    uint32_t top = SystemOf(m_value);
    return top == 0 || top == CurrentSystemCode();
}

bool UnitCode::IsMetric() const
{
    // A quantity without a system, such as Time, is neither metric nor imperial, so a false here
    // does not imply IsImperial.
    if (!IsSystemDependent())
        return false;
    uint32_t top = SystemOf(m_value);
    if (top == 0)
        return VokDatabase::Get()->setup.IsMetric();
    return top == Metric;
}

bool UnitCode::IsImperial() const
{
    if (!IsSystemDependent())
        return false;
    uint32_t top = SystemOf(m_value);
    if (top == 0)
        return !VokDatabase::Get()->setup.IsMetric();
    return top == Imperial;
}

UnitCode& UnitCode::operator&=(const UnitCode& other)
{
    // A mask without quantity bits turns the quantity into 0, which is Length and not NoUnit.
    m_value &= other.m_value;
    return *this;
}

int32_t UnitCode::GetTextId() const
{
    return VokDatabase::Get()->setup.GetUnitTextId(m_value);
}

int32_t UnitCode::IsSameUnit(const UnitCode& other) const
{
    const uint32_t fields = QuantityMask | StyleMask | UnitMask | PowerMask;
    if ((uint32_t(m_value) & fields) != (uint32_t(other.m_value) & fields))
        return 0;
    if (!IsConvertible())
        return 1;
    // With a metric setup, length codes 0x20000000 and 0 count as the same unit. Currency slot 0
    // matches only slot 0.
    return EffectiveTopBits(m_value) == EffectiveTopBits(other.m_value) ? 1 : 0;
}

int32_t UnitCode::IsCompatible(const UnitCode& other, int32_t sameSystem) const
{
    const uint32_t fields = QuantityMask | PowerMask;
    if ((uint32_t(m_value) & fields) != (uint32_t(other.m_value) & fields))
        return 0;
    // With sameSystem 0, a metric and an imperial length are compatible; unit and style are not
    // compared in either mode.
    if (sameSystem == 0 || !IsConvertible())
        return 1;
    // Here a currency slot 0 also stands for the current system.
    uint32_t a = SystemOf(m_value), b = SystemOf(other.m_value);
    if (a == 0)
        a = CurrentSystemCode();
    if (b == 0)
        b = CurrentSystemCode();
    return a == b ? 1 : 0;
}

VokText UnitCode::GetText(int32_t perCode) const
{
    return VokDatabase::Get()->setup.GetUnitText(m_value, perCode);
}

void UnitCode::AppendText(VokText& text, int32_t perCode) const
{
    if (QuantityOf(perCode) == NoUnit) {
        VokDatabase::Get()->setup.AppendUnitText(text, m_value);
        return;
    }
    VokText name = GetText(perCode);
    text.AppendFormat(u" %s", name.CStr());
}
