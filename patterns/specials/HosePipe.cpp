// The hose: construction, parameters by version, its small queries and the
// dim check.
#include "patterns/specials/HosePipe.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Models a hose as a centre line of straights and bends with a round tube swept along it. The
// constructor declares the first dims and options, and SetUpParameters adds the later ones
// according to the stored version. CheckDims works on the nodes and their radii, building them
// from the path points when there are none yet. Build3D recalculates first, then samples the path
// slots into points with tangents, and carries a ring of points from one to the next to form the
// surface.
const double kHosePi = 3.14159265358979323846;

// Six choices closed by -1. GetSideOffset also knows six sides, numbered from SideChoiceBase, so a
// change of order or count here has to be matched in its axes table.
const int32_t kHoseSideChoices[] = {1709, 1710, 1535, 1536, 1189, 1191, -1};

} // namespace

HosePipe::HosePipe(int32_t patternNumber)
{
    // Number 0 leaves the hose without dims or options.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    AddDim(new (std::nothrow) PatternDim(0, 200, 76, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 2000, 120, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(2, 0, 1967, PatternDim::UnitLength), 0);
    static const int32_t radiusModes[] = {7029, 7030, -1};
    static const int32_t lengthModes[] = {6504, 553, -1};
    static const int32_t setupCount[] = {553, -1};
    AddOption(new (std::nothrow) PatternRealOption(0, 4, 0, 10000, 7381), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 7031, radiusModes), 0);
    AddOption(new (std::nothrow) PatternRealOption(2, 0, 0, 2147483647.0, 1685), 0);
    if (PatternOption* facets = new (std::nothrow) PatternIntegerOption(3, 12, 0, 240, 3744)) {
        facets->SetValueList(setupCount, false, 0, false);
        AddOption(facets, 0);
    }
    AddOption(new (std::nothrow) PatternSelectOption(4, 1, 120, lengthModes), 0);
}

HosePipe::~HosePipe()
{
    ClearPath();
}

void HosePipe::ClearPath()
{
    straights.DeleteAll();
    straights.SetSize(0);
    bends.DeleteAll();
    bends.SetSize(0);
}

int32_t HosePipe::GetCategory()
{
    // Number 3108 is above 2000, so it is pipework here while GetCategory2 reports it as cable
    // tray.
    return number > 2000 ? CategoryPipework : CategoryRound;
}

int32_t HosePipe::GetCategory2()
{
    return number == 3108 ? CategoryCableTray : GetCategory();
}

void HosePipe::Develop()
{
    ResetParts(1, 0);
}

void HosePipe::SetUpConnectors()
{
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
}

bool HosePipe::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    // Only end 1 is handled here, with role 0 as the diameter and role 3 as the length; other
    // requests go to the base class.
    if (flag == 0 && mode == 1) {
        if (role == 0)
            return SetInputDimValue(0, value) == 1;
        if (role == 3)
            return SetInputDimValue(1, value) == 1;
    }
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

double HosePipe::GetCentreLineLength()
{
    double total = GetPathLength();
    // The allowance may be negative: a path of 2000 with option 5 at -50 gives 1950.
    if (IsOptionUsed(5))
        total += GetOptionValue(5);
    return total;
}

void HosePipe::SetUpParameters()
{
    if (PatternOption* radius = GetOption(0))
        if (radius->captionTextId == -1)
            SetOptionCaption(0, 7381);
    RemoveGeneratedDims();

    static const int32_t setupCount[] = {553, -1};
    // Each block adds what one version introduced, and paramVersion stays untouched until the end
    // so that all the tests see the stored value. A hose stored at version 3 skips options 5 and 6
    // and gets 7, 8 and 9.
    if (paramVersion < 2)
        AddOption(new (std::nothrow) PatternRealOption(5, 0, -2147483647.0, 2147483647.0, 1592),
                  0);
    if (paramVersion < 3) {
        if (PatternOption* facets =
                new (std::nothrow) PatternIntegerOption(6, SideChoiceBase, 2, 240, 3744)) {
            facets->SetValueList(setupCount, false, 0, false);
            AddOption(facets, 0);
        }
    }
    // Option 6 is created with the same caption as option 3; this tells them apart, also on hoses
    // that already had it.
    SetOptionCaption(6, 78);
    if (paramVersion < 4) {
        AddOption(new (std::nothrow) PatternSelectOption(7, 2, 3762, kHoseSideChoices), 0);
        ConvertSelectOptionToChoices(7, kHoseSideChoices, false, SideChoiceBase);
    }
    if (paramVersion < 5) {
        AddOption(new (std::nothrow) PatternSelectOption(8, 0, 9718, kHoseSideChoices), 0);
        ConvertSelectOptionToChoices(8, kHoseSideChoices, false, SideChoiceBase);
        // Once option 8 stands beside it, option 7 needs a caption of its own in place of 3762.
        SetOptionCaption(7, 9717);
    }
    if (paramVersion < 6) {
        static const int32_t exact[] = {1604, -1};
        if (PatternOption* clearance =
                new (std::nothrow) PatternRealOption(9, SideChoiceBase, 0, 2147483647.0, 1156)) {
            clearance->SetValueList(exact, false, 0, false);
            AddOption(clearance, 0);
        }
    }
    if (paramVersion < CurrentVersion)
        paramVersion = CurrentVersion;
}

void HosePipe::GetSideOffset(int32_t option, Point3D& offset, int32_t& side)
{
    // This is a reference, so the reset below is written back into the option itself.
    double& value = GetOptionValue(option);
    if (!(value >= SideChoiceBase && value <= SideChoiceBase + 5))
        value = SideChoiceBase;
    // Adding 0.5 rounds to the nearest side. SideChoiceBase + 2 gives side 2, the axis (0, 1, 0),
    // and with a diameter of 200 the offset (0, 200, 0).
    side = int32_t(value - SideChoiceBase + 0.5);
    const double d = diameter;
    static const double axes[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0},
                                      {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    offset = Point3D(axes[side][0] * d, axes[side][1] * d, axes[side][2] * d);
}

int32_t HosePipe::CheckDims(int32_t)
{
    const double limit = GetUnitScale() / 25.0;
    // Holds the index of the dim at fault, or -1 when none is. Later checks overwrite earlier
    // ones, so with dims 0 and 2 both bad the answer is 2.
    int32_t result = -1;
    const double d0 = GetDimValue(0);
    // Written as a negated comparison so that a value that is not a number fails too.
    if (!(d0 >= limit))
        result = 0;
    if (!(GetDimValue(1) >= limit))
        result = 1;
    if (!(GetDimValue(2) >= 0))
        result = 2;
    if (nodes.Count() == 0 && pathPoints.Count() > 0)
        RebuildNodes();
    const int32_t n = nodes.Count();
    // Inner nodes only, as the two ends carry no bend. With a diameter of 200 a radius of 40 is
    // refused and 50 passes; a radius of 0 is not tested.
    for (int32_t i = 1; i + 1 < n; ++i)
        if (nodeRadii.At(i) > 0 && nodeRadii.At(i) < d0 * 0.25)
            result = 0;
    // A bend whose tangent runs past the free end of the first or last leg.
    auto tangentTooLong = [&](int32_t a, int32_t prev, int32_t next, int32_t freeEnd) {
        const double r = nodeRadii.At(a);
        if (!(r > 0))
            return false;
        const Point3D u = nodes.At(prev).Minus(nodes.At(a));
        const Point3D w = nodes.At(next).Minus(nodes.At(a));
        if (!(u.Length() > 0) || !(w.Length() > 0))
            return false;
        double c = u.Unit().Dot(w.Unit());
        // Rounding can push the cosine just past 1 or -1, where acos has no result.
        c = c > 1 ? 1 : (c < -1 ? -1 : c);
        const double v = std::acos(c) * 180.0 / kHosePi;
        // The tangent length of the bend. Legs at 90 degrees give r * tan(45) = r, so a radius of
        // 300 does not fit a leg of 250; legs in one line give 0.
        const double reach = r * std::tan((180.0 - v) / 2.0 * kHosePi / 180.0);
        return reach > nodes.At(freeEnd).DistanceTo(nodes.At(a));
    };
    // With three nodes the single bend is tested against both free ends, here and in the next
    // check.
    if (n >= 3 && tangentTooLong(1, 0, 2, 0))
        result = 1;
    if (n >= 3 && tangentTooLong(n - 2, n - 3, n - 1, n - 1))
        result = 1;
    return result;
}

void HosePipe::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    // An option value outside the range falls back to the general circle segments, and then to 24.
    double perTurn = GetOptionValue(6);
    if (!(perTurn >= 2 && perTurn <= 240))
        perTurn = GetCircleSegments();
    if (!(perTurn >= 2 && perTurn <= 240))
        perTurn = 24;
    double around = GetOptionValue(3);
    // A ring needs at least three points to enclose anything, hence the higher lower limit than
    // along the bend.
    if (!(around >= 3 && around <= 240))
        around = GetCircleSegments();
    if (!(around >= 3 && around <= 240))
        around = 24;

    // The centre line as points with their tangents, from start to end.
    DynArray<Point3D> points;
    DynArray<Point3D> tangents;
    auto add = [&](Point3D p, Point3D t) {
        // Where one piece ends and the next begins the point would come twice. It is kept once
        // with the later tangent, which avoids a line of no length and two rings in the same
        // place.
        if (points.Count() > 0 && points.At(points.Count() - 1).DistanceTo(p) < 1e-9) {
            tangents.At(tangents.Count() - 1) = t;
            return;
        }
        points.InsertAt(p, -1);
        tangents.InsertAt(t, -1);
    };
    for (int32_t k = 0; k < GetSlotCount(); ++k) {
        if (Line3D* s = StraightAt(k)) {
            const Point3D d = s->GetEnd().Minus(s->GetStart());
            if (!(d.Length() > 0))
                continue;
            const Point3D t = d.Unit();
            add(s->GetStart(), t);
            add(s->GetEnd(), t);
        } else if (BendArc* arc = BendAt(k)) {
            if (arc->degenerate || !(arc->sweep > 0))
                continue;
            // A sweep of 90 degrees at 24 per turn gives 6 steps of 15 degrees and 7 points.
            // Rounding up yields at least one step, so the divisions by steps are sound.
            const int32_t steps = int32_t(std::ceil(arc->sweep / 360.0 * perTurn));
            for (int32_t i = 0; i <= steps; ++i) {
                const double a = arc->sweep * i / steps * kHosePi / 180.0;
                // The direction of travel on the arc: along perpendicular at its start, and
                // against radial after 90 degrees.
                const Point3D t = arc->perpendicular.Times(std::cos(a))
                                      .Minus(arc->radial.Times(std::sin(a)));
                add(arc->PointAt(arc->sweep * i / steps), t);
            }
        }
    }
    const int32_t n = points.Count();
    if (n < 2)
        return;

    for (int32_t i = 0; i + 1 < n; ++i)
        model->AddLine(points.At(i), points.At(i + 1), 1, 63);

    // Rings carried along the centre line without twisting.
    const double r = diameter / 2;
    const int32_t m = int32_t(around);
    Point3D t0 = tangents.At(0);
    // The helper axis must not lie along the tangent, or nothing would remain after the projection
    // below; a steep tangent therefore takes y instead of z.
    Point3D normal = std::fabs(t0.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(0, 1, 0);
    normal = normal.Minus(t0.Times(normal.Dot(t0))).Unit();
    DynArray<Point3D> previous;
    for (int32_t i = 0; i < n; ++i) {
        const Point3D t = tangents.At(i);
        // The previous normal loses only its part along the new tangent, so it turns no more than
        // the path does. If nothing is left, it starts again from a fixed axis.
        normal = normal.Minus(t.Times(normal.Dot(t)));
        if (!(normal.Length() > 1e-12))
            normal = std::fabs(t.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(0, 1, 0);
        normal = normal.Minus(t.Times(normal.Dot(t))).Unit();
        const Point3D binormal(t.y * normal.z - t.z * normal.y, t.z * normal.x - t.x * normal.z,
                               t.x * normal.y - t.y * normal.x);
        DynArray<Point3D> ring;
        for (int32_t j = 0; j < m; ++j) {
            const double a = 2 * kHosePi * j / m;
            ring.InsertAt(points.At(i)
                              .Plus(normal.Times(r * std::cos(a)))
                              .Plus(binormal.Times(r * std::sin(a))),
                          -1);
        }
        // The first ring has no predecessor. Points with the same j face each other because each
        // ring starts at the carried normal, and the modulo closes the tube: with 24 points, 23
        // joins 0.
        if (i > 0 && r > 0)
            for (int32_t j = 0; j < m; ++j) {
                const int32_t k = (j + 1) % m;
                model->AddQuad(previous.At(j), previous.At(k), ring.At(k), ring.At(j), 0);
            }
        previous.RemoveAll();
        for (int32_t j = 0; j < m; ++j)
            previous.InsertAt(ring.At(j), -1);
    }

    auto marker = [&](Point3D p, Point3D out, int32_t end) {
        // Ends count from 1, and one without an end code gets no marker.
        if (end > endCodes.Count())
            return;
        Point3D side = std::fabs(out.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(0, 1, 0);
        Point3D d2(out.y * side.z - out.z * side.y, out.z * side.x - out.x * side.z,
                   out.x * side.y - out.y * side.x);
        d2 = d2.Unit();
        const Point3D d3(out.y * d2.z - out.z * d2.y, out.z * d2.x - out.x * d2.z,
                         out.x * d2.y - out.y * d2.x);
        model->AddEndInfoAxes(p, out, d2, d3, end);
    };
    // The tangents run from start to end, so the first is reversed to point out of the hose, while
    // the last already does.
    marker(points.At(0), tangents.At(0).Negated(), 1);
    marker(points.At(n - 1), tangents.At(n - 1), 2);
}
