// The zone outline commands of the job's 3D view container: a new zone drawn
// as a closed polyline, outline points deleted and inserted, edges turned
// between straight and arc, exclusions added and removed. Each change is
// one undo step per run of a command.
#ifndef VOK_VIEWS_ZONES_ZONEOUTLINECOMMANDS_H
#define VOK_VIEWS_ZONES_ZONEOUTLINECOMMANDS_H

#include <cstdint>

#include "core/DynPtrArray.h"

class Def;
class JobOpenGL3DViewContainer;
class Matrix3D;
class ZoneObj;

void OnAddZone(JobOpenGL3DViewContainer* container);
void OnZoneDeletePoint(JobOpenGL3DViewContainer* container);
void OnZoneInsertPoint(JobOpenGL3DViewContainer* container);
void OnZoneChangeType(JobOpenGL3DViewContainer* container);
void OnZoneAddExclusion(JobOpenGL3DViewContainer* container);
void OnZoneDeleteExclusion(JobOpenGL3DViewContainer* container);

// A closed outline of more than two points from the polyline input, in the
// plane the input gives; false for anything else.
bool InputClosedOutline(JobOpenGL3DViewContainer* container, uint32_t snapBits,
                        Matrix3D* plane, DynPtrArray<Def>& lines, Matrix3D& planeOut);
// A straight edge becomes a half circle to its left, an arc its chord; null
// for other elements or when no arc fits.
Def* ToggledEdge(const Def& edge);

#endif
