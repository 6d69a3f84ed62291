/*
 * Builds the geometry of a Pattern3D in two forms: faces, and primitives such as lines, arcs,
 * circles, cylinders and fans. The primitive builders end in AddDef3D, which takes ownership and
 * passes the object to the display shell or to the primitive list, and there to an open group as
 * well. Boxes go through AddFace, skins and end fans through AddTriangle, while AddFan chooses
 * between triangles and a single strip. Tagged triangles and fans can draw numbers from the shared
 * faceNumber, so the order of calls decides them.
 */
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "core/DynArray.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Trifan3D.h"

namespace {

const double kFacesNear = 0.001;
const double kFacesDegrees = 57.29577951308232;

// Unit normal of (a, b, c); (0, 0, 0) for a degenerate triangle.
Point3D FacesTriangleNormal(const Point3D& a, const Point3D& b, const Point3D& c)
{
    Point3D u = b.Minus(a), v = c.Minus(a);
    Point3D n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    double len = n.Length();
    if (!(len > 1e-12))
        return Point3D();
    return n.DividedBy(len);
}

// The quad (a, b, c, d) between two outlines (a, b on one, c, d on the
// other) is split along b-c when that diagonal is not the longer one.
bool FacesSplitAlongFirstDiagonal(const Point3D& a, const Point3D& b, const Point3D& c,
                                  const Point3D& d)
{
    return b.DistanceTo(c) <= a.DistanceTo(d);
}

} // namespace

// ---- primitive list -------------------------------------------------------

Pattern3D::PrimitiveList::PrimitiveList() : items(true), group(false) {}

Pattern3D::PrimitiveList::~PrimitiveList()
{
    // The group holds pointers that items holds too, so it is emptied first and only items is
    // asked to delete the objects.
    group.Clear();
    items.DeleteAll();
}

// Grouped primitives are the same objects as in items, so walking items alone moves them too;
// walking both lists would move them twice.
void Pattern3D::PrimitiveList::Translate(Point3D offset)
{
    for (int32_t i = 0; i < items.Count(); ++i)
        if (Def3D* d = items.Items()[i])
            d->Translate(offset);
}

void Pattern3D::PrimitiveList::Rotate(const Point3D* pivot, double ax, double ay, double az)
{
    for (int32_t i = 0; i < items.Count(); ++i)
        if (Def3D* d = items.Items()[i])
            d->Rotate(pivot, ax, ay, az);
}

void Pattern3D::PrimitiveList::ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const
{
    for (int32_t i = 0; i < items.Count(); ++i)
        if (Def3D* d = items.Items()[i])
            d->ExtendBounds(min, max, m);
}

// Takes ownership in every case: a primitive that is not finite is deleted here, so callers must
// not touch the pointer afterwards. With a display shell the object goes there and enters neither
// the list nor the group.
void Pattern3D::AddDef3D(Def3D* primitive, int32_t shellCode)
{
    if (!primitive)
        return;
    if (!primitive->IsFinite()) {
        delete primitive;
        return;
    }
    if (displayShell) {
        ShellTakeDef3D(primitive, shellCode);
        return;
    }
    primitives.items.InsertAt(primitive, -1);
    if (groupOpen)
        primitives.group.InsertAt(primitive, -1);
}

// ---- faces ------------------------------------------------------------------

bool Pattern3D::AddTriangleTagged(Point3D p1, Point3D p2, Point3D p3, int32_t edges, int32_t tag)
{
    bool added = AddTriangle(p1, p2, p3, edges, -1, 0, faceNumber, 0, 0, tag);
    ++faceNumber;
    return added;
}

// Returns the edges of triangle i, j, k at which the surface folds by at least one degree: bit 1
// for i-j, 2 for j-k, 4 for k-i. The last three indexes name the neighbour's third point across
// each edge. An edge without a neighbour, or with a degenerate one, is not reported.
int32_t Pattern3D::TriangleCreaseEdges(const Point3DArray& points, int32_t i, int32_t j,
                                       int32_t k, int32_t nij, int32_t njk, int32_t nki,
                                       const void*)
{
    int32_t count = points.Count();
    auto point = [&](int32_t n) -> const Point3D* {
        return n >= 0 && n < count ? points.Items()[n] : nullptr;
    };
    const Point3D *pi = point(i), *pj = point(j), *pk = point(k);
    if (!pi || !pj || !pk)
        return 0;
    Point3D normal = FacesTriangleNormal(*pi, *pj, *pk);
    if (normal.IsWithin(1e-12))
        return 0;
    const struct { const Point3D* first; const Point3D* second; int32_t opposite; int32_t flag; }
        edges[3] = {{pi, pj, nij, 1}, {pj, pk, njk, 2}, {pk, pi, nki, 4}};
    int32_t result = 0;
    for (const auto& e : edges) {
        const Point3D* o = e.opposite == -1 ? nullptr : point(e.opposite);
        if (!o)
            continue;
        // A neighbour wound the same way runs along the shared edge in the opposite direction,
        // hence second before first. Two coplanar triangles then get equal normals and an angle of
        // 0, and a right-angled fold gives a dot product of 0 and 90 degrees.
        Point3D other = FacesTriangleNormal(*o, *e.second, *e.first);
        if (other.IsWithin(1e-12))
            continue;
        // Rounding can push the product just past 1 or -1, where acos returns NaN and a complete
        // fold would be missed.
        double dot = std::fmax(-1.0, std::fmin(1.0, normal.Dot(other)));
        // A fold of exactly one degree counts despite rounding.
        if (std::acos(dot) * kFacesDegrees >= 1.0 - 1e-9)
            result |= e.flag;
    }
    return result;
}

void Pattern3D::AddBoxFaces(const Point3D* p, const Point3D* q, int32_t outline,
                            int32_t faceMask, int32_t winding)
{
    if (!p || !q)
        return;
    // Corners as indexes: 0-3 the first face P1-P4, 4-7 the opposite face Q1-Q4;
    // then the outline flags that draw edges 0x1, 0x2, 0x4 and 0x8.
    static const struct { int32_t flag; int32_t corner[4]; int32_t from[4]; } kSides[6] = {
        {1, {3, 2, 1, 0}, {8, 16, 32, 4}},  {2, {7, 6, 5, 4}, {8, 4, 32, 16}},
        {4, {6, 3, 0, 5}, {8, 1, 32, 2}},   {8, {0, 1, 4, 5}, {2, 16, 1, 4}},
        {16, {2, 7, 4, 1}, {8, 2, 32, 1}},  {32, {6, 7, 2, 3}, {1, 16, 2, 4}},
    };
    for (const auto& side : kSides) {
        if (!(faceMask & side.flag))
            continue;
        Point3D c[4];
        for (int32_t n = 0; n < 4; ++n) {
            int32_t idx = side.corner[winding ? 3 - n : n];
            c[n] = idx < 4 ? p[idx] : q[idx - 4];
        }
        int32_t edges = 0;
        if (outline & side.flag) {
            edges = 15;
        } else {
            for (int32_t n = 0; n < 4; ++n)
                if (outline & side.from[n])
                    edges |= 1 << n;
        }
        // Reading the corners backwards makes the first edge the third and leaves the second and
        // fourth in place, so bits 1 and 4 trade places: 0x3 becomes 0x6.
        if (winding)
            edges = (edges & 0xA) | ((edges & 1) << 2) | ((edges & 4) >> 2);
        Facet3D* face = new Facet3D;
        face->Set(c[0], c[1], c[2], c[3], static_cast<uint32_t>(edges), -1, 0, 0, 0, 0, 0, 0);
        AddFace(face);
    }
}

void Pattern3D::AddBoxBelow(Point3D a, Point3D b, Point3D c, Point3D d, double depth,
                            int32_t outline, int32_t faceMask, int32_t, int32_t winding)
{
    Point3D down(0, 0, depth);
    Point3D top[4] = {a, b, c, d};
    // The order matches the corner table in AddBoxFaces: the points lie below b, a, d and c in
    // turn. The last is therefore diagonally opposite a, which is why the midpoint below is the
    // middle of the box when the top is a parallelogram.
    Point3D bottom[4] = {b.Minus(down), a.Minus(down), d.Minus(down), c.Minus(down)};
    // The faces of this box alone are turned outward, so a sub-group the
    // caller has open stays open and keeps its earlier items.
    int32_t first = faces.Count();
    AddBoxFaces(top, bottom, outline, faceMask, winding);
    Point3D mid = Point3D::Point3DMidpoint(a, bottom[3]);
    for (int32_t i = first; i < faces.Count(); ++i) {
        Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        Point3D fc, n;
        f->Centre(fc);
        f->GetNormal(n);
        // A step along the normal shows which way the face looks. For a face 10 from the middle, a
        // unit normal pointing inward gives 9 and the face is flipped; one pointing outward gives
        // 11 and it stays.
        if (fc.DistanceTo(mid) >= fc.Plus(n).DistanceTo(mid))
            f->Flip();
    }
}

void Pattern3D::AddFan(Ellipse3D* curve, Point3D centre, int32_t edgeMode,
                       int32_t allSecondEdges, int32_t noEdges, const Point3D* viewDirection,
                       int32_t code, int32_t copy, int32_t tag)
{
    if (!curve)
        return;
    std::unique_ptr<Ellipse3D> cleaned;
    if (copy) {
        cleaned.reset(static_cast<Ellipse3D*>(curve->Clone()));
        cleaned->RemoveShortSegments(kFacesNear);
    }
    Ellipse3D& work = cleaned ? *cleaned : *curve;
    int32_t n = work.SegmentCount();
    if (n <= 0)
        return;
    // Code -2 asks for a fresh face number. It is taken only after the empty check, so a curve
    // without segments uses none up.
    if (code == -2)
        code = faceNumber++;
    int32_t value = PassFlags(1);
    int32_t back = allSecondEdges ? 15 : -1;
    // A fan cannot leave out segments facing away: it would bridge the gap.
    std::unique_ptr<Trifan3D> fan;
    // The strip is given a code but no tag, so a nonzero tag also forces separate triangles.
    if (tag == 0 && !viewDirection && CanUseStrips())
        fan.reset(new Trifan3D());
    for (int32_t i = 0; i < n; ++i) {
        Point3D s = work.SegmentStart(i), e = work.SegmentEnd(i);
        int32_t front = 0;
        if (!noEdges) {
            front = 2;
            // Bit 2 is the rim, 1 the spoke to the segment's start and 4 the spoke to its end.
            // Only the outermost spokes can be drawn: with three segments and edgeMode 5 the flags
            // are 3, 2 and 6.
            if (edgeMode != 0) {
                if (i == 0 && (edgeMode & 1))
                    front |= 1;
                if (i == n - 1 && (edgeMode & 4))
                    front |= 4;
            }
        }
        if (viewDirection && FacesTriangleNormal(centre, s, e).Dot(*viewDirection) < 0)
            continue;
        if (fan) {
            // Only the first segment adds the centre and its own start; later ones add just their
            // end, so 12 segments make 14 points. This relies on each segment starting where the
            // last one ended.
            if (fan->IsEmpty()) {
                fan->AddPoint(centre);
                fan->AddPoint(s);
            }
            fan->AddPoint(e);
            continue;
        }
        AddTriangle(centre, s, e, front, back, value, code, 0, 0, tag);
    }
    if (fan && !fan->IsEmpty()) {
        fan->SetEdgeFlags(noEdges ? 0 : (edgeMode != 0 ? 7 : 2));
        if (code != -1)
            fan->SetAttribute(code);
        fan->SetSecondGroup(SecondSkinFlag());
        AddDef3D(fan.release());
    }
}

void Pattern3D::AddCap(Ellipse3D* curve, Point3D centre, int32_t edgeMode,
                       int32_t allSecondEdges, int32_t noEdges, int32_t reverse,
                       const Point3D* viewDirection, int32_t code, int32_t copy, int32_t tag)
{
    if (!curve)
        return;
    // The caller's curve itself is reversed, even with copy set, because AddFan clones it only
    // later. The second call below restores its direction.
    if (reverse)
        curve->Reverse();
    AddFan(curve, centre, edgeMode, allSecondEdges, noEdges, viewDirection, code, copy, tag);
    if (reverse)
        curve->Reverse();
}

void Pattern3D::AddEndFan(DuctEnd* end, Point3D centre, int32_t reverse)
{
    if (!end)
        return;
    // The rim is taken as an open run of points: no triangle joins the last point to the first, so
    // a closed outline must repeat its first point. With 4 points, reverse gives the pairs 3-2,
    // 2-1 and 1-0.
    int32_t n = end->Count();
    for (int32_t i = 1; i < n; ++i) {
        const Point3D* a = end->PointAt(reverse ? n - i : i - 1);
        const Point3D* b = end->PointAt(reverse ? n - 1 - i : i);
        if (a && b)
            AddTriangle(*a, *b, centre, 1, -1, 0, -1, 0, 0, 0);
    }
}

void Pattern3D::AddTriangleSkin(const Point3DArray& b, int32_t bSegments, DuctEnd* a,
                                const DynArray<int32_t>* listed)
{
    if (!a || a->NSC != bSegments)
        return;
    // Find moves a list's cursor, so the search works on a copy and the caller's list stays
    // untouched.
    DynArray<int32_t> cross;
    if (listed)
        cross = *listed;
    auto drawn = [&](int32_t j) { return cross.Count() > 0 && cross.Find(j) >= 0; };
    for (int32_t i = 0; i + 1 < b.Count(); ++i) {
        const Point3D *a0 = a->PointAt(i), *a1 = a->PointAt(i + 1);
        const Point3D *b0 = b.Items()[i], *b1 = b.Items()[i + 1];
        if (!a0 || !a1 || !b0 || !b1)
            break;
        if (a0->IsNear(*a1, kFacesNear) || b0->IsNear(*b1, kFacesNear))
            continue;
        // Each triangle has its outline segment as edge 1, which is always drawn, and the
        // diagonal's bit is never set. Flag 3 adds a cross edge that is edge 2, flag 5 one that is
        // edge 3.
        if (FacesSplitAlongFirstDiagonal(*a0, *a1, *b0, *b1)) {
            // Cross edge a[i]-b[i] is edge 2 of the first, a[i+1]-b[i+1] of the second.
            AddTriangle(*a1, *a0, *b0, drawn(i) ? 3 : 1, -1, 0, -1, 0, 0, 0);
            AddTriangle(*b0, *b1, *a1, drawn(i + 1) ? 3 : 1, -1, 0, -1, 0, 0, 0);
        } else {
            // Here each carries its cross edge as edge 3.
            AddTriangle(*a1, *a0, *b1, drawn(i + 1) ? 5 : 1, -1, 0, -1, 0, 0, 0);
            AddTriangle(*b0, *b1, *a0, drawn(i) ? 5 : 1, -1, 0, -1, 0, 0, 0);
        }
    }
}

int32_t Pattern3D::AddCoaxialCylinder(DuctEnd* a, DuctEnd* b, int32_t open, int32_t style)
{
    if (!a || !b || a->Count() == 0 || b->Count() == 0)
        return 0;
    if (a->ScaleW != -1.0 || b->ScaleD != -1.0)
        return 0;
    Point3D axis = b->Centre.Minus(a->Centre);
    if (!(axis.Length() > 1e-9))
        return 0;
    axis.Normalise();
    // One cylinder can replace the skin only if both ends are square to the axis. Each point's
    // direction from its centre may deviate by 1e-4, about 0.006 degrees; otherwise the result is
    // 0 and nothing has been added.
    for (DuctEnd* end : {a, b}) {
        for (int32_t i = 0; i < end->Count(); ++i) {
            const Point3D* p = end->PointAt(i);
            if (!p)
                return 0;
            Point3D radial = p->Minus(end->Centre);
            if (radial.Length() > 0)
                radial.Normalise();
            if (std::fabs(radial.Dot(axis)) > 1e-4)
                return 0;
        }
    }
    int32_t flags = 0;
    if (!open) {
        // For a closed cylinder, style 0 gives 10, style 2 gives 8, style 4 gives 2 and style 6
        // gives 0.
        flags = (style & 2) ? 8 : 10;
        if (style & 4)
            flags &= ~8;
    }
    int32_t secondSkin = SecondSkinFlag();
    AddDef3D(new Cylinder3D(a->Centre, a->Centre.Minus(*a->PointAt(0)),
                            b->Centre.Minus(a->Centre), flags, secondSkin));
    return 1;
}

// ---- lines, arcs and circles --------------------------------------------------

void Pattern3D::AddEndSideLines(DuctEnd* end, const int32_t* viewMasks, int32_t style)
{
    if (!end || !viewMasks)
        return;
    int32_t n = end->NSC;
    // Each side covers a quarter of the segments plus two, and the sides share their end points.
    // With NSC = 16 they run over points 0-6, 6-12, 12-18 and 18-24. viewMasks must hold four
    // entries.
    for (int32_t k = 0; k < 4; ++k) {
        int32_t start = 2 * k + (k * n) / 4;
        for (int32_t s = 0; s < n / 4 + 2; ++s) {
            const Point3D* p = end->PointAt(start + s);
            const Point3D* q = end->PointAt(start + s + 1);
            if (!p || !q)
                break;
            AddLine(*p, *q, viewMasks[k], style);
        }
    }
}

void Pattern3D::AddLine(Point3D p1, Point3D p2, int32_t viewMask, int32_t style)
{
    AddDef3D(new Line3D(p1, p2, viewMask, style));
}

void Pattern3D::AddEdgeLine(Point3D p1, Point3D p2, int32_t style)
{
    AddLine(p1, p2, 63, style);
}

// Without copy the model takes over the line itself and may delete it at once, so the caller must
// have allocated it with new and must let go of it.
void Pattern3D::AddLine3D(Line3D* line, int32_t copy)
{
    if (line)
        AddDef3D(copy ? line->Clone() : line);
}

void Pattern3D::AddArc3D(Arc3D* arc, int32_t copy)
{
    if (arc)
        AddDef3D(copy ? arc->Clone() : arc);
}

void Pattern3D::AddArc(Point3D centre, double radius, double startAngle, double endAngle)
{
    AddDef3D(new Arc3D(centre, radius, startAngle, endAngle, 0, 2, 1, 4));
}

void Pattern3D::AddCircle(double radius, Point3D centre, int32_t viewMask, int32_t segments)
{
    if (radius > 0)
        AddDef3D(new Circle3D(centre, radius, 0, viewMask, segments, 1));
}

void Pattern3D::AddCircleRing(double pitchRadius, Point3D centre, double circleRadius,
                              double startAngle, int32_t count, int32_t viewMask,
                              int32_t segments)
{
    for (int32_t i = 0; i < count; ++i)
        AddCircle(circleRadius, centre.PolarXY(pitchRadius, startAngle + i * 360.0 / count),
                  viewMask, segments);
}

void Pattern3D::AddSlotRing(double pitchRadius, Point3D centre, double halfWidth, double length,
                            double startAngle, int32_t count, int32_t viewMask, int32_t segments)
{
    // The slot's angle divides by the pitch radius.
    if (!(pitchRadius > 0) || count <= 0)
        return;
    // Turns a length along the pitch circle into degrees: 50 on radius 100 spans about 28.6. It is
    // measured between the centres of the round ends, so the slot is longer by halfWidth at each
    // end.
    double span = length * 180.0 / (pitchRadius * 3.14159265358979323846);
    int32_t quarter = segments > 0 ? (segments / 4 > 0 ? segments / 4 : 1) : 0;
    for (int32_t i = 0; i < count; ++i) {
        double g = startAngle + i * 360.0 / count;
        double from = g - span / 2, to = g + span / 2;
        AddDef3D(new Arc3D(centre, pitchRadius - halfWidth, from, to, viewMask, quarter, 1, 1));
        AddDef3D(new Arc3D(centre, pitchRadius + halfWidth, from, to, viewMask, quarter, 1, 1));
        // The end caps are half circles bulging away from the slot: this one passes through from -
        // 90, the next through to + 90.
        AddDef3D(new Arc3D(centre.PolarXY(pitchRadius, from), halfWidth, from + 180, from,
                           viewMask, quarter, 1, 1));
        AddDef3D(new Arc3D(centre.PolarXY(pitchRadius, to), halfWidth, to, to + 180, viewMask,
                           quarter, 1, 1));
    }
}

// Returns the centre of the last circle, drawn only if last is set, so a following row can start
// there without doubling it. With count 4 the gaps are endSpacing, innerSpacing, endSpacing. For a
// count of 1 or less the loop is skipped, and last alone decides whether a circle appears at
// start.
Point3D Pattern3D::AddCircleRow(Point3D start, double radius, int32_t count, double endSpacing,
                                double innerSpacing, double angle, int32_t viewMask,
                                int32_t segments, int32_t last)
{
    Point3D p = start;
    for (int32_t i = 1; i < count; ++i) {
        AddCircle(radius, p, viewMask, segments);
        p = p.PolarXY(i == 1 || i == count - 1 ? endSpacing : innerSpacing, angle);
    }
    if (last)
        AddCircle(radius, p, viewMask, segments);
    return p;
}

// Rows are spaced along x, and the angle of 90 makes the circles within a row run along y.
void Pattern3D::AddCircleGrid(Point3D start, int32_t rows, int32_t perRow, double rowPitch,
                              double spacing, double diameter, int32_t segments)
{
    Point3D rowStart = start;
    for (int32_t r = 0; r < rows; ++r) {
        AddCircleRow(rowStart, diameter / 2, perRow, spacing, spacing, 90, 63, segments, 1);
        rowStart = rowStart.PlusX(rowPitch);
    }
}
