// The area an item's part counts with in costing: the estimating set-up's
// waste or sheet allowance, the part count and the rounding.
#include "item/ItemStruct.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"

double ItemStruct::CostedArea(double area, const Size2D& bounds, int32_t quantity, int32_t kind)
{
    // Built once and used whenever the database has no estimating set-up.
    static const EstimatingInfo defaults;
    const EstimatingInfo* setup = VokDatabase::Get()->estimating;
    if (!setup)
        setup = &defaults;
    double value = area;
    if (setup->allowanceSwitch != 0 || !IsCostedByLength()) {
        const bool second = kind != 0;
        if (setup->allowanceMode == 1) {
            // A second percentage that is not set falls back to the first. With 5 percent waste an
            // area of 10 becomes 10.5.
            const double p = second && setup->secondWastePercentage != EstimatingInfo::NotSet
                                 ? setup->secondWastePercentage
                                 : setup->wastePercentage;
            value = area + area * p / 100;
        } else {
            const double q =
                second && setup->secondSheetAllowancePercentage != EstimatingInfo::NotSet
                    ? setup->secondSheetAllowancePercentage
                    : setup->sheetAllowancePercentage;
            // In this mode the bounding rectangle replaces the part's own area as the base.
            const double sheet = bounds.Width() * bounds.Height();
            value = sheet - sheet * q / 100;
        }
    }
    value *= quantity;
    const double step = setup->roundingStep;
    // Rounds to the nearest step by adding half a step and cutting off: with step 0.5, 1.3 gives
    // 1.55 / 0.5 = 3.1, cut to 3, so 1.5. It runs after the quantity, so the total is rounded and
    // not each part.
    if (step != 0)
        value = std::trunc((value + step / 2) / step) * step;
    if (step != 0 || setup->roundingMinimum != 0)
        if (value < setup->roundingMinimum)
            value = setup->roundingMinimum;
    return value;
}
