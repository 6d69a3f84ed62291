/*
 * Holds a four cornered facet with edge bits packed into its flags, and builds, reverses, moves
 * and measures it. A triangle is a facet with a repeated corner, so edge bits have to follow their
 * corners whenever the order changes, and the measuring methods have to cope with edges of no
 * length. Normals, areas and centres are worked out from the corners on each call. The code at the
 * end builds facets from the faces and the footprint of a Rect3D.
 */
#include "geometry/kernel/Facet3D.h"

#include <cfloat>
#include <new>

#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"

namespace {

const double kCornerTolerance = 0.001;

Point3D Cross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double TriangleAreaOf(const Point3D& a, const Point3D& b, const Point3D& c)
{
    return Cross(b.Minus(a), c.Minus(a)).Length() * 0.5;
}

// Bit from of s moved to bit to.
uint32_t MoveBit(uint32_t s, int from, int to)
{
    // Moving bit 2 to bit 0 turns 4 into 1; the other bits are dropped, so callers join several
    // results with OR.
    return ((s >> from) & 1u) << to;
}

} // namespace

double MinOfFour(double a, double b, double c, double d)
{
    double m = a;
    // A NaN in b, c or d compares false and is passed over, but a NaN in a stays as the result.
    if (b < m)
        m = b;
    if (c < m)
        m = c;
    if (d < m)
        m = d;
    return m;
}

double MaxOfFour(double a, double b, double c, double d)
{
    double m = a;
    if (b > m)
        m = b;
    if (c > m)
        m = c;
    if (d > m)
        m = d;
    return m;
}

Facet3D::Facet3D(uint32_t flags)
    : m_flags(flags), m_corners{}, m_tag(0)
{
}

Facet3D::~Facet3D()
{
}

void Facet3D::Put(int32_t i, const Point3D& p)
{
    m_corners[i][0] = p.x;
    m_corners[i][1] = p.y;
    m_corners[i][2] = p.z;
}

// Edge i runs from corner i to the next one, and k is the pair found coincident, counted from 1.
// For k = 1 old edges 1, 2 and 3 become 0, 1 and 2, so bits 1010 become 0101. The closing edge of
// no length gets no bit.
uint32_t Facet3D::RemapEdges(uint32_t s, int32_t k)
{
    // New edge j is the old edge that joins the same two points.
    static const int kOld[4][3] = {{1, 2, 3}, {2, 3, 0}, {3, 0, 1}, {0, 1, 2}};
    if (k < 1 || k > 4)
        return 0;
    const int* old = kOld[k - 1];
    return MoveBit(s, old[0], 0) | MoveBit(s, old[1], 1) | MoveBit(s, old[2], 2);
}

Facet3D* Facet3D::Set(Point3D p0, Point3D p1, Point3D p2, Point3D p3, uint32_t edges1,
                      int32_t edges2, int32_t secondGroup, int32_t keepAsGiven, int32_t edges3,
                      uint32_t code, int32_t unused, int32_t tag)
{
    // Clears all flags, including those given to the constructor, so the group, edges and code
    // must be set after this.
    m_flags = 0;
    m_tag = tag;
    SetSecondGroup(secondGroup != 0);

    uint32_t s1 = edges1;
    // -1 means the second edge set is the same as the first.
    uint32_t s2 = edges2 == -1 ? edges1 : static_cast<uint32_t>(edges2);
    uint32_t s3 = static_cast<uint32_t>(edges3);

    const Point3D* p[4] = {&p0, &p1, &p2, &p3};
    int order[4] = {0, 1, 2, 3};
    if (!keepAsGiven) {
        // Checks the pairs 0-1, 1-2, 2-3 and 3-0 and acts on the first coincident one. If points 1
        // and 2 coincide, k is 2 and the stored order is 2, 3, 0, 2. All three edge sets are
        // remapped with the same k to stay in step with the corners.
        for (int k = 1; k <= 4; ++k) {
            if (!p[k - 1]->IsNear(*p[k % 4], kCornerTolerance))
                continue;
            // The triangle keeps the three other points and repeats its first.
            for (int j = 0; j < 3; ++j)
                order[j] = (k + j) % 4;
            order[3] = order[0];
            s1 = RemapEdges(s1, k);
            s2 = RemapEdges(s2, k);
            s3 = RemapEdges(s3, k);
            break;
        }
    }
    for (int i = 0; i < 4; ++i)
        Put(i, *p[order[i]]);

    SetEdges1(s1);
    SetEdges2(s2);
    SetEdges3(s3);
    SetCode(code);
    return this;
}

void Facet3D::SetCorners(const Point3D* p0, const Point3D* p1, const Point3D* p2,
                         const Point3D* p3)
{
    Put(0, *p0);
    Put(1, *p1);
    Put(2, *p2);
    Put(3, *p3);
}

// Repeats the last point in corner 3, unlike Set, which repeats the first. Code that handles
// triangles has to expect both forms.
void Facet3D::SetTriangle(const Point3D* p0, const Point3D* p1, const Point3D* p2)
{
    SetCorners(p0, p1, p2, p2);
}

void Facet3D::SetCorner(int32_t index, const Point3D* p)
{
    // The cast turns a negative index into a large number, so one comparison rejects both ends of
    // the range.
    if (static_cast<uint32_t>(index) > 3 || !p)
        return;
    Put(index, *p);
}

Point3D Facet3D::GetCorner(int32_t index) const
{
    if (static_cast<uint32_t>(index) > 3)
        return Point3D();
    return At(index);
}

// Copies flags and corners but not the tag. IsEqual does not compare the tag either, and a Clone
// starts with tag 0.
void Facet3D::Assign(const Facet3D& other)
{
    if (&other == this)
        return;
    m_flags = other.m_flags;
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            m_corners[i][a] = other.m_corners[i][a];
}

Facet3D* Facet3D::Clone() const
{
    // The caller owns the copy and must expect null, since the allocation does not throw.
    Facet3D* copy = new (std::nothrow) Facet3D(m_flags);
    if (copy)
        copy->Assign(*this);
    return copy;
}

bool Facet3D::IsEqual(const Facet3D& other) const
{
    if (m_flags != other.m_flags)
        return false;
    // Corners are compared exactly, with no tolerance.
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            if (m_corners[i][a] != other.m_corners[i][a])
                return false;
    return true;
}

// Reverses the corner order so that the normal points the other way, and moves the first edge set
// along with the corners.
void Facet3D::Flip()
{
    Point3D c0 = At(0), c1 = At(1), c2 = At(2), c3 = At(3);
    uint32_t e = GetEdges1();
    if (c0.IsEqual(c3)) {
        // A triangle stored with corner 3 repeating corner 0: reversed, its
        // corner 3 repeats corner 2.
        Put(0, c2);
        Put(1, c1);
        Put(2, c0);
        Put(3, c3);
        SetEdges1(MoveBit(e, 0, 1) | MoveBit(e, 1, 0) | MoveBit(e, 2, 3) | MoveBit(e, 3, 2));
        return;
    }
    Put(0, c1);
    Put(1, c0);
    Put(2, c3);
    Put(3, c2);
    // Edges 0 and 2 still join the same points after the swap, while 1 and 3 change places: bits
    // 0010 become 1000.
    SetEdges1((e & 0x5) | MoveBit(e, 1, 3) | MoveBit(e, 3, 1));
}

// Keeps the starting value for the minimum and maximum finite when the first corner is infinite; a
// NaN passes through.
double Facet3D::FirstCornerClamped(int32_t axis) const
{
    double start = m_corners[0][axis];
    if (start > DBL_MAX)
        return DBL_MAX;
    if (start < -DBL_MAX)
        return -DBL_MAX;
    return start;
}

double Facet3D::MinCoordinate(int32_t axis) const
{
    if (static_cast<uint32_t>(axis) > 2)
        return 0;
    return MinOfFour(FirstCornerClamped(axis), m_corners[1][axis], m_corners[2][axis],
                     m_corners[3][axis]);
}

double Facet3D::MaxCoordinate(int32_t axis) const
{
    if (static_cast<uint32_t>(axis) > 2)
        return 0;
    return MaxOfFour(FirstCornerClamped(axis), m_corners[1][axis], m_corners[2][axis],
                     m_corners[3][axis]);
}

// All four corners weigh the same, so a repeated corner counts twice: x values 0, 3, 6, 0 give
// 2.25, where AreaCentre gives 3.
double Facet3D::Average(int32_t axis) const
{
    return (m_corners[0][axis] + m_corners[1][axis] + m_corners[2][axis] + m_corners[3][axis])
        * 0.25;
}

// Takes the cross product at a corner triple and scales it to unit length. With average set and no
// coincident neighbours, it sums the products at all four corners, which evens out a facet that is
// not flat. Each product's length is twice its triangle's area, so larger triangles weigh more.
void Facet3D::GetNormal(Point3D& out, int32_t average) const
{
    Point3D c[4] = {At(0), At(1), At(2), At(3)};
    // e1 x e2 of corners (i, i + 1, i + 2); zero when an edge is too short.
    auto tripleNormal = [&c](int i) {
        const Point3D& a = c[i];
        const Point3D& b = c[(i + 1) % 4];
        const Point3D& d = c[(i + 2) % 4];
        Point3D e1 = b.Minus(a);
        Point3D e2 = d.Minus(b);
        Point3D e3 = d.Minus(a);
        if (e1.IsWithin(kCornerTolerance) || e2.IsWithin(kCornerTolerance)
            || e3.IsWithin(kCornerTolerance))
            return Point3D();
        return Cross(e1, e2);
    };

    Point3D n;
    // A facet with a repeated corner is a triangle with a single plane, so the first triple that
    // gives a normal is enough. Later triples are tried because one with a short edge or with
    // corners in line gives zero.
    if (!average || HasCoincidentNeighbours()) {
        for (int i = 0; i < 4; ++i) {
            n = tripleNormal(i);
            if (!n.IsEqual(Point3D()))
                break;
        }
    } else {
        for (int i = 1; i <= 4; ++i)
            n.Add(tripleNormal(i % 4));
    }
    n.Normalise(false);
    out = n;
}

bool Facet3D::HasNormal(Point3D& out, int32_t average) const
{
    GetNormal(out, average);
    // A unit vector is far longer than the tolerance, so a short one means no normal was found.
    // The output is written in both cases.
    return !out.IsWithin(kCornerTolerance);
}

void Facet3D::Centre(Point3D& out) const
{
    out.Set(AverageX(), AverageY(), AverageZ());
}

// Splits the facet along the diagonal 0-2 and weights the centroid of each triangle by its area,
// so a repeated corner adds nothing.
void Facet3D::AreaCentre(Point3D& out) const
{
    Point3D c0 = At(0), c1 = At(1), c2 = At(2), c3 = At(3);
    Point3D g1 = c0.Plus(c1).Plus(c2).Times(1.0 / 3.0);
    Point3D g2 = c0.Plus(c2).Plus(c3).Times(1.0 / 3.0);
    double w1 = TriangleAreaOf(c0, c1, c2);
    double w2 = TriangleAreaOf(c0, c2, c3);
    // With almost no area the weights would mean a division by nearly zero, so the plain mean of
    // the two centroids is used.
    if (w1 + w2 > 0.000001)
        out = g1.Times(w1).Plus(g2.Times(w2)).DividedBy(w1 + w2);
    else
        out = g1.Times(0.5).Plus(g2.Times(0.5));
}

double Facet3D::Area() const
{
    Point3D c0 = At(0), c2 = At(2);
    return TriangleAreaOf(c0, At(1), c2) + TriangleAreaOf(c0, c2, At(3));
}

bool Facet3D::HasNaN() const
{
    for (int i = 0; i < 4; ++i)
        if (At(i).NaNMask() != 0)
            return true;
    return false;
}

bool Facet3D::HasCoincidentNeighbours() const
{
    for (int i = 0; i < 4; ++i)
        if (At(i).IsEqual(At((i + 1) % 4)))
            return true;
    return false;
}

// Compares every pair among the first count corners, diagonals included. A count of 3 leaves out
// corner 3, so a triangle that repeats a point there can still pass.
bool Facet3D::CornersDistinct(int32_t count) const
{
    if (count > 4)
        count = 4;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (At(i).DistanceTo(At(j)) < kCornerTolerance)
                return false;
    return true;
}

// True when two opposite edges have both shrunk to within the tolerance. A triangle with one edge
// of no length is not a sliver by this test.
bool Facet3D::IsSliver(double tolerance) const
{
    Point3D c0 = At(0), c1 = At(1), c2 = At(2), c3 = At(3);
    return (c0.IsNear(c1, tolerance) && c2.IsNear(c3, tolerance))
        || (c1.IsNear(c2, tolerance) && c0.IsNear(c3, tolerance));
}

void Facet3D::Transform(const Matrix3D& m)
{
    for (int i = 0; i < 4; ++i)
        Put(i, m.Transformed(At(i)));
}

void Facet3D::Offset(const Point3D* d)
{
    if (!d)
        return;
    for (int i = 0; i < 4; ++i)
        Put(i, At(i).Plus(*d));
}

void Facet3D::RelativeTo(int32_t a)
{
    if (static_cast<uint32_t>(a) > 3)
        return;
    // A copy is needed because corner a itself becomes zero during the loop, and the corners after
    // it would otherwise not be shifted.
    Point3D origin = At(a);
    for (int i = 0; i < 4; ++i)
        Put(i, At(i).Minus(origin));
}

static void Rect3DFaceToFacet(const Rect3D& box, int32_t face, Facet3D* facet)
{
    if (!facet)
        return;
    const double x0 = box.xMin, x1 = box.xMax, y0 = box.yMin, y1 = box.yMax;
    const double z0 = box.zMin, z1 = box.zMax;
    Point3D c[4];
    // The corners run so that GetNormal points into the box when each minimum is below its
    // maximum: face 0, at zMax, gives -z. Another corner order would turn the normal round. An
    // unknown face leaves the facet unchanged.
    switch (face) {
    case 0:
        c[0].Set(x0, y0, z1); c[1].Set(x0, y1, z1); c[2].Set(x1, y1, z1); c[3].Set(x1, y0, z1);
        break;
    case 1:
        c[0].Set(x0, y0, z0); c[1].Set(x1, y0, z0); c[2].Set(x1, y1, z0); c[3].Set(x0, y1, z0);
        break;
    case 2:
        c[0].Set(x0, y0, z0); c[1].Set(x0, y1, z0); c[2].Set(x0, y1, z1); c[3].Set(x0, y0, z1);
        break;
    case 3:
        c[0].Set(x1, y0, z1); c[1].Set(x1, y1, z1); c[2].Set(x1, y1, z0); c[3].Set(x1, y0, z0);
        break;
    case 4:
        c[0].Set(x0, y1, z1); c[1].Set(x0, y1, z0); c[2].Set(x1, y1, z0); c[3].Set(x1, y1, z1);
        break;
    case 5:
        c[0].Set(x0, y0, z0); c[1].Set(x0, y0, z1); c[2].Set(x1, y0, z1); c[3].Set(x1, y0, z0);
        break;
    default:
        return;
    }
    facet->SetCorners(&c[0], &c[1], &c[2], &c[3]);
}

// The caller owns the facet returned, or gets null if the allocation fails.
static Facet3D* Rect3DFootprintFacet(const Rect3D& box, Point3D origin, Point3D xAxis, Point3D yAxis)
{
    Facet3D* facet = new (std::nothrow) Facet3D(0);
    if (!facet)
        return nullptr;
    Point3D u = xAxis.Unit();
    Point3D v = yAxis.Unit();
    Point3D w = Cross(u, v).Unit();
    const double t = 0.0001;
    Point3D c[4];
    // In a frame along the main axes the box limits are used directly, and the origin supplies the
    // height alone.
    if (u.IsParallel(Point3D(1, 0, 0), t) && v.IsParallel(Point3D(0, 1, 0), t)
        && w.IsParallel(Point3D(0, 0, 1), t)) {
        c[0].Set(box.xMin, box.yMin, origin.z);
        c[1].Set(box.xMin, box.yMax, origin.z);
        c[2].Set(box.xMax, box.yMax, origin.z);
        c[3].Set(box.xMax, box.yMin, origin.z);
    } else {
        // A turned frame: the rectangle in the frame's plane that holds the
        // box's eight corners seen along the frame's normal.
        double uMin = DBL_MAX, uMax = -DBL_MAX, vMin = DBL_MAX, vMax = -DBL_MAX;
        for (int k = 0; k < 8; ++k) {
            // The bits of k pick the limits: k = 5 gives xMax, yMin, zMax.
            Point3D corner((k & 1) ? box.xMax : box.xMin, (k & 2) ? box.yMax : box.yMin,
                           (k & 4) ? box.zMax : box.zMin);
            Point3D d = corner.Minus(origin);
            double du = d.Dot(u), dv = d.Dot(v);
            uMin = du < uMin ? du : uMin;
            uMax = du > uMax ? du : uMax;
            vMin = dv < vMin ? dv : vMin;
            vMax = dv > vMax ? dv : vMax;
        }
        // The limits are distances from the origin along u and v. A box from (0,0,0) to (2,1,3),
        // with origin zero, u along y and v along z, gives the rectangle from (0,0,0) to (0,1,3).
        // The corners run as in the plain case, so the normal is opposite to w.
        c[0] = origin.Plus(u.Times(uMin)).Plus(v.Times(vMin));
        c[1] = origin.Plus(u.Times(uMin)).Plus(v.Times(vMax));
        c[2] = origin.Plus(u.Times(uMax)).Plus(v.Times(vMax));
        c[3] = origin.Plus(u.Times(uMax)).Plus(v.Times(vMin));
    }
    facet->SetCorners(&c[0], &c[1], &c[2], &c[3]);
    return facet;
}

void Rect3D::FaceToFacet(int32_t face, Facet3D* facet) const
{
    Rect3DFaceToFacet(*this, face, facet);
}

Facet3D* Rect3D::FootprintFacet(Point3D origin, Point3D xAxis, Point3D yAxis) const
{
    return Rect3DFootprintFacet(*this, origin, xAxis, yAxis);
}
