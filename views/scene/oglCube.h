// oglCube: a wire box with a placement of its own and no model object; the
// ghost a command shows for each object of a large selection.
#ifndef VOK_VIEWS_SCENE_OGLCUBE_H
#define VOK_VIEWS_SCENE_OGLCUBE_H

#include "geometry/kernel/Matrix3D.h"
#include "views/scene/oglDrawable.h"

class oglCube : public oglDrawable
{
public:
    oglCube(const Rect3D& cubeBox, ManualNestJob* fromJob);

    int32_t Build(JobOpenGL3DView* view, int32_t flag) override;
    int32_t GetPassCount(JobOpenGL3DView* view) override { return 1; }
    int32_t Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                 int32_t transparent) override;
    int32_t GetKind() const override { return 0; }
    int32_t GetPickNameCount(JobOpenGL3DView* view) override { return 0; }
    int32_t IsEmpty() const override { return 0; }
    Rect3D GetBounds(JobOpenGL3DView* view) override;
    Matrix3D* GetMatrix() const override { return const_cast<Matrix3D*>(&placement); }
    int32_t Transform(JobOpenGL3DView* view, const Matrix3D& matrix) override;

    Matrix3D placement;
    Rect3D box;
};

#endif
