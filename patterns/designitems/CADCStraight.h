// CADCStraight: the in-line item design work places on round and flat-oval
// runs: a body of its own length and size between two spigots (couplings,
// pipework straights, closed upright items, cable tray items and items with
// a drawn symbol by pattern number). Only the couplings develop.
#ifndef VOK_PATTERNS_DESIGNITEMS_CADCSTRAIGHT_H
#define VOK_PATTERNS_DESIGNITEMS_CADCSTRAIGHT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CADCStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1330;
    static constexpr int32_t CurrentVersion = 20;

    explicit CADCStraight(int32_t patternNumber = 0);
    ~CADCStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return number == 1112 || number == 1113 ? 1 : 9; }
    int32_t GetCategory2() override { return number == 3522 ? 512 : GetCategory(); }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t) override { return -1; }
    void AdjustSizesForThickness() override;
    // A plain rod of the body and spigots with its two end markers; rings,
    // symbols and insulation are not drawn yet.
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return number != 1113; }
    void SetUpConnectors() override;
    double GetLength() override { return GetDimValue(2); }
    // The item calculates the fitting on every refresh.
    bool RecalculateOnAttach() override { return true; }
    int32_t GetEndCode(int32_t) override { return 2; }
    bool CanDoubleWall() override;
    bool CanHaveSupport() override;

    Point3D origin;
    double mainSize = 0;
    double startLength = 0;
    double bodyLength = 0;
    double bodyIncrease = 0;
    double endLength = 0;
    double endSize = 0;
    double depthSize = 0;
    double sectorLength = 0;
    double sectorIncrease = 0;
    double sectorHeightB = 0;
    double sectorHeightA = 0;
    int32_t sectorCount = 0;
    bool ovalEnds = false;
    bool hasSectorBody = false;

private:
    bool Step(int32_t n);
    void AddDimAt(int32_t i, double value, int32_t caption);
    void AddOptionAt(PatternOption* option);
    void DevelopCoupling();
};

#endif
