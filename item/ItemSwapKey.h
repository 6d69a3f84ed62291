// ItemSwapKey: what an item is, summed up so that an equivalent item can be
// sought in another service's template. A plain record, never stored.
#ifndef VOK_ITEM_ITEMSWAPKEY_H
#define VOK_ITEM_ITEMSWAPKEY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class ItemStruct;

struct ItemSwapEnd
{
    static constexpr double NotSet = -1000000.0;

    int32_t end = 0;
    int32_t role = 0;       // 1 first main end, 2 second main end, 0 another
    int32_t shape = 0;
    double first = NotSet;
    double second = NotSet;
    double width = 0;
    double depth = 0;
};

class ItemSwapKey
{
public:
    // End shapes, as the item record answers them.
    enum : int32_t { ShapeRectangular = 3, ShapeRound = 4, ShapeFlatOval = 5 };

    explicit ItemSwapKey(const char16_t* name);

    // The key of an item: its file name (else its description), numbers and
    // main ends.
    static ItemSwapKey Of(ItemStruct& item);

    // Appends an end record; its index in the list.
    int32_t AddEnd(int32_t end, double width, double depth, int32_t shape, int32_t role);
    // The index of the first end record of the role; -1 when none.
    int32_t FindEndByRole(int32_t role) const;
    int32_t EndCount() const { return m_ends.Count(); }
    const ItemSwapEnd& EndAt(int32_t index) const { return m_ends.At(index); }

    VokText name;           // the item's name, which the equivalent is sought by
    VokText secondText;
    VokText description;
    int32_t material = -1;
    int32_t gauge = -1;
    int32_t specification = 0;
    int32_t specLock = 0;
    int32_t insSpec = 0;
    int32_t insSpecLock = 0;
    int32_t doubleWall = 0;
    int32_t skinMaterial = -1;
    int32_t skinGauge = -1;
    double insulation = -1;
    double insulationSecond = 0;
    int32_t flagA = 0;
    int32_t flagB = 1;

private:
    // Looked up through the list's moving cursor, even when reading.
    mutable DynArray<ItemSwapEnd> m_ends;
};

#endif
