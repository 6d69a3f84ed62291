// BracketElement: one half of a pipe clip bracket: a half ring round the
// pipe with flanges out to the bracket's reach on both sides, and, when
// sized, a hanger plate up to its height with a rod on top.
#ifndef VOK_PATTERNS_ELEMENTS_BRACKETELEMENT_H
#define VOK_PATTERNS_ELEMENTS_BRACKETELEMENT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Pattern3D;

class BracketElement : public PatternElement
{
public:
    // c, e and h stay only when all three are above 0 (h at least twice the
    // clip thickness plus the radius); the rod needs h and both rod sizes
    // above 0, and its position is held within c / 2 either side.
    BracketElement(Pattern* owner, double outerRadius, double radius, double c, double reach,
                   double e, double clipThickness, double depth, double h, double rodDiameter,
                   double rodLength, double rodPosition, double limit);
    ~BracketElement() override;

    // The half at the point, width twice halfWidth along X; angle 90 builds
    // the upper half, 270 the lower (turned about X).
    void Build(Pattern3D* model, const Point3D& point, double halfWidth, double angle);
    // The owner's dims annotated along the sizes (-1: none); mode 0 none.
    void SetAnnotations(int32_t mode, int32_t cDim, int32_t reachDim, int32_t eDim,
                        int32_t clipDim, int32_t depthDim, int32_t hDim, int32_t rodLengthDim);

    double RodPosition() const { return rodPosition; }
    // min(depth / 2, max(outer radius, reach) - radius - clip thickness).
    double Offset() const { return offset; }

    double outerRadius, radius, c, reach, e, clipThickness, depth, h;
    double rodDiameter, rodLength, rodPosition, offset;

private:
    int32_t annotationMode = 0;
    int32_t dims[7] = {-1, -1, -1, -1, -1, -1, -1};
};

#endif
