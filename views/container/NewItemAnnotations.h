// NewItemAnnotations: which annotations an item added from the view gets at
// once (number, size, elevation, length and the two kinds of the item's
// annotation model), by the switches for new items; in a run the size is
// left out where it repeats the working size and the elevation where the
// item runs level, when those switches are on.
#ifndef VOK_VIEWS_CONTAINER_NEWITEMANNOTATIONS_H
#define VOK_VIEWS_CONTAINER_NEWITEMANNOTATIONS_H

#include <cstdint>

#include "core/DynArray.h"

class ItemStruct;

class NewItemAnnotations
{
public:
    // Annotation kinds.
    enum : int32_t {
        KindNumber = 1,
        KindSize = 2,
        KindElevation = 3,
        KindModelFirst = 4,
        KindModelSecond = 5,
        KindLength = 6
    };
    // Two elevations closer than this are level.
    static constexpr double LevelTolerance = 0.01;

    // Whether new items get the kind (1 to 6).
    bool IsOn(int32_t kind) const { return kind >= 1 && kind <= 6 && on[kind]; }
    void SetOn(int32_t kind, bool value)
    {
        if (kind >= 1 && kind <= 6)
            on[kind] = value;
    }

    // The kinds the item gets, in the order they are added. run: the item
    // continues a run; the working size is the one before the item came.
    void KindsFor(ItemStruct* item, bool run, double workingWidth, double workingDepth,
                  DynArray<int32_t>& kinds) const;
    // The height in the job of the point across the end by its width.
    static double EndElevation(ItemStruct* item, int32_t end);

    bool on[7] = {false, false, false, false, false, false, false};
    bool sizeWhenChanged = false;
    bool elevationWhenSloped = false;
};

#endif
