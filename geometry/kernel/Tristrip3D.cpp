/*
 * Appends heap copies of points to a strip and, when its pairs are marked as swapped, puts them in
 * standard order.
 */
#include "geometry/kernel/Tristrip3D.h"

bool Tristrip3D::AddPoint(const Point3D& p)
{
    Point3D* copy = p.Clone();
    if (!copy)
        return false;
    int32_t ok = 0;
    points.InsertAt(copy, points.Count(), &ok);
    if (!ok) {
        delete copy;
        return false;
    }
    return true;
}

void Tristrip3D::NormalisePairOrder()
{
    if (!swapPairs)
        return;
    // An odd last point has no partner and stays put.
    for (int32_t i = 0; i + 1 < points.Count(); i += 2) {
        Point3D* a = points.At(i);
        points.At(i) = points.At(i + 1);
        points.At(i + 1) = a;
    }
    swapPairs = 0;
}
