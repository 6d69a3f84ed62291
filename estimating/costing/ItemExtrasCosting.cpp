// The extras of an item costed beside its sheet metal: connectors, seams,
// stiffeners, airturns, splitters, the support, the sealant and the free
// ancillaries, added kind by kind, grouped in the breakdown and brought
// onto the item's cost basis.
#include "item/ItemStruct.h"

#include "core/UiText.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/costing/CostingSupport.h"
#include "item/ConnDef.h"

using namespace costing;

namespace {

// KindSum has a branch for KindConnectors and one for KindAncillaries. The other values serve the
// label tables and come out as 0, so GroupedSum drops their groups.
enum ExtraKind { KindConnectors, KindStiffeners, KindAirturns, KindSupport, KindSplitters,
                 KindSeams, KindSealant, KindAncillaries };

// Whether the second skin's records count: a double-walled item whose
// pattern allows it, other than pipework, cable tray and pattern 910.
bool SecondSkinApplies(ItemStruct& item)
{
    return item.doubleWall != 0 && item.CanDoubleWall() && item.GetPatternNumber() != 910 &&
           (item.categoryFlags & (256 | 512)) == 0;
}

// One kind's figure: f(connector) over the item's connectors (the second
// skin's too where it applies), g(entry) over its free ancillaries. Kinds
// whose records carry no figures of their own add nothing.
template <class ConnFigure, class AncFigure>
double KindSum(ItemStruct& item, ExtraKind kind, ConnFigure conn, AncFigure anc)
{
    // Which records count is left to the caller's lambdas: null slots are skipped here and nothing
    // else, so a test such as IsUsed has to sit in conn. An empty array gives 0.
    double sum = 0;
    if (kind == KindConnectors) {
        for (int32_t i = 0; i < item.connectors.Count(); ++i)
            if (ConnDef* c = item.connectors.At(i))
                sum += conn(*c);
        if (SecondSkinApplies(item))
            for (int32_t i = 0; i < item.skinConnectors.Count(); ++i)
                if (ConnDef* c = item.skinConnectors.At(i))
                    sum += conn(*c);
    } else if (kind == KindAncillaries) {
        for (int32_t i = 0; i < item.ancillaries.Count(); ++i)
            if (FreeAncillaryEntry* entry = item.ancillaries.At(i))
                sum += anc(*entry);
    }
    return sum;
}

struct KindLabel
{
    ExtraKind kind;
    int32_t label;
};

// Sums the kinds in order with a group line each (kept when not 0) under
// the top line, or directly under the breakdown when top is 0.
template <class Figure>
double GroupedSum(ItemStruct& item, const KindLabel* kinds, int32_t n, int32_t top,
                  int32_t groupUnit, CostBreakdownLine* breakdown, Figure figure)
{
    CostBreakdownLine* topLine = nullptr;
    if (breakdown && top)
        topLine = breakdown->AddChild(VokText(UiText(top)), item.GetCostBasisUnit().Get(), Money, 0);
    // With a null breakdown this comes out null whichever way top is set, because topLine was not
    // made either; the loop then sums without building lines.
    CostBreakdownLine* groupParent = top ? topLine : breakdown;
    double sum = 0;
    for (int32_t k = 0; k < n; ++k) {
        CostBreakdownLine* group = nullptr;
        // The group exists before its figure is known because figure passes it on as the parent
        // for detail lines. It stays unattached until the value decides whether it is kept.
        if (groupParent)
            group = new CostBreakdownLine(VokText(UiText(kinds[k].label)), Each, groupUnit, 0);
        const double value = figure(kinds[k].kind, group);
        if (group) {
            group->value = value;
            // The test is on the sum, so a negative figure is kept, while figures of 5 and -5
            // cancel to 0 and lose their group. Once attached, the group must not be deleted here.
            if (value != 0)
                groupParent->AddChild(group);
            else
                delete group;
        }
        sum += value;
    }
    // Conversion to the cost basis comes once, after the loop. The group lines therefore hold
    // unconverted figures, while the top line and the return value are converted. With top at 0
    // the breakdown's own value is left for the caller to set.
    sum = item.PerCostingLength(sum);
    if (topLine)
        topLine->value = sum;
    return sum;
}

}  // namespace

double ItemStruct::GetExtrasCost(CostBreakdownLine* breakdown)
{
    static const KindLabel kinds[] = {
        {KindConnectors, 2780}, {KindStiffeners, 2781}, {KindAirturns, 2782},
        {KindSupport, 2783},    {KindSplitters, 3515},  {KindSeams, 187},
        {KindSealant, 1412},    {KindAncillaries, 2273}};
    // Read once before the sum, so the connectors are judged by the same answer when asked whether
    // the item's price includes them. Free ancillaries are not asked and count regardless.
    const bool byList = IsPricedByList();
    return GroupedSum(*this, kinds, 8, 2273, Money, breakdown,
                      [&](ExtraKind kind, CostBreakdownLine* line) {
                          return KindSum(
                              *this, kind,
                              [&](ConnDef& c) {
                                  return c.IsUsed() && !c.IsIncludedInPrice(byList)
                                             ? c.GetCost(this, line)
                                             : 0.0;
                              },
                              [&](FreeAncillaryEntry& e) { return e.Cost(this, line); });
                      });
}

double ItemStruct::GetExtrasFabLabour(CostBreakdownLine* breakdown)
{
    static const KindLabel kinds[] = {
        {KindConnectors, 3513}, {KindStiffeners, 3517}, {KindAirturns, 3514},
        {KindSupport, 3519},    {KindSplitters, 3516},  {KindSeams, 4166},
        {KindSealant, 5916},    {KindAncillaries, 3523}};
    const bool byList = IsPricedByList();
    CostBreakdownLine* top = nullptr;
    double sum = GroupedSum(*this, kinds, 8, 3523, Money, breakdown,
                            [&](ExtraKind kind, CostBreakdownLine* line) {
                                return KindSum(
                                    *this, kind,
                                    [&](ConnDef& c) {
                                        return c.IsUsed() && !c.IsIncludedInPrice(byList)
                                                   ? c.GetFabLabour(this, line)
                                                   : 0.0;
                                    },
                                    [&](FreeAncillaryEntry& e) { return e.FabCost(this, line); });
                            });
    // GroupedSum does not return its top line, but with a nonzero top label it has just added that
    // line to the breakdown, so it is picked up again as the last child.
    if (breakdown && breakdown->ChildCount() > 0)
        top = breakdown->Child(breakdown->ChildCount() - 1);
    // The item's own facing is already on the basis.
    sum += GetFacingFabLabour(top);
    // GroupedSum valued this line before the facing was known, so it is overwritten with the
    // fuller sum. For 80 of extras and 15 of facing it goes from 80 to 95.
    if (top)
        top->value = sum;
    return sum;
}

double ItemStruct::GetExtrasInstallLabour(double factor, double percent,
                                          CostBreakdownLine* breakdown)
{
    static const KindLabel kinds[] = {{KindConnectors, 3512}, {KindStiffeners, 3518},
                                      {KindSupport, 3520},    {KindSplitters, 8577},
                                      {KindSeams, 4167},      {KindSealant, 6441},
                                      {KindAncillaries, 3524}};
    // Airturns have no entry in this table, hence a count of 7. The inclusion test of the
    // fabrication figures is not made, so a connector included in the price still adds its
    // installation.
    return GroupedSum(*this, kinds, 7, 3524, Money, breakdown,
                      [&](ExtraKind kind, CostBreakdownLine* line) {
                          return KindSum(
                              *this, kind,
                              [&](ConnDef& c) {
                                  return c.IsUsed() ? c.GetInstallLabour(this, factor, percent, line)
                                                    : 0.0;
                              },
                              [&](FreeAncillaryEntry& e) {
                                  return e.InstallCost(this, factor, percent, line);
                              });
                      });
}

// Follows GetExtrasFabLabour term for term, with the same connector test and the facing, so that
// time and cost describe the same work; a change to one filter belongs in both.
double ItemStruct::GetExtrasFabTime()
{
    static const ExtraKind kinds[] = {KindConnectors, KindStiffeners, KindAirturns, KindSupport,
                                      KindSplitters,  KindSeams,      KindSealant,  KindAncillaries};
    const bool byList = IsPricedByList();
    double sum = 0;
    for (ExtraKind kind : kinds)
        sum += KindSum(
            *this, kind,
            [&](ConnDef& c) {
                return c.IsUsed() && !c.IsIncludedInPrice(byList) ? c.GetFabTime(this) : 0.0;
            },
            [&](FreeAncillaryEntry& e) { return e.FabTime(this, nullptr); });
    // The facing time stays outside the conversion: it is worked out from the stored SheetArea,
    // which is held on the cost basis, and would otherwise be converted twice.
    return PerCostingLength(sum) + GetFacingFabTime();
}

// Factor and percent are handed down to the records and not applied here, so a caller that
// adjusted the returned sum would count them twice.
double ItemStruct::GetExtrasInstallTime(double factor, double percent, int32_t rateIndex)
{
    static const ExtraKind kinds[] = {KindConnectors, KindStiffeners, KindSupport, KindSplitters,
                                      KindSealant,    KindSeams,      KindAncillaries};
    double sum = 0;
    for (ExtraKind kind : kinds)
        sum += KindSum(
            *this, kind,
            [&](ConnDef& c) {
                return c.IsUsed() ? c.GetInstallTime(this, factor, percent, rateIndex) : 0.0;
            },
            [&](FreeAncillaryEntry& e) {
                return e.InstallTime(this, factor, percent, nullptr, rateIndex);
            });
    return PerCostingLength(sum);
}

double ItemStruct::GetExtrasWeight(CostBreakdownLine* breakdown)
{
    static const KindLabel kinds[] = {
        {KindConnectors, 186}, {KindStiffeners, 1537}, {KindAirturns, 51}, {KindSupport, 2636},
        {KindSealant, 1412},   {KindSplitters, 68},    {KindSeams, 187},   {KindAncillaries, 1416}};
    // A top of 0 hangs the group lines directly under the given breakdown. GetSheetMaterialCost
    // passes its method line here and multiplies the result by the costing length to get back to
    // the whole item.
    return GroupedSum(*this, kinds, 8, 0, Weight, breakdown,
                      [&](ExtraKind kind, CostBreakdownLine* line) {
                          return KindSum(
                              *this, kind,
                              [&](ConnDef& c) { return c.IsUsed() ? c.GetWeight(this, line) : 0.0; },
                              [&](FreeAncillaryEntry& e) { return e.Weight(this, line); });
                      });
}
