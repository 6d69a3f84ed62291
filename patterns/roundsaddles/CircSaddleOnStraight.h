// CircSaddleOnStraight: a round straight body carrying one or two saddles,
// round outlets whose sides flare out to a foot on the body; the saddle alone
// for the number without a body. Develops the body with the saddle holes and
// each saddle as its own piece, and builds its model with annotations.
#ifndef VOK_PATTERNS_ROUNDSADDLES_CIRCSADDLEONSTRAIGHT_H
#define VOK_PATTERNS_ROUNDSADDLES_CIRCSADDLEONSTRAIGHT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "patterns/base/Pattern.h"

class CircSaddleElement;
class CircStraightElement;

class CircSaddleOnStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1244;
    static constexpr int32_t CurrentVersion = 8;
    static constexpr int32_t DimCount = 26;
    static constexpr int32_t OptionCount = 14;

    explicit CircSaddleOnStraight(int32_t patternNumber = 0);
    ~CircSaddleOnStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return 4; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override;
    int32_t GetFirstRunEnd() override;
    double GetLength() override;
    double GetCentreLineLength() override;
    int32_t GetEndCode(int32_t end) override;
    int32_t GetLengthDim(double* value) override;
    bool SetSizeByRole(int32_t role, double value, int32_t group, int32_t member) override;
    bool OffersItemOption1() override { return number == 62; }
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override;
    bool CanRotary() override { return number == 62 || number == 63; }
    bool IncludesRun() override { return HasBody(); }

    bool HasBody() const { return number != 886; }
    bool DevelopsWrapped() const { return developsWrapped != 0; }
    bool UsesCentreLineDims() { return GetItemOption1() != 0; }
    // The developed surface: the body less its holes and every saddle piece.
    double SurfaceArea();
    void DeleteElements();
    CircSaddleElement* FirstSaddle() const;

    // Two places per saddle slot: the saddle and its mirror (or null).
    DynPtrArray<CircSaddleElement> saddleElements;   // owning
    CircStraightElement* bodyElement = nullptr;      // owned
    double bodyDiameter = 0, bodyLength = 0, extension1 = 0, extension2 = 0;
    double flareAngle = 0, skinOffsetA = 0, skinOffsetB = 0;
    int32_t hasTwoElements = 0, isMirrored = 0, developsWrapped = 0;

private:
    void DeclareParameters();
    void MakeSaddleElements();
    int32_t BodyPieces();
    int32_t SaddlePieces();
    void AddAnnotations(Pattern3D& model, const Point3D& o);
    // One wrap-round piece: the top saddle's first half, the bare strip and
    // the bottom saddle's second half; false when a half cannot be laid.
    bool DevelopWrapPiece(CircSaddleElement& topSaddle, CircSaddleElement& bottomSaddle,
                          double strip, int32_t piece);
    void DevelopWrapped();
    void DrawWrapMark();
};

#endif
