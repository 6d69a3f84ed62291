// oglDesignObj: the drawing of a design object in the job's 3D view: its
// lines as centre lines in the design colour, the selected lines and the
// nodes as points, the run being drawn as a rubber band.
#ifndef VOK_VIEWS_DESIGN_OGLDESIGNOBJ_H
#define VOK_VIEWS_DESIGN_OGLDESIGNOBJ_H

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "views/scene/oglDrawable.h"

class DesignObj;

class oglDesignObj : public oglDrawable
{
public:
    oglDesignObj(DesignObj* design, ManualNestJob* fromJob);

    int32_t Build(JobOpenGL3DView* view, int32_t flag) override;
    int32_t GetPassCount(JobOpenGL3DView* view) override { return 1; }
    int32_t Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                 int32_t transparent) override;
    int32_t GetKind() const override { return KindDesignObj; }
    int32_t IsEmpty() const override;
    Rect3D GetBounds(JobOpenGL3DView* view) override;
    int64_t GetObjectId() const override;
    DesignObj* Design() const { return static_cast<DesignObj*>(Object()); }

    // The points picked so far in the run being drawn (not yet lines).
    DynArray<Point3D> pendingRun;
};

#endif
