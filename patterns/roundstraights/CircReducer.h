// CircReducer: the round reducer: a cone from a round end to a round end of
// another diameter, concentric or with one or two side offsets, with a
// straight extension at each end; its dims and options, the cone geometry it
// hands to the reducer element, its checks, development, insulation,
// volume, loss and 3D model with annotations.
#ifndef VOK_PATTERNS_ROUNDSTRAIGHTS_CIRCREDUCER_H
#define VOK_PATTERNS_ROUNDSTRAIGHTS_CIRCREDUCER_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CircReducerElement;

class CircReducer : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1221;
    static constexpr int32_t CurrentVersion = 14;
    // The most pieces and sections a reducer takes, however they were stored.
    static constexpr int32_t MaxPieces = 500;

    explicit CircReducer(int32_t patternNumber = 0);
    ~CircReducer() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool HasPressureLoss() override { return true; }
    double GetPressureLoss(VokText& code, double flow) override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    int32_t GetCategory2() override;
    void ApplyDimSettings() override { ApplyFixedSizeSetting(1); }
    void Calculate(int32_t refresh) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override { return GetDimValue(2); }
    double GetCentreLineLength() override;
    int32_t GetEndCode(int32_t) override { return 2; }
    bool GetOffsetDims(int32_t* first, int32_t* second) override;
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override { return true; }
    double GetVolume() override;

    bool IsConcentric() const;
    bool HasSingleOffset();
    bool CanUseCentreLineDims() { return IsDimUsed(3) || IsDimUsed(4); }
    bool UsesCentreLineConvention() const;
    bool IsSeamUsed(int32_t seam) { return seam != 1 || GetOptionValue(1) > 1; }
    bool HasInsulationPass();
    bool DevelopsWithoutStripEnds() const { return true; }
    void DevelopInsulation();
    // The cone's surface between the two extension joints (end 2 square to
    // the axis); 0 when end 2 is cut at an angle.
    double SurfaceArea();

    CircReducerElement* element = nullptr;   // owned
    double diameter1 = 0, diameter2 = 0, radius1 = 0, radius2 = 0;
    bool extensionsInLength = false;
    double extension1 = 0, extension2 = 0, endAngle = 90, coneLength = 0;
    double offset1 = 0, offset2 = 0;
    int32_t pieceCount = 1, sectionCount = 1, seamPointCount = 0;

private:
    void DeclareParameters();
    void UpdateVolumeDim(int32_t refresh);
    void SetUpSeamPositions(bool forDevelopment);
    void AddDimensionAnnotations(Pattern3D* model, const Point3D& origin);
    bool volumeRun = false;
};

#endif
