/*
 * Gives every listener event an empty body, so a listener overrides only those it needs.
 */
#include "views/zones/ShapeEvents.h"

void IShapeEvents::ShapeReplaced(ZoneShape*) {}

void IShapeEvents::ContourAdded(int32_t, int32_t) {}

void IShapeEvents::ContourRemoved(int32_t) {}

void IShapeEvents::VertexInserted(int32_t, int32_t) {}

void IShapeEvents::VertexRemoved(int32_t, int32_t) {}
