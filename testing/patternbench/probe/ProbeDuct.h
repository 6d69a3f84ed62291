// ProbeDuct: the bench's two-end rectangular straight: width, depth and
// length, developed as one wrap with optional round holes, built as an open
// tube.
#ifndef VOK_TESTING_PATTERNBENCH_PROBE_PROBEDUCT_H
#define VOK_TESTING_PATTERNBENCH_PROBE_PROBEDUCT_H

#include "testing/patternbench/probe/ProbeFitting.h"

class ProbeDuct : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000101;
    static constexpr double HoleRadius = 25;

    explicit ProbeDuct(int32_t patternNumber);

    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryMask; }
    double GetLength() override { return GetDimValue(2); }
    int32_t GetLengthDim(double* value) override;
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    double SurfaceArea() override;

protected:
    const int32_t* CheckedDims() const override;
};

#endif
