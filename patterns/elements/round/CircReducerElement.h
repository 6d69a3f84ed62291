// CircReducerElement: the body of a round reducer (or any round fitting
// whose body is a cone or a short cylinder): a cone from round end A (D1) to
// round end B (D2) at axial distance L, with straight collars. A coaxial
// cone unfolds radially into an annular sector (gores for a pointed cone),
// any other body by triangulation between its end profiles; it builds into
// a 3D model and answers the radius and largest-branch queries.
#ifndef VOK_PATTERNS_ELEMENTS_ROUND_CIRCREDUCERELEMENT_H
#define VOK_PATTERNS_ELEMENTS_ROUND_CIRCREDUCERELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Def;
class Island;
class DevelopPasser;
class DuctEnd;
class Pattern3D;

class CircReducerElement : public PatternElement
{
public:
    CircReducerElement(Pattern* owner, double d1, double d2, double length, double offset1,
                       double offset2, double collar1, double collar2, int32_t concentric,
                       int32_t forceTriangulation, double endBAngle, int32_t centreOffsetsGiven);
    ~CircReducerElement() override;
    CircReducerElement(const CircReducerElement&) = delete;
    CircReducerElement& operator=(const CircReducerElement&) = delete;
    using Pattern::Develop;

    // 384 for selector 0.
    int32_t GetPartTagFlags(int32_t selector) const { return selector == 0 ? 384 : 0; }
    int32_t SetBodyLength(double value);
    void SetPartDirectionAngle(double value) { partDirectionAngle = value; }
    // The cone's radius at axial distance x from end A.
    double RadiusAt(double x) const;
    // The largest round branch at x and angle beta that fits on the cone.
    double GetMaxBranchDiameter(double x, double beta, int32_t n);
    // 0 when a one-piece radial development would close on itself.
    int32_t CheckDevelopmentFits(int32_t seam);
    int32_t GetDevelopmentNSC(Pattern3D* model);
    int32_t GetSplitNSC(int32_t pieces);
    void SetSplitAngles(double start, int32_t n);
    // Builds end A at the origin and end B at its far centre, turned by the
    // angles (z, then y, then x) and twisted about the axis.
    void PositionEnds(const Point3D& origin, int32_t nsc, double zAngle, double yAngle,
                      double xAngle, double twist);
    // The body into the element's parts; the passer is the caller's.
    void Develop(const DevelopPasser* passer, int32_t nsc, const Def* notch, int32_t notchStyle,
                 int32_t rebuild);
    void DevelopRadial();
    void DevelopTriangulated(int32_t nsc, const Def* notch, int32_t notchStyle, int32_t rebuild);
    // The chord of a radial arc when it differs from the arc by less than
    // the shortest line; else 0.
    double ChordForArc(double rho) const;
    // Records the collars of both ends on the item.
    void AddEndCollars(int32_t endNumberA, int32_t endNumberB);
    // A copy of the hole island (kept by the caller) on the developed
    // body: turned to girth angle x on a radial sector (already placed: x
    // only), twice where it crosses the sector's seam edges.
    void AddIsland(const Island& island, double x, int32_t alreadyPlaced);
    void BuildCone3D(const Point3D& origin, double zAngle, Pattern3D* target);
    // A seam line at each split angle from end A's circle to end B's, and
    // the centre line through both collars.
    void AddSeamsAndCentreLines3D(Pattern3D* target, const Point3D& origin, double zAngle);
    // The lateral surface of the cone (both collars included).
    double SurfaceArea() const;

    DuctEnd* endA = nullptr;   // owned
    DuctEnd* endB = nullptr;   // owned
    const DevelopPasser* passer = nullptr;   // the current development's
    double d1, d2, length, r1, r2, collar1, collar2;
    double offset1, offset2, endBAngle, yOffset, zOffset;
    double sectorAngle = 0, largeSlant = 0, smallSlant = 0, startAngle = 0, endAngle = 0,
           halfAngle = 0;
    double partDirectionAngle = 90;
    DynArray<double> splitAngles;
    DynArray<int32_t> splitIndexes;
    DynArray<int32_t> splitIndexes3D;
    int32_t ringCount = 1;
    int32_t secondSkinConnectors = 0;
    int32_t thirdEnd = 0;
    int32_t coaxial = 0;
    int32_t autoSplitMarks = 0;

private:
    // One radial piece spanning the sector between from and to (degrees
    // about the apex), the ring between the slant radii inner and outer.
    void DevelopSectorPiece(double from, double to, double inner, double outer, int32_t outerEnd,
                            int32_t innerEnd, int32_t outerSeam, int32_t innerSeam, int32_t seam);
};

#endif
