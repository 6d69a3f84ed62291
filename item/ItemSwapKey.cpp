// The swap key of an item.
#include "item/ItemSwapKey.h"

#include "item/ItemStruct.h"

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
    if (item.doubleWall) {
        key.skinMaterial = item.skinMaterial;
        key.skinGauge = item.skinGauge;
    }
    // The main ends, which the equivalent must fit.
    if (item.pattern) {
        int32_t start = -1, finish = -1;
        item.GetMainEnds(start, finish);
        for (int32_t pass = 0; pass < 2; ++pass) {
            const int32_t end = pass == 0 ? start : finish;
            if (end < 0 || (pass == 1 && end == start) || !item.GetEndInfo(end))
                continue;
            double width = 0, depth = 0;
            item.GetEndSize(end, width, depth);
            key.AddEnd(end, width, depth, item.GetEndShape(end), pass == 0 ? 1 : 2);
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

int32_t ItemSwapKey::FindEndByRole(int32_t role) const
{
    for (int32_t i = 0; i < m_ends.Count(); ++i)
        if (m_ends.At(i).role == role)
            return i;
    return -1;
}
