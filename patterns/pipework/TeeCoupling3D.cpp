// The tee coupling's 3D model: outlets, housing halves with their bolt
// lugs, the outlet spigot, end markers and annotations.
#include "patterns/pipework/TeeCoupling.h"

#include <algorithm>
#include <cmath>

#include "core/DynArray.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/pipework/PipeMesh.h"

namespace {

const double kTcPi = 3.14159265358979323846;

// Turns p about the Y axis through the origin; a positive angle carries +Z towards +X.
Point3D TcTurnY(const Point3D& p, double angle)
{
    const double c = std::cos(angle * kTcPi / 180), s = std::sin(angle * kTcPi / 180);
    return Point3D(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
}

} // namespace

void TeeCoupling::Marker(Pattern3D* model, const Point3D& p, double a, int32_t n, int32_t reverse,
                         double angleZ, int32_t offset)
{
    // Only ends the item declared take a marker.
    if (n > endCodes.Count())
        return;
    Pattern3D::EndInfoOptions options;
    options.reverse = reverse;
    options.angleZ = angleZ;
    options.offset = offset;
    options.skipInSecondSkin = 1;
    model->AddEndInfo(p, a, n, options);
}

// Draws the outlet as straight lines from the run body's surface up to height, one for each circle
// step. It needs outletBore and height from Calculate.
void TeeCoupling::AddOutlet(Pattern3D* model, double bodyRadius, bool downward)
{
    const int32_t n = GetCircleSegments();
    const double r = outletBore / 2;
    DynArray<Point3D> inner, outer;
    for (int32_t i = 0; i < n; ++i) {
        const double t = 2 * kTcPi * i / n;
        const double x = r * std::cos(t), z = r * std::sin(t);
        // The outlet's wall meets the run body where y*y + z*z = R*R; an
        // outlet wider than the body stops on its axis plane.
        const double y = std::sqrt(std::max(0.0, bodyRadius * bodyRadius - z * z));
        // The lower point is held at or below height, so a short outlet shrinks to nothing and
        // does not turn inside out.
        Point3D low(x, std::min(y, height), z), high(x, height, z);
        // The lower outlet is the upper one rotated half a turn about X, which keeps the winding
        // of its quads.
        if (downward) {
            low = PipeTurnX(low, Point3D(0, 0, 0), 180);
            high = PipeTurnX(high, Point3D(0, 0, 0), 180);
        }
        inner.InsertAt(low, -1);
        outer.InsertAt(high, -1);
    }
    PipeSkin(model, inner, outer, 5);
}

// Builds one half on the -Y side of the centre and turns every point about X as it is added, so a
// turn of 180 gives the upper half. Four curves of h + 1 points bound the shell: inner and outer,
// at each end along X. Lofts between them give the bore, the outside and both end faces, and the
// lugs then close the two sides.
void TeeCoupling::AddHousingHalf(Pattern3D* model, const Point3D& p, double r, double rOuter,
                                 double lugLength, double crownLength, double depth, double tip,
                                 double setBack, double turn)
{
    const int32_t h = std::max(2, GetCircleSegments() / 2);
    // v is the angle at which the outer curve stands tip + setBack away from the split plane. With
    // outer radius 60 and a sum of 30 the ratio is 0.5 and v is 30 degrees. The clamp keeps asin
    // within its domain.
    const double ratio = rOuter > 0 ? std::min(1.0, std::max(0.0, (tip + setBack) / rOuter)) : 0;
    const double v = std::asin(ratio) * 180 / kTcPi;
    const double ax = p.x - lugLength / 2, bx = p.x + lugLength / 2;
    // Half the extra length goes to each end: crown 70 and lugs 25 give 22.5.
    const double s = (crownLength - lugLength) / 2;
    const int32_t m = std::max(1, h / 2);
    // Curve point j from a to b degrees about the centre at x; the crown
    // points move out along X so the half is crownLength long there.
    const auto curve = [&](double x, double radius, double a, double b, double shift,
                           DynArray<Point3D>& out) {
        out.RemoveAll();
        for (int32_t j = 0; j <= h; ++j) {
            const double phi = (a + (b - a) * j / h) * kTcPi / 180;
            // The weight rises from 0 at the lugs to 1 at the crown and falls again; for h = 8 it
            // runs 0, 0.25, 0.5, 0.75, 1 and back. The lug ends therefore stay at ax and bx
            // whatever the crown length.
            const double w = std::min(1.0, double(std::min(j, h - j)) / m);
            out.InsertAt(Point3D(x + shift * w, p.y - radius * std::sin(phi),
                                 p.z - radius * std::cos(phi)), -1);
        }
    };
    DynArray<Point3D> innerA, innerB, outerA, outerB;
    curve(ax, r, 0, 180, -s, innerA);
    curve(bx, r, 0, 180, s, innerB);
    // The outer curve covers a smaller angle than the inner one but has as many points, so the
    // lofts can pair them by index.
    curve(ax, rOuter, v, 180 - v, -s, outerA);
    curve(bx, rOuter, v, 180 - v, s, outerB);
    const auto put = [&](const Point3D& q) { return turn != 0 ? PipeTurnX(q, p, turn) : q; };
    const auto quad = [&](const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d,
                          int32_t edges) { model->AddQuad(put(a), put(b), put(c), put(d), edges); };
    const auto loft = [&](DynArray<Point3D>& e1, DynArray<Point3D>& e2) {
        for (int32_t j = 0; j < h; ++j)
            quad(e1.At(j), e1.At(j + 1), e2.At(j + 1), e2.At(j), 5);
    };
    // The bore and the outside take their curves in opposite order, because their faces look in
    // opposite directions.
    loft(innerB, innerA);
    loft(outerA, outerB);
    loft(innerA, outerA);
    loft(outerB, innerB);
    // The lugs at both ends of the curves.
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t j = side == 0 ? 0 : h;
        const double sign = side == 0 ? -1 : 1;
        const Point3D iA = innerA.At(j), iB = innerB.At(j), uA = outerA.At(j), uB = outerB.At(j);
        // The lug runs out from the outer curve's end to rOuter + depth. Its tip is as thick as
        // the tip value and stops setBack short of the split plane. With tip 10 and setBack 2 it
        // spans y -12 to -2, and the other half, turned by 180, leaves a gap of 4 between the
        // tips.
        const Point3D rA(ax, uA.y, p.z + sign * (rOuter + depth)), rB(bx, uB.y, p.z + sign * (rOuter + depth));
        const Point3D sA = rA.PlusY(tip), sB = rB.PlusY(tip);
        const Point3D tA = iA.PlusZ(sign * (rOuter - r)), tB = iB.PlusZ(sign * (rOuter - r));
        if (side == 0) {
            quad(rA, rB, uB, uA, 15);
            quad(sA, sB, rB, rA, 15);
            quad(sB, sA, tA, tB, 15);
            quad(uA, tA, sA, rA, 0);
            quad(rB, sB, tB, uB, 0);
            model->AddTriangle(put(iA), put(tA), put(uA), 0);
            model->AddTriangle(put(uB), put(tB), put(iB), 0);
        } else {
            // This lug mirrors the first in Z, so its corners are listed in reverse to keep the
            // faces looking outwards.
            quad(uA, uB, rB, rA, 15);
            quad(sB, sA, rA, rB, 15);
            quad(tB, tA, sA, sB, 15);
            quad(rA, sA, tA, uA, 0);
            quad(uB, tB, sB, rB, 0);
            model->AddTriangle(put(uA), put(tA), put(iA), 0);
            model->AddTriangle(put(iB), put(tB), put(uB), 0);
        }
    }
}

// Works in a local frame with y = 0 at the outlet's end, then turns each point about Y and moves
// it to at. The body is a stack of rings: a cone from the outlet bore to dim 11, a straight
// section, a step to dim 13 and a collar with a closed end.
void TeeCoupling::AddOutletSpigot(Pattern3D* model, const Point3D& at)
{
    const int32_t n = GetCircleSegments();
    const double d = outletBore;
    const double d11 = Spigot(11), l12 = Spigot(12), d13 = Spigot(13), l14 = Spigot(14);
    const double d15 = Spigot(15), l16 = Spigot(16), r17 = Spigot(17), y18 = Spigot(18);
    const double turn = Spigot(19);
    const auto put = [&](const Point3D& q) { return TcTurnY(q, turn).Plus(at); };
    const auto ring = [&](double diameter, double y, DynArray<Point3D>& out) {
        DynArray<Point3D> local;
        PipeRing(Point3D(0, y, 0), Point3D(1, 0, 0), Point3D(0, 0, 1), diameter / 2, n, local);
        out.RemoveAll();
        for (int32_t i = 0; i < local.Count(); ++i)
            out.InsertAt(put(local.At(i)), -1);
    };
    DynArray<Point3D> e0, e1, e2, e3, e4;
    ring(d, 0, e0);
    ring(d11, l12, e1);
    ring(d11, l12 + l14, e2);
    ring(d13, l12 + l14, e3);
    ring(d13, l12 + l14 + l16, e4);
    PipeSkin(model, e1, e0);
    PipeSkin(model, e2, e1);
    // The side outlet leaves the spigot's wall along +X.
    const double wallRadius =
        y18 < l12 && l12 > 0 ? d / 2 + (d11 - d) / 2 * y18 / l12 : d11 / 2;
    DynArray<Point3D> sideIn, sideOut;
    // The side outlet's reach counts from the outlet bore's radius and not from the wall it
    // leaves: d 60 and dim 17 at 60 end it at x = 90.
    const double rr = d15 / 2, reach = d / 2 + r17;
    for (int32_t i = 0; i < n; ++i) {
        const double t = 2 * kTcPi * i / n;
        const double y = y18 + rr * std::cos(t), z = rr * std::sin(t);
        // The start follows the round wall but never passes the reach, and a z beyond the wall
        // radius gives 0 in place of an invalid root.
        const double x = std::min(reach, std::sqrt(std::max(0.0, wallRadius * wallRadius - z * z)));
        sideIn.InsertAt(put(Point3D(x, y, z)), -1);
        sideOut.InsertAt(put(Point3D(reach, y, z)), -1);
    }
    PipeSkin(model, sideIn, sideOut, 5);
    Marker(model, put(Point3D(reach, y18, 0)), 0, 5, 0, -90, 0);
    // Both rings lie at the same height, so this skin is the flat shoulder between the two
    // diameters.
    PipeSkin(model, e3, e2);
    PipeSkin(model, e4, e3);
    PipeFan(model, e4, put(Point3D(0, l12 + l14 + l16, 0)));
    if (!WantsDimAnnotations())
        return;
    struct Note
    {
        int32_t dim;
        Point3D from, to;
    };
    // The points are in the spigot's local frame; put carries them along with the turned body when
    // they are added.
    const Note notes[] = {
        {11, {-d11 / 2, l12, -d11 / 2}, {d11 / 2, l12, -d11 / 2}},
        {12, {-d / 2, l12, 0}, {-d / 2, 0, 0}},
        {13, {-d13 / 2, l12 + l14, -d13 / 2}, {d13 / 2, l12 + l14, -d13 / 2}},
        {14, {-d13 / 2, l12 + l14, 0}, {-d13 / 2, l12, 0}},
        {15, {reach, rr + y18, 0}, {reach, y18 - rr, 0}},
        {16, {-d13 / 2, l12 + l14 + l16, 0}, {-d13 / 2, l12 + l14, 0}},
        {17, {reach, rr + y18, 0}, {d / 2, rr + y18, 0}},
    };
    for (const Note& note : notes)
        if (IsDimAnnotated(note.dim, false))
            model->AddDimension(note.dim, put(note.from), put(note.to), 63);
}

void TeeCoupling::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    const double r = runBore / 2, rOuter = runBore / 2 + wall;
    const Point3D origin(0, 0, 0);
    // The outlet starts on the housing's outside when there is a housing, otherwise on the bore's
    // radius.
    AddOutlet(model, housingOn ? rOuter : r, false);
    if (crossOn)
        AddOutlet(model, housingOn ? rOuter : r, true);
    if (housingOn) {
        // The upper half bulges to the crown length to carry the outlet. The lower one does so
        // only for a cross; otherwise passing lugs as its crown length keeps it straight.
        AddHousingHalf(model, origin, r, rOuter, lugs, crown, lugDepth, lugTip, lugSetBack, 180);
        AddHousingHalf(model, origin, r, rOuter, lugs, crossOn ? crown : lugs, lugDepth, lugTip,
                       lugSetBack, 0);
    }
    // Sets the markers' Z angle, which the two run ends use with opposite signs. The block below
    // overrides it, so the turn option has no effect while the run-through option is on.
    double k = GetOptionValue(OptionTurnRun) > 0 ? -90 : 90;
    double direction = 0;
    int32_t reverse = 0;
    if (GetOptionValue(OptionRunThrough) > 0) {
        direction = 270;
        reverse = 1;
        k = -90;
    }
    // With equal lengths the run ends lie at the housing's ends, x = -35 and 35 for lugs of 70;
    // otherwise both sit at the centre.
    endPositions[0] = equalLengths ? Point3D(-lugs / 2, 0, 0) : origin;
    endPositions[1] = equalLengths ? Point3D(lugs / 2, 0, 0) : origin;
    endPositions[2] = Point3D(0, height, 0);
    // Without a cross, end 4 gets a place halfway along the first end's x and the outlet's y.
    endPositions[3] = crossOn ? Point3D(0, -height, 0)
                              : Point3D(endPositions[0].x / 2, endPositions[2].y / 2, 0);
    Marker(model, endPositions[0], direction, 1, reverse, k, 0);
    Marker(model, endPositions[1], direction, 2, reverse, -k, 0);
    Marker(model, endPositions[2], 0, 3, 0, 0, 1);
    Marker(model, endPositions[3], 180, 4, 0, 0, 1);
    if (spigotOn)
        AddOutletSpigot(model, endPositions[2]);
    Add3DDimensions(model);
    // The code above works with the outlet along +Y. This turn must come last, since geometry
    // added after it would stay in the old position.
    model->RotateXYZ(90, 0, 0, origin, 0);
}

// Draws from the fields Calculate set and must run after it. The end labels come after the early
// return, so they appear only when annotations are wanted.
void TeeCoupling::Add3DDimensions(Pattern3D* model)
{
    if (!model || !WantsDimAnnotations())
        return;
    const double bore = runBore, d = outletBore, t = wall;
    // This is the lower half's length at its middle, the same choice Build3D makes, so the wall's
    // line sits at the edge of that half.
    const double across = crossOn ? crown : lugs;
    const double w = housingOn ? crown : 0;
    struct Note
    {
        int32_t dim;
        Point3D from, to;
        bool housingOnly;
    };
    const Note notes[] = {
        {0, {0, bore / 2, 0}, {0, -bore / 2, 0}, false},
        {1, {across / 2, -bore / 2, 0}, {across / 2, -bore / 2 - t, 0}, false},
        {2, {-d / 2, height, -d / 2}, {d / 2, height, -d / 2}, false},
        {6, {-crown / 2, 0, 0}, {-crown / 2, height, 0}, false},
        {8, {-w / 2, 0, 0}, {-w / 2, dim8Value, 0}, false},
        {9, {crown / 2, bore / 2 - t / 2, 0}, {-crown / 2, bore / 2 - t / 2, 0}, true},
        {10, {lugs / 2, 0, bore / 2}, {-lugs / 2, 0, bore / 2}, true},
    };
    for (const Note& note : notes)
        if ((!note.housingOnly || housingOn) && IsDimAnnotated(note.dim, false))
            model->AddDimension(note.dim, note.from, note.to, 63);
    model->AddEndLabels(0, -1, 0, 0, nullptr, 73);
}
