// The flexible duct: parameters, route upkeep, the spline centre line and
// its model.
#include "patterns/designitems/CADFlex.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/elements/TubeAlongPath.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Models a flexible duct as a round tube along a smooth curve. The route is a list of path points,
// set by RouteBetween or AddPathPoint or, when empty, made by Calculate as a straight run. Build3D
// calls Calculate to settle the sizes and clean the route, then BuildCentreLine to turn it into
// evenly spaced points, and draws from those. routePrepared tells whether spikes have been removed
// since points were last added or removed, so code that does either must clear it. Lengths are
// compared with the tolerance given here, 0.001 without a database.
double FlexTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

// The cubic (or lower, for few points) clamped B-spline through the
// control points at u in [0, 1].
Point3D FlexSplinePoint(DynArray<Point3D>& control, const DynArray<double>& knots, int32_t order,
                        double u)
{
    const int32_t n = control.Count();
    DynArray<double>& k = const_cast<DynArray<double>&>(knots);
    // de Boor on the knot span holding u.
    int32_t span = order - 1;
    // Stops at the last span, so u = 1 yields the last control point. Five points of order 4 have
    // the knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1, and u = 0.5 moves the span from 3 to 4.
    while (span < n - 1 && u >= k.At(span + 1))
        ++span;
    Point3D d[4];
    for (int32_t j = 0; j < order; ++j)
        d[j] = control.At(span - order + 1 + j);
    // j runs downwards because d[j - 1] must still hold the value of the previous level.
    for (int32_t r = 1; r < order; ++r)
        for (int32_t j = order - 1; j >= r; --j) {
            const int32_t i = span - order + 1 + j;
            const double den = k.At(i + order - r) - k.At(i);
            // Repeated knots can give a zero width; a = 0 then avoids the division.
            const double a = den > 0 ? (u - k.At(i)) / den : 0;
            d[j] = d[j - 1].Times(1 - a).Plus(d[j].Times(a));
        }
    return d[order - 1];
}

} // namespace

CADFlex::CADFlex(int32_t patternNumber)
{
    // Number 0 stays empty. Otherwise dim 0 is the diameter, dim 1 the length, option 2 the
    // segment length and option 3 the factor for the larger rings.
    if (patternNumber == 0)
        return;
    AddDim(new (std::nothrow) PatternDim(0, 200, 76, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 2000, 120, PatternDim::UnitLength), 0);
    AddOption(new (std::nothrow) PatternRealOption(0, 10, -50, 100, -1), 0);
    AddOption(new (std::nothrow) PatternRealOption(1, 50, 0, 500, -1), 0);
    AddOption(new (std::nothrow) PatternRealOption(2, 50, 0.01, 500, -1), 0);
    AddOption(new (std::nothrow) PatternRealOption(3, 1.1, 0.1, 2.0, -1), 0);
    number = patternNumber;
}

CADFlex::~CADFlex() = default;

int32_t CADFlex::GetCategory()
{
    return number > 2000 ? CategoryPipework : CategoryRound;
}

int32_t CADFlex::GetCategory2()
{
    // 3873 is above 2000, so GetCategory alone would report it as pipework.
    return number == 3873 ? CategoryCableTray : GetCategory();
}

void CADFlex::Develop()
{
    ResetParts(0, 0);
}

void CADFlex::SetUpConnectors()
{
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
}

bool CADFlex::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (flag == 0 && mode == 1) {
        if (role == 0)
            return SetInputDimValue(0, value) == 1;
        if (role == 3)
            return SetInputDimValue(1, value) == 1;
    }
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

void CADFlex::SetUpParameters()
{
    FixOption(0, true);
    FixOption(1, true);
    SetOptionCaption(2, 1587);
    SetOptionCaption(3, 5106);
    // The blocks test the stored version, which is raised once at the end: an item at version 1
    // passes through all of them, one at version 3 gets just dim 2.
    if (paramVersion < 2) {
        static const int32_t yesNo[] = {65, 66, -1};
        // Option 4 caps the length; 0 means no cap, since its value must exceed the tolerance to
        // take effect.
        AddOption(new (std::nothrow) PatternRealOption(4, 0, 0, 2147483647.0, 1685), 0);
        AddOption(new (std::nothrow) PatternSelectOption(5, 0, 5208, yesNo), 0);
    }
    if (paramVersion < 3) {
        static const int32_t setupCount[] = {553, -1};
        if (PatternOption* facets = new (std::nothrow) PatternIntegerOption(6, 12, 2, 240, 3744)) {
            facets->SetValueList(setupCount, false, 0, false);
            AddOption(facets, 0);
        }
    }
    if (paramVersion < 4) {
        // Dim 2 starts as a copy of the length, and BuildCentreLine later writes the measured
        // length into it.
        AddDim(new (std::nothrow) PatternDim(2, GetDimValue(1), 3092, PatternDim::UnitLength), 0);
        SetDimDisplay(2);
    }
    if (paramVersion < CurrentVersion)
        paramVersion = CurrentVersion;
}

double CADFlex::SegmentLength()
{
    // A stored step outside the option's range would stall the centre line.
    double s = GetOptionValue(2);
    // Negated so that NaN also ends up at 0.01.
    if (!(s >= 0.01))
        s = 0.01;
    if (s > 500)
        s = 500;
    return s;
}

// Returns the index of the dim at fault, or -1 when none is. Length 2000 with a step of 1.9 makes
// about 1053 segments, over the limit of 1000, and reports dim 1.
int32_t CADFlex::CheckDims(int32_t)
{
    const double t = FlexTolerance();
    const double lmax = GetOptionValue(4);
    const double l = GetDimValue(1);
    const double s = GetOptionValue(2);
    if (lmax > t && l > lmax)
        return 1;
    if (s > t && l / s > 1000)
        return 1;
    if (!(GetDimValue(0) > 0) || !(l > 0))
        return !(GetDimValue(0) > 0) ? 0 : 1;
    return -1;
}

void CADFlex::AdjustSizesForThickness()
{
    Calculate(0);
    GetDimValue(0) += 2 * GetMaterialThickness();
}

void CADFlex::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    const double t = FlexTolerance();
    diameter = GetDimValue(0);
    length = GetDimValue(1);
    for (int32_t i = 0; i < 4; ++i)
        optionValues[i] = GetOptionValue(i);
    const double lmax = GetOptionValue(4);
    if (lmax > t && length > lmax + t) {
        length = lmax;
        GetDimValue(1) = length;
    }
    if (pathPoints.Count() == 0) {
        AddPathPoint(Point3D(0, 0, 0), false);
        AddPathPoint(Point3D(length / 2, 0, 0), false);
        AddPathPoint(Point3D(length, 0, 0), false);
    } else if (IsPathStraight()) {
        const Point3D p0 = pathPoints.At(0);
        const double span = pathPoints.At(pathPoints.Count() - 1).DistanceTo(p0);
        // Scales a straight route about its first point: points at 0, 500 and 1000 with length
        // 2000 move to 0, 1000 and 2000. The span test keeps coinciding ends from causing a
        // division by zero.
        if (span > t)
            for (int32_t i = 1; i < pathPoints.Count(); ++i)
                pathPoints.At(i) = p0.Plus(pathPoints.At(i).Minus(p0).Times(length / span));
    }
    RemoveSpikes();
}

void CADFlex::RemovePathPointsNear(Point3D point)
{
    const double t = FlexTolerance();
    // Walks backwards so that a removal does not shift points still to be checked.
    for (int32_t i = pathPoints.Count() - 1; i >= 0; --i)
        if (pathPoints.At(i).IsNear(point, t))
            pathPoints.RemoveAt(i);
    routePrepared = false;
}

bool CADFlex::AddPathPoint(Point3D point, bool removeNearFirst)
{
    if (removeNearFirst)
        RemovePathPointsNear(point);
    const int32_t n = pathPoints.Count();
    // A point that repeats the last one is not stored; the result is then true while the route
    // still waits for RemoveSpikes.
    if (n > 0 && pathPoints.At(n - 1).IsNear(point, FlexTolerance()))
        return !routePrepared;
    pathPoints.InsertAt(point, -1);
    routePrepared = false;
    return true;
}

bool CADFlex::IsPathStraight()
{
    const int32_t n = pathPoints.Count();
    if (n <= 3)
        return true;
    const Point3D first = pathPoints.At(0);
    const Point3D last = pathPoints.At(n - 1);
    const double span = first.DistanceTo(last);
    if (!(span > FlexTolerance()))
        return false;
    // The detour through a point may exceed the span by one percent of the diameter. For diameter
    // 200 that is 2, so over a span of 1000 a middle point may lie about 31 off the line.
    const double limit = GetDimValue(0) / 100;
    for (int32_t i = 1; i + 1 < n; ++i) {
        const Point3D p = pathPoints.At(i);
        if (!(std::fabs(p.DistanceTo(first) + p.DistanceTo(last) - span) < limit))
            return false;
    }
    return true;
}

void CADFlex::RemoveSpikes()
{
    if (routePrepared)
        return;
    // Each removal shortens the route, so the walk ends.
    int32_t i = 1;
    while (i + 1 < pathPoints.Count()) {
        const Point3D p = pathPoints.At(i - 1).Minus(pathPoints.At(i)).Unit();
        const Point3D q = pathPoints.At(i + 1).Minus(pathPoints.At(i)).Unit();
        // Both unit vectors start at point i, so a product near 1 means the route doubles back,
        // here within about 8 degrees. i stays put after a removal because the next point has
        // moved to that index.
        if (p.Dot(q) > 0.99) {
            pathPoints.RemoveAt(i + 1);
            pathPoints.RemoveAt(i);
        } else {
            ++i;
        }
    }
    routePrepared = true;
}

// Even steps of u are not even in length, so the spline is first sampled finely and a walk over
// the samples then places points h apart. The last gap can be shorter.
void CADFlex::BuildCentreLine()
{
    centreLine.RemoveAll();
    samples.RemoveAll();
    const double t = FlexTolerance();
    const int32_t n = pathPoints.Count();
    if (n == 0)
        return;
    // Half a segment, because Build3D alternates small and large rings and one segment spans a
    // pair.
    const double h = SegmentLength() / 2;
    const double lmax = GetOptionValue(4);
    const Point3D first = pathPoints.At(0);
    if (n == 1) {
        centreLine.InsertAt(first, -1);
        SetDimDisplayValue(2, 0);
        return;
    }
    // Clamped B-spline of order up to 4 over the route.
    const int32_t order = n < 4 ? n : 4;
    DynArray<double> knots;
    for (int32_t i = 0; i < order; ++i)
        knots.InsertAt(0.0, -1);
    // Six points of order 4 get the inner knots 1/3 and 2/3, which makes n + order = 10 knots in
    // all.
    for (int32_t i = 1; i <= n - order; ++i)
        knots.InsertAt(double(i) / (n - order + 1), -1);
    for (int32_t i = 0; i < order; ++i)
        knots.InsertAt(1.0, -1);
    double polyline = 0;
    for (int32_t i = 1; i < n; ++i)
        polyline += pathPoints.At(i).DistanceTo(pathPoints.At(i - 1));
    // A polyline of 2000 with h = 25 gives 80 steps. The bounds come before the conversion, as a
    // huge or NaN value has no valid integer.
    double wanted = std::ceil(polyline / h);
    if (!(wanted >= 48))
        wanted = 48;
    if (wanted > MaxCentreLinePoints)
        wanted = MaxCentreLinePoints;
    const int32_t steps = int32_t(wanted);
    for (int32_t i = 0; i <= steps; ++i)
        samples.InsertAt(FlexSplinePoint(pathPoints, knots, order, double(i) / steps), -1);

    centreLine.InsertAt(first, -1);
    Point3D q = first;
    double gathered = 0;
    double u = 0;
    bool cut = false;
    for (int32_t i = 1; i < samples.Count() && !cut; ++i) {
        const Point3D s = samples.At(i);
        // Each output point moves q forward by the rest of a step, so the
        // walk over one sample ends.
        while (!cut) {
            const double d = s.DistanceTo(q);
            if (!(d > t))
                break;
            if (std::fabs(lmax) > t && u + d > lmax) {
                cut = true;
                break;
            }
            if (gathered + d >= h) {
                // With h = 25 and samples 10 apart, gathered is 20 when the third sample lies 10
                // ahead, so the point is set 5 along. The next turn of the loop handles the other
                // 5.
                q = q.Plus(s.Minus(q).Unit().Times(h - gathered));
                if (centreLine.Count() >= MaxCentreLinePoints) {
                    cut = true;
                    break;
                }
                centreLine.InsertAt(q, -1);
                u += h;
                gathered = 0;
            } else {
                q = s;
                gathered += d;
                break;
            }
        }
    }
    double result;
    if (cut && std::fabs(lmax) > t) {
        result = lmax;
    } else {
        const Point3D last = pathPoints.At(n - 1);
        // Closes the gap to the end of the route when less than h remains.
        if (centreLine.At(centreLine.Count() - 1).DistanceTo(last) > t)
            centreLine.InsertAt(last, -1);
        result = IsPathStraight() ? first.DistanceTo(last) : u;
    }
    SetDimDisplayValue(2, result);
}

void CADFlex::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    BuildCentreLine();
    const int32_t n = centreLine.Count();
    if (n < 2)
        return;
    for (int32_t i = 0; i + 1 < n; ++i)
        model->AddLine(centreLine.At(i), centreLine.At(i + 1), 1, 63);
    if (GetOptionValue(5) != 1) {
        double facets = GetOptionValue(6);
        // Option 6 admits 2, which is too few for a ring and so falls back like any value out of
        // range.
        if (!(facets >= 3 && facets <= 240))
            facets = GetCircleSegments();
        if (!(facets >= 3 && facets <= 240))
            facets = 24;
        // Every second ring is the larger one of the corrugation.
        double k = GetOptionValue(3);
        if (!(k >= 0.1 && k <= 2.0))
            k = 1.1;
        DynArray<double> radii;
        // Diameter 200 and k = 1.1 make the radii alternate between 100 and 110.
        for (int32_t i = 0; i < n; ++i)
            radii.InsertAt(i % 2 ? k * diameter / 2 : diameter / 2, -1);
        AddTubeAlongPath(model, centreLine, diameter / 2, &radii, int32_t(facets));
    }
    const Point3D startOut = centreLine.At(0).Minus(centreLine.At(1)).Unit();
    const Point3D endOut = centreLine.At(n - 1).Minus(centreLine.At(n - 2)).Unit();
    auto marker = [&](Point3D p, Point3D out, int32_t end) {
        if (end > endCodes.Count())
            return;
        // An axis not parallel to out keeps the cross product from vanishing. For out along x, d2
        // points along -y and d3 along -z.
        const Point3D side = std::fabs(out.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(0, 1, 0);
        Point3D d2(out.y * side.z - out.z * side.y, out.z * side.x - out.x * side.z,
                   out.x * side.y - out.y * side.x);
        d2 = d2.Unit();
        const Point3D d3(out.y * d2.z - out.z * d2.y, out.z * d2.x - out.x * d2.z,
                         out.x * d2.y - out.y * d2.x);
        model->AddEndInfoAxes(p, out, d2, d3, end);
    };
    marker(centreLine.At(0), startOut, 1);
    marker(centreLine.At(n - 1), endOut, 2);
}

bool CADFlex::RouteBetween(Point3D a, Point3D da, Point3D b, Point3D db,
                           const DynArray<Point3D>* via)
{
    if (!item)
        return false;
    item->EnsureTransform();
    double w = GetDimValue(0);
    // via may be null. It must not be pathPoints itself, which is cleared before via is read.
    DynArray<Point3D>* v = const_cast<DynArray<Point3D>*>(via);
    double g = a.DistanceTo(b);
    if (v && v->Count() > 0) {
        const double g1 = a.DistanceTo(v->At(0));
        const double g2 = b.DistanceTo(v->At(v->Count() - 1));
        g = g1 < g2 ? g1 : g2;
    }
    if (g > 10 * w)
        w = g / 4;
    // t is the straight lead at each end. With diameter 200, a gap of 300 gives 100 and a gap of
    // 1000 gives 200, while a gap of 3000 first raises w to 750 and gives 750.
    const double t = g < 2 * w ? g / 3 : w;
    const Point3D a1 = a;
    const Point3D b1 = b;
    pathPoints.RemoveAll();
    routePrepared = false;
    AddPathPoint(a1, false);
    // Two points along the end direction make the curve leave the end in line with it.
    AddPathPoint(a1.Plus(da.Times(t / 4)), false);
    AddPathPoint(a1.Plus(da.Times(t)), false);
    if (v)
        for (int32_t i = 0; i < v->Count(); ++i)
            AddPathPoint(v->At(i), false);
    AddPathPoint(b1.Plus(db.Times(t)), false);
    AddPathPoint(b1.Plus(db.Times(t / 4)), false);
    AddPathPoint(b1, false);
    // Takes the direct distance, so that Calculate scales a straight route by 1 and b stays in
    // place unless option 4 caps the length.
    SetInputDim(1, a1.DistanceTo(b1));
    MakeModel3D();
    return true;
}

// Makes Build3D draw just the centre line. The result must go to EndQuickModel; nested pairs work
// too, as the inner one saves and restores 1.
int32_t CADFlex::BeginQuickModel()
{
    const int32_t saved = int32_t(GetOptionValue(5));
    GetOptionValue(5) = 1;
    return saved;
}

void CADFlex::EndQuickModel(int32_t saved)
{
    GetOptionValue(5) = saved;
}
