/*
 * Lays splitters through a segmented bend, builds them in 3D, measures their area and develops
 * them flat. Each use starts from the same outline: the upper edge from first joint to last, then
 * the lower edge back, so point k always faces point total - 1 - k. The outline is read from the
 * bend's joint profiles, or from its section depth along an arc when smooth, so the bend must have
 * its joints before any of this runs.
 */
#include "patterns/elements/SegBendSplitters.h"

#include <algorithm>
#include <cmath>

#include "core/VokText.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

const double kSbsPi = 3.14159265358979323846;
// More splitters than the option allows are not laid out.
const int32_t kSbsMaxCount = 100;
const int32_t kSbsMaxSteps = 10000;

// Half the length of the cross product of two sides, which gives 0 when the corners fall on one
// line.
double SbsTriangle(const Point3D& a, const Point3D& b, const Point3D& c)
{
    const Point3D u = b - a, v = c - a;
    const double x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z, z = u.x * v.y - u.y * v.x;
    return std::sqrt(x * x + y * y + z * z) / 2;
}

} // namespace

// The count is held between 0 and 100: -5 becomes 0, for which the loops over splitters do
// nothing, and 250 becomes 100.
SegBendSplitters::SegBendSplitters(Pattern* ownerPattern, SegmentBendBaseElement* bendElement,
                                   int32_t splitters, double allowance, int32_t smoothFlag)
    : PatternElement(ownerPattern, 0), bend(bendElement), edgeAllowance(allowance),
      smooth(smoothFlag), count(std::max(0, std::min(kSbsMaxCount, splitters)))
{
}

SegBendSplitters::~SegBendSplitters() = default;

// Joint 0 and the last joint are the square ends; those between sit on the mitres. A 90 degree
// bend of four gores has a half gore angle of 15, so its joints lie at 0, 15, 45, 75 and 90. The
// bend must not be null.
double SegBendSplitters::JointAngle(int32_t joint) const
{
    const int32_t n = bend->Gores();
    if (joint <= 0)
        return 0;
    if (joint >= n)
        return bend->angle;
    return (2 * joint - 1) * bend->halfGoreAngle;
}

void SegBendSplitters::PointOnJointProfile(int32_t joint, double fraction, bool upper,
                                           Point3D& at)
{
    DuctEnd* profile = joint >= 0 && joint < bend->joints.Count() ? bend->joints.At(joint)
                                                                   : nullptr;
    if (!profile || profile->Count() < 2)
        return;
    // Distance from the bend centre along the joint's line: the throat is
    // the nearest.
    const double a = (180 - JointAngle(joint)) * kSbsPi / 180;
    const Point3D centre = bend->bendCentre;
    auto along = [&](const Point3D& p) {
        return (p.x - centre.x) * std::cos(a) + (p.y - centre.y) * std::sin(a);
    };
    // The extent comes from the profile's own points, so the fraction follows the real width of
    // this joint, longer on a mitre than on a square end.
    double low = along(profile->GetPoint(0)), high = low;
    for (int32_t k = 1; k < profile->Count(); ++k) {
        const double u = along(profile->GetPoint(k));
        low = std::min(low, u);
        high = std::max(high, u);
    }
    // Maps -1 to 1 onto the extent: from 100 to 500, a fraction of -0.5 gives 200.
    const double target = low + (high - low) * (fraction + 1) / 2;
    for (int32_t k = 0; k + 1 < profile->Count(); ++k) {
        const Point3D p = profile->GetPoint(k), q = profile->GetPoint(k + 1);
        if (p == q)
            continue;
        // The side asked for, crossing the target in either direction.
        if ((p.z >= 0) != upper && (q.z >= 0) != upper)
            continue;
        // An edge running square to the joint's line has equal ends here and is passed over, which
        // also keeps the division below from being by zero.
        const double up = along(p), uq = along(q);
        if (!((up <= target && target <= uq) || (uq <= target && target <= up)) || up == uq)
            continue;
        const double t = (target - up) / (uq - up);
        at = p + (q - p) * t;
        // An edge with just one end on the wanted side may be cut beyond z = 0, so the sign is
        // forced to the side asked for.
        at.z = upper ? std::fabs(at.z) : -std::fabs(at.z);
        return;
    }
}

bool SegBendSplitters::CollectOutline(double fraction, DynArray<Point3D>& outline,
                                      int32_t developing)
{
    outline.RemoveAll();
    if (!bend || bend->joints.Count() < 2)
        return false;
    if (smooth)
        return CollectSmoothOutline(fraction, outline, developing);
    // Declared outside both loops on purpose: a joint that yields no point repeats the one before
    // it, and the outline still holds two points per joint, as the pairing needs.
    Point3D at;
    const int32_t n = bend->joints.Count();
    for (int32_t j = 0; j < n; ++j) {
        PointOnJointProfile(j, fraction, true, at);
        outline.InsertAt(at, -1);
    }
    for (int32_t j = n - 1; j >= 0; --j) {
        PointOnJointProfile(j, fraction, false, at);
        outline.InsertAt(at, -1);
    }
    return true;
}

bool SegBendSplitters::CollectSmoothOutline(double fraction, DynArray<Point3D>& outline,
                                            int32_t developing)
{
    // Radius round the bend centre at this fraction of the width.
    const double rc = bend->centreRadius;
    const double r = bend->throatRadius + (fraction + 1) / 2 * bend->width1;
    const double a = bend->angle;
    const int32_t m = developing ? GetDefaultNSC() : GetCircleSegments();
    const double s = a / 180 * m;
    // A 90 degree bend at 48 segments to the circle gets 12 steps and so 26 outline points. The
    // limits guarantee at least one step and stop a huge or non-finite value from running away.
    const int32_t steps = std::isfinite(s) ? std::max(1, std::min(kSbsMaxSteps, int32_t(s))) : 1;
    DynArray<Point3D> upper;
    for (int32_t i = 0; i <= steps; ++i) {
        const double t = (180 - i * a / steps) * kSbsPi / 180;
        const Point3D p = bend->bendCentre + Point3D(r * std::cos(t), r * std::sin(t), 0);
        // The depth query measures x from the centre of the bend's start, hence the added centre
        // radius. It answers 0 for a reducing bend or a point outside the section, and then no
        // smooth splitter is made; the outline is still empty at that moment.
        const double h = bend->GetSectionDepthAt(p.x - bend->bendCentre.x + rc, p.y) / 2;
        if (!(h > 0))
            return false;
        upper.InsertAt(Point3D(p.x, p.y, h), -1);
    }
    for (int32_t i = 0; i < upper.Count(); ++i)
        outline.InsertAt(upper.At(i), -1);
    for (int32_t i = upper.Count() - 1; i >= 0; --i) {
        Point3D p = upper.At(i);
        p.z = -p.z;
        outline.InsertAt(p, -1);
    }
    return true;
}

void SegBendSplitters::AddSplitter3D(Pattern3D* model, const DynArray<Point3D>& outline)
{
    const int32_t total = outline.Count(), n = total / 2;
    DynArray<Point3D>& o = const_cast<DynArray<Point3D>&>(outline);
    for (int32_t i = 0; i + 2 <= n; ++i) {
        // Four outline pairs give three quads with edge values 13, 13 and 15 when mitred, or 13, 5
        // and 7 when smooth.
        int32_t edges = smooth && i > 0 ? 5 : 13;
        if (i == n - 2)
            edges += 2;
        model->AddQuad(o.At(i), o.At(i + 1), o.At(total - 2 - i), o.At(total - 1 - i), edges);
    }
}

void SegBendSplitters::AddAll3D(Pattern3D* model)
{
    if (!model || !bend)
        return;
    DynArray<Point3D> outline;
    // Fractions divide the width evenly: three splitters lie at -0.5, 0 and 0.5, none of them on
    // the throat or heel.
    for (int32_t i = 1; i <= count; ++i)
        if (CollectOutline(Fraction(i, count), outline, 0))
            AddSplitter3D(model, outline);
}

double SegBendSplitters::SurfaceArea()
{
    double area = 0;
    DynArray<Point3D> o;
    for (int32_t i = 1; i <= count; ++i) {
        if (!CollectOutline(Fraction(i, count), o, 1))
            continue;
        const int32_t total = o.Count(), n = total / 2;
        // Each quad is measured as two triangles sharing a diagonal. The outline is collected as
        // for developing, so a smooth splitter is measured with the steps its flat part has, but
        // without the edge allowance.
        for (int32_t k = 0; k + 2 <= n; ++k)
            area += SbsTriangle(o.At(k), o.At(k + 1), o.At(total - 2 - k)) +
                    SbsTriangle(o.At(k), o.At(total - 2 - k), o.At(total - 1 - k));
    }
    return area;
}

// Straightens the strip step by step: each step is turned onto +Y about its starting point, and
// everything after it on both edges turns along. Z stays as it is, so the width survives. Each
// later angle is therefore the fold against the part already straightened.
void SegBendSplitters::UnfoldOutline(DynArray<Point3D>& outline, DynArray<double>* foldAngles)
{
    if (foldAngles)
        foldAngles->RemoveAll();
    const int32_t total = outline.Count(), n = total / 2;
    for (int32_t i = 1; i < n; ++i) {
        Point3D v = outline.At(i) - outline.At(i - 1);
        v.z = 0;
        const double len = std::sqrt(v.x * v.x + v.y * v.y);
        if (!(len > 0))
            continue;
        // The turn that brings this step onto +Y.
        const double alpha = std::atan2(v.x, v.y) * 180 / kSbsPi;
        const double c = std::cos(alpha * kSbsPi / 180), s = std::sin(alpha * kSbsPi / 180);
        const Point3D pivot = outline.At(i - 1);
        auto turn = [&](Point3D& p) {
            const double x = p.x - pivot.x, y = p.y - pivot.y;
            p.x = pivot.x + x * c - y * s;
            p.y = pivot.y + x * s + y * c;
        };
        for (int32_t k = i; k < n; ++k) {
            turn(outline.At(k));
            turn(outline.At(total - 1 - k));
        }
        // The first turn only lines the strip up with +Y and is no fold. An even 90 degree bend of
        // four gores leaves three folds of 30. A step without length records nothing.
        if (i >= 2 && foldAngles)
            foldAngles->InsertAt(alpha, -1);
    }
}

void SegBendSplitters::DevelopSplitter(DynArray<Point3D>& outline, int32_t number,
                                       double rollRadius)
{
    DynArray<double> folds;
    UnfoldOutline(outline, &folds);
    const int32_t total = outline.Count(), n = total / 2;
    if (n < 2)
        return;
    ResetParts(1, 0);
    StartPart();
    StartIsland(2, 1);
    // Flat along the unfolded Y (the splitter's length) and Z (its width).
    auto flat = [&](int32_t k) { return Point2D(outline.At(k).y, outline.At(k).z); };
    // The allowance widens the strip on both edges without lengthening it: a depth of 200 with an
    // allowance of 10 gives 220.
    const double w = std::fabs(outline.At(n).z - outline.At(n - 1).z) + 2 * edgeAllowance;
    MoveToPoint(Point2D(flat(0).X(), flat(0).Y() + edgeAllowance));
    StartSection();
    for (int32_t k = 0; k + 1 < n; ++k)
        DrawLineBy(flat(k + 1).X() - flat(k).X(), flat(k + 1).Y() - flat(k).Y());
    EndSection();
    StartSection();
    DrawLineBy(flat(n).X() - flat(n - 1).X(), -w);
    EndSection();
    StartSection();
    for (int32_t k = n; k + 1 < total; ++k)
        DrawLineBy(flat(k + 1).X() - flat(k).X(), flat(k + 1).Y() - flat(k).Y());
    EndSection();
    StartSection();
    DrawLineBy(0, w);
    EndSection();
    EndIsland(1, 0, 0);
    if (smooth)
        AddBend(rollRadius, -bend->angle, 0);
    EndPart(0, 0, 1, -1);
    VokText name;
    name.Format(u"Splitter %i", number);
    OutputParts(-1, &name, 0, 0);
}

void SegBendSplitters::DevelopAll()
{
    if (!bend)
        return;
    DynArray<Point3D> outline;
    int32_t number = 1;
    for (int32_t i = 1; i <= count; ++i) {
        const double f = Fraction(i, count);
        if (!CollectOutline(f, outline, 1))
            continue;
        // DevelopSplitter flattens the outline in place, so it is collected anew each round. The
        // number advances only here, so a splitter without an outline leaves no gap. With a throat
        // of 100 and a width of 400, the middle splitter rolls at 300.
        DevelopSplitter(outline, number++, bend->throatRadius + (f + 1) / 2 * bend->width1);
    }
}
