// StreamLineInfo: the tolerances of contour simplification (first-side, open
// and second-side limits, the maximum arc angle, the dialog's mode) with the
// seven-step tolerance and angle tables of the simplify sliders.
#ifndef VOK_DATABASE_STREAMLINEINFO_H
#define VOK_DATABASE_STREAMLINEINFO_H

#include <cstdint>

#include "persist/Storable.h"

class StreamLineInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 17109701;

    StreamLineInfo();
    ~StreamLineInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const StreamLineInfo& other);

    double limits[3];
    double fourth;
    int32_t enabled;

    // Contour simplification: limits[0] first side (left of travel), limits[1]
    // open contours, limits[2] second side; fourth is the maximum arc angle
    // in degrees and enabled the dialog's mode.
    static constexpr int32_t StepCount = 7;
    static constexpr int32_t MiddleStep = 3;
    // Rebuilds both tables for the unit system of the setup in use; the
    // imperial tolerance steps are denominators (1/n inch).
    void BuildSteps();
    // The step value in the current length unit.
    double ToleranceStep(int32_t i) const;
    // Tolerances outside the first and last step take the middle step, an
    // angle outside 0..45 takes 15.
    void Validate();

    // Slider positions of the simplify dialog: the step nearest the mean of
    // the three tolerances and the angle step nearest the maximum angle; on
    // equal distances the lower step. Apply sets all three tolerances, or
    // the angle, to the step's value.
    int32_t NearestToleranceStep() const;
    int32_t NearestAngleStep() const;
    void ApplyToleranceStep(int32_t i);
    void ApplyAngleStep(int32_t i);

    double toleranceSteps[StepCount];
    double angleSteps[StepCount];
    bool stepsImperial;
};

#endif
