// CadSupport: a support (hanger) for a duct or a pipe, placed as an item of
// its own: hanger rods from the structure above, bearers, clamp bands,
// brackets, saddles and their fixings, of one of twenty kinds, sized from
// the duct it carries. It develops no parts.
#ifndef VOK_PATTERNS_STEELWORK_CADSUPPORT_H
#define VOK_PATTERNS_STEELWORK_CADSUPPORT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CadSupport : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1388;
    static constexpr int32_t CurrentVersion = 31;
    static constexpr int32_t KindCount = 20;

    explicit CadSupport(int32_t patternNumber = 0);
    ~CadSupport() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    int32_t GetCategory2() override { return 30; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override { return 0; }
    int32_t GetEndCode(int32_t end) override;
    bool CanHaveSupport() override { return true; }
    // The thickness of the supported duct's outside insulation.
    void SetSupportSize(double thickness) override;
    bool RecalculateOnAttach() override { return true; }
    // The supported width and depth without insulation.
    void GetInnerSizes(double* width, double* depth) override;
    void SetInnerSizes(double width, double depth) override;

    // ---- calculation (CadSupportCalc.cpp) ----------------------------------
    void ApplyKindStatuses();
    void ComputeBracketSizes();
    void CalculateSaddleSizes();
    int32_t GetBraceSideCount();

    // ---- the common pieces (CadSupport3D.cpp) --------------------------------
    void PrepareBlock();
    void BuildRodPlate(Pattern3D* model);
    void BuildSidePlates(Pattern3D* model, bool sideB, bool sideA);
    void BuildEndPlates(Pattern3D* model);
    void BuildSingleRod(Pattern3D* model);
    void BuildSideRods(Pattern3D* model);
    void BuildTrapezeRods(Pattern3D* model, Point3D start, double rodLength, bool markers);
    // The offset of rod 70 (first) or rod 71; false when none applies.
    bool GetRodOffset(int32_t rod, Point3D& offset);
    Point3D BuildRodWithNuts(Pattern3D* model, const Point3D* offset, bool flatten,
                             double nutHole);
    void BuildFixingMarker(Pattern3D* model, const Point3D& point, double radius);
    void BuildBand(Pattern3D* model, double radius, const Point3D& centre, double from,
                   double to, double width, double thickness, int32_t facets);
    void BuildBands(Pattern3D* model);
    void BuildOvalStraps(Pattern3D* model);
    void BuildCrossRod(Pattern3D* model, Point3D& point, double& span);
    void BuildBlock(Pattern3D* model);
    void BuildArrow(Pattern3D* model);
    void PlaceUpperBearer(Pattern3D* model, Pattern3D* bearer);
    void BuildTrapeze(Pattern3D* model);
    void BuildCrossRodHanger(Pattern3D* model);
    void AddConnections(Pattern3D* model);

    // ---- the special assemblies (CadSupportAssemblies.cpp) ------------------
    void BuildFloorStand(Pattern3D* model);
    void BuildBoredBlock(Pattern3D* model);
    void BuildBrackets(Pattern3D* model);
    void BuildSaddle(Pattern3D* model);
    // The end point of the first inner arc, turned like the band.
    Point3D BuildSaddleHalf(Pattern3D* model, const Point3D& origin, double angle);
    // The clip's band arcs cut to the ear and the leg; false when a cut
    // cannot be made. Arc ends as (y, z) about the clip centre.
    bool MakeSaddleArcs(double& innerEnd, double& outerStart);

    // The facets per full circle of round pieces.
    int32_t Facets();

    // Sizes of the last Calculate.
    int32_t K = 0;
    int32_t shape = 1;
    bool roundSizing = false;
    double W = 0, D = 0, S = 0, Cl = 0, Lw = 0, R = 0, R2 = 0, B = 0, T = 0, E = 0, H = 0,
           G = 0, M = 0, t = 0, P70 = 0, P71 = 0;
    double dim7Value = 0;
    // Pipe-clip sizes of kinds 16 and 17 (dims 45-60, automatic values resolved).
    double clip[18] = {};
    double clipRadius = 0;
    double outerRadius = 0;
    // Saddle sizes of kind 19.
    double clipThickness = 0, footWidth = 0, legWidth = 0, centreHeight = 0, footUpstand = 0,
           earHeight = 0, stemDiameter = 0, stemLength = 0, boltLength = 0, boltDiameter = 0,
           nutSize = 0, nutHeight = 0, nutSpacing = 0;
    // Running points of the 3D build.
    Point3D P0, P1, P2, P3, P4, P5, P6;
    bool blockWanted = false;
    bool sideA = true;
    bool sideB = true;

private:
    bool Step(int32_t n);
    void AddDimAt(int32_t i, double value, int32_t caption, int32_t unit, int32_t group = 0);
    bool AnnotationsWanted() { return WantsDimAnnotations(); }
};

#endif
