// The surface commands of the job's 3D view container: openings (doors and
// windows) added to and removed from the edges of a zone outline by clicks,
// and the zone's edges turned into wall items with their openings.
#ifndef VOK_VIEWS_ZONES_ZONESURFACECOMMANDS_H
#define VOK_VIEWS_ZONES_ZONESURFACECOMMANDS_H

#include <cstdint>

#include "geometry/kernel/Matrix3D.h"

class JobOpenGL3DViewContainer;
class SurfaceItem;
class SurfaceTag;
class ZoneObj;

// "ZONEADDSURFACEITEM" (add) and "ZONEREMOVESURFACEITEM": each click acts
// on the outline point nearest to the cursor, until cancelled; one undo
// step for the run.
void EditSurfaceItems(JobOpenGL3DViewContainer* container, bool add);
// "ZONEFILLSURFACES": a wall for every edge of every contour and an item
// for each of its openings, handed to the job as one undo step.
void OnZoneFillSurfaces(JobOpenGL3DViewContainer* container);

// Surface items added in this program run; even counts make a door, odd
// ones a window.
int32_t& SurfaceItemCount();
// Sets the item to the next door or window and counts it.
void SetNextSurfaceItem(SurfaceItem& item);
// Removes the first item whose position lies less than 50 from the
// distance; whether one went.
bool RemoveSurfaceItemAt(SurfaceTag& tag, double distance);
// The frame of edge l of contour k on the zone's plane: x along the edge,
// z the plane's up, the origin at the edge's middle; false for an edge of
// no length or no such edge. start gets the edge's first point.
bool ZoneEdgeFrame(const ZoneObj& zone, int32_t contour, int32_t edge, Matrix3D& frame,
                   Point3D& start, double& length);

#endif
