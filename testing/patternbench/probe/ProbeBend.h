// ProbeBend: the bench's two-end rectangular bend: cheek width, depth,
// throat radius and angle, developed as two cheeks with arcs and the throat
// and heel wraps, built with faceted arcs.
#ifndef VOK_TESTING_PATTERNBENCH_PROBE_PROBEBEND_H
#define VOK_TESTING_PATTERNBENCH_PROBE_PROBEBEND_H

#include "testing/patternbench/probe/ProbeFitting.h"

class ProbeBend : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000102;

    explicit ProbeBend(int32_t patternNumber);

    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryMask; }
    double GetAngle() override { return GetDimValue(3); }
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    double SurfaceArea() override;

protected:
    const int32_t* CheckedDims() const override;
    // The angle stays below a full turn.
    int32_t CheckShape() override;
};

#endif
