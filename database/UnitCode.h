// UnitCode: a packed 32-bit unit identifier (power, unit, display style,
// quantity, unit system or currency slot) with the comparisons and names that
// the setup of the database in use gives it.
#ifndef VOK_DATABASE_UNITCODE_H
#define VOK_DATABASE_UNITCODE_H

#include <cstdint>

class VokText;

class UnitCode
{
public:
    static constexpr int32_t None = 0xf0000;
    static constexpr uint32_t PowerMask = 0x7;
    static constexpr uint32_t UnitMask = 0xf00;
    static constexpr uint32_t StyleMask = 0xf000;
    static constexpr uint32_t QuantityMask = 0xff0000;
    static constexpr uint32_t SystemMask = 0xf0000000;
    static constexpr uint32_t Metric = 0x20000000;
    static constexpr uint32_t Imperial = 0x40000000;
    static constexpr uint32_t StyleFeetInches = 0x1000;

    // Quantity numbers.
    enum Quantity {
        Length = 0, Mass = 1, Time = 2, Currency = 4, Pressure = 6, PressureGradient = 7,
        VolumeFlow = 8, Velocity = 9, Density = 10, Area = 11, NoUnit = 0x0f
    };

    UnitCode() : m_value(None) {}
    UnitCode(int32_t value) : m_value(value) {}

    int32_t Get() const { return m_value; }
    void Set(int32_t value) { m_value = value; }
    void Copy(const UnitCode& other) { m_value = other.m_value; }
    operator int32_t() const { return m_value; }

    static int32_t QuantityOf(int32_t code) { return int32_t((uint32_t(code) & QuantityMask) >> 16); }
    static int32_t UnitOf(int32_t code) { return int32_t((uint32_t(code) & UnitMask) >> 8); }
    static int32_t PowerOf(int32_t code) { return int32_t(uint32_t(code) & PowerMask); }
    static uint32_t SystemOf(int32_t code) { return uint32_t(code) & SystemMask; }
    static bool IsSystemDependentQuantity(int32_t quantity);
    static bool IsConvertibleQuantity(int32_t quantity);

    int32_t GetQuantity() const { return QuantityOf(m_value); }
    bool HasUnit() const { return GetQuantity() != NoUnit; }
    void SetNone();
    bool IsSystemDependent() const { return IsSystemDependentQuantity(GetQuantity()); }
    bool IsConvertible() const { return IsConvertibleQuantity(GetQuantity()); }
    bool HasSystem() const { return uint32_t(m_value) > 0xfffffffu; }
    void ClearSystem() { m_value = int32_t(uint32_t(m_value) & 0xfffffffu); }
    // Gives a system-dependent code without system bits the setup's system.
    void ResolveSystem();
    // Replaces the system of a system-dependent code by the setup's.
    void SetCurrentSystem();
    bool IsCurrentSystem() const;
    bool IsMetric() const;
    bool IsImperial() const;
    int32_t GetStyle() const { return int32_t(uint32_t(m_value) & StyleMask); }
    UnitCode& operator&=(const UnitCode& other);
    // Same quantity and power as v.
    bool Matches(int32_t v) const { return int32_t(uint32_t(m_value) & 0xff0007u) == v; }

    int32_t GetTextId() const;
    int32_t IsSameUnit(const UnitCode& other) const;
    int32_t Differs(const UnitCode& other) const { return IsSameUnit(other) ? 0 : 1; }
    int32_t IsCompatible(const UnitCode& other, int32_t sameSystem) const;

    // The name of the unit, "per" the other unit unless that is None.
    VokText GetText(int32_t perCode = None) const;
    void AppendText(VokText& text, int32_t perCode = None) const;

private:
    int32_t m_value;
};

#endif
