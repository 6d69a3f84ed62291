// CircMitred3Way: the mitred round three-way laid out as a tee: an inlet
// leg, two diagonal legs from the crotch and two outlet legs turned level at
// elbow mitres, all straight cylinders of one diameter; developed as the
// inlet and two halves (outlet and diagonal leg in one part) or in five
// pieces.
#ifndef VOK_PATTERNS_ROUNDMULTIWAYS_CIRCMITRED3WAY_H
#define VOK_PATTERNS_ROUNDMULTIWAYS_CIRCMITRED3WAY_H

#include <cstdint>

#include "patterns/base/Pattern.h"

class DuctEnd;

class CircMitred3Way : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1266;

    explicit CircMitred3Way(int32_t patternNumber = 0);
    ~CircMitred3Way() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double*) override { return false; }
    int32_t GetCategory() override { return 4; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override {}
    void SetUpConnectors() override;
    double GetCentreLineLength() override;
    double GetAngle() override { return GetDimValue(3); }

    // The profiles of one build or development; every path releases them.
    void BuildEnds(bool for3D);
    void ReleaseEnds();
    // One half of the two-half development: side 0 the left (end 3), 1 the
    // right (end 4).
    void DevelopHalf(int32_t side);
    // The area of the five legs between their ends (extensions left out).
    double SurfaceArea();

    double diameter = 0, inletLength = 0, outletLength = 0, span = 0, rise = 0;
    double inletExtension = 0, outletExtension = 0, radius = 0;
    double runX = 0, runY = 0, legAngle = 0, legRun = 0, crotchAxis = 0;
    double mitreAngle = 0, mitreAxis = 0, mitreSetback = 0;
    double crownRise = 0, crownRun = 0, elbowChord = 0, elbowAngle = 0;
    double junctionDistance = 0, elbowAxis = 0;
    DuctEnd* leftOutletEnd = nullptr;
    DuctEnd* rightOutletEnd = nullptr;
    DuctEnd* inletEnd = nullptr;
    DuctEnd* rightElbowEnd = nullptr;
    DuctEnd* leftElbowEnd = nullptr;
    DuctEnd* rightLegFoot = nullptr;
    DuctEnd* leftLegFoot = nullptr;
    DuctEnd* inletTop = nullptr;
    int32_t segments = 0;
    bool notchMarks = false;

private:
    bool GeometryUsable() const;
    bool EndsBuilt() const;
    void BuildEndsWith(int32_t nsc);
    void DevelopPiece(DuctEnd* a, DuctEnd* b, int32_t name,
                      std::initializer_list<int32_t> endNumbers, double extension, bool halves,
                      int32_t mirror, const DynArray<int32_t>& split);
};

#endif
