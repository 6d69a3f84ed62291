/*
 * Builds a triangle fan from an apex and a run of rim points, and turns it into facets or a quad
 * strip. Both outputs first carry out any pending reversal, which changes the stored points, while
 * the flatness test only reads them.
 */
#include "patterns/model3d/Trifan3D.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/kernel/Facet3D.h"
#include "patterns/model3d/Quadstrip3D.h"

namespace {

// Unit normal of the plane through a, b, c; (0, 0, 0) for collinear points.
Point3D TrifanTriangleNormal(const Point3D& a, const Point3D& b, const Point3D& c)
{
    const Point3D u = b.Minus(a), v = c.Minus(a);
    Point3D n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const double len = n.Length();
    return len > 0 ? n.DividedBy(len) : Point3D();
}

} // namespace

int32_t Trifan3D::AddPoint(const Point3D& p)
{
    points.InsertAt(p, -1);
    return points.Count();
}

void Trifan3D::ApplyReversal()
{
    if (!reversed)
        return;
    const int32_t n = points.Count();
    if (n >= 3) {
        // Swapping starts at 1 to leave the apex alone; with 5 points, 1 changes with 4 and 2 with
        // 3.
        for (int32_t lo = 1, hi = n - 1; lo < hi; ++lo, --hi)
            SwapPoints(lo, hi);
    }
    // Clearing the request keeps a second call from turning the rim back.
    reversed = 0;
}

void Trifan3D::AddFacets(DynPtrArray<Facet3D>& faces)
{
    ApplyReversal();
    const int32_t n = points.Count();
    if (n < 3)
        return;
    const Point3D apex = points.At(0);
    for (int32_t i = 2; i < n; ++i) {
        Facet3D* f = new (std::nothrow) Facet3D();
        if (!f)
            continue;
        // The last rim point is passed twice to fill the fourth corner; n points give n - 2 faces.
        f->Set(apex, points.At(i - 1), points.At(i), points.At(i), 0, -1, secondGroup, 0, 0, 0,
               0, 0);
        faces.InsertAt(f, -1);
    }
}

bool Trifan3D::IsFlat() const
{
    const int32_t n = points.Count();
    if (n < 3)
        return true;
    DynArray<Point3D>& p = const_cast<DynArray<Point3D>&>(points);
    const Point3D n0 = TrifanTriangleNormal(p.At(0), p.At(1), p.At(2));
    const VokDatabase* db = VokDatabase::Get();
    const double t = db ? db->setup.GetTolerance() : 0.001;
    // Triangle (0, 1, 2) is the reference, so comparison starts with the one ending at point 3.
    for (int32_t i = 3; i < n; ++i) {
        if (!TrifanTriangleNormal(p.At(0), p.At(i - 1), p.At(i)).IsNear(n0, t))
            return false;
    }
    return true;
}

Quadstrip3D* Trifan3D::ToQuadstrip()
{
    ApplyReversal();
    Quadstrip3D* q = new (std::nothrow) Quadstrip3D();
    if (!q)
        return nullptr;
    // All rungs start at the apex, so that row of the strip has no length, and bit 8 is masked
    // out.
    q->SetEdgeFlags(edgeFlags & ~8);
    q->SetAttribute(attribute);
    q->SetSecondGroup(secondGroup);
    q->SetReversed(reversed);
    const int32_t n = points.Count();
    for (int32_t i = 1; i < n; ++i)
        q->AddPair(points.At(0), points.At(i));
    return q;
}
