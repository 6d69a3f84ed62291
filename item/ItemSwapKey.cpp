// The swap key of an item.
#include "item/ItemSwapKey.h"

#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

// Condenses an item into a plain record by which an equivalent can be sought. Of copies the item's
// texts and numbers, then has the pattern size the main ends and passes them to AddEnd, which
// appends them to the list that FindEndByRole searches. Insulation thicknesses and the two flags
// keep their header defaults here.
ItemSwapKey::ItemSwapKey(const char16_t* text) : name(text)
{
}

ItemSwapKey ItemSwapKey::Of(ItemStruct& item)
{
    ItemSwapKey key(item.fileName.IsEmpty() ? item.description.CStr() : item.fileName.CStr());
    key.secondText = item.number;
    key.description = item.description;
    key.material = item.material;
    key.gauge = item.gauge;
    key.specification = item.specification;
    key.specLock = item.specLock;
    key.insSpec = item.insSpec;
    key.insSpecLock = item.insSpecLock;
    key.doubleWall = item.doubleWall;
    // Single-wall items leave both skin fields at -1.
    if (item.doubleWall) {
        key.skinMaterial = item.skinMaterial;
        key.skinGauge = item.skinGauge;
    }
    // The main ends, which the equivalent must fit, sized by their pattern
    // dimensions as the service's item cache sizes its entries: an end whose
    // width and depth are one dimension is round.
    if (item.pattern && !item.IsSubAssembly()) {
        int32_t start = -1, finish = -1;
        item.GetMainEnds(start, finish);
        const int32_t dims = item.pattern->GetDimCount();
        for (int32_t pass = 0; pass < 2; ++pass) {
            const int32_t end = pass == 0 ? start : finish;
            // When start and finish are the same end, it is recorded once, as role 1.
            if (end < 0 || (pass == 1 && end == start))
                continue;
            const int32_t widthDim = item.pattern->GetEndWidthDim(end);
            const int32_t depthDim = item.pattern->GetEndDepthDim(end);
            // One valid dimension is enough to keep the end; the other then counts as 0.
            if ((widthDim < 0 || widthDim >= dims) && (depthDim < 0 || depthDim >= dims))
                continue;
            const double width = widthDim >= 0 && widthDim < dims
                                     ? item.pattern->GetDimValue(widthDim) : 0.0;
            const double depth = depthDim >= 0 && depthDim < dims
                                     ? item.pattern->GetDimValue(depthDim) : 0.0;
            // Compares dimension indexes, not values: 300 by 300 from two separate dimensions
            // stays rectangular.
            const bool round = widthDim == depthDim;
            int32_t shape = round ? ShapeRound : ShapeRectangular;
            // The item's own end record overrides the shape only, not the sizes.
            if (item.GetEndInfo(end))
                shape = item.GetEndShape(end);
            key.AddEnd(end, round ? depth : width, depth, shape, pass == 0 ? 1 : 2);
        }
    }
    return key;
}

int32_t ItemSwapKey::AddEnd(int32_t end, double width, double depth, int32_t shape, int32_t role)
{
    ItemSwapEnd record;
    record.end = end;
    record.role = role;
    record.shape = shape;
    record.width = width;
    record.depth = depth;
    // The list answers its new count.
    return m_ends.InsertAt(record, -1) > 0 ? m_ends.Count() - 1 : -1;
}

// Role 2 may sit at index 0 if the first main end was skipped, so search by role, not position.
int32_t ItemSwapKey::FindEndByRole(int32_t role) const
{
    for (int32_t i = 0; i < m_ends.Count(); ++i)
        if (m_ends.At(i).role == role)
            return i;
    return -1;
}
