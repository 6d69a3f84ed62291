/*
 * Builds the flat faces of a box, leaving open the corner areas marked off by six side depths, and
 * appends them to the owner's model. BuildModel turns the depths into a bit mask, computes a
 * shared array of points about the origin, lets each face pick its quads from a fixed index table,
 * then turns and moves the result. The mask, builtFaces and the depths share one numbering, which
 * differs from the row order of the face table.
 */
#include "patterns/model3d/RoundedRectBox.h"

#include <cmath>

#include "patterns/model3d/Pattern3D.h"

namespace {

// Depth index (-X, -Y, -Z, +X, +Y, +Z) of the face on axis a (0 x, 1 y,
// 2 z) on its plus or minus side.
int32_t BoxDepthIndex(int32_t axis, bool plus)
{
    return axis + (plus ? 3 : 0);
}

double BoxCoordinate(const Point3D& p, int32_t axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

bool BoxNearOrigin(const Point3D& p)
{
    return std::fabs(p.x) <= 0.001 && std::fabs(p.y) <= 0.001 && std::fabs(p.z) <= 0.001;
}

// Per face in build order: its axis and side, its centre quad and its
// strips towards -X, +X, -Y, +Y, -Z, +Z (-1: none).
struct BoxFaceRow
{
    int32_t axis;
    bool plus;
    int32_t centre[4];
    int32_t strips[6][4];
};

// In each strip the first two corners lie on an edge of the box and the last two belong to the
// centre quad. BuildFace relies on this when it flags edge 0 and leaves edge 2 to the centre quad.
const BoxFaceRow kBoxFaces[6] = {
    {0, false, {35, 34, 33, 32},
     {{-1}, {-1}, {11, 10, 34, 35}, {2, 3, 32, 33}, {18, 22, 35, 32}, {21, 17, 33, 34}}},
    {0, true, {40, 41, 42, 43},
     {{-1}, {-1}, {15, 14, 43, 42}, {6, 7, 41, 40}, {23, 19, 40, 43}, {16, 20, 42, 41}}},
    {1, false, {36, 37, 38, 39},
     {{10, 11, 38, 37}, {14, 15, 36, 39}, {-1}, {-1}, {12, 13, 39, 38}, {8, 9, 37, 36}}},
    {1, true, {31, 30, 29, 28},
     {{3, 2, 29, 30}, {7, 6, 31, 28}, {-1}, {-1}, {5, 4, 30, 31}, {1, 0, 28, 29}}},
    {2, false, {47, 46, 45, 44},
     {{22, 18, 45, 46}, {19, 23, 47, 44}, {13, 12, 46, 47}, {4, 5, 44, 45}, {-1}, {-1}}},
    {2, true, {24, 25, 26, 27},
     {{17, 21, 26, 25}, {20, 16, 24, 27}, {9, 8, 27, 26}, {0, 1, 25, 24}, {-1}, {-1}}},
};

} // namespace

RoundedRectBox::RoundedRectBox(Pattern* owner, int32_t number, int32_t parentBox, int32_t face,
                               Point3D position, double w, double d, double h, double rMinusX,
                               double rMinusY, double rMinusZ, double rPlusX, double rPlusY,
                               double rPlusZ, double offsetA, double offsetB, double angleX,
                               double angleY, double angleZ, int32_t builtFaces,
                               int32_t tangentLines, int32_t flip, double keptValue,
                               const Point3D* pivot)
    : PatternElement(owner, 0), position(position), pivot(pivot ? *pivot : Point3D(0, 0, 0)),
      width(w), depth(d), height(h), keptValue(keptValue),
      depths{rMinusX, rMinusY, rMinusZ, rPlusX, rPlusY, rPlusZ}, angleX(angleX), angleY(angleY),
      angleZ(angleZ), offsetA(offsetA), offsetB(offsetB), tangentLines(tangentLines), flip(flip),
      number(number), parentBox(parentBox), face(face), builtFaces(builtFaces)
{
    for (Point3D& p : points)
        p = Point3D(0, 0, 0);
}

RoundedRectBox::~RoundedRectBox() = default;

void RoundedRectBox::SetEndShape(int32_t side, int32_t noShaped, int32_t kind, double insetX,
                                 double insetZ)
{
    // One setting serves both ends, so the last call decides it, whichever side it names.
    noShapedEnds = noShaped;
    if (side) {
        plusEndKind = kind;
        plusEndInsetX = insetX;
        plusEndInsetZ = insetZ;
    } else {
        minusEndKind = kind;
        minusEndInsetX = insetX;
        minusEndInsetZ = insetZ;
    }
}

void RoundedRectBox::ComputePoints()
{
    const double xm = -width / 2, xp = width / 2, ym = -depth / 2, yp = depth / 2;
    const double zm = -height / 2, zp = height / 2;
    // An inset is the side's plane moved inwards by its depth: width 10 and depths[0] of 2 give xm
    // -5 and ixm -3. With a zero depth the inset falls on the plane itself.
    const double ixm = xm + depths[0], ixp = xp - depths[3];
    const double iym = ym + depths[1], iyp = yp - depths[4];
    const double izm = zm + depths[2], izp = zp - depths[5];
    for (int32_t side = 0; side < 2; ++side) {
        const double y = side == 0 ? yp : ym;
        // Points 0 to 7 go round the outline at +Y and 8 to 15 repeat it at -Y, so index plus 8 is
        // the opposite point.
        Point3D* p = points + 8 * side;
        p[0] = Point3D(ixp, y, zp);
        p[1] = Point3D(ixm, y, zp);
        p[2] = Point3D(xm, y, izp);
        p[3] = Point3D(xm, y, izm);
        p[4] = Point3D(ixm, y, zm);
        p[5] = Point3D(ixp, y, zm);
        p[6] = Point3D(xp, y, izm);
        p[7] = Point3D(xp, y, izp);
    }
    points[16] = Point3D(xp, iyp, zp);
    points[17] = Point3D(xm, iyp, zp);
    points[18] = Point3D(xm, iyp, zm);
    points[19] = Point3D(xp, iyp, zm);
    points[20] = Point3D(xp, iym, zp);
    points[21] = Point3D(xm, iym, zp);
    points[22] = Point3D(xm, iym, zm);
    points[23] = Point3D(xp, iym, zm);
    // From here on each face has four points in its own plane, the corners of its centre quad, in
    // the order +Z, +Y, -X, -Y, +X, -Z.
    points[24] = Point3D(ixp, iyp, zp);
    points[25] = Point3D(ixm, iyp, zp);
    points[26] = Point3D(ixm, iym, zp);
    points[27] = Point3D(ixp, iym, zp);
    points[28] = Point3D(ixp, yp, izp);
    points[29] = Point3D(ixm, yp, izp);
    points[30] = Point3D(ixm, yp, izm);
    points[31] = Point3D(ixp, yp, izm);
    points[32] = Point3D(xm, iyp, izm);
    points[33] = Point3D(xm, iyp, izp);
    points[34] = Point3D(xm, iym, izp);
    points[35] = Point3D(xm, iym, izm);
    points[36] = Point3D(ixp, ym, izp);
    points[37] = Point3D(ixm, ym, izp);
    points[38] = Point3D(ixm, ym, izm);
    points[39] = Point3D(ixp, ym, izm);
    points[40] = Point3D(xp, iyp, izm);
    points[41] = Point3D(xp, iyp, izp);
    points[42] = Point3D(xp, iym, izp);
    points[43] = Point3D(xp, iym, izm);
    points[44] = Point3D(ixp, iyp, zm);
    points[45] = Point3D(ixm, iyp, zm);
    points[46] = Point3D(ixm, iym, zm);
    points[47] = Point3D(ixp, iym, zm);
}

void RoundedRectBox::AddFaceQuad(Pattern3D& box, int32_t c0, int32_t c1, int32_t c2, int32_t c3,
                                 int32_t flags)
{
    if (!flip) {
        box.AddQuad(points[c0], points[c1], points[c2], points[c3], flags);
        return;
    }
    // Reversed corners: bits 0 and 2 change places so every line keeps its edge.
    const int32_t swapped = (flags & 10) | ((flags & 1) << 2) | ((flags & 4) >> 2);
    box.AddQuad(points[c3], points[c2], points[c1], points[c0], swapped);
}

void RoundedRectBox::BuildFace(Pattern3D& box, int32_t faceIndex, int32_t bits)
{
    const BoxFaceRow& row = kBoxFaces[faceIndex];
    const int32_t ownIndex = BoxDepthIndex(row.axis, row.plus);
    if (!(builtFaces & (1 << ownIndex)))
        return;
    auto hasBit = [bits](int32_t axis, bool plus) {
        return (bits & (1 << BoxDepthIndex(axis, plus))) != 0;
    };
    // The axis along which two points differ least is the one they share;
    // of the two axes besides the face's, the one on which they agree.
    auto sharedAxis = [&row](const Point3D& a, const Point3D& b) {
        int32_t best = -1;
        double smallest = 0;
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (axis == row.axis)
                continue;
            const double gap = std::fabs(BoxCoordinate(a, axis) - BoxCoordinate(b, axis));
            if (best < 0 || gap < smallest) {
                best = axis;
                smallest = gap;
            }
        }
        return best;
    };

    // A face with a depth of its own gets just its centre quad. Otherwise strips fill the room out
    // to each side that has a depth; where two such sides meet, the corner square gets no quad.
    if (!(bits & (1 << ownIndex))) {
        for (int32_t n = 0; n < 6; ++n) {
            const int32_t* s = row.strips[n];
            // Strip n belongs to axis n / 2, on the plus side when n is odd: n of 3 is +Y, depth
            // index 4.
            if (s[0] < 0 || !(bits & (1 << BoxDepthIndex(n / 2, n % 2 == 1))))
                continue;
            // The third axis runs along the strip, from corner 0 to corner 1.
            const int32_t along = 3 - row.axis - n / 2;
            const bool corner1Plus =
                BoxCoordinate(points[s[1]], along) > BoxCoordinate(points[s[0]], along);
            int32_t flags = 1;
            // Where the side at a strip's end has no depth, the inset lies on the box's edge and
            // the end line is flagged; otherwise the line falls inside the face and is not.
            if (!hasBit(along, corner1Plus))
                flags |= 2;
            if (!hasBit(along, !corner1Plus))
                flags |= 8;
            AddFaceQuad(box, s[0], s[1], s[2], s[3], flags);
        }
    }

    const int32_t* c = row.centre;
    Point3D mid(0, 0, 0);
    for (int32_t k = 0; k < 4; ++k)
        mid = mid + points[c[k]] * 0.25;
    int32_t flags = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const Point3D& a = points[c[k]];
        const Point3D& b = points[c[(k + 1) % 4]];
        const int32_t axis = sharedAxis(a, b);
        // On the +Z face, points 24 and 25 agree in Y and lie above the middle, so their line
        // belongs to +Y.
        const bool plus = BoxCoordinate(a, axis) > BoxCoordinate(mid, axis);
        // Bit k stands for the line from corner k to the next. It is set when the side there has
        // no depth, or regardless of depth when tangentLines is on.
        if (tangentLines || !hasBit(axis, plus))
            flags |= 1 << k;
    }
    AddFaceQuad(box, c[0], c[1], c[2], c[3], flags);
}

void RoundedRectBox::BuildModel(Ellipse3D** firstOut, Ellipse3D** secondOut, int32_t n)
{
    Pattern3D box(owner);
    if (firstOut)
        *firstOut = nullptr;
    if (secondOut)
        *secondOut = nullptr;
    double saved[6];
    // The depths may be zeroed below for ComputePoints, so they are kept here and put back at the
    // end. The return for a missing model comes before any change.
    for (int32_t i = 0; i < 6; ++i)
        saved[i] = depths[i];
    Pattern3D* target = owner ? owner->model3D : nullptr;
    if (!target)
        return;
    if (n == -1)
        n = Pattern::GetCircleSegments() / 4;
    int32_t bits = 0;
    for (int32_t i = 0; i < 6; ++i)
        if (depths[i] != 0)
            bits |= 1 << i;
    if (noShapedEnds) {
        // A lone pair of depths has no edge to round: it is dropped.
        const int32_t pairs[3][2] = {{0, 3}, {1, 4}, {2, 5}};
        for (const auto& pair : pairs) {
            const int32_t own = (1 << pair[0]) | (1 << pair[1]);
            // True when no other axis has a depth: depths on -X and +X alone give bits 9, nothing
            // is left after masking out own, and both become 0.
            if ((bits & own) && !(bits & ~own & 63)) {
                depths[pair[0]] = depths[pair[1]] = 0;
                bits &= ~own;
            }
        }
    }
    ComputePoints();
    for (int32_t f = 0; f < 6; ++f)
        BuildFace(box, f, bits);

    // Face centres: -X, +X, -Y, +Y, -Z, +Z.
    const int32_t centres[6][2] = {{32, 34}, {42, 40}, {38, 36}, {30, 28}, {46, 44}, {26, 24}};
    // This is halfway between opposite corners of the centre quad, so unequal depths shift it:
    // width 10 with depths 2 at -X and 0 at +X puts X at 1, not 0.
    for (int32_t i = 0; i < 6; ++i)
        points[48 + i] = (points[centres[i][0]] + points[centres[i][1]]) * 0.5;
    const bool turned = angleX != 0 || angleY != 0 || angleZ != 0;
    const bool pivotAtOrigin = BoxNearOrigin(pivot);
    // With the pivot at the origin the box turns about its own centre and then moves. With another
    // pivot it moves first, so that pivot is a place in the final coordinates.
    if (pivotAtOrigin && turned) {
        box.RotateXYZ(angleX, angleY, angleZ, Point3D(0, 0, 0), 0);
        // The face centres follow each turn and move of the box so that they match what is
        // appended; points 0 to 47 keep their unturned coordinates about the origin.
        for (int32_t i = 48; i < PointCount; ++i)
            points[i].RotateAbout(&pivot, angleX, angleY, angleZ);
    }
    if (!BoxNearOrigin(position)) {
        box.Translate(position);
        for (int32_t i = 48; i < PointCount; ++i)
            points[i] = points[i] + position;
    }
    if (!pivotAtOrigin && turned) {
        box.RotateXYZ(angleX, angleY, angleZ, pivot, 0);
        for (int32_t i = 48; i < PointCount; ++i)
            points[i].RotateAbout(&pivot, angleX, angleY, angleZ);
    }
    target->Append(&box, 1);
    for (int32_t i = 0; i < 6; ++i)
        depths[i] = saved[i];
}
