// FilterData: what the condition language learns about the records its
// conditions test: the variables offered, their names and kinds, the names
// of their choices and, when a record is bound, the record's values. The
// base answers for a record without variables.
#ifndef VOK_ESTIMATING_RATES_FILTERDATA_H
#define VOK_ESTIMATING_RATES_FILTERDATA_H

#include <cstdint>

#include "core/VokText.h"

class FilterData
{
public:
    FilterData() = default;
    virtual ~FilterData() = default;

    virtual VokText GetVariableName(int32_t variable) const { return VokText(); }
    // Variable numbers in the order offered, ended by 0; null for none.
    virtual const uint32_t* GetVariables() const { return nullptr; }
    virtual bool IsChoiceVariable(int32_t variable) const { return false; }
    virtual bool IsNumberVariable(int32_t variable) const { return false; }
    virtual bool IsTextVariable(int32_t variable) const { return false; }
    // Choice values are bit sets: "=" tests for a common bit, "!" for none.
    virtual bool IsFlagVariable(int32_t variable) const { return false; }
    virtual int32_t GetChoiceCount(int32_t variable) const { return 0; }
    virtual VokText GetChoiceName(int32_t variable, int32_t choice) const { return VokText(); }
    // The choice number of the index-th offered choice.
    virtual int32_t GetChoiceValue(int32_t variable, int32_t index) const { return index; }
    virtual double MapValue(int32_t variable, double value) const { return value; }
    virtual int32_t GetChoiceListFlags(int32_t variable) const { return 0; }
    virtual VokText GetTextValue(int32_t variable) const { return VokText(); }
    virtual double GetNumberValue(int32_t variable) const { return 0.0; }
};

#endif
