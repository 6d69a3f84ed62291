/*
 * Stores the requested widths and depths as two parallel arrays joined by index, and supplies a
 * default ApplyValues that accepts the item and leaves it untouched for derived requests to
 * override.
 */
#include "database/services/ButtonItemRequest.h"

int32_t ButtonItemRequest::AddSize(double width, double depth)
{
    widths.InsertAt(width, -1);
    depths.InsertAt(depth, -1);
    return widths.Count() - 1;
}

bool ButtonItemRequest::GetSize(int32_t index, double& width, double& depth) const
{
    if (index < 0 || index >= widths.Count() || index >= depths.Count())
        return false;
    width = const_cast<DynArray<double>&>(widths).At(index);
    depth = const_cast<DynArray<double>&>(depths).At(index);
    return true;
}

bool ButtonItemRequest::ApplyValues(ItemStruct& /*item*/) const
{
    return true;
}
