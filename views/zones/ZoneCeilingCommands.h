// Commands that change a zone's ceiling grid by hand: turning the grid of
// the selected zones to the direction of a drawn line.
#ifndef VOK_VIEWS_ZONES_ZONECEILINGCOMMANDS_H
#define VOK_VIEWS_ZONES_ZONECEILINGCOMMANDS_H

#include "geometry/kernel/Point3D.h"

class JobOpenGL3DViewContainer;

// "ZONEALIGNCEILING": the grid angle of each selected zone from a line of
// two points, measured in that zone's own plane.
void OnZoneAlignCeiling(JobOpenGL3DViewContainer* container);

// The grid angle, in degrees from 0 to under 360, of a direction given in
// a zone's frame; false (angle untouched) for a direction of no length in
// the zone's plane.
bool GridAngleOfDirection(const Point3D& local, double& angle);

#endif
