// ZoneShape: the outline of a zone as a flat part whose islands are its
// contours (area contours of kind 2, exclusions of kind 1), with the
// listener told of contour and vertex changes and the snapshots a grip drag
// works on. Each edge element's tag holds the id of the component mapping
// laid along it.
#ifndef VOK_VIEWS_ZONES_ZONESHAPE_H
#define VOK_VIEWS_ZONES_ZONESHAPE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class Def;
class Island;
class Part;
class IShapeEvents;

// One element as it stood when a grip drag began; the drag moves these
// points and applying it writes them back.
struct EdgeSnapshot
{
    EdgeSnapshot() = default;
    EdgeSnapshot(const EdgeSnapshot&) = delete;
    EdgeSnapshot& operator=(const EdgeSnapshot&) = delete;
    ~EdgeSnapshot();

    Def* copy = nullptr;   // owned
    Point2D start;
    Point2D mid;
    Point2D end;
};

class ZoneShape
{
public:
    ZoneShape();
    // One closed area contour from a chain of lines (the shape takes them).
    explicit ZoneShape(DynPtrArray<Def>& lines);
    ZoneShape(const ZoneShape&) = delete;
    ZoneShape& operator=(const ZoneShape&) = delete;
    ~ZoneShape();

    ZoneShape* Clone(IShapeEvents* newListener) const;
    // A copy without a listener whose arcs are chains of lines.
    ZoneShape* CloneForLayout() const;

    int32_t ContourCount() const;
    int32_t EdgeCount(int32_t contour) const;
    Def* Edge(int32_t contour, int32_t edge) const;
    // One point per edge: its start (which 0) or its middle (which 1).
    DynArray<Point2D> ContourPoints(int32_t which, int32_t contour) const;
    DynArray<Point2D> EdgeNormals(int32_t contour) const;
    // Every contour's points in order; contourEnds gets the running count
    // after each contour, skipped or not.
    DynArray<Point2D> AllPoints(int32_t which, DynArray<int32_t>* contourEnds,
                                bool includeFirst) const;
    static int32_t LocatePoint(int32_t index, DynArray<int32_t>& contourEnds, int32_t& contour);
    // contour -1 searches every contour; the first of equal distances wins.
    void NearestEdge(const Point2D& point, int32_t& contour, int32_t& edge, int32_t& next,
                     Point2D* nearest) const;

    int32_t AddContourFromLines(DynPtrArray<Def>& lines, int32_t orientation, bool close);
    int32_t AddContourFromPoints(DynArray<Point2D>& points, int32_t orientation, bool close);
    void RemoveContour(int32_t contour);
    void RemoveVertex(int32_t contour, int32_t vertex);
    void InsertVertex(int32_t contour, int32_t edge, const Point2D& point);
    // Puts the element (taken over) in the edge's place, keeping the edge's
    // tag; false (the element deleted) when there is no such edge.
    bool ReplaceEdge(int32_t contour, int32_t edge, Def* element);

    void BeginDrag();
    void MoveGrip(bool edgeGrip, int32_t contour, const Point2D& point, int32_t edge);
    void ApplyDrag(bool release);

    IShapeEvents* listener = nullptr;   // not owned
    Part* outline = nullptr;            // owned
    DynPtrArray<EdgeSnapshot> snapshots;

private:
    void Refresh();
    EdgeSnapshot* SnapshotOf(int32_t contour, int32_t edge) const;
};

// The same contour operations on a bare part, without events.
int32_t AddContourFromLines(Part* part, DynPtrArray<Def>& lines, int32_t orientation, bool close);
int32_t AddContourFromPoints(Part* part, DynArray<Point2D>& points, int32_t orientation,
                             bool close);
// An index below 0 removes the last contour; one past the end nothing.
void RemoveContour(Part* part, int32_t contour);
void ReplaceArcsByLines(Part* part);
Part* PartFromLines(DynPtrArray<Def>& lines);
Part* PartFromPoints(DynArray<Point2D>& points);
// One island of kind 2 holding the elements in order, neither closed nor
// turned.
Part* PartFromElements(DynPtrArray<Def>& elements);
Island* FirstContour(Part* part);
// Drops points equal to the last one kept, and a last point equal to the
// first, at the unit system's length tolerance.
void RemoveDuplicatePoints(DynArray<Point2D>& points);

#endif
