// The support's special assemblies: the floor stand, the bored block, the
// wall brackets and the saddle clip.
#include "patterns/steelwork/CadSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "patterns/elements/BracketElement.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/elements/SupportPieces.h"

namespace {

constexpr double kAsPi = 3.14159265358979323846;
const Point3D kAsUp(0, 0, 1);
const Point3D kAsDown(0, 0, -1);

} // namespace

// Builds the stand upwards from the base plate, with one post for kind 7 and two for kind 8. The
// heights are measured down from the duct centre P3, and P1 is set anew for each stage.
void CadSupport::BuildFloorStand(Pattern3D* model)
{
    // Half the distance between the posts. Zero for kind 7 puts its single post on the middle
    // plane and lets both kinds share the formulas below.
    const double f = K == 8 ? GetDimValue(21) : 0;
    const double base = GetDimValue(18), plate = GetDimValue(16), post = GetDimValue(17);
    const double across = GetDimValue(14), along = GetDimValue(15);
    const double wing = GetOptionValue(11);
    // Base plate, its underside base below the duct centre; with wings the
    // two ends bent up by 45 degrees.
    P1 = P3 - Point3D(0, 0, base - plate / 2);
    SupBox(model, P1, along, across, plate);
    if (wing > 0) {
        for (int32_t side = -1; side <= 1; side += 2) {
            std::unique_ptr<Pattern3D> part(new (std::nothrow) Pattern3D(this));
            if (!part)
                continue;
            SupBox(part.get(), P1 + Point3D(side * (wing / 2 + along / 2), 0, 0), wing, across,
                   plate);
            // The hinge is the lower edge of the base plate's end, so the wing stays joined there
            // when it is bent. With along = 200 and wing = 40 the hinge is at 100 and the flat
            // wing's middle at 120.
            const Point3D pivot = P1 + Point3D(side * along / 2, 0, -plate / 2);
            part->Rotate(0, side < 0 ? 45 : -45, 0, &pivot);
            model->Append(part.get(), 0);
        }
    }
    // Posts from the base's top.
    P1 = P1 + Point3D(0, f, plate / 2);
    SupRod(model, P1, kAsUp, R, post, 2, Facets());
    if (K == 8)
        SupRod(model, P1 - Point3D(0, 2 * f, 0), kAsUp, R, post, 2, Facets());
    // Stems from the posts' tops up to the band under the duct.
    P1 = P3 - Point3D(0, 0, base - post + T) + Point3D(0, f, 0);
    const double bandBottom = -(S + Cl) / 2;
    const double stem = (P3.z + bandBottom) - P1.z;
    // A post that already reaches the band needs no stem.
    if (stem > 0) {
        SupRod(model, P1, kAsUp, R2, stem, 0, Facets());
        if (K == 8)
            SupRod(model, P1 - Point3D(0, 2 * f, 0), kAsUp, R2, stem, 0, Facets());
    }
    // Gussets at the foot of the first post, and a web between two posts.
    P1 = P3 - Point3D(0, 0, base - plate) + Point3D(0, f, 0);
    const double gl = GetDimValue(19), gh = GetDimValue(20);
    const Point3D g0 = P1 + Point3D(plate / 2, R / 2, 0);
    // The second gusset starts on the far face of the second post, at y = -f - R / 2. With f = 0
    // that is the opposite face of the single post, so kind 7 also gets a gusset at each side.
    const Point3D starts[2] = {g0, g0 - Point3D(0, 2 * f + R, 0)};
    for (int32_t k = 0; k < 2; ++k) {
        const double s = k == 0 ? 1 : -1;
        const Point3D a = starts[k], b = a + Point3D(0, s * gl, 0), c = a + Point3D(0, 0, gh);
        const Point3D back(plate, 0, 0);
        // Two triangles and the sloping face make up the gusset. Its bottom and inner faces lie
        // against the base plate and the post and are not drawn.
        model->AddTriangle(a, b, c, 0);
        model->AddTriangle(c - back, b - back, a - back, 0);
        SupQuad(model, b, b - back, c - back, c, Point3D(0, s, 1));
    }
    // The web fills the clear gap 2 * f - R between the posts and is left out when they touch or
    // overlap.
    if (K == 8 && f > R / 2)
        SupBox(model, P1 - Point3D(0, f, -gh / 2), plate, 2 * f - R, gh);
    P4 = P3 - Point3D(0, 0, base - plate / 2);
}

// Builds a rectangular block with a round hole. Each end face is a ring of quads between the bore
// and the outline, and both edges use the same list of angles so that the quads meet.
void CadSupport::BuildBoredBlock(Pattern3D* model)
{
    const Point3D k = P0;
    const double hw = W / 2 + E, hd = D / 2, r = S / 2;
    const int32_t n = Facets() < 8 ? 8 : Facets();
    // Angles round the bore with the block's corners among them.
    std::vector<double> angles;
    for (int32_t i = 0; i < n; ++i)
        angles.push_back(360.0 * i / n);
    // Without the corner angles a quad would run straight past a corner and cut it off. One that
    // coincides with a facet angle, such as 45 degrees on a square block, just gives a quad
    // without width.
    for (double c : {std::atan2(hd, hw), std::atan2(hd, -hw), std::atan2(-hd, -hw),
                     std::atan2(-hd, hw)}) {
        double a = c * 180 / kAsPi;
        // atan2 gives negative angles for the lower corners; they have to lie in 0 to 360 like the
        // others for the sort to put them in order round the bore.
        if (a < 0)
            a += 360;
        angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    // Follows a ray from the centre to the nearer side of the outline. With hw = 150 and hd = 100
    // it is 150 long at 0 degrees and 100 at 90. The huge value stands in for a side parallel to
    // the ray and loses the minimum.
    auto onRect = [&](double a) {
        const double c = std::cos(a * kAsPi / 180), s = std::sin(a * kAsPi / 180);
        const double tx = std::fabs(c) > 1e-12 ? hw / std::fabs(c) : 1e300;
        const double ty = std::fabs(s) > 1e-12 ? hd / std::fabs(s) : 1e300;
        const double l = std::min(tx, ty);
        return Point3D(0, c * l, s * l);
    };
    auto onBore = [&](double a) {
        return Point3D(0, r * std::cos(a * kAsPi / 180), r * std::sin(a * kAsPi / 180));
    };
    const Point3D ends[2] = {k + Point3D(B / 2, 0, 0), k - Point3D(B / 2, 0, 0)};
    const size_t m = angles.size();
    for (size_t i = 0; i < m; ++i) {
        // The index wraps round, so the last quad closes the ring with the first angle.
        const double a0 = angles[i], a1 = angles[(i + 1) % m];
        for (int32_t e = 0; e < 2; ++e)
            SupQuad(model, ends[e] + onBore(a0), ends[e] + onRect(a0), ends[e] + onRect(a1),
                    ends[e] + onBore(a1), Point3D(e == 0 ? 1 : -1, 0, 0));
        // The bore.
        const Point3D mid = (onBore(a0) + onBore(a1)) * 0.5;
        // The reversed midpoint directs the face towards the axis, because the bore is seen from
        // inside.
        SupQuad(model, ends[0] + onBore(a0), ends[1] + onBore(a0), ends[1] + onBore(a1),
                ends[0] + onBore(a1), mid * -1);
    }
    // The block's sides; top and bottom are the bearers'.
    for (int32_t s = -1; s <= 1; s += 2) {
        const Point3D y(0, s * hw, 0);
        SupQuad(model, ends[0] + y + Point3D(0, 0, -hd), ends[0] + y + Point3D(0, 0, hd),
                ends[1] + y + Point3D(0, 0, hd), ends[1] + y + Point3D(0, 0, -hd),
                Point3D(0, s, 0));
    }
    // The pin above the upper bearer.
    const double pin = GetDimValue(24);
    // Starts at the top face of the upper bearer, which lies directly on the block and is T thick.
    SupRod(model, k + Point3D(0, 0, hd + T), kAsUp, GetDimValue(23), pin, 0, Facets());
    if (AnnotationsWanted()) {
        const Point3D e = ends[0];
        const Point3D dir(1, 0, 0);
        model->AddDimension(0, e + Point3D(0, W / 2, -hd), e + Point3D(0, -W / 2, -hd), 63, 1,
                            &dir);
        model->AddDimension(1, e + Point3D(0, -(E + W) / 2, -hd), e + Point3D(0, -(E + W) / 2, hd),
                            63, 1, &dir);
        model->AddDimension(2, e + Point3D(0, r, 0), e - Point3D(0, r, 0), 63, 1, &dir);
        model->AddDimension(8, e + Point3D(0, W / 2, -hd), e + Point3D(0, W / 2 + E, -hd), 63, 1,
                            &dir);
    }
}

// Builds the two halves of the pipe clip and their bolts in a model of their own, turns it over
// and appends it. The points set at the end are already in the turned position.
void CadSupport::BuildBrackets(Pattern3D* model)
{
    std::unique_ptr<Pattern3D> brackets(new (std::nothrow) Pattern3D(this));
    if (!brackets)
        return;
    const double r = clipRadius, c = GetDimValue(46);
    const double reach = clip[45 - 43], depth = clip[47 - 43], width = clip[48 - 43];
    const int32_t n = Facets();
    // Looks a size up by its dim number; the array starts at dim 43, so d has to be from 43 to 60.
    auto size = [&](int32_t d) { return clip[d - 43]; };
    double q = 0;
    {
        // The upper bracket: for kind 17 with its own hanger rod.
        const bool rod = K == 17;
        std::unique_ptr<BracketElement> first(new (std::nothrow) BracketElement(
            this, outerRadius, r, rod ? size(49) : 0, reach, rod ? size(50) : 0, c, depth,
            rod ? size(51) : 0, rod ? size(58) : 0, rod ? size(59) : 0, rod ? size(60) : 0, -1));
        if (first) {
            // The element's own rod position replaces the stored one, because the end point P4 is
            // worked out from it below. The second bracket does the same for P3.
            if (rod)
                clip[60 - 43] = first->RodPosition();
            first->Build(brackets.get(), Point3D(), width / 2, 90);
            q = first->Offset();
        }
    }
    {
        std::unique_ptr<BracketElement> second(new (std::nothrow) BracketElement(
            this, outerRadius, r, size(49), reach, size(50), c, depth, size(51), size(55),
            size(56), size(57), -1));
        if (second) {
            clip[57 - 43] = second->RodPosition();
            // The annotations are chosen before Build so that they are in place when the bracket
            // is drawn.
            second->SetAnnotations(2, 49, 45, 50, 46, 47, 51, 56);
            second->Build(brackets.get(), Point3D(), width / 2, 270);
        }
    }
    // Bolts through the flanges at both sides.
    const double boltLen = size(52), boltDia = size(53), nut = size(54);
    if (boltLen > 0 && boltDia > 0) {
        // The nut height is a quarter of the bolt length left after width and two thicknesses c. A
        // length of 80 with c = 5 and width = 30 gives 40 / 4 = 10.
        const double k = (boltLen - 2 * c - width) / 4;
        for (int32_t s = -1; s <= 1; s += 2) {
            const Point3D at(0, s * (reach - q), 0);
            SupRod(brackets.get(), at - Point3D(0, 0, boltLen / 2), kAsUp, boltDia, boltLen, 3, n);
            SupNut(brackets.get(), at + Point3D(0, 0, depth / 2), kAsUp, k, nut, 6);
            SupNut(brackets.get(), at - Point3D(0, 0, depth / 2), kAsDown, k, nut, 6);
        }
    }
    const Point3D zero;
    // Half a turn about the duct's axis reverses both y and z, which is why the rod positions
    // below carry a minus sign.
    brackets->Rotate(180, 0, 0, &zero);
    model->Append(brackets.get(), 0);
    if (AnnotationsWanted()) {
        const Point3D dy(0, 1, 0);
        model->AddDimension(48, Point3D(width / 2, reach, 0), Point3D(-width / 2, reach, 0), 127,
                            1, &dy);
    }
    // Where the rods meet the structure, turned as the brackets were.
    const double h = std::max(size(51), 2 * c + r);
    P4 = Point3D(0, -clip[60 - 43], -(h + size(59)));
    P3 = Point3D(0, -clip[57 - 43], h + size(56));
}

// Gives the angles, in degrees from +Y, at which the arcs on the -Y side meet the ear and the leg.
// Both results are zero when it returns false.
bool CadSupport::MakeSaddleArcs(double& innerEnd, double& outerStart)
{
    const double r = S / 2, c = GetDimValue(16), leg = GetDimValue(64) / 2;
    innerEnd = outerStart = 0;
    // Written as negated comparisons so that a size that is not a number is rejected too.
    if (!(r > 0) || !(c >= 0) || !(leg >= 0) || !std::isfinite(r + c + leg))
        return false;
    // The outer arc starts at the ear (x = -c), the inner ends at the leg.
    if (c > r + c || leg > r)
        return false;
    // With r = 100, c = 5 and leg = 20 the outer arc starts at 90 + 2.73 = 92.73 degrees and the
    // inner one ends at 270 - 11.54 = 258.46.
    outerStart = 90 + std::asin(c / (r + c)) * 180 / kAsPi;
    innerEnd = 270 - std::asin(leg / r) * 180 / kAsPi;
    return true;
}

// Draws the half on the +Y side and then turns it by the angle about the zero point, so the origin
// has to lie on the vertical axis through zero. BuildSaddle passes P0, which Build3D has set to
// zero.
Point3D CadSupport::BuildSaddleHalf(Pattern3D* model, const Point3D& origin, double angle)
{
    std::unique_ptr<Pattern3D> half(new (std::nothrow) Pattern3D(this));
    const double r = S / 2, c = clipThickness, leg = legWidth / 2;
    double innerEnd = 0, outerStart = 0;
    MakeSaddleArcs(innerEnd, outerStart);
    // The height at which the bore is leg away from the middle plane: r = 100 and leg = 20 give
    // -97.98. A leg as wide as the bore meets it at the centre height instead.
    const double legZ = leg < r ? -std::sqrt(r * r - leg * leg) : 0;
    Point3D out = origin + Point3D(0, leg, legZ);
    if (!half)
        return out;
    const Point3D o = origin;
    // Ear above the clip, band down the +Y side, foot with its upstand, leg.
    SupBox(half.get(), o + Point3D(0, c / 2, r + (c + earHeight) / 2), D, c, c + earHeight);
    // The same meeting point as an angle, -78.46 degrees for these sizes. The limit of 1 keeps
    // acos defined when leg exceeds r.
    const double from = -std::acos(std::min(1.0, leg / (r > 0 ? r : 1))) * 180 / kAsPi;
    BuildBand(half.get(), r, o, from, 90, D, c, Facets() / 2);
    SupBox(half.get(), o + Point3D(0, footWidth / 4, -centreHeight + c / 2), D, footWidth / 2, c);
    SupBox(half.get(), o + Point3D(0, footWidth / 2 - c / 2, -centreHeight + c + footUpstand / 2),
           D, c, footUpstand);
    const double footTop = -centreHeight + c;
    // The leg joins the foot's top to the band and is left out when no height remains. With
    // centreHeight = 150 and c = 5 it runs from -145 up to -97.98.
    if (legZ > footTop)
        SupBox(half.get(), o + Point3D(0, leg + c / 2, (legZ + footTop) / 2), D, c, legZ - footTop);
    if (angle != 0) {
        const Point3D zero;
        half->Rotate(0, 0, angle, &zero);
        out.RotateZ(angle);
    }
    model->Append(half.get(), 0);
    return out;
}

void CadSupport::BuildSaddle(Pattern3D* model)
{
    const Point3D o = P0;
    const double r = S / 2, c = clipThickness;
    // The bolt crosses the ears at half their height above the band.
    const Point3D bolt = o + Point3D(0, 0, r + c + earHeight / 2);
    if (boltLength > 0 && boltDiameter > 0) {
        SupRod(model, bolt - Point3D(0, boltLength / 2, 0), Point3D(0, 1, 0), boltDiameter,
               boltLength, 3, Facets());
        for (int32_t s = -1; s <= 1; s += 2)
            SupNut(model, bolt + Point3D(0, s * (1.75 * c - nutHeight / 2), 0),
                   Point3D(0, s, 0), nutHeight, nutSize, 6);
    }
    if (stemDiameter > 0 && stemLength > 0) {
        SupRod(model, o - Point3D(0, 0, centreHeight), kAsDown, stemDiameter, stemLength, 3,
               Facets());
        // Records the stem as the first rod length and no second rod, as the single-rod hanger
        // does. Without a stem both dims keep their values.
        GetDimValue(61) = stemLength;
        GetDimValue(62) = 0;
    }
    const Point3D handed = BuildSaddleHalf(model, o, 0);
    // Half a turn about the vertical axis gives the other half, and the two ears meet on the
    // middle plane. The point returned by the first half is enough for dimension 64, since the
    // legs are symmetrical.
    BuildSaddleHalf(model, o, 180);
    if (AnnotationsWanted()) {
        model->AddDimension(2, o + Point3D(0, r, 0), o - Point3D(0, r, 0), 127);
        model->AddDimension(64, handed, handed - Point3D(0, legWidth, 0), 127);
        model->AddDimension(65, o - Point3D(D / 2, 0, 0), o - Point3D(D / 2, 0, centreHeight), 127);
        model->AddDimension(67, o + Point3D(-D / 2, 0, r + c),
                            o + Point3D(-D / 2, 0, r + c + earHeight), 127);
    }
}
