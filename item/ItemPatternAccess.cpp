// The pattern's operations on its owning item's connectors, seams and
// placement matrix; n counts from 1 and nothing happens without an item.
#include "patterns/base/Pattern.h"

#include <new>

#include "geometry/kernel/Matrix3D.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"

void Pattern::SetConnectorName(int32_t n, const char16_t* name)
{
    // Both lookups must succeed before either name is written, so the item's own connector and its
    // skin twin cannot end up with different names.
    if (!item || n < 1)
        return;
    ConnDef* own = item->GetConnector(n - 1, false);
    ConnDef* skin = item->GetConnector(n - 1, true);
    if (!own || !skin)
        return;
    own->name = name;
    skin->name = name;
}

void Pattern::SetSeamName(int32_t n, const char16_t* name)
{
    if (!item || n < 1)
        return;
    SeamDef* own = item->GetSeam(n - 1, false);
    SeamDef* skin = item->GetSeam(n - 1, true);
    // As with connectors, a seam found in only one of the two lists keeps its name.
    if (!own || !skin)
        return;
    own->name = name;
    skin->name = name;
}

void Pattern::RemoveSeam(int32_t n)
{
    // With 3 seams, n may run from 1 to 3; anything else is ignored.
    if (item && n >= 1 && n <= item->seams.Count())
        item->RemoveSeam(n);
}

void Pattern::MarkSeamUnused(int32_t n)
{
    if (item && n >= 1)
        item->MarkSeam(n - 1, false, true);
}

void Pattern::MarkSeamUsed(int32_t n)
{
    if (item && n >= 1)
        item->SwitchSeamOn(n - 1);
}

bool Pattern::IsSeamMarkedUnused(int32_t n) const
{
    return item && n >= 1 && item->IsSeamSwitchedOff(n - 1);
}

bool Pattern::GetItemMatrix(Matrix3D& out) const
{
    // On false, out keeps whatever the caller put in it.
    if (!item || !item->transform)
        return false;
    out = *item->transform;
    return true;
}

void Pattern::SetItemMatrix(const Matrix3D& m)
{
    if (!item)
        return;
    // The matrix is allocated by the first set and reused by later ones. If that allocation fails,
    // the item stays without a transform and GetItemMatrix keeps returning false.
    if (!item->transform)
        item->transform = new (std::nothrow) Matrix3D();
    if (item->transform)
        *item->transform = m;
}
