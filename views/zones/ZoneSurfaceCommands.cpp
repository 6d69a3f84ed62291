/*
 * Places door and window openings along a zone's edges and turns them into job items.
 * EditSurfaceItems takes clicks, finds the edge for each and adds or removes an opening in that
 * edge's SurfaceTag, stored as a distance from the edge's start. OnZoneFillSurfaces reads those
 * tags: for each edge it builds a frame with ZoneEdgeFrame, makes a wall and one item per opening,
 * hands them all to the job and pushes one undo step.
 */
#include "views/zones/ZoneSurfaceCommands.h"

#include <cmath>

#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/events/JobEvents.h"
#include "patterns/base/Pattern.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/SurfaceItem.h"
#include "views/zones/SurfaceTag.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneFragments.h"
#include "views/zones/ZoneGridSystemServices.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneSurfaces.h"
#include "views/zones/ZoneUndo.h"
#include "views/zones/oglZone.h"

namespace {

constexpr int32_t kSurfaceChooseText = 7905;
constexpr int32_t kSurfacePointText = 2432;
constexpr int32_t kAddSurfaceItemText = 8833;
constexpr int32_t kRemoveSurfaceItemText = 8834;
constexpr int32_t kFillSurfacesText = 8835;
// Openings closer than this to a click are the ones it removes.
constexpr double kSurfaceRemoveReach = 50;
constexpr double kWallThickness = 50;
const char16_t* const kWallService = u"Structural";
const char16_t* const kWallButton = u"MultiWall";

// The argument order matters: z (0,0,1) crossed with x (1,0,0) gives y (0,1,0), and swapping them
// flips the sign. Parallel inputs give a zero vector instead of a division by zero.
Point3D UnitCross(const Point3D& a, const Point3D& b)
{
    Point3D c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const double length = c.Length();
    if (length > 0)
        c.Set(c.x / length, c.y / length, c.z / length);
    return c;
}

// The item the service's button makes, or null.
ItemStruct* ServiceButtonItem(JobOpenGL3DViewContainer* container, const VokText& service,
                              const VokText& button)
{
    ItemStruct* made = nullptr;
    if (CreateServiceButtonItem(container, service.CStr(), button.CStr(), &made) !=
        ServiceItemFound)
        return nullptr;
    return made;
}

} // namespace

// The reference leads to one count for the whole program, so it runs on from zone to zone and
// callers can also set it.
int32_t& SurfaceItemCount()
{
    static int32_t count = 0;
    return count;
}

// An even count gives a door and an odd one a window. Category and name also choose the service
// button in OnZoneFillSurfaces, so changing these texts changes which item is made. The position
// is left for the caller to set.
void SetNextSurfaceItem(SurfaceItem& item)
{
    const bool door = SurfaceItemCount() % 2 == 0;
    item.name = door ? u"Door" : u"Window";
    item.category = u"Structural";
    item.width = door ? 1000.0 : 800.0;
    item.height = door ? 2500.0 : 600.0;
    item.elevation = door ? 0.0 : 1000.0;
    ++SurfaceItemCount();
}

bool RemoveSurfaceItemAt(SurfaceTag& tag, double distance)
{
    // Removes the first match in list order and stops. The limit is exclusive: for an opening at
    // 100, a distance of 149 matches and 150 does not.
    for (int32_t i = 0; i < tag.items.Count(); ++i)
        if (std::fabs(tag.items.At(i).position - distance) < kSurfaceRemoveReach) {
            tag.items.RemoveAt(i);
            return true;
        }
    return false;
}

// The frame has x along the edge, z along the plane's normal and its origin at the edge's middle,
// while start is the edge's first point. With an identity placement, edge (0,0)-(4,0) gives y
// (0,1,0) and origin (2,0,0). Only start points are read, so an arc is treated as its chord.
bool ZoneEdgeFrame(const ZoneObj& zone, int32_t contour, int32_t edge, Matrix3D& frame,
                   Point3D& start, double& length)
{
    if (!zone.shape)
        return false;
    DynArray<Point2D> points = zone.shape->ContourPoints(0, contour);
    const int32_t n = points.Count();
    if (edge < 0 || edge >= n)
        return false;
    const Point2D& a = points.At(edge);
    const Point2D& b = points.At(edge + 1 < n ? edge + 1 : 0);
    const Point3D p0 = ZonePlaneToWorld(zone, a, 0), p1 = ZonePlaneToWorld(zone, b, 0);
    const Point3D d = p1.Minus(p0);
    length = d.Length();
    // Written this way round, the test rejects NaN as well as zero.
    if (!(length > 0))
        return false;
    const Point3D x(d.x / length, d.y / length, d.z / length);
    // Subtracting the same point at height 0 from the one at height 1 cancels the placement's
    // offset and leaves the plane's upward direction.
    Point3D z = ZonePlaneToWorld(zone, a, 1).Minus(p0);
    const double up = z.Length();
    if (!(up > 0))
        return false;
    z.Set(z.x / up, z.y / up, z.z / up);
    const Point3D y = UnitCross(z, x);
    frame = Matrix3D(x, y, z, Point3D((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, (p0.z + p1.z) / 2));
    start = p0;
    return true;
}

void EditSurfaceItems(JobOpenGL3DViewContainer* container, bool add)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    oglZone* item =
        view ? ChooseZone(container, UiText(kSurfaceChooseText), oglDrawable::KindZone) : nullptr;
    if (!item || !item->Zone() || !item->Zone()->surfaces)
        return;
    BeginZoneEdit(container, item, false);
    ZoneObj& zone = *item->Zone();
    oglShapePointFragment* fragment = new oglShapePointFragment(item);
    view->AddDrawFragment(fragment);
    // One undo step covers the whole session: it is recorded just before the first change and not
    // again.
    bool recorded = false;
    Point3D entered;
    while (container->GetPoint(UiText(kSurfacePointText), 0, 2, entered) == 1) {
        // The point the click gave, not the last one the cursor passed.
        if (!fragment->Track(view, entered) || !fragment->HasPoint())
            continue;
        const int32_t contour = fragment->contourIndex, edge = fragment->pointIndexA;
        const double distance = fragment->nearestPoint.Minus(fragment->edgeStart).Length();
        SurfaceTag* tag = zone.surfaces->TagAt(contour, edge);
        if (!tag)
            continue;
        if (!add) {
            bool found = false;
            // The same test as in RemoveSurfaceItemAt, made first so that a click with nothing to
            // remove records no undo step. The two must stay alike.
            for (int32_t i = 0; i < tag->items.Count() && !found; ++i)
                found = std::fabs(tag->items.At(i).position - distance) < kSurfaceRemoveReach;
            if (!found)
                continue;
        }
        if (!recorded) {
            RecordZoneUndo(container, item, add ? kAddSurfaceItemText : kRemoveSurfaceItemText);
            recorded = true;
        }
        if (add) {
            SurfaceItem* made = zone.surfaces->AddSurfaceItem(contour, edge);
            if (!made)
                continue;
            SetNextSurfaceItem(*made);
            made->position = distance;
        } else {
            RemoveSurfaceItemAt(*tag, distance);
        }
        RefreshZone(container, item, ZoneObj::OutlineBounds | ZoneObj::GridLaidOut);
    }
    view->RemoveDrawFragment(fragment);
    view->Repaint();
    EndZoneEdit(container);
}

void OnZoneFillSurfaces(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    ManualNestJob* job = container ? container->Job() : nullptr;
    oglZone* chosen =
        view && job ? ChooseZone(container, UiText(kSurfaceChooseText), oglDrawable::KindZone)
                    : nullptr;
    ZoneObj* zone = chosen ? chosen->Zone() : nullptr;
    if (!zone || !zone->shape || !zone->definition)
        return;
    // This array does not own the items, so each one must end up in the job or be deleted below.
    DynPtrArray<ItemStruct> made(false);
    for (int32_t k = 0; k < zone->shape->ContourCount(); ++k) {
        const int32_t edges = zone->shape->ContourPoints(0, k).Count();
        for (int32_t l = 0; l < edges; ++l) {
            Matrix3D frame;
            Point3D start;
            double length = 0;
            if (!ZoneEdgeFrame(*zone, k, l, frame, start, length))
                continue;
            ItemStruct* wall = ServiceButtonItem(container, VokText(kWallService),
                                                 VokText(kWallButton));
            // Without a wall, the edge's openings are skipped too.
            if (!wall)
                continue;
            wall->SetTransform(frame);
            wall->AccessLength(length, true);
            int32_t first = 0, second = 1;
            wall->GetMainEnds(first, second);
            for (int32_t end : {first, second})
                if (end >= 0)
                    wall->SetEndSize(end, zone->definition->height1, kWallThickness, 0, false, 0);
            made.InsertAt(wall, -1);

            SurfaceTag* tag = zone->surfaces ? zone->surfaces->TagAt(k, l) : nullptr;
            for (int32_t i = 0; tag && i < tag->items.Count(); ++i) {
                const SurfaceItem& opening = tag->items.At(i);
                ItemStruct* piece = ServiceButtonItem(container, opening.category, opening.name);
                if (!piece)
                    continue;
                // The size is set through the pattern, so an item without one is dropped.
                if (!piece->pattern) {
                    delete piece;
                    continue;
                }
                piece->pattern->SetSizeByRole(0, opening.width, 0, 0);
                piece->pattern->SetSizeByRole(1, opening.height, 0, 0);
                Matrix3D placed(frame);
                // Position counts from the edge's start, so the origin is built from start and not
                // from the frame's middle: start (0,0,0), position 1200 and elevation 1000 give
                // (1200,0,1000) on an edge along x with z up.
                const Point3D x = frame.TransformedDirection(Point3D(opening.position, 0, 0));
                const Point3D z = frame.TransformedDirection(Point3D(0, 0, opening.elevation));
                placed.SetOrigin(start.Plus(x).Plus(z));
                piece->SetTransform(placed);
                made.InsertAt(piece, -1);
            }
        }
    }
    if (made.Count() == 0)
        return;
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    // The job window adds the items; without one they join the job here.
    if (container->owner && container->owner->Handle()) {
        JobAddItemStructs* event = new JobAddItemStructs();
        for (int32_t i = 0; i < made.Count(); ++i)
            event->items.InsertAt(made.At(i), -1);
        SendJobEvent(container->owner, event);
    } else {
        for (int32_t i = 0; i < made.Count(); ++i)
            job->AddItem(made.At(i), true, 0, nullptr);
    }
    // The job's list decides ownership: a listed item stays with the job and gives an id, the rest
    // are deleted here. This needs the event to have been handled by the time SendJobEvent
    // returns.
    DynArray<int64_t> ids;
    for (int32_t i = 0; i < made.Count(); ++i) {
        ItemStruct* item = made.At(i);
        if (job->ListIndexOf(ListItems, item) >= 0)
            ids.InsertAt(int64_t(JobObjectId(item)), -1);
        else
            delete item;   // refused by the job
    }
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    if (ids.Count() == 0)
        return;
    // Built from ids after the additions, so the step covers only items the job accepted.
    ZoneItemsAddedUndo* step =
        new ZoneItemsAddedUndo(VokText(UiText(kFillSurfacesText)), container);
    step->AddCreatedIds(ids);
    container->PushUndo(step);
    view->Repaint();
}
