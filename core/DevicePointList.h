// DevicePointList: the device points of a polyline being collected from
// elements; a point equal to the last one is not added again.
#ifndef VOK_CORE_DEVICEPOINTLIST_H
#define VOK_CORE_DEVICEPOINTLIST_H

#include "core/PointList.h"

class DevicePointList : public PointList
{
public:
    explicit DevicePointList(int32_t step = 64) : PointList(step) {}

    // True when the point was appended.
    bool Append(const IntPoint& p) { return AddPoint(p) != 0; }
    bool IsEmpty() const { return Count() == 0; }
};

#endif
