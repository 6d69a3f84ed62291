// Girder: one straight steel member (girder, beam, column or bar) of a
// standard section with optional lips, end cuts, a row of web openings, an
// orientation, a single-line display and a box casing for double-wall
// items; it resolves its dims into one steel section element and lets it
// build the 3D model. It develops no parts.
#ifndef VOK_PATTERNS_CABLETRAY_GIRDER_H
#define VOK_PATTERNS_CABLETRAY_GIRDER_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class StructuralElement;

class Girder : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1355;
    static constexpr int32_t CurrentVersion = 14;
    // Cut angles at or beyond this (either way) leave no member to build.
    static constexpr double MaxCutAngle = 89;

    explicit Girder(int32_t patternNumber = 0);
    ~Girder() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetStraightLength(double length) override;
    int32_t GetCategory() override { return 18; }
    int32_t GetItemKind() override { return 9; }
    void Calculate(int32_t mode) override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    bool IsRoundOrOvalCategory() override { return false; }
    double GetLength() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t) override { return 2; }
    bool CanDoubleWall() override { return true; }
    bool UsesModelReferencePoint() override { return true; }
    bool RecalculateOnAttach() override { return true; }

    // The element of the last Calculate; null before the first.
    StructuralElement* Element() const { return element; }

    int32_t kind = 0;
    double D = 0, W = 0, L = 0, T = 0, T2 = 0, tw = 0;
    double L1 = 0, L2 = 0, L1b = 0, L2b = 0;

private:
    bool Step(int32_t n);
    void AddDimAt(int32_t i, double value, int32_t caption, int32_t unit);

    StructuralElement* element = nullptr;   // owned
    Point3D position;
};

#endif
