// ZoneObj: a zone of a job: an outline of closed contours on a plane of the
// job's 3D space, its definition, the surfaces along its edges and, for the
// ceiling kinds, its grid and the components laid out on it.
#ifndef VOK_VIEWS_ZONES_ZONEOBJ_H
#define VOK_VIEWS_ZONES_ZONEOBJ_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "persist/Storable.h"

class Def;
class Part;
class ZoneDefinition;
class ZoneGrid;
class ZoneGridComponents;
class ZoneShape;
class ZoneSurfaces;

class ZoneObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1140409;

    // Layout steps that are up to date.
    enum UpdateFlag : uint32_t
    {
        OutlineBounds = 1,
        GridLaidOut = 2,
        TilesPlaced = 4,
        TrimsPlaced = 8,
    };

    explicit ZoneObj(const ZoneDefinition& templateDefinition);
    ZoneObj(const ZoneObj&) = delete;
    ZoneObj& operator=(const ZoneObj&) = delete;
    ~ZoneObj() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Mode 0 an exact copy, mode 1 a copy for pasting.
    ZoneObj* Clone(int32_t mode) const;
    // Exchanges everything but the id with the other zone (an undo step
    // puts a kept copy back this way); both must be laid out again.
    void SwapContents(ZoneObj& other);
    // A non-empty chain of lines (taken by the outline) or else a point list
    // becomes the outline; the surfaces are fitted to it in every case.
    void SetOutline(DynPtrArray<Def>* lines, DynArray<Point2D>* points);
    // Installs a new outline moved so that its bounds start at the plane
    // origin, the placement's origin moving to that corner.
    void ReplaceShape(ZoneShape* newShape);
    void SetOutlineFromPoints(DynArray<Point2D>& points);
    // The outline element nearest to point closer than maxDistance (the
    // first of equal ones), with its contour and edge; null when none.
    Def* FindOutlineElement(const Point2D& point, double maxDistance, int32_t* contour,
                            int32_t* edge) const;
    void SetId(uint64_t value) { id = value; }
    uint64_t GetId() const { return id; }
    void TransformBy(const Matrix3D& transform);
    Matrix3D& Placement() { return placement; }
    void ClearUpdateFlags(uint32_t mask) { updateFlags &= ~mask; }

    // ---- ceiling-grid layout ----------------------------------------------
    // The outline the layout works on: the shape's own, or with rebuild a
    // fresh copy whose arcs are chains of lines; null without a shape.
    Part* LayoutOutline(bool rebuild);
    // Redoes the layout steps whose update flags are clear.
    void UpdateLayout(int32_t quick);
    // Grid lines, cells, runs and components afresh; quick: the lines only.
    void LayoutGrid(int32_t quick);
    // Snaps the outline's points that lie within the tolerance of a grid
    // corner coordinate onto it.
    void GridizeOutline(double tolerance);
    // The grid's marker points in 3D at height 0; how many were appended.
    int32_t MarkerPoints3D(DynArray<Point3D>& first, DynArray<Point3D>& second) const;
    DynArray<Point3D> PlanePointsTo3D(DynArray<Point2D>& points, double height) const;
    // Volumes, and for ceilings the area, heights, grid, component counts
    // and trim length; each line begins with a line break.
    VokText SummaryText() const;

    uint64_t id = 0;
    Matrix3D placement;
    ZoneDefinition* definition = nullptr;
    ZoneShape* shape = nullptr;
    ZoneSurfaces* surfaces = nullptr;
    ZoneShape* layoutShape = nullptr;
    ZoneGrid* grid = nullptr;
    ZoneGridComponents* components = nullptr;
    uint32_t updateFlags = 0;
};

#endif
