// Tristrip3D: a triangle strip primitive of a 3D model: its points, edge
// flags (1 first edge, 2 side through the odd points, 4 last edge, 8 side
// through the even points), vertex group and facet tag.
#ifndef VOK_GEOMETRY_TRISTRIP3D_H
#define VOK_GEOMETRY_TRISTRIP3D_H

#include <cstdint>

#include "geometry/kernel/Point3DArray.h"

class Tristrip3D
{
public:
    static constexpr uint32_t ClassIdValue = 1513;
    static constexpr int32_t Kind = 11;

    Tristrip3D() : points(true), edgeFlags(0), group(0), tag(0), swapPairs(0) {}
    Tristrip3D(const Tristrip3D&) = delete;
    Tristrip3D& operator=(const Tristrip3D&) = delete;

    int32_t GetKind() const { return Kind; }
    int32_t PointCount() const { return points.Count(); }
    // Appends a copy of the point; false when memory is short.
    bool AddPoint(const Point3D& p);
    // Standard order: with the swap mark set, the two points of every pair
    // change places and the mark is cleared.
    void NormalisePairOrder();

    Point3DArray points;
    int32_t edgeFlags;
    int32_t group;
    int32_t tag;
    int32_t swapPairs;
};

#endif
