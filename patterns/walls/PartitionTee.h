// PartitionTee: the block that joins a branch partition wall to a run wall,
// the run straight (1187, or 1185 with no sweep) or bent through a sweep
// angle with the branch entering its concave side (1185).
#ifndef VOK_PATTERNS_WALLS_PARTITIONTEE_H
#define VOK_PATTERNS_WALLS_PARTITIONTEE_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class Arc3D;

class PartitionTee : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1488;
    static constexpr int32_t CurvedNumber = 1185;
    static constexpr int32_t StraightNumber = 1187;
    static constexpr int32_t CurrentVersion = 4;
    static constexpr int32_t CurveCount = 8;
    static constexpr int32_t PointCount = 41;

    explicit PartitionTee(int32_t patternNumber = 0);
    ~PartitionTee() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return 8192; }
    int32_t GetItemKind() override { return 0; }
    int32_t GetCategory2() override { return 8192; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override;
    bool IsRoundOrOvalCategory() override { return false; }
    int32_t GetSecondRunEnd() override { return 1; }
    int32_t GetFirstRunEnd() override { return 0; }
    bool KeepsOwnEndSizes(int32_t) override { return false; }
    bool CanDoubleWall() override { return false; }

    // 1 when the branch does not meet the run's near face.
    int32_t CalculatePoints();
    void ClearCurves();
    // Every segment count of the curves, at least 2.
    int32_t Segments() const;

    double height = 0, thickness = 0, outerLayer = 0, branchThickness = 0;
    double branchLength = 0, runSpan = 0, sweepAngle = 0;
    int32_t lengthMode = 0, innerStyle = 0, outerStyle = 0, calcFailed = 0;
    Arc3D* curves[CurveCount] = {nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr};
    Point3D points[PointCount];

private:
    bool Step(int32_t n);
    Arc3D* MakeArc(const Point3D& centre, double radius, double from, double to, int32_t segments);
    void AddStraightModel(Pattern3D* model);
    void AddCurvedModel(Pattern3D* model);
};

#endif
