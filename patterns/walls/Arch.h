// Arch: an arch built into a wall: two jambs carrying a ring of two mirrored
// elliptical half-arches with an optional flat crown piece; its model, and
// its outer outline as a cut-out for the wall panel it stands in.
#ifndef VOK_PATTERNS_WALLS_ARCH_H
#define VOK_PATTERNS_WALLS_ARCH_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class Arc3D;
class Ellipse3D;

class Arch : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1462;
    static constexpr int32_t PatternNumber = 1152;
    static constexpr int32_t CurrentVersion = 7;

    explicit Arch(int32_t patternNumber = 0);
    ~Arch() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return 8192; }
    int32_t GetItemKind() override { return 0; }
    int32_t GetCategory2() override { return 8192; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    // The dimensions are added by Build3D before the model is turned.
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override;
    bool IsRoundOrOvalCategory() override { return false; }
    int32_t GetSecondRunEnd() override { return 0; }
    int32_t GetFirstRunEnd() override { return 0; }
    bool CanDoubleWall() override { return false; }
    CutoutInfo* GetOpening(int32_t* index, double* width, double* height) override;
    void GetOpeningSize(int32_t index, double* width, double* height) override;

    void SetDepth(double value) { GetDimValue(7) = value; }
    void SetRotations(double x, double y, double z);

    void ClearCurves();
    void BuildArcs(double endAngle);
    void TrimOuterArc(Ellipse3D* outer, const Ellipse3D* inner);
    // -1 without arcs.
    double GetCrownAngle();
    // With a model the two half-arches are added to it.
    void ComputePoints(Pattern3D* model);
    void AddHalfArch(Pattern3D* model, const Point3D& centre, double turn);
    void AddCrownBlock(Pattern3D* model);
    void AddArchDimensions(Pattern3D* model);
    // The outer outline as one developed part with one island.
    void DrawOutline();
    // True when the sizes give arcs of finite size.
    bool HasArcs() const { return innerFront != nullptr; }

    Arc3D* innerFront = nullptr;
    Arc3D* outerFront = nullptr;
    Arc3D* innerBack = nullptr;
    Arc3D* outerBack = nullptr;
    Point3D points[32];
    double openingWidth = 0, crownWidth = 0, crownHeight = 0, crownDepth = 0, depth = 0;
    double rise = 0, legHeight = 0, ringThickness = 0, sweepAngle = 0;
    double radiusX = 0, radiusY = 0, outerRadiusX = 0, outerRadiusY = 0;
    double arcRun = 0, arcRise = 0, outerWidth = 0, outerHeight = 0;
    double turnX = 0, turnY = 0, turnZ = 0;
    int32_t sizeByOpening = 1, facetEdges = 0;
    // The development flag of the last calculation's arcs.
    int32_t developing = 0;

private:
    bool Step(int32_t n);
    Point3D Place(Point3D p, const Point3D& centre, double turn) const;
};

#endif
