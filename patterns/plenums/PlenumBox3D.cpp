// The plenum box's model: the body as flat faces, the collar and the spigot
// as short rectangular straights, the lips, the end marker and the dims.
#include "patterns/plenums/PlenumBox.h"

#include <cmath>

#include "core/VokMath.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

Point3D PbMid3(const Point3D& a, const Point3D& b)
{
    return (a + b) * 0.5;
}

// A vector of no length comes back unchanged, which avoids a division by zero when edges coincide.
Point3D PbUnit(const Point3D& v)
{
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0 ? v * (1 / n) : v;
}

} // namespace

// Gives each face two directions for measuring outlet offsets from its centre. On the four sides U
// follows the slope from the large face to the small one; on face 0 it points to -y. V points down
// on faces 0, 1 and 2, and to +y on faces 3 and 4. It reads the first eight corners, so Calculate
// must have run.
void PlenumBox::SetFaceAxes()
{
    if (cornerCount < 8)
        return;
    const Point3D* c = corners;
    faceAxisU[0] = PbUnit(c[6] - c[7]);
    faceAxisV[0] = PbUnit(c[7] - c[5]);
    faceAxisU[1] = PbUnit(PbMid3(c[4], c[6]) - PbMid3(c[0], c[2]));
    faceAxisU[2] = PbUnit(PbMid3(c[5], c[7]) - PbMid3(c[1], c[3]));
    faceAxisU[3] = PbUnit(PbMid3(c[6], c[7]) - PbMid3(c[2], c[3]));
    faceAxisU[4] = PbUnit(PbMid3(c[4], c[5]) - PbMid3(c[0], c[1]));
    faceAxisV[1] = faceAxisV[2] = faceAxisV[0];
    faceAxisV[3] = PbUnit(c[3] - c[2]);
    faceAxisV[4] = faceAxisV[3];
}

// Draws the four sides, and the small end when it has an area. The large face gets no quad, so the
// box stays open there.
void PlenumBox::AddBodyFaces(Pattern3D* model)
{
    const Point3D* c = corners;
    const Point3D out(spigotLength, 0, 0), back(collarLength, 0, 0);
    // The end face sits at the far end of the spigot; without a spigot the shift is zero and it
    // closes the body itself.
    if (smallWidth * smallDepth > tolerance)
        model->AddQuad(c[4] + out, c[6] + out, c[7] + out, c[5] + out, 15);
    model->AddQuad(c[2], c[6], c[4], c[0], 15);
    model->AddQuad(c[1], c[5], c[7], c[3], 15);
    model->AddQuad(c[3], c[7], c[6], c[2], 15);
    model->AddQuad(c[0], c[4], c[5], c[1], 15);
    // The spigot's walls from the small face out along +x.
    if (spigotLength > tolerance) {
        model->AddQuad(c[4], c[4] + out, c[5] + out, c[5], 15);
        model->AddQuad(c[6], c[7], c[7] + out, c[6] + out, 15);
        model->AddQuad(c[4], c[6], c[6] + out, c[4] + out, 15);
        model->AddQuad(c[5], c[5] + out, c[7] + out, c[7], 15);
    }
    // The collar's walls from the large face back to x = 0.
    if (collarLength > tolerance) {
        model->AddQuad(c[0], c[1], c[1] - back, c[0] - back, 15);
        model->AddQuad(c[2], c[2] - back, c[3] - back, c[3], 15);
        model->AddQuad(c[0], c[0] - back, c[2] - back, c[2], 15);
        model->AddQuad(c[1], c[3], c[3] - back, c[1] - back, 15);
    }
}

void PlenumBox::AddDimensions3D(Pattern3D* model)
{
    if (!WantsDimAnnotations())
        return;
    const Point3D* c = corners;
    auto dim = [this, model](int32_t i, const Point3D& from, const Point3D& to, int32_t code) {
        if (IsDimAnnotated(i, false))
            model->AddDimension(i, from, to, code);
    };
    // Corners 8 to 15 are the outer ends of collar and spigot, so the width and depth are marked
    // at the collar's open end.
    dim(DimWidth, c[11], c[10], number == 926 ? 91 : 127);
    dim(DimDepth, c[9], c[11], 118);
    const double length = GetDimChoice(DimLength) >= 0 ? 0 : GetDimValue(DimLength);
    // The same test as in Calculate, so the mark spans what the length really covers. A length of
    // 100 with a collar of 50 runs from x = 0 to 100; a length of 30 with that collar counts as
    // the body alone and runs from 50 to 80.
    const bool whole = !(GetDimValue(DimLength) < GetDimValue(DimCollar) + GetDimValue(DimSpigot));
    const Point3D from = whole ? c[2] - Point3D(collarLength, 0, 0) + Point3D(0, 0, depth)
                               : c[2] + Point3D(0, 0, depth);
    dim(DimLength, from, from + Point3D(whole ? length : bodyLength, 0, 0),
        number == 926 ? 109 : 127);
    dim(DimSmallWidth, c[15], c[14], 91);
    dim(DimSmallDepth, c[13], c[15], 118);
    // Entry 0 of each end array was made from corner 3 or 7, so these lines run straight along x.
    // They read the arrays that Build3D has just refilled with a minimum length of 1.
    dim(DimCollar, collarEnd[0], c[3], 127);
    dim(DimSpigot, spigotEnd[0], c[7], 127);
    const Point3D p(collarLength + bodyLength, 0, 0);
    // The two offsets are drawn as a path from the axis: first across, then down to the small
    // face's centre, which is the midpoint of the diagonal from corner 5 to 6.
    if (std::fabs(smallOffsetAcross) > tolerance)
        dim(DimAcross, p, p + Point3D(0, smallOffsetAcross, 0), 63);
    if (std::fabs(smallOffsetDown) > tolerance)
        dim(DimDown, p + Point3D(0, smallOffsetAcross, 0), PbMid3(c[5], c[6]), 63);
}

// Stands each valid hole on its face as a spigot with an end marker. The table is indexed by face
// number, in step with faceAxisU and faceAxisV, and serves only to average four corners into a
// centre, so the order within a row does not matter.
void PlenumBox::PlaceOutlets3D(Pattern3D* model)
{
    static const int32_t faces[5][4] = {
        {4, 5, 7, 6}, {2, 6, 4, 0}, {1, 5, 7, 3}, {3, 7, 6, 2}, {0, 4, 5, 1}};
    const Point3D middle = PbMid3(PbMid3(corners[0], corners[3]), PbMid3(corners[4], corners[7]));
    const int32_t segments = GetCircleSegments() > 3 ? GetCircleSegments() : 24;
    for (int32_t i = 0; i < holes.Count(); ++i) {
        const HoleOnFlat* hole = holes.At(i);
        if (!hole || !hole->IsValid() || hole->side < 0 || hole->side > 4)
            continue;
        // Copies are passed on because WrapOutletOffset changes them; the hole keeps the face and
        // offset it was given.
        int32_t f = hole->side;
        double p = hole->posX;
        Point3D onCollar;
        double angle = 0;
        Point3D at, u, v, n;
        if (WrapOutletOffset(f, onCollar, p, angle) == 1) {
            // Off the body: on a collar wall, standing out across the width.
            at = onCollar;
            if (hole->side == 1 || hole->side == 2)
                at.z -= hole->posY;
            n = Point3D(0, angle == 90 ? 1 : -1, 0);
            u = Point3D(1, 0, 0);
            v = Point3D(0, 0, -1);
        } else {
            const int32_t* k = faces[f];
            Point3D centre =
                (corners[k[0]] + corners[k[1]] + corners[k[2]] + corners[k[3]]) * 0.25;
            // On the small face the outlet stands on the spigot's end.
            if (f == 0)
                centre = centre + Point3D(spigotLength, 0, 0);
            u = faceAxisU[f];
            v = faceAxisV[f];
            at = centre + u * p + v * hole->posY;
            // The cross product may point either way, so it is tested against the middle of the
            // body. On face 1 of a straight box, u = +x and v = -z give +y, which points inwards
            // and is turned to -y.
            n = PbUnit(Point3D(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z,
                               u.x * v.y - u.y * v.x));
            if ((at - middle).Dot(n) < 0)
                n = -n;
        }
        // The sixth dim of the outlet's group is how far it stands out; for outlet 1 that is dim
        // 24. No walls are drawn at or below the tolerance.
        const double s = GetDimValue(DimFirstOutlet + 7 * i + 5);
        if (s > tolerance) {
            const bool round = hole->IsCircle();
            const int32_t count = round ? segments : 4;
            Point3D ring[64];
            // The ring holds 64 points, so a finer circle setting is cut to that.
            const int32_t m = count > 64 ? 64 : count;
            for (int32_t j = 0; j < m; ++j) {
                if (round) {
                    const double a = 360.0 * j / m;
                    ring[j] = at + u * (hole->width / 2 * CosDeg(a)) +
                              v * (hole->width / 2 * SinDeg(a));
                } else {
                    // The signs take the four corners in order round the rectangle, so that
                    // neighbouring points share an edge and the walls do not cross.
                    const double su = j == 0 || j == 3 ? -1 : 1, sv = j < 2 ? -1 : 1;
                    ring[j] = at + u * (su * hole->width / 2) + v * (sv * hole->depth / 2);
                }
            }
            for (int32_t j = 0; j < m; ++j) {
                const Point3D& p = ring[j];
                const Point3D& q = ring[(j + 1) % m];
                model->AddQuad(p, q, q + n * s, p + n * s, round ? 10 : 15);
            }
        }
        // The marker goes at the outer end of the spigot, and only where the end number lies
        // within endCodes.
        const int32_t end = endLayout.endBase + i;
        if (end <= endCodes.Count())
            model->AddEndInfoAxes(at + n * (s > 0 ? s : 0), n, u, v, end);
    }
}

// Offsets count from a face's centre along its U axis, so crossing an edge means taking off the
// distance to that edge and counting again from the next face's centre. Faces 3 and 4 are not on
// this strip and come back unchanged.
int32_t PlenumBox::WrapOutletOffset(int32_t& face, Point3D& point, double& offset,
                                    double& angle) const
{
    const double b = smallSpan, g0 = b / 2, h1 = slantMinusY / 2, h2 = slantPlusY / 2;
    const double a = width / 2, m = collarLength / 2, p = offset;
    auto collar = [&](double x, double y, double turn) {
        point = Point3D(x, y, 0);
        angle = turn;
        face = -1;
        return 1;
    };
    auto onto = [&](int32_t f, double q) {
        face = f;
        offset = q;
        return 0;
    };
    switch (face) {
    case 0:
        // The far limits are tested first, since an offset past a whole side also passes the
        // nearer test. With a small span of 150 and a -y slant of 60, an offset of 85 is 10 past
        // the edge at 75 and lands on face 1 at 30 - 10 = 20.
        if (p < -(2 * h2 + g0))
            return collar(m + p + g0 + 2 * h2, a, 90);
        if (p > 2 * h1 + g0)
            return collar(m - (p - g0 - 2 * h1), -a, 270);
        if (p < -g0)
            return onto(2, p + g0 + h2);
        if (p > g0)
            return onto(1, h1 - (p - g0));
        break;
    case 1:
        if (p > b + h1 + 2 * h2)
            return collar(m - (p - h1 - b - 2 * h2), a, 90);
        if (p < -h1)
            return collar(m + p + h1, -a, 270);
        // Crosses the whole small face to the opposite side. With both slants 60 and a span of
        // 150, an offset of 200 is 20 past the edge at 180 and lands on face 2 at 30 - 20 = 10.
        if (p > b + h1)
            return onto(2, h2 - (p - h1 - b));
        if (p > h1)
            return onto(0, g0 - (p - h1));
        break;
    case 2:
        if (p > b + h2 + 2 * h1)
            return collar(m - (p - h2 - b - 2 * h1), -a, 270);
        if (p < -h2)
            return collar(m + p + h2, a, 90);
        if (p > b + h2)
            return onto(1, h1 - (p - h2 - b));
        if (p > h2)
            return onto(0, p - h2 - g0);
        break;
    default:
        break;
    }
    return 0;
}

void PlenumBox::Build3D(Pattern3D* model)
{
    // Everything drawn here comes from Calculate, and 27 is the full corner count, so a shorter
    // list means that there is nothing complete to draw.
    Calculate(0);
    if (!model || cornerCount < 27)
        return;
    // Replaces the tolerance test from Calculate: here any lip above 0 is drawn.
    hasLip = lipHeight > 0;
    BuildOuterPoints(true);
    SetFaceAxes();
    AddBodyFaces(model);
    if (hasLip) {
        const Point3D* c = corners;
        // The lips use the corner indices set in Calculate: 16 to 20 lie in the plane of the large
        // face, 21 to 24 at the collar's outer end. The last two quads fill the strips between the
        // lips and the body's edges.
        model->AddQuad(c[19], c[20], c[24], c[23], 15);
        model->AddQuad(c[17], c[16], c[21], c[22], 15);
        model->AddQuad(c[16], c[19], c[23], c[21], 14);
        model->AddQuad(c[20], c[17], c[22], c[24], 14);
        model->AddQuad(c[19], c[0], c[1], c[20], 15);
        model->AddQuad(c[2], c[16], c[17], c[3], 15);
    }
    if (endCodes.Count() > 0)
        model->AddEndInfo(Point3D(0, 0, 0), 90, 1);
    AddDimensions3D(model);
    PlaceOutlets3D(model);
    // The turns come last so that dims, markers and outlets move along with the body.
    if (IsKnockDown())
        model->RotateXYZ(0, 0, 90, Point3D(), 0);
    // The option counts quarter turns, so 3 gives 270 degrees.
    const double turn = GetOptionValue(OptionTurn) * 90;
    if (turn != 0)
        model->RotateXYZ(0, turn, 0, Point3D(), 0);
}
