// The support's 3D build: the driver and the common pieces: rods with their
// fixing markers and nuts, rod, side and end plates, clamp bands and oval
// straps, the cross rod, the strap block and movement arrow, the trapeze
// bearers and the end markers.
#include "patterns/steelwork/CadSupport.h"

#include <cmath>
#include <memory>
#include <new>

#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/elements/SupportPieces.h"

namespace {

constexpr double kSupPi3 = 3.14159265358979323846;
const Point3D kUp(0, 0, 1);
const Point3D kDown(0, 0, -1);

} // namespace

// Decides whether kind 2 hangs from a strap and block instead of a round rod. Build3D has to run
// it before the rods are built, because BuildSingleRod already reads blockWanted to choose between
// the two.
void CadSupport::PrepareBlock()
{
    SetOptionCaption(6, 5806);
    blockWanted = false;
    // One zero among dims 25, 26 and 27 is enough to rule the block out, so it is built with three
    // nonzero sizes or not at all.
    if (K == 2 && shape == 1 && GetDimValue(25) != 0 && GetDimValue(26) != 0 &&
        GetDimValue(27) != 0) {
        SetOptionCaption(6, 7941);
        blockWanted = true;
    }
}

void CadSupport::BuildFixingMarker(Pattern3D* model, const Point3D& point, double radius)
{
    // The solid marker hangs down from the point, and the radius is doubled because SupRod takes a
    // diameter. Without option 26 the marker is a flat circle, which a zero radius leaves out.
    if (GetOptionValue(26) != 0) {
        SupRod(model, point, kDown, 2 * radius, GetOptionValue(27), 3, 2 * GetCircleSegments());
        return;
    }
    if (radius > 0)
        model->AddCircle(radius, point, 63, GetCircleSegments());
}

void CadSupport::BuildRodPlate(Pattern3D* model)
{
    SupBox(model, P1, B, E, T);
}

// P1 arrives at the middle of the +Y rod plate and leaves at the middle of the -Y side plate. Both
// moves are made even when a plate is skipped, because Build3D carries on from P1. The height H -
// T lets a plate end at the underside of its rod plate.
void CadSupport::BuildSidePlates(Pattern3D* model, bool onB, bool onA)
{
    P1 = P1 - Point3D(0, 0, H / 2);
    // Brings the plate's inner face to (S + Cl) / 2 from the duct's middle plane. With E = 50 and
    // T = 10 the middle moves inwards by 25 - 5 = 20.
    P1 = P1 - Point3D(0, E / 2 - T / 2, 0);
    if (onB)
        SupBox(model, P1, B, T, H - T);
    P1 = P1 - Point3D(0, T + S + Cl, 0);
    if (onA)
        SupBox(model, P1, B, T, H - T);
    if (K == 3 || K == 12) {
        // Raises P4 to the top face of the rod plates, where AddConnections puts the second end
        // marker.
        P4 = P1 + Point3D(0, 0, T / 2 + H / 2);
        P4 = P4 + Point3D(0, T / 2 + S / 2, 0);
    }
}

void CadSupport::BuildEndPlates(Pattern3D* model)
{
    // The outer edges end flush with the outer faces of the side plates. With W = 400, Cl = 0, T =
    // 10 and dim 22 = 50, b is 210 - 25 = 185, so a plate reaches from 160 to 210.
    const double b = (2 * T + W + Cl) / 2 - GetDimValue(22) / 2;
    P2.y = -b;
    if (sideA)
        SupBox(model, P2, B, GetDimValue(22), T);
    P2.y = b;
    if (sideB)
        SupBox(model, P2, B, GetDimValue(22), T);
}

// The rod stands on the top of the clamp band, whose outer radius is S / 2 + Cl / 2 + T, and is H
// long. Its upper end becomes both P4, for the end marker, and P5, where BuildBlock sets the
// block.
void CadSupport::BuildSingleRod(Pattern3D* model)
{
    const Point3D q = P3 + Point3D(0, 0, S / 2 + Cl / 2 + T);
    // With a block the rod becomes a flat strap, R by dim 25 in section, turned upright by the -90
    // degrees.
    if (blockWanted)
        SupBar(model, q, R, GetDimValue(25), H, 0, -90, 0);
    else
        SupRod(model, q, kUp, R, H, 1, Facets());
    GetDimValue(61) = H;
    GetDimValue(62) = 0;
    P4 = P3 + Point3D(0, 0, S / 2 + Cl / 2 + T + H);
    BuildFixingMarker(model, P4, M);
    // Kind 4 also has rod plates, and Build3D draws the -Y plate first, so P1 has to cross to that
    // side here. Kind 2 has none and stays where it is.
    P5 = P4;
    if (K == 4)
        P1 = P1 - Point3D(0, E + S + Cl, 0);
}

// Enters with P1 on the +Y rod axis, G below the duct centre, and leaves it on the -Y axis, where
// Build3D starts the rod plates. P4 ends midway between the two rod tops.
void CadSupport::BuildSideRods(Pattern3D* model)
{
    if (K == 10)
        P1 = P1 - Point3D(0, 0, S / 2);
    SupRod(model, P1, kUp, R, H, 1, Facets());
    BuildFixingMarker(model, P1 + Point3D(0, 0, H), M);
    P1 = P1 - Point3D(0, E + S + Cl, 0);
    SupRod(model, P1, kUp, R, H, 1, Facets());
    BuildFixingMarker(model, P1 + Point3D(0, 0, H), M);
    GetDimValue(61) = H;
    GetDimValue(62) = H;
    P4 = P1 + Point3D(0, 0, H);
    P4 = P4 + Point3D(0, (E + S + Cl) / 2, 0);
}

// Turns dim 70 or 71 into a shift from the rod's normal place, the middle of the bearer's overhang
// E. The offset is zero whenever the result is false, so a caller may add it without looking at
// the result.
bool CadSupport::GetRodOffset(int32_t rod, Point3D& offset)
{
    offset = Point3D();
    if (K != 0 && K != 13 && K != 18)
        return false;
    double v = 0;
    if (rod == 70) {
        if (GetDimValue(70) == 1000000)
            return false;
        v = GetDimValue(70);
    } else {
        const double d71 = GetDimValue(71);
        // Rod 71 follows dim 70 when its own dim holds 1000000, which keeps the two rods
        // symmetrical. The value 1000001 leaves rod 71 in its normal place even when dim 70 is
        // set.
        if (d71 == 1000000) {
            if (GetDimValue(70) == 1000000)
                return false;
            P71 = GetDimValue(70);
            v = P71;
        } else if (d71 == 1000001) {
            return false;
        } else {
            v = d71;
        }
    }
    // A value of zero or more is the distance in from the bearer's end: E = 50 and v = 20 give 25
    // - 20 = 5 outwards. A negative value counts outwards from W / 2 + t, so v = -20 puts the rod
    // at W / 2 + t + 20.
    offset = Point3D(0, v >= 0 ? E / 2 - v : t - E / 2 - v, 0);
    return true;
}

// Takes the foot of the +Y rod and finds the -Y rod by stepping E + W across. Both rods are drawn
// in any case; sideA, sideB and option 15 affect just the fixing markers.
void CadSupport::BuildTrapezeRods(Pattern3D* model, Point3D q, double x, bool markers)
{
    GetDimValue(61) = x;
    GetDimValue(62) = x;
    Point3D o1, o2;
    GetRodOffset(71, o1);
    SupRod(model, q + o1, kUp, R, x, 1, Facets());
    if (sideB && GetOptionValue(15) != 1 && markers)
        BuildFixingMarker(model, q + Point3D(0, 0, H) + o1, M);
    const Point3D q0 = q;
    // The end marker follows the +Y rod's top, including its offset, and not the middle between
    // the rods.
    P4 = q + Point3D(0, 0, x) + o1;
    q = q - Point3D(0, E + W, 0);
    const bool active = GetRodOffset(70, o2);
    // GetRodOffset counts outwards as +Y, so the shift is mirrored for the rod on the other side.
    if (active)
        o2.y = -o2.y;
    SupRod(model, q + o2, kUp, R, x, 1, Facets());
    if (sideA && GetOptionValue(15) != 1 && markers)
        BuildFixingMarker(model, q + Point3D(0, 0, H) + o2, M);
    if (AnnotationsWanted() && active) {
        const Point3D down(0, 0, -1);
        if (GetDimValue(70) < 1000000)
            model->AddDimension(70, q + o2, q + o2 - Point3D(0, GetDimValue(70), 0), 63, 1,
                                &down);
        Point3D o1again;
        GetRodOffset(71, o1again);
        if (GetDimValue(71) < 1000000)
            model->AddDimension(71, q0 + o1again, q0 + o1again + Point3D(0, GetDimValue(71), 0),
                                63, 1, &down);
    }
}

// Hangs a rod of length dim 13 through a piece T thick centred on P1. The rod starts T / 2 + G
// below P1: with T = 10, G = 20 and a length of 500 it runs from -25 to 475. P4 receives the top
// without offset or flattening.
Point3D CadSupport::BuildRodWithNuts(Pattern3D* model, const Point3D* offset, bool flatten,
                                     double nutHole)
{
    auto place = [&](Point3D p) {
        if (offset)
            p = p + *offset;
        if (flatten)
            p.y = 0;
        return p;
    };
    (void)nutHole;
    if (GetOptionValue(9) != 0) {
        const Point3D q = place(P1);
        SupNut(model, q + Point3D(0, 0, T / 2), kUp, R, 1.5 * R, 6);
        SupNut(model, q - Point3D(0, 0, T / 2), kDown, R, 1.5 * R, 6);
    }
    const double rodLength = GetDimValue(13);
    P4 = P1 + Point3D(0, 0, rodLength - (T / 2 + G));
    const Point3D bottom = place(P1 - Point3D(0, 0, T / 2 + G));
    SupRod(model, bottom, kUp, R, rodLength, 2, Facets());
    // P1 is left displaced by half the rod length, so a caller that hangs several rods must set it
    // again for each one.
    P1 = P1 - Point3D(rodLength / 2, 0, 0) + Point3D(0, 0, rodLength / 2) -
         Point3D(0, 0, T / 2 + G);
    BuildFixingMarker(model, place(P4), M);
    return bottom;
}

// Angles are in degrees across the duct, with 0 at +Y and 90 at the top, so 180 to 360 is the
// lower half. The radius is the band's inner one.
void CadSupport::BuildBand(Pattern3D* model, double radius, const Point3D& centre, double from,
                           double to, double width, double thickness, int32_t facets)
{
    // The band is centred on the point along the duct; the point is kept.
    SupBand(model, centre - Point3D(width / 2, 0, 0), radius, from, to, width, thickness,
            facets);
}

void CadSupport::BuildBands(Pattern3D* model)
{
    const int32_t n = Facets();
    // Half of Cl lies between duct and band on each side. With S = 200 and Cl = 10 the band's
    // inner radius is 105.
    const double r = (S + Cl) / 2;
    switch (K) {
    case 2:
    case 4:
        BuildBand(model, r, P3, 0, 360, B, T, n);
        break;
    case 7:
    // The floor stands get a cradle of 120 degrees under the duct instead of a half band.
    case 8:
        BuildBand(model, r, P3, 210, 330, B, T, n / 2);
        break;
    // These kinds carry the duct on the cross rod, so they have no band, but they still reach the
    // liner below the switch.
    case 6:
    case 10:
        break;
    default:
        BuildBand(model, r, P3, 180, 360, B, T, n / 2);
        if (K == 9)
            BuildBand(model, r, P3, 360, 180, B, T, n / 2);
        break;
    }
    // The liner fills the gap between duct and band, from S / 2 out to (S + Cl) / 2, and goes all
    // the way round even where the band does not.
    if (Cl > 0 && Lw > 0)
        BuildBand(model, S / 2, P3, 0, 360, Lw, Cl / 2, n);
}

// Shapes the lower half of an oval strap from two quarter bends and straight bars. The smaller of
// W and D sets the bend radius, so a flat oval gets one bar underneath and an upright one gets a
// bar at each side.
void CadSupport::BuildOvalStraps(Pattern3D* model)
{
    std::unique_ptr<Pattern3D> straps(new (std::nothrow) Pattern3D(this));
    if (!straps)
        return;
    const double a = D / 2;
    const int32_t k = Facets() / 4 < 1 ? 1 : Facets() / 4;
    // With W = 600 and D = 200 the bends have radius 100 about y = -200 and 200, and the bar
    // between them is 400 wide.
    if (W >= 2 * a) {
        BuildBand(straps.get(), a, P3 - Point3D(0, W / 2 - a, 0), 180, 270, B, T, k);
        BuildBand(straps.get(), a, P3 + Point3D(0, W / 2 - a, 0), 270, 360, B, T, k);
        SupBar(straps.get(), P3 - Point3D(B / 2, 0, T / 2 + a), W - 2 * a, T, B, 0, 0, 0);
    } else {
        const Point3D c = P3 - Point3D(0, 0, a - W / 2);
        BuildBand(straps.get(), W / 2, c, 180, 270, B, T, k);
        BuildBand(straps.get(), W / 2, c, 270, 360, B, T, k);
        const Point3D side = P3 - Point3D(B / 2, 0, (a - W / 2) / 2);
        SupBar(straps.get(), side + Point3D(0, (W + T) / 2, 0), T, a - W / 2, B, 0, 0, 0);
        SupBar(straps.get(), side - Point3D(0, (W + T) / 2, 0), T, a - W / 2, B, 0, 0, 0);
    }
    model->Append(straps.get(), 0);
    if (K == 9) {
        // Kind 9 clamps all round: the lower half, already appended, is turned over about the duct
        // centre and appended again as the upper half.
        straps->Rotate(0, 180, 0, &P3);
        model->Append(straps.get(), 0);
    }
    if (AnnotationsWanted()) {
        model->AddDimension(0, P3 + Point3D(0, W / 2, 0), P3 - Point3D(0, W / 2, 0), 64);
        model->AddDimension(1, P3 - Point3D(0, 0, a), P3 + Point3D(0, 0, a), 64);
    }
}

// Both point and span may be changed for the caller. Without a cross rod (R2 not positive, or kind
// 11) they stay as passed, and the hanger uses them unchanged.
void CadSupport::BuildCrossRod(Pattern3D* model, Point3D& point, double& span)
{
    if (R2 <= 0 || K == 11)
        return;
    // Kind 10's rod reaches E further at each side, so the start point is worked out again from
    // the wider span.
    if (K == 10)
        span += 2 * E;
    const double len = 2 * T + span;
    if (K == 6 || K == 10) {
        point = P3 - Point3D(0, 0, S / 2 + R2 / 2 + Cl / 2 + T);
        point = point - Point3D(0, span / 2 + T / 2, 0);
    }
    // The rod passes through the full thickness T at both sides. A span of 200 with T = 10 gives a
    // length of 220, from -110 to 110.
    const Point3D start = point - Point3D(0, T / 2, 0);
    SupRod(model, start, Point3D(0, 1, 0), R2, len, 3, Facets());
    if (GetOptionValue(9) != 0) {
        SupNut(model, start, Point3D(0, -1, 0), R2, 1.5 * R2, 6);
        SupNut(model, start + Point3D(0, len, 0), Point3D(0, 1, 0), R2, 1.5 * R2, 6);
    }
}

void CadSupport::BuildCrossRodHanger(Pattern3D* model)
{
    // The cross rod under the duct, and a rod hung with nuts at each of its
    // ends (kind 11, without a cross rod, at the side plates).
    double span = S + Cl;
    Point3D rodPoint = P3 - Point3D(0, 0, S / 2 + R2 / 2 + Cl / 2 + T) -
                       Point3D(0, span / 2 + T / 2, 0);
    BuildCrossRod(model, rodPoint, span);
    // Must follow BuildCrossRod, which widens the span for kind 10; otherwise the hanger rods
    // would miss the ends of the cross rod.
    const double half = span / 2 + T / 2;
    Point3D top;
    for (int32_t side = 0; side < 2; ++side) {
        if ((side == 0 && !sideB) || (side == 1 && !sideA))
            continue;
        P1 = Point3D(P3.x, P3.y + (side == 0 ? half : -half), rodPoint.z);
        BuildRodWithNuts(model, nullptr, false, 0);
        if (side == 0)
            top = P4;
    }
    // Moves the end marker from the +Y rod's top to the middle between the two rods.
    P4 = top + Point3D(0, -half, 0);
}

// Sets the block on the strap's upper end P5. It is built along the duct and then turned by 90
// degrees about P5, so its length runs across. The dimensions go into the same model before the
// turn so that they turn with it.
void CadSupport::BuildBlock(Pattern3D* model)
{
    const double bw = GetDimValue(25), bh = GetDimValue(26), bl = GetDimValue(27);
    std::unique_ptr<Pattern3D> block(new (std::nothrow) Pattern3D(this));
    if (!block)
        return;
    const Point3D start(P5.x - R / 2, P5.y, P5.z + bh / 2);
    SupBar(block.get(), start, bw, bh, bl, 0, 0, 0);
    if (AnnotationsWanted()) {
        const Point3D k(P5.x - R / 2, P5.y + bw / 2, P5.z + bh);
        block->AddDimension(25, k, k - Point3D(0, bw, 0), 127);
        block->AddDimension(26, k, k - Point3D(0, 0, bh), 127);
        block->AddDimension(27, k, k + Point3D(bl, 0, 0), 127);
    }
    block->Rotate(0, 0, 90, &P5);
    model->Append(block.get(), 0);
}

// Draws a flat double-headed arrow as a closed outline at the distance d below P6. A length or
// width that is not positive gives no arrow, and 1000000 in dims 38 to 40 selects sizes derived
// from D, B, W and T.
void CadSupport::BuildArrow(Pattern3D* model)
{
    const double d38 = GetDimValue(38), d39 = GetDimValue(39), d40 = GetDimValue(40);
    if (!(d38 > 0) || !(d39 > 0))
        return;
    const double a = d38 == 1000000 ? 2 * D : d38;
    const double b = d39 == 1000000 ? 2 * B : d39;
    const double d = d40 == 1000000 ? 0.6 * W + T : d40;
    const double angle = std::fabs(GetDimValue(41));
    const Point3D base = P6 - Point3D(0, 0, d);
    const double h = b / 2;
    // Points 0 to 6 form one head and 7 to 13 its mirror image. With a = 200 and b = 40, h is 20:
    // the tip is at -100, the barb at (-80, 20) and the shaft's corner at (-85, 5), so the shaft
    // is 10 wide.
    const double xy[14][2] = {{-a / 2, 0},
                              {-a / 2 + h, h},
                              {-a / 2 + 1.25 * h, 0.75 * h},
                              {-a / 2 + 0.75 * h, 0.25 * h},
                              {-a / 2 + 0.75 * h, -0.25 * h},
                              {-a / 2 + 1.25 * h, -0.75 * h},
                              {-a / 2 + h, -h},
                              {a / 2, 0},
                              {a / 2 - h, h},
                              {a / 2 - 1.25 * h, 0.75 * h},
                              {a / 2 - 0.75 * h, 0.25 * h},
                              {a / 2 - 0.75 * h, -0.25 * h},
                              {a / 2 - 1.25 * h, -0.75 * h},
                              {a / 2 - h, -h}};
    Point3D p[14];
    for (int32_t i = 0; i < 14; ++i) {
        p[i] = Point3D(xy[i][0], xy[i][1], 0);
        // Turning comes before the move to the base, so the arrow turns about its own middle.
        if (angle != 0)
            p[i].RotateZ(angle);
        p[i] = p[i] + base;
    }
    const int32_t order[14][2] = {{0, 1},  {1, 2},   {2, 3},   {3, 10},  {10, 9},
                                  {9, 8},  {8, 7},   {7, 13},  {13, 12}, {12, 11},
                                  {11, 4}, {4, 5},   {5, 6},   {6, 0}};
    for (const auto& l : order)
        model->AddLine(p[l[0]], p[l[1]], 63, 8);
}

void CadSupport::PlaceUpperBearer(Pattern3D* model, Pattern3D* bearer)
{
    // The lower bearer mirrored above the duct.
    const Point3D zero;
    // Turning about the origin works because Build3D sets P0 there. The caller must have appended
    // the lower bearer first, since the same piece is turned over.
    bearer->Rotate(0, 180, 0, &zero);
    model->Append(bearer, 0);
    if (AnnotationsWanted() && IsDimAnnotated(2, false))
        model->AddDimension(2, P0 + Point3D(B / 2, S / 2, 0), P0 + Point3D(B / 2, -S / 2, 0), 63);
}

void CadSupport::BuildTrapeze(Pattern3D* model)
{
    std::unique_ptr<Pattern3D> bearer(new (std::nothrow) Pattern3D(this));
    if (!bearer)
        return;
    // The distance from the duct centre to the bearer's middle. Kind 13 has no gap G because the
    // bored block rests on the bearer. Otherwise D = 300, G = 20 and T = 10 give 175.
    const double under = (K == 13 ? D / 2 : D / 2 + G) + T / 2;
    SupBox(bearer.get(), P0 - Point3D(0, 0, under), B, 2 * E + W, T);
    model->Append(bearer.get(), 0);
    const Point3D start = P0 + Point3D(0, (W + E) / 2, -(under + T / 2));
    BuildTrapezeRods(model, start, H, true);
    if (K == 18 || K == 13)
        PlaceUpperBearer(model, bearer.get());
}

// Has to run after the pieces are built, because they leave the marker positions in P3 and P4.
// Markers beyond the number of end codes are skipped.
void CadSupport::AddConnections(Pattern3D* model)
{
    const int32_t ends = endCodes.Count();
    auto marker = [&](int32_t n, const Point3D& at, const Point3D& direction) {
        if (n <= ends)
            model->AddEndMarker(new (std::nothrow) CADEndInfo3D(n - 1, at, direction));
    };
    marker(1, P0, Point3D(1, 0, 0));
    if (K == 7 || K == 8) {
        marker(2, P4, kDown);
        marker(3, P3, kUp);
    } else if (K == 19) {
        // With a stem the marker sits at its lower end: dim 65 = 120 and dim 56 = 80 give 200.
        // Without one it sits in the middle of the foot plate, at 117.5 for dim 16 = 5.
        const double h = GetDimValue(55) > 0 && GetDimValue(56) > 0
                             ? GetDimValue(56) + GetDimValue(65)
                             : GetDimValue(65) - GetDimValue(16) / 2;
        marker(2, P0 - Point3D(0, 0, h), kDown);
        marker(3, P3, kUp);
    } else {
        marker(2, P4, kUp);
        marker(3, P3, kUp);
    }
}

// Recalculates the sizes, then moves P1 from piece to piece, so the order of the steps below
// matters. The trapeze kinds skip that path. The special assemblies follow, and the end markers
// come after them.
void CadSupport::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    P0 = P1 = P3 = P4 = Point3D();
    M = GetOptionValue(13);
    blockWanted = false;
    sideA = sideB = true;
    if (K == 12 && shape == 0) {
        if (GetOptionValue(14) == 1)
            sideA = false;
        if (GetOptionValue(14) == 2)
            sideB = false;
    }
    if ((K == 0 || K == 18) && GetOptionValue(15) > 1) {
        if (GetOptionValue(15) == 2)
            sideA = false;
        if (GetOptionValue(15) == 3)
            sideB = false;
    }
    PrepareBlock();
    if (K == 0 || K == 13 || K == 14 || K == 18) {
        BuildTrapeze(model);
    } else {
        P1 = P0 + Point3D(0, (S + Cl + E) / 2, 0);
        P1 = P1 - Point3D(0, 0, G);
        if (K == 1 || K == 9 || K == 10)
            BuildSideRods(model);
        else if (K == 2 || K == 4)
            BuildSingleRod(model);
        else
            P1 = P1 - Point3D(0, E + S + Cl, 0);
        // Takes back the drop G and goes down half a plate, which puts the top face of the rod
        // plates level with the duct centre.
        P1 = P1 + Point3D(0, 0, G - T / 2);
        const bool sidePlates = K == 3 || K == 5 || K == 11 || K == 12;
        if (sidePlates) {
            P1 = P1 + Point3D(0, 0, H);
            // For shape 0 the height H counts from the duct's underside instead of its centre.
            if (shape == 0)
                P1 = P1 - Point3D(0, 0, D / 2);
        }
        const bool noRodPlate = K == 2 || K == 5 || K == 6 || K == 7 || K == 8 || K == 10 ||
                                K == 11 || K == 15 || K == 16 || K == 17 || K == 19;
        if (!noRodPlate && sideA)
            BuildRodPlate(model);
        P1 = P1 + Point3D(0, E + S + Cl, 0);
        if (!noRodPlate && sideB)
            BuildRodPlate(model);
        if (sidePlates)
            BuildSidePlates(model, sideB, sideA);
        if ((K == 1 || K == 9) && shape == 2) {
            BuildOvalStraps(model);
        } else if (shape == 1 && K != 16 && K != 17 && K != 19) {
            BuildBands(model);
        } else {
            // P1 comes from the -Y side plate's middle and drops to just under the duct, where the
            // bottom plate of kind 3 or the end plates of kind 12 close the frame.
            P1 = P1 - Point3D(0, 0, H / 2);
            P1 = P1 + Point3D(0, T / 2 + W / 2 + Cl / 2, 0);
            P2 = P1;
            P2.y = 0;
            if (K == 3)
                SupBox(model, P2, B, 2 * T + W + Cl, T);
            if (K == 12)
                BuildEndPlates(model);
        }
    }
    if (K == 19)
        BuildSaddle(model);
    if (K == 13)
        BuildBoredBlock(model);
    if (K == 7 || K == 8)
        BuildFloorStand(model);
    if (K == 5 || K == 6 || K == 10 || K == 11)
        BuildCrossRodHanger(model);
    if (K == 16 || K == 17)
        BuildBrackets(model);
    if (blockWanted)
        BuildBlock(model);
    if (K == 2 || K == 4)
        BuildArrow(model);
    AddConnections(model);
    Add3DDimensions(model);
}

// Covers the single-rod kinds 2 and 4; several other assemblies add their dimensions while they
// are being built.
void CadSupport::Add3DDimensions(Pattern3D* model)
{
    if (!model || !AnnotationsWanted() || (K != 2 && K != 4))
        return;
    if (!roundSizing) {
        if (IsDimAnnotated(0, false))
            model->AddDimension(0, Point3D(0, 0, W / 2), Point3D(0, 0, -W / 2), 63);
        if (IsDimAnnotated(1, false))
            model->AddDimension(1, Point3D(0, D / 2, 0), Point3D(0, -D / 2, 0), 63);
    } else if (IsDimAnnotated(2, false)) {
        model->AddDimension(2, Point3D(0, S / 2, 0), Point3D(0, -S / 2, 0), 63);
    }
}
