// Circ3Way: the round three-way (Y-piece): a round inlet and two round legs
// of its diameter turned the same angle either side of the inlet's axis,
// three mitred pieces meeting at the crotch and at the two inlet mitres,
// with a straight extension at each outer end.
#ifndef VOK_PATTERNS_ROUNDMULTIWAYS_CIRC3WAY_H
#define VOK_PATTERNS_ROUNDMULTIWAYS_CIRC3WAY_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class DuctEnd;

class Circ3Way : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1236;
    static constexpr int32_t CurrentVersion = 3;

    explicit Circ3Way(int32_t patternNumber = 0);
    ~Circ3Way() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetCentreLineLength() override;
    double GetAngle() override { return GetDimValue(3); }
    int32_t GetEndCode(int32_t end) override;
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override { return true; }
    bool CanRotary() override { return number == 72; }

    bool UsesAlternateDims() const;
    // The area of the three pieces between their outer ends (extensions
    // left out), from finely faceted surfaces.
    double SurfaceArea();

    double diameter = 0, inletLength = 0, legLength = 0, angle = 0;
    double inletExtension = 0, leftExtension = 0, rightExtension = 0;
    double radius = 0, legMitre = 0, inletMitre = 0, legReach = 0;
    double crotchAxis = 0, mitreAxis = 0;
    Point3D inletCentre, leftCentre, rightCentre;

private:
    // The six profiles of the pieces: round ends at Pi, Pl, Pr, then the
    // crotch ellipse and the right and left mitre ellipses. Caller owns.
    struct Profiles
    {
        DuctEnd* inlet = nullptr;
        DuctEnd* left = nullptr;
        DuctEnd* right = nullptr;
        DuctEnd* crotch = nullptr;
        DuctEnd* rightMitre = nullptr;
        DuctEnd* leftMitre = nullptr;
        ~Profiles();
        bool Complete() const;
    };
    void BuildProfiles(Profiles& ends, int32_t nsc) const;
    bool GeometryUsable() const;
    void DeclareParameters();
    void AddAnnotations(Pattern3D* model);
};

#endif
