// OvalStraight: the straight length of flat-oval (or round-cornered
// rectangular) duct between two ends, each with an extension; developed
// through one oval straight element, in one, two or four pieces round the
// girth, and built as one skin between its two end profiles.
#ifndef VOK_PATTERNS_OVALS_OVALSTRAIGHT_H
#define VOK_PATTERNS_OVALS_OVALSTRAIGHT_H

#include <cstdint>

#include "patterns/base/Pattern.h"

class OvalStraightElement;

class OvalStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1277;
    static constexpr int32_t CurrentVersion = 4;
    // The second length unit of option 3.
    static constexpr int32_t SecondUnit = 256;

    explicit OvalStraight(int32_t patternNumber = 0);
    ~OvalStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetStraightLength(double length) override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return 8; }
    int32_t GetItemKind() override;
    int32_t GetCategory2() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    int32_t DumpDims() override { return 0; }
    bool IsDimInLongUnit(int32_t dim) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override;
    int32_t GetEndCode(int32_t) override { return 2; }
    bool CanDoubleWall() override { return true; }

    bool IsLengthAutomatic();
    // The body's girth times its length: the surface the wrap covers.
    double SurfaceArea();
    // A fresh element of the current sizes (length -1: from the coil); the
    // caller owns it.
    OvalStraightElement* MakeElement(double bodyLength);
    // The girth allowance in percent: option 4, or the gauge's at its choice.
    double AllowancePercent();

    OvalStraightElement* element = nullptr;   // owned
    double width = 0;
    double depth = 0;
    double length = 0;
    double extension1 = 0;
    double extension2 = 0;
    int32_t positionCode = 1000;
    int32_t pieceCount = 1;

private:
    void DeclareParameters();
    bool HasParameters() { return GetDimCount() >= 6 && GetOptionCount() >= 5; }
};

#endif
