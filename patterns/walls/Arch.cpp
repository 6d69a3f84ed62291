/*
 * Works out the geometry of a symmetrical arch on two legs: two elliptical half-rings with an
 * optional straight piece of crownWidth between them. Calculate is the hub: it reads the dims and
 * options, derives the semi-axes from the opening or the opening from the semi-axes, builds the
 * four arcs of one half and fills the points table. CheckDims and GetOpeningSize run it first,
 * because they read the members it leaves behind. Each Calculate deletes the previous arcs.
 */
#include "patterns/walls/Arch.h"

#include <cmath>
#include <new>

#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr double kArDeg = 57.29577951308232;
constexpr int32_t kArLength = PatternDim::UnitLength;
const int32_t kArSizing[] = {7839, 7840, -1};
const int32_t kArYesNo[] = {65, 66, -1};

} // namespace

Arch::Arch(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[11] = {0, 2, 197, 3, 69, 69, 587, 1, 10, 1550, 7841};
    const double defaults[11] = {0, 150, 300, 50, 150, 300, 150, 50, 10, 150, 150};
    const int32_t groups[11] = {0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 11; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], i == 3 ? PatternDim::UnitNone : kArLength),
               groups[i]);
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 42, kArSizing), 0);
}

Arch::~Arch()
{
    ClearCurves();
}

// True once for each version above paramVersion, which it raises as it goes. Steps have to be
// tried in rising order: trying 5 before 4 would make Step(4) return false and skip its options.
bool Arch::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void Arch::SetUpParameters()
{
    // The steps add dims from index 11 and options from index 1, so the constructor's 11 dims and
    // one option must be in place.
    if (GetDimCount() < 11 || GetOptionCount() < 1)
        return;
    if (Step(2))
        AddDim(new (std::nothrow) PatternDim(11, 0, 6769, kArLength), 0);
    if (Step(3)) {
        AddDim(new (std::nothrow) PatternDim(12, 0, 8160, kArLength), 0);
        AddDim(new (std::nothrow) PatternDim(13, 0, 8161, kArLength), 0);
        AddOption(new (std::nothrow) PatternSelectOption(1, 0, 1920, kArYesNo), 0);
    }
    if (Step(4)) {
        AddOption(new (std::nothrow) PatternRealOption(2, 10, 0, 1000, 58), 0);
        AddOption(new (std::nothrow) PatternRealOption(3, 30, 0, 180, 60), 0);
        AddOption(new (std::nothrow) PatternRealOption(4, 10, 0, 1000, 59), 0);
        AddOption(new (std::nothrow) PatternRealOption(5, 30, 0, 180, 61), 0);
    }
    if (Step(5)) {
        AddOption(new (std::nothrow) PatternRealOption(6, 0, -360, 360, 4603), 0);
        AddOption(new (std::nothrow) PatternRealOption(7, 0, -360, 360, 4604), 0);
        AddOption(new (std::nothrow) PatternRealOption(8, 0, -360, 360, 4605), 0);
    }
    if (Step(6))
        SetDimCaption(12, 6935);
    if (Step(7)) {
        // Only a crown height of 0 passes true here; Calculate in turn reads a chosen dim 12 as 0.
        const bool none = GetDimValue(12) == 0;
        SetDimSingleChoice(12, none);
    }
}

void Arch::SetUpConnectors()
{
    AddConnector(9, 7, 0, -1, nullptr, 1);
    AddSeam(0, 0, nullptr, -1);
}

void Arch::SetRotations(double x, double y, double z)
{
    GetOptionValue(6) = x;
    GetOptionValue(7) = y;
    GetOptionValue(8) = z;
}

void Arch::Develop()
{
    ResetParts(1, 0);
}

void Arch::ClearCurves()
{
    for (Arc3D** arc : {&innerFront, &outerFront, &innerBack, &outerBack}) {
        delete *arc;
        *arc = nullptr;
    }
}

void Arch::GetOpeningSize(int32_t, double* width, double* height)
{
    Calculate(0);
    *width = openingWidth + 2 * ringThickness;
    *height = rise + ringThickness;
}

void Arch::Calculate(int32_t)
{
    ClearCurves();
    EnsureSetUp();
    const double t = ringThickness = GetDimValue(8);
    depth = GetDimValue(7);
    const double f = crownWidth = GetDimValue(0);
    crownDepth = 2 * GetDimValue(13) + depth;
    legHeight = GetDimValue(6);
    const double theta = sweepAngle = GetDimValue(3);
    crownHeight = GetDimChoice(12) >= 0 ? 0 : GetDimValue(12);
    sizeByOpening = GetOptionValue(0) == 0;
    facetEdges = GetOptionValue(1) == 1;
    turnX = GetOptionValue(6);
    turnY = GetOptionValue(7);
    turnZ = GetOptionValue(8);
    for (int32_t i : {4, 5, 1, 2})
        SetDimInput(i);
    const double c = std::cos(theta / kArDeg), s = std::sin(theta / kArDeg);
    // A sweep of nothing gives the half-arches no size.
    const bool sweeps = theta > 0 && 1 - c > 1e-12 && s > 1e-12;
    // A half-arch covers radiusX * (1 - c) along x and radiusY * s along y; sizing by the opening
    // solves these for the radii. Width 150, rise 150, sweep 50 and no crown width give 75 / 0.357
    // = 210 and 150 / 0.766 = 196.
    if (sizeByOpening) {
        openingWidth = GetDimValue(1);
        rise = GetDimValue(2) - legHeight;
        radiusX = sweeps ? (openingWidth / 2 - f / 2) / (1 - c) : 0;
        radiusY = sweeps ? rise / s : 0;
        arcRun = radiusX - radiusX * c;
        arcRise = radiusY * s;
        SetDimDisplayValue(4, radiusX);
        SetDimDisplayValue(5, radiusY);
    } else {
        radiusX = GetDimValue(4);
        radiusY = GetDimValue(5);
        arcRun = radiusX - radiusX * c;
        arcRise = rise = radiusY * s;
        openingWidth = 2 * arcRun + f;
        SetDimDisplayValue(1, openingWidth);
        SetDimDisplayValue(2, rise + legHeight);
    }
    outerRadiusY = t + radiusY;
    outerRadiusX = t + radiusX;
    // The extrados has its own end angle. With a crown piece it ends one ring thickness above the
    // intrados end; without one it ends at the same x, so the halves meet on x = 0. For radiusX
    // 210, sweep 50 and a ring of 10 that is acos(135 / 220), about 52 degrees.
    double phi = theta;
    if (f > 0) {
        if (radiusY + t > 0) {
            double v = (radiusY * s + t) / (radiusY + t);
            v = v > 1 ? 1 : v < -1 ? -1 : v;
            phi = std::asin(v) * kArDeg;
        }
        MakeDimInput(12, false);
        MakeDimInput(13, false);
    } else {
        if (radiusX + t > 0) {
            double v = radiusX * c / (radiusX + t);
            v = v > 1 ? 1 : v < -1 ? -1 : v;
            phi = std::acos(v) * kArDeg;
        }
        SetDimFixed(12, false);
        SetDimFixed(13, false);
    }
    if (sweeps && std::isfinite(radiusX) && std::isfinite(radiusY))
        BuildArcs(phi);
    // Without a model this only fills points. It has to follow BuildArcs and precede outerHeight,
    // which reads the right-hand extrados end from points[5].
    ComputePoints(nullptr);
    outerHeight = points[5].y;
    outerWidth = 2 * t + openingWidth;
    SetDimDisplayValue(9, outerWidth);
    SetDimDisplayValue(10, outerHeight);
    SetDimDisplayValue(11, GetCrownAngle());
    HideOptions(2, 5);
    HideOptions(7, 8);
    ShowOption(6, 3);
    static const int32_t order[] = {2, 1, 0, 12, 13, 3, 4, 5, 6, 7, 8, 9, 10, 11, ListEnd};
    SetDimOrder(order, true);
}

// Expects the pointers already cleared by Calculate, as it overwrites them, and leaves either all
// four arcs or none.
void Arch::BuildArcs(double endAngle)
{
    int32_t perCircle = developing ? GetDefaultNSC() : GetCircleSegments();
    if (perCircle < 4)
        perCircle = 4;
    // The same count on every arc, so that the faces between them pair up.
    int32_t n = int32_t(std::ceil(perCircle * sweepAngle / 360.0));
    // At 72 segments a circle a sweep of 50 gives 10. The limits keep n between one segment and a
    // full circle's count.
    if (n < 1)
        n = 1;
    if (n > perCircle)
        n = perCircle;
    const double a = radiusX, b = radiusY, t = ringThickness;
    innerFront = new (std::nothrow) Arc3D(Point3D(0, 0, depth / 2), 1, 0, sweepAngle, 63, n, 0, 0);
    outerFront = new (std::nothrow) Arc3D(Point3D(0, 0, depth / 2), 1, 0, endAngle, 63, n, 0, 0);
    innerBack = new (std::nothrow) Arc3D(Point3D(0, 0, -depth / 2), 1, 0, sweepAngle, 63, n, 0, 0);
    outerBack = new (std::nothrow) Arc3D(Point3D(0, 0, -depth / 2), 1, 0, endAngle, 63, n, 0, 0);
    if (!innerFront || !outerFront || !innerBack || !outerBack) {
        ClearCurves();
        return;
    }
    // Elliptical: each chain point at its angle on radii (a, b) or (a + t, b + t).
    auto shape = [n](Arc3D* arc, double rx, double ry, double z, double end) {
        for (int32_t i = 0; i <= n; ++i) {
            const double u = end * i / n / kArDeg;
            arc->PointAt(i) = Point3D(rx * std::cos(u), ry * std::sin(u), z);
        }
    };
    shape(innerFront, a, b, depth / 2, sweepAngle);
    shape(outerFront, a + t, b + t, depth / 2, endAngle);
    shape(innerBack, a, b, -depth / 2, sweepAngle);
    shape(outerBack, a + t, b + t, -depth / 2, endAngle);
    if (crownWidth != 0 && crownHeight != 0) {
        TrimOuterArc(outerFront, innerFront);
        TrimOuterArc(outerBack, innerBack);
    }
}

// Cuts the outer chain where the joint, drawn from the intrados end, first crosses it. Only x and
// y are compared; if nothing is crossed the chain stays as it was.
void Arch::TrimOuterArc(Ellipse3D* outer, const Ellipse3D* inner)
{
    const int32_t last = inner->SegmentCount() - 1;
    if (last < 0)
        return;
    const Point3D s = inner->SegmentStart(last), e = inner->SegmentEnd(last);
    // The joint runs square to the intrados at its end.
    Point3D dir(e.y - s.y, -(e.x - s.x), 0);
    const double len = dir.Length();
    if (len <= 0)
        return;
    dir = dir * (1000000 / len);
    const Point3D reach = e + dir;
    for (int32_t i = 0; i < outer->SegmentCount(); ++i) {
        const Point3D a = outer->SegmentStart(i), b = outer->SegmentEnd(i);
        const double rx = b.x - a.x, ry = b.y - a.y, sx = reach.x - e.x, sy = reach.y - e.y;
        const double den = rx * sy - ry * sx;
        if (std::fabs(den) < 1e-15)
            continue;
        // u is the position along the outer segment and v along the joint. Both must lie in 0 to
        // 1, with a small tolerance so that a crossing at a shared point is not missed.
        const double u = ((e.x - a.x) * sy - (e.y - a.y) * sx) / den;
        const double v = ((e.x - a.x) * ry - (e.y - a.y) * rx) / den;
        if (u < -1e-9 || u > 1 + 1e-9 || v < -1e-9 || v > 1 + 1e-9)
            continue;
        const Point3D hit(a.x + u * rx, a.y + u * ry, a.z);
        // Points past the crossing move onto it instead of being removed, so the inner and outer
        // chains keep equal counts. With 10 segments and a hit at i = 7, points 8, 9 and 10
        // coincide.
        for (int32_t k = i + 1; k <= outer->SegmentCount(); ++k)
            outer->PointAt(k) = hit;
        return;
    }
}

// Angle in degrees between the last intrados chord and what it meets at the crown, or -1 without
// arcs. If the chord falls away at 30 degrees, the result is 120 against the mirrored half and 150
// against a level crown piece.
double Arch::GetCrownAngle()
{
    if (!innerFront)
        return -1;
    const int32_t last = innerFront->SegmentCount() - 1;
    if (last < 0)
        return -1;
    const Point3D first = innerFront->SegmentStart(last) - innerFront->SegmentEnd(last);
    // The left half mirrors the right: its matching direction is x negated.
    const Point3D second = crownWidth != 0 ? Point3D(-1, 0, 0) : Point3D(-first.x, first.y, -first.z);
    const double lu = first.Length(), lv = second.Length();
    if (lu <= 0 || lv <= 0)
        return -1;
    double c = (first.x * second.x + first.y * second.y + first.z * second.z) / (lu * lv);
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    return std::acos(c) * kArDeg;
}

// Shifts a point so that the intrados end falls on x = 0, gives it a half turn about the y axis if
// turn is not 0, then moves it to the centre. The shift must come before the turn, or the left
// half would move the wrong way.
Point3D Arch::Place(Point3D p, const Point3D& centre, double turn) const
{
    p.x -= radiusX * std::cos(sweepAngle / kArDeg);
    if (turn != 0) {
        p.x = -p.x;
        p.z = -p.z;
    }
    return p + centre;
}

void Arch::ComputePoints(Pattern3D* model)
{
    const double f = crownWidth;
    const Point3D centres[2] = {Point3D(f / 2, legHeight, 0), Point3D(-f / 2, legHeight, 0)};
    const double turns[2] = {0, 180};
    for (int32_t h = 0; h < 2; ++h) {
        if (model)
            AddHalfArch(model, centres[h], turns[h]);
        Point3D* q = points + 8 * h;
        if (!HasArcs()) {
            // Without arcs the ring collapses onto the springing line.
            for (int32_t i = 0; i < 8; ++i)
                q[i] = centres[h];
            continue;
        }
        // Each half stores four arc starts, then four ends, in this order. The half turn swaps
        // front and back, so points[14], taken from innerBack, lies on the front of the left half.
        const Arc3D* arcs[4] = {innerFront, outerFront, innerBack, outerBack};
        for (int32_t i = 0; i < 4; ++i) {
            q[i] = Place(arcs[i]->GetStartPoint(), centres[h], turns[h]);
            q[4 + i] = Place(arcs[i]->GetEndPoint(), centres[h], turns[h]);
        }
    }
    for (int32_t i = 0; i < 4; ++i) {
        points[16 + i] = points[i] - Point3D(0, legHeight, 0);
        points[20 + i] = points[8 + i] - Point3D(0, legHeight, 0);
    }
    const double dz = crownDepth / 2;
    // Crown corners: 24 and 25 are the lower front ones, 26 and 27 the upper, left before right;
    // 28 to 31 repeat them on the back.
    points[24] = Point3D(-f / 2, points[14].y, dz);
    points[25] = points[24] + Point3D(f, 0, 0);
    Point3D q = points[5];
    if (crownHeight != 0) {
        // The upper corner slides along the joint line until it is crownHeight above the intrados
        // end. From (10, 300) to (14, 310) with a height of 20, u is 2 and the corner is (18,
        // 320).
        const Point3D d = points[5] - points[4];
        const double want = points[4].y + crownHeight;
        if (std::fabs(d.y) > 1e-12) {
            const double u = (want - points[4].y) / d.y;
            q = points[4] + d * u;
        }
    }
    points[27] = Point3D(q.x, q.y, dz);
    points[26] = Point3D(-q.x, q.y, dz);
    for (int32_t i = 0; i < 4; ++i)
        points[28 + i] = points[24 + i] - Point3D(0, 0, crownDepth);
}

// Returns the index of the first dim found wrong, or -1. The sweep is tested first because a zero
// sweep also zeroes the radii when sizing by the opening, which would otherwise be reported as dim
// 4.
int32_t Arch::CheckDims(int32_t)
{
    Calculate(0);
    const double t = ringThickness, f = crownWidth;
    // A sweep of nothing leaves the semi-axes without a size.
    // Without a crown piece both extrados ends lie on x = 0; rounding must
    // not make the halves cross there.
    if (sweepAngle <= 0 || sweepAngle > 90 || points[15].x > points[5].x + 1e-9)
        return 3;
    if (f < 0 || f >= openingWidth)
        return 0;
    if (crownHeight < 0 || (crownHeight > 0 && crownHeight < t))
        return 12;
    if (crownDepth < 0 || (crownDepth > 0 && crownDepth < depth))
        return 13;
    if (openingWidth <= 0)
        return 1;
    if (rise <= 0)
        return 2;
    if (depth <= 0)
        return 7;
    if (legHeight < 0)
        return 6;
    if (t <= 0)
        return 8;
    if (radiusX <= 0 || radiusX + t < 0 || !std::isfinite(radiusX))
        return 4;
    if (radiusY <= 0 || radiusY + t < 0 || !std::isfinite(radiusY))
        return 5;
    return -1;
}
