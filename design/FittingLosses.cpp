/*
 * Works out what each fitting on the way into a section costs in pressure and writes the figures
 * to the items as well as to the entries. SectionFittingLosses gathers the items of the start
 * node, looks for one rule that fits them together, and makes a FittingLoss for each item that
 * needs one; fittings at a terminal end node follow, each on its own. Compute chooses the source
 * of the factor, multiplies it by its basis and stores the result. A full build must come before a
 * recompute, which reuses the entries, their ends and their rules.
 */
#include "design/FittingLosses.h"

#include <cmath>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/losses/FittingLoss.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/PressureRules.h"
#include "item/FlowInfo.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

bool DirectionsMatch(const Point3D& a, const Point3D& b)
{
    // Each component is compared separately, so unit vectors about 5 degrees apart still match.
    return std::fabs(a.x - b.x) <= 0.1 && std::fabs(a.y - b.y) <= 0.1 &&
           std::fabs(a.z - b.z) <= 0.1;
}

int32_t FirstEndAlong(ItemStruct* item, const Point3D& direction)
{
    const int32_t ends = item->GetEndCount();
    // The lowest end number wins when several ends face the same way.
    for (int32_t e = 0; e < ends; ++e)
        if (DirectionsMatch(item->GetEndUpPoint(e).Unit(), direction))
            return e;
    return -1;
}

bool HoldsItem(const DynPtrArray<ItemStruct>& list, const ItemStruct* item)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == item)
            return true;
    return false;
}

FlowInfo* EnsureFlowInfo(ItemStruct* item)
{
    // The record is created on first need and stays with the item, so later calculations find its
    // settings again.
    if (!item->flow)
        item->flow = new FlowInfo();
    return item->flow;
}

} // namespace

void CollectPathItems(const LineNode* node, int32_t outlet, DynPtrArray<ItemStruct>& items)
{
    if (!node)
        return;
    const NodeExpansion& e = node->Expansion;
    DynArray<int32_t>& inlets = const_cast<DynArray<int32_t>&>(e.InletItem);
    DynArray<int32_t>& outlets = const_cast<DynArray<int32_t>&>(e.OutletItem);
    // A missing binding becomes -1, which can't equal a position in the loop below.
    const int32_t first = inlets.Count() > 0 ? inlets.At(0) : -1;
    const int32_t leaving = outlet >= 0 && outlet < outlets.Count() ? outlets.At(outlet) : -1;
    const bool bound = e.GetItem(first) || e.GetItem(leaving);
    for (int32_t k = 0; k < e.Items.Count(); ++k) {
        ItemStruct* item = e.Items.Items()[k];
        if (!item || HoldsItem(items, item))
            continue;
        // With the inlet bound to item 0 and this outlet to item 2, items 0 and 2 are taken and
        // item 1 is left out. Items come in expansion order, not in order of flow.
        if (!bound || k == first || k == leaving)
            items.InsertAt(item, -1);
    }
}

// ---- FittingLoss -----------------------------------------------------------------

FittingLoss::FittingLoss(ItemStruct* lossItem, LineSection* lossSection, double pressure,
                         double speed)
    : item(lossItem), section(lossSection), velocityPressure(pressure), velocity(speed)
{
    Reset();
}

FittingLoss::~FittingLoss()
{
    ruleItems.Clear();
    pathItems.Clear();
}

void FittingLoss::Reset()
{
    // The item, section and velocity figures survive a reset; everything that Compute works out is
    // cleared.
    inletEnd = 0;
    secondEnd = 0;
    inflow = 0;
    outflow = 0;
    lossFactor = 0;
    pressureLoss = 0;
    code.Clear();
    description.Clear();
    error.Clear();
    ruleItems.Clear();
    pathItems.Clear();
    rule = nullptr;
    upstream = nullptr;
    lossBasis = 0;
    outletEnd = 0;
}

void FittingLoss::FindEnds()
{
    inletEnd = -1;
    secondEnd = -1;
    if (!item || !section)
        return;
    const Point3D d = section->GetDirection();
    // Here d is the section's direction and c that of the run feeding it, or d again when there is
    // none. For flow going east and turning north, secondEnd faces north along d and inletEnd
    // faces west, against c. Each search falls back on the other direction, and an end that isn't
    // found stays -1.
    Point3D c = d;
    if (section->StartNode && section->StartNode->GetInlet(0))
        c = section->StartNode->GetInlet(0)->GetDirection();
    secondEnd = FirstEndAlong(item, d);
    if (secondEnd < 0)
        secondEnd = FirstEndAlong(item, c);
    inletEnd = FirstEndAlong(item, c.Negated());
    if (inletEnd < 0)
        inletEnd = FirstEndAlong(item, d.Negated());
}

void FittingLoss::ReadFlows()
{
    inflow = upstream ? upstream->Flow : 0;
    outflow = section ? section->Flow : 0;
}

double FittingLoss::OwnFactor()
{
    // A pattern with its own loss data takes precedence over the coefficient stored in the item,
    // and an item with neither gives 0.
    if (item && item->pattern && item->pattern->HasPressureLoss())
        return item->pattern->GetPressureLoss(code, outflow);
    return item && item->flow ? item->flow->coefficient : 0;
}

double FittingLoss::LossFromBasis() const
{
    // On basis 0 a factor of 0.3 at a velocity pressure of 20 loses 6. Basis 1 multiplies by the
    // section's loss rate instead, and any other basis gives no loss.
    switch (lossBasis) {
    case 0: return lossFactor * velocityPressure;
    case 1: return lossFactor * (section ? section->LossRate : 0);
    default: return 0;
    }
}

void FittingLoss::StoreInItem(ItemStruct* target)
{
    if (!target)
        return;
    FlowInfo* flow = EnsureFlowInfo(target);
    const VokText ruleName = rule ? rule->name : VokText();
    flow->SetFromCalculation(outflow, velocity, pressureLoss, lossFactor, ruleName, lossBasis);
}

void FittingLoss::Compute(PressureRule* lossRule, DynPtrArray<ItemStruct>& lossRuleItems,
                          DynPtrArray<ItemStruct>& lossPathItems, int32_t& covered)
{
    // The order matters: Reset clears the upstream run and both lists, and ReadFlows needs the
    // upstream run to be set again before it can give an inflow.
    Reset();
    FindEnds();
    LineNode* node = section ? section->StartNode : nullptr;
    upstream = node ? node->GetInlet(0) : nullptr;
    ReadFlows();
    // Despite its name this is the section's position among the node's outlets, not an end number
    // of the item.
    outletEnd = node ? node->IndexOfOutlet(section) : 0;
    ruleItems.Assign(lossRuleItems);
    pathItems.Assign(lossPathItems);
    if (lossRule) {
        rule = lossRule;
        lossFactor = rule->ComputeLossFactor(pathItems, outflow, inflow, outletEnd, inletEnd, code);
        error = rule->GetError();
        // A rule with a single fromCid entry is described by this item alone. Any other rule
        // answers for the whole path, so all its items are named and covered tells the caller to
        // stop.
        if (rule->fromCid.Count() == 1) {
            description.Format(u"%s  (%s)", item->fileName.CStr(), item->number.CStr());
        } else {
            const VokText nodeName = node ? node->GetName() : VokText();
            description.Format(u"%s:%s", UiText(5759), nodeName.CStr());
            for (int32_t i = 0; i < pathItems.Count(); ++i) {
                const ItemStruct* p = pathItems.Items()[i];
                if (p)
                    description.AppendFormat(u", %s (%s)", p->fileName.CStr(), p->number.CStr());
            }
            covered = 1;
        }
        if (!error.IsEmpty())
            description.AppendFormat(u" [%s]", error.CStr());
    } else {
        lossFactor = OwnFactor();
        description.Format(u"%s (%s)", item->fileName.CStr(), item->number.CStr());
    }
    // The code decides what the factor is multiplied by, but an item whose useRule is 0 keeps the
    // basis in its own record.
    lossBasis = code.IsEmpty() ? 0 : GetLossValueKind(code.CStr());
    FlowInfo* flow = EnsureFlowInfo(item);
    if (flow->useRule == 0)
        lossBasis = flow->basis;
    pressureLoss = LossFromBasis();
    StoreInItem(item);
    // The figures are read back after storing, so the entry and the section's total agree with
    // what the item's record holds.
    lossFactor = flow->coefficient;
    pressureLoss = flow->loss;
    if (rule) {
        // A rule covering the path is computed once, with the path's first item as this entry's
        // own. That item has been stored above, so the loop starts at 1 and gives the others the
        // same figures.
        for (int32_t i = 1; i < pathItems.Count(); ++i)
            StoreInItem(pathItems.Items()[i]);
    }
    if (flow->calculate == 0 || flow->useRule == 0)
        code.Clear();
}

void FittingLoss::Recompute(double pressure, double speed)
{
    // Only the velocity figures and flows are refreshed. The ends, rule, upstream run and basis
    // remain from Compute, so a changed layout needs a full build.
    velocityPressure = pressure;
    velocity = speed;
    ReadFlows();
    if (rule) {
        lossFactor = rule->ComputeLossFactor(ruleItems, outflow, inflow, outletEnd, inletEnd, code);
        error = rule->GetError();
    } else {
        lossFactor = OwnFactor();
    }
    pressureLoss = LossFromBasis();
    StoreInItem(item);
    if (item && item->flow) {
        lossFactor = item->flow->coefficient;
        pressureLoss = item->flow->loss;
    }
}

// ---- SectionFittingLosses -----------------------------------------------------------

SectionFittingLosses::SectionFittingLosses(double pressure, LineSection* lossSection,
                                           double speed)
    : velocityPressure(pressure), section(lossSection), velocity(speed)
{
}

SectionFittingLosses::~SectionFittingLosses()
{
    // The section is only referred to, while the entries belong to this object and are deleted
    // with it.
    section = nullptr;
    entries.DeleteAll();
}

double SectionFittingLosses::TotalPressureDrop() const
{
    double total = 0;
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (const FittingLoss* entry = entries.Items()[i])
            total += entry->pressureLoss;
    return total;
}

void SectionFittingLosses::ComputeFittingLosses(PressureRuleSet* rules, int32_t recompute)
{
    // This path needs no rules, so a null set is acceptable here, and with no entries built it
    // does nothing.
    if (recompute) {
        for (int32_t i = 0; i < entries.Count(); ++i)
            if (FittingLoss* entry = entries.Items()[i])
                entry->Recompute(velocityPressure, velocity);
        return;
    }
    entries.DeleteAll();
    if (!section || !rules)
        return;

    LineNode* start = section->StartNode;
    if (start && start->IndexOfOutlet(section) >= 0) {
        DynPtrArray<ItemStruct> path(false);
        CollectPathItems(start, start->IndexOfOutlet(section), path);
        DynPtrArray<ItemStruct> nodeItems(false);
        const NodeExpansion& e = start->Expansion;
        for (int32_t k = 0; k < e.Items.Count(); ++k) {
            ItemStruct* item = e.Items.Items()[k];
            // An item can appear more than once in the expansion but is offered to the rule search
            // only once.
            if (item && !HoldsItem(nodeItems, item))
                nodeItems.InsertAt(item, -1);
        }
        // The item at the node's inlet is moved to the front, so the rule search and the rule
        // receive it first whatever its place in the expansion.
        if (nodeItems.Count() > 1) {
            int64_t id = 0;
            int32_t end = 0;
            ItemStruct* atInlet = nullptr;
            e.GetInletItem(0, id, end, atInlet);
            for (int32_t i = 0; atInlet && i < nodeItems.Count(); ++i) {
                if (nodeItems.Items()[i] == atInlet) {
                    nodeItems.RemoveAt(i, false);
                    nodeItems.InsertAt(atInlet, 0);
                    break;
                }
            }
        }
        PressureRule* rule = rules->FindRuleFor(nodeItems, flowType);
        DynPtrArray<ItemStruct> others(false);
        if (rule) {
            // The index stays put after a removal because the next item slides into its place. The
            // path comes from the same expansion as nodeItems, so an item is missing there only if
            // the rule search dropped it.
            for (int32_t i = 0; i < path.Count();) {
                ItemStruct* item = path.Items()[i];
                if (!HoldsItem(nodeItems, item)) {
                    path.RemoveAt(i, false);
                    others.InsertAt(item, -1);
                } else {
                    ++i;
                }
            }
        }
        for (int32_t i = 0; i < path.Count(); ++i) {
            ItemStruct* item = path.Items()[i];
            // Without a rule a straight piece gets no entry, but under a rule it may be part of
            // the path and is kept.
            if (!rule && DesignItemIsStraight(item, true))
                continue;
            FittingLoss* entry = new FittingLoss(item, section, velocityPressure, velocity);
            entries.InsertAt(entry, -1);
            int32_t covered = 0;
            entry->Compute(rule, nodeItems, path, covered);
            // One entry already carries the loss of the whole path. Going on would count it again
            // for each item, so a loss of 12 over three items would total 36.
            if (covered)
                break;
        }
        for (int32_t i = 0; i < others.Count(); ++i) {
            ItemStruct* item = others.Items()[i];
            // Items outside the shared rule are searched for one by one, each with a list holding
            // only itself.
            DynPtrArray<ItemStruct> alone(false);
            alone.InsertAt(item, -1);
            PressureRule* own = rules->FindRuleFor(alone, flowType);
            if (!own && DesignItemIsStraight(item, true))
                continue;
            FittingLoss* entry = new FittingLoss(item, section, velocityPressure, velocity);
            entries.InsertAt(entry, -1);
            int32_t covered = 0;
            entry->Compute(own, alone, alone, covered);
        }
    }

    LineNode* end = section->EndNode;
    // A terminal's fittings have no outlet section to be charged to, so their losses go to the
    // section that ends there.
    if (end && end->IsTerminal()) {
        const NodeExpansion& e = end->Expansion;
        for (int32_t k = 0; k < e.Items.Count(); ++k) {
            ItemStruct* fitting = e.Items.Items()[k];
            if (!fitting)
                continue;
            DynPtrArray<ItemStruct> alone(false);
            alone.InsertAt(fitting, -1);
            PressureRule* own = rules->FindRuleFor(alone, flowType);
            if (DesignItemIsStraight(fitting, true))
                continue;
            FittingLoss* entry = new FittingLoss(fitting, section, velocityPressure, velocity);
            entries.InsertAt(entry, -1);
            int32_t covered = 0;
            // The one-item list serves as both rule items and path, so covered has nothing further
            // to stop and is ignored.
            entry->Compute(own, alone, alone, covered);
        }
    }
}
