// MultiWall: a plain wall panel of a given length and thickness with a
// height at each end, optionally double-skinned, carrying cut-outs from the
// cut-out database; by number a plain top (1158, which also takes fitted
// arches), a gable top (1186) or a profiled, level top (1188).
#ifndef VOK_PATTERNS_CLADDING_MULTIWALL_H
#define VOK_PATTERNS_CLADDING_MULTIWALL_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class Island;

class MultiWall : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1466;
    static constexpr int32_t CurrentVersion = 10;
    enum : int32_t { NumberPanel = 1158, NumberGable = 1186, NumberProfiled = 1188 };
    enum : int32_t { DimFirstHeight = 0, DimSecondHeight = 1, DimLength = 2, DimThickness = 3,
                     DimSecondThickness = 4, DimSkinGap = 5, DimTurn = 6, DimApexHeight = 9,
                     DimApexPosition = 10, DimFirstPitch = 11, DimSecondPitch = 12,
                     FirstCutoutDim = 13 };
    enum : int32_t { OptionUpright = 0, OptionMarkHeight = 3, OptionApexMode = 4,
                     OptionTopProfile = 5, OptionOpenTop = 6, FirstCutoutOption = 11 };
    // The most cut-out groups a file may hold for the wall.
    static constexpr int32_t MaxCutouts = 500;

    explicit MultiWall(int32_t patternNumber);
    ~MultiWall() override = default;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategoryBuildingPart; }
    int32_t GetCategory2() override { return CategoryBuildingPart; }
    int32_t GetItemKind() override { return 0; }
    bool SetStraightLength(double length) override;
    double GetLength() override;
    int32_t GetEndCode(int32_t end) override;
    bool IsRoundOrOvalCategory() override { return false; }
    bool GetCaption(VokText& caption) override;
    bool GetSecondCaption(VokText& caption) override;
    void EditOptions(Window* parent) override;
    bool CanDoubleWall() override { return number != NumberProfiled; }
    bool CanJoinWalls() override { return number == NumberPanel; }
    bool ApplyJoin(ItemStruct* partner, int32_t mode) override;
    bool GetJoinDims(int32_t* first, int32_t* second) override;
    void GetOpeningSize(int32_t index, double* width, double* height) override;
    int32_t ConvertEndShape(int32_t code) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    void Calculate(int32_t mode) override;
    int32_t CheckDims(int32_t mode) override;
    void Develop() override;
    void Build3D(Pattern3D* model) override;

    // The cut-out groups the dims and options held can carry.
    int32_t CutoutCount() const;
    void AddCutout(int32_t cutoutIndex, double x, double y);
    // The group's outline at its place (reference point at x, y in wall
    // coordinates); null without a usable cut-out. The caller owns it.
    Island* MakeCutoutIsland(int32_t k, double* x, double* y);
    // The top profile of option 5 in its standard attitude; null without
    // one. The caller owns it.
    Island* MakeTopProfile();
    int32_t CalculateApex();
    void CalculateProfileTop();
    void SetCorners();
    // The elevation's outline from the first end's bottom, counter-clockwise
    // in wall coordinates; the number of points.
    int32_t OutlinePoints(Point3D* out);
    // The elevation's area less nothing: the face the development covers.
    double ElevationArea();

    Point3D bottomSecond, topSecond, bottomFirst, topFirst, apex;
    double firstHeight = 0, secondHeight = 0, length = 0, thickness = 0, secondThickness = 0;
    double skinGap = 0, turnAngle = 0, firstEndAngle = 0, secondEndAngle = 0;
    double markHeight = 0, baseMarkHeight = 0;
    double apexHeight = 0, apexPosition = 0, firstPitch = 0, secondPitch = 0;
    int32_t apexMode = 0, apexStatus = 0, upright = 0, hidden1 = 0, hidden2 = 0;
    double firstBevel = 0, secondBevel = 0;
    int32_t openTop = 0, squareBodyEnds = 0, bevelMode = 0;
    int32_t shapeKind = 0;
    double shapeWidth = 200, shapeHeight = 100, shapeRadius = 50, shapeAngle = 0;

private:
    void DeclareParameters();
};

#endif
