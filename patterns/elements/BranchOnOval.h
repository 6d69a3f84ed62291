// BranchOnOvalBaseElement: one straight branch standing on a flat-oval (or
// round) straight body: its two end profiles (the free end and the foot cut
// by the body), its 3D skin, the development of the branch piece and the
// hole it cuts in the developed body. StraightBranchOnOval is the straight
// branch, round when its sizes are equal and flat oval otherwise.
//
// Frame: the body axis is X from the body start, the body width along Y and
// its depth along Z. A branch of rotation r stands in the direction
// (0, cos r, sin r) round the body; its axis leans along the body by its
// angle to the body axis (90 upright, below 90 towards +X).
#ifndef VOK_PATTERNS_ELEMENTS_BRANCHONOVAL_H
#define VOK_PATTERNS_ELEMENTS_BRANCHONOVAL_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DevelopPasser;
class DuctEnd;
class Island;
class Pattern3D;
class StraightElement;
class SurfaceSegmentInfo;

class BranchOnOvalBaseElement : public PatternElement
{
public:
    // position: where the branch's footprint starts along the body;
    // length: from the body surface to the free end along the axis.
    BranchOnOvalBaseElement(Pattern* owner, StraightElement* body, double bodyWidth,
                            double bodyDepth, double width, double depth, double length,
                            double position, double offset, double rotation, double angle,
                            int32_t kind);
    ~BranchOnOvalBaseElement() override;

    // Recomputes the axis, the surface point and the free end.
    void SetGeometry();
    // The foot (on the body) and free end profiles, n segments per circle
    // (-1 from the larger size); the caller owns them. False when a profile
    // point misses the body or the sizes are not usable; nothing is handed
    // back then.
    bool BuildEnds(DuctEnd** foot, DuctEnd** free, int32_t segments);
    int32_t GetBranchSegments();
    // A round branch takes its seams at any angle; an oval one always at a
    // seam code (an angle becomes 1000). segments: of the profiles the
    // seams index (-1 from the larger size).
    void SetSeamPositions(double seamAngle, int32_t count, int32_t segments = -1);
    // The branch piece between its free end and its foot into this
    // element's parts; the passer's first end names the free end. False
    // when the branch does not stand on the body.
    bool DevelopBranch(const DevelopPasser* passer);
    // The hole outline in the developed body, relative to where the branch
    // axis meets the body: X along the body, Y round the girth. The caller
    // owns it; null when the branch does not stand on the body.
    Island* MakeHoleIsland();
    // Cuts the hole into the body's developed parts, widened by allowance.
    bool CutHoleInBody(double allowance);
    // The branch skin (and its end marker with connector above 0) into
    // the model; with ends given both profiles are handed back instead of
    // deleted.
    bool BuildBranch(Pattern3D* model, int32_t connector, SurfaceSegmentInfo* tags,
                     DuctEnd** footOut, DuctEnd** freeOut);
    // The surface the branch piece covers (facets of its two profiles).
    double BranchSurfaceArea();

    // The same operations on profiles made once by BuildEnds, so that the
    // branch piece and the body's hole follow one intersection. The
    // profiles stay the caller's.
    bool DevelopBranchOn(const DevelopPasser* passer, DuctEnd& foot, DuctEnd& free);
    // girthAlongX: the girth runs along X and the body along Y (a gore's
    // development) instead of the other way round; the signs turn the
    // girth and the body's length round.
    Island* HoleIslandFromFoot(const DuctEnd& foot, bool girthAlongX = false,
                               double girthSign = 1, double alongSign = 1);
    bool CutHoleFromFoot(const DuctEnd& foot, double allowance);
    static double SurfaceBetween(const DuctEnd& foot, const DuctEnd& free);
    // A flat-oval branch (sizes that differ).
    bool IsFlatOval() const { return width != depth; }

    // Distance round the body's cross-section of a point on it, from the
    // top middle of the body towards +Y; the whole perimeter in perimeter.
    double PerimeterPosition(double y, double z, double* perimeter) const;
    // Where the ray from p along -dir first enters the body; false on a
    // miss or when p lies inside.
    bool HitBody(const Point3D& p, const Point3D& dir, Point3D* hit) const;

    StraightElement* body;   // not owned
    Point3D axis;            // unit, away from the body
    Point3D along;           // across the axis in the plane of the body axis
    Point3D side;            // across the axis, round the body
    Point3D surfacePoint;    // where the axis meets the body
    Point3D freeEndCentre;
    double bodyWidth = 0, bodyDepth = 0;
    double width, depth, length, position, offset, rotation, angle;
    double footprint = 0;
    int32_t kind;
    int32_t branchNumber = 0;
    DynArray<int32_t> seamPoints;
    bool usable = false;
};

class StraightBranchOnOval : public BranchOnOvalBaseElement
{
public:
    StraightBranchOnOval(Pattern* owner, StraightElement* body, double bodyWidth,
                         double bodyDepth, double width, double depth, double length,
                         double position, double offset, double rotation, double angle);
};

#endif
