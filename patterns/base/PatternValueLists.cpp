// Pattern: taking dim and option values from a fixed-order list of 35
// numbers (places 1-20 dims, 21-25 and 26-35 options).
#include "patterns/base/Pattern.h"

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// The entry at a place counted from 1; false when there is none to take.
bool TakeEntry(const double* list, int32_t place, double& out)
{
    if (!list || place < 1 || place > Pattern::ValueListSize)
        return false;
    out = list[place - 1];
    return out != Pattern::ValueListAbsent;
}

} // namespace

void Pattern::SetDimFromList(int32_t place, int32_t i, const double* list)
{
    PatternDim* dim = GetDim(i);
    double v = 0;
    if (dim && dim->IsInput() && TakeEntry(list, place, v))
        dim->value = v;
}

void Pattern::SetOptionFromListGroup1(int32_t place, int32_t i, const double* list)
{
    PatternOption* option = GetOption(i);
    double v = 0;
    if (option && option->kind != PatternOption::KindPlain && place >= 1 &&
        TakeEntry(list, place + 20, v))
        option->value = v;
}

void Pattern::SetOptionFromList(int32_t place, int32_t i, const double* list)
{
    PatternOption* option = GetOption(i);
    double v = 0;
    if (option && option->kind != PatternOption::KindPlain && place >= 1 &&
        TakeEntry(list, place + 25, v))
        option->value = v;
}
