// CircBranchReducerElement: one round branch set into the side of a
// concentric round reducer (a cone along X from the large end at x = 0 to
// the small end at x = L): where the branch's footprint lies on the cone,
// how long it is, the branch's end circle and the curve where the branch
// meets the cone, as profiles of one point layout for development and 3D.
// The branch is worked out with its roll at 90 (in the XY plane, leaning
// towards the small end) and turned about the reducer axis to its roll;
// roll angles run round the axis from +Z (0) to +Y (90).
#ifndef VOK_PATTERNS_ELEMENTS_ROUND_CIRCBRANCHREDUCERELEMENT_H
#define VOK_PATTERNS_ELEMENTS_ROUND_CIRCBRANCHREDUCERELEMENT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class DuctEnd;

// The cone half-angle alpha, p = alpha + beta, s = r / sin p and
// t = r / tan p for a branch of radius r at angle beta on the cone of
// diameters d1, d2 and length l (degrees).
struct ConeBranchAngles
{
    ConeBranchAngles(double d1, double d2, double l, double r, double beta);
    double alpha = 0, p = 0, s = 0, t = 0;
};

class CircBranchReducerElement
{
public:
    // A length or position of 2147483647.0 is worked out: the branch ends
    // in the plane of the small end, the footprint is centred on the cone.
    static constexpr double WorkItOut = 2147483647.0;

    CircBranchReducerElement(double d1, double d2, double length, double diameter,
                             double branchLength, double angle, double position, double offset,
                             double roll, double extension, bool toSurface);

    double RadiusAt(double x) const;
    // The branch meets the cone between its two ends all round, from an end
    // that lies outside it.
    bool FitsOn() const { return fits; }
    bool IsValid() const { return valid; }
    // Profiles in the model frame (roll applied); caller owns; the foot is
    // null when the branch misses the cone.
    DuctEnd* MakeEnd(int32_t nsc) const;
    DuctEnd* MakeFoot(int32_t nsc) const;
    // A point of the roll-90 frame turned to the branch's roll.
    Point3D ToModel(const Point3D& p) const;

    double d1, d2, length, r1, r2, diameter, angle, offset, roll, extension;
    bool toSurface;
    double alpha = 0;                // cone half-angle, degrees
    double workedLength = 0;         // along the far side line (173: centre line)
    double workedPosition = 0;       // near edge of the footprint (173: centre line)
    double footprintNear = 0, footprintFar = 0;   // x of the footprint's edges
    Point3D endCentre;               // roll-90 frame, before the extension
    Point3D direction;               // along the branch, outwards

private:
    void Work(double branchLength, double position);
    double SurfaceY(double x) const;
    // Where the line from p along dir (in the plane z = offset) meets the
    // cone's section curve; false when it does not within reach.
    bool LineMeetsSection(const Point3D& p, const Point3D& dir, double reach, Point3D& out) const;
    // The first point from p along v (0 to reach) on the cone's surface;
    // with upper only where y is not negative.
    bool FirstConeHit(const Point3D& p, const Point3D& v, bool upper, double reach,
                      Point3D& out) const;
    bool RayMeetsCone(const Point3D& from, const Point3D& back, double reach, Point3D& out) const;
    bool valid = false;
    bool fits = false;
};

#endif
