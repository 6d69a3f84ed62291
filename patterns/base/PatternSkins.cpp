// Insulation and material reads of the skin rules, and the dim adjustment by
// two skin thicknesses. The skin tests that decide the passes live with the
// dimension check (PatternDimCheck.cpp).
#include "patterns/base/Pattern.h"

bool Pattern::HasInsulation() const
{
    // The item's status reads 0 unless its insulation record is set.
    return GetItemInsulationStatus() != 0;
}

bool Pattern::HasInsideInsulation() const
{
    return GetItemInsulationStatus() == 1;
}

bool Pattern::HasOutsideInsulation() const
{
    return GetItemInsulationStatus() == 2;
}

void Pattern::ClearInsulationStatus()
{
    SetItemInsulationStatus(0);
}

double Pattern::GetMaterialThickness() const
{
    return GetItemMaterialThickness();
}

void Pattern::AdjustDimByDoubleThickness(int32_t i, bool inward)
{
    if (!IsDimUsed(i))
        return;
    double& value = GetDimValue(i);
    // Choice codes and "not given" start at 1000000.
    if (!(value < 1000000.0))
        return;
    const double t = 2 * GetSkinThickness();
    value += inward ? -t : t;
}

void Pattern::AdjustDimByDoubleThicknessIfSet(int32_t i, bool inward)
{
    if (IsDimUsed(i) && GetDimValue(i) != 0)
        AdjustDimByDoubleThickness(i, inward);
}
