// DamperBlade: the loose blades of a multi-blade damper: a frame opening of
// width W and height H filled with identical horizontal blades, each a
// chamfered plate with a pivot tab on both short sides, or one round blade
// for a round duct. It develops the blades alone; its model is a front
// elevation of the frame and the blades.
#ifndef VOK_PATTERNS_RECTBOXES_DAMPERBLADE_H
#define VOK_PATTERNS_RECTBOXES_DAMPERBLADE_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class DamperBlade : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1375;
    // The most blades one frame is filled with: a pitch limit far below the
    // frame height would otherwise ask for blades without end.
    static constexpr int32_t MaxBlades = 1000;
    enum : int32_t { DimWidth = 0, DimHeight = 1, DimDiameter = 2, DimFrame = 3,
                     DimClearance = 4, DimMaxPitch = 5, DimChamfer = 6, DimTab = 7 };
    enum : int32_t { OptionRound = 0, OptionMarkFirst = 1, OptionMarkSecond = 2 };

    explicit DamperBlade(int32_t patternNumber);
    ~DamperBlade() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override { return 0; }

    // The blade count of the last calculation; 0 when the dims give none.
    int32_t BladeCount() const { return bladeCount; }
    // The area of the blades developed.
    double BladeArea();

    bool round = false;
    int32_t bladeCount = 0;
    double width = 0, height = 0, diameter = 0, frame = 0, clearance = 0, maxPitch = 0,
           chamfer = 0, tab = 0;
    double pitch = 0;         // P
    double bladeLength = 0;   // X
    Point3D profile[30];
    Point3D profileOrigin;

private:
    // The 16 outline points of blade i into the profile; blades above 0
    // stack by the pitch from the last call.
    void BuildProfile(int32_t blade);
    void DevelopRoundBlade();
    void DevelopRectBlades();
};

#endif
