// ProbeTee: the bench's three-end tee: a rectangular run with a rectangular
// branch on its top face, developed as the run's wrap with the opening cut
// out and the branch's wrap.
#ifndef VOK_TESTING_PATTERNBENCH_PROBE_PROBETEE_H
#define VOK_TESTING_PATTERNBENCH_PROBE_PROBETEE_H

#include "testing/patternbench/probe/ProbeFitting.h"

class ProbeTee : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000103;

    explicit ProbeTee(int32_t patternNumber);

    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryMask; }
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    double SurfaceArea() override;

protected:
    const int32_t* CheckedDims() const override;
    // The branch fits inside the run's top face.
    int32_t CheckShape() override;
};

#endif
