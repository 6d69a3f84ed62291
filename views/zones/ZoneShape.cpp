/*
 * Edits a zone's outline as contours of elements, with edges numbered straight through the
 * sections of an island. The helpers in the unnamed namespace turn contour and edge numbers into
 * elements; the free functions work on a bare part, and the ZoneShape methods that add or remove
 * contours and vertices also tell the listener. A grip drag runs BeginDrag, then MoveGrip calls
 * that touch snapshots alone, then ApplyDrag, which writes the snapshots into the elements. An
 * element finds its snapshot through userData, while the snapshots array owns it.
 */
#include "views/zones/ZoneShape.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/ShapeEvents.h"

namespace {

constexpr int32_t kRefreshBoundsFlags = 2220;
constexpr double kFar = 2147483647.0;

// Gives null for a missing part or an index out of range, which ElementCount, Locate and ElementAt
// accept, so callers can chain them without checks.
Island* ContourAt(const Part* part, int32_t contour)
{
    if (!part || contour < 0 || contour >= part->Count())
        return nullptr;
    return part->IslandAt(contour);
}

// Skips null sections just as Locate does; the two must agree, or an edge number below the count
// could find no section.
int32_t ElementCount(Island* island)
{
    int32_t n = 0;
    for (int32_t s = 0; island && s < island->Count(); ++s)
        if (Section* section = island->SectionAt(s))
            n += section->Count();
    return n;
}

// The section holding edge k of the island and the edge's place in it.
Section* Locate(Island* island, int32_t k, int32_t& at)
{
    if (!island || k < 0)
        return nullptr;
    // With sections of 3 and 2 elements, k = 4 misses the first, drops to 1 and is found at place
    // 1 of the second. The out value is written only on success.
    for (int32_t s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        if (!section)
            continue;
        if (k < section->Count()) {
            at = k;
            return section;
        }
        k -= section->Count();
    }
    return nullptr;
}

Def* ElementAt(Island* island, int32_t k)
{
    int32_t at = 0;
    Section* section = Locate(island, k, at);
    return section ? section->ElementAt(at) : nullptr;
}

void RefreshPart(Part* part)
{
    if (!part)
        return;
    part->Invalidate(true, true, true);
    Box2D box;
    part->GetBounds(box, kRefreshBoundsFlags);
}

// A line ignores mid, while an arc is rebuilt through all three points. Other kinds keep their
// geometry, though their bounds are marked stale too.
void Redefine(Def* element, const Point2D& start, const Point2D& mid, const Point2D& end)
{
    if (!element)
        return;
    if (element->kind == Def::KindLine) {
        element->SetStartPoint(start);
        element->SetEndPoint(end);
    } else if (element->kind == Def::KindArc) {
        static_cast<ArcDef*>(element)->SetThroughThreePoints(start, mid, end);
    }
    element->boundsValid = 0;
}

}  // namespace

// Defined here because the header only forward declares Def, and deleting an incomplete type could
// skip its destructor.
EdgeSnapshot::~EdgeSnapshot()
{
    delete copy;
}

// ---- free contour operations ------------------------------------------------------

void RemoveDuplicatePoints(DynArray<Point2D>& points)
{
    const double t = Def::LengthTolerance();
    Point2D kept;
    for (int32_t i = 0; i < points.Count();) {
        Point2D& p = points.At(i);
        p.SetTolerance(t);
        // Compares with the last point kept, not the one just dropped: at x = 0, 0.6t and 1.2t the
        // second goes and the third stays. After a removal i stays put, because the next point has
        // moved into that slot.
        if (i > 0 && p.Equals(kept)) {
            points.RemoveAt(i);
            continue;
        }
        kept = p;
        kept.SetTolerance(t);
        ++i;
    }
    if (points.Count() > 1) {
        Point2D first = points.At(0);
        first.SetTolerance(t);
        if (points.At(points.Count() - 1).Equals(first))
            points.RemoveAt(points.Count() - 1);
    }
}

// Takes the elements over into a new island and returns its index, or returns -1 with nothing
// taken, so the caller still owns the lines. A closing line is also appended to the caller's
// array, which raises its count.
int32_t AddContourFromLines(Part* part, DynPtrArray<Def>& lines, int32_t orientation, bool close)
{
    if (!part || lines.Count() == 0 || !lines.At(0) || !lines.At(lines.Count() - 1))
        return -1;
    Point2D start = lines.At(0)->StartPoint();
    const Point2D end = lines.At(lines.Count() - 1)->EndPoint();
    start.SetTolerance(Def::LengthTolerance());
    if (close && start.NotEquals(end))
        lines.InsertAt(new LineDef(end, start), -1);

    Island* island = new Island(orientation ? Island::Inner : Island::Outer);
    Section* section = new Section(u"", 0);
    for (int32_t i = 0; i < lines.Count(); ++i) {
        Def* element = lines.At(i);
        if (!element)
            continue;
        element->UpdateBounds();
        section->InsertElement(element, -1);
    }
    island->ClearBoxCache(1);
    island->InsertSection(section, -1);
    part->InsertIsland(island, -1);

    // Outer contours must end with an area of zero or more, and inner ones run the other way: an
    // area of +12 is reversed for an inner contour and kept for an outer one. The sign can be read
    // only once the section is in the island.
    const double area = island->GetArea();
    if ((area >= 0 && orientation) || (area < 0 && !orientation)) {
        island->Reverse(1);
        island->ClearBoxCache(1);
    }
    RefreshPart(part);
    return part->Count() - 1;
}

// Joins each point to the next and the last to the first, so the chain is already closed and the
// close flag adds no line. Duplicates are removed from the caller's own array; an empty array
// gives -1.
int32_t AddContourFromPoints(Part* part, DynArray<Point2D>& points, int32_t orientation,
                             bool close)
{
    if (!part)
        return -1;
    RemoveDuplicatePoints(points);
    const int32_t n = points.Count();
    DynPtrArray<Def> lines(false);
    for (int32_t i = 0; i < n; ++i)
        lines.InsertAt(new LineDef(points.At(i), points.At((i + 1) % n)), -1);
    const int32_t index = AddContourFromLines(part, lines, orientation, close);
    if (index < 0)
        for (int32_t i = 0; i < lines.Count(); ++i)
            delete lines.At(i);
    return index;
}

void RemoveContour(Part* part, int32_t contour)
{
    if (!part || part->Count() == 0 || contour >= part->Count())
        return;
    if (contour < 0)
        contour = part->Count() - 1;
    part->islands.RemoveAt(contour, true);
    RefreshPart(part);
}

void ReplaceArcsByLines(Part* part)
{
    for (int32_t c = 0; part && c < part->Count(); ++c) {
        Island* island = part->IslandAt(c);
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                Def* arc = section->ElementAt(e);
                if (!arc || arc->kind != Def::KindArc)
                    continue;
                DynArray<Point2D> points;
                const double step = 9;
                arc->AppendVertices(points, &step);
                // End point and tag are read here because the arc must not be used after the
                // removal below.
                const Point2D end = arc->EndPoint();
                const int32_t tag = arc->tag;
                section->elements.RemoveAt(e, true);
                int32_t at = e;
                for (int32_t i = 1; i < points.Count(); ++i) {
                    // The last line ends on the arc's own end point rather than the computed
                    // vertex, so the next edge still meets it.
                    const Point2D to = i == points.Count() - 1 ? end : points.At(i);
                    LineDef* line = new LineDef(points.At(i - 1), to);
                    line->tag = tag;
                    line->UpdateBounds();
                    section->InsertElement(line, at++);
                }
                // Steps past the new lines: an arc at 2 with 5 vertices gives lines at 2 to 5, and
                // the loop goes on at 6.
                e = at - 1;
            }
        }
    }
    RefreshPart(part);
}

Part* PartFromLines(DynPtrArray<Def>& lines)
{
    Part* part = new Part();
    AddContourFromLines(part, lines, 0, true);
    return part;
}

Part* PartFromPoints(DynArray<Point2D>& points)
{
    Part* part = new Part();
    AddContourFromPoints(part, points, 0, true);
    return part;
}

// An empty array still gives a part with one island, holding an empty section.
Part* PartFromElements(DynPtrArray<Def>& elements)
{
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    Section* section = new Section(u"", 0);
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (Def* element = elements.At(i)) {
            element->UpdateBounds();
            section->InsertElement(element, -1);
        }
    island->InsertSection(section, -1);
    part->InsertIsland(island, -1);
    RefreshPart(part);
    return part;
}

Island* FirstContour(Part* part)
{
    return part && part->Count() > 0 ? part->IslandAt(0) : nullptr;
}

// ---- the shape ------------------------------------------------------------------------

ZoneShape::ZoneShape() : outline(new Part()), snapshots(true) {}

ZoneShape::ZoneShape(DynPtrArray<Def>& lines) : ZoneShape()
{
    ::AddContourFromLines(outline, lines, 0, true);
}

ZoneShape::~ZoneShape()
{
    snapshots.DeleteAll(true);
    delete outline;
}

ZoneShape* ZoneShape::Clone(IShapeEvents* newListener) const
{
    ZoneShape* copy = new ZoneShape();
    delete copy->outline;
    copy->outline = outline->Clone(0);
    if (!copy->outline)
        copy->outline = new Part();
    // A snapshot belongs to the source shape. If an edge of the copy still referred to one,
    // ApplyDrag on the copy would read another shape's data, perhaps after it was deleted.
    for (int32_t c = 0; c < copy->ContourCount(); ++c)
        for (int32_t e = 0; e < copy->EdgeCount(c); ++e)
            copy->Edge(c, e)->userData = 0;
    copy->listener = newListener;
    return copy;
}

ZoneShape* ZoneShape::CloneForLayout() const
{
    ZoneShape* copy = Clone(nullptr);
    ::ReplaceArcsByLines(copy->outline);
    return copy;
}

int32_t ZoneShape::ContourCount() const
{
    return outline ? outline->Count() : 0;
}

int32_t ZoneShape::EdgeCount(int32_t contour) const
{
    return ElementCount(ContourAt(outline, contour));
}

Def* ZoneShape::Edge(int32_t contour, int32_t edge) const
{
    return ElementAt(ContourAt(outline, contour), edge);
}

// Point i belongs to edge i as long as the contour has no null elements, since those add no point.
DynArray<Point2D> ZoneShape::ContourPoints(int32_t which, int32_t contour) const
{
    DynArray<Point2D> points;
    const int32_t n = EdgeCount(contour);
    for (int32_t e = 0; e < n; ++e) {
        Def* element = Edge(contour, e);
        if (element)
            points.InsertAt(which == 1 ? element->MidPoint() : element->StartPoint(), -1);
    }
    return points;
}

DynArray<Point2D> ZoneShape::EdgeNormals(int32_t contour) const
{
    DynArray<Point2D> normals;
    const int32_t n = EdgeCount(contour);
    const Point2D origin(0, 0);
    for (int32_t e = 0; e < n; ++e) {
        Def* element = Edge(contour, e);
        if (!element)
            continue;
        // The normal comes as an angle in degrees, so 90 becomes the unit vector (0, 1).
        const double a = element->NormalAt(origin) * MathPi / 180;
        normals.InsertAt(Point2D(std::cos(a), std::sin(a)), -1);
    }
    return normals;
}

DynArray<Point2D> ZoneShape::AllPoints(int32_t which, DynArray<int32_t>* contourEnds,
                                       bool includeFirst) const
{
    DynArray<Point2D> all;
    if (contourEnds)
        contourEnds->RemoveAll();
    for (int32_t c = 0; c < ContourCount(); ++c) {
        if (c > 0 || includeFirst) {
            DynArray<Point2D> points = ContourPoints(which, c);
            for (int32_t i = 0; i < points.Count(); ++i)
                all.InsertAt(points.At(i), -1);
        }
        // Recorded for a skipped first contour too, so that list index and contour index keep
        // matching: contours of 4 and 3 edges give 4, 7, or 0, 3 without the first.
        if (contourEnds)
            contourEnds->InsertAt(all.Count(), -1);
    }
    return all;
}

// Finds the first running count above the index. With ends 4, 7, index 5 gives contour 1 and place
// 5 - 4 = 1; with ends 0, 3, index 0 passes the empty first range and gives contour 1, place 0. An
// index at or past the last end returns -1 and leaves contour as it was.
int32_t ZoneShape::LocatePoint(int32_t index, DynArray<int32_t>& contourEnds, int32_t& contour)
{
    for (int32_t i = 0; i < contourEnds.Count(); ++i) {
        if (contourEnds.At(i) > index) {
            contour = i;
            return index - (i == 0 ? 0 : contourEnds.At(i - 1));
        }
    }
    return -1;
}

// The contour argument is both input and result, so a caller that wants to search everything again
// must set it back to -1. When no edge is found it becomes -1 and the other outputs stay
// untouched.
void ZoneShape::NearestEdge(const Point2D& point, int32_t& contour, int32_t& edge, int32_t& next,
                            Point2D* nearest) const
{
    const int32_t first = contour == -1 ? 0 : contour;
    const int32_t last = contour == -1 ? ContourCount() - 1 : contour;
    double best = kFar;
    int32_t bestContour = -1;
    int32_t bestEdge = -1;
    Point2D bestPoint;
    for (int32_t c = first; c <= last; ++c) {
        const int32_t n = EdgeCount(c);
        for (int32_t e = 0; e < n; ++e) {
            Def* element = Edge(c, e);
            if (!element)
                continue;
            const Point2D p = element->NearestPoint(point);
            const double d = p.DistanceTo(point);
            if (d < best) {
                best = d;
                bestContour = c;
                bestEdge = e;
                bestPoint = p;
            }
        }
    }
    contour = bestContour;
    if (bestContour < 0)
        return;
    edge = bestEdge;
    next = bestEdge + 1 == EdgeCount(bestContour) ? 0 : bestEdge + 1;
    if (nearest)
        nearest->Set(bestPoint.X(), bestPoint.Y());
}

void ZoneShape::Refresh()
{
    RefreshPart(outline);
}

int32_t ZoneShape::AddContourFromLines(DynPtrArray<Def>& lines, int32_t orientation, bool close)
{
    const int32_t index = ::AddContourFromLines(outline, lines, orientation, close);
    // The count is read after the call, so it includes an added closing line: an open chain of
    // three reports 4.
    if (index >= 0 && listener)
        listener->ContourAdded(index, lines.Count());
    return index;
}

int32_t ZoneShape::AddContourFromPoints(DynArray<Point2D>& points, int32_t orientation,
                                        bool close)
{
    const int32_t index = ::AddContourFromPoints(outline, points, orientation, close);
    if (index >= 0 && listener)
        listener->ContourAdded(index, points.Count());
    return index;
}

// Unlike the free function, a negative index does nothing here. The listener hears after the
// removal, when the index no longer names that contour.
void ZoneShape::RemoveContour(int32_t contour)
{
    if (!ContourAt(outline, contour))
        return;
    outline->islands.RemoveAt(contour, true);
    Refresh();
    if (listener)
        listener->ContourRemoved(contour);
}

// Removes the edge that starts at the vertex and stretches the one before it to the removed edge's
// end: in a square A, B, C, D, removing vertex 1 drops B-C and turns A-B into A-C. Vertex 0 has
// the last edge before it.
void ZoneShape::RemoveVertex(int32_t contour, int32_t vertex)
{
    Island* island = ContourAt(outline, contour);
    const int32_t n = ElementCount(island);
    int32_t at = 0;
    Section* section = Locate(island, vertex, at);
    if (!section || n == 0)
        return;
    Def* gone = section->ElementAt(at);
    Def* before = ElementAt(island, vertex == 0 ? n - 1 : vertex - 1);
    // The only edge of a contour is its own predecessor, so nothing is stretched and the contour
    // is left empty.
    if (gone && before && before != gone) {
        const Point2D end = gone->EndPoint();
        if (before->kind == Def::KindLine)
            before->SetEndPoint(end);
        else if (before->kind == Def::KindArc)
            Redefine(before, before->StartPoint(), before->MidPoint(), end);
        before->boundsValid = 0;
    }
    section->elements.RemoveAt(at, true);
    Refresh();
    if (listener)
        listener->VertexRemoved(contour, vertex);
}

void ZoneShape::InsertVertex(int32_t contour, int32_t edge, const Point2D& point)
{
    Island* island = ContourAt(outline, contour);
    int32_t at = 0;
    Section* section = Locate(island, edge, at);
    Def* element = section ? section->ElementAt(at) : nullptr;
    if (!element)
        return;
    Def* piece = nullptr;
    if (element->kind == Def::KindLine) {
        piece = new LineDef(element->StartPoint(), point);
        element->SetStartPoint(point);
    } else if (element->kind == Def::KindArc) {
        Point2D on = element->NearestPoint(point);
        piece = element->PieceAt(on, true);
        if (piece)
            element->SetStartPoint(point);
    }
    if (!piece)
        return;
    piece->tag = element->tag;
    piece->UpdateBounds();
    element->boundsValid = 0;
    section->InsertElement(piece, at);
    Refresh();
    if (listener)
        listener->VertexInserted(contour, edge);
}

// Ownership passes in both outcomes, so a caller must not use a refused element again. Edge
// numbers do not change, and the listener is not told.
bool ZoneShape::ReplaceEdge(int32_t contour, int32_t edge, Def* element)
{
    int32_t at = 0;
    Section* section = Locate(ContourAt(outline, contour), edge, at);
    Def* old = section ? section->ElementAt(at) : nullptr;
    if (!old || !element) {
        delete element;
        return false;
    }
    element->tag = old->tag;
    element->UpdateBounds();
    section->elements.RemoveAt(at, true);
    section->InsertElement(element, at);
    Refresh();
    return true;
}

// ---- grip drag ------------------------------------------------------------------------

EdgeSnapshot* ZoneShape::SnapshotOf(int32_t contour, int32_t edge) const
{
    Def* element = Edge(contour, edge);
    return element ? reinterpret_cast<EdgeSnapshot*>(element->userData) : nullptr;
}

void ZoneShape::BeginDrag()
{
    for (int32_t c = 0; c < ContourCount(); ++c) {
        for (int32_t e = 0; e < EdgeCount(c); ++e) {
            Def* element = Edge(c, e);
            // A snapshot left by a drag that was never released is dropped first; otherwise the
            // array would gain one more per edge with each new drag.
            if (EdgeSnapshot* stale = reinterpret_cast<EdgeSnapshot*>(element->userData)) {
                for (int32_t i = 0; i < snapshots.Count(); ++i)
                    if (snapshots.At(i) == stale) {
                        snapshots.RemoveAt(i, true);
                        break;
                    }
            }
            EdgeSnapshot* shot = new EdgeSnapshot();
            shot->copy = element->Clone();
            shot->start = element->StartPoint();
            shot->mid = element->MidPoint();
            shot->end = element->EndPoint();
            element->userData = reinterpret_cast<int64_t>(shot);
            snapshots.InsertAt(shot, -1);
        }
    }
}

// Sets absolute positions in the snapshots, so repeated calls within a drag do not add up. Without
// a BeginDrag first it does nothing. A vertex grip moves the start of its edge and the end of the
// edge before it, which are the same corner.
void ZoneShape::MoveGrip(bool edgeGrip, int32_t contour, const Point2D& point, int32_t edge)
{
    const int32_t n = EdgeCount(contour);
    EdgeSnapshot* shot = SnapshotOf(contour, edge);
    if (!shot || n == 0)
        return;
    EdgeSnapshot* before = SnapshotOf(contour, edge == 0 ? n - 1 : edge - 1);
    if (!edgeGrip) {
        shot->start = point;
        if (before)
            before->end = point;
        return;
    }
    if (!shot->copy)
        return;
    // An arc's edge grip bends it: both ends stay and only the middle point follows.
    if (shot->copy->kind == Def::KindArc) {
        shot->mid = point;
        return;
    }
    // The shift is measured from the copy made at BeginDrag: a line (0,0)-(10,0) gripped to (5,3)
    // becomes (0,3)-(10,3), and a later (5,4) gives (0,4)-(10,4). The neighbours' shared ends
    // follow, which keeps the contour joined.
    const Point2D m = shot->copy->MidPoint();
    const Point2D d(point.X() - m.X(), point.Y() - m.Y());
    const Point2D s = shot->copy->StartPoint();
    const Point2D e = shot->copy->EndPoint();
    shot->start.Set(s.X() + d.X(), s.Y() + d.Y());
    shot->end.Set(e.X() + d.X(), e.Y() + d.Y());
    if (before)
        before->end = shot->start;
    if (EdgeSnapshot* after = SnapshotOf(contour, edge + 1 == n ? 0 : edge + 1))
        after->start = shot->end;
}

// With release false the snapshots stay for further moves. With release true each is dropped after
// its last use and userData is cleared, so no element keeps a dangling pointer and the next drag
// needs BeginDrag again.
void ZoneShape::ApplyDrag(bool release)
{
    for (int32_t c = 0; c < ContourCount(); ++c) {
        for (int32_t e = 0; e < EdgeCount(c); ++e) {
            Def* element = Edge(c, e);
            EdgeSnapshot* shot = reinterpret_cast<EdgeSnapshot*>(element->userData);
            if (!shot)
                continue;
            Redefine(element, shot->start, shot->mid, shot->end);
            if (release) {
                element->userData = 0;
                for (int32_t i = 0; i < snapshots.Count(); ++i)
                    if (snapshots.At(i) == shot) {
                        snapshots.RemoveAt(i, true);
                        break;
                    }
            }
        }
    }
    Refresh();
}
