// RectFlange: a flat rectangular flange frame: an outer rectangle with
// rounded corners, a rectangular opening anywhere inside it and four rows
// of bolt holes parallel to the sides, whole or split into two L-shaped
// pieces. It has no ends; its model is the outline in the XY plane.
#ifndef VOK_PATTERNS_ANCILLARIES_RECTFLANGE_H
#define VOK_PATTERNS_ANCILLARIES_RECTFLANGE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "patterns/base/Pattern.h"

class RectFlange : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1216;
    enum : int32_t { CountsGiven = 216, CountsFromPitch = 220 };
    enum : int32_t { DimWidth = 0, DimHeight = 1, DimOpeningWidth = 2, DimOpeningHeight = 3,
                     DimOpeningLeft = 4, DimOpeningTop = 5, DimPitchX = 6, DimPitchY = 7,
                     DimEdgeX = 8, DimEdgeY = 9, DimCorner = 10 };
    enum : int32_t { OptionCountX = 0, OptionCountY = 1, OptionHole = 2, OptionNoCornerHoles = 3,
                     OptionSplit = 4 };

    explicit RectFlange(int32_t patternNumber);
    ~RectFlange() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;

    // The hole centres in drawing order: clockwise from the top-left corner.
    void HolePositions(DynArray<Point2D>& out) const;
    // The flat area of the frame less its opening and holes.
    double MaterialArea();

    double W = 0, H = 0, w = 0, h = 0, ox = 0, oy = 0, px = 0, py = 0, ex = 0, ey = 0;
    double mx = 0, my = 0, holeRadius = 0, corner = 0;
    int32_t nx = 0, ny = 0;
    bool cornerHoles = true;

private:
    // One direction's count and pitches from its span.
    void CountAlong(bool given, int32_t option, double span, double& end, double& middle,
                    int32_t& count);
    void SplitFrame();
};

#endif
