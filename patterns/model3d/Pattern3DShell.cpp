// Pattern3D's display shell: faces converted into numbered shell groups, the
// shell of an open sub-group, shells moved with the model and merged on append,
// and shell edges drawn along a line.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3DArray.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Annotate3D.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/StripSurface3D.h"

namespace {

// Points closer than this count as one when edges and lines are drawn, so edges of almost no
// length are left out; it is also the greatest gap between an edge and the segment it is matched
// to.
const double kShellNear = 0.001;
const double kShellParallelDegrees = 0.001;
const double kShellLimit = 2147483647.0;

Point3D ShellPoint(const ShellVertex& v)
{
    return Point3D(v.x, v.y, v.z);
}

// Shell vertices are kept in float, so each change through ShellForEachVertex rounds anew and
// small errors can add up over repeated moves.
ShellVertex ShellFloat(const Point3D& p)
{
    ShellVertex v = { static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z) };
    return v;
}

// Applies f to every vertex position and g to every normal of the shell and
// its child shells.
template <class F, class G>
void ShellForEachVertex(Shell3D* shell, F f, G g)
{
    if (!shell)
        return;
    for (int32_t i = 0; i < shell->vertices.count; ++i) {
        Point3D p = ShellPoint(shell->vertices[i]);
        f(p);
        shell->vertices[i] = ShellFloat(p);
    }
    for (int32_t i = 0; i < shell->normals.count; ++i) {
        Point3D n = ShellPoint(shell->normals[i]);
        g(n);
        shell->normals[i] = ShellFloat(n);
    }
    for (int32_t i = 0; i < shell->points.Count(); ++i)
        f(shell->points.At(i));
    for (int32_t i = 0; i < shell->subShells.Count(); ++i)
        ShellForEachVertex(shell->subShells.At(i), f, g);
}

// Widens the given bounds and never resets them, so the caller must seed them, and several shells
// can be added up in one pair. fmin and fmax ignore a NaN coordinate when the other value is a
// number. Only vertices count; the shell's separate points don't.
void ShellExtendBy(const Shell3D* shell, Point3D& min, Point3D& max, const Matrix3D* m)
{
    if (!shell)
        return;
    for (int32_t i = 0; i < shell->vertices.count; ++i) {
        Point3D p = ShellPoint(shell->vertices[i]);
        if (m)
            p = m->Transformed(p);
        min.x = std::fmin(min.x, p.x);
        min.y = std::fmin(min.y, p.y);
        min.z = std::fmin(min.z, p.z);
        max.x = std::fmax(max.x, p.x);
        max.y = std::fmax(max.y, p.y);
        max.z = std::fmax(max.z, p.z);
    }
    for (int32_t i = 0; i < shell->subShells.Count(); ++i)
        ShellExtendBy(shell->subShells.Items()[i], min, max, m);
}

// A face as one polygon with its normal, face code and tag; the edges of its
// first and third edge sets are drawn. Corners out of range are refused.
void ShellAddFace(Shell3D* shell, const Facet3D& face, int32_t shellCode)
{
    Point3D corners[4];
    for (int32_t k = 0; k < 4; ++k) {
        corners[k] = face.GetCorner(k);
        if (std::fabs(corners[k].x) > kShellLimit || std::fabs(corners[k].y) > kShellLimit
            || std::fabs(corners[k].z) > kShellLimit)
            return;
    }
    Point3D normal;
    face.GetNormal(normal);
    int32_t indices[4] = { -1, -1, -1, -1 };
    // AddPolygon is handed indices to report the vertices it used; an entry still at -1 is looked
    // up again below by position.
    shell->AddPolygon(corners, 4, shellCode, &normal, 0, indices, false, Shell3D::WindingOdd,
                      face.GetTag());
    // Bit k stands for the edge from corner k to the next, with 3 leading back to 0: a mask of 0xA
    // draws 1-2 and 3-0. A triangle stored with a repeated corner has one edge of no length, which
    // the near test skips.
    uint32_t drawn = face.GetEdges1() | face.GetEdges3();
    for (int32_t k = 0; k < 4; ++k) {
        if (!(drawn & (1u << k)))
            continue;
        int32_t next = (k + 1) % 4;
        if (corners[k].IsNear(corners[next], kShellNear))
            continue;
        int32_t a = indices[k] >= 0 ? indices[k] : shell->FindOrAddVertex(corners[k], true);
        int32_t b = indices[next] >= 0 ? indices[next] : shell->FindOrAddVertex(corners[next], true);
        shell->AddEdge(a, b);
    }
}

// The content of source (not its children) added to target.
void ShellCopyContent(Shell3D* target, const Shell3D* source)
{
    // Taken before vertices are added, since source indexes are shifted by it: with 10 vertices
    // already in target, triangle 0, 1, 2 becomes 10, 11, 12. This needs AddVertex to append one
    // vertex a call, in order, without merging equal positions.
    const int32_t base = target->vertices.count;
    for (int32_t i = 0; i < source->vertices.count; ++i) {
        Point3D n = source->normals.IsValid(i) ? ShellPoint(source->normals[i]) : Point3D();
        ShellVertexInfo info = source->vertexInfo.IsValid(i) ? source->vertexInfo[i]
                                                              : ShellVertexInfo{ -1, 0 };
        target->AddVertex(ShellPoint(source->vertices[i]), n, info.group, info.normalCount + 1);
    }
    const bool tagged = (source->GetBuildOptions() & Shell3D::OptionKeepTags) != 0;
    for (int32_t i = 0; i + 2 < source->triangles.count; i += 3) {
        int32_t tag = tagged && source->triangleTags.IsValid(i / 3) ? source->triangleTags[i / 3]
                                                                    : 0;
        target->AddTriangle(base + source->triangles[i], base + source->triangles[i + 1],
                            base + source->triangles[i + 2], false, nullptr, tag);
    }
    for (int32_t i = 0; i + 3 < source->quads.count; i += 4) {
        int32_t tag = tagged && source->quadTags.IsValid(i / 4) ? source->quadTags[i / 4] : 0;
        target->AddQuad(base + source->quads[i], base + source->quads[i + 1],
                        base + source->quads[i + 2], base + source->quads[i + 3], false, nullptr,
                        tag);
    }
    // An edge chain of vertices 3, 4, 7 is added as the two edges 3-4 and 4-7; a chain with a
    // single entry adds nothing.
    for (int32_t s = 0; s < source->edges.count; ++s)
        for (const EdgeChain* c = source->edges[s]; c && c->next; c = c->next)
            target->AddEdge(base + c->vertex, base + c->next->vertex);
    for (int32_t i = 0; i < source->lines.count; ++i) {
        ShellLine line = { base + source->lines[i].a, base + source->lines[i].b };
        if (target->lines.EnsureRoom(1))
            target->lines.Append(line);
    }
    for (int32_t i = 0; i < source->points.Count(); ++i)
        target->points.InsertAt(const_cast<Shell3D*>(source)->points.At(i), -1);
}

// Groups matched by number; with move the source is emptied afterwards.
void ShellMergeInto(Shell3D* target, Shell3D* source, bool move)
{
    // A null side or a merge with itself ends here; the latter would grow the lists while they are
    // read and, with move, then empty them.
    if (!target || !source || target == source)
        return;
    ShellCopyContent(target, source);
    if (move) {
        // Texts and dimensions are handed over as they are.
        for (int32_t i = 0; i < source->texts.Count(); ++i) {
            // The slot is nulled so that the text is held by one shell when source is cleared
            // below. Without move neither texts nor dimensions are copied.
            target->texts.InsertAt(source->texts.At(i), -1);
            source->texts.At(i) = nullptr;
        }
        for (int32_t i = 0; i < source->dimensions.Count(); ++i) {
            target->dimensions.InsertAt(source->dimensions.At(i), -1);
            source->dimensions.At(i) = nullptr;
        }
    }
    for (int32_t i = 0; i < source->subShells.Count(); ++i) {
        Shell3D* child = source->subShells.Items()[i];
        if (!child)
            continue;
        ShellMergeInto(target->GetSubShell(child->GetShellId(), false), child, move);
    }
    if (move)
        source->Clear(true, false);
}

// Nearest distance of p to the segment a-b.
double ShellPointSegmentDistance(const Point3D& p, const Point3D& a, const Point3D& b)
{
    // t is the place of p's foot on the line, clamped to the segment: for a = (0,0,0), b = (2,0,0)
    // and p = (5,4,0) it is 10 / 4 = 2.5, cut to 1, and the distance to b is 5. A segment of no
    // length is measured from a.
    Point3D ab = b.Minus(a);
    double len2 = ab.Dot(ab);
    double t = len2 > 0 ? p.Minus(a).Dot(ab) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return p.DistanceTo(a.Plus(ab.Times(t)));
}

// The edge p-q lies along the segment a-b: parallel within the angle and
// touching or overlapping it within the distance.
bool ShellEdgeAlong(const Point3D& p, const Point3D& q, const Point3D& a, const Point3D& b)
{
    // The ends are tested both ways below to find an overlap with neither end of the edge inside:
    // edge 0-10 against segment 4-6 fails on p and q but passes on a. Meeting end to end counts
    // too.
    Point3D e = q.Minus(p);
    Point3D s = b.Minus(a);
    double le = e.Length();
    double ls = s.Length();
    // An edge or segment of no length has no direction and matches nothing; this also keeps the
    // division below from zero.
    if (le <= 0 || ls <= 0)
        return false;
    // fabs makes opposite directions count as parallel. Rounding can push the quotient just over
    // 1, where acos would give NaN, hence the clamp.
    double c = std::fabs(e.Dot(s) / (le * ls));
    c = c > 1.0 ? 1.0 : c;
    if (std::acos(c) * 57.29577951308232 > kShellParallelDegrees)
        return false;
    // Both segments on one line: the edge reaches the segment or the segment the edge.
    return ShellPointSegmentDistance(p, a, b) <= kShellNear
        || ShellPointSegmentDistance(q, a, b) <= kShellNear
        || ShellPointSegmentDistance(a, p, q) <= kShellNear
        || ShellPointSegmentDistance(b, p, q) <= kShellNear;
}

// Style masks that route lines into shell groups 3 (annotations) and
// 1 or 2 (surfaces) for items flagged for detail lines.
const int32_t kShellMaskAnnotatedDetail = 0x917A;
const int32_t kShellMaskAnnotated = 0x8078;
const int32_t kShellMaskPlain = 0x78;
const int32_t kShellMaskDetailSurface = 0x6001;
const int32_t kShellCentreLineStyle = 0x8000;

// A line of the chain p[0..n-1] drawn in the shell.
void ShellAddPolyline(Shell3D* shell, const Point3D* p, int32_t n)
{
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (p[i].IsNear(p[i + 1], kShellNear))
            continue;
        ShellLine line = { shell->FindOrAddVertex(p[i], true),
                           shell->FindOrAddVertex(p[i + 1], true) };
        if (line.a >= 0 && line.b >= 0 && shell->lines.EnsureRoom(1))
            shell->lines.Append(line);
    }
}

// Line, arc, circle or ellipse as lines of the shell.
void ShellAddCurve(Shell3D* shell, const Def3D& d)
{
    if (d.GetKind() == Def3D::KindLine) {
        const Point3D p[2] = { d.PointAt(0), d.PointAt(1) };
        ShellAddPolyline(shell, p, 2);
        return;
    }
    // Anything other than a line is taken for an Ellipse3D without a check, so callers must pass
    // only arcs, circles, ellipses or lines. Each segment goes in as a chain of its own.
    const Ellipse3D& e = static_cast<const Ellipse3D&>(d);
    for (int32_t i = 0; i < e.SegmentCount(); ++i) {
        const Point3D p[2] = { e.SegmentStart(i), e.SegmentEnd(i) };
        ShellAddPolyline(shell, p, 2);
    }
}

// The edge of a strip named by flag, between points i and j, drawn when
// the strip's flags hold it.
void ShellStripEdge(Shell3D* shell, const Def3D& d, int32_t flags, int32_t flag, int32_t i,
                    int32_t j)
{
    // Points out of range are dropped here, so ShellStripEdges can work out its indexes without
    // checking for short strips.
    if (!(flags & flag) || i < 0 || j < 0 || i >= d.PointCount() || j >= d.PointCount())
        return;
    const Point3D p[2] = { d.PointAt(i), d.PointAt(j) };
    ShellAddPolyline(shell, p, 2);
}

// Rows and rungs of a strip, the rim and radial edges of a fan.
void ShellStripEdges(Shell3D* shell, const Def3D& d, int32_t flags)
{
    const int32_t n = d.PointCount();
    if (d.GetKind() == Def3D::KindTrifan) {
        ShellStripEdge(shell, d, flags, 1, 0, 1);
        ShellStripEdge(shell, d, flags, 4, 0, n - 1);
        for (int32_t i = 2; i < n; ++i)
            ShellStripEdge(shell, d, flags, 2, i - 1, i);
        return;
    }
    ShellStripEdge(shell, d, flags, 1, 0, 1);
    // n % 2 leaves out an odd last point: 6 points give the rung 4-5, and 5 points give 2-3. With
    // fewer than 2 points the indexes turn negative and nothing is drawn.
    ShellStripEdge(shell, d, flags, 4, n - 2 - n % 2, n - 1 - n % 2);
    // Even points form one row, drawn by flag 8, and odd points the other, drawn by flag 2.
    for (int32_t i = 2; i < n; ++i)
        ShellStripEdge(shell, d, flags, i % 2 ? 2 : 8, i - 2, i);
}

// Area-weighted centre of the facets of the shell's groups listed (ended by -1).
bool ShellCentroidOf(Shell3D* shell, const int32_t* groups, double tolerance, Point3D& out)
{
    double total = 0;
    Point3D sum;
    for (int32_t g = 0; groups[g] != -1; ++g) {
        Shell3D* part = shell->FindSubShell(groups[g]);
        if (!part)
            continue;
        for (int32_t i = 0; i < part->FacetCount(); ++i) {
            int32_t n = 0;
            const int32_t* corners = part->FacetAt(i, &n);
            if (!corners || n < 3)
                continue;
            Point3D p0 = ShellPoint(part->vertices[corners[0]]);
            for (int32_t k = 1; k + 1 < n; ++k) {
                Point3D p1 = ShellPoint(part->vertices[corners[k]]);
                Point3D p2 = ShellPoint(part->vertices[corners[k + 1]]);
                Point3D u = p1.Minus(p0), v = p2.Minus(p0);
                // Half the cross product's length is the area, which has no sign, so the facets'
                // winding doesn't matter. With areas 1 and 3 centred at x = 0 and x = 4 the result
                // is 12 / 4 = 3.
                Point3D c(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
                double area = c.Length() / 2;
                total += area;
                sum.Add(p0.Plus(p1).Plus(p2).DividedBy(3).Times(area));
            }
        }
    }
    if (tolerance > total)
        return false;
    out = sum.DividedBy(total);
    return true;
}

} // namespace

// Passing the shell already held changes only who owns it; it isn't deleted. A shell replaced
// while not owned is left to its holder, and a null shell is never marked as owned.
void Pattern3D::SetDisplayShell(Shell3D* shell, int32_t owns)
{
    if (displayShell && displayShell != shell && ownsDisplayShell)
        delete displayShell;
    displayShell = shell;
    ownsDisplayShell = shell && owns ? 1 : 0;
}

void Pattern3D::FreeShells()
{
    if (ownsDisplayShell)
        delete displayShell;
    displayShell = nullptr;
    ownsDisplayShell = 0;
    delete groupShell;
    groupShell = nullptr;
}

Shell3D* Pattern3D::GetShell(int32_t group, int32_t make)
{
    Shell3D* shell = GetCurrentShell();
    if (!shell)
        return nullptr;
    if (make)
        return shell->GetSubShell(group, false);
    return shell->FindSubShell(group);
}

// Takes over face: it is deleted even when there is no shell to put it in, so the caller must not
// use it again.
void Pattern3D::ShellTakeFace(Facet3D* face, int32_t shellCode)
{
    if (Shell3D* target = GetShell(face->GetSecondGroup() ? 2 : 1, 1))
        ShellAddFace(target, *face, shellCode);
    delete face;
}

void Pattern3D::ShellTranslate(Shell3D* shell, const Point3D& offset)
{
    ShellForEachVertex(
        shell, [&](Point3D& p) { p.Add(offset); }, [](Point3D&) {});
}

void Pattern3D::ShellRotate(Shell3D* shell, const Point3D& pivot, double ax, double ay,
                            double az)
{
    ShellForEachVertex(
        shell, [&](Point3D& p) { p.RotateAbout(&pivot, ax, ay, az); },
        [&](Point3D& n) {
            // Normals are directions, so they turn about the origin, not about pivot.
            Point3D origin;
            n.RotateAbout(&origin, ax, ay, az);
        });
}

void Pattern3D::ShellTransform(Shell3D* shell, const AffineTransform3D& t)
{
    ShellForEachVertex(
        shell, [&](Point3D& p) { t.TransformPoint(p); },
        [&](Point3D& n) {
            t.TransformVector(n);
            // A transform with scale changes a normal's length, so it is brought back to unit
            // length.
            n.Normalise();
        });
}

void Pattern3D::ShellExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const
{
    ShellExtendBy(displayShell, min, max, m);
}

// An unfinished group is thrown away, not merged. The new shell takes over the id and build
// options of displayShell; ShellCopyContent reads the keep-tags option from the source, so without
// it the tags would be lost at ShellEndGroup.
void Pattern3D::ShellBeginGroup()
{
    delete groupShell;
    groupShell = nullptr;
    if (!displayShell)
        return;
    groupShell = new Shell3D(displayShell->GetShellId());
    groupShell->SetBuildOptions(displayShell->GetBuildOptions(), false);
}

// Merges by moving, so texts and dimensions pass to displayShell before groupShell is deleted.
// Without a displayShell the group's content is dropped.
void Pattern3D::ShellEndGroup()
{
    if (displayShell && groupShell)
        ShellMergeInto(displayShell, groupShell, true);
    delete groupShell;
    groupShell = nullptr;
}

void Pattern3D::ShellAppend(Pattern3D* other, int32_t move)
{
    if (!displayShell)
        return;
    // While other has an open group with a shell, only that shell is appended, not its
    // displayShell.
    Shell3D* source = other->groupOpen && other->groupShell ? other->groupShell
                                                            : other->displayShell;
    ShellMergeInto(GetCurrentShell(), source, move != 0);
}

void Pattern3D::MarkEdgesAlong(Point3D a, Point3D b, int32_t group)
{
    Shell3D* current = GetCurrentShell();
    if (!current)
        return;
    Shell3D* shell = current->FindSubShell(group);
    if (!shell)
        return;
    const int32_t count = shell->FacetCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        const int32_t* corners = shell->FacetAt(i, &n);
        if (!corners || (n != 3 && n != 4))
            continue;
        for (int32_t k = 0; k < n; ++k) {
            int32_t u = corners[k];
            int32_t v = corners[(k + 1) % n];
            if (!shell->vertices.IsValid(u) || !shell->vertices.IsValid(v))
                continue;
            if (ShellEdgeAlong(ShellPoint(shell->vertices[u]), ShellPoint(shell->vertices[v]), a,
                               b))
                shell->AddEdge(u, v);
        }
    }
}

void Pattern3D::MarkEdgesAlongPairs(const Point3DArray& points, const int32_t* pairs,
                                    int32_t group)
{
    if (!pairs)
        return;
    const int32_t count = points.Count();
    // The list ends at a -1 in either place of a pair: 0, 1, 4, 5, -1 gives 0-1 and 4-5. The
    // second place isn't read when the first is -1.
    for (int32_t k = 0; pairs[k] != -1 && pairs[k + 1] != -1; k += 2) {
        int32_t i = pairs[k];
        int32_t j = pairs[k + 1];
        // A pair naming a point that is not there is passed over.
        if (i < 0 || j < 0 || i >= count || j >= count)
            continue;
        const Point3D* p = points.Items()[i];
        const Point3D* q = points.Items()[j];
        if (p && q)
            MarkEdgesAlong(*p, *q, group);
    }
}

// A missing group returns 0 and leaves faces as it was. Otherwise the list is emptied from the
// front, null entries too, and 1 is returned even if it was empty or ShellAddFace refused faces.
int32_t Pattern3D::FlushFacesToShell(int32_t group, int32_t make)
{
    Shell3D* target = GetShell(group, make);
    if (!target)
        return 0;
    while (faces.Count() > 0) {
        Facet3D* face = faces.Items()[0];
        if (face)
            ShellAddFace(target, *face, 255);
        faces.RemoveAt(0, true);
    }
    return 1;
}

int32_t Pattern3D::CentreLineOverride(const Def3D* d) const
{
    if (d && d->GetKind() == Def3D::KindLine && (d->GetStyle() & kShellCentreLineStyle))
        return centreLineMode;
    return 0;
}

// Takes over d, which is deleted at the end whatever its kind and even if nothing was drawn. The
// kind tests are ranges, so they depend on the order of the kinds in Def3D.
void Pattern3D::ShellTakeDef3D(Def3D* d, int32_t shellCode)
{
    const int32_t secondSkin = pattern && pattern->secondSkinPass ? 1 : 0;
    const bool annotate = pattern && pattern->WantsDimAnnotations();
    const int32_t kind = d->GetKind();
    if (kind == Def3D::KindText) {
        if (annotate) {
            if (Shell3D* target = GetShell(3, 1)) {
                const Annotate3D* a = static_cast<const Annotate3D*>(d);
                target->AddAnnotation(a->text.CStr(), a->secondText.CStr(), a->position,
                                      a->anchor, a->secondPoint, 0, 0, a->GetViewMask(),
                                      a->annotationKind, a->value1, a->value2, a->reference);
            }
        }
    } else if (kind >= Def3D::KindArc && kind <= Def3D::KindLine) {
        ItemStruct* item = pattern ? pattern->GetItem() : nullptr;
        const bool itemFlag = item && (item->TestOptionBit(4) || item->TestOptionBit(7));
        // Group 4 takes the lines of style 4 of a model without annotations
        // when the CAD settings ask for it.
        const VokDatabase* db = VokDatabase::Get();
        const int32_t mask4 =
            !showAnnotations && db && db->cadInfo && db->cadInfo->group4LinesWithoutAnnotations ? 4
                                                                                               : 0;
        int32_t mask3 = kShellMaskPlain;
        if (showAnnotations)
            mask3 = itemFlag ? kShellMaskAnnotatedDetail : kShellMaskAnnotated;
        const int32_t mask12 = itemFlag ? kShellMaskDetailSurface : 0;
        const int32_t style = d->GetStyle();
        // Group 4 is tried first, then 3, then 1 or 2; a style matching none isn't drawn. Style 4
        // goes to group 4 if mask4 is set and is otherwise left out, as no other mask holds that
        // bit. On a second skin group 4 is barred and group 3 takes only lines for which
        // CentreLineOverride is not 0.
        int32_t group = 0;
        if (!secondSkin && (style & mask4))
            group = 4;
        else if ((style & mask3) && (!secondSkin || CentreLineOverride(d) != 0))
            group = 3;
        else if (style & mask12)
            group = secondSkin ? 2 : 1;
        if (group != 0)
            if (Shell3D* target = GetShell(group, 1))
                ShellAddCurve(target, *d);
    } else if (kind >= Def3D::KindTrifan && kind <= Def3D::KindCylinder) {
        if (Shell3D* target = GetShell(d->IsSecondSkin() ? 2 : 1, 1)) {
            // Making the faces settles a strip's reversal before its edges are drawn.
            DynPtrArray<Facet3D> pieces(true);
            SurfaceFacets(d, pieces);
            for (int32_t i = 0; i < pieces.Count(); ++i)
                if (Facet3D* f = pieces.Items()[i])
                    ShellAddFace(target, *f, shellCode);
            // A cylinder is kept from the cast to StripSurface3D and gets no edges here beyond
            // those of its faces.
            if (kind != Def3D::KindCylinder)
                ShellStripEdges(target, *d, static_cast<StripSurface3D*>(d)->GetEdgeFlags());
        }
    }
    delete d;
}

// Covers group 1 alone and may add that group to the shell as a side effect. The bounds start
// inside out; if no vertex narrows them, min.x stays above max.x and both become the default
// point.
bool Pattern3D::GetShellBox(Rect3D& box)
{
    Shell3D* shell = GetShell(1, 1);
    if (!shell)
        return false;
    Point3D min(BoxLimit, BoxLimit, BoxLimit), max(-BoxLimit, -BoxLimit, -BoxLimit);
    ShellExtendBy(shell, min, max, nullptr);
    if (min.x > max.x)
        min = max = Point3D();
    box = Rect3D::Rect3DFromPoints(min, max);
    return true;
}

// Weighs groups 1 and 2 of displayShell together. The least area accepted is the database's
// tolerance, or 0.001 without a database.
bool Pattern3D::ShellCentroid(Point3D& out) const
{
    if (!displayShell)
        return false;
    VokDatabase* db = VokDatabase::Get();
    const int32_t groups[3] = { 1, 2, -1 };
    return ShellCentroidOf(displayShell, groups, db ? db->setup.GetTolerance() : 0.001, out);
}
