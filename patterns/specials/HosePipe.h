// HosePipe: a round flexible hose along a route of points, straight
// between its nodes and turning through a circular bend at each inner node.
// It has no flat parts; its length is given or follows from the route.
#ifndef VOK_PATTERNS_SPECIALS_HOSEPIPE_H
#define VOK_PATTERNS_SPECIALS_HOSEPIPE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/elements/BendArc.h"

class Line3D;

class HosePipe : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1434;
    static constexpr int32_t CurrentVersion = 6;
    static constexpr double SideChoiceBase = 1000000.0;

    explicit HosePipe(int32_t patternNumber = 0);
    ~HosePipe() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    int32_t GetCategory2() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    // The centre line of the straights and bends with its two end markers.
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override { return GetDimValue(1); }
    double GetCentreLineLength() override;
    int32_t GetEndCode(int32_t) override { return 1; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    // The bend rows of reports, by report field code (angles, radius, the
    // straights either side, corner distances, inner arc length).
    int32_t GetBendCount() override;
    bool GetBendValue(int32_t n, int32_t code, double* value) override;
    // Replaces the route by one from the start end to the finish end: out
    // along each end's direction by a lead, through the via points; 0 without
    // an owning item.
    int32_t RouteBetweenEnds(const Point3D& start, const Point3D& startDirection,
                             const Point3D& finish, const Point3D& finishDirection,
                             DynArray<Point3D>* via) override;

    void RebuildNodes();
    void BuildPath();

    // ---- laying out and cutting (HosePipeLayout.cpp) ----------------------
    // Route node i at the position with its radius value and mode (-1: the
    // options apply); 1.
    int32_t InsertRoutePoint(int32_t i, const Point3D& position, double radiusValue,
                             int32_t radiusMode);
    double GetMaxLength() { return GetOptionValue(2); }
    void SetMaxLength(double length);
    // The length along the path up to the point, -1 when it lies on no
    // segment; passed: the straights before it (one less inside a bend).
    double GetDistanceAlong(const Point3D& point, int32_t* passed = nullptr);
    // The hose starts at, or its route ends at the corner after, a point of
    // its centre line; a point off the path changes nothing.
    void StartAt(const Point3D& point);
    void EndAt(const Point3D& point);
    // The even list index of the route position nearest the corner of the
    // two straights' lines; -1 when one is missing or they do not meet.
    int32_t FindRoutePointNearCorner(const Line3D* first, const Line3D* second);
    // Appends the points that cut the centre line into pieces of the length;
    // the list's count.
    int32_t GetCutPoints(double pieceLength, DynArray<Point3D>& points);
    double GetPathLength();
    void TrimFromEnd(double amount);
    // Option 7 or 8 as an offset scaled by the diameter and its side 0-5; a
    // stored value that names no side is reset to side 0.
    void GetSideOffset(int32_t option, Point3D& offset, int32_t& side);
    // The n-th present bend or straight in slot order, with its slot; null
    // when there are fewer.
    BendArc* GetNthBend(int32_t n, int32_t* slot = nullptr);
    Line3D* GetNthStraight(int32_t n, int32_t* slot = nullptr);
    // The straight whose line passes within the diameter of the point (seen
    // along the view direction when one is given), the nearest first; null
    // when none.
    Line3D* FindStraightNear(const Point3D& point, const Point3D* viewDirection = nullptr);
    // Plan and vertical angle of a bend, from the straights either side or
    // from its own radials; false when they cannot be told.
    bool GetBendAngles(const BendArc& bend, double& plan, double& vertical);
    // Along the straight between the bends in slots a and b: the distance
    // from the first corner to the second; 0 without that straight.
    double GetCornerDistance(int32_t a, int32_t b);
    int32_t GetSlotCount() const { return straights.Count(); }
    Line3D* StraightAt(int32_t slot);
    BendArc* BendAt(int32_t slot);

    DynPtrArray<Line3D> straights{true};
    DynPtrArray<BendArc> bends{true};
    double diameter = 0;
    double length = 0;
    double radiusValue = 0;
    int32_t straightHose = 0;
    DynArray<Point3D> nodes;
    DynArray<double> nodeRadii;
    Point3D straightDimOffset;
    int32_t straightDimSide = 0;
    Point3D centreDimOffset;
    int32_t centreDimSide = 0;

private:
    void ClearPath();
    void FitBend(int32_t node);
    void JoinOverlappingBends(BendArc& first, BendArc& second, Point3D direction);
    void TrimFromStart(double amount);
    void ControlLength();
};

#endif
