// An item's labour: fabrication and installation times and their cost from
// its times tables, extras, insulation and facings, the extra time entered
// on the item and the machine cutting time, with the job section's factor
// and percentage on installation.
#include "item/ItemStruct.h"

#include "core/UiText.h"
#include "database/DbHolderSections.h"
#include "database/SectionDatabase.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/materials/GaugeDef.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "estimating/costing/CostingSupport.h"
#include "geometry/flat/StoredPart.h"

using namespace costing;

namespace {

// Null comes back when the table database is absent, so callers test the result before using it; a
// missing table then adds 0.
TimesTable* TableOf(bool fabrication, int32_t number)
{
    VokDatabase* database = VokDatabase::Get();
    TimesTableDatabase* tables = fabrication ? database->fabricationTimes : database->installationTimes;
    return tables ? tables->Get(number, true) : nullptr;
}


const GaugeDef* InsulationGauge(const ItemStruct& item)
{
    if (!item.insulation.IsSet())
        return nullptr;
    return VokDatabase::Get()->materials.GetGauge(item.insulation.material, item.insulation.gauge);
}

InsulationFacing* FacingEntry(DbEntry* entry)
{
    return dynamic_cast<InsulationFacing*>(entry);
}

}  // namespace

// Fabrication rates are read from the A values and installation rates from the B values, so an
// index must not be carried over from one to the other.
double ItemStruct::GetFabLabourRate(int32_t index)
{
    return Setup().GetRateValueA(index);
}

double ItemStruct::GetInstallLabourRate(int32_t index)
{
    return Setup().GetRateValueB(index);
}

double ItemStruct::GetSectionFactor()
{
    SectionDatabase* sections = VokDatabase::Get()->jobSections;
    const ItemSectionInfo* entry = sections ? sections->GetSection(section, true) : nullptr;
    return entry ? entry->difficulty : 1.0;
}

bool ItemStruct::HasSectionPercent()
{
    SectionDatabase* sections = VokDatabase::Get()->jobSections;
    const ItemSectionInfo* entry = sections ? sections->GetSection(section, true) : nullptr;
    return entry && entry->allowanceOn != 0;
}

// The allowance counts while allowanceOn is set; otherwise 0 comes back, the value that adds
// nothing, so callers need not ask HasSectionPercent first.
double ItemStruct::GetSectionPercent()
{
    SectionDatabase* sections = VokDatabase::Get()->jobSections;
    const ItemSectionInfo* entry = sections ? sections->GetSection(section, true) : nullptr;
    return entry && entry->allowanceOn ? entry->allowance : 0;
}

void ItemStruct::GetSectionAdjustments(double& factor, double& percent)
{
    // With the switch off, 1 and 0 replace the section's values. CalculateInstallTime and
    // CalculateInstallLabour do not use this method, because they give the times table the
    // section's values whatever the switch says and neutralise them afterwards.
    if (!Setup().sectionFactorsSwitch) {
        factor = 1;
        percent = 0;
        return;
    }
    factor = GetSectionFactor();
    percent = GetSectionPercent();
}

// ---- times tables ----------------------------------------------------------------------

double ItemStruct::GetFabTableLabour(CostBreakdownLine* breakdown)
{
    TimesTable* table = TableOf(true, fabTable);
    // A locked FabCost replaces the computed one as a whole, so the table must add neither money
    // nor a line.
    if (cost.IsLocked(ItemCost::FabCost) || !table)
        return 0;
    CostBreakdownLine* line = AddLine(breakdown, 3525, GetCostBasisUnit().Get(), Money, 0);
    if (line)
        line->detail = table->name;
    // The line had to exist before this call, which takes it as the place for its own detail, and
    // gets its value afterwards. Factor 1 and percent 0 keep the section's adjustments out of
    // fabrication.
    const double value = table->GetLabourCost(this, 1, 1, 0, line);
    if (line)
        line->value = value;
    return value;
}

double ItemStruct::GetInstallTableLabour(double factor, double percent,
                                         CostBreakdownLine* breakdown)
{
    TimesTable* table = TableOf(false, installTable);
    if (cost.IsLocked(ItemCost::InstallCost) || !table)
        return 0;
    CostBreakdownLine* line = AddLine(breakdown, 3527, GetCostBasisUnit().Get(), Money, 0);
    if (line)
        line->detail = table->name;
    const double value = table->GetLabourCost(this, 0, factor, percent, line);
    if (line)
        line->value = value;
    return value;
}

int32_t ItemStruct::GetFabTableColumnCount()
{
    TimesTable* table = TableOf(true, fabTable);
    // A locked cost reports no columns, so a loop over the count shows none, although
    // GetFabTableColumnTime itself does not look at the lock.
    return cost.IsLocked(ItemCost::FabCost) || !table ? 0 : table->columnCount;
}

int32_t ItemStruct::GetInstallTableColumnCount()
{
    TimesTable* table = TableOf(false, installTable);
    return cost.IsLocked(ItemCost::InstallCost) || !table ? 0 : table->columnCount;
}

double ItemStruct::GetFabTableColumnTime(int32_t column)
{
    TimesTable* table = TableOf(true, fabTable);
    return table ? table->GetColumnTime(this, column, 1, 1, 0) : 0;
}

double ItemStruct::GetInstallTableColumnTime(int32_t column)
{
    // The section's factor and percentage are applied without asking sectionFactorsSwitch, in line
    // with how CalculateInstallTime treats the table's total.
    TimesTable* table = TableOf(false, installTable);
    return table ? table->GetColumnTime(this, column, 0, GetSectionFactor(), GetSectionPercent())
                 : 0;
}

// ---- extra time and cutting ------------------------------------------------------------

double ItemStruct::GetExtraFabTime()
{
    return PerCostingLength(Convert(extraFabTime, extraFabTimeUnit.Get(), Minutes));
}

double ItemStruct::GetExtraInstallTime(double factor, double percent, int32_t rateIndex)
{
    // A negative rateIndex takes in the time whatever its rate; 0 or above asks for one rate, and
    // the extra time counts if it is entered at that rate.
    if (rateIndex >= 0 && rateIndex != extraInstallRate)
        return 0;
    double time = extraInstallTime;
    if (factor != 1)
        time *= factor;
    // The percentage is taken of the already factored time: 60 with a factor of 1.5 and 10 percent
    // becomes 90, then 99.
    if (percent != 0)
        time += time * percent / 100;
    return PerCostingLength(Convert(time, extraInstallTimeUnit.Get(), Minutes));
}

double ItemStruct::GetCuttingTime()
{
    const EstimatingInfo& setup = Setup();
    double seconds = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        const StoredPart* stored = storedParts.At(i);
        if (!stored || !stored->part || stored->altMaterialMode != 0)
            continue;
        if (setup.ratesChoice == 1) {
            double travel = 0, cut = 0;
            stored->GetPathLengths(travel, cut);
            // Cut and travel have a value each, and a value of 0 skips its term instead of
            // dividing by it. A cut of 3000 with ratesValue2 at 6000 gives 3000 * 60 / 6000 = 30,
            // and 60 for a quantity of 2.
            if (setup.ratesValue2 != 0)
                seconds += stored->quantity * (cut * 60 / setup.ratesValue2);
            if (setup.ratesValue1 != 0)
                seconds += stored->quantity * (travel * 60 / setup.ratesValue1);
        }
        // Machine cutting times come from each part's machine; parts without
        // one add nothing.
    }
    return PerCostingLength(Convert(seconds, 0x20000, Minutes));
}

double ItemStruct::GetCuttingLabour(CostBreakdownLine* breakdown)
{
    const EstimatingInfo& setup = Setup();
    if (!setup.ratesSwitch)
        return 0;
    const double rate = setup.GetRateValueA(setup.defaultLabourRate);
    const double time = GetCuttingTime();
    // The rate is per hour and the time in minutes, hence the 60: 90 minutes at 40 cost 60.
    const double value = rate * time / 60;
    if (value != 0)
        if (CostBreakdownLine* line = AddLine(breakdown, 3509, Each, Money, value))
            line->detail = CostBreakdownLine::RateText(time, rate);
    return value;
}

// ---- insulation and facings ---------------------------------------------------------------

double ItemStruct::GetInsulationFabTime()
{
    const GaugeDef* gauge = InsulationGauge(*this);
    if (!gauge)
        return 0;
    // CalculateInsulationArea stores the area on the cost basis, so the time needs no conversion.
    // It must have run before, otherwise the area of an earlier calculation is used.
    return cost.Get(ItemCost::InsulationArea) * gauge->fabLabour;
}

double ItemStruct::GetInsulationFabLabour(CostBreakdownLine* breakdown)
{
    const GaugeDef* gauge = InsulationGauge(*this);
    if (!gauge)
        return 0;
    // The area is on the cost basis: the whole item's time first.
    const double area = cost.Get(ItemCost::InsulationArea) * (IsCostedByLength() ? GetCostingLength() : 1);
    const double time = area * gauge->fabLabour;
    if (time == 0)
        return 0;
    const double rate = GetFabLabourRate(gauge->fabRate);
    const double whole = time * rate / 60;
    // False marks the figure as one for the whole item, which ToCostBasis then brings to the
    // basis. The outer line gets the converted value, while the rate line inside keeps the whole
    // one, so that it agrees with its time and rate.
    const double value = ToCostBasis(whole, false);
    if (CostBreakdownLine* line = AddLine(breakdown, 5032, GetCostBasisUnit().Get(), Money, value))
        if (CostBreakdownLine* rateLine = AddLine(line, 4697, Each, Money, whole))
            rateLine->detail = CostBreakdownLine::RateText(time, rate);
    return value;
}

double ItemStruct::GetInsulationInstallTime(double factor, double percent, int32_t rateIndex)
{
    const GaugeDef* gauge = InsulationGauge(*this);
    if (!gauge || (rateIndex >= 0 && rateIndex != gauge->erectRate))
        return 0;
    double time = cost.Get(ItemCost::InsulationArea) * gauge->erectLabour;
    if (factor != 1)
        time *= factor;
    if (percent != 0)
        time += time * percent / 100;
    return time;
}

double ItemStruct::GetInsulationInstallLabour(double factor, double percent,
                                              CostBreakdownLine* breakdown)
{
    const GaugeDef* gauge = InsulationGauge(*this);
    if (!gauge)
        return 0;
    const double area = cost.Get(ItemCost::InsulationArea) * (IsCostedByLength() ? GetCostingLength() : 1);
    double time = area * gauge->erectLabour;
    if (factor != 1)
        time *= factor;
    if (percent != 0)
        time += time * percent / 100;
    if (time == 0)
        return 0;
    const double rate = GetInstallLabourRate(gauge->erectRate);
    const double whole = time * rate / 60;
    const double value = ToCostBasis(whole, false);
    if (CostBreakdownLine* line = AddLine(breakdown, 5034, GetCostBasisUnit().Get(), Money, value))
        if (CostBreakdownLine* rateLine = AddLine(line, 4698, Each, Money, whole))
            rateLine->detail = CostBreakdownLine::RateText(time, rate);
    return value;
}

double ItemStruct::GetFacingFabTime()
{
    InsulationFacing* entry = facing ? FacingEntry(GetFacing(true)) : nullptr;
    if (!entry)
        return 0;
    // SheetArea is held in the Area unit and on the cost basis; LabourTime is given the base unit,
    // and the result needs no PerCostingLength.
    return entry->LabourTime(Convert(cost.Get(ItemCost::SheetArea), Area, BaseArea), 0);
}

double ItemStruct::GetInsulationFacingFabTime()
{
    InsulationFacing* entry =
        insulation.facing && insulation.IsSet() ? FacingEntry(GetInsulationFacing(true)) : nullptr;
    if (!entry)
        return 0;
    // Unlike the sheet area, insulation.area is the whole item's, so the result still has to be
    // brought to the costing length. A negative area counts as 0.
    return PerCostingLength(entry->LabourTime(insulation.area > 0 ? insulation.area : 0, 0));
}

double ItemStruct::GetFacingFabLabour(CostBreakdownLine* breakdown)
{
    InsulationFacing* entry = facing ? FacingEntry(GetFacing(true)) : nullptr;
    if (!entry)
        return 0;
    const double area = Convert(cost.Get(ItemCost::SheetArea), Area, BaseArea);
    // The line is built loose, handed to LabourCost for its details and attached at the end. It is
    // added even when the value is 0, unlike the groups in GroupedSum.
    CostBreakdownLine* line = breakdown ? new CostBreakdownLine(VokText(UiText(4171)), Each, Money, 0)
                                        : nullptr;
    const double value = entry->LabourCost(area, line, 0);
    if (line) {
        line->value = value;
        line->detail.Format(u"%s %s", DisplayNumber(cost.Get(ItemCost::SheetArea)).CStr(),
                            VokDatabase::Get()->setup.GetUnitText(Area, UnitCode::None).CStr());
        breakdown->AddChild(line);
    }
    return value;
}

double ItemStruct::GetInsulationFacingFabLabour(CostBreakdownLine* breakdown)
{
    InsulationFacing* entry =
        insulation.facing && insulation.IsSet() ? FacingEntry(GetInsulationFacing(true)) : nullptr;
    if (!entry)
        return 0;
    const double area = insulation.area > 0 ? insulation.area : 0;
    CostBreakdownLine* line = breakdown ? new CostBreakdownLine(VokText(UiText(4170)), Each, Money, 0)
                                        : nullptr;
    // LabourCost works on the whole area, and the conversion follows on the returned sum. The
    // line's value is therefore on the cost basis while its text gives the whole area.
    const double value = PerCostingLength(entry->LabourCost(area, line, 0));
    if (line) {
        line->value = value;
        line->detail.Format(u"%s %s", DisplayNumber(Convert(area, BaseArea, Area)).CStr(),
                            VokDatabase::Get()->setup.GetUnitText(Area, UnitCode::None).CStr());
        breakdown->AddChild(line);
    }
    return value;
}

// ---- fabrication -------------------------------------------------------------------------

double ItemStruct::CalculateFabTime()
{
    if (!HasFabCost()) {
        cost.Set(ItemCost::FabTime, 0);
        return 0;
    }
    double time = 0;
    if (cost.IsLocked(ItemCost::FabCost)) {
        // A locked cost has no times behind it, so the time is worked back with the rate at index
        // 0: a cost of 120 at 40 an hour gives 180 minutes. A rate of zero gives no time instead
        // of a division by zero.
        const double rate = GetFabLabourRate(0);
        time = rate != 0 ? cost.Get(ItemCost::FabCost) / rate * 60 : 0;
    } else {
        if (TimesTable* table = TableOf(true, fabTable))
            time += table->GetTime(this, 1, 1, 0, -1);
        if (Setup().ratesSwitch)
            time += GetCuttingTime();
        // The terms match those of CalculateFabLabour; one added here has to be added there as
        // well, or the time and the cost would cover different work.
        time += GetInsulationFacingFabTime();
        time += GetExtrasFabTime();
        time += GetExtraFabTime();
        time += GetInsulationFabTime();
    }
    cost.Set(ItemCost::FabTime, time);
    return time;
}

void ItemStruct::CalculateFabLabour(CostBreakdownLine* breakdown)
{
    if (!HasFabCost()) {
        cost.Set(ItemCost::FabCost, 0);
        return;
    }
    const int32_t basis = GetCostBasisUnit().Get();
    CostBreakdownLine* line = AddLine(breakdown, 2714, basis, Money, 0);
    // The locked figure is shown and left as it is: no part of the labour is calculated and
    // FabCost is not written.
    if (cost.IsLocked(ItemCost::FabCost)) {
        const double locked = cost.Get(ItemCost::FabCost);
        AddLine(line, 3222, basis, Money, locked);
        if (line)
            line->value = locked;
        return;
    }
    double value = GetFabTableLabour(line);
    value += GetInsulationFacingFabLabour(line);
    value += GetExtrasFabLabour(line);
    value += GetInsulationFabLabour(line);
    const double extraRate = GetFabLabourRate(extraFabRate);
    const double extraTime = GetExtraFabTime();
    const double extra = extraRate * extraTime / 60;
    if (extra != 0) {
        if (CostBreakdownLine* e = AddLine(line, 3526, basis, Money, extra))
            e->detail = CostBreakdownLine::RateText(extraTime, extraRate);
    }
    value += extra;
    value += GetCuttingLabour(line);
    cost.Set(ItemCost::FabCost, value);
    if (line) {
        // The subtotal line holds the bare labour, which is also what FabCost is set to. The
        // heading shows the figure from cost.FabricationLabour, except in a net breakdown or for
        // an extra-over item, where it repeats the bare value.
        AddLine(line, 3075, basis, Money, value);
        line->value = IsNetBreakdown() || IsExtraOverItem()
                          ? value
                          : cost.FabricationLabour(ItemCost::PriceMask, line);
    }
}

// ---- installation ---------------------------------------------------------------------------

double ItemStruct::CalculateInstallTime(int32_t rateIndex)
{
    if (!HasInstallCost()) {
        // A rateIndex of 0 or higher is a query for one rate and leaves the stored time alone; a
        // negative one is the full calculation and writes it.
        if (rateIndex < 0)
            cost.Set(ItemCost::InstallTime, 0);
        return 0;
    }
    double time = 0;
    if (cost.IsLocked(ItemCost::InstallCost)) {
        // A locked cost cannot be split by rate, so its whole time is put under index 0 and higher
        // indices get 0. Adding up the rates then counts it once.
        if (rateIndex <= 0) {
            const double rate = GetInstallLabourRate(0);
            time = rate != 0 ? cost.Get(ItemCost::InstallCost) / rate * 60 : 0;
        }
    } else {
        double factor = GetSectionFactor();
        double percent = GetSectionPercent();
        // The order matters: the table takes the section's values before the switch is looked at,
        // while the extras, the extra time and the insulation get 1 and 0 when it is off. Moving
        // the test up would change the table's time.
        if (TimesTable* table = TableOf(false, installTable))
            time += table->GetTime(this, 0, factor, percent, rateIndex);
        if (!Setup().sectionFactorsSwitch) {
            factor = 1;
            percent = 0;
        }
        time += GetExtrasInstallTime(factor, percent, rateIndex);
        time += GetExtraInstallTime(factor, percent, rateIndex);
        time += GetInsulationInstallTime(factor, percent, rateIndex);
    }
    if (rateIndex < 0)
        cost.Set(ItemCost::InstallTime, time);
    return time;
}

void ItemStruct::CalculateInstallLabour(CostBreakdownLine* breakdown)
{
    if (!HasInstallCost()) {
        cost.Set(ItemCost::InstallCost, 0);
        return;
    }
    const int32_t basis = GetCostBasisUnit().Get();
    CostBreakdownLine* line = AddLine(breakdown, 2717, basis, Money, 0);
    if (cost.IsLocked(ItemCost::InstallCost)) {
        const double locked = cost.Get(ItemCost::InstallCost);
        AddLine(line, 5006, basis, Money, locked);
        if (line)
            line->value = locked;
        return;
    }
    double factor = GetSectionFactor();
    double percent = GetSectionPercent();
    double value = GetInstallTableLabour(factor, percent, line);
    if (!Setup().sectionFactorsSwitch) {
        factor = 1;
        percent = 0;
    }
    value += GetExtrasInstallLabour(factor, percent, line);
    value += GetInsulationInstallLabour(factor, percent, line);
    const double extraRate = GetInstallLabourRate(extraInstallRate);
    const double extraTime = GetExtraInstallTime(factor, percent, -1);
    const double extra = extraRate * extraTime / 60;
    if (extra != 0) {
        if (CostBreakdownLine* e = AddLine(line, 3528, basis, Money, extra))
            e->detail = CostBreakdownLine::RateText(extraTime, extraRate);
    }
    value += extra;
    cost.Set(ItemCost::InstallCost, value);
    if (line) {
        AddLine(line, 3075, basis, Money, value);
        line->value = IsNetBreakdown() || IsExtraOverItem()
                          ? value
                          : cost.InstallationLabour(ItemCost::PriceMask, line);
        // Tested after the reset above, so the note names what the extras and the insulation were
        // given. It starts with an asterisk, gives the factor and the percentage where they differ
        // from 1 and 0, and puts a blank between them when both appear.
        if (factor != 1 || percent != 0) {
            line->detail = u"*";
            if (factor != 1)
                line->detail.AppendFormat(u"%s %s", UiText(4508), FourDecimals(factor).CStr());
            if (percent != 0) {
                if (factor != 1)
                    line->detail += u" ";
                line->detail.AppendFormat(u"%s %s%%", UiText(8260), FourDecimals(percent).CStr());
            }
        }
    }
}
