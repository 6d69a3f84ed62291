// The element probes: test fittings that develop and build through the
// pattern elements as the round and oval fittings do, so that the bench can
// check the elements' developments on whole fittings.
#ifndef VOK_TESTING_PATTERNBENCH_ELEMENTS_PROBEELEMENTS_H
#define VOK_TESTING_PATTERNBENCH_ELEMENTS_PROBEELEMENTS_H

#include "testing/patternbench/probe/ProbeFitting.h"

// Caption text ids of the element probes' options.
constexpr int32_t ProbeHoleCountTextId = 97211;
constexpr int32_t ProbeSeamCountTextId = 97212;
constexpr int32_t ProbePanelsTextId = 97213;
constexpr int32_t ProbeGoresTextId = 97214;
constexpr int32_t ProbePiecesTextId = 97215;
constexpr int32_t ProbeStripsTextId = 97216;

// A round straight through the round body element: diameter, length and a
// coil length (0: none) for stock pieces, round holes on the top of the
// body between its first two seams, and seams that split it into panels.
class ProbeRoundStraight : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000201;
    static constexpr double HoleRadius = 40;

    explicit ProbeRoundStraight(int32_t patternNumber);
    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryRound; }
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    double SurfaceArea() override;
    // The angle round the body of the holes: half way between the first two seams.
    double HoleAngle();

protected:
    const int32_t* CheckedDims() const override;
};

// A flat-oval straight through the oval body element, split into panels.
class ProbeOvalStraight : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000202;

    explicit ProbeOvalStraight(int32_t patternNumber);
    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryFlatOval; }
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    double SurfaceArea() override;

protected:
    const int32_t* CheckedDims() const override;
    int32_t CheckShape() override;
};

// A segmented bend, round for equal width and depth and flat-oval
// otherwise, developed gore by gore or in one strip.
class ProbeSegmentBend : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000203;

    explicit ProbeSegmentBend(int32_t patternNumber);
    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryRound; }
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    // The girth times the centre line, mitre to mitre, and both extensions.
    double SurfaceArea() override;

protected:
    const int32_t* CheckedDims() const override;
    int32_t CheckShape() override;
};

// A round branch on a round body: the body developed with the branch's hole
// cut into it, and the branch piece.
class ProbeBranchOnRound : public ProbeFitting
{
public:
    static constexpr uint32_t ClassIdValue = 97000204;

    explicit ProbeBranchOnRound(int32_t patternNumber);
    uint32_t ClassId() const override { return ClassIdValue; }
    void SetUpParameters() override;
    int32_t GetCategory() override { return CategoryRound; }
    void Develop() override;
    void Build3D(Pattern3D* model) override;
    // The body less the hole and the branch between its two ends.
    double SurfaceArea() override;

protected:
    const int32_t* CheckedDims() const override;
    int32_t CheckShape() override;
};

#endif
