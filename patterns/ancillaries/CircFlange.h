// CircFlange: a flat round flange ring: a plain concentric ring (in one
// piece or in equal sectors), an eccentric ring, or a ring whose inner
// circle is cut as arcs with uncut bridges and a circle of holes, whole or
// in sectors with seam edges. It has no ends; its model is the outlines in
// the XY plane.
#ifndef VOK_PATTERNS_ANCILLARIES_CIRCFLANGE_H
#define VOK_PATTERNS_ANCILLARIES_CIRCFLANGE_H

#include <cstdint>

#include "patterns/base/Pattern.h"

class CircFlange : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1205;
    enum : int32_t { Plain = 205, Eccentric = 207, Bridged = 974 };
    enum : int32_t { DimOuter = 0, DimInner = 1, DimLeft = 2, DimTop = 3, DimHole = 4,
                     DimHoleCount = 5, DimBridge = 6, DimBand = 7 };
    enum : int32_t { OptionPieces = 0, OptionSeams = 1 };
    // The automatic piece count tries no more pieces than this.
    static constexpr int32_t MaxAutoPieces = 31;
    // The most pieces the piece option chooses.
    static constexpr int32_t MaxPieces = 4;

    explicit CircFlange(int32_t patternNumber);
    ~CircFlange() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;

    // The flat area of the ring material over all pieces.
    double MaterialArea();
    // The arc of the bridge length on the inner circle, in degrees; 0 when
    // the inner circle has no length.
    double BridgeAngle() const;
    // The holes drawn: the count, or 0 when it is no count the ring takes.
    int32_t HolesDrawn() const;

    double D = 0, d = 0, R = 0, r = 0, c2 = 0, c3 = 0, ex = 0, ey = 0;
    double holeDiameter = 0, bridge = 0, band = 0;
    int32_t holeCount = 0;
    int32_t pieces = 1;

private:
    // Whether a rectangle fits a stock sheet of the item's material and gauge.
    bool FitsSheet(double width, double height) const;
    int32_t AutoPieces() const;
    void DevelopWhole();
    void DevelopPlainPieces();
    void DevelopBridgedWhole();
    void DevelopBridgedPieces();
    void NamePiece(int32_t k);
};

#endif
