/*
 * Builds a triangle strip from two interleaved rows of points and hands it on as facets or in the
 * kernel's form. A reversal request waits until facets are made or it is applied directly, and is
 * then cleared so that it takes effect once.
 */
#include "patterns/model3d/TristripSurface3D.h"

#include <new>

#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Tristrip3D.h"

int32_t TristripSurface3D::AddPoint(const Point3D& p)
{
    points.InsertAt(p, -1);
    return points.Count();
}

void TristripSurface3D::ApplyReversal()
{
    if (!reversed)
        return;
    const int32_t n = points.Count();
    // An unpaired last point stays where it is.
    for (int32_t i = 0; i + 1 < n; i += 2)
        SwapPoints(i, i + 1);
    reversed = 0;
}

void TristripSurface3D::AddFacets(DynPtrArray<Facet3D>& faces)
{
    ApplyReversal();
    const int32_t n = points.Count();
    for (int32_t j = 0; j + 2 < n; ++j) {
        Facet3D* f = new (std::nothrow) Facet3D();
        if (!f)
            continue;
        // Odd triangles turn the other way round, so every face keeps the
        // winding of the quad (p(2k), p(2k+1), p(2k+3), p(2k+2)).
        const Point3D& a = points.At(j);
        const Point3D& b = points.At(j % 2 == 0 ? j + 1 : j + 2);
        const Point3D& c = points.At(j % 2 == 0 ? j + 2 : j + 1);
        // The first corner is repeated as the fourth, since the facet takes four.
        f->Set(a, b, c, a, 0, -1, secondGroup, 0, 0, 0, 0, tag);
        faces.InsertAt(f, -1);
    }
}

void TristripSurface3D::CopyTo(Tristrip3D& out) const
{
    DynArray<Point3D>& p = const_cast<DynArray<Point3D>&>(points);
    // Points go out in stored order; a pending reversal is not applied here.
    for (int32_t i = 0; i < p.Count(); ++i)
        out.AddPoint(p.At(i));
    out.edgeFlags = edgeFlags;
    out.tag = tag;
}
