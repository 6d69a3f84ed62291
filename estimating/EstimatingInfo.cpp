#include "estimating/EstimatingInfo.h"

#include "estimating/LabourRateInfo.h"

namespace {

LabourRateInfo* EntryOf(const DynPtrArray<LabourRateInfo>& list, int32_t index)
{
    if (index < 0 || index >= list.Count())
        return nullptr;
    return list.Items()[index];
}

double RateOf(const LabourRateInfo* entry)
{
    return entry ? entry->rate : 0;
}

VokText NameOf(const LabourRateInfo* entry)
{
    return entry ? entry->name : VokText();
}

void ClearUses(DynPtrArray<LabourRateInfo>& list)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (LabourRateInfo* entry = list.Items()[i])
            entry->usageCount = 0;
}

}  // namespace

LabourRateInfo* EstimatingInfo::FabricationEntry(int32_t index) const
{
    return EntryOf(fabricationRates, index);
}

LabourRateInfo* EstimatingInfo::InstallationEntry(int32_t index) const
{
    return EntryOf(installationRates, index);
}

double EstimatingInfo::FabricationRate(int32_t index) const
{
    return RateOf(FabricationEntry(index));
}

double EstimatingInfo::InstallationRate(int32_t index) const
{
    return RateOf(InstallationEntry(index));
}

VokText EstimatingInfo::FabricationRateName(int32_t index) const
{
    return NameOf(FabricationEntry(index));
}

VokText EstimatingInfo::InstallationRateName(int32_t index) const
{
    return NameOf(InstallationEntry(index));
}

void EstimatingInfo::ClearRateUses()
{
    ClearUses(fabricationRates);
    ClearUses(installationRates);
}
