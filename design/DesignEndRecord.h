// DesignEndRecord: the design side's description of an item that another
// item is to replace: its names, materials, specifications, wall and
// insulation, and its run ends with their sizes, lengths and angles.
#ifndef VOK_DESIGN_DESIGNENDRECORD_H
#define VOK_DESIGN_DESIGNENDRECORD_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"

// One run end: shape 0 any, 2 round (width only), others width and depth;
// role 1 main start end, 2 main finish end, 0 other.
struct DesignEnd
{
    int32_t index = 0;
    int32_t role = 0;
    int32_t shape = 0;
    double width = 0;
    double depth = 0;
    double length = -1000000.0;
    double angle = -1000000.0;
};

class DesignEndRecord
{
public:
    static constexpr double NotGiven = -1000000.0;

    // Appends an end without length and angle; its position in the list.
    int32_t AddEnd(int32_t index, const Size2D& size, int32_t shape, int32_t role)
    {
        DesignEnd end;
        end.index = index;
        end.width = size.Width();
        end.depth = size.Height();
        end.shape = shape;
        end.role = role;
        ends.InsertAt(end, -1);
        return ends.Count() - 1;
    }
    int32_t EndCount() const { return ends.Count(); }

    VokText name;          // the button code of the item replaced
    VokText productName;   // its product entry, when product-linked
    VokText secondText;    // its button alias
    int32_t specification = 0;
    int32_t specLock = 0;
    int32_t insSpec = 0;
    int32_t insSpecLock = 0;
    int32_t material = -1;
    int32_t gauge = -1;
    int32_t skinMaterial = -1;
    int32_t skinGauge = -1;
    int32_t insulationMaterial = -1;   // -1: no insulation
    int32_t insulationGauge = -1;
    int32_t doubleWall = 0;
    int32_t inside = 0;        // the second skin or the insulation is inside
    int32_t dimsInside = 0;    // the dimensions are inside
    DynArray<DesignEnd> ends;
};

#endif
