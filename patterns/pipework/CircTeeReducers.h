// CircTeeReducers: a round pipework tee whose run ends pass through
// concentric reducers: one branch (2966) or two opposite branches (2967),
// every end with an optional straight allowance. A 3D item only: it is
// sized, checked and shown, and develops no parts.
#ifndef VOK_PATTERNS_PIPEWORK_CIRCTEEREDUCERS_H
#define VOK_PATTERNS_PIPEWORK_CIRCTEEREDUCERS_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

// Where a round branch leaves a round main pipe, in the branch's own frame:
// its axis crosses the main axis at x = 0 at the angle from +X.
struct CircBranchHole
{
    bool meets = false;     // the branch leaves the main pipe's wall
    double xLeft = 0;       // the hole edge's extremes along the main axis
    double xRight = 0;
    double zLeft = 0;       // z of those extreme points
    double zRight = 0;
    // The hole-edge point at angle phi round the branch.
    static Point3D EdgePoint(double mainRadius, double radius, double angle, double phi);
    void Compute(double mainRadius, double radius, double length, double angle, int32_t segments);
};

class CircTeeReducers : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1494;
    static constexpr int32_t CurrentVersion = 8;
    enum : int32_t { DimMain = 0, DimEnd2 = 4, DimReducerA = 7, DimAllowance2 = 8, DimEnd3 = 9,
                     DimReducerB = 12, DimAllowance3 = 13, DimMainInUse = 15 };
    enum : int32_t { OptionWithAllowances = 0, OptionFirstRun = 1, OptionSecondRun = 2,
                     OptionAngleTolerance = 3 };
    // Diameter, length, allowance, angle, from end 2, gap A, from end 3, gap B.
    static const int32_t BranchDims[2][8];

    explicit CircTeeReducers(int32_t patternNumber);
    ~CircTeeReducers() override = default;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategoryPipework; }
    int32_t GetCategory2() override { return CategoryPipework; }
    void Develop() override;
    bool CanDoubleWall() override { return true; }
    int32_t GetFirstRunEnd() override;
    int32_t GetSecondRunEnd() override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void ToAlternateDims() override;
    void FromAlternateDims() override;

    double ResolveMainDiameter(bool apply);
    void ComputeGeometry();
    bool HasSecondBranch();
    // Option 3 while it is in use, else 0.
    double AngleTolerance();

    // The owning item's alternate dimensioning: distances measured from
    // the branch axes instead of the hole edges.
    int32_t axisConvention = 0;
    int32_t branchCount = 0;

    CircBranchHole holes[2];
    bool branchBuilt[2] = {false, false};
    Point3D tips[2], faces[2], axisBases[2], branchVectors[2], allowanceVectors[2];
    Point3D endFace2, reducerA1, reducerA2, endFace3, reducerB1, reducerB2, offsetPoint;
    double d[2] = {0, 0}, r[2] = {0, 0}, h[2] = {0, 0}, a[2] = {0, 0}, theta[2] = {0, 0};
    double s[2] = {0, 0}, gA[2] = {0, 0}, e[2] = {0, 0}, gB[2] = {0, 0};
    double mainDiameter = 0, mainRadius = 0, d2 = 0, r2 = 0, l2 = 0, a2 = 0;
    double d3 = 0, r3 = 0, l3 = 0, a3 = 0, xOff = 0;
    int32_t withAllowances = 0;

private:
    void DeclareParameters();
    void BuildBranch(int32_t k);
    void PlaceRunEnds();
    void MeasureGaps();
    void ConvertDistanceDims(int32_t towards);
    int32_t RunEndOption(int32_t option);
};

#endif
