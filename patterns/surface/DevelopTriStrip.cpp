/*
 * Flattens a chain of triangles in space into one plane, turning it about one shared edge after
 * another. The triangles come from an explicit index list or, when that list is empty, are implied
 * by the order of the points as a zigzag strip, and most lookups branch on that. Build adds points
 * and triangles, builds the neighbour table, then either keeps the 3D shape or calls Develop.
 * Develop overwrites points step by step, while builtPoints holds the shape from before the
 * folding and decides which triangles count as valid. Each hinge gives one fold angle, where 180
 * means flat.
 */
#include "patterns/surface/DevelopTriStrip.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"

namespace {

// The axis must have unit length, because the dot product is used directly as the distance along
// the line.
double StripDistanceToLine(const Point3D& p, const Point3D& a, const Point3D& axis)
{
    Point3D d = p - a;
    Point3D along = axis * d.Dot(axis);
    return (d - along).Length();
}

// The corner of the triangle farthest from the hinge line.
Point3D StripThirdCorner(const Point3D corners[3], const Point3D& h1, const Point3D& axis,
                    double* distance)
{
    // Choosing by distance instead of by index lets the same code serve virtual facets, whose
    // corners have no fixed order. Starting at -1 means a corner is chosen even when all three lie
    // on the line.
    int32_t best = 0;
    double farthest = -1;
    for (int32_t i = 0; i < 3; ++i) {
        const double d = StripDistanceToLine(corners[i], h1, axis);
        if (d > farthest) {
            farthest = d;
            best = i;
        }
    }
    *distance = farthest;
    return corners[best];
}

// Only coinciding corners are rejected. Three distinct corners on one line still pass, and
// StripFoldAngle handles that case through its own distance check.
bool StripCornersDistinct(const Point3D corners[3])
{
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = i + 1; j < 3; ++j)
            if (corners[i].DistanceTo(corners[j]) < DevelopTriStrip::CornerTolerance)
                return false;
    return true;
}

} // namespace

// Returns the angle between the two triangles about the hinge h1 to h2, from 0 up to but not
// including 360 degrees. The direction of the hinge matters: swapping h1 and h2 turns an angle of
// 270 into 90.
double StripFoldAngle(const Point3D first[3], const Point3D second[3], const Point3D& h1,
                      const Point3D& h2)
{
    Point3D axis = h2 - h1;
    const double length = axis.Length();
    // Written as a negated comparison so that a NaN length also ends here. A hinge without length
    // gives 180, which Develop treats as nothing to fold.
    if (!(length > 1e-12))
        return 180;
    axis = axis * (1.0 / length);
    double d1 = 0, d2 = 0;
    const Point3D a = StripThirdCorner(first, h1, axis, &d1);
    const Point3D b = StripThirdCorner(second, h1, axis, &d2);
    // A triangle whose farthest corner lies on the hinge has no direction away from it, so no
    // angle can be measured and the pair counts as flat.
    if (!(d1 > 1e-9) || !(d2 > 1e-9))
        return 180;
    // Removing the part along the axis leaves u and w perpendicular to the hinge, so the angle
    // between them is the true angle between the planes, however far along the hinge the corners
    // sit.
    Point3D u = a - h1;
    u = u - axis * u.Dot(axis);
    Point3D w = b - h1;
    w = w - axis * w.Dot(axis);
    const Point3D cross(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
    // Signed angle from u to w about the axis. With the axis along z, u = (1,0,0) and w = (0,1,0),
    // theta is 90 and the result is 270. Develop then turns by 270 - 180 = 90, which brings w to
    // 180, opposite u.
    double theta = std::atan2(cross.Dot(axis), u.Dot(w)) * 180.0 / 3.141592653589793;
    if (theta <= 0)
        theta += 360;
    double l = 360 - theta;
    if (l < 0)
        l += 360;
    // Rounding noise is snapped to exactly 180, because Develop compares with != and would
    // otherwise turn the rest of the strip by a meaningless tiny angle.
    if (std::fabs(l - 180) < 1e-9)
        l = 180;
    return l;
}

// A nonzero cornerModeSwitch makes Build collect the fold angles in the object's own list when the
// caller passes none. A nonzero layFlat makes Develop first lay its starting triangle parallel to
// the plane z = 0.
DevelopTriStrip::DevelopTriStrip(Pattern* owner, int32_t cornerModeSwitch, int32_t layFlat)
    : PatternElement(owner, 0), stripOwner(owner), triangleCount(0), stripFlags(0),
      connectorEnd(0), connectorStartNotch(0), connectorEndNotch(0), connectorValue3(0),
      notchDef(nullptr), notchCount(0), thickness(0), setbackSection(0), foldLines(true),
      edgeSetbacks(true), angleSetbacks(true), cornerMode(cornerModeSwitch), corners(true),
      setbackTolerance(0.0001), setbackKind(1), layFlatFirst(layFlat), drawFlags(0),
      seamPhaseFrom(-1), seamPhaseTo(-1), seamPhaseOneShot(1), callbackTarget(nullptr),
      callbackFunction(nullptr), callbackUser(nullptr), callbackAutoClear(1),
      callback2Target(nullptr), callback2Function(nullptr), callback2User(nullptr),
      callback2AutoClear(1)
{
    Reset();
}

DevelopTriStrip::~DevelopTriStrip()
{
    Reset();
}

// Empties the geometry and the results derived from it. Flags, thickness, modes and callbacks keep
// their values. The definition behind notchDef is not deleted here, only the pointer is dropped.
void DevelopTriStrip::Reset()
{
    points.RemoveAll();
    flatPoints.RemoveAll();
    builtPoints.RemoveAll();
    triangles.RemoveAll();
    neighbourTriangle.RemoveAll();
    neighbourEdge.RemoveAll();
    drawnArcLengths.RemoveAll();
    foldLines.DeleteAll();
    edgeSetbacks.DeleteAll();
    angleSetbacks.DeleteAll();
    corners.DeleteAll();
    foldAngles.RemoveAll();
    notchDef = nullptr;
    triangleCount = 0;
}

void DevelopTriStrip::SetStripFlags(int32_t forward, int32_t stopStart, int32_t stopEnd,
                                    int32_t moveCurveCentres)
{
    // Replaces all flags at once. Build sets stripFlags again from its own argument, so values set
    // here before a Build do not survive it.
    stripFlags = (forward ? Forward : 0) + (stopStart ? StopStart : 0) +
                 (stopEnd ? StopEnd : 0) + (moveCurveCentres ? MoveCurveCentres : 0);
}

void DevelopTriStrip::AddPoint(const Point3D& p)
{
    points.InsertAt(p, -1);
    // flatPoints gets an entry for every point so that one vertex index serves both arrays. It
    // starts at 0,0, and Develop does not fill it: the flattened positions end up in points.
    flatPoints.InsertAt(Point2D(0, 0), -1);
    UpdateTriangleCount();
}

void DevelopTriStrip::AddPoints(const Point3D* array, const int32_t* indexes)
{
    if (!array || !indexes)
        return;
    // The index list must end with -1. Its order matters for an implied strip, since the triangles
    // follow from the sequence in which points are added.
    for (const int32_t* i = indexes; *i != -1; ++i)
        AddPoint(array[*i]);
}

void DevelopTriStrip::AddTriangle(int32_t a, int32_t b, int32_t c)
{
    triangles.InsertAt(a, -1);
    triangles.InsertAt(b, -1);
    triangles.InsertAt(c, -1);
    UpdateTriangleCount();
}

void DevelopTriStrip::AddTriangles(const int32_t* list)
{
    if (!list)
        return;
    // The end mark is looked for only at the start of each group of three, so the list must hold
    // whole triples followed by -1. The indexes refer to positions in points, not to the caller's
    // array.
    for (const int32_t* i = list; *i != -1; i += 3)
        AddTriangle(i[0], i[1], i[2]);
}

// Fills the two tables read by Neighbour for explicit triangles, with the entry for edge k of
// triangle t at 3 * t + k. Adding triangles later does not update them, so this must run again
// afterwards.
void DevelopTriStrip::BuildAdjacency()
{
    ClearAdjacency();
    const int32_t n = UpdateTriangleCount();
    for (int32_t t = 0; t < n; ++t) {
        int32_t v[3];
        GetTriangle(t, v);
        for (int32_t k = 0; k < 3; ++k) {
            int32_t k2 = -1;
            // Neighbours wound the same way pass their common edge in opposite directions, so the
            // reversed edge is searched. For triangles 0,1,2 and 1,3,2, edge 1 of the first runs 1
            // to 2 and is found as 2 to 1, edge 2 of the second. An edge on the rim gives -1.
            const int32_t t2 = FindTriangleByEdge(v[(k + 1) % 3], v[k], &k2);
            neighbourTriangle.InsertAt(t2, -1);
            neighbourEdge.InsertAt(t2 < 0 ? -1 : k2, -1);
        }
    }
}

void DevelopTriStrip::ClearPoints()
{
    points.RemoveAll();
    flatPoints.RemoveAll();
    UpdateTriangleCount();
}

void DevelopTriStrip::ClearTriangles()
{
    triangles.RemoveAll();
    // This zero lasts only until the next UpdateTriangleCount, which with an empty list counts the
    // strip implied by the remaining points.
    triangleCount = 0;
}

void DevelopTriStrip::ClearAdjacency()
{
    neighbourTriangle.RemoveAll();
    neighbourEdge.RemoveAll();
}

void DevelopTriStrip::KeepBuiltPoints()
{
    builtPoints.Assign(points);
}

int32_t DevelopTriStrip::UpdateTriangleCount()
{
    // Explicit triangles take precedence over the implied strip. Without them every point after
    // the second closes one more triangle, so 5 points give 3 triangles.
    if (triangles.Count() > 0)
        triangleCount = triangles.Count() / 3;
    else
        triangleCount = points.Count() > 2 ? points.Count() - 2 : 0;
    return triangleCount;
}

bool DevelopTriStrip::IsTriangle(int32_t t)
{
    return t >= 0 && t < UpdateTriangleCount();
}

void DevelopTriStrip::GetTriangle(int32_t t, int32_t out[3])
{
    if (triangles.Count() > 0) {
        for (int32_t i = 0; i < 3; ++i)
            out[i] = t >= 0 && 3 * t + i < triangles.Count() ? triangles.At(3 * t + i) : -1;
        return;
    }
    if (t < 0) {
        out[0] = out[1] = out[2] = -1;
        return;
    }
    // The corners alternate so that all triangles of the strip are wound the same way: 0 gives
    // 0,1,2, then 1 gives 1,3,2, 2 gives 2,3,4 and 3 gives 3,5,4. No upper limit is checked here,
    // and GetPoint answers an index past the end with a default point.
    out[0] = t;
    out[1] = 2 * ((t + 1) / 2) + 1;
    out[2] = 2 * (t / 2) + 2;
}

Point3D DevelopTriStrip::GetPoint(int32_t v)
{
    return v >= 0 && v < points.Count() ? points.At(v) : Point3D();
}

Point3D DevelopTriStrip::GetBuiltPoint(int32_t v)
{
    return v >= 0 && v < builtPoints.Count() ? builtPoints.At(v) : Point3D();
}

Point2D DevelopTriStrip::GetFlatPoint(int32_t v)
{
    return v >= 0 && v < flatPoints.Count() ? flatPoints.At(v) : Point2D();
}

void DevelopTriStrip::GetTrianglePoints(int32_t t, Point3D out[3], int32_t fromBuilt)
{
    CornerPoints(t, fromBuilt, out);
}

void DevelopTriStrip::CornerPoints(int32_t t, int32_t fromBuilt, Point3D out[3])
{
    int32_t v[3];
    GetTriangle(t, v);
    for (int32_t i = 0; i < 3; ++i)
        out[i] = fromBuilt ? GetBuiltPoint(v[i]) : GetPoint(v[i]);
}

void DevelopTriStrip::GetTriangleFlat(int32_t t, Point2D out[3])
{
    int32_t v[3];
    GetTriangle(t, v);
    for (int32_t i = 0; i < 3; ++i)
        out[i] = GetFlatPoint(v[i]);
}

void DevelopTriStrip::GetEdge(int32_t t, int32_t k, int32_t* start, int32_t* end)
{
    int32_t v[3];
    GetTriangle(t, v);
    const bool ok = k >= 0 && k < 3;
    if (start)
        *start = ok ? v[k] : -1;
    if (end)
        *end = ok ? v[(k + 1) % 3] : -1;
}

// Matches the edge only in the direction a to b. The first match wins, so an edge used twice in
// the same direction reports the lower triangle.
int32_t DevelopTriStrip::FindTriangleByEdge(int32_t a, int32_t b, int32_t* k)
{
    const int32_t n = UpdateTriangleCount();
    for (int32_t t = 0; t < n; ++t) {
        int32_t v[3];
        GetTriangle(t, v);
        for (int32_t e = 0; e < 3; ++e)
            if (v[e] == a && v[(e + 1) % 3] == b) {
                if (k)
                    *k = e;
                return t;
            }
    }
    if (k)
        *k = -1;
    return -1;
}

int32_t DevelopTriStrip::SharedEdge(int32_t t1, int32_t t2, int32_t* a, int32_t* b)
{
    int32_t v1[3], v2[3];
    GetTriangle(t1, v1);
    GetTriangle(t2, v2);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t p = v1[k], q = v1[(k + 1) % 3];
        // The edge must run opposite ways in the two triangles. The test p >= 0 keeps two
        // triangles outside the range, whose corners are all -1, from matching each other. The
        // result is the edge number within t1.
        for (int32_t j = 0; j < 3; ++j)
            if (v2[j] == q && v2[(j + 1) % 3] == p && p >= 0) {
                if (a)
                    *a = p;
                if (b)
                    *b = q;
                return k;
            }
    }
    return -1;
}

// Explicit triangles are looked up in the table from BuildAdjacency, while strip neighbours are
// computed. The outputs can hold an index outside the strip, such as -1 before triangle 0, so only
// the return value tells whether the neighbour exists.
bool DevelopTriStrip::Neighbour(int32_t t, int32_t k, int32_t* t2, int32_t* k2)
{
    int32_t ot = -1, ok = -1;
    if (triangles.Count() > 0) {
        const int32_t i = 3 * t + k;
        if (t >= 0 && k >= 0 && k < 3 && i < neighbourTriangle.Count()) {
            ot = neighbourTriangle.At(i);
            ok = neighbourEdge.At(i);
        }
    } else if (t % 2 == 0) {
        // In an even triangle edge 0 is shared with the one before and edge 1 with the one after,
        // and edge 2 lies on the rim. In an odd triangle edge 2 leads back, edge 1 leads on and
        // edge 0 is the rim.
        if (k == 0) {
            ot = t - 1;
            ok = 1;
        } else if (k == 1) {
            ot = t + 1;
            ok = 2;
        }
    } else {
        if (k == 1) {
            ot = t + 1;
            ok = 0;
        } else if (k == 2) {
            ot = t - 1;
            ok = 1;
        }
    }
    if (t2)
        *t2 = ot;
    if (k2)
        *k2 = ok;
    return ot >= 0 && ot < UpdateTriangleCount();
}

int32_t DevelopTriStrip::BoundaryEdge(int32_t t, int32_t k)
{
    int32_t set = 0;
    for (int32_t e = 0; e < 3; ++e)
        if (Neighbour(t, e, nullptr, nullptr))
            set |= 1 << e;
    // Bit e is set when edge e has a neighbour. With two neighbours the single free edge is
    // returned whatever k is: 3 means edges 0 and 1 are shared, so edge 2 is free. With one
    // neighbour k picks between the two free edges, and no or three neighbours give -1.
    switch (set) {
    case 3: return 2;
    case 5: return 1;
    case 6: return 0;
    case 1: return k == 0 ? 2 : k == 1 ? 1 : -1;
    case 2: return k == 1 ? 0 : k == 2 ? 2 : -1;
    case 4: return k == 0 ? 0 : k == 2 ? 1 : -1;
    default: return -1;
    }
}

// Lists the triangle edges that meet at vertex v, two for each of at most three triangles, which
// is why the outputs need six places. It relies on the strip numbering and does not look at
// explicit triangles, and v must be an existing vertex.
int32_t DevelopTriStrip::VertexEdges(int32_t v, int32_t triangleOut[6], int32_t edgeOut[6])
{
    const int32_t n = points.Count();
    int32_t count = 0;
    auto add = [&](int32_t t, int32_t e1, int32_t e2) {
        triangleOut[count] = t;
        edgeOut[count++] = e1;
        triangleOut[count] = t;
        edgeOut[count++] = e2;
    };
    // An odd vertex v is the middle corner of triangles v - 2 and v - 1, touching edges 0 and 1.
    // An even one is their last corner, touching edges 1 and 2. Either is the first corner of
    // triangle v, and the tests drop triangles beyond the ends.
    if (v % 2 == 1) {
        if (v >= 2)
            add(v - 2, 0, 1);
        if (v < n - 1)
            add(v - 1, 0, 1);
        if (v < n - 2)
            add(v, 0, 2);
    } else {
        if (v > 0)
            add(v - 2, 1, 2);
        if (v < n - 1)
            add(v - 1, 1, 2);
        if (v < n - 2)
            add(v, 0, 2);
    }
    return count;
}

Facet3D* DevelopTriStrip::MakeFacet(int32_t t, int32_t fromBuilt)
{
    Point3D c[3];
    CornerPoints(t, fromBuilt, c);
    // The facet is newly allocated and not kept here, so the caller has to take charge of it.
    Facet3D* facet = new Facet3D();
    facet->SetTriangle(&c[0], &c[1], &c[2]);
    return facet;
}

void DevelopTriStrip::TransformVertex(int32_t v, const Matrix3D& m, const Point3D& centre)
{
    if (v < 0 || v >= points.Count())
        return;
    Point3D& p = points.At(v);
    p = m.Transformed(p - centre) + centre;
}

void DevelopTriStrip::TransformVertexRange(int32_t first, int32_t last, int32_t,
                                           const Matrix3D& m, const Point3D& centre)
{
    if (last == -1)
        last = points.Count() - 1;
    if (first < 0 || first >= points.Count() || last < 0)
        return;
    // Runs from first to last in either direction with both ends included, and a last of -1 stands
    // for the final point. Develop uses the downward direction when it unfolds from the end.
    const int32_t step = last >= first ? 1 : -1;
    for (int32_t v = first;; v += step) {
        TransformVertex(v, m, centre);
        if (v == last)
            break;
    }
}

void DevelopTriStrip::TransformTriangles(int32_t first, int32_t last, const Matrix3D& m,
                                         const Point3D& centre)
{
    const int32_t n = UpdateTriangleCount();
    if (last == -1)
        last = n - 1;
    if (first < 0 || first >= n || last < 0 || last >= n)
        return;
    // Triangles share corners, so the vertices already turned are remembered. Without this a
    // shared corner would be turned once for each triangle that uses it.
    DynArray<int32_t> moved;
    const int32_t step = last >= first ? 1 : -1;
    for (int32_t t = first;; t += step) {
        int32_t v[3];
        GetTriangle(t, v);
        for (int32_t i = 0; i < 3; ++i)
            if (v[i] >= 0 && moved.Find(v[i]) < 0) {
                TransformVertex(v[i], m, centre);
                moved.InsertAt(v[i], -1);
            }
        if (t == last)
            break;
    }
}

void DevelopTriStrip::TransformAll(const Matrix3D& m)
{
    for (int32_t v = 0; v < points.Count(); ++v)
        points.At(v) = m.Transformed(points.At(v));
}

int32_t DevelopTriStrip::Build(int32_t, const Point3D* pointArray, const int32_t* indexes,
                               const int32_t* triangleList, DynArray<double>* foldAnglesOut,
                               DynPtrArray<DuctEnd>*, int32_t flags)
{
    // The KeepIn3D switch only steers this call and is not taken into stripFlags. Points and
    // triangles are appended to what is already there, so call Reset before building another shape
    // with the same object.
    stripFlags = (flags & 7) | (flags & MoveCurveCentres);
    if (!foldAnglesOut && cornerMode) {
        foldAngles.RemoveAll();
        foldAnglesOut = &foldAngles;
    }
    AddPoints(pointArray, indexes);
    AddTriangles(triangleList);
    BuildAdjacency();
    if (flags & KeepIn3D)
        KeepBuiltPoints();
    else
        Develop(foldAnglesOut);
    return 1;
}

// Judged on the positions from before the folding, so the answer for a triangle stays the same
// during the whole walk in Develop.
bool DevelopTriStrip::IsValidBuilt(int32_t t)
{
    Point3D c[3];
    CornerPoints(t, 1, c);
    return StripCornersDistinct(c);
}

void DevelopTriStrip::VirtualFacet(int32_t t, bool next, bool forward, double s, Point3D out[3])
{
    Point3D p[3];
    CornerPoints(t, 1, p);
    const bool odd = t % 2 != 0;
    // Develop has already reversed s for a backward walk, so d points outward past the end of the
    // strip in all four combinations.
    const double d = next ? s : -s;
    // Same table for "next forward" and "previous backward", and for the
    // other two, with the sign of the shift.
    const bool firstForm = next == forward;
    // The facet consists of the edge towards the missing neighbour and one end of that edge moved
    // along x. This first form uses edge 1, which leads to the higher triangle. The other form
    // uses edge 2 of an odd or edge 0 of an even triangle, which leads to the lower one.
    if (firstForm) {
        if (odd) {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[2].PlusX(d);
        } else {
            out[0] = p[1];
            out[1] = p[1].PlusX(d);
            out[2] = p[2];
        }
    } else {
        if (odd) {
            out[0] = p[2].PlusX(d);
            out[1] = p[0];
            out[2] = p[2];
        } else {
            out[0] = p[1].PlusX(d);
            out[1] = p[1];
            out[2] = p[0];
        }
    }
}

void DevelopTriStrip::Develop(DynArray<double>* foldAnglesOut)
{
    if (layFlatFirst)
        LayEndTriangleFlat(stripFlags & Forward);
    if (foldAnglesOut)
        foldAnglesOut->RemoveAll();
    // The snapshot has to follow the laying flat and precede the first fold, since validity and
    // virtual facets are both read from it.
    KeepBuiltPoints();
    const int32_t n = UpdateTriangleCount();
    const int32_t vertices = points.Count();

    // s is the direction in x in which the strip runs, taken from the first step over 0.01 between
    // every second vertex, even vertices first and then odd. If there is none it stays 0 and a
    // virtual facet shrinks to an edge.
    double s = 0;
    if (vertices >= 3) {
        for (int32_t row = 0; row < 2 && s == 0; ++row)
            for (int32_t v = row; v + 2 < vertices; v += 2) {
                const double dx = points.At(v + 2).x - points.At(v).x;
                if (std::fabs(dx) > 0.01) {
                    s = dx > 0 ? 1 : -1;
                    break;
                }
            }
    }
    if (n < 2)
        return;
    const bool forward = (stripFlags & Forward) != 0;
    const bool explicitTriangles = triangles.Count() > 0;
    const int32_t step = forward ? 1 : -1;
    const int32_t first = forward ? 0 : n - 1;
    const int32_t last = forward ? n - 1 : 0;
    if (!forward)
        s = -s;
    // The stop flags name the ends of the strip, so they swap roles when the walk starts at the
    // last triangle.
    const int32_t stopAhead = forward ? StopEnd : StopStart;
    const int32_t stopBehind = forward ? StopStart : StopEnd;
    auto append = [&](double value) {
        if (foldAnglesOut)
            foldAnglesOut->InsertAt(value, -1);
    };

    // The starting triangle stays where it is. Each pass turns everything beyond the hinge as one
    // rigid body, so the folds still to come keep their angles. With n triangles the list receives
    // n - 1 angles in walking order, the last hinge first when going backward.
    int32_t c = first;
    while (c != last) {
        const int32_t e = c + step;
        const bool cValid = IsValidBuilt(c);
        const bool eValid = IsValidBuilt(e);
        Point3D fc[3], fe[3];
        int32_t partner = e;
        bool hinge = true;
        if (cValid && eValid) {
            CornerPoints(c, 0, fc);
            CornerPoints(e, 0, fe);
        } else if (cValid) {
            int32_t o = e + step;
            while (o >= 0 && o < n && !IsValidBuilt(o))
                o += step;
            if (o >= 0 && o < n) {
                // Each skipped triangle adds a flat entry to keep the count right. Going forward
                // through 0 to 3 with 1 invalid, the pass from 0 adds 180 and then the angle to 2,
                // the next pass adds the angle to 3, three in all.
                for (int32_t skipped = e; skipped != o; skipped += step)
                    append(180);
                partner = o;
                CornerPoints(c, 0, fc);
                CornerPoints(o, 0, fe);
            } else if (stripFlags & stopAhead) {
                // No valid triangle follows. With the stop flag for this end the strip simply ends
                // flat, otherwise it is folded against a facet that continues along x.
                hinge = false;
            } else {
                CornerPoints(c, 1, fc);
                VirtualFacet(c, true, forward, s, fe);
            }
        } else if (eValid) {
            int32_t o = c - step;
            while (o >= 0 && o < n && o != first - step && !IsValidBuilt(o))
                o -= step;
            if (o >= 0 && o < n) {
                CornerPoints(o, 0, fc);
                CornerPoints(e, 0, fe);
            } else if (stripFlags & stopBehind) {
                hinge = false;
            } else {
                VirtualFacet(e, false, forward, s, fc);
                CornerPoints(e, 0, fe);
            }
        } else {
            hinge = false;
        }

        double l = 180;
        if (hinge) {
            Point3D h1, h2;
            bool haveHinge = true;
            if (explicitTriangles) {
                int32_t a = -1, b = -1;
                // The hinge runs against the winding of c, hence b first. The strip branch below
                // keeps the same direction: going forward from triangle 0, h1 is point 2 and h2 is
                // point 1. Partners without a common edge by index are not turned and record 180.
                if (SharedEdge(c, partner, &a, &b) >= 0) {
                    h1 = GetPoint(b);
                    h2 = GetPoint(a);
                } else {
                    haveHinge = false;
                }
            } else {
                // The rung between c and its neighbour in the step direction.
                const bool even = c % 2 == 0;
                if (forward) {
                    h1 = GetPoint(even ? c + 2 : c + 1);
                    h2 = GetPoint(even ? c + 1 : c + 2);
                } else {
                    h1 = GetPoint(even ? c + 1 : c);
                    h2 = GetPoint(even ? c : c + 1);
                }
            }
            if (haveHinge)
                l = StripFoldAngle(fc, fe, h1, h2);
            if (haveHinge && l != 180) {
                Point3D axis = h2 - h1;
                axis.Normalise();
                Matrix3D m;
                // The angle about the hinge is 360 - l, so turning by l - 180 brings it to 180 and
                // both triangles into one plane.
                m.SetRotationAboutAxis(axis, l - 180);
                if (explicitTriangles)
                    TransformTriangles(partner, forward ? -1 : 0, m, h1);
                else if (forward)
                    TransformVertexRange(partner + 2, -1, partner, m, h1);
                else
                    TransformVertexRange(partner, 0, partner, m, h1);
            }
        }
        append(l);
        c = partner;
    }
}

// Turns the whole body so that the starting triangle becomes parallel to the plane z = 0, with its
// first edge along x. Shapes and fold angles are unchanged because every point gets the same
// motion.
void DevelopTriStrip::LayEndTriangleFlat(int32_t forward)
{
    const int32_t n = UpdateTriangleCount();
    if (n < 1)
        return;
    Point3D p[3];
    CornerPoints(forward ? 0 : n - 1, 0, p);
    Point3D u = p[1] - p[0];
    const bool wasNegative = u.x < 0;
    u.Normalise();
    Point3D w = p[2] - p[0];
    w.Normalise();
    Point3D normal = u.UnitCross(w);
    const Point3D v(normal.y * u.z - normal.z * u.y, normal.z * u.x - normal.x * u.z,
                    normal.x * u.y - normal.y * u.x);
    Matrix3D basis;
    // u, v and normal are perpendicular unit vectors. They are entered crosswise, each axis taking
    // one component of all three, which makes the matrix express a point in the triangle's own
    // directions instead of the reverse.
    basis.axes[0].Set(u.x, v.x, normal.x);
    basis.axes[1].Set(u.y, v.y, normal.y);
    basis.axes[2].Set(u.z, v.z, normal.z);
    basis.origin.SetZero();
    TransformAll(basis);
    CornerPoints(forward ? 0 : n - 1, 0, p);
    const bool isNegative = (p[1] - p[0]).x < 0;
    // The first edge now points towards positive x. If it pointed the other way before, a half
    // turn about y restores its sense and keeps the triangle parallel to z = 0.
    if (isNegative != wasNegative) {
        Matrix3D turn;
        turn.SetRotationAboutAxis(Point3D(0, 1, 0), 180);
        TransformAll(turn);
    }
    // The height is read once before the loop, because the loop changes point 0 first. All points
    // shift equally and point 0 ends at z = 0.
    const double z0 = GetPoint(0).z;
    for (int32_t i = 0; i < points.Count(); ++i)
        points.At(i).z -= z0;
}
