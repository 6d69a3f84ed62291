// RenderState: the draw context that a 3D view fills for the viewport it is
// drawing and hands to every scene object.
#ifndef VOK_VIEWS_GLSHELL_RENDERSTATE_H
#define VOK_VIEWS_GLSHELL_RENDERSTATE_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

struct RenderState
{
    RenderState()
        : orthographic(1), resolution(96), outputClass(0), targetVariant(1),
          modelView(nullptr), projection(nullptr), viewport(nullptr), viewportIndex(0),
          origin(nullptr), zoom(1), pixelSize(1), cameraKind(0), picking(0), rebuilding(0),
          preparing(0)
    {
        for (int32_t i = 0; i < 4; ++i)
            viewportRect[i] = windowRect[i] = 0;
    }

    int32_t orthographic;
    int32_t viewportRect[4];
    int32_t windowRect[4];
    int32_t resolution;
    int32_t outputClass;
    int32_t targetVariant;
    Point3D eyePoint;
    Point3D direction, up, right;
    const double* modelView;
    const double* projection;
    const int32_t* viewport;
    int32_t viewportIndex;
    const Point3D* origin;
    double zoom;
    double pixelSize;
    int32_t cameraKind;
    int32_t picking;
    int32_t rebuilding;
    int32_t preparing;
};

#endif
