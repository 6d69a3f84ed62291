// The wall panel's flat elevation and its 3D body.
#include "patterns/cladding/MultiWall.h"

#include <cmath>
#include <memory>

#include "geometry/flat/Island.h"
#include "patterns/model3d/Pattern3D.h"

// Turns the wall's corner points into one closed outline and takes three results from it: the face
// area, the flat part with its cut-outs and the 3D body. The two bottom points come first and the
// top follows, five points at most, which is what the callers' arrays hold. Develop and Build3D
// recalculate before they read the corners; ElevationArea uses them as they stand.
int32_t MultiWall::OutlinePoints(Point3D* out)
{
    int32_t n = 0;
    out[n++] = bottomSecond;
    out[n++] = bottomFirst;
    out[n++] = topFirst;
    if (number == NumberGable && apexMode != 2 && apexStatus == 0)
        out[n++] = apex;
    out[n++] = topSecond;
    return n;
}

double MultiWall::ElevationArea()
{
    Point3D p[5];
    const int32_t n = OutlinePoints(p);
    double twice = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Point3D& a = p[i];
        const Point3D& b = p[(i + 1) % n];
        // Cross products of neighbouring corners sum to twice the signed area: a 2000 by 1000
        // rectangle gives 4,000,000 in size, so 2,000,000, whichever way round the points run.
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

void MultiWall::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    StartPart();
    Point3D p[5];
    const int32_t n = OutlinePoints(p);
    // The outline and the cut-outs must move by the same shift, or the openings would leave their
    // place on the wall.
    const double shift = length / 2;
    ResetPen();
    StartIsland(2, 1);
    MoveTo(p[0].x + shift, p[0].y);
    StartSection(1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const Point3D& q = p[i % n];
        DrawLineTo(q.x + shift, q.y);
    }
    EndSection();
    EndIsland();
    const int32_t count = CutoutCount();
    for (int32_t k = 0; k < count; ++k) {
        std::unique_ptr<Island> cut(MakeCutoutIsland(k, nullptr, nullptr));
        if (cut && cut->HasElements(0))
            AddIslandToPart(cut.get(), shift, 0, 0);
    }
    EndPart();
}

void MultiWall::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    Point3D p[5];
    const int32_t n = OutlinePoints(p);
    const double front = 0, back = -thickness;
    // Front and back as strips down from each top edge to the bottom line.
    for (int32_t i = 2; i < n; ++i) {
        const Point3D a = p[i], b = p[(i + 1) % n];
        const Point3D a0(a.x, 0, 0), b0(b.x, 0, 0);
        model->AddQuad(b0, a0, a, b, 15);
        // The corners run in the opposite order to the front quad, so the back faces the other
        // way.
        model->AddQuad(a0.PlusZ(back), b0.PlusZ(back), b.PlusZ(back), a.PlusZ(back), 15);
    }
    // Round the outline: bottom, first end, top edges, second end.
    for (int32_t i = 0; i < n; ++i) {
        const Point3D a = p[i].PlusZ(front), b = p[(i + 1) % n].PlusZ(front);
        model->AddQuad(a, b, b.PlusZ(back), a.PlusZ(back), 15);
    }
    // From 1000000 up the value is no height but a request for half the first height, at both
    // ends: 2400 gives 1200.
    const double mark = markHeight >= 1000000 ? firstHeight / 2 : markHeight;
    const Point3D ends[7] = {bottomFirst.PlusY(firstHeight / 2), bottomSecond.PlusY(secondHeight / 2),
                             bottomFirst.PlusY(mark), bottomSecond.PlusY(mark),
                             bottomFirst, bottomSecond, Point3D(0, 0, 0)};
    const double angles[7] = {-90, 90, -90, 90, -90, 90, 0};
    for (int32_t i = 0; i < 7 && i < endCodes.Count(); ++i)
        model->AddEndInfo(ends[i].PlusZ(back / 2), angles[i], i + 1);
}
