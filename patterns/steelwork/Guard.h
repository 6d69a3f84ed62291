// Guard: the oval sheet guard: a stadium-shaped face plate with side walls
// and flanges, a back plate one flange wider, and two end strips for the
// curved walls; windows, slot grids, an opening with fixings and fixing
// holes are cut by pattern number and options. Its 3D model is a
// dimensioned flat sketch of the face and back plates.
#ifndef VOK_PATTERNS_STEELWORK_GUARD_H
#define VOK_PATTERNS_STEELWORK_GUARD_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "patterns/base/Pattern.h"

class HoleOnFlat;

class Guard : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1233;
    static constexpr int32_t CurrentVersion = 3;
    // A hole row or grid count beyond this (or not a number) makes no holes.
    static constexpr int32_t MaxHoleCount = 10000;

    explicit Guard(int32_t patternNumber = 0);
    ~Guard() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategorySheetPart; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    void SetUpConnectors() override {}

    // The area of the four parts less their holes, from the dims.
    double DevelopedSurfaceArea();

    double dim[20] = {};
    double barWidth = 0;
    int32_t hasBars = 0;
    DynPtrArray<HoleOnFlat> faceHoles{true};
    DynPtrArray<HoleOnFlat> backHoles{true};

private:
    void ClearHoles();
    HoleOnFlat* MakeHole(double width, double depth, double corner, double turn, double x,
                         double y);
    void AddHole(DynPtrArray<HoleOnFlat>& list, double width, double depth, double corner,
                 double x, double y, double turn = 0);
    void AddGrid(HoleOnFlat* templ, double x, double y, double pitchX, double pitchY,
                 int32_t columns, int32_t rows, DynPtrArray<HoleOnFlat>& list);
    void AddRing(HoleOnFlat* templ, double x, double y, double radius, double start,
                 double step, int32_t count, DynPtrArray<HoleOnFlat>& list);
};

#endif
