// The swept tube of routed flexible items.
#include "patterns/elements/TubeAlongPath.h"

#include <cmath>

#include "patterns/model3d/Pattern3D.h"

namespace {

Point3D TubeCross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Picks a starting side for the first ring that cannot be parallel to the unit tangent t. A
// tangent with z 0.95 takes the Y axis, one with z 0.5 takes Z.
Point3D TubeSideOf(const Point3D& t)
{
    return std::fabs(t.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(0, 1, 0);
}

} // namespace

int32_t AddTubeAlongPath(Pattern3D* model, DynArray<Point3D>& points, double radius,
                         const DynArray<double>* radii, int32_t facets)
{
    if (!model || facets < 3 || facets > 240)
        return 0;
    DynArray<Point3D> p;
    DynArray<double> r;
    for (int32_t i = 0; i < points.Count(); ++i) {
        // The test is against the last point kept, not the last one read, so a run of tiny steps
        // is dropped until it has moved 1e-9 in all.
        if (p.Count() > 0 && p.At(p.Count() - 1).DistanceTo(points.At(i)) < 1e-9)
            continue;
        p.InsertAt(points.At(i), -1);
        // Indexed by the input position i, so a dropped point takes its radius with it and p and r
        // stay in step. A list that is too short falls back to radius.
        const double ri = radii && i < radii->Count() ? const_cast<DynArray<double>*>(radii)->At(i)
                                                      : radius;
        r.InsertAt(ri, -1);
    }
    const int32_t n = p.Count();
    if (n < 2)
        return 0;
    const double pi = 3.14159265358979323846;
    int32_t added = 0;
    Point3D normal;
    DynArray<Point3D> previous;
    for (int32_t i = 0; i < n; ++i) {
        // The tangent halves the turn at an inner point.
        Point3D t;
        if (i == 0)
            t = p.At(1).Minus(p.At(0)).Unit();
        else if (i == n - 1)
            t = p.At(i).Minus(p.At(i - 1)).Unit();
        else
            t = p.At(i).Minus(p.At(i - 1)).Unit().Plus(p.At(i + 1).Minus(p.At(i)).Unit());
        // Where the path doubles straight back the two unit directions cancel, so the incoming
        // direction is used instead.
        if (!(t.Length() > 1e-12))
            t = p.At(i).Minus(p.At(i - 1)).Unit();
        t = t.Unit();
        if (i == 0)
            normal = TubeSideOf(t);
        // The previous ring's normal is carried on by removing its part along the new tangent.
        // This keeps facet j lined up from ring to ring.
        normal = normal.Minus(t.Times(normal.Dot(t)));
        // Nothing is left when the old normal lies along the new tangent, so a fresh side is
        // chosen.
        if (!(normal.Length() > 1e-12))
            normal = TubeSideOf(t).Minus(t.Times(TubeSideOf(t).Dot(t)));
        normal = normal.Unit();
        const Point3D binormal = TubeCross(t, normal);
        DynArray<Point3D> ring;
        for (int32_t j = 0; j < facets; ++j) {
            const double a = 2 * pi * j / facets;
            ring.InsertAt(p.At(i)
                              .Plus(normal.Times(r.At(i) * std::cos(a)))
                              .Plus(binormal.Times(r.At(i) * std::sin(a))),
                          -1);
        }
        // Each ring is joined to the one before; the modulo closes it, so with 8 facets facet 7
        // joins corner 7 to corner 0. The two ends stay open.
        if (i > 0)
            for (int32_t j = 0; j < facets; ++j)
                added += model->AddQuad(previous.At(j), previous.At((j + 1) % facets),
                                        ring.At((j + 1) % facets), ring.At(j), 0);
        previous.RemoveAll();
        for (int32_t j = 0; j < facets; ++j)
            previous.InsertAt(ring.At(j), -1);
    }
    return added;
}
