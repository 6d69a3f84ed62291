/*
 * Builds, copies, swaps and stores a zone as one set of linked parts. The shape reports to the
 * surfaces, the grid works from the definition's grid info, and the components work from the grid
 * and the definition's grid system, so parts are made in that order. Replacing the outline or
 * reading a zone drops the layout shape and clears the update flags, which makes the layout start
 * afresh. The outline is kept in plane coordinates with its corner at the origin, and the
 * placement alone carries it into 3D.
 */
#include "views/zones/ZoneObj.h"

#include <utility>

#include <new>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "persist/StoreArchive.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneStreamVersion.h"
#include "views/zones/ZoneSurfaces.h"

ZoneObj::ZoneObj(const ZoneDefinition& templateDefinition)
{
    placement.SetIdentity();
    // The zone keeps its own copy, so the template may go away afterwards, as the local blank one
    // in Create and Clone does.
    definition = templateDefinition.Clone(0);
    surfaces = new ZoneSurfaces();
    shape = new ZoneShape();
    shape->listener = surfaces;
    grid = new ZoneGrid(definition->gridInfo);
    components = new ZoneGridComponents(grid, definition->gridSystem);
}

ZoneObj::~ZoneObj()
{
    delete definition;
    delete shape;
    delete surfaces;
    delete layoutShape;
    delete grid;
    delete components;
}

uint32_t ZoneObj::ClassId() const
{
    return ClassIdValue;
}

Storable* ZoneObj::Create()
{
    ZoneDefinition blank;
    return new (std::nothrow) ZoneObj(blank);
}

ZoneObj* ZoneObj::Clone(int32_t mode) const
{
    ZoneDefinition blank;
    ZoneObj* copy = new ZoneObj(blank);
    // The parts the constructor made from the blank definition give way to copies of this zone's.
    // The layout shape stays null and the flags 0, so the copy has no layout yet.
    delete copy->definition;
    delete copy->shape;
    delete copy->surfaces;
    delete copy->grid;
    delete copy->components;
    copy->id = id;
    copy->placement = placement;
    copy->definition = definition->Clone(mode);
    // Surfaces come before the shape, whose clone is given them, and the definition before the
    // grid and components that use its members.
    copy->surfaces = surfaces->Copy();
    copy->shape = shape->Clone(copy->surfaces);
    copy->grid = new ZoneGrid(copy->definition->gridInfo);
    copy->components = new ZoneGridComponents(copy->grid, copy->definition->gridSystem);
    return copy;
}

void ZoneObj::SwapContents(ZoneObj& other)
{
    // Whole parts change hands, so the links among shape, surfaces, grid and components stay right
    // without being set again.
    std::swap(placement, other.placement);
    std::swap(definition, other.definition);
    std::swap(shape, other.shape);
    std::swap(surfaces, other.surfaces);
    std::swap(layoutShape, other.layoutShape);
    std::swap(grid, other.grid);
    std::swap(components, other.components);
    updateFlags = 0;
    other.updateFlags = 0;
}

// Takes ownership of newShape, which must not be the current shape, as that one is deleted. The
// surfaces are not fitted here; SetOutline does that afterwards.
void ZoneObj::ReplaceShape(ZoneShape* newShape)
{
    if (!newShape)
        return;
    Box2D bounds;
    newShape->outline->GetBounds(bounds, 2220);
    const Point2D corner(bounds.MinX(), bounds.MinY());
    // With bounds starting at (100, 50) the outline moves by (-100, -50), and the old placement
    // turns (100, 50) into the new origin, so the zone stays put in space. An outline without
    // contours has no corner to move.
    if (newShape->ContourCount() > 0 && (corner.X() != 0 || corner.Y() != 0)) {
        newShape->outline->Move(Point2D(-corner.X(), -corner.Y()));
        newShape->outline->Invalidate(true, true, true);
        Point3D origin(corner.X(), corner.Y(), 0);
        placement.TransformPoint(origin);
        placement.SetOrigin(origin);
    }
    delete shape;
    shape = newShape;
    shape->listener = surfaces;
    delete layoutShape;
    layoutShape = nullptr;
    updateFlags = 0;
}

void ZoneObj::SetOutlineFromPoints(DynArray<Point2D>& points)
{
    if (points.Count() == 0)
        return;
    ZoneShape* fresh = new ZoneShape();
    AddContourFromPoints(fresh->outline, points, 0, true);
    ReplaceShape(fresh);
}

void ZoneObj::SetOutline(DynPtrArray<Def>* lines, DynArray<Point2D>* points)
{
    // A given line list wins over the points even when it is empty, and the outline then stays as
    // it is.
    if (lines) {
        if (lines->Count() > 0)
            ReplaceShape(new ZoneShape(*lines));
    } else if (points) {
        SetOutlineFromPoints(*points);
    }
    surfaces->ShapeReplaced(shape);
}

Def* ZoneObj::FindOutlineElement(const Point2D& point, double maxDistance, int32_t* contour,
                                 int32_t* edge) const
{
    Def* found = nullptr;
    // Starting at the limit makes one test serve both rules: with a limit of 10 and distances 10,
    // 7 and 7, the first 7 is found. Without a hit, contour and edge are left untouched.
    double best = maxDistance;
    for (int32_t c = 0; c < shape->ContourCount(); ++c) {
        for (int32_t e = 0; e < shape->EdgeCount(c); ++e) {
            Def* element = shape->Edge(c, e);
            if (!element)
                continue;
            const double d = element->NearestPoint(point).DistanceTo(point);
            if (d < best) {
                best = d;
                found = element;
                if (contour)
                    *contour = c;
                if (edge)
                    *edge = e;
            }
        }
    }
    return found;
}

void ZoneObj::TransformBy(const Matrix3D& transform)
{
    placement.Multiply(transform);
}

void ZoneObj::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.NextSection();
    // The version is written negated, so a stored -4 reads back as version 4, while zero or more
    // marks another layout.
    int32_t version = -kZoneStreamVersion;
    int32_t reserved = 0;
    if (!reading)
        SetZoneStreamVersion(kZoneStreamVersion);
    else
        SetZoneStreamVersion(0);
    archive.TransferInt32(version);
    archive.TransferInt32(reserved);
    if (reading) {
        if (version >= 0) {
            // A layout this reader does not know: the zone stays as made.
            SetZoneStreamVersion(version);
            archive.EndObject();
            surfaces->ShapeReplaced(shape);
            return;
        }
        SetZoneStreamVersion(-version);
    }
    archive.Transfer(id);
    archive.TransferObject(&placement);
    definition->Serialise(archive);
    archive.NextSection();
    // From version 4 the outline is stored as an object of its own and the surfaces follow it.
    // Older streams hold only the outline's contents, and their surfaces come from the fitting at
    // the end.
    if (ZoneStreamVersion() >= 4)
        archive.TransferObject(shape->outline);
    else
        shape->outline->Serialise(archive);
    if (ZoneStreamVersion() >= 4)
        surfaces->Serialise(archive);
    archive.EndObject();
    if (reading) {
        delete layoutShape;
        layoutShape = nullptr;
        updateFlags = 0;
        surfaces->ShapeReplaced(shape);
    }
}
