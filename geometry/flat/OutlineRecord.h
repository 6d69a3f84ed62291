// OutlineRecord: what Island::ToPointList notes per element beside the
// points: its length, its chord mid point (scaled and moved) and the index
// of its first point.
#ifndef VOK_GEOMETRY_FLAT_OUTLINERECORD_H
#define VOK_GEOMETRY_FLAT_OUTLINERECORD_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"

class OutlineRecord
{
public:
    OutlineRecord(const Point2D& origin_, double xScale_, double yScale_)
        : origin(origin_), xScale(xScale_), yScale(yScale_) {}

    Point2D origin;
    double xScale;
    double yScale;
    DynArray<double> lengths;
    DynArray<Point3D> midPoints;
    DynArray<int32_t> firstPoints;
};

#endif
