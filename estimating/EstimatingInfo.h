// EstimatingInfo: the estimating set-up of a database; so far its two
// labour-rate lists (fabrication and installation), addressed from 0, and
// the material allowance settings.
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

    // Material allowances. Mode 1 adds the waste percentage to a part's
    // area; mode 0 takes its bounding rectangle less the sheet allowance.
    // The second-set values (NotSet: use the first) apply to parts costed
    // in the second set, such as insulation.
    // With the switch off, items costed per length get no allowance.
    static constexpr double NotSet = -1000000;
    int32_t allowanceMode = 1;
    int32_t allowanceSwitch = 1;
    double wastePercentage = 0;
    double sheetAllowancePercentage = 0;
    double secondWastePercentage = NotSet;
    double secondSheetAllowancePercentage = NotSet;
    // Quantities are rounded to the step (0: none), never below the minimum.
    double roundingMinimum = 0;
    double roundingStep = 0;

private:
    EstimatingInfo(const EstimatingInfo&) = delete;
    EstimatingInfo& operator=(const EstimatingInfo&) = delete;
};

#endif
