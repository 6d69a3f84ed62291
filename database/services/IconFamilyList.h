// IconFamilyList: the order of the fitting-kind icon families, which turns a
// pattern number into an image index (family position x 6 + column).
#ifndef VOK_DATABASE_SERVICES_ICONFAMILYLIST_H
#define VOK_DATABASE_SERVICES_ICONFAMILYLIST_H

#include <cstdint>

#include "core/DynArray.h"

class ItemFileSummary;

class IconFamilyList
{
public:
    static constexpr int32_t Columns = 6;

    // The families 0 to 7 in order.
    IconFamilyList();

    // -1 for a pattern number in no family or a family not in the list.
    int32_t GetImageIndex(int32_t patternNumber);
    int32_t GetItemImageIndex(ItemFileSummary* item);

    // Family code and column of a pattern number; false when in none.
    static bool FindFamily(int32_t patternNumber, int32_t& family, int32_t& column);
    // The kind an image index gives: 0 below 0, else index / 6 + 1, at most 10.
    static int32_t KindOfImageIndex(int32_t index);

    DynArray<int32_t> families;
};

// Insertion end shape of an image index's column: 3 rectangular, 4 round,
// 5 flat oval; the two-shape columns give their second with the flag.
int32_t GetShapeForImageIndex(int32_t index, bool secondShape);

#endif
