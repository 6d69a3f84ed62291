// Whole-shell operations: merging, transforms, bounds, extrusion of flat
// parts, clipping by planes and by other shells, checksums and property sets.
#include "geometry/shell/Shell3D.h"

#include <cmath>
#include <new>

#include "core/Checksum64.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/VokPropertySet.h"

namespace {

// Holds coordinates rather than vertex indices, so a list of corners outlives the vertex array it
// was read from. FaceOf and ClipByShell step from x to y and z by axis number, so the three
// members must stay adjacent and in this order.
struct ShellCorner
{
    double x, y, z;
};

ShellCorner CornerOf(const Point3D& p)
{
    return ShellCorner{ p.x, p.y, p.z };
}

Point3D PointOf(const ShellCorner& c)
{
    return Point3D(c.x, c.y, c.z);
}

// The length tolerance of metric set-ups.
constexpr double kShellOpsTolerance = 0.001;

// The facets of the shell itself as triangles (quads split in two).
void CollectTriangles(const Shell3D& shell, const Matrix3D* m, ShellArray<ShellCorner>& out)
{
    // An index out of range gives a default Point3D instead of being dropped, which keeps three
    // corners per triangle in out.
    auto corner = [&](int32_t i) {
        Point3D p;
        if (i >= 0 && i < shell.vertices.count)
            p = Point3D(shell.vertices.data[i].x, shell.vertices.data[i].y, shell.vertices.data[i].z);
        if (m)
            m->TransformPoint(p);
        return CornerOf(p);
    };
    // A trailing group of fewer than three indices is ignored, so out grows by whole triangles, as
    // its readers expect when they step by three.
    for (int32_t t = 0; t + 2 < shell.triangles.count; t += 3)
        for (int32_t k = 0; k < 3; ++k)
            out.Append(corner(shell.triangles.data[t + k]));
    // The quad is cut along the diagonal from its first to its third corner: 4, 5, 6, 7 gives 4,
    // 5, 6 and 4, 6, 7. Both halves keep the turning sense of the quad.
    for (int32_t q = 0; q + 3 < shell.quads.count; q += 4) {
        const int32_t* v = shell.quads.data + q;
        const int32_t order[6] = { v[0], v[1], v[2], v[0], v[2], v[3] };
        for (int32_t k = 0; k < 6; ++k)
            out.Append(corner(order[k]));
    }
}

// Replaces the mesh of the shell by the triangles given.
void RebuildFromTriangles(Shell3D& shell, const ShellArray<ShellCorner>& corners)
{
    // The corners must be a separate copy, as CollectTriangles makes, because the vertex list is
    // freed before they are read. Edges, lines and polylines go too, since their vertex indices
    // would not fit the new list.
    shell.ClearEdges(false);
    shell.displayCache.Free();
    shell.quads.Free();
    shell.quadTags.Free();
    shell.triangles.Free();
    shell.triangleTags.Free();
    shell.vertices.Free();
    shell.normals.Free();
    shell.vertexInfo.Free();
    shell.lines.Free();
    shell.polylines.Free();
    shell.silhouetteEdges.Free();
    // Cleared together with the edge list freed above, so the flag does not vouch for an empty
    // list.
    shell.stateFlags &= ~Shell3D::StateSilhouetteValid;
    for (int32_t i = 0; i + 2 < corners.count; i += 3) {
        const Point3D p[3] = { PointOf(corners.data[i]), PointOf(corners.data[i + 1]),
                               PointOf(corners.data[i + 2]) };
        // Group 0 and no edges are passed, so the groups and tags of the old facets are not
        // carried over.
        shell.AddPolygon(p, 3, 0, nullptr, 0, nullptr, false);
    }
}

double PlaneDistance(const Point3D& origin, const Point3D& normal, const ShellCorner& c)
{
    // Signed distance: positive on the side the normal points to, negative behind it. It is a true
    // length only for a unit normal, which is why ClipByPlane and FaceOf normalise theirs. With
    // the origin at zero and normal 0, 0, 1, a corner at z = -2 gives -2.
    return (c.x - origin.x) * normal.x + (c.y - origin.y) * normal.y + (c.z - origin.z) * normal.z;
}

ShellCorner Between(const ShellCorner& a, const ShellCorner& b, double da, double db)
{
    // da and db are the signed distances of a and b and must have opposite signs, or the divisor
    // could be zero. With da = 3 and db = -1, t is 0.75, three quarters of the way from a to b.
    const double t = da / (da - db);
    return ShellCorner{ a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t };
}

// Splits the triangle by the plane into pieces on either side; the count of pieces.
int32_t SplitTriangle(const ShellCorner* tri, const Point3D& origin, const Point3D& normal, double t,
                      ShellArray<ShellCorner>& pieces)
{
    // Corners within t of the plane count for neither side, so a triangle that merely touches the
    // plane, or lies in it, is not taken as crossing it.
    double d[3];
    int32_t above = 0, below = 0;
    for (int32_t k = 0; k < 3; ++k) {
        d[k] = PlaneDistance(origin, normal, tri[k]);
        if (d[k] > t)
            ++above;
        else if (d[k] < -t)
            ++below;
    }
    // Without corners on both sides the triangle goes out unchanged and the result is 1. A real
    // cut yields two or three pieces, so callers can read a result other than 1 as a split.
    if (!above || !below) {
        for (int32_t k = 0; k < 3; ++k)
            pieces.Append(tri[k]);
        return 1;
    }
    // Walk the outline, putting crossing points in; then fan each side.
    ShellCorner side[2][5];
    int32_t n[2] = { 0, 0 };
    for (int32_t k = 0; k < 3; ++k) {
        const ShellCorner& a = tri[k];
        const ShellCorner& b = tri[(k + 1) % 3];
        // Corners near the plane are snapped to exactly 0. They then go to both sides, and no
        // crossing is computed right beside them, which would produce slivers.
        const double da = std::fabs(d[k]) <= t ? 0 : d[k];
        const double db = std::fabs(d[(k + 1) % 3]) <= t ? 0 : d[(k + 1) % 3];
        if (da >= 0)
            side[0][n[0]++] = a;
        if (da <= 0)
            side[1][n[1]++] = a;
        if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
            const ShellCorner x = Between(a, b, da, db);
            side[0][n[0]++] = x;
            side[1][n[1]++] = x;
        }
    }
    // Either side is a convex outline, fanned out from its first point. Distances 2, -1, -1 leave
    // three points in front, one triangle, and four behind, two triangles, so the count is 3.
    int32_t count = 0;
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t k = 1; k + 1 < n[s]; ++k) {
            pieces.Append(side[s][0]);
            pieces.Append(side[s][k]);
            pieces.Append(side[s][k + 1]);
            ++count;
        }
    return count;
}

// A cutter triangle prepared for repeated tests: the unit normal and one corner describe its
// plane, while lo and hi hold its extent per axis for the quick box test in ClipByShell.
struct CutterFace
{
    ShellCorner c[3];
    ShellCorner normal;
    ShellCorner origin;
    double lo[3], hi[3];
};

bool FaceOf(const ShellCorner* tri, CutterFace& f)
{
    for (int32_t k = 0; k < 3; ++k)
        f.c[k] = tri[k];
    const Point3D a = PointOf(tri[0]), b = PointOf(tri[1]), c = PointOf(tri[2]);
    const Point3D u(b.x - a.x, b.y - a.y, b.z - a.z), v(c.x - a.x, c.y - a.y, c.z - a.z);
    // The cross product follows the corner order, so a triangle listed the other way round swaps
    // its front and back. Its length is twice the area.
    Point3D n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const double len = n.Length();
    // A triangle with next to no area has no usable direction. f is left partly filled in that
    // case and must not be used.
    if (len < 1e-12)
        return false;
    f.normal = ShellCorner{ n.x / len, n.y / len, n.z / len };
    f.origin = tri[0];
    const double* p[3] = { &tri[0].x, &tri[1].x, &tri[2].x };
    for (int32_t axis = 0; axis < 3; ++axis) {
        f.lo[axis] = f.hi[axis] = p[0][axis];
        for (int32_t k = 1; k < 3; ++k) {
            if (p[k][axis] < f.lo[axis])
                f.lo[axis] = p[k][axis];
            if (p[k][axis] > f.hi[axis])
                f.hi[axis] = p[k][axis];
        }
    }
    return true;
}

} // namespace

// Appends the contents of source to this shell. Coordinates are copied as stored, without applying
// the transform of either shell. With take, edge chains and unmatched sub-shells change owner and
// source is emptied; without it they are duplicated and source keeps its own.
Shell3D& Shell3D::Merge(Shell3D& source, bool withSubShells, bool take)
{
    // Merging a shell with itself would append to the very arrays being looped over, and the loops
    // would not end.
    if (&source == this)
        return *this;
    // Read before the first append: source vertex 0 lands at this index, so vertex indices copied
    // below are raised by n. With 10 vertices here, source triangle 0, 1, 2 becomes 10, 11, 12.
    const int32_t n = vertices.count;
    vertices.ReserveMore(source.vertices.count);
    for (int32_t i = 0; i < source.vertices.count; ++i)
        vertices.Append(source.vertices.data[i]);
    // Normals and vertexInfo run parallel to the vertices, as FindSmoothVertex reads all three
    // with one index, so they are appended in the same order.
    for (int32_t i = 0; i < source.normals.count; ++i)
        normals.Append(source.normals.data[i]);
    for (int32_t i = 0; i < source.vertexInfo.count; ++i)
        vertexInfo.Append(source.vertexInfo.data[i]);
    for (int32_t i = 0; i < source.ends.count; ++i)
        ends.Append(source.ends.data[i]);
    for (int32_t i = 0; i < source.triangles.count; ++i)
        triangles.Append(source.triangles.data[i] + n);
    for (int32_t i = 0; i < source.triangleTags.count; ++i)
        triangleTags.Append(source.triangleTags.data[i]);
    for (int32_t i = 0; i < source.quads.count; ++i)
        quads.Append(source.quads.data[i] + n);
    for (int32_t i = 0; i < source.quadTags.count; ++i)
        quadTags.Append(source.quadTags.data[i]);
    for (int32_t i = 0; i < source.edges.count; ++i) {
        EdgeChain* chain = source.edges.data[i];
        EdgeChain* mine = nullptr;
        if (chain && take) {
            mine = chain;
            // The slot is emptied so that clearing source further down cannot free nodes that now
            // belong to this shell.
            source.edges.data[i] = nullptr;
        } else if (chain) {
            EdgeChain* last = nullptr;
            for (EdgeChain* c = chain; c; c = c->next) {
                // If a node cannot be allocated, the copied chain simply ends there and keeps the
                // nodes made so far.
                EdgeChain* node = EdgeChain::Make(c->vertex);
                if (!node)
                    break;
                if (last)
                    last->next = node;
                else
                    mine = node;
                last = node;
            }
        }
        // Negative vertex values are not indices and stay as they are.
        for (EdgeChain* c = mine; c; c = c->next)
            if (c->vertex >= 0)
                c->vertex += n;
        edges.Append(mine);
    }
    stateFlags = source.stateFlags;
    if (!(source.stateFlags & StateNoSharing))
        for (int32_t i = 0; i < source.silhouetteEdges.count; ++i)
            silhouetteEdges.Append(source.silhouetteEdges.data[i] + n);
    for (int32_t i = 0; i < source.lines.count; ++i)
        lines.Append(ShellLine{ source.lines.data[i].a + n, source.lines.data[i].b + n });
    for (int32_t i = 0; i < source.arcs.count; ++i) {
        ShellArc a = source.arcs.data[i];
        a.first += n;
        a.second += n;
        a.third += n;
        arcs.Append(a);
    }
    // The list is a row of runs, each a length followed by that many vertex indices. Lengths are
    // copied unchanged and indices are shifted: with n = 10, the run 3, 0, 1, 2 becomes 3, 10, 11,
    // 12.
    for (int32_t i = 0; i < source.polylines.count;) {
        const int32_t runLength = source.polylines.data[i];
        polylines.Append(runLength);
        for (int32_t k = 1; k <= runLength && i + k < source.polylines.count; ++k)
            polylines.Append(source.polylines.data[i + k] + n);
        i += runLength + 1;
    }
    if (withSubShells) {
        for (int32_t i = 0; i < source.subShells.Count(); ++i) {
            Shell3D* s = source.subShells.At(i);
            if (!s)
                continue;
            // Sub-shells are matched by shellId. A match is merged recursively, so that its id
            // does not appear a second time; one without a match is moved or copied.
            const int32_t at = FindSubShellIndex(s->shellId);
            if (at >= 0) {
                subShells.At(at)->Merge(*s, true, take);
            } else if (take) {
                subShells.InsertAt(s, -1);
                // Ownership has passed to this shell, so the slot is nulled before
                // source.subShells is cleared below.
                source.subShells.At(i) = nullptr;
            } else {
                Shell3D* copy = new (std::nothrow) Shell3D(s->shellId);
                if (!copy)
                    continue;
                copy->buildOptions = buildOptions;
                copy->Merge(*s, true, false);
                subShells.InsertAt(copy, -1);
            }
        }
    }
    if (take) {
        // Must come last, since the steps above still read from source.
        source.Clear(withSubShells, false);
        if (withSubShells)
            source.subShells.Clear();
    }
    return *this;
}

// Changes the stored coordinates themselves and leaves the shell's own transform member alone.
// With recursive, sub-shells get the same matrix.
void Shell3D::Transform(const Matrix3D& m, bool recursive)
{
    for (int32_t i = 0; i < vertices.count; ++i) {
        ShellVertex& v = vertices.data[i];
        Point3D p(v.x, v.y, v.z);
        m.TransformPoint(p);
        v.x = float(p.x);
        v.y = float(p.y);
        v.z = float(p.z);
    }
    for (int32_t i = 0; i < normals.count; ++i) {
        ShellVertex& v = normals.data[i];
        Point3D d(v.x, v.y, v.z);
        // Normals are treated as directions, so the origin of the matrix does not shift them, and
        // are brought back to unit length in case the matrix scales.
        m.TransformDirection(d);
        d.Normalise(false);
        v.x = float(d.x);
        v.y = float(d.y);
        v.z = float(d.z);
    }
    displayCache.Free();
    if (recursive)
        for (int32_t i = 0; i < subShells.Count(); ++i)
            if (Shell3D* s = subShells.At(i))
                s->Transform(m, true);
}

void Shell3D::Translate(const Point3D& offset, bool recursive)
{
    // Relies on a new Matrix3D being the identity, so that setting the origin alone gives a pure
    // shift.
    Matrix3D m;
    m.SetOrigin(offset);
    Transform(m, recursive);
}

Rect3D Shell3D::GetBox(const Matrix3D* m, bool recursive) const
{
    Rect3D box;
    // Tells whether box holds a real point yet. The first point replaces the default box instead
    // of extending it, so the position of the default cannot leak into the result.
    bool started = false;
    for (int32_t i = 0; i < vertices.count; ++i) {
        Point3D p(vertices.data[i].x, vertices.data[i].y, vertices.data[i].z);
        if (m)
            m->TransformPoint(p);
        if (!started) {
            box.SetToPoint(&p);
            started = true;
        } else {
            box.Extend(p);
        }
    }
    if (recursive)
        for (int32_t i = 0; i < subShells.Count(); ++i) {
            const Shell3D* s = subShells.Items()[i];
            if (!s || s->vertices.count == 0)
                continue;
            const Rect3D sub = s->GetBox(m, true);
            if (!started) {
                box = sub;
                started = true;
            } else {
                box.ExtendByBox(sub);
            }
        }
    return box;
}

// Moves the lower corner of the shell's box to the origin and puts the same shift into the
// transform, so the placed shell stays where it was. With the corner at 5, 0, 0 the vertices go
// back by 5 and the placement gains 5. A false result means nothing was changed.
bool Shell3D::Localise(bool)
{
    if (vertices.count < 2)
        return false;
    const Rect3D box = GetBox(nullptr, false);
    const Point3D corner = box.MinCorner();
    // A corner this close to the origin counts as already localised, so repeated calls do not pile
    // up tiny shifts.
    if (corner.Length() <= kShellOpsTolerance)
        return false;
    Translate(Point3D(-corner.x, -corner.y, -corner.z), true);
    Matrix3D placement = GetTransformOrIdentity();
    Matrix3D shift;
    shift.SetOrigin(corner);
    placement.Multiply(shift);
    SetTransform(placement);
    return true;
}

// Sweeps the outer islands of the profile, taken at z = 0, along direction. The result counts the
// caps that AddPolygon accepted, not the side walls.
int32_t Shell3D::AddExtrusion(const Part& profile, const Point3D& direction, double depth, bool withCaps,
                              bool withEdges, int32_t group)
{
    // The direction is not normalised, so its length counts as well: 0, 0, 2 with depth 5 shifts
    // by 10.
    const Point3D shift(direction.x * depth, direction.y * depth, direction.z * depth);
    int32_t faces = 0;
    for (int32_t i = 0; i < profile.Count(); ++i) {
        const Island* island = profile.IslandAt(i);
        if (!island || island->cutSide != Island::Outer)
            continue;
        ShellArray<ShellCorner> outline;
        for (int32_t s = 0; s < island->Count(); ++s) {
            const Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                // The cast gives null for other kinds of element, which then add neither a wall
                // nor an outline corner.
                const LineDef* line = dynamic_cast<const LineDef*>(section->ElementAt(e));
                if (!line)
                    continue;
                const Point3D a(line->x1, line->y1, 0), b(line->x2, line->y2, 0);
                const Point3D a2(a.x + shift.x, a.y + shift.y, a.z + shift.z);
                const Point3D b2(b.x + shift.x, b.y + shift.y, b.z + shift.z);
                // The wall is the quad a, a2, b2, b, cut from a2 to b so that both triangles turn
                // the same way.
                const Point3D t1[3] = { a, a2, b };
                const Point3D t2[3] = { a2, b2, b };
                AddPolygon(t1, 3, group, nullptr, 0, nullptr, withEdges);
                AddPolygon(t2, 3, group, nullptr, 0, nullptr, withEdges);
                // The start point is enough: in a closed outline the end of this line is the start
                // of the next, and storing both would double the corners.
                outline.Append(CornerOf(a));
            }
        }
        if (withCaps && outline.count >= 3) {
            Point3D* bottom = new (std::nothrow) Point3D[size_t(outline.count)];
            Point3D* upper = new (std::nothrow) Point3D[size_t(outline.count)];
            // If either allocation failed, the caps are left out; the deletes below still run and
            // are harmless on null.
            if (bottom && upper) {
                for (int32_t k = 0; k < outline.count; ++k) {
                    bottom[k] = PointOf(outline.data[k]);
                    upper[k] = Point3D(bottom[k].x + shift.x, bottom[k].y + shift.y, bottom[k].z + shift.z);
                }
                faces += AddPolygon(bottom, outline.count, group, nullptr, 0, nullptr, withEdges) ? 1 : 0;
                faces += AddPolygon(upper, outline.count, group, nullptr, 0, nullptr, withEdges) ? 1 : 0;
            }
            delete[] bottom;
            delete[] upper;
        }
    }
    return faces;
}

// The plane is given by the origin and third axis of the matrix and applies to coordinates as
// stored, without the shell's transform. keepSide 1 keeps what lies in front; 0 keeps the rest,
// including pieces lying in the plane.
int32_t Shell3D::ClipByPlane(const Matrix3D& plane, int32_t keepSide, bool withSubShells)
{
    const double t = kShellOpsTolerance;
    Point3D normal = plane.axes[2];
    normal.Normalise(false);
    const Point3D origin = plane.origin;
    ShellArray<ShellCorner> tris, kept, pieces;
    CollectTriangles(*this, nullptr, tris);
    int32_t changes = 0;
    for (int32_t i = 0; i + 2 < tris.count; i += 3) {
        pieces.count = 0;
        const int32_t n = SplitTriangle(tris.data + i, origin, normal, t, pieces);
        // A split counts once and each dropped piece once more. Distances 2, -1, -1 with keepSide
        // 1 give three pieces, of which two are dropped, so changes rises by 3.
        if (n != 1)
            ++changes;
        for (int32_t p = 0; p + 2 < pieces.count; p += 3) {
            int32_t out = 0;
            // After the split a piece does not straddle the plane, so a single corner beyond t
            // settles its side.
            for (int32_t k = 0; k < 3; ++k)
                if (PlaneDistance(origin, normal, pieces.data[p + k]) > t)
                    out = 1;
            if (out == keepSide)
                for (int32_t k = 0; k < 3; ++k)
                    kept.Append(pieces.data[p + k]);
            else
                ++changes;
        }
    }
    // A triangle-only shell that was not cut is left as it is, because rebuilding would cost it
    // its edges, groups and tags.
    if (changes || quads.count)
        RebuildFromTriangles(*this, kept);
    if (withSubShells)
        for (int32_t i = 0; i < subShells.Count();) {
            Shell3D* s = subShells.At(i);
            const int32_t c = s ? s->ClipByPlane(plane, keepSide, true) : 0;
            changes += c;
            // Removal moves the following sub-shell into slot i, so i stays put. Testing c spares
            // sub-shells in which nothing was clipped, even empty ones.
            if (s && c && s->IsEmpty(true))
                subShells.RemoveAt(i, true);
            else
                ++i;
        }
    return changes;
}

int32_t Shell3D::ClipByShell(const Shell3D& cutter, int32_t keepSide, bool withSubShells)
{
    const double t1 = kShellOpsTolerance / 10;
    ShellArray<ShellCorner> cutterTris;
    // Both shells are brought through their own transforms, so that they meet in one common space.
    // Sub-shells of the cutter take no part.
    CollectTriangles(cutter, cutter.HasTransform() ? &cutter.GetTransformOrIdentity() : nullptr, cutterTris);
    ShellArray<CutterFace> faces;
    for (int32_t i = 0; i + 2 < cutterTris.count; i += 3) {
        CutterFace f;
        // Cutter triangles without a usable normal are left out, as they define no plane.
        if (FaceOf(cutterTris.data + i, f))
            faces.Append(f);
    }
    int32_t changes = 0;
    if (faces.count && (triangles.count || quads.count)) {
        const Matrix3D* own = HasTransform() ? &GetTransformOrIdentity() : nullptr;
        ShellArray<ShellCorner> tris, kept, pieces, next;
        CollectTriangles(*this, own, tris);
        for (int32_t i = 0; i + 2 < tris.count; i += 3) {
            pieces.count = 0;
            for (int32_t k = 0; k < 3; ++k)
                pieces.Append(tris.data[i + k]);
            bool split = false;
            for (int32_t f = 0; f < faces.count; ++f) {
                const CutterFace& face = faces.data[f];
                // The pieces of one triangle pass through the cutter faces in turn: next collects
                // the result for this face and becomes the input for the following one.
                next.count = 0;
                for (int32_t p = 0; p + 2 < pieces.count; p += 3) {
                    // Only pieces that reach the cutter face's box are split by its plane.
                    bool reaches = true;
                    for (int32_t axis = 0; axis < 3 && reaches; ++axis) {
                        double lo = (&pieces.data[p].x)[axis], hi = lo;
                        for (int32_t k = 1; k < 3; ++k) {
                            const double v = (&pieces.data[p + k].x)[axis];
                            lo = v < lo ? v : lo;
                            hi = v > hi ? v : hi;
                        }
                        reaches = hi >= face.lo[axis] - t1 && lo <= face.hi[axis] + t1;
                    }
                    // SplitTriangle has already put the piece into next when it returns 1, so it
                    // is copied by hand only when the box test kept it from being called.
                    if (reaches && SplitTriangle(pieces.data + p, PointOf(face.origin), PointOf(face.normal), t1, next) != 1)
                        split = true;
                    else if (!reaches)
                        for (int32_t k = 0; k < 3; ++k)
                            next.Append(pieces.data[p + k]);
                }
                pieces.count = 0;
                for (int32_t k = 0; k < next.count; ++k)
                    pieces.Append(next.data[k]);
            }
            if (split)
                ++changes;
            for (int32_t p = 0; p + 2 < pieces.count; p += 3) {
                bool keep = false;
                for (int32_t f = 0; f < faces.count && !keep; ++f) {
                    int32_t out = 0;
                    for (int32_t k = 0; k < 3; ++k)
                        if (PlaneDistance(PointOf(faces.data[f].origin), PointOf(faces.data[f].normal), pieces.data[p + k]) > t1)
                            out = 1;
                    keep = out == keepSide;
                }
                if (keep) {
                    for (int32_t k = 0; k < 3; ++k) {
                        // The work was done in the common space, whereas vertices are stored
                        // before the transform, so kept corners are taken back to local
                        // coordinates.
                        Point3D q = PointOf(pieces.data[p + k]);
                        if (own)
                            own->ToLocal(q);
                        kept.Append(CornerOf(q));
                    }
                } else if (!split) {
                    // A triangle dropped whole counts once. Pieces dropped from a split triangle
                    // add nothing here, as the split itself was counted above.
                    ++changes;
                }
            }
        }
        if (changes)
            RebuildFromTriangles(*this, kept);
    }
    if (withSubShells)
        for (int32_t i = 0; i < subShells.Count();) {
            Shell3D* s = subShells.At(i);
            const int32_t c = s ? s->ClipByShell(cutter, keepSide, true) : 0;
            changes += c;
            if (s && c && s->IsEmpty(true))
                subShells.RemoveAt(i, true);
            else
                ++i;
        }
    return changes;
}

// The sum depends on the order of vertices, indices and sub-shells, and the list lengths go in as
// well, so moving an entry between lists shows. Normals, edges, tags and the shell's own transform
// are not covered.
void Shell3D::GeometryChecksum(Checksum64& sum, int32_t decimals, const Matrix3D* m) const
{
    sum.AddInt(idTag);
    sum.AddInt(vertices.count);
    for (int32_t i = 0; i < vertices.count; ++i) {
        Point3D p(vertices.data[i].x, vertices.data[i].y, vertices.data[i].z);
        if (m)
            m->TransformPoint(p);
        sum.AddReal(p.x, decimals);
        sum.AddReal(p.y, decimals);
        sum.AddReal(p.z, decimals);
    }
    sum.AddInt(triangles.count);
    for (int32_t i = 0; i < triangles.count; ++i)
        sum.AddInt(triangles.data[i]);
    sum.AddInt(quads.count);
    for (int32_t i = 0; i < quads.count; ++i)
        sum.AddInt(quads.data[i]);
    for (int32_t i = 0; i < subShells.Count(); ++i)
        if (const Shell3D* s = subShells.Items()[i])
            s->GeometryChecksum(sum, decimals, m);
}

// Takes ownership of set. It is either inserted and returned, or merged into the set of the same
// name and deleted, so callers must go on with the returned pointer.
VokPropertySet* Shell3D::MergePropertySet(VokPropertySet* set)
{
    if (!set)
        return nullptr;
    VokPropertySet* existing = FindPropertySet(set->name.CStr());
    if (!existing) {
        propertySets.InsertAt(set, -1);
        return set;
    }
    for (int32_t i = 0; i < set->properties.Count(); ++i) {
        VokProperty* p = set->properties.At(i);
        if (!p)
            continue;
        VokProperty* same = existing->FindByName(p->name.CStr());
        if (same) {
            // On a clash of names the incoming value and unit win.
            same->value = p->value;
            same->unit = p->unit;
        } else if (VokProperty* copy = CloneProperty(*p)) {
            existing->properties.InsertAt(copy, -1);
        }
    }
    delete set;
    return existing;
}
