// The steel member's 3D model: the section outline of its kind extruded
// along the member, its end faces and cuts, the web plate with its row of
// openings, the end markers, the turn into place and the annotations.
#include "patterns/elements/StructuralElement.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/VokText.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Turns a steel member into faces of a 3D model. BuildModel works in a scratch model in the
// member's own frame, section in X and Y and length along Z, then turns, moves and appends it to
// the target. BuildOutline fills startProfile, Extrude copies it to endProfile, applies the end
// cuts and adds the long faces, and AddEndFaces closes the ends by fixed point numbers. Those
// numbers tie the outlines, the face tables and BuildWebPlate together, so a changed outline needs
// them changed too. AddDimensions relies on the centre computed beforehand.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The face with its corners turned so that its normal runs along want.
void AddQuadFacing(Pattern3D* model, Point3D a, Point3D b, Point3D c, Point3D d,
                   const Point3D& want)
{
    // The cross product of the diagonals follows the corner order and keeps a direction even when
    // two neighbouring corners coincide. For (0,0), (1,0), (1,1), (0,1) it points along +Z, so a
    // want of -Z reverses the order.
    const Point3D n = (c - a).UnitCross(d - b);
    if (n.Dot(want) < 0)
        model->AddQuad(a, d, c, b, 0);
    else
        model->AddQuad(a, b, c, d, 0);
}

void AddTriangleFacing(Pattern3D* model, Point3D a, Point3D b, Point3D c, const Point3D& want)
{
    const Point3D n = (b - a).UnitCross(c - a);
    if (n.Dot(want) < 0)
        model->AddTriangle(a, c, b, 0);
    else
        model->AddTriangle(a, b, c, 0);
}

// The opening's outline in its plane: u along the member, v across the web.
void OpeningOutline(int32_t shape, double a, double b, int32_t segments,
                    DynArray<Point3D>& out)
{
    // Each shape lists its points counter-clockwise in u and v and is convex. BuildWebPlate
    // depends on both to tell an opening's upper edges from its lower ones.
    out.RemoveAll();
    const int32_t n = segments < 8 ? 8 : segments;
    if (shape == StructuralElement::RoundHole) {
        for (int32_t i = 0; i < n; ++i) {
            const double t = 360.0 * i / n * kDegree;
            out.InsertAt(Point3D(a / 2 * std::cos(t), b / 2 * std::sin(t), 0), -1);
        }
    } else if (shape == StructuralElement::DiamondHole) {
        out.InsertAt(Point3D(a / 2, 0, 0), -1);
        out.InsertAt(Point3D(0, b / 2, 0), -1);
        out.InsertAt(Point3D(-a / 2, 0, 0), -1);
        out.InsertAt(Point3D(0, -b / 2, 0), -1);
    } else if (shape == StructuralElement::SlotHole) {
        // A slot of 60 by 20 gets r = 10, with its arc centres at u = 20 and -20 and v = 0.
        const double r = (a < b ? a : b) / 2;
        const double cx = a / 2 - r, cy = b / 2 - r;
        const int32_t q = n / 4 < 2 ? 2 : n / 4;
        const double centres[4][2] = {{cx, cy}, {-cx, cy}, {-cx, -cy}, {cx, -cy}};
        // Each quarter arc includes both end points, because the straight side is the edge from
        // one arc's end to the next arc's start. Where two centres coincide this repeats a point.
        for (int32_t k = 0; k < 4; ++k)
            for (int32_t i = 0; i <= q; ++i) {
                const double t = (90.0 * k + 90.0 * i / q) * kDegree;
                out.InsertAt(Point3D(centres[k][0] + r * std::cos(t),
                                     centres[k][1] + r * std::sin(t), 0), -1);
            }
    } else {
        out.InsertAt(Point3D(a / 2, b / 2, 0), -1);
        out.InsertAt(Point3D(-a / 2, b / 2, 0), -1);
        out.InsertAt(Point3D(-a / 2, -b / 2, 0), -1);
        out.InsertAt(Point3D(a / 2, -b / 2, 0), -1);
    }
}

// The web faces (a, b) of the web plate by kind.
bool WebFacePair(int32_t kind, int32_t lips, int32_t& a, int32_t& b)
{
    switch (kind) {
    case StructuralElement::ISection: a = lips ? 8 : 4; b = lips ? 21 : 9; return true;
    case StructuralElement::Channel: a = lips ? 8 : 4; b = lips ? 15 : 7; return true;
    case StructuralElement::Angle:
    case StructuralElement::Tee: a = 4; b = 5; return true;
    case StructuralElement::Rectangular: a = 2; b = 3; return true;
    default: return false;
    }
}

// The point on the line through p along d where x is the value given.
Point3D AtX(const Point3D& p, const Point3D& d, double x)
{
    // An upright line has no single crossing, so p comes back unchanged instead of a division by
    // almost zero.
    if (std::fabs(d.x) < 1e-12)
        return p;
    return p + d * ((x - p.x) / d.x);
}

} // namespace

// Steps from the last point, so the profile must already hold one; BuildModel puts the origin
// there first.
void StructuralElement::AppendMove(double dx, double dy)
{
    const Point3D last = *startProfile.Last();
    startProfile.InsertAt(new (std::nothrow) Point3D(last.x + dx, last.y + dy, last.z), -1);
}

// Walks the section clockwise from the top left corner, y falling with depth. Extrude adds the
// closing point; the rectangle returns to its start by itself, so that the inner ring of a hollow
// one can follow from point 5.
void StructuralElement::BuildOutline(int32_t kind)
{
    const double W = width, D = depth, T = thickness, tw = webThickness, o = flangeOutstand,
                 h = webHeight, Wb = bottomFlangeWidth, Tb = bottomFlangeThickness,
                 ob = bottomFlangeOutstand;
    switch (kind) {
    case ISection:
        if (hasLips) {
            BuildLippedISection();
            return;
        }
        AppendMove(W, 0); AppendMove(0, -T); AppendMove(-o, 0); AppendMove(0, -h);
        AppendMove(ob, 0); AppendMove(0, -Tb); AppendMove(-Wb, 0); AppendMove(0, Tb);
        AppendMove(ob, 0); AppendMove(0, h); AppendMove(-o, 0);
        break;
    case Channel:
        if (hasLips) {
            BuildLippedChannel();
            return;
        }
        AppendMove(W, 0); AppendMove(0, -T); AppendMove(-o, 0); AppendMove(0, -h);
        AppendMove(o, 0); AppendMove(0, -T); AppendMove(-W, 0);
        break;
    case Angle:
        // The leg goes down h + T because the web height has a bottom flange taken off that an
        // angle lacks: depth 100 and thickness 10 give h = 80 and a leg ending at -100.
        AppendMove(W, 0); AppendMove(0, -T); AppendMove(-o, 0); AppendMove(0, -(h + T));
        AppendMove(-tw, 0);
        break;
    case Rectangular:
        AppendMove(W, 0); AppendMove(0, -D); AppendMove(-W, 0); AppendMove(0, D);
        if (hollow) {
            AppendMove(T, -T); AppendMove(o, 0); AppendMove(0, -h); AppendMove(-o, 0);
            AppendMove(0, h);
        }
        break;
    case Tee:
        AppendMove(W, 0); AppendMove(0, -T); AppendMove(-o, 0); AppendMove(0, -h);
        AppendMove(-tw, 0); AppendMove(0, h); AppendMove(-o, 0);
        break;
    default:
        break;
    }
}

void StructuralElement::BuildLippedISection()
{
    const double W = width, T = thickness, o = flangeOutstand, h = webHeight, L1 = lipDepth,
                 L2 = lipReturn;
    // These moves make points 1 to 28, the last back on the origin. Points 7 to 8 are the web's
    // right side and 21 to 22 its left, as the face tables expect.
    const double moves[28][2] = {
        {W, 0}, {0, -L1}, {-L2, 0}, {0, T}, {L2 - T, 0}, {0, L1 - 2 * T}, {-(o - T), 0},
        {0, -h}, {o - T, 0}, {0, L1 - 2 * T}, {-(L2 - T), 0}, {0, T}, {L2, 0}, {0, -L1},
        {-W, 0}, {0, L1}, {L2, 0}, {0, -T}, {-(L2 - T), 0}, {0, -(L1 - 2 * T)}, {o - T, 0},
        {0, h}, {-(o - T), 0}, {0, -(L1 - 2 * T)}, {L2 - T, 0}, {0, -T}, {-L2, 0}, {0, L1}};
    for (const auto& m : moves)
        AppendMove(m[0], m[1]);
    // Short lips are held clear of the flanges.
    auto lower = [&](int32_t i, int32_t to) {
        if (ProfilePoint(i).y > ProfilePoint(to).y)
            ProfilePoint(i).y = ProfilePoint(to).y;
    };
    auto raise = [&](int32_t i, int32_t to) {
        if (ProfilePoint(i).y < ProfilePoint(to).y)
            ProfilePoint(i).y = ProfilePoint(to).y;
    };
    // A lip depth of 3 with thickness 2 puts point 4 at -1, above the flange's inner face at -2,
    // so it is lowered to -2. The bottom lips are treated the same way upwards.
    lower(4, 6); lower(5, 6);
    raise(10, 9); raise(11, 9);
    raise(18, 20); raise(19, 20);
    lower(24, 23); lower(25, 23);
}

void StructuralElement::BuildLippedChannel()
{
    const double W = width, T = thickness, o = flangeOutstand, h = webHeight, L1 = lipDepth,
                 L2 = lipReturn, L1b = bottomLipDepth, L2b = bottomLipReturn;
    const double moves[15][2] = {
        {W, 0}, {0, -L1}, {-L2, 0}, {0, T}, {L2 - T, 0}, {0, L1 - 2 * T}, {-(o - T), 0},
        {0, -h}, {o - T, 0}, {0, L1b - 2 * T}, {-(L2b - T), 0}, {0, T}, {L2b, 0}, {0, -L1b},
        {-W, 0}};
    for (const auto& m : moves)
        AppendMove(m[0], m[1]);
    // The flange turns about its corner at the web, so its free edge and the whole lip, points 1
    // to 5, go up by the rise: 5 degrees over a width of 100 gives about 8.75.
    if (topFlangeSlope != 0) {
        const double s = topFlangeSlope;
        const double rise = std::tan(s * kDegree) * std::fabs(ProfilePoint(1).x - ProfilePoint(0).x);
        for (int32_t i = 1; i <= 5; ++i)
            ProfilePoint(i).y += rise;
        // The inner face becomes a line at distance T from the outer one, measured square to the
        // slope. Where it meets the web and the lip's inner side are the new points 7 and 6.
        Point3D base(0, -T, 0), dir(1, 0, 0);
        base.RotateZ(s);
        dir.RotateZ(s);
        base = base + ProfilePoint(0);
        ProfilePoint(7) = AtX(base, dir, webThickness);
        ProfilePoint(6) = AtX(base, dir, W - T);
    }
    // A positive slope raises the free edge here too, with points 10 to 14 moving.
    if (bottomFlangeSlope != 0) {
        const double s = bottomFlangeSlope;
        const double rise =
            std::tan(s * kDegree) * std::fabs(ProfilePoint(15).x - ProfilePoint(14).x);
        for (int32_t i = 10; i <= 14; ++i)
            ProfilePoint(i).y += rise;
        Point3D base(0, T, 0), dir(1, 0, 0);
        base.RotateZ(s);
        dir.RotateZ(s);
        base = base + ProfilePoint(15);
        ProfilePoint(8) = AtX(base, dir, webThickness);
        ProfilePoint(9) = AtX(base, dir, W - T);
    }
    // Follows the slopes, since they move points 6 and 9 that the lips are held against.
    if (ProfilePoint(10).y < ProfilePoint(9).y) ProfilePoint(10).y = ProfilePoint(9).y;
    if (ProfilePoint(11).y < ProfilePoint(9).y) ProfilePoint(11).y = ProfilePoint(9).y;
    if (ProfilePoint(4).y > ProfilePoint(6).y) ProfilePoint(4).y = ProfilePoint(6).y;
    if (ProfilePoint(5).y > ProfilePoint(6).y) ProfilePoint(5).y = ProfilePoint(6).y;
    farTopRight = ProfilePoint(1) + Point3D(0, 0, length);
    farBottomRight = ProfilePoint(14) + Point3D(0, 0, length);
}

// Face i lies between profile points i and i + 1. The numbers must match a - 1 and b of
// WebFacePair, or the web plate would leave a gap or double a face.
bool StructuralElement::IsWebFace(int32_t kind, int32_t face) const
{
    switch (kind) {
    case ISection: return hasLips ? face == 7 || face == 21 : face == 3 || face == 9;
    case Channel: return hasLips ? face == 7 || face == 15 : face == 3 || face == 7;
    case Angle:
    case Tee: return face == 3 || face == 5;
    case Rectangular: return face == 1 || face == 3;
    default: return false;
    }
}

void StructuralElement::Extrude(Pattern3D* model, int32_t kind, int32_t includeWeb)
{
    // Repeats the origin as last point so that the loop below also makes the closing face.
    // BuildWebPlate needs it too, as the upper left corner of channel and angle webs.
    startProfile.InsertAt(new (std::nothrow) Point3D(origin), -1);
    const int32_t n = startProfile.Count();
    // The far end is copied before the cuts, so a start cut does not carry over to it.
    for (int32_t i = 0; i < n; ++i)
        endProfile.InsertAt(new (std::nothrow) Point3D(ProfilePoint(i) + Point3D(0, 0, length)),
                            -1);
    startCentre = origin + Point3D(width / 2, -depth / 2, 0);
    endCentre = startCentre + Point3D(0, 0, length);
    // End cuts: points on an end plane keep x and y and move along Z.
    for (int32_t i = 0; i < n; ++i) {
        Point3D& s = ProfilePoint(i);
        Point3D& e = *endProfile.At(i);
        // The end plane tilts about the section centre, which keeps the length along the centre
        // line. With width 100 and 45 degrees, the corner at x = 100 moves by -50 and the one at x
        // = 0 by +50.
        if (startCutAngleY != 0)
            s.z -= (s.x - startCentre.x) * std::tan(startCutAngleY * kDegree);
        if (endCutAngleY != 0)
            e.z -= (e.x - endCentre.x) * std::tan(endCutAngleY * kDegree);
        if (startCutAngleX != 0)
            s.z += (s.y - startCentre.y) * std::tan(startCutAngleX * kDegree);
        if (endCutAngleX != 0)
            e.z += (e.y - endCentre.y) * std::tan(endCutAngleX * kDegree);
    }
    if (lineOnly != 0) {
        // startCentre lies half a depth below y = 0, but a round bar's axis is on y = 0, so its
        // line is lifted back.
        const Point3D shift = sectionKind == Round ? Point3D(0, width / 2, 0) : Point3D();
        model->AddLine(startCentre + shift, endCentre + shift, 63, 4);
        return;
    }
    const bool all = includeWeb != 0 || sectionKind == Round;
    for (int32_t i = 0; i + 1 < n; ++i) {
        // A second skin keeps its web faces even when the web is left out or made as a plate.
        if (!all && !secondSkinBuild && IsWebFace(kind, i))
            continue;
        const Point3D s0 = ProfilePoint(i), s1 = ProfilePoint(i + 1);
        const Point3D e0 = *endProfile.At(i), e1 = *endProfile.At(i + 1);
        // Skips edges without size, such as the closing edge of a solid rectangle that has already
        // returned to the origin.
        if (s0.IsNear(s1, 0.001) && e0.IsNear(e1, 0.001))
            continue;
        model->AddQuad(s0, e0, e1, s1, 15, 15);
    }
    // The plate takes its corners from the profiles, so the end cuts must already be in them.
    if (!secondSkinBuild && webAsPlate)
        BuildWebPlate(model, kind);
}

void StructuralElement::AddEndFaces(Pattern3D* model, int32_t kind, int32_t includeWeb)
{
    if (lineOnly != 0)
        return;
    // Makes one patch at both ends; the far one has b and d swapped so that it faces the opposite
    // way.
    auto quad = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        model->AddQuad(ProfilePoint(a), ProfilePoint(b), ProfilePoint(c), ProfilePoint(d), 0);
        model->AddQuad(*endProfile.At(a), *endProfile.At(d), *endProfile.At(c),
                       *endProfile.At(b), 0);
    };
    // With the web as a plate this is false, since BuildWebPlate makes the web's end faces itself.
    const bool web = includeWeb != 0;
    switch (kind) {
    case ISection:
        if (hasLips) {
            const int32_t q[10][4] = {{0, 1, 6, 23},   {1, 2, 5, 6},     {2, 3, 4, 5},
                                      {14, 15, 20, 9}, {10, 11, 12, 13}, {14, 9, 10, 13},
                                      {15, 16, 19, 20}, {16, 17, 18, 19}, {23, 24, 27, 0},
                                      {24, 25, 26, 27}};
            for (const auto& f : q)
                quad(f[0], f[1], f[2], f[3]);
            if (web)
                quad(7, 8, 21, 22);
        } else {
            quad(0, 1, 2, 11);
            quad(8, 5, 6, 7);
            if (web)
                quad(3, 4, 9, 10);
        }
        break;
    case Channel:
        if (hasLips) {
            quad(0, 1, 6, 7);
            // The lip patch 1-2-5-6 is made as two triangles, whose far-end copies list their
            // corners in reverse.
            model->AddTriangle(ProfilePoint(1), ProfilePoint(2), ProfilePoint(6), 0);
            model->AddTriangle(ProfilePoint(6), ProfilePoint(2), ProfilePoint(5), 0);
            model->AddTriangle(*endProfile.At(1), *endProfile.At(6), *endProfile.At(2), 0);
            model->AddTriangle(*endProfile.At(6), *endProfile.At(5), *endProfile.At(2), 0);
            quad(2, 3, 4, 5);
            quad(8, 9, 14, 15);
            quad(9, 10, 13, 14);
            quad(10, 11, 12, 13);
            if (web)
                quad(0, 7, 8, 15);
        } else {
            quad(0, 1, 2, 3);
            quad(4, 5, 6, 7);
            if (web)
                quad(0, 3, 4, 7);
        }
        break;
    case Angle:
        quad(0, 1, 2, 3);
        if (web)
            quad(3, 4, 5, 0);
        break;
    case Tee:
        quad(0, 1, 2, 7);
        if (web)
            quad(3, 4, 5, 6);
        break;
    case Rectangular:
        if (hollow) {
            // With a negative thickness the inner ring falls outside the outer one, which reverses
            // each patch; swapping the corners turns it back.
            const bool swap = thickness <= 0;
            const int32_t q[4][4] = {{0, 1, 6, 5}, {1, 2, 7, 6}, {2, 3, 8, 7}, {3, 0, 5, 8}};
            for (const auto& f : q)
                if (swap)
                    quad(f[0], f[3], f[2], f[1]);
                else
                    quad(f[0], f[1], f[2], f[3]);
        } else if (web) {
            quad(0, 1, 2, 3);
        }
        break;
    default:
        break;
    }
}

void StructuralElement::BuildRound(Pattern3D* model)
{
    // The outline is just the origin twice, so Extrude adds no faces here. It sets the centres and
    // the end profile and, for lineOnly, draws the line.
    Extrude(model, Round, 1);
    if (lineOnly != 0)
        return;
    const int32_t n = GetCircleSegments() < 3 ? 24 : GetCircleSegments();
    const Point3D axis = origin + Point3D(depth / 2, 0, 0);
    const double ro = depth / 2;
    double ri = ro - thickness;
    // Depth 100 and thickness 5 give radii 50 and 45. A thickness of 0, or one reaching the axis,
    // makes no ring, and the bar is built solid with triangle fans at its ends.
    const bool ring = hollow != 0 && ri > 0 && ri < ro;
    if (!ring)
        ri = 0;
    const Point3D along(0, 0, length);
    for (int32_t i = 0; i < n; ++i) {
        const double t0 = 360.0 * i / n * kDegree, t1 = 360.0 * (i + 1) / n * kDegree;
        const Point3D d0(std::cos(t0), std::sin(t0), 0), d1(std::cos(t1), std::sin(t1), 0);
        // Points from the axis through the middle of the facet, the outward direction; the inner
        // wall takes its opposite.
        const Point3D mid = (d0 + d1) * 0.5;
        const Point3D o0 = axis + d0 * ro, o1 = axis + d1 * ro;
        AddQuadFacing(model, o0, o0 + along, o1 + along, o1, mid);
        if (ring) {
            const Point3D i0 = axis + d0 * ri, i1 = axis + d1 * ri;
            AddQuadFacing(model, i0, i0 + along, i1 + along, i1, -mid);
            AddQuadFacing(model, o0, o1, i1, i0, Point3D(0, 0, -1));
            AddQuadFacing(model, o0 + along, o1 + along, i1 + along, i0 + along,
                          Point3D(0, 0, 1));
        } else {
            AddTriangleFacing(model, axis, o0, o1, Point3D(0, 0, -1));
            AddTriangleFacing(model, axis + along, o0 + along, o1 + along, Point3D(0, 0, 1));
        }
    }
}

void StructuralElement::BuildWebPlate(Pattern3D* model, int32_t kind)
{
    int32_t a = 0, b = 0;
    // The corners run from a - 1 to b + 1, so the profile must be complete, closing point
    // included. A round section has no web faces and leaves here.
    if (!WebFacePair(kind, hasLips, a, b) || b + 1 >= startProfile.Count() || a < 1)
        return;
    switch (kind) {
    case Channel:
    case Angle: plateOrigin = Point3D(webThickness, 0, length); break;
    case Rectangular: plateOrigin = Point3D(width, 0, length); break;
    default: plateOrigin = Point3D((width + webThickness) / 2, 0, length); break;
    }
    // The plate between the two web faces, cut as the member's ends are:
    // bottom and top at the start, top and bottom at the far end.
    const Point3D l0 = ProfilePoint(b), l1 = ProfilePoint(b + 1), l2 = *endProfile.At(b + 1),
                  l3 = *endProfile.At(b);
    const Point3D r0 = ProfilePoint(a), r1 = ProfilePoint(a - 1), r2 = *endProfile.At(a - 1),
                  r3 = *endProfile.At(a);
    // The plate is a convex block, so the direction from its middle to a face's middle points
    // outwards.
    const Point3D mid = (l0 + l1 + l2 + l3 + r0 + r1 + r2 + r3) * 0.125;
    auto face = [&](Point3D p, Point3D q, Point3D r, Point3D s) {
        const Point3D c = (p + q + r + s) * 0.25;
        AddQuadFacing(model, p, q, r, s, c - mid);
    };
    // Top, bottom, start and far end; the two sides follow later because the openings pass through
    // them.
    face(l1, r1, r2, l2);
    face(l0, r0, r3, l3);
    face(l0, l1, r1, r0);
    face(l3, l2, r2, r3);

    // The openings, each its outline turned about its centre in the plate's
    // plane (z along the member, y up).
    DynArray<Point3D> outline;
    const bool openings = holeCount > 0 && holeWidth > 0 && holeLength > 0;
    if (openings)
        OpeningOutline(holeShape, holeLength, holeWidth, GetCircleSegments(), outline);
    const double turn = holeAngle * kDegree;
    const int32_t m = outline.Count();
    // Outline u becomes z and v becomes y. With end distance 200, pitch 500 and position 100,
    // outline point (50, 0) of opening 1 lands at z = 750, y = -100.
    auto at = [&](int32_t i, int32_t k, double x) {
        const Point3D c = HoleCentre(i);
        const Point3D& u = outline.At(k);
        const double du = u.x * std::cos(turn) - u.y * std::sin(turn);
        const double dv = u.x * std::sin(turn) + u.y * std::cos(turn);
        return Point3D(x, c.y + dv, c.z + du);
    };
    // Openings are cut only where they lie apart inside the plate; others
    // are drawn on its faces.
    const double yTop = std::fmin(l1.y, r1.y), yBottom = std::fmax(l0.y, r0.y);
    const double zFirst = std::fmax(std::fmax(l0.z, l1.z), std::fmax(r0.z, r1.z));
    const double zLast = std::fmin(std::fmin(l2.z, l3.z), std::fmin(r2.z, r3.z));
    std::vector<double> zMin, zMax;
    bool cut = openings;
    // One opening that touches an edge or its neighbour stops the cutting for the whole row. Two
    // openings 100 long at pitch 100 touch, so both are drawn as outlines.
    for (int32_t i = 0; cut && i < holeCount; ++i) {
        double lo = 1e300, hi = -1e300;
        for (int32_t k = 0; k < m; ++k) {
            const Point3D p = at(i, k, 0);
            lo = std::fmin(lo, p.z);
            hi = std::fmax(hi, p.z);
            if (p.y >= yTop - 1e-6 || p.y <= yBottom + 1e-6)
                cut = false;
        }
        // The last zMax belongs to the opening before, so the row has to advance along z; a pitch
        // of 0 fails here.
        if (lo <= zFirst + 1e-6 || hi >= zLast - 1e-6 || (i > 0 && lo <= zMax.back() + 1e-6))
            cut = false;
        zMin.push_back(lo);
        zMax.push_back(hi);
    }
    const Point3D* sides[2][4] = {{&l0, &l1, &l2, &l3}, {&r0, &r1, &r2, &r3}};
    for (int32_t f = 0; f < 2; ++f) {
        const Point3D &p0 = *sides[f][0], &p1 = *sides[f][1], &p2 = *sides[f][2],
                      &p3 = *sides[f][3];
        const double x = p0.x;
        const Point3D want(x < mid.x ? -1 : 1, 0, 0);
        if (!cut) {
            AddQuadFacing(model, p0, p1, p2, p3, want);
            continue;
        }
        auto column = [&](double z) { return std::make_pair(Point3D(x, yBottom, z),
                                                            Point3D(x, yTop, z)); };
        const auto first = column(zMin.front()), last = column(zMax.back());
        // The pieces before the first and after the last opening take up the slant of the end
        // cuts, so the strips between can have upright edges.
        AddQuadFacing(model, p0, p1, first.second, first.first, want);
        AddQuadFacing(model, last.first, last.second, p2, p3, want);
        for (int32_t i = 0; i < holeCount; ++i) {
            if (i > 0) {
                const auto from = column(zMax[i - 1]), to = column(zMin[i]);
                AddQuadFacing(model, from.first, from.second, to.second, to.first, want);
            }
            // Round the opening: each edge of its upper chain up to the top,
            // of its lower chain down to the bottom.
            for (int32_t k = 0; k < m; ++k) {
                const Point3D p = at(i, k, x), q = at(i, (k + 1) % m, x);
                // An upright edge covers no width and needs no strip. As the outline runs
                // counter-clockwise, an edge with falling z is on the upper half and is filled up
                // to yTop, the others down to yBottom.
                if (std::fabs(q.z - p.z) < 1e-12)
                    continue;
                const bool upper = q.z < p.z;
                const double y = upper ? yTop : yBottom;
                AddQuadFacing(model, p, q, Point3D(x, y, q.z), Point3D(x, y, p.z), want);
            }
        }
    }
    if (openings) {
        const double xs[2] = {l0.x, r0.x};
        for (int32_t i = 0; i < holeCount; ++i) {
            const Point3D c = HoleCentre(i);
            // Two points per opening, one on each side, whether it was cut or drawn; BuildModel
            // passes them to pathPoints.
            for (double x : xs)
                holePoints.InsertAt(Point3D(x, c.y, c.z), -1);
            for (int32_t k = 0; k < m; ++k) {
                const Point3D p = at(i, k, xs[0]), q = at(i, (k + 1) % m, xs[0]);
                const Point3D p2 = at(i, k, xs[1]), q2 = at(i, (k + 1) % m, xs[1]);
                if (cut) {
                    // The wall of an opening faces its centre; with x = 0 in both points the
                    // direction stays in the web's plane.
                    const Point3D inward = Point3D(0, c.y, c.z) - Point3D(0, (p.y + q.y) / 2,
                                                                          (p.z + q.z) / 2);
                    AddQuadFacing(model, p, q, q2, p2, inward);
                } else {
                    model->AddLine(p, q, 63, 1);
                    model->AddLine(p2, q2, 63, 1);
                }
            }
        }
    }
}

void StructuralElement::BuildModel(Pattern3D* target, int32_t includeWeb, int32_t asPlate)
{
    if (!target)
        return;
    webAsPlate = asPlate;
    startProfile.DeleteAll();
    endProfile.DeleteAll();
    holePoints.RemoveAll();
    secondSkinBuild = owner && owner->IsSecondSkinOfDoubleWall() ? 1 : 0;
    // The turns and the move must act on this member alone, not on what the target already holds.
    // If the scratch model cannot be made, the target stays as it was.
    std::unique_ptr<Pattern3D> scratch(new (std::nothrow) Pattern3D(target->GetPattern()));
    if (!scratch)
        return;
    Pattern* modelOwner = target->GetPattern() ? target->GetPattern() : owner;
    // Path points are replaced, not added to, so a pattern with several members holds those of the
    // last one built.
    if (modelOwner)
        modelOwner->pathPoints.RemoveAll();

    int32_t kind = sectionKind;
    origin = Point3D();
    if (secondSkinBuild) {
        // The second skin starts one skin thickness up and to the left, and a boxed one takes a
        // rectangular outline whatever the section.
        const double t = GetSkinThickness();
        origin = origin + Point3D(-t, t, 0);
        if (boxedSecondSkin > 0)
            kind = Rectangular;
    }
    startProfile.InsertAt(new (std::nothrow) Point3D(origin), -1);
    farTopRight = Point3D(width, 0, length);
    farBottomRight = Point3D(width, -depth, length);
    if (webAsPlate)
        includeWeb = 0;
    if (kind == Round) {
        BuildRound(scratch.get());
    } else if (kind >= ISection && kind <= Tee) {
        BuildOutline(kind);
        Extrude(scratch.get(), kind, includeWeb);
        AddEndFaces(scratch.get(), kind, includeWeb);
    }

    if (!secondSkinBuild) {
        pivot = kind == Round ? origin + Point3D(width / 2, 0, 0)
                              : origin + Point3D(width / 2, -depth / 2, 0);
        // Markers only for ends the fitting declares.
        const int32_t ends = modelOwner ? modelOwner->endCodes.Count() : 0;
        // End numbers count from 1 and markers from 0, so end 2 becomes index 1; -1 stands for no
        // end.
        if (startEndNumber != -1 && startEndNumber <= ends)
            scratch->AddEndMarker(new (std::nothrow)
                                      CADEndInfo3D(startEndNumber - 1, pivot, Point3D(0, 0, -1)));
        if (endEndNumber != -1 && endEndNumber <= ends)
            scratch->AddEndMarker(new (std::nothrow) CADEndInfo3D(
                endEndNumber - 1, pivot + Point3D(0, 0, length), Point3D(0, 0, 1)));
    }

    double ax = rotationX, ay = rotationY;
    const double az = rotationZ;
    // The extra quarter turns lay the length from Z along negative X, the frame ComputeCentre uses
    // for a lying member.
    if (orientation == 1) {
        ax -= 90;
        ay -= 90;
    }
    const bool turned = ax != 0 || ay != 0 || az != 0;
    const Point3D zero;
    // Must keep the order used on the scratch model below, or the path points would leave the
    // drawn member.
    auto turn = [&](Point3D& p) {
        if (ay != 0)
            p.RotateY(ay);
        if (ax != 0)
            p.RotateX(ax);
        if (az != 0)
            p.RotateZ(az);
    };
    if (turned) {
        if (ay != 0)
            scratch->Rotate(0, ay, 0, &zero);
        if (ax != 0)
            scratch->Rotate(ax, 0, 0, &zero);
        if (az != 0)
            scratch->Rotate(0, 0, az, &zero);
        // A turned member leads its path points with an extra pair, half a depth below the pivot:
        // (50, -200) at both ends of a 100 by 200 I. Inserting at 0 shifts the outline numbers, so
        // this must come after AddEndFaces.
        pivot = pivot + Point3D(0, -depth / 2, 0);
        startProfile.InsertAt(new (std::nothrow) Point3D(pivot), 0);
        pivot = pivot + Point3D(0, 0, length);
        endProfile.InsertAt(new (std::nothrow) Point3D(pivot), 0);
    }
    pivot = Point3D();
    const int32_t n = startProfile.Count() < endProfile.Count() ? startProfile.Count()
                                                                : endProfile.Count();
    for (int32_t i = 0; i < n; ++i) {
        // Copies are turned and stored in pairs, far end first; the position is not added to them.
        Point3D e = *endProfile.At(i), s = *startProfile.At(i);
        if (turned) {
            turn(e);
            turn(s);
        }
        if (modelOwner) {
            modelOwner->pathPoints.InsertAt(e, -1);
            modelOwner->pathPoints.InsertAt(s, -1);
        }
    }
    if (!secondSkinBuild && modelOwner) {
        const int32_t m = holePoints.Count();
        for (int32_t i = 0; i < m; i += webAsPlate ? 1 : 2) {
            Point3D p = holePoints.At(i);
            if (!webAsPlate) {
                if (i + 1 >= m)
                    break;
                p = (p + holePoints.At(i + 1)) * 0.5;
            }
            if (turned)
                turn(p);
            modelOwner->pathPoints.InsertAt(p, -1);
        }
    }
    // Follows the turns, so that the position itself is not turned.
    scratch->Translate(position);
    target->Append(scratch.get(), 0);
    // Sizes and position are public and may have changed since construction; AddDimensions needs
    // the centre that fits this build.
    ComputeCentre();
    startProfile.DeleteAll();
    endProfile.DeleteAll();
    holePoints.RemoveAll();
}

void StructuralElement::AddDimensions(Pattern3D* target, int32_t depthDim, int32_t widthDim,
                                      int32_t lengthDim)
{
    if (!target)
        return;
    const double D = depth, W = width, L = length;
    const bool along = orientation != 0;
    // Depth 200 puts the label 120 above the centre, 20 clear of the top edge. A lying member has
    // its width upright, so W counts there.
    Point3D label = centre + Point3D(0, 0.6 * (along ? W : D), 0);
    RotatePoint(label, centre);
    VokText text;
    text.Format(u"#%i", memberNumber);
    target->AddText(text, label, 64);
    // The common corner of the dimensions: each runs back from it by its full size along one axis.
    const Point3D k = along ? centre + Point3D(L / 2, W / 2, D / 2)
                            : centre + Point3D(W / 2, D / 2, L / 2);
    Pattern* dimsOwner = target->GetPattern() ? target->GetPattern() : owner;
    auto add = [&](int32_t dim, Point3D p1, Point3D p2) {
        RotatePoint(p1, centre);
        RotatePoint(p2, centre);
        target->AddDimension(dim, p1, p2, 64);
    };
    // Moves the line from the edge of the enclosing box to the bar's axis, where the depth spans
    // the full diameter.
    const Point3D roundShift = along ? Point3D(0, 0, -D / 2) : Point3D(0, -D / 2, 0);
    if (dimsOwner && dimsOwner->IsDimAnnotated(depthDim, false)) {
        if (sectionKind == Round) {
            const Point3D p1 = k + roundShift;
            add(depthDim, p1, p1 - (along ? Point3D(0, D, 0) : Point3D(D, 0, 0)));
        } else {
            add(depthDim, k, k - (along ? Point3D(0, 0, D) : Point3D(0, D, 0)));
        }
    }
    if (dimsOwner && dimsOwner->IsDimAnnotated(widthDim, false))
        add(widthDim, k, k - (along ? Point3D(0, W, 0) : Point3D(W, 0, 0)));
    if (dimsOwner && dimsOwner->IsDimAnnotated(lengthDim, false)) {
        const Point3D p1 = sectionKind == Round ? k + roundShift : k;
        add(lengthDim, p1, p1 - (along ? Point3D(L, 0, 0) : Point3D(0, 0, L)));
    }
}
