// EstimatingInfo: the estimating set-up of a database; so far its two
// labour-rate lists (fabrication and installation), addressed from 0.
#ifndef VOK_ESTIMATING_ESTIMATINGINFO_H
#define VOK_ESTIMATING_ESTIMATINGINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class LabourRateInfo;

class EstimatingInfo
{
public:
    static constexpr uint32_t ClassIdValue = 28099801;

    EstimatingInfo() = default;
    ~EstimatingInfo() = default;

    // The rate at a 0-based index; null outside the list or at a gap.
    LabourRateInfo* FabricationEntry(int32_t index) const;
    LabourRateInfo* InstallationEntry(int32_t index) const;
    // Money per hour; 0 when the index names no rate.
    double FabricationRate(int32_t index) const;
    double InstallationRate(int32_t index) const;
    // Empty when the index names no rate.
    VokText FabricationRateName(int32_t index) const;
    VokText InstallationRateName(int32_t index) const;
    // Zeroes the use counts of both lists before a usage scan.
    void ClearRateUses();

    DynPtrArray<LabourRateInfo> fabricationRates{true};     // owned, gaps allowed
    DynPtrArray<LabourRateInfo> installationRates{true};

private:
    EstimatingInfo(const EstimatingInfo&) = delete;
    EstimatingInfo& operator=(const EstimatingInfo&) = delete;
};

#endif
