// FlowInfo: the flow data of an item in the design: flow, pressure loss with
// its unit, and the pressure-loss rule and coefficient it comes from.
#ifndef VOK_ITEM_FLOWINFO_H
#define VOK_ITEM_FLOWINFO_H

#include <cstdint>

#include "core/Point2D.h"
#include "core/VokText.h"
#include "database/UnitCode.h"
#include "persist/Storable.h"

class FlowInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 27040501;
    static constexpr int32_t DefaultLossUnit = 0x60000;

    FlowInfo();
    FlowInfo(const FlowInfo& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    FlowInfo* Clone() const;

    // Takes a design calculation's result; true when the rule data was
    // stored.
    bool SetFromCalculation(double newFlow, double newValue2, double newLoss, double newCoefficient,
                            const VokText& newRuleName, int32_t newBasis);

    double flow;
    double loss;
    double value2;
    Point2D point;
    int32_t useRule;
    int32_t calculate;
    double coefficient;
    VokText ruleName;
    int32_t option;
    int32_t basis;
    UnitCode lossUnit;

private:
    FlowInfo& operator=(const FlowInfo&) = delete;
};

#endif
