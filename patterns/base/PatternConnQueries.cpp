// The connector and seam values the fittings size their ends and edges by:
// from an end or seam number (from 1) through the item's record to the
// database entry and one of its allowances. A missing item, record or entry
// answers 0 (or null).
#include "patterns/base/Pattern.h"

#include <cstdarg>

#include "core/VokMath.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "item/ConnDef.h"
#include "item/SeamDef.h"

// Reads the connector number off the end's record and looks it up in the database, so record and
// database must both exist. The result may be null; test it before reading an allowance.
ConnectorInfo* Pattern::GetEndConnector(int32_t n) const
{
    const ConnDef* record = GetEndConnDef(n, 0);
    VokDatabase* db = VokDatabase::Get();
    return record && db ? db->connectors.GetConnector(record->connector, true) : nullptr;
}

// Takes the entry from the record itself, where GetEndConnector asks the database by number, and
// turns down n of 0 or less before any lookup.
ConnectorInfo* Pattern::GetConnectorEntry(int32_t n) const
{
    if (n <= 0)
        return nullptr;
    const ConnDef* record = GetEndConnDef(n, 0);
    return record ? record->GetConnectorInfo() : nullptr;
}

double Pattern::GetConnectorAllowance(int32_t n, int32_t side) const
{
    const ConnectorInfo* entry = GetEndConnector(n);
    return entry ? entry->GetAllowance(side) : 0.0;
}

double Pattern::GetConnectorFirstAllowance(int32_t n) const
{
    const ConnectorInfo* entry = GetEndConnector(n);
    return entry ? entry->GetFirstAllowance() : 0.0;
}

double Pattern::GetConnectorSecondAllowance(int32_t n) const
{
    const ConnectorInfo* entry = n > 0 ? GetEndConnector(n) : nullptr;
    return entry ? entry->GetSecondAllowance() : 0.0;
}

int32_t Pattern::ConnectorHasAllowance(int32_t n) const
{
    // Strictly above 0, so a negative allowance alone does not count: first 0 and second 12 answer
    // 1, first -3 and second 0 answer 0.
    return GetConnectorFirstAllowance(n) > 0 || GetConnectorSecondAllowance(n) > 0 ? 1 : 0;
}

double Pattern::GetConnectorNotchValue(int32_t n) const
{
    const auto* entry = dynamic_cast<const RectangularConnector*>(GetEndConnector(n));
    // The cast gives null for a null entry or one of another class; the shape field must agree as
    // well before endValue2 counts.
    return entry && entry->shape == ConnectorInfo::ShapeRectangular ? entry->endValue2 : 0.0;
}

double Pattern::GetConnectorLength(int32_t n) const
{
    const ConnDef* record = GetEndConnDef(n, 0);
    return record ? record->GetDrawValue(3) : 0.0;
}

double Pattern::GetConnectorSkinValue(int32_t n) const
{
    const ConnectorInfo* entry = n > 0 ? GetEndConnector(n) : nullptr;
    if (!entry)
        return 0.0;
    const double v = entry->insulationOffset;
    // Both bounds are excluded, and a value that is not a number fails the comparisons too, so
    // such offsets come out as 0.
    return v > -1000000.0 && v < 1000000.0 ? v : 0.0;
}

void Pattern::CopyConnectorSizes(int32_t from, int32_t to)
{
    const ConnDef* source = GetEndConnDef(from, 0);
    ConnDef* target = GetEndConnDef(to, 0);
    // Copying an end onto itself would change nothing. The connector number is not among the
    // copied sizes, so the target keeps its own connector.
    if (!source || !target || source == target)
        return;
    target->width = source->width;
    target->depth = source->depth;
    target->endSize = source->endSize;
    target->offset = source->offset;
}

// Compares the first size adjustment of the listed ends with that of the first end. The list must
// close with an int32_t 0, since the loop reads arguments until it meets one. Ends without an
// entry are passed over; an unequal value raises the math error and answers 0, otherwise first
// comes back.
int32_t Pattern::CheckEqualConnectorValues(int32_t first, ...)
{
    const int32_t material = item ? GetItemMaterialIndex() : -1;
    const int32_t gauge = item ? GetItemGaugeIndex() : -1;
    auto valueOf = [&](int32_t end, double& v) {
        const ConnectorInfo* entry = GetEndConnector(end);
        if (!entry)
            return false;
        double second = 0;
        entry->GetSizeAdjustment(material, gauge, v, second);
        return true;
    };
    double v = 0;
    // When the first end has no entry, v stays 0 and the further ends are compared with that 0.
    valueOf(first, v);
    va_list ends;
    va_start(ends, first);
    for (int32_t end = va_arg(ends, int32_t); end != 0; end = va_arg(ends, int32_t)) {
        double next = v;
        if (valueOf(end, next) && next != v) {
            // va_end has to run on this early way out as well as after the loop.
            va_end(ends);
            RaiseMathError();
            return 0;
        }
    }
    va_end(ends);
    return first;
}

double Pattern::GetSeamAllowanceBySide(int32_t n, int32_t side) const
{
    const SeamInfo* entry = GetSeamInfo(n);
    return entry && (side == 0 || side == 1) ? entry->GetAllowance(side) : 0.0;
}

double Pattern::GetSeamEdgeAllowance(int32_t n, int32_t side) const
{
    const SeamInfo* entry = GetSeamInfo(n);
    if (!entry || (side != 0 && side != 1))
        return 0.0;
    const double edge = entry->GetAltAllowance(side);
    // Unset marks an edge allowance that was not given; the ordinary allowance of the same side
    // then takes its place.
    return edge == SeamInfo::Unset ? entry->GetAllowance(side) : edge;
}

int32_t Pattern::SeamHasAllowance(int32_t n, int32_t side) const
{
    if (side != 0 && side != 1)
        return 0;
    const SeamInfo* entry = GetSeamInfo(n);
    return entry && (entry->GetAllowance(0) > 0 || entry->GetAllowance(1) > 0) ? 1 : 0;
}

double Pattern::GetSeamThicknessMultiple(int32_t n) const
{
    // A seam the fitting has not declared gives 0.
    const SeamInfo* entry = GetSeamInfo(n);
    return entry ? entry->thicknessFactor * GetItemMaterialThickness() : 0.0;
}

double Pattern::GetSeamThicknessAllowance(int32_t index) const
{
    const double thickness = GetItemMaterialThickness();
    const SeamDef* record = GetItemSeamAt(index, 0);
    VokDatabase* db = VokDatabase::Get();
    const SeamInfo* entry =
        record && record->seam != 0 && db ? db->seams.GetSeam(record->seam, true) : nullptr;
    // Without a seam entry the bare thickness is the answer, not 0. With thickness 1 and
    // allowances 8 and 10 the result is 11.
    if (!entry)
        return thickness;
    const double a = entry->GetAllowance(0), b = entry->GetAllowance(1);
    return thickness + (a > b ? a : b);
}

double Pattern::GetInsulatedConnectorAllowance(int32_t n, int32_t face) const
{
    const MaterialDef* material = GetInsulationMaterial();
    if (!material)
        return 0.0;
    const int32_t code = material->insDevOption3;
    // Code 1 serves the nonzero face, 2 the zero face and 3 both; other codes give no allowance.
    const bool applies = face ? (code == 1 || code == 3) : (code == 2 || code == 3);
    const ConnectorInfo* entry = applies ? GetConnectorEntry(n) : nullptr;
    return entry ? entry->GetSecondAllowance() : 0.0;
}

// ---- the two sums of the virtual interface ------------------------------------------------

double Pattern::ApplyMinimumArea(double area)
{
    VokDatabase* db = VokDatabase::Get();
    const double minimum = db ? db->takeOff.anfacaValue1 : 1.0;
    return area > minimum ? area : minimum;
}

double Pattern::GetEndAllowanceLength(int32_t endA, int32_t endB)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return 0.0;
    const int32_t from = db->setup.IsImperial() ? 0x40000000 : 0x20000000;
    const ConnectorInfo* a = GetEndConnector(endA);
    const ConnectorInfo* b = GetEndConnector(endB);
    // This branch returns without the minimum that is applied below. The sum is converted once,
    // from the unit code picked by the imperial setting.
    if (db->takeOff.anfacaOption7264) {
        // The third allowance: the further length of a rectangular connector.
        const double third = (a ? a->GetEndValue() : 0.0) + (b ? b->GetEndValue() : 0.0);
        return db->setup.ConvertUnits(third, from, 0x20000100);
    }
    const double sum = (a ? a->GetFirstAllowance() : 0.0) + (b ? b->GetFirstAllowance() : 0.0);
    const double length = db->setup.ConvertUnits(sum, from, 0x20000100);
    const double minimum = db->takeOff.anfacaValue2;
    // Ends without a connector add 0, so two bare ends still give the minimum when it is above 0.
    return length > minimum ? length : minimum;
}
