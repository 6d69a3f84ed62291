// OvalSplitter: one turning vane (or one half of a vane) inside a flat-oval
// bend: a cylindrical sheet whose line in the bend's plane is an arc, its
// long edges following the duct's section from wall to wall; built into a
// 3D model and developed alone or joined end to end with its other half.
//
// The arc lies in the XY plane (angles from +X towards +Y), its centre at
// (0, offset); a point's Y is its distance from the duct axis, Z runs across
// the duct.
#ifndef VOK_PATTERNS_ELEMENTS_OVALSPLITTER_H
#define VOK_PATTERNS_ELEMENTS_OVALSPLITTER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DevelopPasser;
class Pattern3D;

class OvalSplitter : public PatternElement
{
public:
    OvalSplitter(Pattern* owner, double halfWidth, double halfDepth, double radius,
                 double startAngle, double endAngle, double rollAngle, int32_t segmentTag);
    ~OvalSplitter() override;
    using Pattern::Build3D;
    using Pattern::Develop;

    // The two edges (forModel: the model's facets, else the development's)
    // moved by origin; for manufacture also their flat outlines.
    void ComputeEdges(int32_t forModel, const Point3D& origin);
    // The half extent of the duct across Z at distance y from its axis.
    double HalfExtentAt(double y) const;
    // The vane's faces and edge lines (none: the owner's model), turned
    // about origin by the angles.
    void Build3D(Pattern3D* model, const Point3D& origin, double arcOffset, double rotX,
                 double rotY, double rotZ, int32_t firstEdge, int32_t lastEdge, int32_t tag);
    void Develop(const DevelopPasser* passer, int32_t subNumber);
    // This vane and other developed end to end as one Part.
    void DevelopJoined(OvalSplitter* other, const DevelopPasser* passer, int32_t subNumber);
    void DrawDevelopment(const DevelopPasser* passer, int32_t subNumber);
    int32_t Steps() const { return edgeA.Count() - 1; }
    // The vane's area between its edges as developed.
    double SurfaceArea();

    DynArray<Point3D> edgeA, edgeB;
    DynArray<Point2D> outlineA, outlineB;
    double halfWidth, halfDepth;
    double radius, startAngle, endAngle;
    double rollAngle;
    int32_t segmentTag;
    double offset = 0;

private:
    void ApplyPasserValue(const DevelopPasser* passer);
};

#endif
