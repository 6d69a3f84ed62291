/*
 * Fills, copies, compares and stores a set of ten display units and a friction method. Defaults
 * come from one of two tables, chosen by the caller or by the setup of the database in use.
 */
#include "database/services/DesignUnits.h"

#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// The position in a table is the Slot constant of the header, so both tables must keep the same
// order. The last slot has no constant and holds NoUnit in both.
const uint32_t kDesignUnitsMetric[DesignUnits::SlotCount] = {
    0x20080000, 0x20000000, 0x20000000, 0x20000000, 0x20000000,
    0x20090000, 0x20060000, 0x20070000, 0x20000100, DesignUnits::NoUnit};
const uint32_t kDesignUnitsImperial[DesignUnits::SlotCount] = {
    0x40080000, 0x40000000, 0x40000000, 0x40000000, 0x40000000,
    0x40090100, 0x40060000, 0x40070000, 0x40000100, DesignUnits::NoUnit};

// Metric is the answer when no database is in use.
bool DesignUnitsMetricInUse()
{
    VokDatabase* database = VokDatabase::Get();
    return !database || !database->setup.IsImperial();
}

} // namespace

DesignUnits::DesignUnits()
{
    SetDefaults(DesignUnitsMetricInUse());
}

DesignUnits::DesignUnits(bool metric)
{
    SetDefaults(metric);
}

DesignUnits::DesignUnits(const DesignUnits& other) : Storable()
{
    for (int32_t i = 0; i < SlotCount; ++i)
        units[i] = NoUnit;
    CopyFrom(other);
}

// Returns null when memory runs out instead of throwing, so the result needs a check.
Storable* DesignUnits::Create()
{
    return new (std::nothrow) DesignUnits();
}

// Resets the friction method too, not just the units.
void DesignUnits::SetDefaults(bool metric)
{
    const uint32_t* table = metric ? kDesignUnitsMetric : kDesignUnitsImperial;
    for (int32_t i = 0; i < SlotCount; ++i)
        units[i] = table[i];
    frictionMethod = DarcyWeisbach;
}

void DesignUnits::CopyFrom(const DesignUnits& other)
{
    for (int32_t i = 0; i < SlotCount; ++i)
        units[i] = other.units[i];
    frictionMethod = other.frictionMethod;
}

bool DesignUnits::Equals(const DesignUnits& other) const
{
    for (int32_t i = 0; i < SlotCount; ++i) {
        if (units[i] != other.units[i])
            return false;
    }
    return frictionMethod == other.frictionMethod;
}

// The slots are stored without a count, so changing SlotCount changes the stored layout.
void DesignUnits::Serialise(StoreArchive& archive)
{
    for (int32_t i = 0; i < SlotCount; ++i)
        archive.Transfer(units[i]);
    archive.Transfer(frictionMethod);
    archive.EndObject();
}
