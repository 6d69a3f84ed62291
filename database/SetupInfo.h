// SetupInfo: the general setup of the shop database: the unit system and the
// tolerances that lengths and angles are compared with.
#ifndef VOK_DATABASE_SETUPINFO_H
#define VOK_DATABASE_SETUPINFO_H

#include <cstdint>

#include "persist/Storable.h"

class SetupInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12049701;
    static constexpr int32_t UnitsMetric = 0;
    static constexpr int32_t UnitsImperial = 1;

    SetupInfo();
    ~SetupInfo() override;

    uint32_t ClassId() const override;

    // The fields that a reset gives their defaults.
    void SetDefaults();

    bool IsMetric() const { return unitSystem == UnitsMetric; }
    bool IsImperial() const { return unitSystem == UnitsImperial; }
    // The length tolerance: 0.001 metric, 0.00005 imperial.
    double GetTolerance() const;
    double GetAngleTolerance() const { return 0.01; }
    double GetFineTolerance() const { return 0.0005; }

    int32_t loaded;        // 1 once read from a stream
    int32_t unitSystem;    // 0 metric (mm), 1 imperial (inch)
    int32_t decimalPlaces; // displayed decimals - 1
};

#endif
