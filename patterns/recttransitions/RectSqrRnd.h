// RectSqrRnd: the square-to-round transition fitting: a rectangular end
// joined to a round end, offset across the width and the depth, with a
// straight extension at each end. Its surface is worked by a
// RectSqrToRndElement that it remakes on every calculation.
#ifndef VOK_PATTERNS_RECTTRANSITIONS_RECTSQRRND_H
#define VOK_PATTERNS_RECTTRANSITIONS_RECTSQRRND_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class RectSqrToRndElement;

class RectSqrRnd : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1220;
    // The parameter version the set-up brings a fitting to.
    static constexpr int32_t CurrentVersion = 21;
    // Dims and options by index.
    enum : int32_t { DimWidth = 0, DimDepth = 1, DimDiameter = 2, DimLength = 3,
                     DimRectAngle = 4, DimOffsetWidth = 5, DimOffsetDepth = 6,
                     DimRectExtension = 7, DimRoundExtension = 8, DimRoundAngle = 9,
                     DimRotation = 10, DimRise = 11, DimCornerRadius = 12, DimSlope = 13 };
    enum : int32_t { OptionPieces = 0, OptionSegments = 1, OptionRoundSizing = 6,
                     OptionSeamPosition = 14, OptionMode = 15, OptionPercent = 16,
                     OptionSlopeInput = 17, OptionWidthConvention = 18,
                     OptionDepthConvention = 19, OptionFirstRunEnd = 20,
                     OptionSecondRunEnd = 21, OptionSlopeLimit = 22, OptionCornerNotch = 23,
                     OptionExtensionModel = 24, OptionCentreLine = 25, OptionFlag26 = 26,
                     OptionFlag27 = 27, OptionReliefLength = 28, OptionReliefPercent = 29,
                     OptionPairedSeams = 30 };

    explicit RectSqrRnd(int32_t patternNumber);
    ~RectSqrRnd() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    int32_t GetCategory() override { return CategoryRectangular | CategoryRound; }
    void ApplyDimSettings() override;
    double GetSize(int32_t code) override;
    const char16_t* GetShortName() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override;
    int32_t GetFirstRunEnd() override;
    double GetLength() override;
    int32_t GetEndCode(int32_t end) override;
    bool GetOffsetDims(int32_t* first, int32_t* second) override;
    bool CanDoubleWall() override { return true; }
    const char16_t* GetHelpPage() override { return u"epattern_sqrrnd.htm"; }
    void CopyGeometryFrom(Pattern* other, int32_t mode) override;
    bool HasPressureLoss() override { return true; }
    double GetPressureLoss(VokText& code, double flow) override;
    double GetArea() override;
    double GetArea2() override;
    double GetSize2(int32_t code) override;
    double GetMeasuredArea(int32_t part) override;

    // The sloping surface between the two ends as the development lays it
    // out (without the extensions).
    double TransitionSurfaceArea();

    RectSqrToRndElement* element;   // owned, remade by every calculation
    Point3D rectCentre;
    Point3D roundCentre;
    double rectWidth, rectDepth, length, diameter, radius, rectExtension, roundExtension;
    double offsetWidth1, offsetWidth2, offsetDepth1, offsetDepth2, slopeAngle;
    int32_t pieceCount, segmentCount;
    int32_t extensionInLength;

private:
    void ReleaseElement();
    void DeclareParameters();
};

#endif
