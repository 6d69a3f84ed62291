// PruvoSupport and PruvoBracket: two flat plates made to one customer's
// drawings, each developed as one part with its fixing holes and drawn in
// 3D as that outline: the cradle plate with its recess, slots, hook and
// sloped corners, and the L-shaped cantilever bracket.
#ifndef VOK_PATTERNS_STEELWORK_PRUVOPLATES_H
#define VOK_PATTERNS_STEELWORK_PRUVOPLATES_H

#include <cstdint>

#include "patterns/base/Pattern.h"

// What both plates share: holes, the check of their dims against the
// range and the drawing of the developed outline.
class PruvoPlate : public Pattern
{
public:
    int32_t GetCategory() override { return CategorySheetPart; }
    void Add3DDimensions(Pattern3D*) override {}

protected:
    // A round hole island of the diameter centred on the point.
    void DrawHole(double cx, double cy, double diameter);
    // The first dim of 0 .. last outside 0 .. the largest value; -1 when none.
    int32_t FirstDimOutOfRange(int32_t last) const;
    // The outline of the developed part as lines in the plane z = 0, with
    // a flat face over it.
    void DrawDeveloped(Pattern3D* model);
    // Clears own names of captionless dims, giving them the captions.
    void RepairCaptions(const int32_t* captions, int32_t count);
};

class PruvoSupport : public PruvoPlate
{
public:
    static constexpr uint32_t ClassIdValue = 1410;

    explicit PruvoSupport(int32_t patternNumber = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;

    // Dims 0 to 11, then 13 and 14 (index 12 is unused).
    double dims[15] = {};
    bool middleHole = false;
};

class PruvoBracket : public PruvoPlate
{
public:
    static constexpr uint32_t ClassIdValue = 1411;

    explicit PruvoBracket(int32_t patternNumber = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;

    double dims[16] = {};
    bool chamferCorner = false;
    bool middleHole = false;
};

#endif
