// SectionFittingLosses: the pressure losses of the fittings the flow passes
// on its way into one design section: those at the section's start node and
// those of a terminal at its end. FittingLoss: one such loss, from a
// pressure rule, the fitting's own loss table or its stored factor.
#ifndef VOK_DESIGN_FITTINGLOSSES_H
#define VOK_DESIGN_FITTINGLOSSES_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ItemStruct;
class LineNode;
class LineSection;
class PressureRule;
class PressureRuleSet;

class FittingLoss
{
public:
    FittingLoss(ItemStruct* item, LineSection* section, double velocityPressure, double velocity);
    FittingLoss(const FittingLoss&) = delete;
    FittingLoss& operator=(const FittingLoss&) = delete;
    ~FittingLoss();

    void Reset();
    // The item's ends that face the section and the run feeding it.
    void FindEnds();
    void Compute(PressureRule* rule, DynPtrArray<ItemStruct>& ruleItems,
                 DynPtrArray<ItemStruct>& pathItems, int32_t& covered);
    void Recompute(double velocityPressure, double velocity);

    ItemStruct* item;
    LineSection* section;
    int32_t inletEnd = -1;
    int32_t secondEnd = -1;
    double velocityPressure;
    double velocity;
    double inflow = 0;
    double outflow = 0;
    double lossFactor = 0;
    double pressureLoss = 0;
    PressureRule* rule = nullptr;
    DynPtrArray<ItemStruct> ruleItems{false};
    DynPtrArray<ItemStruct> pathItems{false};
    int32_t lossBasis = 0;
    int32_t outletEnd = 0;
    LineSection* upstream = nullptr;
    VokText code;
    VokText description;
    // Why the rule gave no factor (an expression that failed); empty when
    // it did.
    VokText error;

private:
    double OwnFactor();
    double LossFromBasis() const;
    void StoreInItem(ItemStruct* target);
    void ReadFlows();
};

class SectionFittingLosses
{
public:
    SectionFittingLosses(double velocityPressure, LineSection* section, double velocity);
    SectionFittingLosses(const SectionFittingLosses&) = delete;
    SectionFittingLosses& operator=(const SectionFittingLosses&) = delete;
    ~SectionFittingLosses();

    // Builds the entries (or, with recompute, works them out again for
    // the record's velocity values).
    void ComputeFittingLosses(PressureRuleSet* rules, int32_t recompute);
    double TotalPressureDrop() const;
    // The flow type of the searches: 1 supply, 2 extract, 0 none.
    void SetFlowType(int32_t type) { flowType = type; }

    double velocityPressure;
    LineSection* section;
    double velocity;
    DynPtrArray<FittingLoss> entries{true};
    int32_t flowType = 0;
};

// The fittings of a node's expansion on the way into one of its outlets:
// those bound to its first inlet or to that outlet, or every item when none
// is bound.
void CollectPathItems(const LineNode* node, int32_t outlet, DynPtrArray<ItemStruct>& items);

#endif
