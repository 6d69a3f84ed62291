// CladdingCornerTool: one corner of a cladding panel's face, where the flange
// of the incoming edge meets the flange of the outgoing edge. It keeps both
// flanges' profile points at the corner and works out the end outlines of
// the two flanges for a plain, notched or tabbed corner.
#ifndef VOK_PATTERNS_CLADDING_CLADDINGCORNERTOOL_H
#define VOK_PATTERNS_CLADDING_CLADDINGCORNERTOOL_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

// The unit normal of the plane through a, b, c: (b - a) x (c - b); zero
// when the points lie on one line.
Point3D PlaneNormal(const Point3D& a, const Point3D& b, const Point3D& c);
// Where the line through p along v meets the plane through q with normal
// n; false when the line runs parallel to the plane.
bool LinePlaneIntersection(const Point3D& p, const Point3D& v, const Point3D& q,
                           const Point3D& n, Point3D& out);
// The distance from p to the plane through a, b, c along its normal.
double PlaneDistanceAlongNormal(const Point3D& p, const Point3D& a, const Point3D& b,
                                const Point3D& c);
// The closest points of the segments p1..p1 + d1 and p2..p2 + d2.
void ClosestPointsOfSegments(const Point3D& p1, const Point3D& d1, const Point3D& p2,
                             const Point3D& d2, Point3D& onFirst, Point3D& onSecond);

class CladdingCornerTool
{
public:
    enum : int32_t { ModePlain = 0, ModeNotch = 1, ModeTab = 2 };

    CladdingCornerTool();

    void SetCorner(const Point3D& prev, const Point3D& corner, const Point3D& next);
    void Clear();
    void AddIn(const Point3D& p);
    void AddOut(const Point3D& p);
    bool Compute();
    Point3D GetPoint(int32_t key);
    double GetOutAdjust();
    double GetInAdjust();
    double DepthOf(const Point3D& p) const;

    // The fold lines of this tool's outgoing flange, which ends at the end
    // tool: a length and a start offset (from this corner, turned by
    // offsetAngle) per line. The number of lines.
    int32_t GetFoldLines(CladdingCornerTool& end, double offsetAngle, DynArray<double>& lengths,
                         DynArray<Point2D>& offsets);
    // The corner shape as (length, direction) steps: the incoming side from
    // the blank's edge back to the face corner, then the outgoing side out.
    int32_t GetNotchOutline(double inTurn, double outTurn, DynArray<double>& lengths,
                            DynArray<double>& angles);

    // Set by the panel; the setup's tolerance.
    double tolerance = 0.001;

    Point3D mPrev;
    Point3D mCorner;
    Point3D mNext;
    int32_t mMode = ModePlain;
    int32_t mTabOnOut = 0;
    DynArray<Point3D> mIn;
    DynArray<Point3D> mOut;
    DynArray<Point3D> mNotchNeed;
    DynArray<Point3D> mInNotch;
    DynArray<Point3D> mOutNotch;
    DynArray<Point3D> mInNotchFill;
    DynArray<Point3D> mOutNotchFill;

private:
    void ClearOutlines();
    int32_t CopyChains();
    int32_t CollectNotchNeeds(DynArray<Point3D>& chain);
    void SortNotchLists();
    void SortByDepth(DynArray<Point3D>& list);
    int32_t ComputeNotch();
    int32_t CompleteChains();
    bool Crossing(DynArray<Point3D>& chain, double depth, const Point3D& planePoint,
                  const Point3D& normal, Point3D& out);
    void ComputeTab();
    Point3D LastOf(DynArray<Point3D>& list);
};

#endif
