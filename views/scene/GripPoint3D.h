// GripPoint3D: one grip a scene object offers in a 3D view: where it is,
// which grip of the object it is, how it is drawn and whether it can be
// picked.
#ifndef VOK_VIEWS_SCENE_GRIPPOINT3D_H
#define VOK_VIEWS_SCENE_GRIPPOINT3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class GripPoint3D
{
public:
    GripPoint3D() : id(0), subIndex(-1), style(500), priority(0), active(1) {}
    GripPoint3D(const Point3D& p, int32_t gripId, int32_t gripStyle, int32_t isActive)
        : point(p), id(gripId), subIndex(-1), style(gripStyle), priority(0), active(isActive)
    {
    }

    int32_t GetId() const { return id; }

    Point3D point;
    int32_t id;
    int32_t subIndex;
    // 500 to 503: the viewer style the grip is drawn with.
    int32_t style;
    // 0: none; a smaller non-zero value wins a pick.
    int32_t priority;
    int32_t active;
};

#endif
