// TeeCoupling: a mechanical tee coupling clamped round a run pipe: two
// bolted housing halves, an outlet on the upper half, optionally a second
// outlet opposite (a cross) or a stepped outlet spigot with a side outlet.
// A 3D item only: it develops no parts.
#ifndef VOK_PATTERNS_PIPEWORK_TEECOUPLING_H
#define VOK_PATTERNS_PIPEWORK_TEECOUPLING_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class TeeCoupling : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1437;
    static constexpr int32_t CurrentVersion = 7;
    enum : int32_t { DimRun = 0, DimWall = 1, DimOutlet = 2, DimHeight = 6, DimCrown = 9,
                     DimLugs = 10, DimSpigot1 = 11, DimSideOutlet = 15, DimSidePosition = 18,
                     DimSpigotTurn = 19 };
    enum : int32_t { OptionHousing = 0, OptionLugDepth = 1, OptionLugTip = 2,
                     OptionLugSetBack = 3, OptionRunThrough = 5, OptionTurnRun = 6,
                     OptionCross = 7, OptionSpigot = 8 };

    explicit TeeCoupling(int32_t patternNumber);
    ~TeeCoupling() override = default;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategoryPipework; }
    int32_t GetItemKind() override { return 0; }
    bool CanDoubleWall() override { return false; }
    int32_t GetFirstRunEnd() override { return 0; }
    int32_t GetSecondRunEnd() override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    void Calculate(int32_t mode) override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;

    // The housing-half builder: centre, inner and outer radius, lug and
    // crown length, lug depth, tip and set-back, turn about X.
    void AddHousingHalf(Pattern3D* model, const Point3D& centre, double inner, double outer,
                        double lugLength, double crownLength, double lugDepth, double tip,
                        double setBack, double turn);
    void AddOutletSpigot(Pattern3D* model, const Point3D& at);
    // Where the outlet of diameter d meets the run body of radius r.
    void AddOutlet(Pattern3D* model, double bodyRadius, bool downward);

    double runBore = 0, outletBore = 0, wall = 0, height = 0, crown = 0, lugs = 0;
    double lugDepth = 0, lugTip = 0, lugSetBack = 0;
    double spigot[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};   // dims 11-19
    double dim8Value = 0;
    int32_t housingOn = 0, crossOn = 0, spigotOn = 0, equalLengths = 0;
    Point3D endPositions[4];

private:
    void DeclareParameters();
    double Spigot(int32_t dim) const { return spigot[dim - DimSpigot1]; }
    void Marker(Pattern3D* model, const Point3D& p, double a, int32_t n, int32_t reverse,
                double angleZ, int32_t offset);
};

#endif
