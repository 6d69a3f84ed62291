// The cost contributions of a connector record: the ancillaries of its
// connector entry for the end's size, times the pieces the item is made in
// and the connectors per end.
#include "item/ConnDef.h"

#include "core/UiText.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"

namespace {

// kEach goes with a line's quantity; kMoney or kWeight is passed as the unit of its value.
constexpr int32_t kEach = 0x50000;
constexpr int32_t kMoney = 0x40000;
constexpr int32_t kWeight = 0x10100;

// May be null; the labour methods then work with a rate of 0.
const EstimatingInfo* SetupOfCosting()
{
    return VokDatabase::Get()->estimating;
}

// A line named after the entry, its sizes and the quantity.
CostBreakdownLine* ConnLine(CostBreakdownLine* parent, const ConnectorInfo& entry, double width,
                            double depth, double quantity, int32_t unit)
{
    // No parent means that no breakdown is wanted. The null travels on, so callers test the line
    // before they fill it.
    if (!parent)
        return nullptr;
    return parent->AddChild(
        CostBreakdownLine::SizeText(entry.name, width, depth, quantity, kEach), kEach, unit, 0);
}

}  // namespace

// Scales count by the pieces the item is made in, the sharing of the joint and the connectors per
// end. Without an item or coil data the piece factor is left out.
double ConnDef::CostQuantity(ItemStruct* item, double count) const
{
    double quantity = count;
    const DecoilerInfo* coil = item ? item->decoiler : nullptr;
    // A short length counts as one more piece, so 3 standard lengths and a remainder give 4. If
    // both are 0 the factor is skipped, as it would turn the quantity into 0.
    if (coil && (coil->standardQuantity > 0 || coil->shortLength > 0))
        quantity *= coil->standardQuantity + (coil->shortLength > 0 ? 1 : 0);
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    // Half a connector is charged to this end, but only for a rectangular entry with layout 1 to
    // 5. Four pieces with perEnd 1 then give 2, and with perEnd 2 they give 4.
    if (entry && dynamic_cast<const RectangularConnector*>(entry)) {
        const int32_t layout = entry->GetProfileLayout();
        if (layout >= 1 && layout <= 5)
            quantity *= 0.5;
    }
    return quantity * perEnd;
}

double ConnDef::GetCost(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    // The entry alone is not proof enough, since a missing number can bring a placeholder; such an
    // end costs nothing.
    if (!entry || IsConnectorMissing())
        return 0;
    const double quantity = CostQuantity(item, 1);
    // Shape 2 passes 0 as depth to the line's text only; the cost below is still worked out with
    // the real depth.
    CostBreakdownLine* line =
        ConnLine(breakdown, *entry, width, shape == 2 ? 0 : depth, quantity, kMoney);
    // The line also serves as parent for the ancillaries' own lines. The entry's figure is for one
    // connector, so the quantity is applied here and the line gets the total.
    const double value = entry->GetAncillaryCost(width, depth, PrimaryOnWidthSides(), line) * quantity;
    if (line)
        line->value = value;
    return value;
}

double ConnDef::GetWeight(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    if (!entry || IsConnectorMissing())
        return 0;
    const double quantity = CostQuantity(item, 1);
    // Unlike GetCost, this hands the depth to the text for shape 2 as well.
    CostBreakdownLine* line = ConnLine(breakdown, *entry, width, depth, quantity, kWeight);
    const double value =
        entry->GetAncillaryWeight(width, depth, PrimaryOnWidthSides(), line) * quantity;
    if (line)
        line->value = value;
    return value;
}

double ConnDef::GetFabTime(ItemStruct* item) const
{
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    if (!entry || IsConnectorMissing())
        return 0;
    // Null asks for no breakdown; GetFabLabour adds the line for this time itself.
    return entry->GetFabricationMinutes(width, depth, PrimaryOnWidthSides(), nullptr) *
           CostQuantity(item, 1);
}

double ConnDef::GetFabLabour(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    const EstimatingInfo* setup = SetupOfCosting();
    if (!entry || IsConnectorMissing())
        return 0;
    const double time = GetFabTime(item);
    const double rate = setup ? setup->GetRateValueA(entry->fabricationRate) : 0;
    // The time is in minutes and the rate is per hour: 30 minutes at 40 give 20.
    const double value = time * rate / 60;
    // The line is made even when the rate is 0, so the time still shows in its detail.
    if (CostBreakdownLine* line =
            ConnLine(breakdown, *entry, width, depth, CostQuantity(item, 1), kMoney)) {
        line->value = value;
        line->detail = CostBreakdownLine::RateText(time, rate);
    }
    return value;
}

double ConnDef::GetInstallTime(ItemStruct* item, double factor, double percent,
                               int32_t rateIndex) const
{
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    if (!entry || IsConnectorMissing())
        return 0;
    // Lets a caller gather time for one rate: index 2 gives 0 for an entry with rate 3, while a
    // negative index accepts any rate.
    if (rateIndex >= 0 && rateIndex != entry->installationRate)
        return 0;
    return entry->GetInstallationMinutes(width, depth, PrimaryOnWidthSides(), factor, percent,
                                         nullptr) *
           CostQuantity(item, 1);
}

double ConnDef::GetInstallLabour(ItemStruct* item, double factor, double percent,
                                 CostBreakdownLine* breakdown) const
{
    const ConnectorInfo* entry = connector ? GetConnectorInfo() : nullptr;
    const EstimatingInfo* setup = SetupOfCosting();
    if (!entry || IsConnectorMissing())
        return 0;
    // -1 switches the rate filter off, so the full time is priced at the entry's own rate.
    const double time = GetInstallTime(item, factor, percent, -1);
    // Installation reads rate value B, whereas fabrication reads value A.
    const double rate = setup ? setup->GetRateValueB(entry->installationRate) : 0;
    const double value = time * rate / 60;
    if (CostBreakdownLine* line =
            ConnLine(breakdown, *entry, width, depth, CostQuantity(item, 1), kMoney)) {
        line->value = value;
        line->detail = CostBreakdownLine::RateText(time, rate);
    }
    return value;
}
