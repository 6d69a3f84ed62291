/*
 * Turns a strip of point pairs into four-cornered faces, or into a fan when one of its rows
 * shrinks to a point. The two rows share one list, even indexes for one and odd for the other.
 */
#include "patterns/model3d/Quadstrip3D.h"

#include <new>

#include "geometry/kernel/Facet3D.h"
#include "patterns/model3d/Trifan3D.h"

void Quadstrip3D::AddPair(const Point3D& a, const Point3D& b)
{
    points.InsertAt(a, -1);
    points.InsertAt(b, -1);
}

void Quadstrip3D::ApplyReversal()
{
    if (!reversed)
        return;
    const int32_t n = points.Count();
    if (n >= 4) {
        for (int32_t i = 0; i < n - 1; i += 2)
            SwapPoints(i, i + 1);
    }
    // With the flag cleared, a second call, such as from a repeated AddFacets, does not swap the
    // rungs back.
    reversed = 0;
}

void Quadstrip3D::AddFacets(DynPtrArray<Facet3D>& faces)
{
    ApplyReversal();
    const int32_t n = points.Count();
    if (n < 4)
        return;
    for (int32_t k = 0; 2 * k + 3 < n; ++k) {
        Facet3D* f = new (std::nothrow) Facet3D();
        if (!f)
            continue;
        // The corners go round the face, so the later rung is passed odd point first: face 1 takes
        // points 2, 3, 5, 4.
        f->Set(points.At(2 * k), points.At(2 * k + 1), points.At(2 * k + 3),
               points.At(2 * k + 2), 0, -1, secondGroup, 0, 0, 0, 0, 0);
        faces.InsertAt(f, -1);
    }
}

bool Quadstrip3D::RowCollapsed(int32_t first) const
{
    DynArray<Point3D>& p = const_cast<DynArray<Point3D>&>(points);
    const int32_t n = p.Count();
    for (int32_t i = first + 2; i < n; i += 2) {
        if (!p.At(i).IsNear(p.At(i - 2), 0.001))
            return false;
    }
    return true;
}

bool Quadstrip3D::EvenRowCollapsed() const
{
    return RowCollapsed(0);
}

bool Quadstrip3D::OddRowCollapsed() const
{
    return RowCollapsed(1);
}

Trifan3D* Quadstrip3D::ToTrifan() const
{
    int32_t apex;
    if (EvenRowCollapsed())
        apex = 0;
    else if (OddRowCollapsed())
        apex = 1;
    else
        return nullptr;
    Trifan3D* fan = new (std::nothrow) Trifan3D();
    if (!fan)
        return nullptr;
    DynArray<Point3D>& p = const_cast<DynArray<Point3D>&>(points);
    fan->AddPoint(p.At(apex));
    // Apex 0 takes the rim from the odd points, apex 1 from the even ones.
    for (int32_t i = 1 - apex; i < p.Count(); i += 2)
        fan->AddPoint(p.At(i));
    fan->SetEdgeFlags(edgeFlags);
    fan->SetSecondGroup(secondGroup);
    fan->SetAttribute(attribute);
    fan->SetTag(tag);
    // The points were copied unswapped, so the flag has to travel with them.
    fan->SetReversed(reversed);
    return fan;
}
