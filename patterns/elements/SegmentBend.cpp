/*
 * Works out the geometry of a bend made of gores, from its sizes to its joint profiles, seam
 * positions, cut developers and flat cheeks. The constructor derives the mitre sizes and the step
 * from joint to joint; the joint methods then interpolate with these to place profile number j.
 * Gores count from 1 and joints from 0, so gore j lies between joints j - 1 and j. Piece and facet
 * options must be set before profiles, seams or cut developers are made, because they all read the
 * facet count. The round and oval kinds differ mainly in where seams and notches fall on the
 * outline.
 */
#include "patterns/elements/SegmentBend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/SurfaceTags.h"
#include "patterns/elements/round/BranchDev.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Direction angle of a vector, 0 to 360 from +X.
double BendDirection(double dx, double dy)
{
    return AngleOf(dy, dx, false, 0.01);
}

} // namespace

// ---- construction -------------------------------------------------------------------

SegmentBendBaseElement::SegmentBendBaseElement(Pattern* ownerPattern, double w1, double d1,
                                               double w2, double d2, double throat,
                                               double bendAngle, double startExt, double endExt,
                                               double riseGiven, int32_t gores,
                                               double sideRadiusA, double sideRadiusB,
                                               double cutAngle, double cutLength,
                                               int32_t lengthMode, double chamfer)
    : PatternElement(ownerPattern, 0), width1(w1), depth1(d1), width2(w2), depth2(d2),
      throatRadius(throat), angle(bendAngle), startExtension(startExt), endExtension(endExt),
      rise(riseGiven), goreCount(gores == 0 ? 3 : gores), joints(true), groupLengths(true)
{
    reducing = (w2 != w1 || d2 != d1) ? 1 : 0;
    const int32_t n = Gores();
    // A chamfer counts only for a bend of three gores; otherwise the value becomes -1, meaning
    // none. A chamfered short bend has a sharp throat, so its radius is cleared here, before the
    // centre and heel radii are derived from it.
    shortBendChamfer = n == 3 ? chamfer : -1;
    if (shortBendChamfer != -1)
        throatRadius = 0;

    // A side radius of -1 asks for the fullest rounding: 500 by 300 gets a flat width of 200, no
    // flat depth and a radius of 150, and equal sides give a circle. A given radius of 50 on the
    // same section leaves flats of 400 and 200.
    if (sideRadiusA == -1) {
        flatWidth1 = std::fmax(w1 - d1, 0.0);
        flatDepth1 = std::fmax(d1 - w1, 0.0);
    } else {
        flatWidth1 = w1 - 2 * sideRadiusA;
        flatDepth1 = d1 - 2 * sideRadiusA;
    }
    sideRadius1 = (w1 - flatWidth1) / 2;
    if (sideRadiusB == -1) {
        flatWidth2 = std::fmax(w2 - d2, 0.0);
        flatDepth2 = std::fmax(d2 - w2, 0.0);
    } else {
        flatWidth2 = w2 - 2 * sideRadiusB;
        flatDepth2 = d2 - 2 * sideRadiusB;
    }
    sideRadius2 = (w2 - flatWidth2) / 2;

    centreRadius = w1 / 2 + throatRadius;
    heelRadius = throatRadius + w1;
    // Fewer than two gores have no joint to turn at: such a bend is refused
    // (no half gore angle), and with two gores there is no middle gore to
    // take a step.
    halfGoreAngle = n >= 2 ? angle / (n - 1) / 2 : 0;
    // A mitre cuts the section at a slant, so sizes in the bend plane grow by 1 / cos while depths
    // do not. At a half gore angle of 15, a width of 500 becomes about 517.6.
    const double c = CosDeg(halfGoreAngle);
    mitreWidth1 = w1 / c;
    mitreWidth2 = w2 / c;
    mitreFlatWidth1 = flatWidth1 / c;
    mitreFlatWidth2 = flatWidth2 / c;
    mitreRadius1 = sideRadius1 / c;
    mitreRadius2 = sideRadius2 / c;
    mitreCentreRadius = centreRadius / c;
    mitreHeelRadius = heelRadius / c;
    // The n - 1 mitred joints have n - 2 steps between them, so the first mitre has the full first
    // size and the last the full second size. With four gores, depths of 400 and 300 give a step
    // of 50 and mitres of 400, 350 and 300. Two gores have a single mitre and would divide by
    // zero.
    if (n > 2) {
        const double steps = n - 2;
        mitreWidthStep = (mitreWidth1 - mitreWidth2) / steps;
        depthStep = (d1 - d2) / steps;
        mitreFlatWidthStep = (mitreFlatWidth1 - mitreFlatWidth2) / steps;
        flatDepthStep = (flatDepth1 - flatDepth2) / steps;
        mitreRadiusStep = (mitreRadius1 - mitreRadius2) / steps;
        radiusStep = (sideRadius1 - sideRadius2) / steps;
        risePerGore = rise / steps;
    }
    // Half the length of a middle gore along the throat. The end joints compare negative
    // extensions with it, and the cheeks are built up from it.
    throatHalfLength = TanDeg(halfGoreAngle) * throatRadius;
    throatLength = 2 * throatHalfLength;
    perimeter1 = 2 * MathPi * sideRadius1 + 2 * flatWidth1 + 2 * flatDepth1;
    connectorTabs.sideAngle = 70.0;
    seamTabs.sideAngle = 70.0;
    ClearJoints(1);
    endCutAngle = cutAngle;
    endLength = cutLength;
    endLengthMode = lengthMode;
    keepJoints = endCutAngle != 0 ? 1 : 0;
}

// The cut developer is owned by the bend and goes with it, even if it was marked to be kept.
SegmentBendBaseElement::~SegmentBendBaseElement()
{
    delete cutDeveloper;
    cutDeveloper = nullptr;
    ClearJoints(0);
}

void SegmentBendBaseElement::SetNumberingCodes(int32_t role1, int32_t role2)
{
    tagRole1 = role1;
    tagRole2 = role2;
}

void SegmentBendBaseElement::SetConnectorTabOptions(double position, double width,
                                                    int32_t count, double sideAngle,
                                                    double firstOffset)
{
    // The values follow the field order of BendTabSet, with the count last, and not the order of
    // the parameters. This replaces the whole set, including the side angle of 70 from the
    // constructor.
    connectorTabs = BendTabSet{position, width, sideAngle, firstOffset, count};
}

void SegmentBendBaseElement::SetSeamTabOptions(double position, double width, int32_t count,
                                               double sideAngle, double firstOffset)
{
    seamTabs = BendTabSet{position, width, sideAngle, firstOffset, count};
}

void SegmentBendBaseElement::SetEndTransition(int32_t on, double diameter, double length)
{
    endTransition = on;
    endTransitionDiameter = diameter;
    endTransitionLength = length;
}

void SegmentBendBaseElement::SetPieceOptions(int32_t pieces, double seamGiven, int32_t byGore,
                                             int32_t fourPieces, int32_t facets)
{
    drawSeamLines3D = 1;
    pieceCount = pieces;
    seamAngle = seamGiven;
    goreByGore = byGore;
    facetCount = facets;
    // Four pieces override the count, the seam and the gore-by-gore choice just stored. The oval
    // bend reads a seam value of 3 as a case number, while the round bend takes it as degrees.
    if (fourPieces) {
        pieceCount = 4;
        goreByGore = 0;
        seamAngle = 3;
    }
    // Must follow the override above so that four pieces give 90 degrees. A count of 0 gives the
    // full circle instead of a division by zero.
    pieceAngle = pieceCount > 0 ? 360.0 / pieceCount : 360.0;
}

// ---- joints -------------------------------------------------------------------------

DuctEnd* SegmentBendBaseElement::MakeEndProfile(const Point3D& centre, double width,
                                                double depth, double sideRadius,
                                                double profileAngle) const
{
    return DuctEnd::MakeForSize(centre, width, depth, sideRadius, profileAngle, facetCount, 0,
                                nullptr);
}

// Each vector runs across a mitre of the chamfered bend to one end of the chamfer; its half length
// and its angle from -X describe the joint. Widths of 400 with a chamfer of 100 give (-400, 300)
// and (-300, 400): both half lengths are 250, and the angles are about 36.9 and 53.1. The bend
// centre must be set beforehand.
void SegmentBendBaseElement::GetShortBendJoints()
{
    const double c = shortBendChamfer;
    const Point3D q[2] = {Point3D(-width1, width2 - c, 0), Point3D(c - width1, width2, 0)};
    for (int32_t i = 0; i < 2; ++i) {
        shortJointHalfLengths[i] = q[i].Length() / 2;
        shortJointAngles[i] = 180 - BendDirection(q[i].x, q[i].y);
        shortJointCentres[i] = bendCentre.Plus(q[i].Times(0.5)).PlusX(width1 / 2);
    }
}

// Sets the centre of a joint and returns its mitre angle, which can differ from the angle passed
// in. The bend centre must already be set. The half length is changed only for a chamfered short
// bend, so callers fill it in first.
double SegmentBendBaseElement::GetJointPlacement(Pattern3D* model, double a, double r,
                                                 double* halfLength, double drop,
                                                 int32_t joint, Point3D& centre)
{
    const int32_t n = Gores();
    double mitre = a;
    // The two mitres of a short bend come straight from the values GetShortBendJoints stored. This
    // returns early, so no drop is taken off their height.
    if (shortBendChamfer != -1 && (joint == 1 || joint == 2)) {
        centre = shortJointCentres[joint - 1];
        if (halfLength)
            *halfLength = shortJointHalfLengths[joint - 1];
        return shortJointAngles[joint - 1];
    }
    if (reducing && pipeHeel && IsItemKind10()) {
        const Point3D old = centre;
        if (joint < n) {
            // The heel follows an ellipse from the first width to the second, and the centre is
            // put halfway between throat and heel. With a throat of 100, widths of 400 and 200 and
            // an angle of 45, the heel lies about 412.3 out at about 31 degrees, and the centre at
            // a radius of about 256.2.
            const Point3D heel(CosDeg(a) * (width1 + throatRadius),
                               SinDeg(a) * (width2 + throatRadius), 0);
            mitre = BendDirection(heel.x, heel.y);
            const double u = heel.Length();
            centre = bendCentre.PolarXY((u - throatRadius) / 2 + throatRadius, 180 - mitre);
        } else {
            // The final joint stays square to the bend's end, so it keeps the given angle and
            // takes its radius from the second width.
            centre = bendCentre.PolarXY(width2 / 2 + throatRadius, 180 - angle);
        }
        (void)model;
        (void)old;
    } else {
        // The override's ratio is brought in gradually over the mitres. With a ratio of 1.2 and
        // four gores, joints 1 to 4 get 1, 1.1, 1.2 and 1.2, the last held by the limit. Joint 0
        // keeps 1, and so does each joint but the last when there are two pieces.
        double k = 1;
        if (jointOverride && jointOverride->ratio != 1) {
            const double q = jointOverride->ratio;
            if (joint == 0 || (joint != n && jointOverride->twoPieces))
                k = 1;
            else
                k = (q - 1) * std::fmin(n > 2 ? double(joint - 1) / (n - 2) : 1.0, 1.0) + 1;
        }
        centre = bendCentre.PolarXY(k * r, 180 - a);
    }
    // Joints sink by the drop, so a positive rise leads towards -Z.
    centre.z -= drop;
    return mitre;
}

// Gives the placement of a mitred joint without making a profile, using the same interpolation as
// GetJointProfile; the two must stay in step. It relies on the bend centre which that method sets,
// and is meant for joints 1 to n - 1.
double SegmentBendBaseElement::GetMiddleJointPlacement(int32_t joint, Point3D& centre,
                                                       double* halfLength)
{
    const int32_t m = joint - 1;
    double half = mitreRadius1 - m * mitreRadiusStep;
    const double mitre = GetJointPlacement(nullptr, (2 * joint - 1) * halfGoreAngle,
                                           mitreCentreRadius, &half, m * risePerGore, joint,
                                           centre);
    if (halfLength)
        *halfLength = half;
    return mitre;
}

// Makes up to two separate but equal profiles for a joint, and passes them to the caller as plain
// pointers. Both outputs are cleared first and can stay null if memory runs out, so check them
// before use. A given position moves only the profiles; the centre handed back remains the joint's
// own.
void SegmentBendBaseElement::GetJointProfile(Pattern3D* model, int32_t joint, Point3D origin,
                                             Point3D& centre, const Point3D* position,
                                             DuctEnd** profileA, DuctEnd** profileB)
{
    if (profileA)
        *profileA = nullptr;
    if (profileB)
        *profileB = nullptr;
    // Stored for the whole bend as a side effect, and needed by GetJointPlacement below. The
    // centre lies to the +X side of the start, so the bend turns that way.
    bendCentre = origin.PlusX(centreRadius);
    const int32_t n = Gores();
    auto make = [&](DuctEnd** out, double w, double d, double r, double a) {
        if (out)
            *out = MakeEndProfile(position ? *position : endCentre, w, d, r, a);
    };
    if (joint == 0) {
        endCentre = origin;
        // A negative extension shortens the end gore, so the end moves into the bend, but only
        // while some of the throat remains. With a throat half length of 50, an extension of -20
        // moves the end up by 20, while -60 leaves it at the origin.
        if (startExtension < 0 && startExtension + throatHalfLength > 0)
            endCentre = endCentre.PlusY(-startExtension);
        centre = endCentre;
        make(profileA, width1, depth1, sideRadius1, 180);
        make(profileB, width1, depth1, sideRadius1, 180);
        return;
    }
    if (joint >= n) {
        GetJointPlacement(model, angle, centreRadius, nullptr, rise, n, centre);
        // The centre handed back is taken before the end is shifted, unlike at joint 0, where it
        // includes the shift. The negative extension as a distance moves the end backwards along
        // the direction in which the bend leaves.
        endCentre = centre;
        if (endExtension < 0 && endExtension + throatHalfLength > 0)
            endCentre = endCentre.PolarXY(endExtension, 90 - angle);
        make(profileA, width2, depth2, sideRadius2, 180 - angle);
        make(profileB, width2, depth2, sideRadius2, 180 - angle);
        return;
    }
    const int32_t m = joint - 1;
    double half = mitreRadius1 - m * mitreRadiusStep;
    double mitre = GetJointPlacement(model, (2 * joint - 1) * halfGoreAngle, mitreCentreRadius,
                                     &half, m * risePerGore, joint, centre);
    double profileAngle = 180 - mitre;
    // An override replaces the centre and angle of the one joint it names. The sizes still come
    // from the interpolation below.
    if (jointOverride && jointOverride->joint == joint) {
        centre = jointOverride->centre;
        profileAngle = jointOverride->mitreAngle;
    }
    const Point3D at = position ? *position : centre;
    // Across the bend plane the radius shrinks by its own step, while the half length along the
    // mitre carries the slant. The two together give the rounded parts their elliptical shape.
    const double side = sideRadius1 - m * radiusStep;
    const double s1 = mitreFlatWidth1 - m * mitreFlatWidthStep;
    const double s2 = flatDepth1 - m * flatDepthStep;
    if (profileA)
        *profileA = new (std::nothrow) EllipticalEnd(at, half, side, profileAngle, facetCount, s1, s2);
    if (profileB)
        *profileB = new (std::nothrow) EllipticalEnd(at, half, side, profileAngle, facetCount, s1, s2);
}

// ---- seam positions and cut developers -----------------------------------------------

void SegmentBendBaseElement::SetSeamPositions(int32_t, int32_t, int32_t, int32_t)
{
}

// A round bend is the general bend with width and depth equal and side radii of -1, which leaves
// no flats and a radius of half the diameter.
CircSegmentBend::CircSegmentBend(Pattern* ownerPattern, double d1, double d2, double throat,
                                 double bendAngle, double startExt, double endExt,
                                 double riseGiven, int32_t gores, double cutAngle,
                                 double cutLength, int32_t lengthMode)
    : SegmentBendBaseElement(ownerPattern, d1, d1, d2, d2, throat, bendAngle, startExt, endExt,
                             riseGiven, gores, -1, -1, cutAngle, cutLength, lengthMode, -1),
      diameter1(d1), diameter2(d2), radius1(d1 / 2), radius2(d2 / 2)
{
    const double c = CosDeg(halfGoreAngle);
    mitreHalfWidth1 = radius1 / c;
    mitreHalfWidth2 = radius2 / c;
    flatCheeks = 0;
    typeEightEnds = 0;
}

CircSegmentBend::~CircSegmentBend() = default;

// The larger end decides, so one facet count serves both ends of a reducing bend.
int32_t CircSegmentBend::GetFacetsForMaxDiameter()
{
    return GetSegmentCount(std::fmax(diameter1, diameter2), 1);
}

// Turns the seam angle in degrees into one outline point per piece. With a seam at 30 and four
// pieces the angles are 30, 120, 210 and 300; mirrored or gore by gore they start from -60, and
// reversed alone from -120. Normalising comes before the lookup because these starts may be
// negative. Facets of -1 means the bend's own count.
void CircSegmentBend::SetSeamPositions(int32_t, int32_t facets, int32_t mirror, int32_t reverse)
{
    const int32_t n = facets == -1 ? facetCount : facets;
    seamPositions.RemoveAll();
    double x = seamAngle;
    if (goreByGore || mirror)
        x = seamAngle - 90;
    if (reverse)
        x = -x - 90;
    for (int32_t i = 0; i < pieceCount; ++i)
        seamPositions.InsertAt(AngleToPointIndex(NormaliseAngle(i * pieceAngle + x), n, 0), -1);
}

// Replaces any earlier developer. The start point is worked out here from the seam angle, so
// SetSeamPositions need not have run. If memory runs out the pointer is left null.
void CircSegmentBend::CreateCutDeveloper()
{
    delete cutDeveloper;
    seamStartPoint = AngleToPointIndex(NormaliseAngle(seamAngle), facetCount, 0);
    cutDeveloper = new (std::nothrow)
        RoundOnFlatDev(2 * sideRadius1, 90 - halfGoreAngle, facetCount);
    if (!cutDeveloper)
        return;
    const int32_t n = facetCount;
    // Notches sit on the quarter points of an outline counted as n + 8 steps. With 40 facets they
    // are points 0 and 24, joined by 12 and 36 when typeEightEnds is set. A mark kind of 3 leaves
    // them all out.
    if (markKind != 3) {
        cutDeveloper->AddNotchAt(0, markKind);
        cutDeveloper->AddNotchAt((n + 8) / 2, markKind);
        if (typeEightEnds) {
            cutDeveloper->AddNotchAt((n + 8) / 4, markKind);
            cutDeveloper->AddNotchAt((3 * n + 24) / 4, markKind);
        }
    }
    cutDeveloper->SetStart(seamStartPoint);
}

// Both ends share one side radius, and the end cut is passed as 0, so keepJoints stays off for an
// oval bend.
OvalSegmentBend::OvalSegmentBend(Pattern* ownerPattern, double w1, double d1, double w2,
                                 double d2, double throat, double bendAngle, double startExt,
                                 double endExt, double riseGiven, int32_t gores,
                                 int32_t cheeks, double sideRadius, double chamfer)
    : SegmentBendBaseElement(ownerPattern, w1, d1, w2, d2, throat, bendAngle, startExt, endExt,
                             riseGiven, gores, sideRadius, sideRadius, 0, 0, 0, chamfer),
      deeperThanWide(d1 > w1 ? 1 : 0)
{
    flatCheeks = cheeks;
}

OvalSegmentBend::~OvalSegmentBend() = default;

// Here the seam angle is a case number from 0 to 3 and not degrees. Another value leaves the start
// point as it was. CreateCutDeveloper takes its start from the point chosen here, so this has to
// run first.
void OvalSegmentBend::SetSeamPositions(int32_t, int32_t facets, int32_t mirror, int32_t)
{
    const int32_t n = facets == -1 ? facetCount : facets;
    const int32_t c = n + 8;
    seamPositions.RemoveAll();
    switch (static_cast<int32_t>(seamAngle)) {
    case 0:
        seamStartPoint = 0;
        break;
    case 1:
        seamStartPoint = c / 2;
        break;
    case 2:
        seamStartPoint = c / 4;
        break;
    case 3:
        seamStartPoint = deeperThanWide ? c / 2 - 1 : c / 4 + 1;
        break;
    default:
        break;
    }
    // Cheeks and strips: the pieces change at the ends of the two flats
    // (two outline steps each), not at quarters of the outline.
    if (flatCheeks && pieceCount == 4 && static_cast<int32_t>(seamAngle) == 3 &&
        (flatWidth1 > 0 || flatDepth1 > 0)) {
        // With 40 facets the outline has 48 steps. A wide section starts at 13 and gets seams at
        // 13, 35, 37 and 11; a deep one starts at 23 and gets 23, 25, 47 and 1. These are the
        // points beside which CreateCutDeveloper puts its paired notches, so change both together.
        const int32_t cuts[4] = {0, deeperThanWide ? 2 : c / 2 - 2, c / 2,
                                 deeperThanWide ? c / 2 + 2 : c - 2};
        for (int32_t cut : cuts) {
            int32_t p = seamStartPoint + cut;
            // Only values past the end wrap round; a point equal to c is kept as it is.
            if (p > c)
                p -= c;
            seamPositions.InsertAt(p, -1);
        }
        return;
    }
    // Pieces are spread evenly in whole steps: 48 steps and four pieces from 0 give 0, 12, 24 and
    // 36. A piece count of 0 adds no seam at all, and the test only avoids the division.
    const int32_t step = pieceCount > 0 ? c / pieceCount : c;
    for (int32_t i = 0; i < pieceCount; ++i) {
        int32_t p = seamStartPoint + i * step;
        if (p > c)
            p -= c;
        seamPositions.InsertAt(p, -1);
    }
    // Moves each seam back by a quarter of the outline, wrapping below zero: with 48 steps, point
    // 0 becomes 36. The cheek layout above returns before this and is not moved.
    if (goreByGore || mirror)
        for (int32_t i = 0; i < seamPositions.Count(); ++i) {
            int32_t p = seamPositions.At(i) - c / 4;
            if (p < 0)
                p += n + 8;
            seamPositions.At(i) = p;
        }
}

void OvalSegmentBend::CreateCutDeveloper()
{
    delete cutDeveloper;
    cutDeveloper = new (std::nothrow) OvalOnFlatDev(2 * sideRadius1, 90 - halfGoreAngle,
                                                    facetCount, flatWidth1, flatDepth1);
    if (!cutDeveloper)
        return;
    const int32_t n = facetCount;
    // Quarter, half and three-quarter points of the outline: 12, 24 and 36 for 40 facets. Below, a
    // pair of notches on either side of a point stands in for a notch on the point itself, and n +
    // 7 and 1 are the neighbours of point 0.
    const int32_t q = (n + 8) / 4, m = (n + 8) / 2, t = (3 * n + 24) / 4;
    if (markKind != 3) {
        const Pattern* fitting = item ? GetItemPattern() : nullptr;
        if (fitting && fitting->number == 976) {
            for (int32_t p : {n + 7, 1, m - 1, m + 1, q - 1, q + 1, t - 1, t + 1})
                cutDeveloper->AddNotchAt(p, markKind);
        } else if (deeperThanWide) {
            for (int32_t p : {n + 7, 1, m - 1, m + 1, q, t})
                cutDeveloper->AddNotchAt(p, markKind);
        } else {
            for (int32_t p : {0, q - 1, q + 1, t - 1, t + 1, m})
                cutDeveloper->AddNotchAt(p, markKind);
        }
    }
    cutDeveloper->SetStart(seamStartPoint);
}

// Sides within 0.0001 of each other count as round: 400 by 400 gives a quarter arc of about 314.2,
// and GetFlatTerm then gives 0.
double OvalSegmentBend::GetQuarterArcTerm() const
{
    const double f = std::fabs(width1 - depth1);
    return (f < 0.0001 ? width1 / 2 : f) * MathPi / 2;
}

double OvalSegmentBend::GetFlatTerm() const
{
    const double f = std::fabs(width1 - depth1);
    return f < 0.0001 ? 0 : std::fmax(width1, depth1) - 2 * f;
}

// Develops the two flat pieces of an oval bend. On a deep section they are straight strips along
// heel and throat; on a wide one they are cheeks that follow the bend. Each outline runs up one
// side, across the end, back and across the start, and the return side uses the same lengths in
// reverse order so that it closes.
void OvalSegmentBend::DevelopCheeks()
{
    const int32_t n = Gores();
    const double h = halfGoreAngle;
    // Both edges of a cheek take the side that meets a strip's edge.
    for (int32_t i = 1; i <= 2; ++i) {
        const int32_t partsBefore = GetPartCount();
        StartPart();
        StartIsland(2, 1);
        if (deeperThanWide) {
            // The first strip runs along the heel and the second along the throat, so they differ
            // in length. With a half length of 50, four gores and no extensions, the notches fall
            // at 50, 150 and 250 on a strip of 300, one for each mitre.
            const double half = i == 1 ? (throatRadius + width1) * TanDeg(h) : throatHalfLength;
            UseSeam(seam, 0, 1, 0);
            StartSeamSection(1, 0, -1);
            DrawLinePolar(half + startExtension, 90);
            AddNotch(0, 0);
            for (int32_t k = 2; k <= n - 1; ++k) {
                DrawLinePolar(2 * half, 90);
                AddNotch(0, 0);
            }
            DrawLinePolar(half + endExtension, 90);
            EndSection();
            UseConnector(endConnector, 0, 1, 0);
            StartConnectorSection(1, 0);
            DrawLinePolar(flatDepth2, 0);
            EndSection();
            UseSeam(seam, 0, 1, 0);
            StartSeamSection(1, 0, -1);
            DrawLinePolar(half + endExtension, 270);
            AddNotch(0, 0);
            for (int32_t k = 2; k <= n - 1; ++k) {
                DrawLinePolar(2 * half, 270);
                AddNotch(0, 0);
            }
            DrawLinePolar(half + startExtension, 270);
            EndSection();
            UseConnector(startConnector, 0, 1, 0);
            StartConnectorSection(1, 0);
            DrawLinePolar(flatDepth1, 180);
            EndSection();
        } else {
            // The flat begins one side radius out from the throat. With a throat of 100, a side
            // radius of 150, a flat of 200 and a half gore angle of 15, the inner half length is
            // about 67 and the outer about 120.6.
            const double inner = TanDeg(h) * sideRadius1 + throatHalfLength;
            const double outer = TanDeg(h) * flatWidth1 + inner;
            UseSeam(seam, 0, 1, 0);
            StartSeamSection(1, 0, -1);
            DrawLinePolar(outer + startExtension, 90);
            // Each middle gore turns the edge by a full gore angle: in a 90 degree bend of four
            // gores the edge runs at 90, 60, 30 and 0.
            for (int32_t k = 2; k <= n - 1; ++k)
                DrawLinePolar(2 * outer, 90 - 2 * (k - 1) * h);
            DrawLinePolar(outer + endExtension, 90 - angle);
            EndSection();
            UseConnector(endConnector, 0, 1, 0);
            StartConnectorSection(1, 0);
            DrawLinePolar(flatWidth2, 360 - angle);
            EndSection();
            UseSeam(seam, 0, 1, 0);
            StartSeamSection(1, 0, -1);
            DrawLinePolar(inner + endExtension, 270 - angle);
            // Counts down because the inner edge is drawn from the end back to the start, with
            // each direction opposite to that of the outer edge.
            for (int32_t k = n - 1; k >= 2; --k)
                DrawLinePolar(2 * inner, 270 - 2 * (k - 1) * h);
            DrawLinePolar(inner + startExtension, 270);
            EndSection();
            UseConnector(startConnector, 0, 1, 0);
            StartConnectorSection(1, 0);
            DrawLinePolar(flatWidth1, 180);
            EndSection();
        }
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
        // The mirroring and the tag belong to the part just ended, so both are skipped if none was
        // added. Only the second curved cheek is mirrored, as it faces the first and needs the
        // opposite hand.
        if (GetPartCount() > partsBefore) {
            if (i == 2 && !deeperThanWide)
                MirrorPart(-1, 1, nullptr);
            const int32_t role = IsDeeperThanWide() ? (i == 1 ? 0 : 1) : (i == 1 ? 3 : 2);
            SetPartTag(static_cast<int32_t>(MakeSurfaceTag(0, 0, -1, 0) | SurfaceRoleBit(role)));
        }
    }
}

// ---- small queries ------------------------------------------------------------------

double SegmentBendBaseElement::GetGoreStartAngle(int32_t gore, int32_t withEnds) const
{
    // For a 90 degree bend of four gores, gores 2 and 3 give 15 and 45. With ends included, gore 1
    // gives 0 and gore 4 gives 90; without them the plain formula gives -15 and 75.
    const int32_t n = static_cast<int32_t>(goreCount);
    if (withEnds) {
        if (gore == n)
            return angle;
        if (gore == 1)
            return 0;
    }
    return (2 * gore - 3) * halfGoreAngle;
}

double SegmentBendBaseElement::GetGoreDirection(int32_t gore) const
{
    const int32_t n = static_cast<int32_t>(goreCount);
    if (gore == 1)
        return 90;
    if (gore == n)
        return 90 - angle;
    // Each gore heads a full gore angle further round than the one before: 90, 60, 30 and 0 for a
    // 90 degree bend of four gores.
    return 90 - (2 * gore - 2) * halfGoreAngle;
}

bool SegmentBendBaseElement::IsReducingPipework()
{
    return reducing && IsItemKind10();
}

// Finds the gore around a point, measures how far the point lies from that gore's axis and returns
// the depth of the section there. Coordinates put the bend centre at (centreRadius, 0). The answer
// is 0 for a point outside the section, a reducing bend or missing joints, which smooth splitters
// take as a sign to give up.
double SegmentBendBaseElement::GetSectionDepthAt(double x, double y)
{
    const int32_t n = Gores();
    if (reducing || joints.Count() < n + 1 || n < 2)
        return 0;
    const double a = Point3D(-1, 0, 0).AngleTo(Point3D(x - centreRadius, y, 0));
    const double g = angle / (n - 1);
    int32_t gore = -1;
    double from = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The first gore covers half a gore angle and the others a whole one: 0 to 15, 15 to 45,
        // 45 to 75 and 75 to 105 for 90 degrees and four gores. The last range therefore reaches
        // past the end of the bend.
        const double to = i == 0 ? g / 2 : from + g;
        if (a >= from && a <= to) {
            gore = i;
            break;
        }
        from = to;
    }
    if (gore < 0 || !joints.Items()[gore] || !joints.Items()[gore + 1])
        return 0;
    const Point3D c0 = joints.Items()[gore]->Centre, c1 = joints.Items()[gore + 1]->Centre;
    Point3D axis(c1.x - c0.x, c1.y - c0.y, 0);
    axis.Normalise();
    // The offset across the gore axis in the bend plane.
    const double s = (x - c0.x) * axis.y - (y - c0.y) * axis.x;
    if (s == 0)
        return depth1;
    if (std::fabs(s) >= width1 / 2)
        return 0;
    // The section is taken as flats closed by half circles, from width and depth alone. At 300
    // wide and 500 deep, an offset of 90 gives 200 + 240 = 440.
    if (width1 <= depth1)
        return depth1 - width1 + 2 * std::sqrt(width1 * width1 / 4 - s * s);
    // On a wide section the depth is constant across the flat and falls off in the round ends. At
    // 500 wide and 300 deep, an offset of 80 gives 300 and one of 190 gives 240.
    const double f = (width1 - depth1) / 2;
    if (std::fabs(s) <= f)
        return depth1;
    const double u = std::fabs(s) - f;
    return 2 * std::sqrt(depth1 * depth1 / 4 - u * u);
}

// Gore by gore, each gore has its own part and the number picks it; otherwise the hole goes into
// the first part whatever the gore. A missing or empty part is passed over quietly. The local copy
// of the hole is freed on return.
void SegmentBendBaseElement::CutHoleIntoGore(int32_t gore, const Island& hole)
{
    Part* part = goreByGore ? GetPart(gore - 1) : GetPart(0);
    if (!part || part->Count() == 0)
        return;
    std::unique_ptr<Island> copy(Island::Clone(hole));
    if (!copy)
        return;
    AddIslandCopyToPart(part, copy.get(), 0, 0, -1, 0, nullptr);
}

// Turns only the joint profiles. The bend centre and the other stored points stay put, so a method
// that combines them with the joints will see them in different positions afterwards. Without a
// centre the turn is about a default point, and empty joint places are skipped.
void SegmentBendBaseElement::RotateJoints(double rotX, double rotY, double rotZ,
                                          const Point3D* centre, int32_t order)
{
    const Point3D about = centre ? *centre : Point3D();
    for (int32_t i = 0; i < joints.Count(); ++i)
        if (DuctEnd* end = joints.Items()[i])
            end->Rotate(about, rotX, rotY, rotZ, 0, order);
}

// With reset the keep mark is dropped first, so the developer always goes; without it a kept
// developer survives. The pointer is cleared because CreateCutDeveloper and the destructor delete
// it again.
void SegmentBendBaseElement::FreeCutDeveloper(int32_t reset)
{
    if (reset)
        keepCutDeveloper = 0;
    if (!keepCutDeveloper) {
        delete cutDeveloper;
        cutDeveloper = nullptr;
    }
}
