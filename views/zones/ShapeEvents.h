// IShapeEvents: how a zone outline tells its listener that contours or
// vertices came or went, so per-edge data stays in step with the geometry.
// Events arrive after the outline has changed and been refreshed.
#ifndef VOK_VIEWS_ZONES_SHAPEEVENTS_H
#define VOK_VIEWS_ZONES_SHAPEEVENTS_H

#include <cstdint>

class ZoneShape;

class IShapeEvents
{
public:
    virtual ~IShapeEvents() = default;

    // The whole outline was replaced or read; rebuild from it.
    virtual void ShapeReplaced(ZoneShape* shape);
    // A contour of edgeCount edges was appended at index contour.
    virtual void ContourAdded(int32_t contour, int32_t edgeCount);
    // The contour at that index went; later contours move down by one.
    virtual void ContourRemoved(int32_t contour);
    // Edge e was split: the new first half is e, the old element (shortened)
    // is e + 1; later edges move up by one.
    virtual void VertexInserted(int32_t contour, int32_t edge);
    // The start vertex of edge e went with the edge; the edge before it (the
    // last one when e is 0) now reaches to the old end of e.
    virtual void VertexRemoved(int32_t contour, int32_t edge);
};

#endif
