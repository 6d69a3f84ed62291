// Hit tests on a strip's triangles, mapping onto the developed layout, edge
// geometry and placement of a developed strip.
#include <cmath>

#include "core/VokMath.h"
#include "patterns/surface/DevelopTriStrip.h"

namespace {

// Where the segment from a to b meets the triangle's plane inside the
// triangle (edges included).
bool StripSegmentMeetsTriangle(const Point3D& a, const Point3D& b, const Point3D c[3], Point3D& hit)
{
    // With p as the cross product of d and e2, this solves a + t·d = c[0] + u·e1 + v·e2 by
    // Cramer's rule, where u and v are the weights of corners 1 and 2 and t is the fraction along
    // the segment.
    const Point3D e1 = c[1] - c[0], e2 = c[2] - c[0];
    const Point3D d = b - a;
    const Point3D p(d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x);
    const double det = e1.Dot(p);
    // The determinant is near zero for a segment parallel to the plane, a triangle without area or
    // a segment without length. Leaving here keeps the division finite, and it means a segment
    // lying in the plane counts as a miss.
    if (std::fabs(det) < 1e-12)
        return false;
    const double inv = 1.0 / det;
    const Point3D s = a - c[0];
    const double u = s.Dot(p) * inv;
    const Point3D q(s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x);
    const double v = d.Dot(q) * inv;
    const double t = e2.Dot(q) * inv;
    const double eps = 1e-9;
    // The slack keeps a hit on an edge shared by two triangles from being lost by both through
    // rounding. Because t is held to 0..1, a crossing beyond either end of the segment does not
    // count.
    if (u < -eps || v < -eps || u + v > 1 + eps || t < -eps || t > 1 + eps)
        return false;
    hit = a + d * t;
    return true;
}

} // namespace

// Returns the index of the first triangle that holds the point, or -1, trying the hint before the
// rest in index order. A good hint, such as the triangle found for a neighbouring point, saves the
// scan.
int32_t DevelopTriStrip::FindBarycentric(const Point3D& point, Point3D& barycentric,
                                         int32_t hint, double tolerance)
{
    const int32_t n = UpdateTriangleCount();
    auto fits = [&](int32_t t) {
        Point3D c[3];
        CornerPoints(t, 0, c);
        const Point3D e1 = c[1] - c[0], e2 = c[2] - c[0];
        Point3D normal(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                       e1.x * e2.y - e1.y * e2.x);
        const double length = normal.Length();
        // Written as a negated test so that a NaN length is turned away along with zero; neither
        // leaves a normal to divide by.
        if (!(length > 0))
            return false;
        // The dot product over the normal's length is the point's distance from the plane. Its
        // limit follows the unit scale and not the tolerance argument: a scale of 25 allows 0.1.
        if (std::fabs((point - c[0]).Dot(normal) / length) > GetUnitScale() / 250)
            return false;
        return c[0].Barycentric(c[1], c[2], point, barycentric, tolerance);
    };
    if (hint >= 0 && hint < n && fits(hint))
        return hint;
    for (int32_t t = 0; t < n; ++t)
        if (t != hint && fits(t))
            return t;
    return -1;
}

bool DevelopTriStrip::LineHitsTriangle(int32_t t, const Point3D& lineStart,
                                       const Point3D& lineEnd, Point3D& hit)
{
    if (!IsTriangle(t))
        return false;
    Point3D c[3];
    CornerPoints(t, 0, c);
    return StripSegmentMeetsTriangle(lineStart, lineEnd, c, hit);
}

// Tests the hint and its two neighbours, then the remaining triangles in index order. The result
// is the first triangle met in that order, which need not be the one nearest to lineStart.
bool DevelopTriStrip::FindTriangleOnLine(const Point3D& lineStart, const Point3D& lineEnd,
                                         Point3D& hit, int32_t hint, int32_t* triangle)
{
    const int32_t n = UpdateTriangleCount();
    auto tryOne = [&](int32_t t) {
        // The range test belongs here because the hint's neighbours can be -1 or n at the ends of
        // the strip.
        if (t < 0 || t >= n || !LineHitsTriangle(t, lineStart, lineEnd, hit))
            return false;
        if (triangle)
            *triangle = t;
        return true;
    };
    if (hint >= 0 && (tryOne(hint) || tryOne(hint - 1) || tryOne(hint + 1)))
        return true;
    for (int32_t t = 0; t < n; ++t) {
        // These three were already tried above. With a negative hint nothing was tried, so nothing
        // is skipped.
        if (hint >= 0 && t >= hint - 1 && t <= hint + 1)
            continue;
        if (tryOne(t))
            return true;
    }
    return false;
}

bool DevelopTriStrip::FindTriangleBelow(const Point3D& point, int32_t hint, Point3D& hit,
                                        int32_t* triangle)
{
    // The segment reaches a million units both up and down, so a triangle above the point is found
    // as well as one below it.
    return FindTriangleOnLine(point.PlusZ(1000000), point.MinusZ(1000000), hit, hint, triangle);
}

int32_t DevelopTriStrip::FindBuiltPoint(const Point3D& point)
{
    for (int32_t i = 0; i < builtPoints.Count(); ++i) {
        const Point3D& p = builtPoints.At(i);
        // The tolerance applies to each axis separately, so a point off by 0.0009 on all three
        // still matches although it is about 0.0016 away. The lowest matching index wins.
        if (std::fabs(p.x - point.x) <= 0.001 && std::fabs(p.y - point.y) <= 0.001 &&
            std::fabs(p.z - point.z) <= 0.001)
            return i;
    }
    return -1;
}

void DevelopTriStrip::MapPointToFlat(int32_t t, const Point3D& b, Point2D& out)
{
    Point3D c[3];
    CornerPoints(t, 0, c);
    // The weights belong to corners 0, 1 and 2 in that order, and z is dropped. Weights of 0.5,
    // 0.5 and 0 give the middle of the first edge.
    out.Set(b.x * c[0].x + b.y * c[1].x + b.z * c[2].x, b.x * c[0].y + b.y * c[1].y + b.z * c[2].y);
}

void DevelopTriStrip::MapToFlat(DynArray<int32_t>& triangleList,
                                DynArray<Point3D>& barycentricList, DynArray<Point2D>& out)
{
    out.RemoveAll();
    if (triangleList.Count() != barycentricList.Count())
        return;
    for (int32_t i = 0; i < triangleList.Count(); ++i) {
        const int32_t t = triangleList.At(i);
        // FindBarycentric reports a miss as -1. Such an entry leaves no gap in the output, so
        // triangles 3, -1, 5 give two points and later positions no longer match the input's.
        if (t == -1)
            continue;
        Point2D p;
        MapPointToFlat(t, barycentricList.At(i), p);
        out.InsertAt(p, -1);
    }
}

void DevelopTriStrip::GetEdgePoints(int32_t t, int32_t k, Point3D* start, Point3D* end,
                                    int32_t* startVertex, int32_t* endVertex)
{
    int32_t a = -1, b = -1;
    GetEdge(t, k, &a, &b);
    if (start)
        *start = GetPoint(a);
    if (end)
        *end = GetPoint(b);
    if (startVertex)
        *startVertex = a;
    if (endVertex)
        *endVertex = b;
}

double DevelopTriStrip::EdgeLengthAndAngle(int32_t t, int32_t k, int32_t reversed,
                                           int32_t mirrorX, int32_t mirrorY, double* length,
                                           double* angle)
{
    Point3D p, q;
    GetEdgePoints(t, k, &p, &q, nullptr, nullptr);
    Point2D a(p.x, p.y), b(q.x, q.y);
    // The swap has to come before the mirroring, which keeps a fixed and reflects b about it.
    if (reversed) {
        const Point2D swap = a;
        a = b;
        b = swap;
    }
    if (mirrorX)
        b.X() = a.X() - (b.X() - a.X());
    if (mirrorY)
        b.Y() = a.Y() - (b.Y() - a.Y());
    // Both values are measured in the XY plane, so an edge that climbs in z comes out shorter than
    // it is in space.
    const double l = a.DistanceTo(b);
    const double direction = a.AngleTo(b);
    if (length)
        *length = l;
    if (angle)
        *angle = direction;
    return direction;
}

void DevelopTriStrip::MoveTo(int32_t vertex, const Point3D& point)
{
    // The shift is worked out once before the loop, because the reference vertex itself moves
    // during it.
    const Point3D by = point - GetPoint(vertex);
    for (int32_t i = 0; i < points.Count(); ++i)
        points.At(i) += by;
}

void DevelopTriStrip::LayFlatPointsAt(int32_t vertex, const Point2D& position)
{
    const Point3D at = GetPoint(vertex);
    const Point2D offset = position - Point2D(at.x, at.y);
    // The layout is rebuilt with one entry per strip point in the same order, so a vertex index is
    // valid in both lists. The strip's own points stay where they are.
    flatPoints.RemoveAll();
    for (int32_t i = 0; i < points.Count(); ++i)
        flatPoints.InsertAt(Point2D(points.At(i).x, points.At(i).y) + offset, -1);
}

void DevelopTriStrip::SetFlatPoint(int32_t vertex, const Point2D& p)
{
    // An index outside the layout is ignored and the list never grows here, so LayFlatPointsAt or
    // SetFlatPoints has to fill it first.
    if (vertex >= 0 && vertex < flatPoints.Count())
        flatPoints.At(vertex) = p;
}

void DevelopTriStrip::GetFlatPoints(DynArray<Point2D>& out)
{
    out.Assign(flatPoints);
}

void DevelopTriStrip::SetFlatPoints(DynArray<Point2D>& list)
{
    flatPoints.Assign(list);
}
