// EnterFlowInfo: the flow page of the item property dialog. Sets the item's
// flow kind and, for supply and extract items, its flow record: the flow,
// the pressure-loss rule or typed loss, and the velocity and pressure drop
// of the duct calculation.
#ifndef VOK_JOB_ITEMPROPS_ENTERFLOWINFO_H
#define VOK_JOB_ITEMPROPS_ENTERFLOWINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "design/PressureRules.h"
#include "gui/dialogs/PropertyDialog.h"

class FlowInfo;
class ItemStruct;

class EnterFlowInfo : public PropertyPage
{
public:
    enum : int32_t {
        IdFlowKind = 5729, IdCalculate = 5749, IdUseRule = 5738, IdRuleGroup = 6089,
        IdRuleNamed = 6090, IdRuleAutomatic = 6092, IdRuleName = 5735, IdRuleText = 5731,
        IdLossLabel = 5745, IdLossValue = 5732, IdLengthUnit = 5955, IdLossKindLabel = 5954,
        IdLossKind = 5811, IdDropLabel = 5953, IdPressureDrop = 5736
    };

    // Reads the pressure rules of the home folder's "pressrules.cfg".
    EnterFlowInfo(PropertyDialog* dialog, ItemStruct* item);
    // The same with the rules of the given file (empty: none).
    EnterFlowInfo(PropertyDialog* dialog, ItemStruct* item, const VokText& rulesPath);
    ~EnterFlowInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // Enables and shows the controls that the switches leave in use.
    void UpdateControls();
    // Stores the controls, works out the loss and the duct calculation and
    // shows the results.
    void Recalculate();

    const FlowInfo& GetFlow() const { return *flow; }
    const VokText& GetRuleText() const { return ruleText; }
    const PressureRule* GetRule() const { return rule; }
    double GetFittingLoss() const { return fittingLoss; }
    double GetFrictionLoss() const { return frictionLoss; }
    const PressureRuleSet& GetRules() const { return rules; }

private:
    void Build(const VokText& rulesPath);
    void OnFlowKindChanged();
    void OnRuleNameChanged();
    void FindNamedRule();
    void StoreControl(int32_t id);
    void EnableItems(const int32_t* ids, bool on);
    void ShowItem(int32_t id, bool on);
    void DuctCalculation(double flowValue, double& velocity, double& gradient, double& density);

    PressureRuleSet rules;
    PressureRule* rule = nullptr;
    ItemStruct* item;
    FlowInfo* flow;
    VokText ruleText;
    double fittingLoss = 0;
    double frictionLoss = 0;
    DynPtrArray<VokText> tableNames{true};
};

#endif
