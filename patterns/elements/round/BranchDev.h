// BranchDev: the stretch-out of the end of a tube where a surface cuts it, a
// table of heights (distance along the tube axis from a reference line to
// the cut) at the n + 9 girth points of the tube's profile, drawn into a
// development as a chain of lines with notches. Each subclass computes the
// heights for its kind of cut.
//
// Points 0 to n + 8 run round the girth from the middle of straight B at 0
// degrees: the first quarter of arcs, straight A in two halves about 90,
// the second quarter, straight B about 180, and so on; step k joins point
// k - 1 to point k.
#ifndef VOK_PATTERNS_ELEMENTS_ROUND_BRANCHDEV_H
#define VOK_PATTERNS_ELEMENTS_ROUND_BRANCHDEV_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"

class Pattern;

class BranchDev
{
public:
    BranchDev(int32_t segments, int32_t prepare, int32_t calculate);
    virtual ~BranchDev();
    BranchDev(const BranchDev&) = delete;
    BranchDev& operator=(const BranchDev&) = delete;

    virtual void Prepare() {}
    virtual void Calculate() {}
    // Draws (or with moveOnly moves the pen along) the steps after first up
    // to last (-1: the whole table), heights negated with mirror; with
    // rawRange first and last are steps. Backwards the curve is drawn from
    // its end, turned through 180 degrees.
    virtual void OutputDevelopment(Pattern& pattern, int32_t forward, int32_t mirror,
                                   int32_t first, int32_t last, int32_t notchKinds,
                                   int32_t rawRange, int32_t moveOnly);

    // Unless the point is listed already.
    void AddNotchAt(int32_t point, int32_t kind);
    // The table starts at point shift; listed notches follow.
    void SetStart(int32_t shift);
    void RotateHeights(int32_t k);
    // The girth length of step k after the start shift.
    double GetStepLength(int32_t k) const;
    // The direction of the curve at point k, leaving it (or, backward,
    // arriving at it); 0 when every step searched has no length.
    double GetEdgeAngle(int32_t k, int32_t backward) const;
    Box2D GetExtents() const;
    // Height at point p; 0 outside the table.
    double Height(int32_t p) const;
    int32_t Segments() const { return n; }

    int32_t n;
    double arcStep = 0;
    int32_t startShift = 0;
    double straightA = 0;
    double straightB = 0;
    double quarterHeight = 0;
    double halfHeight = 0;
    DynArray<double> heights;
    int32_t prepareFlag;
    int32_t calculateFlag;
    int32_t valid = 1;
    DynArray<int32_t> notchPoints;
    DynArray<int32_t> notchKinds;

protected:
    // Runs Prepare and Calculate as the flags say; each constructor ends so.
    void Compute();
    // Arranges values V at angles i * 360 / n (V2 from n / 2 on) into the
    // table of n + 9 heights.
    void ArrangeHeights(const DynArray<double>& first, const DynArray<double>& second,
                        double quarterExtra, double halfExtra);

private:
    void PlaceNotchesAt(int32_t k, int32_t first, int32_t last, int32_t kinds,
                        Pattern& pattern) const;
};

// A rounded profile (diameter plus two straights) cut by a flat face at
// angle theta to its axis.
class BranchOnFlatDev : public BranchDev
{
public:
    BranchOnFlatDev(double diameter, double straightA, double straightB, double theta,
                    int32_t segments);
    void Calculate() override;

    double diameter;
    double theta;
    double radius;
    double angleStep;
};

class RoundOnFlatDev : public BranchOnFlatDev
{
public:
    RoundOnFlatDev(double diameter, double theta, int32_t segments);
};

// diameter is the oval's small size; straight A lies in the plane of the
// cut angle, straight B across it.
class OvalOnFlatDev : public BranchOnFlatDev
{
public:
    OvalOnFlatDev(double diameter, double theta, int32_t segments, double straightA,
                  double straightB);
};

// A rounded rectangle (w along the body, c across it, corner radius x, -1:
// half the smaller) at angle theta on a round body, offset o across it.
class BranchOnRoundDev : public BranchDev
{
public:
    BranchOnRoundDev(double bodyDiameter, double w, double c, double x, double theta, double o,
                     int32_t segments, int32_t level, double tilt);
    void Calculate() override;

    double bodyDiameter;
    double cornerDiameter;
    double theta;
    double offset;
    double cornerRadius;
    double angleStep;
    double bodyRadius;
    double width;
    double depth;
    double widthStraight;
    double depthStraight;
    double tilt;
    int32_t level;
};

class RoundOnRoundDev : public BranchOnRoundDev
{
public:
    RoundOnRoundDev(double bodyDiameter, double branchDiameter, double theta, double o,
                    int32_t segments, int32_t level);
};

// A round tube of diameter b at angle alpha on a concentric reducer of
// diameter D at its base, slope beta, at axial distance L and lateral
// offset o; mode 1 gives the shoe's second surface. A branch lying along
// the cone's surface (alpha + beta of 0 or 180) has no cut: valid 0 and no
// heights.
class RoundOnReducerDev : public BranchDev
{
public:
    RoundOnReducerDev(double reducerDiameter, double branchDiameter, double alpha, double o,
                      double beta, double length, int32_t segments, int32_t mode);
    void Calculate() override;

    int32_t mode;
    double angleStep;
    double branchDiameter;
    double branchRadius;
    double alpha;
    double reducerDiameter;
    double reducerRadius;
    double offset;
    double alphaPlusBeta;
    double length;
    double beta;
};

// A round tube of diameter b at angle alpha on an eccentric reducer whose
// radius is r180 under the branch and r0 opposite, side angle gamma. The
// table stops at the first girth angle where the tube leaves the body
// (valid 0; the rest reads 0).
class RoundOnOffReducerDev : public BranchDev
{
public:
    RoundOnOffReducerDev(double r180, double r0, double gamma, double branchDiameter,
                         double alpha, int32_t segments);
    void Calculate() override;

    double angleStep;
    double branchDiameter;
    double branchRadius;
    double alpha;
    double radius180;
    double radius0;
    double gamma;
};

// How far below the crown of a round body of radius r its surface lies at
// the lateral position x sin a + off, measured along a branch at theta.
double RoundBodyDrop(double r, double x, double theta, double off, double a);

#endif
