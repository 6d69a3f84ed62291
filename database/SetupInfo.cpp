#include "database/SetupInfo.h"

SetupInfo::SetupInfo() : loaded(0), unitSystem(UnitsMetric), decimalPlaces(0)
{
    SetDefaults();
}

SetupInfo::~SetupInfo() {}

uint32_t SetupInfo::ClassId() const
{
    return ClassIdValue;
}

void SetupInfo::SetDefaults()
{
    unitSystem = UnitsMetric;
    decimalPlaces = 0;
}

double SetupInfo::GetTolerance() const
{
    return unitSystem == UnitsMetric ? 0.001 : 0.00005;
}
