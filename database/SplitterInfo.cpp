#include "database/SplitterInfo.h"

#include "database/SpecInfo.h"
#include "database/VokDatabase.h"

namespace {

SpecCause* ConditionOn(SpecCauseEffect* rule, int32_t field)
{
    for (int32_t i = 0; i < rule->conditions.Count(); ++i) {
        SpecCause* cause = rule->conditions.At(i);
        if (cause && cause->field == field)
            return cause;
    }
    return nullptr;
}

SpecEffect* ResultOn(SpecCauseEffect* rule, int32_t field)
{
    for (int32_t i = 0; i < rule->results.Count(); ++i) {
        SpecEffect* effect = rule->results.At(i);
        if (effect && effect->field == field)
            return effect;
    }
    return nullptr;
}

} // namespace

SplitterInfo::SplitterInfo() : breakpoints(nullptr), positionMode(1), minAngle(45), minRatio(0)
{
}

SplitterInfo::~SplitterInfo()
{
    delete breakpoints;
}

int32_t SplitterInfo::SplitterPositions(double size, DynArray<double>& positions) const
{
    if (!breakpoints)
        return 0;
    const double t = VokDatabase::Get()->setup.GetTolerance();
    SpecCauseEffect* row = nullptr;
    double best = 0;
    DynPtrArray<SpecCauseEffect>& rules = breakpoints->rules;
    for (int32_t i = 0; i < rules.Count(); ++i) {
        SpecCauseEffect* rule = rules.At(i);
        SpecCause* limit = rule ? ConditionOn(rule, FieldSizeLimit) : nullptr;
        if (!limit || size > limit->value + t)
            continue;
        const double distance = limit->value > size ? limit->value - size : 0;
        if (!row || distance < best) {
            row = rule;
            best = distance;
        }
    }
    if (!row)
        return 0;
    const SpecEffect* count = ResultOn(row, FieldCount);
    const int32_t n = count ? int32_t(count->number) : 0;
    int32_t added = 0;
    for (int32_t i = 0; i < n && i < 100; ++i) {
        const SpecEffect* at = ResultOn(row, FieldFirstPosition + i);
        double p = at ? at->number : 0;
        if (positionMode == 1)
            p = p * size / 100;
        if (p > 0 && size > p) {
            positions.InsertAt(p, -1);
            ++added;
        }
    }
    return added;
}
