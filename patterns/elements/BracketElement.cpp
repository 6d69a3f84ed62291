// The pipe clip bracket half: its sizes and its 3D pieces.
#include "patterns/elements/BracketElement.h"

#include <algorithm>
#include <memory>
#include <new>

#include "patterns/model3d/Pattern3D.h"
#include "patterns/elements/SupportPieces.h"

BracketElement::BracketElement(Pattern* ownerPattern, double outer, double r, double cSize,
                               double reachSize, double eSize, double clip, double depthSize,
                               double hSize, double rodDia, double rodLen, double rodPos,
                               double limit)
    : PatternElement(ownerPattern, 0), outerRadius(outer), radius(r), c(cSize),
      reach(reachSize), e(eSize), clipThickness(clip), depth(depthSize), h(hSize),
      rodDiameter(rodDia), rodLength(rodLen), rodPosition(rodPos), offset(0)
{
    if (c > 0 && e > 0 && h > 0) {
        // Keeps the plate clear of the band: radius 50 and clip thickness 3 raise any smaller h to
        // 56.
        h = std::max(h, 2 * clipThickness + radius);
    } else {
        c = e = h = 0;
        rodDiameter = rodLength = rodPosition = 0;
    }
    if (!(h > 0 && rodDiameter > 0 && rodLength > 0))
        rodDiameter = rodLength = rodPosition = 0;
    // Runs after the resets above, so a c of 0 forces the position to 0; a c of 40 holds it within
    // -20 to 20.
    rodPosition = std::max(-c / 2, std::min(c / 2, rodPosition));
    // Depth 40, outer radius 60, reach 100, radius 50 and clip 3 give min(20, 100 - 53) = 20.
    offset = std::min(depth / 2, std::max(outerRadius, reach) - radius - clipThickness);
    (void)limit;
}

BracketElement::~BracketElement() = default;

void BracketElement::SetAnnotations(int32_t mode, int32_t cDim, int32_t reachDim, int32_t eDim,
                                    int32_t clipDim, int32_t depthDim, int32_t hDim,
                                    int32_t rodLengthDim)
{
    annotationMode = mode;
    // The order matters: Build picks the reach, h and rod length dims by the fixed indexes 1, 5
    // and 6.
    const int32_t list[7] = {cDim, reachDim, eDim, clipDim, depthDim, hDim, rodLengthDim};
    std::copy(list, list + 7, dims);
}

void BracketElement::Build(Pattern3D* model, const Point3D& point, double halfWidth,
                           double angle)
{
    if (!model)
        return;
    // The pieces are built about the local origin in a model of their own, so turning and moving
    // them leaves what the target model already holds alone.
    std::unique_ptr<Pattern3D> half(new (std::nothrow) Pattern3D(model->GetPattern()));
    if (!half)
        return;
    const double w = 2 * halfWidth, r = radius, t = clipThickness;
    const int32_t n = GetCircleSegments();
    SupBand(half.get(), Point3D(-halfWidth, 0, 0), r, 0, 180, w, t, n / 2);
    // Flanges out to the reach, half the depth each side of the joint.
    const double from = r + t, to = std::max(reach, from);
    if (to > from)
        for (int32_t s = -1; s <= 1; s += 2)
            SupBox(half.get(), Point3D(0, s * (from + to) / 2, depth / 4), w, to - from,
                   depth / 2);
    if (h > r + t) {
        // The plate spans from the band's outer face to h: with r 50, t 3 and h 120 it is 67 high
        // and centred at 86.5. The rod starts at its top edge.
        SupBox(half.get(), Point3D(0, rodPosition, (r + t + h) / 2), w, t, h - (r + t));
        SupRod(half.get(), Point3D(0, rodPosition, h), Point3D(0, 0, 1), rodDiameter,
               rodLength, 3, n);
    }
    if (annotationMode != 0 && model->GetPattern() &&
        model->GetPattern()->WantsDimAnnotations()) {
        if (dims[1] >= 0)
            half->AddDimension(dims[1], Point3D(halfWidth, 0, 0), Point3D(halfWidth, reach, 0),
                               127);
        if (dims[5] >= 0 && h > 0)
            half->AddDimension(dims[5], Point3D(halfWidth, rodPosition, 0),
                               Point3D(halfWidth, rodPosition, h), 127);
        if (dims[6] >= 0 && rodLength > 0)
            half->AddDimension(dims[6], Point3D(halfWidth, rodPosition, h),
                               Point3D(halfWidth, rodPosition, h + rodLength), 127);
    }
    // An exact comparison: any angle other than 270 leaves the upper half. The turn is about the
    // origin, so it must come before the translation to the point.
    if (angle == 270) {
        const Point3D zero;
        half->Rotate(180, 0, 0, &zero);
    }
    half->Translate(point);
    model->Append(half.get(), 0);
}
