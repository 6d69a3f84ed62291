// PictureFrameElement: the fixed frame around one pane of a rectangular
// window: members on its outline (half width against a neighbouring pane,
// none inside a merged group), 45-degree bevels and reveals.
#ifndef VOK_PATTERNS_ELEMENTS_PICTUREFRAMEELEMENT_H
#define VOK_PATTERNS_ELEMENTS_PICTUREFRAMEELEMENT_H

#include <cstdint>

#include "geometry/kernel/CornerBox3D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Pattern3D;

class PictureFrameElement : public PatternElement
{
public:
    // Edge masks: 1 top, 2 bottom, 4 left, 8 right.
    PictureFrameElement(Pattern* window, const Point3D& base, double w, double h, double d,
                        double f, double e, int32_t shared, int32_t open);

    void ComputeCorners();
    void BuildModel(Pattern3D* model);
    // The clear opening inside the members and bevels.
    using PatternElement::GetOpening;
    CornerBox3D GetOpening() const;

    Point3D corners[24];
    Point3D position;
    double width, height, depth, memberWidth, bevel;
    int32_t sharedEdges;
    int32_t openEdges;
};

#endif
