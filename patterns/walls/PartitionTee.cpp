/*
 * Builds the block where a branch partition meets a run wall, with the run either straight or bent
 * about a vertical axis. Calculate copies dimensions and options into members, lays the run's face
 * arcs for a bent run and calls CalculatePoints, which fills the shared points array. In that
 * array entries 0 to 11 are floor corners, 12 to 23 are the matching top corners, and the rest are
 * middles and helper crossings. Build3D and CheckDims both run Calculate first, and Build3D adds
 * nothing when calcFailed is set. The object owns the arcs in curves, and each calculation deletes
 * and rebuilds them.
 */
#include "patterns/walls/PartitionTee.h"

#include <cmath>
#include <new>

#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kPtDeg = 57.29577951308232;
// Length of the segments that stand in for rays, needed because PtCrossXZ accepts only crossings
// that lie within both segments.
constexpr double kPtFar = 1000000;
const int32_t kPtLengthModes[] = {553, 42, -1};
const int32_t kPtFaceForms[] = {587, 69, 35, -1};
const int32_t kPtSweepChoice[] = {4738, -1};

// (r, 0, 0) turned by t degrees about the y axis.
Point3D PtPol(double r, double t)
{
    // Positive angles run towards negative z, the same sense as PtTurnY: a radius of 100 at 90
    // degrees gives (0, 0, -100).
    return Point3D(r * std::cos(t / kPtDeg), 0, -r * std::sin(t / kPtDeg));
}

Point3D PtMid(const Point3D& a, const Point3D& b)
{
    return (a + b) * 0.5;
}

Point3D PtTurnY(const Point3D& p, double t)
{
    const double c = std::cos(t / kPtDeg), s = std::sin(t / kPtDeg);
    return Point3D(p.x * c + p.z * s, p.y, p.z * c - p.x * s);
}

// Where segments ab and cd cross in x and z; false when they do not cross
// within both. y of out is left as it was.
bool PtCrossXZ(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d, Point3D& out)
{
    const double rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
    // The cross product of the two directions; near zero they are parallel and there is no single
    // crossing to divide out.
    const double den = rx * sz - rz * sx;
    if (std::fabs(den) < 1e-15)
        return false;
    // t and u are the fractions along ab and cd. For ab from (0, 0) to (10, 0) and cd from (5, -5)
    // to (5, 5) in x and z, den is 100 and both come out at 0.5.
    const double t = ((c.x - a.x) * sz - (c.z - a.z) * sx) / den;
    const double u = ((c.x - a.x) * rz - (c.z - a.z) * rx) / den;
    if (t < -1e-12 || t > 1 + 1e-12 || u < -1e-12 || u > 1 + 1e-12)
        return false;
    out.x = a.x + t * rx;
    out.z = a.z + t * rz;
    return true;
}

// The unsigned angle in degrees, from 0 to 180. A vector of no length gives 0.
double PtAngle(const Point3D& u, const Point3D& v)
{
    const double lu = u.Length(), lv = v.Length();
    if (lu <= 0 || lv <= 0)
        return 0;
    double c = (u.x * v.x + u.y * v.y + u.z * v.z) / (lu * lv);
    // Rounding can push the cosine just past 1, where acos would return NaN.
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    return std::acos(c) * kPtDeg;
}

} // namespace

PartitionTee::PartitionTee(int32_t patternNumber)
{
    // Number 0 leaves the object without these dimensions and options; the count test in
    // SetUpParameters then turns it away.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[7] = {197, 10, 8324, 8634, 8633, 6, 3};
    const double defaults[7] = {250, 100, 20, 100, 100, 200, 60};
    // The index of each dimension is its meaning: Calculate reads 0 to 6 by position, so the order
    // must not change. Only the last, the sweep angle, has no length unit.
    for (int32_t i = 0; i < 7; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i],
                                             i == 6 ? PatternDim::UnitNone : PatternDim::UnitLength), 0);
    SetDimSingleChoice7626(3, true);
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 8633, kPtLengthModes), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 1, 838, kPtFaceForms), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 1, 839, kPtFaceForms), 0);
}

PartitionTee::~PartitionTee()
{
    ClearCurves();
}

void PartitionTee::ClearCurves()
{
    for (Arc3D*& c : curves) {
        delete c;
        c = nullptr;
    }
}

// Lets each upgrade step run once. Steps must be called in rising order, because passing a higher
// number first would make the lower ones return false.
bool PartitionTee::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void PartitionTee::SetUpParameters()
{
    if (GetDimCount() < 7 || GetOptionCount() < 3)
        return;
    // A new pattern passes through steps 2 and 3 and ends without choices on dimension 6; one
    // stored at version 2 only has them cleared.
    if (Step(2))
        SetDimChoices(6, kPtSweepChoice, false);
    if (Step(3))
        ClearDimChoices(6);
    // Done on every call, not once per version: a number other than the curved one is held at the
    // choice value, which Calculate turns into a sweep of 0.
    if (number != CurvedNumber) {
        GetDimValue(6) = PatternDim::ChoiceBase;
        SetDimFixed(6, false);
    }
    if (Step(4))
        AddDim(new (std::nothrow) PatternDim(7, 100, 8634, PatternDim::UnitLength), 0);
    SetDimFixed(7, false);
}

void PartitionTee::SetUpConnectors()
{
    // Three connectors for the three ends Build3D places: two alike for the run, then one of
    // another kind for the branch.
    AddConnector(1, 0, 1, -1, nullptr, 1);
    AddConnector(1, 0, 1, -1, nullptr, 1);
    AddConnector(7, 0, 1, -1, nullptr, 1);
}

void PartitionTee::Develop()
{
    // The block has no flat parts to develop, so the list is only reset.
    ResetParts(1, 0);
}

int32_t PartitionTee::Segments() const
{
    const int32_t n = GetCircleSegments();
    // The floor of 2 leaves at least one segment for each half when CalculatePoints divides the
    // count.
    return n < 2 ? 2 : n;
}

Arc3D* PartitionTee::MakeArc(const Point3D& centre, double radius, double from, double to,
                             int32_t segments)
{
    // The angles passed here do not matter for the result, since the loop below overwrites every
    // point of the chain. The caller owns the arc, and null means the allocation failed.
    Arc3D* arc = new (std::nothrow) Arc3D(centre, radius, 0, 90, 63, segments, 0, 0);
    if (!arc)
        return nullptr;
    // Its chain laid horizontally: the point at angle t is centre + pol(r, t).
    const int32_t n = arc->SegmentCount();
    // The points are spread evenly over the angle: 0 to 60 degrees in 12 segments gives steps of
    // 5.
    for (int32_t i = 0; i <= n; ++i)
        arc->PointAt(i) = centre + PtPol(radius, from + (to - from) * (n > 0 ? double(i) / n : 0));
    return arc;
}

void PartitionTee::Calculate(int32_t)
{
    calcFailed = 0;
    ClearCurves();
    // Dimension 7 is written further down and is added only by SetUpParameters, so setup has to
    // come before the values are used.
    EnsureSetUp();
    height = GetDimValue(0);
    thickness = GetDimValue(1);
    outerLayer = GetDimValue(2);
    branchThickness = GetDimValue(3);
    branchLength = GetDimValue(4);
    runSpan = GetDimValue(5);
    sweepAngle = GetDimValue(6);
    // The choice value means the branch is as thick as the run. Dimension 7 then receives the
    // resolved thickness.
    if (branchThickness == PatternDim::ChoiceBase)
        branchThickness = thickness;
    GetDimValue(7) = branchThickness;
    // Without a sweep, length mode 1 is forced so that the entered branch length counts, and the
    // options are hidden.
    if (sweepAngle == PatternDim::ChoiceBase) {
        sweepAngle = 0;
        SetDimCaption(5, 120);
        GetOptionValue(0) = 1;
        HideOptions(0, 2);
    } else {
        SetDimCaption(5, 6);
        for (int32_t i = 0; i < 3; ++i)
            ShowOption(i, 3);
    }
    lengthMode = int32_t(GetOptionValue(0));
    innerStyle = int32_t(GetOptionValue(1));
    outerStyle = int32_t(GetOptionValue(2));
    const Point3D origin, top(0, height, 0);
    // Slots 0 and 1 hold the near face at floor and top, 6 and 7 the far face; the default sizes
    // give radii of 200 and 200 + 100 + 20 = 320. They must exist before CalculatePoints, which
    // intersects the branch with slot 0 and fills slots 2 to 5.
    if (sweepAngle != 0) {
        const int32_t n = Segments();
        const double outer = runSpan + thickness + outerLayer;
        curves[0] = MakeArc(origin, runSpan, 0, sweepAngle, n);
        curves[1] = MakeArc(top, runSpan, 0, sweepAngle, n);
        curves[6] = MakeArc(origin, outer, 0, sweepAngle, n);
        curves[7] = MakeArc(top, outer, 0, sweepAngle, n);
    }
    calcFailed = CalculatePoints();
    if (!calcFailed) {
        // In mode 0 the length was measured from the geometry and is only displayed; in mode 1 it
        // goes back as the input.
        if (lengthMode == 0)
            SetDimDisplayValue(4, branchLength);
        else if (lengthMode == 1)
            SetDimInputValue(4, branchLength);
    }
}

int32_t PartitionTee::CalculatePoints()
{
    Point3D* p = points;
    auto up = [this](const Point3D& q) { return q + Point3D(0, height, 0); };
    const double b = branchThickness, t = thickness, o = outerLayer;
    if (sweepAngle == 0) {
        for (Point3D& q : points)
            q = Point3D();
        // The branch runs along x from the origin and the run lies across its end. d is the run's
        // overhang on each side: a span of 200 and a branch of 100 leave 50.
        const double l = branchLength, w = runSpan, d = (w - b) / 2;
        p[12] = up(p[0]);
        p[6] = Point3D(0, 0, b / 2);
        p[7] = Point3D(0, 0, -b / 2);
        p[18] = up(p[6]);
        p[19] = up(p[7]);
        p[4] = p[6] + Point3D(l, 0, 0);
        p[5] = p[7] + Point3D(l, 0, 0);
        p[16] = p[18] + Point3D(l, 0, 0);
        p[17] = p[19] + Point3D(l, 0, 0);
        p[1] = p[4] + Point3D(0, 0, d);
        p[3] = p[5] - Point3D(0, 0, d);
        p[13] = p[16] + Point3D(0, 0, d);
        p[15] = p[17] - Point3D(0, 0, d);
        p[8] = p[1] + Point3D(t, 0, 0);
        p[9] = p[3] + Point3D(t, 0, 0);
        p[20] = p[13] + Point3D(t, 0, 0);
        p[21] = p[15] + Point3D(t, 0, 0);
        p[10] = p[1] + Point3D(t + o, 0, 0);
        p[11] = p[3] + Point3D(t + o, 0, 0);
        p[22] = p[13] + Point3D(t + o, 0, 0);
        p[23] = p[15] + Point3D(t + o, 0, 0);
        p[24] = PtMid(p[0], p[12]);
        // The middle of a face is taken from two diagonal corners. The outer layer is left out, so
        // the end point sits in the middle of the run's own thickness.
        p[25] = PtMid(p[3], p[21]);
        p[26] = PtMid(p[1], p[20]);
        p[27] = PtMid(p[18], p[19]);
        p[40] = PtMid(p[16], p[17]);
    } else {
        const double a = sweepAngle, r = runSpan;
        p[0] = Point3D();
        p[1] = PtPol(r, 0);
        p[2] = PtPol(r, a / 2);
        p[3] = PtPol(r, a);
        // The centre of curvature is the origin and the branch lies along the bisector at a / 2. c
        // is a start point halfway out to the near face, s the offset to one side of the branch,
        // and e the ray outwards.
        const Point3D c = PtMid(p[0], p[2]);
        const Point3D s = PtTurnY(Point3D(0, 0, -b / 2), a / 2);
        const Point3D e = PtPol(kPtFar, a / 2);
        // Where each side of the branch meets the run's near face.
        auto meet = [this](const Point3D& from, const Point3D& to, Point3D& out) {
            const Arc3D* face = curves[0];
            if (!face)
                return false;
            for (int32_t i = 0; i < face->SegmentCount(); ++i)
                if (PtCrossXZ(from, to, face->SegmentStart(i), face->SegmentEnd(i), out))
                    return true;
            return false;
        };
        Point3D hit5, hit4;
        // A branch too wide for the arc misses it on a side. Returning here leaves the points
        // partly written and not yet turned, so they must not be used while calcFailed is set.
        if (!meet(c + s, c + s + e, hit5) || !meet(c - s, c - s + e, hit4))
            return 1;
        // The angles where the branch cuts the near face. For a span of 200, a branch of 100 and a
        // sweep of 60 they are about 15.5 and 44.5, and the face splits there into curves 2 and 3.
        const double a1 = PtAngle(p[1] - p[0], hit4 - p[0]);
        const double a2 = PtAngle(p[1] - p[0], hit5 - p[0]);
        const int32_t half = Segments() / 2 > 0 ? Segments() / 2 : 1;
        const Point3D top(0, height, 0);
        curves[2] = MakeArc(p[0], r, 0, a1, half);
        curves[3] = MakeArc(p[0], r, a2, a, half);
        curves[4] = MakeArc(top, r, 0, a1, half);
        curves[5] = MakeArc(top, r, a2, a, half);
        p[4] = curves[2] ? curves[2]->GetEndPoint() : PtPol(r, a1);
        p[5] = curves[3] ? curves[3]->GetStartPoint() : PtPol(r, a2);
        p[16] = up(p[4]);
        p[17] = up(p[5]);
        // Each branch side is run back from the face, parallel to the bisector, until it meets the
        // radial line of the run's end on its side. These crossings are the corners of the free
        // end.
        PtCrossXZ(p[4], p[4] - e, p[0], p[1], p[6]);
        PtCrossXZ(p[5], p[5] - e, p[0], p[3], p[7]);
        // PtCrossXZ does not write y, so the floor level is set here.
        p[6].y = p[7].y = 0;
        // In mode 0 the length is whatever the geometry gives, about 107 for the sizes above. In
        // mode 1 the face corners stay and the free end moves along the same direction.
        if (lengthMode == 0) {
            branchLength = p[5].DistanceTo(p[7]);
        } else if (lengthMode == 1) {
            Point3D u = p[7] - p[5];
            const double n = u.Length();
            // A branch side of no length gives no direction to lay it out.
            if (n > 0) {
                u = u * (branchLength / n);
                p[7] = p[5] + u;
                p[6] = p[4] + u;
            }
        }
        p[8] = PtPol(r + t, 0);
        p[9] = PtPol(r + t, a);
        p[10] = PtPol(r + t + o, 0);
        p[11] = PtPol(r + t + o, a);
        // The top corners are copied only now, when all twelve floor corners are final.
        for (int32_t k = 0; k < 12; ++k)
            p[12 + k] = up(p[k]);
        p[24] = PtMid(p[7], p[18]);
        p[25] = PtMid(p[3], p[21]);
        p[26] = PtMid(p[1], p[20]);
        // Helper crossings: p[28] is where the tangents at the two ends of the outer face meet;
        // p[30] and p[31] are where the near face's end tangents meet lines drawn through the
        // branch corners square to the bisector.
        const Point3D q = PtTurnY(Point3D(0, 0, kPtFar), a);
        PtCrossXZ(p[10], p[10] + Point3D(0, 0, -kPtFar), p[11], p[11] + q, p[28]);
        p[29] = up(p[28]);
        const Point3D q1 = PtTurnY(Point3D(0, 0, kPtFar), a / 2);
        const Point3D q2 = PtTurnY(Point3D(0, 0, -kPtFar), a / 2);
        PtCrossXZ(p[1], p[1] + Point3D(0, 0, -kPtFar), p[4], p[4] + q1, p[30]);
        PtCrossXZ(p[5], p[5] + q2, p[3], p[3] + q, p[31]);
        p[32] = up(p[30]);
        p[33] = up(p[31]);
        p[34] = PtPol(r + t / 2, a / 2);
        p[35] = up(p[34]);
        p[27] = PtMid(p[18], p[19]);
        p[36] = PtMid(p[1], p[10]);
        p[37] = PtMid(p[13], p[22]);
        p[38] = PtMid(p[3], p[11]);
        p[39] = PtMid(p[15], p[23]);
        p[40] = PtMid(p[16], p[17]);
    }
    // Into the stored frame: a quarter turn about y.
    for (Point3D& q : points)
        q = PtTurnY(q, -90);
    // The arcs turn with the points so that they still match: (l, 0, 0) becomes (0, 0, l). This
    // comes last because everything above, including the search on curves[0], works in the
    // unturned frame.
    for (Arc3D* arc : curves)
        if (arc)
            for (int32_t i = 0; i <= arc->SegmentCount(); ++i)
                arc->PointAt(i) = PtTurnY(arc->PointAt(i), -90);
    return 0;
}

// Returns the index of the first dimension out of range, or -1. The tests use the values Calculate
// read, not the corrections made below.
int32_t PartitionTee::CheckDims(int32_t)
{
    Calculate(0);
    // A branch that missed the near face has its thickness reset to 0; on a straight run one at
    // least as wide as the span is cut to half of it, so 250 on a span of 200 becomes 100.
    if (calcFailed == 1)
        GetDimValue(3) = 0;
    if (sweepAngle == 0 && branchThickness >= runSpan)
        GetDimValue(3) = runSpan / 2;
    if (height <= 0)
        return 0;
    if (thickness <= 0)
        return 1;
    if (outerLayer < 0)
        return 2;
    if (branchLength <= 0)
        return 4;
    if (runSpan <= 0)
        return 5;
    if (sweepAngle < 0 || sweepAngle > 90)
        return 6;
    return -1;
}

// ---- a plain 3D block -----------------------------------------------------------

void PartitionTee::AddStraightModel(Pattern3D* model)
{
    const Point3D* p = points;
    auto box = [model](const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d,
                       const Point3D& a2, const Point3D& b2, const Point3D& c2, const Point3D& d2,
                       bool skipFirstSide) {
        // a b c d the bottom outline, a2 .. d2 above it.
        model->AddQuad(d, c, b, a, 15);
        model->AddQuad(a2, b2, c2, d2, 15);
        if (!skipFirstSide)
            model->AddQuad(a, b, b2, a2, 15);
        model->AddQuad(b, c, c2, b2, 15);
        model->AddQuad(c, d, d2, c2, 15);
        model->AddQuad(d, a, a2, d2, 15);
    };
    box(p[1], p[3], p[11], p[10], p[13], p[15], p[23], p[22], false);
    // The skipped side is p[5] to p[4], where the branch stands against the run's near face.
    box(p[5], p[4], p[6], p[7], p[17], p[16], p[18], p[19], true);
}

void PartitionTee::AddCurvedModel(Pattern3D* model)
{
    const Point3D* p = points;
    // The near face is drawn whole from curve 0, not from the split pieces, and the branch block
    // simply stands against it.
    Arc3D* in = curves[0];
    Arc3D* inTop = curves[1];
    Arc3D* out = curves[6];
    Arc3D* outTop = curves[7];
    if (!in || !inTop || !out || !outTop)
        return;
    // All four arcs were made with the same segment count, so one index serves them all.
    const int32_t n = in->SegmentCount();
    for (int32_t i = 0; i < n; ++i) {
        const Point3D a = in->PointAt(i), b = in->PointAt(i + 1);
        const Point3D a2 = inTop->PointAt(i), b2 = inTop->PointAt(i + 1);
        const Point3D c = out->PointAt(i), d = out->PointAt(i + 1);
        const Point3D c2 = outTop->PointAt(i), d2 = outTop->PointAt(i + 1);
        model->AddQuad(a, b, b2, a2, 10);
        model->AddQuad(d, c, c2, d2, 10);
        model->AddQuad(a, c, d, b, 10);
        model->AddQuad(b2, d2, c2, a2, 10);
    }
    model->AddQuad(p[1], p[13], p[22], p[10], 15);
    model->AddQuad(p[3], p[11], p[23], p[15], 15);
    // The branch block from the near face in to its free end.
    model->AddQuad(p[4], p[6], p[18], p[16], 15);
    model->AddQuad(p[7], p[5], p[17], p[19], 15);
    model->AddQuad(p[6], p[4], p[5], p[7], 15);
    model->AddQuad(p[18], p[19], p[17], p[16], 15);
    model->AddQuad(p[6], p[7], p[19], p[18], 15);
}

void PartitionTee::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    if (calcFailed)
        return;
    if (sweepAngle == 0)
        AddStraightModel(model);
    else
        AddCurvedModel(model);
    // The ends: the run's two ends and the branch's free end, facing out
    // horizontally.
    auto flat = [](Point3D v) {
        v.y = 0;
        const double l = v.Length();
        return l > 0 ? v * (1 / l) : Point3D(1, 0, 0);
    };
    const Point3D up(0, 1, 0);
    const Point3D* p = points;
    Point3D out1, out2;
    if (sweepAngle == 0) {
        out1 = flat(p[26] - p[25]);
        out2 = flat(p[25] - p[26]);
    } else {
        // At the bent run's ends the outward direction is the tangent, taken in the unturned frame
        // and then turned like the points.
        out1 = PtTurnY(Point3D(0, 0, 1), -90);
        out2 = PtTurnY(PtPol(1, sweepAngle + 90), -90);
    }
    const Point3D out3 = flat(p[24] - PtMid(p[4], p[5]));
    const Point3D at[3] = {p[26], p[25], p[24]};
    const Point3D dir[3] = {out1, out2, out3};
    for (int32_t n = 1; n <= 3 && n <= endCodes.Count(); ++n) {
        const Point3D d1 = dir[n - 1];
        // The cross product of d1 and up completes a right-handed set of axes.
        const Point3D d3(d1.y * up.z - d1.z * up.y, d1.z * up.x - d1.x * up.z, d1.x * up.y - d1.y * up.x);
        model->AddEndInfoAxes(at[n - 1], d1, up, d3, n);
    }
    // Turned last, because the ends and their directions were worked out with y upwards.
    model->RotateXYZ(90, 0, 0, Point3D(), 0);
}
