/*
 * Works out how a tube's end must be cut to meet a flat face, a round body or a reducer, and draws
 * the unrolled edge into a pattern. Construction fills the shared heights table through Compute
 * and Calculate. SetStart then turns the heights and the listed notches and records startShift,
 * which GetStepLength adds back, so that lengths and heights stay matched. OutputDevelopment,
 * GetExtents and GetEdgeAngle read the table as it then stands. A notch must be listed before
 * SetStart to be moved with it, and before drawing to appear.
 */
#include "patterns/elements/round/BranchDev.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "patterns/base/Pattern.h"

BranchDev::BranchDev(int32_t segments, int32_t prepare, int32_t calculate)
    : n(segments), prepareFlag(prepare), calculateFlag(calculate)
{
}

BranchDev::~BranchDev() = default;

// Calculate is virtual, and a call made while a base constructor runs does not reach an override,
// so each class with its own Calculate calls Compute once its dimensions are set.
void BranchDev::Compute()
{
    if (prepareFlag)
        Prepare();
    if (calculateFlag)
        Calculate();
}

double BranchDev::Height(int32_t p) const
{
    if (p < 0 || p >= heights.Count())
        return 0;
    return const_cast<DynArray<double>&>(heights).At(p);
}

// Each quarter point is stored three times: the end of one arc, the middle of a straight and the
// start of the next arc. For n = 16, table points 5, 6 and 7 all take value 4: plain, with
// quarterExtra and with halfExtra. Values absent from a short list become 0.
void BranchDev::ArrangeHeights(const DynArray<double>& first, const DynArray<double>& second,
                               double quarterExtra, double halfExtra)
{
    DynArray<double>& v = const_cast<DynArray<double>&>(first);
    DynArray<double>& w = const_cast<DynArray<double>&>(second);
    auto at = [](DynArray<double>& list, int32_t i) {
        return i >= 0 && i < list.Count() ? list.At(i) : 0.0;
    };
    const int32_t q = n / 4, h = n / 2, t = 3 * n / 4;
    heights.RemoveAll();
    heights.AppendCopies(n + 9, 0.0);
    heights.At(0) = at(v, 0);
    for (int32_t i = 0; i <= q; ++i)
        heights.At(i + 1) = at(v, i);
    heights.At(q + 2) = at(v, q) + quarterExtra;
    for (int32_t j = q; j <= h; ++j)
        heights.At(j + 3) = at(v, j) + halfExtra;
    heights.At(h + 4) = at(v, h) + halfExtra;
    for (int32_t k = h; k <= t; ++k)
        heights.At(k + 5) = at(w, k) + halfExtra;
    heights.At(t + 6) = at(w, t) + quarterExtra;
    for (int32_t l = t; l <= n; ++l)
        heights.At(l + 7) = at(w, l);
    heights.At(n + 8) = at(w, n);
}

void BranchDev::AddNotchAt(int32_t point, int32_t kind)
{
    if (notchPoints.Find(point) >= 0)
        return;
    notchPoints.InsertAt(point, -1);
    notchKinds.InsertAt(kind, -1);
}

// The last entry repeats the first to close the ring, so it is taken off, the rest is turned left
// by k and a new closing entry is made. With k = 1, heights 5, 6, 7, 5 become 6, 7, 5, 6.
void BranchDev::RotateHeights(int32_t k)
{
    const int32_t count = heights.Count();
    if (count == 0)
        return;
    heights.RemoveAt(count - 1);
    const int32_t rest = heights.Count();
    if (k < 0)
        k += rest;
    if (k > 0 && rest > 0) {
        k %= rest;
        for (int32_t i = 0; i < k; ++i) {
            const double first = heights.At(0);
            heights.InsertAt(first, -1);
            heights.RemoveAt(0);
        }
    }
    heights.InsertAt(heights.Count() > 0 ? heights.At(0) : 0.0, -1);
}

void BranchDev::SetStart(int32_t shift)
{
    // The heights themselves are moved but step lengths are worked out from the position, so
    // GetStepLength needs the shift.
    startShift = shift;
    RotateHeights(shift);
    for (int32_t i = 0; i < notchPoints.Count(); ++i) {
        int32_t p = notchPoints.At(i) - shift;
        // The ring has n + 8 distinct points: for n = 16 and shift 6, point 2 becomes -4 and then
        // 20.
        if (p < 0)
            p += n + 8;
        notchPoints.At(i) = p;
    }
}

double BranchDev::GetStepLength(int32_t k) const
{
    int32_t kk = k + startShift;
    if (kk > n + 8)
        kk -= n + 8;
    const int32_t q = n / 4, h = n / 2, t = 3 * n / 4;
    // A straight is split in two by its middle point. For n = 16, steps 6, 7, 18 and 19 are halves
    // of straight A, steps 1, 12, 13 and 24 halves of straight B, and the other 16 are arcs.
    if (IsOneOf(kk, q + 2, q + 3, t + 6, t + 7))
        return straightA / 2;
    if (IsOneOf(kk, 1, h + 4, h + 5, n + 8))
        return straightB / 2;
    return arcStep;
}

// Steps without length are passed over, but their height change still counts. On a round tube with
// n = 16, no shift and k = 5, steps 6 and 7 are empty, so the forward angle uses Height(8) -
// Height(5) over arcStep.
double BranchDev::GetEdgeAngle(int32_t k, int32_t backward) const
{
    if (!backward) {
        for (int32_t j = k + 1; j <= n + 8; ++j) {
            const double length = GetStepLength(j);
            if (length != 0)
                return AngleOf(Height(j) - Height(k), length, false, 0.01);
        }
        return 0;
    }
    for (int32_t j = k; j >= 1; --j) {
        const double length = GetStepLength(j);
        if (length != 0)
            return AngleOf(Height(k) - Height(j - 1), length, false, 0.01);
    }
    return 0;
}

Box2D BranchDev::GetExtents() const
{
    Box2D box(0, 0, 0, 0);
    double x = 0;
    for (int32_t k = 1; k <= n + 8; ++k) {
        x += GetStepLength(k);
        const double y = Height(k) - Height(0);
        box.MinX() = std::fmin(box.MinX(), x);
        box.MaxX() = std::fmax(box.MaxX(), x);
        box.MinY() = std::fmax(box.MinY(), y);
        box.MaxY() = std::fmin(box.MaxY(), y);
    }
    return box;
}

void BranchDev::PlaceNotchesAt(int32_t k, int32_t first, int32_t last, int32_t kinds,
                               Pattern& pattern) const
{
    if (k >= last)
        return;
    DynArray<int32_t>& points = const_cast<DynArray<int32_t>&>(notchPoints);
    DynArray<int32_t>& kindList = const_cast<DynArray<int32_t>&>(notchKinds);
    for (int32_t i = 0; i < points.Count(); ++i) {
        if (points.At(i) != k)
            continue;
        double e = GetStepLength(k), f = GetStepLength(k + 1);
        // Where a straight has no length, three table points coincide, and looking one step
        // further on each side lets just the middle one through. On a round tube with n = 16,
        // points 5 and 7 still find a zero step, while 6 finds an arc on both sides.
        if (e == 0 && k > first)
            e = GetStepLength(k - 1);
        if (f == 0 && k < last - 1)
            f = GetStepLength(k + 2);
        if (e == 0 || f == 0)
            continue;
        const int32_t kind = i < kindList.Count() ? kindList.At(i) : 0;
        if (kinds && kind == 2)
            pattern.AddCornerNotch4();
        else if (kinds && kind == 5)
            pattern.AddCornerNotch5();
        else
            pattern.AddNotch(kind, 0);
    }
}

void BranchDev::OutputDevelopment(Pattern& pattern, int32_t forward, int32_t mirror,
                                  int32_t first, int32_t last, int32_t kinds, int32_t rawRange,
                                  int32_t moveOnly)
{
    if (!rawRange) {
        if (last == -1)
            last = n + 8;
        if (first == -1) {
            first = 1;
        } else {
            // A given first is a point, and the step leaving it has the next number; after point n
            // + 8 comes step 1.
            first = first + 1;
            if (first > n + 8)
                first -= n + 8;
        }
    }
    const double s = mirror ? -1 : 1;
    // Drawing backward reverses dx but not dy: a step of length 2 rising 1 goes (2, 1) forward and
    // (-2, 1) backward. Backward with mirror gives (-2, -1), which retraces the unmirrored forward
    // line.
    auto step = [&](int32_t k, double direction) {
        const double dx = direction * GetStepLength(k);
        const double dy = s * (Height(k) - Height(k - 1));
        if (moveOnly)
            pattern.MoveBy(dx, dy);
        else
            pattern.DrawLineBy(dx, dy);
    };
    if (forward) {
        for (int32_t k = first; k <= last; ++k) {
            step(k, 1);
            if (!moveOnly)
                PlaceNotchesAt(k, first, last, kinds, pattern);
        }
    } else {
        for (int32_t k = last; k >= first; --k) {
            // Going backward, the pen stands at point k before step k is drawn, so the notch comes
            // first.
            if (!moveOnly)
                PlaceNotchesAt(k, first, last, kinds, pattern);
            step(k, -1);
        }
    }
}

// ---- cuts by a flat face ------------------------------------------------------------

BranchOnFlatDev::BranchOnFlatDev(double d, double a, double b, double angle, int32_t segments)
    : BranchDev(segments, 0, 1), diameter(d), theta(angle), radius(d / 2),
      angleStep(segments > 0 ? 360.0 / segments : 0)
{
    straightA = a;
    straightB = b;
    arcStep = segments > 0 ? MathPi * d / segments : 0;
    // These are the heights at the middles of straight A and of the far straight B: d = 100, a =
    // 40 and theta = 45 give 70 and 140. Calculate reads both, so they must be set before Compute.
    quarterHeight = (a / 2 + radius) / TanDeg(theta);
    halfHeight = (d + a) / TanDeg(theta);
    Compute();
}

void BranchOnFlatDev::Calculate()
{
    const int32_t q = n / 4, h = n / 2, t = 3 * n / 4;
    const double tangent = TanDeg(theta);
    auto heightAt = [this, tangent](int32_t i) {
        return (1 - CosDeg(i * angleStep)) * radius / tangent;
    };
    const double rise = straightA / tangent;
    heights.RemoveAll();
    heights.AppendCopies(n + 9, 0.0);
    heights.At(0) = 0;
    for (int32_t i = 0; i <= q; ++i)
        heights.At(i + 1) = heightAt(i);
    heights.At(q + 2) = quarterHeight;
    for (int32_t j = q; j <= h; ++j)
        heights.At(j + 3) = heightAt(j) + rise;
    heights.At(h + 4) = halfHeight;
    for (int32_t k = h; k <= t; ++k)
        heights.At(k + 5) = heightAt(k) + rise;
    heights.At(t + 6) = quarterHeight;
    for (int32_t l = t; l <= n; ++l)
        heights.At(l + 7) = heightAt(l);
    heights.At(n + 8) = 0;
}

RoundOnFlatDev::RoundOnFlatDev(double d, double angle, int32_t segments)
    : BranchOnFlatDev(d, 0, 0, angle, segments)
{
}

OvalOnFlatDev::OvalOnFlatDev(double d, double angle, int32_t segments, double a, double b)
    : BranchOnFlatDev(d, a, b, angle, segments)
{
}

// ---- cuts by a round body -----------------------------------------------------------

double RoundBodyDrop(double r, double x, double theta, double off, double a)
{
    // With r = 50, a lateral position of 30 and theta = 30, the surface lies 50 - 40 = 10 below
    // the crown, which is 20 along the branch.
    const double lateral = x * SinDeg(a) + off;
    return (r - SafeSqrt(r * r - lateral * lateral)) / SinDeg(theta);
}

BranchOnRoundDev::BranchOnRoundDev(double body, double w, double c, double x, double angle,
                                   double o, int32_t segments, int32_t levelFlag,
                                   double tiltAngle)
    : BranchDev(segments, 1, 1), bodyDiameter(body), theta(angle), offset(o),
      angleStep(segments > 0 ? 360.0 / segments : 0), bodyRadius(body / 2), width(w), depth(c),
      tilt(tiltAngle), level(levelFlag)
{
    // The default rounds the shorter side completely: w = 80 and c = 60 give radius 30,
    // widthStraight 20 and depthStraight 0.
    cornerRadius = x == -1 ? std::fmin(w, c) / 2 : x;
    cornerDiameter = 2 * cornerRadius;
    widthStraight = w - cornerDiameter;
    depthStraight = c - cornerDiameter;
    arcStep = segments > 0 ? MathPi * cornerDiameter / segments : 0;
    Compute();
}

void BranchOnRoundDev::Calculate()
{
    const double x = cornerRadius, r = bodyRadius;
    // The arc centres stand half of depthStraight to either side of the offset, one side for each
    // half turn. Both lists are filled at n / 2, where ArrangeHeights changes from one to the
    // other.
    const double plus = offset + depthStraight / 2, minus = offset - depthStraight / 2;
    auto extra = [this, x](double phi) {
        if (level)
            return CosDeg(tilt) * x * std::fabs(CosDeg(phi)) / SinDeg(theta);
        return (1 - CosDeg(phi)) * x / TanDeg(theta);
    };
    DynArray<double> first, second;
    first.AppendCopies(n + 1, 0.0);
    second.AppendCopies(n + 1, 0.0);
    for (int32_t j = 0; j <= n / 2; ++j) {
        const double phi = j * angleStep;
        first.At(j) = RoundBodyDrop(r, x, theta, plus, phi) + extra(phi);
    }
    for (int32_t j = n / 2; j <= n; ++j) {
        const double phi = j * angleStep;
        second.At(j) = RoundBodyDrop(r, x, theta, minus, phi) + extra(phi);
    }
    const double m = level ? 0 : widthStraight / TanDeg(theta);
    ArrangeHeights(first, second, m / 2, m);
}

// Equal sides with the default corner leave no straights, so the profile is a circle. The cosine
// of a 90 degree tilt is 0, so with the level flag only the body drop counts.
RoundOnRoundDev::RoundOnRoundDev(double body, double branch, double angle, double o,
                                 int32_t segments, int32_t levelFlag)
    : BranchOnRoundDev(body, branch, branch, -1, angle, o, segments, levelFlag, 90)
{
}

// ---- cuts by a reducer --------------------------------------------------------------

RoundOnReducerDev::RoundOnReducerDev(double reducer, double branch, double a, double o,
                                     double b, double l, int32_t segments, int32_t modeGiven)
    : BranchDev(segments, 1, 1), mode(modeGiven), angleStep(segments > 0 ? 360.0 / segments : 0),
      branchDiameter(branch), branchRadius(branch / 2), alpha(a), reducerDiameter(reducer),
      reducerRadius(reducer / 2), offset(o), alphaPlusBeta(a + b), length(l), beta(b)
{
    arcStep = segments > 0 ? MathPi * branch / segments : 0;
    Compute();
}

void RoundOnReducerDev::Calculate()
{
    heights.RemoveAll();
    const double sinSum = SinDeg(alphaPlusBeta);
    // The heights are already cleared, so a refused cut leaves an empty table, which Height reads
    // as 0.
    if (n < 0 || !(std::fabs(sinSum) > 1e-12)) {
        valid = 0;
        return;
    }
    const double r = branchRadius, R = reducerRadius;
    const double ca = CosDeg(alpha), sa = SinDeg(alpha), tb = TanDeg(beta), cb = CosDeg(beta);
    const double a = (ca * tb) * (ca * tb) - sa * sa;
    DynArray<double> values;
    for (int32_t i = 0; i <= n; ++i) {
        const double phi = i * angleStep;
        const double b = 2 * (sa + ca * tb) *
                         (R - tb * (length - cb * (1 - CosDeg(phi)) * r / sinSum));
        const double lateral = r * SinDeg(phi) + offset;
        const double c = -lateral * lateral;
        // A branch at the cone's own slope meets it on a line: one root.
        double root;
        if (std::fabs(a) > 1e-12)
            root = QuadraticRoot(a, b, c, true);
        else
            root = b != 0 ? -c / b : 0;
        // Mode 0 adds nothing at 0 degrees, any other mode nothing at 180.
        const double e = mode == 0 ? (1 - CosDeg(phi)) * r * CosDeg(alphaPlusBeta) / sinSum
                                   : (1 + CosDeg(phi)) * r * SinDeg(beta) / sinSum;
        values.InsertAt(root + e, -1);
    }
    ArrangeHeights(values, values, 0, 0);
}

RoundOnOffReducerDev::RoundOnOffReducerDev(double r180, double r0, double g, double branch,
                                           double a, int32_t segments)
    : BranchDev(segments, 1, 1), angleStep(segments > 0 ? 360.0 / segments : 0),
      branchDiameter(branch), branchRadius(branch / 2), alpha(a), radius180(r180), radius0(r0),
      gamma(g)
{
    arcStep = segments > 0 ? MathPi * branch / segments : 0;
    Compute();
}

void RoundOnOffReducerDev::Calculate()
{
    heights.RemoveAll();
    const VokDatabase* database = VokDatabase::Get();
    const double tolerance = !database || database->setup.IsMetric() ? 2.5 : 0.1;
    const double b = branchDiameter, r = branchRadius, sa = SinDeg(alpha), ca = CosDeg(alpha);
    // No tube, or one along the body: nothing meets.
    if (n < 0 || !(b > 0) || !(std::fabs(sa) > 1e-12))
        valid = 0;
    DynArray<double> values;
    for (int32_t i = 0; valid && i <= n; ++i) {
        const double phi = i * angleStep;
        const double y = std::fabs(r * SinDeg(phi));
        if (y > radius180)
            valid = 0;
        const double u0 = (1 - CosDeg(phi)) / 2;
        double u = u0, v = 0, correction = 0, f = 0;
        // The drop f depends on u, and u on f, so seven rounds settle them. The corrections add
        // up, so that in each later round u equals u0 + ca * f / b with f from the round before.
        for (int32_t round = 0; round < 7; ++round) {
            u += correction;
            const double rho = (1 - u) * radius0 + u * radius180;
            f = y > rho ? rho : rho - SafeSqrt(rho * rho - y * y);
            correction = ca * (f - v) / b;
            v = f;
            if (round > 0 && y > rho - tolerance)
                valid = 0;
        }
        // The value at a failing angle is still stored; the loop then ends because valid is 0.
        values.InsertAt((f - TanDeg(gamma) * (u - u0) * b) / sa +
                            TanDeg(90 - alpha - gamma) * (1 - CosDeg(phi)) * r,
                        -1);
    }
    // Unlike in RoundOnReducerDev, a failed cut still gets n + 9 entries, with 0 for the angles
    // not reached.
    if (n >= 0)
        ArrangeHeights(values, values, 0, 0);
}
