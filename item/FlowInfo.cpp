/*
 * Stores an item's flow data and merges calculation results into it. Two switches decide how much
 * of a result is taken: calculate lets the loss change, and useRule lets the rule data change with
 * it.
 */
#include "item/FlowInfo.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

FlowInfo::FlowInfo()
    : flow(0), loss(0), value2(0), point(0, 0), useRule(1), calculate(1), coefficient(0),
      option(1), basis(0), lossUnit(DefaultLossUnit)
{
}

FlowInfo::FlowInfo(const FlowInfo& other)
    : Storable(), flow(other.flow), loss(other.loss), value2(other.value2), point(other.point),
      useRule(other.useRule), calculate(other.calculate), coefficient(other.coefficient),
      ruleName(other.ruleName), option(other.option), basis(other.basis),
      lossUnit(other.lossUnit.Get())
{
}

Storable* FlowInfo::Create()
{
    return new (std::nothrow) FlowInfo();
}

FlowInfo* FlowInfo::Clone() const
{
    return new (std::nothrow) FlowInfo(*this);
}

void FlowInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(flow);
    archive.TransferDouble(value2);
    archive.TransferDouble(loss);
    archive.TransferDouble(point.X());
    archive.TransferDouble(point.Y());
    archive.Transfer(useRule);
    archive.Transfer(calculate);
    archive.TransferDouble(coefficient);
    archive.TransferText(ruleName);
    archive.Transfer(basis);
    archive.Transfer(option);
    // The unit travels as a plain integer through a local, which serves both reading and writing.
    int32_t unit = lossUnit.Get();
    archive.Transfer(unit);
    lossUnit.Set(unit);
    archive.EndObject();
}

bool FlowInfo::SetFromCalculation(double newFlow, double newValue2, double newLoss,
                                  double newCoefficient, const VokText& newRuleName,
                                  int32_t newBasis)
{
    flow = newFlow;
    value2 = newValue2;
    // With calculate off, flow and value2 are still updated but the loss keeps its present value.
    if (!calculate)
        return false;
    loss = newLoss;
    if (useRule) {
        coefficient = newCoefficient;
        ruleName = newRuleName;
        basis = newBasis;
        return true;
    }
    // The item's own coefficient is kept, so the loss is scaled to it: a new loss of 50 at
    // coefficient 0.5 becomes 30 for an own coefficient of 0.3. A new coefficient within the
    // tolerance of zero skips the division and leaves the loss unscaled.
    if (std::fabs(newCoefficient) > VokDatabase::Get()->setup.GetTolerance())
        loss = loss * coefficient / newCoefficient;
    return false;
}
