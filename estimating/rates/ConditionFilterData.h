// ConditionFilterData: the variables of custom conditions on items (supply
// and double-wall flags, costing basis, insulation, gauges, material and
// entry names, connectors, seams, cost type) and an item's values of them.
// Built on no item where only names and choices are needed.
#ifndef VOK_ESTIMATING_RATES_CONDITIONFILTERDATA_H
#define VOK_ESTIMATING_RATES_CONDITIONFILTERDATA_H

#include "estimating/rates/FilterData.h"

class ItemStruct;

class ConditionFilterData : public FilterData
{
public:
    // The cost type variable, which lets a column reach items of cost
    // types 3 and 4.
    static constexpr int32_t CostTypeVariable = 19;

    explicit ConditionFilterData(ItemStruct* boundItem = nullptr) : item(boundItem) {}
    ~ConditionFilterData() override = default;

    VokText GetVariableName(int32_t variable) const override;
    const uint32_t* GetVariables() const override;
    bool IsChoiceVariable(int32_t variable) const override;
    bool IsNumberVariable(int32_t variable) const override;
    bool IsTextVariable(int32_t variable) const override;
    int32_t GetChoiceCount(int32_t variable) const override;
    VokText GetChoiceName(int32_t variable, int32_t choice) const override;
    VokText GetTextValue(int32_t variable) const override;
    double GetNumberValue(int32_t variable) const override;

    ItemStruct* item;   // not owned
};

#endif
