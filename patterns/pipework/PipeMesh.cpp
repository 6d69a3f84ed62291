/*
 * Builds pipe surfaces from closed rings of points, without keeping any state. PipeRing lays out a
 * ring, PipeSkin joins two rings and PipeFan closes one, matching points purely by index. Rings to
 * be joined therefore need the same start, direction and count. PipeFrame supplies the two
 * directions PipeRing needs for a given axis.
 */
#include "patterns/pipework/PipeMesh.h"

#include <cmath>

#include "patterns/model3d/Pattern3D.h"

namespace {

const double kPipePi = 3.14159265358979323846;

} // namespace

void PipeRing(const Point3D& c, const Point3D& a, const Point3D& b, double r, int32_t n,
              DynArray<Point3D>& out)
{
    out.RemoveAll();
    // Fewer than three points enclose no area, so out may hold more points than were asked for.
    if (n < 3)
        n = 3;
    for (int32_t i = 0; i < n; ++i) {
        const double t = 2 * kPipePi * i / n;
        out.InsertAt(c.Plus(a.Times(r * std::cos(t))).Plus(b.Times(r * std::sin(t))), -1);
    }
}

void PipeSkin(Pattern3D* model, DynArray<Point3D>& first, DynArray<Point3D>& second, int32_t edges)
{
    const int32_t n = first.Count();
    if (!model || n < 3 || second.Count() != n)
        return;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        model->AddQuad(first.At(i), first.At(j), second.At(j), second.At(i), edges);
    }
}

void PipeFan(Pattern3D* model, DynArray<Point3D>& ring, const Point3D& centre)
{
    const int32_t n = ring.Count();
    if (!model || n < 3)
        return;
    for (int32_t i = 0; i < n; ++i)
        model->AddTriangle(ring.At(i), ring.At((i + 1) % n), centre, 0);
}

void PipeFrame(const Point3D& axis, Point3D& a, Point3D& b)
{
    Point3D u = axis;
    const double l = u.Length();
    // An axis of zero length is taken as +Y, which avoids dividing by zero.
    u = l > 0 ? u.Times(1 / l) : Point3D(0, 1, 0);
    // The helper axis least along u.
    const Point3D helper = std::fabs(u.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(1, 0, 0);
    // The helper is never nearly parallel to u, so this cross product can't vanish. For u along
    // +X, a is +Y and b is +Z.
    a = Point3D(helper.y * u.z - helper.z * u.y, helper.z * u.x - helper.x * u.z,
                helper.x * u.y - helper.y * u.x);
    a = a.Times(1 / a.Length());
    b = Point3D(u.y * a.z - u.z * a.y, u.z * a.x - u.x * a.z, u.x * a.y - u.y * a.x);
}

Point3D PipeTurnX(const Point3D& p, const Point3D& centre, double angle)
{
    const double c = std::cos(angle * kPipePi / 180), s = std::sin(angle * kPipePi / 180);
    const double y = p.y - centre.y, z = p.z - centre.z;
    return Point3D(p.x, centre.y + y * c - z * s, centre.z + y * s + z * c);
}
