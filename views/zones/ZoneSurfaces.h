// ZoneSurfaces: one surface tag per edge of every contour of a zone outline,
// kept in step with the outline as its listener and rebuilt whenever the
// outline is replaced or read. Written inside the zone's own stream.
#ifndef VOK_VIEWS_ZONES_ZONESURFACES_H
#define VOK_VIEWS_ZONES_ZONESURFACES_H

#include <cstdint>

#include "core/DynArray.h"
#include "views/zones/ShapeEvents.h"
#include "views/zones/SurfaceTag.h"

class StoreArchive;

class ZoneSurfaces : public IShapeEvents
{
public:
    ZoneSurfaces() = default;
    ZoneSurfaces(const ZoneSurfaces&) = delete;
    ZoneSurfaces& operator=(const ZoneSurfaces&) = delete;
    ~ZoneSurfaces() override;

    void ShapeReplaced(ZoneShape* shape) override;
    void ContourAdded(int32_t contour, int32_t edgeCount) override;
    void ContourRemoved(int32_t contour) override;
    void VertexInserted(int32_t contour, int32_t edge) override;
    void VertexRemoved(int32_t contour, int32_t edge) override;

    // A new object holding copies of every list and tag.
    ZoneSurfaces* Copy() const;
    // Null past the last contour or tag; a negative edge reads a blank tag.
    SurfaceTag* TagAt(int32_t contour, int32_t edge);
    // A blank item appended to the edge's tag for the caller to fill; null
    // where there is no tag.
    SurfaceItem* AddSurfaceItem(int32_t contour, int32_t edge);
    int32_t ContourCount() const { return edgeTags.Count(); }
    void Serialise(StoreArchive& archive);

    DynArray<DynArray<SurfaceTag>> edgeTags;

private:
    void SetContourCount(int32_t n);
};

#endif
