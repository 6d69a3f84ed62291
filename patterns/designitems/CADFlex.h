// CADFlex: the round flexible duct (or pipe, or conduit) of the design
// side, following a stored route of points; its centre line is a smooth
// spline through the route sampled at equal steps.
#ifndef VOK_PATTERNS_DESIGNITEMS_CADFLEX_H
#define VOK_PATTERNS_DESIGNITEMS_CADFLEX_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CADFlex : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1333;
    static constexpr int32_t CurrentVersion = 4;
    // The most centre-line points a build makes, whatever the route.
    static constexpr int32_t MaxCentreLinePoints = 20000;

    explicit CADFlex(int32_t patternNumber = 0);
    ~CADFlex() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    int32_t GetCategory2() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    // The centre line and, unless option 5 asks for the line only, the
    // corrugated tube along it, with its two end markers.
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override { return GetDimValue(2); }
    double GetCentreLineLength() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t) override { return 1; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool CanDoubleWall() override { return true; }

    // Appends a route point (after removing the points near it when asked);
    // a point on the last one is not added. False only for such a point on a
    // prepared route.
    bool AddPathPoint(Point3D point, bool removeNearFirst);
    void RemovePathPointsNear(Point3D point);
    bool IsPathStraight();
    void RemoveSpikes();
    void BuildCentreLine();
    // Lays the route between two end points with their outward directions
    // and optional via points; false without an owning item.
    bool RouteBetween(Point3D a, Point3D da, Point3D b, Point3D db,
                      const DynArray<Point3D>* via);
    // A drag tool's quick model: option 5 set to the line only, the old value
    // returned; EndQuickModel puts it back.
    int32_t BeginQuickModel();
    void EndQuickModel(int32_t saved);

    double diameter = 0;
    double length = 0;
    double optionValues[4] = {0, 0, 0, 0};
    bool routePrepared = false;
    DynArray<Point3D> centreLine;
    DynArray<Point3D> samples;

private:
    double SegmentLength();
};

#endif
