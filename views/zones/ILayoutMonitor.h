// ILayoutMonitor: told when the layout objects of a 3D view change: one
// added or removed, the whole list refilled, or some changed.
#ifndef VOK_VIEWS_ZONES_ILAYOUTMONITOR_H
#define VOK_VIEWS_ZONES_ILAYOUTMONITOR_H

#include "core/DynPtrArray.h"

class oglDrawable;

class ILayoutMonitor
{
public:
    virtual ~ILayoutMonitor() = default;
    virtual void ObjectAdded(oglDrawable*) {}
    virtual void ObjectRemoved(oglDrawable*) {}
    virtual void ObjectsReset() {}
    virtual void ObjectsChanged(DynPtrArray<oglDrawable>&) {}
};

#endif
