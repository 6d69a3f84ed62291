// A price list at work on an item: the item's axis values, its price with
// the breakdown line, and prices stored for it.
#include "estimating/PriceList.h"

#include <cmath>

#include "core/UiText.h"
#include "database/BreakpointTable.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

constexpr int32_t kNoUnit = UnitCode::None;

// A position past the end of the saved dimensions reads as 0, not NoValue, so the axis still
// counts as having a value.
double SizeListEntry(ItemStruct* item, int32_t i)
{
    return i < item->savedDimValues.Count() ? item->savedDimValues.At(i) : 0.0;
}

double ConnectorMeasureAt(ItemStruct* item, int32_t slot, bool second)
{
    const ConnDef* c = item->GetConnector(slot, false);
    if (!c)
        return PriceList::NoValue;
    return second ? c->depth : c->width;
}

}  // namespace

// Apart from the axes without a unit, these are the units in which GetAxisValue first obtains its
// values, so an axis left on its default needs no real conversion.
UnitCode PriceList::GetAxisDefaultUnit(int32_t axisKind)
{
    if (axisKind < 1 || axisKind > 21)
        return UnitCode(kNoUnit);
    switch (axisKind) {
    case 4: return UnitCode(0x101);
    case 5: return UnitCode(0x10100);
    case 18:
    case 20: return UnitCode(kNoUnit);
    default: return UnitCode(0);
    }
}

// Each case fetches a raw value and names its unit, and the end of the function converts it to the
// unit of the axis. Cases that return directly bypass the conversion, either because the value has
// no unit or because there is no value.
double PriceList::GetAxisValue(int32_t axisKind, ItemStruct* item, const UnitCode& axisUnit) const
{
    if (!item)
        return NoValue;
    VokDatabase* database = VokDatabase::Get();
    double value = NoValue;
    int32_t unit = kNoUnit;
    switch (axisKind) {
    case 0:
        return NoValue;
    case 1:
    case 2:
    case 3:
        value = SizeListEntry(item, axisKind - 1);
        unit = 0;
        break;
    case 4:
        value = item->GetArea();
        unit = 0x101;
        break;
    case 5:
        value = item->GetWeight();
        unit = 0x10100;
        break;
    case 6: {
        const GaugeDef* gauge = database->materials.GetGauge(item->material, item->gauge);
        value = gauge ? gauge->thickness : 0;
        unit = 0;
        break;
    }
    case 20: {
        const GaugeDef* gauge = database->materials.GetGauge(item->material, item->gauge);
        // A gauge number is a label and not a measure, so it is returned unconverted.
        return gauge ? gauge->number : 0;
    }
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        // Kinds 7 to 12 are three slots with width first and depth second: kind 7 is the width at
        // slot 0, and kind 10 gives 3 / 2 = 1 and 3 % 2 = 1, the depth at slot 1.
        value = ConnectorMeasureAt(item, (axisKind - 7) / 2, (axisKind - 7) % 2 == 1);
        // Returned before the conversion, which could change the marker so that callers comparing
        // with NoValue would miss it.
        if (value == NoValue)
            return NoValue;
        unit = 0;
        break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 19: {
        const Size2D section = item->GetLargestEndSizeOfShape(0);
        const double w = section.Width();
        const double h = section.Height();
        // For a 300 by 400 section, kind 13 gives 400, kind 14 gives 300, kind 15 gives 700, kind
        // 19 gives 1400 and kind 16 gives the diagonal, 500.
        value = axisKind == 13   ? (w > h ? w : h)
                : axisKind == 14 ? (w < h ? w : h)
                : axisKind == 15 ? w + h
                : axisKind == 19 ? 2 * (w + h)
                                 : std::sqrt(w * w + h * h);
        unit = 0;
        break;
    }
    case 17:
        value = item->pattern ? item->pattern->GetCentreLineLength() : 0;
        unit = 0;
        break;
    case 18:
        // Without a pattern the angle has no value, whereas the centre line length above counts as
        // 0.
        return item->pattern ? item->pattern->GetAngle() : NoValue;
    case 21:
        if (!item->insulation.IsSet())
            return NoValue;
        value = item->insulation.Thickness();
        unit = 0;
        break;
    default:
        return NoValue;
    }
    // Both sides need a unit; otherwise the raw value is passed on unchanged.
    if (UnitCode(unit).HasUnit() && axisUnit.HasUnit())
        value = database->setup.ConvertUnits(value, unit, axisUnit.Get());
    return value;
}

// A product list looks up the item's product code and so needs an item; a size list looks up the
// two axis values. Other kinds give price 0. Only the product lookup receives lineOut, so the size
// branch leaves it untouched.
double PriceList::PriceItem(ItemStruct* item, int32_t groupNumber, int32_t material,
                            bool applyDiscounts, int32_t* perLengthOut, int32_t* lineOut,
                            CostBreakdownLine* breakdown)
{
    CostBreakdownLine* line = nullptr;
    if (breakdown) {
        // This function owns the line until AddChild hands it to the breakdown. The lookups below
        // extend its detail text through note, which stays null when no breakdown is wanted.
        line = new CostBreakdownLine(VokText(UiText(2710)), kNoUnit, 0x40000, 0);
        SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
        const SupplierGroup* group = suppliers ? suppliers->GetGroup(groupNumber, true) : nullptr;
        line->detail.Format(u"%s: %s", group ? group->name.CStr() : u"", name.CStr());
    }
    VokText* note = line ? &line->detail : nullptr;
    double price = 0;
    int32_t flag = 0;
    if (kind == KindProducts) {
        price = GetProductPrice(item->GetProductCode(), groupNumber, applyDiscounts, &flag,
                                lineOut, note);
    } else if (kind == KindSizeTables) {
        const double value1 = GetAxisValue(axis1Kind, item, axis1Unit);
        const double value2 = GetAxisValue(axis2Kind, item, axis2Unit);
        // For size tables the flag comes from the list itself, while GetProductPrice sets it for
        // products. It then selects the unit of the breakdown line.
        flag = perLength;
        price = GetTablePrice(value1, value2, material, groupNumber, applyDiscounts, note,
                              nullptr);
    }
    if (perLengthOut)
        *perLengthOut = flag;
    if (line) {
        line->perUnit = UnitCode(flag ? 0x100 : 0x50000);
        if (price != OnApplication) {
            line->value = price;
            breakdown->AddChild(line);
        } else {
            // A price on application has no amount to show, so its line is dropped, but the caller
            // still receives the OnApplication mark.
            delete line;
        }
    }
    return price;
}

// For a product list a code that is not empty is enough; whether the list holds that code is not
// checked here. A size list needs a table for the material and a cell that fits the axis values.
bool PriceList::CanPriceItem(ItemStruct* item, const VokText& code, int32_t material)
{
    if (kind == KindProducts)
        return !code.IsEmpty();
    if (kind != KindSizeTables)
        return false;
    const BreakpointTable* grid = Table(FindTableForMaterial(material));
    if (!grid)
        return false;
    const double value1 = axis1Kind ? GetAxisValue(axis1Kind, item, axis1Unit) : NoValue;
    const double value2 = axis2Kind ? GetAxisValue(axis2Kind, item, axis2Unit) : NoValue;
    // One axis with a value is enough, which lets lists with a single axis through.
    if (value1 == NoValue && value2 == NoValue)
        return false;
    int32_t row = 0, column = 0;
    // Only whether a cell is found matters here; its row and column are discarded.
    return grid->FindCell(row, column, value1, value2, axis1Rule, axis2Rule);
}

// Products are stored under the code passed in, not the item's own, with 1 or 0 for costing by
// length. Size lists compute the axis values just as PriceItem does, so the price is stored for
// the same values that are later looked up. Other kinds store nothing and return false.
bool PriceList::SetItemPrice(ItemStruct* item, const VokText& code, int32_t material, double price)
{
    if (kind == KindProducts)
        return SetProductPrice(code, item->IsCostedByLength() ? 1 : 0, price);
    if (kind != KindSizeTables)
        return false;
    return SetTablePrice(GetAxisValue(axis1Kind, item, axis1Unit),
                         GetAxisValue(axis2Kind, item, axis2Unit), material, price);
}
