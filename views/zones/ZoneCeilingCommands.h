// Commands that change a zone's ceiling grid by hand: turning the grid of
// the selected zones to the direction of a drawn line, turning items to a
// zone's grid, and painting grid cells and outline edges with components.
#ifndef VOK_VIEWS_ZONES_ZONECEILINGCOMMANDS_H
#define VOK_VIEWS_ZONES_ZONECEILINGCOMMANDS_H

#include "geometry/kernel/Point3D.h"

class JobOpenGL3DViewContainer;

// "ZONEALIGNCEILING": the grid angle of each selected zone from a line of
// two points, measured in that zone's own plane.
void OnZoneAlignCeiling(JobOpenGL3DViewContainer* container);
// "ZONECEILINGITEMALIGN": the selected items turned about z to the grid
// angle of the zone, their z axes straight up and their places kept.
void OnZoneCeilingItemAlign(JobOpenGL3DViewContainer* container);
// "ZONECEILINGPAINT": clicks paint the cell under the cursor with the
// palette's tile or the outline edge with its trim, until cancelled; one
// undo step for the run.
void OnZoneCeilingPaint(JobOpenGL3DViewContainer* container);

// The grid angle, in degrees from 0 to under 360, of a direction given in
// a zone's frame; false (angle untouched) for a direction of no length in
// the zone's plane.
bool GridAngleOfDirection(const Point3D& local, double& angle);

#endif
