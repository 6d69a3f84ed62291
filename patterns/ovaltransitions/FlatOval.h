// FlatOval: the reducer between two flat-oval ducts of different sizes, the
// second end offset across the width and up (centred, flush or by a given
// offset), with a collar on each end and, for one number, straight
// extensions; its body is developed and built by one oval reducer element.
#ifndef VOK_PATTERNS_OVALTRANSITIONS_FLATOVAL_H
#define VOK_PATTERNS_OVALTRANSITIONS_FLATOVAL_H

#include <cstdint>

#include "patterns/base/Pattern.h"

class OvalReducerElement;

class FlatOval : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1253;
    static constexpr int32_t CurrentVersion = 5;

    explicit FlatOval(int32_t patternNumber = 0);
    ~FlatOval() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return 8; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override;
    int32_t GetEndCode(int32_t) override { return 4; }
    bool GetOffsetDims(int32_t* first, int32_t* second) override;
    bool CanDoubleWall() override { return true; }

    // Seam position code of the development.
    int32_t SeamCode();
    // Whether both collars are developed with the body.
    bool DevelopsCollars();
    // The body's surface, with the collar halves when they are developed.
    double SurfaceArea();

    OvalReducerElement* element = nullptr;   // owned
    double width1 = 0, depth1 = 0, width2 = 0, depth2 = 0;
    double length = 0, offsetH = 0, offsetV = 0, gapH2 = 0, gapV2 = 0;
    double extension1 = 0, extension2 = 0, collar1 = 0, collar2 = 0;
    double transitionLength = 0;
    int32_t pieceCount = 2;
    bool alternateSeams = false;

private:
    bool HasParameters() { return GetDimCount() >= 11 && GetOptionCount() >= 8; }
};

#endif
