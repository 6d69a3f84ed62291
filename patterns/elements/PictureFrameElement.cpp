/*
 * Computes the 24 corner points of a rectangular frame with bevelled inner edges and joins them
 * into quads for a 3D model. The constructor runs ComputeCorners once, and BuildModel draws from
 * the stored points and edge masks, so ComputeCorners has to run again after a size or mask
 * changes. GetOpening works from the sizes instead and does not read the points.
 */
#include "patterns/elements/PictureFrameElement.h"

#include <new>

#include "patterns/model3d/Pattern3D.h"

// An edge given as both shared and open counts as open: shared 5 with open 4 leaves sharedEdges at
// 1.
PictureFrameElement::PictureFrameElement(Pattern* window, const Point3D& base, double w, double h,
                                         double d, double f, double e, int32_t shared, int32_t open)
    : PatternElement(window, 0), position(base), width(w), height(h), depth(d), memberWidth(f),
      bevel(e), sharedEdges(shared & ~open), openEdges(open)
{
    ComputeCorners();
}

// Points come in fours, ordered top left, top right, bottom left, bottom right: 0 to 3 outer
// front, 4 to 7 outer back, 8 to 11 inner front, 12 to 15 inner back, 16 to 19 bevel front, 20 to
// 23 bevel back. BuildModel relies on this numbering.
void PictureFrameElement::ComputeCorners()
{
    const double f = memberWidth, e = bevel, w = width, h = height, d = depth;
    const double ft = (sharedEdges & 1) ? f / 2 : f, fb = (sharedEdges & 2) ? f / 2 : f;
    const double fl = (sharedEdges & 4) ? f / 2 : f, fr = (sharedEdges & 8) ? f / 2 : f;
    Point3D* q = corners;
    q[0] = Point3D(-w / 2, h, d / 2);
    q[1] = Point3D(w / 2, h, d / 2);
    q[2] = Point3D(-w / 2, 0, d / 2);
    q[3] = Point3D(w / 2, 0, d / 2);
    q[8] = q[0] + Point3D(fl, -ft, 0);
    q[9] = q[1] + Point3D(-fr, -ft, 0);
    q[10] = q[2] + Point3D(fl, fb, 0);
    q[11] = q[3] + Point3D(-fr, fb, 0);
    q[16] = q[8] + Point3D(e, -e, -e);
    q[17] = q[9] + Point3D(-e, -e, -e);
    q[18] = q[10] + Point3D(e, e, -e);
    q[19] = q[11] + Point3D(-e, e, -e);
    // Open edges have no member: their inner points lie on the outer edge.
    if (openEdges & 1)
        for (int32_t i : {8, 9, 16, 17, 0, 1})
            q[i].y = h;
    if (openEdges & 2)
        for (int32_t i : {10, 11, 18, 19, 2, 3})
            q[i].y = 0;
    if (openEdges & 4)
        for (int32_t i : {8, 10, 16, 18, 0, 2})
            q[i].x = -w / 2;
    if (openEdges & 8)
        for (int32_t i : {9, 11, 17, 19, 1, 3})
            q[i].x = w / 2;
    // The back points are derived after the open edges are flattened, so they inherit that. With
    // depth 100 and bevel 10 the front bevel lies at z 40 and the back one at 40 - 80 = -40.
    for (int32_t i = 0; i < 4; ++i) {
        q[4 + i] = q[i] - Point3D(0, 0, d);
        q[12 + i] = q[8 + i] - Point3D(0, 0, d);
        q[20 + i] = q[16 + i] - Point3D(0, 0, d - 2 * e);
    }
    // Added last, because the steps above measure from the bottom middle of the pane at half
    // depth.
    for (int32_t i = 0; i < 24; ++i)
        q[i] += position;
}

CornerBox3D PictureFrameElement::GetOpening() const
{
    const double f = memberWidth, e = bevel;
    Point3D a = position + Point3D(-width / 2 + f + e, f + e, depth / 2 - e);
    Point3D b = a + Point3D(width - 2 * (f + e), height - 2 * (f + e), -(depth - 2 * e));
    // The box starts with full members all round, and a shared edge then gives back half a member.
    // With width 1000, member 60 and bevel 10, a shared left edge moves a.x from -430 to -460.
    if (sharedEdges & 1)
        b.y += f / 2;
    if (sharedEdges & 2)
        a.y -= f / 2;
    if (sharedEdges & 4)
        a.x -= f / 2;
    if (sharedEdges & 8)
        b.x += f / 2;
    return CornerBox3D(a, b);
}

void PictureFrameElement::BuildModel(Pattern3D* model)
{
    if (!model)
        return;
    Pattern3D* own = new (std::nothrow) Pattern3D(owner);
    if (!own)
        return;
    const Point3D* q = corners;
    const int32_t x = openEdges | sharedEdges;
    const bool inX[4] = {(x & 1) != 0, (x & 2) != 0, (x & 4) != 0, (x & 8) != 0};
    const bool open[4] = {(openEdges & 1) != 0, (openEdges & 2) != 0, (openEdges & 4) != 0,
                          (openEdges & 8) != 0};
    enum { Top, Bottom, Left, Right };
    auto quad = [own, q](int32_t a, int32_t b, int32_t c, int32_t d, int32_t edges) {
        own->AddQuad(q[a], q[b], q[c], q[d], edges);
    };
    // The top and bottom faces get bit 2 when the right side is drawn and bit 8 when the left one
    // is; with both, the mask is 5 | 2 | 8 = 15.
    const int32_t sideEnds = (inX[Right] ? 0 : 2) | (inX[Left] ? 0 : 8);
    if (!inX[Top])
        quad(0, 1, 5, 4, 5 | sideEnds);
    if (!inX[Bottom])
        quad(6, 7, 3, 2, 5 | sideEnds);
    if (!inX[Left])
        quad(4, 6, 2, 0, 5);
    if (!inX[Right])
        quad(1, 3, 7, 5, 5);
    if (!open[Top]) {
        quad(0, 8, 9, 1, 2);
        quad(5, 13, 12, 4, 2);
    }
    if (!open[Bottom]) {
        quad(10, 2, 3, 11, 8);
        quad(15, 7, 6, 14, 8);
    }
    if (!open[Left]) {
        quad(8, 0, 2, 10, 8);
        quad(4, 12, 14, 6, 2);
    }
    if (!open[Right]) {
        quad(1, 9, 11, 3, 2);
        quad(13, 5, 7, 15, 8);
    }
    // An open neighbour has no member to meet, so its bit is dropped from the bevel masks: the
    // front top bevel gets 7 with both sides present and 6 with the left open.
    const int32_t l = open[Left] ? 0 : 1, r = open[Right] ? 0 : 1;
    // Without a bevel these points coincide with the inner member points, and the quads would have
    // no area.
    if (bevel != 0) {
        if (!open[Top]) {
            quad(8, 16, 17, 9, 2 | l | r << 2);
            quad(13, 21, 20, 12, 2 | r | l << 2);
        }
        if (!open[Bottom]) {
            quad(11, 19, 18, 10, 2 | r | l << 2);
            quad(14, 22, 23, 15, 2 | l | r << 2);
        }
        if (!open[Left]) {
            quad(18, 16, 8, 10, 1);
            quad(20, 22, 14, 12, 1);
        }
        if (!open[Right]) {
            quad(17, 19, 11, 9, 1);
            quad(23, 21, 13, 15, 1);
        }
    }
    // At depth 20 and bevel 10 the front and back bevels meet at z 0, leaving no flat reveal
    // between them.
    if (depth > 2 * bevel) {
        const int32_t t = open[Top] ? 0 : 1, b = open[Bottom] ? 0 : 1;
        if (!open[Top])
            quad(21, 17, 16, 20, 0);
        if (!open[Bottom])
            quad(19, 23, 22, 18, 0);
        if (!open[Left])
            quad(18, 22, 20, 16, (t ? 4 : 0) | (b ? 1 : 0));
        if (!open[Right])
            quad(21, 23, 19, 17, (t ? 8 : 0) | (b ? 2 : 0));
    }
    model->Append(own, 0);
    delete own;
}
