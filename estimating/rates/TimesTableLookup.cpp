// A times table's times and labour cost for an item: the item's measure on
// each axis, the breakpoint cell or product line, the column conditions and
// the adjustment of a stored value to the item.
#include "estimating/TimesTable.h"

#include <cmath>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/ProductEntry.h"
#include "estimating/costing/CostingSupport.h"
#include "estimating/rates/ConditionFilterData.h"
#include "exchange/filter/FilterNode.h"
#include "geometry/flat/StoredPart.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

// Start value for a measure's native unit in AxisValue. It has to differ from the codes the cases
// assign, and 0 is one of those.
constexpr int32_t kNotConverted = -1;

// Drops const so that the table's const methods can call item getters that need a non-const item.
// The table code assigns nothing to the item through this pointer, and it must stay that way
// because callers hand the item over as read-only.
ItemStruct* Editable(const ItemStruct* item)
{
    return const_cast<ItemStruct*>(item);
}

double EndPerimeter(ItemStruct* item, int32_t end)
{
    const Size2D size = item->GetEndDimSize(end);
    return 2 * (size.Width() + size.Height());
}

// An empty slot gives NoValue and not 0, so that AxisValue can tell a missing connector from one
// whose width or depth is zero.
double ConnectorMeasure(ItemStruct* item, int32_t slot, bool second)
{
    const ConnDef* c = item->GetConnector(slot, false);
    if (!c)
        return TimesTable::NoValue;
    return second ? c->depth : c->width;
}

// The item's length in metres (the costing length unit).
double LengthInMetres(ItemStruct* item)
{
    return item->GetCostingLength();
}

// Factor for a column that stores a time and not a rate. Without the matching decoiler it is 0,
// which cancels the column's value. For a per-length value the other form of the coil figure is
// fetched and converted, and AdjustColumnValue then divides the product by the item's length.
double CoilMultiplier(ItemStruct* item, bool skin, bool lengthMeasure, int32_t perLength)
{
    if (!(skin ? item->skinDecoiler : item->decoiler))
        return 0;
    if (!perLength)
        return item->GetCoilFigure(lengthMeasure, false, skin);
    const double base = item->GetCoilFigure(lengthMeasure, true, skin);
    return VokDatabase::Get()->setup.ConvertUnits(base, 0, 0x100);
}

// Share of the weight that a rate column has to work through. Without a decoiler it is 1, unlike
// the 0 of CoilMultiplier, so the weight goes into the division unreduced.
double CoilFraction(ItemStruct* item, bool skin, bool lengthMeasure)
{
    if (!(skin ? item->skinDecoiler : item->decoiler))
        return 1;
    return item->GetSmallLengthRatio(lengthMeasure, skin);
}

// The per-column lists may be shorter than columnCount, so an index outside the list gives the
// fallback. A table with an empty quantityOptions list, for instance, behaves as if each column
// had option 0.
template <class T> T ListValue(const DynArray<T>& list, int32_t i, T fallback)
{
    return i >= 0 && i < list.Count() ? const_cast<DynArray<T>&>(list).At(i) : fallback;
}


}  // namespace

// Picks the item's measure by axis kind and converts it from its native unit to the unit of the
// axis, so that it can be compared with the breakpoints. Angles, densities, gauge numbers and part
// counts are returned as they are. NoValue must also leave before the conversion, because FindCell
// recognises it by an exact comparison.
double TimesTable::AxisValue(int32_t axisKind, const ItemStruct* constItem, int32_t axis) const
{
    if (axisKind == 0 || !constItem)
        return NoValue;
    ItemStruct* item = Editable(constItem);
    VokDatabase* database = VokDatabase::Get();
    double measure = NoValue;
    int32_t native = kNotConverted;
    switch (axisKind) {
    case 1:
        measure = item->pattern ? item->pattern->GetCentreLineLength() : 0;
        native = 0;
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 19: {
        // For an end of 400 by 300, kind 2 gives the larger side 400, kind 3 the smaller 300, kind
        // 4 the sum 700, kind 5 the diagonal 500 and kind 19 the perimeter 1400.
        const Size2D end = item->GetEndDimSize(0);
        const double w = end.Width();
        const double d = end.Height();
        measure = axisKind == 2   ? (w > d ? w : d)
                  : axisKind == 3 ? (w < d ? w : d)
                  : axisKind == 4 ? w + d
                  : axisKind == 5 ? std::sqrt(w * w + d * d)
                                  : 2 * (w + d);
        native = 0;
        break;
    }
    case 6:
        return item->pattern ? item->pattern->GetAngle() : NoValue;
    case 7:
        measure = item->cost.Get(ItemCost::TotalWeight);
        native = 0x10100;
        break;
    case 10:
        measure = item->cost.Get(ItemCost::SheetArea);
        native = 0x101;
        break;
    case 11:
    case 12: {
        const int32_t i = axisKind - 11;
        measure = ListValue(item->reservedValues, i, 0.0);
        native = 0;
        break;
    }
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        // The six kinds run through three slots, width before depth. Kind 16 gives 3 / 2 = 1 and 3
        // % 2 = 1, which is the depth in slot 1.
        measure = ConnectorMeasure(item, (axisKind - 13) / 2, (axisKind - 13) % 2 == 1);
        // An empty slot keeps its meaning: the last breakpoint.
        if (measure == NoValue)
            return NoValue;
        native = 0;
        break;
    case 20: {
        const MaterialDef* material = database->materials.GetMaterial(item->material, true);
        return material ? material->GetDensity(item->gauge) : NoValue;
    }
    case 21: {
        const GaugeDef* gauge = database->materials.GetGauge(item->material, item->gauge);
        measure = gauge ? gauge->thickness : 0;
        native = 0;
        break;
    }
    case 22: {
        const GaugeDef* gauge = database->materials.GetGauge(item->material, item->gauge);
        return gauge ? gauge->number : 0;
    }
    case 23:
    case 24:
    case 25:
        measure = EndPerimeter(item, axisKind - 23);
        native = 0;
        break;
    case 26:
        if (!item->insulation.IsSet() && item->insulation.status == 0)
            return NoValue;
        measure = item->insulation.Thickness();
        native = 0;
        break;
    case 27: {
        double count = 0;
        for (int32_t i = 0; i < item->storedParts.Count(); ++i) {
            const StoredPart* part = item->storedParts.Items()[i];
            if (part)
                count += part->quantity;
        }
        return count;
    }
    default:
        return NoValue;
    }
    if (native == kNotConverted)
        return measure;
    // Axis 1 and axis 2 each have their own unit. For another axis number, or an axis without a
    // unit, the measure stays in its native unit.
    const UnitCode unit = axis == 1 ? axis1Unit : axis == 2 ? axis2Unit : UnitCode();
    if (!unit.HasUnit())
        return measure;
    return database->setup.ConvertUnits(measure, native, unit.Get());
}

// Parses a column's custom condition on first use and keeps the tree in parsedConditions, which
// still owns it; callers must not delete the result. A filled place is reused without looking at
// the text again, so a changed condition text needs its place cleared. A failed parse is not
// remembered and is tried again on the next call.
const FilterNode* TimesTable::GetConditionExpression(int32_t column) const
{
    if (column < 0 || column >= columnCount)
        return nullptr;
    if (ListValue(conditions, column, ConditionAlways) != ConditionCustom)
        return nullptr;
    // The cache is filled by column number, so it is first padded with null places up to this
    // column.
    while (parsedConditions.Count() <= column)
        parsedConditions.InsertAt(nullptr, -1);
    if (!parsedConditions.At(column)) {
        const VokText* text =
            column < customConditions.Count() ? customConditions.Items()[column] : nullptr;
        FilterNode* parsed = new FilterNode();
        // A condition that does not parse never applies.
        if (!text || text->IsEmpty() || !parsed->Parse(text->CStr()) ||
            parsed->children.Count() == 0) {
            delete parsed;
            return nullptr;
        }
        parsedConditions.At(column) = parsed;
    }
    return parsedConditions.At(column);
}

// Decides whether a column counts for the item. Cost types 3 and 4 are settled before the ordinary
// conditions: such an item takes just the columns made for it, 12 or 13, and even condition 3,
// which is otherwise true, fails. The exception is a custom condition that tests the cost type
// itself, which is then evaluated in full.
bool TimesTable::ColumnApplies(int32_t column, const ItemStruct* item) const
{
    if (column < 0 || column >= columnCount || !item)
        return false;
    const int32_t condition = ListValue(conditions, column, ConditionAlways);
    const FilterNode* expression = nullptr;
    bool testsCostType = false;
    if (condition == ConditionCustom) {
        // The expression is needed this early because whether it mentions the cost type decides if
        // the check below is skipped.
        expression = GetConditionExpression(column);
        testsCostType =
            expression && expression->FindField(ConditionFilterData::CostTypeVariable) != nullptr;
    }
    if (!testsCostType) {
        if (item->costType == 4)
            return condition == 13;
        if (item->costType == 3)
            return condition == 12;
    }
    ItemStruct* editable = Editable(item);
    switch (condition) {
    case 1: return !item->IsSupplyItem();
    case 2: return item->IsSupplyItem() || !item->doubleWall;
    case 3: return true;
    case 4: return item->doubleWall != 0;
    case 5: return item->doubleWall == 0;
    case 10: return editable->IsCostedByLength();
    case 11: return !editable->IsCostedByLength();
    case 12: return item->costType == 3;
    case 13: return item->costType == 4;
    case ConditionCustom: {
        if (!expression)
            return false;
        ConditionFilterData data(editable);
        return expression->Evaluate(data);
    }
    default: return false;
    }
}

// Turns a stored value into the item's time. The steps build on each other: time unit, coil
// option, weight divided by rate, per-length or per-item basis, discount, factor and percentage.
// Without an item just the unit conversion and the last three steps are done, and no column
// condition is checked.
double TimesTable::AdjustColumnValue(const ItemStruct* constItem, int32_t column, double value,
                                     int32_t valuePerLength, double factor, double percent,
                                     int32_t fabrication) const
{
    ItemStruct* item = Editable(constItem);
    if (item && !ColumnApplies(column, item))
        return 0;
    SetupInfo& setup = VokDatabase::Get()->setup;
    const UnitCode columnUnit(ListValue(columnUnits, column, timeUnit.Get()));
    const bool rateColumn = ListValue(perUnits, column, int32_t(UnitCode::None)) != UnitCode::None;
    // A rate has time in its denominator, so it converts in the opposite direction. With a column
    // in hours and a table in minutes, 60 per hour becomes 1 per minute, while a plain time of 2
    // hours becomes 120 minutes.
    if (!columnUnit.IsSameUnit(timeUnit)) {
        if (item && rateColumn)
            value = setup.ConvertUnits(value, timeUnit.Get(), columnUnit.Get());
        else
            value = setup.ConvertUnits(value, columnUnit.Get(), timeUnit.Get());
    }
    if (item) {
        const int32_t option = ListValue(quantityOptions, column, 0);
        double m = 1;
        // Options 3 and 4 take the skin's decoiler, 1 and 2 the item's own; the even ones use the
        // length measure. Other values leave the coil out of the sum.
        if (option >= 1 && option <= 4) {
            const bool skin = option >= 3;
            const bool lengthMeasure = option == 2 || option == 4;
            if (!rateColumn) {
                value *= CoilMultiplier(item, skin, lengthMeasure, valuePerLength);
                if (valuePerLength) {
                    // The coil factor covers the whole item, so a per-length value is brought back
                    // to one unit of length here. The basis step further down multiplies by the
                    // length again if the item is not costed by length.
                    const double length = LengthInMetres(item);
                    if (length != 0)
                        value /= length;
                }
            } else {
                m = CoilFraction(item, skin, lengthMeasure);
            }
        }
        const bool byLength = item->IsCostedByLength();
        const double length = LengthInMetres(item);
        // A rate says how much weight is handled per unit of time, so the time is weight over
        // rate: 30 at a rate of 10 takes 3. A zero rate is left at 0 to avoid the division. For an
        // item costed by length the weight is first multiplied up to the full length.
        if (rateColumn && value != 0) {
            double weight = item->cost.Get(ItemCost::MetalWeight);
            if (byLength)
                weight *= length;
            value = weight * m / value;
        }
        // The result must be on the item's own costing basis. With a length of 4, a per-length
        // value of 3 becomes 12 for an item costed as a whole, and a whole value of 12 becomes 3
        // for one costed by length. If both bases agree, nothing changes.
        if (valuePerLength && !byLength)
            value *= length;
        else if (!valuePerLength && byLength && length != 0)
            value /= length;
    }
    value = ApplyDiscount(value, fabrication);
    if (factor != 1)
        value *= factor;
    // The percentage applies to the value after the factor: 100 with factor 1.1 and 10 percent
    // gives 121.
    if (percent != 0)
        value += value * percent / 100;
    return value;
}

// Fetches the raw value of a column before any adjustment. A product table uses the first line
// whose code matches exactly and takes the per-length flag from that line's record; a breakpoint
// table uses the cell on the column's page and the table's own flag. On false, value is 0.
bool TimesTable::StoredValue(const ItemStruct* item, int32_t column, double& value,
                             int32_t& valuePerLength) const
{
    value = 0;
    valuePerLength = perLength;
    if (kind == KindProduct) {
        const VokText& code = item->GetProductCode();
        for (int32_t i = 0; i < products.Count(); ++i) {
            const ProductEntry* line = products.Items()[i];
            if (line && line->code.EqualsExact(code)) {
                value = line->Record(column).price;
                valuePerLength = line->Record(column).perLength;
                return true;
            }
        }
        return false;
    }
    int32_t row = 0, cell = 0;
    if (!FindCell(item, &row, &cell))
        return false;
    if (column >= breakpoints.PageCount())
        return false;
    value = const_cast<BreakpointTable&>(breakpoints).Value(row, cell, column);
    return true;
}

bool TimesTable::FindCell(const ItemStruct* item, int32_t* first, int32_t* second) const
{
    const double a = AxisValue(axis1Kind, item, 1);
    const double b = AxisValue(axis2Kind, item, 2);
    // One missing measure is still passed on to the breakpoint search; the lookup gives up here
    // just when both axes have none.
    if (a == NoValue && b == NoValue)
        return false;
    int32_t row = 0, column = 0;
    if (!breakpoints.FindCell(row, column, a, b, 1, 1))
        return false;
    if (first)
        *first = row;
    if (second)
        *second = column;
    return true;
}

double TimesTable::ColumnTime(const ItemStruct* item, int32_t column, int32_t fabrication,
                              double factor, double percent) const
{
    if (column < 0 || column >= columnCount || !ColumnApplies(column, item))
        return 0;
    double value = 0;
    int32_t valuePerLength = perLength;
    StoredValue(item, column, value, valuePerLength);
    return AdjustColumnValue(item, column, value, valuePerLength, factor, percent, fabrication);
}

// Sums the adjusted times of the columns. A negative rateFilter takes them all; 0 is a real rate
// index and selects the columns with that rate, including those beyond the end of labourRates.
double TimesTable::ItemTime(const ItemStruct* item, int32_t fabrication, double factor,
                            double percent, int32_t rateFilter) const
{
    double total = 0;
    for (int32_t c = 0; c < columnCount; ++c) {
        if (rateFilter >= 0 && ListValue(labourRates, c, 0) != rateFilter)
            continue;
        double value = 0;
        int32_t valuePerLength = perLength;
        if (!StoredValue(item, c, value, valuePerLength))
            continue;
        total += AdjustColumnValue(item, c, value, valuePerLength, factor, percent, fabrication);
    }
    return total;
}

// Adds up cost and time over the columns that have a stored value. Columns that do not apply are
// not skipped here: ColumnLabour returns 0 for them and sets their time to 0.
double TimesTable::ItemLabour(const ItemStruct* item, int32_t fabricationRates, double factor,
                              double percent, CostBreakdownLine* breakdown, double* time) const
{
    double cost = 0;
    double minutes = 0;
    for (int32_t c = 0; c < columnCount; ++c) {
        double value = 0;
        int32_t valuePerLength = perLength;
        if (!StoredValue(item, c, value, valuePerLength))
            continue;
        double columnMinutes = 0;
        cost += ColumnLabour(item, c, value, valuePerLength, fabricationRates, factor, percent,
                             breakdown, &columnMinutes);
        minutes += columnMinutes;
    }
    if (time)
        *time = minutes;
    return cost;
}

double TimesTable::ColumnLabour(const ItemStruct* constItem, int32_t column, double value,
                                int32_t valuePerLength, int32_t fabricationRates, double factor,
                                double percent, CostBreakdownLine* breakdown, double* time) const
{
    // Set before the condition check, so that a caller adding up times reads 0 for a column that
    // does not apply.
    if (time)
        *time = 0;
    ItemStruct* item = Editable(constItem);
    if (!ColumnApplies(column, item))
        return 0;
    const double minutes = AdjustColumnValue(item, column, value, valuePerLength, factor, percent,
                                             fabricationRates);
    const EstimatingInfo* setup = VokDatabase::Get()->estimating;
    const int32_t rateIndex = ListValue(labourRates, column, 0);
    double rate = 0;
    // The flag that selects the rate list is also the one passed to the discount above. Without
    // estimating data the rate stays 0, so the cost is 0 while the time is still reported.
    if (setup)
        rate = fabricationRates ? setup->GetRateValueA(rateIndex) : setup->GetRateValueB(rateIndex);
    // Rates are per hour and the time is in minutes: 20 minutes at 30 cost 10.
    const double cost = rate * minutes / 60;
    if (time)
        *time = minutes;
    if (minutes != 0 && breakdown) {
        VokText label;
        // Columns count from 0 in the code but from 1 in the label the user reads.
        label.Format(u"%s %i", UiText(3293), int(column + 1));
        CostBreakdownLine* line = breakdown->AddChild(
            new CostBreakdownLine(label, item ? item->GetCostBasisUnit().Get() : 0x50000,
                                  0x40000, cost));
        line->detail = CostBreakdownLine::RateText(minutes, rate);
        if (factor != 1)
            line->detail.AppendFormat(u" *%s %s", UiText(4508), costing::FourDecimals(factor).CStr());
        if (percent != 0)
            line->detail.AppendFormat(u" %s %s%%", UiText(8260), costing::FourDecimals(percent).CStr());
    }
    return cost;
}
